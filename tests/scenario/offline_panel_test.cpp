// The offline income panel in a window (SDL's offscreen driver): after two hours away it opens on
// its own, with the doubling offer or, with no advert ready, the loading offer (reference images);
// and a run with taps only doubles the reward through the stand-in advert and collects it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/golden.h"
#include "support/program.h"

using testing_support::RunTarnvale;
using testing_support::TempDir;

namespace {

namespace fs = std::filesystem;

// Where the panel's buttons are on a 540 × 960 screen.
constexpr const char* kDoubleUp = "395 880";
constexpr const char* kCollect = "145 880";
constexpr const char* kAdvertClose = "452 332";

// A first, headless run: the free first buildings, 25 citizens, a minute of play, an x2 started.
void PlayAndLeave(const TempDir& data) {
    const auto run = RunTarnvale({"--headless", "--data-dir", data.path().string(), "--seed", "7", "--wall-clock",
                                  "2026-04-01T09:00:00Z", "--uptime", "5000", "--boot-id", "a"},
                                 "frames 10\n"
                                 "action build-house\naction build-store\naction build-car\naction promote 25\n"
                                 "wait 1m\n"
                                 "action give-multiplier 0\naction use-multiplier 0\n"
                                 "wait 5\n"
                                 "quit\n");
    ASSERT_EQ(run.exitCode, 0) << run.output;
}

// The game again, in a window, two hours later by every clock.
testing_support::ProgramRun ComeBack(const TempDir& data, const std::string& script) {
    testing_support::UseOffscreenWindow();
    return RunTarnvale({"--data-dir", data.path().string(), "--size", "540x960", "--seed", "7", "--fixed-dt", "0.05",
                        "--wall-clock", "2026-04-01T11:01:06Z", "--uptime", "12266", "--boot-id", "a"},
                       script);
}

}  // namespace

TEST(OfflinePanel, OpensAfterARestartWithAndWithoutTheDoublingOffer) {
    const fs::path out = testing_support::KeptScreenshotsDir("offline-panel");
    const auto shot = [&](const std::string& name) { return (out / (name + ".png")).string(); };
    TempDir offer, none;
    PlayAndLeave(offer);
    PlayAndLeave(none);
    const auto withOffer = ComeBack(offer, "wait 1.5\nscreenshot " + shot("offline-panel-offer") + "\nframes 1\n"
                                          "assert OfflineManager.WaitindToCollect == true\nquit\n");
    ASSERT_EQ(withOffer.exitCode, 0) << withOffer.output;
    // No advert ready: the offer says one is loading and cannot be pressed; tapping it does nothing.
    const auto without = ComeBack(none, "action watch-ad none\nwait 1.5\nscreenshot " + shot("offline-panel-no-advert") +
                                            "\nframes 1\n"
                                            "tap " + kDoubleUp + "\nwait 0.5\n"
                                            "assert OfflineManager.CanDouble == true\n"
                                            "assert OfflineManager.WaitindToCollect == true\nquit\n");
    ASSERT_EQ(without.exitCode, 0) << without.output;
    testing_support::CheckGoldens({{"offline-panel-offer", shot("offline-panel-offer")},
                                   {"offline-panel-no-advert", shot("offline-panel-no-advert")}});
}

TEST(OfflinePanel, TapsAloneDoubleTheRewardThroughTheAdvertAndCollectIt) {
    TempDir data;
    PlayAndLeave(data);
    const auto run = ComeBack(data,
                              "wait 1.5\n"
                              "assert OfflineManager.WaitindToCollect == true\n"
                              // An advert closed early doubles nothing; the offer stays.
                              "tap " + std::string(kDoubleUp) + "\nwait 1\n"
                              "tap " + kAdvertClose + "\nwait 0.5\n"
                              "assert OfflineManager.CanDouble == true\n"
                              "tap 270 200\nwait 0.5\n"  // the centre message says so; a tap clears it
                              // One watched to the end doubles the reward once.
                              "tap " + kDoubleUp + "\nwait 6\n"
                              "assert OfflineManager.CanDouble == false\n"
                              "assert OfflineManager.WaitindToCollect == true\n"
                              "tap " + kCollect + "\nwait 1\n"
                              "assert OfflineManager.WaitindToCollect == false\n"
                              "quit\n");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // The dump comes after the collection: the money holds the doubled reward. The reward of two
    // hours, x2 for the first half hour, is (1795 × 2 + 5405) × income × 0.2; doubled, × 0.4.
    const double perSec = run.state["GameManager"]["MoneyPerSec"].get<double>();
    const double doubled = (1795 * 2 + 5405) * perSec * 0.4;
    EXPECT_GT(run.state["Money"].get<double>(), doubled);
    EXPECT_LT(run.state["Money"].get<double>(), doubled + 100 * perSec);  // the first run's minute and this one's seconds
}
