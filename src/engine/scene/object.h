// Scene objects: a name, a layer, an active flag, a transform, children in authored order, components.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/ref.h"
#include "engine/scene/component.h"
#include "engine/scene/lifecycle.h"
#include "engine/scene/transform.h"

namespace engine {

class Scene;

// Created through Scene::CreateObject, SceneObject::CreateChild or engine::CreateObject; owned by its
// parent (or its scene, for a root). Ended by Destroy / DestroyImmediate or by its scene's unload.
class SceneObject : public Trackable {
public:
    ~SceneObject() override;

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    int layer() const { return layer_; }
    void setLayer(int layer) { layer_ = layer; }
    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    Scene* scene() const { return scene_; }

    // --- activity ---
    bool activeSelf() const { return activeSelf_; }
    // Active itself, every ancestor active, and its scene activated.
    bool activeInHierarchy() const { return activeInHierarchy_; }
    // Activation wakes and enables the components of every object it makes active in the hierarchy
    // (parents first, components in order); deactivation disables them and ends their routines.
    void SetActive(bool active);
    // Destroy was called on it or an ancestor (it goes at the end of the frame).
    bool isDestroyed() const { return destroying_; }

    // --- hierarchy ---
    SceneObject* parent() const { return parent_; }
    size_t childCount() const { return children_.size(); }
    SceneObject* child(size_t index) const { return index < children_.size() ? children_[index].get() : nullptr; }
    SceneObject& root();
    SceneObject& CreateChild(std::string name);  // the last child
    // Moves under `parent` (nullptr: a root of its current scene), as the last child. Moving under an
    // object of another scene moves it to that scene. Refused when `parent` is inside this object.
    void SetParent(SceneObject* parent, bool worldPositionStays = true);
    size_t siblingIndex() const;
    void SetSiblingIndex(size_t index);
    // A descendant by a path of names, "Panel/Button/Label"; nullptr if none.
    SceneObject* FindChild(std::string_view path) const;
    bool IsChildOf(const SceneObject& ancestor) const;  // true for the object itself too

    // --- components ---
    // Constructs T with `args`. On an object active in the hierarchy, awake and onEnable run at once
    // and start runs before its first update.
    template <class T, class... Args>
    T& AddComponent(Args&&... args);
    // The queries skip components being destroyed. T may be any base class or interface.
    template <class T>
    T* GetComponent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    // This object first, then its descendants depth first in authored order.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    // This object first, then its ancestors.
    template <class T>
    T* GetComponentInParent() const;
    size_t componentCount() const { return components_.size(); }
    Component* component(size_t index) const {
        return index < components_.size() ? components_[index].get() : nullptr;
    }

private:
    friend struct detail::World;
    friend class Scene;

    explicit SceneObject(std::string name);
    Component* Attach(std::unique_ptr<Component> component);

    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive, bool firstOnly) const;

    std::string name_;
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool destroying_ = false;  // Destroy requested, or being torn down
    bool tornDown_ = false;    // its destroy calls have run
    bool persistOnLoad_ = false;  // DontDestroyOnLoad before its scene activated: moves then
    Scene* scene_ = nullptr;
    SceneObject* parent_ = nullptr;
    std::vector<std::unique_ptr<SceneObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    Transform transform_{*this};
};

// --- templates ---

template <class T, class... Args>
T& SceneObject::AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a Component");
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *owned;
    Attach(std::move(owned));
    return ref;
}

template <class T>
T* SceneObject::GetComponent() const {
    for (const auto& c : components_) {
        if (c->destroying_) continue;
        if (T* t = dynamic_cast<T*>(c.get())) return t;
    }
    return nullptr;
}

template <class T>
std::vector<T*> SceneObject::GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_) {
        if (c->destroying_) continue;
        if (T* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
    return out;
}

template <class T>
void SceneObject::CollectInChildren(std::vector<T*>& out, bool includeInactive, bool firstOnly) const {
    if (!includeInactive && !activeInHierarchy_) return;
    for (const auto& c : components_) {
        if (c->destroying_) continue;
        if (T* t = dynamic_cast<T*>(c.get())) {
            out.push_back(t);
            if (firstOnly) return;
        }
    }
    for (const auto& child : children_) {
        child->CollectInChildren(out, includeInactive, firstOnly);
        if (firstOnly && !out.empty()) return;
    }
}

template <class T>
T* SceneObject::GetComponentInChildren(bool includeInactive) const {
    std::vector<T*> out;
    CollectInChildren(out, includeInactive, true);
    return out.empty() ? nullptr : out.front();
}

template <class T>
std::vector<T*> SceneObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    CollectInChildren(out, includeInactive, false);
    return out;
}

template <class T>
T* SceneObject::GetComponentInParent() const {
    for (const SceneObject* o = this; o; o = o->parent_) {
        if (T* t = o->GetComponent<T>()) return t;
    }
    return nullptr;
}

template <class T>
T* Component::GetComponent() const { return object_->GetComponent<T>(); }
template <class T>
std::vector<T*> Component::GetComponents() const { return object_->GetComponents<T>(); }
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return object_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
    return object_->GetComponentsInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent() const { return object_->GetComponentInParent<T>(); }

}  // namespace engine

// Components reach the finders through this header too.
#include "engine/scene/find.h"
