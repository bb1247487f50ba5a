// The punch and shake paths.
#include "engine/tween/vibrate_tween.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/numeric.h"

namespace engine {
namespace {

// Half a sine wave from a to b: still at both ends.
glm::vec3 SineBetween(glm::vec3 a, glm::vec3 b, double v) {
    const float s = static_cast<float>((1 - std::cos(std::numbers::pi * v)) / 2);
    return a + (b - a) * s;
}

// The waypoint segment at u, and how far through it.
void Segment(int swings, double u, int& index, double& through) {
    const double scaled = u * swings;
    index = std::min(swings - 1, ToIntChecked<int>(std::floor(scaled)));
    through = scaled - index;
}

glm::vec3 PunchWaypoint(glm::vec3 punch, int swings, float elasticity, int k) {
    if (k <= 0 || k >= swings) return glm::vec3(0.0f);
    const float amplitude = static_cast<float>(swings - k + 1) / static_cast<float>(swings);
    const float side = k % 2 == 1 ? 1.0f : -elasticity;
    return punch * (amplitude * side);
}

uint64_t SplitMix(uint64_t x) {
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

// A random unit direction over the axes that have a strength (zero when none has).
glm::vec3 RandomDirection(glm::vec3 strength, uint64_t seed, int k) {
    const glm::vec3 mask(strength.x != 0 ? 1.0f : 0.0f, strength.y != 0 ? 1.0f : 0.0f, strength.z != 0 ? 1.0f : 0.0f);
    for (uint64_t attempt = 0; attempt < 8; ++attempt) {
        const uint64_t bits = SplitMix(seed ^ SplitMix(static_cast<uint64_t>(k) * 8 + attempt));
        // Three 21-bit draws onto [-1, 1].
        auto axis = [&](int shift) { return static_cast<float>((bits >> shift) & 0x1FFFFF) / 1048575.5f - 1.0f; };
        const glm::vec3 d = glm::vec3(axis(0), axis(21), axis(42)) * mask;
        const float length = glm::length(d);
        if (length > 1e-3f) return d / length;
    }
    return mask.x != 0 ? glm::vec3(1, 0, 0) : mask.y != 0 ? glm::vec3(0, 1, 0) : mask;
}

glm::vec3 ShakeWaypoint(glm::vec3 strength, int swings, bool fadeOut, uint64_t seed, int k) {
    if (k <= 0 || k >= swings) return glm::vec3(0.0f);
    // Consecutive waypoints lie on opposite sides of the plane across the first direction, so the
    // shake keeps crossing its start instead of drifting to one side.
    const glm::vec3 reference = RandomDirection(strength, seed, 1);
    glm::vec3 d = RandomDirection(strength, seed, k);
    const float wanted = k % 2 == 1 ? 1.0f : -1.0f;
    if (glm::dot(d, reference) * wanted < 0) d = -d;
    const float amplitude = fadeOut ? static_cast<float>(swings - k) / static_cast<float>(swings) : 1.0f;
    return d * strength * amplitude;
}

}  // namespace

int VibrateSwings(float vibrato, double duration) {
    return std::max(2, ToIntChecked<int>(static_cast<double>(vibrato) * duration));
}

glm::vec3 PunchOffset(glm::vec3 punch, int swings, float elasticity, double u) {
    if (!(u > 0) || u >= 1) return glm::vec3(0.0f);
    swings = std::max(swings, 2);
    elasticity = std::clamp(elasticity, 0.0f, 1.0f);
    int k;
    double through;
    Segment(swings, u, k, through);
    return SineBetween(PunchWaypoint(punch, swings, elasticity, k), PunchWaypoint(punch, swings, elasticity, k + 1),
                       through);
}

glm::vec3 ShakeOffset(glm::vec3 strength, int swings, bool fadeOut, uint64_t seed, double u) {
    if (!(u > 0) || u >= 1) return glm::vec3(0.0f);
    swings = std::max(swings, 2);
    int k;
    double through;
    Segment(swings, u, k, through);
    return SineBetween(ShakeWaypoint(strength, swings, fadeOut, seed, k),
                       ShakeWaypoint(strength, swings, fadeOut, seed, k + 1), through);
}

}  // namespace engine
