// The world picker: a ray from the main camera through the touch, against the colliders.
#include "engine/render3d/picking.h"

#include "engine/input/gestures.h"
#include "engine/render3d/components.h"

namespace engine::render3d {

SceneObject* PickObject(glm::vec2 pixel, uint32_t layerMask) {
    const Camera* camera = Camera::main();
    if (!camera) return nullptr;
    const std::optional<physics::RaycastHit> hit =
        physics::Physics::Raycast(camera->ScreenPointToRay(pixel), std::numeric_limits<float>::infinity(), layerMask);
    return hit ? hit->object : nullptr;
}

void InstallWorldPicker(uint32_t layerMask) {
    Gestures::Picker = [layerMask](glm::vec2 pixel) { return PickObject(pixel, layerMask); };
}

}  // namespace engine::render3d
