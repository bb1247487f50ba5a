// Sliders: a value between a minimum and a maximum, set by pressing and dragging along the rectangle.
#pragma once

#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/ui/selectable.h"

namespace engine::ui {

class Image;
class UIRect;

// Screen directions (y down: BottomToTop grows upwards).
enum class SliderDirection : uint8_t { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

// A press sets the value at the pointer along the slider's own rectangle; a drag follows it. The
// slider keeps the drag to itself, even inside a scroll view.
class Slider : public Selectable {
public:
    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    SliderDirection direction = SliderDirection::LeftToRight;
    // Shown parts, all optional: the fill's anchors span 0..value along the axis, the handle's
    // anchors sit at the value, the fill image's fill amount is the normalised value.
    Ref<UIRect> fillRect;
    Ref<UIRect> handleRect;
    Ref<Image> fillImage;
    Event<float> OnValueChanged;

    float value() const { return value_; }
    // Clamped to the range (rounded with wholeNumbers); OnValueChanged only when it changes.
    void setValue(float value) { Set(value, true); }
    void SetValueWithoutNotify(float value) { Set(value, false); }
    // 0..1 along the range.
    float normalizedValue() const;
    void setNormalizedValue(float n);
    // Applies the value to the shown parts (after the range or the parts changed).
    void UpdateVisuals();

    bool HandlesDrag() const override { return true; }
    void OnPointerDown(const PointerEventData& e) override;
    void OnDrag(const PointerEventData& e) override;

protected:
    void onEnable() override;

private:
    void Set(float value, bool notify);
    void SetFromPointer(glm::vec2 screen);
    float ClampValue(float value) const;

    float value_ = 0;
};

}  // namespace engine::ui
