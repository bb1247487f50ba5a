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
// seconds, never faster than `maxSpeed`; `velocity` is carried from call to call. It never overshoots,
// and a frame without time leaves everything as it is. V is a glm vector.
template <class V>
V SmoothDamp(V current, V target, V& velocity, float smoothTime, float maxSpeed, float deltaTime) {
    if (!(deltaTime > 0)) return current;
    smoothTime = glm::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    V change = current - target;
    const float maxChange = maxSpeed * smoothTime;
    const float length = glm::length(change);
    if (length > maxChange && length > 0) change *= maxChange / length;
    const V goal = current - change;
    const V temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * decay;
    V output = goal + (change + temp) * decay;
    if (glm::dot(target - current, output - target) > 0) {  // passed the target: stop on it
        output = target;
        velocity = V(0.0f);
    }
    return output;
}

}  // namespace engine
