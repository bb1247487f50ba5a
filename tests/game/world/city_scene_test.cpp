// Every shipped city scene: it builds from its layout without errors, holds one building per house,
// store and vehicle slot with unique ids, and a touch over each building or car picks it.
#include "game/world/city_scene.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/core/log.h"
#include "engine/render3d/components.h"
#include "engine/render3d/picking.h"
#include "engine/scene/object.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/transform.h"
#include "game/camera/zeb_cam.h"
#include "game/core/economy_tables.h"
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
        for (const VehicleObject* v : registry->VehiclesObjects)
            EXPECT_TRUE(picksAtCentre(v->object(), v->transform().position())) << v->object().name();
        // Open ground picks nothing.
        rig.setPosition({layout.bounds.xMin() - 30, 0, layout.bounds.yMin() - 30});
        EXPECT_EQ(engine::render3d::PickObject({270, 480}, TouchPickableLayers), nullptr);
    }
}

}  // namespace
