// One frame of the game loop, the same for the window, the headless runner, tests and benchmarks.
#pragma once

#include <functional>

namespace engine {

// Advances the virtual clocks (the real ones move by themselves), runs the fixed steps due,
// the gesture recogniser, the components' update and routines, the tweens, then `draw` when
// given, and the end of the frame (deferred destroys, scene loads).
void StepFrame(double dt, const std::function<void()>& draw = {});

}  // namespace engine
