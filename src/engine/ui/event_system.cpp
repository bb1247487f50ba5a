// Routing touches to pointer handlers: press, hold, drag, release and click.
#include "engine/ui/event_system.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "engine/input/gestures.h"
#include "engine/scene/object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui.h"

namespace engine::ui {
namespace {

// The nearest live handler at or above `from` that takes presses (or drags), up to `top`.
Component* FindHandler(SceneObject* from, const SceneObject* top, bool drag) {
    // Each component of an object is tried, in order, before the walk moves to its parent, so the
    // closest handler wins over one on an ancestor. A disabled handler is passed over and the
    // touch goes to the next one up.
    for (SceneObject* o = from; o; o = o->parent()) {
        for (size_t i = 0; i < o->componentCount(); ++i) {
            Component* c = o->component(i);
            auto* h = dynamic_cast<PointerHandler*>(c);
            if (h && c->isActiveAndEnabled() && (drag ? h->HandlesDrag() : h->HandlesPress())) return c;
        }
        // Tested after the components, so a handler on `top` itself still counts but nothing above
        // it does.
        if (o == top) break;
    }
    return nullptr;
}

Component* HandlerUnder(glm::vec2 point, bool drag) {
    const RaycastHit hit = UI::Raycast(point);
    return hit ? FindHandler(hit.object(), &hit.canvas->object(), drag) : nullptr;
}

// Handlers can be disabled or destroyed between two touch events, so the stored refs go through
// here before each call.
PointerHandler* Live(const Ref<Component>& ref) {
    Component* c = ref.get();
    return c && c->isActiveAndEnabled() ? dynamic_cast<PointerHandler*>(c) : nullptr;
}

}  // namespace

SceneObject* EventSystem::Selected() { return selected_.get(); }

void EventSystem::SetSelected(SceneObject* object) { selected_ = Ref<SceneObject>(object); }

bool EventSystem::IsOverUI(glm::vec2 screenPoint) {
    // Touches the interface would not take (no live event system) belong to the world.
    return current_ && current_->isActiveAndEnabled() && UI::IsOverUI(screenPoint);
}

void EventSystem::awake() {
    // The latest one takes over; an earlier one still enabled ignores touches from now on.
    current_ = this;
    Gestures::IsOverUI = &EventSystem::IsOverUI;
}

// The callbacks capture `this`, so they are held in subscriptions_, which onDisable empties.
void EventSystem::onEnable() {
    auto& subs = subscriptions_;
    subs.push_back(Gestures::OnTouchStart.SubscribeScoped([this](const TouchInfo& t) { TouchStart(t); }));
    subs.push_back(Gestures::OnTouchDown.SubscribeScoped([this](const TouchInfo& t) { TouchDown(t); }));
    subs.push_back(Gestures::OnTouchUp.SubscribeScoped([this](const TouchInfo& t) { TouchEnd(t, false); }));
    subs.push_back(Gestures::OnTouchCancel.SubscribeScoped([this](const TouchInfo& t) { TouchEnd(t, true); }));
    subs.push_back(Gestures::OnWheelOverUI.SubscribeScoped([this](glm::vec2 at, float notches) { Wheel(at, notches); }));
}

void EventSystem::onDisable() {
    subscriptions_.clear();
    // Every touch under way ends without a click.
    std::vector<Pointer> ending;
    // Emptied before any handler runs: a handler that calls back into this system finds no touch,
    // and the loop walks a list nobody else changes.
    ending.swap(pointers_);
    for (Pointer& p : ending) {
        if (p.data.dragging) {
            if (PointerHandler* d = Live(p.drag)) d->OnEndDrag(p.data);
        }
        EndPress(p);
    }
}

void EventSystem::onDestroy() {
    // When a later system has taken over, the hook and current_ are its own and must stay.
    if (current_ != this) return;
    current_ = nullptr;
    Gestures::IsOverUI = nullptr;
}

// The result points into pointers_, so it is stale once a touch is added or removed. Look it up
// again after calling a handler.
EventSystem::Pointer* EventSystem::Find(int finger) {
    for (Pointer& p : pointers_) {
        if (p.data.finger == finger) return &p;
    }
    return nullptr;
}

void EventSystem::EndPress(Pointer& p) {
    // Fetched before the ref is cleared. With the ref empty, later hold and release events for
    // this finger skip the press.
    PointerHandler* h = Live(p.press);
    p.press.reset();
    p.eligibleForClick = false;
    if (!h) return;
    p.data.inside = false;
    h->OnPointerUp(p.data);
}

void EventSystem::Wheel(glm::vec2 position, float notches) {
    // Only the nearest drag handler is looked at, so a handler of another kind inside a scroll
    // view keeps the wheel from it. Two notches give 2 × 60 = 120 pixels.
    if (current_ != this) return;
    // A notch away from the user shows what lies above, as a finger dragging down would.
    if (auto* view = dynamic_cast<ScrollView*>(HandlerUnder(position, true)))
        view->ScrollBy(glm::vec2(0.0f, notches * kWheelNotchPixels));
}

void EventSystem::TouchStart(const TouchInfo& t) {
    // A second start for a finger already down is ignored, which keeps one entry per finger.
    if (current_ != this || Find(t.finger)) return;
    const RaycastHit hit = UI::Raycast(t.position);
    // Press and drag are searched separately from the same hit, so a button in a scroll view gets
    // the press while the view gets the drag.
    Component* press = hit ? FindHandler(hit.object(), &hit.canvas->object(), false) : nullptr;
    Component* drag = hit ? FindHandler(hit.object(), &hit.canvas->object(), true) : nullptr;
    // Done before the early return, so a touch that finds no handler also clears the selection.
    selected_ = Ref<SceneObject>(dynamic_cast<Selectable*>(press) ? &press->object() : nullptr);
    if (!press && !drag) return;

    Pointer p;
    p.data.finger = t.finger;
    p.data.position = p.data.pressPosition = t.position;
    p.data.heldSeconds = t.duration;
    p.data.inside = true;
    p.press = Ref<Component>(press);
    p.drag = Ref<Component>(drag);
    pointers_.push_back(p);
    // Handlers may end touches or this system: work on a copy and look the pointer up again after.
    const PointerEventData data = p.data;
    if (PointerHandler* d = Live(p.drag)) d->OnPotentialDrag(data);
    if (PointerHandler* h = Live(p.press)) h->OnPointerDown(data);
}

// There is no check of current_ here or in TouchEnd: a touch that began before another system took
// over still runs to its end.
void EventSystem::TouchDown(const TouchInfo& t) {
    Pointer* p = Find(t.finger);
    if (!p) return;
    // Must come before position is overwritten, as it is the movement since the last event.
    p->data.delta = t.position - p->data.position;
    p->data.position = t.position;
    p->data.heldSeconds = t.duration;
    const int finger = t.finger;

    // Measured from the press point, so slow movement adds up: with a slop of 10, three moves of 4
    // pixels in one direction start the drag on the third. Without a live drag handler the touch
    // stays a possible click however far it wanders.
    if (!p->data.dragging && Live(p->drag) &&
        glm::distance(p->data.position, p->data.pressPosition) >= Gestures::tapSlop()) {
        p->data.dragging = true;
        // Also applies when one component takes both press and drag: its press goes on, but no
        // click follows.
        p->eligibleForClick = false;
        const Ref<Component> drag = p->drag;
        const PointerEventData data = p->data;
        if (PointerHandler* d = Live(drag)) d->OnBeginDrag(data);
        if ((p = Find(finger)) == nullptr) return;
        // Another handler drags: the press is over (a button in a scroll view does not stay held).
        if (p->press.get() != drag.get()) EndPress(*p);
    }
    // Runs in the same call that began the drag, so OnBeginDrag is followed at once by the first
    // OnDrag.
    if (p->data.dragging) {
        const PointerEventData data = p->data;
        if (PointerHandler* d = Live(p->drag)) d->OnDrag(data);
        if ((p = Find(finger)) == nullptr) return;
    }
    if (PointerHandler* h = Live(p->press)) {
        // Compares handlers, not hit objects, so a finger over a child of the pressed button still
        // counts as inside.
        p->data.inside = HandlerUnder(p->data.position, false) == p->press.get();
        const PointerEventData data = p->data;
        h->OnPointerHold(data);
    }
}

void EventSystem::TouchEnd(const TouchInfo& t, bool cancelled) {
    Pointer* found = Find(t.finger);
    if (!found) return;
    // Copied and removed before any handler runs, so one that disables this system does not make
    // onDisable release the same touch again.
    Pointer p = *found;
    std::erase_if(pointers_, [&](const Pointer& q) { return q.data.finger == t.finger; });
    p.data.delta = t.position - p.data.position;
    p.data.position = t.position;
    p.data.heldSeconds = t.duration;

    if (p.data.dragging) {
        if (PointerHandler* d = Live(p.drag)) d->OnEndDrag(p.data);
    }
    PointerHandler* h = Live(p.press);
    if (!h) return;
    p.data.inside = HandlerUnder(p.data.position, false) == p.press.get();
    h->OnPointerUp(p.data);
    if (!cancelled && p.eligibleForClick && p.data.inside) {
        // OnPointerUp may have disabled or destroyed the handler, so it is checked again before
        // the click.
        if (PointerHandler* still = Live(p.press)) still->OnPointerClick(p.data);
    }
}

}  // namespace engine::ui
