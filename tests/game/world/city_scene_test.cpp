// Every shipped city scene: it builds from its layout without errors, holds one building per house,
// store and vehicle slot with unique ids, and a touch over each building or car picks it.
#include "game/world/city_scene.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/physics/physics.h"
#include "engine/scene/find.h"
#include "engine/render3d/components.h"
#include "engine/render3d/picking.h"
#include "engine/scene/object.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/transform.h"
#include "game/camera/zeb_cam.h"
#include "game/core/economy_tables.h"
#include "game/core/vehicles_manager.h"
#include "game/world/buildings.h"
#include "game/world/city_layout.h"
#include "game/world/vehicle_object.h"
#include "support/frame_stepper.h"

using namespace game;

namespace {

// The building the object belongs to (itself or a parent), or nullptr.
const engine::SceneObject* Owner(const engine::SceneObject* picked, const engine::SceneObject& building) {
    for (const engine::SceneObject* o = picked; o; o = o->parent())
        if (o == &building) return o;
    return nullptr;
}

TEST(CityScenes, EveryCityBuildsWithOneBuildingPerSlotAndEachOneCanBeTapped) {
    const EconomyTables& tables = GetEconomyTables();
    for (const City& city : tables.Cities) {
        SCOPED_TRACE("city " + std::to_string(city.ID));
        testing_support::FrameStepper stepper;
        engine::LogCapture log;
        engine::render3d::Camera::SetScreenSize(540, 960);
        const CityLayout layout = LoadCityLayout(city.ID);
        engine::SceneManager::Register(50, "City", [&layout](engine::Scene& s) { BuildCityScene(s, layout); });
        engine::SceneManager::LoadScene(50, engine::LoadMode::Single);
        stepper.Frame();
        EXPECT_FALSE(log.contains("Exception")) << (log.lines().empty() ? "" : log.lines().front());

        const BuildingsManager* registry = BuildingsManager::Instance;
        ASSERT_NE(registry, nullptr);
        EXPECT_EQ(registry->HouseBuildings.size(), static_cast<size_t>(city.Buildings));
        EXPECT_EQ(registry->BusinessBuildings.size(), static_cast<size_t>(city.Buildings));
        EXPECT_EQ(registry->VehiclesObjects.size(), static_cast<size_t>(city.Buildings));
        EXPECT_NE(registry->bankBuilding, nullptr);
        EXPECT_FALSE(registry->startPoints.empty());
        std::set<int32_t> ids;
        for (const auto* b : registry->HouseBuildings) ids.insert(b->BuildingId);
        for (const auto* b : registry->BusinessBuildings) ids.insert(b->BuildingId);
        for (const auto* v : registry->VehiclesObjects) ids.insert(v->BuildingId);
        EXPECT_EQ(ids.size(), static_cast<size_t>(3 * city.Buildings));
        ASSERT_NE(ZEBCam::Instance, nullptr);
        ASSERT_EQ(engine::render3d::Camera::main(), ZEBCam::Instance->Camera());

        // With the camera over a building, the middle of the screen picks it.
        engine::Transform& rig = ZEBCam::Instance->transform();
        const auto picksAtCentre = [&](const engine::SceneObject& building, glm::vec3 at) {
            rig.setPosition({at.x, 0, at.z});
            return Owner(engine::render3d::PickObject({270, 480}, TouchPickableLayers), building) != nullptr;
        };
        for (const PlotBuilding* b : registry->HouseBuildings)
            EXPECT_TRUE(picksAtCentre(b->object(), b->transform().position())) << b->object().name();
        for (const PlotBuilding* b : registry->BusinessBuildings)
            EXPECT_TRUE(picksAtCentre(b->object(), b->transform().position())) << b->object().name();
        // A parked car stands in its garage, whose frame takes the taps for its cars.
        for (const VehicleObject* v : registry->VehiclesObjects)
            EXPECT_TRUE(picksAtCentre(v->object(), v->transform().position()) ||
                        picksAtCentre(*v->object().parent(), v->transform().position()))
                << v->object().name();
        // Open ground picks nothing.
        rig.setPosition({layout.bounds.xMin() - 30, 0, layout.bounds.yMin() - 30});
        EXPECT_EQ(engine::render3d::PickObject({270, 480}, TouchPickableLayers), nullptr);
    }
}

// What the first minutes showed: the coin marker stayed on bought buildings, the garages' own
// cones never came up with the vehicle warnings, and a parked car was a target of about 25 px that
// a finger seldom hit, while the garage around it took no taps at all.
TEST(CityScenes, CoinsBelongToThePlotsGarageConesWarnAndCarsAreFingerSizedTargets) {
    testing_support::FrameStepper stepper;
    engine::render3d::Camera::SetScreenSize(540, 960);
    const CityLayout layout = LoadCityLayout(0);
    engine::SceneManager::Register(50, "City", [&layout](engine::Scene& s) { BuildCityScene(s, layout); });
    engine::SceneManager::LoadScene(50, engine::LoadMode::Single);
    stepper.Frame();
    const BuildingsManager* registry = BuildingsManager::Instance;
    ASSERT_NE(registry, nullptr);

    for (const PlotBuilding* b : registry->HouseBuildings)
        EXPECT_NE(Owner(&b->coinRenderer->object(), *b->notBuilt), nullptr) << b->object().name();
    for (const PlotBuilding* b : registry->BusinessBuildings)
        EXPECT_NE(Owner(&b->coinRenderer->object(), *b->notBuilt), nullptr) << b->object().name();

    const std::vector<ParkingBuilding*> garages = engine::FindObjectsOfType<ParkingBuilding>();
    ASSERT_FALSE(garages.empty());
    VehiclesManager::OnVehicleCapacityWarningON.Invoke();
    for (const ParkingBuilding* g : garages)
        for (const InfoCone* cone : g->GetComponentsInChildren<InfoCone>(true))
            EXPECT_TRUE(cone->object().activeSelf()) << cone->object().name();
    VehiclesManager::OnVehicleCapacityWargningOFF.Invoke();
    for (const ParkingBuilding* g : garages)
        for (const InfoCone* cone : g->GetComponentsInChildren<InfoCone>(true))
            EXPECT_FALSE(cone->object().activeSelf()) << cone->object().name();

    // Each car alone (its neighbours and the garage's frame out of the way), the camera over it at
    // the start zoom: touches 22 px from its middle, a finger's width across, still pick it.
    engine::Transform& rig = ZEBCam::Instance->transform();
    const engine::render3d::Camera* camera = engine::render3d::Camera::main();
    for (ParkingBuilding* g : garages) g->GetComponent<engine::physics::BoxCollider>()->setEnabled(false);
    for (VehicleObject* car : registry->VehiclesObjects) {
        SCOPED_TRACE(car->object().name());
        for (VehicleObject* other : registry->VehiclesObjects) other->object().SetActive(other == car);
        const glm::vec3 at = car->transform().position();
        rig.setPosition({at.x, 0, at.z});
        const glm::vec2 middle(camera->WorldToScreenPoint(at));
        for (const glm::vec2 offset : {glm::vec2(0, 0), glm::vec2(-22, 0), glm::vec2(22, 0), glm::vec2(0, -22), glm::vec2(0, 22)})
            EXPECT_EQ(engine::render3d::PickObject(middle + offset, TouchPickableLayers), &car->object())
                << "offset " << offset.x << ", " << offset.y;
    }
    for (VehicleObject* car : registry->VehiclesObjects) car->object().SetActive(true);
    for (ParkingBuilding* g : garages) g->GetComponent<engine::physics::BoxCollider>()->setEnabled(true);

    // A tap on the garage's frame stands for a car: with none for sale (no economy here), the
    // parked car nearest the finger.
    for (const ParkingBuilding* g : garages) {
        const glm::vec3 at = g->transform().position();
        rig.setPosition({at.x, 0, at.z});
        EXPECT_EQ(engine::render3d::PickObject({270, 480}, TouchPickableLayers), &g->object());
        for (VehicleObject* car : g->vehicleObjects())
            EXPECT_EQ(g->CarForTap(glm::vec2(camera->WorldToScreenPoint(car->transform().position()))), car);
    }
}

}  // namespace
