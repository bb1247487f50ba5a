// A scene object's place: local position, rotation and scale relative to its parent, and the
// world values derived from the parent chain. Axes: +X right, +Y up, +Z forward.
#pragma once

#include <cstddef>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

class SceneObject;

class Transform {
public:
    explicit Transform(SceneObject& owner) : owner_(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    SceneObject& object() const { return *owner_; }

    // --- local values ---
    glm::vec3 localPosition() const { return position_; }
    void setLocalPosition(glm::vec3 p) { position_ = p; }
    glm::quat localRotation() const { return rotation_; }
    void setLocalRotation(glm::quat r) { rotation_ = r; }
    glm::vec3 localScale() const { return scale_; }
    void setLocalScale(glm::vec3 s) { scale_ = s; }
    glm::vec3 localEulerAngles() const;  // degrees
    void setLocalEulerAngles(glm::vec3 degrees);
    glm::mat4 localMatrix() const;

    // --- world values ---
    glm::mat4 localToWorldMatrix() const;
    glm::mat4 worldToLocalMatrix() const;
    glm::vec3 position() const;
    void setPosition(glm::vec3 world);
    glm::quat rotation() const;
    void setRotation(glm::quat world);
    glm::vec3 lossyScale() const;  // product of the scales up the chain (ignores shear)
    glm::vec3 forward() const { return rotation() * glm::vec3(0, 0, 1); }
    glm::vec3 right() const { return rotation() * glm::vec3(1, 0, 0); }
    glm::vec3 up() const { return rotation() * glm::vec3(0, 1, 0); }
    glm::vec3 TransformPoint(glm::vec3 local) const;
    glm::vec3 InverseTransformPoint(glm::vec3 world) const;
    glm::vec3 TransformDirection(glm::vec3 local) const { return rotation() * local; }
    void Translate(glm::vec3 delta) { position_ += delta; }  // in the parent's space

    // --- hierarchy (forwards to the object) ---
    Transform* parent() const;
    size_t childCount() const;
    Transform* GetChild(size_t index) const;
    // Moves under `parent` (nullptr: a root of the same scene); keeps the world pose by default.
    void SetParent(Transform* parent, bool worldPositionStays = true);

private:
    SceneObject* owner_;
    glm::vec3 position_{0.0f};
    glm::quat rotation_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 scale_{1.0f};
};

}  // namespace engine
