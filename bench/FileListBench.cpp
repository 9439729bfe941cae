// The file list of a large change: SetFiles of 50,000 paths in tree form, and one key typed
// into the filter over them.
#include "App/ViewModels/FileListViewModel.h"
#include "common/QtBenchmarkMain.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

using namespace velmor;

namespace {

constexpr int Paths = 50'000;

// 50 top folders of 10 folders of 100 files, as a large monorepo change might look.
std::vector<FileChange> LargeChange()
{
    std::vector<FileChange> changes;
    changes.reserve(Paths);
    for (int i = 0; i < Paths; ++i) {
        const QString path = QStringLiteral("src/module%1/part%2/file%3.cpp").arg(i / 1000).arg(i / 100 % 10).arg(i % 100);
        FileChange change;
        change.Old = FileVersion{path, FileKind::Regular, FileContentLocation::Stored, QStringLiteral("1").repeated(40)};
        change.New = FileVersion{path, FileKind::Regular, FileContentLocation::Stored, QStringLiteral("2").repeated(40)};
        changes.push_back(std::move(change));
    }
    return changes;
}

void DeleteDropped()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void BM_SetFilesTree(benchmark::State& state)
{
    const std::vector<FileChange> changes = LargeChange();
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
    list.SetFiles(LargeChange());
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
