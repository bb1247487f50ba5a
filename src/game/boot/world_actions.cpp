// The living city's script actions.
#include "game/boot/world_actions.h"

#include <charconv>
#include <optional>
#include <string>
#include <vector>

#include "engine/app/app.h"
#include "engine/input/gestures.h"
#include "engine/scene/object.h"
#include "game/world/buildings.h"
#include "game/world/citizens.h"
#include "game/world/person_pool.h"
#include "game/world/planes.h"
#include "game/world/vehicle_object.h"

namespace game {
namespace {

using Args = std::vector<std::string>;

// Gives either an index or a reason in error, and leaves error untouched on success. The range is
// left to the caller, which knows its list. As size_t is unsigned, "-1" fails to parse rather than
// wrapping to a huge index.
std::optional<size_t> Index(const Args& args, std::string& error) {
    if (args.size() != 1) {
        error = "expected one index";
        return std::nullopt;
    }
    size_t value = 0;
    const char* end = args[0].data() + args[0].size();
    const auto [ptr, ec] = std::from_chars(args[0].data(), end, value);
    if (ec != std::errc() || ptr != end) {
        error = "expected an index, found \"" + args[0] + "\"";
        return std::nullopt;
    }
    return value;
}

// Only the picked object is filled in; the other fields keep the defaults of TouchInfo.
void TouchStart(engine::SceneObject& object) {
    engine::TouchInfo touch;
    touch.pickedObject = &object;
    engine::Gestures::OnTouchStart.Invoke(touch);
}

std::string TapCitizen(const Args& args) {
    std::string error;
    const auto index = Index(args, error);
    if (!index) return error;
    if (!PersonPool::Instance) return "there are no citizens";
    // The list is taken anew on each call, so the same number can name another citizen once people
    // come or go.
    const std::vector<Citizen*> active = PersonPool::Instance->ActiveCitizens();
    if (*index >= active.size()) return "only " + std::to_string(active.size()) + " citizens are out";
    TouchStart(active[*index]->object());
    return {};
}

std::string TapCar(const Args& args) {
    std::string error;
    const auto index = Index(args, error);
    if (!index) return error;
    // Parked cars are left out before counting: if only the first and third vehicles drive, index
    // 1 means the third. Without a manager the list stays empty, and every index is answered with
    // "only 0 cars are driving".
    std::vector<VehicleObject*> driving;
    if (BuildingsManager::Instance)
        for (VehicleObject* car : BuildingsManager::Instance->VehiclesObjects)
            if (car->Driving) driving.push_back(car);
    if (*index >= driving.size()) return "only " + std::to_string(driving.size()) + " cars are driving";
    TouchStart(driving[*index]->object());
    return {};
}

// A plane now, over the city: "spawn-plane" or "spawn-plane special".
std::string SpawnPlane(const Args& args) {
    if (args.size() > 1 || (args.size() == 1 && args[0] != "special")) return "expected nothing or \"special\"";
    if (!PlaneSpawner::Instance) return "there is no plane spawner";
    // The check above leaves "special" as the only possible argument, so having one at all is the
    // flag.
    PlaneSpawner::Instance->SpawnPlane(!args.empty());
    return {};
}

// A finger on the first plane in flight that still carries its package, as a tap on it would be.
std::string CatchPlane(const Args& args) {
    if (!args.empty()) return "expected no arguments";
    if (!PlaneSpawner::Instance) return "there is no plane spawner";
    for (PlaneObject* plane : PlaneSpawner::Instance->Planes())
        if (plane->hasPackage()) {
            // Returning at once keeps the touch to a single plane, even when several carry
            // packages.
            TouchStart(plane->object());
            return {};
        }
    return "no plane in flight carries a package";
}

}  // namespace

void RegisterWorldActions(engine::App& app) {
    app.RegisterAction("tap-citizen", TapCitizen);
    app.RegisterAction("tap-car", TapCar);
    app.RegisterAction("spawn-plane", SpawnPlane);
    app.RegisterAction("catch-plane", CatchPlane);
}

}  // namespace game
