// The bound lets a cost-limited Myers bisection leave out its backward half; a bound that
// claims too much would change the diff, so the cases where a corner or an edge is within
// reach must be refused.
#include "Diffing/EditCostBound.h"

#include <gtest/gtest.h>

#include <vector>

namespace velmor {
namespace {

std::vector<int> Runs(std::initializer_list<std::pair<int, int>> runs) // (id, count)
{
    std::vector<int> ids;
    for (const auto& [id, count] : runs)
        ids.insert(ids.end(), static_cast<size_t>(count), id);
    return ids;
}

std::vector<int> Alternating(int first, int second, int pairs)
{
    std::vector<int> ids;
    for (int i = 0; i < pairs; ++i) {
        ids.push_back(first);
        ids.push_back(second);
    }
    return ids;
}

struct BoundCase
{
    const char* Name;
    std::vector<int> Left;
    std::vector<int> Right;
    int Steps;
    bool RuledOut;
};

TEST(EditCostBound, RulesOutOnlyWhatTheCountsProve)
{
    const BoundCase cases[] = {
        {"nothing in common", Runs({{0, 600}}), Runs({{1, 600}}), 256, true},
        {"the same lines reordered: the corners may be close", Runs({{0, 300}, {1, 300}}), Runs({{1, 300}, {0, 300}}), 256, false},
        {"surpluses on both sides", Runs({{0, 1000}}), Alternating(0, 1, 500), 256, true},
        {"corners far apart, but all of the left matches a prefix of the right", Runs({{0, 600}}), Runs({{0, 600}, {1, 1000}}), 256,
         false},
        {"no left surplus, yet every edge needs the right's lines inserted", Runs({{0, 2500}}), Alternating(0, 1, 2500), 346, true},
        {"corners exactly within reach", Runs({{0, 255}}), Runs({{1, 255}}), 256, false},
    };
    EditCostBound bound;
    for (const BoundCase& c : cases) {
        EXPECT_EQ(bound.RulesOutWithin(c.Left.data(), static_cast<int>(c.Left.size()), c.Right.data(), static_cast<int>(c.Right.size()), c.Steps),
                  c.RuledOut)
            << c.Name;
    }
}

// A Myers diff asks about the part after each split next; the bound then only takes away
// what lies before the split, and must answer as a fresh bound would.
TEST(EditCostBound, AnswersForThePartAfterASplitAsForThatPartAlone)
{
    std::vector<int> left = Runs({{0, 1500}, {2, 300}});
    std::vector<int> right = Alternating(0, 1, 900);
    right.insert(right.end(), 300, 2);
    EditCostBound chained;
    int answers[2] = {0, 0};
    for (int start = 0; start < 1400; start += 100) {
        const int* leftPart = left.data() + start;
        const int* rightPart = right.data() + start / 2;
        const int n = static_cast<int>(left.size()) - start;
        const int m = static_cast<int>(right.size()) - start / 2;
        for (const int steps : {256, 400}) {
            const bool fresh = EditCostBound().RulesOutWithin(leftPart, n, rightPart, m, steps);
            EXPECT_EQ(chained.RulesOutWithin(leftPart, n, rightPart, m, steps), fresh) << "from " << start << ", " << steps << " steps";
            ++answers[fresh ? 1 : 0];
        }
    }
    EXPECT_GT(answers[0], 0);
    EXPECT_GT(answers[1], 0);
}

} // namespace
} // namespace velmor
