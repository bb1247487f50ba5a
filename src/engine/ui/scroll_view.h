// Scroll views: content dragged inside a clipping rectangle, kept within bounds, gliding after release.
#pragma once

#include <glm/vec2.hpp>

#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/ui/ui_behaviour.h"

namespace engine::ui {

class UIRect;

// The scroll view's own rectangle is the viewport: it clips its children (drawing and pointer) to
// it. `content` (a descendant, usually a child anchored at the top) moves by the drag along the
// enabled axes and is held within the viewport: content smaller than the viewport rests at its top
// (left) edge. After a release the content glides on at the release speed, slowing by
// `decelerationRate` per second, and stops at the edges. A new press stops it.
class ScrollView final : public UIBehaviour, public PointerHandler {
public:
    ScrollView() : UIBehaviour(ComponentRole::UIClip) {}

    Ref<UIRect> content;
    bool horizontal = false;
    bool vertical = true;
    bool inertia = true;
    float decelerationRate = 0.135f;  // share of the speed left after one second
    // The normalised position changed (by a drag, gliding, clamping or code).
    Event<glm::vec2> OnValueChanged;

    // Per axis 0 at the top (left) edge of the content, 1 at its bottom (right); 0 when it all fits.
    glm::vec2 normalizedPosition() const;
    void setNormalizedPosition(glm::vec2 position);
    // Reference pixels per second, in the content's parent's units.
    glm::vec2 velocity() const { return velocity_; }
    void setVelocity(glm::vec2 v) { velocity_ = v; }
    void StopMovement() { velocity_ = glm::vec2(0.0f); }
    bool isDragging() const { return dragging_; }
    // Moves the content as a drag of `screenPixels` would (the mouse wheel), within bounds; stops a glide.
    void ScrollBy(glm::vec2 screenPixels);

    bool HandlesDrag() const override { return true; }
    void OnPotentialDrag(const PointerEventData& e) override;
    void OnBeginDrag(const PointerEventData& e) override;
    void OnDrag(const PointerEventData& e) override;
    void OnEndDrag(const PointerEventData& e) override;

protected:
    void onDisable() override;
    void update() override;

private:
    // Moves the content to `position` (anchored, masked to the enabled axes) and back within bounds;
    // returns the axes the bounds stopped.
    glm::bvec2 MoveContent(glm::vec2 position);
    void NotifyIfMoved();

    glm::vec2 velocity_{0.0f};
    bool dragging_ = false;
    glm::vec2 dragStartContent_{0.0f};
    glm::vec2 dragStartPointer_{0.0f};
    glm::vec2 previous_{0.0f};
    glm::vec2 notified_{0.0f};
};

}  // namespace engine::ui
