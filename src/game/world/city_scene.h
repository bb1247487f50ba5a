// Building a city scene from its layout: ground, roads, buildings with their two looks, garages with
// their cars, the bank, the station, the camera rig, the light, the plane spawner, and the scene's helpers.
#pragma once

#include <cstdint>

#include "engine/physics/physics.h"

namespace engine {
class Scene;
}

namespace game {

struct CityLayout;

// Layers of the city's colliders. Touches pick buildings, cars, citizens and planes; the camera grabs the ground.
inline constexpr int kGroundLayer = 8;
inline constexpr int kBuildingsLayer = 9;
inline constexpr int kVehiclesLayer = 10;
inline constexpr int kCitizensLayer = 11;
inline constexpr int kPlanesLayer = 12;
inline constexpr uint32_t TouchPickableLayers = engine::physics::LayerBit(kBuildingsLayer) |
                                                engine::physics::LayerBit(kVehiclesLayer) |
                                                engine::physics::LayerBit(kCitizensLayer) |
                                                engine::physics::LayerBit(kPlanesLayer);

// Adds the city's objects to `scene` (they wake when the scene activates).
void BuildCityScene(engine::Scene& scene, const CityLayout& layout);

}  // namespace game
