// Tweens: creating tweens and sequences, the per-frame update, queries and kills by target, and the
// transform helpers (move, scale, rotate, punch, shake).
#pragma once

#include <cstddef>
#include <memory>
#include <type_traits>
#include <utility>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/tween/ease.h"
#include "engine/tween/sequence.h"
#include "engine/tween/tween.h"
#include "engine/tween/value_tween.h"
#include "engine/tween/vibrate_tween.h"

namespace engine {

class Transform;

// Usage:
//   Tweens::LocalMoveTo(cone.transform(), top, 1.5f).SetEase(Ease::InOutSine).SetLoops(-1, LoopType::Yoyo);
//   Tweens::To([&] { return size; }, [&](float v) { size = v; }, 22.0f, 1.2f).SetTarget(this);
//   Sequence& s = Tweens::NewSequence();
//   s.Append(Tweens::ScaleTo(t, 1.05f, 0.25f)).AppendCallback([] { ... });
//
// Tweens advance in Update, which the frame loop calls once per frame after Runtime::Update, by the
// frame's game time (or unscaled time, for SetUnscaledTime). A tween created before Update in a frame
// plays that frame; one created during Update (from a callback) plays from the next frame. Running
// tweens allocate nothing per frame. Main thread only.
class Tweens {
public:
    Tweens() = delete;

    // --- values ---
    // From get()'s value when the tween starts to `end`, through set(value). Default ease: out-quad.
    template <class Get, class Set, TweenValue T>
    static ValueTween<T>& To(Get get, Set set, T end, float duration) {
        return Adopt(std::make_unique<ValueTween<T>>(std::function<T()>(std::move(get)),
                                                     std::function<void(T)>(std::move(set)), end, duration));
    }
    // From `start` to `end`, through set(value).
    template <class Set, TweenValue T>
    static ValueTween<T>& FromTo(Set set, T start, std::type_identity_t<T> end, float duration) {
        return Adopt(std::make_unique<ValueTween<T>>(std::function<void(T)>(std::move(set)), start, end, duration));
    }
    // An empty sequence to fill with Append, Join, Insert...
    static Sequence& NewSequence();
    // A tween of any kind, to be played by Tweens from now on.
    template <class T>
    static T& Adopt(std::unique_ptr<T> tween) {
        T& ref = *tween;
        AddTween(std::move(tween));
        return ref;
    }

    // --- transforms: the tween's target is the transform's object ---
    static Tween& MoveTo(Transform& transform, glm::vec3 worldPosition, float duration);
    static Tween& LocalMoveTo(Transform& transform, glm::vec3 localPosition, float duration);
    static Tween& ScaleTo(Transform& transform, glm::vec3 localScale, float duration);
    static Tween& ScaleTo(Transform& transform, float uniformScale, float duration);
    static Tween& RotateTo(Transform& transform, glm::quat worldRotation, float duration);
    static Tween& LocalRotateTo(Transform& transform, glm::quat localRotation, float duration);
    static Tween& LocalRotateTo(Transform& transform, glm::vec3 localEulerDegrees, float duration);
    // Punches kick the value by `punch` (rotation: Euler degrees) and swing back to where it started;
    // `vibrato` is swings per second, `elasticity` (0 to 1) how far each swing crosses back past the start.
    static Tween& PunchPosition(Transform& transform, glm::vec3 punch, float duration, float vibrato = 10,
                                float elasticity = 1);
    static Tween& PunchScale(Transform& transform, glm::vec3 punch, float duration, float vibrato = 10,
                             float elasticity = 1);
    static Tween& PunchRotation(Transform& transform, glm::vec3 punchDegrees, float duration, float vibrato = 10,
                                float elasticity = 1);
    // Shakes move the value randomly within `strength` per axis (rotation: Euler degrees), shrinking
    // to nothing by the end when `fadeOut`, and end where they started. Directions come from the
    // game's random source (seedable).
    static Tween& ShakePosition(Transform& transform, float duration, glm::vec3 strength = glm::vec3(1.0f),
                                float vibrato = 10, bool fadeOut = true);
    static Tween& ShakeScale(Transform& transform, float duration, glm::vec3 strength = glm::vec3(1.0f),
                             float vibrato = 10, bool fadeOut = true);
    static Tween& ShakeRotation(Transform& transform, float duration, glm::vec3 strengthDegrees = glm::vec3(90.0f),
                                float vibrato = 10, bool fadeOut = true);

    // --- the frame loop ---
    static void Update();

    // --- by target (tweens in Tweens' list: a sequence is found by its own target) ---
    // Returns how many tweens were ended or completed.
    static size_t Kill(const Trackable* target, bool complete = false);
    static size_t Complete(const Trackable* target);
    static bool IsTweening(const Trackable* target);
    static size_t Kill(const Transform& transform, bool complete = false);
    static size_t Complete(const Transform& transform);
    static bool IsTweening(const Transform& transform);

    // Ends every tween silently, without callbacks (tests, shutdown).
    static void KillAll();
    // Tweens in the list that have not ended (a sequence counts once).
    static size_t ActiveCount();

private:
    friend class Sequence;

    static void AddTween(std::unique_ptr<Tween> tween);
    static void FreeEnded();
    // Takes a tween out of the list for a sequence; null when it is not there.
    static std::unique_ptr<Tween> Release(Tween& tween);
};

}  // namespace engine
