// Camera projections and screen mappings, renderer bounds, the main camera and light.
#include "engine/render3d/components.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/scene/transform.h"

namespace engine::render3d {

namespace {
// Converts between world space and pixels for the cameras, and picks the main camera and light
// from the lists of enabled components. The screen mappings share HalfExtents, which gives the
// size of the view at a depth, and the screen size held here for all cameras. SetScreenSize
// therefore has to run before mappings or projections that should follow a new target size.
glm::ivec2 g_screenSize{540, 960};
}

Camera* Camera::main() {
    const std::vector<Camera*>& cameras = allCameras();
    for (Camera* c : cameras)
        if (c->isMain) return c;
    return cameras.empty() ? nullptr : cameras.front();
}

// Clamping to 1 keeps aspect() from dividing by zero: a 0 × 0 target is stored as 1 × 1.
void Camera::SetScreenSize(int width, int height) { g_screenSize = {std::max(1, width), std::max(1, height)}; }
glm::ivec2 Camera::screenSize() { return g_screenSize; }
float Camera::aspect() { return static_cast<float>(g_screenSize.x) / static_cast<float>(g_screenSize.y); }

glm::mat4 Camera::viewMatrix() const {
    const Transform& t = transform();
    // The inverse of the camera's pose: move the camera to the origin, then undo its rotation. The
    // conjugate is the inverse for a unit quaternion, and the object's scale is left out.
    return glm::mat4_cast(glm::conjugate(t.rotation())) * glm::translate(glm::mat4(1.0f), -t.position());
}

glm::mat4 Camera::projectionMatrix() const {
    // Left-handed: view space has +Z forward like the transforms, and GL's clip depth of -1..1.
    if (projection == Projection::Perspective)
        return glm::perspectiveLH_NO(glm::radians(fieldOfView), aspect(), nearClip, farClip);
    // Depth is ignored for an orthographic camera, so 0 serves. With size 5 on 540 × 960 the half
    // extents are (2.8125, 5).
    const glm::vec2 half = HalfExtents(0.0f);
    return glm::orthoLH_NO(-half.x, half.x, -half.y, half.y, nearClip, farClip);
}

glm::vec2 Camera::HalfExtents(float depth) const {
    const float halfHeight = projection == Projection::Perspective
                                 ? std::tan(glm::radians(fieldOfView) * 0.5f) * depth
                                 : orthographicSize;
    return {halfHeight * aspect(), halfHeight};
}

namespace {
// Pixel (top-left origin) to normalised device x, y.
glm::vec2 PixelToNdc(glm::vec2 pixel) {
    const glm::vec2 size(Camera::screenSize());
    // y flips because pixels run down and device coordinates up: on 540 × 960, pixel (0, 0) gives
    // (-1, 1) and (270, 480) gives (0, 0).
    return {pixel.x / size.x * 2.0f - 1.0f, 1.0f - pixel.y / size.y * 2.0f};
}
}  // namespace

glm::vec3 Camera::ScreenToWorldPoint(glm::vec3 screen) const {
    const glm::vec2 ndc = PixelToNdc(glm::vec2(screen));
    const glm::vec2 half = HalfExtents(screen.z);
    const glm::vec3 view(ndc.x * half.x, ndc.y * half.y, screen.z);
    const Transform& t = transform();
    return t.position() + t.rotation() * view;
}

Ray Camera::ScreenPointToRay(glm::vec2 pixel) const {
    const Transform& t = transform();
    Ray ray;
    ray.origin = ScreenToWorldPoint({pixel, nearClip});
    if (projection == Projection::Orthographic) ray.direction = t.forward();
    else ray.direction = glm::normalize(ScreenToWorldPoint({pixel, 1.0f}) - t.position());
    return ray;
}

glm::vec3 Camera::WorldToScreenPoint(glm::vec3 world) const {
    const Transform& t = transform();
    const glm::vec3 view = glm::conjugate(t.rotation()) * (world - t.position());
    const glm::vec2 half = HalfExtents(view.z);
    const glm::vec2 size(screenSize());
    // Behind a perspective camera the division flips the point, as projections do.
    const glm::vec2 ndc(view.x / half.x, view.y / half.y);
    // Reverses PixelToNdc and keeps the view depth in z, so the result can go back into
    // ScreenToWorldPoint.
    return {(ndc.x + 1.0f) * 0.5f * size.x, (1.0f - ndc.y) * 0.5f * size.y, view.z};
}

Bounds MeshRenderer::worldBounds() const {
    if (!mesh) return {};
    return mesh->bounds().Transformed(transform().localToWorldMatrix());
}

glm::vec3 DirectionalLight::direction() const { return glm::normalize(transform().forward()); }

DirectionalLight* DirectionalLight::main() {
    const std::vector<DirectionalLight*>& lights = detail::EnabledList<DirectionalLight>::items();
    return lights.empty() ? nullptr : lights.front();
}

}  // namespace engine::render3d
