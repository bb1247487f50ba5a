// Creating and destroying scene objects.
#include "engine/scene/lifecycle.h"

#include "engine/core/log.h"
#include "engine/scene/object.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/world.h"

namespace engine {

// Entry points that ignore null pointers and pass the work on to SceneManager and detail::World.
// Destroy only files a request, while DestroyImmediate tears down within the call.
SceneObject& CreateObject(std::string name) { return SceneManager::ActiveScene().CreateObject(std::move(name)); }

void Destroy(SceneObject* object) {
    if (object) detail::World::RequestDestroy(*object);
}

void Destroy(Component* component) {
    if (component) detail::World::RequestDestroy(*component);
}

void DestroyImmediate(SceneObject* object) {
    if (object) detail::World::TearDown(std::vector<SceneObject*>{object});
}

void DestroyImmediate(Component* component) {
    if (component) detail::World::TearDown(*component);
}

void DontDestroyOnLoad(SceneObject* object) {
    // An object already on its way out is left where it is, without a log line.
    if (!object || object->isDestroyed()) return;
    if (object->parent()) {
        Log("DontDestroyOnLoad only works for root objects: '" + object->name() + "'");
        return;
    }
    Scene& persistent = SceneManager::PersistentScene();
    // Already in the persistent scene, so repeated calls change nothing.
    if (object->scene() == &persistent) return;
    detail::World::KeepAcrossLoads(*object);
}

}  // namespace engine
