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
    Count(left, n, right, m);

    // Every path joining the corners costs at least m_cost. The left's surplus (ids more
    // frequent on the left) must be deleted by every path that uses all of the left
    // against part of the right, as the paths to x = n from (0, 0) and to x = 0 from
    // (n, m) do; the right's surplus likewise for y = m and y = 0. The two differ by n - m.
    if (m_cost <= 2LL * (steps - 1))
        return false;
    const long long leftSurplus = (m_cost + n - m) / 2;
    const long long rightSurplus = (m_cost - n + m) / 2;
    if (leftSurplus >= steps && rightSurplus >= steps)
        return true;
    // When the surpluses do not settle it, each edge is looked at. From all of the left
    // against all of the right, taking the left back from its end gives each prefix of
    // the left (to y = m), adding it again from its end each suffix (to y = 0), and taking
    // the right back from its start each suffix of the right (to x = 0); the prefixes of
    // the right (to x = n) come from walking the right afresh, back to where it started.
    const bool ruledOut = MoveAll(left, n, true, -1, steps) && MoveAll(left, n, true, 1, steps)
                          && MoveAll(right, m, false, 1, steps) && MoveAll(right, m, false, -1, steps);
    if (!ruledOut)
        Clear(); // a walk stopped half-way
    return ruledOut;
}

void EditCostBound::Count(const int* left, int n, const int* right, int m)
{
    if (m_left && left + n == m_leftEnd && right + m == m_rightEnd && left >= m_left && right >= m_right) {
        // The part after the last split: take away what lies before it.
        MoveAll(m_left, static_cast<int>(left - m_left), false, -1, 0);
        MoveAll(m_right, static_cast<int>(right - m_right), false, 1, 0);
    } else {
        Clear();
        const auto largest = static_cast<size_t>(std::max(Largest(left, n), Largest(right, m)));
        if (m_balances.size() <= largest)
            m_balances.resize(largest + 1, 0);
        m_cost = 0;
        MoveAll(left, n, false, 1, 0);
        MoveAll(right, m, false, -1, 0);
    }
    m_left = left;
    m_leftEnd = left + n;
    m_right = right;
    m_rightEnd = right + m;
}

void EditCostBound::Clear()
{
    if (!m_left)
        return;
    for (const int* id = m_left; id != m_leftEnd; ++id)
        m_balances[static_cast<size_t>(*id)] = 0;
    for (const int* id = m_right; id != m_rightEnd; ++id)
        m_balances[static_cast<size_t>(*id)] = 0;
    m_left = m_leftEnd = m_right = m_rightEnd = nullptr;
    m_cost = 0;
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
