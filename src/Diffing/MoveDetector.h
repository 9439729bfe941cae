#pragma once

#include "Core/LineRange.h"
#include "Core/TextLines.h"
#include "Diffing/FileDiff.h"
#include "Diffing/MovedBlock.h"

#include <QString>

#include <span>
#include <stop_token>
#include <vector>

namespace velmor {

// Finds code that was cut in one place and pasted in another, within one diff or across
// the diffs of one comparison: removed lines that reappear, in the same order, as added
// lines of another hunk.
class MoveDetector
{
public:
    // How many removed positions are kept per normalised text: bounds the work spent on
    // very common lines (closing braces), which therefore match only their first few
    // removed occurrences.
    static constexpr int MaxPositionsPerText = 64;
    // A run qualifies as a move with more than this many non-blank lines…
    static constexpr int MinNonBlankLines = 2;
    // …or with at least this many letters and decimal digits in all.
    static constexpr int MinLettersAndDigits = 20;

    // The moved blocks of the diffs, by `ToFile` and then `To.Start`. File indices are
    // positions in `diffs`. Pure and CPU-bound: callers run it on the thread pool. A stop
    // request ends it with OperationCanceledException.
    static std::vector<MovedBlock> Detect(std::span<const FileDiffPtr> diffs, std::stop_token stopToken = {});

    // Whether the added lines `range` are worth reporting as a move, judged on their raw
    // texts.
    static bool Qualifies(const TextLines& lines, const LineRange& range);

    // A line as moves compare it: without any white space when the diff ignores white
    // space, otherwise trimmed at both ends (so re-indented code still matches).
    static QString Normalize(const QString& text, WhitespaceMode whitespace);
};

} // namespace velmor
