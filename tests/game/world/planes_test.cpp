// Planes and their packages: the reward of a catch, the flight from the circle over the aim point
// to its end, the catch by a touch (once), the speed-up and rock, the package's fall and opening,
// and in a headless city world: the money that pays for the speed before the speed-up and the chain.
#include "game/world/planes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/input/gestures.h"
#include "engine/render3d/components.h"
#include "engine/scene/lifecycle.h"
#include "engine/scene/object.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/transform.h"
#include "engine/time/game_time.h"
#include "game/core/economy_world.h"
#include "game/core/missions_manager.h"
#include "game/progression/plane_manager.h"
#include "game/world/city_layout.h"
#include "game/world/city_scene.h"
#include "support/frame_stepper.h"
#include "support/recording_services.h"

using namespace game;

namespace {

// Each row fixes the three draws: the first picks the kind, with gold strictly below 0.15, the
// second is the seconds of income that money pays, and the third, r2, picks 4 or 6 gold. The row
// whose first draw is exactly 0.15 is money, which pins that edge.
TEST(PlaneReward, KindAndAmountFollowTheDrawsTheResearchAndTheSpeed) {
    struct Case {
        const char* what;
        bool special;
        float speed;
        double v;  // the packages' research value
        PlaneRewardDraws draws;
        RewardType type;
        double value;
    };
    // Money comes to v * seconds * income * boost * speed / 30. The row with v = 1.5 and 50
    // seconds at full speed therefore expects 1.5 * 50 * 10 * 2 = 1500, and 60 seconds at speed 10
    // expects 1200 / 3 = 400.
    const double income = 10, boost = 2;
    const Case cases[] = {
        {"a special delivery is a parcel whatever the draws", true, 30, 1, {0.01f, 60, 0.9f}, RewardType::SpecialDelivery, 0},
        {"money: m seconds of boosted income at full speed", false, 30, 1, {0.5f, 60, 0.9f}, RewardType::Money, 60 * 10 * 2},
        {"money at speed 10 is a third of it", false, 10, 1, {0.5f, 60, 0.9f}, RewardType::Money, 60 * 10 * 2 / 3.0},
        {"money grows with the research value", false, 30, 1.5, {0.15f, 50, 0.0f}, RewardType::Money, 1.5 * 50 * 10 * 2},
        {"gold below 0.15; without research r2 above a half gives 6", false, 30, 1, {0.14f, 60, 0.51f}, RewardType::Gold, 6},
        {"... and r2 at or below a half gives 4", false, 30, 1, {0.0f, 60, 0.5f}, RewardType::Gold, 4},
        {"research favours the larger amount", false, 30, 2, {0.1f, 60, 0.3f}, RewardType::Gold, 6},
        {"a small r2 stays 4 even with research", false, 30, 2, {0.1f, 60, 0.2f}, RewardType::Gold, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ZebReward reward = PlaneObject::RewardFor(c.special, c.speed, c.v, income, boost, c.draws);
        EXPECT_EQ(reward.rewardType, c.type);
        // The tolerance scales with the expected value, so the special delivery's 0 must match
        // exactly. It is also tight enough to need double arithmetic: 10 / 30 rounded to float is
        // off by about 3e-8 of its value and would fail.
        EXPECT_NEAR(reward.Value, c.value, 1e-9 * c.value);
    }
    // An income at the largest amount pays the largest amount, not an infinite one.
    const double largest = std::numeric_limits<double>::max();
    // Multiplying the largest double by 60 seconds and a boost of 2 overflows to infinity, so this
    // passes only if the result is capped at the largest finite value.
    const ZebReward huge = PlaneObject::RewardFor(false, 30, 1, largest, boost, {0.5f, 60, 0.9f});
    EXPECT_EQ(huge.Value, largest);
}

TEST(PlaneReward, ResearchMakesSixGoldLikelierOverManyDraws) {
    // Over the draws of r2 alone: half of them give 6 without research, three quarters at v = 2.
    engine::RandomSource random(7);
    // A first draw of 0 always lands in gold, which leaves r2 as the only thing that varies. The
    // generator is captured by reference, so the second call goes on with the sequence instead of
    // repeating the first call's draws.
    const auto sixShare = [&random](double v) {
        int six = 0;
        const int n = 20000;
        for (int i = 0; i < n; ++i)
            six += PlaneObject::RewardFor(false, 30, v, 1, 1, {0.0f, 60, random.Value()}).Value == 6;
        // Without the cast this would be integer division, and any share below one would come out
        // as 0.
        return six / static_cast<double>(n);
    };
    // With 20000 draws the share's standard deviation is about 0.0035, so a margin of 0.02 is more
    // than five of them: wide enough for chance, narrow enough to tell 0.5 from 0.75.
    EXPECT_NEAR(sixShare(1), 0.5, 0.02);
    EXPECT_NEAR(sixShare(2), 0.75, 0.02);
}

// Sets up a manager and a spawner with no city around them. Tests spawn planes directly or let the
// spawner do it, move time on with the stepper, and catch by raising the global touch event. What
// they check comes from the objects, the recorded services and the list of shown rewards.
class Planes : public ::testing::Test {
protected:
    // Frames of 0.02 s set how exactly the tests below can time things: a margin of 0.1 s is five
    // frames.
    testing_support::FrameStepper stepper{0.02};
    testing_support::RecordingServices services;
    PlaneManager* manager = nullptr;
    PlaneSpawner* spawner = nullptr;
    std::vector<std::pair<ZebReward, glm::vec2>> shown;

    void SetUp() override {
        // The generator is shared by all spawners and outlives a test, so it is seeded here to
        // give each test the same draws whatever ran before it.
        PlaneSpawner::Random().Seed(11);
        manager = &engine::CreateObject("PlaneManager").AddComponent<PlaneManager>();
        engine::SceneObject& o = engine::CreateObject("PlaneSpawner");
        spawner = &o.AddComponent<PlaneSpawner>();
        // The centre's x and z differ in size and sign, so a mix-up of the two axes, or a circle
        // drawn round the origin, shows in the distance checks.
        spawner->Center = {10, 0, -20};
        spawner->Radius = 15;
        spawner->StartRadius = 90;
        spawner->SpecialPlane.IsSpecialDelivery = true;
        BoxObject::ShowRewardText = [this](ZebReward reward, glm::vec2 at) { shown.emplace_back(reward, at); };
    }
    // The callback is static and captures this fixture, so left in place it would be called with a
    // dangling pointer after the test.
    void TearDown() override { BoxObject::ShowRewardText = nullptr; }

    static void Touch(engine::SceneObject* picked) {
        engine::TouchInfo touch;
        touch.pickedObject = picked;
        engine::Gestures::OnTouchStart.Invoke(touch);
    }
    static int Sounds(const testing_support::RecordingServices& s, const std::string& name) {
        int n = 0;
        // The comparison adds 0 or 1, so sounds of other names do not disturb the count.
        for (const auto& call : s.sound.Calls()) n += call.Name == name;
        return n;
    }
};

TEST_F(Planes, APlaneComesEvery29SecondsOnAverageAndOneInSixIsASpecialDelivery) {
    // Quarter-second frames keep the long run short: 30000 seconds take 120000 frames instead of
    // 1.5 million.
    stepper.setFrameSeconds(0.25);
    std::vector<double> times;
    int special = 0;
    // The handler writes to the two locals above by reference. The scoped subscription is declared
    // after them, so it is destroyed, and the handler removed, before they are.
    auto spawned = PlaneSpawner::OnPlaneSpawned.SubscribeScoped([&](PlaneObject& plane) {
        times.push_back(engine::Time::time());
        special += plane.IsSpecialDelivery;
    });
    stepper.RunFor(30000);
    // A mean wait of 29 s gives about 1030 planes in 30000 s. The assertion stops the test here
    // because front, back and the divisions below need a filled list.
    ASSERT_GT(times.size(), 900u);
    double shortest = 1e9, longest = 0;
    for (size_t i = 1; i < times.size(); ++i) {
        shortest = std::min(shortest, times[i] - times[i - 1]);
        longest = std::max(longest, times[i] - times[i - 1]);
    }
    // Waits end on a frame, a quarter of a second at most after they are due.
    EXPECT_GE(shortest, PlaneSpawner::MIN_INTERVAL);
    EXPECT_LE(longest, PlaneSpawner::MAX_INTERVAL + 0.25);
    // The gaps add up to the last time minus the first, so dividing by one less than the number of
    // planes gives the mean wait. The wait before the first plane is left out.
    EXPECT_NEAR((times.back() - times.front()) / static_cast<double>(times.size() - 1), 29.0, 1.0);
    EXPECT_NEAR(special / static_cast<double>(times.size()), 0.16, 0.04);
    // Every plane ended its flight: only the last ones are still in the sky.
    EXPECT_LE(spawner->Planes().size(), 2u);
}

TEST_F(Planes, StartOnTheCircleAimInsideTheDiscAndEndTwiceAsFarBeyondTheAim) {
    for (int i = 0; i < 200; ++i) {
        const glm::vec3 start = spawner->RandomStartPoint();
        const glm::vec3 aim = spawner->RandomCenterPoint();
        // Only x and z are compared, because the circle lies flat and the height is checked on its
        // own.
        EXPECT_NEAR(glm::distance(glm::vec2(start.x, start.z), glm::vec2(10, -20)), 90, 1e-3);
        EXPECT_FLOAT_EQ(start.y, 25);
        EXPECT_LE(glm::distance(glm::vec2(aim.x, aim.z), glm::vec2(10, -20)), 15 + 1e-3);
        EXPECT_FLOAT_EQ(aim.y, 25);
    }
    // The plane does not show its aim point here, so it is worked back from the two ends. If the
    // start is 90 from the aim, the end lies 180 beyond it, the whole line is 270 long, and a
    // third of it leads back to the aim.
    PlaneObject& plane = spawner->SpawnPlane(false);
    const glm::vec3 start = plane.transform().position();
    const glm::vec3 end = plane.endPoint();
    // The aim is a third of the way from start to end, and the plane faces along the line.
    const glm::vec3 aim = start + (end - start) / 3.0f;
    EXPECT_LE(glm::distance(glm::vec2(aim.x, aim.z), glm::vec2(10, -20)), 15 + 1e-3);
    // A dot product of 0.9999 allows the nose to be about 0.8 degrees off the line.
    EXPECT_GT(glm::dot(plane.transform().forward(), glm::normalize(end - start)), 0.9999f);
    EXPECT_GE(plane.speed(), PlaneObject::MinSpeed);
    EXPECT_LE(plane.speed(), PlaneObject::MaxSpeed);
}

TEST_F(Planes, APlaneFliesStraightToItsEndAndIsDestroyedThereWithItsPackage) {
    PlaneObject& plane = spawner->SpawnPlane(true);
    EXPECT_TRUE(plane.IsSpecialDelivery);
    // These references turn false once their object is destroyed, which a plain C++ reference
    // cannot tell. After the flight only they may be asked; plane itself is then dangling.
    engine::Ref<engine::SceneObject> planeObject(&plane.object());
    engine::Ref<engine::SceneObject> package(&plane.box()->object());
    const glm::vec3 start = plane.transform().position(), end = plane.endPoint();
    const double seconds = glm::distance(start, end) / plane.speed();
    stepper.RunFor(seconds / 2);
    ASSERT_TRUE(planeObject);
    const glm::vec3 half = plane.transform().position();
    // The two legs add up to the whole distance only if the halfway position lies on the straight
    // line between the ends.
    EXPECT_NEAR(glm::distance(start, half) + glm::distance(half, end), glm::distance(start, end), 1e-2);
    EXPECT_EQ(spawner->Planes().size(), 1u);
    stepper.RunFor(seconds / 2 + 0.1);
    EXPECT_FALSE(planeObject);
    EXPECT_FALSE(package);
    EXPECT_TRUE(spawner->Planes().empty());
    EXPECT_EQ(manager->LifetimePackagesCaught, 0);
}

TEST_F(Planes, ATouchCatchesThePackageOnceAndItFallsOpensAndGoes) {
    PlaneObject& plane = spawner->SpawnPlane(false);
    stepper.Frame();
    // Read before the catch, because the catch starts the speed-up and the last checks compare
    // against this value.
    const float speed = plane.speed();
    BoxObject* box = plane.box();
    ASSERT_NE(box, nullptr);
    engine::Ref<engine::SceneObject> package(&box->object());

    Touch(nullptr);  // a touch elsewhere
    EXPECT_TRUE(plane.hasPackage());
    Touch(&plane.object());
    EXPECT_FALSE(plane.hasPackage());
    EXPECT_EQ(manager->LifetimePackagesCaught, 1);
    EXPECT_EQ(Sounds(services, "WorldPackageFromPlane"), 1);
    EXPECT_TRUE(box->falling());
    // A second touch on the same plane changes nothing.
    Touch(&plane.object());
    EXPECT_EQ(manager->LifetimePackagesCaught, 1);
    EXPECT_EQ(Sounds(services, "WorldPackageFromPlane"), 1);

    // Free of the plane, the package falls straight down while the plane flies on.
    const glm::vec3 released = box->transform().position();
    stepper.RunFor(0.5);
    EXPECT_NEAR(box->transform().position().x, released.x, 1e-4);
    EXPECT_LT(box->transform().position().y, released.y);
    EXPECT_GT(glm::distance(plane.transform().position(), box->transform().position()), 3.0f);
    EXPECT_LT(plane.roll(), 0.0f);  // rocking down first

    // It lands after the fall's time and pays out once, then goes half a second later.
    stepper.RunFor(BoxObject::FallSeconds(released.y) - 0.5 + 0.05);
    // The box still exists here: only about 0.05 s have passed since it landed, and it goes half a
    // second after landing.
    EXPECT_TRUE(box->opened());
    EXPECT_FLOAT_EQ(box->transform().position().y, 0);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].first, box->reward);
    EXPECT_EQ(Sounds(services, "UIPackageFall"), 1);
    // Exactly one call also shows that the catch itself gave no haptic feedback; the only one
    // belongs to the landing.
    ASSERT_EQ(services.haptics.Calls().size(), 1u);
    EXPECT_EQ(services.haptics.Calls()[0], services::FeedbackType::HeavyImpact);
    // Together with the 0.05 s run past the landing this makes 0.6 s, more than the half second
    // the opened package stays. From here on box must not be used.
    stepper.RunFor(0.55);
    EXPECT_FALSE(package);

    // By two seconds after the catch the plane flies at twice its speed, level again.
    stepper.RunFor(0.2);
    // The fall's time plus 0.8 s have gone by since the catch, which has to cover the two seconds
    // of speed-up and rocking.
    EXPECT_FLOAT_EQ(plane.speed(), 2 * speed);
    EXPECT_FLOAT_EQ(plane.roll(), 0);
    EXPECT_EQ(shown.size(), 1u);
}

TEST_F(Planes, APackageCaughtJustBeforeItsPlaneEndsStillLandsAndPays) {
    PlaneObject& plane = spawner->SpawnPlane(false);
    engine::Ref<engine::SceneObject> planeObject(&plane.object());
    const double seconds = glm::distance(plane.transform().position(), plane.endPoint()) / plane.speed();
    stepper.RunFor(seconds - 0.1);
    ASSERT_TRUE(planeObject);
    BoxObject* box = plane.box();
    Touch(&plane.object());
    // The plane had 0.1 s of flight left, and the catch only makes it faster, so 0.3 s is enough
    // for it to reach its end.
    stepper.RunFor(0.3);
    EXPECT_FALSE(planeObject);
    // This brings the time since the catch to the fall plus 0.3 s. That is past the landing but
    // short of the half second after which the package is destroyed, so box may still be read
    // below.
    stepper.RunFor(BoxObject::FallSeconds(PlaneSpawner::Height));
    EXPECT_TRUE(box->opened());
    EXPECT_EQ(shown.size(), 1u);
}

TEST(PlaneFlightArea, PlanesAimAtTheMiddleOfTheStartingViewAndComeInFromOffScreen) {
    for (const int id : {0, 10}) {
        SCOPED_TRACE("city " + std::to_string(id));
        testing_support::FrameStepper stepper;
        engine::render3d::Camera::SetScreenSize(540, 960);
        const CityLayout layout = LoadCityLayout(id);
        // The builder holds the layout by reference, so the layout has to outlive the scene's
        // loading, which happens within this pass of the loop.
        engine::SceneManager::Register(50, "City", [&layout](engine::Scene& s) { BuildCityScene(s, layout); });
        engine::SceneManager::LoadScene(50, engine::LoadMode::Single);
        stepper.Frame();
        PlaneSpawner* spawner = PlaneSpawner::Instance;
        const engine::render3d::Camera* camera = engine::render3d::Camera::main();
        ASSERT_NE(spawner, nullptr);
        ASSERT_NE(camera, nullptr);
        // The centre is raised to flight height before projecting, because the planes aim at
        // points up there and the ground below would appear elsewhere on the screen.
        const glm::vec3 middle = camera->WorldToScreenPoint(spawner->Center + glm::vec3(0, PlaneSpawner::Height, 0));
        EXPECT_NEAR(middle.x, 270, 2);
        EXPECT_NEAR(middle.y, 480, 2);
        // Every aim point is on screen, every start point off it.
        const auto onScreen = [](glm::vec3 s) { return s.x >= 0 && s.x <= 540 && s.y >= 0 && s.y <= 960; };
        for (int i = 0; i < 100; ++i) {
            EXPECT_TRUE(onScreen(camera->WorldToScreenPoint(spawner->RandomCenterPoint())));
            EXPECT_FALSE(onScreen(camera->WorldToScreenPoint(spawner->RandomStartPoint())));
        }
    }
}

// The real chain in a headless city world: its first packages mission is reached and passed by
// catching packages, and the count survives a move to the next city and a prestige.
class PlanesInTheChain : public economy_test::EconomyWorld {};

TEST_F(PlanesInTheChain, AMoneyPackagePaysForTheSpeedTheCatchFoundNotTheSpeedUp) {
    ReplaceEconomyTables(economy_test::SmallTables({100}, {2}, {8}, 1, 3));
    OpenCity();
    Build(1, 1, 1);
    houses().Houses[0].SetPeople(60);
    const double income = game().MoneyPerSec();
    // Money is worth nothing without income, and the check below divides by it, so the test stops
    // here if the residents bring in none.
    ASSERT_GT(income, 0);
    PlaneSpawner::Random().Seed(9);
    PlaneSpawner& spawner = engine::CreateObject("PlaneSpawner").AddComponent<PlaneSpawner>();
    int money = 0;
    for (int i = 0; i < 20; ++i) {
        PlaneObject& plane = spawner.SpawnPlane(false);
        // Taken before the catch, since the speed afterwards is what the reward must not be based
        // on.
        const double speed = plane.speed();
        BoxObject* box = plane.box();
        ASSERT_TRUE(plane.Catch());
        if (box->reward.rewardType != RewardType::Money) continue;
        ++money;
        // 50 to 70 seconds of income at the speed before the catch (the doubled speed would pay 100 to 140).
        const double seconds = box->reward.Value / (income * speed / PlaneObject::MaxSpeed);
        EXPECT_GE(seconds, 50 - 1e-6);
        EXPECT_LE(seconds, 70 + 1e-6);
    }
    // Gold packages are skipped above, so this makes sure enough money ones were checked. With
    // gold at 0.15, about 17 of 20 are expected.
    EXPECT_GT(money, 10);
}

TEST_F(PlanesInTheChain, ThePackagesMissionIsPassedByCatchesAndTheCountIsKeptForEver) {
    ReplaceEconomyTables(economy_test::SmallTables({100}, {2}, {8}, 1, 3));
    OpenCity();
    MissionsManager& missions = *MissionsManager::instance;
    const auto packages = std::find_if(missions.Missions.begin(), missions.Missions.end(),
                                       [](const Mission& m) { return m.MissionType == MissionType::PackagesCaught; });
    ASSERT_NE(packages, missions.Missions.end());
    const int32_t packagesId = packages->ID;
    const int target = static_cast<int>(packages->Target);
    ASSERT_GE(target, 1);
    // Every mission with a lower ID is handed over as already completed, so that the next one
    // chosen is the packages mission.
    std::vector<MissionData> earlier;
    for (const Mission& m : missions.Missions)
        if (m.ID < packagesId) earlier.emplace_back(m.ID, true, 0);
    missions.SetUpMissions(earlier);
    missions.SetNewMission();
    ASSERT_EQ(missions.CurrentMission->ID, packagesId);

    PlaneSpawner::Random().Seed(3);
    PlaneSpawner& spawner = engine::CreateObject("PlaneSpawner").AddComponent<PlaneSpawner>();
    const auto catchOne = [&spawner] {
        PlaneObject& plane = spawner.SpawnPlane(false);
        engine::TouchInfo touch;
        touch.pickedObject = &plane.object();
        engine::Gestures::OnTouchStart.Invoke(touch);
    };
    // Progress is checked before each catch, so the mission must stay open through target - 1
    // catches and be reached by the last one exactly.
    for (int i = 0; i < target; ++i) {
        EXPECT_LT(missions.CalculateMissionProgress(), 1);
        catchOne();
    }
    EXPECT_GE(missions.CalculateMissionProgress(), 1);
    ASSERT_TRUE(missions.CompleteMission());
    EXPECT_EQ(missions.CurrentMission->ID, packagesId + 1);
    EXPECT_EQ(PlaneManager::CurrentPackagesCaught(), target);
    stepper.RunFor(2);  // the packages land and pay out
    SaveManager::Instance->Save();

    // The count has to come through two different moves: on to city 1, and then a prestige that
    // leads back to city 0.
    cities().LoadNextCityHack();
    ASSERT_TRUE(RunUntilCity(1));
    EXPECT_EQ(PlaneManager::CurrentPackagesCaught(), target);
    prestige().Prestige();
    ASSERT_TRUE(RunUntilCity(0));
    EXPECT_EQ(PlaneManager::CurrentPackagesCaught(), target);
}

}  // namespace
