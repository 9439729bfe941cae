// The gutter of real diff panes offscreen: its width, what each row shows, its pixels and
// the gestures that pick lines and start comments.
#include "DiffViewTestSupport.h"

#include "App/Controls/Diff/DiffGutterMargin.h"
#include "App/Controls/Diff/DiffPane.h"
#include "App/Controls/Diff/DiffPaneRows.h"
#include "App/Controls/Diff/IDiffCommentHost.h"
#include "App/Controls/Model/DiffComposerItem.h"
#include "App/Controls/Text/RowTextArea.h"
#include "App/Themes/ResourceKeys.h"

#include <QApplication>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

namespace velmor {
namespace {

using test::Composited;
using test::DiffOf;
using test::Lines;
using test::Near;

// Drives a real diff view offscreen and checks its gutter from three sides: the computed face of a
// row, the grabbed pixels, and what mouse gestures do to the view's picks and pending composer. A
// test sets layout, staging mode and other inputs, shows a diff, finds a row by side and line, and
// turns that row into a point of the gutter's widget for the mouse or the pixel probe. Rows and
// geometry belong to the diff on show, so they are looked up after it has settled. Lines count
// from 0 throughout.
class DiffGutterTest : public ::testing::Test
{
protected:
    DiffGutterTest()
        : registry(test::DiffRegistry())
        , view(std::make_unique<DiffView>(*registry))
    {
        // The size is fixed and the view shown before a diff is set, so the panes have real
        // geometry for the points and grabs of the tests.
        view->resize(900, 600);
        view->show();
    }

    void Show(const FileDiffPtr& diff)
    {
        view->SetDiff(diff);
        // Settling comes last, so that the rows and widths a test reads next are those of the new
        // diff.
        test::SettleView();
    }

    // Side by side, index 0 is the left pane and 1 the right; the unified tests read index 0. The
    // checked access throws on an index with no pane instead of reading past the end.
    DiffPane& Pane(int index) const { return *view->Panes().at(static_cast<size_t>(index)); }
    RowTextArea& Editor(int index) const { return Pane(index).Editor(); }
    DiffGutterMargin& Gutter(int index) const { return Pane(index).Gutter(); }

    // Walks the rows from the top and returns the first that shows this line of this side, or -1
    // when the line is not there, for instance because it is folded away. Decoration rows are
    // skipped even if their cell carries the same side and line. The result must not be -1 when it
    // is passed on to make a point.
    int RowOf(int pane, DiffSide side, int line) const
    {
        const DiffPaneRows& rows = *Pane(pane).Rows();
        for (int row = 0; row < rows.RowCount(); ++row) {
            if (rows.Cell(row).Side == side && rows.Cell(row).Line == line && !rows.Row(row).IsDecoration())
                return row;
        }
        return -1;
    }

    int FirstRowOf(int pane, DiffLineKind kind) const { return test::FirstRowOf(*Pane(pane).Rows(), kind); }

    // A point of the gutter (in its widget's pixels) in the middle of a row.
    QPoint At(int pane, double x, int row) const
    {
        const RowTextArea& editor = Editor(pane);
        // The row's top is measured in the whole content, so the scroll offset is taken off to get
        // the widget's own pixels. A row at 500 with the view scrolled by 300 and lines of 20
        // gives y = 210. A row scrolled out of view gives a point outside the widget.
        return QPoint(static_cast<int>(x), editor.VisualTop(row) - editor.ScrollOffset().y() + editor.LineHeight() / 2);
    }
    // The middle of the first number column, which starts where the pick column ends. With columns
    // of 46 that is 23 without staging, and 20 + 23 = 43 with it.
    double NumberX(int pane) const { return Gutter(pane).Geometry().Pick + Gutter(pane).Geometry().NumberWidth / 2; }
    QWidget* Strip(int pane) const { return Editor(pane).MarginWidget(); }

    QImage GutterImage(int pane) const { return Strip(pane)->grab().toImage(); }
    QColor Token(QStringView key) const { return registry->Brush(key).color(); }

    void AllowComments()
    {
        view->SetCommentHost(&host);
        view->SetCanComment(true);
        test::SettleView();
    }

    // The view comes after the host and the registry because it is built on the registry and later
    // pointed at the host. Members are destroyed in reverse order, so the view goes first, while
    // both still exist.
    test::FakeCommentHost host;
    std::unique_ptr<ResourceRegistry> registry;
    std::unique_ptr<DiffView> view;
};

// `count` lines with line 2 edited.
FileDiffPtr EditedFile(int count)
{
    QStringList right = Lines(count);
    right[2] = QStringLiteral("edited");
    return DiffOf(Lines(count), right);
}

TEST_F(DiffGutterTest, TheGutterIsAsWideAsTheLargestLineNumberLayoutAndStagingNeed)
{
    struct Case
    {
        int lines;
        DiffLayout layout;
        DiffStagingMode mode;
        int digits;
    };
    const Case cases[] = {
        {999, DiffLayout::SideBySide, DiffStagingMode::None, 3},
        {1'000, DiffLayout::SideBySide, DiffStagingMode::None, 4},
        {12'345, DiffLayout::SideBySide, DiffStagingMode::Unstaged, 5},
        {999, DiffLayout::Unified, DiffStagingMode::Staged, 3},
        {12'345, DiffLayout::Unified, DiffStagingMode::None, 5},
    };
    // Computes the width apart from the gutter's own code. A number column is at least 46 wide and
    // has room for at least three digits. Side by side without staging that gives 46 + 18 = 64,
    // and unified with staging 20 + 2 * 46 + 18 = 130, as long as the digits fit the minimum. The
    // font is read at each call, so the same formula serves after the font has changed.
    const auto expectedWidth = [&](const Case& c) {
        const double zero = QFontMetricsF(Editor(0).TextFont()).horizontalAdvance(QLatin1Char('0'));
        const double number = std::max(46.0, zero * std::max(3, c.digits) + 12);
        const int pick = c.mode == DiffStagingMode::None ? 0 : 20;
        const int columns = c.layout == DiffLayout::Unified ? 2 : 1;
        return static_cast<int>(std::ceil(pick + columns * number + 18));
    };
    for (const Case& c : cases) {
        // Layout and mode outlast a diff, so each case sets both and takes nothing over from the
        // one before.
        view->SetLayout(c.layout);
        view->SetStagingMode(c.mode);
        Show(EditedFile(c.lines));
        for (DiffPane* pane : view->Panes()) {
            EXPECT_EQ(pane->Gutter().MarginWidth(), expectedWidth(c)) << c.lines;
            // The text starts right of the gutter.
            EXPECT_EQ(pane->Editor().viewport()->x(), pane->Gutter().MarginWidth()) << c.lines;
        }
    }
    // A larger code font widens the five-digit columns at once.
    const int before = Gutter(0).MarginWidth();
    // Five digits outgrow the 46 pixel minimum as soon as a digit is wider than 6.8 pixels, so the
    // larger font shows in the width. With fewer digits the minimum could hide some of the growth.
    registry->SetOwnEntry(ResourceKeys::CodeFontSize, ResourceValue{30.0});
    test::SettleView();
    EXPECT_GT(Gutter(0).MarginWidth(), before);
    // The view still shows the diff of the last case, unified with 12'345 lines and no staging, so
    // the expectation is taken from that entry.
    EXPECT_EQ(Gutter(0).MarginWidth(), expectedWidth(cases[4]));
}

TEST_F(DiffGutterTest, EachRowShowsTheNumbersSignAndBoxOfItsKind)
{
    view->SetLayout(DiffLayout::Unified);
    view->SetStagingMode(DiffStagingMode::Unstaged);
    Show(EditedFile(20));
    const DiffGutterMargin& gutter = Gutter(0);
    using Box = GutterRowFace::Box;
    struct Case
    {
        DiffLineKind kind;
        int left;  // -1: no number
        int right;
        DiffLineKind sign;
        Box box;
    };
    const Case cases[] = {
        {DiffLineKind::Unchanged, 1, 1, DiffLineKind::Unchanged, Box::None},
        {DiffLineKind::Removed, 2, -1, DiffLineKind::Removed, Box::Empty},
        {DiffLineKind::Added, -1, 2, DiffLineKind::Added, Box::Empty},
    };
    for (const Case& c : cases) {
        const int row = c.kind == DiffLineKind::Unchanged ? RowOf(0, DiffSide::Right, 1) : FirstRowOf(0, c.kind);
        const GutterRowFace face = gutter.Face(row);
        EXPECT_FALSE(face.Decoration);
        EXPECT_EQ(face.Numbers[0].Line, c.left) << EnumName(c.kind).toStdString();
        EXPECT_EQ(face.Numbers[1].Line, c.right) << EnumName(c.kind).toStdString();
        EXPECT_EQ(face.SignKind, c.sign);
        EXPECT_EQ(face.PickBox, c.box);
    }
    // Staging mode folds the long unchanged end of the twenty lines, so the diff has both a header
    // and a collapsed row to look at.
    for (DiffLineKind kind : {DiffLineKind::Hunk, DiffLineKind::Collapsed}) {
        const GutterRowFace face = gutter.Face(FirstRowOf(0, kind));
        EXPECT_TRUE(face.Decoration) << EnumName(kind).toStdString();
        EXPECT_EQ(face.PickBox, Box::None);
        EXPECT_FALSE(face.SinceReviewBar);
    }
}

TEST_F(DiffGutterTest, ClicksOnPickBoxesPickLinesAndShiftExtends)
{
    QStringList right = Lines(30);
    for (int line = 10; line < 16; ++line)
        right[line] = QStringLiteral("new %1").arg(line);
    view->SetStagingMode(DiffStagingMode::Unstaged);
    Show(DiffOf(Lines(30), right));
    QSignalSpy changed(view.get(), &DiffView::StagingSelectionChanged);
    // The middle of the 20 pixel pick column.
    const double pick = 10;
    QTest::mouseClick(Strip(1), Qt::LeftButton, {}, At(1, pick, RowOf(1, DiffSide::Right, 11)));
    EXPECT_EQ(view->PickedLines(), (PickedLineSet{{DiffSide::Right, 11}}));
    EXPECT_EQ(Gutter(1).Face(RowOf(1, DiffSide::Right, 11)).PickBox, GutterRowFace::Box::Checked);
    EXPECT_GE(changed.count(), 1);
    QTest::mouseClick(Strip(1), Qt::LeftButton, Qt::ShiftModifier, At(1, pick, RowOf(1, DiffSide::Right, 13)));
    EXPECT_EQ(view->PickedLines(), (PickedLineSet{{DiffSide::Right, 11}, {DiffSide::Right, 12}, {DiffSide::Right, 13}}));

    // A drag over the left pane's boxes removes what its press found picked.
    QTest::mouseClick(Strip(0), Qt::LeftButton, {}, At(0, pick, RowOf(0, DiffSide::Left, 10)));
    QTest::mousePress(Strip(0), Qt::LeftButton, {}, At(0, pick, RowOf(0, DiffSide::Left, 14)));
    QTest::mouseMove(Strip(0), At(0, pick, RowOf(0, DiffSide::Left, 15)));
    QTest::mouseRelease(Strip(0), Qt::LeftButton, {}, At(0, pick, RowOf(0, DiffSide::Left, 15)));
    EXPECT_EQ(view->PickedLines(), (PickedLineSet{{DiffSide::Left, 10}, {DiffSide::Left, 14}, {DiffSide::Left, 15}, {DiffSide::Right, 11},
                                                  {DiffSide::Right, 12}, {DiffSide::Right, 13}}));

    // A new staging mode forgets every pick.
    changed.clear();
    view->SetStagingMode(DiffStagingMode::Staged);
    EXPECT_TRUE(view->PickedLines().empty());
    EXPECT_EQ(changed.count(), 1);
}

TEST_F(DiffGutterTest, DraggingOverNumbersOpensAComposerOnThoseLinesOnlyWhenCommentsCanBeWritten)
{
    QStringList right = Lines(30);
    right.insert(6, QStringLiteral("added"));
    Show(DiffOf(Lines(30), right));
    // Presses on the first row, moves over the others and releases on the last.
    const auto drag = [&](int pane, std::vector<int> rows, Qt::KeyboardModifiers modifiers = {}) {
        QTest::mousePress(Strip(pane), Qt::LeftButton, modifiers, At(pane, NumberX(pane), rows.front()));
        for (int row : rows)
            QTest::mouseMove(Strip(pane), At(pane, NumberX(pane), row));
        QTest::mouseRelease(Strip(pane), Qt::LeftButton, modifiers, At(pane, NumberX(pane), rows.back()));
        test::SettleView();
    };
    // Without a comment host the same gesture leaves nothing pending; it is repeated below once
    // comments are allowed, so only that permission differs.
    drag(1, {RowOf(1, DiffSide::Right, 3), RowOf(1, DiffSide::Right, 5)});
    EXPECT_EQ(view->PendingComposer(), nullptr);

    AllowComments();
    drag(1, {RowOf(1, DiffSide::Right, 3), RowOf(1, DiffSide::Right, 5)});
    ASSERT_NE(view->PendingComposer(), nullptr);
    // The cast is not checked at run time. It holds because a drag over numbers opens a composer
    // item, which the id of a new one confirms.
    const auto& composer = static_cast<const DiffComposerItem&>(*view->PendingComposer());
    EXPECT_EQ(composer.Id, DiffComposerItem::NewId);
    EXPECT_EQ(composer.Side, DiffSide::Right);
    EXPECT_EQ(composer.FirstLine, 3);
    EXPECT_EQ(composer.Line, 5);
    // While dragging, the text of the rows dragged over is selected.
    QTest::mousePress(Strip(1), Qt::LeftButton, {}, At(1, NumberX(1), RowOf(1, DiffSide::Right, 7)));
    QTest::mouseMove(Strip(1), At(1, NumberX(1), RowOf(1, DiffSide::Right, 9)));
    // This is read between press and release, as the selection is shown during the drag. The span
    // takes in both its ends.
    EXPECT_EQ(Editor(1).SelectionRows(), (RowTextArea::RowSpan{RowOf(1, DiffSide::Right, 7), RowOf(1, DiffSide::Right, 9)}));
    QTest::mouseRelease(Strip(1), Qt::LeftButton, {}, At(1, NumberX(1), RowOf(1, DiffSide::Right, 9)));
    test::SettleView();
    EXPECT_EQ(view->PendingComposer()->Line, 9);
    drag(1, {RowOf(1, DiffSide::Right, 3), RowOf(1, DiffSide::Right, 5)});

    // Shift extends the last selection of the same side, upwards too.
    drag(1, {RowOf(1, DiffSide::Right, 1)}, Qt::ShiftModifier);
    EXPECT_EQ(static_cast<const DiffComposerItem&>(*view->PendingComposer()).FirstLine, 1);
    EXPECT_EQ(view->PendingComposer()->Line, 3);

    // Shift on the other side starts afresh; dragging onto the left filler facing "added"
    // keeps the last line met.
    const int filler = RowOf(1, DiffSide::Right, 6);
    ASSERT_EQ(Pane(0).Rows()->Cell(filler).Kind, DiffLineKind::Filler);
    drag(0, {RowOf(0, DiffSide::Left, 4), RowOf(0, DiffSide::Left, 5), filler}, Qt::ShiftModifier);
    EXPECT_EQ(view->PendingComposer()->Side, DiffSide::Left);
    EXPECT_EQ(static_cast<const DiffComposerItem&>(*view->PendingComposer()).FirstLine, 4);
    EXPECT_EQ(view->PendingComposer()->Line, 5);
}

TEST_F(DiffGutterTest, FillsBoxesBarsMarkersAndTheAddButtonAreWhereAndAsTheyShouldBe)
{
    QStringList right = Lines(30);
    right[8] = QStringLiteral("changed eight");
    right[9] = QStringLiteral("changed nine");
    view->SetStagingMode(DiffStagingMode::Unstaged);
    view->SetSinceReviewLines(std::make_shared<std::set<int>>(std::set<int>{9}));
    view->SetInlineItems(std::make_shared<DiffInlineItemList>(DiffInlineItemList{test::CardItem(QStringLiteral("draft"), DiffSide::Right, 6)}));
    Show(DiffOf(Lines(30), right));
    const int eight = RowOf(1, DiffSide::Right, 8);
    const int nine = RowOf(1, DiffSide::Right, 9);
    const int six = RowOf(1, DiffSide::Right, 6);
    QTest::mouseClick(Strip(1), Qt::LeftButton, {}, At(1, 10, eight));
    test::SettleView();

    const GutterGeometry& geometry = Gutter(1).Geometry();
    const double height = Editor(1).LineHeight();
    // Takes a point at a distance from the row's own top. It grabs the widget anew at each call,
    // so it sees the gutter as it is painted at that moment.
    const auto pixel = [&](double x, int row, double dy) {
        const int y = static_cast<int>(Editor(1).VisualTop(row) - Editor(1).ScrollOffset().y() + dy);
        return GutterImage(1).pixelColor(static_cast<int>(x), y);
    };
    const QColor editor = Token(ResourceKeys::EditorBackground);
    // The theme's colours may be translucent, so what is expected is their mix with the editor's
    // ground.
    const QColor gutter = Composited(Token(ResourceKeys::DiffAddedGutter), editor);
    // The number column of an added row in the gutter colour, the sign column in the line's.
    EXPECT_TRUE(Near(pixel(geometry.Pick + 3, eight, height / 2), gutter)) << pixel(geometry.Pick + 3, eight, height / 2).name().toStdString();
    // One pixel in from the column's corner, away from the sign drawn in it.
    EXPECT_TRUE(Near(pixel(geometry.SignLeft() + 1, eight, 1), Composited(Token(ResourceKeys::DiffAddedBackground), editor)));
    // A checked box is filled with the accent; an empty one is only outlined.
    const double boxTop8 = (height - DiffGutterMargin::BoxSize) / 2;
    const QColor accent = view->Palette().Get(DiffPalette::Key::Accent)->color();
    EXPECT_TRUE(Near(pixel(DiffGutterMargin::BoxLeft + 9, eight, boxTop8 + 9), accent));
    EXPECT_TRUE(Near(pixel(DiffGutterMargin::BoxLeft + 9, nine, boxTop8 + 9), gutter));
    // The since-review bar on line 9 only.
    EXPECT_TRUE(Near(pixel(1, nine, height / 2), Composited(Token(ResourceKeys::DiffSinceReview), gutter)));
    EXPECT_TRUE(Near(pixel(1, eight, height / 2), gutter));
    // The draft's dot on line 6, an unchanged row.
    EXPECT_TRUE(Near(pixel(DiffGutterMargin::DotLeft + 3, six, height / 2), Token(ResourceKeys::DiffCommentAccent), 12));
    // The row above is unchanged and has no draft, so the bare ground shows at the same place.
    EXPECT_TRUE(Near(pixel(DiffGutterMargin::DotLeft + 3, six - 1, height / 2), editor));
}

TEST_F(DiffGutterTest, TheAddButtonAndTheHandCursorComeOnlyWhenCommentsCanBeWritten)
{
    Show(EditedFile(30));
    const int row = RowOf(1, DiffSide::Right, 5);
    // Counts the pixels near the comment accent in the first 22 columns of the row. Drawn edges
    // blend with the ground, so the tests ask for none or for at least a few, not for an exact
    // number.
    const auto accentPixels = [&] {
        const QImage image = GutterImage(1);
        const int top = Editor(1).VisualTop(row) - Editor(1).ScrollOffset().y();
        int count = 0;
        for (int y = top; y < top + Editor(1).LineHeight(); ++y) {
            for (int x = 0; x < 22; ++x)
                count += Near(image.pixelColor(x, y), Token(ResourceKeys::DiffCommentAccent), 24) ? 1 : 0;
        }
        return count;
    };
    QTest::mouseMove(Strip(1), At(1, NumberX(1), row));
    EXPECT_EQ(Gutter(1).HoverRow(), -1);
    EXPECT_NE(Strip(1)->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(accentPixels(), 0);

    AllowComments();
    // The pointer already rests on this row from the first half of the test. Going to the row
    // above and back gives the gutter a real change of row to react to.
    QTest::mouseMove(Strip(1), At(1, NumberX(1), row - 1));
    QTest::mouseMove(Strip(1), At(1, NumberX(1), row));
    EXPECT_EQ(Gutter(1).HoverRow(), row);
    EXPECT_EQ(Strip(1)->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_TRUE(Gutter(1).Face(row).AddButton);
    EXPECT_GE(accentPixels(), 4);
}

TEST_F(DiffGutterTest, APressOnTheSignOfAMovedLineAsksForItsOtherEnd)
{
    const test::MovedWithinFile texts;
    view->SetMoves(std::make_shared<std::vector<MovedBlock>>(test::MovedWithinFile::Moves()));
    Show(DiffOf(texts.Left, texts.Right));
    std::vector<MoveTargetRequestedEventArgs> targets;
    // The arguments are copied, so they can be read after the signal has returned, and the size of
    // the list tells how often it was sent.
    QObject::connect(view.get(), &DiffView::MoveTargetRequested, view.get(), [&](const MoveTargetRequestedEventArgs& args) { targets.push_back(args); });
    const int moved = RowOf(0, DiffSide::Left, 4);
    ASSERT_EQ(Pane(0).Rows()->Cell(moved).Kind, DiffLineKind::Moved);
    // The middle of the 18 pixel sign column.
    const double sign = Gutter(0).Geometry().SignLeft() + 9;
    QTest::mouseClick(Strip(0), Qt::LeftButton, {}, At(0, sign, moved));
    ASSERT_EQ(targets.size(), 1u);
    const MoveTargetRequestedEventArgs args = targets.front();
    EXPECT_EQ(args.FileIndex, 0);
    EXPECT_EQ(args.Side, DiffSide::Right);
    EXPECT_EQ(args.Line, 12);
    EXPECT_FALSE(Gutter(0).IsDragging());

    // On its number the press selects instead.
    QTest::mousePress(Strip(0), Qt::LeftButton, {}, At(0, NumberX(0), moved));
    EXPECT_EQ(targets.size(), 1u);
    EXPECT_TRUE(Gutter(0).IsDragging());
    QTest::mouseRelease(Strip(0), Qt::LeftButton, {}, At(0, NumberX(0), moved));
}

TEST_F(DiffGutterTest, ANewDiffDuringADragEndsItWithoutAComposer)
{
    AllowComments();
    Show(EditedFile(30));
    QTest::mousePress(Strip(1), Qt::LeftButton, {}, At(1, NumberX(1), 4));
    // The diff is replaced while the button is down. The rows under the drag are then those of
    // another diff, so the later move and release must not turn into a comment range.
    view->SetDiff(EditedFile(31));
    test::SettleView();
    QTest::mouseMove(Strip(1), At(1, NumberX(1), 6));
    QTest::mouseRelease(Strip(1), Qt::LeftButton, {}, At(1, NumberX(1), 6));
    test::SettleView();
    EXPECT_EQ(view->PendingComposer(), nullptr);
    EXPECT_FALSE(Gutter(1).IsDragging());

    // A grab lost without a release (a move comes with the button up) ends the drag too.
    QTest::mousePress(Strip(1), Qt::LeftButton, {}, At(1, NumberX(1), 4));
    ASSERT_TRUE(Gutter(1).IsDragging());
    const QPointF at = At(1, NumberX(1), 6);
    // Built by hand because its list of held buttons must be empty although no release was sent,
    // which is how a lost grab looks to the widget.
    QMouseEvent move(QEvent::MouseMove, at, Strip(1)->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(Strip(1), &move);
    EXPECT_FALSE(Gutter(1).IsDragging());
    // A late release finds no drag to finish, so it must not open a composer either.
    QTest::mouseRelease(Strip(1), Qt::LeftButton, {}, At(1, NumberX(1), 6));
    test::SettleView();
    EXPECT_EQ(view->PendingComposer(), nullptr);
}

} // namespace
} // namespace velmor
