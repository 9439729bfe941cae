#include "Diffing/MyersDiff.h"

#include "Diffing/DiffRange.h"
#include "Diffing/MyersBisector.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace velmor {
namespace {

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
    return MyersBisector().Split(left, n, right, m);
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
    MyersBisector bisector;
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
            const auto split = bisector.Split(left + range.LeftStart, range.LeftCount(), right + range.RightStart, range.RightCount());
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
