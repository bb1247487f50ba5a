// The research screen on the real HUD: the hold that buys at 0.25 s, 0.16 s, then every 0.09 s (a
// failed attempt counting), a locked tier's text and dimming, an epic cell before and after its
// first level, cells that find their upgrades again after a city change, the badge's count, and the
// button waiting in the first city for the mission before the first research mission.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../core/economy_world.h"
#include "engine/input/gestures.h"
#include "engine/scene/lifecycle.h"
#include "engine/time/game_time.h"
#include "engine/tween/tweens.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "game/core/city_manager.h"
#include "game/core/missions_manager.h"
#include "game/core/prestidge_manager.h"
#include "game/ui/building_panel.h"
#include "game/ui/gui_manager.h"
#include "game/ui/upgrades_panel.h"

using namespace game;

namespace {

S_Upgrade Row(int32_t id, ReferenceValue value, int32_t maxLevel, double cost, int32_t tier) {
    S_Upgrade u;
    u.ID = id;
    u.Name = "Research_Houses";
    u.Description = "Research_Houses_Desc";
    u.IncreaseBy = 10;
    u.MaxLevel = maxLevel;
    u.BaseCost = cost;
    u.CostMultiplier = 1;
    u.Tier = tier;
    u.Icon = "House";
    u.RefValue = value;
    u.UpgradeType = UpgradeType::IncreasePercent;
    return u;
}

class UpgradesPanelTest : public economy_test::EconomyWorld {
protected:
    void SetUp() override {
        EconomyWorld::SetUp();
        ResearchTables t;
        t.Common.upgradesData = {Row(1, ReferenceValue::C_HousesCapacityIncreased, 20, 10, 1),
                                 Row(2, ReferenceValue::C_VehiclesCapacityIncreased, 5, 10, 1),
                                 Row(3, ReferenceValue::C_PurchaseValueIncreased, 5, 10, 2)};
        t.Common.minimumResearchesPerTiers = {{1, 0}, {2, 10}};
        t.Epic.upgradesData = {Row(11, ReferenceValue::E_BirthRateIncreased, 3, 0, 1)};
        ReplaceResearchTables(std::move(t));
        ReplaceEconomyTables(economy_test::SmallTables({100}, {2}, {8}, 1, 2));
        engine::Gestures::Reset();
        engine::ui::Canvas::SetScreenSize(540, 960);
        engine::SceneObject& events = engine::CreateObject("EventSystem");
        events.AddComponent<engine::ui::EventSystem>();
        engine::DontDestroyOnLoad(events);
        hud = &GUIManager::Create();
        engine::DontDestroyOnLoad(hud->object());
        OpenCity();
        stepper.Frames(1);
        panel = UpgradesPanel::Instance;
        ASSERT_NE(panel, nullptr);
        ResearchIcon::Counter = 0;
    }
    void TearDown() override {
        engine::Tweens::KillAll();
        engine::Gestures::Reset();
        engine::ui::Canvas::SetScreenSize(1080, 1920);
        EconomyWorld::TearDown();
    }
    UpgradeElement& Cell(int tier, int index) { return *panel->_tiers.at(tier)->_upgradeElements.at(index); }

    GUIManager* hud = nullptr;
    UpgradesPanel* panel = nullptr;
};

TEST_F(UpgradesPanelTest, HoldingTheBuyButtonBuysAtAQuarterThenShorterStepsAndAFailureCountsAsAnAttempt) {
    game().Money = 45;  // four levels at 10, then a failure
    panel->Show();
    stepper.Frames(30);
    UpgradeElement& cell = Cell(0, 0);
    // The press buys at once; the hold then waits 0.25 s, 0.16 s, and 0.09 s from then on.
    std::vector<double> attempts;
    const double start = engine::Time::unscaledTime();
    cell.DoUpgrade();
    attempts.push_back(0);
    int level = research().FindCommon(1)->Level;
    recorded.sound.Clear();
    for (int frame = 0; frame < 60; ++frame) {  // one second held, a frame at a time
        stepper.Frame();
        const double before = cell.lastUpgrade;
        cell.HoldUpgrade();
        if (cell.lastUpgrade != before) attempts.push_back(cell.lastUpgrade - start);
    }
    ASSERT_GE(attempts.size(), 5u);
    EXPECT_NEAR(attempts[1] - attempts[0], 0.25, 1.0 / 60 + 1e-9);
    EXPECT_NEAR(attempts[2] - attempts[1], 0.16, 1.0 / 60 + 1e-9);
    EXPECT_NEAR(attempts[3] - attempts[2], 0.09, 1.0 / 60 + 1e-9);
    EXPECT_NEAR(attempts[4] - attempts[3], 0.09, 1.0 / 60 + 1e-9);
    // Four levels were paid for; the attempts after that failed with the refusal sound.
    EXPECT_EQ(level, 1);
    EXPECT_EQ(research().FindCommon(1)->Level, 4);
    EXPECT_NE(std::find(recorded.sound.Names().begin(), recorded.sound.Names().end(), "UIResearchUnable"), recorded.sound.Names().end());
    cell.ReleaseUpgrade();
    EXPECT_DOUBLE_EQ(cell.currentUpgradeInterval, UpgradeElement::startUpgradeInterval);
}

TEST_F(UpgradesPanelTest, ALockedTierSaysHowManyResearchesItStillNeedsAndIsDimmed) {
    game().Money = 1000;
    for (int i = 0; i < 7; ++i) research().UpgradeCommon(*research().FindCommon(1));
    panel->Show();
    stepper.Frames(2);
    UpgradeTier& locked = *panel->_tiers.at(1);
    EXPECT_EQ(locked._title->text, "<b>Tier 2</b>");
    EXPECT_TRUE(locked._unlockText->enabled());
    EXPECT_EQ(locked._unlockText->text, "Research 3<sprite=12> more to unlock");
    EXPECT_FLOAT_EQ(locked._canvasGroup->alpha, 0.3f);
    EXPECT_FALSE(panel->_tiers.at(0)->_unlockText->enabled());
    EXPECT_FLOAT_EQ(panel->_tiers.at(0)->_canvasGroup->alpha, 1.0f);
    // The cell of the locked tier cannot be bought: the disabled button.
    EXPECT_EQ(locked._upgradeElements[0]->_upgradeButtonImage->color, MyValues::ButtonDisabledColor);
    for (int i = 0; i < 3; ++i) research().UpgradeCommon(*research().FindCommon(1));
    stepper.RunFor(0.3);  // the refresh every quarter of a second
    EXPECT_FALSE(locked._unlockText->enabled());
    EXPECT_FLOAT_EQ(locked._canvasGroup->alpha, 1.0f);
    // A maxed cell shows MAX and its tick, and no buy button.
    for (int i = 0; i < 5; ++i) research().UpgradeCommon(*research().FindCommon(2));
    stepper.RunFor(0.3);
    EXPECT_EQ(Cell(0, 1)._cost->text, "MAX");
    EXPECT_TRUE(Cell(0, 1)._completed->enabled());
    EXPECT_FALSE(Cell(0, 1)._upgradeButton->object().activeSelf());
}

TEST_F(UpgradesPanelTest, AnEpicCellIsAQuestionUntilItsFirstLevelAndCellsFollowANewCity) {
    panel->Show();
    panel->ShowEpicUpgrades();
    stepper.Frames(2);
    UpgradeElement& epic = *panel->_epicElements.at(0);
    EXPECT_EQ(epic._level->text, "...");
    EXPECT_EQ(epic._name->text, "<b>Undiscovered</b>");
    EXPECT_FALSE(epic._upgradeButton->object().activeSelf());
    EXPECT_TRUE(epic._locked->enabled());
    research().UpgradeEpic(*research().FindEpic(11));
    stepper.RunFor(0.3);
    EXPECT_EQ(epic._level->text, "x1");
    EXPECT_EQ(epic._name->text, "<b>Roomier homes</b>");
    EXPECT_EQ(epic._benefit->text, "+10%");
    EXPECT_FALSE(epic._upgradeButton->object().activeSelf());  // epic research is never bought here
    panel->Hide();

    // A new city world rebuilds the research objects: the cells find them by ID.
    game().Money = 100;
    research().UpgradeCommon(*research().FindCommon(1));
    cities().LoadNextCityHack();
    ASSERT_TRUE(RunUntilCity(1));
    game().Money = 100;
    research().UpgradeCommon(*research().FindCommon(2));
    panel->Show();
    stepper.Frames(2);
    EXPECT_EQ(Cell(0, 0)._level->text, "x0");
    EXPECT_EQ(Cell(0, 1)._level->text, "x1");
}

TEST_F(UpgradesPanelTest, TheBadgeCountsAffordableResearchAndClosingThePanelTakesTheCountAsSeen) {
    ResearchIcon& icon = *hud->researchIcon;
    game().Money = 25;  // both tier-1 rows are affordable; tier 2 is locked
    stepper.RunFor(1.2);
    EXPECT_EQ(ResearchIcon::CalculateResearchCount(), 2);
    EXPECT_TRUE(icon._notificableObject->activeSelf());
    EXPECT_EQ(icon._badgeText->text, "2");
    // While a panel is open the badge waits.
    panel->Show();
    game().Money = 5;
    stepper.RunFor(1.2);
    EXPECT_EQ(icon._badgeText->text, "2");
    // Closing with 0 affordable takes 0 as seen; the badge moves again only when the count changes.
    panel->Hide();
    EXPECT_EQ(ResearchIcon::Counter, 0);
    stepper.RunFor(1.2);
    EXPECT_EQ(icon._badgeText->text, "2");  // unchanged: the count still equals what was seen
    game().Money = 15;
    stepper.RunFor(1.2);
    EXPECT_EQ(ResearchIcon::Counter, 2);
    EXPECT_TRUE(icon._notificableObject->activeSelf());
}

TEST_F(UpgradesPanelTest, InTheFirstCityTheButtonWaitsForTheMissionBeforeTheFirstResearchMission) {
    MissionsManager& missions = *MissionsManager::instance;
    const Mission people(1, MissionType::People, 5, {}), vehicles(2, MissionType::TransportPerSec, 4, {}),
        research(3, MissionType::Research, 1, {});
    auto claimed = [](Mission m) { m.Complete(); return m; };
    struct Case {
        const char* what;
        std::vector<Mission> chain;
        int32_t city, prestiges;
        bool shown;
    };
    const Case cases[] = {
        {"earlier mission unclaimed", {people, vehicles, research}, 0, 0, false},
        {"only an older one claimed", {claimed(people), vehicles, research}, 0, 0, false},
        {"earlier mission claimed", {people, claimed(vehicles), research}, 0, 0, true},
        {"research mission first", {research, people}, 0, 0, true},
        {"no research mission", {people, vehicles}, 0, 0, true},
        {"empty chain", {}, 0, 0, true},
        {"a later city", {people, vehicles, research}, 1, 0, true},
        {"after a prestige", {people, vehicles, research}, 0, 1, true},
    };
    const int32_t city = CityManager::instance->CurrentCity.ID;
    for (const Case& c : cases) {
        missions.Missions = c.chain;
        CityManager::instance->CurrentCity.ID = c.city;
        prestige().Prestiges = c.prestiges;
        EXPECT_EQ(ResearchIcon::ButtonShown(), c.shown) << c.what;
    }
    CityManager::instance->CurrentCity.ID = city;
    prestige().Prestiges = 0;
    missions.Missions = {people, vehicles, research};
    MissionsManager::instance = nullptr;  // no chain at all
    EXPECT_TRUE(ResearchIcon::ButtonShown());
    MissionsManager::instance = &missions;

    // On the HUD: hidden on the next slow step, shown again once the earlier mission is claimed.
    engine::SceneObject& button = hud->researchIcon->object();
    stepper.RunFor(0.5);
    EXPECT_FALSE(button.activeSelf());
    ASSERT_NE(hud->researchIcon->_shadow, nullptr);
    EXPECT_FALSE(hud->researchIcon->_shadow->activeSelf());  // no shadow left where the button was
    missions.Missions[1].Complete();
    stepper.RunFor(0.5);
    EXPECT_TRUE(button.activeSelf());
    EXPECT_TRUE(hud->researchIcon->_shadow->activeSelf());
}

}  // namespace
