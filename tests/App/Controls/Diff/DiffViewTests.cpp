/*
 * Drives a shown DiffView through its setters and checks the result: how many rebuilds it takes,
 * which panes survive, how they scroll, and where cards and hunk bars land. Setting a property
 * posts a rebuild rather than running it, so a test sets what it needs, lets test::SettleView run
 * the event loop, and then reads the panes, the model or the header. Calls made before that settle
 * count as one burst and share one rebuild. Expected positions come from the editor's own geometry
 * and from the rows of the model, so no font size is assumed. Panes are looked up again after a
 * layout switch, because a switch can delete them.
 */
#include "DiffViewTestSupport.h"

#include "App/Controls/Diff/DiffFileHeader.h"
#include "App/Controls/Diff/DiffMinimap.h"
#include "App/Controls/Diff/DiffPane.h"
#include "App/Controls/Diff/DiffPaneRows.h"
#include "App/Controls/Diff/HunkActionBar.h"
#include "App/Controls/Diff/OverviewRuler.h"
#include "App/Controls/Text/RowTextArea.h"
#include "App/Controls/Model/DiffThread.h"
#include "Foundation/VelmorException.h"

#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace velmor {
namespace {

using test::CardItem;
using test::DiffOf;
using test::Lines;

class DiffViewTest : public ::testing::Test
{
protected:
    // The view has a fixed size and is shown because several tests depend on it: scroll ranges
    // follow from the height, and isVisible is true for a child widget only while its ancestors
    // are shown.
    DiffViewTest()
        : registry(test::DiffRegistry())
        , view(std::make_unique<DiffView>(*registry))
    {
        view->resize(900, 800);
        view->show();
    }

    // Shows a diff of `lines` lines with line `changed` edited, under `path`.
    void ShowFile(const QString& path, int lines = 300, int changed = 150)
    {
        // Both sides start from the same lines and differ in one, so the diff has one line removed
        // and one added. The index counts from zero and must stay below the number of lines.
        QStringList right = Lines(lines);
        right[changed] = QStringLiteral("edited");
        view->SetFilePath(path);
        view->SetDiff(DiffOf(Lines(lines), right));
        test::SettleView();
    }

    // Side by side, index 0 is the left pane and 1 the right. The unified layout has index 0
    // alone, so Editor(1) must not be asked for there.
    RowTextArea& Editor(int pane) { return view->Panes().at(static_cast<size_t>(pane))->Editor(); }

    // Declared before the view, which is built from it: members are initialised in this order and
    // destroyed in reverse, so the registry outlives the view.
    std::unique_ptr<ResourceRegistry> registry;
    std::unique_ptr<DiffView> view;
};

// Tells the properties that change the rows or the panes, and so cost a rebuild, from those the
// view can apply to what it already shows. A property that moves from one group to the other has
// to change its number here.
TEST_F(DiffViewTest, EachPropertyRebuildsOrNotAsItsReactionSays)
{
    struct Case
    {
        const char* name;
        std::function<void(DiffView&)> change;
        int rebuilds;
    };
    // The lambda below captures this shared pointer by value, so the item lives as long as the
    // case table.
    const auto item = CardItem(QStringLiteral("a"), DiffSide::Right, 3);
    const std::vector<Case> cases = {
        {"a new diff", [](DiffView& v) { v.SetDiff(DiffOf(Lines(20), Lines(21))); }, 1},
        {"the layout", [](DiffView& v) { v.SetLayout(DiffLayout::Unified); }, 1},
        {"folding", [](DiffView& v) { v.SetCollapseUnchanged(true); }, 1},
        {"the moves", [](DiffView& v) { v.SetMoves(std::make_shared<std::vector<MovedBlock>>()); }, 1},
        {"the file index", [](DiffView& v) { v.SetFileIndex(2); }, 1},
        {"the inline items", [item](DiffView& v) { v.SetInlineItems(std::make_shared<DiffInlineItemList>(DiffInlineItemList{item})); }, 1},
        {"commenting", [](DiffView& v) { v.SetCanComment(true); }, 1},
        {"the staging mode", [](DiffView& v) { v.SetStagingMode(DiffStagingMode::Unstaged); }, 1},
        {"the file path", [](DiffView& v) { v.SetFilePath(QStringLiteral("other.txt")); }, 0},
        {"the minimap", [](DiffView& v) { v.SetShowMinimap(false); }, 0},
        {"whitespace", [](DiffView& v) { v.SetShowWhitespace(true); }, 0},
        {"since-review lines", [](DiffView& v) { v.SetSinceReviewLines(std::make_shared<std::set<int>>(std::set<int>{1})); }, 0},
        {"outdated threads", [](DiffView& v) { v.SetOutdatedThreadCount(3); }, 0},
        {"viewed", [](DiffView& v) { v.SetIsViewed(true); }, 0},
        {"can mark viewed", [](DiffView& v) { v.SetCanMarkViewed(true); }, 0},
        {"the header content", [](DiffView& v) { v.SetHeaderContent(new QLabel(&v)); }, 0},
        {"the same layout again", [](DiffView& v) { v.SetLayout(DiffLayout::SideBySide); }, 0},
    };
    for (const Case& c : cases) {
        ShowFile(QStringLiteral("a.txt"), 20, 5);
        // Read after ShowFile has settled, so the rebuild for the first diff does not count
        // towards the case.
        const int before = view->RebuildCount();
        c.change(*view);
        test::SettleView();
        EXPECT_EQ(view->RebuildCount() - before, c.rebuilds) << c.name;
        // A new view for the next case, so that no setting carries over. Were the unified layout
        // still in force, for instance, the last case would be a real switch to side by side and
        // would rebuild.
        view = std::make_unique<DiffView>(*registry);
        view->resize(900, 800);
        view->show();
    }
}

// The table above counts one rebuild for a new diff, for moves, for folding and for a file index
// when they come alone. Set with no settle between them, they must be merged into a single one.
TEST_F(DiffViewTest, ABurstOfChangesRebuildsOnce)
{
    ShowFile(QStringLiteral("a.txt"));
    const int before = view->RebuildCount();
    view->SetFilePath(QStringLiteral("b.txt"));
    view->SetDiff(DiffOf(Lines(50), Lines(51)));
    view->SetMoves(std::make_shared<std::vector<MovedBlock>>());
    view->SetInlineItems(std::make_shared<DiffInlineItemList>());
    view->SetCollapseUnchanged(true);
    view->SetFileIndex(1);
    test::SettleView();
    EXPECT_EQ(view->RebuildCount() - before, 1);
}

TEST_F(DiffViewTest, TwoLayoutSwitchesInOneBurstKeepThePanes)
{
    ShowFile(QStringLiteral("a.txt"));
    // A QPointer turns null when its object is deleted, which is how the test sees whether a pane
    // was kept or replaced.
    const QPointer<DiffPane> left = view->Panes().at(0);
    const QPointer<DiffPane> right = view->Panes().at(1);
    // The second switch undoes the first before the posted rebuild runs. The rebuild must go by
    // the layout in force when it runs; acting on each call would have deleted the left pane.
    view->SetLayout(DiffLayout::Unified);
    view->SetLayout(DiffLayout::SideBySide);
    test::SettleView();
    ASSERT_EQ(view->Panes().size(), 2u);
    EXPECT_TRUE(left && right);
    EXPECT_EQ(view->Panes().at(0), left.data());

    // Now the switch is left to settle, so the left pane is deleted. The one pane that remains
    // reports the right side, which code that asks a unified pane for its side has to expect.
    view->SetLayout(DiffLayout::Unified);
    test::SettleView();
    ASSERT_EQ(view->Panes().size(), 1u);
    EXPECT_FALSE(left);
    EXPECT_EQ(view->Panes().at(0)->Side(), DiffSide::Right);
}

// The path decides whether a new diff is a refresh: the same path with another edited line keeps
// the offset of 600, while a new path with the very same diff goes back to the top. A layout
// switch also goes to the top, since the rows of one layout do not match those of the other.
TEST_F(DiffViewTest, ARefreshOfTheSameFileKeepsTheScrollPositionAndAnotherFileStartsAtTheTop)
{
    ShowFile(QStringLiteral("a.txt"));
    view->SetScrollOffset({0, 600});
    // Guards the checks below: in a shorter file the offset would be cut to the scroll range, and
    // a kept position could not be told from a limited one.
    ASSERT_EQ(view->ScrollOffset(), QPoint(0, 600));

    ShowFile(QStringLiteral("a.txt"), 300, 140);
    EXPECT_EQ(view->ScrollOffset(), QPoint(0, 600));

    ShowFile(QStringLiteral("b.txt"), 300, 140);
    EXPECT_EQ(view->ScrollOffset(), QPoint(0, 0));

    view->SetScrollOffset({0, 300});
    view->SetLayout(DiffLayout::Unified);
    test::SettleView();
    EXPECT_EQ(view->ScrollOffset(), QPoint(0, 0));
}

TEST_F(DiffViewTest, PanesScrollTogetherOnBothAxes)
{
    QStringList left = Lines(300);
    left[10] = QString(400, QLatin1Char('x'));
    QStringList right = left;
    right[10] = QString(400, QLatin1Char('y'));
    view->SetDiff(DiffOf(left, right));
    test::SettleView();

    // The right pane leads first and the left one second, so the link is checked in both
    // directions. The last step moves the vertical bar alone, and the horizontal 120 must survive
    // it.
    Editor(1).verticalScrollBar()->setValue(450);
    Editor(1).horizontalScrollBar()->setValue(120);
    EXPECT_EQ(Editor(0).ScrollOffset(), QPoint(120, 450));
    Editor(0).verticalScrollBar()->setValue(30);
    EXPECT_EQ(Editor(1).ScrollOffset(), QPoint(120, 30));
}

// A horizontal scroll bar in one pane alone would make its viewport lower and its vertical range
// longer. At the end of the file the other pane could then not reach the same offset, and the rows
// would no longer face each other.
TEST_F(DiffViewTest, PanesFaceEachOtherAtTheEndOfAFileWhoseOneSideHasALongLine)
{
    QStringList right = Lines(300);
    right[5] = QString(2000, QLatin1Char('y'));
    view->SetDiff(DiffOf(Lines(300), right));
    test::SettleView();

    // The right pane holds the long line: scrolled to its end, the left one must follow.
    QScrollBar& own = *Editor(1).verticalScrollBar();
    own.setValue(own.maximum());
    test::SettleView();

    // Without this check the two equalities below would also hold if neither pane had scrolled.
    EXPECT_GT(Editor(1).FirstVisibleRow(), 0);
    EXPECT_EQ(Editor(0).FirstVisibleRow(), Editor(1).FirstVisibleRow());
    EXPECT_EQ(Editor(0).ScrollOffset().y(), Editor(1).ScrollOffset().y());
    // No bar runs between the panes.
    EXPECT_FALSE(Editor(0).verticalScrollBar()->isVisible());
}

TEST_F(DiffViewTest, BothPanesShareTheLayoutOfAnUnchangedRowAndNotOfAChangedOne)
{
    ShowFile(QStringLiteral("a.txt"), 40, 20);
    const DiffPaneRows& rows = *view->Panes().at(1)->Rows();
    const int changed = test::FirstRowOf(rows, DiffLineKind::Added);
    ASSERT_GE(changed, 0);
    // The addresses are compared, not the text: an unchanged row is laid out once and both panes
    // use that same object. A changed row has different text on its two sides and needs a layout
    // for each.
    EXPECT_EQ(&Editor(0).LayoutFor(2), &Editor(1).LayoutFor(2));
    EXPECT_NE(&Editor(0).LayoutFor(changed), &Editor(1).LayoutFor(changed));
    EXPECT_EQ(Editor(1).LayoutFor(changed).text(), QStringLiteral("edited"));
}

TEST_F(DiffViewTest, AClickOnAFoldOpensIt)
{
    view->SetCollapseUnchanged(true);
    ShowFile(QStringLiteral("a.txt"), 100, 50);
    const auto& rows = view->Model()->Rows();
    const auto fold = std::find_if(rows.begin(), rows.end(), [](const DisplayRow& row) { return row.IsCollapsed(); });
    ASSERT_NE(fold, rows.end());
    // The row and the line are copied out as numbers before the click, because the rebuild it
    // causes replaces the rows that the iterator points into.
    const int foldRow = static_cast<int>(fold - rows.begin());
    const int firstHidden = fold->Left.Line;
    const int before = view->RebuildCount();

    RowTextArea& editor = Editor(1);
    // The click goes to the viewport, where a scroll area receives its mouse events, and to the
    // middle of the row's height. VisualTop leaves out the scroll offset, which is still zero
    // here.
    QTest::mouseClick(editor.viewport(), Qt::LeftButton, {}, QPoint(40, editor.VisualTop(foldRow) + editor.LineHeight() / 2));

    // No settle comes before this check, so the click must open the fold and rebuild before it
    // returns.
    EXPECT_EQ(view->RebuildCount() - before, 1);
    // An opened gap is remembered by the first left line it hid. After the rebuild that line
    // belongs to no fold, which FindCollapsedRow reports as -1, and has a row of its own.
    EXPECT_EQ(view->ExpandedGaps(), std::set<int>{firstHidden});
    EXPECT_EQ(view->FindCollapsedRow(DiffSide::Left, firstHidden), -1);
    EXPECT_GE(view->FindRow(DiffSide::Left, firstHidden), 0);
}

// One binary side is enough to leave the view without a model. The two panes stay but hold no
// rows, and the card source makes nothing although an item is set. The text diff that follows must
// bring the header, ruler and minimap back.
TEST_F(DiffViewTest, ABinaryDiffShowsEmptyPanesWithoutHeaderRulerMinimapOrCards)
{
    test::FixedCardSource cards;
    view->SetCardSource(cards.Source());
    view->SetInlineItems(std::make_shared<DiffInlineItemList>(DiffInlineItemList{CardItem(QStringLiteral("t"), DiffSide::Right, 0)}));
    view->SetDiff(TextDiffer::Diff(TextDocument::Binary(12), test::LinesDocument(Lines(3))));
    test::SettleView();

    EXPECT_EQ(view->Model(), nullptr);
    ASSERT_EQ(view->Panes().size(), 2u);
    for (DiffPane* pane : view->Panes()) {
        EXPECT_EQ(pane->Editor().RowCount(), 0);
        EXPECT_TRUE(pane->Cards().empty());
    }
    EXPECT_TRUE(cards.Made->isEmpty());
    // isHidden reads the widget's own state, whereas isVisible would also be false merely because
    // a parent is hidden.
    EXPECT_TRUE(view->Header().isHidden());
    EXPECT_TRUE(view->Minimap().isHidden());
    EXPECT_TRUE(view->Ruler().isHidden());

    view->SetDiff(DiffOf(Lines(3), Lines(4)));
    test::SettleView();
    EXPECT_FALSE(view->Header().isHidden());
    EXPECT_FALSE(view->Minimap().isHidden());
    EXPECT_FALSE(view->Ruler().isHidden());
    // The rebuild must respect the setting: having a text diff is not reason enough to show the
    // minimap again.
    view->SetShowMinimap(false);
    view->Rebuild(true);
    EXPECT_TRUE(view->Minimap().isHidden());
}

TEST_F(DiffViewTest, CardsSitOverTheirRowsHideInFoldsAndMoveToTheOtherPaneOnALayoutSwitch)
{
    test::FixedCardSource cards;
    view->SetCardSource(cards.Source());
    const auto right = CardItem(QStringLiteral("right"), DiffSide::Right, 4);
    const auto folded = CardItem(QStringLiteral("folded"), DiffSide::Left, 60);
    view->SetInlineItems(std::make_shared<DiffInlineItemList>(DiffInlineItemList{right, folded}));
    view->SetCollapseUnchanged(true);
    ShowFile(QStringLiteral("a.txt"), 100, 5);

    InlineCard* card = cards.Made->value(QStringLiteral("right"));
    ASSERT_TRUE(card);
    DiffPane& rightPane = *view->Panes().at(1);
    const int lineHeight = rightPane.LineHeight();
    const auto reserved = rightPane.Rows()->Cards().value(QStringLiteral("right"));
    EXPECT_EQ(reserved.Count, 2);
    EXPECT_TRUE(card->isVisible());
    EXPECT_EQ(card->parentWidget(), rightPane.Editor().viewport());
    // The card leaves 3 pixels free above and below within its reserved rows. With a line height
    // of 20, two rows give 40 - 6 = 34 pixels, starting 3 below the top of the first reserved row;
    // one line is the least height.
    EXPECT_EQ(card->height(), std::max(lineHeight, 2 * lineHeight - 6));
    EXPECT_EQ(card->y(), rightPane.Editor().VisualTop(reserved.First) + 3);
    EXPECT_EQ(card->x(), DiffPane::CardInset);
    EXPECT_EQ(card->width(), std::max(rightPane.Editor().viewport()->width() - 32, 160));
    EXPECT_EQ(card->Rows(), 2);

    InlineCard* hidden = cards.Made->value(QStringLiteral("folded"));
    ASSERT_TRUE(hidden);
    EXPECT_FALSE(hidden->isVisible());

    // In a view this narrow the viewport width less 32 can drop below 160, where the lower bound
    // must hold.
    view->resize(200, 800);
    test::SettleView();
    EXPECT_GE(card->width(), 160);

    view->SetLayout(DiffLayout::Unified);
    test::SettleView();
    ASSERT_EQ(view->Panes().size(), 1u);
    // The card made for the first layout is reused and given the new pane's viewport as its
    // parent. Making another would lose whatever state the card holds.
    EXPECT_EQ(cards.Made->value(QStringLiteral("right")), card);
    EXPECT_EQ(card->parentWidget(), view->Panes().at(0)->Editor().viewport());
    EXPECT_TRUE(card->isVisible());
}

// Once the new list has no item for a card, the source stops returning it, and the view must
// delete it; the QPointer turns null when that has happened.
TEST_F(DiffViewTest, ACardNoLongerReturnedIsDeleted)
{
    test::FixedCardSource cards;
    view->SetCardSource(cards.Source());
    view->SetInlineItems(std::make_shared<DiffInlineItemList>(DiffInlineItemList{CardItem(QStringLiteral("gone"), DiffSide::Left, 2)}));
    ShowFile(QStringLiteral("a.txt"), 20, 5);
    const QPointer<InlineCard> card = cards.Made->value(QStringLiteral("gone"));
    ASSERT_TRUE(card);

    view->SetInlineItems(std::make_shared<DiffInlineItemList>());
    test::SettleView();
    EXPECT_FALSE(card);
}

TEST_F(DiffViewTest, ARowShowsTheOpenItemOverAResolvedThread)
{
    ReviewThread resolved;
    resolved.Status = ThreadStatus::Resolved;
    const auto thread = std::make_shared<DiffThread>(QStringLiteral("t1"), DiffSide::Right, 3, resolved, nullptr);
    const auto draft = CardItem(QStringLiteral("d1"), DiffSide::Right, 3);
    view->SetInlineItems(std::make_shared<DiffInlineItemList>(DiffInlineItemList{thread, draft, CardItem(QStringLiteral("d2"), DiffSide::Right, 3)}));
    ShowFile(QStringLiteral("a.txt"), 20, 10);

    const DiffPane& pane = *view->Panes().at(1);
    EXPECT_EQ(pane.Rows()->RowItem(view->FindRow(DiffSide::Right, 3)), draft.get());
    EXPECT_EQ(view->ItemsById().size(), 3);
    EXPECT_EQ(view->Header().Info().Threads, 1);
}

TEST_F(DiffViewTest, ANewItemListWhoseCardsKeepTheirRowsMarksItsOwnItems)
{
    test::FixedCardSource cards;
    view->SetCardSource(cards.Source());
    view->SetInlineItems(std::make_shared<DiffInlineItemList>(DiffInlineItemList{CardItem(QStringLiteral("d1"), DiffSide::Right, 3)}));
    ShowFile(QStringLiteral("a.txt"), 20, 10);
    const DiffPane& pane = *view->Panes().at(1);
    const DiffPaneRows* shown = pane.Rows();

    // Another object for the same card in the same place: the rows stay, the marks follow.
    const auto again = CardItem(QStringLiteral("d1"), DiffSide::Right, 3);
    view->SetInlineItems(std::make_shared<DiffInlineItemList>(DiffInlineItemList{again}));
    test::SettleView();
    // The same pointer means the rows were not built again. RowItem gives a raw pointer, so the
    // marks must move to the new object even then, or they would refer to an item that the view's
    // current list no longer holds.
    EXPECT_EQ(pane.Rows(), shown);
    EXPECT_EQ(pane.Rows()->RowItem(view->FindRow(DiffSide::Right, 3)), again.get());
    EXPECT_EQ(view->ItemsById().value(QStringLiteral("d1")), again);

    // Without items the marks go too.
    view->SetCardSource({});
    view->SetInlineItems(std::make_shared<DiffInlineItemList>());
    test::SettleView();
    EXPECT_EQ(pane.Rows()->RowItem(view->FindRow(DiffSide::Right, 3)), nullptr);
    EXPECT_TRUE(view->ItemsById().isEmpty());
}

// A card that takes as many rows as it is told, and says so when told another number.
class ResizableCard final : public InlineCard
{
public:
    using InlineCard::InlineCard;

    int RowsAt(int, double) const override { return m_rows; }
    int EstimateRows() const override { return m_rows; }

    void Resize(int rows)
    {
        // Stored before the signal, so that whoever answers it already gets the new number from
        // RowsAt.
        m_rows = rows;
        emit RowsChanged();
    }

private:
    int m_rows = 2;
};

TEST_F(DiffViewTest, ACardThatTakesOtherRowsMovesTheLinesBelowItAndKeepsTheSelection)
{
    QPointer<ResizableCard> upper;
    QPointer<ResizableCard> lower;
    // The source runs again on later rebuilds and must return the same two cards. New ones would
    // leave upper and lower pointing at cards that the view has dropped.
    view->SetCardSource([&](const FileDiffPtr&, const DiffInlineItemList& items) {
        if (!upper) {
            upper = new ResizableCard(items.at(0), {});
            lower = new ResizableCard(items.at(1), {});
        }
        return std::vector<InlineCard*>{upper.data(), lower.data()};
    });
    view->SetInlineItems(std::make_shared<DiffInlineItemList>(
        DiffInlineItemList{CardItem(QStringLiteral("upper"), DiffSide::Right, 3), CardItem(QStringLiteral("lower"), DiffSide::Left, 12)}));
    ShowFile(QStringLiteral("a.txt"), 60, 10);
    ASSERT_TRUE(upper && lower);
    // The selection lies below the upper card, so its row numbers shift with each resize while its
    // lines stay the same.
    Editor(1).Select({view->FindRow(DiffSide::Right, 14), 2}, {view->FindRow(DiffSide::Right, 15), 4});

    // The card starts with 2 rows, so this grows it, shrinks it, and brings it back to where it
    // began.
    for (const int rows : {7, 3, 2}) {
        SCOPED_TRACE(rows);
        upper->Resize(rows);
        test::SettleView();
        const DiffPaneRows& shown = *view->Panes().at(1)->Rows();
        EXPECT_EQ(shown.Cards().value(QStringLiteral("upper")).Count, rows);
        EXPECT_EQ(view->FindRow(DiffSide::Right, 4), view->FindRow(DiffSide::Right, 3) + 1 + rows);
        // The lower card is in the other pane, which must shift by the same number of rows to keep
        // the two sides level.
        EXPECT_EQ(view->Panes().at(0)->Rows()->Cards().value(QStringLiteral("lower")).First, view->FindRow(DiffSide::Left, 12) + 1);
        EXPECT_EQ(upper->Rows(), rows);
        EXPECT_EQ(upper->y(), Editor(1).VisualTop(view->FindRow(DiffSide::Right, 3) + 1) + 3 - Editor(1).ScrollOffset().y());
        EXPECT_EQ(Editor(1).Anchor(), (RowPosition{view->FindRow(DiffSide::Right, 14), 2}));
        EXPECT_EQ(Editor(1).Caret(), (RowPosition{view->FindRow(DiffSide::Right, 15), 4}));
        // Each pane's rows and each line's row are those a fresh look at the rows finds.
        for (const DiffPane* pane : view->Panes()) {
            const DiffPaneRows fresh(view->Model(), pane->Side() == DiffSide::Right, nullptr, 0);
            // An assertion, because the loop below reads as many cells from the pane's rows as the
            // fresh ones have.
            ASSERT_EQ(pane->Rows()->RowCount(), fresh.RowCount());
            for (int row = 0; row < fresh.RowCount(); ++row)
                EXPECT_EQ(pane->Rows()->Cell(row), fresh.Cell(row)) << row;
            EXPECT_EQ(pane->Rows()->Cards(), fresh.Cards());
        }
        // Folding is off, so each right line has a row and the search finds it. The names rows and
        // shown hide those of the outer loop here.
        for (int line = 0; line < 60; ++line) {
            const auto& rows = view->Model()->Rows();
            const auto shown = std::find_if(rows.begin(), rows.end(), [&](const DisplayRow& r) { return r.Right.Line == line; });
            EXPECT_EQ(view->FindRow(DiffSide::Right, line), static_cast<int>(shown - rows.begin())) << line;
        }
    }
}

TEST_F(DiffViewTest, ARebuildThatFailsDoesNotBlockTheNext)
{
    ShowFile(QStringLiteral("a.txt"), 20, 5);
    view->SetCardSource([](const FileDiffPtr&, const DiffInlineItemList&) -> std::vector<InlineCard*> {
        throw VelmorException(QStringLiteral("The cards could not be made."));
    });
    view->SetInlineItems(std::make_shared<DiffInlineItemList>(DiffInlineItemList{CardItem(QStringLiteral("x"), DiffSide::Left, 1)}));
    // Rebuild is called directly, before the posted one can run, so the exception reaches the test
    // instead of passing through the event loop.
    EXPECT_THROW(view->Rebuild(true), VelmorException);
    // The flag has to be cleared on the way out of a failed rebuild too; left set, it would make
    // the view look busy for good.
    EXPECT_FALSE(view->IsRebuilding());

    view->SetCardSource({});
    const int before = view->RebuildCount();
    view->Rebuild(true);
    EXPECT_EQ(view->RebuildCount() - before, 1);
    EXPECT_NE(view->Model(), nullptr);
}

// The properties are set before there is a diff, and the header must still carry them once one
// arrives. The single edited line counts once as added and once as removed.
TEST_F(DiffViewTest, TheHeaderSumsUpTheChange)
{
    view->SetMoves(std::make_shared<std::vector<MovedBlock>>(std::vector<MovedBlock>{{0, LineRange(1, 2), 0, LineRange(8, 2)},
                                                                                       {3, LineRange(0, 5), 4, LineRange(0, 5)}}));
    view->SetOutdatedThreadCount(2);
    view->SetCanMarkViewed(true);
    ShowFile(QStringLiteral("src/a.txt"), 20, 5);
    const DiffHeaderInfo& info = view->Header().Info();
    EXPECT_EQ(info.Path, QStringLiteral("src/a.txt"));
    EXPECT_EQ(info.Added, 1);
    EXPECT_EQ(info.Removed, 1);
    EXPECT_EQ(info.Moved, 2);
    EXPECT_EQ(info.Outdated, 2);
    EXPECT_TRUE(info.CanMarkViewed);
    EXPECT_FALSE(info.CanComment);
}

// Covers the time between clearing the diff and the rebuild that follows, when a setter may still
// find panes and rows of the old file. A setter that relies on a model or a diff being there would
// fail in one of the two calls below.
TEST_F(DiffViewTest, EveryPropertySetRightAfterTheDiffIsClearedIsSafe)
{
    struct Case
    {
        const char* name;
        std::function<void(DiffView&)> change;
    };
    const auto item = CardItem(QStringLiteral("a"), DiffSide::Right, 3);
    // Toggles and the counter start from the current value, so that their second call in a case is
    // a real change as well.
    const std::vector<Case> cases = {
        {"can mark viewed", [](DiffView& v) { v.SetCanMarkViewed(!v.CanMarkViewed()); }},
        {"viewed", [](DiffView& v) { v.SetIsViewed(!v.IsViewed()); }},
        {"outdated threads", [](DiffView& v) { v.SetOutdatedThreadCount(v.OutdatedThreadCount() + 1); }},
        {"since-review lines", [](DiffView& v) { v.SetSinceReviewLines(std::make_shared<std::set<int>>(std::set<int>{1})); }},
        {"the file path", [](DiffView& v) { v.SetFilePath(QStringLiteral("b.txt")); }},
        {"the layout", [](DiffView& v) { v.SetLayout(DiffLayout::Unified); }},
        {"folding", [](DiffView& v) { v.SetCollapseUnchanged(true); }},
        {"whitespace", [](DiffView& v) { v.SetShowWhitespace(true); }},
        {"the minimap", [](DiffView& v) { v.SetShowMinimap(false); }},
        {"the moves", [](DiffView& v) { v.SetMoves(std::make_shared<std::vector<MovedBlock>>()); }},
        {"the inline items", [item](DiffView& v) { v.SetInlineItems(std::make_shared<DiffInlineItemList>(DiffInlineItemList{item})); }},
        {"commenting", [](DiffView& v) { v.SetCanComment(true); }},
        {"the staging mode", [](DiffView& v) { v.SetStagingMode(DiffStagingMode::Unstaged); }},
        {"a scroll", [](DiffView& v) { v.SetScrollOffset(QPoint(0, 40)); }},
        {"a change jump", [](DiffView& v) { v.GoToChange(true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view = std::make_unique<DiffView>(*registry);
        view->resize(900, 400);
        view->show();
        ShowFile(QStringLiteral("a.txt"), 40, 20);
        // As a document does when the user picks a binary or image file: the diff goes
        // first, the other properties follow before the posted rebuild.
        view->SetDiff(nullptr);
        c.change(*view);
        test::SettleView();
        // The first call met a view whose diff was gone but whose rebuild was still to come; this
        // one meets the settled, empty view.
        c.change(*view);
        EXPECT_EQ(view->Model(), nullptr);
        EXPECT_TRUE(view->Header().isHidden());
    }
}

// A card that needs more rows when it is short and fewer when it is tall, as a card can
// when a scroll bar inside it comes and goes with its height.
class OscillatingCard final : public InlineCard
{
public:
    explicit OscillatingCard(DiffInlineItemPtr item)
        : InlineCard(std::move(item), {})
    {
    }

    // The answer contradicts whatever height was just given. With a line height of 20, two rows
    // make the card 34 high, which is not above 40, so it asks for 3; three rows make it 54, so it
    // asks for 2 again.
    int RowsAt(int, double lineHeight) const override { return height() > 2 * lineHeight ? 2 : 3; }
    int EstimateRows() const override { return 2; }
};

TEST_F(DiffViewTest, CardsThatKeepChangingTheirRowsCauseAtMostThreeRelayouts)
{
    QPointer<InlineCard> card;
    view->SetCardSource([&card](const FileDiffPtr&, const DiffInlineItemList& items) {
        if (!card)
            card = new OscillatingCard(items.front());
        return std::vector<InlineCard*>{card.data()};
    });
    view->SetInlineItems(std::make_shared<DiffInlineItemList>(DiffInlineItemList{CardItem(QStringLiteral("c"), DiffSide::Left, 2)}));
    // ShowFile is not used because it settles: the count must be read before the first rebuild for
    // the limits below to include it.
    view->SetFilePath(QStringLiteral("a.txt"));
    view->SetDiff(DiffOf(Lines(20), Lines(21)));
    const int before = view->RebuildCount();
    // The deadline makes an endless exchange between card and view a failure instead of a hang.
    ASSERT_TRUE(test::Settle(QDeadlineTimer(10'000)));
    // At least one relayout must follow the first rebuild, which shows that the card did ask for
    // other rows. The upper limit is that first rebuild plus the relayouts allowed in one burst.
    EXPECT_GE(view->RebuildCount() - before, 2);
    EXPECT_LE(view->RebuildCount() - before, 1 + DiffView::MaxRelayoutsInBurst);
}

TEST_F(DiffViewTest, HunkBarsSitAtTheRightEndOfTheirHeaderRowsAndHideWithoutIt)
{
    // The view is low so that the few rows left after folding still need scrolling, which the last
    // part of the test relies on.
    view->resize(900, 160);
    view->SetCollapseUnchanged(true);
    ShowFile(QStringLiteral("a.txt"), 100, 50);
    DiffPane& pane = *view->Panes().at(1);
    int header = 0;
    while (!pane.Rows()->Row(header).IsHunkHeader())
        ++header;
    // The first bar names a row that is a hunk header. The second names row 10'000, which this
    // pane does not have, and so must stay hidden.
    auto* bar = new HunkActionBar(header, LineSelection{{1}, {}}, DiffStagingMode::Unstaged, {});
    auto* stray = new HunkActionBar(10'000, LineSelection{{1}, {}}, DiffStagingMode::Staged, {});
    pane.ShowHunkActions({bar, stray});
    RowTextArea& editor = pane.Editor();
    EXPECT_EQ(bar->parentWidget(), editor.viewport());
    EXPECT_TRUE(bar->isVisible());
    // QRect::right() is the last column inside the rectangle, so one is added to get the edge
    // itself.
    EXPECT_EQ(bar->geometry().right() + 1, editor.viewport()->width() - DiffPane::HunkBarMargin);
    // The bar is centred in its row: a bar 16 high in a line of 20 starts 2 pixels below the top
    // of the row.
    EXPECT_EQ(bar->y(), editor.VisualTop(header) + (editor.LineHeight() - bar->sizeHint().height()) / 2);
    EXPECT_FALSE(stray->isVisible());

    editor.verticalScrollBar()->setValue(editor.LineHeight());
    // If the range were too short the bar would stop early, and the next check would compare
    // against a scroll that did not take place.
    ASSERT_EQ(editor.ScrollOffset().y(), editor.LineHeight());
    // VisualTop does not change with scrolling, so the one line scrolled is subtracted by hand. No
    // settle comes between, so the bar must move along with the scroll itself.
    EXPECT_EQ(bar->y(), editor.VisualTop(header) - editor.LineHeight() + (editor.LineHeight() - bar->sizeHint().height()) / 2);
}

} // namespace
} // namespace velmor
