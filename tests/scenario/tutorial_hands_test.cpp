// The tutorial's hands through the real program in a window wider than the portrait canvas (bars at
// both sides): a tap at the window pixel the dump gives for a hand lands on what the hand points at.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "support/program.h"

using testing_support::RunTarnvale;
using testing_support::TempDir;

namespace {

std::vector<std::string> Window(const TempDir& data) {
    return {"--tutorial", "--data-dir", data.path().string(), "--size", "900x960", "--seed", "3", "--fixed-dt", "0.05",
            "--wall-clock", "2026-04-01T09:00:00Z", "--uptime", "5000", "--boot-id", "b"};
}

// A fresh game up to the island hand of the first step: the greeting read and closed.
const std::string kToTheIslandHand =
    "frames 60\n"
    "wait 4\n"
    "tap 450 750\n"
    "wait 1\n"
    "tap 450 750\n"
    "wait 1\n";

}  // namespace

TEST(TutorialHands, ATapWhereTheDumpSaysTheIslandHandPointsClosesTheMap) {
    testing_support::UseOffscreenWindow();
    TempDir first;
    const auto look = RunTarnvale(Window(first), kToTheIslandHand + "quit\n");
    ASSERT_EQ(look.exitCode, 0) << look.output;
    ASSERT_TRUE(look.state["IslandMap"]["MapActive"].get<bool>());
    ASSERT_TRUE(look.state["Hands"].contains("IslandHand")) << look.state.dump();
    const auto& hand = look.state["Hands"]["IslandHand"];
    EXPECT_EQ(hand["Target"], "City0");
    const float x = hand["X"].get<float>(), y = hand["Y"].get<float>();
    // The 540-wide canvas sits in the middle of the 900-wide window: the point is in window pixels.
    EXPECT_GT(x, 180);
    EXPECT_LT(x, 720);

    // The same game again, and a tap there.
    TempDir second;
    const auto tap = RunTarnvale(Window(second), kToTheIslandHand + "tap " + std::to_string(x) + " " + std::to_string(y) +
                                                      "\nwait 1\nassert IslandMap.MapActive == false\nquit\n");
    ASSERT_EQ(tap.exitCode, 0) << tap.output;
    EXPECT_FALSE(tap.state["Hands"].contains("IslandHand"));
}
