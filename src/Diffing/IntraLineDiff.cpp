/*
 * Finds which characters changed within modified lines. Compute takes the hunks with lines on both
 * sides; PairLines matches their lines by shared character pairs, and DiffPair cuts a matched pair
 * into tokens, gives them ids, runs the Myers diff and turns changed tokens into character ranges.
 * An EditScript carries the flags between these steps: the diff marks them, AbsorbShortEqualRuns
 * adds more, and the share test and ToRanges read the result, so their order matters.
 */
#include "Diffing/IntraLineDiff.h"

#include "Diffing/LineInterner.h"
#include "Diffing/MyersDiff.h"
#include "Diffing/TextChars.h"
#include "Foundation/OperationCanceledException.h"

#include <QHashFunctions>

#include <algorithm>
#include <bit>

namespace velmor {
namespace {

std::vector<std::uint32_t> NormalizedBigrams(const QString& text, WhitespaceMode mode)
{
    if (mode == WhitespaceMode::IgnoreAll)
        return IntraLineDiff::Bigrams(LineInterner::StripWhitespace(text));
    // Without the ends, a change of indentation alone does not lower the similarity of two lines.
    return IntraLineDiff::Bigrams(TextChars::Trim(text));
}

bool IsWordChar(char16_t c)
{
    return c == u'_' || TextChars::IsLetterOrDigit(c);
}

enum class Step : std::uint8_t { SkipLeft, SkipRight, Pair };

} // namespace

void IntraLineDiff::Compute(const TextLines& left, const TextLines& right, std::span<const DiffHunk> hunks,
                            WhitespaceMode mode, HighlightMap& leftHighlights, HighlightMap& rightHighlights,
                            const std::stop_token& token)
{
    for (const DiffHunk& hunk : hunks) {
        if (hunk.Left.IsEmpty() || hunk.Right.IsEmpty())
            continue;
        // Checked once per hunk; the pairing and the token diff below do not look at the token.
        // Highlights written before a cancellation stay in the maps.
        OperationCanceledException::ThrowIfCancellationRequested(token);
        for (const auto& [leftLine, rightLine] : PairLines(left, right, hunk, mode)) {
            std::optional<PairRanges> ranges =
                DiffPair(left[static_cast<size_t>(leftLine)].Text, right[static_cast<size_t>(rightLine)].Text, mode);
            if (!ranges)
                continue;
            // An empty list is not stored, because an entry in a HighlightMap promises at least
            // one range. Text inserted into a line, for example, can give ranges on the right
            // only.
            if (!ranges->Left.empty())
                leftHighlights[leftLine] = std::move(ranges->Left);
            if (!ranges->Right.empty())
                rightHighlights[rightLine] = std::move(ranges->Right);
        }
    }
}

std::vector<std::pair<int, int>> IntraLineDiff::PairLines(const TextLines& left, const TextLines& right,
                                                          const DiffHunk& hunk, WhitespaceMode mode)
{
    const int n = hunk.Left.Count;
    const int m = hunk.Right.Count;
    const auto leftText = [&](int i) { return left[static_cast<size_t>(hunk.Left.Start + i)].Text; };
    const auto rightText = [&](int j) { return right[static_cast<size_t>(hunk.Right.Start + j)].Text; };
    std::vector<std::pair<int, int>> pairs;
    // Widened before multiplying, since the product of two int counts could overflow.
    if (static_cast<long long>(n) * m > MaxAlignedCombinations) {
        // Too many combinations to align: pair by position only. Each bag is needed once,
        // so none is kept (a huge hunk would otherwise hold a bag for every line).
        for (int i = 0; i < std::min(n, m); ++i) {
            if (Similarity(NormalizedBigrams(leftText(i), mode), NormalizedBigrams(rightText(i), mode)) >= MinimumSimilarity)
                pairs.emplace_back(hunk.Left.Start + i, hunk.Right.Start + i);
        }
        return pairs;
    }

    std::vector<std::vector<std::uint32_t>> leftBags;
    std::vector<std::vector<std::uint32_t>> rightBags;
    leftBags.reserve(static_cast<size_t>(n));
    rightBags.reserve(static_cast<size_t>(m));
    for (int i = 0; i < n; ++i)
        leftBags.push_back(NormalizedBigrams(leftText(i), mode));
    for (int j = 0; j < m; ++j)
        rightBags.push_back(NormalizedBigrams(rightText(j), mode));

    // Align so that the sum of the similarities of the chosen pairs is largest.
    const size_t width = static_cast<size_t>(m) + 1;
    // The cell at i * width + j holds the best sum for the first i left and the first j right
    // lines. Row 0 and column 0 stay at 0, as one side has nothing to pair.
    std::vector<double> score((static_cast<size_t>(n) + 1) * width, 0.0);
    // Column 0 keeps SkipLeft and row 0 gets SkipRight, so the walk back from the last cell
    // reaches (0, 0) without an index passing below zero.
    std::vector<Step> step((static_cast<size_t>(n) + 1) * width, Step::SkipLeft);
    for (size_t j = 1; j <= static_cast<size_t>(m); ++j)
        step[j] = Step::SkipRight;
    for (size_t i = 1; i <= static_cast<size_t>(n); ++i) {
        for (size_t j = 1; j <= static_cast<size_t>(m); ++j) {
            const double up = score[(i - 1) * width + j];
            const double back = score[i * width + j - 1];
            double best = up >= back ? up : back;
            Step choice = up >= back ? Step::SkipLeft : Step::SkipRight;
            const double s = Similarity(leftBags[i - 1], rightBags[j - 1]);
            // The comparison is strict, so a pair must raise the sum to displace a skip. If two
            // left lines score 0.6 and 0.9 against one right line, both at or above the minimum,
            // the second row weighs 0.6 against 0 + 0.9 and pairs the second line.
            if (s >= MinimumSimilarity && score[(i - 1) * width + j - 1] + s > best) {
                best = score[(i - 1) * width + j - 1] + s;
                choice = Step::Pair;
            }
            score[i * width + j] = best;
            step[i * width + j] = choice;
        }
    }
    size_t i = static_cast<size_t>(n);
    size_t j = static_cast<size_t>(m);
    while (i > 0 || j > 0) {
        switch (step[i * width + j]) {
        case Step::Pair:
            pairs.emplace_back(hunk.Left.Start + static_cast<int>(i) - 1, hunk.Right.Start + static_cast<int>(j) - 1);
            --i;
            --j;
            break;
        case Step::SkipLeft:
            --i;
            break;
        case Step::SkipRight:
            --j;
            break;
        }
    }
    // The walk started at the last cell, so the pairs were collected from the bottom up.
    std::reverse(pairs.begin(), pairs.end());
    return pairs;
}

// Packs two neighbouring UTF-16 units into one integer, the first in the high half. Repeats stay,
// so "aaa" gives the same entry twice. The bag is sorted because Similarity merges two bags in
// order.
std::vector<std::uint32_t> IntraLineDiff::Bigrams(QStringView text)
{
    std::vector<std::uint32_t> bag;
    const qsizetype size = text.size();
    if (size == 0)
        return bag;
    if (size == 1) {
        bag.push_back(std::uint32_t(text[0].unicode()) << 16);
        return bag;
    }
    bag.reserve(static_cast<size_t>(size - 1));
    for (qsizetype i = 0; i + 1 < size; ++i)
        bag.push_back(std::uint32_t(text[i].unicode()) << 16 | text[i + 1].unicode());
    std::sort(bag.begin(), bag.end());
    return bag;
}

// Twice the shared entries over the total of both bags, from 0 to 1. "abcd" and "abce" share two
// of their three entries each: 2 * 2 / 6 = 0.67. Two empty bags count as equal, which also avoids
// 0 / 0.
double IntraLineDiff::Similarity(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b)
{
    if (a.empty() && b.empty())
        return 1.0;
    size_t shared = 0;
    size_t i = 0;
    size_t j = 0;
    while (i < a.size() && j < b.size()) {
        if (a[i] < b[j]) {
            ++i;
        } else if (b[j] < a[i]) {
            ++j;
        } else {
            ++shared;
            ++i;
            ++j;
        }
    }
    return 2.0 * static_cast<double>(shared) / static_cast<double>(a.size() + b.size());
}

std::optional<IntraLineDiff::PairRanges> IntraLineDiff::DiffPair(const QString& left, const QString& right, WhitespaceMode mode)
{
    if (left.size() > MaxLineLength || right.size() > MaxLineLength)
        return std::nullopt;
    const std::vector<CharRange> leftTokens = Tokenize(left, mode);
    const std::vector<CharRange> rightTokens = Tokenize(right, mode);
    auto [leftIds, rightIds] = Intern(left, leftTokens, right, rightTokens);
    EditScript script(std::move(leftIds), std::move(rightIds));
    const int n = static_cast<int>(leftTokens.size());
    const int m = static_cast<int>(rightTokens.size());
    MyersDiff::Instance().Diff(script, 0, n, 0, m, std::stop_token());
    AbsorbShortEqualRuns(script, leftTokens, rightTokens);

    // Counting the left is enough, as its unchanged tokens pair with equal ones on the right.
    // Absorbed runs already weigh as changed here.
    int unchanged = 0;
    for (int i = 0; i < n; ++i) {
        if (!script.LeftChanged()[i])
            unchanged += leftTokens[static_cast<size_t>(i)].Length;
    }
    const int longest = std::max(TokenLength(leftTokens), TokenLength(rightTokens));
    // When too little is unchanged, the pair gets no ranges at all instead of ones covering nearly
    // the whole line. Two lines without tokens skip this test and give empty ranges.
    if (longest > 0 && unchanged < MinimumUnchangedShare * longest)
        return std::nullopt;
    return PairRanges{ToRanges(leftTokens, script.LeftChanged()), ToRanges(rightTokens, script.RightChanged())};
}

// Splits the text into runs of word characters, runs of white space and single other characters:
// "a+=b1" gives a, +, = and b1. Positions refer to the original text, so white space dropped under
// IgnoreAll leaves a gap and shifts nothing.
std::vector<CharRange> IntraLineDiff::Tokenize(QStringView text, WhitespaceMode mode)
{
    std::vector<CharRange> tokens;
    const int size = static_cast<int>(text.size());
    int i = 0;
    while (i < size) {
        const char16_t c = text[i].unicode();
        int end = i + 1;
        if (IsWordChar(c)) {
            while (end < size && IsWordChar(text[end].unicode()))
                ++end;
        } else if (TextChars::IsWhiteSpace(c)) {
            while (end < size && TextChars::IsWhiteSpace(text[end].unicode()))
                ++end;
            if (mode == WhitespaceMode::IgnoreAll) {
                i = end;
                continue;
            }
        } else if (QChar::isHighSurrogate(c) && end < size && QChar::isLowSurrogate(text[end].unicode())) {
            // Keeps both halves of a surrogate pair in one token, so that no range can end between
            // them.
            ++end;
        }
        tokens.push_back(CharRange{i, end - i});
        i = end;
    }
    return tokens;
}

// Both sides share one table, so two tokens get the same id exactly when their texts are equal.
// Ids count up from 0 by first appearance, left side first: "x = x" with its spaces gives 0 1 2 1
// 0.
std::pair<std::vector<int>, std::vector<int>> IntraLineDiff::Intern(QStringView left, const std::vector<CharRange>& leftTokens,
                                                                   QStringView right, const std::vector<CharRange>& rightTokens)
{
    // A small open-addressing table of first occurrences; a line has few tokens, and one
    // table of plain integers is far cheaper to set up per pair than a general hash map.
    const size_t count = leftTokens.size() + rightTokens.size();
    std::vector<QStringView> keys;
    keys.reserve(count);
    // At least twice as many slots as tokens, so a probe always meets a free one; the power of two
    // lets the mask stand in for a modulo. Five tokens ask for 10 slots and get 16.
    std::vector<int> table(std::bit_ceil(std::max<size_t>(8, count * 2)), -1);
    const size_t mask = table.size() - 1;
    const auto idsOf = [&](QStringView text, const std::vector<CharRange>& tokens) {
        std::vector<int> ids;
        ids.reserve(tokens.size());
        for (const CharRange& token : tokens) {
            const QStringView key = text.sliced(token.Start, token.Length);
            size_t slot = qHash(key) & mask;
            while (table[slot] >= 0 && keys[static_cast<size_t>(table[slot])] != key)
                slot = (slot + 1) & mask;
            if (table[slot] < 0) {
                table[slot] = static_cast<int>(keys.size());
                keys.push_back(key);
            }
            ids.push_back(table[slot]);
        }
        return ids;
    };
    std::vector<int> leftIds = idsOf(left, leftTokens);
    std::vector<int> rightIds = idsOf(right, rightTokens);
    return {std::move(leftIds), std::move(rightIds)};
}

// Marks a short equal run between changes as changed too, so that a stray token does not break up
// a highlight. Runs at the common start or end of the lines stay. Both sides are marked over the
// same number of tokens, so the remaining unchanged ones still pair up.
void IntraLineDiff::AbsorbShortEqualRuns(EditScript& script, const std::vector<CharRange>& leftTokens,
                                         const std::vector<CharRange>& rightTokens)
{
    EditScript::ChangeFlags& leftChanged = script.LeftChanged();
    EditScript::ChangeFlags& rightChanged = script.RightChanged();
    const int n = static_cast<int>(leftTokens.size());
    const int m = static_cast<int>(rightTokens.size());
    int i = 0;
    int j = 0;
    while (i < n || j < m) {
        if (i < n && j < m && !leftChanged[i] && !rightChanged[j]) {
            const int runLeft = i;
            const int runRight = j;
            int length = 0;
            while (i < n && j < m && !leftChanged[i] && !rightChanged[j]) {
                length += leftTokens[static_cast<size_t>(i)].Length;
                ++i;
                ++j;
            }
            const bool atStart = runLeft == 0 && runRight == 0;
            const bool atEnd = i == n && j == m;
            if (!atStart && !atEnd && length <= MaxAbsorbedLength) {
                leftChanged.Mark(runLeft, i);
                rightChanged.Mark(runRight, j);
            }
            continue;
        }
        const int before = i + j;
        while (i < n && leftChanged[i])
            ++i;
        while (j < m && rightChanged[j])
            ++j;
        if (i + j == before)
            break; // unchanged tokens left on one side only: a corrupted script
    }
}

int IntraLineDiff::TokenLength(const std::vector<CharRange>& tokens)
{
    int total = 0;
    for (const CharRange& token : tokens)
        total += token.Length;
    return total;
}

std::vector<CharRange> IntraLineDiff::ToRanges(const std::vector<CharRange>& tokens, const EditScript::ChangeFlags& changed)
{
    std::vector<CharRange> ranges;
    const int count = static_cast<int>(tokens.size());
    for (int i = 0; i < count;) {
        if (!changed[i]) {
            ++i;
            continue;
        }
        int last = i;
        while (last + 1 < count && changed[last + 1])
            ++last;
        const int start = tokens[static_cast<size_t>(i)].Start;
        // Reaches from the first token's start to the last one's end, so white space dropped
        // between changed tokens is covered: "foo bar" with both words changed gives one range of
        // length 7.
        ranges.push_back(CharRange{start, tokens[static_cast<size_t>(last)].End() - start});
        i = last + 1;
    }
    return ranges;
}

} // namespace velmor
