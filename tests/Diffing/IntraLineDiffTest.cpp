/*
 * Checks the highlighting of changes within lines. PairLines matches the removed and added lines
 * of a hunk, using the Bigrams and Similarity measures; DiffPair finds the changed character
 * ranges of one pair; Compute goes through a diff's hunks and fills one highlight map per side.
 * The tests take these steps singly first, then Compute as a whole, including cancellation.
 */
#include "DiffTestSupport.h"

#include "Diffing/IntraLineDiff.h"
#include "Foundation/OperationCanceledException.h"

#include <gtest/gtest.h>

namespace velmor {
namespace {

using Ranges = std::vector<CharRange>;

// Ranges are written as start and length in UTF-16 code units, which is why the emoji case expects
// a length of 2.
struct PairCase
{
    const char* Name;
    QString Left;
    QString Right;
    WhitespaceMode Whitespace;
    std::optional<std::pair<Ranges, Ranges>> Expected; // none: the pair is rejected
};

TEST(IntraLineDiff, DiffsPairsWordByWord)
{
    // Both lines have 10,001 characters and differ only in the last, so it can only be their
    // length that gets them rejected.
    const QString longLine(10001, QLatin1Char('a'));
    const QString longPartner = QString(10000, QLatin1Char('a')) + QLatin1Char('b');
    // In the first case "a" at 4 and "b" at 7 both change, and the ", " between them is only two
    // characters long, so one range of length 4 from position 4 covers it all.
    const std::vector<PairCase> cases = {
        {"a short equal run between two changes is absorbed into one range", "foo(a, b)", "foo(x, y)", WhitespaceMode::Exact,
         std::pair(Ranges{{4, 4}}, Ranges{{4, 4}})},
        {"a changed word is one range", "int count = 0;", "int total = 0;", WhitespaceMode::Exact,
         std::pair(Ranges{{4, 5}}, Ranges{{4, 5}})},
        {"equal runs longer than two characters separate ranges", "alpha + beta + gamma", "omega + beta + delta", WhitespaceMode::Exact,
         std::pair(Ranges{{0, 5}, {15, 5}}, Ranges{{0, 5}, {15, 5}})},
        {"an equal run at the start of both lines is never absorbed", "a b", "a c", WhitespaceMode::Exact,
         std::pair(Ranges{{2, 1}}, Ranges{{2, 1}})},
        {"an added word on one side only gives a range on that side", "call(x)", "call(x, y)", WhitespaceMode::Exact,
         std::pair(Ranges{}, Ranges{{6, 3}})},
        {"white space is a token in exact mode", "a  = value_1", "a = value_1", WhitespaceMode::Exact,
         std::pair(Ranges{{1, 2}}, Ranges{{1, 1}})},
        {"white space yields no token when ignoring it, so two changed words make one range", "value = alpha beta + 1",
         "value = gamma delta + 1", WhitespaceMode::IgnoreAll, std::pair(Ranges{{8, 10}}, Ranges{{8, 11}})},
        {"a surrogate pair is one token", QStringLiteral("say \U0001F600 now"), QStringLiteral("say \U0001F601 now"), WhitespaceMode::Exact,
         std::pair(Ranges{{4, 2}}, Ranges{{4, 2}})},
        {"letters of other scripts form words", QStringLiteral("größe = 1"), QStringLiteral("weite = 1"), WhitespaceMode::Exact,
         std::pair(Ranges{{0, 5}}, Ranges{{0, 5}})},
        {"lines sharing less than 30% of their text are rejected", "completely different", "nothing alike here", WhitespaceMode::Exact,
         std::nullopt},
        {"a line over 10,000 characters is rejected", longLine, longPartner, WhitespaceMode::Exact, std::nullopt},
        {"two empty lines are accepted without ranges", "", "", WhitespaceMode::Exact, std::pair(Ranges{}, Ranges{})},
    };
    for (const PairCase& c : cases) {
        const auto actual = IntraLineDiff::DiffPair(c.Left, c.Right, c.Whitespace);
        // Fatal, because the lines below read the expected value, which does not exist for a
        // rejected pair.
        ASSERT_EQ(actual.has_value(), c.Expected.has_value()) << c.Name;
        if (actual) {
            EXPECT_EQ(actual->Left, c.Expected->first) << c.Name;
            EXPECT_EQ(actual->Right, c.Expected->second) << c.Name;
        }
    }
}

TEST(IntraLineDiff, SimilarityCountsSharedBigramsOfNormalisedText)
{
    // Two texts without bigrams count as equal; the plain formula would divide 0 by 0.
    EXPECT_EQ(IntraLineDiff::Similarity(IntraLineDiff::Bigrams(u""), IntraLineDiff::Bigrams(u"")), 1.0);
    // A single character still yields one entry, with its code unit in the upper 16 bits and zero
    // in the lower ones, so one-letter lines can be compared too.
    EXPECT_EQ(IntraLineDiff::Bigrams(u"a"), std::vector<std::uint32_t>{0x00610000u});
    // "abab" has ab twice and ba once; "ab" has ab once: 2 * 1 / (3 + 1).
    EXPECT_DOUBLE_EQ(IntraLineDiff::Similarity(IntraLineDiff::Bigrams(u"abab"), IntraLineDiff::Bigrams(u"ab")), 0.5);
}

TEST(IntraLineDiff, PairsTheMostSimilarLinesOfAHunkInOrder)
{
    const auto left = test::Lines({"int total = 0;", "return total;"})->Lines();
    const auto right = test::Lines({"// a new comment line", "int total = 1;", "return total + 1;"})->Lines();
    // Pairing by position would match the first removed line with the new comment. By similarity
    // the comment stays unpaired and both statements find their changed versions one line further
    // down.
    const auto pairs = IntraLineDiff::PairLines(left, right, test::Hunk(0, 2, 0, 3), WhitespaceMode::Exact);
    EXPECT_EQ(pairs, (std::vector<std::pair<int, int>>{{0, 1}, {1, 2}}));
}

TEST(IntraLineDiff, LinesThatAreBlankAfterTrimmingPairWithEachOther)
{
    const auto left = test::Lines({"   "})->Lines();
    const auto right = test::Lines({"\t"})->Lines();
    // Three spaces and a tab differ in exact mode and have no other text to compare, yet the two
    // lines must pair.
    EXPECT_EQ(IntraLineDiff::PairLines(left, right, test::Hunk(0, 1, 0, 1), WhitespaceMode::Exact),
              (std::vector<std::pair<int, int>>{{0, 0}}));
}

TEST(IntraLineDiff, AHunkOfMoreThan4096CombinationsPairsByPositionOnly)
{
    QStringList leftTexts;
    QStringList rightTexts;
    for (int k = 0; k < 100; ++k) {
        leftTexts.append(QStringLiteral("value_%1 = compute(%1);").arg(k));
        // Added line k resembles removed line 99 - k best; even ones also resemble line k.
        rightTexts.append(k % 2 == 0 ? QStringLiteral("value_%1 = compute(%1) + 1;").arg(k) : QStringLiteral("zzzzzzzzzzzzzzzzzzzz%1").arg(k));
    }
    const auto left = test::Lines(leftTexts)->Lines();
    const auto right = test::Lines(rightTexts)->Lines();
    // 100 by 100 lines make 10,000 combinations, well over the limit, so line k is only compared
    // with line k.
    const auto pairs = IntraLineDiff::PairLines(left, right, test::Hunk(0, 100, 0, 100), WhitespaceMode::Exact);
    // The 50 even positions hold similar texts and pair up. At the odd ones the added line is a
    // run of z, too unlike its partner to be paired.
    ASSERT_EQ(pairs.size(), 50u);
    for (const auto& [l, r] : pairs) {
        EXPECT_EQ(l, r);
        EXPECT_EQ(l % 2, 0);
    }
}

TEST(IntraLineDiff, ComputeFillsOnlyLinesOfHunksWithBothSides)
{
    const auto left = test::Lines({"keep", "x = 1;", "same", "gone"})->Lines();
    const auto right = test::Lines({"keep", "x = 2;", "same"})->Lines();
    // Built by hand, as test::Lines ends every line with "\n" and this one needs CRLF.
    std::vector<TextLine> endingOnly = {{QStringLiteral("x = 1;"), LineEnding::CarriageReturnLineFeed}};
    HighlightMap leftMap;
    HighlightMap rightMap;
    const std::vector<DiffHunk> hunks = {test::Hunk(1, 1, 1, 1), test::Hunk(3, 1, 3, 0)};
    IntraLineDiff::Compute(left, right, hunks, WhitespaceMode::Exact, leftMap, rightMap, {});
    // In "x = 1;" the digit is at position 4, the only character that changed.
    EXPECT_EQ(leftMap, (HighlightMap{{1, {CharRange{4, 1}}}}));
    EXPECT_EQ(rightMap, (HighlightMap{{1, {CharRange{4, 1}}}}));

    // Lines that differ only in their ending pair up but have no changed token.
    HighlightMap none;
    HighlightMap alsoNone;
    // The hunk pairs two lines with the text "x = 1;", one ending in LF and one in CRLF. The maps
    // must get no entry at all, not one with an empty list of ranges.
    IntraLineDiff::Compute(std::vector{left[1]}, endingOnly, std::vector{test::Hunk(0, 1, 0, 1)}, WhitespaceMode::Exact, none,
                           alsoNone, {});
    EXPECT_TRUE(none.empty());
    EXPECT_TRUE(alsoNone.empty());
}

TEST(IntraLineDiff, ACancelledTokenIsTestedBeforeEachHunkWithBothSides)
{
    const auto left = test::Lines({"a = 1;"})->Lines();
    const auto right = test::Lines({"a = 2;", "b = 3;"})->Lines();
    std::stop_source source;
    // The stop is requested before Compute is called, so what happens does not depend on timing.
    source.request_stop();
    HighlightMap leftMap;
    HighlightMap rightMap;
    // An insertion has no left lines to compare, so Compute passes over it without looking at the
    // token and returns normally. The replacement below has both sides and throws.
    const std::vector<DiffHunk> insertionOnly = {test::Hunk(1, 0, 1, 1)};
    EXPECT_NO_THROW(IntraLineDiff::Compute(left, right, insertionOnly, WhitespaceMode::Exact, leftMap, rightMap, source.get_token()));
    const std::vector<DiffHunk> replacement = {test::Hunk(0, 1, 0, 1)};
    EXPECT_THROW(IntraLineDiff::Compute(left, right, replacement, WhitespaceMode::Exact, leftMap, rightMap, source.get_token()),
                 OperationCanceledException);
}

} // namespace
} // namespace velmor
