// A tween of one value (float, 2- and 3-vectors, colours as 4-vectors, rotations) through a setter.
#pragma once

#include <concepts>
#include <functional>
#include <utility>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/tween/tween.h"

namespace engine {

template <class T>
concept TweenValue = std::same_as<T, float> || std::same_as<T, glm::vec2> || std::same_as<T, glm::vec3> ||
                     std::same_as<T, glm::vec4> || std::same_as<T, glm::quat>;

namespace detail {

// The point `t` of the way from a to b (t may leave [0, 1] with the back eases). The ends are exact.
template <class T>
T TweenLerp(const T& a, const T& b, float t) {
    if (t == 0.0f) return a;
    if (t == 1.0f) return b;
    return a + (b - a) * t;
}
inline glm::quat TweenLerp(const glm::quat& a, const glm::quat& b, float t) {
    if (t == 0.0f) return a;
    if (t == 1.0f) return b;
    return glm::normalize(glm::slerp(a, b, t));
}

// Loop `loop` of an incremental tween from a to b runs from a + loop·(b − a) to b + loop·(b − a);
// rotations turn by the step from a to b once per loop.
template <class T>
std::pair<T, T> IncrementalEnds(const T& a, const T& b, long loop) {
    const T step = (b - a) * static_cast<float>(loop);
    return {a + step, b + step};
}
inline std::pair<glm::quat, glm::quat> IncrementalEnds(const glm::quat& a, const glm::quat& b, long loop) {
    const glm::quat step = glm::normalize(glm::inverse(a) * b);
    const float angle = glm::angle(step);
    if (!(angle > 0.0f)) return {a, b};
    const glm::quat turned = glm::angleAxis(angle * static_cast<float>(loop), glm::axis(step));
    const glm::quat from = glm::normalize(a * turned);
    return {from, glm::normalize(from * step)};
}

}  // namespace detail

template <TweenValue T>
class ValueTween final : public Tween {
public:
    using Getter = std::function<T()>;
    using Setter = std::function<void(T)>;

    // From the getter's value when the tween starts (after its delay) to `end`.
    ValueTween(Getter getter, Setter setter, T end, double duration, Ease ease = Ease::OutQuad)
        : Tween(duration, ease), getter_(std::move(getter)), setter_(std::move(setter)), start_(end), end_(end) {}
    // From `start` to `end`.
    ValueTween(Setter setter, T start, T end, double duration, Ease ease = Ease::OutQuad)
        : Tween(duration, ease), setter_(std::move(setter)), start_(start), end_(end) {}

    // The start value (read when the tween started, when it has a getter) and the end value.
    T startValue() const { return start_; }
    T endValue() const { return end_; }

protected:
    void Startup() override {
        if (getter_) start_ = getter_();
    }

    void Apply(long loop, double fraction, bool reversed) override {
        if (!setter_) return;
        const float eased = static_cast<float>(EaseValue(ease(), reversed ? 1.0 - fraction : fraction));
        if (loopType() == LoopType::Incremental && loop > 0) {
            const auto [from, to] = detail::IncrementalEnds(start_, end_, loop);
            setter_(detail::TweenLerp(from, to, eased));
        } else {
            setter_(detail::TweenLerp(start_, end_, eased));
        }
    }

private:
    Getter getter_;
    Setter setter_;
    T start_;
    T end_;
};

}  // namespace engine
