// The file list of a large change: SetFiles of 50,000 paths in tree form, and one key typed
// into the filter over them.
#include "App/ViewModels/FileListViewModel.h"
#include "LargeFileChange.h"
#include "common/QtBenchmarkMain.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

using namespace velmor;

namespace {

constexpr int Paths = 50'000;

void DeleteDropped()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void BM_SetFilesTree(benchmark::State& state)
{
    const std::vector<FileChange> changes = bench::LargeFileChange(Paths);
    for (auto _ : state) {
        state.PauseTiming();
        auto list = std::make_unique<FileListViewModel>();
        state.ResumeTiming();
        list->SetFiles(changes);
        benchmark::DoNotOptimize(list->Count());
        state.PauseTiming();
        list.reset();
        DeleteDropped();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SetFilesTree)->Unit(benchmark::kMillisecond);

// One key: from no filter to "7", which keeps about a fifth of the files.
void BM_FilterKey(benchmark::State& state)
{
    FileListViewModel list;
    list.SetFiles(bench::LargeFileChange(Paths));
    for (auto _ : state) {
        list.SetFilter(QStringLiteral("7"));
        benchmark::DoNotOptimize(list.Count());
        state.PauseTiming();
        list.SetFilter(QString());
        DeleteDropped();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FilterKey)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return velmor::test::RunBenchmarksWithQt(argc, argv);
}
