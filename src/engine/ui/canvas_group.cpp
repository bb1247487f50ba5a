// Interactivity through the groups up the hierarchy.
#include "engine/ui/canvas_group.h"

#include "engine/scene/object.h"

namespace engine::ui {

bool CanvasGroup::AllowsInteraction(const SceneObject& object) {
    for (const SceneObject* o = &object; o; o = o->parent()) {
        for (size_t i = 0; i < o->componentCount(); ++i) {
            const auto* group = dynamic_cast<const CanvasGroup*>(o->component(i));
            if (group && group->isActiveAndEnabled() && !group->interactable) return false;
        }
    }
    return true;
}

}  // namespace engine::ui
