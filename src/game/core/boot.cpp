// Scene registration and the first load.
#include "game/core/boot.h"

#include <string>

#include "engine/app/app.h"
#include "engine/scene/lifecycle.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_manager.h"
#include "game/persistence/zeb_time.h"

namespace game {

// Registers a builder for each scene index, adds an action that saves the game clock, and then
// loads the loading scene, whose builder creates that clock.
void Boot(engine::App& app) {
    using engine::SceneManager;
    SceneManager::Register(kLoadingScene, "Loading", [](engine::Scene& scene) {
        engine::SceneObject& clock = scene.CreateObject("ZEBTime");
        clock.AddComponent<ZEBTime>();
        // The clock must outlive the loading scene, since a later Single load replaces the scene
        // that created it.
        engine::DontDestroyOnLoad(clock);
    });
    SceneManager::Register(kManagersScene, "Managers", [](engine::Scene&) {});
    SceneManager::Register(kCharactersScene, "Characters", [](engine::Scene&) {});
    SceneManager::Register(kInterfaceScene, "Interface", [](engine::Scene&) {});
    for (int city = 0; city < kCityCount; ++city)
        SceneManager::Register(kFirstCityScene + city, "City " + std::to_string(city), [](engine::Scene&) {});

    app.RegisterAction("save-clock", [](const std::vector<std::string>&) -> std::string {
        // A non-empty string reports the failure; success returns an empty one.
        if (!ZEBTime::Instance) return "the game clock does not exist";
        ZEBTime::Instance->SaveCurrentTime();
        return {};
    });
    // Comes last, once the builder for this index is registered.
    SceneManager::LoadScene(kLoadingScene, engine::LoadMode::Single);
}

}  // namespace game
