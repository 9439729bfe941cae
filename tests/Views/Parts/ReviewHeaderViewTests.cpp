// The review header over a real document of the in-memory service: hidden without a pull
// request, the vote menu per the service's vote choices, the primary vote button, the
// pending review's controls, auto-complete per capability, the policy bar's two looks and
// its pixels, the action-error bar, the rebase bar's toggle and the suggestions notice's
// buttons.
#include "App/Controls/Binding/Bindings.h"
#include "App/Controls/InfoBar.h"
#include "App/Controls/Widgets/ElidedLabel.h"
#include "App/Controls/Widgets/RunsLabel.h"
#include "App/Platform/AppTheme.h"
#include "App/Platform/PlatformTheme.h"
#include "App/ViewModels/PullRequestTestSupport.h"
#include "App/ViewModels/PullRequestViewModel.h"
#include "App/ViewModels/ReviewCommentsViewModel.h"
#include "Views/Parts/ReviewHeaderView.h"
#include "common/Await.h"
#include "common/Printers.h"
#include "gui/ThemeTestRegistry.h"

#include <QMenu>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace velmor {
namespace {

using test::DocumentHarness;
using test::PullRequestHarness;

// Holds one service, one document and one header. A test changes the service's data first and then
// calls Open, which binds the header and loads the pull request.
class ReviewHeaderViewTest : public testing::Test
{
protected:
    // Unbinds the header while the document it is bound to is still alive. The body of a
    // destructor runs before any member is destroyed.
    ~ReviewHeaderViewTest() override { SetDataContext(&header, nullptr); }

    // Opens pull request 7 with the service's capabilities and shows the header.
    void Open(const ProviderCapabilities& capabilities)
    {
        // The capabilities are set before the document opens. The header is bound and shown while
        // there is still no pull request, so each test that calls Open also checks the change from
        // hidden to shown.
        h.Provider->Offered = capabilities;
        SetDataContext(&header, &document);
        header.resize(1000, 300);
        header.show();
        DocumentHarness::SettleAll();
        // The root inside the header is checked, not the header itself, which is visible from the
        // call to show() whatever the document holds.
        EXPECT_FALSE(Root()->isVisible()) << "no pull request yet";
        h.Open(document);
        DocumentHarness::SettleAll();
    }

    // The texts of the menu as a user sees it. Items that the service does not offer are skipped,
    // and a separator counts as "-", so the five-choice menu ends in "Reject", "-", "Reset vote".
    QStringList VisibleMenuItems() const
    {
        QStringList items;
        for (QAction* action : header.VoteMenu()->actions()) {
            if (action->isVisible())
                items.append(action->isSeparator() ? QStringLiteral("-") : action->text());
        }
        return items;
    }

    QWidget* Root() const { return header.findChild<QWidget*>(QStringLiteral("HeaderRoot")); }

    // Null when no descendant has both the name and the type T. Most callers use the result
    // unchecked, so a renamed widget crashes the test.
    template <typename T = QWidget>
    T* Named(const QString& name) const
    {
        return header.findChild<T*>(name);
    }

    // The order of these members matters: the document comes from the harness, and the header,
    // declared last, is destroyed first.
    PullRequestHarness h;
    DocumentViewModel& document = h.NewDocument();
    std::unique_ptr<ResourceRegistry> registry = test::RegistryFor(PlatformStyle::Windows);
    ReviewHeaderView header;
};

// Votes and comments are on, auto-complete only on request. Policies keep their default, so a test
// about the policy bar sets them itself.
ProviderCapabilities Offering(std::vector<ReviewVote> choices, bool autoComplete = false)
{
    ProviderCapabilities capabilities;
    capabilities.Votes = true;
    capabilities.Comments = true;
    capabilities.AutoComplete = autoComplete;
    capabilities.VoteChoices = std::move(choices);
    return capabilities;
}

TEST_F(ReviewHeaderViewTest, TheVoteMenuOffersTheServicesChoicesAndThePrimaryButtonApproves)
{
    Open(Offering({ReviewVote::Approved, ReviewVote::ApprovedWithSuggestions, ReviewVote::WaitingForAuthor}));
    ASSERT_TRUE(Root()->isVisible());
    // The third text is taken from the view model because its wording depends on the service; the
    // other two are fixed.
    EXPECT_EQ(VisibleMenuItems(), (QStringList{QStringLiteral("Approve"), QStringLiteral("Approve with suggestions"),
                                               document.PullRequest()->WaitForAuthorText()}));
    EXPECT_FALSE(Named(QStringLiteral("AutoCompleteButton"))->isVisible());

    // Clearing the recorded calls leaves only those of the next click. The filter with "Vote "
    // then drops whatever else the document asks of the service while it settles.
    h.Provider->Calls.clear();
    QTest::mouseClick(header.VoteButton(), Qt::LeftButton);
    DocumentHarness::SettleAll();
    EXPECT_EQ(h.Provider->Calls.filter(QStringLiteral("Vote ")), QStringList{QStringLiteral("Vote me Approved")});
    EXPECT_EQ(header.VoteButton()->text(), document.PullRequest()->PrimaryVoteText());
    h.Provider->Calls.clear();
    // The button's text may differ now that the user has approved, yet a second click has to send
    // the same vote again and not take it back.
    QTest::mouseClick(header.VoteButton(), Qt::LeftButton);
    DocumentHarness::SettleAll();
    EXPECT_EQ(h.Provider->Calls.filter(QStringLiteral("Vote ")), QStringList{QStringLiteral("Vote me Approved")})
        << "whatever it reads, it approves";

    h.Provider->Calls.clear();
    // The index counts hidden items as well. Position 2 is the wait-for-author item because the
    // first three items of the menu are the three choices offered here.
    header.VoteMenu()->actions()[2]->trigger();
    DocumentHarness::SettleAll();
    EXPECT_EQ(h.Provider->Calls.filter(QStringLiteral("Vote ")), QStringList{QStringLiteral("Vote me WaitingForAuthor")});
}

TEST_F(ReviewHeaderViewTest, FiveChoicesShowEveryItemAndAutoCompleteShowsWithItsCapability)
{
    // With None among the choices, the separator and the reset item appear too. The second
    // argument turns on auto-complete, whose button the three-choice test expects hidden.
    Open(Offering({ReviewVote::Approved, ReviewVote::ApprovedWithSuggestions, ReviewVote::WaitingForAuthor, ReviewVote::Rejected, ReviewVote::None},
                  true));
    EXPECT_EQ(VisibleMenuItems(), (QStringList{QStringLiteral("Approve"), QStringLiteral("Approve with suggestions"),
                                               document.PullRequest()->WaitForAuthorText(), QStringLiteral("Reject"), QStringLiteral("-"),
                                               QStringLiteral("Reset vote")}));
    EXPECT_TRUE(Named(QStringLiteral("AutoCompleteButton"))->isVisible());
    EXPECT_EQ(header.PullRequestTitle()->Text(), document.PullRequest()->PullRequest().Title);
    EXPECT_TRUE(Named<RunsLabel>(QStringLiteral("MergeLine"))->PlainText().contains(QStringLiteral(" wants to merge ")));
}

TEST_F(ReviewHeaderViewTest, ThePendingReviewShowsOnlyWithDrafts)
{
    Open(Offering({ReviewVote::Approved}));
    EXPECT_FALSE(header.SubmitReviewButton()->isVisible());
    EXPECT_FALSE(header.PendingSummary()->isVisible());
    // Taken only after Open, since the comments belong to the pull request and there is none
    // before.
    ReviewCommentsViewModel& comments = *document.PullRequest()->Comments();
    // The draft sits on the first line of the right side, counted from 0. Waiting for the store to
    // finish before settling makes sure that the header has been told of the draft when it is
    // checked.
    test::Await(comments.AddToReview(comments.DraftThread(ThreadAnchor{QStringLiteral("a.txt"), ThreadSide::Right, 0, 0}, QStringLiteral("Later"))));
    DocumentHarness::SettleAll();
    EXPECT_TRUE(header.SubmitReviewButton()->isVisible());
    EXPECT_EQ(header.SubmitReviewButton()->text(), comments.SubmitText());
    EXPECT_EQ(header.PendingSummary()->text(), comments.PendingSummary());
}

TEST_F(ReviewHeaderViewTest, ThePolicyBarWarnsUnlessEveryPolicyPasses)
{
    struct Case
    {
        const char* Name;
        PolicyStatus Status;
        InfoBarSeverity Severity;
    };
    // Both cases use a blocking policy, so the status alone decides the severity: Running gives a
    // warning, Approved a success.
    const Case cases[] = {
        {"a blocking policy that has not passed", PolicyStatus::Running, InfoBarSeverity::Warning},
        {"every policy passed", PolicyStatus::Approved, InfoBarSeverity::Success},
    };
    ProviderCapabilities capabilities = Offering({ReviewVote::Approved});
    capabilities.Policies = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Each case has its own service and document, because the policies must be in place before
        // the pull request is opened. The fixture's own document stays closed in this test.
        PullRequestHarness fresh;
        fresh.Provider->EntryOf(7).Policies = {PolicyEvaluation{QStringLiteral("Build"), c.Status, true}};
        fresh.Provider->Offered = capabilities;
        DocumentViewModel& other = fresh.NewDocument();
        fresh.Open(other);
        SetDataContext(&header, &other);
        header.show();
        DocumentHarness::SettleAll();
        EXPECT_TRUE(header.PolicyBar()->isVisible());
        EXPECT_EQ(header.PolicyBar()->Severity(), c.Severity);
        // The service and its document end with this round of the loop, so the header must let go
        // of them first.
        SetDataContext(&header, nullptr);
    }
}

TEST_F(ReviewHeaderViewTest, AFailedActionShowsInTheErrorBarUntilTheNextSuccess)
{
    struct Case
    {
        const char* Name;
        const char* Failing;
        const char* Button;
    };
    // Each text is the start of a recorded call, such as "Vote me Approved", and makes the service
    // fail that call.
    const Case cases[] = {
        {"a vote", "Vote ", "VoteButton"},
        {"auto-complete", "SetAutoComplete ", "AutoCompleteButton"},
    };
    Open(Offering({ReviewVote::Approved}, true));
    auto* bar = Named<InfoBar>(QStringLiteral("ActionErrorBar"));
    EXPECT_FALSE(bar->isVisible());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Both cases share one header and one bar. Each ends with a vote that succeeds, so the
        // next one starts with the bar hidden again.
        h.Provider->Failing = {QString::fromLatin1(c.Failing)};
        QTest::mouseClick(Named<QPushButton>(QString::fromLatin1(c.Button)), Qt::LeftButton);
        DocumentHarness::SettleAll();
        ASSERT_TRUE(document.PullRequest()->ActionError().has_value());
        EXPECT_TRUE(bar->isVisible());
        EXPECT_EQ(bar->Title(), QStringLiteral("Could not update the pull request"));
        EXPECT_EQ(bar->Message(), *document.PullRequest()->ActionError());

        // Going to another section and back changes what the document shows but runs no action, so
        // the error must survive it.
        document.ShowSection(ReviewSection::Threads);
        document.ShowSection(ReviewSection::Files);
        DocumentHarness::SettleAll();
        EXPECT_TRUE(bar->isVisible()) << "nothing but a success clears it";

        h.Provider->Failing.clear();
        // The success is a vote in both cases. It clears the error of a failed auto-complete as
        // well, since the two actions report through the same ActionError.
        QTest::mouseClick(header.VoteButton(), Qt::LeftButton);
        DocumentHarness::SettleAll();
        EXPECT_FALSE(bar->isVisible());
    }
}

TEST_F(ReviewHeaderViewTest, TheRebaseBarShowsForARebasedIterationAndItsToggleShowsTheTargetChanges)
{
    // The last iteration sits on a newer target than the first two.
    h.Provider->EntryOf(7).Iterations.back().MergeBaseCommit = h.Sources[0];
    Open(Offering({ReviewVote::Approved}));
    PullRequestViewModel& pullRequest = *document.PullRequest();
    auto* bar = Named<InfoBar>(QStringLiteral("RebaseBar"));
    auto* toggle = Named<QPushButton>(QStringLiteral("ShowTargetChangesToggle"));
    // The merge base was changed before Open, so the rebased iteration is already there. Without a
    // chosen base iteration nothing is compared across the rebase, and the bar stays hidden.
    EXPECT_FALSE(bar->isVisible()) << "the whole pull request is compared";

    // Comparing from iteration 2 to iteration 3 crosses the change of merge base, so the
    // difference includes commits of the target branch.
    pullRequest.SetSelectedBase(pullRequest.Iterations()[1]); // iteration 2
    DocumentHarness::SettleAll();
    ASSERT_TRUE(pullRequest.IncludesTargetChanges());
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(bar->Message(), pullRequest.RebaseNotice().value_or(QString()));
    EXPECT_FALSE(toggle->isChecked());

    // The click tests the way from the toggle to the view model. The direct call to
    // SetShowTargetChanges further down tests the way back, which a binding in one direction only
    // would miss.
    QTest::mouseClick(toggle, Qt::LeftButton);
    DocumentHarness::SettleAll();
    EXPECT_TRUE(pullRequest.ShowTargetChanges());
    EXPECT_TRUE(bar->Message().contains(QStringLiteral("including target branch changes"))) << bar->Message().toStdString();
    pullRequest.SetShowTargetChanges(false);
    DocumentHarness::SettleAll();
    EXPECT_FALSE(toggle->isChecked()) << "the toggle follows the view model too";
}

TEST_F(ReviewHeaderViewTest, TheSuggestionsNoticeShowsOrDismisses)
{
    Open(Offering({ReviewVote::Approved}));
    struct Case
    {
        const char* Button;
        bool ShowsThreads;
    };
    // Dismissing comes first and showing second, on the same document.
    for (const Case& c : {Case{"DismissSuggestionsNoticeButton", false}, Case{"ShowSuggestionsButton", true}}) {
        SCOPED_TRACE(c.Button);
        // Set in each round, so that the check of the section at the end sees only what this
        // round's button did.
        document.ShowSection(ReviewSection::Files);
        // The delivery carries the key of the open review. The ids differ per round, "s1" and then
        // "s2", so the second delivery brings a suggestion that the document has not seen and the
        // notice appears again.
        document.TakeSuggestions(SuggestionDelivery{document.ReviewKey().value_or(QString()), QStringLiteral("agent"), QStringLiteral("Review Bot"),
                                                    {test::SuggestionOnA(QString::fromLatin1(c.ShowsThreads ? "s2" : "s1"))}});
        DocumentHarness::SettleAll();
        QWidget* notice = Named(QStringLiteral("SuggestionsNotice"));
        ASSERT_TRUE(notice->isVisible());
        QTest::mouseClick(Named<QPushButton>(QString::fromLatin1(c.Button)), Qt::LeftButton);
        DocumentHarness::SettleAll();
        EXPECT_FALSE(notice->isVisible());
        EXPECT_EQ(document.Section() == ReviewSection::Threads, c.ShowsThreads);
    }
}

// Stands outside the fixture because it needs a live AppTheme, whose preference can be switched
// while the header is shown. The other tests only hold a fixed registry.
TEST(ReviewHeaderViewPixels, APassingPolicyBarIsDrawnInTheSuccessColours)
{
    AppTheme theme(PlatformTheme::Resolve(PlatformStyle::Windows, std::nullopt));
    PullRequestHarness h;
    h.Provider->EntryOf(7).Policies = {PolicyEvaluation{QStringLiteral("Build"), PolicyStatus::Approved, true}};
    h.Provider->Offered.Policies = true;
    DocumentViewModel& document = h.NewDocument();
    ReviewHeaderView header;
    SetDataContext(&header, &document);
    header.resize(1000, 300);
    header.show();
    h.Open(document);
    DocumentHarness::SettleAll();
    // Both variants run on the same header, so the second round also proves that a shown bar is
    // repainted when the theme changes.
    for (const ThemePreference variant : {ThemePreference::Light, ThemePreference::Dark}) {
        SCOPED_TRACE(variant == ThemePreference::Light ? "light" : "dark");
        theme.SetPreference(variant);
        DocumentHarness::SettleAll();
        InfoBar* bar = header.PolicyBar();
        ASSERT_TRUE(bar->isVisible());
        // Widget coordinates are used below directly as pixel positions in this image, which holds
        // at a device pixel ratio of 1.
        const QImage image = bar->grab().toImage();
        const ResourceRegistry& registry = theme.Registry();
        // Inside the border, left of the icon.
        EXPECT_EQ(image.pixelColor(6, bar->height() / 2), registry.Color(u"InfoBarSuccessBackground"));
        const QWidget* icon = bar->findChild<QWidget*>(QStringLiteral("PART_Icon"));
        // Smoothed edges blend the icon's colour with the background, so one pixel of exactly the
        // icon colour is enough. Each icon position is mapped to the bar, as the image covers the
        // whole bar, and both loops stop at the first match.
        bool tick = false;
        for (int x = 0; x < icon->width() && !tick; ++x) {
            for (int y = 0; y < icon->height() && !tick; ++y)
                tick = image.pixelColor(icon->mapTo(bar, QPoint(x, y))) == registry.Color(u"InfoBarSuccessIcon");
        }
        EXPECT_TRUE(tick) << "the check mark in the success icon colour";
    }
    SetDataContext(&header, nullptr);
}

} // namespace
} // namespace velmor
