// Frame clock bookkeeping.
#include "engine/time/game_time.h"

#include <algorithm>

#include "engine/time/clocks.h"

namespace engine {

// In the background, now is pinned to the moment of entry, which freezes the result. With a start
// at 10 and a background stay from 30 to 50, it holds at 20 and at 55 gives 55 - 10 - 20 = 25.
double Time::realtimeSinceStartup() {
    const double now = s_.inBackground ? s_.backgroundSince : Clocks::MonotonicSeconds();
    return std::max(0.0, now - s_.startMonotonic - s_.backgroundTotal);
}

void Time::Reset() {
    // The step length is a setting and survives; the time scale returns to 1.
    const double fixed = s_.fixedDeltaTime;
    s_ = detail::TimeState{};
    s_.fixedDeltaTime = fixed;
    s_.startMonotonic = Clocks::MonotonicSeconds();
}

int Time::BeginFrame(double rawDelta) {
    if (!(rawDelta >= 0)) rawDelta = 0;  // NaN or negative: no time passed
    const double capped = std::min(rawDelta, kMaximumDeltaTime);
    s_.unscaledDeltaTime = capped;
    s_.unscaledTime += capped;
    s_.deltaTime = capped * s_.timeScale;
    s_.time += s_.deltaTime;
    ++s_.frameCount;
    // Fixed steps catch up with game time, never more than the capped frame allows.
    s_.fixedAccumulator += s_.deltaTime;
    int steps = 0;
    // The tiny tolerance keeps rounding from delaying a due step. A delta of 0.05 with a step of
    // 0.02 runs two and carries 0.01 over.
    while (s_.fixedAccumulator + 1e-12 >= s_.fixedDeltaTime && steps < 64) {
        s_.fixedAccumulator -= s_.fixedDeltaTime;
        ++steps;
    }
    // At the limit the backlog is dropped, so it cannot burden later frames.
    if (steps == 64) s_.fixedAccumulator = 0;
    return steps;
}

void Time::EnterBackground() {
    // A repeated call must not move backgroundSince.
    if (s_.inBackground) return;
    s_.inBackground = true;
    s_.backgroundSince = Clocks::MonotonicSeconds();
}

void Time::LeaveBackground() {
    if (!s_.inBackground) return;
    s_.inBackground = false;
    s_.backgroundTotal += std::max(0.0, Clocks::MonotonicSeconds() - s_.backgroundSince);
}

}  // namespace engine
