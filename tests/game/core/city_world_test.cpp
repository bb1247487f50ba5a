// The city world: the saveable root and the order of its managers, and what they add to the
// state dump.
#include "game/core/city_world.h"

#include <gtest/gtest.h>

#include "economy_world.h"
#include "engine/app/state_dump.h"

namespace economy_test {
namespace {

// These tests look at the finished world of city 0 from outside, by its object tree and its JSON
// dump. The first stops right after loading, before any frame has run, because order and loaded
// slots must already be right then. The second runs the first frame, buys a few slots and lets
// every dumping object write into one shared JSON object.
class CityWorldTest : public EconomyWorld {};

TEST_F(CityWorldTest, TheManagersLoadInDependencyOrderUnderTheSaveableRoot) {
    LoadCity();
    engine::Scene* scene = engine::SceneManager::GetSceneByBuildIndex(CityManager::CitySceneOffset);
    ASSERT_NE(scene, nullptr);
    engine::SceneObject* root = scene->FindRoot("SaveableObjects");
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(SaveableObjects::Instance, root->GetComponent<SaveableObjects>());
    std::vector<std::string> names;
    for (size_t i = 0; i < root->childCount(); ++i) names.push_back(root->child(i)->name());
    // The comparison is exact, so adding or moving a manager in the world needs the same change
    // here. The order carries meaning: HousesManager takes its slots from the current city, which
    // CityManager must have loaded first.
    EXPECT_EQ(names, (std::vector<std::string>{"UpgradesManager", "CityManager", "GameManager", "GoldManager", "PeopleManager",
                                               "HousesManager", "BusinessesManager", "VehiclesManager", "PrestidgeManager",
                                               "MultipliersManager", "BoostsManager", "DailyRewardManager", "OfflineManager", "ParcelManager",
                                               "PlaneManager", "GiftsManager", "MissionsManager"}));
    EXPECT_NE(scene->FindRoot("Data"), nullptr);
    EXPECT_TRUE(SaveManager::Instance->Loaded());
    // Loading went through the city manager before the houses: they hold city 0's slots.
    EXPECT_EQ(houses().Houses.size(), 6u);
}

TEST_F(CityWorldTest, EachManagerDumpsItsDerivedFiguresUnderItsOwnName) {
    OpenCity();
    Build(2, 1, 1);
    houses().Houses[0].SetPeople(3.5);
    nlohmann::json out = nlohmann::json::object();
    // All objects write into the same JSON, so each needs a key of its own to avoid overwriting
    // another's figures.
    for (engine::IStateDump* d : engine::FindObjectsOfType<engine::IStateDump>()) d->DumpState(out);

    EXPECT_EQ(out["GameManager"]["MoneyPerSec"], game().MoneyPerSec());
    // The total is floored, 3.5 to 3, while the list per house below keeps the fraction and has an
    // entry for each slot, bought or not.
    EXPECT_EQ(out["PeopleManager"]["People"], 3);
    EXPECT_EQ(out["PeopleManager"]["MaxPromotion"], 200);
    EXPECT_EQ(out["PeopleManager"]["RunningPeople"], 0);
    EXPECT_EQ(out["HousesManager"]["HousesBuilt"], 2);
    EXPECT_EQ(out["HousesManager"]["PeopleCount"], nlohmann::json::array({3.5, 0, 0, 0, 0, 0}));
    EXPECT_EQ(out["BusinessesManager"]["BusinessesCapacity"], stores().BusinessesCapacity());
    EXPECT_EQ(out["BusinessesManager"]["CurrentBonusPerRunning"], 1);
    EXPECT_EQ(out["VehiclesManager"]["VehiclesBuilt"], 1);
    EXPECT_EQ(out["CityManager"]["CurrentCityID"], 0);
    EXPECT_EQ(out["CityManager"]["CityValue"], cities().CityValue());
    EXPECT_EQ(out["PrestidgeManager"]["PrestigePointsToCollect"], 0);
    EXPECT_EQ(out["GoldManager"]["Gold"], 0);
    EXPECT_EQ(out["UpgradesManager"]["Values"]["C_BonusPerRunningMax"], 2);
    // The save system dumps the persisted values at the top level.
    EXPECT_TRUE(out.contains("Money"));
    // Money is persisted, so it must not appear a second time among the manager's derived figures.
    EXPECT_FALSE(out["GameManager"].contains("Money"));
}

}  // namespace
}  // namespace economy_test
