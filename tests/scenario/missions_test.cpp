// The mission chain through the real program: a new player claims the first missions in order, the
// rewards arrive, and a restart in the middle keeps the current mission and its start value.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "support/golden.h"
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

// The mission panel on screen, opened by a tap on the HUD's mission button and claimed by a tap on
// its button; its two states are compared with tests/golden/missions-*.png.
TEST(MissionsScenario, ThePanelOnScreenOpensClaimsAndMatchesItsReferences) {
    testing_support::UseOffscreenWindow();
    TempDir work;
    auto shot = [&](const std::string& name) { return work / (name + ".png"); };
    const std::string script =
        "frames 30\n"
        "action build-house\naction build-store\naction build-car\n"
        "action promote 12\n"
        "wait 1\n"
        "tap 484 420\n"  // the mission button, under the map button (the research waits hidden)
        "wait 1\n"
        "assert GUIManager.OpenPanels == MissionPanel\n"
        "screenshot " + shot("missions-progress") + "\nframes 1\n"
        "action promote 8\n"
        "wait 1.5\n"  // the open panel reads the mission every second
        "screenshot " + shot("missions-done") + "\nframes 1\n"
        "tap 270 868\n"  // the claim button
        "wait 1\n"
        "assert MissionsManager.CurrentMission.ID == 1\n"
        "assert GUIManager.SomePanelActive == false\n"
        "quit\n";
    const auto run = RunTarnvale(testing_support::GoldenRunArgs(work.path().string()), script, false);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    testing_support::CheckGoldens({{"missions-progress", shot("missions-progress")}, {"missions-done", shot("missions-done")}});
}
