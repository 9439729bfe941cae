// The local-changes sidebar over a clone with 5,000 untracked files: the first painted frame
// once the document's lists are loaded, and one key typed in the file filter until both
// lists are painted again.
#include "App/Controls/Binding/Bindings.h"
#include "App/Launch/LaunchOptions.h"
#include "App/Platform/AppTheme.h"
#include "App/Platform/PlatformTheme.h"
#include "App/Settings/JsonSettingsStore.h"
#include "App/ViewModels/DocumentViewModel.h"
#include "App/ViewModels/FileListViewModel.h"
#include "App/ViewModels/LocalChangesViewModel.h"
#include "App/ViewModels/MainWindowViewModel.h"
#include "App/Ui/ObjectListModel.h"
#include "Foundation/Await.h"
#include "Foundation/ManualTimeProvider.h"
#include "Git/GitRepositoryFactory.h"
#include "Views/Parts/LocalChangesView.h"
#include "common/TestRepository.h"
#include "common/settle/Settle.h"
#include "gui/GuiBenchmarkMain.h"

#include <QApplication>
#include <QListView>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace velmor;

namespace {

constexpr int FileCount = 5000;
// The files whose path holds a "7".
constexpr int NarrowedCount = 1355;

// A clone of one commit with 5,000 untracked files in 50 folders, opened as the window's
// document does it, and the sidebar shown at its width in the window.
struct Fixture : test::WidgetFixture<Fixture>
{
    Fixture()
    {
        Repository.CommitFile(QStringLiteral("README"), "readme\n", QStringLiteral("first"));
        for (int i = 0; i < FileCount; ++i)
            Repository.WriteFile(QStringLiteral("folder%1/file%2.txt").arg(i % 50).arg(i), "new\n");
        Window = std::make_unique<MainWindowViewModel>(LaunchOptions::Default(), std::make_shared<GitRepositoryFactory>(),
                                                       std::make_shared<JsonSettingsStore>(Data.path()), nullptr, nullptr, Time);
        Document = std::make_unique<DocumentViewModel>(Window.get(), ChangeSource::Unstaged(), QStringList());
        Await(Document->OpenRepositoryAsync(Repository.Path()));
        Await(Document->RefreshAsync());
        test::Settle();
        View.resize(340, 900);
        View.show();
    }

    ~Fixture()
    {
        SetDataContext(&View, nullptr);
        Await(Document->DisposeAsync());
        Document.reset();
        Await(Window->DisposeAsync());
        test::Settle();
    }

    int UnstagedRows() const { return Document->Local()->Unstaged()->Count(); }

    AppTheme Theme{PlatformTheme::Resolve(PlatformStyle::Windows, std::nullopt)};
    test::TestRepository Repository;
    QTemporaryDir Data;
    std::shared_ptr<ManualTimeProvider> Time = std::make_shared<ManualTimeProvider>();
    std::unique_ptr<MainWindowViewModel> Window;
    std::unique_ptr<DocumentViewModel> Document;
    LocalChangesView View;
};

// Lays out and paints the view as the window's next frame would.
void Paint(QWidget& view)
{
    QCoreApplication::sendPostedEvents();
    benchmark::DoNotOptimize(view.grab());
}

void BM_FirstPaintedFrame(benchmark::State& state)
{
    Fixture& fixture = Fixture::Get();
    if (fixture.UnstagedRows() != FileCount)
        state.SkipWithError("The sidebar does not list the 5,000 untracked files.");
    for (auto _ : state) {
        state.PauseTiming();
        SetDataContext(&fixture.View, nullptr);
        Paint(fixture.View);
        state.ResumeTiming();
        SetDataContext(&fixture.View, fixture.Document.get());
        Paint(fixture.View);
        state.PauseTiming();
        if (fixture.View.UnstagedList()->model()->rowCount() != FileCount)
            state.SkipWithError("The painted list does not hold the 5,000 files.");
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FirstPaintedFrame)->Unit(benchmark::kMillisecond)->Iterations(10);

// One key in the filter: typing "7" narrows the lists to the files with a 7 in their path;
// the backspace that follows widens them again, untimed.
void BM_FilterKeyToPaintedLists(benchmark::State& state)
{
    Fixture& fixture = Fixture::Get();
    SetDataContext(&fixture.View, fixture.Document.get());
    Paint(fixture.View);
    FileListViewModel* files = fixture.Document->Files();
    for (auto _ : state) {
        files->SetFilter(QStringLiteral("7"));
        Paint(fixture.View);
        state.PauseTiming();
        if (fixture.View.UnstagedList()->model()->rowCount() != NarrowedCount)
            state.SkipWithError("The filter did not narrow the painted list to the files with a 7.");
        files->SetFilter(QString());
        Paint(fixture.View);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FilterKeyToPaintedLists)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char** argv)
{
    return velmor::test::RunBenchmarksWithWidgets(argc, argv, [] { Fixture::Drop(); });
}
