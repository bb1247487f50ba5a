// The start-up sequence.
#include "game/core/startup_loader.h"

#include <string>

#include "engine/core/log.h"
#include "engine/scene/scene_manager.h"
#include "engine/sched/waits.h"
#include "game/core/scenes.h"
#include "game/persistence/save_manager.h"

namespace game {

// Runs the start-up as one routine that suspends twice: first until all four loads have reached
// 0.9, then until all of them are done. It fills the load list that the progress figure reads, and
// sets the finished flag only after the second wait. The city comes from the value the save
// manager read from the store, so that manager has to be awake before this routine starts.
void StartupLoader::start() { StartRoutine(LoadWorld()); }

int StartupLoader::CityToOpen() {
    const int city = SaveManager::Instance ? SaveManager::Instance->CurrentCityAtLoad() : 0;
    // A stored -1, which marks an unreadable save, fails the first test and gives 0.
    return city >= 0 && engine::SceneManager::IsRegistered(kFirstCityScene + city) ? city : 0;
}

float StartupLoader::progress() const {
    if (finished_) return 1;
    if (loads_.empty()) return 0;
    float sum = 0;
    // With two loads done and two at 0.9 the result is 3.8 / 4 = 0.95.
    for (const auto& l : loads_) sum += l->isDone() ? 1.0f : l->progress();
    return sum / static_cast<float>(loads_.size());
}

engine::Routine StartupLoader::LoadWorld() {
    using engine::LoadMode;
    using engine::SceneManager;
    const int stored = SaveManager::Instance ? SaveManager::Instance->CurrentCityAtLoad() : 0;
    const int city = CityToOpen();
    if (city != stored) {
        // A save that names no city of this build opens the first city with a fresh city state.
        engine::Log("Stored city " + std::to_string(stored) + " does not exist; opening city 0 without its city records");
        // Must come before the scenes activate: the save manager's load, run on a scene-loaded
        // event, reads and clears this flag.
        if (SaveManager::Instance) SaveManager::Instance->IgnoreCityRecordsAtNextLoad();
    }
    cityId_ = city;
    for (int index : {kManagersScene, kCharactersScene, kInterfaceScene, kFirstCityScene + city}) {
        auto load = SceneManager::LoadSceneAsync(index, LoadMode::Additive);
        load->setAllowSceneActivation(false);
        loads_.push_back(load);
    }
    co_await engine::Until([this] {
        for (const auto& l : loads_)
            if (l->progress() < 0.9f) return false;
        return true;
    });
    // Activation follows the order in which it is allowed: managers, characters, interface, city.
    for (const auto& l : loads_) l->setAllowSceneActivation(true);
    co_await engine::Until([this] {
        for (const auto& l : loads_)
            if (!l->isDone()) return false;
        return true;
    });
    finished_ = true;
    engine::Log("Start-up finished: the city is interactive");
    // The city scene is not in this list, so it stays loaded.
    for (int index : {kLoadingScene, kCharactersScene, kManagersScene, kInterfaceScene})
        SceneManager::UnloadSceneAsync(index);
}

}  // namespace game
