// Canvas groups (alpha, interactivity and hit testing of a whole subtree) and rectangular clipping.
#pragma once

#include "engine/ui/ui_behaviour.h"

namespace engine {
class SceneObject;
}

namespace engine::ui {

// Its alpha multiplies into everything drawn below it (nested groups multiply); a subtree at alpha 0
// is not drawn at all. Without `interactable` the selectables below ignore the pointer (and look
// disabled); without `blocksRaycasts` nothing below is hit, so touches go through to what lies under it.
class CanvasGroup final : public UIBehaviour {
public:
    CanvasGroup() : UIBehaviour(ComponentRole::UIGroup) {}
    explicit CanvasGroup(float a) : UIBehaviour(ComponentRole::UIGroup), alpha(a) {}

    float alpha = 1;
    bool blocksRaycasts = true;

    bool interactable() const { return interactable_; }
    // The selectables below take on their new look at once.
    void setInteractable(bool interactable);

    // Every enabled group on the object and its ancestors lets the pointer interact.
    static bool AllowsInteraction(const SceneObject& object);

protected:
    void onEnable() override;
    void onDisable() override;

private:
    // Re-applies the look of every selectable below (the group's say over them changed).
    void RefreshSelectables() const;

    bool interactable_ = true;
};

// Clips the object's children, for drawing and for the pointer, to the object's rectangle.
class RectMask final : public UIBehaviour {
public:
    RectMask() : UIBehaviour(ComponentRole::UIClip) {}
};

}  // namespace engine::ui
