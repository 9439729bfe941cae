#include "Diffing/EditCostBound.h"

#include <algorithm>
#include <cstdlib>

namespace velmor {
namespace {

int Largest(const int* ids, int count)
{
    int largest = 0;
    for (int i = 0; i < count; ++i)
        largest = std::max(largest, ids[i]);
    return largest;
}

} // namespace

bool EditCostBound::RulesOutWithin(const int* left, int n, const int* right, int m, int steps)
{
    const auto largest = static_cast<size_t>(std::max(Largest(left, n), Largest(right, m)));
    if (m_balances.size() <= largest)
        m_balances.resize(largest + 1, 0);
    // The balance is the left part's counts less the right part's; every walk below changes
    // one part an element at a time, the cost following it.
    m_cost = 0;
    MoveAll(left, n, false, 1, 0);
    MoveAll(right, m, false, -1, 0);

    // Every path joining the corners costs at least m_cost. The left's surplus (ids more
    // frequent on the left) must be deleted by every path that uses all of the left
    // against part of the right, as the paths to x = n from (0, 0) and to x = 0 from
    // (n, m) do; the right's surplus likewise for y = m and y = 0. The two differ by n - m.
    bool ruledOut = m_cost > 2LL * (steps - 1);
    const long long leftSurplus = (m_cost + n - m) / 2;
    const long long rightSurplus = (m_cost - n + m) / 2;
    if (ruledOut && (leftSurplus < steps || rightSurplus < steps)) {
        // When the surpluses do not settle it, each edge is looked at. From all of the left
        // against all of the right, taking the left back from its end gives each prefix of
        // the left (to y = m), adding it again from its end each suffix (to y = 0), and
        // taking the right back from its start each suffix of the right (to x = 0); the
        // prefixes of the right (to x = n) come from walking the right afresh.
        ruledOut = MoveAll(left, n, true, -1, steps) && MoveAll(left, n, true, 1, steps) && MoveAll(right, m, false, 1, steps)
                   && MoveAll(right, m, false, -1, steps);
    }
    for (int i = 0; i < n; ++i)
        m_balances[static_cast<size_t>(left[i])] = 0;
    for (int j = 0; j < m; ++j)
        m_balances[static_cast<size_t>(right[j])] = 0;
    return ruledOut;
}

bool EditCostBound::MoveAll(const int* ids, int count, bool fromEnd, int by, int steps)
{
    int* balances = m_balances.data();
    long long cost = m_cost;
    bool held = cost >= steps;
    for (int i = 0; i < count && held; ++i) {
        int& balance = balances[ids[fromEnd ? count - 1 - i : i]];
        cost += std::abs(balance + by) - std::abs(balance);
        balance += by;
        held = cost >= steps;
    }
    m_cost = cost;
    return held;
}

} // namespace velmor
