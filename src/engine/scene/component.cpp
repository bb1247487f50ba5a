// Component base: enable flag, routines, delayed calls, published slots and listened events bound to the
// component's life.
#include "engine/scene/component.h"

#include "engine/core/log.h"
#include "engine/sched/waits.h"
#include "engine/scene/world.h"

namespace engine {

namespace {
// Hands a component's state changes to detail::World and its routines to its own RoutineOwner, and
// undoes its outside ties when it is disabled or destroyed. Delayed calls are routines too,
// started as RoutineKind::DelayedCall, so StopRoutines and CancelInvoke each reach only their own
// kind, even when tags match. Ties are allocated on first use; LeaveWhileEnabled drops the part
// held until disable, Untie drops everything.
Routine DelayedCall(std::function<void()> call, double delaySeconds) {
    co_await Seconds(delaySeconds);
    call();
}

// Loops until stopped from outside. The interval is awaited after `call` returns: a delay of 2 and
// an interval of 5 wait 2, call, wait 5, call, and so on. `call` is taken by value so that the
// coroutine frame owns it across the waits.
Routine RepeatingCall(std::function<void()> call, double delaySeconds, double intervalSeconds) {
    co_await Seconds(delaySeconds);
    for (;;) {
        call();
        co_await Seconds(intervalSeconds);
    }
}
}  // namespace

Component::~Component() {
    // Entries in the per-frame lists or the start queue may still refer to this, so they must go
    // before the memory does.
    if (present_ || startQueued_) detail::World::ForgetComponent(*this);
}

detail::ComponentTies& Component::Ties() {
    if (!ties_) ties_ = std::make_unique<detail::ComponentTies>();
    return *ties_;
}

// Needs ties_ to exist, which both callers check first. Clearing the pointers makes a second run
// do nothing.
void Component::Unpublish() {
    if (ties_->unpublish) ties_->unpublish(ties_->slot, *this);
    ties_->unpublish = nullptr;
    ties_->slot = nullptr;
}

void Component::LeaveWhileEnabled() {
    if (!ties_) return;
    ties_->untilDisabled.clear();
    // A slot taken with Publish has the flag false and stays filled through a disable, until
    // Untie.
    if (ties_->slotWhileEnabled) Unpublish();
}

void Component::Untie() {
    if (!ties_) return;
    ties_->untilDisabled.clear();
    ties_->untilDestroyed.clear();
    Unpublish();
}

Transform& Component::transform() const { return object_->transform(); }

const std::string& Component::name() const { return object_->name(); }

void Component::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // Not attached yet: only the flag is kept, as there is no object whose activity could matter.
    if (!object_) return;
    detail::CallbackScope scope;
    if (enabled) {
        // On an inactive object, or before awake, only the flag changes here and onEnable does not
        // run.
        if (awoken_ && !destroying_ && object_->activeInHierarchy()) detail::World::EnableNow(*this);
    } else {
        detail::World::DisableNow(*this);
    }
}

void Component::update() { detail::World::LeaveFrameList(*this, detail::World::kUpdate); }
void Component::lateUpdate() { detail::World::LeaveFrameList(*this, detail::World::kLateUpdate); }
void Component::fixedUpdate() { detail::World::LeaveFrameList(*this, detail::World::kFixedUpdate); }

RoutineHandle Component::StartRoutine(Routine routine, Segment segment, std::string tag) {
    return StartRoutine(std::move(routine), RoutineOptions{segment, std::move(tag), false});
}

RoutineHandle Component::StartRoutine(Routine routine, RoutineOptions options) {
    // enabled_ is not tested, so a disabled component on an active object can still start
    // routines.
    if (!object_ || destroying_ || !object_->activeInHierarchy()) {
        Log("Routine '" + options.tag + "' not started: '" + (object_ ? object_->name() : std::string()) +
            "' is inactive or destroyed");
        return {};
    }
    return routines_.Start(std::move(routine), std::move(options), RoutineKind::Routine);
}

bool Component::StopRoutine(const RoutineHandle& handle) { return routines_.Stop(handle); }

size_t Component::StopRoutines(std::string_view tag) { return routines_.StopTagged(tag, RoutineKind::Routine); }

size_t Component::StopAllRoutines() { return routines_.StopKind(RoutineKind::Routine); }

RoutineHandle Component::Invoke(std::function<void()> call, double delaySeconds, std::string tag) {
    // An empty std::function would throw when called after the delay, so it is turned down here,
    // without a log line.
    if (!call) return {};
    if (!object_ || destroying_ || !object_->activeInHierarchy()) {
        Log("Invoke '" + tag + "' not started: '" + (object_ ? object_->name() : std::string()) +
            "' is inactive or destroyed");
        return {};
    }
    return routines_.Start(DelayedCall(std::move(call), delaySeconds), RoutineOptions{Segment::Update, std::move(tag), false},
                           RoutineKind::DelayedCall);
}

RoutineHandle Component::InvokeRepeating(std::function<void()> call, double delaySeconds, double intervalSeconds,
                                         std::string tag) {
    if (!call) return {};
    if (!object_ || destroying_ || !object_->activeInHierarchy()) {
        Log("InvokeRepeating '" + tag + "' not started: '" + (object_ ? object_->name() : std::string()) +
            "' is inactive or destroyed");
        return {};
    }
    return routines_.Start(RepeatingCall(std::move(call), delaySeconds, intervalSeconds),
                           RoutineOptions{Segment::Update, std::move(tag), false}, RoutineKind::DelayedCall);
}

size_t Component::CancelInvoke(std::string_view tag) { return routines_.StopTagged(tag, RoutineKind::DelayedCall); }

size_t Component::CancelInvoke() { return routines_.StopKind(RoutineKind::DelayedCall); }

bool Component::IsInvoking(std::string_view tag) const { return routines_.AnyTagged(tag, RoutineKind::DelayedCall); }

bool Component::IsInvoking() const { return routines_.AnyOfKind(RoutineKind::DelayedCall); }

}  // namespace engine
