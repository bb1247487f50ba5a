// What the player or the machine may do to the saves, through the real program: a second instance
// on the same data folder, writes that fail, the last save at quit.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "support/program.h"

using testing_support::RunTarnvale;
using testing_support::StartedTarnvale;
using testing_support::TempDir;

namespace {

std::vector<std::string> headless(const TempDir& data, std::vector<std::string> more = {}) {
    std::vector<std::string> args{"--headless", "--data-dir", data.path().string(), "--seed", "3",
                                  "--wall-clock", "2026-05-01T10:00:00Z", "--uptime", "9000", "--boot-id", "b"};
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

std::string ReadText(const std::string& path) {
    std::stringstream s;
    s << std::ifstream(path).rdbuf();
    return s.str();
}

bool WaitForLine(const std::string& logFile, const std::string& line, std::chrono::seconds limit) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < until) {
        if (ReadText(logFile).find(line) != std::string::npos) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

}  // namespace

TEST(SavesScenario, ASecondInstanceOnTheSameFolderRefusesAndTheFirstKeepsItsProgress) {
    TempDir data, work;
    // The first runs in a window on the real clock, so it is still playing when the second starts.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
    const std::string log = work / "first.log";
    StartedTarnvale first({"--data-dir", data.path().string(), "--size", "270x480", "--log", log},
                          "frames 5\naction build-house\naction promote 12\naction add-gold 9\naction save\n"
                          "log first is playing\nwait 4\nassert Gold == 9\nquit\n");
    ASSERT_TRUE(first.started());
    ASSERT_TRUE(WaitForLine(log, "first is playing", std::chrono::seconds(60))) << ReadText(log);

    // The second exits at once with one line and its own code, and writes nothing.
    auto second = RunTarnvale(headless(data), "frames 5\naction add-gold 1\nquit\n");
    EXPECT_EQ(second.exitCode, 4) << second.output;
    EXPECT_NE(second.output.find("another Tarnvale is already running"), std::string::npos) << second.output;
    EXPECT_EQ(std::count(second.output.begin(), second.output.end(), '\n'), 1) << second.output;
    EXPECT_TRUE(second.state.is_null()) << "a refused instance ran the game";

    auto firstDone = first.Wait();
    ASSERT_EQ(firstDone.exitCode, 0) << firstDone.output;

    // The first's progress is whole, and the folder is free again once it has quit.
    auto third = RunTarnvale(headless(data), "frames 5\nquit\n");
    ASSERT_EQ(third.exitCode, 0) << third.output;
    EXPECT_EQ(third.state["Gold"], 9);
    EXPECT_EQ(third.state["PeopleManager"]["People"], 12);
}
