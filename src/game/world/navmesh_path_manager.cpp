// Looking paths up in their cache, computing them once over walkways and crossings.
#include "game/world/navmesh_path_manager.h"

#include "engine/core/log.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "game/world/buildings.h"
#include "game/world/city_navmesh.h"

namespace game {

namespace {
std::optional<glm::vec3> WalkwayOf(const PlotBuilding* building) {
    if (!building || !building->personDestinationPoint) return std::nullopt;
    return building->personDestinationPoint->transform().position();
}
}  // namespace

void NavmeshPathManager::awake() {
    Instance = this;
    _houseToBusinessPaths.clear();
    _tramToBusinessPaths.clear();
    pathsComputed_ = 0;
}

void NavmeshPathManager::onDestroy() {
    if (Instance == this) Instance = nullptr;
}

void NavmeshPathManager::LogOnce(const std::string& line) {
    if (logged_.insert(line).second) engine::Log(line);
}

const engine::nav::NavPath* NavmeshPathManager::Cached(std::deque<PathData>& cache, int32_t startId, int32_t targetId,
                                                       const std::optional<glm::vec3>& from, const std::optional<glm::vec3>& to,
                                                       const char* route) {
    for (const PathData& p : cache)
        if (p.StartId == startId && p.TargetId == targetId) return &p.Path;
    const std::string what = std::string("NavmeshPathManager: no path ") + route + " " + std::to_string(startId) + " to " +
                             std::to_string(targetId);
    if (!from || !to) {
        LogOnce(what + ": no such building");
        return nullptr;
    }
    std::optional<engine::nav::NavPath> path = PathBetween(*from, *to);
    if (!path || path->partial) {
        LogOnce(what + ": the walkways do not join them");
        return nullptr;
    }
    ++pathsComputed_;
    cache.push_back({startId, targetId, std::move(*path)});
    return &cache.back().Path;
}

const engine::nav::NavPath* NavmeshPathManager::GetHouseToBusinessPath(int32_t houseID, int32_t businessID) {
    const BuildingsManager* b = BuildingsManager::Instance;
    return Cached(_houseToBusinessPaths, houseID, businessID, WalkwayOf(b ? b->HouseBuildingByHouseId(houseID) : nullptr),
                  WalkwayOf(b ? b->BusinessBuildingByBusinessId(businessID) : nullptr), "from house");
}

const engine::nav::NavPath* NavmeshPathManager::GetStationToHousePath(int32_t tramStardId, int32_t houseId) {
    const BuildingsManager* b = BuildingsManager::Instance;
    std::optional<glm::vec3> start;
    if (b && tramStardId >= 0 && static_cast<size_t>(tramStardId) < b->startPoints.size() && b->startPoints[tramStardId])
        start = b->startPoints[tramStardId]->position();
    return Cached(_tramToBusinessPaths, tramStardId, houseId, start, WalkwayOf(b ? b->HouseBuildingByHouseId(houseId) : nullptr),
                  "from station point");
}

std::optional<engine::nav::NavPath> NavmeshPathManager::PathBetween(glm::vec3 from, glm::vec3 to) const {
    if (!mesh) return std::nullopt;
    return mesh->FindPath(from, to, kCitizenAreaMask);
}

}  // namespace game
