#pragma once

#include <vector>

namespace velmor {

// Lower bounds on the insertions and deletions that turn one range of ids into another,
// or part of one into part of the other, from how often each id occurs on either side: an
// id that occurs c more times on one side costs at least c edits, whatever the order of
// the elements. Keeps a counter per id between calls (zero outside a call), so a call
// costs time in the lengths of its ranges only.
class EditCostBound
{
public:
    // True when, in the grid of left[0, n) against right[0, m), every edit path needs at
    // least `steps` edits to go from (0, 0) to the far edges (x = n or y = m) or from (n, m)
    // to the near ones (x = 0 or y = 0), and more than 2 * (steps - 1) to join the corners.
    bool RulesOutWithin(const int* left, int n, const int* right, int m, int steps);

private:
    // Moves the balances of `count` ids, read forwards or backwards from the end, by `by`
    // one after the other; true when the cost was at least `steps` before and after each.
    bool MoveAll(const int* ids, int count, bool fromEnd, int by, int steps);

    std::vector<int> m_balances; // per id: occurrences in the left part less those in the right part
    long long m_cost = 0;        // the sum of the balances' magnitudes
};

} // namespace velmor
