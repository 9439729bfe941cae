// The start page's refresh over a reviews.json at its prune limits: 500 pull requests, each
// with two agent suggestions, and 20 remembered folders with a note each. Measured end to
// end (the file read on the pool, the rows built on the UI thread) and the UI thread's part
// alone (the rows from states already read).
#include "App/PullRequests/PullRequestLocator.h"
#include "App/Reviews/JsonReviewStateStore.h"
#include "App/ViewModels/DocumentViewModel.h"
#include "App/ViewModels/MainWindowViewModel.h"
#include "App/ViewModels/StartPageRows.h"
#include "App/ViewModels/StartPageViewModel.h"
#include "App/Settings/JsonSettingsStore.h"
#include "Foundation/ManualTimeProvider.h"
#include "Git/IRepositoryFactory.h"
#include "common/Await.h"
#include "common/QtBenchmarkMain.h"
#include "common/settle/Settle.h"
#include "fakes/FakePullRequestProvider.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace velmor;

namespace {

// Fills a temporary folder through the real settings and review stores, then opens a window view
// model with one tab on top of them. Each benchmark builds its own filled store before its timed
// loop. One awaits the page's whole refresh; the other loads the states once and times only the
// making of the rows. Ages are offsets from a manual clock that is never moved here, so they stay
// the same in every pass.
constexpr int PullRequests = 500;
constexpr int Folders = 20;

// Opens nothing: the start page never opens a clone while it refreshes.
class NoRepositories final : public IRepositoryFactory
{
public:
    // Completes at once with a null repository, without touching the disk.
    QCoro::Task<std::shared_ptr<IGitRepository>> OpenAsync(QString, std::stop_token) override { co_return std::shared_ptr<IGitRepository>(); }
    std::unique_ptr<IRepositoryWatcher> Watch(std::shared_ptr<IGitRepository>) override { return nullptr; }
};

// The index goes into both the id and the file path, so suggestions with different indexes differ
// in both. The source id is the agent's name in lower case: "Claude" gives "claude".
StoredSuggestion Suggestion(const QString& agent, int index, TimePoint time)
{
    StoredSuggestion stored;
    stored.Suggestion.Id = QStringLiteral("s%1").arg(index);
    stored.Suggestion.Anchor = {QStringLiteral("src/file%1.cpp").arg(index), ThreadSide::Right, 10, 12};
    stored.Suggestion.Body = QStringLiteral("Consider checking the result before using it.");
    stored.Suggestion.Rationale = QStringLiteral("The call can fail.");
    stored.SourceId = agent.toLower();
    stored.SourceName = agent;
    stored.ReceivedAt = time;
    return stored;
}

// The member order matters: states is built from the path of data, so data must come first. The
// initialisers run before the constructor body, which already uses time and states.
struct FilledStore
{
    FilledStore()
    {
        const TimePoint now = time->GetUtcNow();
        auto settingsStore = std::make_shared<JsonSettingsStore>(data.path());
        AppSettings settings = AppSettings::Default();
        for (int i = 0; i < Folders; ++i) {
            const QString folder = data.filePath(QStringLiteral("clones/repo%1").arg(i));
            // Five hours lie between neighbours: repo0 was opened now, repo19 95 hours ago.
            settings.RecentRepositories.append({folder, now - std::chrono::hours(i * 5)});
            // Waiting for each update before going on keeps the loop variables alive that the
            // callback captures by reference.
            test::Await(states->UpdateLocal(folder, [&](std::optional<ReviewState>) {
                ReviewState state;
                state.Suggestions = {Suggestion(QStringLiteral("Claude"), i, now - std::chrono::minutes(i * 7))};
                return state;
            }));
        }
        // Both pins must name entries that the loops create: repo19 needs at least 20 folders, and
        // pull request 400 needs more than 400 pull requests. The second one has to match the
        // address built below character for character.
        settings.PinnedRecents = {data.filePath(QStringLiteral("clones/repo19")), QStringLiteral("https://fake.test/org/repo/pull/400")};
        // Written once, after the loop has gathered all recent folders, and before the window is
        // given this store.
        test::Await(settingsStore->Update([settings](AppSettings) { return settings; }));
        for (int i = 0; i < PullRequests; ++i) {
            const QString address = QStringLiteral("https://fake.test/org/repo/pull/%1").arg(i);
            // The key joins provider id, repository URL and number with bars, so its first two
            // parts must agree with ProviderId and RepositoryUrl set below.
            test::Await(states->Update(QStringLiteral("fake|https://fake.test/org/repo|%1").arg(i), [&](std::optional<ReviewState>) {
                ReviewState state;
                // A higher number means opened longer ago: number 0 is opened now, number 499
                // 6,487 minutes earlier, about four and a half days.
                state.LastOpened = now - std::chrono::minutes(i * 13);
                state.Title = QStringLiteral("Change number %1 of the repository").arg(i);
                state.WebUrl = address;
                state.RepositoryName = QStringLiteral("org/repo");
                state.ProviderId = QStringLiteral("fake");
                state.RepositoryUrl = QStringLiteral("https://fake.test/org/repo");
                state.Viewed.Set(QStringLiteral("src/a.cpp"), QStringLiteral("0123456789abcdef0123456789abcdef01234567"));
                // For number 2 this gives Codex's s2 from 22 minutes ago and Claude's s3 from 25
                // minutes ago. Ids differ within a pull request but come back in the next one,
                // whose Codex suggestion is s3 too.
                state.Suggestions = {Suggestion(QStringLiteral("Codex"), i, now - std::chrono::minutes(i * 11)),
                                     Suggestion(QStringLiteral("Claude"), i + 1, now - std::chrono::minutes(i * 11 + 3))};
                return state;
            }));
        }
        auto locator = std::make_shared<PullRequestLocator>(
            std::vector<std::shared_ptr<IPullRequestProvider>>{std::make_shared<test::FakePullRequestProvider>()});
        window = std::make_unique<MainWindowViewModel>(LaunchOptions::Default(), std::make_shared<NoRepositories>(), settingsStore, locator,
                                                       states, time);
        // The tab has to exist before the active document can be asked for its start page.
        window->NewTab();
        test::Settle();
        page = window->ActiveDocument()->StartPage();
    }
    ~FilledStore()
    {
        // Disposal is awaited while the stores and the folder still exist. After this body the
        // members go in reverse order, the window before the states and the temporary folder last.
        test::Await(window->DisposeAsync());
        test::Settle();
    }

    QTemporaryDir data;
    std::shared_ptr<ManualTimeProvider> time = std::make_shared<ManualTimeProvider>();
    std::shared_ptr<JsonReviewStateStore> states = std::make_shared<JsonReviewStateStore>(data.path());
    std::unique_ptr<MainWindowViewModel> window;
    // Borrowed from the active document, so it is valid only as long as the window keeps that
    // document.
    StartPageViewModel* page = nullptr;
};

// Reading reviews.json on the pool and building every list.
void BM_RefreshEndToEnd(benchmark::State& state)
{
    FilledStore store;
    for (auto _ : state) {
        test::Await(store.page->RefreshAsync());
        benchmark::DoNotOptimize(store.page->Recent().size());
    }
}
BENCHMARK(BM_RefreshEndToEnd)->Unit(benchmark::kMillisecond);

// What the UI thread does with the states read: the recent rows and the agent activity.
void BM_RefreshOnTheUiThread(benchmark::State& state)
{
    FilledStore store;
    // States, settings and time are taken once, outside the loop, so that no file access is timed
    // and each pass works on the same input.
    const OrderedMap<ReviewState> states = store.states->LoadAll();
    const AppSettings settings = store.window->Settings();
    const TimePoint now = store.time->GetUtcNow();
    for (auto _ : state) {
        std::vector<RecentItemViewModel> recent = StartPageRows::Recent(*store.window, settings, states, now);
        std::vector<AgentActivityViewModel> activity = StartPageRows::Activity(*store.window, settings, states, now);
        // Using both sizes keeps the compiler from dropping either list as unused.
        benchmark::DoNotOptimize(recent.size() + activity.size());
    }
}
BENCHMARK(BM_RefreshOnTheUiThread)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return velmor::test::RunBenchmarksWithQt(argc, argv);
}
