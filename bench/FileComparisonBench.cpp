// Comparing every file of one large commit end to end: listing, reading both sides
// through the git layer, decoding, diffing and moves, as the document view and the
// review-context export do.
#include "App/Services/ChangeSetComparer.h"
#include "App/Services/FileComparer.h"
#include "Core/ChangeSource.h"
#include "Diffing/FileDiff.h"
#include "Git/GitRepository.h"
#include "common/Await.h"
#include "common/TestRepository.h"

#include <QCoreApplication>

#include "common/QtBenchmarkMain.h"

#include <benchmark/benchmark.h>

#include <ctime>

namespace {

using namespace velmor;

constexpr int FileCount = 2000;
// The ten large files hold 300,000 lines and the other 1,990 only 79,600, so most of the text to
// diff sits in a few files.
constexpr int LargeFileCount = 10;
constexpr int SmallLines = 40;
constexpr int LargeLines = 30000;

QByteArray Source(int file, int lines, int edit)
{
    QByteArray bytes;
    for (int line = 0; line < lines; ++line) {
        const bool edited = edit > 0 && line % 97 == 13;
        bytes += "    int value" + QByteArray::number(line) + " = Compute(" + QByteArray::number(file) + ", "
                 + QByteArray::number(edited ? line + edit : line) + ");\n";
    }
    return bytes;
}

// A repository whose last commit changes 2,000 files: most of 40 lines, ten of 30,000.
struct CommitFixture
{
    // Declared before Git, so it is destroyed after it: the repository object outlives the layer
    // that was opened on its path.
    test::TestRepository Repository;
    std::shared_ptr<GitRepository> Git;
    std::vector<FileChange> Changes;

    CommitFixture()
    {
        // The first pass commits the plain files and the second the edited ones, so HEAD is a
        // commit that modifies every file and adds none.
        for (int edit = 0; edit <= 1; ++edit) {
            for (int file = 0; file < FileCount; ++file) {
                const int lines = file < LargeFileCount ? LargeLines : SmallLines;
                // Spreads the files over 40 directories of 50 each.
                Repository.WriteFile(QStringLiteral("src/dir%1/file%2.cpp").arg(file % 40).arg(file), Source(file, lines, edit));
            }
            Repository.Commit(QStringLiteral("commit %1").arg(edit));
        }
        Git = test::Await(GitRepository::OpenAsync(Repository.Path(), {}));
        // Used only for the "files" counter; the benchmarks list the changes again inside their
        // timed loops.
        Changes = test::Await(Git->ListChangesAsync(ChangeSource::Commit(QStringLiteral("HEAD")), {}, {}));
    }
};

// CPU time of the whole benchmark process (every thread), in seconds.
double ProcessCpuSeconds()
{
    // Only the difference of two readings is of use. The clock covers this process's threads, not
    // the CPU time of any child processes.
    timespec time{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &time);
    return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_nsec) / 1e9;
}

CommitFixture& Fixture()
{
    // Built on the first call and shared by both benchmarks, which call this before their loops so
    // that writing and committing the files is not timed.
    static CommitFixture fixture;
    return fixture;
}

// The coroutine holds its own share of the repository but only a reference to the changes, so the
// caller must keep the vector alive until the task ends.
QCoro::Task<std::size_t> CompareAllAsync(std::shared_ptr<GitRepository> git, const std::vector<FileChange>& changes)
{
    std::size_t hunks = 0;
    for (const FileChange& change : changes) {
        const FileComparison comparison = co_await FileComparer::CompareAsync(git, change, DiffOptions::Default(), {}, false, {});
        // A comparison may come without a diff; it then counts as no hunks.
        hunks += comparison.Diff ? comparison.Diff->Hunks().size() : 0;
    }
    co_return hunks;
}

// Listing plus every comparison, one file after the other.
void BM_CompareEveryFileOfACommit(benchmark::State& state)
{
    CommitFixture& fixture = Fixture();
    // Read after the fixture exists, so the cost of making it stays out of the CPU counter.
    const double cpuBefore = ProcessCpuSeconds();
    for (auto _ : state) {
        const std::vector<FileChange> changes =
            test::Await(fixture.Git->ListChangesAsync(ChangeSource::Commit(QStringLiteral("HEAD")), {}, {}));
        benchmark::DoNotOptimize(test::Await(CompareAllAsync(fixture.Git, changes)));
    }
    // Average per iteration: 6 CPU seconds over three iterations are reported as 2,000 ms.
    state.counters["process_cpu_ms"] = 1000.0 * (ProcessCpuSeconds() - cpuBefore) / static_cast<double>(state.iterations());
    state.counters["files"] = static_cast<double>(fixture.Changes.size());
}
// Wall time is what counts here, as CPU time of the benchmark's own thread would leave out work
// done on other threads; the counter above shows that part.
BENCHMARK(BM_CompareEveryFileOfACommit)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// Listing plus every comparison through ChangeSetComparer, as the review-context export
// compares: several files in flight, their object reads pipelined.
void BM_CompareEveryFileOfACommitInAWindow(benchmark::State& state)
{
    CommitFixture& fixture = Fixture();
    const double cpuBefore = ProcessCpuSeconds();
    for (auto _ : state) {
        // Not const, because its entries are moved into the items below; listing again in every
        // iteration gives each one a full vector.
        std::vector<FileChange> changes =
            test::Await(fixture.Git->ListChangesAsync(ChangeSource::Commit(QStringLiteral("HEAD")), {}, {}));
        std::vector<ChangeToCompare> items;
        for (FileChange& change : changes)
            items.push_back({std::move(change), false});
        // Unlike the one-by-one benchmark, which keeps only a hunk count, this holds all the
        // comparisons at once until the iteration ends.
        const std::vector<FileComparison> compared =
            test::Await(ChangeSetComparer::CompareAsync(fixture.Git, std::move(items), DiffOptions::Default(), {}, {}));
        benchmark::DoNotOptimize(compared.size());
    }
    state.counters["process_cpu_ms"] = 1000.0 * (ProcessCpuSeconds() - cpuBefore) / static_cast<double>(state.iterations());
    state.counters["files"] = static_cast<double>(fixture.Changes.size());
}
BENCHMARK(BM_CompareEveryFileOfACommitInAWindow)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    return velmor::test::RunBenchmarksWithQt(argc, argv);
}
