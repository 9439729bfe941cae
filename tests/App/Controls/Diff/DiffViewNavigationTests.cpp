/*
 * Drives a DiffView by key, scroll bar, method call and accessibility interface, and checks where
 * it scrolls, what it selects and which move targets it asks for. The fixture replaces chosen
 * lines of a 300-line text, so expected rows can be worked out by hand. Jumps between hunks share
 * one piece of state, the last target row: a jump sets it, and revealing a line or scrolling to a
 * row clears it. Tests that fold unchanged lines look rows up with FindRow instead, since folding
 * makes rows and line indexes differ.
 */
#include "DiffViewTestSupport.h"

#include "App/Controls/Diff/DiffPane.h"
#include "App/Controls/Text/RowTextArea.h"

#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <QScrollBar>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace velmor {
namespace {

using test::DiffOf;
using test::Lines;

class DiffViewNavigationTest : public ::testing::Test
{
protected:
    // The view is a shown top-level widget of fixed size; the expected scroll positions need a
    // real viewport that is shorter than the 300 rows.
    DiffViewNavigationTest()
        : registry(test::DiffRegistry())
        , view(std::make_unique<DiffView>(*registry))
    {
        view->resize(900, 600);
        view->show();
    }

    // 300 lines with the given lines edited: unfolded, the row of a line is its index.
    void ShowEdits(std::initializer_list<int> edited, const QString& path = QStringLiteral("a.txt"))
    {
        // An edit replaces a line and adds none, so both sides keep 300 lines and stay level.
        // Edited indexes must lie within 0 to 299.
        QStringList right = Lines(300);
        for (int line : edited)
            right[line] = QStringLiteral("edited");
        view->SetFilePath(path);
        view->SetDiff(DiffOf(Lines(300), right));
        test::SettleView();
    }

    RowTextArea& Editor(int pane) { return view->Panes().at(static_cast<size_t>(pane))->Editor(); }
    int LineHeight() { return Editor(0).LineHeight(); }
    // Reads the left pane, while ScrollRightPaneToRow moves the right one, so a test that uses
    // both also checks that the panes scroll together.
    int TopRow() { return Editor(0).FirstVisibleRow(); }
    // The scroll bar counts pixels, not rows: row 10 at a line height of 18 is the value 180.
    void ScrollRightPaneToRow(int row) { Editor(1).verticalScrollBar()->setValue(row * LineHeight()); }

    // Sends a key to a pane's editor as the window would; whether some widget took it.
    bool SendKey(int pane, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QKeyEvent event(QEvent::KeyPress, key, modifiers);
        // Qt offers a key that the editor ignores to its parents in turn, so the view can take it.
        // The event ends up not accepted when none of them wants it.
        QApplication::sendEvent(&Editor(pane), &event);
        return event.isAccepted();
    }

    std::unique_ptr<ResourceRegistry> registry;
    std::unique_ptr<DiffView> view;
};

TEST_F(DiffViewNavigationTest, F7WalksTheHunksThreeRowsBelowTheTopAndShiftF7GoesBack)
{
    ShowEdits({20, 100, 200, 290});
    ASSERT_EQ(view->Model()->HunkStarts(), (std::vector<int>{20, 100, 200, 290}));

    EXPECT_TRUE(SendKey(1, Qt::Key_F7));
    // 20 - 3 = 17: three rows of context stay above the hunk.
    EXPECT_EQ(TopRow(), 17);
    EXPECT_EQ(view->LastTargetRow(), 20);
    EXPECT_EQ(Editor(1).FirstVisibleRow(), 17);
    // Goes to the other pane on purpose: the walk continues from 20 to 100, so the target belongs
    // to the view and not to a pane.
    EXPECT_TRUE(SendKey(0, Qt::Key_F7));
    EXPECT_EQ(TopRow(), 97);
    EXPECT_TRUE(SendKey(1, Qt::Key_F7, Qt::ShiftModifier));
    EXPECT_EQ(TopRow(), 17);
    // No hunk lies before row 20, so the key is left unhandled for others instead of being
    // swallowed.
    EXPECT_FALSE(SendKey(1, Qt::Key_F7, Qt::ShiftModifier));

    // These two jumps go from 20 to 100 and then to 200; the next one reaches the last hunk.
    EXPECT_TRUE(view->GoToChange(true));
    EXPECT_TRUE(view->GoToChange(true));
    // The last hunk cannot come 3 rows below the top, but it stays the reference.
    EXPECT_TRUE(view->GoToChange(true));
    EXPECT_EQ(view->LastTargetRow(), 290);
    // Were the reference taken from the top row again, row 290 would still lie ahead and the jump
    // would repeat for ever.
    EXPECT_FALSE(view->GoToChange(true));
    EXPECT_FALSE(SendKey(1, Qt::Key_F7));
    EXPECT_TRUE(view->GoToChange(false));
    EXPECT_EQ(view->LastTargetRow(), 200);
}

TEST_F(DiffViewNavigationTest, TheLastTargetHoldsUnderSynchronisedScrollingUntilItLeavesTheView)
{
    ShowEdits({1, 20, 100, 200});
    // A target near the top cannot be 3 rows down; the next jump still goes on from it.
    ASSERT_TRUE(view->GoToChange(true));
    EXPECT_EQ(view->LastTargetRow(), 20);
    ASSERT_TRUE(view->GoToChange(false));
    // Hunk 1 would need the top row -2, so the scroll stops at 0.
    EXPECT_EQ(TopRow(), 0);
    ASSERT_TRUE(view->GoToChange(true));
    EXPECT_EQ(view->LastTargetRow(), 20);

    // The other pane scrolls both; the target is still in view, so it stays the reference
    // (from the view it would be row 13, whose next hunk is 20 again).
    ScrollRightPaneToRow(10);
    ASSERT_EQ(TopRow(), 10);
    ASSERT_TRUE(view->GoToChange(true));
    EXPECT_EQ(view->LastTargetRow(), 100);

    // Scrolled away, the next jump starts from the view: row 153's next hunk is 200.
    ScrollRightPaneToRow(150);
    ASSERT_TRUE(view->GoToChange(true));
    EXPECT_EQ(view->LastTargetRow(), 200);
    EXPECT_EQ(TopRow(), 197);
}

TEST_F(DiffViewNavigationTest, NavigationWithoutAModelOrHunksReturnsFalse)
{
    EXPECT_FALSE(view->GoToChange(true));
    EXPECT_FALSE(view->RevealLine(DiffSide::Left, 3));
    // Returns nothing to check; the call just has to do no harm without a model.
    view->ScrollToRow(3);
    EXPECT_FALSE(view->RequestMoveTarget(DiffSide::Left, 3));

    // Equal texts give a model with no hunks, the other way for a jump to find nothing.
    view->SetDiff(DiffOf(Lines(100), Lines(100)));
    EXPECT_FALSE(view->GoToChange(true));
    EXPECT_FALSE(view->GoToChange(false));
}

TEST_F(DiffViewNavigationTest, RevealingALineInAFoldOpensOnlyThatFold)
{
    view->SetCollapseUnchanged(true);
    ShowEdits({100, 200});
    // A negative row means that the line is inside a fold. The edits at 100 and 200 leave three
    // gaps: before, between and after them.
    ASSERT_LT(view->FindRow(DiffSide::Right, 150), 0);
    ASSERT_LT(view->FindRow(DiffSide::Right, 250), 0);

    EXPECT_TRUE(view->RevealLine(DiffSide::Right, 150));
    const int row = view->FindRow(DiffSide::Right, 150);
    ASSERT_GE(row, 0);
    EXPECT_EQ(TopRow(), row - 3);
    // Only the middle gap is open; the next two checks show that the lines in the outer gaps are
    // still hidden.
    EXPECT_EQ(view->ExpandedGaps().size(), 1u);
    EXPECT_LT(view->FindRow(DiffSide::Right, 50), 0);
    EXPECT_LT(view->FindRow(DiffSide::Right, 250), 0);

    EXPECT_TRUE(view->RevealLine(DiffSide::Left, 101));
    EXPECT_EQ(TopRow(), view->FindRow(DiffSide::Left, 101) - 3);
    EXPECT_EQ(view->ExpandedGaps().size(), 1u);

    // Indexes run from 0 to 299, so 300 is the first one past the end.
    EXPECT_FALSE(view->RevealLine(DiffSide::Left, 300));
    EXPECT_FALSE(view->RevealLine(DiffSide::Left, -1));
}

TEST_F(DiffViewNavigationTest, RevealingAndScrollingToARowForgetTheLastTarget)
{
    ShowEdits({20, 100});
    ASSERT_TRUE(view->GoToChange(true));
    ASSERT_TRUE(view->RevealLine(DiffSide::Right, 21));
    EXPECT_FALSE(view->LastTargetRow());

    // After the reveal, row 18 is at the top and the search starts at row 21, so this jump goes to
    // 100 and sets a target for ScrollToRow to clear.
    ASSERT_TRUE(view->GoToChange(true));
    view->ScrollToRow(100);
    EXPECT_FALSE(view->LastTargetRow());
}

TEST_F(DiffViewNavigationTest, ScrollToRowCentresTheRowAndIgnoresRowsOutsideTheModel)
{
    ShowEdits({150});
    Editor(0).horizontalScrollBar()->setValue(0);
    const int height = Editor(0).viewport()->height();

    view->ScrollToRow(150);
    // The row's top edge goes to the middle of the viewport. With rows of 18 pixels and a viewport
    // of 540, that is 2700 - 270 = 2430.
    EXPECT_EQ(view->ScrollOffset().y(), 150 * LineHeight() - height / 2);
    EXPECT_EQ(Editor(1).ScrollOffset().y(), view->ScrollOffset().y());

    view->ScrollToRow(2);
    // Half a viewport above row 2 would be a negative offset, so it is held at 0.
    EXPECT_EQ(view->ScrollOffset().y(), 0);

    view->ScrollToRow(150);
    const QPoint before = view->ScrollOffset();
    // The nearest rows outside 0 to 299 on either side. They must leave the offset alone, not be
    // moved to the nearest valid row.
    view->ScrollToRow(-1);
    view->ScrollToRow(300);
    EXPECT_EQ(view->ScrollOffset(), before);
}

TEST_F(DiffViewNavigationTest, AMovedLineAsksForTheOtherEndOfItsBlock)
{
    struct Case
    {
        const char* name;
        int fileIndex;
        DiffSide side;
        int line;
        bool matched;
        MoveTargetRequestedEventArgs target;
    };
    // Block 1 moves lines 4..6 of file 0 to 12..14 of file 0; block 2 moves 20..21 of file
    // 0 to 3..4 of file 2; block 3 moves 7..8 of file 1 to 30..31 of file 0.
    const std::vector<MovedBlock> moves = {
        {0, LineRange(4, 3), 0, LineRange(12, 3)},
        {0, LineRange(20, 2), 2, LineRange(3, 2)},
        {1, LineRange(7, 2), 0, LineRange(30, 2)},
    };
    const std::vector<Case> cases = {
        {"left within the file", 0, DiffSide::Left, 5, true, {0, DiffSide::Right, 13}},
        {"right within the file", 0, DiffSide::Right, 14, true, {0, DiffSide::Left, 6}},
        {"left to another file", 0, DiffSide::Left, 21, true, {2, DiffSide::Right, 4}},
        {"right from another file", 0, DiffSide::Right, 30, true, {1, DiffSide::Left, 7}},
        {"the target file's right side", 2, DiffSide::Right, 3, true, {0, DiffSide::Left, 20}},
        {"a left line past the block", 0, DiffSide::Left, 7, false, {}},
        {"the source side of a target-only file", 2, DiffSide::Left, 3, false, {}},
        {"a right line of a source-only block", 1, DiffSide::Right, 7, false, {}},
    };
    view->SetMoves(std::make_shared<std::vector<MovedBlock>>(moves));
    for (const Case& c : cases) {
        view->SetFileIndex(c.fileIndex);
        // A new spy for each case starts empty, so its size tells whether this one call sent the
        // signal.
        QSignalSpy spy(view.get(), &DiffView::MoveTargetRequested);
        EXPECT_EQ(view->RequestMoveTarget(c.side, c.line), c.matched) << c.name;
        ASSERT_EQ(spy.size(), c.matched ? 1 : 0) << c.name;
        if (c.matched) {
            const auto args = spy.at(0).at(0).value<MoveTargetRequestedEventArgs>();
            EXPECT_EQ(args.FileIndex, c.target.FileIndex) << c.name;
            EXPECT_EQ(args.Side, c.target.Side) << c.name;
            EXPECT_EQ(args.Line, c.target.Line) << c.name;
        }
    }
}

TEST_F(DiffViewNavigationTest, SelectLinesSelectsTheRowsOfThoseLinesWithoutTheLastLineEnd)
{
    view->SetCollapseUnchanged(true);
    ShowEdits({100});
    DiffPane& right = *view->Panes().at(1);
    const int first = view->FindRow(DiffSide::Right, 99);
    // The lines are given last first: the selection must still run from 99 to 101.
    view->SelectLines(right, DiffSide::Right, 101, 99);
    EXPECT_EQ(right.Editor().Anchor(), (RowPosition{first, 0}));
    EXPECT_EQ(right.Editor().Caret(), (RowPosition{first + 2, 8}));
    EXPECT_EQ(right.Editor().SelectedText(), QStringLiteral("line 99\nedited\nline 101"));
    EXPECT_EQ(right.Editor().SelectionRows(), (RowTextArea::RowSpan{first, first + 2}));

    // A folded line is not shown: nothing changes.
    view->SelectLines(right, DiffSide::Right, 10, 99);
    EXPECT_EQ(right.Editor().SelectedText(), QStringLiteral("line 99\nedited\nline 101"));
}

TEST_F(DiffViewNavigationTest, ARebuildKeepsTheSelectionOnItsLinesAndDropsItWhenALineIsHidden)
{
    view->SetCollapseUnchanged(true);
    ShowEdits({150});
    RowTextArea& right = Editor(1);
    // Uneven columns, 2 and 3, so that a rebuild which kept the rows but lost the columns would
    // show.
    right.Select({view->FindRow(DiffSide::Right, 149), 2}, {view->FindRow(DiffSide::Right, 151), 3});
    const QString selected = right.SelectedText();

    // Opening the fold above adds rows before the selection.
    ASSERT_TRUE(view->RevealLine(DiffSide::Right, 10));
    // The rows are looked up again: the opened fold has moved them, and the selection must follow
    // its lines, not its old row numbers.
    EXPECT_EQ(right.Anchor(), (RowPosition{view->FindRow(DiffSide::Right, 149), 2}));
    EXPECT_EQ(right.Caret(), (RowPosition{view->FindRow(DiffSide::Right, 151), 3}));
    EXPECT_EQ(right.SelectedText(), selected);

    // Folding hides line 250: the selection goes, the caret stays on the line still shown.
    view->SetCollapseUnchanged(false);
    test::SettleView();
    right.Select({150, 4}, {250, 1});
    view->SetCollapseUnchanged(true);
    view->FlushRebuild();
    EXPECT_FALSE(right.HasSelection());
    EXPECT_EQ(right.Caret(), (RowPosition{view->FindRow(DiffSide::Right, 150), 4}));

    // A new diff starts at the top.
    ShowEdits({151});
    EXPECT_EQ(right.Caret(), (RowPosition{0, 0}));
    EXPECT_FALSE(right.HasSelection());
}

TEST_F(DiffViewNavigationTest, EachPaneReadsAsItsTextWithTheSelectionAndCaretAsOffsets)
{
    view->SetCollapseUnchanged(true);
    ShowEdits({100});
    for (size_t i = 0; i < view->Panes().size(); ++i) {
        RowTextArea& editor = Editor(static_cast<int>(i));
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&editor);
        ASSERT_NE(accessible, nullptr);
        QAccessibleTextInterface* text = accessible->textInterface();
        ASSERT_NE(text, nullptr);
        EXPECT_TRUE(accessible->state().readOnly);
        const QString whole = view->Model()->BuildText(view->Panes()[i]->Side() == DiffSide::Right);
        EXPECT_EQ(text->characterCount(), whole.size()) << i;
        EXPECT_EQ(text->text(0, text->characterCount()), whole) << i;
        // The accessibility call takes an end offset and mid() takes a length, so 5 to 40 is
        // matched by 35 characters.
        EXPECT_EQ(text->text(5, 40), whole.mid(5, 35)) << i;

        // One lookup serves both panes, because facing lines share a row.
        const int row = view->FindRow(DiffSide::Right, 99);
        editor.Select({row, 2}, {row + 1, 3});
        // Adds up the rows before this one with the line breaks between them; the + 1 is the break
        // after the last of them. For rows "ab" and "cd" before it, that is 5 + 1 = 6. It needs at
        // least one row above, which the fold and the context lines provide.
        const int rowStart = static_cast<int>(whole.split(QLatin1Char('\n')).mid(0, row).join(QLatin1Char('\n')).size()) + 1;
        int start = -1;
        int end = -1;
        ASSERT_EQ(text->selectionCount(), 1);
        text->selection(0, &start, &end);
        EXPECT_EQ(start, rowStart + 2);
        // The rest of the first row, one character for the line break, then 3 characters into the
        // next row.
        EXPECT_EQ(end, rowStart + editor.TextLength(row) + 1 + 3);
        // Select puts the caret at its second position, so the cursor is at the selection's end.
        EXPECT_EQ(text->cursorPosition(), end);
        EXPECT_EQ(text->text(start, end), editor.SelectedText());
    }
}

} // namespace
} // namespace velmor
