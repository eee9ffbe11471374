#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "view/ViewTimers.h"

namespace {

// One script on one clock: each row arms, disarms or runs up to a time, then the clock's time
// and its next due time are checked (and, for a run, whether and which timer ran).
TEST(StructureViewTimers, TimersFallDueInOrderOnTheVirtualClock)
{
    using T = CViewTimers;
    enum Op { Arm, Disarm, Run };
    struct Row
    {
        Op op;
        T::Timer timer; // Arm, Disarm; for Run the timer expected to run
        long value;     // Arm: the delay; Run: the time to run up to
        bool ran;       // Run: whether a timer fell due
        long now, nextDue;
    };
    // clang-format off
    const std::vector<Row> script = {
        {Run, T::Relayout, 100, false, 100, -1},   // nothing armed: the clock just moves
        {Arm, T::Blink, 530, false, 100, 630},
        {Arm, T::Relayout, 500, false, 100, 600},
        {Run, T::Relayout, 1000, true, 600, 630},  // the earlier one first, at its own time
        {Run, T::Blink, 1000, true, 630, -1},
        {Run, T::Blink, 1000, false, 1000, -1},
        {Arm, T::Blink, 50, false, 1000, 1050},
        {Arm, T::Relayout, 50, false, 1000, 1050},
        {Run, T::Relayout, 2000, true, 1050, 1050}, // due together: the deferred update first
        {Run, T::Blink, 2000, true, 1050, -1},
        {Arm, T::Relayout, 300, false, 1050, 1350},
        {Run, T::Relayout, 1200, false, 1200, 1350}, // not due yet
        {Arm, T::Relayout, 300, false, 1200, 1500},  // arming again puts it off
        {Run, T::Relayout, 900, false, 1200, 1500},  // the clock never goes back
        {Disarm, T::Relayout, 0, false, 1200, -1},
        {Run, T::Relayout, 5000, false, 5000, -1},
    };
    // clang-format on
    CViewTimers timers;
    EXPECT_EQ(timers.Now(), 0);
    for (std::size_t i = 0; i < script.size(); ++i) {
        const Row& row = script[i];
        SCOPED_TRACE("row " + std::to_string(i));
        switch (row.op) {
        case Arm: timers.Arm(row.timer, row.value); break;
        case Disarm: timers.Disarm(row.timer); break;
        case Run: {
            T::Timer ran = row.timer == T::Blink ? T::Relayout : T::Blink;
            EXPECT_EQ(timers.RunNext(row.value, ran), row.ran);
            if (row.ran) {
                EXPECT_EQ(ran, row.timer);
                EXPECT_FALSE(timers.IsArmed(row.timer)) << "a timer that ran is disarmed";
            }
            break;
        }
        }
        EXPECT_EQ(timers.Now(), row.now);
        EXPECT_EQ(timers.NextDue(), row.nextDue);
    }
}

} // namespace
