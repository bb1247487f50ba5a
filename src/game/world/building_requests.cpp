// Forwarding the city's requests, with a log line so a tap is visible before its panel exists.
#include "game/world/building_requests.h"

#include <string>

#include "engine/core/log.h"

namespace game {

namespace {
void Forward(const char* kind, const std::function<void(int32_t)>& handler, int32_t buildingId) {
    engine::Log(std::string("tap: ") + kind + " " + std::to_string(buildingId));
    if (handler) handler(buildingId);
}
}  // namespace

void BuildingPanelRequests::RequestHouse(int32_t id) { Forward("house", ShowHouse, id); }
void BuildingPanelRequests::RequestStore(int32_t id) { Forward("store", ShowStore, id); }
void BuildingPanelRequests::RequestCar(int32_t id) { Forward("car", ShowCar, id); }

}  // namespace game
