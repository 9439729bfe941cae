// Comparing every file of one large commit end to end: listing, reading both sides
// through the git layer, decoding, diffing and moves, as the document view and the
// review-context export do.
#include "App/Services/FileComparer.h"
#include "Core/ChangeSource.h"
#include "Diffing/FileDiff.h"
#include "Git/GitRepository.h"
#include "common/Await.h"
#include "common/TestRepository.h"

#include <QCoreApplication>

#include "common/QtBenchmarkMain.h"

#include <benchmark/benchmark.h>

namespace {

using namespace velmor;

constexpr int FileCount = 2000;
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
    test::TestRepository Repository;
    std::shared_ptr<GitRepository> Git;
    std::vector<FileChange> Changes;

    CommitFixture()
    {
        for (int edit = 0; edit <= 1; ++edit) {
            for (int file = 0; file < FileCount; ++file) {
                const int lines = file < LargeFileCount ? LargeLines : SmallLines;
                Repository.WriteFile(QStringLiteral("src/dir%1/file%2.cpp").arg(file % 40).arg(file), Source(file, lines, edit));
            }
            Repository.Commit(QStringLiteral("commit %1").arg(edit));
        }
        Git = test::Await(GitRepository::OpenAsync(Repository.Path(), {}));
        Changes = test::Await(Git->ListChangesAsync(ChangeSource::Commit(QStringLiteral("HEAD")), {}, {}));
    }
};

CommitFixture& Fixture()
{
    static CommitFixture fixture;
    return fixture;
}

QCoro::Task<std::size_t> CompareAllAsync(std::shared_ptr<GitRepository> git, const std::vector<FileChange>& changes)
{
    std::size_t hunks = 0;
    for (const FileChange& change : changes) {
        const FileComparison comparison = co_await FileComparer::CompareAsync(git, change, DiffOptions::Default(), {}, false, {});
        hunks += comparison.Diff ? comparison.Diff->Hunks().size() : 0;
    }
    co_return hunks;
}

// Listing plus every comparison, one file after the other.
void BM_CompareEveryFileOfACommit(benchmark::State& state)
{
    CommitFixture& fixture = Fixture();
    for (auto _ : state) {
        const std::vector<FileChange> changes =
            test::Await(fixture.Git->ListChangesAsync(ChangeSource::Commit(QStringLiteral("HEAD")), {}, {}));
        benchmark::DoNotOptimize(test::Await(CompareAllAsync(fixture.Git, changes)));
    }
    state.counters["files"] = static_cast<double>(fixture.Changes.size());
}
BENCHMARK(BM_CompareEveryFileOfACommit)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    return velmor::test::RunBenchmarksWithQt(argc, argv);
}
