#pragma once

#include "Diffing/DiffRange.h"
#include "Diffing/IDiffAlgorithm.h"

namespace velmor {

// The histogram diff: anchor on a run of equal elements around the rarest common element,
// diff the part before it, then go on with the part after it. When every common element
// is too frequent to anchor on, the range goes to the Myers diff.
class HistogramDiff final : public IDiffAlgorithm
{
public:
    // An element that occurs more often than this in the left range is never an anchor.
    static constexpr int MaxOccurrences = 64;

    enum class AnchorOutcome {
        Found,           // Run holds the anchor
        NoCommonElement, // no element of the right range occurs in the left range
        TooFrequent,     // common elements exist, but each occurs too often to anchor on
    };

    struct Anchor
    {
        AnchorOutcome Outcome = AnchorOutcome::NoCommonElement;
        DiffRange Run; // left [LeftStart, LeftEnd) equals right [RightStart, RightEnd)
    };

    static const HistogramDiff& Instance();

    // The run of equal elements around the rarest common element of the two ranges: the
    // longest, or the one whose rarest element is rarer; ties keep the earlier right
    // position and, for one right position, the later left occurrence.
    static Anchor FindAnchor(const EditScript& script, const DiffRange& range);

    void Diff(EditScript& script, int leftStart, int leftEnd, int rightStart, int rightEnd,
              const std::stop_token& token) const override;
};

} // namespace velmor
