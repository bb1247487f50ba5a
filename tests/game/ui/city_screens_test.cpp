// The island map, the prestige screen, the statistics and the map button over a small economy:
// what the map's lower card shows before and after the next city is discovered, the bar for a
// threshold of 0, the move through the map's button, the prestige button's texts and the badge.
#include "game/ui/island_map.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/input/gestures.h"
#include "engine/render3d/renderer3d.h"
#include "engine/scene/find.h"
#include "engine/scene/lifecycle.h"
#include "engine/scene/object.h"
#include "engine/tween/tweens.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_rect.h"
#include "game/core/game_manager.h"
#include "game/core/missions_manager.h"
#include "game/platform/notifications.h"
#include "game/core/numbers_tools.h"
#include "game/ui/city_screens.h"
#include "game/ui/gui_manager.h"
#include "game/ui/notifications_ui.h"
#include "game/ui/widgets.h"
#include "../core/economy_world.h"

using namespace game;

namespace {

// Three cities; city n + 1 needs a city value of 1000 × 10^n (so 1000 for city 1). Each slot holds
// a million, so one house, store and car bring the value up by promotions alone.
class MapScreensTest : public economy_test::EconomyWorld {
protected:
    void SetUp() override { Start(1000); }
    void Start(double threshold) {
        EconomyWorld::SetUp();
        economy_test::ReplaceEconomyTables(economy_test::SmallTables({1e6}, {1e6}, {1e6}, 1, 3, threshold));
        engine::Gestures::Reset();
        engine::ui::Canvas::SetScreenSize(540, 960);
        engine::SceneObject& events = engine::CreateObject("EventSystem");
        events.AddComponent<engine::ui::EventSystem>();
        engine::DontDestroyOnLoad(events);
        engine::DontDestroyOnLoad(GUIManager::Create().object());
        OpenCity();
        Build(1, 1, 1);
        research().C_BirthsPerHouse->Value = 0;
        stepper.Frames(1);
    }
    void TearDown() override {
        engine::Tweens::KillAll();
        engine::Gestures::Reset();
        engine::ui::Canvas::SetScreenSize(1080, 1920);
        EconomyWorld::TearDown();
    }
    static IslandMap& map() { return *IslandMap::Instance; }
    // A city value of `share` × the next city's threshold, through the citizens' purchase rate; a
    // few income ticks let the best value follow.
    void SetCityValue(double share) {
        houses().Houses[0].SetPeople(1000);
        research().C_PurchaseInterval->Value = 1;
        const double target = cities().NextCity()->MinPreviousCityValue * share;
        research().C_PurchaseInterval->Value = target / cities().CityValue();
        ASSERT_NEAR(cities().CityValue(), target, target * 1e-9);
        stepper.RunFor(0.1);
    }
};

}  // namespace

TEST_F(MapScreensTest, TheLowerCardWaitsForACitizenThenShowsTheWayToTheNextCity) {
    map().Show();
    EXPECT_TRUE(map().MapActive());
    EXPECT_TRUE(GUIManager::SomePanelActive());
    EXPECT_FALSE(map()._bottomObject->activeSelf()) << "city 0, no citizen, no prestige: only the islands";

    // A tenth of the threshold: the next city is not discovered; the target is a fifth of it.
    SetCityValue(0.1);
    map().RefreshData();
    ASSERT_TRUE(map()._bottomObject->activeSelf());
    EXPECT_FALSE(cities().NextCity()->Discovered());
    EXPECT_FALSE(map()._newCityButtonObject->activeSelf());
    EXPECT_TRUE(map()._discoverFirstText->object().activeSelf());
    EXPECT_FLOAT_EQ(map()._progressBar->BarValue(), 0.5f);
    EXPECT_NE(map()._targetText->text.find(engine::Term("City_NeededToDiscover")), std::string::npos);
    EXPECT_NE(map()._targetCityValue->text.find(game::NumbersTools::MoneyShort(200)), std::string::npos);

    // A third: discovered (the best value passed a fifth), the target is the whole threshold and
    // the bar drops; the button shows but cannot be pressed yet.
    SetCityValue(1.0 / 3);
    map().RefreshData();
    EXPECT_TRUE(cities().NextCity()->Discovered());
    EXPECT_NEAR(map()._progressBar->BarValue(), 1.0f / 3, 1e-6);
    EXPECT_TRUE(map()._newCityButtonObject->activeSelf());
    EXPECT_FALSE(map()._newCityButton->interactable());
    EXPECT_FALSE(map()._discoverFirstText->object().activeSelf());
    EXPECT_EQ(map()._startInNewCity->text, "<b>Start in Town 1</b>");
    stepper.Frames(1);
    EXPECT_EQ(map().elements[1]->_city->activeSelf(), true);
    EXPECT_EQ(map().elements[2]->_veil->activeSelf(), true) << "city 2 still lies under the mist";

    // Three times the threshold: clickable, and the text stops at 100 %.
    SetCityValue(3);
    map().RefreshData();
    EXPECT_TRUE(map()._newCityButton->interactable());
    EXPECT_FLOAT_EQ(map()._progressBar->BarValue(), 1.0f);
    EXPECT_EQ(map()._progressText->text, "<b>100%</b>");
}

// The map's button moves on: the map closes, 0.4 s later the next city is current and its scene
// loads; the badge raised by the unlock is gone after the load.
TEST_F(MapScreensTest, TheMapsButtonStartsTheNextCityAndTheBadgeGoesWithTheLoad) {
    SetCityValue(1.5);
    MapButton* button = engine::FindObjectOfType<MapButton>();
    ASSERT_NE(button, nullptr);
    EXPECT_FALSE(button->_notificableObject->Shown());
    stepper.RunFor(1.1);  // the unlock check runs every second
    ASSERT_TRUE(cities().PrestigeAble);
    EXPECT_TRUE(button->_notificableObject->Shown());
    map().Show();
    map().StartInNewCity();
    EXPECT_FALSE(map().MapActive());
    stepper.RunFor(0.3);
    EXPECT_EQ(cities().CurrentCityID(), 0);
    ASSERT_TRUE(RunUntilCity(1));
    EXPECT_FALSE(button->_notificableObject->Shown());
    EXPECT_EQ(houses().HousesBuilt(), 0);
    EXPECT_EQ(game().Money, 0);
}

// A next city with a threshold of 0: the bar is full and reads 100 %, never NaN.
TEST(MapProgressRatio, AThresholdOfZeroShowsAFullBar) {
    EXPECT_FLOAT_EQ(ProgressRatio(0, 0), 1.0f);
    EXPECT_FLOAT_EQ(ProgressRatio(5, 0), 1.0f);
    EXPECT_FLOAT_EQ(ProgressRatio(5, -1), 1.0f);
    EXPECT_FLOAT_EQ(ProgressRatio(std::nan(""), 10), 0.0f);
    EXPECT_FLOAT_EQ(ProgressRatio(5, 10), 0.5f);
    EXPECT_FLOAT_EQ(ProgressRatio(20, 10), 1.0f);
    EXPECT_FLOAT_EQ(ProgressRatio(-3, 10), 0.0f);
    EXPECT_FLOAT_EQ(ProgressRatio(std::nan(""), 0), 1.0f);
}

class MapZeroThresholdTest : public MapScreensTest {
protected:
    void SetUp() override { Start(0); }
};

TEST_F(MapZeroThresholdTest, TheMapsBarIsFullWhenTheNextCityNeedsNothing) {
    houses().Houses[0].SetPeople(1);
    research().C_PurchaseInterval->Value = 0;  // no income at all: 0 of 0
    ASSERT_EQ(cities().CityValue(), 0);
    map().Show();
    ASSERT_TRUE(map()._bottomObject->activeSelf());
    EXPECT_FLOAT_EQ(map()._progressBar->BarValue(), 1.0f);
    EXPECT_EQ(map()._progressText->text, "<b>100%</b>");
}

TEST_F(MapScreensTest, ThePrestigeButtonNeedsTenPointsAndShowsTheBonusPoints) {
    PrestidgePanel& panel = *PrestidgePanel::Instance;
    struct Case {
        double earnings, bonus;
        bool clickable;
        std::string inButton;
    };
    const Case cases[] = {
        {4.6e12, 1, false, engine::Term("Prestige_ComeBackLater")},
        {4.65e12, 1, true, "<sprite=21>10"},
        {1.7e13, 1.5, true, "<sprite=21>12  <size=70%>(+<sprite=21>6)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.earnings);
        game().PrestigeEarnings = c.earnings;
        research().E_MorePrestigeWhenPrestige->Value = c.bonus;
        panel.Show();
        EXPECT_EQ(panel.prestidgeButton->interactable(), c.clickable);
        EXPECT_NE(panel._prestigepointsButtonText->text.find(c.inButton), std::string::npos) << panel._prestigepointsButtonText->text;
        panel.InstantHide();
    }
    prestige().PrestigePoints = 15;
    panel.SetUp();
    EXPECT_EQ(panel.prestidgePointsText->text, "<b><sprite=21>15</b>");
    EXPECT_NE(panel.earningBonusText->text.find("150"), std::string::npos) << panel.earningBonusText->text;
    // 1.7e13 of earnings at 1.5: the prestige adds 18 points and restarts in city 0.
    panel.Prestidge();
    EXPECT_EQ(prestige().PrestigePoints, 15 + 18);
    EXPECT_EQ(prestige().Prestiges, 1);
    ASSERT_TRUE(RunUntilCity(0));
}

// The statistics close the panel that is open; a second call closes them.
// The opaque map stops the city from being drawn behind it, but only while it is shown: a panel
// sliding in over the city (which closes the map) and the city after the map closes are drawn.
TEST_F(MapScreensTest, TheCityIsNotDrawnBehindTheOpenMapOnly) {
    auto cityPassSkipped = [] { return engine::render3d::Renderer3D::Instance().DrawFrame(540, 960).covered; };
    EXPECT_FALSE(cityPassSkipped());
    map().Show();
    stepper.Frames(1);
    EXPECT_TRUE(cityPassSkipped());
    stepper.RunFor(1.5);  // its refresh runs: still covered
    EXPECT_TRUE(cityPassSkipped());

    PrestidgePanel::Instance->Show();  // slides in; the map closes
    stepper.Frames(2);
    EXPECT_FALSE(PrestidgePanel::Instance->hidden());
    EXPECT_FALSE(cityPassSkipped());
    GUIManager::HideAllPanels();

    map().Show();
    EXPECT_TRUE(cityPassSkipped());
    map().Hide();
    EXPECT_FALSE(cityPassSkipped());
}

// The bubble over the current city's island tells its citizens and its value, and follows them
// while the map is open.
TEST_F(MapScreensTest, TheBubbleOverTheCurrentCityShowsItsCitizensAndValue) {
    CityMapQuote& quote = *CityMapQuote::Instance;
    EXPECT_FALSE(quote.object().activeSelf());
    houses().Houses[0].SetPeople(12);
    map().Show();
    ASSERT_TRUE(quote.object().activeInHierarchy());
    EXPECT_EQ(quote.CityId(), 0);
    EXPECT_EQ(quote._citizensCount->text, "<b>" + NumbersTools::PeopleShort(12) + "</b>");
    EXPECT_EQ(quote._cityValue->text, NumbersTools::MoneyShort(cities().CityValue()));
    // Over its island: the same distance from the island's middle as wide, and above it.
    const engine::Rect bubble = engine::ui::UIRect::PlacementOf(quote.object()).screenRect();
    const engine::Rect island = engine::ui::UIRect::PlacementOf(*map().elements[0]->_city).screenRect();
    EXPECT_NEAR(bubble.center().x, island.center().x, 1);
    EXPECT_LT(bubble.yMax(), island.yMin());

    houses().Houses[0].SetPeople(20);
    stepper.RunFor(1.1);
    EXPECT_EQ(quote._citizensCount->text, "<b>" + NumbersTools::PeopleShort(20) + "</b>");
    map().Hide();
    EXPECT_FALSE(quote.object().activeInHierarchy());
}

TEST_F(MapScreensTest, TheStatisticsReplaceTheOpenPanelAndToggle) {
    StatsPanel& stats = *StatsPanel::Instance;
    PrestidgePanel::Instance->Show();
    stats.ShowStatsPanel();
    stepper.RunFor(0.5);
    EXPECT_TRUE(PrestidgePanel::Instance->hidden());
    EXPECT_FALSE(stats.hidden());
    EXPECT_EQ(stats.currentCityText->text, "<b>Town 0</b>");
    EXPECT_EQ(stats.cityPurchasesMadeDescText->text, "Town 0 PURCHASES MADE");
    stats.ShowStatsPanel();
    EXPECT_TRUE(stats.hidden());
}

// The statistics open from the menu: their close button goes back to it, while another panel
// opening over them leaves the menu shut.
TEST_F(MapScreensTest, ClosingTheStatisticsReopensTheMenuButAnotherPanelDoesNot) {
    StatsPanel& stats = *StatsPanel::Instance;
    MenuPanel& menu = *GUIManager::Instance->menuPanel;
    engine::ui::Button* close = stats._panel->FindChild("Close")->GetComponent<engine::ui::Button>();
    ASSERT_NE(close, nullptr);

    menu.Show();
    stats.ShowStatsPanel();  // as the menu's entry does
    stepper.RunFor(0.5);
    ASSERT_TRUE(menu.hidden());
    close->OnClick.Invoke();
    stepper.RunFor(0.5);
    EXPECT_TRUE(stats.hidden());
    EXPECT_FALSE(menu.hidden());
    EXPECT_TRUE(GUIManager::SomePanelActive());

    stats.ShowStatsPanel();
    stepper.RunFor(0.5);
    PrestidgePanel::Instance->Show();
    stepper.RunFor(0.5);
    EXPECT_TRUE(stats.hidden());
    EXPECT_TRUE(menu.hidden());
    EXPECT_FALSE(PrestidgePanel::Instance->hidden());
}

// With the mission chain there, a notice waits until the first mission is claimed, then shows
// within a second.
TEST_F(MapScreensTest, NoticesWaitForTheFirstMissionOfTheChain) {
    MissionsManager* missions = MissionsManager::instance;
    ASSERT_NE(missions, nullptr);
    ASSERT_NE(missions->FirstMission(), nullptr);
    ASSERT_FALSE(missions->FirstMission()->Completed);
    NotificationsManager& notices = *NotificationsManager::Instance;
    ShowNotification(NotificationType::HouseCapacity, "full", true);
    stepper.RunFor(3);
    EXPECT_TRUE(notices.Notifications().empty());
    missions->Missions.front().Complete();
    stepper.RunFor(1.05);
    const auto& shown = notices.Notifications();
    EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), [](const Notification& n) {
        return n.notificationType == NotificationType::HouseCapacity && n.notificationObject.Text == "full";
    }));
}
