// What the player or the machine may do to the saves, through the real program: a second instance
// on the same data folder, writes that fail, the last save at quit.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include <signal.h>
#include <sys/wait.h>

#include <sqlite3.h>

#include "support/program.h"
#include "support/research_steps.h"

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

// A run in an offscreen window on the real clock, which takes its time (a headless run would be
// over before anything could happen to it), logging to `log`.
std::vector<std::string> WindowRun(const TempDir& data, const std::string& log) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
    return {"--data-dir", data.path().string(), "--size", "270x480", "--log", log};
}

}  // namespace

TEST(SavesScenario, ASecondInstanceOnTheSameFolderRefusesAndTheFirstKeepsItsProgress) {
    TempDir data, work;
    // The first runs in a window on the real clock, so it is still playing when the second starts.
    const std::string log = work / "first.log";
    StartedTarnvale first(WindowRun(data, log), "frames 5\naction build-house\naction promote 12\naction add-gold 9\naction save\n"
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

namespace {

// Runs `body` as a shell script in a mount namespace of its own, where it may mount a small
// tmpfs; false when this machine does not allow that.
bool CanMountHere() { return std::system("unshare -m true >/dev/null 2>&1") == 0; }

int RunInMountNamespace(const TempDir& work, const std::string& body) {
    std::ofstream(work / "run.sh") << body;
    const std::string command = "unshare -m sh " + (work / "run.sh") + " > " + (work / "run.out") + " 2>&1";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

TEST(SavesScenario, AFullDiskShowsTheBannerAndLosesNothingOnceSpaceReturns) {
    if (!CanMountHere()) GTEST_SKIP() << "no mount namespace here, so no small disk to fill";
    TempDir mount, work;
    std::ofstream(work / "first.s") << "frames 5\naction build-house\naction promote 5\nquit\n";
    std::ofstream(work / "full.s") << "frames 5\naction promote 4\naction add-gold 3\naction save\nwait 1\n"
                                      "assert SaveNotices.Failing == true\nassert SaveNotices.CannotSaveShown == true\n"
                                      "screenshot " + (work / "banner.png") + "\nframes 2\nlog the disk is full now\n"
                                      "wait 9\nassert SaveNotices.Failing == false\nassert SaveNotices.CannotSaveShown == false\nquit\n";
    std::ofstream(work / "quit.s") << "frames 5\naction add-gold 1\nquit\n";
    const std::string data = mount / "data";
    // Fills the disk, leaving room to open the store but not to commit a save.
    const std::string fill = "dd if=/dev/zero of=" + (mount / "pad") + " bs=4k count=9 2>/dev/null\n"
                             "dd if=/dev/zero of=" + (mount / "fill") + " bs=4k 2>/dev/null\n"
                             "rm " + (mount / "pad") + "\n";
    const std::string game = std::string(TARNVALE_BINARY) + " --data-dir " + data + " --wall-clock 2026-05-01T10:00:00Z --uptime 9000 --boot-id b";
    const int rc = RunInMountNamespace(work,
        "mount -t tmpfs -o size=2m tmpfs " + mount.path().string() + " || exit 90\n" +
        game + " --headless --script " + (work / "first.s") + "; echo \"first $?\"\n" + fill +
        // On the real clock, so the run is still waiting when the space comes back.
        "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy " + std::string(TARNVALE_BINARY) + " --data-dir " + data +
        " --size 270x480 --log " + (work / "full.log") +
        " --script " + (work / "full.s") + " & pid=$!\n"
        "n=0; until grep -q 'the disk is full now' " + (work / "full.log") + " 2>/dev/null; do sleep 0.1; n=$((n+1)); [ $n -gt 600 ] && break; done\n"
        "rm " + (mount / "fill") + "\n"
        "wait $pid; echo \"full $?\"\n" +
        game + " --headless --script " + (work / "quit.s") + " --dump-state " + (work / "check.json") + "; echo \"check $?\"\n" +
        fill + game + " --headless --script " + (work / "quit.s") + "; echo \"quit $?\"\n");
    ASSERT_EQ(rc, 0) << ReadText(work / "run.out");
    const std::string out = ReadText(work / "run.out");
    EXPECT_NE(out.find("first 0"), std::string::npos) << out;
    // The window run saw the banner while the disk was full, and it went once a retry got through.
    EXPECT_NE(out.find("full 0"), std::string::npos) << out << ReadText(work / "full.log");
    EXPECT_TRUE(std::filesystem::exists(work / "banner.png"));
    EXPECT_NE(ReadText(work / "full.log").find("saving works again"), std::string::npos);
    // Nothing of the full-disk run is lost: its citizens and gold are in the next start.
    EXPECT_NE(out.find("check 0"), std::string::npos) << out;
    std::ifstream check(work / "check.json");
    const nlohmann::json state = nlohmann::json::parse(check, nullptr, false);
    EXPECT_EQ(state["Gold"], 4) << state.dump();
    EXPECT_EQ(state["PeopleManager"]["People"], 9) << state.dump();
    // A quit whose last save cannot be written says so in one line and exits 5.
    EXPECT_NE(out.find("quit 5"), std::string::npos) << out;
    EXPECT_NE(out.find("tarnvale: the last save could not be written"), std::string::npos) << out;
}

namespace {
// The page number of the first free-list trunk page of a store, from the file's header.
uint32_t FirstFreePage(const std::string& file) {
    const std::string header = ReadText(file).substr(0, 36);
    uint32_t page = 0;
    for (size_t i = 32; i < header.size(); ++i) page = (page << 8) | static_cast<unsigned char>(header[i]);
    return page;
}
}  // namespace

TEST(SavesScenario, AStoreWithADamagedFreePageComesBackWholeAndThePlayerIsToldOnce) {
    TempDir data;
    auto first = RunTarnvale(headless(data), "frames 5\naction build-house\naction promote 7\naction add-gold 5\nquit\n");
    ASSERT_EQ(first.exitCode, 0) << first.output;
    // Free pages in the file, then one of them damaged: the check fails, every row still reads.
    const std::string file = data / "prefs.sqlite3";
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    sqlite3_exec(db, "CREATE TABLE filler (x BLOB); "
                     "INSERT INTO filler WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 40) "
                     "SELECT zeroblob(3000) FROM n;"
                     "DROP TABLE filler; PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    const uint32_t page = FirstFreePage(file);
    ASSERT_GT(page, 1u);
    {
        std::fstream out(file, std::ios::binary | std::ios::in | std::ios::out);
        out.seekp(std::streamoff(page - 1) * 4096);
        const std::string garbage(4096, '\xA5');
        out.write(garbage.data(), garbage.size());
    }

    auto second = RunTarnvale(headless(data), "frames 5\nassert SaveNotices.RecoveredShown == true\nquit\n");
    ASSERT_EQ(second.exitCode, 0) << second.output;
    EXPECT_NE(second.output.find("entries that still read are carried over"), std::string::npos) << second.output;
    EXPECT_EQ(second.state["Gold"], 5);
    EXPECT_EQ(second.state["PeopleManager"]["People"], 7);
    // The notice was for that start only.
    auto third = RunTarnvale(headless(data), "frames 5\nassert SaveNotices.RecoveredShown == false\nquit\n");
    EXPECT_EQ(third.exitCode, 0) << third.output;
    EXPECT_EQ(third.state["Gold"], 5);
}

namespace {
std::string Repeat(const std::string& line, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += line + "\n";
    return out;
}

// City 0 bought out and worth enough to move on, with earnings for ten prestige points.
const std::string kReadyForBoth = "frames 10\naction add-money 1e9\n" + Repeat("action build-house", 6) +
                                  Repeat("action build-store", 6) + Repeat("action build-car", 6) +
                                  testing_support::ResearchEverythingSteps() +
                                  "action add-people 100000\nwait 3\nassert CityManager.PrestigeAble == true\n"
                                  "action add-money 5e12\nassert PrestidgeManager.PrestigePointsToCollect == 10\n";
}  // namespace

TEST(SavesScenario, ASecondResetWhileTheNewWorldLoadsIsRefused) {
    {
        SCOPED_TRACE("a move, then a prestige in the same frame");
        TempDir data;
        auto run = RunTarnvale(headless(data), kReadyForBoth +
                                                   "action next-city\naction prestige\nframes 20\n"
                                                   "assert CurrentCityID == 1\nassert PrestigePoints == 0\nassert Prestiges == 0\n"
                                                   "assert PrestigeEarnings >= 5e12\n"
                                                   // Once the new city runs, the prestige goes through and pays.
                                                   "action prestige\nframes 20\nassert CurrentCityID == 0\n"
                                                   "assert PrestigePoints == 10\nassert PrestigeEarnings == 0\nquit\n");
        EXPECT_EQ(run.exitCode, 0) << run.output;
        EXPECT_NE(run.output.find("PrestidgeManager: the prestige refused: the city world is still being replaced"),
                  std::string::npos) << run.output;
    }
    {
        SCOPED_TRACE("a prestige, then a move in the same frame");
        TempDir data;
        auto run = RunTarnvale(headless(data), kReadyForBoth + "action prestige\naction next-city\n");
        EXPECT_EQ(run.exitCode, 1) << run.output;
        EXPECT_NE(run.output.find("the next city is not unlocked yet"), std::string::npos) << run.output;
        auto next = RunTarnvale(headless(data), "frames 10\nassert CurrentCityID == 0\nassert PrestigePoints == 10\n"
                                                "assert Prestiges == 1\nassert HousesManager.HousesBuilt == 0\nquit\n");
        EXPECT_EQ(next.exitCode, 0) << next.output;
    }
}

TEST(SavesScenario, MoneyPastTheLargestAmountSaturatesAndThePrestigeAfterItStaysFinite) {
    TempDir data;
    auto run = RunTarnvale(headless(data), "frames 5\naction add-money 1.7e308\naction add-money 1.7e308\n"
                                           "assert Money == 1.7976931348623157e308\n"
                                           "assert LifetimeEarnigns == 1.7976931348623157e308\n"
                                           "action prestige\nframes 20\nassert CurrentCityID == 0\n"
                                           "assert PrestigePoints > 0\nassert PrestigePoints < 1e300\n"
                                           "assert PrestidgeManager.TotalPrestigeMultiplier < 1e300\nquit\n");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // The next start reads the same finite values, and the first city's free house is still free.
    auto next = RunTarnvale(headless(data), "frames 5\nassert Money == 0\naction build-house\n"
                                            "assert HousesManager.HousesBuilt == 1\nquit\n");
    ASSERT_EQ(next.exitCode, 0) << next.output;
    EXPECT_TRUE(next.state["PrestigePoints"].is_number()) << next.state["PrestigePoints"];
    EXPECT_TRUE(next.state["LifetimeEarnigns"].is_number()) << next.state["LifetimeEarnigns"];
}

TEST(SavesScenario, AClosedTerminalSavesAndQuitsLikeATermination) {
    TempDir data, work;
    const std::string log = work / "run.log";
    StartedTarnvale run(WindowRun(data, log), "frames 5\naction add-gold 6\nlog playing\nwait 60\nquit\n");
    ASSERT_TRUE(run.started());
    ASSERT_TRUE(WaitForLine(log, "playing", std::chrono::seconds(60))) << ReadText(log);
    kill(run.pid(), SIGHUP);
    auto done = run.Wait();
    EXPECT_EQ(done.exitCode, 0) << done.output;
    auto next = RunTarnvale(headless(data), "frames 5\nquit\n");
    ASSERT_EQ(next.exitCode, 0) << next.output;
    EXPECT_EQ(next.state["Gold"], 6);
}
