/*
 * Checks the line diff from the bottom up: lines become integer ids, the histogram and Myers
 * algorithms mark differing ids in an EditScript, and its ToHunks turns the marks into hunks. Most
 * tests skip the text and feed small id vectors straight in, so an expected hunk can be worked out
 * by hand. The indent heuristic comes last, since it moves marks that are already set and also
 * needs the lines themselves. Ranges given to these calls are half open, while a described hunk
 * reads (start,count)->(start,count).
 */
#include "DiffTestSupport.h"

#include "Diffing/HistogramDiff.h"
#include "Diffing/IndentHeuristic.h"
#include "Diffing/LineInterner.h"
#include "Diffing/MyersDiff.h"
#include "Foundation/InvalidOperationException.h"

#include <gtest/gtest.h>

#include <numeric>
#include <tuple>

namespace velmor {
namespace {

std::vector<int> Repeat(int id, int count)
{
    return std::vector<int>(static_cast<size_t>(count), id);
}

// Runs an algorithm over the whole of both sides. The script takes over both vectors, so the sizes
// are read back from it and not from the moved-from parameters.
std::vector<DiffHunk> DiffIds(const IDiffAlgorithm& algorithm, std::vector<int> left, std::vector<int> right)
{
    EditScript script(std::move(left), std::move(right));
    algorithm.Diff(script, 0, static_cast<int>(script.LeftIds().size()), 0, static_cast<int>(script.RightIds().size()), {});
    return script.ToHunks();
}

TEST(LineInterner, GivesEqualKeysEqualIdsInOrderOfFirstSight)
{
    const auto left = test::Document("a\nb\na\n")->Lines();
    const auto right = test::Document("b\nc\na")->Lines();
    const auto [leftIds, rightIds] = LineInterner::Intern(left, right, WhitespaceMode::Exact);
    EXPECT_EQ(leftIds, (std::vector<int>{0, 1, 0}));
    // Numbering carries on from the left side: "b" reuses 1 and "c" gets 2. The ending is part of
    // the key in Exact mode, so the unterminated "a" gets 3 and not 0.
    EXPECT_EQ(rightIds, (std::vector<int>{1, 2, 3})); // the last "a" has no ending
}

TEST(LineInterner, IgnoringWhiteSpaceDropsEveryWhiteSpaceCharacterAndTheEnding)
{
    // Both left lines reduce to "ab". The U+2028 inside the second must not split it, or there
    // would be three ids.
    const auto left = test::Document(QStringLiteral("a b\r\n\u00A0ab\u2028\n"))->Lines();
    const auto right = test::Document("ab")->Lines();
    const auto [leftIds, rightIds] = LineInterner::Intern(left, right, WhitespaceMode::IgnoreAll);
    EXPECT_EQ(leftIds, (std::vector<int>{0, 0}));
    EXPECT_EQ(rightIds, (std::vector<int>{0}));
    EXPECT_EQ(LineInterner::StripWhitespace(QStringLiteral(" x\t=\u3000y ")), QStringLiteral("x=y"));
}

TEST(HistogramDiff, FindAnchorTellsTheThreeOutcomesApart)
{
    // C A B A D against E A F: A anchors, the later left occurrence winning the tie.
    const EditScript found({0, 1, 2, 1, 3}, {4, 1, 5});
    // Id 1 stands at left 1 and 3 and at right 1, so the expected run is left [3,4) and right
    // [1,2).
    const HistogramDiff::Anchor anchor = HistogramDiff::FindAnchor(found, {0, 5, 0, 3});
    EXPECT_EQ(anchor.Outcome, HistogramDiff::AnchorOutcome::Found);
    EXPECT_EQ(std::tuple(anchor.Run.LeftStart, anchor.Run.LeftEnd, anchor.Run.RightStart, anchor.Run.RightEnd), std::tuple(3, 4, 1, 2));

    const EditScript disjoint({0, 1}, {2, 3});
    EXPECT_EQ(HistogramDiff::FindAnchor(disjoint, {0, 2, 0, 2}).Outcome, HistogramDiff::AnchorOutcome::NoCommonElement);

    // The shared id 0 occurs 65 times on the left, which is reported apart from having nothing in
    // common, because only this outcome still leaves matches to look for.
    const EditScript frequent(Repeat(0, 65), {1, 0, 1});
    EXPECT_EQ(HistogramDiff::FindAnchor(frequent, {0, 65, 0, 3}).Outcome, HistogramDiff::AnchorOutcome::TooFrequent);
}

// Left: x0 a x1 a ... a xn; right: n copies of a (so no common end is stripped). Anchoring on one a keeps a single a
// (the runs around it hold no other common element), while the Myers diff keeps all n.
std::pair<std::vector<int>, std::vector<int>> InterleavedRepeats(int n)
{
    // For n = 2 this gives left 1 0 2 0 3 and right 0 0. The separators run from 1 to n + 1, so
    // they are unique and never equal the repeated 0.
    std::vector<int> left{1};
    for (int i = 0; i < n; ++i) {
        left.push_back(0);
        left.push_back(i + 2);
    }
    return {left, Repeat(0, n)};
}

TEST(HistogramDiff, AnElementOccurring64TimesStillQualifiesAsAnAnchor)
{
    const auto [left, right] = InterleavedRepeats(64);
    // The two algorithms must disagree here: equal results would mean that 64 occurrences had
    // already been sent to Myers.
    EXPECT_NE(test::Describe(DiffIds(HistogramDiff::Instance(), left, right)), test::Describe(DiffIds(MyersDiff::Instance(), left, right)));
}

TEST(HistogramDiff, ARangeWhoseCommonElementsAllOccur65TimesGoesToMyers)
{
    const auto [left, right] = InterleavedRepeats(65);
    // One more repeat than the test above, and the results agree because no anchor is taken. The
    // pair of tests pins the limit from both sides.
    EXPECT_EQ(test::Describe(DiffIds(HistogramDiff::Instance(), left, right)), test::Describe(DiffIds(MyersDiff::Instance(), left, right)));
}

TEST(MyersDiff, TwoSingleDifferentElementsFindNoSplit)
{
    const int left = 0;
    const int right = 1;
    // With no split to recurse on, Diff has to mark both elements as changed itself, which the
    // next check confirms.
    EXPECT_EQ(MyersDiff::TryBisect(&left, 1, &right, 1), std::nullopt);
    EXPECT_EQ(test::Describe(DiffIds(MyersDiff::Instance(), {0}, {1})), "(0,1)->(0,1)");
}

TEST(MyersDiff, LargeRangesWithoutACommonElementAreOneHunk)
{
    std::vector<int> left(300);
    std::vector<int> right(400);
    // Left holds 0 to 299 and right 300 to 699, so no id is shared.
    std::iota(left.begin(), left.end(), 0);
    std::iota(right.begin(), right.end(), 300);
    EXPECT_EQ(test::Describe(DiffIds(MyersDiff::Instance(), left, right)), "(0,300)->(0,400)");
}

TEST(MyersDiff, TheCostLimitGrowsWithTheSquareRootOfTheInput)
{
    // The limit is four times the whole square root of the summed lengths, but at least 256. 2048
    // + 2048 = 4096 has root 64 and lands exactly on 256; 400000 has root 632.4, cut to 632.
    EXPECT_EQ(MyersDiff::CostLimit(1, 1), 256);
    EXPECT_EQ(MyersDiff::CostLimit(2048, 2048), 256);
    EXPECT_EQ(MyersDiff::CostLimit(5000, 5000), 4 * 100);
    EXPECT_EQ(MyersDiff::CostLimit(200000, 200000), 4 * 632);
}

TEST(MyersDiff, FindsAShortestScriptWithinTheCostLimit)
{
    // a b c a b b a against c b a b a c: the classic example, five edits.
    const auto hunks = DiffIds(MyersDiff::Instance(), {0, 1, 2, 0, 1, 1, 0}, {2, 1, 0, 1, 0, 2});
    // Counts edits and not hunks, since several shortest scripts exist. The longest common
    // subsequence has 4 elements, so 7 + 6 - 2 * 4 = 5.
    int edits = 0;
    for (const DiffHunk& hunk : hunks)
        edits += hunk.Left.Count + hunk.Right.Count;
    EXPECT_EQ(edits, 5);
}

TEST(EditScript, UnchangedElementsThatDoNotPairUpAreAnError)
{
    EditScript script({0}, {1});
    // Marking only the left leaves the right element unchanged with no partner.
    script.MarkLeft(0, 1);
    EXPECT_THROW(script.ToHunks(), InvalidOperationException);
}

TEST(EditScript, AdjacentChangedRunsOnBothSidesFormOneHunk)
{
    EditScript script({0, 1, 2}, {0, 3, 4, 2});
    // The end is exclusive: this marks index 1 alone, and the right call marks 1 and 2.
    script.MarkLeft(1, 2);
    script.MarkRight(1, 3);
    EXPECT_EQ(test::Describe(script.ToHunks()), "(1,1)->(1,2)");
}

TEST(IndentHeuristic, GroupsThatFallOutOfStepAreAnError)
{
    EditScript script({0, 0, 0}, {});
    // Two unmarked elements remain on the left and none on the right, so the groups between them
    // cannot be matched.
    script.MarkLeft(0, 1);
    const auto lines = test::Lines({"a", "a", "a"})->Lines();
    EXPECT_THROW(IndentHeuristic::Compact(script, lines, {}, true), InvalidOperationException);
}

TEST(IndentHeuristic, ADeletionThatCanSlideLinesUpWithAnAdditionToFormOneHunk)
{
    // p b b q against p b z q, with the first b marked deleted: two hunks until the
    // deletion slides down next to the added z.
    EditScript script({0, 1, 1, 2}, {0, 1, 3, 2});
    script.MarkLeft(1, 2);
    script.MarkRight(2, 3);
    // Asserts the starting state, so that the single hunk below can only come from Compact. Left 1
    // and 2 hold the same id, so either may be the deleted one.
    ASSERT_EQ(test::Describe(script.ToHunks()), "(1,1)->(1,0) (3,0)->(2,1)");
    const auto left = test::Lines({"p", "b", "b", "q"})->Lines();
    const auto right = test::Lines({"p", "b", "z", "q"})->Lines();
    IndentHeuristic::Compact(script, left, right, false);
    EXPECT_EQ(test::Describe(script.ToHunks()), "(2,1)->(2,1)");
}

TEST(IndentHeuristic, MeasuresIndentWithTabStopsOfEightAndACapOf200)
{
    EXPECT_EQ(IndentHeuristic::GetIndent(u"    x"), 4);
    // The tab moves on to the next stop, column 8, and does not add 8 to the two spaces. No-break
    // spaces do not count as indent, and a line with nothing but white space gives -1, which keeps
    // it apart from an indent of 0.
    EXPECT_EQ(IndentHeuristic::GetIndent(u"  \tx"), 8);
    EXPECT_EQ(IndentHeuristic::GetIndent(u"\u00A0\u00A0x"), 0);
    EXPECT_EQ(IndentHeuristic::GetIndent(u" \t "), -1);
    EXPECT_EQ(IndentHeuristic::GetIndent(u""), -1);
    EXPECT_EQ(IndentHeuristic::GetIndent(QString(300, QLatin1Char(' ')) + QLatin1Char('x')), 200);
}

} // namespace
} // namespace velmor
