// Engine-internal side of the SceneManager: the per-frame advance of loads and unloads, the scene
// search order, and shutdown.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace engine {

class Scene;
class AsyncOperation;
enum class LoadMode;

namespace detail {

struct SceneRegistry {
    // End of frame: pending unloads, then each load one stage on, then activations in allow order.
    static void AdvanceFrame();
    // Loaded scenes in activation order, then the persistent scene (when it exists).
    static void ForEachScene(const std::function<void(Scene&)>& visit);
    // Destroys every scene (loaded ones with their destroy calls, held loads silently).
    static void TearDownAll();
    // Forgets registrations, requests and the active scene.
    static void Reset();

    // --- used by scene_manager.cpp (friend access to Scene and AsyncOperation) ---
    static std::unique_ptr<Scene> Make(int buildIndex, std::string name, bool persistent);
    static std::unique_ptr<Scene> Build(int buildIndex);
    static Scene* Activate(std::unique_ptr<Scene> scene, LoadMode mode);
    static void Unload(Scene* scene);
    static void UnloadAll();
    static void MarkLoaded(Scene& scene);
    static void Finish(AsyncOperation& op, bool failed);
    static void SetProgress(AsyncOperation& op, float progress);
    static void SetAllow(AsyncOperation& op, bool allow);
    static void InitAllowOrder(AsyncOperation& op);
    static uint64_t AllowOrder(const AsyncOperation& op);
};

}  // namespace detail
}  // namespace engine
