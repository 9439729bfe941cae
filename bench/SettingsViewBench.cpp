// The settings screen with 50 connected accounts: the view built, bound to its model and
// painted for the first time on the Accounts page, in a shown window.
#include "App/Controls/Binding/Bindings.h"
#include "App/Platform/AppTheme.h"
#include "App/Platform/PlatformTheme.h"
#include "App/PullRequests/PullRequestLocator.h"
#include "App/ViewModels/SettingsViewModel.h"
#include "Git/GlobalGitConfig.h"
#include "Views/SettingsView.h"
#include "fakes/FakePullRequestProvider.h"
#include "gui/GuiBenchmarkMain.h"

#include <QTest>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

#include <memory>

using namespace velmor;
using velmor::test::FakePullRequestProvider;

namespace {

// Times the settings view from construction to its first paint. Each pass makes a new window and
// view, binds the view to a shared view model, shows it and repaints it, then takes it all down
// with the clock paused. The theme, settings and model live in one fixture built before the timed
// loop starts, so their cost is not counted. Main passes the runner a callback that deletes this
// fixture.
constexpr int AccountCount = 50;

struct SettingsFixture
{
    AppTheme Theme{PlatformTheme::Resolve(PlatformStyle::Windows, std::nullopt)};
    AppSettings Settings = AppSettings::Default();
    // Declared after Settings because its getter reads that member through the captured this;
    // members are destroyed in reverse order, so the model goes first.
    std::unique_ptr<SettingsViewModel> Model;

    SettingsFixture()
    {
        Theme.SetPreference(ThemePreference::Light);
        for (int i = 0; i < AccountCount; ++i) {
            // Even numbers become GitHub accounts and odd ones Azure DevOps, 25 of each, matching
            // the two provider ids given to the locator below.
            Settings.Accounts.append(ProviderAccount{i % 2 ? QStringLiteral("azure-devops") : QStringLiteral("github"),
                                                     QString::fromLatin1(FakePullRequestProvider::Host),
                                                     QStringLiteral("organization-%1").arg(i), {QStringLiteral("Platform"), QStringLiteral("Mobile")}});
        }
        auto locator = std::make_shared<PullRequestLocator>(std::vector<std::shared_ptr<IPullRequestProvider>>{
            std::make_shared<FakePullRequestProvider>(QStringLiteral("github")),
            std::make_shared<FakePullRequestProvider>(QStringLiteral("azure-devops"))});
        // Nothing is saved: the benchmark only shows the settings.
        Model = std::make_unique<SettingsViewModel>([this] { return Settings; }, [](SettingsChange) -> QCoro::Task<> { co_return; },
                                                    locator, std::make_shared<GlobalGitConfig>(), nullptr, PlatformStyle::Windows,
                                                    QStringLiteral("/opt/velmor/velmor"));
        Model->SetPage(SettingsPage::Accounts);
    }
};

SettingsFixture* Fixture()
{
    // A plain pointer is not destroyed at exit, so the object lives until the callback in main
    // deletes it. The pointer is not cleared, so nothing may call this afterwards.
    static SettingsFixture* fixture = new SettingsFixture();
    return fixture;
}

void BM_BuildBindAndPaintWithFiftyAccounts(benchmark::State& state)
{
    SettingsFixture& fixture = *Fixture();
    for (auto _ : state) {
        auto window = std::make_unique<QWidget>();
        window->resize(1200, 800);
        auto* layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        auto* view = new SettingsView(window.get());
        layout->addWidget(view);
        SetDataContext(view, fixture.Model.get());
        window->show();
        // Paints at once; a queued update would wait for an event loop that this pass never
        // enters.
        window->repaint();
        state.PauseTiming();
        // The model outlives every view, so the view is unbound before its window is destroyed.
        SetDataContext(view, nullptr);
        window.reset();
        // Objects released with deleteLater would otherwise pile up from pass to pass.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BuildBindAndPaintWithFiftyAccounts)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return velmor::test::RunBenchmarksWithWidgets(argc, argv, [] { delete Fixture(); });
}
