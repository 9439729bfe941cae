#pragma once

#include "Core/DiffHunk.h"
#include "Core/TextLines.h"
#include "Diffing/EditScript.h"
#include "Diffing/HighlightMap.h"
#include "Diffing/WhitespaceMode.h"

#include <QStringView>

#include <cstdint>
#include <optional>
#include <span>
#include <stop_token>
#include <utility>
#include <vector>

namespace velmor {

// Changes within lines: pairs the removed and added lines of each hunk by similarity, diffs
// each pair word by word and records the changed character ranges of both lines. A pair
// with too little in common gets no ranges (the whole line reads as changed).
class IntraLineDiff
{
public:
    // The ranges of one accepted pair.
    struct PairRanges
    {
        std::vector<CharRange> Left;
        std::vector<CharRange> Right;
    };

    // Fills the two maps (created empty by the caller) from the hunks that both remove and
    // add lines. Checks the token before each such hunk.
    static void Compute(const TextLines& left, const TextLines& right, std::span<const DiffHunk> hunks,
                        WhitespaceMode mode, HighlightMap& leftHighlights, HighlightMap& rightHighlights,
                        const std::stop_token& token);

    // The (left, right) line pairs of one hunk, as indices of the whole documents, in order.
    static std::vector<std::pair<int, int>> PairLines(const TextLines& left, const TextLines& right,
                                                      const DiffHunk& hunk, WhitespaceMode mode);

    // The sorted pairs of neighbouring code units of a text, each as first << 16 | second;
    // a one-unit text pairs its unit with U+0000.
    static std::vector<std::uint32_t> Bigrams(QStringView text);
    // 2 * shared / (|a| + |b|), shared counting each value min(count in a, count in b)
    // times; 1.0 when both bags are empty.
    static double Similarity(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b);

    // The changed ranges of two line texts, or none when the pair is rejected.
    static std::optional<PairRanges> DiffPair(const QString& left, const QString& right, WhitespaceMode mode);

    // Words (letters, digits, "_"), white-space runs (none in IgnoreAll mode), surrogate
    // pairs and single other characters, in order.
    static std::vector<CharRange> Tokenize(QStringView text, WhitespaceMode mode);
    // The ids of both lines' token texts: one dictionary with ordinal keys, ids in order of
    // first appearance, left line first.
    static std::pair<std::vector<int>, std::vector<int>> Intern(QStringView left, const std::vector<CharRange>& leftTokens,
                                                                QStringView right, const std::vector<CharRange>& rightTokens);
    // Marks short unchanged runs between two changes as changed on both sides.
    static void AbsorbShortEqualRuns(EditScript& script, const std::vector<CharRange>& leftTokens,
                                     const std::vector<CharRange>& rightTokens);
    static int TokenLength(const std::vector<CharRange>& tokens);
    // One range per maximal run of consecutive changed tokens.
    static std::vector<CharRange> ToRanges(const std::vector<CharRange>& tokens, const EditScript::ChangeFlags& changed);

    static constexpr double MinimumSimilarity = 0.4;
    static constexpr long long MaxAlignedCombinations = 4096;
    static constexpr int MaxLineLength = 10000;
    static constexpr int MaxAbsorbedLength = 2;
    static constexpr double MinimumUnchangedShare = 0.3;
};

} // namespace velmor
