#pragma once

#include "Diffing/EditScript.h"

#include <stop_token>

namespace velmor {

// A line (or token) diff algorithm. Implementations are stateless and shared.
class IDiffAlgorithm
{
public:
    virtual ~IDiffAlgorithm() = default;

    // Marks in the script the changed elements of the left range [leftStart, leftEnd) and
    // the right range [rightStart, rightEnd). A cancelled token ends the call with
    // OperationCanceledException; the script is then left half-marked and must be dropped.
    virtual void Diff(EditScript& script, int leftStart, int leftEnd, int rightStart, int rightEnd,
                      const std::stop_token& token) const = 0;
};

} // namespace velmor
