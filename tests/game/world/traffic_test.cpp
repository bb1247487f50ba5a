// Cars in traffic: the route out of the garage, turning back only at dead ends, never back down a
// T's stem, stopping behind a stopped car within the probe, waiting before speeding up again,
// curves of no length, touches, and an hour of a real city on its road graph.
#include "game/world/vehicle_object.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "../core/economy_world.h"
#include "engine/core/random.h"
#include "engine/input/gestures.h"
#include "engine/scene/transform.h"
#include "engine/tween/tweens.h"
#include "game/world/buildings.h"
#include "game/world/city_layout.h"
#include "game/world/city_scene.h"
#include "game/world/road_system.h"
#include "game/world/tutorial_walker.h"

using namespace game;

namespace {

// A T: a long street 1 — 2 — 3 along x, and a stem 2 — 4 down to z = -40, with a dead end at 5 beyond 3.
CityLayout TLayout() {
    CityLayout l;
    l.cityId = 0;
    l.bounds = engine::Rect{-100, -100, 200, 200};
    l.island = {{-100, -100}, {100, -100}, {100, 100}, {-100, 100}};
    l.roadSystem.crossroadList = {{1, {-60, 0, 0}}, {2, {0, 0, 0}}, {3, {60, 0, 0}}, {4, {0, 0, -40}}, {5, {90, 0, 0}}};
    l.roadSystem.roadList = {{1, 1, 2}, {2, 2, 3}, {3, 2, 4}, {4, 3, 5}};
    l.roadSystem.offset = 1.2f;
    PlotLayout h;
    h.buildingId = 100;
    h.position = {-30, 0, 30};
    l.houses = {h};
    PlotLayout s = h;
    s.buildingId = 200;
    s.position = {30, 0, 30};
    l.stores = {s};
    GarageLayout g;
    g.position = {0, 0, -70};
    for (int i = 0; i < 2; ++i) {
        CarLayout c;
        c.buildingId = 300 + i;
        c.position = {-3.0f + 6.0f * static_cast<float>(i), 0, -70};
        c.model = "sedan";
        c.parkingExitPoints = {4, 2};
        g.cars.push_back(c);
    }
    l.garages = {g};
    l.station.startPoints = {{-30, 0, -30}};
    l.camera.cameraRect = engine::Rect{-50, -50, 100, 100};
    return l;
}

class TrafficTest : public economy_test::EconomyWorld {
protected:
    void SetUp() override {
        EconomyWorld::SetUp();
        engine::Random::Seed(3);  // the turns and speeds drawn are the same every run
        engine::Gestures::Reset();
        ReplaceEconomyTables(economy_test::SmallTables({25}, {1}, {1, 2}, 2, 2));
        engine::SceneManager::Register(CityManager::CitySceneOffset, "City 0", [](engine::Scene& s) {
            BuildCityWorld(s);
            BuildCityScene(s, TLayout());
        });
    }
    void TearDown() override {
        VehicleObject::BuildStoreTutorialPep = nullptr;
        VehicleObject::TutorialRunning = nullptr;
        engine::Tweens::KillAll();
        engine::Gestures::Reset();
        EconomyWorld::TearDown();
    }
    static VehicleObject& Car(int i) { return *BuildingsManager::Instance->VehiclesObjects[static_cast<size_t>(i)]; }
    // Car `i` driving along the street from 1 toward 3, on its lane at x.
    static VehicleObject& OnStreet(int i, float x) {
        VehicleObject& car = Car(i);
        car.Drive();
        const RoadSystem& roads = RoadNetwork::instance->roadSystem;
        const glm::vec3 lane = roads.Offset(*roads.CrossroadByID(1), *roads.CrossroadByID(2));
        car.SetCarPosition(glm::vec3(x, 0, 0) + lane, 1, 2);
        return car;
    }
};

TEST_F(TrafficTest, LeavesByItsExitRouteThenNeverTurnsBackExceptAtADeadEnd) {
    OpenCity();
    VehicleObject& car = Car(0);
    car.Drive();
    EXPECT_TRUE(car.Driving);
    EXPECT_EQ(car.currentCrossId(), 4);  // out of the garage to 4, then 2
    EXPECT_EQ(car.nextCrossId(), 2);
    std::map<int, std::map<int, int>> turns;  // turns[2][n]: at crossroad 2, coming up the stem, on to n
    int previousCurrent = car.currentCrossId();
    for (int step = 0; step < 60 * 60 * 10 && turns[2][1] + turns[2][3] < 30; ++step) {
        stepper.Frame();
        if (car.currentCrossId() != previousCurrent) {
            previousCurrent = car.currentCrossId();
            if (car.previousCrossId() == 4) ++turns[2][car.nextCrossId()];
            // Never back where it came from, unless the crossroad has one road only.
            const size_t roadsHere = RoadNetwork::instance->roadSystem.PossibleNextCrossroads(car.currentCrossId(), -1).size();
            if (roadsHere > 1) EXPECT_NE(car.nextCrossId(), car.previousCrossId()) << "at " << car.currentCrossId();
            if (car.currentCrossId() == 5) EXPECT_EQ(car.nextCrossId(), 3);  // the dead end: back
        }
        const glm::vec3 p = car.transform().position();
        ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.z));
    }
    // Up the stem of the T it goes left or right, never back down.
    EXPECT_GT(turns[2][1], 0);
    EXPECT_GT(turns[2][3], 0);
    EXPECT_EQ(turns[2][4], 0);
}

TEST_F(TrafficTest, ACarWithNoWayOutStaysParkedAndSaysSoOnce) {
    OpenCity();
    VehicleObject& car = Car(0);
    car.parkingExitPoints = {99, 2};  // a crossroad the scene does not have
    car.Drive();
    car.Drive();
    EXPECT_FALSE(car.Driving);
    EXPECT_EQ(log.count("no way out of its garage"), 1u);
}

TEST_F(TrafficTest, ACarBehindAStoppedCarStopsWithinItsProbeAndWaitsBeforeGoingOn) {
    OpenCity();
    VehicleObject& ahead = Car(1);  // parked on the street at x = 0, facing +x, not driving
    VehicleObject& car = OnStreet(0, -50);
    const RoadSystem& roads = RoadNetwork::instance->roadSystem;
    const glm::vec3 lane = roads.Offset(*roads.CrossroadByID(1), *roads.CrossroadByID(2));
    ahead.transform().setPosition(glm::vec3(-20, 0, 0) + lane);
    ahead.transform().setRotation(car.transform().rotation());
    car._baseSpeed = 8;
    stepper.RunFor(10);
    EXPECT_FLOAT_EQ(car.currentSpeed, 0);
    const float gap = glm::distance(car.transform().position(), ahead.transform().position());
    EXPECT_LT(gap, VehicleObject::kProbeLength + 1.5f);  // within the probe of the car's back
    EXPECT_GT(gap, 2.5f);                                 // no overlap: cars are about 2 long
    // Standing still makes it "stuck", and still it does not push into a car going its way.
    EXPECT_EQ(car.State(), "forced");

    // The way clears: a quarter of a second, then 5 units/s more every second up to its speed.
    ahead.object().SetActive(false);
    stepper.RunFor(0.2);
    EXPECT_FLOAT_EQ(car.currentSpeed, 0);
    stepper.RunFor(0.5);
    EXPECT_GT(car.currentSpeed, 0.5f);
    EXPECT_LT(car.currentSpeed, 5 * 0.5f + 0.2f);
    stepper.RunFor(3);
    EXPECT_FLOAT_EQ(car.currentSpeed, 8);
}

TEST_F(TrafficTest, ACarTakesTheSpeedOfASlowerCarCloseAheadThenBrakes) {
    OpenCity();
    VehicleObject& car = OnStreet(0, -40);
    VehicleObject& slow = OnStreet(1, -37);
    car._baseSpeed = 9;
    car.currentSpeed = 9;
    slow._baseSpeed = 3;
    slow.currentSpeed = 3;
    car.ControlSpeed(0.02f, 100);
    EXPECT_NEAR(car.currentSpeed, 3 - 2 * 0.02f, 1e-5);  // took its speed, then braked one step
    EXPECT_TRUE(car.braking());
}

TEST_F(TrafficTest, FiveStopsBehindCarsWithinTenSecondsMakeItAngryOnce) {
    OpenCity();
    VehicleObject& car = OnStreet(0, -40);
    VehicleObject& ahead = OnStreet(1, -37);
    ahead.currentSpeed = 0;
    const auto stopsAt = [&](std::initializer_list<double> times) {
        car.quote()->InstaHideQuote();
        for (double t : times) {
            car.ControlSpeed(0.02f, t - 0.5);  // a step with the ray clear would speed up...
            ahead.object().SetActive(false);
            car.ControlSpeed(0.02f, t - 0.5);
            ahead.object().SetActive(true);
            car.ControlSpeed(0.02f, t);  // ...and the car ahead is back: one stop
        }
        return !car.quote()->CanShow();
    };
    EXPECT_FALSE(stopsAt({100, 102, 104, 106}));  // four: nothing yet
    EXPECT_TRUE(stopsAt({108}));                  // the fifth within 10 s of the first
    EXPECT_FALSE(stopsAt({200, 203, 206, 209, 211.5}));  // five over 11.5 s: calm
}

TEST_F(TrafficTest, ACurveOfNoLengthEndsAtOnce) {
    OpenCity();
    VehicleObject& car = OnStreet(0, 0);
    // Standing still on a corner with nothing left to round: p0 = p1 = p2.
    const glm::vec3 at = car.transform().position();
    car.currentSpeed = 0;
    car.StartCurve(at, at, at);
    car.Move(1.0f / 60);
    const glm::vec3 p = car.transform().position();
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
    EXPECT_FALSE(car.bezierActive());
}

TEST_F(TrafficTest, ATouchOnADrivingCarCountsOnlyWhenItsBubbleShows) {
    OpenCity();
    VehicleObject& car = OnStreet(0, -40);
    const double taps = vehicles().CarTaps;
    engine::TouchInfo t;
    t.pickedObject = &car.object();
    engine::Gestures::OnTouchStart.Invoke(t);
    EXPECT_DOUBLE_EQ(vehicles().CarTaps, taps + 1);
    EXPECT_FALSE(car.quote()->CanShow());
    const size_t sounds = recorded.sound.Calls().size();
    engine::Gestures::OnTouchStart.Invoke(t);  // the bubble is up: nothing
    EXPECT_DOUBLE_EQ(vehicles().CarTaps, taps + 1);
    EXPECT_EQ(recorded.sound.Calls().size(), sounds);
    // A parked car is not a driving one.
    t.pickedObject = &Car(1).object();
    engine::Gestures::OnTouchStart.Invoke(t);
    EXPECT_DOUBLE_EQ(vehicles().CarTaps, taps + 1);
}

TEST_F(TrafficTest, TheTutorialsWalkerStopsCarsOnlyWhileTheTutorialRunsInAnEmptyCity) {
    OpenCity();
    VehicleObject& car = OnStreet(0, -40);
    car.currentSpeed = 5;
    engine::SceneObject& pep = engine::CreateObject("BuildStoreTutorialPep");
    engine::SceneObject& body = pep.CreateChild("Body");
    body.transform().setPosition(car.transform().position() + car.transform().forward() * 8.0f);
    body.AddComponent<engine::physics::BoxCollider>(glm::vec3(0, 1, 0), glm::vec3(1, 2, 1));
    VehicleObject::BuildStoreTutorialPep = &pep;
    bool running = false;
    VehicleObject::TutorialRunning = [&running] { return running; };

    car.ControlSpeed(0.02f, 10);
    EXPECT_FALSE(car.tutorialStopping());  // the tutorial is over
    running = true;
    car.ControlSpeed(0.02f, 11);
    EXPECT_TRUE(car.tutorialStopping());
    EXPECT_TRUE(car.braking());
    car.ControlSpeed(0.02f, 12);  // still within its 1.5 s
    EXPECT_TRUE(car.tutorialStopping());
    car.ControlSpeed(0.02f, 12.6);
    EXPECT_FALSE(car.tutorialStopping());
    houses().Houses[0].PeopleCount = 1;  // somebody lives here: no more stops
    car.ControlSpeed(0.02f, 13);
    EXPECT_FALSE(car.tutorialStopping());
}

class TrafficCityTest : public economy_test::EconomyWorld {
protected:
    void SetUp() override {
        EconomyWorld::SetUp();
        engine::SceneManager::Register(CityManager::CitySceneOffset, "City 0", [](engine::Scene& s) {
            BuildCityWorld(s);
            BuildCityScene(s, LoadCityLayout(0));
        });
    }
    void TearDown() override {
        engine::Tweens::KillAll();
        EconomyWorld::TearDown();
    }
};

float DistanceToSegment(glm::vec2 p, glm::vec2 a, glm::vec2 b) {
    const glm::vec2 ab = b - a;
    const float t = glm::dot(ab, ab) > 0 ? std::clamp(glm::dot(p - a, ab) / glm::dot(ab, ab), 0.0f, 1.0f) : 0.0f;
    return glm::distance(p, a + ab * t);
}

// An hour of the first city with every car out, sampled every second (the scenario runs one in the real
// program): each car keeps to the road graph and is never stuck for good, and two cars that meet
// (one cutting into the other's lane on a corner, or two nose to nose where one turns round at a
// dead end, which the stuck rule pushes through at walking pace) are apart again within seconds.
TEST_F(TrafficCityTest, EveryCarRoamsOnTheGraphNeverStuckAndNeverStaysOnAnother) {
    engine::Random::Seed(15);  // one drive of the many: the same one every run
    OpenCity();
    const CityLayout layout = LoadCityLayout(0);
    game().Money = 1e30;
    for (const GarageLayout& g : layout.garages)
        for (const CarLayout& c : g.cars) ASSERT_TRUE(vehicles().BuildVehicle(c.buildingId));
    const std::vector<VehicleObject*>& cars = BuildingsManager::Instance->VehiclesObjects;
    // Out of the garage first: the exit route runs through the garage, off the graph.
    ASSERT_TRUE(stepper.RunUntil([&cars] {
        return std::all_of(cars.begin(), cars.end(), [](const VehicleObject* c) { return c->Driving && c->State() != "leaving"; });
    }, 30 * 120));
    const RoadSystem& roads = RoadNetwork::instance->roadSystem;
    const auto crossroad = [&roads](int id) {
        const glm::vec3 p = roads.CrossroadByID(id)->position;
        return glm::vec2(p.x, p.z);
    };
    std::vector<double> movingAt(cars.size(), 0);
    std::vector<std::vector<int>> together(cars.size(), std::vector<int>(cars.size(), 0));
    double longestStand = 0;
    int longestTogether = 0;
    float farthestOff = 0;
    for (int second = 1; second <= 60 * 60; ++second) {
        stepper.RunFor(1);
        for (size_t i = 0; i < cars.size(); ++i) {
            const glm::vec3 p = cars[i]->transform().position();
            if (cars[i]->currentSpeed > 0.1f) movingAt[i] = second;
            longestStand = std::max(longestStand, second - movingAt[i]);
            float off = 1e9f;
            for (const RoadSystem::Road& r : roads.roadList)
                off = std::min(off, DistanceToSegment({p.x, p.z}, crossroad(r.cross1_id), crossroad(r.cross2_id)));
            farthestOff = std::max(farthestOff, off);
            for (size_t j = i + 1; j < cars.size(); ++j) {
                const bool onEachOther = glm::distance(p, cars[j]->transform().position()) < 1.2f;  // ~2 long, 1 wide
                together[i][j] = onEachOther ? together[i][j] + 1 : 0;
                longestTogether = std::max(longestTogether, together[i][j]);
            }
        }
    }
    EXPECT_LT(farthestOff, std::abs(roads.offset) + 1.0f);  // on its lane, corners included
    EXPECT_LT(longestStand, 10);
    EXPECT_LE(longestTogether, 4);  // seconds; over a hundred seeded hours it was at most 4, mostly 1 or 2
}

// The first city's tutorial walker: across the street before the first store, there only while the
// tutorial runs in an empty city, and met by the cars that drive that street.
TEST_F(TrafficCityTest, TheTutorialWalkerCrossesTheFirstStoresStreetAndCarsStopForIt) {
    engine::Random::Seed(3);
    OpenCity();
    const CityLayout layout = LoadCityLayout(0);
    ASSERT_NE(VehicleObject::BuildStoreTutorialPep, nullptr);
    TutorialWalker* walker = VehicleObject::BuildStoreTutorialPep->GetComponent<TutorialWalker>();
    ASSERT_NE(walker, nullptr);
    // Both ends off the asphalt, on either side of one road's centre line, the middle on it.
    const RoadSystem& roads = RoadNetwork::instance->roadSystem;
    const auto toRoads = [&](glm::vec3 p) {
        float best = 1e9f;
        for (const RoadSystem::Road& r : roads.roadList) {
            const glm::vec3 a = roads.CrossroadByID(r.cross1_id)->position, b = roads.CrossroadByID(r.cross2_id)->position;
            best = std::min(best, DistanceToSegment({p.x, p.z}, {a.x, a.z}, {b.x, b.z}));
        }
        return best;
    };
    const float halfAsphalt = layout.roadSystem.roadWidth / 2;
    EXPECT_GT(toRoads(walker->from), halfAsphalt);
    EXPECT_GT(toRoads(walker->to), halfAsphalt);
    EXPECT_LT(toRoads((walker->from + walker->to) * 0.5f), 0.01f);
    EXPECT_LT(glm::distance(walker->from, layout.stores[0].walkwayPoint), 0.01f);

    // No tutorial: nobody in the street.
    stepper.Frames(3);
    EXPECT_FALSE(walker->body()->activeInHierarchy());
    VehicleObject::TutorialRunning = [] { return true; };
    stepper.Frames(2);
    ASSERT_TRUE(walker->body()->activeInHierarchy());
    game().Money = 1e30;
    for (const GarageLayout& g : layout.garages)
        for (const CarLayout& c : g.cars) ASSERT_TRUE(vehicles().BuildVehicle(c.buildingId));
    const std::vector<VehicleObject*>& cars = BuildingsManager::Instance->VehiclesObjects;
    bool stopped = false;
    float farthest = 0;
    for (int frame = 0; frame < 20 * 60 * 10 && !stopped; ++frame) {
        stepper.Frame();
        farthest = std::max(farthest, glm::distance(walker->transform().position(), walker->from));
        for (const VehicleObject* car : cars) stopped = stopped || car->tutorialStopping();
    }
    EXPECT_TRUE(stopped);  // within ten minutes some car met the walker
    EXPECT_GT(farthest, 1.0f);  // and the walker was on its way

    // Somebody lives in the city: the walker is gone and no car stops any more.
    houses().Houses[0].PeopleCount = 1;
    stepper.Frames(2);
    EXPECT_FALSE(walker->body()->activeInHierarchy());
    VehicleObject::TutorialRunning = nullptr;
}

TEST(TutorialWalker, WalksOverPausesAndComesBack) {
    const glm::vec3 from{0, 0, 0}, to{0, 0, 6};  // five seconds at 1.2 a second
    struct Case {
        double seconds;
        float z;
    };
    for (const Case& c : {Case{0, 0}, Case{2.5, 3}, Case{5, 6}, Case{6, 6}, Case{6.5, 6}, Case{9, 3}, Case{11.5, 0}, Case{13, 0},
                          Case{15.5, 3}}) {
        SCOPED_TRACE(c.seconds);
        EXPECT_NEAR(TutorialWalker::PositionAt(from, to, c.seconds).z, c.z, 1e-4f);
    }
}

}  // namespace
