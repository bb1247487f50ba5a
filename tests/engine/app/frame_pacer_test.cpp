// The window's pace: frames begin at most at the target rate, a late frame starts the next period
// from itself (no burst to catch up), and without a target nothing waits.
#include "engine/app/frame_pacer.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(FramePacer, FramesBeginAtMostAtTheTargetRateAndALateOneIsNotMadeUp) {
    FramePacer pacer;
    constexpr double kPeriod = 1.0 / 60;
    double now = 100;
    EXPECT_DOUBLE_EQ(pacer.WaitBeforeFrame(now, 60), 0);  // the first frame begins at once
    // Quick frames (1 ms of work): each waits out the rest of its period.
    for (int i = 0; i < 5; ++i) {
        now += 0.001;
        const double wait = pacer.WaitBeforeFrame(now, 60);
        EXPECT_NEAR(wait, kPeriod - 0.001, 1e-9) << i;
        now += wait;
    }
    // A 50 ms hitch: no wait, and the frames after it keep the period instead of hurrying.
    now += 0.050;
    EXPECT_DOUBLE_EQ(pacer.WaitBeforeFrame(now, 60), 0);
    now += 0.001;
    EXPECT_NEAR(pacer.WaitBeforeFrame(now, 60), kPeriod - 0.001, 1e-9);
    // No target: as fast as it can.
    EXPECT_DOUBLE_EQ(pacer.WaitBeforeFrame(now + 0.001, 0), 0);
    EXPECT_DOUBLE_EQ(pacer.WaitBeforeFrame(now + 0.002, -1), 0);
}

}  // namespace
}  // namespace engine
