/*
 * Follows a pull request through a document: opening it by number, comparing iterations, voting,
 * marking files as viewed, and leaving again. The harness supplies a clone, a fake provider and a
 * pull request #7 with three iterations, whose commits are in h.Sources from oldest to newest.
 * Opening sets the document's source to a commit range and also writes to two stores, the review
 * states and the window's settings. Most tests open first, act on the document or its pull request
 * panel, and let queued work settle before checking.
 */
#include "PullRequestTestSupport.h"

#include "App/Services/System/RelativeTime.h"
#include "App/Ui/AsyncRelayCommand.h"
#include "App/ViewModels/CommitItemViewModel.h"
#include "App/ViewModels/PullRequestViewModel.h"
#include "common/Await.h"
#include "common/Printers.h"

#include <QFile>

#include <gtest/gtest.h>

namespace velmor {
namespace {

using test::Await;
using test::DocumentHarness;
using test::PullRequestHarness;

// Every value BusyMessage takes, in order ("-" for none).
class BusyRecorder
{
public:
    // Records only changes made after construction, so create it just before the operation of
    // interest. The value is read inside the handler, which gives what a bound view would see at
    // that moment.
    explicit BusyRecorder(DocumentViewModel& document)
    {
        QObject::connect(&document, &ObservableObject::PropertyChanged, &document, [this, &document](const QString& name) {
            if (name == QLatin1String("BusyMessage"))
                Texts.append(document.BusyMessage().value_or(QStringLiteral("-")));
        });
    }
    QStringList Texts;
};

// A target known by its number alone, unlike the one parsed from a web address further down.
PullRequestTarget Number(int number)
{
    return PullRequestTarget{std::nullopt, number};
}

// Without a choice of iterations the newest is compared with the base. Besides the document's own
// labels and lists, the test checks what opening leaves behind in the review states and the
// settings.
TEST(PullRequestDocument, OpensThePullRequestOfTheCloneAndRemembersIt)
{
    PullRequestHarness h;
    DocumentViewModel& document = h.NewDocument();
    BusyRecorder busy(document);
    h.Open(document);

    // The closing "-" matters as much as the texts: a busy message that is never cleared would
    // stay on screen after the opening.
    EXPECT_EQ(busy.Texts, (QStringList{QStringLiteral("Opening #7\u2026"), QStringLiteral("Loading pull request #7\u2026"),
                                       QStringLiteral("Fetching 3 commits\u2026"), QStringLiteral("-")}));
    ASSERT_TRUE(document.IsPullRequest());
    EXPECT_EQ(document.ErrorMessage(), std::nullopt);
    EXPECT_EQ(document.SourceLabel(), QStringLiteral("PR #7 \u00B7 iteration 3"));
    EXPECT_EQ(document.Source(), ChangeSource::Range(h.Base, h.Sources[2]));
    EXPECT_EQ(document.TabLabel(), QStringLiteral("#7"));
    EXPECT_EQ(document.TabDetail(), QStringLiteral("Make the letters longer"));
    EXPECT_EQ(document.DocumentTitle(), QStringLiteral("#7 Make the letters longer"));
    EXPECT_EQ(document.TabTip(), QStringLiteral("org/repo #7 \u2014 Make the letters longer"));
    // Built from the provider id, the repository address and the number, joined by "|".
    EXPECT_EQ(document.PullRequestKey(), QStringLiteral("fake|https://fake.test/org/repo|7"));
    EXPECT_EQ(document.ReviewKey(), document.PullRequestKey());
    EXPECT_FALSE(document.IsLocal());
    EXPECT_TRUE(document.CanComment());
    EXPECT_TRUE(document.IsFilesSection());
    EXPECT_EQ(h.Provider->Calls.first(), QStringLiteral("Get #7"));

    QStringList listed;
    for (FileItemViewModel* item : document.Files()->AllFiles())
        listed.append(item->Path());
    EXPECT_EQ(listed, (QStringList{QStringLiteral("a.txt"), QStringLiteral("b.txt"), QStringLiteral("c.txt")}));
    EXPECT_TRUE(document.Diff());

    // Updates are listed newest first while h.Iterations() runs oldest first, so updates[0] and
    // Iterations()[2] are the same iteration.
    const QList<UpdateItemViewModel>& updates = document.Updates();
    ASSERT_EQ(updates.size(), 3);
    EXPECT_EQ(updates[0].Title(), QStringLiteral("Iteration 3"));
    EXPECT_EQ(updates[0].Description, QStringLiteral("Pushed"));
    EXPECT_EQ(updates[2].Description, QStringLiteral("Created"));
    EXPECT_EQ(updates[0].Age, RelativeTime::Format(h.Iterations()[2].CreatedAt, h.Time->GetUtcNow()));
    // No vote is stored for this pull request, so there is no review to be newer than.
    EXPECT_FALSE(updates[0].IsSinceReview);

    const ReviewState stored = h.StoredState();
    EXPECT_EQ(stored.LastOpened, h.Time->GetUtcNow());
    EXPECT_EQ(stored.Title, QStringLiteral("Make the letters longer"));
    EXPECT_EQ(stored.WebUrl, QStringLiteral("https://fake.test/org/repo/pull/7"));
    EXPECT_EQ(stored.RepositoryName, QStringLiteral("org/repo"));
    EXPECT_EQ(stored.ProviderId, QStringLiteral("fake"));
    EXPECT_EQ(stored.RepositoryUrl, QStringLiteral("https://fake.test/org/repo"));

    // Opening also records the account with its project and maps the repository address to the
    // clone's working tree.
    const AppSettings& settings = h.Window->Settings();
    ASSERT_EQ(settings.Accounts.size(), 1);
    EXPECT_EQ(settings.Accounts[0], (ProviderAccount{QStringLiteral("fake"), QStringLiteral("fake.test"), QStringLiteral("org"), {QStringLiteral("repo")}}));
    ASSERT_TRUE(settings.RepositoryPaths.Find(QStringLiteral("https://fake.test/org/repo")));
    EXPECT_EQ(*settings.RepositoryPaths.Find(QStringLiteral("https://fake.test/org/repo")), document.Repository()->WorkingTree());
}

TEST(PullRequestDocument, ASecondProjectOfAnOrganisationJoinsItsAccount)
{
    PullRequestHarness h;
    const auto located = [&h](const QString& name) {
        return LocatedPullRequest{h.Provider, {h.Provider->Repository(QStringLiteral("org"), name), 1}, QStringLiteral("origin")};
    };
    // Two projects of one organisation, then the first again. The repeat must add neither a second
    // account, nor a second "repo" in its list, nor a third path.
    Await(h.Window->RememberAccount(located(QStringLiteral("repo")), QStringLiteral("/work/repo")));
    Await(h.Window->RememberAccount(located(QStringLiteral("other")), QStringLiteral("/work/other")));
    Await(h.Window->RememberAccount(located(QStringLiteral("repo")), QStringLiteral("/work/repo")));

    const AppSettings& settings = h.Window->Settings();
    ASSERT_EQ(settings.Accounts.size(), 1);
    EXPECT_EQ(settings.Accounts[0].Projects, (QStringList{QStringLiteral("repo"), QStringLiteral("other")}));
    // Paths are kept per repository address and not per account, hence two paths beside one
    // account.
    EXPECT_EQ(settings.RepositoryPaths.Count(), 2);
    EXPECT_EQ(*settings.RepositoryPaths.Find(QStringLiteral("https://fake.test/org/other")), QStringLiteral("/work/other"));
}

TEST(PullRequestDocument, ComparesTheChosenIterationsAndListsTheCommitsOfTheRange)
{
    PullRequestHarness h;
    DocumentViewModel& document = h.NewDocument();
    h.Open(document);
    PullRequestViewModel& panel = *document.PullRequest();

    document.ShowSection(ReviewSection::Commits);
    DocumentHarness::SettleAll();
    QStringList subjects;
    for (int i = 0; i < document.Commits()->Count(); ++i)
        subjects.append(document.Commits()->At<CommitItemViewModel>(i)->Subject());
    // Newest first, and all three, because the range still starts at the pull request's base.
    EXPECT_EQ(subjects, (QStringList{QStringLiteral("iteration 3"), QStringLiteral("iteration 2"), QStringLiteral("iteration 1")}));

    panel.SetSelectedBase(panel.Iterations()[1]); // iteration 2
    DocumentHarness::SettleAll();
    EXPECT_EQ(document.SourceLabel(), QStringLiteral("PR #7 \u00B7 iterations 2 \u2192 3"));
    // The base of the range is now the source commit of iteration 2, so only what iteration 3
    // added is left: one file and one commit.
    EXPECT_EQ(document.Source(), ChangeSource::Range(h.Sources[1], h.Sources[2]));
    ASSERT_EQ(document.Files()->AllFiles().size(), 1u);
    EXPECT_EQ(document.Files()->AllFiles()[0]->Path(), QStringLiteral("a.txt"));
    ASSERT_EQ(document.Commits()->Count(), 1) << "the commits of the new range, as the section is shown";
    EXPECT_EQ(document.Commits()->At<CommitItemViewModel>(0)->Subject(), QStringLiteral("iteration 3"));
}

TEST(PullRequestDocument, MarksWhatChangedSinceTheVoteUntilTheUserVotesAgain)
{
    PullRequestHarness h;
    const PullRequestRef ref{h.Provider->Repository(QStringLiteral("org"), QStringLiteral("repo")), 7};
    // Puts a review of iteration 2 in the store before the document opens. The function receives
    // nothing when no state is stored yet, so it starts from an empty one.
    Await(h.ReviewStates->Update(ref, [](std::optional<ReviewState> state) {
        ReviewState next = state.value_or(ReviewState::Empty());
        next.ReviewedIteration = 2;
        return next;
    }));
    DocumentViewModel& document = h.NewDocument();
    h.Open(document);
    PullRequestViewModel& panel = *document.PullRequest();
    // Iteration 3 is the only one after the reviewed iteration 2. The reviewed one itself is not
    // marked, as the second entry below shows.
    EXPECT_EQ(panel.UpdatesSinceReviewCount(), 1);
    ASSERT_EQ(document.Updates().size(), 3);
    EXPECT_TRUE(document.Updates()[0].IsSinceReview);
    EXPECT_FALSE(document.Updates()[1].IsSinceReview);
    // Only a.txt changed between iterations 2 and 3, so b.txt carries no mark.
    EXPECT_TRUE(h.File(document, QStringLiteral("a.txt"))->IsUpdatedSinceReview());
    EXPECT_FALSE(h.File(document, QStringLiteral("b.txt"))->IsUpdatedSinceReview());

    Await(panel.LoadReviewInfoAsync());
    Await(panel.VoteAsync(ReviewVote::Approved));
    DocumentHarness::SettleAll();
    // The vote moves the reviewed iteration from 2 to 3, in the panel and in the store. Nothing is
    // newer than that, so the marks on updates, files and lines all go.
    EXPECT_EQ(panel.ReviewedIteration(), 3);
    EXPECT_EQ(h.StoredState().ReviewedIteration, 3);
    EXPECT_FALSE(document.Updates()[0].IsSinceReview);
    EXPECT_FALSE(h.File(document, QStringLiteral("a.txt"))->IsUpdatedSinceReview());
    EXPECT_EQ(document.SinceReviewLines(), nullptr);
}

TEST(PullRequestDocument, KeepsViewedMarksPerVersionOfAFile)
{
    PullRequestHarness h;
    DocumentViewModel& document = h.NewDocument();
    h.Open(document);
    PullRequestViewModel& panel = *document.PullRequest();

    ASSERT_TRUE(document.Files()->Select(QStringLiteral("b.txt")));
    DocumentHarness::SettleAll();
    // One file is marked through the setter and the other through the toggle command; both must
    // end in the store.
    document.SetIsViewed(true);
    EXPECT_TRUE(document.IsViewed());
    ASSERT_TRUE(document.Files()->Select(QStringLiteral("a.txt")));
    DocumentHarness::SettleAll();
    document.ToggleViewedCommand()->Execute();
    DocumentHarness::SettleAll();
    EXPECT_TRUE(document.IsViewed());
    EXPECT_EQ(h.StoredState().Viewed.Count(), 2);

    panel.SetSelectedIteration(panel.Iterations()[1]); // iteration 2: a.txt differs from what was viewed
    DocumentHarness::SettleAll();
    // b.txt is the same in iterations 2 and 3, so its mark still applies. The mark on a.txt
    // belongs to the version from iteration 3 and does not cover the older one.
    EXPECT_TRUE(h.File(document, QStringLiteral("b.txt"))->IsViewed());
    EXPECT_FALSE(h.File(document, QStringLiteral("a.txt"))->IsViewed());

    h.File(document, QStringLiteral("b.txt"))->SetIsViewed(false);
    DocumentHarness::SettleAll();
    // The entry left is that of a.txt. It does not show at iteration 2, but choosing that
    // iteration did not delete it.
    EXPECT_EQ(h.StoredState().Viewed.Count(), 1) << "unmarking from the list removes the entry";
}

TEST(PullRequestDocument, ALocalDocumentStoresNoViewedMark)
{
    PullRequestHarness h;
    DocumentViewModel& document = h.NewDocument();
    // The clone needs a local change, or there would be no file in the list to mark.
    QFile file(h.ClonePath + QStringLiteral("/a.txt"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("changed\n");
    file.close();
    Await(document.RefreshAsync());
    DocumentHarness::SettleAll();
    ASSERT_EQ(document.Files()->AllFiles().size(), 1u);
    // Tries both ways of marking, from the file list and from the document. Neither may stick or
    // reach the store, since the document shows no pull request.
    document.Files()->AllFiles()[0]->SetIsViewed(true);
    document.SetIsViewed(true);
    DocumentHarness::SettleAll();
    EXPECT_FALSE(document.IsViewed());
    EXPECT_EQ(h.ReviewStates->LoadAll().Count(), 0);
}

TEST(PullRequestDocument, LeavingShowsTheLocalChangesAndForgetsThePullRequest)
{
    PullRequestHarness h;
    DocumentViewModel& document = h.NewDocument();
    h.Open(document);
    // Fills the commit list first, so that finding it empty after leaving means something.
    document.ShowSection(ReviewSection::Commits);
    DocumentHarness::SettleAll();

    // The cast gives access to ExecuteAsync, whose task can be awaited until the switch is done.
    Await(static_cast<AsyncRelayCommand*>(document.ShowUnstagedCommand())->ExecuteAsync({}));
    DocumentHarness::SettleAll();
    EXPECT_FALSE(document.IsPullRequest());
    EXPECT_EQ(document.Source(), ChangeSource::Unstaged());
    EXPECT_TRUE(document.IsLocal());
    EXPECT_TRUE(document.Updates().isEmpty());
    EXPECT_EQ(document.Commits()->Count(), 0);
    EXPECT_EQ(document.PullRequestKey(), std::nullopt);
    EXPECT_EQ(document.SourceLabel(), QStringLiteral("Unstaged changes"));
    // The clone has no local changes here, so an empty list shows that the pull request's files
    // are gone.
    EXPECT_TRUE(document.Files()->AllFiles().empty());
}

TEST(PullRequestDocument, AFailingOpenKeepsThePullRequestThatWasOpen)
{
    PullRequestHarness h;
    DocumentViewModel& document = h.NewDocument();
    h.Open(document);
    // Kept to compare identity: after a failure the document must hold this very object, not a
    // reloaded equal one.
    PullRequestViewModel* open = document.PullRequest();

    // Created after the first opening, so it holds only the texts of the failed attempt.
    BusyRecorder busy(document);
    h.Open(document, 8);
    EXPECT_EQ(document.ErrorMessage(), QStringLiteral("Fake could not find pull request #8."));
    EXPECT_EQ(document.BusyMessage(), std::nullopt);
    EXPECT_EQ(busy.Texts.last(), QStringLiteral("-"));
    EXPECT_EQ(document.PullRequest(), open);
    EXPECT_EQ(document.SourceLabel(), QStringLiteral("PR #7 \u00B7 iteration 3"));

    // The second way to fail: an address on a host other than the clone's. Its wording is not
    // fixed here, only that there is a message, that the busy text is cleared and that #7 stays
    // open.
    Await(document.OpenPullRequestAsync(*PullRequestTarget::Parse(QStringLiteral("https://elsewhere.test/org/repo/pull/1"))));
    ASSERT_TRUE(document.ErrorMessage());
    EXPECT_FALSE(document.ErrorMessage()->isEmpty());
    EXPECT_EQ(document.BusyMessage(), std::nullopt);
    EXPECT_EQ(document.PullRequest(), open);
}

TEST(PullRequestDocument, OpeningTheSamePullRequestAgainAsksNothing)
{
    PullRequestHarness h;
    int asked = 0;
    // Counts the questions. It answers Cancel, so a question asked by mistake would also stop the
    // switch.
    h.Window->AskAboutUnpublishedComments = [&asked](int) -> QCoro::Task<UnpublishedCommentsChoice> {
        ++asked;
        co_return UnpublishedCommentsChoice::Cancel;
    };
    DocumentViewModel& document = h.NewDocument();
    h.Open(document);
    // The target is the pull request already shown, so nothing is being left and there is no
    // reason to ask.
    h.Open(document);
    EXPECT_EQ(asked, 0);
    EXPECT_TRUE(document.IsPullRequest());
    EXPECT_EQ(document.ErrorMessage(), std::nullopt);
}

TEST(PullRequestDocument, LeavingWhileItOpensEndsTheOpeningSilently)
{
    PullRequestHarness h;
    DocumentViewModel& document = h.NewDocument();
    // The task is started but not awaited. A QCoro task runs at once up to its first suspension,
    // so the busy message is already set on the next line.
    QCoro::Task<> opening = document.OpenPullRequestAsync(Number(7));
    ASSERT_TRUE(document.BusyMessage());
    // Leaves while the opening is still suspended.
    Await(document.LeavePullRequestForAsync(ChangeSource::Unstaged()));
    // The overtaken opening must still run to its end without throwing, setting an error or
    // bringing the pull request back. QCoro tasks can only be moved, hence std::move.
    Await(std::move(opening));
    DocumentHarness::SettleAll();
    EXPECT_FALSE(document.IsPullRequest());
    EXPECT_EQ(document.BusyMessage(), std::nullopt);
    EXPECT_EQ(document.ErrorMessage(), std::nullopt);
    EXPECT_EQ(document.Source(), ChangeSource::Unstaged());
}

TEST(PullRequestDocument, APullRequestOnTheCommandLineOpensInTheFirstTab)
{
    LaunchOptions launch = LaunchOptions::Default();
    launch.PullRequest = Number(7);
    // The harness is built with the number only, because the clone's path is not known until it
    // exists. The window is then built a second time with both.
    PullRequestHarness h(launch);
    // The window opens the clone as its first tab: named after the harness made it.
    LaunchOptions withClone = launch;
    withClone.RepositoryPath = h.ClonePath;
    // The first window is shut down before another takes over the same settings and review states.
    Await(h.Window->DisposeAsync());
    // The old window's locator can be passed on here, because the new window is fully constructed
    // before the assignment destroys the old one.
    h.Window = std::make_unique<MainWindowViewModel>(withClone, std::make_shared<test::GitRepositoryOpener>(), h.Settings,
                                                     h.Window->Locator(), h.ReviewStates, h.Time);
    // Loading alone must open the clone and then the pull request in it; the test makes no other
    // call to open either.
    Await(h.Window->LoadAsync());
    DocumentHarness::SettleAll();
    DocumentViewModel* first = h.Window->ActiveDocument();
    ASSERT_TRUE(first);
    ASSERT_TRUE(first->IsPullRequest());
    EXPECT_EQ(first->TabLabel(), QStringLiteral("#7"));
}

} // namespace
} // namespace velmor
