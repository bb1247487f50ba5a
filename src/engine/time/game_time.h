// The engine's frame clocks: scaled game time with the frame delta (capped at 1/3 s), the fixed
// step, and real time since start-up, which does not count time spent in the background.
#pragma once

#include <cstdint>

namespace engine {
namespace detail {
struct TimeState {
    double time = 0, deltaTime = 0, unscaledDeltaTime = 0, unscaledTime = 0;
    double fixedDeltaTime = 0.02, fixedTime = 0, fixedAccumulator = 0;
    double timeScale = 1.0;
    uint64_t frameCount = 0;
    double startMonotonic = 0, backgroundTotal = 0, backgroundSince = 0;
    bool inBackground = false;
};
}  // namespace detail

class Time {
public:
    static constexpr double kMaximumDeltaTime = 1.0 / 3.0;

    static double time() { return s_.time; }                        // game seconds since start-up
    static double deltaTime() { return s_.deltaTime; }              // this frame, scaled and capped
    static double unscaledDeltaTime() { return s_.unscaledDeltaTime; }
    static double unscaledTime() { return s_.unscaledTime; }
    static double fixedDeltaTime() { return s_.fixedDeltaTime; }
    static double fixedTime() { return s_.fixedTime; }
    static uint64_t frameCount() { return s_.frameCount; }
    static double timeScale() { return s_.timeScale; }
    static void setTimeScale(double scale) { s_.timeScale = scale < 0 ? 0 : scale; }
    static void setFixedDeltaTime(double dt) { if (dt > 0) s_.fixedDeltaTime = dt; }

    // Real seconds since start-up, read live from the monotonic clock, frozen while in the background.
    static double realtimeSinceStartup();

    // --- driven by the frame loop ---
    static void Reset();                       // start-up: every counter to zero
    // Starts a frame whose real length was `rawDelta` seconds; returns the number of fixed steps due.
    static int BeginFrame(double rawDelta);
    static void BeginFixedStep() { s_.fixedTime += s_.fixedDeltaTime; }
    static void EnterBackground();
    static void LeaveBackground();
    static bool InBackground() { return s_.inBackground; }

private:
    static inline detail::TimeState s_{};
};

}  // namespace engine
