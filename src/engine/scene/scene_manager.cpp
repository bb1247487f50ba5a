// Scene registry and loading: builds, held activations in allow order, single-mode unloads.
#include "engine/scene/scene_manager.h"

#include <algorithm>
#include <exception>
#include <map>
#include <string>
#include <utility>

#include "engine/core/log.h"
#include "engine/scene/object.h"
#include "engine/scene/scene_registry.h"
#include "engine/scene/world.h"

namespace engine {

namespace {

// Keeps the registered build functions, the scenes in play and the queued load and unload requests
// in one shared state, and moves scenes through it. A queued load is built inactive by
// AdvanceFrame, waits until it is allowed, then joins the loaded list and is woken through World.
// LoadScene takes the same steps in one call without the queue. Unloading makes the destroy calls
// first and hands the Scene to World's graveyard rather than freeing it on the spot. Callbacks can
// come back into these functions, so several walks use copies of the lists or re-read them by
// index.
struct Entry {
    std::string name;
    SceneManager::BuildFunction build;
};

struct LoadRequest {
    std::shared_ptr<AsyncOperation> op;
    int buildIndex = 0;
    LoadMode mode = LoadMode::Single;
    int stage = 0;  // 0 requested, 1 built, 2 waiting for activation
    std::unique_ptr<Scene> scene;
};

struct UnloadRequest {
    std::shared_ptr<AsyncOperation> op;
    int buildIndex = 0;
};

struct State {
    std::map<int, Entry> registry;
    std::vector<std::unique_ptr<Scene>> loaded;  // in activation order
    std::unique_ptr<Scene> persistent;
    std::vector<LoadRequest> loads;
    std::vector<UnloadRequest> unloads;
    // Does not own the scene; Unload nulls it when that scene goes, and ActiveScene then falls
    // back to the first loaded one.
    Scene* active = nullptr;
    uint64_t allowCounter = 0;
};

State& S() {
    // Allocated and not freed, so the state is still usable while static objects are destroyed at
    // exit.
    static State& s = *new State();
    return s;
}

constexpr float kBuiltProgress = 0.5f;
constexpr float kReadyProgress = 0.9f;

}  // namespace

using detail::CallbackScope;
using detail::SceneRegistry;
using detail::World;

std::unique_ptr<Scene> SceneRegistry::Make(int buildIndex, std::string name, bool persistent) {
    return std::unique_ptr<Scene>(new Scene(buildIndex, std::move(name), persistent));
}

// Builds the scene's objects; they stay inactive until the scene activates.
std::unique_ptr<Scene> SceneRegistry::Build(int buildIndex) {
    State& s = S();
    auto it = s.registry.find(buildIndex);
    if (it == s.registry.end()) return nullptr;
    auto scene = Make(buildIndex, it->second.name, false);
    const SceneManager::BuildFunction build = it->second.build;  // a copy: the build may re-register
    if (build) {
        // An exception keeps whatever was built before it: the partly filled scene is still
        // returned and goes on to activation.
        try {
            build(*scene);
        } catch (const std::exception& e) {
            Log("Exception while building scene '" + scene->name() + "': " + e.what());
        } catch (...) {
            Log("Exception while building scene '" + scene->name() + "'");
        }
    }
    return scene;
}

void SceneRegistry::MarkLoaded(Scene& scene) { scene.loaded_ = true; }

void SceneRegistry::Finish(AsyncOperation& op, bool failed) {
    op.progress_ = 1.0f;
    op.failed_ = failed;
    op.done_ = true;
}

void SceneRegistry::SetProgress(AsyncOperation& op, float progress) { op.progress_ = progress; }

void SceneRegistry::SetAllow(AsyncOperation& op, bool allow) {
    // Only a change from held to allowed takes a new number. With loads A (1) and B (2), holding A
    // and allowing it again gives A 3, so B activates first.
    if (allow && !op.allow_) op.allowOrder_ = ++S().allowCounter;
    op.allow_ = allow;
}

void SceneRegistry::InitAllowOrder(AsyncOperation& op) { op.allowOrder_ = ++S().allowCounter; }

uint64_t SceneRegistry::AllowOrder(const AsyncOperation& op) { return op.allowOrder_; }

void SceneRegistry::Unload(Scene* scene) {
    State& s = S();
    World::TearDownScene(*scene);
    // The handler runs with the objects torn down but the scene still in the loaded list.
    SceneManager::sceneUnloaded(*scene);
    World::TearDownScene(*scene);  // anything a handler created there goes too
    scene->loaded_ = false;
    auto it = std::find_if(s.loaded.begin(), s.loaded.end(), [&](const auto& p) { return p.get() == scene; });
    if (it == s.loaded.end()) return;
    std::unique_ptr<Scene> owned = std::move(*it);
    s.loaded.erase(it);
    if (s.active == scene) s.active = nullptr;
    // The Scene moves to the graveyard, so pointers held by callers further up the stack stay
    // valid until World::Purge.
    World::Bury(std::move(owned));
}

void SceneRegistry::UnloadAll() {
    std::vector<Scene*> scenes;
    for (auto& p : S().loaded) scenes.push_back(p.get());
    for (Scene* scene : scenes) Unload(scene);
}

Scene* SceneRegistry::Activate(std::unique_ptr<Scene> owned, LoadMode mode) {
    State& s = S();
    Scene* scene = owned.get();
    s.loaded.push_back(std::move(owned));
    // An additive load takes over as active only when no scene is active, as after the active one
    // was unloaded.
    if (mode == LoadMode::Single || !s.active) s.active = scene;
    World::ActivateScene(*scene);
    try {
        SceneManager::sceneLoaded(*scene, mode);
    } catch (const std::exception& e) {
        Log("Exception in a scene-loaded handler of '" + scene->name() + "': " + e.what());
    } catch (...) {
        Log("Exception in a scene-loaded handler of '" + scene->name() + "'");
    }
    return scene;
}

void AsyncOperation::setAllowSceneActivation(bool allow) { SceneRegistry::SetAllow(*this, allow); }

// ---------------------------------------------------------------------------------------------

void SceneRegistry::AdvanceFrame() {
    State& s = S();
    if (s.loads.empty() && s.unloads.empty()) return;
    CallbackScope scope;

    std::vector<UnloadRequest> unloads;
    // Requests that unload callbacks add go into the emptied list and wait for the next frame.
    unloads.swap(s.unloads);
    for (auto& u : unloads) {
        Scene* scene = nullptr;
        for (auto& p : s.loaded) {
            if (p->buildIndex() == u.buildIndex) {
                scene = p.get();
                break;
            }
        }
        if (!scene) {
            Log("UnloadSceneAsync: scene " + std::to_string(u.buildIndex) + " is not loaded");
            Finish(*u.op, true);
            continue;
        }
        Unload(scene);
        Finish(*u.op, false);
    }

    // One stage per frame for the loads that existed when the frame ended.
    const size_t count = s.loads.size();
    for (size_t i = 0; i < count; ++i) {
        if (s.loads[i].stage == 0) {
            const int index = s.loads[i].buildIndex;
            std::unique_ptr<Scene> built = SceneRegistry::Build(index);  // may queue more loads: re-index after
            s.loads[i].scene = std::move(built);
            s.loads[i].stage = 1;
            SetProgress(*s.loads[i].op, kBuiltProgress);
        } else if (s.loads[i].stage == 1) {
            // The activation loop below runs in this same call, so an allowed load can activate on
            // the second AdvanceFrame after its request.
            s.loads[i].stage = 2;
            SetProgress(*s.loads[i].op, kReadyProgress);
        }
    }

    // Activations strictly in the order loads were allowed: an allowed load still building holds later ones.
    for (;;) {
        // The list size stands for no allowed load found.
        size_t best = s.loads.size();
        for (size_t i = 0; i < s.loads.size(); ++i) {
            const AsyncOperation& op = *s.loads[i].op;
            if (!op.allowSceneActivation()) continue;
            if (best == s.loads.size() || AllowOrder(op) < AllowOrder(*s.loads[best].op)) best = i;
        }
        if (best == s.loads.size() || s.loads[best].stage < 2) break;
        // Taken out of the list before any callback runs, since a handler may queue another load
        // and reallocate the vector.
        LoadRequest request = std::move(s.loads[best]);
        s.loads.erase(s.loads.begin() + static_cast<std::ptrdiff_t>(best));
        // The old scenes stay until this point, so they keep running while the new one is built or
        // held.
        if (request.mode == LoadMode::Single) UnloadAll();
        Activate(std::move(request.scene), request.mode);
        Finish(*request.op, false);
    }
}

void SceneRegistry::ForEachScene(const std::function<void(Scene&)>& visit) {
    State& s = S();
    std::vector<Scene*> scenes;
    for (auto& p : s.loaded) scenes.push_back(p.get());
    if (s.persistent) scenes.push_back(s.persistent.get());
    for (Scene* scene : scenes) visit(*scene);
}

void SceneRegistry::TearDownAll() {
    State& s = S();
    CallbackScope scope;
    UnloadAll();
    for (auto& l : s.loads) {
        // Only loads past stage 0 hold a scene. It was built but not activated, so objects that
        // never woke get no onDestroy.
        if (l.scene) {
            World::TearDownScene(*l.scene);
            World::Bury(std::move(l.scene));
        }
    }
    s.loads.clear();
    s.unloads.clear();
    if (s.persistent) {
        World::TearDownScene(*s.persistent);
        World::Bury(std::move(s.persistent));
    }
    s.active = nullptr;
}

void SceneRegistry::Reset() {
    State& s = S();
    // Leaves the loaded and persistent scenes alone: Runtime::Shutdown has World::Reset tear those
    // down first.
    s.registry.clear();
    s.loads.clear();
    s.unloads.clear();
    s.active = nullptr;
}

// ---------------------------------------------------------------------------------------------

void SceneManager::Register(int buildIndex, std::string name, BuildFunction build) {
    S().registry[buildIndex] = Entry{std::move(name), std::move(build)};
}

bool SceneManager::IsRegistered(int buildIndex) { return S().registry.count(buildIndex) > 0; }

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex, LoadMode mode) {
    auto op = std::make_shared<AsyncOperation>(buildIndex);
    detail::SceneRegistry::InitAllowOrder(*op);
    if (!IsRegistered(buildIndex)) {
        Log("LoadSceneAsync: scene " + std::to_string(buildIndex) + " is not registered");
        // Finished as failed before it is returned, so a caller that polls the operation does not
        // wait forever.
        SceneRegistry::Finish(*op, true);
        return op;
    }
    S().loads.push_back(LoadRequest{op, buildIndex, mode, 0, nullptr});
    return op;
}

Scene* SceneManager::LoadScene(int buildIndex, LoadMode mode) {
    if (!IsRegistered(buildIndex)) {
        Log("LoadScene: scene " + std::to_string(buildIndex) + " is not registered");
        return nullptr;
    }
    detail::CallbackScope scope;
    // Unloading follows the registration check, so an unknown index leaves the current scenes in
    // place. Unlike in the queued load, the old scenes go before the new one is built.
    if (mode == LoadMode::Single) detail::SceneRegistry::UnloadAll();
    return SceneRegistry::Activate(SceneRegistry::Build(buildIndex), mode);
}

std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(int buildIndex) {
    auto op = std::make_shared<AsyncOperation>(buildIndex);
    // The index is looked up at the end of the frame, so a scene loaded later in this frame is
    // found too.
    S().unloads.push_back(UnloadRequest{op, buildIndex});
    return op;
}

Scene* SceneManager::GetSceneByBuildIndex(int buildIndex) {
    State& s = S();
    for (auto& p : s.loaded) {
        if (p->buildIndex() == buildIndex) return p.get();
    }
    for (auto& l : s.loads) {
        if (l.scene && l.scene->buildIndex() == buildIndex) return l.scene.get();
    }
    return nullptr;
}

Scene* SceneManager::GetSceneByName(std::string_view name) {
    for (auto& p : S().loaded) {
        if (p->name() == name) return p.get();
    }
    return nullptr;
}

std::vector<Scene*> SceneManager::LoadedScenes() {
    std::vector<Scene*> out;
    for (auto& p : S().loaded) out.push_back(p.get());
    return out;
}

size_t SceneManager::sceneCount() { return S().loaded.size(); }

Scene& SceneManager::PersistentScene() {
    State& s = S();
    if (!s.persistent) {
        // Made on first use and kept out of the loaded list, so UnloadAll does not reach it.
        // Marking it loaded makes objects added to it active at once.
        s.persistent = SceneRegistry::Make(-1, "Persistent", true);
        SceneRegistry::MarkLoaded(*s.persistent);
    }
    return *s.persistent;
}

Scene& SceneManager::ActiveScene() {
    State& s = S();
    if (s.active) return *s.active;
    if (!s.loaded.empty()) return *s.loaded.front();
    return PersistentScene();
}

bool SceneManager::SetActiveScene(Scene& scene) {
    State& s = S();
    for (auto& p : s.loaded) {
        if (p.get() == &scene) {
            s.active = &scene;
            return true;
        }
    }
    // A scene that is still building, held or persistent is not in the loaded list and is refused.
    return false;
}

}  // namespace engine
