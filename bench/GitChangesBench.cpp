// Listing the changes of a commit that touches 5,000 files and of a working tree with
// 5,000 modified files, beside git's own raw and numstat listing of the same.
#include "Core/ChangeSource.h"
#include "Git/GitProcess.h"
#include "Git/GitRepository.h"
#include "ManyChangedFiles.h"
#include "common/Await.h"
#include "common/TestRepository.h"

#include <QCoreApplication>

#include "common/QtBenchmarkMain.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace velmor;

constexpr int FileCount = 5000;

// One repository for every benchmark: HEAD changes all files of its parent, and the
// working tree changes them all again.
struct Fixture
{
    Fixture()
    {
        bench::WriteManyFiles(Repository, FileCount, "first");
        Repository.Commit("first");
        bench::WriteManyFiles(Repository, FileCount, "second");
        Commit = Repository.Commit("second");
        bench::WriteManyFiles(Repository, FileCount, "third");
        Opened = test::Await(GitRepository::OpenAsync(Repository.Path(), {}));
    }

    test::TestRepository Repository;
    QString Commit;
    std::shared_ptr<GitRepository> Opened;
};

Fixture& Shared()
{
    static Fixture fixture;
    return fixture;
}

void ListChangesOfCommit(benchmark::State& state)
{
    Fixture& fixture = Shared();
    for (auto _ : state) {
        auto changes = test::Await(fixture.Opened->ListChangesAsync(ChangeSource::Commit(fixture.Commit), {}, {}));
        benchmark::DoNotOptimize(changes);
    }
}
BENCHMARK(ListChangesOfCommit)->Unit(benchmark::kMillisecond);

void ListChangesOfWorkingTree(benchmark::State& state)
{
    Fixture& fixture = Shared();
    for (auto _ : state) {
        auto changes = test::Await(fixture.Opened->ListChangesAsync(ChangeSource::Unstaged(), {}, {}));
        benchmark::DoNotOptimize(changes);
    }
}
BENCHMARK(ListChangesOfWorkingTree)->Unit(benchmark::kMillisecond);

// git itself, output left undecoded. `commit` adds the revisions of HEAD's commit.
void RunGit(benchmark::State& state, QStringList arguments, bool commit)
{
    Fixture& fixture = Shared();
    if (commit)
        arguments << fixture.Commit + "^" << fixture.Commit;
    for (auto _ : state) {
        auto output = test::Await(GitProcess::RunAsync(fixture.Repository.Path(), arguments, {}));
        benchmark::DoNotOptimize(output);
    }
}

// The raw listing with line counts (every blob diffed) ...
const QStringList RawNumstat{"diff", "--raw", "-z", "--numstat", "-M"};
// ... and the raw listing alone: what Velmor's listing runs, without the parsing.
const QStringList Raw{"diff", "--raw", "-z", "-M", "--no-abbrev"};

BENCHMARK_CAPTURE(RunGit, GitRawNumstatOfCommit, RawNumstat, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RunGit, GitRawNumstatOfWorkingTree, RawNumstat, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RunGit, GitRawOfCommit, Raw, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RunGit, GitRawOfWorkingTree, Raw, false)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return velmor::test::RunBenchmarksWithQt(argc, argv);
}
