/*
 * Drives a shown, focused text area with key and mouse events and checks the caret, the selection,
 * the clipboard and the scroll offset that result. The fixture shows the same 200 rows for every
 * test, and the expected positions are worked out from those texts. Key sends a press straight to
 * the area and tells whether it was accepted; PointAt turns a row and column into a viewport point
 * for the mouse tests. Dragging and blinking run on timers, so those tests wait with a time limit
 * instead of reading the result at once.
 */
#include "App/Controls/Text/RowTextArea.h"
#include "TextRows.h"
#include "settle/Settle.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QStyleHints>
#include <QTest>

#include <gtest/gtest.h>

namespace velmor {
namespace {

// 200 rows: "alpha beta gamma" and its number, with a short row and an emoji row early on.
QStringList Texts()
{
    // The expected columns depend on these lengths: "alpha beta gamma 5" has 18 characters and row
    // 199 has 20. Changing the text means changing the end and control+end cases too.
    QStringList rows;
    for (int i = 0; i < 200; ++i)
        rows.append(QStringLiteral("alpha beta gamma %1").arg(i));
    rows[1] = QStringLiteral("ab");
    // The emoji takes two UTF-16 units, so x is column 0, the pair is columns 1 and 2, and y is
    // column 3. Column 2 lies inside the pair and must never hold the caret.
    rows[2] = QStringLiteral("x\U0001F600y");
    return rows;
}

class RowTextAreaSelectionTest : public ::testing::Test
{
protected:
    RowTextAreaSelectionTest()
    {
        area.resize(400, 300);
        area.ShowRows(&rows);
        area.show();
        area.setFocus();
        test::Settle();
    }

    // The viewport point in the middle of a row's character.
    QPoint PointAt(int row, int column)
    {
        const double x = (area.ColumnX(row, column) + area.ColumnX(row, column + 1)) / 2;
        // VisualTop counts from the top of all rows, so the scroll offset comes off to get a
        // viewport y. ColumnX is used as it is.
        return {static_cast<int>(x), area.VisualTop(row) - area.ScrollOffset().y() + area.LineHeight() / 2};
    }

    bool Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QKeyEvent event(QEvent::KeyPress, key, modifiers);
        QApplication::sendEvent(&area, &event);
        // An ignored press leaves the event unaccepted, which is how the key test tells handled
        // keys from those meant for the parents.
        return event.isAccepted();
    }

    // Declared before the area, so it is destroyed after it; the area reads its rows through a
    // pointer to this object.
    test::TextRows rows{Texts()};
    RowTextArea area;
};

TEST_F(RowTextAreaSelectionTest, KeysMoveTheCaretAndShiftExtends)
{
    // The number of whole rows that fit, which is how far one page key moves the caret.
    const int page = area.viewport()->height() / area.LineHeight();
    struct Case
    {
        const char* name;
        RowPosition start;
        int key;
        Qt::KeyboardModifiers modifiers;
        RowPosition anchor;
        RowPosition caret;
    };
    const std::vector<Case> cases = {
        {"right", {0, 3}, Qt::Key_Right, Qt::NoModifier, {0, 4}, {0, 4}},
        {"right at a row's end goes to the next row", {1, 2}, Qt::Key_Right, Qt::NoModifier, {2, 0}, {2, 0}},
        {"right over a surrogate pair", {2, 1}, Qt::Key_Right, Qt::NoModifier, {2, 3}, {2, 3}},
        {"left over a surrogate pair", {2, 3}, Qt::Key_Left, Qt::NoModifier, {2, 1}, {2, 1}},
        {"left at a row's start goes to the previous row's end", {2, 0}, Qt::Key_Left, Qt::NoModifier, {1, 2}, {1, 2}},
        {"left at the very start stays", {0, 0}, Qt::Key_Left, Qt::NoModifier, {0, 0}, {0, 0}},
        {"down keeps the column within the row", {0, 10}, Qt::Key_Down, Qt::NoModifier, {1, 2}, {1, 2}},
        {"down onto the second half of a surrogate pair stops before the pair", {1, 2}, Qt::Key_Down, Qt::NoModifier, {2, 1}, {2, 1}},
        {"up onto the second half of a surrogate pair stops before the pair", {3, 2}, Qt::Key_Up, Qt::NoModifier, {2, 1}, {2, 1}},
        {"up", {5, 4}, Qt::Key_Up, Qt::NoModifier, {4, 4}, {4, 4}},
        {"home", {5, 4}, Qt::Key_Home, Qt::NoModifier, {5, 0}, {5, 0}},
        {"end", {5, 4}, Qt::Key_End, Qt::NoModifier, {5, 18}, {5, 18}},
        {"page down", {5, 4}, Qt::Key_PageDown, Qt::NoModifier, {5 + page, 4}, {5 + page, 4}},
        {"page up stops at the top", {5, 4}, Qt::Key_PageUp, Qt::NoModifier, {0, 4}, {0, 4}},
        {"control+home", {50, 4}, Qt::Key_Home, Qt::ControlModifier, {0, 0}, {0, 0}},
        {"control+end", {5, 4}, Qt::Key_End, Qt::ControlModifier, {199, 20}, {199, 20}},
        {"shift+right extends", {0, 3}, Qt::Key_Right, Qt::ShiftModifier, {0, 3}, {0, 4}},
        {"shift+down extends", {0, 3}, Qt::Key_Down, Qt::ShiftModifier, {0, 3}, {1, 2}},
        {"shift+control+end extends to the end", {3, 1}, Qt::Key_End, Qt::ShiftModifier | Qt::ControlModifier, {3, 1}, {199, 20}},
    };
    for (const Case& c : cases) {
        // Each case starts with an empty selection at its start position, so nothing carries over
        // from the case before. Without shift the anchor must end up at the caret; with shift it
        // must stay at the start.
        area.Select(c.start, c.start);
        // The press counts as handled even when the caret cannot move, as with left at the very
        // start.
        EXPECT_TRUE(Key(c.key, c.modifiers)) << c.name;
        EXPECT_EQ(area.Anchor(), c.anchor) << c.name;
        EXPECT_EQ(area.Caret(), c.caret) << c.name;
    }
    // Other keys go on to the parents.
    EXPECT_FALSE(Key(Qt::Key_F7));
    EXPECT_FALSE(Key(Qt::Key_Right, Qt::AltModifier));
    EXPECT_FALSE(Key(Qt::Key_A));
}

TEST_F(RowTextAreaSelectionTest, TheViewFollowsTheCaret)
{
    area.Select({0, 0}, {0, 0});
    Key(Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(area.ScrollOffset().y(), area.verticalScrollBar()->maximum());
    Key(Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(area.ScrollOffset().y(), 0);
    for (int i = 0; i < 40; ++i)
        Key(Qt::Key_Down);
    // Forty presses from row 0 bring the caret to row 40, which must then lie wholly within the
    // viewport, not just touch its edge.
    const int caretTop = area.VisualTop(40) - area.ScrollOffset().y();
    EXPECT_GE(caretTop, 0);
    EXPECT_LE(caretTop + area.LineHeight(), area.viewport()->height());
}

TEST_F(RowTextAreaSelectionTest, SelectAllAndCopyJoinRowsWithLineFeeds)
{
    // A known text shows that copying with nothing selected leaves the clipboard alone, though the
    // key is still accepted.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    area.Select({3, 2}, {3, 2});
    EXPECT_TRUE(Key(Qt::Key_C, Qt::ControlModifier));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("before"));

    // From column 11 of row 0 to the start of row 2 gives "gamma 0", a line feed, "ab" and a line
    // feed. Row 2 adds no characters, so the selected rows are 0 to 1.
    area.Select({0, 11}, {2, 0});
    EXPECT_TRUE(Key(Qt::Key_C, Qt::ControlModifier));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("gamma 0\nab\n"));
    EXPECT_EQ(area.SelectionRows(), (RowTextArea::RowSpan{0, 1}));

    EXPECT_TRUE(Key(Qt::Key_A, Qt::ControlModifier));
    EXPECT_EQ(area.Anchor(), (RowPosition{0, 0}));
    EXPECT_EQ(area.Caret(), (RowPosition{199, 20}));
}

TEST_F(RowTextAreaSelectionTest, DoubleClickSelectsAWordAndATripleClickTheRow)
{
    QTest::mouseClick(area.viewport(), Qt::LeftButton, {}, PointAt(4, 7));
    EXPECT_EQ(area.Caret().Row, 4);
    EXPECT_FALSE(area.HasSelection());
    QTest::mouseDClick(area.viewport(), Qt::LeftButton, {}, PointAt(4, 7));
    EXPECT_EQ(area.SelectedText(), QStringLiteral("beta"));
    // A single click right after the double click at the same point counts as the third. It takes
    // the row with its line feed, yet the row span stays 4 to 4.
    QTest::mouseClick(area.viewport(), Qt::LeftButton, {}, PointAt(4, 7));
    EXPECT_EQ(area.SelectedText(), QStringLiteral("alpha beta gamma 4\n"));
    EXPECT_EQ(area.SelectionRows(), (RowTextArea::RowSpan{4, 4}));

    // A click elsewhere starts afresh.
    QTest::mouseClick(area.viewport(), Qt::LeftButton, {}, PointAt(8, 7));
    EXPECT_FALSE(area.HasSelection());
    EXPECT_EQ(area.Caret().Row, 8);
}

TEST_F(RowTextAreaSelectionTest, ADragPastTheBottomEdgeScrollsAndExtends)
{
    QTest::mousePress(area.viewport(), Qt::LeftButton, {}, PointAt(2, 0));
    // Built by hand to put the pointer 20 pixels below the viewport with the left button reported
    // as held, since a drag is told by the held buttons and not by the button that changed.
    QMouseEvent move(QEvent::MouseMove, QPointF(40, area.viewport()->height() + 20), area.viewport()->mapToGlobal(QPointF(40, area.viewport()->height() + 20)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(area.viewport(), &move);
    // Taken before the waiting, so that a caret below this row proves the selection grew with the
    // scrolling.
    const int lastVisible = area.RowAt(area.ScrollOffset().y() + area.viewport()->height() - 1);
    // Each step scrolls a row; wait for a few.
    const int target = area.ScrollOffset().y() + 3 * area.LineHeight();
    EXPECT_TRUE(QTest::qWaitFor([&] { return area.ScrollOffset().y() >= target; }, 5'000));
    QTest::mouseRelease(area.viewport(), Qt::LeftButton, {}, QPoint(40, area.viewport()->height() - 2));
    EXPECT_EQ(area.Anchor(), (RowPosition{2, 0}));
    EXPECT_GT(area.Caret().Row, lastVisible);
    const int scrolled = area.ScrollOffset().y();
    // Several scroll intervals after the release the offset must not have moved: letting go ends
    // the scrolling.
    QTest::qWait(3 * RowTextArea::DragScrollIntervalMs);
    EXPECT_EQ(area.ScrollOffset().y(), scrolled);
}

TEST_F(RowTextAreaSelectionTest, TheCaretBlinksAtHalfTheFlashTimeOrStaysWhenItIsZero)
{
    const int flash = QGuiApplication::styleHints()->cursorFlashTime();
    // The caret at the end of row 1 ("ab"), where no text is.
    const auto caretPixels = [&] {
        const QImage image = area.viewport()->grab().toImage();
        const int x = static_cast<int>(area.ColumnX(1, 2));
        int dark = 0;
        for (int y = area.VisualTop(1); y < area.VisualTop(2); ++y)
            dark += qGray(image.pixel(x, y)) < 128 ? 1 : 0;
        return dark;
    };
    area.Select({1, 1}, {1, 1});
    // Moves the caret from column 1 to column 2, the place being watched. It must show at once
    // after a key, whatever the blink was doing.
    Key(Qt::Key_End);
    ASSERT_GT(caretPixels(), area.LineHeight() / 2);
    if (flash > 0) {
        // Within one flash time the caret goes off at least once.
        EXPECT_TRUE(QTest::qWaitFor([&] { return caretPixels() < area.LineHeight() / 2; }, flash + 200));
    }
    QGuiApplication::styleHints()->setCursorFlashTime(0);
    Key(Qt::Key_End);
    // Longer than half a flash time: a blinking caret would have gone off.
    QTest::qWait(600);
    EXPECT_GT(caretPixels(), area.LineHeight() / 2);
    // The flash time belongs to the whole application, so it is put back for the tests that
    // follow.
    QGuiApplication::styleHints()->setCursorFlashTime(flash);
}

} // namespace
} // namespace velmor
