// Opening a pull request of 50 iterations that change 2,000 files in a tab of its clone, on
// the in-memory fake service: from OpenPullRequestAsync until the first file's comparison
// is shown (locating, the session, the review state, the range's listing and binary
// attributes, the first comparison; line counts and moves follow). The clone holds every
// commit already (fetched once by the fixture), so no run fetches.
#include "App/PullRequests/PullRequestLocator.h"
#include "App/Reviews/JsonReviewStateStore.h"
#include "App/Settings/JsonSettingsStore.h"
#include "App/ViewModels/DocumentViewModel.h"
#include "App/ViewModels/MainWindowViewModel.h"
#include "Foundation/Detach.h"
#include "Git/GitRepositoryFactory.h"
#include "ManyChangedFiles.h"
#include "common/Await.h"
#include "common/TestRepository.h"
#include "common/settle/Settle.h"
#include "fakes/FakePullRequestProvider.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include "common/QtBenchmarkMain.h"

#include <benchmark/benchmark.h>

namespace {

using namespace velmor;

// The count has to divide evenly by IterationCount: 2,000 / 50 gives each iteration 40 files. With
// a remainder, the last files would never be changed and the check of the listed count would fail.
constexpr int FileCount = 2000;
constexpr int IterationCount = 50;

// The server repository, its iterations and the clone, which the runs only read. Everything that a
// run changes, such as settings and review state, is made anew inside the benchmark's loop.
struct Fixture
{
    Fixture()
    {
        bench::WriteManyFiles(Server, FileCount, "first");
        const QString base = Server.Commit(QStringLiteral("first"));
        Server.Git({QStringLiteral("checkout"), QStringLiteral("-q"), QStringLiteral("-b"), QStringLiteral("feature")});
        // Each iteration changes its own 40 files; the last one's range holds all 2,000.
        constexpr int perIteration = FileCount / IterationCount;
        // Numbers start at 1, file indexes at 0: iteration 1 rewrites files 0 to 39, iteration 50
        // files 1,960 to 1,999.
        for (int number = 1; number <= IterationCount; ++number) {
            for (int i = (number - 1) * perIteration; i < number * perIteration; ++i)
                Server.WriteFile(bench::ManyFilesPath(i), bench::ManyFilesContent(i, "second"));
            const QString source = Server.Commit(QStringLiteral("iteration %1").arg(number));
            // Every iteration has the same base, while its source builds on the previous commit,
            // so the ranges grow: iteration 2 differs from the base in 80 files, iteration 50 in
            // 2,000.
            Iterations.push_back({number, source, base, base, TimePoint::FromUnixSeconds(1'800'000'000), std::nullopt, IterationReason::Push});
        }
        Server.Git({QStringLiteral("checkout"), QStringLiteral("-q"), QStringLiteral("main")});
        // The last source commit has all earlier iterations as ancestors, so its history brings in
        // every commit that the runs need.
        ClonePath = Server.CreateHostedClone(QStringLiteral("clone"), QStringLiteral("https://fake.test/org/repo.git"), Iterations.back().SourceCommit);
        Server.GitIn(ClonePath, {QStringLiteral("checkout"), QStringLiteral("-q"), base});
    }

    test::TestRepository Server;
    std::vector<ReviewIteration> Iterations;
    QString ClonePath;
};

void OpenUntilTheFirstComparisonIsShown(benchmark::State& state)
{
    // Built on the first call and before the loop, so that creating the repository is not part of
    // a measured run.
    static Fixture fixture;
    for (auto _ : state) {
        state.PauseTiming();
        // A new folder for each run keeps the settings and the review state of one run from
        // reaching the next.
        QTemporaryDir data;
        auto provider = std::make_shared<test::FakePullRequestProvider>();
        provider->Add(QStringLiteral("org"), QStringLiteral("repo"), 7, QStringLiteral("feature"), fixture.Iterations);
        auto locator = std::make_shared<PullRequestLocator>(std::vector<std::shared_ptr<IPullRequestProvider>>{provider});
        MainWindowViewModel window(LaunchOptions::Default(), std::make_shared<GitRepositoryFactory>(),
                                   std::make_shared<JsonSettingsStore>(data.path()), locator,
                                   std::make_shared<JsonReviewStateStore>(data.path()));
        auto* document = new DocumentViewModel(&window, ChangeSource::Unstaged(), {}, &window);
        window.Activate(window.Add(document));
        test::Await(document->OpenRepositoryAsync(fixture.ClonePath));
        bool shown = false;
        qint64 elapsed = 0;
        QElapsedTimer timer;
        // The name alone is not enough: the comparison must exist and belong to the pull request,
        // not to the clone's local changes. The time is taken in the handler, so events that the
        // loop below still processes afterwards do not count, and the flag keeps later changes
        // from overwriting it.
        QObject::connect(document, &ObservableObject::PropertyChanged, [&](const QString& name) {
            if (!shown && name == QLatin1String("Comparison") && document->Comparison() && document->IsPullRequest()) {
                shown = true;
                elapsed = timer.nsecsElapsed();
            }
        });
        state.ResumeTiming();
        timer.start();
        // The open is started without waiting for its end, because the measurement stops at the
        // first comparison and not when the whole operation is done.
        Detach(document->OpenPullRequestAsync(PullRequestTarget{std::nullopt, 7}));
        while (!shown)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        // The manual time is in seconds: 250,000,000 ns are reported as 0.25 s.
        state.SetIterationTime(static_cast<double>(elapsed) / 1e9);
        state.PauseTiming();
        if (document->Files()->Count() != FileCount)
            state.SkipWithError("the range does not list every file");
        // Work that follows the first comparison may still be running. It settles before the
        // window is disposed, and what the disposal sets off settles before the window and its
        // data folder go out of scope.
        test::Settle();
        test::Await(window.DisposeAsync());
        test::Settle();
        state.ResumeTiming();
    }
}
BENCHMARK(OpenUntilTheFirstComparisonIsShown)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    return velmor::test::RunBenchmarksWithQt(argc, argv);
}
