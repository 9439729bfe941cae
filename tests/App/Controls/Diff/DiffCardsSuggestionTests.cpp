// A suggestion card's buttons reaching a pull request's real suggestions view model: the
// document opened over a real clone and the in-memory hosting service, the cards shown by a
// diff control as the document hands them over.
#include "DiffViewTestSupport.h"

#include "App/Controls/Model/SuggestionItem.h"
#include "App/ViewModels/PullRequestTestSupport.h"
#include "App/ViewModels/PullRequestViewModel.h"
#include "App/ViewModels/ReviewCommentsViewModel.h"
#include "App/ViewModels/ReviewSuggestionsViewModel.h"

#include <QAbstractButton>
#include <QTest>

#include <gtest/gtest.h>

namespace velmor {
namespace {

using test::DocumentHarness;
using test::PullRequestHarness;

// Clicks the buttons of suggestion cards and follows each click through the host to the pull
// request's suggestions view model, then to the service or the review's drafts. The constructor's
// order matters: the document is opened, two suggestions are delivered and settled, and only then
// are the view models handed to the host and the items shown. Each click is followed by SettleAll,
// and Show must run again before the cards match the new state.
class DiffCardsSuggestionTest : public ::testing::Test
{
protected:
    DiffCardsSuggestionTest()
    {
        h.Open(document);
        // The delivery carries the key of the open review, so it can be made only after Open. Both
        // suggestions sit on the same file and differ by id.
        document.TakeSuggestions(SuggestionDelivery{document.ReviewKey().value_or(QString()), QStringLiteral("agent"), QStringLiteral("Review Bot"),
                                                    {test::SuggestionOnA(QStringLiteral("s1")), test::SuggestionOnA(QStringLiteral("s2"))}});
        DocumentHarness::SettleAll();
        host.CommentsModel = document.PullRequest()->Comments();
        host.SuggestionsModel = document.PullRequest()->Suggestions();
        view.resize(900, 600);
        view.SetCommentHost(&host);
        view.SetCanComment(true);
        Show();
        view.show();
        test::SettleView();
    }

    // What the document hands the control now.
    void Show()
    {
        // Diff and items are read from the document at each call, so this is also how a test
        // refreshes the cards after an action.
        view.SetFilePath(QStringLiteral("a.txt"));
        view.SetDiff(document.Diff());
        view.SetInlineItems(document.InlineItems());
        test::SettleView();
    }

    QAbstractButton* Button(const QString& id, const QString& name) const
    {
        // A card's name is "Card:" plus the suggestion's key, which joins the source id and the
        // suggestion id: "suggestion:agent:s1".
        QWidget* card = view.findChild<QWidget*>(QStringLiteral("Card:suggestion:agent:") + id);
        return card ? card->findChild<QAbstractButton*>(name) : nullptr;
    }

    ReviewSuggestionsViewModel& Suggestions() { return *document.PullRequest()->Suggestions(); }

    // The order of these members matters: the document comes from the harness, and the view is
    // built from the registry.
    PullRequestHarness h;
    DocumentViewModel& document = h.NewDocument();
    std::unique_ptr<ResourceRegistry> registry = test::DiffRegistry();
    DiffView view{*registry};
    test::FakeCommentHost host;
};

TEST_F(DiffCardsSuggestionTest, PostAndAddToReviewReachTheSuggestionsViewModel)
{
    QAbstractButton* post = Button(QStringLiteral("s1"), QStringLiteral("PostButton"));
    QAbstractButton* add = Button(QStringLiteral("s2"), QStringLiteral("AddToReviewButton"));
    ASSERT_TRUE(post && add);

    h.Provider->Calls.clear();
    QTest::mouseClick(post, Qt::LeftButton);
    DocumentHarness::SettleAll();
    // Exactly one thread may be created, so a click that posted twice would fail here.
    EXPECT_EQ(h.Provider->Calls.filter(QStringLiteral("CreateThread a.txt")).size(), 1) << h.Provider->Calls.join(QLatin1Char('\n')).toStdString();
    ASSERT_NE(Suggestions().Find(QStringLiteral("suggestion:agent:s1")), nullptr);
    EXPECT_EQ(Suggestions().Find(QStringLiteral("suggestion:agent:s1"))->Status, SuggestionStatus::Posted);

    Show();
    // Looked up again, because posting s1 gave the control a new item list and the old pointer may
    // no longer belong to a shown card.
    add = Button(QStringLiteral("s2"), QStringLiteral("AddToReviewButton"));
    ASSERT_NE(add, nullptr);
    QTest::mouseClick(add, Qt::LeftButton);
    DocumentHarness::SettleAll();
    const std::vector<CommentDraft>& drafts = document.PullRequest()->Comments()->Drafts();
    ASSERT_EQ(drafts.size(), 1u);
    ASSERT_TRUE(drafts[0].Origin.has_value());
    // The draft's origin holds the plain id "s2", while Find takes the full key.
    EXPECT_EQ(drafts[0].Origin->SuggestionId, QStringLiteral("s2"));
    EXPECT_EQ(Suggestions().Find(QStringLiteral("suggestion:agent:s2"))->Status, SuggestionStatus::Drafted);
}

} // namespace
} // namespace velmor
