// Small math helpers of the world.
#include "game/core/math_tools.h"

#include <cmath>

namespace game {

glm::vec3 MathTools::RandomCircle(glm::vec3 center, float radius) {
    return RandomCircle(center, radius, engine::Random::Global());
}

glm::vec3 MathTools::RandomCircle(glm::vec3 center, float radius, engine::RandomSource& random) {
    const float angle = random.Value() * 360.0f * 0.017453292f;  // degrees to radians
    return {center.x + std::sin(angle) * radius, center.y, center.z + std::cos(angle) * radius};
}

}  // namespace game
