// The info banner: which request wins by priority, the hide condition, the colours, a refused
// type, and the saturation watch over vehicles, stores and houses at its 0.98 edge.
#include "game/ui/info_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "../core/economy_world.h"
#include "engine/core/format.h"
#include "engine/l10n/localization.h"
#include "engine/scene/lifecycle.h"
#include "engine/tween/tweens.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "game/ui/gui_manager.h"
#include "game/ui/sprites.h"
#include "support/frame_stepper.h"

using namespace game;

namespace {

class InfoTextTest : public ::testing::Test {
protected:
    testing_support::FrameStepper stepper;
    InfoText* info = nullptr;

    void SetUp() override {
        engine::Localization::Load();
        engine::Localization::SetCurrentLanguage("en");
        engine::CreateObject("EventSystem").AddComponent<engine::ui::EventSystem>();
        GUIManager::Create();
        info = InfoText::Instance;
        ASSERT_NE(info, nullptr);
        stepper.Frames(2);
    }
    void TearDown() override { engine::Tweens::KillAll(); }

    std::string Shown() const { return info->infoActive() ? info->_mainText->text : ""; }
};

TEST_F(InfoTextTest, APriorityBelowTheShownOneIsIgnoredUntilHideAndAnEqualOneReplaces) {
    EXPECT_FALSE(info->_panel->activeSelf());
    struct Step {
        const char* request;  // shown with `priority`; nullptr: Hide()
        int priority;
        const char* expected;  // the main text on screen afterwards ("" when hidden)
        int expectedPriority;
    };
    const std::vector<Step> steps = {
        {"tutorial house", 3, "tutorial house", 3},
        {"plain banner", 1, "tutorial house", 3},  // ignored
        {"car warning", 2, "tutorial house", 3},   // ignored
        {nullptr, 0, "", 0},
        {"plain banner", 1, "plain banner", 1},    // accepted after Hide
        {"other banner", 1, "other banner", 1},    // equal priority replaces
        {"car warning", 2, "car warning", 2},
        {"priority zero", 0, "car warning", 2},
        {nullptr, 0, "", 0},
        {"priority zero", 0, "priority zero", 0},  // nothing shown: even 0 is taken
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.request ? s.request : "Hide");
        if (s.request) info->Show(s.request, std::string(s.request) + " desc", InfoType::Info, {}, s.priority);
        else info->Hide();
        EXPECT_EQ(Shown(), s.expected);
        EXPECT_EQ(info->_panel->activeSelf(), *s.expected != '\0');
        EXPECT_EQ(info->currentPriority(), s.expectedPriority);
        if (*s.expected) {
            EXPECT_EQ(info->_descText->text, std::string(s.expected) + " desc");
        }
    }
}

TEST_F(InfoTextTest, TheHideConditionIsCheckedEveryFrameAndClearedWhenItHides) {
    bool done = false;
    int asked = 0;
    info->Show("Buy a house", "first steps", InfoType::Info, [&] { ++asked; return done; }, 3);
    stepper.Frames(5);
    EXPECT_TRUE(info->infoActive());
    EXPECT_GE(asked, 5);
    done = true;
    stepper.Frame();
    EXPECT_FALSE(info->infoActive());
    EXPECT_FALSE(info->_panel->activeSelf());
    EXPECT_EQ(info->currentPriority(), 0);

    // The condition went with the banner: a later banner without one stays.
    const int before = asked;
    info->Show("Next", "", InfoType::Info, {}, 1);
    stepper.Frames(3);
    EXPECT_EQ(asked, before);
    EXPECT_TRUE(info->infoActive());
}

TEST_F(InfoTextTest, TheTypeChoosesThePaletteColourAndAnUnknownTypeIsRefused) {
    ASSERT_NE(Colors::Instance, nullptr);
    info->Show("a", "b", InfoType::Warning, {}, 1);
    EXPECT_EQ(info->_background->color, Colors::Instance->InfoPanelWarning);
    EXPECT_EQ(info->infoType(), InfoType::Warning);
    info->Show("c", "d", InfoType::Info, {}, 1);
    EXPECT_EQ(info->_background->color, Colors::Instance->InfoPanelInfo);

    EXPECT_THROW(info->Show("e", "f", static_cast<InfoType>(2), {}, 5), std::out_of_range);
    EXPECT_THROW(info->Show("e", "f", static_cast<InfoType>(-1), {}, 5), std::out_of_range);
    // A refused request changes nothing.
    EXPECT_EQ(Shown(), "c");
    EXPECT_EQ(info->currentPriority(), 1);
    EXPECT_EQ(info->_background->color, Colors::Instance->InfoPanelInfo);
}

TEST_F(InfoTextTest, TheWatchIsIdleWithoutAnEconomy) {
    stepper.RunFor(1);
    EXPECT_FALSE(info->infoActive());
}

// The watch over a city of two slots of each kind (the city allows two buildings of each), one of
// each bought, 300 citizens shopping, and no births.
class SaturationWatchTest : public economy_test::EconomyWorld {
protected:
    void SetUp() override {
        EconomyWorld::SetUp();
        engine::SceneObject& events = engine::CreateObject("EventSystem");
        events.AddComponent<engine::ui::EventSystem>();
        engine::DontDestroyOnLoad(events);
        engine::DontDestroyOnLoad(GUIManager::Create().object());
        info = InfoText::Instance;
        economy_test::ReplaceEconomyTables(economy_test::SmallTables({1e6, 1e6}, {1e6, 1e6}, {1e6, 1e6}, 2));
        OpenCity();
        Build(1, 1, 1);
        research().C_BirthsPerHouse->Value = 0;
        houses().Houses[0].SetPeople(300);
        stepper.Frames(2);
    }
    void TearDown() override {
        engine::Tweens::KillAll();
        EconomyWorld::TearDown();
    }

    // Moves `base` (a capacity) until share() is `target`: exactly at the edge, where one double
    // either way decides; elsewhere as near as the doubles allow.
    template <class Share>
    static void Tune(double& base, Share share, double target) {
        for (int i = 0; i < 4; ++i) base *= share() / target;  // the share falls as the capacity grows
        for (int i = 0; i < 200 && share() != target; ++i)
            base = std::nextafter(base, share() > target ? INFINITY : 0.0);
        if (target == InfoText::kSaturation) {
            ASSERT_EQ(share(), target);
        } else {
            ASSERT_NEAR(share(), target, 1e-12);
        }
    }
    void SetShares(double cars, double storeShare, double homes) {
        Tune(vehicles().Vehicles[0].BaseCapacity, [] { return vehicles().VehiclesUtilization(); }, cars);
        Tune(stores().Businesses[0].BaseCapacity, [] { return stores().BusinessesUtilization(); }, storeShare);
        Tune(houses().Houses[0].BaseCapacity, [] { return houses().HousesUtilization(); }, homes);
    }
    static std::string Percent(const char* text) { return engine::Format(engine::Term("Buildings_Utilization"), text); }

    InfoText* info = nullptr;
};

TEST_F(SaturationWatchTest, TheFirstFullKindWinsFromTheEdgeOn) {
    ASSERT_GT(people().TotalPurchasesPerSec(), 0);
    const std::string cars = engine::Term("Cars_BuyN") + " <sprite=0>";
    const std::string shops = engine::Term("Stores_BuyN") + " <sprite=1>";
    const std::string homes = engine::Term("Houses_BuyN") + " <sprite=8>";
    struct Case {
        const char* name;
        double cars, stores, homes;
        bool everyCarBought;
        std::string main;  // empty: no banner
        std::string desc;
        bool everyHouseBought = false;
    };
    const std::vector<Case> cases = {
        {"vehicles exactly at the edge", 0.98, 0.5, 0.5, false, cars, Percent("98%")},
        {"vehicles just below", 0.979, 0.5, 0.5, false, "", ""},
        {"vehicles over full show at most 100%", 1.5, 0.5, 0.5, false, cars, Percent("100%")},
        {"vehicles before stores", 0.99, 1.2, 1.2, false, cars, Percent("99%")},
        {"stores when vehicles are fine", 0.5, 0.98, 1.2, false, shops, Percent("98%")},
        {"houses last", 0.5, 0.979, 1.0, false, homes, Percent("100%")},
        {"every vehicle bought: no warning, stores not consulted", 1.2, 1.2, 1.2, true, "", ""},
        {"nothing full", 0.5, 0.5, 0.97, false, "", ""},
        {"every house bought: no house warning", 0.5, 0.5, 1.0, false, "", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        info->Hide();
        vehicles().Vehicles[1].Built = c.everyCarBought;
        vehicles().Vehicles[1].BaseCapacity = 1e-9;  // bought or not, the share stays where it is tuned
        houses().Houses[1].Built = c.everyHouseBought;
        houses().Houses[1].BaseCapacity = 1e-9;
        SetShares(c.cars, c.stores, c.homes);
        stepper.RunFor(0.3);  // two slow steps
        EXPECT_EQ(info->infoActive(), !c.main.empty());
        if (c.main.empty()) continue;
        EXPECT_EQ(info->_mainText->text, c.main);
        EXPECT_EQ(info->_descText->text, c.desc);
        EXPECT_EQ(info->infoType(), InfoType::Warning);
        EXPECT_EQ(info->currentPriority(), InfoText::kSaturationPriority);
    }
}

// With no vehicle at all there is no share to speak of: the banner asks for one without a figure
// (it read "In use: 100%" for the first car park of a city).
TEST_F(SaturationWatchTest, WithNothingOfAKindBoughtTheBannerAsksWithoutAShare) {
    vehicles().Vehicles[0].Built = false;
    stores().Businesses[0].BaseCapacity = 1e6;
    stepper.RunFor(0.3);
    ASSERT_TRUE(info->infoActive());
    EXPECT_EQ(info->_mainText->text, engine::Term("Cars_BuyN") + " <sprite=0>");
    EXPECT_EQ(info->_descText->text, "");
    vehicles().Vehicles[0].Built = true;
    stepper.RunFor(0.3);
    EXPECT_FALSE(info->infoActive());
}

// A warning up when the last slot of its kind is bought goes, even though the share stays over
// the edge: there is nothing left to buy ("Buy a new house" stayed up in a fully built city).
TEST_F(SaturationWatchTest, BuyingTheLastOneTakesItsWarningAwayWhileStillFull) {
    for (const bool houseCase : {false, true}) {
        SCOPED_TRACE(houseCase ? "houses" : "vehicles");
        info->Hide();
        vehicles().Vehicles[1].Built = false;
        houses().Houses[1].Built = false;
        vehicles().Vehicles[1].BaseCapacity = houses().Houses[1].BaseCapacity = 1e-9;
        SetShares(houseCase ? 0.5 : 1.5, 0.5, houseCase ? 1.0 : 0.5);
        stepper.RunFor(0.3);
        ASSERT_TRUE(info->infoActive());
        (houseCase ? houses().Houses[1].Built : vehicles().Vehicles[1].Built) = true;
        stepper.RunFor(0.3);
        EXPECT_FALSE(info->infoActive()) << info->_mainText->text;
    }
    // A banner of someone else is not the watch's to take away.
    info->Show("tutorial hint", "", InfoType::Info, {}, 1);
    stepper.RunFor(0.3);
    EXPECT_EQ(info->_mainText->text, "tutorial hint");
}

TEST_F(SaturationWatchTest, AShownWarningHidesItselfBelowTheEdge) {
    SetShares(0.98, 0.5, 0.5);
    stepper.RunFor(0.3);
    ASSERT_TRUE(info->infoActive());
    SetShares(0.979, 0.5, 0.5);
    stepper.Frame();  // the condition, not the next slow step
    EXPECT_FALSE(info->infoActive());
    EXPECT_EQ(info->currentPriority(), 0);
    stepper.RunFor(0.5);
    EXPECT_FALSE(info->infoActive());
}

TEST_F(SaturationWatchTest, TheTutorialsHouseWarningKeepsPrecedenceAndItsPlainBannersGiveWay) {
    SetShares(0.99, 0.5, 0.5);
    info->Show("tutorial house", "", InfoType::Warning, {}, 3);
    stepper.RunFor(0.5);
    EXPECT_EQ(info->_mainText->text, "tutorial house");

    info->Hide();
    info->Show("tutorial hint", "", InfoType::Info, {}, 1);
    stepper.RunFor(0.3);
    EXPECT_EQ(info->_mainText->text, engine::Term("Cars_BuyN") + " <sprite=0>");
    EXPECT_EQ(info->infoType(), InfoType::Warning);
}

}  // namespace
