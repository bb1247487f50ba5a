// Easing curves for tweens: the standard Penner formulas over a progress t in [0, 1].
#pragma once

namespace engine {

enum class Ease { Linear, InQuad, OutQuad, InOutQuad, InOutSine, OutQuart, OutQuint, InBack, OutBack };

// How far the back eases swing past their ends (about 10 %).
inline constexpr double kBackOvershoot = 1.70158;

// The eased progress at t: 0 at t = 0 and 1 at t = 1 for every ease; the back eases leave [0, 1]
// in between. t outside [0, 1] is clamped.
double EaseValue(Ease ease, double t);

}  // namespace engine
