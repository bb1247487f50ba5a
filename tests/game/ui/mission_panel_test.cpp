// The mission panel and the HUD's mission button: the percentage floored and capped, the lit look
// once done, the panel's texts with and without a mission, and claiming through its button.
#include "game/ui/mission_panel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <string>

#include "../core/economy_world.h"
#include "engine/input/gestures.h"
#include "engine/render/icon_sheet.h"
#include "engine/scene/lifecycle.h"
#include "engine/tween/tweens.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "game/core/missions_manager.h"
#include "game/ui/gui_manager.h"
#include "game/ui/hud_style.h"
#include "game/ui/widgets.h"

using namespace game;

namespace {

// The percentage text is checked alone first, then the mission button and panel on a real HUD in
// an opened city. The fixture swaps the shared mission table for two bank missions, so a test
// steers progress just by setting Money. Changes then reach the widgets through frames, button
// clicks or a direct Refresh, and the tests read the resulting texts, colours and button states.
TEST(MissionIconText, TheWholePercentageIsFlooredAndNeverAboveAHundred) {
    // 0.996 tells flooring from rounding, which would give 100%. NaN needs its own case because it
    // fails every ordered comparison, so a simple clamp can let it through.
    const struct {
        double progress;
        const char* text;
    } cases[] = {{0, "0%"}, {0.5, "50%"}, {0.996, "99%"}, {1, "100%"}, {3.5, "100%"},
                 {-1, "0%"}, {std::numeric_limits<double>::quiet_NaN(), "0%"}};
    for (const auto& c : cases) EXPECT_EQ(MissionIcon::PercentText(c.progress), c.text) << c.progress;
}

class MissionPanelTest : public economy_test::EconomyWorld {
protected:
    void SetUp() override {
        EconomyWorld::SetUp();
        // Static, so the copy is made once, in the first SetUp, before any replacement. Later
        // tests reuse it instead of saving an already replaced table.
        static const MissionsData real = GetMissionsData();
        realMissions_ = &real;
        // The first mission needs 100, so Money reads directly as a percentage; the second needs
        // 1e9, far beyond what the tests put in the bank.
        ReplaceMissionsData(MissionsData{{Mission(0, MissionType::MoneyInBank, 100, ZebReward(RewardType::Gold, 5)),
                                          Mission(1, MissionType::MoneyInBank, 1e9, ZebReward(RewardType::Money, 10))}});
        engine::Gestures::Reset();
        engine::ui::Canvas::SetScreenSize(540, 960);
        engine::SceneObject& events = engine::CreateObject("EventSystem");
        events.AddComponent<engine::ui::EventSystem>();
        // The event system and the HUD are created before the city opens, so they are marked to
        // survive scene loads.
        engine::DontDestroyOnLoad(events);
        engine::DontDestroyOnLoad(GUIManager::Create().object());
        OpenCity();
        stepper.setFrameSeconds(0.05);
        stepper.RunFor(0.5);
        panel = MissionPanel::Instance;
        icon = MissionIcon::Instance;
        ASSERT_NE(panel, nullptr);
        ASSERT_NE(icon, nullptr);
    }
    void TearDown() override {
        engine::Tweens::KillAll();
        engine::Gestures::Reset();
        engine::ui::Canvas::SetScreenSize(1080, 1920);
        // The table is shared by the whole process: left replaced, it would leak into tests that
        // run after this one.
        ReplaceMissionsData(*realMissions_);
        EconomyWorld::TearDown();
    }

    MissionPanel* panel = nullptr;
    MissionIcon* icon = nullptr;

private:
    const MissionsData* realMissions_ = nullptr;
};

TEST_F(MissionPanelTest, TheButtonShowsTheProgressAndLightsUpWhenTheMissionIsDone) {
    // 99.6 of 100 is 99.6%: floored to 99% and not yet done, so the button must stay blue.
    game().Money = 99.6;
    stepper.RunFor(0.5);
    EXPECT_EQ(icon->_text->text, "99%");
    EXPECT_FALSE(icon->_notificableObject->activeSelf());
    EXPECT_EQ(icon->_image->color, hud::kBlue);
    // 250 of 100 would be 250%; the text stops at 100%.
    game().Money = 250;
    stepper.RunFor(0.5);
    EXPECT_EQ(icon->_text->text, "100%");
    EXPECT_TRUE(icon->_notificableObject->activeSelf());
    EXPECT_EQ(icon->_image->color, hud::kGolden);
}

TEST_F(MissionPanelTest, ThePanelClaimsOnlyADoneMissionAndShowsTheFinishedStateAtTheEnd) {
    game().Money = 10;
    // No frame runs before the checks, so opening must fill in the panel at once: 10 of 100 gives
    // 10% and a bar at 0.1.
    icon->_button->OnClick.Invoke();
    ASSERT_FALSE(panel->hidden());
    EXPECT_NE(panel->_description->text.find("bank"), std::string::npos) << panel->_description->text;
    EXPECT_EQ(panel->_reward->text, "Reward: <sprite=13>5");
    EXPECT_EQ(panel->_percent->text, "10%");
    EXPECT_FLOAT_EQ(panel->_bar->BarValue(), 0.1f);
    EXPECT_FALSE(panel->_claimButton->interactable());

    // The panel follows the mission while it is open.
    game().Money = 100;
    stepper.RunFor(1.2);
    EXPECT_TRUE(panel->_claimButton->interactable());
    // Taken just before the claim, so the check measures the reward of 5 whatever the starting
    // balance.
    const int32_t goldBefore = gold().Gold;
    panel->_claimButton->OnClick.Invoke();
    EXPECT_TRUE(panel->hidden());
    EXPECT_EQ(gold().Gold, goldBefore + 5);
    EXPECT_EQ(MissionsManager::instance->CurrentMission->ID, 1);
    // The claim has moved on to the second mission, where 100 of 1e9 is nowhere near done.
    EXPECT_FALSE(panel->_claimButton->interactable());

    // Completing the mission directly avoids earning 1e9. SetCurrentMission must follow, so that
    // Refresh finds no mission left to show.
    MissionsManager::instance->Missions[1].Complete();
    MissionsManager::instance->SetCurrentMission();
    panel->Refresh();
    EXPECT_EQ(panel->_description->text, engine::Term("Tutorial_Great"));
    EXPECT_EQ(panel->_reward->text, engine::Term("Missions_AllDone"));
    EXPECT_FLOAT_EQ(panel->_bar->BarValue(), 1.0f);
    EXPECT_FALSE(panel->_claimButton->interactable());
}

// Every mission type has a picture of its own in the icon sheet, and the panel shows the current
// mission's (none once every mission is claimed).
TEST_F(MissionPanelTest, ThePanelShowsThePictureOfTheCurrentMissionsType) {
    const engine::render::IconSheet* sheet = engine::render::IconSheet::Default();
    ASSERT_NE(sheet, nullptr);
    // Holds the corner of each picture in the sheet: two types sharing a cell collapse into one
    // entry and leave the set smaller than the number of types.
    std::set<std::pair<float, float>> cells;
    for (int type = 0; type < kMissionTypeCount; ++type) {
        const std::string name = MissionPanel::IconName(static_cast<MissionType>(type));
        const engine::render::Sprite* sprite = sheet->Find(name);
        // Stops the test here when a name has no picture, since the next line dereferences the
        // pointer.
        ASSERT_NE(sprite, nullptr) << name;
        cells.insert({sprite->uv.x, sprite->uv.y});
    }
    EXPECT_EQ(cells.size(), static_cast<size_t>(kMissionTypeCount)) << "two types share a picture";

    icon->_button->OnClick.Invoke();
    ASSERT_TRUE(panel->_icon->object().activeSelf());
    EXPECT_EQ(panel->_icon->sprite.uv, sheet->Find("MissionMoneyInBank")->uv);
    MissionsManager::instance->Missions[0].Complete();
    MissionsManager::instance->Missions[1].Complete();
    MissionsManager::instance->SetCurrentMission();
    panel->Refresh();
    EXPECT_FALSE(panel->_icon->object().activeSelf());
}

}  // namespace
