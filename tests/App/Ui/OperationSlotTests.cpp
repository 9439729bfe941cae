/*
 * Checks a slot that holds one current run at a time and ties its stop token to the caller's. A
 * run stops being current when a newer one starts, the slot is stopped or destroyed, or its caller
 * cancels. The table starts one run, does one thing to it and looks at both the slot's answer and
 * the token.
 */
#include "App/Ui/OperationSlot.h"

#include <gtest/gtest.h>

#include <functional>

namespace velmor {
namespace {

struct SlotCase
{
    const char* Name;
    // Starts a run in the slot (with the caller's source), then does something to it.
    std::function<void(OperationSlot&, std::stop_source&)> After;
    bool Current;
};

class OperationSlotTest : public testing::TestWithParam<SlotCase>
{
};

TEST_P(OperationSlotTest, ARunIsCurrentUntilReplacedStoppedOrCancelled)
{
    const SlotCase& row = GetParam();
    OperationSlot slot;
    std::stop_source caller;
    const OperationRun run = slot.Start(caller.get_token());
    row.After(slot, caller);
    EXPECT_EQ(slot.IsCurrent(run), row.Current);
    // Being current and being asked to stop are opposites here: a run that is no longer current
    // must also find its token stopped, or its work would carry on for nothing.
    EXPECT_EQ(run.Token().stop_requested(), !row.Current);
}

INSTANTIATE_TEST_SUITE_P(
    OperationSlot, OperationSlotTest,
    testing::Values(SlotCase{"left_alone", [](OperationSlot&, std::stop_source&) {}, true},
                    SlotCase{"replaced_by_a_newer_run", [](OperationSlot& slot, std::stop_source&) { slot.Start(); }, false},
                    SlotCase{"stopped", [](OperationSlot& slot, std::stop_source&) { slot.Stop(); }, false},
                    SlotCase{"cancelled_by_its_caller", [](OperationSlot&, std::stop_source& caller) { caller.request_stop(); }, false}),
    [](const testing::TestParamInfo<SlotCase>& info) { return info.param.Name; });

TEST(OperationSlot, TheNewestRunIsTheCurrentOneAndAnOldCallerNoLongerReachesIt)
{
    OperationSlot slot;
    std::stop_source oldCaller;
    // The first run is linked to oldCaller, the second to no caller. The late request must
    // therefore leave the second run untouched.
    const OperationRun first = slot.Start(oldCaller.get_token());
    const OperationRun second = slot.Start();
    oldCaller.request_stop();
    EXPECT_FALSE(slot.IsCurrent(first));
    EXPECT_TRUE(slot.IsCurrent(second));
    EXPECT_FALSE(second.Token().stop_requested());
}

TEST(OperationSlot, ARunStartedForACancelledCallerIsBornCancelled)
{
    OperationSlot slot;
    std::stop_source caller;
    // The stop is requested before Start, so the slot has to notice a stop that already happened
    // and not just later ones.
    caller.request_stop();
    const OperationRun run = slot.Start(caller.get_token());
    EXPECT_TRUE(run.Token().stop_requested());
    EXPECT_FALSE(slot.IsCurrent(run));
}

TEST(OperationSlot, DestroyingTheSlotCancelsItsRun)
{
    // Kept outside the block, since a stop token stays usable after its source is gone.
    std::stop_token token;
    {
        OperationSlot slot;
        token = slot.Start().Token();
    }
    EXPECT_TRUE(token.stop_requested());
}

} // namespace
} // namespace velmor
