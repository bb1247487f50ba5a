// Building the saveable root of a city world.
#include "game/core/city_world.h"

#include "engine/scene/object.h"
#include "engine/scene/scene.h"
#include "game/core/businesses_manager.h"
#include "game/core/city_manager.h"
#include "game/core/data.h"
#include "game/core/game_manager.h"
#include "game/core/gold_manager.h"
#include "game/core/houses_manager.h"
#include "game/core/missions_manager.h"
#include "game/core/people_manager.h"
#include "game/core/prestidge_manager.h"
#include "game/core/vehicles_manager.h"
#include "game/persistence/saveable_objects.h"
#include "game/progression/boosts_manager.h"
#include "game/progression/daily_reward_manager.h"
#include "game/progression/multipliers_manager.h"
#include "game/progression/offline_manager.h"
#include "game/progression/gifts_manager.h"
#include "game/progression/parcel_manager.h"
#include "game/progression/plane_manager.h"
#include "game/progression/upgrades_manager.h"

namespace game {

namespace {
// Assembles the object tree that holds a city's economy: a root carrying SaveableObjects, one
// named child per manager beneath it, and a separate Data object beside it. BuildCityWorld makes
// the root first and hands it to AddManager, which creates the child and attaches a single manager
// component. The order of the calls is the order of the children, so moving a line changes the
// load order.
template <class Manager>
void AddManager(engine::SceneObject& root, const char* name) {
    root.CreateChild(name).AddComponent<Manager>();
}
}  // namespace

void BuildCityWorld(engine::Scene& scene) {
    engine::SceneObject& root = scene.CreateObject("SaveableObjects");
    root.AddComponent<SaveableObjects>();
    // Slot capacities and reduced build costs are products with UpgradesManager::Get, so restored
    // research has to be in place before the houses, stores and vehicles use them.
    AddManager<UpgradesManager>(root, "UpgradesManager");
    // The slot lists are cut from the tables by city ID, so the current city must be known before
    // they are restored.
    AddManager<CityManager>(root, "CityManager");
    AddManager<GameManager>(root, "GameManager");
    AddManager<GoldManager>(root, "GoldManager");
    AddManager<PeopleManager>(root, "PeopleManager");
    AddManager<HousesManager>(root, "HousesManager");
    AddManager<BusinessesManager>(root, "BusinessesManager");
    AddManager<VehiclesManager>(root, "VehiclesManager");
    AddManager<PrestidgeManager>(root, "PrestidgeManager");
    AddManager<MultipliersManager>(root, "MultipliersManager");  // after research: durations read it
    AddManager<BoostsManager>(root, "BoostsManager");
    AddManager<DailyRewardManager>(root, "DailyRewardManager");
    AddManager<OfflineManager>(root, "OfflineManager");
    AddManager<ParcelManager>(root, "ParcelManager");
    AddManager<PlaneManager>(root, "PlaneManager");
    AddManager<GiftsManager>(root, "GiftsManager");
    AddManager<MissionsManager>(root, "MissionsManager");  // last: it reads the others' counters
    // Created on the scene and not under the root: it holds scene settings, not progress.
    scene.CreateObject("Data").AddComponent<Data>();
}

}  // namespace game
