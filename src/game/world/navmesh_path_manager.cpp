// Looking paths up in their cache, computing them once over walkways and crossings.
#include "game/world/navmesh_path_manager.h"

#include "engine/core/log.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "game/world/buildings.h"
#include "game/world/city_navmesh.h"

namespace game {

namespace {
// Turns a pair of ids into a shared walking route in two stages. The ids are first resolved to
// world points through BuildingsManager, then the pair is looked up in that route's cache, and
// only a miss searches the mesh. Callers receive a pointer into the cache, not a copy. An end that
// cannot be resolved, or a search that falls short, gives nullptr and a log line that is written
// once per distinct text.
std::optional<glm::vec3> WalkwayOf(const PlotBuilding* building) {
    if (!building || !building->personDestinationPoint) return std::nullopt;
    return building->personDestinationPoint->transform().position();
}
}  // namespace

void NavmeshPathManager::awake() {
    Publish(Instance);
    _houseToBusinessPaths.clear();
    _tramToBusinessPaths.clear();
    pathsComputed_ = 0;
}

void NavmeshPathManager::LogOnce(const std::string& line) {
    if (logged_.insert(line).second) engine::Log(line);
}

// The key is the ordered id pair, so (2, 5) and (5, 2) are separate entries. The two points are
// used on a miss only; a later call with other points still gets the stored path.
const engine::nav::NavPath* NavmeshPathManager::Cached(std::deque<PathData>& cache, int32_t startId, int32_t targetId,
                                                       glm::vec3 from, glm::vec3 to, const char* route) {
    for (const PathData& p : cache)
        if (p.StartId == startId && p.TargetId == targetId) return &p.Path;
    std::optional<engine::nav::NavPath> path = PathBetween(from, to);
    // A partial path stops before the target, so it counts as no path. Failures are not stored:
    // the same pair is searched again on the next request, and only its log line is suppressed.
    if (!path || path->partial) {
        LogOnce(std::string("NavmeshPathManager: the walkways do not join ") + route + " " + std::to_string(startId) + " and " +
                std::to_string(targetId));
        return nullptr;
    }
    ++pathsComputed_;
    // Appending to a deque leaves references to its existing elements valid, which the pointers
    // already handed out depend on; a vector could move them.
    cache.push_back({startId, targetId, std::move(*path)});
    return &cache.back().Path;
}

std::optional<glm::vec3> NavmeshPathManager::HouseWalkway(int32_t houseId) {
    const BuildingsManager* b = BuildingsManager::Instance;
    const std::optional<glm::vec3> at = WalkwayOf(b ? b->HouseBuildingByHouseId(houseId) : nullptr);
    if (!at) LogOnce("NavmeshPathManager: no building for house " + std::to_string(houseId));
    return at;
}

const engine::nav::NavPath* NavmeshPathManager::GetHouseToBusinessPath(int32_t houseID, int32_t businessID) {
    const BuildingsManager* b = BuildingsManager::Instance;
    const std::optional<glm::vec3> from = HouseWalkway(houseID);
    const std::optional<glm::vec3> to = WalkwayOf(b ? b->BusinessBuildingByBusinessId(businessID) : nullptr);
    if (!to) LogOnce("NavmeshPathManager: no building for store " + std::to_string(businessID));
    if (!from || !to) return nullptr;
    return Cached(_houseToBusinessPaths, houseID, businessID, *from, *to, "house and store");
}

const engine::nav::NavPath* NavmeshPathManager::GetStationToHousePath(int32_t tramStardId, int32_t houseId) {
    const BuildingsManager* b = BuildingsManager::Instance;
    std::optional<glm::vec3> from;
    // With 3 start points the ids 0 to 2 pass; the entry itself may still be null.
    if (b && tramStardId >= 0 && static_cast<size_t>(tramStardId) < b->startPoints.size() && b->startPoints[tramStardId])
        from = b->startPoints[tramStardId]->position();
    else
        LogOnce("NavmeshPathManager: no station point " + std::to_string(tramStardId));
    const std::optional<glm::vec3> to = HouseWalkway(houseId);
    if (!from || !to) return nullptr;
    return Cached(_tramToBusinessPaths, tramStardId, houseId, *from, *to, "station point and house");
}

// The result may be partial, as that check is made in Cached.
std::optional<engine::nav::NavPath> NavmeshPathManager::PathBetween(glm::vec3 from, glm::vec3 to) const {
    if (!mesh) return std::nullopt;
    return mesh->FindPath(from, to, kCitizenAreaMask);
}

}  // namespace game
