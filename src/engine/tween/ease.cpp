// The easing formulas.
#include "engine/tween/ease.h"

#include <cmath>
#include <numbers>

namespace engine {

double EaseValue(Ease ease, double t) {
    if (!(t > 0)) return 0;  // NaN too
    if (t >= 1) return 1;
    // The share still to go: the Out curves are In curves run backwards from the end. Both halves
    // of InOutQuad give 0.5 at t = 0.5, so they meet without a step.
    const double u = 1 - t;
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::InQuad: return t * t;
        case Ease::OutQuad: return 1 - u * u;
        case Ease::InOutQuad: return t < 0.5 ? 2 * t * t : 1 - 2 * u * u;
        case Ease::InOutSine: return -(std::cos(std::numbers::pi * t) - 1) / 2;
        case Ease::OutQuart: return 1 - u * u * u * u;
        case Ease::OutQuint: return 1 - u * u * u * u * u;
        // Dips below 0 first: about -0.088 at t = 0.5.
        case Ease::InBack: return (kBackOvershoot + 1) * t * t * t - kBackOvershoot * t * t;
        case Ease::OutBack: return 1 - (kBackOvershoot + 1) * u * u * u + kBackOvershoot * u * u;
    }
    return t;
}

}  // namespace engine
