// The elastic-border camera controller and the follower.
#include "game/camera/zeb_camera.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/input/gestures.h"
#include "engine/physics/physics.h"
#include "engine/render3d/components.h"
#include "engine/scene/transform.h"
#include "engine/time/game_time.h"
#include "game/camera/zeb_cam.h"

namespace game {

// Pans a camera over the ground by dragging, zooms it by pinching, and separately lets an object
// trail a target. A touch start stores the ground point under one finger; later touch-down events
// move the camera by the difference between that point and the one now under the finger, so the
// ground appears to stick to it. Outside the pan bounds, steps that would leave the elastic zone
// are scaled down. The handlers share _movingFinger, where -1 means that no finger owns the drag.
// World x and z serve as x and y of the rectangles.
engine::Rect ZebCamera::ElasticRect() const {
    const engine::Rect& r = _cameraRect;
    return engine::Rect::MinMax(r.xMin() - _elasticZone, r.yMin() - _elasticZone, r.xMax() + _elasticZone, r.yMax() + _elasticZone);
}

// Uses the distance m to the nearest outer edge, capped at the zone width. With zone 5 and rate
// 0.1, m = 5 gives 1, which joins the inside value without a jump, while m = 2.5 already gives 1 -
// 0.5^0.1, about 0.07.
float ZebCamera::CalculateElasticDeceleration() const {
    const glm::vec3 p = transform().position();
    if (_cameraRect.Contains({p.x, p.z})) return 1;
    const engine::Rect e = ElasticRect();
    const float m = std::min({_elasticZone, e.xMax() - p.x, p.x - e.xMin(), e.yMax() - p.z, p.z - e.yMin()});
    // Past the outer edge the base of the power would exceed 1 and the result would turn negative,
    // reversing the drag.
    if (m < 0) return 0;
    return 1 - std::pow(1 - m / _elasticZone, _elasticDecelerationRate);
}

void ZebCamera::onEnable() {
    PublishWhileEnabled(Instance);
    ListenWhileEnabled(engine::Gestures::OnTouchStart, [this](const engine::TouchInfo& t) { OnTouchStart(t); });
    ListenWhileEnabled(engine::Gestures::OnTouchDown, [this](const engine::TouchInfo& t) { OnTouchDown(t); });
    ListenWhileEnabled(engine::Gestures::OnTouchUp, [this](const engine::TouchInfo& t) { OnTouchUp(t); });
    ListenWhileEnabled(engine::Gestures::OnTouchCancel, [this](const engine::TouchInfo& t) { OnTouchUp(t); });
    ListenWhileEnabled(engine::Gestures::OnPinch, [this](const engine::PinchInfo& p) { OnPinch(p); });
    ListenWhileEnabled(engine::Gestures::OnPinchEnd, [this](const engine::PinchInfo&) { _zooming = false; });
}

std::optional<glm::vec3> ZebCamera::GroundPoint(glm::vec2 screenPoint) const {
    return GroundUnder(_camera, _groundLayer, screenPoint);
}

void ZebCamera::OnTouchStart(const engine::TouchInfo& touch) {
    if (_movingFinger != -1 || touch.overUI) return;  // the interface keeps its touches
    _worldStartPoint = GroundPoint(touch.startPosition).value_or(glm::vec3(0.0f));
    _movingFinger = touch.finger;
    _lastDeltas.clear();
    _dragging = true;
}

void ZebCamera::OnTouchDown(const engine::TouchInfo& touch) {
    if (touch.finger != _movingFinger || !_dragging || engine::Gestures::touchCount() != 1) return;
    const std::optional<glm::vec3> ground = GroundPoint(touch.position);
    if (!ground) return;  // off the ground: nothing grabbed this frame
    glm::vec3 d = *ground - _worldStartPoint;
    const glm::vec3 at = transform().position();
    if (!_cameraRect.Contains({at.x, at.z})) {
        _underElastic = true;
        _currentElasticDeceleration = CalculateElasticDeceleration();
        const float dt = static_cast<float>(engine::Time::deltaTime());
        const engine::Rect e = ElasticRect();
        const glm::vec3 full = d;
        if (!e.Contains({at.x - d.x * dt, at.z})) d.x *= _currentElasticDeceleration;
        if (!e.Contains({at.x, at.z - d.z * dt})) d.z *= _currentElasticDeceleration;
        // Moves the grab point by the withheld part of the step; otherwise the same distance would
        // come back as a new delta next frame.
        _worldStartPoint += full - d;
    } else {
        _underElastic = false;
    }
    transform().setPosition(at + glm::vec3(-d.x, 0, -d.z));
    if (_lastDeltas.size() >= MaxLastDeltas) _lastDeltas.pop_front();
    _lastDeltas.push_back(d);
}

void ZebCamera::OnTouchUp(const engine::TouchInfo& touch) {
    if (touch.finger != _movingFinger) return;
    _movingFinger = -1;
    _dragging = false;
    _lastDeltas.clear();
}

void ZebCamera::OnPinch(const engine::PinchInfo& pinch) {
    if (pinch.overUI) return;  // the interface's pinch, as for the city camera
    // Ends the drag, so a finger left over from the pinch cannot pan until a new touch starts.
    _dragging = false;
    _movingFinger = -1;
    _zooming = true;
    if (!_camera) return;
    const float width = static_cast<float>(std::max(1, engine::render3d::Camera::screenSize().x));
    // A delta of a tenth of the screen width changes the size by a tenth of the range: with limits
    // 25 and 45, size 30 becomes 28.
    _camera->orthographicSize = std::clamp(_camera->orthographicSize - pinch.delta / width * (_maxCameraSize - _minCameraSize),
                                           _minCameraSize, _maxCameraSize);
}

void CameraFollow::start() {
    if (!target) return;
    const glm::vec3 own = transform().position(), at = target->position();
    XOffset = own.x - at.x;
    ZOffset = own.z - at.z;
}

void CameraFollow::fixedUpdate() {
    if (!target) return;
    const glm::vec3 own = transform().position(), at = target->position();
    const glm::vec3 goal(at.x + XOffset, own.y, at.z + ZOffset);
    // A step of 0.02 s gives 0.4, so a gap of 10 shrinks to 6, then 3.6. The upper clamp stops
    // steps over 0.05 s from overshooting.
    const float k = std::clamp(static_cast<float>(engine::Time::fixedDeltaTime()) * 20.0f, 0.0f, 1.0f);
    transform().setPosition(own + (goal - own) * k);
}

}  // namespace game
