// Transform maths: local and world poses through the parent chain.
#include "engine/scene/transform.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/scene/object.h"

namespace engine {

// Derives world values from local position, rotation and scale by recursing up the parent chain,
// and turns world values back into local ones for the setters. Nothing is cached, so a world read
// walks to the root and reflects the parents' current values. Parent and children come from the
// owning SceneObject, so the hierarchy has one source.
glm::vec3 Transform::localEulerAngles() const { return glm::degrees(glm::eulerAngles(rotation_)); }

void Transform::setLocalEulerAngles(glm::vec3 degrees) { rotation_ = glm::quat(glm::radians(degrees)); }

glm::mat4 Transform::localMatrix() const {
    glm::mat4 m = glm::translate(glm::mat4(1.0f), position_);
    m *= glm::mat4_cast(rotation_);
    // Points are scaled first, then rotated, then moved: with scale 2, no rotation and position 5,
    // local 1 becomes 1 * 2 + 5 = 7.
    return glm::scale(m, scale_);
}

glm::mat4 Transform::localToWorldMatrix() const {
    const Transform* p = parent();
    return p ? p->localToWorldMatrix() * localMatrix() : localMatrix();
}

glm::mat4 Transform::worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

glm::vec3 Transform::position() const {
    const Transform* p = parent();
    return p ? p->TransformPoint(position_) : position_;
}

void Transform::setPosition(glm::vec3 world) {
    const Transform* p = parent();
    // With an unrotated parent at x = 10 and scale 2, world x = 14 is stored as (14 - 10) / 2 = 2.
    position_ = p ? p->InverseTransformPoint(world) : world;
}

glm::quat Transform::rotation() const {
    const Transform* p = parent();
    return p ? p->rotation() * rotation_ : rotation_;
}

void Transform::setRotation(glm::quat world) {
    const Transform* p = parent();
    // The inverse goes on the left, so that parent rotation times stored value gives world;
    // quaternion products do not commute.
    rotation_ = p ? glm::inverse(p->rotation()) * world : world;
}

glm::vec3 Transform::lossyScale() const {
    const Transform* p = parent();
    return p ? p->lossyScale() * scale_ : scale_;
}

glm::vec3 Transform::TransformPoint(glm::vec3 local) const {
    return glm::vec3(localToWorldMatrix() * glm::vec4(local, 1.0f));
}

glm::vec3 Transform::InverseTransformPoint(glm::vec3 world) const {
    return glm::vec3(worldToLocalMatrix() * glm::vec4(world, 1.0f));
}

Transform* Transform::parent() const {
    SceneObject* p = owner_->parent();
    return p ? &p->transform() : nullptr;
}

size_t Transform::childCount() const { return owner_->childCount(); }

Transform* Transform::GetChild(size_t index) const {
    SceneObject* c = owner_->child(index);
    return c ? &c->transform() : nullptr;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    owner_->SetParent(parent ? &parent->object() : nullptr, worldPositionStays);
}

}  // namespace engine
