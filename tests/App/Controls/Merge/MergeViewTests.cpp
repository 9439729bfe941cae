// The merge control with real models and panes under the offscreen platform: buttons per
// layout, choices, folds, pane reuse, scrolling together, conflicts brought into view and
// the edit box.
#include "MergeViewTestSupport.h"

#include "App/Controls/Merge/MergeEditBox.h"
#include "App/Controls/Merge/MergePaneDrawing.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace velmor {
namespace {

using test::ButtonTexts;
using test::ConflictAt;
using test::FindRow;

// The view is shown before any merge is set, because several tests ask whether child widgets are
// visible. Tests that set no layout rely on the default three panes: ours at index 0, the result
// at 1, theirs at 2.
class MergeViewTest : public ::testing::Test
{
protected:
    MergeViewTest()
        : registry(test::DiffRegistry())
        , view(*registry)
    {
        view.resize(1200, 600);
        view.show();
    }

    // Declared before the view, which is built on it, so that it also outlives the view.
    std::unique_ptr<ResourceRegistry> registry;
    MergeView view;
};

struct LayoutCase
{
    const char* Name;
    MergeLayout Layout;
    // Per pane, left to right: the texts of its button row (none for no row).
    std::vector<QStringList> Panes;
};

// The parameter comes through WithParamInterface because MergeViewTest already derives from
// testing::Test; TestWithParam would bring in that base a second time.
class MergeViewButtonsTest : public MergeViewTest, public ::testing::WithParamInterface<LayoutCase>
{
};

TEST_P(MergeViewButtonsTest, EachPaneHasTheButtonsOfItsColumn)
{
    view.SetLayout(GetParam().Layout);
    // One conflict, so a pane has at most one button row.
    view.SetMerge(ConflictAt(20, 10));
    test::SettleView();

    // Asserted before the loop, which uses the same index for the panes and for the expectations.
    ASSERT_EQ(view.Panes().size(), GetParam().Panes.size());
    for (size_t i = 0; i < view.Panes().size(); ++i) {
        const std::vector<QStringList> rows = ButtonTexts(*view.Panes()[i]);
        SCOPED_TRACE(i);
        // An empty list means the pane must have no button row at all, not a row without buttons.
        if (GetParam().Panes[i].isEmpty()) {
            EXPECT_TRUE(rows.empty());
            continue;
        }
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows.front(), GetParam().Panes[i]);
    }
}

// The arrows point from the outer panes towards the result between them. When the result is the
// only pane, the same choices carry no arrow.
const QStringList OursButtons{QStringLiteral("Use ours \u2192")};
const QStringList TheirsButtons{QStringLiteral("\u2190 Use theirs")};
// The counter comes first because ButtonTexts lists labels and buttons in child order.
const QStringList ResultButtons{QStringLiteral("Conflict 1 of 1"), QStringLiteral("Both: ours first"), QStringLiteral("Both: theirs first")};

INSTANTIATE_TEST_SUITE_P(
    Layouts, MergeViewButtonsTest,
    ::testing::Values(LayoutCase{"ThreeWayPutsOneSideOnEachOuterPaneAndBothInTheResult", MergeLayout::ThreeWay,
                                 {OursButtons, ResultButtons, TheirsButtons}},
                      LayoutCase{"WithBaseLeavesTheBasePaneWithoutButtons", MergeLayout::WithBase,
                                 {OursButtons, {}, ResultButtons, TheirsButtons}},
                      LayoutCase{"ResultOnlyPutsEveryChoiceInTheResult", MergeLayout::ResultOnly,
                                 {{QStringLiteral("Conflict 1 of 1"), QStringLiteral("Use ours"), QStringLiteral("Use theirs"),
                                   QStringLiteral("Both: ours first"), QStringLiteral("Both: theirs first")}}}),
    [](const auto& info) { return std::string(info.param.Name); });

// The click is made on a real button, and the signal must name the conflict by its chunk number in
// the merge, not by its position among the conflicts.
TEST_F(MergeViewTest, AButtonRaisesResolveRequestedWithItsConflictAndChoice)
{
    const auto merge = ConflictAt(20, 10);
    view.SetMerge(merge);
    test::SettleView();
    // The spy is made after the merge is set, so it records only what the click causes.
    QSignalSpy requests(&view, &MergeView::ResolveRequested);

    const QPointer<QWidget> row = view.Panes()[1]->ButtonRows().front();
    QPushButton* both = nullptr;
    for (auto* button : row->findChildren<QPushButton*>()) {
        if (button->text() == QStringLiteral("Both: theirs first"))
            both = button;
    }
    // Checked before the click, since the pointer stays null when no button has that text.
    ASSERT_TRUE(both && both->isVisible());
    // Without a focus policy, a click on a button leaves the keyboard focus where it was.
    EXPECT_EQ(both->focusPolicy(), Qt::NoFocus);
    QTest::mouseClick(both, Qt::LeftButton);

    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0][0].toInt(), merge->Conflicts().front());
    EXPECT_EQ(requests[0][1].value<ConflictResolution>(), ConflictResolution::BothTheirsFirst);
}

TEST_F(MergeViewTest, AResolvedConflictKeepsItsButtonsSoTheChoiceCanChange)
{
    const auto merge = ConflictAt(20, 10);
    view.SetMerge(merge);
    // Resolutions map a chunk number to a choice. Here ours is chosen, and both outer panes must
    // still offer their button with the same text.
    view.SetResolutions(std::make_shared<const ConflictResolutions>(ConflictResolutions{{merge->Conflicts().front(), ConflictResolution::Ours}}));
    test::SettleView();

    EXPECT_EQ(ButtonTexts(*view.Panes()[0]), std::vector<QStringList>{OursButtons});
    EXPECT_EQ(ButtonTexts(*view.Panes()[2]), std::vector<QStringList>{TheirsButtons});
}

TEST_F(MergeViewTest, ButtonRowsAreMadeAsTheirConflictsComeIntoViewAndKeptThroughAResolution)
{
    // A conflict every 10 lines of 1,000.
    QList<QByteArray> base = test::NumberedLines("a", 1000).split('\n');
    QList<QByteArray> ours = base;
    QList<QByteArray> theirs = base;
    for (int line = 5; line < 1000; line += 10) {
        ours[line] = "ours " + QByteArray::number(line);
        theirs[line] = "theirs " + QByteArray::number(line);
    }
    const auto merge = test::MergeOf(base.join('\n'), ours.join('\n'), theirs.join('\n'));
    view.resize(1200, 300);
    // Folding is off so that all the unchanged lines keep their rows and most conflicts lie out of
    // view.
    view.SetCollapseUnchanged(false);
    view.SetMerge(merge);
    test::SettleView();
    MergePane& result = *view.Panes()[1];
    const std::vector<QWidget*> made = result.ButtonRows();
    ASSERT_FALSE(made.empty());
    // Fewer than 25 of the 100 rows may exist at first, which shows that they are made on demand.
    EXPECT_LT(made.size(), merge->Conflicts().size() / 4);

    view.SetResolutions(std::make_shared<const ConflictResolutions>(ConflictResolutions{{merge->Conflicts().front(), ConflictResolution::Ours}}));
    test::SettleView();
    // The widget pointers themselves are compared, so rows rebuilt with equal texts would fail
    // here.
    EXPECT_EQ(result.ButtonRows(), made);

    // The row index is one past the last row, which asks for a position at the end of the content
    // and brings the last conflict into view.
    view.SetScrollOffset(QPoint(0, result.Editor().VisualTop(result.RowCount())));
    test::SettleView();
    const std::vector<QWidget*> now = result.ButtonRows();
    ASSERT_FALSE(now.empty());
    // Each button row carries its conflict's chunk number in the dynamic property "chunk".
    EXPECT_EQ(now.back()->property("chunk").toInt(), merge->Conflicts().back());
    EXPECT_TRUE(now.back()->isVisible());
    // A row that has scrolled out of view stays in the list but is hidden.
    EXPECT_FALSE(now.front()->isVisible());
}

TEST_F(MergeViewTest, AFoldClickedInOnePaneOpensInAllAndANewMergeFoldsItAgain)
{
    view.resize(1200, 120); // so that the folded rows scroll
    view.SetMerge(ConflictAt(200, 150));
    test::SettleView();
    const int fold = FindRow(*view.Model(), MergeRowKind::Fold);
    ASSERT_GE(fold, 0);
    // The fold is remembered by its chunk, because row indexes shift once it opens.
    const int chunk = view.Model()->Rows()[static_cast<size_t>(fold)].Chunk;
    const int rowsBefore = static_cast<int>(view.Model()->Rows().size());
    // A small offset that is not zero lets the test see that opening a fold does not move the
    // panes.
    view.SetScrollOffset(QPoint(0, 2));
    RowTextArea& theirs = view.Panes()[2]->Editor();
    // VisualTop counts from the top of the content, so the scroll offset is taken off to get a
    // viewport position; half a line more aims at the middle of the row.
    const int y = theirs.VisualTop(fold) - theirs.ScrollOffset().y() + theirs.LineHeight() / 2;

    QTest::mouseClick(theirs.viewport(), Qt::LeftButton, {}, QPoint(100, y));

    // No SettleView stands between the click and these checks, so the model and all panes must be
    // up to date when the click returns.
    EXPECT_GT(static_cast<int>(view.Model()->Rows().size()), rowsBefore);
    EXPECT_EQ(view.OpenedFolds(), std::set<int>{chunk});
    for (const MergeRow& row : view.Model()->Rows())
        EXPECT_FALSE(row.Kind == MergeRowKind::Fold && row.Chunk == chunk);
    for (MergePane* pane : view.Panes()) {
        // A pane with another row count would no longer line up with its neighbours.
        EXPECT_EQ(pane->RowCount(), static_cast<int>(view.Model()->Rows().size()));
        EXPECT_EQ(pane->ScrollOffset().y(), 2);
    }

    // The texts are the same as before but the merge is a new object, and that alone must forget
    // the opened folds.
    view.SetMerge(ConflictAt(200, 150));
    test::SettleView();
    EXPECT_EQ(static_cast<int>(view.Model()->Rows().size()), rowsBefore);
    EXPECT_TRUE(view.OpenedFolds().empty());
}

TEST_F(MergeViewTest, ALayoutWithOtherColumnsMakesNewPanesAndFoldingReusesThem)
{
    view.SetMerge(ConflictAt(200, 150));
    test::SettleView();
    const std::vector<MergePane*> threeWay = view.Panes();

    view.SetCollapseUnchanged(false);
    test::SettleView();
    // Folding changes only the rows, so the panes must be the same objects as before.
    EXPECT_EQ(view.Panes(), threeWay);
    EXPECT_EQ(threeWay.front()->RowCount(), 201); // every line and the button row

    // These pointers turn null when the editors are destroyed. The raw pointers in threeWay must
    // not be used once the layout has changed.
    const std::vector<QPointer<RowTextArea>> old{&threeWay[0]->Editor(), &threeWay[1]->Editor(), &threeWay[2]->Editor()};
    view.SetLayout(MergeLayout::WithBase);
    test::SettleView();
    ASSERT_EQ(view.Panes().size(), 4u);
    for (const QPointer<RowTextArea>& editor : old)
        EXPECT_TRUE(editor.isNull());
    EXPECT_EQ(view.Panes()[1]->Column(), MergeColumn::Base);
}

TEST_F(MergeViewTest, ScrollingAnyPaneMovesEveryPaneOnBothAxes)
{
    // A long unchanged line, so that every pane scrolls sideways; a conflict below it.
    QList<QByteArray> base = test::NumberedLines("a", 200).split('\n');
    // Changed before the copies are made, so all three sides hold the same long line and it stays
    // an unchanged one.
    base[3] = QByteArray(400, 'w');
    QList<QByteArray> ours = base;
    QList<QByteArray> theirs = base;
    ours[100] = "ours";
    theirs[100] = "theirs";
    auto merge = test::MergeOf(base.join('\n'), ours.join('\n'), theirs.join('\n'));
    view.SetCollapseUnchanged(false);
    view.SetMerge(merge);
    test::SettleView();

    for (size_t source = 0; source < view.Panes().size(); ++source) {
        SCOPED_TRACE(source);
        // Each source pane gets its own offset, (30, 100), (31, 107) and (32, 114), so a pane that
        // failed to follow cannot pass on the position left by the previous round.
        const QPoint offset(30 + static_cast<int>(source), 100 + static_cast<int>(source) * 7);
        view.Panes()[source]->SetScrollOffset(offset);
        for (MergePane* pane : view.Panes())
            EXPECT_EQ(pane->ScrollOffset(), offset);
    }
}

struct ScrollCase
{
    const char* Name;
    int ConflictLine;
    // The row expected at the top: document line − 1.
    int TopRow;
};

class MergeViewScrollTest : public MergeViewTest, public ::testing::WithParamInterface<ScrollCase>
{
};

// The view starts at 900, away from the target, so the expected top row must come from
// ScrollToConflict.
TEST_P(MergeViewScrollTest, AConflictComesIntoViewWithThreeRowsAboveItsButtons)
{
    const auto merge = ConflictAt(200, GetParam().ConflictLine);
    view.SetCollapseUnchanged(false);
    view.SetMerge(merge);
    view.SetScrollOffset(QPoint(0, 900));
    const int chunk = merge->Conflicts().front();
    // With folding off and a single conflict, the button row's index equals the conflict's line
    // number, which is what lets TopRow be worked out from it.
    ASSERT_EQ(view.Model()->ConflictRows().at(chunk), GetParam().ConflictLine);

    EXPECT_TRUE(view.ScrollToConflict(chunk));

    for (MergePane* pane : view.Panes())
        EXPECT_EQ(pane->Editor().FirstVisibleRow(), GetParam().TopRow);
}

// Rows count from 0: button row 10 less three gives top row 7, which shows the eighth line. For
// button row 1 the result would be -2, so the view stops at row 0.
INSTANTIATE_TEST_SUITE_P(Rows, MergeViewScrollTest,
                         ::testing::Values(ScrollCase{"ButtonRowTenShowsLineEightAtTheTop", 10, 7},
                                           ScrollCase{"ButtonRowOneShowsTheFirstLineAtTheTop", 1, 0}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(MergeViewTest, AChunkThatIsNoConflictScrollsNothing)
{
    view.SetCollapseUnchanged(false);
    EXPECT_FALSE(view.ScrollToConflict(0)); // no merge yet
    view.SetMerge(ConflictAt(200, 100));
    // An offset other than zero shows that the refused call moves nothing.
    view.SetScrollOffset(QPoint(0, 300));

    EXPECT_FALSE(view.ScrollToConflict(0)); // the unchanged lines before the conflict
    for (MergePane* pane : view.Panes())
        EXPECT_EQ(pane->ScrollOffset().y(), 300);
}

TEST_F(MergeViewTest, TypingSetsEditedTextAndItsEchoKeepsCaretAndUndo)
{
    view.SetIsEditing(true);
    view.SetEditedText(QStringLiteral("one\ntwo\n"));
    test::SettleView();
    MergeEditBox& box = view.EditBox();
    EXPECT_TRUE(box.isVisible());
    // The box takes the place of the panes while editing. A view without panes passes as well,
    // since front() must not be called on an empty list.
    EXPECT_FALSE(view.Panes().empty() ? false : view.Panes().front()->Editor().isVisible());
    // Made after the first text is set, so it counts the changes that come from typing.
    QSignalSpy edits(&view, &MergeView::EditedTextChanged);
    box.setFocus();
    QTextCursor cursor = box.textCursor();
    // Position 3 is the end of "one", before the line break.
    cursor.setPosition(3);
    box.setTextCursor(cursor);

    QTest::keyClicks(&box, QStringLiteral("!"));

    ASSERT_FALSE(edits.isEmpty());
    EXPECT_EQ(edits.back()[0].toString(), QStringLiteral("one!\ntwo\n"));
    EXPECT_EQ(view.EditedText(), QStringLiteral("one!\ntwo\n"));
    // The view model writes the same text back.
    view.SetEditedText(QStringLiteral("one!\ntwo\n"));
    // The caret stands after the typed "!". Replacing the text with setPlainText would send it to
    // 0 and clear the undo history, so an equal text has to leave the box alone.
    EXPECT_EQ(box.textCursor().position(), 4);
    EXPECT_TRUE(box.document()->isUndoAvailable());
    // Another text replaces the box's.
    view.SetEditedText(QStringLiteral("other"));
    EXPECT_EQ(box.toPlainText(), QStringLiteral("other"));
    // Still the single signal from the key press: neither the echo nor the new text set from
    // outside is reported back as an edit.
    EXPECT_EQ(edits.size(), 1);

    view.SetIsEditing(false);
    EXPECT_FALSE(box.isVisible());
}

} // namespace
} // namespace velmor
