#pragma once

#include "Diffing/EditCostBound.h"

#include <optional>
#include <utility>
#include <vector>

namespace velmor {

// One bisection of the Myers diff after another, reusing its buffers: the middle snake of
// left[0, n) against right[0, m) found from both ends at once within the cost limit, or
// past the limit the furthest-reaching forward point.
class MyersBisector
{
public:
    // The split point (x, y), x counting left elements and y right elements, or none when
    // the only point found is (0, 0) or (n, m).
    std::optional<std::pair<int, int>> Split(const int* left, int n, const int* right, int m);

private:
    EditCostBound m_bound;
    std::vector<int> m_forward;
    std::vector<int> m_backward;
};

} // namespace velmor
