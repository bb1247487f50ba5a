// The list of running tweens, its per-frame update, and the transform helpers.
#include "engine/tween/tweens.h"

#include <algorithm>
#include <vector>

#include "engine/core/random.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "engine/time/game_time.h"

namespace engine {
namespace {

// Keeps the running tweens in one list, advances them once per Update, and builds the ready-made
// transform tweens. A helper wraps a getter and setter in a value or vibrate tween, hands it to
// the list through Adopt and makes the transform's object its target, which the queries and kills
// then search for. Ended tweens and emptied slots stay in the list until FreeEnded removes them,
// which it does only outside Update's loop and outside tween callbacks. That is why loops here
// that can run callbacks use indices and test each slot for null and for having ended.
struct TweenList {
    // Slots are null once their tween moved into a sequence; both kinds go at the next compaction.
    std::vector<std::unique_ptr<Tween>> tweens;
    // True during Update's loop: a nested Update returns at once, and FreeEnded waits so that slot
    // indices stay put.
    bool updating = false;
};

// The list is built on first use, so it does not depend on the order in which static objects are
// set up.
TweenList& List() {
    static TweenList list;
    return list;
}

// The null test must come first, since a released slot has no tween to ask.
bool IsGone(const std::unique_ptr<Tween>& t) { return !t || !t->isActive(); }

const Trackable* ObjectOf(const Transform& transform) { return &transform.object(); }

// The target also guards the raw Transform pointer held by the getter and setter: once the object
// is destroyed, Goto ends the tween before either is used. Replacing the target with SetTarget on
// the result gives up that guard.
template <class T>
Tween& TransformTween(Transform& transform, std::function<T()> get, std::function<void(T)> set, T end, float duration) {
    return Tweens::Adopt(std::make_unique<ValueTween<T>>(std::move(get), std::move(set), end, duration))
        .SetTarget(ObjectOf(transform));
}

template <class T>
Tween& Vibrate(VibrateMode mode, Transform& transform, std::function<T()> get, std::function<void(T)> set,
               glm::vec3 amount, float duration, float vibrato, float elasticity, bool fadeOut) {
    // Drawn when the tween is created, not when it starts, so the order of creation decides which
    // shake gets which seed. Punches draw nothing and leave the global random sequence as it was.
    const uint64_t seed = mode == VibrateMode::Shake ? Random::Global().Next() : 0;
    return Tweens::Adopt(std::make_unique<VibrateTween<T>>(mode, std::move(get), std::move(set), amount, duration,
                                                           vibrato, elasticity, fadeOut, seed))
        .SetTarget(ObjectOf(transform));
}

}  // namespace

void Tweens::AddTween(std::unique_ptr<Tween> tween) {
    // The vector may reallocate, but the tweens are on the heap, so references returned by Adopt
    // stay valid.
    if (tween) List().tweens.push_back(std::move(tween));
}

std::unique_ptr<Tween> Tweens::Release(Tween& tween) {
    for (auto& slot : List().tweens) {
        // Moving out leaves a null slot instead of erasing it, so an Update or Kill loop further
        // up the stack keeps its place.
        if (slot.get() == &tween) return std::move(slot);
    }
    return nullptr;
}

// The sequence is in the list from this moment. If it is still empty at its first update, with no
// delay and not paused, its zero length makes it complete and end there, so fill it before then.
Sequence& Tweens::NewSequence() { return Adopt(std::make_unique<Sequence>()); }

void Tweens::Update() {
    TweenList& list = List();
    if (list.updating) return;
    list.updating = true;
    // Both frame times are read once, so tweens on the same clock advance by the same step.
    const double scaled = Time::deltaTime();
    const double unscaled = Time::unscaledDeltaTime();
    // Tweens added while this runs sit past `count` and start next frame. Index, not iterator: the
    // vector may grow meanwhile.
    const size_t count = list.tweens.size();
    for (size_t i = 0; i < count; ++i) {
        Tween* t = list.tweens[i].get();
        // A callback of an earlier tween in this loop may have ended this one or moved it into a
        // sequence.
        if (!t || !t->isActive()) continue;
        if (t->isPaused()) {
            if (t->targetGone()) t->End(true);  // paused or not, a tween goes with its target
            continue;
        }
        t->Advance(t->usesUnscaledTime() ? unscaled : scaled);
    }
    // Must be cleared before FreeEnded, which does nothing while it is set.
    list.updating = false;
    FreeEnded();
}

void Tweens::FreeEnded() {
    // Not while a tween callback runs further up the stack: that tween's memory must stay.
    TweenList& list = List();
    // When this returns early nothing is lost: ended tweens are skipped meanwhile, and a later
    // Update removes them.
    if (list.updating || Tween::s_callbackDepth > 0) return;
    std::erase_if(list.tweens, IsGone);
}

// Tweens inside a sequence are not in the list, so they are not found by their own targets. The
// killed tweens end at once, but their memory stays until the next compaction.
size_t Tweens::Kill(const Trackable* target, bool complete) {
    if (!target) return 0;
    TweenList& list = List();
    size_t ended = 0;
    // The size is read again on each pass, because an OnKill callback may add tweens; a new one
    // with the same target is ended and counted too.
    for (size_t i = 0; i < list.tweens.size(); ++i) {
        Tween* t = list.tweens[i].get();
        if (!t || !t->isActive() || !t->HasTarget(target)) continue;
        t->Kill(complete);
        ++ended;
    }
    return ended;
}

// Works on paused tweens as well, because Complete jumps to the end without looking at the pause
// flag.
size_t Tweens::Complete(const Trackable* target) {
    if (!target) return 0;
    TweenList& list = List();
    size_t completed = 0;
    for (size_t i = 0; i < list.tweens.size(); ++i) {
        Tween* t = list.tweens[i].get();
        if (!t || !t->isActive() || !t->HasTarget(target)) continue;
        t->Complete();
        ++completed;
    }
    return completed;
}

// Paused tweens and those still waiting out their delay count as tweening.
bool Tweens::IsTweening(const Trackable* target) {
    if (!target) return false;
    for (const auto& t : List().tweens) {
        if (t && t->isActive() && t->HasTarget(target)) return true;
    }
    return false;
}

size_t Tweens::Kill(const Transform& transform, bool complete) { return Kill(ObjectOf(transform), complete); }
size_t Tweens::Complete(const Transform& transform) { return Complete(ObjectOf(transform)); }
bool Tweens::IsTweening(const Transform& transform) { return IsTweening(ObjectOf(transform)); }

void Tweens::KillAll() {
    TweenList& list = List();
    for (size_t i = 0; i < list.tweens.size(); ++i) {
        // Ending silently runs no OnKill, so no callback can add a tween while this loop runs. A
        // sequence passes the silence on to the tweens inside it.
        if (Tween* t = list.tweens[i].get()) t->End(true);
    }
    // Called from inside a tween callback, this frees nothing; the tweens have ended all the same,
    // and a later Update clears them.
    FreeEnded();
}

// Counts paused and delayed tweens too, but leaves out ended ones that are still waiting to be
// freed.
size_t Tweens::ActiveCount() {
    return static_cast<size_t>(std::count_if(List().tweens.begin(), List().tweens.end(),
                                             [](const std::unique_ptr<Tween>& t) { return !IsGone(t); }));
}

// --- transforms ---

Tween& Tweens::MoveTo(Transform& transform, glm::vec3 worldPosition, float duration) {
    // The lambdas run long after this call returns, so they hold their own copy of the pointer.
    Transform* t = &transform;
    // The value type is spelled out because it cannot be deduced from a lambda passed as a
    // std::function.
    return TransformTween<glm::vec3>(
        transform, [t] { return t->position(); }, [t](glm::vec3 v) { t->setPosition(v); }, worldPosition, duration);
}

// Works in the parent's space, so the object keeps following a moving parent, while MoveTo steers
// towards a fixed world point.
Tween& Tweens::LocalMoveTo(Transform& transform, glm::vec3 localPosition, float duration) {
    Transform* t = &transform;
    return TransformTween<glm::vec3>(
        transform, [t] { return t->localPosition(); }, [t](glm::vec3 v) { t->setLocalPosition(v); }, localPosition,
        duration);
}

Tween& Tweens::ScaleTo(Transform& transform, glm::vec3 localScale, float duration) {
    Transform* t = &transform;
    return TransformTween<glm::vec3>(
        transform, [t] { return t->localScale(); }, [t](glm::vec3 v) { t->setLocalScale(v); }, localScale, duration);
}

Tween& Tweens::ScaleTo(Transform& transform, float uniformScale, float duration) {
    // A scale of 2 becomes (2, 2, 2), so all three axes end equal even if they started apart.
    return ScaleTo(transform, glm::vec3(uniformScale), duration);
}

Tween& Tweens::RotateTo(Transform& transform, glm::quat worldRotation, float duration) {
    Transform* t = &transform;
    return TransformTween<glm::quat>(
        transform, [t] { return t->rotation(); }, [t](glm::quat q) { t->setRotation(q); }, worldRotation, duration);
}

Tween& Tweens::LocalRotateTo(Transform& transform, glm::quat localRotation, float duration) {
    Transform* t = &transform;
    return TransformTween<glm::quat>(
        transform, [t] { return t->localRotation(); }, [t](glm::quat q) { t->setLocalRotation(q); }, localRotation,
        duration);
}

Tween& Tweens::LocalRotateTo(Transform& transform, glm::vec3 localEulerDegrees, float duration) {
    // glm builds the quaternion from radians, so 90 degrees goes in as about 1.571. A quaternion
    // holds an orientation and not a number of turns: 370 degrees ends where 10 does, and 360 is
    // no full spin.
    return LocalRotateTo(transform, glm::quat(glm::radians(localEulerDegrees)), duration);
}

// Works on the local position, so the kick follows the parent's axes. The last argument turns
// fadeOut off, as punches offer no such choice.
Tween& Tweens::PunchPosition(Transform& transform, glm::vec3 punch, float duration, float vibrato, float elasticity) {
    Transform* t = &transform;
    return Vibrate<glm::vec3>(
        VibrateMode::Punch, transform, [t] { return t->localPosition(); },
        [t](glm::vec3 v) { t->setLocalPosition(v); }, punch, duration, vibrato, elasticity, false);
}

Tween& Tweens::PunchScale(Transform& transform, glm::vec3 punch, float duration, float vibrato, float elasticity) {
    Transform* t = &transform;
    return Vibrate<glm::vec3>(
        VibrateMode::Punch, transform, [t] { return t->localScale(); }, [t](glm::vec3 v) { t->setLocalScale(v); },
        punch, duration, vibrato, elasticity, false);
}

// The animated value is a quaternion while the punch stays a vector of Euler degrees, which is why
// Vibrate takes its amount as a vec3 whatever T is.
Tween& Tweens::PunchRotation(Transform& transform, glm::vec3 punchDegrees, float duration, float vibrato,
                             float elasticity) {
    Transform* t = &transform;
    return Vibrate<glm::quat>(
        VibrateMode::Punch, transform, [t] { return t->localRotation(); },
        [t](glm::quat q) { t->setLocalRotation(q); }, punchDegrees, duration, vibrato, elasticity, false);
}

// Duration comes before strength here, but Vibrate takes the amount first, so the order changes in
// the call. The 0 fills the elasticity slot, which shakes do not expose.
Tween& Tweens::ShakePosition(Transform& transform, float duration, glm::vec3 strength, float vibrato, bool fadeOut) {
    Transform* t = &transform;
    return Vibrate<glm::vec3>(
        VibrateMode::Shake, transform, [t] { return t->localPosition(); },
        [t](glm::vec3 v) { t->setLocalPosition(v); }, strength, duration, vibrato, 0, fadeOut);
}

Tween& Tweens::ShakeScale(Transform& transform, float duration, glm::vec3 strength, float vibrato, bool fadeOut) {
    Transform* t = &transform;
    return Vibrate<glm::vec3>(
        VibrateMode::Shake, transform, [t] { return t->localScale(); }, [t](glm::vec3 v) { t->setLocalScale(v); },
        strength, duration, vibrato, 0, fadeOut);
}

// The strength is passed on in degrees, without the conversion to radians that LocalRotateTo
// makes.
Tween& Tweens::ShakeRotation(Transform& transform, float duration, glm::vec3 strengthDegrees, float vibrato,
                             bool fadeOut) {
    Transform* t = &transform;
    return Vibrate<glm::quat>(
        VibrateMode::Shake, transform, [t] { return t->localRotation(); },
        [t](glm::quat q) { t->setLocalRotation(q); }, strengthDegrees, duration, vibrato, 0, fadeOut);
}

}  // namespace engine
