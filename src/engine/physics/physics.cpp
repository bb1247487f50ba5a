// Ray casts: a cheap world-bounds test first, then the exact test in each candidate box's space.
#include "engine/physics/physics.h"

#include "engine/scene/object.h"

namespace engine::physics {

int BoxCollider::layer() const { return object().layer(); }

std::optional<RaycastHit> Physics::Raycast(const Ray& ray, float maxDistance, uint32_t layerMask) {
    const float length = glm::length(ray.direction);
    if (!(length > 0.0f) || !(maxDistance >= 0.0f)) return std::nullopt;
    const Ray unit{ray.origin, ray.direction / length};
    std::optional<RaycastHit> best;
    float bestDistance = maxDistance;
    for (BoxCollider* collider : BoxCollider::all()) {
        if (!(layerMask & LayerBit(collider->layer()))) continue;
        const glm::mat4 toWorld = collider->transform().localToWorldMatrix();
        const Bounds local = collider->localBounds();
        // The axis-aligned world box around the collider rejects most rays without an inverse.
        // A ray starting inside it may still enter the collider itself, so only misses count.
        const Bounds world = local.Transformed(toWorld);
        if (!world.Contains(unit.origin)) {
            const std::optional<BoxEntry> rough = IntersectRayBox(unit, world);
            if (!rough || rough->distance > bestDistance) continue;
        }
        // In the collider's space the ray's parameter still measures world distance, because the
        // direction is mapped without being renormalised.
        const glm::mat4 toLocal = glm::inverse(toWorld);
        const Ray localRay{glm::vec3(toLocal * glm::vec4(unit.origin, 1.0f)), glm::vec3(toLocal * glm::vec4(unit.direction, 0.0f))};
        const std::optional<BoxEntry> entry = IntersectRayBox(localRay, local);
        if (!entry || entry->distance > bestDistance) continue;
        bestDistance = entry->distance;
        RaycastHit hit;
        hit.collider = collider;
        hit.object = &collider->object();
        hit.distance = entry->distance;
        hit.point = unit.GetPoint(entry->distance);
        // Normals go through the inverse transpose, so non-uniform scales keep them perpendicular.
        hit.normal = glm::normalize(glm::vec3(glm::transpose(toLocal) * glm::vec4(entry->normal, 0.0f)));
        best = hit;
    }
    return best;
}

}  // namespace engine::physics
