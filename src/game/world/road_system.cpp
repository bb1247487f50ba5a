// Neighbours and lane offsets of the road graph; the driving cars in the dump.
#include "game/world/road_system.h"

#include <algorithm>

#include "engine/scene/transform.h"
#include "game/world/buildings.h"
#include "game/world/vehicle_object.h"

namespace game {

// Neighbour ids are gathered from both ends of every road, since roads have no direction. Walking
// crossroadList instead of returning the ids directly fixes the order, drops ids without a
// crossroad and folds parallel roads into one entry. The pointers lead into crossroadList, so they
// hold only while that vector is unchanged.
std::vector<const RoadSystem::Crossroad*> RoadSystem::PossibleNextCrossroads(const Crossroad& crossroad,
                                                                           const Crossroad* previous) const {
    std::vector<int> ends;
    for (const Road& r : roadList)
        if (r.cross1_id == crossroad.cross_id) ends.push_back(r.cross2_id);
    for (const Road& r : roadList)
        if (r.cross2_id == crossroad.cross_id) ends.push_back(r.cross1_id);
    std::vector<const Crossroad*> out;
    for (const Crossroad& c : crossroadList)
        if (std::find(ends.begin(), ends.end(), c.cross_id) != ends.end()) out.push_back(&c);
    // Tested after the folding: two roads to the same neighbour still count as one way out, and
    // that neighbour stays even if it is the previous one.
    if (out.size() > 1 && previous) std::erase_if(out, [previous](const Crossroad* c) { return c->cross_id == previous->cross_id; });
    return out;
}

// An unknown crossId gives an empty list; an unknown previousId becomes a null previous, so no
// neighbour is left out.
std::vector<const RoadSystem::Crossroad*> RoadSystem::PossibleNextCrossroads(int crossId, int previousId) const {
    const Crossroad* at = CrossroadByID(crossId);
    if (!at) return {};
    return PossibleNextCrossroads(*at, CrossroadByID(previousId));
}

const RoadSystem::Crossroad* RoadSystem::CrossroadByID(int id) const {
    for (const Crossroad& c : crossroadList)
        if (c.cross_id == id) return &c;
    return nullptr;
}

// Travel along +z with offset 2 gives (2, 0, 0), and the way back gives (-2, 0, 0), so opposite
// directions keep apart. The cross product with the up axis drops any height difference; points
// that coincide or lie one above the other give zero instead of a division by zero.
glm::vec3 RoadSystem::Offset(const Crossroad& start, const Crossroad& end) const {
    const glm::vec3 side = glm::cross(start.position - end.position, glm::vec3(0, 1, 0));
    const float length = glm::length(side);
    return length > 0 ? side / length * offset : glm::vec3(0.0f);
}

// The array is written even without a buildings manager, so readers find DrivingCars empty rather
// than absent.
void RoadNetwork::DumpState(nlohmann::json& out) const {
    nlohmann::json cars = nlohmann::json::array();
    if (BuildingsManager::Instance)
        for (const VehicleObject* car : BuildingsManager::Instance->VehiclesObjects) {
            if (!car->Driving) continue;
            const glm::vec3 p = car->transform().position();
            cars.push_back({{"BuildingId", car->BuildingId},
                            {"Position", {p.x, p.y, p.z}},
                            {"Speed", car->currentSpeed},
                            {"From", car->previousCrossId()},
                            {"To", car->currentCrossId()},
                            {"State", car->State()}});
        }
    out["VehiclesManager"]["DrivingCars"] = std::move(cars);
}

}  // namespace game
