// The mission chain through the real program: a new player claims the first missions in order, the
// rewards arrive, and a restart in the middle keeps the current mission and its start value.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/program.h"

using testing_support::RunTarnvale;
using testing_support::TempDir;

namespace {
std::vector<std::string> headless(const TempDir& data) {
    return {"--headless", "--data-dir", data.path().string(), "--seed", "7", "--wall-clock", "2026-04-01T09:00:00Z",
            "--uptime", "5000", "--boot-id", "b"};
}
}  // namespace

TEST(MissionsScenario, TheFirstMissionsAreClaimedInOrderAcrossARestart) {
    TempDir data;
    // Mission 0: citizens in the first house; mission 1: a second car; then research.
    auto first = RunTarnvale(headless(data),
                             "frames 10\n"
                             "assert MissionsManager.CurrentMission.ID == 0\n"
                             "action build-house\n"
                             "action build-store\n"
                             "action build-car\n"
                             "action promote 20\n"
                             "assert MissionsManager.CurrentMission.Progress >= 1\n"
                             "action claim-mission\n"
                             "assert MissionsManager.CurrentMission.ID == 1\n"
                             "assert Money >= 150\n"
                             "assert MissionsManager.CurrentMission.Progress < 1\n"
                             "action build-car\n"
                             "action claim-mission\n"
                             "assert MissionsManager.CurrentMission.ID == 2\n"
                             "quit\n");
    ASSERT_EQ(first.exitCode, 0) << first.output;
    EXPECT_EQ(first.state["MissionsManager"]["CurrentMission"]["MissionType"], "Research");
    EXPECT_EQ(first.state["MissionsManager"]["MissionsCompleted"], 2);
    const int gold = first.state["Gold"].get<int>();

    // A restart: the research mission is still current and counts from where it began.
    auto second = RunTarnvale(headless(data),
                              "frames 10\n"
                              "assert MissionsManager.CurrentMission.ID == 2\n"
                              "assert MissionsManager.CurrentMission.Progress == 0\n"
                              "action claim-mission\n"  // refused: not done
                              "quit\n");
    EXPECT_EQ(second.exitCode, 1);
    EXPECT_NE(second.output.find("mission 2 is not done yet"), std::string::npos) << second.output;

    auto third = RunTarnvale(headless(data),
                             "frames 10\n"
                             "action buy-research 1\n"
                             "action claim-mission\n"
                             "assert MissionsManager.CurrentMission.ID == 3\n"
                             "quit\n");
    ASSERT_EQ(third.exitCode, 0) << third.output;
    EXPECT_EQ(third.state["MissionsManager"]["CurrentMission"]["MissionType"], "EarningsPerSec");

    // Mission 3 pays gold: enough income for its target, then the claim.
    auto fourth = RunTarnvale(headless(data),
                              "frames 10\n"
                              "action add-money 1e5\n"
                              "action build-house\naction build-house\naction build-store\naction build-store\n"
                              "action build-car\naction build-car\n"
                              "action add-people 200\n"
                              "wait 5\n"
                              "action claim-mission\n"
                              "assert MissionsManager.CurrentMission.ID == 4\n"
                              "quit\n");
    ASSERT_EQ(fourth.exitCode, 0) << fourth.output;
    EXPECT_EQ(fourth.state["Gold"].get<int>(), gold + 4);
}
