// Box colliders on scene objects and ray casts against them (picking buildings from a touch, the
// ground under the camera).
#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include <glm/glm.hpp>

#include "engine/geometry/geometry.h"
#include "engine/scene/component.h"
#include "engine/scene/enabled_list.h"

namespace engine {
class SceneObject;
}

namespace engine::physics {

inline constexpr uint32_t kAllLayers = 0xffffffffu;
// The mask bit of a layer (0..31); layers outside that range are in no mask.
constexpr uint32_t LayerBit(int layer) { return layer >= 0 && layer < 32 ? 1u << layer : 0u; }

// A box in its object's space (it turns and scales with the object). Its layer is the object's
// layer. Ray casts see it while it is enabled and its object active.
class BoxCollider final : public Component {
public:
    BoxCollider() = default;
    BoxCollider(glm::vec3 center, glm::vec3 size) : center(center), size(size) {}
    ~BoxCollider() override { detail::EnabledList<BoxCollider>::Remove(this); }

    glm::vec3 center{0.0f};
    glm::vec3 size{1.0f};

    Bounds localBounds() const { return Bounds::FromCenterSize(center, size); }
    void SetLocalBounds(const Bounds& b) {
        center = b.center();
        size = b.size();
    }
    int layer() const;

    static const std::vector<BoxCollider*>& all() { return detail::EnabledList<BoxCollider>::items(); }

protected:
    void onEnable() override { detail::EnabledList<BoxCollider>::Add(this); }
    void onDisable() override { detail::EnabledList<BoxCollider>::Remove(this); }
};

struct RaycastHit {
    BoxCollider* collider = nullptr;
    SceneObject* object = nullptr;
    glm::vec3 point{0.0f};   // where the ray enters the box, world space
    glm::vec3 normal{0.0f};  // of the face entered, world space, unit length
    float distance = 0;      // from the ray's origin, world units
};

class Physics {
public:
    Physics() = delete;
    // The nearest box the ray enters within `maxDistance`, among colliders whose layer is in
    // `layerMask`. Boxes the ray starts inside are not hit. The direction need not be unit length.
    static std::optional<RaycastHit> Raycast(const Ray& ray, float maxDistance = std::numeric_limits<float>::infinity(),
                                             uint32_t layerMask = kAllLayers);
};

}  // namespace engine::physics
