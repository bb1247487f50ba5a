// Picking scene objects under a screen point through the main camera, for the gesture recogniser.
#pragma once

#include <cstdint>

#include <glm/glm.hpp>

#include "engine/physics/physics.h"

namespace engine {
class SceneObject;
}

namespace engine::render3d {

// The object of the nearest collider in `layerMask` under `pixel` (render-target pixels, top-left
// origin), cast from Camera::main(); nullptr when nothing is hit or there is no camera.
SceneObject* PickObject(glm::vec2 pixel, uint32_t layerMask = physics::kAllLayers);
// Makes Gestures::Picker pick with PickObject, so touches report the building under them.
void InstallWorldPicker(uint32_t layerMask = physics::kAllLayers);

}  // namespace engine::render3d
