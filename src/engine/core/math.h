// Small value types shared by the camera, the interface and the game helpers.
#pragma once

#include <glm/glm.hpp>

namespace engine {

// An axis-aligned rectangle given by its corner (x, y) and its size; a negative size is kept as given.
struct Rect {
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;

    constexpr float xMin() const { return x; }
    constexpr float yMin() const { return y; }
    constexpr float xMax() const { return x + width; }
    constexpr float yMax() const { return y + height; }
    glm::vec2 min() const { return {xMin(), yMin()}; }
    glm::vec2 max() const { return {xMax(), yMax()}; }
    glm::vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }

    // Borders count as inside.
    bool Contains(glm::vec2 p) const { return p.x >= xMin() && p.x <= xMax() && p.y >= yMin() && p.y <= yMax(); }

    static constexpr Rect MinMax(float xMin, float yMin, float xMax, float yMax) {
        return Rect{xMin, yMin, xMax - xMin, yMax - yMin};
    }
    constexpr bool operator==(const Rect&) const = default;
};

// Moves `current` toward `target` like a critically damped spring that takes about `smoothTime`
// seconds, never faster than `maxSpeed`; `velocity` is carried from call to call. It never overshoots.
inline glm::vec2 SmoothDamp(glm::vec2 current, glm::vec2 target, glm::vec2& velocity, float smoothTime, float maxSpeed,
                            float deltaTime) {
    smoothTime = glm::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    glm::vec2 change = current - target;
    const float maxChange = maxSpeed * smoothTime;
    const float length = glm::length(change);
    if (length > maxChange && length > 0) change *= maxChange / length;
    const glm::vec2 clampedTarget = current - change;
    const glm::vec2 temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * decay;
    glm::vec2 output = clampedTarget + (change + temp) * decay;
    if (glm::dot(target - current, output - target) > 0) {  // passed the target: stop on it
        output = target;
        velocity = glm::vec2(0.0f);
    }
    return output;
}

}  // namespace engine
