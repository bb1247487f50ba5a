// The road graph the cars roam: crossroads, undirected roads, and the lane offset; the cars on it in the dump.
#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "engine/app/state_dump.h"
#include "engine/scene/component.h"

namespace game {

class RoadSystem {
public:
    struct Crossroad {
        int cross_id = 0;
        glm::vec3 position{0.0f};
    };
    struct Road {
        int road_id = 0;
        int cross1_id = 0;
        int cross2_id = 0;
    };

    std::vector<Crossroad> crossroadList;
    std::vector<Road> roadList;
    float offset = 0;

    // The crossroads one road away from `crossroad`, in list order; when there are several,
    // `previous` is left out, so a car turns back only at a dead end.
    std::vector<const Crossroad*> PossibleNextCrossroads(const Crossroad& crossroad, const Crossroad* previous) const;
    std::vector<const Crossroad*> PossibleNextCrossroads(int crossId, int previousId) const;
    // The first crossroad with this id; nullptr when there is none (a broken scene).
    const Crossroad* CrossroadByID(int id) const;
    // The lane's offset from the line start → end: the right-hand side of travel for a positive offset.
    glm::vec3 Offset(const Crossroad& start, const Crossroad& end) const;
};

// The city scene's road graph. The dump lists the cars driving on it under
// VehiclesManager.DrivingCars.
class RoadNetwork : public engine::Component, public engine::IStateDump {
public:
    static inline RoadNetwork* instance = nullptr;
    RoadSystem roadSystem;

    void DumpState(nlohmann::json& out) const override;

protected:
    void awake() override { Publish(instance); }
};

}  // namespace game
