/*
 * Checks the pull request panel: which iterations it compares and how it labels them, and how it
 * loads and changes votes, policies and auto-complete. The comparison tests build a panel over a
 * session with a given number of iterations, change a selection, and read back labels, pips and
 * the count of ComparisonChanged signals. The service tests prepare the fake service after the
 * session is opened, load the review info, then act and compare the panel with the calls the
 * service recorded. Loading comes before voting, because it finds the signed-in user a vote is
 * cast for.
 */
#include "PullRequestTestSupport.h"

#include "App/Ui/AsyncRelayCommand.h"
#include "App/ViewModels/PullRequestViewModel.h"
#include "App/ViewModels/UpdateItemViewModel.h"
#include "common/Await.h"
#include "common/Printers.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace velmor {
namespace {

using test::Await;

// Both panel commands run a coroutine.
AsyncRelayCommand* Async(Command* command)
{
    // The cast is unchecked, so the command passed has to be an AsyncRelayCommand. It gives a test
    // ExecuteAsync, whose end it can await before it looks at the panel.
    return static_cast<AsyncRelayCommand*>(command);
}
using test::SessionFactory;

QStringList Labels(const QList<IterationOption>& options)
{
    QStringList labels;
    for (const IterationOption& option : options)
        labels.append(option.Label);
    return labels;
}

// "1 2 [3] 4*": the pips in order, in range bracketed, the reviewed one starred.
QString Describe(const QList<IterationPip>& pips)
{
    QStringList parts;
    for (const IterationPip& pip : pips) {
        // The star is added before the brackets, so a reviewed pip that is also in range reads
        // "[3*]".
        QString part = QString::number(pip.Number) + (pip.IsReviewed ? QStringLiteral("*") : QString());
        parts.append(pip.IsInRange ? QStringLiteral("[") + part + QStringLiteral("]") : part);
    }
    return parts.join(QLatin1Char(' '));
}

// Each test gets its own instance, and with it a fresh repository and a fresh commit counter.
class PullRequestViewModelTest : public ::testing::Test
{
protected:
    // Makes the commits, opens a session on them and puts a panel over it. `reviewed` is the
    // number of the iteration the user voted on; without it the panel has no vote to count updates
    // from.
    std::unique_ptr<PullRequestViewModel> Make(int iterations, std::optional<int> reviewed = std::nullopt)
    {
        return std::make_unique<PullRequestViewModel>(m_sessions.Open(m_sessions.Iterations(iterations)), reviewed);
    }

    SessionFactory m_sessions;
};

TEST_F(PullRequestViewModelTest, LabelsTheIterationsNewestFirstWithTheLatestAndTheReviewedOne)
{
    const auto panel = Make(5, 3);
    EXPECT_EQ(Labels(panel->Iterations()),
              (QStringList{QStringLiteral("Iteration 5 \u00B7 latest"), QStringLiteral("Iteration 4"), QStringLiteral("Iteration 3 \u00B7 your vote"),
                           QStringLiteral("Iteration 2"), QStringLiteral("Iteration 1")}));
    // With nothing chosen, the newest iteration is compared with the merge base, which puts all
    // five pips in range.
    EXPECT_EQ(panel->SelectedIteration(), panel->Iterations().front());
    EXPECT_EQ(panel->SelectedBase(), IterationOption::MergeBase());
    // Iterations 4 and 5 came after the reviewed one: 5 - 3 = 2.
    EXPECT_EQ(panel->UpdatesSinceReviewCount(), 2);
    EXPECT_TRUE(panel->HasUpdatesSinceReview());
    EXPECT_EQ(panel->UpdatesSinceReview(), QStringLiteral("2 updates since your vote"));
    EXPECT_EQ(Describe(panel->Pips()), QStringLiteral("[1] [2] [3*] [4] [5]"));
    // Pips run oldest first and Iterations() newest first; with five iterations, index 2 is
    // iteration 3 in both.
    EXPECT_EQ(panel->Pips()[2].Tooltip(), QStringLiteral("Iteration 3 \u00B7 your vote"));
    EXPECT_EQ(panel->SourceLabel(), QStringLiteral("PR #7 \u00B7 iteration 5"));
}

TEST_F(PullRequestViewModelTest, ASingleIterationHasOnlyTheMergeBaseToCompareWith)
{
    const auto panel = Make(1);
    EXPECT_EQ(Labels(panel->Iterations()), QStringList{QStringLiteral("Iteration 1 \u00B7 latest")});
    // A base has to be older than the selected iteration, and iteration 1 has none before it.
    EXPECT_EQ(Labels(panel->BaseOptions()), QStringList{QStringLiteral("Merge base (all changes)")});
    EXPECT_EQ(Describe(panel->Pips()), QStringLiteral("[1]"));
    EXPECT_EQ(panel->SourceLabel(), QStringLiteral("PR #7 \u00B7 iteration 1"));
    // No iteration was reviewed, so there is no vote to count from and the text stays empty, not
    // "0 updates".
    EXPECT_EQ(panel->UpdatesSinceReview(), QString());
    EXPECT_FALSE(panel->HasUpdatesSinceReview());
}

TEST_F(PullRequestViewModelTest, ABaseNarrowsTheRangeUntilAnOlderIterationResetsIt)
{
    const auto panel = Make(5, 3);
    QSignalSpy changed(panel.get(), &PullRequestViewModel::ComparisonChanged);

    // The list is newest first, so with five iterations index n holds iteration 5 - n.
    panel->SetSelectedBase(panel->Iterations()[2]); // iteration 3
    // The base itself lies outside the range: from 3 to 5 the changes of iterations 4 and 5 are
    // shown.
    EXPECT_EQ(Describe(panel->Pips()), QStringLiteral("1 2 3* [4] [5]"));
    EXPECT_EQ(panel->SourceLabel(), QStringLiteral("PR #7 \u00B7 iterations 3 \u2192 5"));
    EXPECT_EQ(panel->Comparison().BaseIteration, 3);

    // Iteration 2 is older than the base 3, which can't stay the base, so the selection falls back
    // to the merge base.
    panel->SetSelectedIteration(panel->Iterations()[3]); // iteration 2
    EXPECT_EQ(panel->SelectedBase(), IterationOption::MergeBase());
    EXPECT_EQ(Describe(panel->Pips()), QStringLiteral("[1] [2] 3* 4 5"));
    EXPECT_EQ(Labels(panel->BaseOptions()), (QStringList{QStringLiteral("Merge base (all changes)"), QStringLiteral("Iteration 1")}));
    EXPECT_EQ(panel->SourceLabel(), QStringLiteral("PR #7 \u00B7 iteration 2"));
    // The second step moves both the iteration and the base. A signal for each would make three in
    // all and load the comparison twice.
    EXPECT_EQ(changed.count(), 2) << "one change of the comparison each time";
}

TEST_F(PullRequestViewModelTest, ANewReviewedIterationRelabelsTheListsAndKeepsWhatIsCompared)
{
    const auto panel = Make(5, 3);
    panel->SetSelectedBase(panel->Iterations()[3]); // iteration 2
    // The spies are attached after the base is chosen, so that choice is not counted below.
    QSignalSpy changed(panel.get(), &PullRequestViewModel::ComparisonChanged);
    QSignalSpy announced(panel.get(), &PullRequestViewModel::PropertyChanged);

    panel->SetReviewedIteration(5);

    EXPECT_EQ(Labels(panel->Iterations()),
              (QStringList{QStringLiteral("Iteration 5 \u00B7 latest, your vote"), QStringLiteral("Iteration 4"), QStringLiteral("Iteration 3"),
                           QStringLiteral("Iteration 2"), QStringLiteral("Iteration 1")}));
    // The options now carry new labels. The selections have to match the options in the new lists,
    // or a selector bound to them would lose its current entry.
    EXPECT_EQ(panel->SelectedIteration(), panel->Iterations().front());
    EXPECT_EQ(panel->SelectedBase(), panel->Iterations()[3]);
    EXPECT_TRUE(panel->BaseOptions().contains(panel->SelectedBase()));
    // A vote changes labels, not the iterations compared, so nothing has to be loaded again.
    EXPECT_EQ(changed.count(), 0);
    QStringList names;
    // The signal's first argument is the property name. Both the list and the selection are
    // announced, since the selected option's label changed as well.
    for (const QList<QVariant>& call : announced)
        names.append(call.front().toString());
    EXPECT_TRUE(names.contains(QStringLiteral("Iterations")) && names.contains(QStringLiteral("SelectedIteration"))) << names.join(u' ').toStdString();
}

// The return value tells whether the comparison changed: a pair that is already shown and a pair
// with an unknown number both give false.
TEST_F(PullRequestViewModelTest, ShowComparisonSwitchesOnceAndOnlyToKnownIterations)
{
    const auto panel = Make(4);
    QSignalSpy changed(panel.get(), &PullRequestViewModel::ComparisonChanged);

    EXPECT_FALSE(panel->ShowComparison(4, std::nullopt)) << "already shown";
    EXPECT_FALSE(panel->ShowComparison(9, std::nullopt));
    // Iteration 3 exists but base 8 does not. The whole request is turned down, so the panel does
    // not move to iteration 3 with another base.
    EXPECT_FALSE(panel->ShowComparison(3, 8));
    EXPECT_EQ(changed.count(), 0);

    EXPECT_TRUE(panel->ShowComparison(3, 1));
    EXPECT_EQ(changed.count(), 1) << "the iteration and the base change, the comparison once";
    EXPECT_EQ(panel->Comparison().Iteration, 3);
    EXPECT_EQ(panel->Comparison().BaseIteration, 1);
}

TEST_F(PullRequestViewModelTest, TellsWhenTheComparedIterationWasRebased)
{
    std::vector<ReviewIteration> iterations = m_sessions.Iterations(3);
    // Iterations 1 and 2 keep the first commit as merge base, so iteration 3 now differs from
    // them. This has to be set before Open(), which hands the records to the service.
    iterations[2].MergeBaseCommit = iterations[0].SourceCommit; // iteration 3 sits on a newer target
    const auto panel = std::make_unique<PullRequestViewModel>(m_sessions.Open(iterations), std::nullopt);
    // Compared with its own merge base, iteration 3 shows no target branch changes, so there is
    // nothing to tell.
    EXPECT_FALSE(panel->RebaseNotice());

    // Iterations 2 and 3 have different merge bases, so the difference between them also holds
    // what the target branch gained.
    panel->SetSelectedBase(panel->Iterations()[1]); // iteration 2
    EXPECT_TRUE(panel->IncludesTargetChanges());
    EXPECT_EQ(panel->RebaseNotice(),
              QStringLiteral("Iteration 3 was rebased onto a newer main. Showing only the pull request's own files."));

    QSignalSpy changed(panel.get(), &PullRequestViewModel::ComparisonChanged);
    // The setting changes which files are listed, so it counts as a change of the comparison
    // although both iterations stay the same.
    panel->SetShowTargetChanges(true);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(panel->RebaseNotice(),
              QStringLiteral("Iteration 3 was rebased onto a newer main. Showing every file that differs, including target branch changes."));
}

TEST(PullRequestViewModelTexts, LabelsAnIterationByWhetherItIsTheLatestAndTheReviewedOne)
{
    struct Case
    {
        int Number;
        std::optional<int> Reviewed;
        const char* Label;
    };
    // The latest iteration is 5 in each case, as passed to IterationLabel below. The four rows
    // cover both marks, each mark alone and neither.
    const Case cases[] = {
        {5, 5, "Iteration 5 \u00B7 latest, your vote"},
        {5, std::nullopt, "Iteration 5 \u00B7 latest"},
        {3, 3, "Iteration 3 \u00B7 your vote"},
        {3, 5, "Iteration 3"},
    };
    // The labels hold a middle dot, which takes two bytes in UTF-8; fromLatin1 would turn it into
    // two characters.
    for (const Case& c : cases)
        EXPECT_EQ(PullRequestViewModel::IterationLabel(c.Number, 5, c.Reviewed), QString::fromUtf8(c.Label)) << c.Number;
}

TEST(PullRequestViewModelTexts, NumbersAndDescriptions)
{
    RepositoryRef azure{QStringLiteral("azure-devops"), QUrl(QStringLiteral("https://dev.azure.com/o/p/_git/r")), QStringLiteral("o"),
                        QStringLiteral("p"), QStringLiteral("r")};
    RepositoryRef github{QStringLiteral("github"), QUrl(QStringLiteral("https://github.com/o/r")), QStringLiteral("o"), std::nullopt,
                         QStringLiteral("r")};
    // Numbers get "!" for the azure-devops id and "#" for github. The panels over the service id
    // "fake" show "#" too.
    EXPECT_EQ(PullRequestViewModel::FormatNumber({azure, 42}), QStringLiteral("!42"));
    EXPECT_EQ(PullRequestViewModel::FormatNumber({github, 42}), QStringLiteral("#42"));

    struct Case
    {
        IterationReason Reason;
        std::optional<ReviewIdentity> Author;
        const char* Text;
    };
    // The text uses the display name, not the id. Without an author the "by" part is left out, as
    // in "Created" and "Rebased".
    const ReviewIdentity ann{QStringLiteral("ann"), QStringLiteral("Ann Lee")};
    const Case cases[] = {
        {IterationReason::Create, std::nullopt, "Created"},   {IterationReason::Push, ann, "Pushed by Ann Lee"},
        {IterationReason::ForcePush, ann, "Force-pushed by Ann Lee"}, {IterationReason::Rebase, std::nullopt, "Rebased"},
        {IterationReason::Other, std::nullopt, "Updated"},
    };
    for (const Case& c : cases) {
        ReviewIteration iteration;
        iteration.Reason = c.Reason;
        iteration.Author = c.Author;
        EXPECT_EQ(UpdateItemViewModel::Describe(iteration), QString::fromUtf8(c.Text));
    }

    const std::pair<PolicyStatus, const char*> statuses[] = {
        {PolicyStatus::Approved, "passed"}, {PolicyStatus::Rejected, "not met"},   {PolicyStatus::Running, "running"},
        {PolicyStatus::Queued, "queued"},   {PolicyStatus::NotApplicable, "not applicable"}, {PolicyStatus::Broken, "could not run"},
    };
    for (const auto& [status, text] : statuses)
        EXPECT_EQ(PullRequestViewModel::PolicyStatusText(status), QString::fromLatin1(text));
}

// The votes each service offers and how it words them, as its provider declares them.
TEST_F(PullRequestViewModelTest, OffersAndWordsTheVotesOfEachService)
{
    struct Case
    {
        const char* ProviderId;
        // The panel's reject and reset abilities follow from this list: the first case leaves out
        // the reject and reset votes and expects false for both.
        std::vector<ReviewVote> Choices;
        const char* Number;
        const char* Badge;
        const char* WaitForAuthor;
        const char* WaitingVote;
        bool CanReject;
        bool CanReset;
    };
    const Case cases[] = {
        {"github", {ReviewVote::Approved, ReviewVote::ApprovedWithSuggestions, ReviewVote::WaitingForAuthor}, "#7", "GH",
         "Request changes", "Changes requested", false, false},
        {"azure-devops", ProviderCapabilities::DefaultVoteChoices(), "!7", "AZ", "Wait for author", "Waiting for author", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ProviderId);
        // Starts from the fake's defaults and replaces the vote choices, so the cases differ in
        // service id and choices alone.
        ProviderCapabilities offered = test::FakePullRequestProvider::DefaultCapabilities();
        offered.VoteChoices = c.Choices;
        PullRequestViewModel panel(m_sessions.Open(m_sessions.Iterations(1), QString::fromLatin1(c.ProviderId), offered), std::nullopt);
        EXPECT_EQ(panel.NumberText(), QString::fromLatin1(c.Number));
        EXPECT_EQ(panel.ProviderBadge(), QString::fromLatin1(c.Badge));
        EXPECT_EQ(panel.WaitForAuthorText(), QString::fromLatin1(c.WaitForAuthor));
        EXPECT_EQ(panel.CanReject(), c.CanReject);
        EXPECT_EQ(panel.CanResetVote(), c.CanReset);
        EXPECT_TRUE(panel.CanApproveWithSuggestions());
        EXPECT_TRUE(panel.CanWaitForAuthor());
        // Before a vote the button names the action; after one it names the vote in the service's
        // own words, "Changes requested" or "Waiting for author".
        EXPECT_EQ(panel.PrimaryVoteText(), QStringLiteral("Approve"));

        // Loading finds the signed-in user. Without it the vote below would end in an error and
        // not be sent.
        Await(panel.LoadReviewInfoAsync());
        Await(panel.VoteAsync(ReviewVote::WaitingForAuthor));
        EXPECT_EQ(panel.MyVote(), ReviewVote::WaitingForAuthor);
        EXPECT_EQ(panel.PrimaryVoteText(), QString::fromLatin1(c.WaitingVote));
    }
}

TEST_F(PullRequestViewModelTest, SummarisesThePoliciesThatNeedAttention)
{
    ProviderCapabilities offered = test::FakePullRequestProvider::DefaultCapabilities();
    offered.Policies = true;
    const auto session = m_sessions.Open(m_sessions.Iterations(1), QStringLiteral("fake"), offered);
    // Set after Open(), which makes a new Provider, and before the panel loads from it.
    m_sessions.Provider->EntryOf(7).Policies = {
        {QStringLiteral("Build"), PolicyStatus::Running, true},
        {QStringLiteral("Lint"), PolicyStatus::Approved, false},
        {QStringLiteral("Docs"), PolicyStatus::NotApplicable, true},
    };
    PullRequestViewModel panel(session, std::nullopt);
    // Offering policies is not enough to show them; they appear once they are loaded.
    EXPECT_FALSE(panel.ShowPolicies());
    Await(panel.LoadReviewInfoAsync());
    EXPECT_TRUE(panel.ShowPolicies());
    // The running build is the one that counts. Lint has passed, and Docs does not apply, so it is
    // missing from the details as well.
    EXPECT_EQ(panel.PoliciesNeedingAttention(), 1);
    EXPECT_FALSE(panel.AllPoliciesPass());
    EXPECT_EQ(panel.PolicyTitle(), QStringLiteral("1 policy needs attention"));
    EXPECT_EQ(panel.PolicyDetails(), QStringLiteral("Build: running \u00B7 Lint: passed"));
}

TEST_F(PullRequestViewModelTest, AVoteShowsAsTheUsersOwnAndAFailureUntilTheNextSuccess)
{
    const auto panel = Make(2);
    // The reference stays good for the whole test because Open(), which would replace the service,
    // is not called again.
    test::FakePullRequestProvider& service = *m_sessions.Provider;
    service.EntryOf(7).Reviewers = {{{QStringLiteral("ann"), QStringLiteral("Ann")}, ReviewVote::Approved, true}};
    Await(panel->LoadReviewInfoAsync());
    ASSERT_TRUE(panel->Me());
    EXPECT_EQ(panel->Me()->Id, QStringLiteral("me"));
    ASSERT_EQ(panel->Reviewers().size(), 1);
    EXPECT_EQ(panel->Reviewers()[0].Name(), QStringLiteral("Ann"));
    EXPECT_EQ(panel->Reviewers()[0].VoteText(), QStringLiteral("Approved"));
    EXPECT_EQ(panel->Reviewers()[0].RequiredText(), QStringLiteral("Required"));
    // The one reviewer listed is somebody else, so the user's own vote is None.
    EXPECT_EQ(panel->MyVote(), ReviewVote::None);

    QSignalSpy voted(panel.get(), &PullRequestViewModel::Voted);
    // A refused vote leaves its message in ActionError and does not emit Voted.
    service.FailVote = true;
    Await(panel->VoteAsync(ReviewVote::Approved));
    EXPECT_EQ(panel->ActionError(), QStringLiteral("The fake service refused the vote."));
    EXPECT_EQ(voted.count(), 0);

    service.FailVote = false;
    // The command takes the vote as the name of its enum value, here in place of calling VoteAsync
    // directly. The success also clears the message of the refused vote.
    Await(Async(panel->VoteCommand())->ExecuteAsync(QStringLiteral("ApprovedWithSuggestions")));
    EXPECT_EQ(panel->ActionError(), std::nullopt);
    EXPECT_EQ(panel->MyVote(), ReviewVote::ApprovedWithSuggestions);
    EXPECT_EQ(panel->PrimaryVoteText(), QStringLiteral("Approved with suggestions"));
    EXPECT_EQ(voted.count(), 1);

    // Resetting is a vote of None that does reach the service, but it emits no Voted signal, so
    // the count stays at 1.
    Await(panel->VoteAsync(ReviewVote::None));
    EXPECT_EQ(panel->MyVote(), ReviewVote::None);
    EXPECT_EQ(voted.count(), 1) << "resetting the vote marks nothing reviewed";
    EXPECT_TRUE(service.Calls.contains(QStringLiteral("Vote me None")));
}

TEST_F(PullRequestViewModelTest, WithoutTheSignedInUserNeitherAVoteNorAutoCompleteIsSent)
{
    const auto panel = Make(1);
    // The user has to be taken away before loading, since that is when the panel asks who is
    // signed in.
    m_sessions.Provider->Me.reset();
    Await(panel->LoadReviewInfoAsync());
    EXPECT_FALSE(panel->Me());
    // Counted after loading, so a difference at the end could come from the two actions alone.
    const qsizetype calls = m_sessions.Provider->Calls.size();

    Await(panel->VoteAsync(ReviewVote::Approved));
    EXPECT_EQ(panel->ActionError(), QStringLiteral("Could not tell who is signed in, so the vote was not cast."));
    Await(panel->ToggleAutoCompleteAsync());
    EXPECT_EQ(panel->ActionError(), QStringLiteral("Could not tell who is signed in, so auto-complete was not set."));
    EXPECT_FALSE(panel->IsAutoCompleteSet());
    EXPECT_EQ(m_sessions.Provider->Calls.size(), calls) << m_sessions.Provider->Calls.join(QLatin1Char('\n')).toStdString();
}

TEST_F(PullRequestViewModelTest, TurnsAutoCompleteOnAsTheUserAndOffAgain)
{
    const auto panel = Make(1);
    Await(panel->LoadReviewInfoAsync());
    EXPECT_EQ(panel->AutoCompleteText(), QStringLiteral("Set auto-complete"));

    // Names the service call that is to fail. Auto-complete has to stay off in the panel when the
    // service did not accept it.
    m_sessions.Provider->Failing = {QStringLiteral("SetAutoComplete")};
    Await(Async(panel->ToggleAutoCompleteCommand())->ExecuteAsync({}));
    EXPECT_EQ(panel->ActionError(), QStringLiteral("The fake service failed to answer."));
    EXPECT_FALSE(panel->IsAutoCompleteSet());

    m_sessions.Provider->Failing.clear();
    Await(panel->ToggleAutoCompleteAsync());
    EXPECT_TRUE(panel->IsAutoCompleteSet());
    EXPECT_EQ(panel->AutoCompleteText(), QStringLiteral("Cancel auto-complete"));
    EXPECT_EQ(panel->ActionError(), std::nullopt);
    Await(panel->ToggleAutoCompleteAsync());
    EXPECT_FALSE(panel->IsAutoCompleteSet());
    // The last two calls are the successful toggles. Turning on sends the user's id, turning off
    // sends no user, which the fake records as "off".
    EXPECT_EQ(m_sessions.Provider->Calls.mid(m_sessions.Provider->Calls.size() - 2),
              (QStringList{QStringLiteral("SetAutoComplete me"), QStringLiteral("SetAutoComplete off")}));
}

TEST_F(PullRequestViewModelTest, AFailingReviewerListKeepsThePanelAndStillLoadsThePolicies)
{
    ProviderCapabilities offered = test::FakePullRequestProvider::DefaultCapabilities();
    offered.Policies = true;
    const auto session = m_sessions.Open(m_sessions.Iterations(1), QStringLiteral("fake"), offered);
    // The service does hold a reviewer, so the empty list below comes from the failed call and not
    // from missing data.
    m_sessions.Provider->EntryOf(7).Reviewers = {{{QStringLiteral("ann"), QStringLiteral("Ann")}, ReviewVote::Approved, false}};
    m_sessions.Provider->EntryOf(7).Policies = {{QStringLiteral("Build"), PolicyStatus::Approved, true}};
    m_sessions.Provider->Failing = {QStringLiteral("GetReviewers")};
    PullRequestViewModel panel(session, std::nullopt);
    Await(panel.LoadReviewInfoAsync());
    // The user and the policies are still loaded, so a failing reviewer list does not end the rest
    // of the loading.
    EXPECT_TRUE(panel.Me());
    EXPECT_TRUE(panel.Reviewers().isEmpty());
    EXPECT_EQ(panel.PolicyTitle(), QStringLiteral("All required policies pass"));
    EXPECT_TRUE(panel.ShowPolicies());
}

} // namespace
} // namespace velmor
