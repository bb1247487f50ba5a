// The event system: touches from the gesture recogniser routed to the interface element under them.
#pragma once

#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/scene/component.h"
#include "engine/ui/ui_behaviour.h"

namespace engine {
struct TouchInfo;
}

namespace engine::ui {

// One per game, on an object of the interface scene. While enabled it listens to Gestures: a touch
// start presses the handler above the top-most element under it, each frame's touch-down holds it
// (and drags), the touch up releases it and clicks when still over it; a cancel releases without
// a click. Fingers are independent.
//
// The wheel over the interface scrolls the scroll view under the pointer (kWheelNotchPixels a notch).
//
// When it wakes it answers Gestures::IsOverUI (a touch over the interface picks nothing in the world).
class EventSystem final : public Component {
public:
    static EventSystem* current() { return current_; }
    static constexpr float kWheelNotchPixels = 60.0f;  // screen pixels the content moves per notch

    // The selectable pressed last (nullptr after a press on no selectable, or once it is gone).
    static SceneObject* Selected();
    static void SetSelected(SceneObject* object);

    // Something that takes raycasts is under the point (screen pixels).
    static bool IsOverUI(glm::vec2 screenPoint);

    // Fingers down that started on the interface.
    size_t pointerCount() const { return pointers_.size(); }

protected:
    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

private:
    struct Pointer {
        PointerEventData data;
        Ref<Component> press;  // a PointerHandler
        Ref<Component> drag;   // a PointerHandler
        bool eligibleForClick = true;
    };

    void TouchStart(const TouchInfo& t);
    void TouchDown(const TouchInfo& t);
    void TouchEnd(const TouchInfo& t, bool cancelled);
    // The scroll view under the pointer moves by the wheel's notches.
    void Wheel(glm::vec2 position, float notches);
    Pointer* Find(int finger);
    // Ends the press without a click (the drag took over, or the touch was cancelled).
    void EndPress(Pointer& p);

    static inline EventSystem* current_ = nullptr;
    static inline Ref<SceneObject> selected_;

    std::vector<Pointer> pointers_;
    std::vector<ScopedSubscription> subscriptions_;
};

}  // namespace engine::ui
