// The 3D components (cameras, mesh renderers, directional lights) and the lists of the enabled ones
// the renderer draws from.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/geometry/geometry.h"
#include "engine/render3d/material.h"
#include "engine/render3d/mesh.h"
#include "engine/scene/component.h"
#include "engine/scene/enabled_list.h"

namespace engine::render3d {

enum class Projection : uint8_t { Orthographic, Perspective };

// Looks along its object's forward (+Z), +X right and +Y up on screen. Screen points are pixels
// of the render target with the origin at the top left, as touches are.
class Camera final : public Component {
public:
    Projection projection = Projection::Orthographic;
    float orthographicSize = 5.0f;  // half the visible height, world units
    float fieldOfView = 60.0f;      // vertical, degrees (perspective)
    float nearClip = 0.3f;
    float farClip = 1000.0f;
    glm::vec3 clearColor{0.53f, 0.78f, 0.92f};  // the window clears to this when this camera is main
    bool isMain = false;                         // preferred by Camera::main()

    // The first enabled camera marked isMain, else the first enabled camera (in the order they
    // were enabled); nullptr when none.
    static Camera* main();
    ~Camera() override { detail::EnabledList<Camera>::Remove(this); }
    static const std::vector<Camera*>& allCameras() { return detail::EnabledList<Camera>::items(); }

    // The render target's size in pixels, which screen points refer to. The renderer sets it at
    // every frame; until then it is the default window's, 540 × 960.
    static void SetScreenSize(int width, int height);
    static glm::ivec2 screenSize();
    static float aspect();  // width over height

    glm::mat4 viewMatrix() const;
    glm::mat4 projectionMatrix() const;
    glm::mat4 viewProjectionMatrix() const { return projectionMatrix() * viewMatrix(); }

    // From the near plane through the pixel; the direction is unit length (the camera's forward
    // for an orthographic camera).
    Ray ScreenPointToRay(glm::vec2 pixel) const;
    // x, y: the pixel; z: the distance in front of the camera along its forward.
    glm::vec3 WorldToScreenPoint(glm::vec3 world) const;
    // The inverse: the world point at pixel (x, y), z in front of the camera.
    glm::vec3 ScreenToWorldPoint(glm::vec3 screen) const;

protected:
    void onEnable() override { detail::EnabledList<Camera>::Add(this); }
    void onDisable() override { detail::EnabledList<Camera>::Remove(this); }

private:
    // Half the view's width and height at distance `depth` (the same at every depth when orthographic).
    glm::vec2 HalfExtents(float depth) const;
};

// Draws `mesh` with `material` at its object's transform while active and enabled.
class MeshRenderer final : public Component {
public:
    MeshRenderer() = default;
    MeshRenderer(std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material)
        : mesh(std::move(mesh)), material(std::move(material)) {}
    ~MeshRenderer() override { detail::EnabledList<MeshRenderer>::Remove(this); }

    std::shared_ptr<Mesh> mesh;
    std::shared_ptr<Material> material;
    bool castShadows = true;
    bool receiveShadows = true;
    // Lower orders draw first. Opaque things drawn near to far let the depth test skip the hidden
    // pixels of what follows, so large ground layers under everything go last.
    int renderOrder = 0;

    // The mesh's bounds in world space (empty without a mesh).
    Bounds worldBounds() const;

    static const std::vector<MeshRenderer*>& all() { return detail::EnabledList<MeshRenderer>::items(); }

protected:
    void onEnable() override { detail::EnabledList<MeshRenderer>::Add(this); }
    void onDisable() override { detail::EnabledList<MeshRenderer>::Remove(this); }
};

// Sunlight along its object's forward. Lit surfaces get ambient + colour × intensity × cos(angle),
// the second term scaled down in shadow.
class DirectionalLight final : public Component {
public:
    glm::vec3 color{1.0f, 0.97f, 0.9f};
    float intensity = 0.75f;
    glm::vec3 ambient{0.5f, 0.53f, 0.6f};  // light reaching every surface, shadowed or not
    bool shadows = true;                    // casts shadows (when Renderer3D::shadowsEnabled)
    float shadowStrength = 0.75f;           // how much of the direct light a shadow takes away, 0..1

    // The way the light travels (unit length).
    glm::vec3 direction() const;
    // The first enabled light; nullptr when none.
    static DirectionalLight* main();
    ~DirectionalLight() override { detail::EnabledList<DirectionalLight>::Remove(this); }

protected:
    void onEnable() override { detail::EnabledList<DirectionalLight>::Add(this); }
    void onDisable() override { detail::EnabledList<DirectionalLight>::Remove(this); }
};

}  // namespace engine::render3d
