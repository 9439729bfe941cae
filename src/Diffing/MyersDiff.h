#pragma once

#include "Diffing/IDiffAlgorithm.h"

#include <optional>
#include <utility>

namespace velmor {

// Myers' O(ND) diff by bisection (the middle snake found from both ends at once), with a
// cost limit: past the limit the furthest-reaching forward point becomes the split, which
// keeps large, very different inputs fast at the price of a longer diff (`MyersBisector`).
// The parts before each split wait on a stack, the part after it is taken at once.
class MyersDiff final : public IDiffAlgorithm
{
public:
    // Below this many edit steps a bisection is never cut short.
    static constexpr int MinimumCostLimit = 256;

    static const MyersDiff& Instance();

    void Diff(EditScript& script, int leftStart, int leftEnd, int rightStart, int rightEnd,
              const std::stop_token& token) const override;

    // The most edit steps one bisection takes over ranges of n and m elements:
    // max(256, 4 * floor(sqrt(n + m))).
    static int CostLimit(int n, int m);

    // The split point (x, y) of left[0, n) against right[0, m), x counting left elements and
    // y right elements, or none when the only point found is (0, 0) or (n, m).
    static std::optional<std::pair<int, int>> TryBisect(const int* left, int n, const int* right, int m);
};

} // namespace velmor
