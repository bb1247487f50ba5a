// The HUD's reward effects in a window (SDL's offscreen driver): a gold reward of 10 or more bursts
// into coins (9 does not), a reward caught at a point floats its text up from there and is granted,
// and a long press on the city hides the HUD until the next touch (a shorter one, or one held on a
// HUD button, never does). The gold comes
// through the "give-reward" action, the caught reward through "reward-text", the path a plane's
// package takes (tests/scenario/planes_test.cpp catches a real one).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/golden.h"
#include "support/program.h"

using testing_support::RunTarnvale;
using testing_support::TempDir;

TEST(RewardEffects, CoinBurstFloatingLabelAndTheHudHiddenByALongPress) {
    testing_support::UseOffscreenWindow();
    const std::filesystem::path out = testing_support::KeptScreenshotsDir("reward-effects");
    const auto shot = [&](const std::string& name) { return (out / (name + ".png")).string(); };
    TempDir data;
    const auto run = RunTarnvale(
        {"--data-dir", data.path().string(), "--size", "540x960", "--seed", "5", "--fixed-dt", "0.05"},
        "frames 30\n"
        "action give-reward Gold 9\n"
        "assert GoldRewardAnimation.Bursts == 0\n"
        "action give-reward Gold 10\n"
        "assert GoldRewardAnimation.Bursts == 1\n"
        "wait 0.6\n"
        "screenshot " + shot("coin-burst") + "\n"
        "frames 1\n"
        "wait 3\n"
        "action reward-text Money 500 270 600\n"
        "assert Money == 500\n"
        "wait 0.4\n"
        "screenshot " + shot("floating-label") + "\n"
        "frames 1\n"
        "hold 270 865 2.5\n"  // on the promote button: the HUD stays
        "frames 2\n"
        "assert DisableHUD.Hidden == false\n"
        "hold 270 650 1.9\n"
        "frames 2\n"
        "assert DisableHUD.Hidden == false\n"
        "hold 270 650 2.5\n"
        "frames 2\n"
        "assert DisableHUD.Hidden == true\n"
        "screenshot " + shot("hud-hidden") + "\n"
        "frames 1\n"
        "tap 270 650\n"
        "frames 2\n"
        "assert DisableHUD.Hidden == false\n"
        "quit\n");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.state["Gold"], 19);
}
