// The base of every behaviour attached to a scene object: life-cycle calls, routines, delayed calls.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/sched/routine.h"
#include "engine/sched/routine_handle.h"
#include "engine/sched/routine_owner.h"
#include "engine/sched/segment.h"

namespace engine {

class Component;
class SceneObject;
class Transform;
namespace detail {
struct World;

// What a component is tied to outside itself, undone by the engine at the end of its life: the
// static slot it is published in and the events it listens to. Allocated on first use.
struct ComponentTies {
    std::vector<ScopedSubscription> untilDestroyed;
    std::vector<ScopedSubscription> untilDisabled;
    void* slot = nullptr;                           // a `T*` static where the component is published
    void (*unpublish)(void* slot, Component& self) = nullptr;
    bool slotWhileEnabled = false;                  // cleared at disable rather than at destroy
};
}  // namespace detail

// What a component is to the engine's walks over many components (drawing and hit testing the
// interface, the interactivity below a canvas group): read without a cast, so such a walk compares no
// type names. Every other component is Other.
enum class ComponentRole : uint8_t { Other, UIRect, UIGraphic, UIGroup, UIClip, UICanvas, UISelectable };

// Life cycle, driven by the engine:
//   awake()      once, when the object is first active in the hierarchy (even if this is disabled);
//   onEnable()   after awake and at every re-enable (component enabled and object active);
//   start()      once, at the update phase after the first onEnable, before the first update();
//   update(), lateUpdate() every frame, fixedUpdate() every fixed step, while active and enabled;
//   onDisable()  when disabled, deactivated or destroyed;  onDestroy() once, when destroyed (if awake ran);
//   onApplicationPause(paused), onApplicationQuit() for every active and enabled component.
// Exceptions thrown by these calls are logged and do not stop the frame.
class Component : public Trackable {
public:
    Component() = default;
    ~Component() override;

    ComponentRole role() const { return role_; }

    // The object this is attached to (set by AddComponent, before awake).
    SceneObject& object() const { return *object_; }
    Transform& transform() const;
    const std::string& name() const;  // the object's name

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    // Enabled, on an object active in the hierarchy, and not being destroyed.
    bool isActiveAndEnabled() const { return enableCalled_ && !destroying_; }
    // Destroy was called on it or on its object.
    bool isDestroyed() const { return destroying_; }

    // Shorthands for the same calls on the object (defined in object.h).
    template <class T>
    T* GetComponent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;

    // --- routines: they end when this is destroyed or its object deactivated ---
    // Runs the body at once up to its first wait. Refused (logged, empty handle) when the object is
    // not active in the hierarchy or this is being destroyed.
    RoutineHandle StartRoutine(Routine routine, Segment segment = Segment::Update, std::string tag = "");
    RoutineHandle StartRoutine(Routine routine, RoutineOptions options);
    bool StopRoutine(const RoutineHandle& handle);
    size_t StopRoutines(std::string_view tag);
    size_t StopAllRoutines();  // delayed calls are left alone (CancelInvoke ends those)

    // --- delayed calls (game time, update segment) ---
    RoutineHandle Invoke(std::function<void()> call, double delaySeconds, std::string tag = "");
    RoutineHandle InvokeRepeating(std::function<void()> call, double delaySeconds, double intervalSeconds,
                                  std::string tag = "");
    size_t CancelInvoke(std::string_view tag);
    size_t CancelInvoke();
    bool IsInvoking(std::string_view tag) const;
    bool IsInvoking() const;

protected:
    explicit Component(ComponentRole role) : role_(role) {}

    // --- singletons: a manager's static `Instance` (or `instance`) ---
    // Publishes this in `slot` (call it from awake); the engine clears the slot right after onDestroy,
    // unless another object has taken it meanwhile.
    template <class T>
    void Publish(T*& slot) { PublishIn(slot, false); }
    // Publishes this in `slot` until it is next disabled (call it from onEnable).
    template <class T>
    void PublishWhileEnabled(T*& slot) { PublishIn(slot, true); }

    // --- static events: the engine leaves them, so a handler never runs on a component that is gone ---
    // Listens to `event` until this is destroyed (left right after onDestroy).
    template <class... A, class F>
    void Listen(Event<A...>& event, F&& handler) {
        Ties().untilDestroyed.push_back(event.SubscribeScoped(std::forward<F>(handler)));
    }
    // Listens to `event` until this is next disabled (left right after onDisable): call it from onEnable.
    template <class... A, class F>
    void ListenWhileEnabled(Event<A...>& event, F&& handler) {
        Ties().untilDisabled.push_back(event.SubscribeScoped(std::forward<F>(handler)));
    }

    virtual void awake() {}
    virtual void onEnable() {}
    virtual void start() {}
    // The defaults of the three per-frame calls do nothing and take the component off that call's
    // list, so only components that override them cost anything per frame. An override calls the
    // default only to leave that list for good (it has nothing more to do per frame).
    virtual void update();
    virtual void lateUpdate();
    virtual void fixedUpdate();
    virtual void onDisable() {}
    virtual void onDestroy() {}
    virtual void onApplicationPause(bool paused) { (void)paused; }
    virtual void onApplicationQuit() {}

private:
    friend struct detail::World;
    friend class SceneObject;

    SceneObject* object_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool enableCalled_ = false;  // onEnable ran and onDisable has not since
    bool started_ = false;
    bool startQueued_ = false;
    bool destroying_ = false;    // Destroy requested: no more updates, routines or enables
    bool destroyCalled_ = false; // onDestroy ran
    uint8_t wants_ = 0x7;        // per-frame calls it may override (cleared by the defaults)
    uint8_t member_ = 0;         // per-frame lists it belongs to now
    uint8_t present_ = 0;        // per-frame lists holding an entry for it
    ComponentRole role_ = ComponentRole::Other;
    RoutineOwner routines_;
    std::unique_ptr<detail::ComponentTies> ties_;

    detail::ComponentTies& Ties();
    template <class T>
    void PublishIn(T*& slot, bool whileEnabled);
    void Unpublish();
    void LeaveWhileEnabled();  // after onDisable
    void Untie();              // after onDestroy
};

template <class T>
void Component::PublishIn(T*& slot, bool whileEnabled) {
    T* self = static_cast<T*>(this);
    slot = self;
    detail::ComponentTies& ties = Ties();
    ties.slot = &slot;
    ties.slotWhileEnabled = whileEnabled;
    ties.unpublish = [](void* s, Component& me) {
        T*& published = *static_cast<T**>(s);
        if (published == static_cast<T*>(&me)) published = nullptr;  // the T pointer, whatever the base order
    };
}

}  // namespace engine

#include "engine/scene/object.h"
