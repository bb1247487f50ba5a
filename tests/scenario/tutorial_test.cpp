// The tutorial through the real program: a player who taps only where the dialog and the hands ask
// (the places read from the state dump) goes through all nine steps of the first city, with a picture of each
// step as it starts (after the welcome-back panel is collected); killed at the fifth step, the next start is at the fifth step again.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/golden.h"
#include "support/program.h"

using testing_support::ProgramRun;
using testing_support::RunTarnvale;
using testing_support::TempDir;

namespace {
namespace fs = std::filesystem;

std::vector<std::string> Args(const TempDir& data, bool window) {
    std::vector<std::string> args = {"--tutorial", "--data-dir", data.path().string(), "--seed", "3", "--wall-clock",
                                     "2026-04-01T09:00:00Z", "--uptime", "5000", "--boot-id", "b"};
    if (window) args.insert(args.end(), {"--size", "540x960", "--fixed-dt", "0.1"});
    else args.push_back("--headless");
    return args;
}

// `taps` taps where the game asks: the dialog's "tap to go on", else a hand (the screen hands, the
// island map's, the one in the city, the promote button's pair), each after a short wait.
std::string Follow(int taps) {
    std::string s = "frames 30\n";
    for (int i = 0; i < taps; ++i)
        s += "tap-at ConstructorPanel.Tap Hands.FollowHandFast Hands.FollowHand Hands.IslandHand Hands.HandWorldImage "
             "Hands.PromoteHand1 Hands.ReminderHand1\nwait 0.3\n";
    return s + "quit\n";
}

// The step the game stands at, from 0; nine once the tutorial is done.
int StepIndex(const ProgramRun& run) {
    if (run.state["Tutorial"]["Done"].get<bool>()) return 9;
    return run.state["Tutorial"]["Step"]["Index"].get<int>();
}

}  // namespace

TEST(TutorialScenario, AFollowerOfTheHandsGoesThroughTheStepsAndAKillAtTheFifthResumesThere) {
    testing_support::UseOffscreenWindow();
    const fs::path out = testing_support::KeptScreenshotsDir("tutorial");
    TempDir data;
    // Through all nine steps, to the tutorial's end.
    constexpr int kLastStep = 8;
    int step = -1, furthest = -1;
    int taps = 2;
    bool killed = false;
    for (int run = 0; run < 60 && step <= kLastStep; ++run) {
        // A picture of the step the game stands at, as the player sees it a few seconds in.
        const fs::path picture = out / "look.png";
        ProgramRun look = RunTarnvale(Args(data, true), "wait 6\nscreenshot " + picture.string() + "\nframes 1\nquit\n");
        ASSERT_EQ(look.exitCode, 0) << look.output;
        if (look.state["OfflineManager"]["WaitindToCollect"].get<bool>()) {
            // A returning player is welcomed back first: the picture is taken once the hand's Collect is tapped.
            look = RunTarnvale(Args(data, true), "wait 2\ntap-at Hands.FollowHand\nwait 6\nscreenshot " + picture.string() +
                                                     "\nframes 1\nquit\n");
            ASSERT_EQ(look.exitCode, 0) << look.output;
            EXPECT_FALSE(look.state["OfflineManager"]["WaitindToCollect"].get<bool>());
        }
        fs::rename(picture, out / ("step-" + std::to_string(StepIndex(look) + 1) + ".png"));
        if (StepIndex(look) == 0) {
            // The greeting's step is met by nothing saved, so the checklist's picture is taken in the same
            // run: the greeting closed, the island tapped, the checklist read.
            const ProgramRun checklist = RunTarnvale(
                Args(data, true), "tap-at ConstructorPanel.Tap\nwait 1\ntap-at Hands.IslandHand\nwait 2\ntap-at ConstructorPanel.Tap\n"
                                  "wait 3\nscreenshot " + (out / "step-2.png").string() + "\nframes 1\nquit\n");
            ASSERT_EQ(checklist.exitCode, 0) << checklist.output;
            EXPECT_EQ(StepIndex(checklist), 1);
        }
        // Only the greeting's step is met by nothing saved: a start before the first car greets again.
        const int shown = StepIndex(look);
        if (step > 1) ASSERT_GE(shown, step) << "a start went back to an earlier step";
        step = shown;
        if (step == 4 && !killed) {
            // Killed in the middle of the fifth step, after a save: it starts there again.
            const ProgramRun crash = RunTarnvale(Args(data, false), "frames 30\nwait 3\naction save\naction crash\n", false);
            ASSERT_NE(crash.exitCode, 0);
            const ProgramRun again = RunTarnvale(Args(data, false), "frames 30\nquit\n");
            ASSERT_EQ(again.exitCode, 0) << again.output;
            EXPECT_EQ(StepIndex(again), 4);
            EXPECT_EQ(again.state["Tutorial"]["Step"]["Name"], "T3_BuildSecondHouse");
            killed = true;
        }
        if (step > kLastStep) break;
        // Follow until the step moves on: few taps first (a picture of every step), more when it needs them.
        const ProgramRun follow = RunTarnvale(Args(data, false), Follow(taps));
        // Once the tutorial is done no hand is left to tap, so the last follow may end on a tap that finds none.
        if (StepIndex(follow) <= kLastStep) ASSERT_EQ(follow.exitCode, 0) << follow.output << follow.state["Tutorial"] << follow.state["GUIManager"]
                                      << follow.state["ConstructorPanel"] << follow.state["Hands"];
        step = StepIndex(follow);
        if (step > furthest) taps = 2;
        else taps = std::min(taps * 2, 4000);
        furthest = std::max(furthest, step);
    }
    EXPECT_TRUE(killed);
    EXPECT_GT(step, kLastStep);
    for (int s = 1; s <= kLastStep + 1; ++s) EXPECT_TRUE(fs::exists(out / ("step-" + std::to_string(s) + ".png"))) << s;
}
