// Walk area polygons to ground triangles, and the mesh over them.
#include "game/world/city_navmesh.h"

#include "game/world/city_layout.h"
#include "engine/geometry/polygon.h"

namespace game {

engine::nav::NavMeshSource WalkAreasSource(const CityLayout& layout) {
    engine::nav::NavMeshSource source;
    for (const AreaLayout& area : layout.areas) {
        if (area.area < 0 || area.area >= engine::nav::kMaxAreas) continue;
        const uint32_t base = static_cast<uint32_t>(source.vertices.size());
        for (const glm::vec2& p : area.polygon) source.vertices.emplace_back(p.x, 0.0f, p.y);
        const std::vector<uint32_t> triangles = engine::TriangulatePolygon(area.polygon);
        for (uint32_t i : triangles) source.indices.push_back(base + i);
        source.areas.insert(source.areas.end(), triangles.size() / 3, static_cast<uint8_t>(area.area));
    }
    return source;
}

std::unique_ptr<engine::nav::NavMesh> BuildCityNavMesh(const CityLayout& layout) {
    engine::nav::NavMeshSettings settings;
    // Paths keep a figure's half width off the kerbs (walkways are 1.5 wide).
    settings.agentRadius = 0.3f;
    return engine::nav::NavMesh::Build(WalkAreasSource(layout), settings);
}

}  // namespace game
