// Slider value, pointer mapping and the fill and handle it moves.
#include "engine/ui/slider.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/image.h"
#include "engine/ui/ui_rect.h"

namespace engine::ui {

// Turns pointer positions and assigned numbers into one value held in the range, and moves the
// fill and handle anchors to match. Pointer input goes through SetFromPointer and
// setNormalizedValue, and joins the public setters in Set. Set stores the value and updates the
// parts before it notifies, so a handler sees both up to date.
float Slider::ClampValue(float v) const {
    const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    // Only NaN differs from itself; std::clamp would let it through, so it becomes the lower
    // bound.
    if (v != v) v = lo;
    v = std::clamp(v, lo, hi);
    return wholeNumbers ? std::round(v) : v;
}

float Slider::normalizedValue() const {
    if (maxValue == minValue) return 0;
    // A reversed range works because both signs flip: from 10 to 0, a value of 8 gives (8 - 10) /
    // (0 - 10) = 0.2.
    return std::clamp((value_ - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::setNormalizedValue(float n) { setValue(minValue + (maxValue - minValue) * n); }

void Slider::Set(float v, bool notify) {
    const float next = ClampValue(v);
    if (next == value_) {
        // The range, direction or parts may have changed even though the value did not.
        UpdateVisuals();
        return;
    }
    value_ = next;
    UpdateVisuals();
    if (notify) OnValueChanged.Invoke(value_);
}

void Slider::UpdateVisuals() {
    const float n = normalizedValue();
    const bool horizontal = direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft;
    const int axis = horizontal ? 0 : 1;
    // Screen shares from the start of the axis (left or top) to the value and from the value to the end.
    const bool fromEnd = direction == SliderDirection::RightToLeft || direction == SliderDirection::BottomToTop;
    // For RightToLeft at n = 0.3, at is 0.7: the fill spans 0.7 to 1 and the handle sits at 0.7.
    const float at = fromEnd ? 1 - n : n;
    if (UIRect* fill = fillRect.get()) {
        fill->anchorMin[axis] = fromEnd ? at : 0.0f;
        fill->anchorMax[axis] = fromEnd ? 1.0f : at;
    }
    if (UIRect* handle = handleRect.get()) {
        handle->anchorMin[axis] = handle->anchorMax[axis] = at;
    }
    if (Image* image = fillImage.get()) image->fillAmount = n;
}

void Slider::SetFromPointer(glm::vec2 screen) {
    const Rect r = UIRect::PlacementOf(object()).screenRect();
    float n = 0;
    switch (direction) {
        case SliderDirection::LeftToRight: n = r.width > 0 ? (screen.x - r.x) / r.width : 0; break;
        case SliderDirection::RightToLeft: n = r.width > 0 ? (r.xMax() - screen.x) / r.width : 0; break;
        case SliderDirection::TopToBottom: n = r.height > 0 ? (screen.y - r.y) / r.height : 0; break;
        case SliderDirection::BottomToTop: n = r.height > 0 ? (r.yMax() - screen.y) / r.height : 0; break;
    }
    setNormalizedValue(std::clamp(n, 0.0f, 1.0f));
}

void Slider::OnPointerDown(const PointerEventData& e) {
    Selectable::OnPointerDown(e);
    // The base refuses the press when not interactable, and the value then stays put.
    if (isHeld()) SetFromPointer(e.position);
}

void Slider::OnDrag(const PointerEventData& e) {
    if (IsInteractable()) SetFromPointer(e.position);
}

void Slider::onEnable() {
    Selectable::onEnable();
    // Assigned directly rather than through Set, so enabling raises no OnValueChanged.
    value_ = ClampValue(value_);
    UpdateVisuals();
}

}  // namespace engine::ui
