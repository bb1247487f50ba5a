// A plainer camera controller a scene may carry instead of the city camera: an elastic border
// around the pan bounds, clamped zoom, no glide. And a follower that trails an object.
#pragma once

#include <deque>
#include <optional>

#include <glm/glm.hpp>

#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/scene/component.h"

namespace engine {
class Transform;
struct PinchInfo;
struct TouchInfo;
namespace render3d {
class Camera;
}
}  // namespace engine

namespace game {

class ZebCamera : public engine::Component {
public:
    static inline ZebCamera* Instance = nullptr;
    static constexpr int MaxLastDeltas = 5;

    uint32_t _groundLayer = 0xffffffffu;
    engine::Rect _cameraRect;
    float _elasticZone = 5;
    engine::render3d::Camera* _camera = nullptr;
    float _maxCameraSize = 45;
    float _minCameraSize = 25;
    float _elasticDecelerationRate = 0.1f;

    // The pan bounds grown by the elastic zone on every side.
    engine::Rect ElasticRect() const;
    // 1 inside the bounds, falling to 0 at the edge of the elastic zone.
    float CalculateElasticDeceleration() const;
    bool underElastic() const { return _underElastic; }

protected:
    void onEnable() override;

private:
    std::optional<glm::vec3> GroundPoint(glm::vec2 screenPoint) const;
    void OnTouchStart(const engine::TouchInfo& touch);
    void OnTouchDown(const engine::TouchInfo& touch);
    void OnTouchUp(const engine::TouchInfo& touch);
    void OnPinch(const engine::PinchInfo& pinch);

    int _movingFinger = -1;
    bool _dragging = false;
    bool _zooming = false;
    glm::vec3 _worldStartPoint{0.0f};
    bool _underElastic = false;
    float _currentElasticDeceleration = 1;
    std::deque<glm::vec3> _lastDeltas;
};

// Trails `target` in the ground plane at the offset it had when it started, closing 20 × Δt of the
// gap at every fixed step.
class CameraFollow : public engine::Component {
public:
    engine::Transform* target = nullptr;
    float XOffset = 0;
    float ZOffset = 0;

protected:
    void start() override;
    void fixedUpdate() override;
};

}  // namespace game
