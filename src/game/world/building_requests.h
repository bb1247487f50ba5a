// What the city asks of screens that may not exist yet: the building panel.
// Each request is logged and forwarded to the handler the owning screen installs.
#pragma once

#include <cstdint>
#include <functional>

namespace game {

struct BuildingPanelRequests {
    // The building panel for the building with this id, in house, store or car mode.
    static inline std::function<void(int32_t buildingId)> ShowHouse, ShowStore, ShowCar;

    // True while a screen lies over the city (a panel is open), so taps on buildings do nothing.
    // The HUD installs it; without a HUD nothing covers the city.
    static inline bool (*CityCovered)() = nullptr;
    static bool CityIsCovered() { return CityCovered && CityCovered(); }

    static void RequestHouse(int32_t buildingId);
    static void RequestStore(int32_t buildingId);
    static void RequestCar(int32_t buildingId);
};

}  // namespace game
