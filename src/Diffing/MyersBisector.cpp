#include "Diffing/MyersBisector.h"

#include "Diffing/MyersDiff.h"

#include <algorithm>

namespace velmor {
namespace {

// One direction's furthest x per diagonal. Conceptually an array of 2 * maxD + 2 entries
// (diagonal k at maxD + k) filled with -1; only diagonals within the step limit are ever
// written, so just that window is stored and every other inside index reads -1. Step d
// reads diagonals -d - 1 to d + 1 only, so the window is filled as the steps reach it:
// a bisection that ends early never pays for the whole of it.
class Frontier
{
public:
    Frontier(std::vector<int>& storage, int maxD, int limit)
        : m_maxD(maxD)
        , m_window(limit)
    {
        if (storage.size() < static_cast<size_t>(2 * limit + 3))
            storage.resize(static_cast<size_t>(2 * limit + 3));
        m_base = storage.data() + limit + 1;
        m_base[-1] = -1;
        m_base[0] = -1;
        m_base[1] = 0;
    }

    // Makes diagonals -d - 1 to d + 1 readable before step d.
    int* ForStep(int d)
    {
        if (d + 1 > m_filled) {
            m_filled = d + 1;
            m_base[-m_filled] = -1;
            m_base[m_filled] = -1;
        }
        return m_base;
    }

    // The entry of diagonal k as the full array would hold it; -1 when its index
    // (maxD + k) lies outside the array or it was never written.
    int Lookup(int k) const
    {
        if (k < -m_maxD || k > m_maxD + 1 || k < -m_window || k > m_window || k < -m_filled || k > m_filled)
            return -1;
        return m_base[k];
    }

private:
    int m_maxD;
    int m_window;
    int m_filled = 1;
    int* m_base;
};

// One direction of the search: the grid seen from (0, 0), or from (n, m) with both ranges
// read backwards.
template <bool Backward>
struct Pass
{
    const int* Left;
    const int* Right;
    int N;
    int M;
    Frontier Furthest;
    int Low = 0;  // diagonals dropped at the low end for running past the bottom edge
    int High = 0; // and at the high end for running past the right edge
    int FurthestX = 0; // the first point inside the grid with the largest x + y (forward only)
    int FurthestY = 0;

    // Takes every live diagonal of step d one edit further (from whichever neighbour
    // reaches further), follows the run of equal elements and stores the x reached;
    // `visit(k, x, y)` sees every point inside the grid (after the furthest one is kept)
    // and returns true to stop.
    template <typename Visit>
    bool Step(int d, Visit&& visit)
    {
        // Locals, so that the stores into the frontier do not make the compiler read the
        // ranges and bounds again.
        const int* left = Backward ? Left + N - 1 : Left;
        const int* right = Backward ? Right + M - 1 : Right;
        const int n = N;
        const int m = M;
        int* v = Furthest.ForStep(d);
        int low = Low;
        int high = High;
        int furthestX = FurthestX;
        int furthestY = FurthestY;
        int furthestSum = furthestX + furthestY;
        bool stopped = false;
        for (int k = -d + low; k <= d - high; k += 2) {
            // The neighbour that reaches further: max(v[k - 1] + 1, v[k + 1]) is the same
            // choice as taking v[k + 1] at k = -d or when v[k - 1] < v[k + 1].
            int x = std::max(v[k - 1] + 1, v[k + 1]);
            int y = x - k;
            const auto equal = [left, right](int i, int j) { return Backward ? left[-i] == right[-j] : left[i] == right[j]; };
            // An if around a do-while: most runs are empty, and this shape of the loop keeps
            // that test apart from the loop's own.
            if (x < n && y < m && equal(x, y)) {
                do {
                    ++x;
                    ++y;
                } while (x < n && y < m && equal(x, y));
            }
            v[k] = x;
            if (x > n) {
                high += 2;
            } else if (y > m) {
                low += 2;
            } else {
                if (!Backward && x + y > furthestSum) {
                    furthestSum = x + y;
                    furthestX = x;
                    furthestY = y;
                }
                if (visit(k, x, y)) {
                    stopped = true;
                    break;
                }
            }
        }
        Low = low;
        High = high;
        FurthestX = furthestX;
        FurthestY = furthestY;
        return stopped;
    }
};

} // namespace

std::optional<std::pair<int, int>> MyersBisector::Split(const int* left, int n, const int* right, int m)
{
    if (n <= 0 || m <= 0)
        return std::nullopt;
    const int maxD = static_cast<int>((static_cast<long long>(n) + m + 1) / 2);
    const int limit = std::min(maxD, MyersDiff::CostLimit(n, m));
    Pass<false> forward{left, right, n, m, Frontier(m_forward, maxD, limit)};
    std::optional<std::pair<int, int>> split;

    // A split within the limit joins a forward and a backward point of at most `limit - 1`
    // edits each on one diagonal, which needs an edit path of at most 2 * (limit - 1)
    // between the corners; and a frontier entry outside the grid (which could pass the
    // overlap test too) needs a point on a far edge first. When the id counts rule both
    // out, the search cannot end before the limit and its answer is the furthest forward
    // point: the backward half and the overlap tests are left out, for the same answer.
    if (limit < maxD && m_bound.RulesOutWithin(left, n, right, m, limit)) {
        for (int d = 0; d < limit; ++d) {
            forward.Step(d, [](int, int, int) { return false; });
        }
    } else {
        Pass<true> backward{left, right, n, m, Frontier(m_backward, maxD, limit)};
        const int delta = n - m;
        const bool checkInForward = delta % 2 != 0;
        for (int d = 0; d < limit && !split; ++d) {
            const bool met = forward.Step(d, [&](int k, int x, int y) {
                if (checkInForward) {
                    const int b = backward.Furthest.Lookup(delta - k);
                    if (b != -1 && x >= n - b) {
                        split.emplace(x, y);
                        return true;
                    }
                }
                return false;
            });
            if (met)
                break;
            backward.Step(d, [&](int k, int x, int) {
                if (checkInForward)
                    return false;
                const int f = forward.Furthest.Lookup(delta - k);
                if (f != -1 && f >= n - x) {
                    split.emplace(f, f - (delta - k));
                    return true;
                }
                return false;
            });
        }
    }
    if (!split)
        split.emplace(forward.FurthestX, forward.FurthestY);
    if ((split->first == 0 && split->second == 0) || (split->first == n && split->second == m))
        return std::nullopt;
    return split;
}

} // namespace velmor
