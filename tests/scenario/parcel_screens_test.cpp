// The parcel screens through the real program in a window: the HUD's parcels button opens the slots,
// taps on the cells start an unlock, buy one open and open one, and the panel with a parcel in every
// state and the details panel match their references (tests/golden/parcels-panel.png, parcel-details.png).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "support/golden.h"
#include "support/program.h"

using testing_support::RunTarnvale;
using testing_support::TempDir;

namespace {

// Window pixels on the 540 × 960 screen: the parcels button in the right-hand column (under the
// mission button while research, boosts and the daily gift wait hidden), the four cells, and the
// details panel's button.
constexpr const char* kParcelsButton = "484 510";
constexpr const char* kCell[] = {"145 500", "395 500", "145 780", "395 780"};
constexpr const char* kDetailsButton = "270 870";

TEST(ParcelScreensScenario, TapsUnlockBuyAndOpenParcelsAndThePanelsMatchTheirReferences) {
    testing_support::UseOffscreenWindow();
    TempDir work;
    auto shot = [&](const std::string& name) { return work / (name + ".png"); };
    auto tap = [](const char* where) { return std::string("tap ") + where + "\nwait 1\n"; };
    const std::string script =
        "frames 30\n"
        "assert ParcelsPanel.ButtonShown == false\n"  // the first city, nothing in the slots
        "action give-reward Gold 500\n"
        "wait 3\n"  // the gold's coins fly to the bar
        "action parcel-give Common\naction parcel-give Rare\naction parcel-give Epic\n"
        "wait 1\n"
        "assert ParcelsPanel.ButtonShown == true\n"
        "assert ParcelsPanel.Badge == true\n" +
        tap(kParcelsButton) +
        "assert GUIManager.OpenPanels == ParcelsPanel\n" +
        // The rare parcel: its details, whose button starts the unlock and brings the slots back.
        tap(kCell[1]) +
        "assert GUIManager.OpenPanels == ParcelInfoPanel\n"
        "assert ParcelsPanel.Details.Slot == 1\n" +
        tap(kDetailsButton) +
        "assert ParcelManager.Slots.1.Status == Unlocking\n"
        "assert GUIManager.OpenPanels == ParcelsPanel\n"
        "action parcel-unlock-now 0\n"
        "wait 1\n"
        "assert ParcelsPanel.Slots.0.Button == Open\n"
        "screenshot " + shot("parcels-panel") + "\nframes 1\n" +
        // The epic parcel can only be bought open while the rare one unlocks.
        tap(kCell[2]) +
        "assert ParcelsPanel.Details.Slot == 2\n"
        "screenshot " + shot("parcel-details") + "\nframes 1\n" +
        tap(kDetailsButton) +
        "assert ParcelManager.Slots.2.Status == Unlocked\n"
        "assert Gold == 200\n" +
        // The common parcel, unlocked, opens at a tap on its cell; the panel stays.
        tap(kCell[0]) +
        "assert ParcelManager.OpenedParcels == 1\n"
        "assert ParcelManager.Slots.0.Type == Empty\n"
        "assert GUIManager.OpenPanels == ParcelsPanel\n"
        "quit\n";
    const auto run = RunTarnvale(testing_support::GoldenRunArgs(work.path().string()), script, false);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    testing_support::CheckGoldens({{"parcels-panel", shot("parcels-panel")}, {"parcel-details", shot("parcel-details")}});
}

}  // namespace
