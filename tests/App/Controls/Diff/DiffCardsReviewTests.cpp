// What the diff control's card actions do to the review's real view models: a pull request
// of an in-memory hosting service over a real clone, with its review state in a real file.
#include "DiffViewTestSupport.h"

#include "App/Controls/Cards/CardText.h"
#include "App/Controls/Cards/ThreadCard.h"
#include "App/Controls/Diff/DiffCards.h"
#include "App/Controls/Model/DiffThread.h"
#include "App/Controls/Widgets/Flyout.h"
#include "App/ViewModels/ReviewCommentsFixture.h"

#include <QAbstractButton>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

namespace velmor {
namespace {

using test::Await;
using test::CommentBy;
using test::LinesOf;

// Runs a diff control's thread cards against a live comments view model and checks what reaches
// the hosting service, the drafts in memory and the stored review state. The view model reaches
// the control twice: through the host, where the card actions find it, and through ShowItems,
// which turns its current contents into the items to draw. Some tests call the action callbacks
// directly and need no card; others click widgets inside a card. Either way Finish comes between
// the action and the checks, and ShowItems must run again before a card can reflect a changed
// model.
class DiffCardsReviewTest : public test::ReviewCommentsFixture
{
protected:
    DiffCardsReviewTest()
        : registry(test::DiffRegistry())
        , view(std::make_unique<DiffView>(*registry))
        , comments(MakeComments())
    {
        view->resize(900, 600);
        view->SetFilePath(QStringLiteral("a.txt"));
        view->SetDiff(test::DiffOf(test::Lines(3), test::Lines(4)));
        host.CommentsModel = comments.get();
        view->SetCommentHost(&host);
        view->SetCanComment(true);
        // This only fills the model; no card exists until a test calls ShowItems, so a test can
        // still set up the host or the clock first.
        comments->ApplyThreads({Thread()});
    }

    // Thread "T" on right line 1: "c1" is the user's, "c2" someone else's.
    static ReviewThread Thread()
    {
        // Comments[0] must stay the one by "me": the deletion tests take it by index and expect
        // the call to name c1.
        return {QStringLiteral("T"), LinesOf(QStringLiteral("a.txt"), 1, 1), ThreadStatus::Active,
                {CommentBy(QStringLiteral("c1"), QStringLiteral("me"), QStringLiteral("mine")),
                 CommentBy(QStringLiteral("c2"), QStringLiteral("ann"), QStringLiteral("hers"))}};
    }

    std::shared_ptr<const DiffThread> ThreadItem(std::vector<CommentDraft> replies = {}) const
    {
        // Built by hand instead of through ItemsFor, so a test decides exactly which pending
        // replies the item carries. The reply list is never a null pointer, only empty by default.
        return std::make_shared<DiffThread>(QStringLiteral("T"), DiffSide::Right, 1, Thread(),
                                            std::make_shared<std::vector<CommentDraft>>(std::move(replies)));
    }

    // The state is worked out from the diff the control shows now, as for a real card. A composer
    // in the result belongs to the caller, and deleting a null one is harmless.
    ThreadCardActions ActionsOf(const DiffThread& item) const { return view->ActionsFor(item, view->StateFor(view->Diff(), item)); }

    // What the document hands the control: the items the comments list for the shown file.
    void ShowItems(const QString& path = QStringLiteral("a.txt"))
    {
        // The path selects which comments are listed. Old and new get the same path because the
        // file is modified, not renamed.
        FileChange change;
        change.Status = FileChangeStatus::Modified;
        change.New = FileVersion{path};
        change.Old = FileVersion{path};
        // The list is a snapshot of the model taken at this moment. The diff is dereferenced, so
        // one must be set before this is called.
        view->SetInlineItems(std::make_shared<const DiffInlineItemList>(comments->ItemsFor(change, *view->Diff())));
        test::SettleView();
    }

    template <typename T = QWidget>
    T* InCard(const QString& id, const QString& name) const
    {
        // Null means either that the card is missing or that it has no such child. Look widgets up
        // again after ShowItems, since a card whose item changed can be replaced.
        QWidget* card = view->findChild<QWidget*>(QStringLiteral("Card:") + id);
        return card ? card->findChild<T*>(name) : nullptr;
    }

    // The registry is declared before the view, which is built from it, and so is destroyed after
    // it.
    std::unique_ptr<ResourceRegistry> registry;
    std::unique_ptr<DiffView> view;
    std::unique_ptr<ReviewCommentsViewModel> comments;
    test::FakeCommentHost host;
};

TEST_F(DiffCardsReviewTest, ThreadActionsReachTheCommentsViewModel)
{
    // Two replies, so that a discard that removed the wrong one, or both, would show.
    const CommentDraft reply = comments->DraftReply(QStringLiteral("T"), QStringLiteral("a reply to keep"));
    const CommentDraft dropped = comments->DraftReply(QStringLiteral("T"), QStringLiteral("a reply to drop"));
    Await(comments->AddToReview(reply));
    Await(comments->AddToReview(dropped));
    const auto item = ThreadItem({reply, dropped});
    const ThreadCardActions actions = ActionsOf(*item);

    struct Case
    {
        const char* Name;
        std::function<void()> Act;
        QString Call;
    };
    const Case cases[] = {
        {"a new status", [&] { actions.SetStatus(ThreadStatus::Resolved); }, QStringLiteral("SetThreadStatus T Resolved")},
        {"a deletion", [&] { actions.Delete(item->Thread.Comments[0]); }, QStringLiteral("DeleteComment T/c1")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Cleared for each case, so that a call left from the case before cannot satisfy the
        // check. The check asks only that the call is among those made, as the write may be
        // followed by others.
        Provider->Calls.clear();
        c.Act();
        Finish();
        EXPECT_TRUE(Provider->Calls.contains(c.Call)) << Provider->Calls.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(Panel->Error, std::nullopt);
    }

    actions.DiscardDraft(dropped);
    Finish();
    ASSERT_EQ(comments->Drafts().size(), 1u);
    EXPECT_EQ(comments->Drafts()[0].Id, reply.Id);
    // The draft must be gone from the stored state as well, or it would be back when the review is
    // next loaded.
    ASSERT_EQ(Stored().Drafts.size(), 1u);
    EXPECT_EQ(Stored().Drafts[0].Id, reply.Id);
    delete actions.Composer;
}

TEST_F(DiffCardsReviewTest, AFailedWriteIsTheViewModelsToReport)
{
    // The callback returns nothing, so a failed write can be seen only through the error the view
    // model puts on the panel.
    Provider->Failing = {QStringLiteral("SetThreadStatus")};
    const auto item = ThreadItem();
    const ThreadCardActions actions = ActionsOf(*item);
    actions.SetStatus(ThreadStatus::WontFix);
    Finish();
    EXPECT_EQ(Panel->Error, QStringLiteral("The fake service failed to answer."));
    delete actions.Composer;
}

TEST_F(DiffCardsReviewTest, WithoutAViewModelTheActionsDoNothing)
{
    const CommentDraft reply = comments->DraftReply(QStringLiteral("T"), QStringLiteral("kept"));
    Await(comments->AddToReview(reply));
    // The host loses the model before the actions are made, but the model itself lives on with its
    // draft. That is why one remaining draft proves that DiscardDraft did nothing.
    host.CommentsModel = nullptr;
    const auto item = ThreadItem({reply});
    const ThreadCardActions actions = ActionsOf(*item);
    Provider->Calls.clear();
    actions.SetStatus(ThreadStatus::Resolved);
    actions.Delete(item->Thread.Comments[0]);
    actions.DiscardDraft(reply);
    Finish();
    EXPECT_TRUE(Provider->Calls.isEmpty()) << Provider->Calls.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(comments->Drafts().size(), 1u);
    delete actions.Composer;
}

TEST_F(DiffCardsReviewTest, TheCardsButtonsReachTheCommentsViewModel)
{
    // Makes c1 the user's own comment; the menu used at the end of this test depends on it.
    host.OwnAuthors = {QStringLiteral("me")};
    const CommentDraft reply = comments->DraftReply(QStringLiteral("T"), QStringLiteral("to drop"));
    Await(comments->AddToReview(reply));
    // The ages are measured against the control's clock: two hours after the comments.
    Time.SetUtcNow(TimePoint::FromUnixSeconds(1'700'000'000 + 2 * 3600));
    view->SetTimeProvider(&Time);
    view->show();
    ShowItems();
    // 2 * 3600 is 7200 seconds, which the card shows as whole hours: "2h".
    EXPECT_EQ(InCard<CardText>(QStringLiteral("T"), QStringLiteral("Age"))->Text(), QStringLiteral("2h"));

    auto* resolve = InCard<QAbstractButton>(QStringLiteral("T"), QStringLiteral("StatusButton"));
    ASSERT_NE(resolve, nullptr);
    EXPECT_EQ(resolve->text(), QStringLiteral("Resolve"));
    Provider->Calls.clear();
    QTest::mouseClick(resolve, Qt::LeftButton);
    Finish();
    EXPECT_TRUE(Provider->Calls.contains(QStringLiteral("SetThreadStatus T Resolved"))) << Provider->Calls.join(QLatin1Char('\n')).toStdString();

    // The reload after the write showed the thread again.
    comments->ApplyThreads({Thread()});
    // The card is built from the new items, so the discard link is looked up only after this.
    ShowItems();
    auto* discard = InCard<QAbstractButton>(QStringLiteral("T"), QStringLiteral("DiscardLink"));
    ASSERT_NE(discard, nullptr);
    QTest::mouseClick(discard, Qt::LeftButton);
    Finish();
    EXPECT_TRUE(comments->Drafts().empty());

    ShowItems();
    auto* menuButton = InCard<QAbstractButton>(QStringLiteral("T"), QStringLiteral("CommentMenu"));
    ASSERT_NE(menuButton, nullptr);
    auto* menu = menuButton->findChild<QMenu*>();
    ASSERT_NE(menu, nullptr);
    const QList<QAction*> entries = menu->actions();
    // The entry is found by its text, not its position, so other entries may stand before it.
    const auto remove = std::find_if(entries.begin(), entries.end(), [](const QAction* entry) { return entry->text() == QStringLiteral("Delete\u2026"); });
    ASSERT_NE(remove, entries.end());
    (*remove)->trigger();
    // Triggering the entry only opens a confirmation. The calls are cleared after that, so the
    // DeleteComment found below can come only from the confirming click.
    auto* card = view->findChild<ThreadCard*>(QStringLiteral("Card:T"));
    ASSERT_NE(card->Confirmation(), nullptr);
    Provider->Calls.clear();
    QTest::mouseClick(card->Confirmation()->findChild<QAbstractButton*>(QStringLiteral("ConfirmDeleteButton")), Qt::LeftButton);
    Finish();
    EXPECT_TRUE(Provider->Calls.contains(QStringLiteral("DeleteComment T/c1"))) << Provider->Calls.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(Panel->Error, std::nullopt);
}

TEST_F(DiffCardsReviewTest, TheCommentMenuOffersNoEditWhereTheServiceCannotEditComments)
{
    host.OwnAuthors = {QStringLiteral("me")};
    view->show();
    // What the service offers is read when the actions are made, so a change shows in the next
    // ActionsOf. An Edit callback that is not offered is left empty, which tests as false.
    Provider->Offered.EditComments = true;
    EXPECT_TRUE(ActionsOf(*ThreadItem()).Edit);

    Provider->Offered.EditComments = false;
    EXPECT_FALSE(ActionsOf(*ThreadItem()).Edit);
    ShowItems();
    auto* menuButton = InCard<QAbstractButton>(QStringLiteral("T"), QStringLiteral("CommentMenu"));
    ASSERT_NE(menuButton, nullptr);
    QStringList entries;
    for (const QAction* action : menuButton->findChild<QMenu*>()->actions())
        entries.append(action->text());
    EXPECT_EQ(entries, QStringList{QStringLiteral("Delete\u2026")});
}

TEST_F(DiffCardsReviewTest, AReplyBeingTypedSurvivesANewItemList)
{
    // Must be set before ShowItems, because the reply composer is asked for while the card is
    // being built.
    host.GivesComposers = true;
    view->show();
    ShowItems();
    auto* composer = InCard<QPlainTextEdit>(QStringLiteral("T"), QStringLiteral("Composer:T"));
    ASSERT_NE(composer, nullptr);
    // This text exists only in the widget and not in a draft, so it survives only if the card
    // itself is kept.
    QTest::keyClicks(composer, QStringLiteral("half a reply"));

    // Another draft in the review: the comments list new items, the thread unchanged.
    Await(comments->AddToReview(comments->DraftThread(LinesOf(QStringLiteral("a.txt"), 2, 2), QStringLiteral("elsewhere"))));
    ShowItems();
    // Shows that the new list was really taken up; without this the two checks below would also
    // pass if nothing had happened.
    EXPECT_NE(view->findChild<QWidget*>(QStringLiteral("Card:draft:") + comments->Drafts().front().Id), nullptr);
    EXPECT_EQ(InCard<QPlainTextEdit>(QStringLiteral("T"), QStringLiteral("Composer:T")), composer);
    EXPECT_EQ(composer->toPlainText(), QStringLiteral("half a reply"));
}

TEST_F(DiffCardsReviewTest, AFoldedCardUnfoldsByAPressAndStaysSoAcrossFiles)
{
    ReviewThread resolved = Thread();
    // A resolved thread starts folded, while an active one starts open.
    resolved.Status = ThreadStatus::Resolved;
    comments->ApplyThreads({resolved});
    view->show();
    ShowItems();
    QWidget* folded = InCard(QStringLiteral("T"), QStringLiteral("FoldedRow"));
    ASSERT_NE(folded, nullptr);
    // Only a press is sent, since the row unfolds on it and is then gone, with nothing left to
    // receive a release.
    QTest::mousePress(folded, Qt::LeftButton, {}, QPoint(4, 4));
    test::SettleView();
    EXPECT_NE(InCard(QStringLiteral("T"), QStringLiteral("CommentBlock:c1")), nullptr);

    // Another file, then this one again.
    view->SetFilePath(QStringLiteral("b.txt"));
    view->SetDiff(test::DiffOf(test::Lines(5), test::Lines(6)));
    ShowItems(QStringLiteral("b.txt"));
    // The card is really gone here, so the unfolded state found later must come from what the
    // control remembers and not from a surviving widget.
    EXPECT_EQ(view->findChild<QWidget*>(QStringLiteral("Card:T")), nullptr);
    view->SetFilePath(QStringLiteral("a.txt"));
    view->SetDiff(test::DiffOf(test::Lines(3), test::Lines(4)));
    ShowItems();
    EXPECT_NE(InCard(QStringLiteral("T"), QStringLiteral("CommentBlock:c1")), nullptr);
    EXPECT_EQ(InCard(QStringLiteral("T"), QStringLiteral("FoldedRow")), nullptr);
}

} // namespace
} // namespace velmor
