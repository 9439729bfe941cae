// The diff control's review cards over real panes offscreen: comments started from the
// selection, composer cards that keep what was typed, and the states and actions of cards.
#include "DiffViewTestSupport.h"

#include "App/Controls/Cards/ComposerCard.h"
#include "App/Controls/Diff/DiffCards.h"
#include "App/Controls/Diff/DiffPane.h"
#include "App/Controls/Diff/DiffPaneRows.h"
#include "App/Controls/Model/DiffComposerItem.h"
#include "App/Controls/Model/DiffThread.h"
#include "App/Controls/Model/SuggestionItem.h"
#include "App/Controls/Text/RowTextArea.h"

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSpontaneKeyEvent>
#include <QTest>

#include <gtest/gtest.h>

namespace velmor {
namespace {

using test::DiffOf;
using test::Lines;

// "line 0" … "line 9" against the same with line 4 changed and a line added after line 6:
// side by side, rows 4 (removed and added) and 7 (added only) differ.
FileDiffPtr SmallChange()
{
    QStringList right = Lines(10);
    right[4] = QStringLiteral("changed 4");
    right.insert(7, QStringLiteral("added 7"));
    return DiffOf(Lines(10), right);
}

ReviewComment Comment(const QString& id, const QString& author)
{
    ReviewComment comment;
    comment.Id = id;
    comment.Author = {author, author};
    comment.Content = QStringLiteral("text of ") + id;
    return comment;
}

CommentDraft Draft(const QString& id, std::optional<QString> threadId = std::nullopt)
{
    // Without a thread id this is a comment that starts its own thread; with one it is a pending
    // reply to that thread.
    CommentDraft draft;
    draft.Id = id;
    draft.ThreadId = std::move(threadId);
    draft.Content = QStringLiteral("draft ") + id;
    return draft;
}

// Thread "T" on right lines 3..5 with comments c1 and c2 and the pending reply r1.
std::shared_ptr<const DiffThread> Thread(ThreadStatus status = ThreadStatus::Active)
{
    ReviewThread thread;
    thread.Id = QStringLiteral("T");
    thread.Anchor = ThreadAnchor{QStringLiteral("a.txt"), ThreadSide::Right, 3, 5};
    thread.Status = status;
    thread.Comments = {Comment(QStringLiteral("c1"), QStringLiteral("ann")), Comment(QStringLiteral("c2"), QStringLiteral("bob"))};
    auto replies = std::make_shared<std::vector<CommentDraft>>(std::vector{Draft(QStringLiteral("r1"), QStringLiteral("T"))});
    // The item's line is the last line of the anchor, 5, while the first line, 3, is known only
    // from the anchor.
    return std::make_shared<DiffThread>(QStringLiteral("T"), DiffSide::Right, 5, thread, replies);
}

std::shared_ptr<const DiffDraftItem> DraftItem()
{
    CommentDraft draft = Draft(QStringLiteral("d1"));
    draft.Anchor = ThreadAnchor{QStringLiteral("a.txt"), ThreadSide::Left, 1, 2};
    // The item id "draft:d1" differs from the draft's own id "d1"; editing goes by the latter.
    // Being on the left side, this item has no anchored text.
    return std::make_shared<DiffDraftItem>(QStringLiteral("draft:d1"), DiffSide::Left, 2, draft);
}

std::shared_ptr<const SuggestionItem> Suggestion()
{
    StoredSuggestion stored;
    stored.SourceId = QStringLiteral("agent");
    stored.SourceName = QStringLiteral("Agent");
    stored.Suggestion.Id = QStringLiteral("s1");
    stored.Suggestion.Anchor = ThreadAnchor{QStringLiteral("a.txt"), ThreadSide::Right, 7, 7};
    return std::make_shared<SuggestionItem>(SuggestionItem::KeyOf(stored), DiffSide::Right, 7, stored);
}

// Shows SmallChange with no host and no right to comment, so a test starts with cards that offer
// little and calls AllowComments when it needs more. Most checks go straight to the control's
// methods and need no click.
class DiffCardsTest : public ::testing::Test
{
protected:
    DiffCardsTest()
        : registry(test::DiffRegistry())
        , view(std::make_unique<DiffView>(*registry))
    {
        view->resize(900, 600);
        // Shown before the diff is set, because the tests rely on keyboard focus and on a settled
        // layout.
        view->show();
        view->SetFilePath(QStringLiteral("a.txt"));
        view->SetDiff(SmallChange());
        test::SettleView();
    }

    void AllowComments(bool composers = true)
    {
        // Set before the host is installed, so that a card built from then on already gets the
        // right answer about composers.
        host.GivesComposers = composers;
        view->SetCommentHost(&host);
        view->SetCanComment(true);
        test::SettleView();
    }

    void ShowItems(DiffInlineItemList items)
    {
        view->SetInlineItems(std::make_shared<DiffInlineItemList>(std::move(items)));
        test::SettleView();
    }

    int RowOf(int pane, DiffSide side, int line) const
    {
        const DiffPaneRows& rows = *view->Panes().at(static_cast<size_t>(pane))->Rows();
        for (int row = 0; row < rows.RowCount(); ++row) {
            // Decorations and card rows are skipped even if their cell names the wanted line; only
            // the row with the text counts.
            if (rows.Cell(row).Side == side && rows.Cell(row).Line == line && !rows.Row(row).IsDecoration() && !rows.Row(row).IsThread())
                return row;
        }
        // The line is not in this pane, for example a left line asked of the right pane.
        return -1;
    }

    // The composer card of the new comment, or null.
    ComposerCard* NewComposerCard() const
    {
        return view->findChild<ComposerCard*>(QStringLiteral("Card:") + DiffComposerItem::NewId);
    }

    // Null when no comment is pending. The view owns the item, so the pointer is good only until
    // the pending comment changes.
    const DiffComposerItem* Pending() const { return dynamic_cast<const DiffComposerItem*>(view->PendingComposer().get()); }

    // Declared before the view, which is built from it and must be destroyed first.
    std::unique_ptr<ResourceRegistry> registry;
    std::unique_ptr<DiffView> view;
    test::FakeCommentHost host;
};

struct SelectionCase
{
    // The first fields say what is selected, and the last three say which comment must come of it.
    // Lines count from 0 and both ends of the range are included.
    const char* Name;
    DiffLayout Layout;
    int Pane;
    // Anchor and caret as (side, line, column); the rows come from the lines.
    DiffSide AnchorSide;
    int AnchorLine;
    int AnchorColumn;
    DiffSide CaretSide;
    int CaretLine;
    int CaretColumn;
    // The side and range expected of the pending composer.
    DiffSide Side;
    int First;
    int Last;
};

TEST_F(DiffCardsTest, ACommentStartsOnTheSelectedLinesOfOneSide)
{
    // Without composers no card opens, so the focus stays in the editor and the same view can
    // serve one case after another.
    AllowComments(false);
    const SelectionCase cases[] = {
        {"a selection over right lines", DiffLayout::SideBySide, 1, DiffSide::Right, 2, 0, DiffSide::Right, 5, 3, DiffSide::Right, 2, 5},
        {"a selection ending at column 0 leaves that line out", DiffLayout::SideBySide, 1, DiffSide::Right, 2, 1, DiffSide::Right, 6, 0,
         DiffSide::Right, 2, 5},
        {"a selection made upwards", DiffLayout::SideBySide, 0, DiffSide::Left, 6, 2, DiffSide::Left, 3, 1, DiffSide::Left, 3, 6},
        {"the caret line alone", DiffLayout::SideBySide, 0, DiffSide::Left, 3, 2, DiffSide::Left, 3, 2, DiffSide::Left, 3, 3},
        {"the caret at column 0 of its own line", DiffLayout::SideBySide, 1, DiffSide::Right, 4, 0, DiffSide::Right, 4, 0, DiffSide::Right, 4, 4},
        {"unified: the caret's side wins and the removed line is ignored", DiffLayout::Unified, 0, DiffSide::Left, 4, 0, DiffSide::Right, 5,
         2, DiffSide::Right, 4, 5},
        {"unified: a caret on a removed line takes the left side", DiffLayout::Unified, 0, DiffSide::Right, 5, 2, DiffSide::Left, 4, 0,
         DiffSide::Left, 4, 4},
    };
    for (const SelectionCase& c : cases) {
        SCOPED_TRACE(c.Name);
        view->SetLayout(c.Layout);
        test::SettleView();
        // The pane is fetched only after the layout has settled, since the unified layout has a
        // single pane and the side by side one has two.
        RowTextArea& editor = view->Panes().at(static_cast<size_t>(c.Pane))->Editor();
        // StartComment reads the selection of the pane that has the focus, so the focus must be in
        // the pane under test.
        editor.setFocus();
        editor.Select({RowOf(c.Pane, c.AnchorSide, c.AnchorLine), c.AnchorColumn}, {RowOf(c.Pane, c.CaretSide, c.CaretLine), c.CaretColumn});
        ASSERT_TRUE(view->StartComment());
        ASSERT_NE(Pending(), nullptr);
        EXPECT_EQ(Pending()->Side, c.Side);
        EXPECT_EQ(Pending()->FirstLine, c.First);
        EXPECT_EQ(Pending()->Line, c.Last);
    }
}

TEST_F(DiffCardsTest, WithoutFocusTheLastPaneIsUsed)
{
    AllowComments(false);
    RowTextArea& right = view->Panes().at(1)->Editor();
    right.Select({RowOf(1, DiffSide::Right, 7), 0}, {RowOf(1, DiffSide::Right, 7), 0});
    view->setFocus();
    ASSERT_TRUE(view->StartComment());
    EXPECT_EQ(Pending()->Side, DiffSide::Right);
    EXPECT_EQ(Pending()->Line, 7);
}

TEST_F(DiffCardsTest, NoCommentStartsOnADecorationRowAloneOrWithoutAHost)
{
    // Thirty lines with one change in the middle: folds above and below it.
    QStringList right = Lines(30);
    right[15] = QStringLiteral("changed");
    view->SetDiff(DiffOf(Lines(30), right));
    view->SetCollapseUnchanged(true);
    test::SettleView();
    RowTextArea& editor = view->Panes().at(1)->Editor();
    editor.setFocus();
    editor.Select({0, 0}, {0, 0});
    // Makes sure that row 0 is a fold. If it were a line of text, the refusals below would not
    // show what they are meant to show.
    ASSERT_TRUE(view->Model()->Rows().front().IsDecoration());

    // Refused here for want of a host and of permission. After AllowComments only the fold is left
    // as the reason, so the second refusal is about the row.
    EXPECT_FALSE(view->StartComment());
    AllowComments(false);
    EXPECT_FALSE(view->StartComment());
    EXPECT_EQ(view->PendingComposer(), nullptr);

    view->SetCanComment(false);
    // A row with real text, so that the refusals below come from the missing permission and not
    // from the place.
    const int changed = RowOf(1, DiffSide::Right, 15);
    editor.Select({changed, 0}, {changed, 0});
    EXPECT_FALSE(view->StartComment());
    EXPECT_FALSE(view->StartFileComment());
}

TEST_F(DiffCardsTest, TheComposerCardTakesTheFocusAndKeepsItsTextAcrossRebuilds)
{
    AllowComments();
    ASSERT_TRUE(view->StartComment(DiffSide::Right, 4, 2));
    test::SettleView();
    ComposerCard* card = NewComposerCard();
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->Title().text(), QStringLiteral("Comment on lines 3\u20135"));
    auto* input = qobject_cast<QPlainTextEdit*>(card->Input());
    ASSERT_NE(input, nullptr);
    EXPECT_EQ(input->objectName(), QStringLiteral("Composer:new"));
    EXPECT_TRUE(input->hasFocus());
    QTest::keyClicks(input, QStringLiteral("half a thought"));
    // One request, since no thread card is shown yet to ask for a reply composer.
    ASSERT_EQ(host.Requests.size(), 1u);
    EXPECT_EQ(host.Requests[0].AnchoredText, QStringLiteral("line 2\nline 3\nchanged 4"));
    EXPECT_TRUE(static_cast<bool>(host.Requests[0].Close));

    // Comparing the card's address shows that it was moved and not made again; a new card with the
    // same text copied over would fail.
    const auto stillThere = [&](const char* step) {
        SCOPED_TRACE(step);
        test::SettleView();
        EXPECT_EQ(NewComposerCard(), card);
        EXPECT_EQ(input->toPlainText(), QStringLiteral("half a thought"));
        // No new composer was asked for the new comment (thread cards ask for replies).
        EXPECT_EQ(std::count_if(host.Requests.begin(), host.Requests.end(),
                                [](const ComposerRequest& r) { return test::FakeCommentHost::NameOf(r) == u"new"; }),
                  1);
    };
    view->Rebuild(true);
    stillThere("a rebuild");
    // The thread card asks for a reply composer of its own, so from here on the requests are
    // counted by name.
    ShowItems({Thread(), Suggestion()});
    stillThere("new items");
    // A change of layout replaces the arrangement of panes the card sits in, which is the hardest
    // case for keeping the widget.
    view->SetLayout(DiffLayout::Unified);
    stillThere("a layout switch");
    view->SetLayout(DiffLayout::SideBySide);
    stillThere("and back");

    // Closing it (what the composer does when done) drops the card.
    host.Requests[0].Close();
    // The card is taken away by the rebuild that follows, so the view must settle before it is
    // looked for.
    test::SettleView();
    EXPECT_EQ(view->PendingComposer(), nullptr);
    EXPECT_EQ(NewComposerCard(), nullptr);
}

TEST_F(DiffCardsTest, ANewDiffDropsTheComposerAndTheEditingButKeepsToggles)
{
    AllowComments();
    ShowItems({Thread(ThreadStatus::Resolved)});
    // A resolved thread starts folded, so this one toggle makes it expanded.
    view->ToggleThread(QStringLiteral("T"));
    // The key of a published comment is the thread id, a newline and the comment id.
    view->StartEditing(QStringLiteral("T\nc1"));
    ASSERT_TRUE(view->StartFileComment());
    test::SettleView();
    ComposerCard* card = NewComposerCard();
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->Title().text(), QStringLiteral("Comment on this file"));
    EXPECT_TRUE(view->StateFor(view->Diff(), *Thread(ThreadStatus::Resolved)).Expanded);

    // The pending comment and the editing belong to the old diff and are dropped with it. Toggles
    // are kept by thread id and hold for the next diff.
    view->SetDiff(DiffOf(Lines(12), Lines(13)));
    test::SettleView();
    EXPECT_EQ(view->PendingComposer(), nullptr);
    EXPECT_EQ(view->EditingId(), std::nullopt);
    EXPECT_EQ(NewComposerCard(), nullptr);
    EXPECT_TRUE(view->ToggledCards().contains(QStringLiteral("T")));
    EXPECT_TRUE(view->StateFor(view->Diff(), *Thread(ThreadStatus::Resolved)).Expanded);
    // A second toggle takes the first one back, and the resolved thread is folded again.
    view->ToggleThread(QStringLiteral("T"));
    EXPECT_FALSE(view->StateFor(view->Diff(), *Thread(ThreadStatus::Resolved)).Expanded);
}

TEST_F(DiffCardsTest, AHostWithoutComposersGivesNoComposerCard)
{
    AllowComments(false);
    ASSERT_TRUE(view->StartComment(DiffSide::Left, 1, 1));
    test::SettleView();
    // The pending item is kept although the host gave no widget for it; only the card is missing.
    // The host was still asked once.
    EXPECT_NE(view->PendingComposer(), nullptr);
    EXPECT_EQ(NewComposerCard(), nullptr);
    EXPECT_EQ(host.Requests.size(), 1u);
    EXPECT_EQ(host.Requests[0].AnchoredText, std::nullopt);
}

TEST_F(DiffCardsTest, ACardIsKeptWhileItsItemAndStateStayEqual)
{
    AllowComments();
    ASSERT_TRUE(view->StartComment(DiffSide::Right, 2, 2));
    test::SettleView();
    ComposerCard* card = NewComposerCard();
    // The very item the control holds, with the diff it shows: nothing differs, so the cached card
    // must come back.
    const DiffInlineItemList items{view->PendingComposer()};
    EXPECT_EQ(view->CardsFor(view->Diff(), items), std::vector<InlineCard*>{card});

    // An equal item, another object: the same card.
    const DiffInlineItemList equal{std::make_shared<DiffComposerItem>(DiffComposerItem::NewId, DiffSide::Right, 2, 2)};
    EXPECT_EQ(view->CardsFor(view->Diff(), equal), std::vector<InlineCard*>{card});

    // Another state (the anchored text of another diff): a new card.
    const std::vector<InlineCard*> other = view->CardsFor(DiffOf(Lines(3), Lines(4, QStringLiteral("other "))), equal);
    ASSERT_EQ(other.size(), 1u);
    EXPECT_NE(other.front(), card);
    // This card was made only for the comparison and sits in no pane, so the test deletes it.
    delete other.front();

    // A cleared cache makes the card anew at the next rebuild.
    view->ClearCardCache();
    view->Rebuild(true);
    test::SettleView();
    EXPECT_NE(NewComposerCard(), nullptr);
    // Three in all: the first card, the card for the other diff and the one made after the cache
    // was cleared. The two lookups that returned the same card asked for nothing.
    EXPECT_EQ(host.Requests.size(), 3u);
}

TEST_F(DiffCardsTest, TheEditingKeyBelongsToOneItem)
{
    const auto thread = Thread();
    const auto draft = DraftItem();
    const auto suggestion = Suggestion();
    const auto composer = std::make_shared<DiffComposerItem>(DiffComposerItem::NewId, DiffSide::Right, 1, 1);
    // A suggestion is edited under its full key, which is also its item's id, not under the short
    // id "s1".
    const QString key = suggestion->Id;
    struct Case
    {
        const char* Name;
        std::optional<QString> Key;
        // What EditingIn must return for each item: the key itself if it belongs to that item,
        // otherwise nothing.
        std::optional<QString> Thread, Draft, Suggestion, Composer;
    };
    // The control holds a single key, and each item decides whether it is meant. A thread answers
    // to its comments and its pending replies, but not to its bare id, and "t" does not match "T"
    // because case counts. The new comment's composer never counts as being edited.
    const Case cases[] = {
        {"nothing edited", std::nullopt, {}, {}, {}, {}},
        {"a published comment", QStringLiteral("T\nc2"), QStringLiteral("T\nc2"), {}, {}, {}},
        {"a pending reply", QStringLiteral("r1"), QStringLiteral("r1"), {}, {}, {}},
        {"a draft", QStringLiteral("d1"), {}, QStringLiteral("d1"), {}, {}},
        {"a suggestion", key, {}, {}, key, {}},
        {"the thread id alone", QStringLiteral("T"), {}, {}, {}, {}},
        {"another case", QStringLiteral("t\nc2"), {}, {}, {}, {}},
        {"the composer's id", DiffComposerItem::NewId, {}, {}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        if (c.Key)
            view->StartEditing(*c.Key);
        else
            view->StopEditing();
        EXPECT_EQ(view->EditingIn(*thread), c.Thread);
        EXPECT_EQ(view->EditingIn(*draft), c.Draft);
        EXPECT_EQ(view->EditingIn(*suggestion), c.Suggestion);
        EXPECT_EQ(view->EditingIn(*composer), c.Composer);
    }
}

TEST_F(DiffCardsTest, TheAnchoredTextIsTheRightSidesLines)
{
    const FileDiffPtr diff = SmallChange();
    struct Case
    {
        const char* Name;
        DiffSide Side;
        int First;
        int Last;
        std::optional<QString> Text;
    };
    const Case cases[] = {
        {"right lines 4 to 6", DiffSide::Right, 4, 6, QStringLiteral("changed 4\nline 5\nline 6")},
        {"one line", DiffSide::Right, 7, 7, QStringLiteral("added 7")},
        {"left lines have none", DiffSide::Left, 4, 6, std::nullopt},
        {"a file comment has none", DiffSide::Right, -1, -1, std::nullopt},
        {"a range past the end is cut", DiffSide::Right, 9, 40, QStringLiteral("line 8\nline 9")},
        {"a range wholly past the end has none", DiffSide::Right, 20, 40, std::nullopt},
        {"a negative start reads from the top", DiffSide::Right, -3, 0, QStringLiteral("line 0")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // The item takes its last line before its first.
        const DiffComposerItem item(DiffComposerItem::NewId, c.Side, c.Last, c.First);
        EXPECT_EQ(DiffView::AnchoredText(diff, item), c.Text);
    }
    // Without a diff there are no lines to read, so the answer is again no text.
    EXPECT_EQ(DiffView::AnchoredText(nullptr, *Suggestion()), std::nullopt);
}

TEST_F(DiffCardsTest, AStateSaysExpandedCommentsAnchoredTextAndEditing)
{
    const auto open = Thread();
    const auto resolved = Thread(ThreadStatus::Resolved);
    const FileDiffPtr diff = view->Diff();

    InlineCardState state = view->StateFor(diff, *open);
    // In order: expanded, may comment, the anchored text and the editing key.
    EXPECT_EQ(state, (InlineCardState{true, false, QStringLiteral("line 3\nchanged 4\nline 5"), std::nullopt}));
    EXPECT_FALSE(view->StateFor(diff, *resolved).Expanded);

    // A host alone, or comments allowed alone, is not enough to comment.
    view->SetCanComment(true);
    // Commenting needs the host and the permission together; each is tried alone before both are
    // set.
    EXPECT_FALSE(view->StateFor(diff, *open).CanComment);
    view->SetCanComment(false);
    view->SetCommentHost(&host);
    EXPECT_FALSE(view->StateFor(diff, *open).CanComment);
    view->SetCanComment(true);
    EXPECT_TRUE(view->StateFor(diff, *open).CanComment);

    // A toggle does not store "expanded" but turns the default of the status around: a resolved
    // thread opens and an active one folds. That is why both are checked after this one call.
    view->ToggleThread(QStringLiteral("T"));
    view->StartEditing(QStringLiteral("r1"));
    state = view->StateFor(diff, *resolved);
    EXPECT_TRUE(state.Expanded);
    EXPECT_EQ(state.Editing, QStringLiteral("r1"));
    EXPECT_FALSE(view->StateFor(diff, *open).Expanded);
    EXPECT_EQ(view->StateFor(diff, *DraftItem()).AnchoredText, std::nullopt);
}

TEST_F(DiffCardsTest, ThreadActionsAskForComposersAndEditInPlace)
{
    AllowComments();
    const auto thread = Thread();
    const FileDiffPtr diff = view->Diff();
    host.OwnAuthors = {QStringLiteral("ann")};

    // Each call to ActionsFor asks the host for a new reply composer. No card takes it over here,
    // so the test has to delete it.
    ThreadCardActions actions = view->ActionsFor(*thread, view->StateFor(diff, *thread));
    ASSERT_NE(actions.Composer, nullptr);
    EXPECT_EQ(actions.Composer->objectName(), QStringLiteral("Composer:T"));
    EXPECT_EQ(actions.EditComposer, nullptr);
    ASSERT_EQ(host.Requests.size(), 1u);
    // The request carries the whole anchored range, 3 to 5, and not just the line the card sits
    // under.
    EXPECT_EQ(host.Requests[0], (ComposerRequest{QStringLiteral("T"), DiffSide::Right, 3, 5, QStringLiteral("line 3\nchanged 4\nline 5"), {}}));
    EXPECT_TRUE(actions.IsOwnComment(thread->Thread.Comments[0]));
    EXPECT_FALSE(actions.IsOwnComment(thread->Thread.Comments[1]));
    delete actions.Composer;

    struct Case
    {
        const char* Name;
        std::function<void(const ThreadCardActions&)> Act;
        QString Key;
        std::optional<QString> ThreadId, CommentId, DraftId;
    };
    // The first case edits c2, which is bob's, while the user is ann: the callback only sets the
    // key, and whose comment it is gets answered separately by IsOwnComment.
    const Case cases[] = {
        {"editing a published comment", [&](const ThreadCardActions& a) { a.Edit(thread->Thread.Comments[1]); }, QStringLiteral("T\nc2"),
         QStringLiteral("T"), QStringLiteral("c2"), std::nullopt},
        {"editing a pending reply", [&](const ThreadCardActions& a) { a.EditDraft(thread->PendingReplies->front()); }, QStringLiteral("r1"),
         std::nullopt, std::nullopt, QStringLiteral("r1")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        ThreadCardActions start = view->ActionsFor(*thread, view->StateFor(diff, *thread));
        // Only the callbacks of this first set are wanted. Starting to edit creates no widget; the
        // edit composer comes with the next ActionsFor.
        delete start.Composer;
        c.Act(start);
        EXPECT_EQ(view->EditingId(), c.Key);
        host.Requests.clear();
        ThreadCardActions editing = view->ActionsFor(*thread, view->StateFor(diff, *thread));
        ASSERT_EQ(host.Requests.size(), 2u);
        // The reply composer is asked for first and the edit composer second, so index 1 is the
        // one to look at. The requests were cleared above to make this hold for each case.
        const ComposerRequest& edit = host.Requests[1];
        EXPECT_EQ(edit.ThreadId, c.ThreadId);
        EXPECT_EQ(edit.CommentId, c.CommentId);
        // A pending reply is named by its draft id alone, without the thread it answers.
        EXPECT_EQ(edit.DraftId, c.DraftId);
        EXPECT_EQ(edit.SuggestionKey, std::nullopt);
        ASSERT_NE(editing.EditComposer, nullptr);
        // The edit composer closes the editing.
        edit.Close();
        EXPECT_EQ(view->EditingId(), std::nullopt);
        delete editing.Composer;
        delete editing.EditComposer;
    }
}

TEST_F(DiffCardsTest, DraftAndSuggestionActionsFollowThePermissions)
{
    const auto draft = DraftItem();
    const auto suggestion = Suggestion();
    const FileDiffPtr diff = view->Diff();

    // Without a host: no actions for any card; with one but comments not allowed, only a
    // suggestion's rating and dismissal.
    EXPECT_FALSE(view->Cards().CardActionsFor(*draft, view->StateFor(diff, *draft)));
    EXPECT_FALSE(view->Cards().CardActionsFor(*suggestion, view->StateFor(diff, *suggestion)));
    view->SetCommentHost(&host);
    EXPECT_FALSE(view->Cards().CardActionsFor(*draft, view->StateFor(diff, *draft)));
    // Rating and dismissing post nothing to the review, so they are there as soon as a host is
    // set. The other callbacks stay empty and the composer null.
    std::optional<SuggestionCardActions> rating = view->Cards().CardActionsFor(*suggestion, view->StateFor(diff, *suggestion));
    ASSERT_TRUE(rating);
    EXPECT_FALSE(rating->Post || rating->AddToReview || rating->Edit || rating->EditComposer);
    rating->React(SuggestionReaction::Liked);
    // No reaction at all is passed on too, and reaches the host as "none".
    rating->React(std::nullopt);
    rating->Dismiss();
    EXPECT_EQ(host.Calls, (QStringList{QStringLiteral("ReactToSuggestion %1 Liked").arg(suggestion->Id),
                                       QStringLiteral("ReactToSuggestion %1 none").arg(suggestion->Id),
                                       QStringLiteral("DismissSuggestion ") + suggestion->Id}));

    AllowComments();
    const std::optional<ThreadCardActions> drafts = view->Cards().CardActionsFor(*draft, view->StateFor(diff, *draft));
    ASSERT_TRUE(drafts);
    // A draft uses the same action type as a thread but has no published comment, so replying,
    // ownership, editing a comment and deleting one are left empty.
    EXPECT_EQ(drafts->Composer, nullptr);
    EXPECT_FALSE(drafts->IsOwn || drafts->Edit || drafts->Delete);
    ASSERT_TRUE(drafts->SetStatus && drafts->EditDraft && drafts->DiscardDraft);
    drafts->SetStatus(ThreadStatus::Resolved);
    drafts->EditDraft(draft->Draft);
    EXPECT_EQ(view->EditingId(), QStringLiteral("d1"));
    host.Requests.clear();
    ThreadCardActions editing = view->ActionsFor(*draft, view->StateFor(diff, *draft));
    // A draft asks for no reply composer, so its edit composer is the first and only request,
    // unlike a thread's.
    ASSERT_EQ(host.Requests.size(), 1u);
    EXPECT_EQ(host.Requests[0], (ComposerRequest{std::nullopt, DiffSide::Left, 1, 2, std::nullopt, {}, std::nullopt, QStringLiteral("d1")}));
    delete editing.EditComposer;

    SuggestionCardActions posting = view->ActionsFor(*suggestion, view->StateFor(diff, *suggestion));
    ASSERT_TRUE(posting.Post && posting.AddToReview && posting.Edit);
    // The draft's key is still set at this point, and it does not match the suggestion, so no edit
    // composer is made for it.
    EXPECT_EQ(posting.EditComposer, nullptr);
    // Moves the control's single editing key from the draft to the suggestion.
    posting.Edit();
    EXPECT_EQ(view->EditingId(), suggestion->Id);
    host.Requests.clear();
    SuggestionCardActions edited = view->ActionsFor(*suggestion, view->StateFor(diff, *suggestion));
    ASSERT_EQ(host.Requests.size(), 1u);
    EXPECT_EQ(host.Requests[0].SuggestionKey, suggestion->Id);
    EXPECT_EQ(host.Requests[0].ThreadId, std::nullopt);
    EXPECT_EQ(host.Requests[0].AnchoredText, QStringLiteral("added 7"));
    ASSERT_NE(edited.EditComposer, nullptr);
    delete edited.EditComposer;
}

TEST_F(DiffCardsTest, AWheelOverAThreadCardThatNeedsNoScrollingScrollsTheDiff)
{
    // With 300 lines the diff is far taller than the view, so there is room to scroll down.
    QStringList right = Lines(300);
    right[5] = QStringLiteral("changed 5");
    view->SetDiff(DiffOf(Lines(300), right));
    ShowItems({Thread()});
    auto* card = view->findChild<QWidget*>(QStringLiteral("Card:T"));
    ASSERT_NE(card, nullptr);
    // The card's own scroll area is where the wheel arrives. The short thread fits in it, so it
    // has nothing to scroll and must let the event pass.
    auto* scroll = card->findChild<QWidget*>(QStringLiteral("Scroll"));
    ASSERT_NE(scroll, nullptr);
    RowTextArea& editor = view->Panes().back()->Editor();
    // Starts at the top, so any offset above 0 at the end comes from the wheel.
    ASSERT_EQ(editor.ScrollOffset().y(), 0);
    const QPoint at(10, 10);
    // A delta of -120 is one notch of an ordinary wheel, turned towards the user, which scrolls
    // down. The event needs the position both within the widget and on the screen.
    QWheelEvent wheel(at, scroll->mapToGlobal(at), {}, QPoint(0, -120), Qt::NoButton, {}, Qt::NoScrollPhase, false);
    // As the platform delivers it (spontaneous, which sendEvent would clear): a wheel
    // nobody takes goes on to the parents.
    QSpontaneKeyEvent::setSpontaneous(&wheel);
    QApplication::instance()->notify(scroll, &wheel);
    test::SettleView();
    EXPECT_GT(editor.ScrollOffset().y(), 0);
}

} // namespace
} // namespace velmor
