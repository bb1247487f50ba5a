// The walkable mesh of a city, built from its layout's walk areas when the city loads.
#pragma once

#include <memory>

#include "engine/nav/nav_mesh.h"

namespace game {

struct CityLayout;

// Citizens walk on walkways (area 0) and the two kinds of crossing (areas 3 and 4).
inline constexpr uint16_t kCitizenAreaMask = engine::nav::AreaBit(0) | engine::nav::AreaBit(3) | engine::nav::AreaBit(4);

// The walk areas as ground triangles, each tagged with its area.
engine::nav::NavMeshSource WalkAreasSource(const CityLayout& layout);
// The mesh over the walk areas; nullptr (logged) when there are none.
std::unique_ptr<engine::nav::NavMesh> BuildCityNavMesh(const CityLayout& layout);

}  // namespace game
