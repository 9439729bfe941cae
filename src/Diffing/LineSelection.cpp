/*
 * Builds a new text from a diff and a choice of its changed lines. Applying and reverting share
 * one walk over the hunks, differing only in the keep test and in the side that supplies unchanged
 * lines; line endings are mended once the whole result is assembled.
 */
#include "Diffing/LineSelection.h"

#include <algorithm>

namespace velmor {
namespace {

void RepairEndings(std::vector<TextLine>& lines)
{
    LineEnding ending = LineEnding::LineFeed;
    const auto first = std::find_if(lines.begin(), lines.end(), [](const TextLine& line) { return line.Ending != LineEnding::None; });
    if (first != lines.end())
        ending = first->Ending;
    // A document's last line, which may lack an ending, can land mid-text when a chosen added line
    // follows it. Comparing i + 1 also copes with an empty list, where size() - 1 would wrap
    // around.
    for (size_t i = 0; i + 1 < lines.size(); ++i) {
        if (lines[i].Ending == LineEnding::None)
            lines[i].Ending = ending;
    }
}

} // namespace

std::vector<TextLine> LineSelection::ApplyTo(const FileDiff& diff) const
{
    return Combine(diff, [this](bool leftSide, int index) { return Contains(leftSide, index); }, true);
}

std::vector<TextLine> LineSelection::RevertIn(const FileDiff& diff) const
{
    // The inverted test drops a selected added line and brings back a selected removed one.
    return Combine(diff, [this](bool leftSide, int index) { return !Contains(leftSide, index); }, false);
}

std::vector<TextLine> LineSelection::Combine(const FileDiff& diff, const KeepTest& keep, bool baseIsLeft)
{
    const TextLines& left = diff.Left()->Lines();
    const TextLines& right = diff.Right()->Lines();
    const TextLines& base = baseIsLeft ? left : right;
    std::vector<TextLine> result;
    result.reserve(std::max(left.size(), right.size()));
    int leftPosition = 0;
    int rightPosition = 0;
    const auto copyUnchanged = [&](int count) {
        const int from = baseIsLeft ? leftPosition : rightPosition;
        result.insert(result.end(), base.begin() + from, base.begin() + from + count);
        leftPosition += count;
        rightPosition += count;
    };

    for (const DiffHunk& hunk : diff.Hunks()) {
        copyUnchanged(hunk.Left.Start - leftPosition);
        for (int i = hunk.Left.Start; i < hunk.Left.End(); ++i) {
            if (!keep(true, i))
                result.push_back(left[static_cast<size_t>(i)]);
        }
        for (int i = hunk.Right.Start; i < hunk.Right.End(); ++i) {
            if (keep(false, i))
                result.push_back(right[static_cast<size_t>(i)]);
        }
        leftPosition = hunk.Left.End();
        rightPosition = hunk.Right.End();
    }
    copyUnchanged(static_cast<int>(left.size()) - leftPosition);
    RepairEndings(result);
    return result;
}

} // namespace velmor
