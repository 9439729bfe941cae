#include "Diffing/MyersDiff.h"

#include "Diffing/DiffRange.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace velmor {
namespace {

// One direction's furthest x per diagonal. Conceptually an array of 2 * maxD + 2 entries
// (diagonal k at maxD + k) filled with -1; only diagonals within the step limit are ever
// written, so just that window is stored and every other inside index reads -1.
class Frontier
{
public:
    Frontier(int maxD, int limit)
        : m_maxD(maxD)
        , m_window(limit)
        , m_values(static_cast<size_t>(2 * limit + 1), -1)
    {
        At(1) = 0;
    }

    int& At(int k) { return m_values[static_cast<size_t>(m_window + k)]; }

    // The entry of diagonal k as the full array would hold it; -1 when its index
    // (maxD + k) lies outside the array or it was never written.
    int Lookup(int k) const
    {
        if (k < -m_maxD || k > m_maxD + 1 || k < -m_window || k > m_window)
            return -1;
        return m_values[static_cast<size_t>(m_window + k)];
    }

private:
    int m_maxD;
    int m_window;
    std::vector<int> m_values;
};

// True when some element of the right range occurs in the left range.
bool HasCommonElement(const int* left, const int* right, const DiffRange& range)
{
    const auto [lowest, highest] = std::minmax_element(left + range.LeftStart, left + range.LeftEnd);
    std::vector<bool> inLeft(static_cast<size_t>(*highest - *lowest + 1), false);
    for (int i = range.LeftStart; i < range.LeftEnd; ++i)
        inLeft[static_cast<size_t>(left[i] - *lowest)] = true;
    for (int j = range.RightStart; j < range.RightEnd; ++j) {
        if (right[j] >= *lowest && right[j] <= *highest && inLeft[static_cast<size_t>(right[j] - *lowest)])
            return true;
    }
    return false;
}

} // namespace

const MyersDiff& MyersDiff::Instance()
{
    static const MyersDiff instance;
    return instance;
}

int MyersDiff::CostLimit(int n, int m)
{
    const int root = static_cast<int>(std::sqrt(static_cast<double>(n) + static_cast<double>(m)));
    return std::max(MinimumCostLimit, 4 * root);
}

std::optional<std::pair<int, int>> MyersDiff::TryBisect(const int* left, int n, const int* right, int m)
{
    if (n <= 0 || m <= 0)
        return std::nullopt;
    const int maxD = static_cast<int>((static_cast<long long>(n) + m + 1) / 2);
    const int limit = std::min(maxD, CostLimit(n, m));
    Frontier forward(maxD, limit);
    Frontier backward(maxD, limit);
    const int delta = n - m;
    const bool checkInForward = delta % 2 != 0;
    int forwardLow = 0;
    int forwardHigh = 0;
    int backwardLow = 0;
    int backwardHigh = 0;
    int bestX = 0;
    int bestY = 0;
    std::optional<std::pair<int, int>> split;

    // Takes diagonal k one edit further (from whichever neighbour reaches further), follows
    // the run of equal elements and stores the x reached. `equal` compares in the
    // direction of the pass.
    const auto advance = [n, m](Frontier& frontier, int k, int d, auto equal) {
        int x = (k == -d || (k != d && frontier.At(k - 1) < frontier.At(k + 1))) ? frontier.At(k + 1) : frontier.At(k - 1) + 1;
        int y = x - k;
        while (x < n && y < m && equal(x, y)) {
            ++x;
            ++y;
        }
        frontier.At(k) = x;
        return x;
    };

    for (int d = 0; d < limit && !split; ++d) {
        for (int k = -d + forwardLow; k <= d - forwardHigh; k += 2) {
            const int x = advance(forward, k, d, [left, right](int i, int j) { return left[i] == right[j]; });
            const int y = x - k;
            if (x > n) {
                forwardHigh += 2;
            } else if (y > m) {
                forwardLow += 2;
            } else {
                if (x + y > bestX + bestY) {
                    bestX = x;
                    bestY = y;
                }
                if (checkInForward) {
                    const int b = backward.Lookup(delta - k);
                    if (b != -1 && x >= n - b) {
                        split.emplace(x, y);
                        break;
                    }
                }
            }
        }
        if (split)
            break;
        for (int k = -d + backwardLow; k <= d - backwardHigh; k += 2) {
            const int x = advance(backward, k, d, [=](int i, int j) { return left[n - 1 - i] == right[m - 1 - j]; });
            const int y = x - k;
            if (x > n) {
                backwardHigh += 2;
            } else if (y > m) {
                backwardLow += 2;
            } else if (!checkInForward) {
                const int f = forward.Lookup(delta - k);
                if (f != -1 && f >= n - x) {
                    split.emplace(f, f - (delta - k));
                    break;
                }
            }
        }
    }
    if (!split)
        split.emplace(bestX, bestY);
    if ((split->first == 0 && split->second == 0) || (split->first == n && split->second == m))
        return std::nullopt;
    return split;
}

void MyersDiff::Diff(EditScript& script, int leftStart, int leftEnd, int rightStart, int rightEnd,
                     const std::stop_token& token) const
{
    // The parts before each split wait here instead of on the call stack, so that deep
    // splitting cannot overflow a pool thread's stack; the parts mark disjoint flags, so
    // the order in which they are handled does not change the result.
    std::vector<DiffRange> pending{{leftStart, leftEnd, rightStart, rightEnd}};
    const int* left = script.LeftIds().data();
    const int* right = script.RightIds().data();
    bool firstPass = true;
    while (!pending.empty()) {
        DiffRange range = pending.back();
        pending.pop_back();
        while (range.StripCommonEnds(script, token)) {
            // Without a common element every element is changed, which is what the
            // bisections would end in after many cost-limited rounds; only large inputs,
            // where those rounds are costly, are checked.
            if (std::exchange(firstPass, false) && range.LeftCount() + range.RightCount() > 2 * MinimumCostLimit
                && !HasCommonElement(left, right, range)) {
                script.MarkLeft(range.LeftStart, range.LeftEnd);
                script.MarkRight(range.RightStart, range.RightEnd);
                break;
            }
            const auto split = TryBisect(left + range.LeftStart, range.LeftCount(), right + range.RightStart, range.RightCount());
            if (!split) {
                script.MarkLeft(range.LeftStart, range.LeftEnd);
                script.MarkRight(range.RightStart, range.RightEnd);
                break;
            }
            pending.push_back({range.LeftStart, range.LeftStart + split->first, range.RightStart, range.RightStart + split->second});
            range.LeftStart += split->first;
            range.RightStart += split->second;
        }
    }
}

} // namespace velmor
