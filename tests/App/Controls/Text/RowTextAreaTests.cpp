/*
 * Checks how the text area lays out, paints and scrolls rows it pulls from a row source.
 * CountingRows records each row the area asks for, so the tests can tell how much work a paint or
 * a scroll caused; other sources supply an odd separator, different line endings or a megabyte of
 * text. Sizes are taken from the area's own line height and character width, so that the expected
 * numbers hold for whatever font is in use. Settle lets pending layout and painting finish before
 * rows, images or slices are looked at.
 */
#include "App/Controls/Text/IRowSource.h"
#include "App/Controls/Text/RowTextArea.h"
#include "TextRows.h"
#include "settle/Settle.h"

#include <QTest>

#include <gtest/gtest.h>

#include <set>

namespace velmor {
namespace {

// Numbered rows that remember which ones were read.
class CountingRows final : public IRowSource
{
public:
    explicit CountingRows(int count)
        : m_count(count)
    {
    }

    int RowCount() const override { return m_count; }
    QString RowText(int row) const override
    {
        // Reading is const in the interface, so the set is mutable. It keeps each row once however
        // often it is read, and tests clear it before the step they measure.
        read.insert(row);
        return QStringLiteral("row %1\tend").arg(row);
    }
    // An upper bound is enough here: the longest text among 100,000 rows, "row 99999\tend", has 13
    // characters.
    int LongestRow() const override { return 16; }

    mutable std::set<int> read;

private:
    int m_count;
};

// Shows the rows in the area at the given size and waits until it has painted.
void ShowSettled(RowTextArea& area, const IRowSource& rows, QSize size)
{
    area.resize(size);
    area.ShowRows(&rows);
    area.show();
    test::Settle();
}

class RowTextAreaTest : public ::testing::Test
{
protected:
    RowTextAreaTest()
    {
        area.resize(400, 300);
        area.ShowRows(&rows);
        area.show();
        test::Settle();
    }

    // The whole rows that fit plus one cut off at the bottom. The tests allow one more, as an
    // offset in the middle of a row cuts rows at both ends.
    int VisibleRows() const { return area.viewport()->height() / area.LineHeight() + 1; }

    CountingRows rows{100'000};
    RowTextArea area;
};

TEST_F(RowTextAreaTest, PaintsOnlyTheRowsOnScreenAndTheStripUncoveredByScrolling)
{
    ASSERT_FALSE(rows.read.empty());
    EXPECT_LE(static_cast<int>(rows.read.size()), VisibleRows() + 1);
    EXPECT_EQ(*rows.read.begin(), 0);

    rows.read.clear();
    area.verticalScrollBar()->setValue(area.verticalScrollBar()->value() + 3 * area.LineHeight());
    area.viewport()->repaint(); // nothing beyond the uncovered strip is pending
    test::Settle();
    // The uncovered strip is three rows high but need not start on a row's edge, so it can touch
    // four rows.
    EXPECT_LE(rows.read.size(), 4u);

    rows.read.clear();
    // A jump this far leaves nothing on screen to reuse, but the rows passed over must not be
    // read: the count stays at about one screenful.
    area.verticalScrollBar()->setValue(50'000 * area.LineHeight());
    test::Settle();
    EXPECT_EQ(area.FirstVisibleRow(), 50'000);
    EXPECT_TRUE(rows.read.contains(50'000));
    EXPECT_LE(static_cast<int>(rows.read.size()), VisibleRows() + 1);
}

TEST_F(RowTextAreaTest, RowsAreOneHeightAndTheLastRowEndsTheScrolling)
{
    const int height = area.LineHeight();
    EXPECT_EQ(area.VisualTop(70'000), 70'000 * height);
    EXPECT_EQ(area.RowAt(70'000 * height + height - 1), 70'000);
    // Positions above the first row or below the last give the nearest row, so callers get a valid
    // index.
    EXPECT_EQ(area.RowAt(-5), 0);
    EXPECT_EQ(area.RowAt(1'000'000'000), 99'999);
    EXPECT_EQ(area.verticalScrollBar()->maximum(), 100'000 * height - area.viewport()->height());
}

TEST_F(RowTextAreaTest, TabsStopEveryFourColumns)
{
    const QTextLine line = area.LayoutFor(7).lineAt(0);
    const double space = QFontMetricsF(area.TextFont()).horizontalAdvance(QLatin1Char(' '));
    // "row 7\tend": the tab ends at column 8.
    EXPECT_NEAR(line.cursorToX(6), 8 * space, 0.5);
}

TEST_F(RowTextAreaTest, DraggingSelectsTextAcrossRows)
{
    const int height = area.LineHeight();
    // One pixel right of a column's left edge is nearer to that column than to the next, so the
    // press falls on column 4 of row 1 and the release on column 5 of row 2.
    const QPoint start(static_cast<int>(area.ColumnX(1, 4)) + 1, height + height / 2);
    const QPoint end(static_cast<int>(area.ColumnX(2, 5)) + 1, 2 * height + height / 2);
    QTest::mousePress(area.viewport(), Qt::LeftButton, {}, start);
    QTest::mouseMove(area.viewport(), end);
    QTest::mouseRelease(area.viewport(), Qt::LeftButton, {}, end);
    EXPECT_EQ(area.SelectedText(), QStringLiteral("1\tend\nrow 2"));

    // Showing rows drops the selection even when the source is the same one.
    area.ShowRows(&rows);
    EXPECT_FALSE(area.HasSelection());
}

TEST_F(RowTextAreaTest, APressHandlerTakesThePressFirst)
{
    int pressedRow = -1;
    area.SetPressHandler([&](QMouseEvent*, int row) {
        pressedRow = row;
        // Returning true claims the press, so the area does no selecting of its own with it.
        return true;
    });
    area.verticalScrollBar()->setValue(10 * area.LineHeight());
    QTest::mouseClick(area.viewport(), Qt::RightButton, {}, QPoint(30, 2 * area.LineHeight() + 1));
    // Scrolled down by ten rows, a press in the third row of the viewport is on row 12: the
    // handler gets the row's index in the source, not its place on screen.
    EXPECT_EQ(pressedRow, 12);
    EXPECT_FALSE(area.HasSelection());
}

TEST(RowTextAreaSeparatorTest, ALineSeparatorInsideARowDoesNotHideTheRestOfIt)
{
    const QString text = QStringLiteral("beta \u2028 gamma delta");
    const test::TextRows rows({text});
    RowTextArea area;
    ShowSettled(area, rows, {400, 100});

    // "delta" (columns 13 to 18) takes its room, so a changed range over it can be drawn.
    EXPECT_EQ(area.LayoutFor(0).lineAt(0).textLength(), text.size());
    EXPECT_NEAR(area.ColumnX(0, 18) - area.ColumnX(0, 13), 5 * area.CharWidth(), 1.0);
    area.Select({0, 0}, {0, static_cast<int>(text.size())});
    EXPECT_EQ(area.SelectedText(), text);
}

// The same text on every row, each ended differently.
class EndedRows final : public IRowSource
{
public:
    static constexpr LineEnding Endings[] = {LineEnding::LineFeed, LineEnding::CarriageReturnLineFeed, LineEnding::CarriageReturn, LineEnding::None};

    int RowCount() const override { return 4; }
    // With equal texts, any difference between two row images can come only from the line endings.
    QString RowText(int) const override { return QStringLiteral("same text"); }
    LineEnding RowEnding(int row) const override { return Endings[row]; }
    int LongestRow() const override { return 9; }
};

TEST(RowTextAreaLineEndTest, WithWhitespaceShownEachLineEndLooksDifferent)
{
    const EndedRows rows;
    RowTextArea area;
    // No caret to tell the first row apart.
    area.setFocusPolicy(Qt::NoFocus);
    ShowSettled(area, rows, {400, 200});
    const auto rowImage = [&area](int row) { return area.viewport()->grab(QRect(0, area.VisualTop(row), 400, area.LineHeight())).toImage(); };
    // Hidden whitespace hides the ends too.
    EXPECT_EQ(rowImage(0), rowImage(3));

    area.SetShowWhitespace(true);
    test::Settle();
    for (int a = 0; a < 4; ++a) {
        for (int b = a + 1; b < 4; ++b)
            EXPECT_NE(rowImage(a), rowImage(b)) << "rows " << a << " and " << b;
    }
}

TEST(RowTextAreaLongRowTest, AMegabyteRowIsLaidOutASliceAtATimeWhereItIsInView)
{
    const test::TextRows rows({QStringLiteral("short"), QString(1'000'000, QLatin1Char('x')), QStringLiteral("short")});
    RowTextArea area;
    ShowSettled(area, rows, {400, 200});

    EXPECT_EQ(area.RowLength(1), 1'000'000);
    // The layout holds a few slices at most, while RowLength still gives the full length.
    EXPECT_LE(area.LayoutFor(1).text().size(), 3 * RowTextArea::SliceChars);
    const double width = area.CharWidth();
    area.horizontalScrollBar()->setValue(static_cast<int>(500'000 * width));
    test::Settle();
    const RowLayout& slice = area.LaidOut(1);
    EXPECT_LE(slice.Start, 500'000);
    // The slice must reach past the right edge: 400 pixels hold 400 / width columns, counted from
    // column 500,000 at the left.
    EXPECT_GT(slice.Start + slice.Layout->text().size(), 500'000 + 400 / width);
    // Columns in view sit where a monospaced row puts them, and a click finds them again.
    EXPECT_NEAR(area.ColumnX(1, 500'010), area.TextX() + 500'010 * width, 1.0);
    const QPoint at(static_cast<int>(area.ColumnX(1, 500'010)) + 1, area.LineHeight() + area.LineHeight() / 2);
    // Goes from column to x and back, so an error in adding the slice's start would show as a
    // wrong column.
    EXPECT_EQ(area.PositionAt(at).Column, 500'010);
}

} // namespace
} // namespace velmor
