// Over many seeded random document pairs, every configuration gives a valid diff: hunks in
// order and apart, equal lines between them, and the hunks applied to the left document
// give the right one.
#include "Diffing/LineInterner.h"
#include "Diffing/TextDiffer.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace velmor {
namespace {

// A small linear congruential generator, so that the cases are the same on every
// standard library.
class RandomSource
{
public:
    explicit RandomSource(std::uint64_t seed)
        : m_state(seed)
    {
    }

    // Gives a number from 0 to bound - 1; bound must be positive, as it is the divisor. The state
    // wraps modulo 2^64, which is well defined for unsigned types. The shift drops the low bits,
    // the least random ones of such a generator, and leaves 31 bits, so the result is never
    // negative.
    int Below(int bound)
    {
        m_state = m_state * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<int>((m_state >> 33) % static_cast<std::uint64_t>(bound));
    }

private:
    // Every draw moves this on, so adding, removing or reordering calls to Below changes all later
    // cases. The helpers take the generator by reference; a copy would repeat its numbers.
    std::uint64_t m_state;
};

// Line texts that collide often, some only when white space is ignored.
const QStringList Alphabet = {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral(" a"),
                              QStringLiteral("a "), QStringLiteral(""), QStringLiteral("}"), QStringLiteral("    }"),
                              QStringLiteral("x = 1;"), QStringLiteral("x=1;")};

TextLine RandomLine(RandomSource& random, int alphabetSize)
{
    // About one line in eight ends in CRLF, so lines with the same text but different endings turn
    // up within and between documents.
    const LineEnding ending = random.Below(8) == 0 ? LineEnding::CarriageReturnLineFeed : LineEnding::LineFeed;
    return {Alphabet[random.Below(alphabetSize)], ending};
}

std::vector<TextLine> RandomLines(RandomSource& random, int maxCount, int alphabetSize)
{
    // The + 1 makes maxCount itself possible, and 0 can come up too, so empty documents are among
    // the cases.
    std::vector<TextLine> lines(static_cast<size_t>(random.Below(maxCount + 1)));
    for (TextLine& line : lines)
        line = RandomLine(random, alphabetSize);
    return lines;
}

// The right side as a few edits of the left, so that most pairs share long runs.
std::vector<TextLine> Edit(const std::vector<TextLine>& left, RandomSource& random, int alphabetSize)
{
    std::vector<TextLine> right = left;
    // From 0 to 5 edits. With 0 the two sides are equal, which tests a diff without hunks.
    const int edits = random.Below(6);
    for (int i = 0; i < edits; ++i) {
        // The position may equal the size, which is right for an insertion at the end. A deletion
        // or replacement there does nothing, so on an empty list only insertions have an effect.
        const int at = random.Below(static_cast<int>(right.size()) + 1);
        switch (random.Below(3)) {
        case 0:
            right.insert(right.begin() + at, RandomLine(random, alphabetSize));
            break;
        case 1:
            if (at < static_cast<int>(right.size()))
                right.erase(right.begin() + at);
            break;
        default:
            if (at < static_cast<int>(right.size()))
                right[static_cast<size_t>(at)] = RandomLine(random, alphabetSize);
            break;
        }
    }
    return right;
}

TextDocumentPtr ToDocument(std::vector<TextLine> lines)
{
    return TextDocument::Text(std::move(lines), std::nullopt, false, false, 0);
}

// Why a diff is invalid, or empty when it is valid.
std::string Check(const FileDiff& diff)
{
    const TextLines& left = diff.Left()->Lines();
    const TextLines& right = diff.Right()->Lines();
    // Each line becomes an integer key under the diff's own white space mode. Comparing keys
    // therefore judges lines by the same notion of equality that the diff was asked to use, not by
    // their raw text.
    const auto [leftKeys, rightKeys] = LineInterner::Intern(left, right, diff.Options()->Whitespace);
    std::vector<int> applied;
    // i and j are the first left and right lines not yet accounted for; after each hunk they stand
    // at its ends.
    int i = 0;
    int j = 0;
    for (const DiffHunk& hunk : diff.Hunks()) {
        if (hunk.Left.IsEmpty() && hunk.Right.IsEmpty())
            return "a hunk is empty on both sides";
        if (hunk.Left.Start - i != hunk.Right.Start - j)
            return "the lines between two hunks differ in number";
        if (hunk.Left.Start < i || (i + j > 0 && hunk.Left.Start == i))
            return "hunks overlap, are out of order or touch";
        for (; i < hunk.Left.Start; ++i, ++j) {
            if (leftKeys[static_cast<size_t>(i)] != rightKeys[static_cast<size_t>(j)])
                return "an unchanged line differs";
            applied.push_back(leftKeys[static_cast<size_t>(i)]);
        }
        // Applying the hunk means taking its right lines and, by the jump of i below, passing over
        // its left ones. For a pure deletion the loop only sets j.
        for (j = hunk.Right.Start; j < hunk.Right.End(); ++j)
            applied.push_back(rightKeys[static_cast<size_t>(j)]);
        i = hunk.Left.End();
    }
    if (static_cast<int>(left.size()) - i != static_cast<int>(right.size()) - j)
        return "the lines after the last hunk differ in number";
    // The tail is copied from the left without a comparison; a difference in it shows up in the
    // comparison of the whole result below.
    for (; i < static_cast<int>(left.size()); ++i)
        applied.push_back(leftKeys[static_cast<size_t>(i)]);
    if (applied != rightKeys)
        return "the hunks applied to the left document do not give the right one";
    for (const auto& [highlights, lines] : {std::pair(&diff.LeftHighlights(), &left), std::pair(&diff.RightHighlights(), &right)}) {
        for (const auto& [line, ranges] : *highlights) {
            int end = 0;
            for (const CharRange& range : ranges) {
                // Ranges may touch but not overlap: after one that ends at 5, a start of 5 passes
                // and a start of 4 fails.
                if (range.Length <= 0 || range.Start < end || range.End() > (*lines)[static_cast<size_t>(line)].Text.size())
                    return "a highlight range is empty, out of order or outside its line";
                end = range.End();
            }
        }
    }
    return {};
}

struct Configuration
{
    DiffAlgorithmKind Algorithm;
    WhitespaceMode Whitespace;
};

// TEST_P takes its parameter from this fixture, so both tests below run once for each
// configuration listed at the end.
class DiffProperties : public ::testing::TestWithParam<Configuration>
{
};

TEST_P(DiffProperties, HoldForRandomDocumentPairs)
{
    // The seed depends on the configuration alone, so a failing round comes back with the same
    // documents on the next run.
    RandomSource random(0x5EED0000u + static_cast<unsigned>(GetParam().Algorithm) * 2 + static_cast<unsigned>(GetParam().Whitespace));
    for (int round = 0; round < 3000; ++round) {
        // From 2 to all 10 texts. A small alphabet repeats lines heavily, which leaves many
        // equally good ways to align the two sides.
        const int alphabetSize = 2 + random.Below(static_cast<int>(Alphabet.size()) - 1);
        const std::vector<TextLine> left = RandomLines(random, 24, alphabetSize);
        // Half of the pairs are related by a few edits, the other half are drawn independently and
        // share lines only by chance.
        const std::vector<TextLine> right = random.Below(2) == 0 ? Edit(left, random, alphabetSize) : RandomLines(random, 24, alphabetSize);
        const bool heuristic = random.Below(2) == 0;
        const FileDiffPtr diff = TextDiffer::Diff(ToDocument(left), ToDocument(right),
                                                  DiffOptions::Make(GetParam().Algorithm, GetParam().Whitespace, heuristic));
        const std::string failure = Check(*diff);
        ASSERT_EQ(failure, "") << "round " << round;
    }
}

// Large, mostly different pairs make the Myers bisection reach its cost limit.
TEST_P(DiffProperties, HoldWhenTheCostLimitCutsBisectionsShort)
{
    // The white space mode is left out of this seed, so both modes of an algorithm are tested on
    // the same documents.
    RandomSource random(0xC0577u + static_cast<unsigned>(GetParam().Algorithm));
    QStringList words;
    for (int i = 0; i < 40; ++i)
        words.append(QStringLiteral("line %1").arg(i));
    for (int round = 0; round < 20; ++round) {
        // Each side has 600 to 1199 lines drawn from 40 texts, so a text occurs some 15 to 30
        // times per side, in unrelated order.
        std::vector<TextLine> left(static_cast<size_t>(600 + random.Below(600)));
        std::vector<TextLine> right(static_cast<size_t>(600 + random.Below(600)));
        for (TextLine& line : left)
            line = {words[random.Below(static_cast<int>(words.size()))], LineEnding::LineFeed};
        for (TextLine& line : right)
            line = {words[random.Below(static_cast<int>(words.size()))], LineEnding::LineFeed};
        const FileDiffPtr diff = TextDiffer::Diff(ToDocument(std::move(left)), ToDocument(std::move(right)),
                                                  DiffOptions::Make(GetParam().Algorithm, GetParam().Whitespace));
        ASSERT_EQ(Check(*diff), "") << "round " << round;
    }
}

INSTANTIATE_TEST_SUITE_P(EveryAlgorithmAndWhitespaceMode, DiffProperties,
                         ::testing::Values(Configuration{DiffAlgorithmKind::Histogram, WhitespaceMode::Exact},
                                           Configuration{DiffAlgorithmKind::Histogram, WhitespaceMode::IgnoreAll},
                                           Configuration{DiffAlgorithmKind::Myers, WhitespaceMode::Exact},
                                           Configuration{DiffAlgorithmKind::Myers, WhitespaceMode::IgnoreAll}),
                         [](const auto& info) {
                             // GoogleTest needs a different name for each parameter, made of
                             // letters, digits and underscores. Without this function the cases
                             // would only be numbered.
                             return (EnumName(info.param.Algorithm) + EnumName(info.param.Whitespace)).toStdString();
                         });

} // namespace
} // namespace velmor
