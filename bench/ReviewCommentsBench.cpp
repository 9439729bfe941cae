// The comment cards of one file and the comment counts of every file, over a pull request
// with 5,000 threads on 500 files: what the document recomputes after each change of the
// threads or drafts.
#include "App/Controls/Model/DisplayRowsTestSupport.h"
#include "App/Reviews/ReviewStateSlot.h"
#include "App/ViewModels/ICommentsPullRequest.h"
#include "App/ViewModels/ReviewCommentsViewModel.h"
#include "Foundation/ManualTimeProvider.h"
#include "OneIterationPullRequest.h"
#include "common/QtBenchmarkMain.h"

#include <benchmark/benchmark.h>

using namespace velmor;

namespace {

// With 5,000 threads this makes ten per file. ManyThreads relies on that ratio to spread each
// file's threads over ten different lines.
constexpr int Files = 500;
constexpr int Threads = 5'000;

// The least that the comments view model needs from its pull request: iteration 1 is always
// selected, nobody is signed in, and errors and counts handed to it are dropped. It keeps a
// reference to the session, so the session has to outlive it.
class Panel final : public ICommentsPullRequest
{
public:
    explicit Panel(const PullRequestSession& session) : m_session(session) {}
    const PullRequestSession& Session() const override { return m_session; }
    IterationComparison Comparison() const override { return m_session.Compare(1); }
    std::optional<int> SelectedIterationNumber() const override { return 1; }
    std::optional<int> SelectedBaseNumber() const override { return std::nullopt; }
    std::optional<ReviewIdentity> Me() const override { return std::nullopt; }
    std::vector<ReviewIdentity> ReviewerIdentities() const override { return {}; }
    std::optional<QString> ActionError() const override { return std::nullopt; }
    void SetActionError(std::optional<QString>) override {}
    void SetDiscussionCount(int) override {}

private:
    const PullRequestSession& m_session;
};

// The folder repeats after 20 files, but the file number keeps each path unique: file 27 is
// src/folder7/file27.cpp.
QString PathOf(int file)
{
    return QStringLiteral("src/folder%1/file%2.cpp").arg(file % 20).arg(file);
}

// Ten threads per file, two comments each, on lines 0 to 180 of a 200-line file.
std::vector<ReviewThread> ManyThreads()
{
    std::vector<ReviewThread> threads;
    threads.reserve(Threads);
    for (int i = 0; i < Threads; ++i) {
        const int line = i / Files * 20;
        ReviewThread thread{QStringLiteral("t%1").arg(i), ThreadAnchor{PathOf(i % Files), ThreadSide::Right, line, line + 1},
                            i % 3 == 0 ? ThreadStatus::Resolved : ThreadStatus::Active, {}};
        for (int c = 0; c < 2; ++c)
            thread.Comments.push_back({QStringLiteral("c%1-%2").arg(i).arg(c), {QStringLiteral("u%1").arg(c), QStringLiteral("User")},
                                       QStringLiteral("A remark about this line."), {}, false});
        threads.push_back(std::move(thread));
    }
    return threads;
}

// The order of the members matters: the session, slot and time provider are declared before the
// view model that is built on them, so they exist before it and are destroyed after it.
struct Fixture
{
    Fixture()
    {
        comments = std::make_unique<ReviewCommentsViewModel>(std::make_unique<Panel>(*pullRequest.session), slot, [] { return true; }, time);
        comments->ApplyThreads(ManyThreads());
        QStringList lines;
        for (int i = 0; i < 200; ++i)
            lines.append(QStringLiteral("line %1").arg(i));
        // Both sides have the same 200 lines, so the diff has no changes and every thread line
        // from 0 to 180 exists in it.
        diff = test::DiffOf(lines, lines);
        // File 7 stands for any file: its threads are 7, 507, 1,007 and so on up to 4,507. As 500
        // is not a multiple of 3, they are a mix of resolved and active ones.
        change.Old = FileVersion{PathOf(7)};
        change.New = FileVersion{PathOf(7)};
    }

    bench::OneIterationPullRequest pullRequest;
    ReviewStateSlot slot;
    ManualTimeProvider time;
    std::unique_ptr<ReviewCommentsViewModel> comments;
    FileDiffPtr diff;
    FileChange change;
};

// Both benchmarks read this one fixture. It is built on first use, ahead of the measuring loop.
Fixture& Shared()
{
    static Fixture fixture;
    return fixture;
}

// The cost for one file while the threads of the other 499 are present too.
void BM_ItemsFor(benchmark::State& state)
{
    Fixture& fixture = Shared();
    for (auto _ : state)
        benchmark::DoNotOptimize(fixture.comments->ItemsFor(fixture.change, *fixture.diff));
}
BENCHMARK(BM_ItemsFor)->Unit(benchmark::kMillisecond);

void BM_FileCommentCounts(benchmark::State& state)
{
    Fixture& fixture = Shared();
    for (auto _ : state)
        benchmark::DoNotOptimize(fixture.comments->FileCommentCounts());
}
BENCHMARK(BM_FileCommentCounts)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return velmor::test::RunBenchmarksWithQt(argc, argv);
}
