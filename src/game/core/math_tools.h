// Small math helpers of the world: random points on a circle.
#pragma once

#include <glm/glm.hpp>

#include "engine/core/random.h"

namespace game {

class MathTools {
public:
    MathTools() = delete;

    // A random point on the horizontal circle of `radius` around `center` (same height), drawn from
    // the game's random source or from `random`.
    static glm::vec3 RandomCircle(glm::vec3 center, float radius);
    static glm::vec3 RandomCircle(glm::vec3 center, float radius, engine::RandomSource& random);
};

}  // namespace game
