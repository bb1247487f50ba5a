// Button events on top of the selectable's pressed state.
#include "engine/ui/button.h"

namespace engine::ui {

void Button::Click() {
    if (IsInteractable()) OnClick.Invoke();
}

void Button::OnPointerDown(const PointerEventData& e) {
    Selectable::OnPointerDown(e);
    if (isHeld()) OnPress.Invoke();
}

void Button::OnPointerHold(const PointerEventData& e) {
    Selectable::OnPointerHold(e);
    if (isHeld()) OnHold.Invoke(e.heldSeconds);
}

void Button::OnPointerUp(const PointerEventData& e) {
    const bool held = isHeld();
    Selectable::OnPointerUp(e);
    clickArmed_ = held;
    if (held) OnRelease.Invoke();
}

void Button::OnPointerClick(const PointerEventData&) {
    // Only a press the button took can click it.
    if (!clickArmed_) return;
    clickArmed_ = false;
    Click();
}

}  // namespace engine::ui
