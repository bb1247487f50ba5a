// Interactivity through the groups up the hierarchy.
#include "engine/ui/canvas_group.h"

#include "engine/scene/object.h"
#include "engine/ui/selectable.h"

namespace engine::ui {

namespace {
// Works out interactivity in two directions. AllowsInteraction climbs from an object through its
// ancestors and stops at the first active group that forbids it; when a group's own say changes,
// this walk goes down its subtree and makes the active selectables re-apply their state.
void RefreshBelow(const SceneObject& o) {
    for (size_t i = 0; i < o.componentCount(); ++i) {
        Component* c = o.component(i);
        if (c->role() == ComponentRole::UISelectable && c->isActiveAndEnabled()) static_cast<Selectable*>(c)->ApplyState();
    }
    for (size_t i = 0; i < o.childCount(); ++i) RefreshBelow(*o.child(i));
}
}  // namespace

bool CanvasGroup::AllowsInteraction(const SceneObject& object) {
    for (const SceneObject* o = &object; o; o = o->parent()) {
        for (size_t i = 0; i < o->componentCount(); ++i) {
            const Component* c = o->component(i);
            if (c->role() != ComponentRole::UIGroup) continue;
            // The role check above is what makes this cast valid, as both CanvasGroup constructors
            // pass UIGroup.
            const auto* group = static_cast<const CanvasGroup*>(c);
            if (group->isActiveAndEnabled() && !group->interactable_) return false;
        }
    }
    return true;
}

void CanvasGroup::setInteractable(bool interactable) {
    if (interactable == interactable_) return;
    interactable_ = interactable;
    // An inactive group has no say; its stored flag takes effect through onEnable.
    if (isActiveAndEnabled()) RefreshSelectables();
}

// Only a group that forbids interaction changes anything by coming or going.
void CanvasGroup::onEnable() {
    if (!interactable_) RefreshSelectables();
}

void CanvasGroup::onDisable() {
    if (!interactable_) RefreshSelectables();
}

void CanvasGroup::RefreshSelectables() const { RefreshBelow(object()); }

}  // namespace engine::ui
