// The program's command line and scripts: clear failures with non-zero exits, and a plain run.
#include <gtest/gtest.h>

#include <fstream>

#include "support/program.h"

using testing_support::RunTarnvale;
using testing_support::TempDir;

TEST(CommandLine, BadInputFailsWithOneClearLine) {
    TempDir data;
    struct Case {
        std::vector<std::string> args;
        std::string script;
        int exitCode;
        std::string message;
    };
    const std::string dir = data.path().string();
    const Case cases[] = {
        {{"--bogus"}, "", 2, "unknown option '--bogus'"},
        {{"--headless", "--run-for"}, "", 2, "option --run-for needs a value"},
        {{"--headless", "--run-for", "soon"}, "", 2, "--run-for needs a number"},
        {{"--headless", "--fixed-dt", "0"}, "", 2, "--fixed-dt needs"},
        {{"--wall-clock", "2026-01-01"}, "", 2, "need --headless"},
        {{"--headless", "--script", dir + "/missing.script"}, "", 2, "cannot read the script"},
        {{"--headless", "--data-dir", dir}, "wait 1\njump 3\n", 2, "steps.script:2: unknown step 'jump'"},
        {{"--headless", "--data-dir", dir}, "wait soon\n", 2, "steps.script:1: 'wait' needs a duration"},
        {{"--headless", "--data-dir", dir}, "assert App.Frames == 0\nwait 1\nassert App.Frames > 100\n", 1,
         "steps.script:3: assert App.Frames > 100 failed: the value is 60"},
        {{"--headless", "--data-dir", dir}, "assert Nothing.Here == 1\n", 1, "the state has no value 'Nothing.Here'"},
        {{"--headless", "--data-dir", dir}, "action fly\n", 1, "action fly: unknown action"},
        // Waits for the state: a condition that never comes ends the run after its longest wait, and so
        // does a place to tap that never appears; a comparison without an exact meaning is refused.
        {{"--headless", "--data-dir", dir}, "until App.Frames > 1e9 2s\n", 1, "steps.script:1: until App.Frames > 1e9 failed: the value is 12"},
        {{"--headless", "--data-dir", dir}, "tap-at Nothing.Here App.Frames\n", 1, "steps.script:1: tap-at: none of the places is in the state within 60 s"},
        {{"--headless", "--data-dir", dir}, "until App.Frames ~= 3\n", 2, "steps.script:1: unknown comparison '~='"},
        // What could never end is refused before the run starts.
        {{"--headless", "--data-dir", dir}, "wait 1e308\n", 2, "steps.script:1: 'wait 1e308' cannot finish"},
        {{"--headless", "--data-dir", dir}, "wait 1e306d\n", 2, "steps.script:1: 'wait' needs a duration"},
        {{"--headless", "--data-dir", dir}, "frames 1e9\n", 2, "steps.script:1: 'frames 1e9' cannot finish"},
        {{"--headless", "--data-dir", dir}, "pause\nwait 1e308\n", 2, "steps.script:2: 'wait' in the background of more than a century"},
        {{"--headless", "--data-dir", dir, "--fixed-dt", "1e-300"}, "wait 1\n", 2, "--fixed-dt needs a number of seconds from 0.0001"},
        {{"--headless", "--data-dir", dir, "--run-for", "1e308"}, "", 2, "cannot finish"},
        {{"--headless", "--data-dir", dir, "--script", dir}, "", 2, "cannot read the script " + dir + ": it is a folder"},
        // What would run for ever inside one frame is capped.
        {{"--headless", "--data-dir", dir}, "frames 5\naction promote 2147483647\n", 1, "at most 100000 promotions in one step"},
    };
    for (const Case& c : cases) {
        auto run = RunTarnvale(c.args, c.script, false);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.output;
        EXPECT_NE(run.output.find(c.message), std::string::npos) << "expected '" << c.message << "' in:\n" << run.output;
    }
}

TEST(CommandLine, HeadlessRunForWritesTheDumpAndQuits) {
    TempDir data;
    auto run = RunTarnvale({"--headless", "--data-dir", data.path().string(), "--run-for", "3600"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.state["App"]["Frames"], 216000);
    EXPECT_NEAR(run.state["App"]["GameTime"].get<double>(), 3600.0, 1e-6);
    EXPECT_TRUE(run.state.contains("ZEBTime"));
}

TEST(CommandLine, ScriptTimingFollowsTheFixedStep) {
    TempDir data;
    auto run = RunTarnvale({"--headless", "--data-dir", data.path().string(), "--fixed-dt", "0.05"},
                           "frames 3\nassert App.Frames == 3\nwait 1\nassert App.Frames == 23\n"
                           "assert App.GameTime ~= 1.15\npause\nwait 1h\nassert App.Frames == 23\nresume\n"
                           "log done\nquit\nassert App.Frames == 0\n");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.state["App"]["Frames"], 23);
    EXPECT_NE(run.output.find("done"), std::string::npos);
}

// The start-up settings live from the loading scene on: the target frame rate is set, and the
// shadows option goes through them (it reached the renderer only through the script action before).
TEST(CommandLine, TheStartUpSettingsComeWithTheLoadingScene) {
    TempDir data;
    auto run = RunTarnvale({"--headless", "--data-dir", data.path().string()},
                           "assert GameInit.TargetFrameRate == 60\nassert GameInit.RenderSettings == HardShadows\n"
                           "action shadows off\nassert GameInit.RenderSettings == NoShadows\nquit\n");
    EXPECT_EQ(run.exitCode, 0) << run.output;
}
