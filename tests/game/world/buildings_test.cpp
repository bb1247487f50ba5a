// Buildings in the world: looks and the build effect, coin colour and pulse, taps walking up the
// parents, warning cones, walkers, garage departures and the parked cars' purchase look.
#include "game/world/buildings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "../core/economy_world.h"
#include "engine/input/gestures.h"
#include "engine/render3d/components.h"
#include "engine/render3d/material.h"
#include "engine/render3d/particles.h"
#include "engine/scene/find.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "engine/tween/tweens.h"
#include "game/progression/boosts_manager.h"
#include "game/world/building_requests.h"
#include "game/world/person_pool.h"
#include "game/world/city_layout.h"
#include "game/world/city_scene.h"
#include "game/world/info_cone.h"
#include "game/world/vehicle_object.h"

using namespace game;

namespace {

// Two houses and two stores along a road, one garage with two cars.
CityLayout SmallLayout() {
    CityLayout l;
    l.cityId = 0;
    l.bounds = engine::Rect{-40, -40, 80, 80};
    l.island = {{-40, -40}, {40, -40}, {40, 40}, {-40, 40}};
    // Road 1 runs along z = 0 between crossroads 1 and 2. The cars' parkingExitPoints below name
    // the same two ids, so a change to one list has to be made in the other.
    l.roadSystem.crossroadList = {{1, {-30, 0, 0}}, {2, {30, 0, 0}}};
    l.roadSystem.roadList = {{1, 1, 2}};
    // Every plot stands at z = 8 with its walkway and entrance points between it and the road at z
    // = 0. Each gets exactly one cone, which the cone counts further down depend on.
    const auto plot = [](int32_t id, float x, const char* style) {
        PlotLayout p;
        p.buildingId = id;
        p.position = {x, 0, 8};
        p.style = style;
        p.walkwayPoint = {x, 0, 3.5f};
        p.entrancePoint = {x, 0, 4};
        p.cones = {{0, 1, 0}};
        return p;
    };
    l.houses = {plot(100, -20, "cottage"), plot(101, -10, "townhouse")};
    l.stores = {plot(200, 10, "kiosk"), plot(201, 20, "cafe")};
    GarageLayout g;
    g.position = {0, 0, -10};
    for (int i = 0; i < 2; ++i) {
        CarLayout c;
        // Gives cars 300 and 301, at x = -3 and x = 3. The tests address them by these building
        // ids.
        c.buildingId = 300 + i;
        c.position = {-3.0f + 6.0f * static_cast<float>(i), 0, -10};
        c.model = "sedan";
        c.parkingExitPoints = {1, 2};
        g.cars.push_back(c);
    }
    l.garages = {g};
    l.bank.position = {0, 0, 25};
    l.station.position = {-30, 0, -25};
    l.station.startPoints = {{-30, 0, -22}};
    l.camera.cameraRect = engine::Rect{-30, -30, 60, 60};
    return l;
}

// Each test opens city 0, built from SmallLayout with matching small tables, and moves time on by
// hand through the stepper. Outgoing requests end in recorders, so a test compares lists and never
// needs a real panel.
class BuildingsTest : public economy_test::EconomyWorld {
protected:
    void SetUp() override {
        EconomyWorld::SetUp();
        engine::Gestures::Reset();
        // The counter is static and would otherwise carry its value over from an earlier test in
        // the same process.
        PersonPool::walkerRequests = 0;
        EconomyTables t = economy_test::SmallTables({25, 40}, {1, 2}, {1, 2}, 2, 2);
        // The record with ID 0 is free and the others cost 100. Tests can therefore buy the first
        // of each kind with no money, and 100 and 99 lie on either side of the price of the
        // second. These are record ids, not the building ids 100, 200 and 300 of the layout.
        for (HouseData& h : t.Houses) h.BuildCost = h.ID == 0 ? 0 : 100;
        for (BusinessData& b : t.Businesses) b.BuildCost = b.ID == 0 ? 0 : 100;
        for (VehicleData& v : t.Vehicles) v.BuildCost = v.ID == 0 ? 0 : 100;
        ReplaceEconomyTables(t);
        // The builder is registered rather than run here, so opening the city again builds it
        // afresh from the same layout.
        engine::SceneManager::Register(CityManager::CitySceneOffset, "City 0", [](engine::Scene& s) {
            BuildCityWorld(s);
            BuildCityScene(s, SmallLayout());
        });
        taps.clear();
        // These lambdas capture the fixture, which is why TearDown sets them back to null: the
        // request hooks are static and outlive the test object.
        BuildingPanelRequests::ShowHouse = [this](int32_t id) { taps.push_back("house " + std::to_string(id)); };
        BuildingPanelRequests::ShowStore = [this](int32_t id) { taps.push_back("store " + std::to_string(id)); };
        BuildingPanelRequests::ShowCar = [this](int32_t id) { taps.push_back("car " + std::to_string(id)); };
        // The HUD answers this in the game; here a panel is open while `panelOpen` is set.
        panelOpen = false;
        // Reads the flag at the moment of the call, so a test can open and close the panel between
        // two taps.
        BuildingPanelRequests::CityCovered = [] { return panelOpen; };
    }
    void TearDown() override {
        BuildingPanelRequests::ShowHouse = BuildingPanelRequests::ShowStore = BuildingPanelRequests::ShowCar = nullptr;
        BuildingPanelRequests::CityCovered = nullptr;
        engine::Tweens::KillAll();
        engine::Gestures::Reset();
        EconomyWorld::TearDown();
    }

    // Searches by the layout's building id and gives null when no plot carries it.
    static HouseBuilding* HouseAt(int32_t buildingId) {
        for (HouseBuilding* h : BuildingsManager::Instance->HouseBuildings)
            if (h->BuildingId == buildingId) return h;
        return nullptr;
    }
    static BusinessBuilding* StoreAt(int32_t buildingId) {
        for (BusinessBuilding* s : BuildingsManager::Instance->BusinessBuildings)
            if (s->BuildingId == buildingId) return s;
        return nullptr;
    }
    // The texture is compared by pointer with the entries of TexturesDatabase, so the coin must
    // use the shared texture itself and not an equal copy.
    static const engine::render::Texture* CoinLook(const PlotBuilding& b) {
        return b.coin()->meshRenderer()->material->GetTexture(Coin::BaseMap);
    }
    // Raises the tap event directly with the object a finger would have hit, so no camera or
    // picking is involved. A null object stands for a tap that hit nothing.
    static void Tap(engine::SceneObject* picked, bool overUI = false) {
        engine::TouchInfo t;
        t.pickedObject = picked;
        t.overUI = overUI;
        engine::Gestures::OnSimpleTap.Invoke(t);
    }
    static engine::SceneObject* EffectParent() {
        engine::Transform* p = BuildParticleObject::Instance->transform().parent();
        return p ? &p->object() : nullptr;
    }

    std::vector<std::string> taps;
    static inline bool panelOpen = false;
};

TEST_F(BuildingsTest, BuiltAtLoadShowsAtOnceWithoutEffectAndALaterPurchasePlaysItOnThatHouseOnly) {
    OpenCity();
    ASSERT_TRUE(houses().BuildHouse(100));  // in the frame the city loaded: no effect
    stepper.Frame();
    HouseBuilding* first = HouseAt(100);
    HouseBuilding* second = HouseAt(101);
    ASSERT_TRUE(first && second);
    EXPECT_TRUE(first->built->activeSelf());
    EXPECT_FALSE(first->notBuilt->activeSelf());
    EXPECT_FALSE(BuildParticleObject::Instance->particles->isPlaying());

    // The wait takes the second purchase past the quiet time after a load. Houses leave it sooner
    // than stores do: a store bought at 1.5 s in the next test still gets no effect.
    stepper.RunFor(1.1);
    game().Money = 100;
    ASSERT_TRUE(houses().BuildHouse(101));
    stepper.RunFor(0.1);
    EXPECT_TRUE(second->built->activeSelf());
    EXPECT_TRUE(BuildParticleObject::Instance->particles->isPlaying());
    EXPECT_EQ(EffectParent(), second->built);  // the built look's collider carries the effect
    EXPECT_TRUE(first->built->activeSelf());
}

TEST_F(BuildingsTest, AStoreBoughtWithinTwoSecondsOfTheLoadChangesLookWithoutTheEffect) {
    OpenCity();
    stepper.RunFor(1.5);
    ASSERT_TRUE(stores().BuildBusiness(200));
    stepper.RunFor(0.1);
    EXPECT_TRUE(StoreAt(200)->built->activeSelf());
    EXPECT_FALSE(BuildParticleObject::Instance->particles->isPlaying());
}

TEST_F(BuildingsTest, TheBankIsBuiltWhileTheBoostsDoubleOfflineEarnings) {
    OpenCity();
    BankBuilding* bank = BuildingsManager::Instance->bankBuilding;
    ASSERT_NE(bank, nullptr);
    EXPECT_TRUE(bank->notBuilt->activeSelf());
    EXPECT_FALSE(bank->built->activeSelf());
    stepper.RunFor(1.5);
    // Drops whatever was played during loading, so the list afterwards holds only what the flag
    // caused.
    recorded.sound.Clear();
    BoostsManager::Instance->SetX2Offline(true);
    EXPECT_TRUE(bank->built->activeSelf());
    EXPECT_FALSE(bank->notBuilt->activeSelf());
    EXPECT_EQ(recorded.sound.Names(), std::vector<std::string>{"WorldBuild"});
    // The flag comes back with the save when the city loads again: built at once, no build sound.
    SaveManager::Instance->Save();
    OpenCity();
    // The recorder was not cleared before the reload, so a second build sound would show up here
    // as a second entry.
    EXPECT_EQ(recorded.sound.Names(), std::vector<std::string>{"WorldBuild"});
    // The bank is looked up again because the earlier pointer belongs to the city that was open
    // before the reload.
    EXPECT_TRUE(BuildingsManager::Instance->bankBuilding->built->activeSelf());
}

TEST_F(BuildingsTest, CoinsAreColouredAndPulseExactlyWhileTheNextHouseIsAffordable) {
    OpenCity();
    ASSERT_TRUE(houses().BuildHouse(100));
    HouseBuilding* plot = HouseAt(101);
    struct Case {
        double money;
        bool coloured;
    };
    // One unit of money decides between the cases. Going from 100 down to 99 also checks that a
    // coloured coin turns grey again.
    for (const Case c : {Case{100, true}, Case{99, false}}) {
        game().Money = c.money;
        stepper.RunFor(1.05);
        EXPECT_EQ(CoinLook(*plot), c.coloured ? TexturesDatabase::Instance->CoinColor : TexturesDatabase::Instance->CoinGrayscale)
            << c.money;
        bool pulsed = false;
        // Samples the scale after every frame and stops at the first visible swelling. The
        // unaffordable case has to get through all 150 frames without one.
        for (int i = 0; i < 150 && !pulsed; ++i) {
            stepper.Frame();
            pulsed = plot->coinRenderer->transform().localScale().x > 1.001f;
        }
        EXPECT_EQ(pulsed, c.coloured) << c.money;
    }
    // The last house bought: nothing left to afford, no coin pulses.
    game().Money = 100;
    ASSERT_TRUE(houses().BuildHouse(101));
    EXPECT_FALSE(houses().CanBuildHouse());
    // Gives the coins time to settle after the purchase before the watch for pulses begins.
    stepper.RunFor(0.5);
    bool pulsed = false;
    // Runs its full length and looks at both houses, as neither the bought one nor the other may
    // pulse.
    for (int i = 0; i < 180; ++i) {
        stepper.Frame();
        for (HouseBuilding* h : BuildingsManager::Instance->HouseBuildings)
            pulsed = pulsed || h->coinRenderer->transform().localScale().x > 1.001f;
    }
    EXPECT_FALSE(pulsed);
}

TEST_F(BuildingsTest, TapsReachTheBuildingThroughItsChildrenOnlyWhenNoPanelIsOpen) {
    OpenCity();
    BusinessBuilding* store = StoreAt(201);
    Tap(store->notBuilt);  // a child of the store
    EXPECT_EQ(taps, std::vector<std::string>{"store 201"});
    // This tap and the next two must leave the list unchanged: one over the interface, one on an
    // object with no building among its parents, one on nothing.
    Tap(store->notBuilt, true);  // over the interface
    engine::SceneObject& other = engine::CreateObject("Citizen");
    Tap(&other);
    Tap(nullptr);
    EXPECT_EQ(taps.size(), 1u);
    // The same tap is made with the panel open and then closed. Only one "house 100" may appear,
    // so the first was dropped and not kept for later.
    panelOpen = true;
    Tap(HouseAt(100)->notBuilt);
    panelOpen = false;
    Tap(HouseAt(100)->notBuilt);
    EXPECT_EQ(taps, (std::vector<std::string>{"store 201", "house 100"}));
    EXPECT_EQ(recorded.haptics.Calls().back(), FeedbackType::Selection);
}

TEST_F(BuildingsTest, WarningConesFollowTheCapacityWarnings) {
    OpenCity();
    const auto cones = [] { return engine::FindObjectsOfType<InfoCone>(); };
    EXPECT_TRUE(cones().empty());
    HousesManager::OnHouseCapacityWarningON.Invoke();
    EXPECT_EQ(cones().size(), 2u);  // one in each house
    BusinessesManager::OnBusinessCapacityWarningON.Invoke();
    VehiclesManager::OnVehicleCapacityWarningON.Invoke();
    // Two cones from the houses and four more from stores and vehicles. Switching the house
    // warning off must take away just its own two.
    EXPECT_EQ(cones().size(), 6u);
    HousesManager::OnHouseCapacityWargningOFF.Invoke();
    EXPECT_EQ(cones().size(), 4u);
    // Without a picture to draw the cones stay where they were put.
    InfoCone& cone = *cones().front();
    const glm::vec3 placed = cone.transform().localPosition();
    // At 0.75 s the table in the next test has a cone one unit up and already turned, so a cone
    // that moved would not happen to be back at its start.
    stepper.RunFor(0.75);
    EXPECT_EQ(cone.transform().localPosition(), placed);
    EXPECT_EQ(cone.transform().localRotation(), glm::quat(1, 0, 0, 0));
}

// Up to two units higher and back every 3 s, turning to 45° and back every 6 s, eased at the ends.
TEST_F(BuildingsTest, WarningConesBobAndTurnWithTime) {
    OpenCity();
    HousesManager::OnHouseCapacityWarningON.Invoke();
    InfoCone& cone = *engine::FindObjectsOfType<InfoCone>().front();
    const float low = cone.startPosition.y;
    ASSERT_FLOAT_EQ(cone.moveY, low + 2);
    const struct {
        double seconds;
        float rise, degrees;
    } cases[] = {{0, 0, 0}, {0.75, 1, 45 * 0.1464466f}, {1.5, 2, 22.5f}, {3, 0, 45}, {4.5, 2, 22.5f}, {6, 0, 0}, {7.5, 2, 22.5f}};
    for (const auto& c : cases) {
        cone.Pose(c.seconds);
        EXPECT_NEAR(cone.transform().localPosition().y, low + c.rise, 1e-4f) << c.seconds << " s";
        EXPECT_NEAR(cone.transform().localPosition().x, cone.startPosition.x, 1e-6f);
        const glm::quat q = cone.transform().localRotation();
        // Recovers the angle from the quaternion, which holds for a turn about the y axis alone.
        EXPECT_NEAR(glm::degrees(2.0f * std::atan2(q.y, q.w)), c.degrees, 1e-3f) << c.seconds << " s";
    }
}

TEST_F(BuildingsTest, WalkersLeaveHousesOfTenPeopleOrMore) {
    OpenCity();
    ASSERT_TRUE(houses().BuildHouse(100));
    HouseData* house = HouseAt(100)->House();
    // Just under the limit of ten. The 13 s that follow outlast the longest wait of 12 s, so at
    // least one wait ends with nobody sent.
    house->SetPeople(9.99);
    stepper.RunFor(13);
    EXPECT_EQ(PersonPool::walkerRequests, 0);
    house->SetPeople(10);
    // Longer than the longest wait, so one walker is certain. With the shortest waits of 4 s, 12.5
    // s holds three whole ones, and a wait already under way can add a fourth.
    stepper.RunFor(12.5);
    EXPECT_GE(PersonPool::walkerRequests, 1);
    EXPECT_LE(PersonPool::walkerRequests, 4);  // at most one per wait of 4–12 s
}

TEST_F(BuildingsTest, GaragesStartBoughtCarsAndParkedCarsShowWhetherTheNextIsAffordable) {
    OpenCity();
    std::vector<VehicleObject*> cars = BuildingsManager::Instance->VehiclesObjects;
    ASSERT_EQ(cars.size(), 2u);
    // The material value is 0 for a car in full colour and 1 for a grey one.
    const auto grey = [](VehicleObject* v) { return v->vehicleRenderer->material->GetFloat(VehicleObject::GrayscalePropertyName); };
    game().Money = 0;
    stepper.RunFor(1.1);
    EXPECT_EQ(grey(cars[0]), 0.0f);  // the first is free, so affordable
    ASSERT_TRUE(vehicles().BuildVehicle(300));
    stepper.RunFor(1.1);
    EXPECT_EQ(grey(cars[1]), 1.0f);  // the next costs 100
    game().Money = 100;
    stepper.RunFor(1.05);
    EXPECT_EQ(grey(cars[1]), 0.0f);

    stepper.RunFor(3);
    EXPECT_TRUE(cars[0]->Driving);   // bought: its garage started it
    EXPECT_FALSE(cars[1]->Driving);  // not bought: never

    Tap(&cars[1]->object());
    Tap(&cars[0]->object());  // driving: no panel
    // Unlike the plots, where a tap on a child reaches the building, a car ignores a hit on its
    // renderer's object.
    Tap(&cars[1]->vehicleRenderer->object());  // only the car's own object counts
    EXPECT_EQ(taps, std::vector<std::string>{"car 301"});
}

TEST_F(BuildingsTest, ABuildingWithoutACoinStopsWithItsName) {
    engine::SceneObject& o = engine::CreateObject("Shed");
    // No coin is set up on this object. It is off while the component is added, so switching it on
    // is what should bring the message.
    o.SetActive(false);
    o.AddComponent<HouseBuilding>();
    o.SetActive(true);
    EXPECT_TRUE(log.contains("You have to setup coin first on Shed"));
}

}  // namespace
