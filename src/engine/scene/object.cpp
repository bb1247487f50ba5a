// Scene objects: activity, hierarchy edits and component attachment.
#include "engine/scene/object.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/scene/scene.h"
#include "engine/scene/world.h"

namespace engine {

// Maintains the scene tree, in which one unique_ptr owns each object: in its parent's children_
// or, for a root, in its scene's roots_. Hierarchy edits move that pointer between vectors and
// keep parent_ and scene_ in step with it. SetActive and SetParent end in World::RefreshHierarchy,
// once the new flag or links are in place.
SceneObject::SceneObject(std::string name) : name_(std::move(name)) {}

SceneObject::~SceneObject() = default;

void SceneObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    detail::World::RefreshHierarchy(*this);
}

SceneObject& SceneObject::root() {
    SceneObject* o = this;
    while (o->parent_) o = o->parent_;
    return *o;
}

SceneObject& SceneObject::CreateChild(std::string name) {
    std::unique_ptr<SceneObject> child(new SceneObject(std::move(name)));
    SceneObject* raw = child.get();
    raw->scene_ = scene_;
    raw->parent_ = this;
    raw->destroying_ = destroying_;  // nothing wakes under an object on its way out
    // Worked out after the scene, parent and destroying flag are set. The new object has no
    // components yet, so there is nothing to wake.
    raw->activeInHierarchy_ = detail::World::ShouldBeActive(*raw);
    children_.push_back(std::move(child));
    return *raw;
}

void SceneObject::SetParent(SceneObject* parent, bool worldPositionStays) {
    if (parent == parent_ || tornDown_) return;
    // IsChildOf is true for the object itself too, so this also stops an object from becoming its
    // own parent.
    if (parent && (parent->tornDown_ || parent->IsChildOf(*this))) {
        Log("SetParent refused: '" + (parent ? parent->name() : std::string()) + "' cannot take '" + name_ + "'");
        return;
    }
    // World values are read before the move, while the old parent chain still defines them.
    const glm::vec3 position = transform_.position();
    const glm::quat rotation = transform_.rotation();
    const glm::vec3 scale = transform_.lossyScale();

    // `owned` keeps this object alive between leaving the old list and joining the new one.
    std::unique_ptr<SceneObject> owned = detail::World::Detach(*this);
    if (!owned) return;
    Scene* target = parent ? parent->scene_ : scene_;
    parent_ = parent;
    if (parent) parent->children_.push_back(std::move(owned));
    else target->roots_.push_back(std::move(owned));
    if (target != scene_) detail::World::SetSceneRecursive(*this, target);

    if (worldPositionStays) {
        transform_.setPosition(position);
        transform_.setRotation(rotation);
        const glm::vec3 parentScale = parent ? parent->transform_.lossyScale() : glm::vec3(1.0f);
        // A world scale of 6 under a parent scale of 2 gives a local 3. On an axis where the
        // parent's scale is 0, the world value is used undivided.
        auto safeDiv = [](float a, float b) { return b != 0.0f ? a / b : a; };
        transform_.setLocalScale({safeDiv(scale.x, parentScale.x), safeDiv(scale.y, parentScale.y),
                                  safeDiv(scale.z, parentScale.z)});
    }
    detail::World::RefreshHierarchy(*this);
}

size_t SceneObject::siblingIndex() const {
    const auto& siblings = parent_ ? parent_->children_ : scene_->roots_;
    for (size_t i = 0; i < siblings.size(); ++i) {
        if (siblings[i].get() == this) return i;
    }
    return 0;
}

void SceneObject::SetSiblingIndex(size_t index) {
    auto& siblings = parent_ ? parent_->children_ : scene_->roots_;
    const size_t from = siblingIndex();
    if (siblings.empty()) return;
    // Too large an index means last place: with 4 siblings, 9 becomes 3.
    index = std::min(index, siblings.size() - 1);
    if (from == index) return;
    std::unique_ptr<SceneObject> self = std::move(siblings[from]);
    // `index` is the final position, counted after the removal: moving A to 2 in A B C D leaves B
    // C D, then gives B C A D.
    siblings.erase(siblings.begin() + static_cast<std::ptrdiff_t>(from));
    siblings.insert(siblings.begin() + static_cast<std::ptrdiff_t>(index), std::move(self));
}

// Takes the first child of each name and never backtracks: with two children called Panel,
// "Panel/Button" searches only the first. A trailing slash is ignored.
SceneObject* SceneObject::FindChild(std::string_view path) const {
    const SceneObject* o = this;
    while (!path.empty()) {
        const size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        const SceneObject* next = nullptr;
        for (const auto& c : o->children_) {
            if (c->name_ == part) {
                next = c.get();
                break;
            }
        }
        if (!next) return nullptr;
        o = next;
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    // Still at the start means the path was empty, which counts as not found.
    return o == this ? nullptr : const_cast<SceneObject*>(o);
}

bool SceneObject::IsChildOf(const SceneObject& ancestor) const {
    for (const SceneObject* o = this; o; o = o->parent_) {
        if (o == &ancestor) return true;
    }
    return false;
}

Component* SceneObject::Attach(std::unique_ptr<Component> component) {
    return detail::World::Attach(*this, std::move(component));
}

}  // namespace engine
