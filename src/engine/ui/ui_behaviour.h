// The base of the interface components, and the calls the event system makes on pointer handlers.
#pragma once

#include <cstdint>

#include <glm/vec2.hpp>

#include "engine/scene/component.h"

namespace engine::ui {

// The interface's components; each says what it is to the tree walks through its role.
class UIBehaviour : public Component {
protected:
    explicit UIBehaviour(ComponentRole role = ComponentRole::Other) : Component(role) {}
};

// One pointer (finger, or the mouse as finger 0) as the event system reports it. Screen pixels,
// origin top left, y down.
struct PointerEventData {
    int finger = 0;
    glm::vec2 position{0.0f};
    glm::vec2 pressPosition{0.0f};
    glm::vec2 delta{0.0f};     // moved since the last report
    float heldSeconds = 0;     // real seconds since the press
    bool inside = false;       // the pointer is over the element it pressed
    bool dragging = false;     // a drag has begun
};

// Implemented by components that take pointer input. The event system presses the nearest handler
// (from the element hit up through its ancestors) that HandlesPress, and drags the nearest that
// HandlesDrag; they may be different components (a button inside a scroll view).
//
// Order for one touch: OnPointerDown, then OnPointerHold every frame while it stays down, then
// OnPointerUp and, when released over the element it pressed without dragging, OnPointerClick.
// A drag starts once the pointer has moved the tap slop from the press: OnBeginDrag, OnDrag per
// report, OnEndDrag at the release. When a drag starts on another handler than the pressed one, the
// press ends there: OnPointerUp, and no hold or click after it.
class PointerHandler {
public:
    virtual ~PointerHandler() = default;

    virtual bool HandlesPress() const { return false; }
    virtual bool HandlesDrag() const { return false; }

    virtual void OnPointerDown(const PointerEventData&) {}
    virtual void OnPointerHold(const PointerEventData&) {}
    virtual void OnPointerUp(const PointerEventData&) {}
    virtual void OnPointerClick(const PointerEventData&) {}
    // The drag handler under a new press hears of it at once (a scroll view stops its inertia).
    virtual void OnPotentialDrag(const PointerEventData&) {}
    virtual void OnBeginDrag(const PointerEventData&) {}
    virtual void OnDrag(const PointerEventData&) {}
    virtual void OnEndDrag(const PointerEventData&) {}
};

}  // namespace engine::ui
