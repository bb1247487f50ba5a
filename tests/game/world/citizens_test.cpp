// Citizens in a real city: newcomers after promotions run to their house and enter it, the pool
// grows only when every citizen is busy, six touches give up once, walkers share their route,
// routes are forgotten with their city, and nothing is sent or counted where no route exists.
#include "game/world/citizens.h"

#include <gtest/gtest.h>

#include <set>

#include "../core/economy_world.h"
#include "engine/core/random.h"
#include "engine/input/gestures.h"
#include "engine/nav/nav_agent.h"
#include "engine/scene/transform.h"
#include "engine/tween/tweens.h"
#include "game/world/buildings.h"
#include "game/world/city_layout.h"
#include "game/world/city_scene.h"
#include "game/world/navmesh_path_manager.h"
#include "game/world/person_pool.h"

using namespace game;

namespace {

constexpr int kCharactersScene = 2;

class CitizensTest : public economy_test::EconomyWorld {
protected:
    void SetUp() override {
        EconomyWorld::SetUp();
        engine::Random::Seed(3);  // station points and speeds drawn the same every run
        engine::Gestures::Reset();
        for (int city : {0, 1})
            engine::SceneManager::Register(CityManager::CitySceneOffset + city, "City " + std::to_string(city), [city](engine::Scene& s) {
                BuildCityWorld(s);
                BuildCityScene(s, LoadCityLayout(city));
            });
        engine::SceneManager::Register(kCharactersScene, "Characters", [](engine::Scene& s) { BuildCharactersScene(s); });
        engine::SceneManager::LoadScene(kCharactersScene, engine::LoadMode::Additive);
    }
    void TearDown() override {
        engine::Tweens::KillAll();
        engine::Gestures::Reset();
        EconomyWorld::TearDown();
    }

    // City `id` open with its first `count` houses bought.
    void OpenWithHouses(int id, int count) {
        OpenCity(id);
        const CityLayout layout = LoadCityLayout(id);
        game().Money = 1e30;
        for (int i = 0; i < count; ++i) ASSERT_TRUE(houses().BuildHouse(layout.houses[static_cast<size_t>(i)].buildingId));
        stepper.Frame();
    }
    static PersonPool& pool() { return *PersonPool::Instance; }
    static std::vector<PersonObject*> ActiveNewcomers() {
        std::vector<PersonObject*> out;
        for (PersonObject* p : pool().PeoplePool)
            if (p->object().activeSelf()) out.push_back(p);
        return out;
    }
    static HouseData& HouseRecord(int32_t id) {
        for (HouseData& h : houses().Houses)
            if (h.ID == id) return h;
        throw std::runtime_error("no such house");
    }
};

TEST_F(CitizensTest, NewcomersRunToTheirHouseAndEnterIt) {
    OpenWithHouses(0, 3);
    ASSERT_NE(PersonPool::Instance, nullptr);
    EXPECT_EQ(pool().PeoplePool.size(), 1u);  // one of each at wake
    EXPECT_EQ(pool().WalkingPeoplePool.size(), 1u);
    for (int i = 0; i < 5; ++i) people().Promote();
    EXPECT_EQ(people().RunningPeople, 5);
    ASSERT_EQ(ActiveNewcomers().size(), 5u);
    const PersonObject* first = ActiveNewcomers()[0];
    const glm::vec3 start = first->transform().position();
    const HouseBuilding* home = BuildingsManager::Instance->HouseBuildingByHouseId(first->DestinationHouseId);
    ASSERT_NE(home, nullptr);
    stepper.RunFor(0.5);
    EXPECT_GT(glm::distance(first->transform().position(), start), 4.0f);  // 10 to 20 units a second
    EXPECT_EQ(first->State(), "running");

    // It stops at the walkway, no longer counted as running, and walks in at the door.
    ASSERT_TRUE(stepper.RunUntil([first] { return first->State() == "walking-in"; }, 60 * 60));
    EXPECT_LT(glm::distance(first->transform().position(), home->personDestinationPoint->transform().position()), 1.0f);
    glm::vec3 last = first->transform().position();
    while (first->object().activeSelf()) {
        last = first->transform().position();
        stepper.Frame();
    }
    EXPECT_LT(glm::distance(last, home->personDestinationPoint2->transform().position()), 0.3f);
    ASSERT_TRUE(stepper.RunUntil([] { return ActiveNewcomers().empty(); }, 60 * 60));
    EXPECT_EQ(people().RunningPeople, 0);
    EXPECT_EQ(pool().PeoplePool.size(), 5u);  // the largest number ever active at once

    // The next wave reuses them: the pool does not grow for fewer than five.
    for (int i = 0; i < 3; ++i) people().Promote();
    EXPECT_EQ(pool().PeoplePool.size(), 5u);
    EXPECT_EQ(ActiveNewcomers().size(), 3u);
}

TEST_F(CitizensTest, ABusyPoolGrowsByOneFromTheNextTemplate) {
    OpenWithHouses(0, 1);
    ASSERT_EQ(pool().PeoplePool.size(), 1u);
    EXPECT_EQ(pool()._currentPersonTemplate, 0);
    people().Promote();  // takes the one made at wake
    EXPECT_EQ(pool().PeoplePool.size(), 1u);
    people().Promote();  // all busy: exactly one more, from template 1
    ASSERT_EQ(pool().PeoplePool.size(), 2u);
    EXPECT_EQ(pool()._currentPersonTemplate, 1);
    EXPECT_EQ(pool().PeoplePool[1]->colorVariant, pool()._personTemplates[1].colorVariant);
    // Templates wrap round to the first.
    const size_t templates = pool()._personTemplates.size();
    for (size_t i = 2; i < templates + 1; ++i) pool().NextPerson()->object().SetActive(true);
    EXPECT_EQ(pool()._currentPersonTemplate, 0);
}

// Touches 1, 2 flinch, 3 sits, 4, 5 flinch, 6 gives up; later touches give up nothing more.
TEST_F(CitizensTest, SixTouchesGiveUpOnceAndEveryTouchCounts) {
    OpenWithHouses(0, 1);
    people().Promote();
    ASSERT_EQ(ActiveNewcomers().size(), 1u);
    PersonObject& p = *ActiveNewcomers()[0];
    HouseData& house = HouseRecord(p.DestinationHouseId);
    ASSERT_DOUBLE_EQ(house.PeopleCount, 1);
    const double taps = people().PeopleTaps;
    struct Step {
        const char* clip;
        int running;
        double residents;
    };
    const Step steps[] = {{Citizen::DamageAnimation, 1, 1}, {Citizen::DamageAnimation, 1, 1}, {Citizen::SitAnimation, 1, 1},
                          {Citizen::DamageAnimation, 1, 1}, {Citizen::DamageAnimation, 1, 1}, {Citizen::DamageAnimation, 0, 0}};
    int touch = 0;
    for (const Step& s : steps) {
        ++touch;
        // Through the touch listener, as a finger coming down on the figure.
        engine::TouchInfo t;
        t.pickedObject = &p.object();
        engine::Gestures::OnTouchStart.Invoke(t);
        if (touch < 6) EXPECT_EQ(p.animator().clip(), s.clip) << "touch " << touch;
        EXPECT_EQ(people().RunningPeople, s.running) << "touch " << touch;
        EXPECT_DOUBLE_EQ(house.PeopleCount, s.residents) << "touch " << touch;
        EXPECT_DOUBLE_EQ(people().PeopleTaps, taps + touch);
        stepper.RunFor(0.05);
    }
    EXPECT_TRUE(p.returning());
    EXPECT_EQ(p.State(), "leaving");
    // Six more touches: counted, but the house keeps its residents (none left to lose anyway, and
    // a second newcomer moving in must not be taken away by the first one's touches).
    house.PeopleCount = 3;
    for (int i = 0; i < 6; ++i) p.Touch();
    EXPECT_DOUBLE_EQ(house.PeopleCount, 3);
    EXPECT_EQ(people().RunningPeople, 0);
    EXPECT_DOUBLE_EQ(people().PeopleTaps, taps + 12);
    // It runs back to the first station point and goes.
    ASSERT_TRUE(stepper.RunUntil([&p] { return !p.object().activeSelf(); }, 60 * 30));
    EXPECT_LT(glm::distance(p.transform().position(), pool().startPoints()[0]), 1.0f);
}

TEST_F(CitizensTest, AWalkerGivingUpTriplesItsSpeedOnceAndSkipsTheDoor) {
    OpenWithHouses(0, 1);
    const CityLayout layout = LoadCityLayout(0);
    ASSERT_TRUE(stores().BuildBusiness(layout.stores[0].buildingId));
    const int32_t houseId = houses().Houses[0].ID;
    pool().SendWalker(houseId);
    WalkingPersonObject& w = *pool().WalkingPeoplePool[0];
    ASSERT_TRUE(w.object().activeSelf());
    EXPECT_EQ(w.State(), "stepping-out");
    ASSERT_TRUE(stepper.RunUntil([&w] { return w.moving(); }, 600));
    const float speed = w.currentSpeed();
    EXPECT_GE(speed, 5);
    EXPECT_LT(speed, 10);
    for (int i = 0; i < 12; ++i) w.Touch();
    stepper.RunFor(8);  // past the sit and the flinches
    EXPECT_FLOAT_EQ(w.currentSpeed(), speed * 3);
    EXPECT_FLOAT_EQ(w.agent()->speed, speed * 3);
    EXPECT_EQ(w.State(), "hurrying");
    ASSERT_TRUE(stepper.RunUntil([&w] { return !w.object().activeSelf(); }, 60 * 60));
    const BusinessBuilding* store = BuildingsManager::Instance->BusinessBuildingByBusinessId(w.DestinationBusinessId);
    ASSERT_NE(store, nullptr);
    // Gone at the walkway, not at the door.
    EXPECT_LT(glm::distance(w.transform().position(), store->personDestinationPoint->transform().position()), 1.0f);

    // A second walker on the same route computes nothing new.
    const int computed = NavmeshPathManager::Instance->pathsComputed();
    pool().SendWalker(houseId);
    EXPECT_TRUE(pool().WalkingPeoplePool[0]->object().activeSelf());
    EXPECT_EQ(NavmeshPathManager::Instance->pathsComputed(), computed);
}

TEST_F(CitizensTest, RoutesAreForgottenWithTheirCityAndCitizensClearedOnAMove) {
    OpenWithHouses(0, 1);
    people().Promote();
    const NavmeshPathManager* first = NavmeshPathManager::Instance;
    ASSERT_EQ(first->tramToBusinessPaths().size(), 1u);
    const PathData kept = first->tramToBusinessPaths()[0];
    ASSERT_EQ(ActiveNewcomers().size(), 1u);

    cities().LoadCityFromCloud(1);  // a move to another city
    EXPECT_TRUE(ActiveNewcomers().empty());
    ASSERT_TRUE(RunUntilCity(1));
    stepper.Frame();
    game().Money = 1e30;
    ASSERT_TRUE(houses().BuildHouse(LoadCityLayout(1).houses[0].buildingId));
    ASSERT_NE(NavmeshPathManager::Instance, nullptr);
    EXPECT_TRUE(NavmeshPathManager::Instance->tramToBusinessPaths().empty());
    EXPECT_TRUE(NavmeshPathManager::Instance->houseToBusinessPaths().empty());
    // The same ids now give the new city's route, from its own station.
    const engine::nav::NavPath* path = NavmeshPathManager::Instance->GetStationToHousePath(kept.StartId, kept.TargetId);
    ASSERT_NE(path, nullptr);
    const CityLayout layout = LoadCityLayout(1);
    EXPECT_LT(glm::distance(path->corners.front(), layout.station.startPoints[static_cast<size_t>(kept.StartId)]), 0.5f);
    EXPECT_GT(glm::distance(path->corners.front(), kept.Path.corners.front()), 0.5f);

    people().Promote();
    EXPECT_EQ(ActiveNewcomers().size(), 1u);
    PrestidgeManager::OnPrestige.Invoke();
    EXPECT_TRUE(ActiveNewcomers().empty());
}

TEST_F(CitizensTest, NewcomersArriveAtEveryStationPointTheLastIncluded) {
    OpenWithHouses(0, 1);
    const int32_t houseId = houses().Houses[0].ID;
    for (int i = 0; i < 80; ++i) pool().SpawnPerson(houseId);
    std::set<int32_t> used;
    for (const PathData& p : NavmeshPathManager::Instance->tramToBusinessPaths()) used.insert(p.StartId);
    const int points = static_cast<int>(pool().startPoints().size());
    ASSERT_GT(points, 1);
    EXPECT_EQ(used.size(), static_cast<size_t>(points));
    EXPECT_TRUE(used.count(points - 1));
    EXPECT_EQ(people().RunningPeople, 80);
}

TEST_F(CitizensTest, NoRouteSendsNobodyAndCountsNothing) {
    OpenWithHouses(0, 1);
    // A house id with no building: logged once, nobody sent.
    pool().SpawnPerson(9999);
    pool().SpawnPerson(9999);
    EXPECT_TRUE(ActiveNewcomers().empty());
    EXPECT_EQ(people().RunningPeople, 0);
    int lines = 0;
    for (const std::string& line : log.lines()) lines += line.find("9999") != std::string::npos;
    EXPECT_EQ(lines, 1);

    // No station point at all.
    BuildingsManager::Instance->startPoints.clear();
    pool().RefreshStartPoints();
    people().Promote();
    EXPECT_TRUE(ActiveNewcomers().empty());
    EXPECT_EQ(people().RunningPeople, 0);
}

TEST(HouseRecord, AGiveUpNeverTakesAHouseBelowNone) {
    const struct {
        double before, after;
    } cases[] = {{3, 2}, {1, 0}, {0.5, 0}, {0, 0}};
    for (const auto& c : cases) {
        HouseData h;
        h.PeopleCount = c.before;
        h.RemoveWhenReturning();
        EXPECT_DOUBLE_EQ(h.PeopleCount, c.after) << c.before;
    }
}

}  // namespace
