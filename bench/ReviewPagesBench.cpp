// The review section pages of a pull request with 1,000 threads, 200 commits and 50 open
// agent suggestions: the first show of the threads page (a new view bound to the document,
// its rows near the viewport made, laid out and painted), a switch between the threads and
// overview pages of a bound view, and a scroll of the threads page.
#include "App/Agents/SuggestionDelivery.h"
#include "App/Controls/Binding/Bindings.h"
#include "App/Platform/AppTheme.h"
#include "App/Platform/PlatformTheme.h"
#include "App/PullRequests/PullRequestLocator.h"
#include "App/Reviews/JsonReviewStateStore.h"
#include "App/Settings/JsonSettingsStore.h"
#include "App/ViewModels/DocumentViewModel.h"
#include "App/ViewModels/MainWindowViewModel.h"
#include "App/ViewModels/PullRequestViewModel.h"
#include "App/ViewModels/ReviewCommentsViewModel.h"
#include "App/ViewModels/ReviewSuggestionsViewModel.h"
#include "Git/GitRepositoryFactory.h"
#include "Views/Parts/ReviewSectionsView.h"
#include "common/Await.h"
#include "common/TestRepository.h"
#include "common/settle/Settle.h"
#include "fakes/FakePullRequestProvider.h"
#include "gui/GuiBenchmarkMain.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

#include <memory>

using namespace velmor;

namespace {

constexpr int ThreadCount = 1000;
constexpr int CommitCount = 200;
constexpr int SuggestionCount = 50;

// Pull request 7 in a document of a real window model: one iteration of 200 commits on
// a.txt, 1,000 threads (every third resolved, every fifth on a file the comparison no
// longer has) and 50 suggestions delivered by an agent; its commits are loaded.
struct PagesFixture
{
    // Declared first and so destroyed last: the views in Shown are made from this theme's
    // registry.
    AppTheme Theme{PlatformTheme::Resolve(PlatformStyle::Windows, std::nullopt)};
    test::TestRepository Server;
    QTemporaryDir Data;
    std::shared_ptr<test::FakePullRequestProvider> Provider = std::make_shared<test::FakePullRequestProvider>();
    std::unique_ptr<MainWindowViewModel> Window;
    // Not owned through this pointer; the fixture reaches the document here but never deletes it.
    DocumentViewModel* Document = nullptr;
    QWidget Shown;
    // Giving the layout its parent installs it on Shown, which then owns it. It has to be declared
    // after Shown for that reason.
    QVBoxLayout* Layout = new QVBoxLayout(&Shown);

    PagesFixture()
    {
        // A fixed preference keeps the painted colours from depending on the machine's setting.
        Theme.SetPreference(ThemePreference::Light);
        const QString base = Server.CommitFile(QStringLiteral("a.txt"), "0\n", QStringLiteral("main"));
        Server.Git({QStringLiteral("checkout"), QStringLiteral("-q"), QStringLiteral("-b"), QStringLiteral("feature")});
        QString source;
        // Each commit replaces the single line of a.txt, so the range has 200 commits but only one
        // changed file. After the loop, source is the last of them.
        for (int i = 1; i <= CommitCount; ++i)
            source = Server.CommitFile(QStringLiteral("a.txt"), QByteArray::number(i) + '\n', QStringLiteral("Change the number to %1").arg(i));
        Server.Git({QStringLiteral("checkout"), QStringLiteral("-q"), QStringLiteral("main")});
        const QString clone = Server.CreateHostedClone(QStringLiteral("clone"), QStringLiteral("https://fake.test/org/repo.git"), source);
        Server.GitIn(clone, {QStringLiteral("checkout"), QStringLiteral("-q"), base});

        // Add returns a reference to the stored entry, so title, description and threads are
        // filled in here, before the document opens the pull request.
        test::FakePullRequestProvider::Entry& entry =
            Provider->Add(QStringLiteral("org"), QStringLiteral("repo"), 7, QStringLiteral("feature"),
                          {{1, source, base, base, TimePoint::FromUnixSeconds(1'800'000'000), std::nullopt, IterationReason::Create}});
        entry.PullRequest.Title = QStringLiteral("Count to two hundred");
        entry.PullRequest.Description = QStringLiteral("Counts **one** step at a time.");
        for (int i = 0; i < ThreadCount; ++i) {
            // Threads 4, 9, 14 and so on get a path of their own that no commit contains: 200 of
            // the 1,000.
            const QString path = i % 5 == 4 ? QStringLiteral("gone/file%1.txt").arg(i) : QStringLiteral("a.txt");
            entry.Threads.push_back({QStringLiteral("t%1").arg(i), ThreadAnchor{path, ThreadSide::Right, 0, 0},
                                     i % 3 == 2 ? ThreadStatus::Resolved : ThreadStatus::Active,
                                     {{QStringLiteral("c%1").arg(i), {QStringLiteral("u%1").arg(i % 7), QStringLiteral("Reviewer %1").arg(i % 7)},
                                       QStringLiteral("Thread %1 asks about this line at some length.").arg(i), {}, false}}});
        }
        auto locator = std::make_shared<PullRequestLocator>(std::vector<std::shared_ptr<IPullRequestProvider>>{Provider});
        Window = std::make_unique<MainWindowViewModel>(LaunchOptions::Default(), std::make_shared<GitRepositoryFactory>(),
                                                       std::make_shared<JsonSettingsStore>(Data.path()), locator,
                                                       std::make_shared<JsonReviewStateStore>(Data.path()));
        Document = new DocumentViewModel(Window.get(), ChangeSource::Unstaged(), {}, Window.get());
        Window->Activate(Window->Add(Document));
        test::Await(Document->OpenRepositoryAsync(clone));
        // The target gives just the number 7, so the clone has to be open in the document first.
        test::Await(Document->OpenPullRequestAsync(PullRequestTarget{std::nullopt, 7}));
        test::Settle();

        std::vector<StoredSuggestion> suggestions;
        for (int i = 0; i < SuggestionCount; ++i) {
            StoredSuggestion suggestion;
            suggestion.Suggestion = ReviewSuggestion{QStringLiteral("s%1").arg(i), ThreadAnchor{QStringLiteral("a.txt"), ThreadSide::Right, 0, 0},
                                                     SuggestionCategory::Nit, QStringLiteral("Suggestion %1: say it once.").arg(i), QString(),
                                                     std::nullopt};
            suggestion.SourceId = QStringLiteral("agent");
            suggestion.SourceName = QStringLiteral("Review Bot");
            suggestion.Iteration = 1;
            suggestions.push_back(suggestion);
        }
        // The delivery is addressed with the document's own review key, which is why it follows
        // the opening of the pull request. The source id and name match those set on each
        // suggestion.
        Document->TakeSuggestions(SuggestionDelivery{Document->ReviewKey().value_or(QString()), QStringLiteral("agent"),
                                                     QStringLiteral("Review Bot"), std::move(suggestions)});
        // Visiting the commits section gets the commits loaded, which HasEverything checks. The
        // threads section comes last, so that the first benchmark starts on its page.
        Show(ReviewSection::Commits);
        test::Settle();
        Show(ReviewSection::Threads);
        test::Settle();

        Layout->setContentsMargins(0, 0, 0, 0);
        // A fixed size keeps the number of visible rows, and with it the work per paint,
        // comparable between runs. The window is shown because repaint does nothing on a hidden
        // widget.
        Shown.resize(1200, 800);
        Shown.show();
        (void)QTest::qWaitForWindowExposed(&Shown);
    }

    // The window model is disposed and its remaining work settled while all members still exist;
    // their own destruction starts only after this body.
    ~PagesFixture()
    {
        test::Await(Window->DisposeAsync());
        test::Settle();
    }

    void Show(ReviewSection section) { Document->ShowSectionCommand()->Execute(QVariant::fromValue(section)); }

    // Guards against measuring a half-loaded pull request, whose pages would be quicker to show.
    // The pointer test comes first because there may be no pull request when the opening failed.
    bool HasEverything() const
    {
        const PullRequestViewModel* pullRequest = Document->PullRequest();
        return pullRequest && pullRequest->Comments()->ThreadSummaries().size() == ThreadCount
            && pullRequest->Suggestions()->OpenCount() == SuggestionCount && Document->Commits()->Count() == CommitCount;
    }

    // Posted events, such as layout requests, are delivered first so that the geometry is up to
    // date. Then repaint paints at once, where update would only schedule it and leave the cost
    // outside the measured time.
    static void Paint(QWidget& widget)
    {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        widget.repaint();
    }
};

// Kept on the heap instead of as a static object, because its widgets must not be destroyed after
// the application object. The callback in main deletes it.
PagesFixture* Fixture()
{
    static auto* fixture = new PagesFixture();
    return fixture;
}

// A new view bound to the document on its threads page, until it is painted.
void BM_FirstShowOfTheThreadsPage(benchmark::State& state)
{
    PagesFixture& fixture = *Fixture();
    if (!fixture.HasEverything()) {
        state.SkipWithError("the pull request is not loaded in full");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        // The empty view is built, placed in the layout and painted with the timer paused, so the
        // measured part is just the binding, the making of rows and their painting.
        auto* view = new ReviewSectionsView(fixture.Theme.Registry(), &fixture.Shown);
        fixture.Layout->addWidget(view);
        PagesFixture::Paint(fixture.Shown);
        state.ResumeTiming();
        SetDataContext(view, fixture.Document);
        PagesFixture::Paint(fixture.Shown);
        state.PauseTiming();
        // Deleting the view also takes it out of the layout. Left there, it would share the
        // window's height with the next one, and fewer rows would be visible in each.
        delete view;
        test::Settle();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FirstShowOfTheThreadsPage)->Unit(benchmark::kMillisecond)->Iterations(5);

// The threads page to the overview, or back, in a bound view, until it is painted.
void BM_SectionSwitch(benchmark::State& state)
{
    PagesFixture& fixture = *Fixture();
    auto* view = new ReviewSectionsView(fixture.Theme.Registry(), &fixture.Shown);
    fixture.Layout->addWidget(view);
    SetDataContext(view, fixture.Document);
    PagesFixture::Paint(fixture.Shown);
    for (auto _ : state) {
        // The target depends on the current section, so each pass is a real switch wherever the
        // previous one ended. The result is an average over both directions.
        fixture.Show(fixture.Document->IsThreadsSection() ? ReviewSection::Overview : ReviewSection::Threads);
        PagesFixture::Paint(fixture.Shown);
    }
    delete view;
    test::Settle();
}
BENCHMARK(BM_SectionSwitch)->Unit(benchmark::kMillisecond);

// The threads page of a bound view scrolled down by one viewport (to the top again at the
// end), until it is painted: rows that come take views that left.
void BM_ScrollOfTheThreadsPage(benchmark::State& state)
{
    PagesFixture& fixture = *Fixture();
    // The section switch may have left the document on the overview, so the threads page is chosen
    // explicitly.
    fixture.Show(ReviewSection::Threads);
    auto* view = new ReviewSectionsView(fixture.Theme.Registry(), &fixture.Shown);
    fixture.Layout->addWidget(view);
    SetDataContext(view, fixture.Document);
    PagesFixture::Paint(fixture.Shown);
    QScrollBar* scroll = view->ThreadsPage()->verticalScrollBar();
    for (auto _ : state) {
        // With a viewport of 700 and a maximum of 1,500 the positions are 0, 700, 1,400 and then 0
        // again, as 2,100 is past the end. The jump back to the top is measured like the other
        // steps.
        const int next = scroll->value() + view->ThreadsPage()->viewport()->height();
        scroll->setValue(next > scroll->maximum() ? 0 : next);
        PagesFixture::Paint(fixture.Shown);
    }
    delete view;
    test::Settle();
}
BENCHMARK(BM_ScrollOfTheThreadsPage)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // The deletion is handed over as a callback so that the runner can do it at a point where
    // widgets may still be destroyed, which a static destructor after main could not ensure.
    return velmor::test::RunBenchmarksWithWidgets(argc, argv, [] { delete Fixture(); });
}
