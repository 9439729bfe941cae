/*
 * Checks that part of a diff can be applied or taken back line by line. A selection holds line
 * indices for each side; ApplyTo builds the left text plus the selected changes, and RevertIn
 * builds the right text minus them. A table of small examples fixes the exact results, including
 * line endings. Random documents then check the laws that tie the two operations together.
 */
#include "Diffing/LineSelection.h"

#include "Diffing/TextDiffer.h"
#include "MergeTestText.h"

#include <gtest/gtest.h>

namespace velmor {
namespace {

using test::Document;
using test::JoinLines;
using test::RandomText;

// One row: two texts, the lines selected from their diff, and the text expected from each
// operation. Applied starts from Left and Reverted starts from Right.
struct SelectionCase
{
    const char* Name;
    const char* Left;
    const char* Right;
    WhitespaceMode Whitespace;
    LineSelection Selection;
    const char* Applied;
    const char* Reverted;
};

// Selections list left indices first, then right ones, both from zero. Take the row that selects
// only the removed line, {{1}, {}}: applying drops "b" without adding "X", giving a c, while
// reverting brings "b" back and keeps "X", giving a b X c. In the row with an unterminated "b",
// adding "c" after it would run the two together, so "b" takes the ending of the first line.
const SelectionCase selectionCases[] = {
    {"An empty selection applies nothing and reverts nothing", "a\nb\nc\n", "a\nX\nc\nd\n", WhitespaceMode::Exact, {}, "a\nb\nc\n",
     "a\nX\nc\nd\n"},
    {"Selecting every change applies all of it and reverts all of it", "a\nb\nc\n", "a\nX\nc\nd\n", WhitespaceMode::Exact,
     {{1}, {1, 3}}, "a\nX\nc\nd\n", "a\nb\nc\n"},
    {"Selecting only a removed line", "a\nb\nc\n", "a\nX\nc\n", WhitespaceMode::Exact, {{1}, {}}, "a\nc\n", "a\nb\nX\nc\n"},
    {"Selecting only an added line", "a\nb\nc\n", "a\nX\nc\n", WhitespaceMode::Exact, {{}, {1}}, "a\nb\nX\nc\n", "a\nc\n"},
    {"Applying an added line after a last line without ending gives that line the ending of the first line", "a\nb",
     "a\nb\nc\n", WhitespaceMode::Exact, {{}, {2}}, "a\nb\nc\n", "a\nb\n"},
    {"A last line without ending keeps having none", "a\nb", "X\nb", WhitespaceMode::Exact, {{0}, {0}}, "X\nb", "a\nb"},
    {"Lines outside every hunk change nothing", "a\nb\nc\n", "a\nX\nc\n", WhitespaceMode::Exact, {{0, 2, 7}, {0, 2, 9}},
     "a\nb\nc\n", "a\nX\nc\n"},
    {"Ignoring white space, unchanged lines come from the base side", "a\n  b\nc\n", "a\nb\nC\n", WhitespaceMode::IgnoreAll,
     {{2}, {2}}, "a\n  b\nC\n", "a\nb\nc\n"},
    {"Carriage-return endings are repaired with the first ending found", "a\r\nb", "a\r\nb\r\nc", WhitespaceMode::Exact,
     {{}, {2}}, "a\r\nb\r\nc", "a\r\nb\r\n"},
};

class LineSelectionExamples : public testing::TestWithParam<SelectionCase>
{
};

TEST_P(LineSelectionExamples, AppliesAndReverts)
{
    const SelectionCase& c = GetParam();
    // The row's white space mode decides which lines are changes at all: under IgnoreAll "  b"
    // equals "b", so no selection can touch it and it comes from the side being built on.
    const FileDiffPtr diff = TextDiffer::Diff(Document(c.Left), Document(c.Right), DiffOptions::Make(DiffAlgorithmKind::Histogram, c.Whitespace));
    // Joining puts each line's own terminator back, so a wrong ending fails as surely as wrong
    // text.
    EXPECT_EQ(JoinLines(c.Selection.ApplyTo(*diff)), QString::fromUtf8(c.Applied));
    EXPECT_EQ(JoinLines(c.Selection.RevertIn(*diff)), QString::fromUtf8(c.Reverted));
}

// GoogleTest wants unique names without spaces or punctuation, so two rows must differ in more
// than those.
INSTANTIATE_TEST_SUITE_P(Examples, LineSelectionExamples, testing::ValuesIn(selectionCases),
                         [](const auto& info) { return test::SentenceName(info.param.Name); });

TEST(LineSelection, CountsBothSides)
{
    EXPECT_TRUE(LineSelection{}.IsEmpty());
    EXPECT_EQ(LineSelection{}.Count(), 0);
    const LineSelection selection{{1, 4}, {2}};
    EXPECT_FALSE(selection.IsEmpty());
    EXPECT_EQ(selection.Count(), 3);
    EXPECT_TRUE(selection.Contains(true, 4));
    EXPECT_FALSE(selection.Contains(false, 4));
    EXPECT_EQ(selection.ToString(), QStringLiteral("LineSelection { Left = [1, 4], Right = [2], IsEmpty = False, Count = 3 }"));
}

// The removed and added lines of a diff for which `take` (left side?, index) holds.
LineSelection ChangedLines(const FileDiff& diff, const LineSelection::KeepTest& take)
{
    LineSelection selection;
    for (const DiffHunk& hunk : diff.Hunks()) {
        // Indices are positions in the whole file, not in the hunk. A pure addition has an empty
        // left range and skips this loop. Left lines are offered before right ones, so a random
        // `take` draws its numbers in a fixed order.
        for (int i = hunk.Left.Start; i < hunk.Left.End(); ++i) {
            if (take(true, i))
                selection.Left.insert(i);
        }
        for (int i = hunk.Right.Start; i < hunk.Right.End(); ++i) {
            if (take(false, i))
                selection.Right.insert(i);
        }
    }
    return selection;
}

LineSelection AllChangedLines(const FileDiff& diff)
{
    return ChangedLines(diff, [](bool, int) { return true; });
}

TEST(LineSelectionProperties, ApplyAndRevertAgreeOnRandomDocumentsWithMixedEndings)
{
    // The fixed seed makes every run draw the same documents, and the trace below names the round
    // that failed.
    RandomText random(1608);
    for (int round = 0; round < 400; ++round) {
        SCOPED_TRACE(round);
        const std::vector<TextLine> leftLines = random.Lines(25);
        const TextDocumentPtr left = RandomText::Document(leftLines);
        // Edit works on its own copy, so leftLines still matches the left document. One to five
        // edits are made.
        const TextDocumentPtr right = RandomText::Document(random.Edit(leftLines, 1 + random.Below(5)));
        const FileDiffPtr diff = TextDiffer::Diff(left, right);

        // The two extremes come first: everything applied is the right text, nothing applied is
        // the left text, and reverting mirrors both.
        const LineSelection all = AllChangedLines(*diff);
        EXPECT_EQ(all.ApplyTo(*diff), right->Lines());
        EXPECT_EQ(LineSelection{}.ApplyTo(*diff), left->Lines());
        EXPECT_EQ(all.RevertIn(*diff), left->Lines());
        EXPECT_EQ(LineSelection{}.RevertIn(*diff), right->Lines());

        // Reverting a selection leaves exactly the other changes applied.
        const LineSelection some = ChangedLines(*diff, [&random](bool, int) { return random.Below(2) == 0; });
        const std::vector<TextLine> staged = some.ApplyTo(*diff);
        // The complement within the hunks: each changed line is in exactly one of `some` and
        // `others`. Taking `some` away from the right text must therefore equal adding `others` to
        // the left text, endings included.
        const LineSelection others = ChangedLines(*diff, [&some](bool leftSide, int index) { return !some.Contains(leftSide, index); });
        EXPECT_EQ(some.RevertIn(*diff), others.ApplyTo(*diff));

        // Staging then unstaging everything staged gives the left text back, and the
        // rest of the changes on top of the staged text give the right text.
        const FileDiffPtr stagedDiff = TextDiffer::Diff(left, RandomText::Document(staged));
        // The staged text is diffed afresh, so its hunks need not line up with those of the first
        // diff; the round trip has to hold all the same.
        EXPECT_EQ(AllChangedLines(*stagedDiff).RevertIn(*stagedDiff), left->Lines());
        const FileDiffPtr restDiff = TextDiffer::Diff(RandomText::Document(staged), right);
        EXPECT_EQ(AllChangedLines(*restDiff).ApplyTo(*restDiff), right->Lines());

        // Lines never run together: only the last line may lack an ending.
        for (size_t i = 0; i + 1 < staged.size(); ++i)
            EXPECT_NE(staged[i].Ending, LineEnding::None);
    }
}

} // namespace
} // namespace velmor
