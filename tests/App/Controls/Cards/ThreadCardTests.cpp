// Thread and draft cards offscreen: their texts, pills, row estimates, menus, pending
// blocks and the calls their buttons make.
#include "App/Controls/Diff/DiffViewTestSupport.h"

#include "App/Controls/Cards/Avatar.h"
#include "App/Controls/Cards/DraftCard.h"
#include "App/Controls/Cards/ThreadCard.h"
#include "App/Controls/Cards/CardParts.h"
#include "App/Controls/Cards/CardScrollArea.h"
#include "App/Controls/Cards/CardText.h"
#include "App/Controls/Markdown/MarkdownBody.h"
#include "App/Controls/Model/DiffThread.h"
#include "App/Controls/Pill.h"
#include "App/Controls/Widgets/ElidedLabel.h"
#include "App/Controls/Widgets/Flyout.h"
#include "App/Themes/ResourceKeys.h"
#include "Foundation/ManualTimeProvider.h"

#include <QAbstractButton>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

namespace velmor {
namespace {

// Checks thread cards and draft cards offscreen: header texts, pills, row estimates, menus, focus
// order, scrolling and button calls. Comment, Reply and ThreadOf build the model, RecordedActions
// supplies callbacks that log to `Calls`, and the fixture's Card joins them with a manual clock
// and a toggle counter. Tests find widgets by object name, where comment and pending blocks carry
// the id of what they show. The clock stands at this fixed instant and comments are dated relative
// to it, so the ages shown do not depend on when the tests run.
const TimePoint Now = TimePoint::FromUnixSeconds(1'800'000'000);

// `author` serves as both the id and the display name. Tests that need the two to differ overwrite
// Author afterwards. `system` marks a service note, which the card leaves out of its counts.
ReviewComment Comment(const QString& id, const QString& author, const QString& content, bool system = false)
{
    // Published three hours before `Now`.
    return {id, {author, author}, content, TimePoint::FromUnixSeconds(1'800'000'000 - 3 * 3600), system};
}

// Belongs to thread "T", the id ThreadOf gives its thread. The draft card test resets ThreadId to
// get a draft that starts a thread instead of answering one.
CommentDraft Reply(const QString& id, const QString& content)
{
    CommentDraft draft;
    draft.Id = id;
    draft.ThreadId = QStringLiteral("T");
    draft.Content = content;
    return draft;
}

std::shared_ptr<const DiffThread> ThreadOf(ThreadStatus status, std::vector<ReviewComment> comments, std::vector<CommentDraft> replies = {})
{
    ReviewThread thread{QStringLiteral("T"), ThreadAnchor{QStringLiteral("a.txt"), ThreadSide::Right, 3, 4}, status, std::move(comments)};
    return std::make_shared<DiffThread>(QStringLiteral("T"), DiffSide::Right, 4, std::move(thread),
                                        std::make_shared<const std::vector<CommentDraft>>(std::move(replies)));
}

// Actions that write down what they are asked.
struct RecordedActions
{
    // Keeps the order of calls, so comparing it with a list also catches a call made twice or in
    // the wrong order.
    QStringList Calls;
    // Ids of the authors that count as the user. The comparison is exact, including case.
    QSet<QString> Own;

    // The lambdas capture this object's address, so it must stay in place and outlive the cards
    // that use them. The composers are created only on request and have no parent, so each card
    // needs a fresh call. SetStatus and the others are always set; a read-only card is made by
    // passing no actions at all.
    ThreadCardActions Make(bool withComposers = false, bool withEditor = false)
    {
        ThreadCardActions actions;
        if (withComposers)
            actions.Composer = new QPlainTextEdit;
        if (withEditor) {
            actions.EditComposer = new QPlainTextEdit;
            actions.EditComposer->setObjectName(QStringLiteral("Editor"));
        }
        actions.SetStatus = [this](ThreadStatus status) { Calls.append(QStringLiteral("SetStatus ") + EnumName(status)); };
        // Looks in Own at the time of the call, so what counts is what the set holds when the card
        // asks, not when Make ran.
        actions.IsOwn = [this](const ReviewComment& comment) { return Own.contains(comment.Author.Id); };
        actions.Edit = [this](const ReviewComment& comment) { Calls.append(QStringLiteral("Edit ") + comment.Id); };
        actions.Delete = [this](const ReviewComment& comment) { Calls.append(QStringLiteral("Delete ") + comment.Id); };
        actions.EditDraft = [this](const CommentDraft& draft) { Calls.append(QStringLiteral("EditDraft ") + draft.Id); };
        actions.DiscardDraft = [this](const CommentDraft& draft) { Calls.append(QStringLiteral("DiscardDraft ") + draft.Id); };
        return actions;
    }
};

class ThreadCardTest : public ::testing::Test
{
protected:
    // The toggle callback only counts and does not rebuild or refold the card. A test therefore
    // sees that a fold was asked for, while the card itself stays in the state it was built with.
    std::unique_ptr<ThreadCard> Card(std::shared_ptr<const DiffThread> item, InlineCardState state,
                                     std::optional<ThreadCardActions> actions = std::nullopt)
    {
        auto card = std::make_unique<ThreadCard>(std::move(item), std::move(state), [this] { ++toggles; }, time, std::move(actions), *registry);
        card->resize(600, 400);
        return card;
    }

    // Takes any widget as the root, so a search can be narrowed to one comment's block. This
    // matters because names such as "Body" and "CommentMenu" occur once per block, and a search
    // from the card would return whichever comes first.
    template <typename T = QWidget>
    static T* Find(const QWidget& card, const QString& name)
    {
        return card.findChild<T*>(name);
    }

    std::unique_ptr<ResourceRegistry> registry = test::DiffRegistry();
    // Stands still at `Now` unless a test moves it, and it is shared by reference with the cards.
    ManualTimeProvider time{Now};
    RecordedActions recorded;
    int toggles = 0;
};

TEST_F(ThreadCardTest, TheHeaderSaysStatusCountAndForAFoldedResolvedThreadAPreview)
{
    // The line break is there for the preview, which must stop after "looks good" and leave out
    // the second line.
    const std::vector<ReviewComment> one{Comment(QStringLiteral("c1"), QStringLiteral("dev"), QStringLiteral("looks good\nand thanks"))};
    const std::vector<ReviewComment> two{Comment(QStringLiteral("c1"), QStringLiteral("dev"), QStringLiteral("a")),
                                         Comment(QStringLiteral("c2"), QStringLiteral("ann"), QStringLiteral("b"))};
    const std::vector<ReviewComment> notes{Comment(QStringLiteral("n1"), QStringLiteral("bot"), QStringLiteral("pushed"), true)};
    struct Case
    {
        const char* Name;
        ThreadStatus Status;
        std::vector<ReviewComment> Comments;
        bool Expanded;
        QString Header;
    };
    // Only a thread that is both folded and resolved gets the tick and the preview. "Won't fix"
    // with two comments previews the first one, "dev: a", not the latest. Service notes are not
    // counted, so the last row reads "0 comments" and ends in a bare separator because there is no
    // comment left to preview.
    const Case cases[] = {
        {"folded and resolved", ThreadStatus::Resolved, one, false, QStringLiteral("\u2713 Resolved · 1 comment · dev: looks good")},
        {"folded, won't fix", ThreadStatus::WontFix, two, false, QStringLiteral("\u2713 Won't fix · 2 comments · dev: a")},
        {"folded and unresolved", ThreadStatus::Active, two, false, QStringLiteral("Active · 2 comments")},
        {"expanded and resolved", ThreadStatus::Closed, one, true, QStringLiteral("Closed · 1 comment")},
        {"pending", ThreadStatus::Pending, one, true, QStringLiteral("Pending · 1 comment")},
        {"service notes only", ThreadStatus::Active, notes, true, QStringLiteral("Active · 0 comments")},
        {"an unknown status reads as active", ThreadStatus::Unknown, one, false, QStringLiteral("Active · 1 comment")},
        {"by design, folded, notes only", ThreadStatus::ByDesign, notes, false, QStringLiteral("\u2713 By design · 0 comments · ")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const ReviewThread thread{QStringLiteral("T"), std::nullopt, c.Status, c.Comments};
        // HeaderText is static, so the wording is checked without building a card; `Expanded` is
        // passed in, not read from a widget.
        EXPECT_EQ(ThreadCard::HeaderText(thread, c.Expanded), c.Header);
    }
}

TEST_F(ThreadCardTest, StatusNamesAndPills)
{
    struct Case
    {
        ThreadStatus Status;
        QString Name;
        QString Pill;
        QStringView Key;
    };
    // Name and pill text are separate mappings. Active, Pending and Unknown share the pill
    // "Unresolved" in the accent colour, although Pending keeps its own name. The Comment status
    // is named "Active" but takes the dim colour, because the pill goes by whether the thread is
    // unresolved and not by the name.
    const Case cases[] = {
        {ThreadStatus::Active, QStringLiteral("Active"), QStringLiteral("Unresolved"), ResourceKeys::DiffCommentAccent},
        {ThreadStatus::Pending, QStringLiteral("Pending"), QStringLiteral("Unresolved"), ResourceKeys::DiffCommentAccent},
        {ThreadStatus::Unknown, QStringLiteral("Active"), QStringLiteral("Unresolved"), ResourceKeys::DiffCommentAccent},
        {ThreadStatus::Resolved, QStringLiteral("Resolved"), QStringLiteral("Resolved"), ResourceKeys::DiffDimForeground},
        {ThreadStatus::WontFix, QStringLiteral("Won't fix"), QStringLiteral("Won't fix"), ResourceKeys::DiffDimForeground},
        {ThreadStatus::ByDesign, QStringLiteral("By design"), QStringLiteral("By design"), ResourceKeys::DiffDimForeground},
        {ThreadStatus::Closed, QStringLiteral("Closed"), QStringLiteral("Closed"), ResourceKeys::DiffDimForeground},
        {ThreadStatus::Comment, QStringLiteral("Active"), QStringLiteral("Active"), ResourceKeys::DiffDimForeground},
        // A status outside the table reads as active; it counts as resolved like any other.
        {static_cast<ThreadStatus>(42), QStringLiteral("Active"), QStringLiteral("Active"), ResourceKeys::DiffDimForeground},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(EnumName(c.Status).toStdString());
        EXPECT_EQ(ThreadCard::StatusName(c.Status), c.Name);
        // StatusPill hands back a raw pointer and is given no parent here, so the test takes
        // ownership to have the pill deleted at the end of each round.
        const std::unique_ptr<Pill> pill(ThreadCard::StatusPill({QStringLiteral("T"), std::nullopt, c.Status, {}}, *registry));
        EXPECT_EQ(pill->Text(), c.Pill);
        EXPECT_EQ(pill->TextKey(), c.Key.toString());
        EXPECT_EQ(pill->BorderKey(), c.Key.toString());
        EXPECT_EQ(pill->Look().TextSize, 11.5);
    }
}

TEST_F(ThreadCardTest, RowEstimates)
{
    // 130 characters count as 3 rows in the estimate, which fits 60 characters a row: 60, 60 and
    // 10.
    const QString long130(130, QLatin1Char('x'));
    struct Case
    {
        const char* Name;
        std::vector<ReviewComment> Comments;
        bool Expanded;
        bool CanComment;
        int Rows;
    };
    // An expanded card counts 1 row for itself, 3 plus the text rows for each comment, and 3 more
    // when commenting is allowed. Three lines with an empty one in the middle give 1 + (3 + 3) =
    // 7. The last row has 2400 characters, 40 rows of 60, and is cut to 30. A folded card is 2
    // rows however long its text, which is below the least of 3 seen for the expanded card with
    // service notes only.
    const Case cases[] = {
        {"two comments of 1 and 130 characters, comments allowed: 1 + (3 + 1) + (3 + 3) + 3",
         {Comment(QStringLiteral("a"), QStringLiteral("x"), QStringLiteral("y")), Comment(QStringLiteral("b"), QStringLiteral("x"), long130)},
         true, true, 14},
        {"folded", {Comment(QStringLiteral("a"), QStringLiteral("x"), long130)}, false, true, 2},
        {"empty lines count one row each", {Comment(QStringLiteral("a"), QStringLiteral("x"), QStringLiteral("one\n\nthree"))}, true, false, 7},
        {"service notes do not count, and the least is 3", {Comment(QStringLiteral("a"), QStringLiteral("x"), long130, true)}, true, false, 3},
        {"the most is 30", {Comment(QStringLiteral("a"), QStringLiteral("x"), QString(60 * 40, QLatin1Char('z')))}, true, true, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Every case also carries a long pending reply. None of the expected numbers has room for
        // it, so this shows that replies are left out of the estimate.
        const auto item = ThreadOf(ThreadStatus::Active, c.Comments, {Reply(QStringLiteral("r"), long130)});
        const auto card = Card(item, {c.Expanded, c.CanComment, std::nullopt, std::nullopt});
        EXPECT_EQ(card->EstimateRows(), c.Rows);
    }
}

TEST_F(ThreadCardTest, OnlyTheUsersOwnCommentsHaveAMenuAndNotWhileEdited)
{
    recorded.Own = {QStringLiteral("me")};
    const auto item = ThreadOf(ThreadStatus::Active, {Comment(QStringLiteral("c1"), QStringLiteral("me"), QStringLiteral("mine")),
                                                      Comment(QStringLiteral("c2"), QStringLiteral("ann"), QStringLiteral("hers"))});
    struct Case
    {
        const char* Name;
        bool WithActions;
        std::optional<QString> Editing;
        bool MenuOnMine;
    };
    // A comment's editing key is the thread id, a line break and the comment id, as in "T\nc1".
    // The last row edits the other user's comment, to show that only the block being edited loses
    // its menu and not every block on the card.
    const Case cases[] = {
        {"with actions", true, std::nullopt, true},
        {"read-only", false, std::nullopt, false},
        {"while the comment is edited", true, QStringLiteral("T\nc1"), false},
        {"while another one is edited", true, QStringLiteral("T\nc2"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // The editor is created only when the state names something to edit, so card and actions
        // agree on whether one is open.
        const auto card = Card(item, {true, true, std::nullopt, c.Editing},
                               c.WithActions ? std::optional(recorded.Make(false, c.Editing.has_value())) : std::nullopt);
        const QWidget* mine = Find(*card, QStringLiteral("CommentBlock:c1"));
        const QWidget* hers = Find(*card, QStringLiteral("CommentBlock:c2"));
        ASSERT_TRUE(mine && hers);
        // Searched inside the block and not from the card, since a menu on the other comment would
        // otherwise answer for this one.
        EXPECT_EQ(mine->findChild<QWidget*>(QStringLiteral("CommentMenu")) != nullptr, c.MenuOnMine);
        EXPECT_EQ(hers->findChild<QWidget*>(QStringLiteral("CommentMenu")), nullptr);
        // The edited comment shows the editor in place of its body.
        const QWidget* edited = c.Editing == u"T\nc1" ? mine : c.Editing ? hers : nullptr;
        // For "T\nc2" the edited block belongs to the other user. The card does not ask again who
        // owns it: the key alone decides where the editor goes.
        if (edited) {
            EXPECT_NE(edited->findChild<QWidget*>(QStringLiteral("Editor")), nullptr);
            EXPECT_EQ(edited->findChild<MarkdownBody*>(QStringLiteral("Body")), nullptr);
        }
    }
}

TEST_F(ThreadCardTest, TheMenuEditsAndDeletesAfterTheConfirmationClosed)
{
    recorded.Own = {QStringLiteral("me")};
    const auto item = ThreadOf(ThreadStatus::Active, {Comment(QStringLiteral("c1"), QStringLiteral("me"), QStringLiteral("mine"))});
    // These two start with the values that would fail the checks at the end. If the deletion never
    // runs, the pointer stays null and the flag stays true, so the test cannot pass by accident.
    Flyout* shownWhenDeleting = nullptr;
    bool visibleWhenDeleting = true;
    // Declared before the lambda that refers to it and filled in afterwards. The lambda reads it
    // only when the deletion runs, and by then the card exists.
    std::unique_ptr<ThreadCard> card;
    // The deletion looks at the confirmation as it runs.
    ThreadCardActions actions = recorded.Make();
    // Replaces the recorded Delete before the card is built. The card receives its own copy of the
    // actions, so a change made to this variable later would not reach it.
    actions.Delete = [&](const ReviewComment& comment) {
        shownWhenDeleting = card->Confirmation();
        visibleWhenDeleting = shownWhenDeleting && shownWhenDeleting->isVisible();
        recorded.Calls.append(QStringLiteral("Delete ") + comment.Id);
    };
    card = Card(item, {true, true, std::nullopt, std::nullopt}, actions);
    // The confirmation is a child of the card, and its visibility is checked below, so the card
    // has to be on screen first.
    card->show();

    auto* button = Find<QAbstractButton>(*card, QStringLiteral("CommentMenu"));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), QStringLiteral("\u22EF"));
    EXPECT_EQ(button->accessibleName(), QStringLiteral("Comment actions"));
    auto* menu = button->findChild<QMenu*>();
    ASSERT_NE(menu, nullptr);
    QStringList items;
    for (const QAction* action : menu->actions())
        items.append(action->text());
    EXPECT_EQ(items, (QStringList{QStringLiteral("Edit"), QStringLiteral("Delete\u2026")}));

    // Triggers the actions directly, without opening the menu, which would bring a popup into the
    // test. The texts compared above establish that 0 is Edit and 1 is Delete.
    menu->actions()[0]->trigger();
    EXPECT_EQ(recorded.Calls, QStringList{QStringLiteral("Edit c1")});
    menu->actions()[1]->trigger();
    Flyout* confirmation = card->Confirmation();
    ASSERT_NE(confirmation, nullptr);
    EXPECT_EQ(confirmation->objectName(), QStringLiteral("ConfirmDelete"));
    EXPECT_EQ(confirmation->parent(), card.get());
    EXPECT_TRUE(confirmation->isVisible());
    // Still one call, the earlier edit: choosing Delete in the menu only opens the question and
    // must not delete anything yet.
    EXPECT_EQ(recorded.Calls.size(), 1);
    const auto* question = confirmation->findChild<QLabel*>();
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->text(), QStringLiteral("Delete this comment for everyone?"));
    auto* confirm = confirmation->findChild<QAbstractButton*>(QStringLiteral("ConfirmDeleteButton"));
    ASSERT_NE(confirm, nullptr);
    EXPECT_EQ(confirm->text(), QStringLiteral("Delete"));
    QTest::mouseClick(confirm, Qt::LeftButton);
    EXPECT_EQ(recorded.Calls, (QStringList{QStringLiteral("Edit c1"), QStringLiteral("Delete c1")}));
    // While the deletion ran, the card still returned the same confirmation object, and it was
    // already hidden. The order is therefore hide first, then call Delete, so a callback that
    // replaces the card does not do so under an open flyout.
    EXPECT_EQ(shownWhenDeleting, confirmation);
    EXPECT_FALSE(visibleWhenDeleting);
}

TEST_F(ThreadCardTest, PendingRepliesOfferEditAndDiscardUnlessOneIsEdited)
{
    const auto item = ThreadOf(ThreadStatus::Active, {Comment(QStringLiteral("c1"), QStringLiteral("ann"), QStringLiteral("hi"))},
                               {Reply(QStringLiteral("r1"), QStringLiteral("first")), Reply(QStringLiteral("r2"), QStringLiteral("second"))});
    struct Case
    {
        const char* Name;
        bool WithActions;
        std::optional<QString> Editing;
        // Ids of the replies that must show both links. The same list later produces the calls
        // expected from clicking them.
        QStringList Linked;
        // The reply that must show the editor in place of its body. Left empty it matches no id,
        // so every block must then have a body.
        QString Edited;
    };
    // A pending reply is edited under its draft id alone, "r2", unlike a published comment, whose
    // key also holds the thread id. Editing r2 must leave the links of r1 in place.
    const Case cases[] = {
        {"with actions", true, std::nullopt, {QStringLiteral("r1"), QStringLiteral("r2")}, {}},
        {"read-only", false, std::nullopt, {}, {}},
        {"one of them edited", true, QStringLiteral("r2"), {QStringLiteral("r1")}, QStringLiteral("r2")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        recorded.Calls.clear();
        const auto card = Card(item, {true, true, std::nullopt, c.Editing},
                               c.WithActions ? std::optional(recorded.Make(false, c.Editing.has_value())) : std::nullopt);
        for (const QString& id : {QStringLiteral("r1"), QStringLiteral("r2")}) {
            SCOPED_TRACE(id.toStdString());
            const QWidget* block = Find(*card, QStringLiteral("PendingBlock:") + id);
            ASSERT_NE(block, nullptr);
            EXPECT_EQ(Find<CardText>(*block, QStringLiteral("PendingTitle"))->Text(), QStringLiteral("In your review"));
            EXPECT_EQ(Find<Pill>(*block, QStringLiteral("PendingPill"))->Text(), QStringLiteral("Pending"));
            auto* edit = Find<QAbstractButton>(*block, QStringLiteral("EditLink"));
            auto* discard = Find<QAbstractButton>(*block, QStringLiteral("DiscardLink"));
            // Fatal on purpose: once both checks pass, the two links are either both there or both
            // missing, so testing `edit` alone below also covers `discard`.
            ASSERT_EQ(edit != nullptr, c.Linked.contains(id));
            ASSERT_EQ(discard != nullptr, c.Linked.contains(id));
            EXPECT_EQ(Find(*block, QStringLiteral("Editor")) != nullptr, id == c.Edited);
            EXPECT_EQ(Find(*block, QStringLiteral("Body")) != nullptr, id != c.Edited);
            if (edit) {
                QTest::mouseClick(edit, Qt::LeftButton);
                QTest::mouseClick(discard, Qt::LeftButton);
            }
        }
        // Follows the order of the clicks: block by block, and edit before discard within a block.
        // With r1 and r2 linked that gives EditDraft r1, DiscardDraft r1, EditDraft r2,
        // DiscardDraft r2.
        QStringList expected;
        for (const QString& id : c.Linked)
            expected << QStringLiteral("EditDraft ") + id << QStringLiteral("DiscardDraft ") + id;
        EXPECT_EQ(recorded.Calls, expected);
    }
}

TEST_F(ThreadCardTest, TheFooterResolvesOrReactivatesAndHoldsTheReplyComposer)
{
    const std::vector<ReviewComment> comments{Comment(QStringLiteral("c1"), QStringLiteral("ann"), QStringLiteral("hi"))};
    // Each expected string joins the button's label and the calls its click made, as in
    // "Resolve|SetStatus Resolved". Pending and Unknown offer Resolve just like Active, while
    // every resolved kind goes back to plain Active, whatever it was before.
    const std::pair<ThreadStatus, QString> cases[] = {
        {ThreadStatus::Active, QStringLiteral("Resolve|SetStatus Resolved")},
        {ThreadStatus::Pending, QStringLiteral("Resolve|SetStatus Resolved")},
        {ThreadStatus::Unknown, QStringLiteral("Resolve|SetStatus Resolved")},
        {ThreadStatus::Resolved, QStringLiteral("Reactivate|SetStatus Active")},
        {ThreadStatus::WontFix, QStringLiteral("Reactivate|SetStatus Active")},
    };
    for (const auto& [status, expected] : cases) {
        SCOPED_TRACE(EnumName(status).toStdString());
        recorded.Calls.clear();
        ThreadCardActions actions = recorded.Make(true);
        // Kept as a pointer because the composer has no object name here; the check below needs to
        // know that this very widget landed in the footer.
        QWidget* composer = actions.Composer;
        const auto card = Card(ThreadOf(status, comments), {true, true, std::nullopt, std::nullopt}, actions);
        const QWidget* footer = Find(*card, QStringLiteral("Footer"));
        ASSERT_NE(footer, nullptr);
        EXPECT_TRUE(footer->isAncestorOf(composer));
        auto* button = Find<QAbstractButton>(*footer, QStringLiteral("StatusButton"));
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
        // Further calls would be joined on with commas, so a click that reports more than one
        // status change fails too.
        EXPECT_EQ(button->text() + QLatin1Char('|') + recorded.Calls.join(QLatin1Char(',')), expected);
    }
    // Read-only: no footer.
    const auto readOnly = Card(ThreadOf(ThreadStatus::Active, comments), {true, false, std::nullopt, std::nullopt});
    EXPECT_EQ(Find(*readOnly, QStringLiteral("Footer")), nullptr);
}

TEST_F(ThreadCardTest, TabGoesThroughTheCardInReadingOrder)
{
    // Makes the first and third comments the user's own and leaves the second as someone else's,
    // so the expected order has to skip from c1 to c3.
    recorded.Own = {QStringLiteral("ann")};
    ThreadCardActions actions = recorded.Make(true);
    // The loop below passes over widgets without a name, so the composer would be missing from the
    // result without this.
    actions.Composer->setObjectName(QStringLiteral("ReplyComposer"));
    const auto card = Card(ThreadOf(ThreadStatus::Active,
                                    {Comment(QStringLiteral("c1"), QStringLiteral("ann"), QStringLiteral("one")),
                                     Comment(QStringLiteral("c2"), QStringLiteral("bob"), QStringLiteral("two")),
                                     Comment(QStringLiteral("c3"), QStringLiteral("ann"), QStringLiteral("three"))},
                                    {Reply(QStringLiteral("r1"), QStringLiteral("reply"))}),
                           {true, true, std::nullopt, std::nullopt}, std::move(actions));
    QStringList order;
    // The focus chain is a ring, so the walk starts after the card and ends when it comes round to
    // it again.
    for (QWidget* widget = card->nextInFocusChain(); widget != card.get(); widget = widget->nextInFocusChain()) {
        // Tests the tab bit and not for equality, because the strong and wheel policies contain it
        // as well. Widgets that take focus only by click, or not at all, are dropped.
        if ((widget->focusPolicy() & Qt::TabFocus) && !widget->objectName().isEmpty())
            order.append(widget->parentWidget()->objectName() + QLatin1Char('/') + widget->objectName());
    }
    // Each entry is the parent's name and the widget's own, which tells apart the two menus that
    // share a name. The scroll area comes first, then the comments from top to bottom, the pending
    // reply's links, and in the footer the composer before the status button.
    EXPECT_EQ(order.join(QLatin1Char(' ')), QStringLiteral("Card:T/Scroll CommentBlock:c1/CommentMenu CommentBlock:c3/CommentMenu "
                                                           "PendingBlock:r1/EditLink PendingBlock:r1/DiscardLink Footer/ReplyComposer "
                                                           "Footer/StatusButton"));
}

TEST_F(ThreadCardTest, OnlyAResolvedThreadFoldsByAPress)
{
    const std::vector<ReviewComment> comments{Comment(QStringLiteral("c1"), QStringLiteral("dev"), QStringLiteral("looks good"))};
    struct Case
    {
        const char* Name;
        ThreadStatus Status;
        bool Expanded;
        QString Target;
        // Expected number of toggles, which also decides the cursor: a target that folds shows a
        // pointing hand and one that does not keeps the arrow.
        int Toggles;
    };
    const Case cases[] = {
        {"a folded resolved thread", ThreadStatus::Resolved, false, QStringLiteral("FoldedRow"), 1},
        {"an unfolded resolved thread by its first comment", ThreadStatus::Resolved, true, QStringLiteral("CommentBlock:c1"), 1},
        {"a folded unresolved thread", ThreadStatus::Active, false, QStringLiteral("FoldedRow"), 0},
        {"an unfolded unresolved thread", ThreadStatus::Active, true, QStringLiteral("CommentBlock:c1"), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        toggles = 0;
        const auto card = Card(ThreadOf(c.Status, comments), {c.Expanded, false, std::nullopt, std::nullopt});
        card->show();
        QWidget* target = Find(*card, c.Target);
        ASSERT_NE(target, nullptr);
        EXPECT_EQ(target->cursor().shape(), c.Toggles ? Qt::PointingHandCursor : Qt::ArrowCursor);
        // Only a press is sent and no release, so the toggle has to happen on the press itself.
        QTest::mousePress(target, Qt::LeftButton, {}, QPoint(4, 4));
        EXPECT_EQ(toggles, c.Toggles);
    }
}

TEST_F(ThreadCardTest, AThreadOfServiceNotesAloneStaysFolded)
{
    // The state below asks for an expanded card with commenting allowed, and the actions bring a
    // composer. With nothing but a service note to show, all of that must give way to the folded
    // header.
    const auto item = ThreadOf(ThreadStatus::Active, {Comment(QStringLiteral("n"), QStringLiteral("bot"), QStringLiteral("pushed"), true)});
    const auto card = Card(item, {true, true, std::nullopt, std::nullopt}, recorded.Make(true));
    const auto* header = Find<ElidedLabel>(*card, QStringLiteral("Header"));
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->Text(), QStringLiteral("Active · 0 comments"));
    EXPECT_EQ(Find(*card, QStringLiteral("CommentBlock:n")), nullptr);
    EXPECT_EQ(Find(*card, QStringLiteral("Footer")), nullptr);
}

TEST_F(ThreadCardTest, ACommentShowsItsAuthorAgeAndMarkdownWithNamesForMentions)
{
    ReviewComment first = Comment(QStringLiteral("c1"), QStringLiteral("Ann"), QStringLiteral("**see** @<BOB>"));
    // Gives the id and the display name different values, so that mixing them up in the author
    // line or in the mention lookup shows.
    first.Author = {QStringLiteral("ANN-1"), QStringLiteral("Ann Lee")};
    ReviewComment second = Comment(QStringLiteral("c2"), QStringLiteral("bob"), QStringLiteral("ok"));
    second.Author = {QStringLiteral("bob"), QStringLiteral("Bob Stone")};
    ReviewComment third = second;
    third.Id = QStringLiteral("c3");
    // The same id as the second author, in another case and with another name. Looking up "Bob"
    // must therefore find "Bob Stone" from the second comment and not "Someone Else" from the
    // third.
    third.Author = {QStringLiteral("BOB"), QStringLiteral("Someone Else")};
    // Published at the clock's own instant, an age of zero, which reads "now"; the other two keep
    // their three hours and read "3h".
    third.PublishedAt = Now;
    const auto card = Card(ThreadOf(ThreadStatus::Active, {first, second, third}), {true, false, QStringLiteral("line 3"), std::nullopt});

    const QWidget* block = Find(*card, QStringLiteral("CommentBlock:c1"));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(Find<CardText>(*block, QStringLiteral("Author"))->Text(), QStringLiteral("Ann Lee"));
    EXPECT_EQ(Find<CardText>(*block, QStringLiteral("Age"))->Text(), QStringLiteral("3h"));
    EXPECT_EQ(Find<CardText>(*Find(*card, QStringLiteral("CommentBlock:c3")), QStringLiteral("Age"))->Text(), QStringLiteral("now"));
    // The thread's status is shown once, in the block of the first comment; the second block must
    // not repeat it.
    EXPECT_NE(Find<Pill>(*block, QStringLiteral("StatusPill")), nullptr);
    EXPECT_EQ(Find<Pill>(*Find(*card, QStringLiteral("CommentBlock:c2")), QStringLiteral("StatusPill")), nullptr);
    const auto* body = Find<MarkdownBody>(*block, QStringLiteral("Body"));
    ASSERT_NE(body, nullptr);
    // The body keeps the mention as it was written. Names come in through the resolver alone, so
    // the stored text is not rewritten.
    EXPECT_EQ(body->Markdown(), QStringLiteral("**see** @<BOB>"));
    EXPECT_EQ(body->SuggestionBase(), QStringLiteral("line 3"));
    // Ids without case; the first author with an id names it.
    EXPECT_EQ(body->MentionResolver()(QStringLiteral("Bob")), QStringLiteral("Bob Stone"));
    EXPECT_EQ(body->MentionResolver()(QStringLiteral("ann-1")), QStringLiteral("Ann Lee"));
    EXPECT_EQ(body->MentionResolver()(QStringLiteral("nobody")), std::nullopt);
}

TEST_F(ThreadCardTest, AnEmptyBodyOrANamelessAuthorChangesNothingElse)
{
    ReviewComment nameless = Comment(QStringLiteral("c1"), QStringLiteral("x"), QString());
    // The id stays while the display name is empty. Ownership goes by the id, so the comment must
    // still get its menu.
    nameless.Author = {QStringLiteral("x"), QString()};
    recorded.Own = {QStringLiteral("x")};
    const auto card = Card(ThreadOf(ThreadStatus::Active, {nameless}), {true, true, std::nullopt, std::nullopt}, recorded.Make(true));
    const QWidget* block = Find(*card, QStringLiteral("CommentBlock:c1"));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(Find<CardText>(*block, QStringLiteral("Author"))->Text(), QString());
    EXPECT_EQ(Find<Avatar>(*block, QStringLiteral("Avatar"))->DisplayName(), QString());
    EXPECT_EQ(Find<MarkdownBody>(*block, QStringLiteral("Body"))->Markdown(), QString());
    EXPECT_NE(Find(*block, QStringLiteral("CommentMenu")), nullptr);
    EXPECT_NE(Find(*card, QStringLiteral("Footer")), nullptr);
    // A comment with empty text is still a comment: it counts as 1, and the footer stays, unlike
    // with a thread of service notes alone.
    EXPECT_EQ(ThreadCard::HeaderText(card->Thread().Thread, false), QStringLiteral("Active · 1 comment"));
}

TEST_F(ThreadCardTest, ALongThreadScrollsInsideTheCardAndAWheelItCannotUseGoesOn)
{
    QStringList lines;
    // Far more lines than the card may show, so the estimate hits its upper limit and the later
    // page keys have room to move by a full page without reaching the end.
    for (int i = 0; i < 10'000; ++i)
        lines.append(QStringLiteral("line %1").arg(i));
    const auto card = Card(ThreadOf(ThreadStatus::Active, {Comment(QStringLiteral("c1"), QStringLiteral("ann"), lines.join(QLatin1Char('\n')))}),
                           {true, false, std::nullopt, std::nullopt});
    EXPECT_EQ(card->EstimateRows(), InlineCard::MaxRows);
    EXPECT_EQ(card->RowsAt(600, 18), InlineCard::MaxRows);
    // 30 rows of 18 pixels, 540 in all: the height that goes with the row limit and the 18 passed
    // to RowsAt above.
    card->resize(600, 30 * 18);
    card->show();
    auto* scroll = Find<CardScrollArea>(*card, QStringLiteral("Scroll"));
    ASSERT_NE(scroll, nullptr);
    // Geometry and the bar's visibility are settled only once the pending layout work has run, so
    // nothing may be measured before this.
    test::SettleView();
    EXPECT_TRUE(scroll->Bar()->isVisible());
    // The bar lies over the content, which keeps its width.
    EXPECT_EQ(scroll->Content()->width(), scroll->width());
    EXPECT_EQ(scroll->Bar()->geometry().right(), scroll->rect().right());
    EXPECT_LE(scroll->geometry().bottom(), card->height());
    EXPECT_GT(scroll->Bar()->maximum(), 0);

    // A wheel and the page keys scroll the content, and the bar follows.
    QWheelEvent down(QPointF(10, 10), scroll->mapToGlobal(QPointF(10, 10)), {}, QPoint(0, -120), Qt::NoButton, {}, Qt::NoScrollPhase,
                     false);
    // sendEvent delivers the event before it returns, so the accepted flag and the new offset can
    // be read straight away.
    QApplication::sendEvent(scroll, &down);
    EXPECT_TRUE(down.isAccepted());
    const int wheeled = scroll->Offset();
    EXPECT_GT(wheeled, 0);
    // Scrolling moves the content widget itself: an offset of n places its top at -n within the
    // scroll area.
    EXPECT_EQ(scroll->Content()->y(), -wheeled);
    QTest::keyClick(scroll, Qt::Key_PageDown);
    // A page is exactly the height of the scroll area, added to what the wheel had already moved;
    // paging up below must return to that same offset.
    EXPECT_EQ(scroll->Offset(), wheeled + scroll->height());
    EXPECT_EQ(scroll->Bar()->value(), scroll->Offset());
    QTest::keyClick(scroll, Qt::Key_PageUp);
    EXPECT_EQ(scroll->Offset(), wheeled);

    // A short thread has no bar; a wheel over it is left for the diff.
    const auto shortCard = Card(ThreadOf(ThreadStatus::Active, {Comment(QStringLiteral("c1"), QStringLiteral("ann"), QStringLiteral("short"))}),
                                {true, false, std::nullopt, std::nullopt});
    shortCard->resize(600, 200);
    shortCard->show();
    test::SettleView();
    auto* shortScroll = Find<CardScrollArea>(*shortCard, QStringLiteral("Scroll"));
    // At 200 pixels the single short comment fits, so there is nothing to scroll and the bar stays
    // hidden.
    EXPECT_FALSE(shortScroll->Bar()->isVisible());
    QWheelEvent wheel(QPointF(10, 10), shortScroll->mapToGlobal(QPointF(10, 10)), {}, QPoint(0, -120), Qt::NoButton, {},
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(shortScroll, &wheel);
    // Left unaccepted, the wheel can travel on to whatever contains the card. Accepting it here
    // would stop the scrolling whenever the pointer passes over a short card.
    EXPECT_FALSE(wheel.isAccepted());
}

TEST_F(ThreadCardTest, ADraftCardShowsItsDraftWithoutNamesForMentions)
{
    CommentDraft draft = Reply(QStringLiteral("d1"), QStringLiteral("new @<ann>"));
    // Without a thread id the draft opens a new thread instead of replying to one.
    draft.ThreadId.reset();
    // The item's key is "draft:d1" and names the card, while editing goes by the draft's own id,
    // "d1", as the last row of the table uses it.
    const auto item = std::make_shared<DiffDraftItem>(QStringLiteral("draft:d1"), DiffSide::Right, 2, draft);
    struct Case
    {
        const char* Name;
        bool WithActions;
        std::optional<QString> Editing;
        bool Links;
        bool Editor;
    };
    const Case cases[] = {
        {"with actions", true, std::nullopt, true, false},
        {"read-only", false, std::nullopt, false, false},
        {"edited", true, QStringLiteral("d1"), false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        recorded.Calls.clear();
        // An editor is made only for the row that edits, and the read-only row gets no actions at
        // all rather than empty ones.
        const std::optional<ThreadCardActions> actions = c.WithActions ? std::optional(recorded.Make(false, c.Editing.has_value())) : std::nullopt;
        DraftCard card(item, {true, true, QStringLiteral("code"), c.Editing}, actions, *registry);
        EXPECT_EQ(card.objectName(), QStringLiteral("Card:draft:d1"));
        EXPECT_EQ(card.EstimateRows(), 5);
        EXPECT_EQ(card.BorderKey(), ResourceKeys::DiffCommentAccent.toString());
        EXPECT_NE(Find(card, QStringLiteral("PendingBlock:d1")), nullptr);
        EXPECT_EQ(Find(card, QStringLiteral("DiscardLink")) != nullptr, c.Links);
        EXPECT_EQ(Find(card, QStringLiteral("Editor")) != nullptr, c.Editor);
        // The edited row has no body, because the editor takes its place, so these checks apply to
        // the other two rows.
        if (const auto* body = Find<MarkdownBody>(card, QStringLiteral("Body"))) {
            // A new draft has no thread whose authors could supply a name, so even the id it
            // mentions, "ann", stays unresolved.
            EXPECT_EQ(body->MentionResolver()(QStringLiteral("ann")), std::nullopt);
            EXPECT_EQ(body->SuggestionBase(), QStringLiteral("code"));
        }
        // Only the row with links gets here. The list was cleared at the start of the round, so
        // exactly one discard must be recorded.
        if (auto* discard = Find<QAbstractButton>(card, QStringLiteral("DiscardLink"))) {
            QTest::mouseClick(discard, Qt::LeftButton);
            EXPECT_EQ(recorded.Calls, QStringList{QStringLiteral("DiscardDraft d1")});
        }
    }
}

} // namespace
} // namespace velmor
