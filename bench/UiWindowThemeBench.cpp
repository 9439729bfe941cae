// A light-to-dark switch of the whole main window with a 100,000-line diff open, in each
// look (the argument is the PlatformStyle): the palette, the sheets, and every widget
// rendered again (nothing rebuilt).
#include "App/Controls/Diff/DiffView.h"
#include "App/Launch/LaunchOptions.h"
#include "App/Platform/AppTheme.h"
#include "App/Settings/JsonSettingsStore.h"
#include "App/ViewModels/DocumentViewModel.h"
#include "App/ViewModels/MainWindowViewModel.h"
#include "Foundation/Await.h"
#include "Git/GitRepositoryFactory.h"
#include "Views/MainWindow.h"
#include "common/TestRepository.h"
#include "common/settle/Settle.h"
#include "gui/GuiBenchmarkMain.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace velmor;

namespace {

constexpr int Lines = 100'000;

void BM_SwitchTheWholeWindow(benchmark::State& state)
{
    test::TestRepository repository;
    QByteArray before;
    QByteArray after;
    // Only every seventh line differs: value14 is 14 before and 15 after, while value15 is the
    // same on both sides. That makes 14,286 changed lines, spread over the whole file.
    for (int line = 0; line < Lines; ++line) {
        before += "int value" + QByteArray::number(line) + " = " + QByteArray::number(line) + ";\n";
        after += "int value" + QByteArray::number(line) + " = " + QByteArray::number(line % 7 == 0 ? line + 1 : line) + ";\n";
    }
    repository.CommitFile(QStringLiteral("big.cpp"), before, QStringLiteral("first"));
    repository.WriteFile(QStringLiteral("big.cpp"), after);

    QTemporaryDir data;
    const auto look = static_cast<PlatformStyle>(state.range(0));
    AppTheme theme(PlatformTheme::Resolve(look, std::nullopt));
    // Starts light so that the first iteration, which sets dark, is a real switch.
    theme.SetPreference(ThemePreference::Light);
    LaunchOptions launch;
    launch.RepositoryPath = repository.Path();
    launch.RepositoryRequested = true;
    MainWindowViewModel model(launch, std::make_shared<GitRepositoryFactory>(), std::make_shared<JsonSettingsStore>(data.path()));
    {
        // In a block of its own, the window is destroyed before the model it shows is disposed of.
        MainWindow window;
        window.SetModel(&model);
        window.SetPlatformStyle(look);
        window.ApplyPlatform();
        window.resize(MainWindow::DefaultSize);
        window.show();
        // The repository and its diff open asynchronously, so the work is given a deadline of two
        // minutes before the check below.
        test::Settle(QDeadlineTimer(120'000));
        // Without a diff the times would be those of a nearly empty window; after the error the
        // loop runs no iterations.
        if (!model.ActiveDocument() || !model.ActiveDocument()->Diff())
            state.SkipWithError("The diff did not open.");
        // Renders once untimed, so that work done only for a first painting stays out of the
        // results.
        window.grab();
        bool dark = false;
        for (auto _ : state) {
            dark = !dark;
            theme.SetPreference(dark ? ThemePreference::Dark : ThemePreference::Light);
            QCoreApplication::sendPostedEvents();
            benchmark::DoNotOptimize(window.grab());
        }
    }
    Await(model.DisposeAsync());
    test::Settle();
}
// With 20 iterations, an even number, each look is timed for ten switches to dark and ten to
// light.
BENCHMARK(BM_SwitchTheWholeWindow)
    ->ArgName("look")
    ->Arg(static_cast<int>(PlatformStyle::Windows))
    ->Arg(static_cast<int>(PlatformStyle::Mac))
    ->Arg(static_cast<int>(PlatformStyle::Kde))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);

} // namespace

int main(int argc, char** argv)
{
    return velmor::test::RunBenchmarksWithWidgets(argc, argv);
}
