// The touch-gesture recogniser: touches, simple and long taps, pinches (two fingers, the mouse wheel,
// Ctrl+drag) and the back key, read from the pointer stream and the per-frame Update.
#pragma once

#include <functional>
#include <optional>

#include <glm/vec2.hpp>

#include "engine/core/event.h"
#include "engine/core/ref.h"

namespace engine {

class SceneObject;

// One finger's touch as an event reports it.
struct TouchInfo {
    int finger = 0;                   // the pointer's finger number (0 for the mouse)
    glm::vec2 position{0.0f};         // window pixels, origin top left
    glm::vec2 startPosition{0.0f};    // where the touch began
    glm::vec2 delta{0.0f};            // moved since the last frame's touch-down (zero at the start)
    float duration = 0;               // real seconds since the touch began
    Ref<SceneObject> pickedObject;    // the world object under the start point; null over the interface
    bool overUI = false;              // the touch began over an interface element
};

struct PinchInfo {
    // Change of the distance between the two fingers since the last pinch event, in pixels;
    // positive when they spread apart.
    float delta = 0;
    float distance = 0;               // between the fingers now (0 for the wheel)
    glm::vec2 center{0.0f};           // between the fingers (the pointer, for Ctrl+drag; 0 for the wheel)
    bool synthetic = false;           // from the mouse wheel or Ctrl+drag
    // It began over the interface: a finger of the pair, the pointer under the wheel or the Ctrl+drag
    // press. The city leaves such a pinch alone, as it does a touch that starts there.
    bool overUI = false;
};

// Fed by PointerInput::OnPointer (mouse, fingers and scripted touches alike) and by Update, which
// the frame loop calls once per frame before Runtime::Update. Main thread only.
//
// A touch raises OnTouchStart when it goes down, OnTouchDown at every frame's Update while it is down
// (moving or resting), then OnTouchUp, or OnTouchCancel when the pointer stream cancels it. After
// OnTouchUp a touch that moved less than the tap slop from its start, and was the only finger down
// all along, is a simple tap when it lasted less than kTapMaxSeconds and a long tap when it lasted
// kLongTapSeconds or more (in between it is neither). Durations are real time.
//
// Two fingers down make a pinch: each Update in which the distance between the first two fingers
// changed raises OnPinch with the change; OnPinchEnd follows when one of them lifts (before its
// OnTouchUp). Fingers of a pinch never tap.
class Gestures {
public:
    Gestures() = delete;

    static constexpr double kTapMaxSeconds = 0.3;     // a simple tap is released sooner than this
    static constexpr double kLongTapSeconds = 0.5;    // a long tap is held at least this long
    static constexpr float kTapSlopPixels = 10.0f;    // at a DPI scale of 1
    static constexpr float kWheelNotchPixels = 40.0f; // pinch delta of one wheel notch
    static constexpr float kDragPinchPixelsPerPixel = 1.0f;  // Ctrl+drag: pinch delta per pixel moved up
    static constexpr double kWheelPinchEndSeconds = 0.2;    // a wheel pinch ends after this long without notches
    static constexpr int kMaxFingers = 10;            // further fingers are ignored

    static inline Event<const TouchInfo&> OnTouchStart;
    static inline Event<const TouchInfo&> OnTouchDown;
    static inline Event<const TouchInfo&> OnTouchUp;
    static inline Event<const TouchInfo&> OnTouchCancel;
    static inline Event<const TouchInfo&> OnSimpleTap;
    static inline Event<const TouchInfo&> OnLongTap;   // at release; `duration` is how long it was held
    static inline Event<const PinchInfo&> OnPinch;
    static inline Event<const PinchInfo&> OnPinchEnd;  // delta 0
    static inline Event<> OnBack;
    // The wheel turned with the pointer over the interface: the pointer (window pixels) and the
    // notches, raised at once. The interface scrolls what lies under it.
    static inline Event<glm::vec2, float> OnWheelOverUI;

    // Hooks filled by the renderer and the interface. A touch that starts over the interface is
    // reported as overUI and picks nothing: Picker is not asked.
    static inline std::function<SceneObject*(glm::vec2 screenPoint)> Picker;
    static inline std::function<bool(glm::vec2 screenPoint)> IsOverUI;

    // Once per frame: pinches, then the touch-down of every finger down, then the wheel.
    static void Update();

    // Mouse wheel notches (positive: away from the user, which zooms in like spreading fingers) with
    // the pointer at `pointer` (window pixels; none: not over the interface). Raised as OnPinch at the
    // next Update; OnPinchEnd once the wheel has rested kWheelPinchEndSeconds. Whether the pinch is
    // over the interface is decided at its first notch.
    static void Wheel(float notches, std::optional<glm::vec2> pointer = std::nullopt);
    // The Ctrl key. A pointer that goes down while it is held drags a pinch instead of touching:
    // moving up spreads (kDragPinchPixelsPerPixel), the release ends the pinch; no touch events.
    static void SetPinchModifier(bool held);
    // The back key (Escape on a desktop).
    static void PressBack() { OnBack.Invoke(); }
    // Cancels every touch and ends any pinch (the app leaving the foreground).
    static void CancelAll();

    // Tap slop scale for the screen's density (1 by default).
    static void SetDpiScale(float scale);
    static float tapSlop();

    static int touchCount();      // fingers down, Ctrl+drag pinches excluded
    static bool isPinching();     // a two-finger, wheel or drag pinch is under way

    // Forgets every finger and pending pinch, clears the hooks and the DPI scale, and makes sure the
    // recogniser listens to the pointer stream (tests). Subscribers to the events are kept.
    static void Reset();
};

}  // namespace engine
