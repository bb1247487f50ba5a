// The citizens' routes of a city: its walkable mesh and the two caches of paths, station to house
// and house to store, each computed once and shared by every citizen on that route.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <deque>

#include <glm/glm.hpp>

#include "engine/nav/nav_mesh.h"
#include "engine/scene/component.h"

namespace game {

struct PathData {
    int32_t StartId = 0;
    int32_t TargetId = 0;
    engine::nav::NavPath Path;
};

// One per city scene: its mesh and caches go with the city, so ids of one city never find the
// paths of another. Cached paths keep their place (a deque) for as long as the city lives.
class NavmeshPathManager : public engine::Component {
public:
    static inline NavmeshPathManager* Instance = nullptr;

    std::unique_ptr<engine::nav::NavMesh> mesh;

    // From the house's walkway point to the store's; nullptr when either has no building or no path
    // joins them (logged once per missing building or pair).
    const engine::nav::NavPath* GetHouseToBusinessPath(int32_t houseID, int32_t businessID);
    // From the station's start point `tramStardId` to the house's walkway point; nullptr as above.
    const engine::nav::NavPath* GetStationToHousePath(int32_t tramStardId, int32_t houseId);
    // A path not kept (a citizen leaving from wherever it stands).
    std::optional<engine::nav::NavPath> PathBetween(glm::vec3 from, glm::vec3 to) const;

    const std::deque<PathData>& houseToBusinessPaths() const { return _houseToBusinessPaths; }
    const std::deque<PathData>& tramToBusinessPaths() const { return _tramToBusinessPaths; }
    // Paths computed (not found in a cache) since the city loaded.
    int pathsComputed() const { return pathsComputed_; }

protected:
    void awake() override;

private:
    const engine::nav::NavPath* Cached(std::deque<PathData>& cache, int32_t startId, int32_t targetId, glm::vec3 from,
                                       glm::vec3 to, const char* route);
    std::optional<glm::vec3> HouseWalkway(int32_t houseId);
    void LogOnce(const std::string& line);

    std::deque<PathData> _houseToBusinessPaths;
    std::deque<PathData> _tramToBusinessPaths;  // station to house
    std::set<std::string> logged_;
    int pathsComputed_ = 0;
};

}  // namespace game
