#pragma once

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

    static const HistogramDiff& Instance();

    void Diff(EditScript& script, int leftStart, int leftEnd, int rightStart, int rightEnd,
              const std::stop_token& token) const override;
};

} // namespace velmor
