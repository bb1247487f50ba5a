// Every city's walkable mesh joins the station to every house and every house to every store over
// walkways and crossings only, and the citizens' points lie on it.
#include "game/world/city_navmesh.h"

#include <gtest/gtest.h>

#include <string>

#include "game/core/economy_tables.h"
#include "game/world/city_layout.h"

namespace game {
namespace {

// Points are checked before routes, so a point that lies off the mesh is reported by itself and
// not only as a missing path.
TEST(CityNavMeshTest, EveryRouteOfEveryCityIsWalkable) {
    LoadEconomyTables();
    for (const City& city : GetEconomyTables().Cities) {
        SCOPED_TRACE("city " + std::to_string(city.ID));
        const CityLayout layout = LoadCityLayout(city.ID);
        const auto mesh = BuildCityNavMesh(layout);
        // An ASSERT in the test body ends the whole test, so the cities after this one are not
        // tried.
        ASSERT_NE(mesh, nullptr);
        // The ASSERT in here leaves only the lambda, and the remaining points are still checked.
        // Distance is taken in x and z alone, so a height difference between the point and the
        // mesh does not count.
        const auto onMesh = [&](glm::vec3 p, const std::string& what) {
            const auto near = mesh->ClosestPoint(p, kCitizenAreaMask);
            ASSERT_TRUE(near.has_value()) << what;
            EXPECT_LT(glm::distance(glm::vec2(near->x, near->z), glm::vec2(p.x, p.z)), 0.5f) << what;
        };
        // A returned path can still be partial, stopping short of its goal, so having a value is
        // not enough.
        const auto walkable = [&](glm::vec3 from, glm::vec3 to, const std::string& what) {
            const auto path = mesh->FindPath(from, to, kCitizenAreaMask);
            ASSERT_TRUE(path.has_value()) << what;
            EXPECT_FALSE(path->partial) << what;
        };
        for (const glm::vec3& start : layout.station.startPoints) onMesh(start, "a start point");
        for (const PlotLayout& p : layout.houses) onMesh(p.walkwayPoint, "house " + std::to_string(p.buildingId));
        for (const PlotLayout& p : layout.stores) onMesh(p.walkwayPoint, "store " + std::to_string(p.buildingId));
        // Start points carry no id, so the index names them in the message.
        for (size_t s = 0; s < layout.station.startPoints.size(); ++s)
            for (const PlotLayout& h : layout.houses)
                walkable(layout.station.startPoints[s], h.walkwayPoint, "station " + std::to_string(s) + " to house " + std::to_string(h.buildingId));
        for (const PlotLayout& h : layout.houses)
            for (const PlotLayout& b : layout.stores)
                walkable(h.walkwayPoint, b.walkwayPoint, "house " + std::to_string(h.buildingId) + " to store " + std::to_string(b.buildingId));
    }
}

}  // namespace
}  // namespace game
