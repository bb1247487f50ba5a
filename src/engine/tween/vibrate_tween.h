// Punch and shake: tweens that vibrate a position, scale or rotation around its start and return to it.
#pragma once

#include <cstdint>
#include <functional>
#include <type_traits>
#include <utility>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/tween/tween.h"

namespace engine {

// The offset from the start at the point u (0 to 1) of the way through a punch or a shake. Both are
// paths through `swings` + 1 waypoints, waypoint 0 and the last being the start itself (offset 0),
// joined by half sine waves so that the motion turns smoothly at every waypoint.
//
// Punch: waypoint 1 is `punch`; the following ones alternate between the opposite side (scaled by
// `elasticity`: 0 never crosses the start, 1 swings as far back) and the punch's side, each smaller
// than the one before, linearly down to 0.
glm::vec3 PunchOffset(glm::vec3 punch, int swings, float elasticity, double u);
// Shake: each inner waypoint is a random direction (on the other side of the start from the previous
// one) times `strength` per axis, so every axis stays within its strength; with `fadeOut` the
// waypoints shrink linearly to 0. `seed` picks the directions: the same seed gives the same shake.
glm::vec3 ShakeOffset(glm::vec3 strength, int swings, bool fadeOut, uint64_t seed, double u);
// Swings for a vibrato (swings per second) over a duration: at least 2.
int VibrateSwings(float vibrato, double duration);

// What a punch or a shake moves.
enum class VibrateMode { Punch, Shake };

// Vibrates a vector (position, scale) or a rotation (the offset is Euler angles in degrees, applied in
// the object's own frame after the start rotation). The start is read when the tween starts.
template <class T>
class VibrateTween final : public Tween {
    static_assert(std::is_same_v<T, glm::vec3> || std::is_same_v<T, glm::quat>, "vectors and rotations only");

public:
    using Getter = std::function<T()>;
    using Setter = std::function<void(T)>;

    // `amount` is the punch, or the shake's strength per axis.
    VibrateTween(VibrateMode mode, Getter getter, Setter setter, glm::vec3 amount, double duration, float vibrato,
                 float elasticity, bool fadeOut, uint64_t seed)
        : Tween(duration, Ease::OutQuad),
          mode_(mode),
          getter_(std::move(getter)),
          setter_(std::move(setter)),
          amount_(amount),
          swings_(VibrateSwings(vibrato, duration)),
          elasticity_(elasticity),
          fadeOut_(fadeOut),
          seed_(seed) {
        if constexpr (std::is_same_v<T, glm::quat>) start_ = glm::quat(1, 0, 0, 0);
    }

    T startValue() const { return start_; }

protected:
    void Startup() override {
        if (getter_) start_ = getter_();
    }

    void Apply(long /*loop*/, double fraction, bool reversed) override {
        if (!setter_) return;
        const double u = EaseValue(ease(), reversed ? 1.0 - fraction : fraction);
        const glm::vec3 offset = mode_ == VibrateMode::Punch ? PunchOffset(amount_, swings_, elasticity_, u)
                                                             : ShakeOffset(amount_, swings_, fadeOut_, seed_, u);
        if (offset == glm::vec3(0.0f)) {
            setter_(start_);  // exactly the start, not a rounded copy of it
        } else if constexpr (std::is_same_v<T, glm::quat>) {
            setter_(glm::normalize(start_ * glm::quat(glm::radians(offset))));
        } else {
            setter_(start_ + offset);
        }
    }

private:
    VibrateMode mode_;
    Getter getter_;
    Setter setter_;
    glm::vec3 amount_;
    int swings_;
    float elasticity_;
    bool fadeOut_;
    uint64_t seed_;
    T start_{};
};

}  // namespace engine
