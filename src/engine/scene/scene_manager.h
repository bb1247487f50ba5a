// Scenes by build index: registration, single and additive loads (synchronous or over frames with
// held activation), unloads, the loaded list and the scene-loaded notification.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/event.h"
#include "engine/scene/async_operation.h"
#include "engine/scene/find.h"
#include "engine/scene/lifecycle.h"
#include "engine/scene/scene.h"

namespace engine {

enum class LoadMode {
    Single,    // unloads every loaded scene but the persistent one, then activates
    Additive,  // joins the scenes already loaded
};

class SceneManager {
public:
    using BuildFunction = std::function<void(Scene&)>;

    // Registers (or replaces) the scene with this build index; `build` creates its objects.
    static void Register(int buildIndex, std::string name, BuildFunction build);
    static bool IsRegistered(int buildIndex);

    // Builds the objects at the end of this frame, reaches 0.9 at the end of the next, then activates
    // at an end of frame once allowed (and every load allowed before it has activated).
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex, LoadMode mode = LoadMode::Single);
    // Loads at once: for Single, unloads first; then builds, activates and notifies. nullptr if not registered.
    static Scene* LoadScene(int buildIndex, LoadMode mode = LoadMode::Single);
    // Unloads the first loaded scene with this index at the end of the frame (onDisable, onDestroy).
    static std::shared_ptr<AsyncOperation> UnloadSceneAsync(int buildIndex);

    // A loaded scene with this index (or, failing that, one still loading); nullptr if none.
    static Scene* GetSceneByBuildIndex(int buildIndex);
    static Scene* GetSceneByName(std::string_view name);
    // Loaded scenes in the order they activated (the persistent scene is not among them).
    static std::vector<Scene*> LoadedScenes();
    static size_t sceneCount();
    static Scene& PersistentScene();
    // Where engine::CreateObject puts new objects: the scene set with SetActiveScene, else the last scene
    // loaded in single mode (or the first loaded), else the persistent scene.
    static Scene& ActiveScene();
    static bool SetActiveScene(Scene& scene);

    // After the scene's wakes and enables, before its starts.
    static inline Event<Scene&, LoadMode> sceneLoaded;
    // After the scene's objects are destroyed, just before the scene goes.
    static inline Event<Scene&> sceneUnloaded;
};

}  // namespace engine
