// The walkable mesh: building it for the city with the most walk areas, and one path query from
// the station to a house (what a newcomer's first trip to that house costs).
#include <benchmark/benchmark.h>

#include "game/world/city_layout.h"
#include "game/world/city_navmesh.h"

namespace {

constexpr int kLargestCity = 10;  // the most walk area polygons

void BM_NavMeshBuildLargestCity(benchmark::State& state) {
    const game::CityLayout layout = game::LoadCityLayout(kLargestCity);
    for (auto _ : state) {
        auto mesh = game::BuildCityNavMesh(layout);
        benchmark::DoNotOptimize(mesh);
    }
}
BENCHMARK(BM_NavMeshBuildLargestCity)->Unit(benchmark::kMillisecond);

// Station start points to every house in turn, then every house to every store.
void BM_NavMeshPathQuery(benchmark::State& state) {
    const game::CityLayout layout = game::LoadCityLayout(kLargestCity);
    const auto mesh = game::BuildCityNavMesh(layout);
    std::vector<std::pair<glm::vec3, glm::vec3>> trips;
    for (const glm::vec3& s : layout.station.startPoints)
        for (const game::PlotLayout& h : layout.houses) trips.emplace_back(s, h.walkwayPoint);
    for (const game::PlotLayout& h : layout.houses)
        for (const game::PlotLayout& b : layout.stores) trips.emplace_back(h.walkwayPoint, b.walkwayPoint);
    size_t i = 0;
    for (auto _ : state) {
        const auto& [from, to] = trips[i++ % trips.size()];
        auto path = mesh->FindPath(from, to, game::kCitizenAreaMask);
        benchmark::DoNotOptimize(path);
    }
}
BENCHMARK(BM_NavMeshPathQuery)->Unit(benchmark::kMicrosecond);

}  // namespace
