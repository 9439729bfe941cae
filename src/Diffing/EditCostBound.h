#pragma once

#include <vector>

namespace velmor {

// Lower bounds on the insertions and deletions that turn one range of ids into another,
// or part of one into part of the other, from how often each id occurs on either side: an
// id that occurs c more times on one side costs at least c edits, whatever the order of
// the elements. Keeps a counter per id between calls, zero except for the ranges of the
// last call: a Myers diff asks about one range after another, each the part after the
// last one's split, so only the elements before that split are taken away. The ranges of
// one call must stay alive until the next call or the bound's end.
class EditCostBound
{
public:
    // True when, in the grid of left[0, n) against right[0, m), every edit path needs at
    // least `steps` edits to go from (0, 0) to the far edges (x = n or y = m) or from (n, m)
    // to the near ones (x = 0 or y = 0), and more than 2 * (steps - 1) to join the corners.
    bool RulesOutWithin(const int* left, int n, const int* right, int m, int steps);

private:
    // Makes the balances those of left[0, n) against right[0, m): from the last call's
    // when these ranges end where those did, afresh otherwise.
    void Count(const int* left, int n, const int* right, int m);
    // Sets the balances of the counted ranges back to zero.
    void Clear();

    // Moves the balances of `count` ids, read forwards or backwards from the end, by `by`
    // one after the other; true when the cost was at least `steps` before and after each.
    bool MoveAll(const int* ids, int count, bool fromEnd, int by, int steps);

    std::vector<int> m_balances; // per id: occurrences in the left part less those in the right part
    long long m_cost = 0;        // the sum of the balances' magnitudes
    // The ranges the balances hold, or none.
    const int* m_left = nullptr;
    const int* m_leftEnd = nullptr;
    const int* m_right = nullptr;
    const int* m_rightEnd = nullptr;
};

} // namespace velmor
