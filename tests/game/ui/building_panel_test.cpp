// The building panel: its texts for houses, stores and cars, the buy button's brightness and
// purchase, the money and population events it follows only while open, and empty cities.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "../core/economy_world.h"
#include "engine/input/gestures.h"
#include "engine/input/pointer.h"
#include "engine/scene/lifecycle.h"
#include "engine/tween/tweens.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "game/ui/building_panel.h"
#include "game/ui/gui_manager.h"
#include "game/ui/panel_base.h"
#include "game/ui/widgets.h"
#include "game/world/building_requests.h"

using namespace game;

namespace {

// Fixture that puts the whole HUD over a tiny economy. Tests open the panel by direct calls or
// through the building requests, tap it through pointer events, and read its labels and images
// straight from its members.
class BuildingPanelTest : public economy_test::EconomyWorld {
protected:
    void SetUp() override {
        EconomyWorld::SetUp();
        // One city, two slots of each kind: the first gets built, the second is for sale.
        EconomyTables t = economy_test::SmallTables({300, 20}, {2, 3}, {8, 9}, 2, 1);
        // Index 1 is the slot for sale, so building 101 costs 250, 201 costs 2,000 and 301 costs
        // 7,000. All six costs differ, so a buy text shows which building it was made from.
        const double houseCosts[] = {100, 250}, storeCosts[] = {1000, 2000}, carCosts[] = {5000, 7000};
        for (int i = 0; i < 2; ++i) {
            t.Houses[i].BuildCost = houseCosts[i];
            t.Businesses[i].BuildCost = storeCosts[i];
            t.Vehicles[i].BuildCost = carCosts[i];
        }
        // The tables go in before the HUD and the city are created, so both start from these
        // numbers.
        ReplaceEconomyTables(std::move(t));
        engine::Gestures::Reset();
        // Taps in these tests are given in pixels of this window; another size would move the
        // buttons away from the fixed coordinates.
        engine::ui::Canvas::SetScreenSize(540, 960);
        engine::SceneObject& events = engine::CreateObject("EventSystem");
        events.AddComponent<engine::ui::EventSystem>();
        // The event system and the HUD are marked to outlive scene loads before OpenCity runs, so
        // both are still there once the city is up.
        engine::DontDestroyOnLoad(events);
        hud = &GUIManager::Create();
        engine::DontDestroyOnLoad(hud->object());
        OpenCity();
        stepper.Frames(1);
        panel = BuildingPanel::Instance;
        ASSERT_NE(panel, nullptr);
    }
    // Tweens, gestures and the canvas size are static state that would carry over into the next
    // test, so they are reset here, before the base takes its world down.
    void TearDown() override {
        engine::Tweens::KillAll();
        engine::Gestures::Reset();
        engine::ui::Canvas::SetScreenSize(1080, 1920);
        EconomyWorld::TearDown();
    }

    // The first house (150 residents of 300), store (2/s) and vehicle (8/s) built.
    void SmallEconomy() {
        // Slot 0 of each kind gets built, and the population event is then fired by hand so that
        // listeners see the 150 residents.
        Build(1, 1, 1);
        houses().Houses[0].SetPeople(150);
        people().FireOnPeopleChanged();
    }
    // Turns seconds into frames at 60 a second, plus one to cover the fraction cut off by the
    // cast: 0.6 gives 37 frames, 0.1 gives 7.
    void Run(double seconds) { stepper.Frames(1 + static_cast<int>(seconds * 60)); }
    // Press and release are queued together at one point, and the two frames then let the input be
    // handled. The panel must have finished sliding in, or its buttons are not yet at their final
    // place.
    void Tap(float x, float y) {
        engine::PointerInput::Push({engine::PointerPhase::Down, 0, x, y});
        engine::PointerInput::Push({engine::PointerPhase::Up, 0, x, y});
        stepper.Frames(2);
    }
    std::vector<engine::ui::Label*> Labels() const {
        return {panel->_header, panel->_title, panel->_benefit, panel->_city, panel->_cityUtilization, panel->_buy};
    }

    // Neither pointer is owned by the fixture; both stay null until SetUp fills them.
    GUIManager* hud = nullptr;
    BuildingPanel* panel = nullptr;
};

TEST_F(BuildingPanelTest, EveryTextFollowsTheObjectAndTheCity) {
    SmallEconomy();
    // 150 citizens buy 5 times a second: more than the store can take, less than the vehicle carries.
    // Rates keep their decimals (a first store serves 0.975 a second); citizens are whole.
    ASSERT_NEAR(people().TotalPurchasesPerSec(), 5, 1e-5);
    struct Case {
        const char* name;
        void (*show)(int32_t);
        int32_t buildingId;
        bool owned;
        const char *header, *title, *benefit, *cityUtilization, *buy;
        // Demand over capacity, held at 1: residents give 150/300 = 0.5, the store 5/2 = 2.5 shown
        // as 1, the vehicle 5/8 = 0.625. The bar describes the city, so it is the same for the
        // owned and the unowned building of a kind.
        float bar;
    };
    const Case cases[] = {
        {"house for sale", BuildingPanelRequests::RequestHouse, 101, false, "House", "Citizens", "<sprite=6>0/20",
         "<sprite=6>150/300", "Buy\n<sprite=3>250.00", 0.5f},
        {"owned house", BuildingPanelRequests::RequestHouse, 100, true, "House", "Citizens", "<sprite=6>150/300",
         "<sprite=6>150/300", "Buy\n<sprite=3>100.00", 0.5f},
        {"store for sale", BuildingPanelRequests::RequestStore, 201, false, "Store", "Purchases", "+<sprite=4>3.00/SEC",
         "<sprite=4>2.00/2.00", "Buy\n<sprite=3>2,000.00", 1.0f},
        {"owned store", BuildingPanelRequests::RequestStore, 200, true, "Store", "Purchases", "+<sprite=4>2.00/SEC",
         "<sprite=4>2.00/2.00", "Buy\n<sprite=3>1,000.00", 1.0f},
        {"car for sale", BuildingPanelRequests::RequestCar, 301, false, "Vehicle", "Deliveries", "+<sprite=2>9.00/SEC",
         "<sprite=2>5.00/8.00", "Buy\n<sprite=3>7,000.00", 0.625f},
        {"owned car", BuildingPanelRequests::RequestCar, 300, true, "Vehicle", "Deliveries", "+<sprite=2>8.00/SEC",
         "<sprite=2>5.00/8.00", "Buy\n<sprite=3>5,000.00", 0.625f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.show(c.buildingId);  // as the city's tap does
        ASSERT_FALSE(panel->hidden());
        EXPECT_EQ(panel->_objectId, c.buildingId);
        EXPECT_EQ(panel->_header->text, c.header);
        EXPECT_EQ(panel->_title->text, c.title);
        EXPECT_EQ(panel->_benefit->text, c.benefit);
        EXPECT_EQ(panel->_city->text, "City");
        EXPECT_EQ(panel->_cityUtilization->text, c.cityUtilization);
        EXPECT_EQ(panel->_buy->text, c.buy);
        EXPECT_FLOAT_EQ(panel->_utilization->BarValue(), c.bar);
        // An owned building swaps the buy button for the check mark, though its buy text is still
        // filled in with the price.
        EXPECT_EQ(panel->_button->activeSelf(), !c.owned);
        EXPECT_EQ(panel->_check->activeSelf(), c.owned);
        // Each case has to start from a closed panel, because a show call on an open one can close
        // it instead.
        panel->InstantHide();
        EXPECT_EQ(panel->_objectType, ObjectType::None);
    }
}

TEST_F(BuildingPanelTest, TheButtonIsBrightFromExactlyThePriceAndBuysOrIsRefused) {
    Build(1, 1, 1);  // nobody lives there, so no income moves the money while frames run
    struct Case {
        const char* name;
        std::function<void()> show;
        std::function<bool()> built;  // the second slot, the one for sale, is bought
        double price;
    };
    const Case cases[] = {
        {"house", [this] { panel->ShowHouse(101); }, [] { return houses().Houses[1].Built; }, 250},
        {"store", [this] { panel->ShowStore(201); }, [] { return stores().Businesses[1].Built; }, 2000},
        {"car", [this] { panel->ShowCar(301); }, [] { return vehicles().Vehicles[1].Built; }, 7000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        game().Money = 0;
        c.show();
        Run(0.6);
        EXPECT_TRUE(panel->_buttonImage->color == MyValues::ButtonDisabledColor);
        // For the house the money goes 0, 250, 249 and later 250 again, which tests both sides of
        // the price. No frame runs between a change and its check, so the colour has to change
        // inside the money event.
        game().AddMoney(c.price);  // the open panel follows the money at once
        EXPECT_TRUE(panel->_buttonImage->color == MyValues::ButtonNormalColor);
        game().SubstractMoney(1);
        EXPECT_TRUE(panel->_buttonImage->color == MyValues::ButtonDisabledColor);

        // A tap on the dimmed button: refused with the manager's sound and haptic, the panel stays.
        recorded.sound.Clear();
        recorded.haptics.Clear();
        Tap(270, 882);  // the middle of the buy button
        EXPECT_FALSE(panel->hidden());
        EXPECT_FALSE(c.built());
        EXPECT_EQ(recorded.sound.Names(), std::vector<std::string>{"UIResearchUnable"});
        EXPECT_EQ(recorded.haptics.Calls(), std::vector<FeedbackType>{FeedbackType::Warning});

        game().AddMoney(1);
        Tap(270, 882);
        EXPECT_TRUE(c.built());
        // Holding exactly the price is enough to buy, and the full price is taken once.
        EXPECT_DOUBLE_EQ(game().Money, 0);
        EXPECT_TRUE(panel->hidden());
        EXPECT_EQ(panel->_objectType, ObjectType::None);
        // The panel counts as hidden as soon as it starts to close, but stays active until the
        // slide-out ends.
        Run(0.6);
        EXPECT_FALSE(panel->Active());
    }
}

TEST_F(BuildingPanelTest, OnlyAnOpenPanelFollowsTheMoneyAndPopulationAndOnlyOnce) {
    SmallEconomy();
    // Other objects may listen to these events too, so the counts are taken while the panel is
    // closed and later checks compare against them.
    const size_t moneyListeners = GameManager::OnMoneyChanged.listenerCount();
    const size_t peopleListeners = PeopleManager::OnPeopleChanged.listenerCount();
    // A refresh shows as the buy text written again over a mark.
    const auto refreshes = [&] {
        // Each call also adds 1 to the money. The two results must agree, because a closed panel
        // that still followed just one event would otherwise return false and pass as not
        // listening.
        panel->_buy->text = "mark";
        game().AddMoney(1);
        const bool afterMoney = panel->_buy->text != "mark";
        panel->_buy->text = "mark";
        people().FireOnPeopleChanged();
        const bool afterPeople = panel->_buy->text != "mark";
        EXPECT_EQ(afterMoney, afterPeople);
        return afterMoney && afterPeople;
    };
    const auto listensOnce = [&] {
        // Exactly one more listener per event: a double subscription would rewrite the same text
        // and go unnoticed by the mark.
        return GameManager::OnMoneyChanged.listenerCount() == moneyListeners + 1 &&
               PeopleManager::OnPeopleChanged.listenerCount() == peopleListeners + 1;
    };
    const auto listensNot = [&] {
        return GameManager::OnMoneyChanged.listenerCount() == moneyListeners &&
               PeopleManager::OnPeopleChanged.listenerCount() == peopleListeners;
    };

    struct Way {
        const char* name;
        std::function<void()> close;
    };
    // Every entry must close an open panel and end its listening, including a second show of the
    // same building.
    const Way ways[] = {
        {"Hide", [&] { panel->Hide(); }},
        {"close button", [&] { Tap(490, 600); }},
        {"InstantHide", [&] { panel->InstantHide(); }},
        {"Show again", [&] { panel->ShowHouse(101); }},
        {"another panel opens", [&] { hud->menuPanel->Show(); }},
        {"all panels closed", [&] { GUIManager::HideAllPanels(); }},
        {"tap on the city", [&] { Tap(270, 300); }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        panel->ShowHouse(101);
        Run(0.6);
        ASSERT_FALSE(panel->hidden());
        EXPECT_TRUE(listensOnce());
        EXPECT_TRUE(refreshes());
        way.close();
        EXPECT_TRUE(panel->hidden());
        EXPECT_TRUE(listensNot());
        EXPECT_FALSE(refreshes());
        // The slide-out has to finish before the next round, since a show during it would not open
        // the panel. The menu is then closed because one of the ways leaves it open.
        Run(0.6);
        hud->menuPanel->InstantHide();
    }

    // Show during the slide-out toggles to a Hide with nothing to do: it must not start listening.
    panel->ShowStore(201);
    Run(0.6);
    panel->Hide();
    // Seven frames, short enough that the panel is hidden but still sliding, which the next
    // assertion confirms.
    Run(0.1);
    ASSERT_TRUE(panel->Active());
    panel->ShowStore(201);
    EXPECT_TRUE(panel->hidden());
    EXPECT_EQ(panel->_objectType, ObjectType::None);
    EXPECT_TRUE(listensNot());
    Run(0.6);
    EXPECT_FALSE(panel->Active());
    EXPECT_FALSE(refreshes());
}

TEST_F(BuildingPanelTest, ACityWithoutCapacityShowsEmptyOrFullBarsAndNoNaN) {
    // Nothing built, nobody there: every utilization is 0 / 0.
    ASSERT_TRUE(std::isnan(stores().BusinessesUtilization()));
    // With nothing built, each kind is shown through its first slot.
    const std::function<void()> shows[] = {[&] { panel->ShowHouse(100); }, [&] { panel->ShowStore(200); },
                                          [&] { panel->ShowCar(300); }};
    for (const auto& show : shows) {
        show();
        EXPECT_FLOAT_EQ(panel->_utilization->BarValue(), 0.0f);
        // The image's own fill is checked as well as the reported value, so a NaN cannot reach the
        // drawn bar.
        EXPECT_FLOAT_EQ(panel->_utilization->bar->fillAmount, 0.0f);
        for (const engine::ui::Label* label : Labels()) {
            // The search is case-sensitive, so both spellings are looked for.
            EXPECT_EQ(label->text.find("NaN"), std::string::npos) << label->text;
            EXPECT_EQ(label->text.find("nan"), std::string::npos) << label->text;
        }
        panel->InstantHide();
    }
    // Citizens but no store: demand without capacity is a full bar, and "0/0" in the text.
    Build(1, 0, 0);
    houses().Houses[0].SetPeople(30);
    panel->ShowStore(200);
    // Positive demand over zero capacity divides to infinity, not NaN, and the bar holds it at 1.
    EXPECT_TRUE(std::isinf(stores().BusinessesUtilization()));
    EXPECT_FLOAT_EQ(panel->_utilization->BarValue(), 1.0f);
    EXPECT_EQ(panel->_cityUtilization->text, "<sprite=4>0/0");
}

}  // namespace
