// One key through the main window's routing with 20 tabs open: sent to the focused diff
// pane, passed on to the window, matched against the bindings and the plain shortcuts.
// Keys whose commands cannot run at that moment, so that the whole search is timed and
// nothing else: a plain letter of no shortcut, and commit-and-push with nothing to commit.
#include "App/Controls/Diff/DiffPane.h"
#include "App/Controls/Diff/DiffView.h"
#include "App/Controls/Text/RowTextArea.h"
#include "App/Launch/LaunchOptions.h"
#include "App/Platform/AppTheme.h"
#include "App/Settings/JsonSettingsStore.h"
#include "App/ViewModels/DocumentViewModel.h"
#include "App/ViewModels/MainWindowViewModel.h"
#include "Foundation/Await.h"
#include "Git/GitRepositoryFactory.h"
#include "Views/MainWindow.h"
#include "Views/Parts/DiffAreaView.h"
#include "Views/Shell/IShellView.h"
#include "common/TestRepository.h"
#include "common/settle/Settle.h"
#include "gui/GuiBenchmarkMain.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace velmor;

namespace {

constexpr int Tabs = 20;

void RouteKeys(benchmark::State& state, Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    test::TestRepository repository;
    repository.CommitFile(QStringLiteral("a.txt"), "a\nb\nc\n", QStringLiteral("first"));
    repository.WriteFile(QStringLiteral("a.txt"), "a\nB\nc\n");
    QTemporaryDir data;
    AppTheme theme(PlatformTheme::Resolve(PlatformStyle::Windows, std::nullopt));
    LaunchOptions launch;
    launch.RepositoryPath = repository.Path();
    launch.RepositoryRequested = true;
    MainWindowViewModel model(launch, std::make_shared<GitRepositoryFactory>(), std::make_shared<JsonSettingsStore>(data.path()));
    {
        const std::unique_ptr<MainWindow> window = MainWindow::Create(model, nullptr, PlatformStyle::Windows);
        window->resize(MainWindow::DefaultSize);
        window->show();
        test::Settle(QDeadlineTimer(60'000));
        for (int tab = 1; tab < Tabs; ++tab) {
            auto* document = new DocumentViewModel(&model, ChangeSource::Unstaged(), {}, &model);
            model.Add(document);
            Await(document->OpenRepositoryAsync(repository.Path()));
        }
        test::Settle(QDeadlineTimer(60'000));
        if (model.DocumentList().size() != Tabs)
            state.SkipWithError("The tabs did not open.");
        window->activateWindow();
        QWidget* pane = &window->Shell()->DiffAreaPart()->DiffView()->Panes().front()->Editor();
        pane->setFocus();
        test::Settle();
        for (auto _ : state) {
            QKeyEvent press(QEvent::KeyPress, key, modifiers);
            QApplication::sendEvent(pane, &press);
            benchmark::DoNotOptimize(press.isAccepted());
        }
    }
    Await(model.DisposeAsync());
    test::Settle();
}

void BM_PlainKeyThroughTheRouting(benchmark::State& state)
{
    RouteKeys(state, Qt::Key_Q, Qt::NoModifier);
}
BENCHMARK(BM_PlainKeyThroughTheRouting)->Unit(benchmark::kMicrosecond);

void BM_ModifiedKeyThroughTheRouting(benchmark::State& state)
{
    RouteKeys(state, Qt::Key_Return, Qt::ControlModifier | Qt::ShiftModifier);
}
BENCHMARK(BM_ModifiedKeyThroughTheRouting)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    return velmor::test::RunBenchmarksWithWidgets(argc, argv);
}
