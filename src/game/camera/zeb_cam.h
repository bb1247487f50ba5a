// The city camera: pan by dragging the ground, glide after a flick, pinch zoom with springy limits,
// and the scripted moves (glide to a point, lock onto an object and release it).
#pragma once

#include <deque>
#include <optional>

#include <glm/glm.hpp>

#include "engine/app/state_dump.h"
#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/scene/component.h"

namespace engine {
class SceneObject;
class Transform;
struct PinchInfo;
struct TouchInfo;
namespace render3d {
class Camera;
}
}  // namespace engine

namespace game {

// Where the ray through a screen point (pixels, origin top left) meets the colliders of `groundLayers`.
std::optional<glm::vec3> GroundUnder(const engine::render3d::Camera* camera, uint32_t groundLayers, glm::vec2 screenPoint);

// Sits on the camera rig, an unrotated object moved in the ground plane (x, z); the orthographic
// camera it drives may be a rotated child. Build the rig inactive, set the fields, then activate
// it: the camera size is set when it wakes.
class ZEBCam : public engine::Component, public engine::IStateDump {
public:
    // "ZEBCam": the rig's ground position (X, Z) and the camera size, for scripts.
    void DumpState(nlohmann::json& out) const override;
    enum class Direction { X = 0, Z = 1 };

    // The glide of one ground axis.
    class Dimension {
    public:
        explicit Dimension(Direction d) : direction_(d) {}
        Direction direction() const { return direction_; }
        void StartInertia(float velocity) {
            _velocity = velocity;
            _underInertia = true;
        }
        void StopInertia() {
            _velocity = 0;
            _underInertia = false;
        }
        bool underInertia() const { return _underInertia; }
        // Advances the glide by the frame and returns its speed (0 once it has stopped).
        float Velocity(const ZEBCam& cam);

    private:
        Direction direction_;
        bool _underInertia = false;
        float _velocity = 0;
    };

    static inline ZEBCam* Instance = nullptr;
    static constexpr int MaxLastDeltas = 5;
    // A pinch this soon after a promotion attempt is a mis-tap of the promote button, not a zoom.
    static constexpr double kPromotePinchLockSeconds = 0.28;

    uint32_t _groundLayer = 0xffffffffu;
    engine::render3d::Camera* _camera = nullptr;
    engine::Rect _cameraRect;
    float _inertiaDecelerationRate = 0.06f;
    float _maxCameraSize = 45;
    float _minCameraSize = 25;
    float _elasticZoom = 0.1f;
    float _startCameraSize = 40;

    engine::render3d::Camera* Camera() const { return _camera; }
    const engine::Rect& CameraRect() const { return _cameraRect; }

    void LockTo(engine::Transform& target, float cameraSize);
    void Unlock();
    void MoveToPoint(glm::vec3 point, float time);
    bool CanMoveX(float distance) const;
    bool CanMoveZ(float distance) const;
    // The ground under a screen point (pixels, origin top left); the zero vector when no ground is hit.
    glm::vec3 GetWorldPoint(glm::vec2 screenPoint) const;
    float ElasticZoomingFacator(float delta) const;

    float cameraSize() const;
    void setCameraSize(float size);
    bool dragging() const { return _dragging; }
    bool zooming() const { return _zooming; }
    bool locked() const { return _locked; }
    const Dimension& glideX() const { return _x; }
    const Dimension& glideZ() const { return _z; }

protected:
    void awake() override;
    void onEnable() override;
    void lateUpdate() override;

private:
    std::optional<glm::vec3> GroundPoint(glm::vec2 screenPoint) const { return GroundUnder(_camera, _groundLayer, screenPoint); }
    void OnTouchStart(const engine::TouchInfo& touch);
    void OnTouchDown(const engine::TouchInfo& touch);
    void OnTouchUp(const engine::TouchInfo& touch);
    void OnPinch(const engine::PinchInfo& pinch);
    void EndZoom();
    void StopGlides();

    Dimension _x{Direction::X};
    Dimension _z{Direction::Z};
    bool _dragging = false;
    bool _zooming = false;
    float _zoomingElasticVelocity = 0;
    bool _locked = false;
    engine::Ref<engine::SceneObject> _lockedTo;
    int _movingFinger = -1;
    glm::vec3 _worldStartPoint{0.0f};
    glm::vec3 _smoothVelocity{0.0f};
    std::deque<glm::vec3> _lastDeltas;
};

}  // namespace game
