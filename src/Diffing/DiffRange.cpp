#include "Diffing/DiffRange.h"

#include "Foundation/OperationCanceledException.h"

namespace velmor {

// Narrows the range in place, so the caller goes on with the trimmed bounds.
bool DiffRange::StripCommonEnds(EditScript& script, const std::stop_token& token)
{
    const int* left = script.LeftIds().data();
    const int* right = script.RightIds().data();
    while (LeftStart < LeftEnd && RightStart < RightEnd && left[LeftStart] == right[RightStart]) {
        ++LeftStart;
        ++RightStart;
    }
    // The bounds are tested again so that the suffix cannot overlap the prefix. With left A and
    // right A A, the prefix takes one A, this loop does not run, and right element 1 is marked.
    while (LeftStart < LeftEnd && RightStart < RightEnd && left[LeftEnd - 1] == right[RightEnd - 1]) {
        --LeftEnd;
        --RightEnd;
    }
    // If both sides are empty, the mark covers nothing.
    if (LeftStart == LeftEnd) {
        script.MarkRight(RightStart, RightEnd);
        return false;
    }
    if (RightStart == RightEnd) {
        script.MarkLeft(LeftStart, LeftEnd);
        return false;
    }
    OperationCanceledException::ThrowIfCancellationRequested(token);
    return true;
}

} // namespace velmor
