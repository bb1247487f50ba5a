// The boost screens in a window (SDL's offscreen driver): from a fresh data folder the boosts
// button appears once a multiplier is in stock, and taps alone buy a x2 with gold through the
// confirmation card and see it on the HUD's multiplier indicator, whose tap lists what runs, and
// adverts watched through the advert-boost panel stack spans up to five and no further;
// reference images of the boosts panel, the confirmation, the running list and the advert boost.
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

// Where things are on a 540 × 960 screen.
constexpr const char* kBoostsButton = "484 510";  // under the mission button while the research waits
constexpr const char* kFirstOffer = "89 385";      // the x2 for 30 minutes, 7 gold
constexpr const char* kConfirmButton = "270 643";
constexpr const char* kPanelClose = "487 218";
constexpr const char* kMultiplierIndicator = "270 258";
constexpr const char* kWatchButton = "270 875";     // on the advert-boost panel

}  // namespace

TEST(BoostScreens, TapsAloneBuyAMultiplierWithGoldAndTheHudShowsItRunning) {
    testing_support::UseOffscreenWindow();
    const fs::path out = testing_support::KeptScreenshotsDir("boost-screens");
    const auto shot = [&](const std::string& name) { return (out / (name + ".png")).string(); };
    TempDir data;
    const std::string tap = "tap ";
    // One advert watched to the end from the advert-boost panel (opened again after the first: a
    // watch closes it); the centre message it leaves is tapped away.
    const auto watchOne = [&](int stacked) {
        return std::string(stacked > 1 ? "action open-advert-boost\nwait 1.5\n" : "") + "action watch-ad finished\n" + tap + kWatchButton +
               "\nwait 7\nassert MultipliersManager.AdsCount == " + std::to_string(stacked) +
               "\ntap 270 120\nwait 0.5\n";
    };
    const auto run = RunTarnvale(
        {"--data-dir", data.path().string(), "--size", "540x960", "--seed", "7", "--fixed-dt", "0.05"},
        "frames 10\n"
        "action build-house\naction build-store\naction build-car\naction promote 25\n"
        "action add-gold 50\n"
        "wait 2\n"
        // Before the research mission and with nothing in stock there is no boosts button.
        "assert BoostIcons.BoostsButton == false\n"
        "assert BoostIcons.Multiplier == false\n"
        "action give-multiplier 6\n"
        "wait 1.5\n"
        "assert BoostIcons.BoostsButton == true\n"
        "assert BoostIcons.BoostsBadge == 1\n" +
            tap + kBoostsButton + "\nwait 1\n"
            "assert GUIManager.OpenPanels == BoostsPanel\n"
            "screenshot " + shot("boosts-panel") + "\nframes 1\n" +
            tap + kFirstOffer + "\nwait 1\n"
            "assert GoldManager.Gold == 50\n"  // asked first: nothing taken yet
            "screenshot " + shot("boosts-confirm") + "\nframes 1\n" +
            tap + kConfirmButton + "\nwait 1.5\n"
            "assert GoldManager.Gold == 43\n"
            "assert BoostsManager.BoostValue == 2\n" +
            tap + "270 120\nwait 0.5\n" +  // the centre message says it was bought; a tap clears it
            tap + kPanelClose + "\nwait 2\n"
            "assert BoostIcons.Multiplier == true\n"
            "assert BoostIcons.BoostsBadge == 1\n" +  // the rewarded x2 is still in stock
            tap + kMultiplierIndicator + "\nwait 1.5\n"
            "assert GUIManager.OpenPanels == BoostsInfoPanel\n"
            "screenshot " + shot("boosts-running") + "\nframes 1\n"
            "action open-advert-boost\nwait 1.5\n"
            "assert GUIManager.OpenPanels == DoubleBoostPanel\n"
            "screenshot " + shot("advert-boost-panel") + "\nframes 1\n"
            // Adverts watched to the end stack a span each, up to five; the panel then offers no more
            // and a sixth tap on its button shows no advert.
            + watchOne(1) + "assert BoostsManager.BoostValue == 4\n" + watchOne(2) + watchOne(3) + watchOne(4) +
            watchOne(5) +
            "action open-advert-boost\nwait 1.5\n"
            "screenshot " + shot("advert-boost-five") + "\nframes 1\n" +
            tap + kWatchButton + "\nwait 7\n"
            "assert MultipliersManager.AdsCount == 5\n"
            "assert AdsManager.RewardedRequested == 5\n"
            "assert GUIManager.OpenPanels == DoubleBoostPanel\n"
            "quit\n");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.state["BoostIcons"]["MultiplierText"].get<std::string>(), "<sprite=11>4");  // the x2 and the advert boost
    ASSERT_EQ(run.state["MultipliersManager"]["Running"].size(), 1u);
    testing_support::CheckGoldens({{"boosts-panel", shot("boosts-panel")},
                                   {"boosts-confirm", shot("boosts-confirm")},
                                   {"boosts-running", shot("boosts-running")},
                                   {"advert-boost-panel", shot("advert-boost-panel")}});
}
