// Finding components over every loaded scene, in hierarchy order: scenes in activation order (the
// persistent scene last), roots in order, each object before its descendants, depth first.
#pragma once

#include <vector>

#include "engine/scene/object.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_registry.h"

namespace engine {

// T may be an interface: the save system finds every ISaveable manager this way, in this order.
// Objects inactive in the hierarchy are skipped unless asked for; components being destroyed always are.
template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
    std::vector<T*> out;
    detail::SceneRegistry::ForEachScene([&](Scene& scene) {
        for (size_t i = 0; i < scene.rootCount(); ++i) {
            std::vector<T*> found = scene.root(i)->template GetComponentsInChildren<T>(includeInactive);
            out.insert(out.end(), found.begin(), found.end());
        }
    });
    return out;
}

template <class T>
T* FindObjectOfType(bool includeInactive = false) {
    T* result = nullptr;
    detail::SceneRegistry::ForEachScene([&](Scene& scene) {
        for (size_t i = 0; i < scene.rootCount() && !result; ++i) {
            result = scene.root(i)->template GetComponentInChildren<T>(includeInactive);
        }
    });
    return result;
}

}  // namespace engine
