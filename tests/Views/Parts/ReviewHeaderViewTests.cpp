// The review header over a real document of the in-memory service: hidden without a pull
// request, the vote menu per the service's vote choices, the primary vote button, the
// pending review's controls, auto-complete per capability, the policy bar's two looks and
// the suggestions notice's buttons.
#include "App/Controls/Binding/Bindings.h"
#include "App/Controls/InfoBar.h"
#include "App/Controls/Widgets/ElidedLabel.h"
#include "App/Controls/Widgets/StyledRunsLabel.h"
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

class ReviewHeaderViewTest : public testing::Test
{
protected:
    ~ReviewHeaderViewTest() override { SetDataContext(&header, nullptr); }

    // Opens pull request 7 with the service's capabilities and shows the header.
    void Open(const ProviderCapabilities& capabilities)
    {
        h.Provider->Offered = capabilities;
        SetDataContext(&header, &document);
        header.resize(1000, 300);
        header.show();
        DocumentHarness::SettleAll();
        EXPECT_FALSE(Root()->isVisible()) << "no pull request yet";
        h.Open(document);
        DocumentHarness::SettleAll();
    }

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

    template <typename T = QWidget>
    T* Named(const QString& name) const
    {
        return header.findChild<T*>(name);
    }

    PullRequestHarness h;
    DocumentViewModel& document = h.NewDocument();
    std::unique_ptr<ResourceRegistry> registry = test::RegistryFor(PlatformStyle::Windows);
    ReviewHeaderView header;
};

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
    EXPECT_EQ(VisibleMenuItems(), (QStringList{QStringLiteral("Approve"), QStringLiteral("Approve with suggestions"),
                                               document.PullRequest()->WaitForAuthorText()}));
    EXPECT_FALSE(Named(QStringLiteral("AutoCompleteButton"))->isVisible());

    h.Provider->Calls.clear();
    QTest::mouseClick(header.VoteButton(), Qt::LeftButton);
    DocumentHarness::SettleAll();
    EXPECT_EQ(h.Provider->Calls.filter(QStringLiteral("Vote ")), QStringList{QStringLiteral("Vote me Approved")});
    EXPECT_EQ(header.VoteButton()->text(), document.PullRequest()->PrimaryVoteText());
    h.Provider->Calls.clear();
    QTest::mouseClick(header.VoteButton(), Qt::LeftButton);
    DocumentHarness::SettleAll();
    EXPECT_EQ(h.Provider->Calls.filter(QStringLiteral("Vote ")), QStringList{QStringLiteral("Vote me Approved")})
        << "whatever it reads, it approves";

    h.Provider->Calls.clear();
    header.VoteMenu()->actions()[2]->trigger();
    DocumentHarness::SettleAll();
    EXPECT_EQ(h.Provider->Calls.filter(QStringLiteral("Vote ")), QStringList{QStringLiteral("Vote me WaitingForAuthor")});
}

TEST_F(ReviewHeaderViewTest, FiveChoicesShowEveryItemAndAutoCompleteShowsWithItsCapability)
{
    Open(Offering({ReviewVote::Approved, ReviewVote::ApprovedWithSuggestions, ReviewVote::WaitingForAuthor, ReviewVote::Rejected, ReviewVote::None},
                  true));
    EXPECT_EQ(VisibleMenuItems(), (QStringList{QStringLiteral("Approve"), QStringLiteral("Approve with suggestions"),
                                               document.PullRequest()->WaitForAuthorText(), QStringLiteral("Reject"), QStringLiteral("-"),
                                               QStringLiteral("Reset vote")}));
    EXPECT_TRUE(Named(QStringLiteral("AutoCompleteButton"))->isVisible());
    EXPECT_EQ(header.PullRequestTitle()->Text(), document.PullRequest()->PullRequest().Title);
    EXPECT_TRUE(Named<StyledRunsLabel>(QStringLiteral("MergeLine"))->Text().contains(QStringLiteral(" wants to merge ")));
}

TEST_F(ReviewHeaderViewTest, ThePendingReviewShowsOnlyWithDrafts)
{
    Open(Offering({ReviewVote::Approved}));
    EXPECT_FALSE(header.SubmitReviewButton()->isVisible());
    EXPECT_FALSE(header.PendingSummary()->isVisible());
    ReviewCommentsViewModel& comments = *document.PullRequest()->Comments();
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
    const Case cases[] = {
        {"a blocking policy that has not passed", PolicyStatus::Running, InfoBarSeverity::Warning},
        {"every policy passed", PolicyStatus::Approved, InfoBarSeverity::Success},
    };
    ProviderCapabilities capabilities = Offering({ReviewVote::Approved});
    capabilities.Policies = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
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
        SetDataContext(&header, nullptr);
    }
}

TEST_F(ReviewHeaderViewTest, TheSuggestionsNoticeShowsOrDismisses)
{
    Open(Offering({ReviewVote::Approved}));
    struct Case
    {
        const char* Button;
        bool ShowsThreads;
    };
    for (const Case& c : {Case{"DismissSuggestionsNoticeButton", false}, Case{"ShowSuggestionsButton", true}}) {
        SCOPED_TRACE(c.Button);
        document.ShowSection(ReviewSection::Files);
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

} // namespace
} // namespace velmor
