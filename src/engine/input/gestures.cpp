// Gesture recognition: per-finger state from the pointer stream, taps at release, pinches per frame.
#include "engine/input/gestures.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include <glm/geometric.hpp>

#include "engine/input/pointer.h"
#include "engine/scene/object.h"
#include "engine/time/game_time.h"

namespace engine {
namespace {

// Turns pointer events and wheel notches into touch, tap and pinch events, with all state in the
// one GestureState behind S(). OnPointer routes the stream to Down, Move and Release, which update
// the finger slots at once and raise the start, up, cancel and tap events. Gestures::Update
// reports held touches and whatever pinch movement has gathered since the last frame. Fingers
// pressed under the modifier are drag pinches, which IsTouch keeps out of the touch and pair
// logic. State is generally updated before an event is raised, since a handler may call back in.
struct Finger {
    bool active = false;
    int id = 0;
    uint64_t order = 0;  // when it went down, to keep fingers in that order
    glm::vec2 position{0.0f};
    glm::vec2 start{0.0f};
    glm::vec2 lastFrame{0.0f};  // position at the last touch-down event
    double startTime = 0;
    float maxDistance = 0;      // farthest from the start so far
    bool multi = false;         // another finger was down during this touch
    bool dragPinch = false;     // went down with the pinch modifier: a pinch, not a touch
    bool overUI = false;
    Ref<SceneObject> picked;
};

// The pending values gather movement until Update reports it. The pinching flags mean OnPinch has
// been raised and an OnPinchEnd is still owed. Both pair slots are -1 when fewer than two fingers
// touch.
struct GestureState {
    std::array<Finger, Gestures::kMaxFingers> fingers{};
    uint64_t nextOrder = 1;
    // The two fingers of the pinch (slots), the distance last reported, and whether it has moved.
    int pairA = -1, pairB = -1;
    float pairDistance = 0;
    bool fingerPinching = false;
    bool pairOverUI = false;
    float pendingWheel = 0;
    bool wheelPinching = false;
    bool wheelOverUI = false;
    double lastWheelTime = 0;
    float pendingDrag = 0;
    bool dragPinching = false;
    bool dragOverUI = false;
    glm::vec2 dragPosition{0.0f};
    bool modifier = false;
    float dpiScale = 1;
    Subscription hook;
};

// Built on first use, because Listen already needs it while g_listening is being initialised.
GestureState& S() {
    static GestureState state;
    return state;
}

double Now() { return Time::realtimeSinceStartup(); }

bool IsTouch(const Finger& f) { return f.active && !f.dragPinch; }

Finger* Find(int id) {
    for (Finger& f : S().fingers) {
        // A free slot has id 0, which is also the mouse's number, so the active test is needed.
        if (f.active && f.id == id) return &f;
    }
    return nullptr;
}

// Takes the address, so `f` must be the element in the array and not a copy.
int SlotOf(const Finger& f) { return static_cast<int>(&f - S().fingers.data()); }

TouchInfo Info(const Finger& f, double now) {
    TouchInfo info;
    info.finger = f.id;
    info.position = f.position;
    info.startPosition = f.start;
    info.delta = f.position - f.lastFrame;
    info.duration = static_cast<float>(std::max(0.0, now - f.startTime));
    info.pickedObject = f.picked;
    info.overUI = f.overUI;
    return info;
}

// The slots of the fingers touching, in the order they went down. Returns how many.
int TouchesInOrder(std::array<int, Gestures::kMaxFingers>& slots) {
    int n = 0;
    for (int i = 0; i < Gestures::kMaxFingers; ++i) {
        if (IsTouch(S().fingers[i])) slots[n++] = i;
    }
    // Slots are reused, so their index says nothing of age: if the finger in slot 0 lifts and a
    // new one takes its place, slot 1 is now the older.
    std::sort(slots.begin(), slots.begin() + n,
              [](int a, int b) { return S().fingers[a].order < S().fingers[b].order; });
    return n;
}

// The pinch is made by the first two fingers down; a new pair measures from where it stands now.
void ChoosePair() {
    GestureState& s = S();
    std::array<int, Gestures::kMaxFingers> slots{};
    const int n = TouchesInOrder(slots);
    if (n < 2) {
        s.pairA = s.pairB = -1;
        return;
    }
    // An unchanged pair keeps its distance, so a third finger going down does not swallow movement
    // that Update has yet to report.
    if (slots[0] == s.pairA && slots[1] == s.pairB) return;
    s.pairA = slots[0];
    s.pairB = slots[1];
    s.pairDistance = glm::distance(s.fingers[s.pairA].position, s.fingers[s.pairB].position);
    s.pairOverUI = s.fingers[s.pairA].overUI || s.fingers[s.pairB].overUI;
}

bool OverUI(glm::vec2 p) { return Gestures::IsOverUI && Gestures::IsOverUI(p); }

void EndDragPinch(glm::vec2 at) {
    GestureState& s = S();
    // Movement since the last Update is reported first, so the pinch's total is complete before it
    // ends. A press that never moved raises neither event.
    if (s.pendingDrag != 0) {
        const PinchInfo pinch{s.pendingDrag, 0, at, true, s.dragOverUI};
        s.pendingDrag = 0;
        s.dragPinching = true;
        Gestures::OnPinch.Invoke(pinch);
    }
    if (s.dragPinching) {
        s.dragPinching = false;
        Gestures::OnPinchEnd.Invoke(PinchInfo{0, 0, at, true, s.dragOverUI});
    }
}

void Move(int id, glm::vec2 p) {
    Finger* f = Find(id);
    if (!f) return;
    if (f->dragPinch) {
        // Screen y grows downwards, so moving up from 300 to 280 adds +20, a spread.
        S().pendingDrag += (f->position.y - p.y) * Gestures::kDragPinchPixelsPerPixel;
        S().dragPosition = p;
        f->position = p;
        return;
    }
    f->position = p;
    // Keeps the farthest distance, so a finger that wanders off and comes back to its start is
    // still no tap.
    f->maxDistance = std::max(f->maxDistance, glm::distance(p, f->start));
}

void Down(int id, glm::vec2 p) {
    if (Find(id)) {  // a repeated down: the finger is already known
        Move(id, p);
        return;
    }
    GestureState& s = S();
    auto free = std::find_if(s.fingers.begin(), s.fingers.end(), [](const Finger& f) { return !f.active; });
    // With every slot taken the finger is dropped; its later moves and release find no slot and do
    // nothing.
    if (free == s.fingers.end()) return;
    Finger& f = *free;
    f = Finger{};
    f.active = true;
    f.id = id;
    f.order = s.nextOrder++;
    f.position = f.start = f.lastFrame = p;
    f.startTime = Now();
    // The modifier counts only at the press; letting go of it later does not turn the drag into a
    // touch.
    if (s.modifier) {
        f.dragPinch = true;
        s.dragPosition = p;
        s.dragOverUI = OverUI(p);
        return;
    }
    f.overUI = OverUI(p);
    if (!f.overUI && Gestures::Picker) f.picked = Ref<SceneObject>(Gestures::Picker(p));

    // The new finger is already counted. The mark stays after the others lift, so none of these
    // touches can end as a tap.
    if (Gestures::touchCount() >= 2) {
        for (Finger& other : s.fingers) {
            if (IsTouch(other)) other.multi = true;
        }
    }
    ChoosePair();
    Gestures::OnTouchStart.Invoke(Info(f, Now()));
}

void Release(int id, glm::vec2 p, bool cancelled) {
    GestureState& s = S();
    Finger* f = Find(id);
    if (!f) return;
    if (f->dragPinch) {
        // Adds the last stretch to the pending drag while the slot is still active; EndDragPinch
        // then reports it.
        Move(id, p);
        *f = Finger{};
        EndDragPinch(p);
        return;
    }
    // Moving first lets the release point count towards the slop. All that the events need is
    // copied before the slot is cleared, as f then describes an empty finger.
    Move(id, p);
    const double now = Now();
    const TouchInfo info = Info(*f, now);
    const double held = now - f->startTime;
    const bool couldTap = !cancelled && !f->multi && f->maxDistance < Gestures::tapSlop();
    const int slot = SlotOf(*f);
    *f = Finger{};

    // The pair is rebuilt before the end event goes out: with three fingers down, lifting the
    // first leaves the other two as a new pair, which is not pinching until its distance changes.
    // The distance reported is the last one Update saw.
    if (slot == s.pairA || slot == s.pairB) {
        const bool wasPinching = s.fingerPinching;
        const float distance = s.pairDistance;
        s.fingerPinching = false;
        s.pairA = s.pairB = -1;
        const bool overUI = s.pairOverUI;
        ChoosePair();
        if (wasPinching) Gestures::OnPinchEnd.Invoke(PinchInfo{0, distance, p, false, overUI});
    }
    if (cancelled) {
        Gestures::OnTouchCancel.Invoke(info);
        return;
    }
    Gestures::OnTouchUp.Invoke(info);
    if (!couldTap) return;
    // Held 0.2 s is a simple tap, 0.5 s a long one, and 0.4 s neither.
    if (held < Gestures::kTapMaxSeconds) Gestures::OnSimpleTap.Invoke(info);
    else if (held >= Gestures::kLongTapSeconds) Gestures::OnLongTap.Invoke(info);
}

void OnPointer(const PointerEvent& e) {
    const glm::vec2 p(e.x, e.y);
    switch (e.phase) {
        case PointerPhase::Down: Down(e.finger, p); break;
        case PointerPhase::Move: Move(e.finger, p); break;
        case PointerPhase::Up: Release(e.finger, p, false); break;
        case PointerPhase::Cancel: Release(e.finger, p, true); break;
    }
}

void Listen() {
    GestureState& s = S();
    // Dropping the old hook first keeps a repeated Listen from handling each pointer event twice.
    PointerInput::OnPointer.Unsubscribe(s.hook);
    s.hook = PointerInput::OnPointer.Subscribe(OnPointer);
}

// Listens from start-up, so no pointer event before the first frame is missed.
const bool g_listening = (Listen(), true);

}  // namespace

void Gestures::Update() {
    GestureState& s = S();
    const double now = Now();

    if (s.pairA >= 0 && s.pairB >= 0) {
        const glm::vec2 a = s.fingers[s.pairA].position, b = s.fingers[s.pairB].position;
        const float distance = glm::distance(a, b);
        const float delta = distance - s.pairDistance;
        if (delta != 0) {
            // The new distance becomes the baseline, so the deltas add up: 100 to 112 gives 12,
            // then 112 to 110 gives -2.
            s.pairDistance = distance;
            s.fingerPinching = true;
            OnPinch.Invoke(PinchInfo{delta, distance, (a + b) * 0.5f, false, s.pairOverUI});
        }
    }

    std::array<int, kMaxFingers> slots{};
    const int n = TouchesInOrder(slots);
    for (int i = 0; i < n; ++i) {
        Finger& f = s.fingers[slots[i]];
        if (!IsTouch(f)) continue;  // lifted by an earlier handler
        // Taken before lastFrame moves on, or the delta would always be zero.
        const TouchInfo info = Info(f, now);
        f.lastFrame = f.position;
        OnTouchDown.Invoke(info);
    }

    if (s.pendingWheel != 0) {
        // Notches since the last frame are merged into one event: two notches give a delta of 80.
        const PinchInfo pinch{s.pendingWheel * kWheelNotchPixels, 0, glm::vec2(0.0f), true, s.wheelOverUI};
        s.pendingWheel = 0;
        s.wheelPinching = true;
        s.lastWheelTime = now;
        OnPinch.Invoke(pinch);
    } else if (s.wheelPinching && now - s.lastWheelTime >= kWheelPinchEndSeconds) {
        s.wheelPinching = false;
        OnPinchEnd.Invoke(PinchInfo{0, 0, glm::vec2(0.0f), true, s.wheelOverUI});
    }

    if (s.pendingDrag != 0) {
        const PinchInfo pinch{s.pendingDrag, 0, s.dragPosition, true, s.dragOverUI};
        s.pendingDrag = 0;
        s.dragPinching = true;
        OnPinch.Invoke(pinch);
    }
}

void Gestures::Wheel(float notches, std::optional<glm::vec2> pointer) {
    // One NaN added to pendingWheel would stay in the sum through every later notch.
    if (notches != notches) return;  // NaN ignored
    GestureState& s = S();
    // A pinch already under way keeps its place, as fingers keep theirs once down.
    if (!s.wheelPinching && s.pendingWheel == 0) s.wheelOverUI = pointer && OverUI(*pointer);
    s.pendingWheel += notches;
    // Asked afresh for each call, unlike wheelOverUI, which holds for the whole pinch.
    if (pointer && OverUI(*pointer)) OnWheelOverUI.Invoke(*pointer, notches);
}

void Gestures::SetPinchModifier(bool held) { S().modifier = held; }

void Gestures::CancelAll() {
    GestureState& s = S();
    // Drag pinches first, then the touches in the order they went down.
    for (Finger& f : s.fingers) {
        if (f.active && f.dragPinch) Release(f.id, f.position, true);
    }
    std::array<int, kMaxFingers> slots{};
    const int n = TouchesInOrder(slots);
    for (int i = 0; i < n; ++i) {
        const Finger& f = s.fingers[slots[i]];
        // Checked again because a handler called by an earlier Release may have changed the slots.
        if (IsTouch(f)) Release(f.id, f.position, true);
    }
    // Unreported notches are discarded, whereas a cancelled drag pinch still reports its movement.
    s.pendingWheel = 0;
    if (s.wheelPinching) {
        s.wheelPinching = false;
        OnPinchEnd.Invoke(PinchInfo{0, 0, glm::vec2(0.0f), true, s.wheelOverUI});
    }
}

// Zero, negative and NaN scales fall back to 1, so the tap slop stays positive.
void Gestures::SetDpiScale(float scale) { S().dpiScale = scale > 0 ? scale : 1; }

float Gestures::tapSlop() { return kTapSlopPixels * S().dpiScale; }

int Gestures::touchCount() {
    return static_cast<int>(std::count_if(S().fingers.begin(), S().fingers.end(), IsTouch));
}

bool Gestures::isPinching() {
    const GestureState& s = S();
    return s.fingerPinching || s.wheelPinching || s.dragPinching;
}

void Gestures::Reset() {
    GestureState& s = S();
    // The subscription must outlive the wipe, so that Listen can remove it before subscribing
    // again. No cancel or pinch-end event is raised for what is forgotten.
    const Subscription hook = s.hook;
    s = GestureState{};
    s.hook = hook;
    Picker = nullptr;
    IsOverUI = nullptr;
    Listen();
    (void)g_listening;
}

}  // namespace engine
