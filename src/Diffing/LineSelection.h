#pragma once

#include "Core/TextLine.h"
#include "Diffing/FileDiff.h"
#include "Foundation/RecordText.h"

#include <functional>
#include <set>
#include <vector>

namespace velmor {

// Chosen changed lines of one diff: removed lines by their index in the left document,
// added lines by their index in the right document. Indices outside every hunk on their
// side have no effect. Staging selected lines applies them to the left text; unstaging or
// discarding reverts them in the right text.
struct LineSelection
{
    std::set<int> Left;
    std::set<int> Right;

    bool IsEmpty() const { return Left.empty() && Right.empty(); }
    int Count() const { return static_cast<int>(Left.size() + Right.size()); }

    bool Contains(bool leftSide, int index) const { return (leftSide ? Left : Right).contains(index); }

    // The left document with only the selected changes applied.
    std::vector<TextLine> ApplyTo(const FileDiff& diff) const;
    // The right document with only the selected changes undone.
    std::vector<TextLine> RevertIn(const FileDiff& diff) const;

    // Keep test: (left side?, line index) → whether that changed line takes part.
    using KeepTest = std::function<bool(bool leftSide, int index)>;

    // Walks the hunks: unchanged lines come from the base side, a removed line stays
    // unless kept, an added line appears when kept. Then every line but the last that has
    // no ending gets the first ending found in the result (LF when there is none), so
    // that lines never run together; the last line keeps its own ending, so that a final
    // line end is neither lost nor invented.
    static std::vector<TextLine> Combine(const FileDiff& diff, const KeepTest& keep, bool baseIsLeft);

    bool operator==(const LineSelection&) const = default;

    QString ToString() const
    {
        return RecordText(QStringLiteral("LineSelection")).Add("Left", Left).Add("Right", Right).Add("IsEmpty", IsEmpty()).Add("Count", Count()).Text();
    }
};

} // namespace velmor
