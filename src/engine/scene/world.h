// Engine-internal bookkeeping of the scene layer: the life-cycle walks, the per-frame call lists,
// pending starts, deferred destroys and the graveyard. Game code uses the public headers instead.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

class Component;
class SceneObject;
class Scene;

namespace detail {

struct World {
    enum FrameList : int { kUpdate = 0, kLateUpdate = 1, kFixedUpdate = 2 };

    // --- activity ---
    static bool ShouldBeActive(const SceneObject& o);
    // Recomputes activeInHierarchy below `top` (itself included) and makes the matching calls.
    static void RefreshHierarchy(SceneObject& top);
    // The scene becomes loaded: every root wakes and enables, in order.
    static void ActivateScene(Scene& scene);
    static void ActivateComponent(Component& c);
    static void EnableNow(Component& c);
    static void DisableNow(Component& c);
    static void LeaveFrameList(Component& c, FrameList list);  // the default per-frame call was reached
    static void JoinFrameLists(Component& c);
    static void LeaveFrameLists(Component& c);
    static void QueueStart(Component& c);

    // --- structure ---
    static std::unique_ptr<SceneObject> Detach(SceneObject& o);
    static void SetSceneRecursive(SceneObject& o, Scene* scene);
    static Component* Attach(SceneObject& o, std::unique_ptr<Component> c);
    // A root object moves to the end of another scene's roots.
    static void MoveRootToScene(SceneObject& o, Scene& scene);
    // DontDestroyOnLoad: moves to the persistent scene now, or when its scene activates if that is
    // still being built (so that it wakes in hierarchy order with the rest of its scene).
    static void KeepAcrossLoads(SceneObject& o);

    // --- destruction ---
    static void RequestDestroy(SceneObject& o);
    static void RequestDestroy(Component& c);
    static void TearDown(const std::vector<SceneObject*>& tops);  // now: onDisable, onDestroy, detach
    static void TearDown(Component& c);
    static void TearDownScene(Scene& scene);
    static void Bury(std::unique_ptr<Scene> scene);
    static void ForgetComponent(Component& c);  // a component's memory goes: drop any list entry left

    // --- frame phases ---
    static void RunPendingStarts();
    static void CallFrameList(FrameList list);
    static void ProcessDestroyQueue();
    static void BroadcastPause(bool paused);
    static void BroadcastQuit();
    static void Reset();

    // Frees the graveyard when no engine walk or frame phase is on the stack.
    static void Purge();
    static int& depth();
};

// Held by every walk and frame phase: memory of destroyed things stays valid until the outermost ends.
class CallbackScope {
public:
    CallbackScope() { ++World::depth(); }
    ~CallbackScope() {
        if (--World::depth() == 0) World::Purge();
    }
    CallbackScope(const CallbackScope&) = delete;
    CallbackScope& operator=(const CallbackScope&) = delete;
};

}  // namespace detail
}  // namespace engine
