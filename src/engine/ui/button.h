// Buttons: press, hold (every frame, with the time held), release and click.
#pragma once

#include "engine/core/event.h"
#include "engine/ui/selectable.h"

namespace engine::ui {

// OnPress when a pointer goes down on it; OnHold every frame while that pointer stays down (on it
// or slid off), with the seconds held; OnRelease when it lifts, or when a scroll view above takes
// the touch over as a drag; OnClick after the release when the pointer is still over the button and
// did not drag. None of them while the button does not interact.
class Button : public Selectable {
public:
    Event<> OnPress;
    Event<float> OnHold;  // real seconds since the press
    Event<> OnRelease;
    Event<> OnClick;

    // A click from code (no press or release), when the button interacts.
    void Click();

    void OnPointerDown(const PointerEventData& e) override;
    void OnPointerHold(const PointerEventData& e) override;
    void OnPointerUp(const PointerEventData& e) override;
    void OnPointerClick(const PointerEventData& e) override;

private:
    bool clickArmed_ = false;
};

}  // namespace engine::ui
