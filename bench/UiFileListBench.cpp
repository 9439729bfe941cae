// The changed-files tree of a large change: SetFiles of 50,000 paths in tree form until the
// tree is painted, then one key typed into the filter until it is painted again.
#include "App/Controls/Binding/Bindings.h"
#include "App/Platform/AppTheme.h"
#include "App/ViewModels/FileListViewModel.h"
#include "LargeFileChange.h"
#include "Views/Parts/FileListView.h"
#include "common/settle/Settle.h"
#include "gui/GuiBenchmarkMain.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTreeView>

#include <benchmark/benchmark.h>

using namespace velmor;

namespace {

constexpr int Paths = 50'000;

// The members of a document the list reads.
class ListDocument final : public QObject
{
    Q_OBJECT
    Q_PROPERTY(velmor::FileListViewModel* Files READ Files CONSTANT)
    Q_PROPERTY(bool CanMarkViewed READ CanMarkViewed CONSTANT)

public:
    FileListViewModel* Files() { return &List; }
    bool CanMarkViewed() const { return true; }

    FileListViewModel List;
};

// Lays out and paints what the view shows now.
void Paint(FileListView& view)
{
    QCoreApplication::sendPostedEvents();
    benchmark::DoNotOptimize(view.grab());
}

void BM_SetFilesToPaintedTree(benchmark::State& state)
{
    AppTheme theme(PlatformTheme::Resolve(PlatformStyle::Windows, std::nullopt));
    const std::vector<FileChange> changes = bench::LargeFileChange(Paths);
    FileListView view;
    view.resize(320, 800);
    view.show();
    for (auto _ : state) {
        state.PauseTiming();
        auto document = std::make_unique<ListDocument>();
        SetDataContext(&view, document.get());
        Paint(view);
        state.ResumeTiming();
        document->List.SetFiles(changes);
        Paint(view);
        state.PauseTiming();
        SetDataContext(&view, nullptr);
        document.reset();
        test::Settle();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SetFilesToPaintedTree)->Unit(benchmark::kMillisecond)->Iterations(5);

// One key: from no filter to "7" typed into the box, which keeps about a fifth of the files.
void BM_FilterKey(benchmark::State& state)
{
    AppTheme theme(PlatformTheme::Resolve(PlatformStyle::Windows, std::nullopt));
    ListDocument document;
    document.List.SetFiles(bench::LargeFileChange(Paths));
    FileListView view;
    view.resize(320, 800);
    view.show();
    SetDataContext(&view, &document);
    Paint(view);
    for (auto _ : state) {
        QTest::keyClick(view.FilterBox(), Qt::Key_7);
        Paint(view);
        state.PauseTiming();
        view.FilterBox()->clear();
        document.List.SetFilter(QString());
        Paint(view);
        test::Settle();
        state.ResumeTiming();
    }
    SetDataContext(&view, nullptr);
}
BENCHMARK(BM_FilterKey)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char** argv)
{
    return velmor::test::RunBenchmarksWithWidgets(argc, argv);
}

#include "UiFileListBench.moc"
