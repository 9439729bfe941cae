// The setup wizard from its construction to its first paint: the wizard model, the window
// with its step list and all six pages (the sample suggestion card among them), shown and
// painted once.
#include "App/Controls/Binding/Bindings.h"
#include "App/Platform/AppTheme.h"
#include "App/PullRequests/PullRequestLocator.h"
#include "App/ViewModels/Setup/SetupViewModel.h"
#include "Foundation/ManualTimeProvider.h"
#include "Git/GlobalGitConfig.h"
#include "Views/SetupWindow.h"
#include "common/TestRepository.h"
#include "common/settle/Settle.h"
#include "gui/GuiBenchmarkMain.h"

#include <QApplication>

#include <benchmark/benchmark.h>

using namespace velmor;

namespace {

// As the main window gives them, over a temporary home and default settings.
SetupServices Services(const QString& home)
{
    SetupServices services;
    services.Settings = [] { return AppSettings::Default(); };
    services.Apply = [](SettingsChange) -> QCoro::Task<> { co_return; };
    services.Locator = std::make_shared<PullRequestLocator>(std::vector<std::shared_ptr<IPullRequestProvider>>{});
    const QString exe = QStringLiteral("/opt/velmor/velmor");
    services.GitTools = std::make_shared<GitToolRegistration>(std::make_shared<GlobalGitConfig>(), exe);
    services.CommandOnPath = CommandOnPath{exe, QStringLiteral("/usr/bin:/bin"), home, false, nullptr};
    services.HomeDirectory = home;
    services.PathVariable = QStringLiteral("/usr/bin:/bin");
    services.Velmor = exe;
    services.Version = QStringLiteral("1.4.0");
    services.TimeProvider = std::make_shared<ManualTimeProvider>();
    return services;
}

void BM_WizardToFirstPaint(benchmark::State& state)
{
    test::TestRepository repository; // a temporary home with its own git configuration
    AppTheme theme(PlatformTheme::Resolve(PlatformStyle::Windows, std::nullopt));
    theme.SetPreference(ThemePreference::Light);
    for (auto _ : state) {
        auto window = std::make_unique<SetupWindow>();
        auto* wizard = new SetupViewModel(Services(repository.Home()), nullptr, window.get());
        SetDataContext(window.get(), wizard);
        window->show();
        QCoreApplication::sendPostedEvents();
        benchmark::DoNotOptimize(window->grab());
        state.PauseTiming();
        // The wizard's loading (git's merge-tool setting) ends before the window goes.
        test::Settle();
        SetDataContext(window.get(), nullptr);
        window.reset();
        test::Settle();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_WizardToFirstPaint)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

int main(int argc, char** argv)
{
    return velmor::test::RunBenchmarksWithWidgets(argc, argv);
}
