// The city camera's input handling, per-frame glide, zoom spring-back and scripted moves.
#include "game/camera/zeb_cam.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/input/gestures.h"
#include "engine/physics/physics.h"
#include "engine/render3d/components.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "engine/time/game_time.h"
#include "engine/tween/tweens.h"
#include "game/core/people_manager.h"

namespace game {

namespace {

float FrameSeconds() { return static_cast<float>(engine::Time::deltaTime()); }

// Inside means min <= value < max on each axis.
bool InsideRect(const engine::Rect& r, float x, float z) { return x >= r.xMin() && x < r.xMax() && z >= r.yMin() && z < r.yMax(); }

}  // namespace

// The speed decays by rate to the power of dt, so the glide does not depend on the frame rate: at
// 0.06 a speed of 100 falls to about 24.5 after half a second and to 6 after one. It ends at 1
// unit per second or less, or when the next step would leave the camera rectangle. Each call
// applies a frame's decay, so it must run once per frame.
float ZEBCam::Dimension::Velocity(const ZEBCam& cam) {
    if (!_underInertia) return 0;
    const float dt = FrameSeconds();
    _velocity *= std::pow(cam._inertiaDecelerationRate, dt);
    const bool refused = direction_ == Direction::X ? !cam.CanMoveX(_velocity * dt) : !cam.CanMoveZ(_velocity * dt);
    if (std::abs(_velocity) <= 1 || refused) {
        StopInertia();
        return 0;
    }
    return _velocity;
}

void ZEBCam::awake() { setCameraSize(_startCameraSize); }

void ZEBCam::onEnable() {
    PublishWhileEnabled(Instance);
    ListenWhileEnabled(engine::Gestures::OnTouchStart, [this](const engine::TouchInfo& t) { OnTouchStart(t); });
    ListenWhileEnabled(engine::Gestures::OnTouchDown, [this](const engine::TouchInfo& t) { OnTouchDown(t); });
    ListenWhileEnabled(engine::Gestures::OnTouchUp, [this](const engine::TouchInfo& t) { OnTouchUp(t); });
    // A cancelled touch ends like a lifted one; otherwise _movingFinger would stay taken and
    // OnTouchStart would turn away later touches.
    ListenWhileEnabled(engine::Gestures::OnTouchCancel, [this](const engine::TouchInfo& t) { OnTouchUp(t); });
    ListenWhileEnabled(engine::Gestures::OnPinch, [this](const engine::PinchInfo& p) { OnPinch(p); });
    // The wheel and Ctrl+drag pinch with no finger to lift: their end is the release of the zoom.
    ListenWhileEnabled(engine::Gestures::OnPinchEnd, [this](const engine::PinchInfo&) { EndZoom(); });
}

void ZEBCam::DumpState(nlohmann::json& out) const {
    const glm::vec3 p = transform().position();
    out["ZEBCam"] = {{"X", p.x}, {"Z", p.z}, {"Size", cameraSize()}};
}

// Without a camera the start size stands in, so the zoom arithmetic still has a usable number.
float ZEBCam::cameraSize() const { return _camera ? _camera->orthographicSize : _startCameraSize; }

void ZEBCam::setCameraSize(float size) {
    if (_camera) _camera->orthographicSize = size;
}

void ZEBCam::StopGlides() {
    _x.StopInertia();
    _z.StopInertia();
}

// The other axis is held at the centre of the rectangle, so only x decides. A camera at the z edge
// can therefore still slide along x.
bool ZEBCam::CanMoveX(float distance) const {
    return InsideRect(_cameraRect, transform().position().x + distance, _cameraRect.center().y);
}

bool ZEBCam::CanMoveZ(float distance) const {
    return InsideRect(_cameraRect, _cameraRect.center().x, transform().position().z + distance);
}

std::optional<glm::vec3> GroundUnder(const engine::render3d::Camera* camera, uint32_t groundLayers, glm::vec2 screenPoint) {
    if (!camera) return std::nullopt;
    const auto hit = engine::physics::Physics::Raycast(camera->ScreenPointToRay(screenPoint),
                                                        std::numeric_limits<float>::infinity(), groundLayers);
    // A miss stays distinct from a hit at the origin, which OnTouchDown needs in order to skip the
    // frame.
    if (!hit) return std::nullopt;
    return hit->point;
}

glm::vec3 ZEBCam::GetWorldPoint(glm::vec2 screenPoint) const { return GroundPoint(screenPoint).value_or(glm::vec3(0.0f)); }

// Gives the share of a size change that is let through: 1 within the limits or on the way back,
// falling to 0 at the end of the elastic zone. With a maximum of 45 and elasticity 0.1 the zone
// ends at 49.5; halfway, at 47.25, t is 0.5 and the share is 1 - 0.5^0.1, about 0.07. The lower
// zone ends at 25 / 1.1, about 22.7.
float ZEBCam::ElasticZoomingFacator(float delta) const {
    const float s = cameraSize(), E = _elasticZoom;
    if (delta > 0 && s + delta > _maxCameraSize) {
        const float hi = _maxCameraSize * (1 + E);
        const float t = std::max(hi - s, 0.0f) / (hi - _maxCameraSize);
        return 1 - std::pow(std::max(1 - t, 0.0f), E);
    }
    if (delta < 0 && s + delta < _minCameraSize) {
        const float lo = _minCameraSize / (1 + E);
        const float t = std::max(s - lo, 0.0f) / (_minCameraSize - lo);
        return 1 - std::pow(std::max(1 - t, 0.0f), E);
    }
    return 1;
}

void ZEBCam::OnTouchStart(const engine::TouchInfo& touch) {
    // The first finger owns the drag; others are ignored until it lifts or a pinch clears it.
    if (_movingFinger != -1) return;
    // A touch that starts on the interface (a panel, the backdrop, the bar) belongs to it: the city
    // behind stays where it is.
    if (touch.overUI) {
        engine::Log("picked ui object");
        return;
    }
    _worldStartPoint = GetWorldPoint(touch.startPosition);
    _movingFinger = touch.finger;
    StopGlides();
    _lastDeltas.clear();
    _dragging = true;
}

void ZEBCam::OnTouchDown(const engine::TouchInfo& touch) {
    if (touch.finger != _movingFinger || !_dragging) return;
    // Off the ground (a ray past its edge) the finger grabs nothing this frame; taken as the zero
    // point it would throw the camera across the map.
    const std::optional<glm::vec3> ground = GroundPoint(touch.position);
    if (!ground) return;
    const glm::vec3 p = *ground;
    // The start point stays fixed because moving the camera back by the difference puts it under
    // the finger again. Grabbed at x 10 with the finger now over 12, dx is 2, the camera moves by
    // -2, and the finger is over 10 once more. So each difference is one frame's movement.
    float dx = p.x - _worldStartPoint.x, dz = p.z - _worldStartPoint.z;
    // At the edge the grab point moves to the finger on that axis, so that reversing the drag
    // answers at once instead of first using up the refused distance.
    if (!CanMoveX(-dx)) {
        _worldStartPoint.x = p.x;
        dx = 0;
    }
    if (!CanMoveZ(-dz)) {
        _worldStartPoint.z = p.z;
        dz = 0;
    }
    transform().setPosition(transform().position() + glm::vec3(-dx, 0, -dz));
    if (_lastDeltas.size() >= MaxLastDeltas) _lastDeltas.pop_front();
    _lastDeltas.emplace_back(dx, p.y - _worldStartPoint.y, dz);
}

// Clearing the elastic speed makes lateUpdate work out a new one from the overshoot left by this
// pinch.
void ZEBCam::EndZoom() {
    if (!_zooming) return;
    _zooming = false;
    _zoomingElasticVelocity = 0;
}

void ZEBCam::OnTouchUp(const engine::TouchInfo& touch) {
    // This comes before the finger test because OnPinch has reset _movingFinger, so lifting a
    // pinching finger would otherwise return with the zoom still on.
    EndZoom();
    if (touch.finger != _movingFinger) return;
    _movingFinger = -1;
    _dragging = false;
    const size_t n = _lastDeltas.size();
    glm::vec3 sum(0.0f);
    for (const glm::vec3& d : _lastDeltas) sum += d;
    _lastDeltas.clear();
    const float dt = FrameSeconds();
    // A release without movement (a tap) or in a frame of no time starts no glide.
    if (n == 0 || !(dt > 0)) return;
    // The mean movement per frame divided by the frame time is a speed, negated because the camera
    // moves against the finger: a mean of 0.5 in a 0.02 second frame starts a glide at -25 units
    // per second.
    _x.StartInertia(-(sum.x / static_cast<float>(n)) / dt);
    _z.StartInertia(-(sum.z / static_cast<float>(n)) / dt);
}

void ZEBCam::OnPinch(const engine::PinchInfo& pinch) {
    // Fingers or a wheel over the interface pinch it, not the city behind.
    if (pinch.overUI) return;
    const PeopleManager* people = PeopleManager::Instance;
    if (people && engine::Time::time() - people->lastPromoteTime < kPromotePinchLockSeconds) {
        // Dropping the zoom state lets lateUpdate go on with the spring-back and the glide.
        _zooming = false;
        return;
    }
    if (_locked) return;
    // The pinch takes over from the drag; a finger left on the screen does not pan again until a
    // new touch starts.
    _dragging = false;
    _movingFinger = -1;
    _zooming = true;
    StopGlides();
    const float width = static_cast<float>(std::max(1, engine::render3d::Camera::screenSize().x));
    // The delta is scaled by the screen width, so a pinch feels alike at each resolution. With
    // limits of 25 and 45, a delta of a tenth of the width gives d = 4, taking size 40 to 36. The
    // width is at least 1 to avoid dividing by zero.
    const float d = pinch.delta / width * 2 * (_maxCameraSize - _minCameraSize);
    // The resistance grows with the overshoot, but one large step (a few wheel notches at once)
    // could still jump past the zone: the zone's ends are the hard limits.
    const float size = cameraSize() - ElasticZoomingFacator(-d) * d;
    setCameraSize(std::clamp(size, _minCameraSize / (1 + _elasticZoom), _maxCameraSize * (1 + _elasticZoom)));
}

void ZEBCam::lateUpdate() {
    if (_dragging || _zooming) return;
    const float dt = FrameSeconds();
    if (_locked) {
        // Without an active target the camera stays put but remains locked. Otherwise it follows
        // in x and z and keeps its own height.
        engine::SceneObject* target = _lockedTo.get();
        if (target && target->activeInHierarchy()) {
            const glm::vec3 at = transform().position();
            const glm::vec3 goal(target->transform().position().x, at.y, target->transform().position().z);
            transform().setPosition(engine::SmoothDamp(at, goal, _smoothVelocity, 0.3f, 100000.0f, dt));
        }
        return;
    }
    float size = cameraSize();
    if (size > _maxCameraSize) {
        // The return speed is set once from the overshoot and then kept: 47 against 45 gives 2 /
        // 0.1 = 20 units per second, so coming back takes about _elasticZoom seconds. Recomputing
        // it each frame would make the camera creep ever more slowly toward the limit.
        if (std::abs(_zoomingElasticVelocity) < 0.001f) _zoomingElasticVelocity = (size - _maxCameraSize) / _elasticZoom;
        size -= _zoomingElasticVelocity * dt;
    }
    if (size < _minCameraSize) {
        if (std::abs(_zoomingElasticVelocity) < 0.001f) _zoomingElasticVelocity = (_minCameraSize - size) / _elasticZoom;
        size += _zoomingElasticVelocity * dt;
    }
    if (size != cameraSize()) setCameraSize(size);
    const float vx = _x.Velocity(*this), vz = _z.Velocity(*this);
    if (vx != 0 || vz != 0) transform().setPosition(transform().position() + glm::vec3(vx * dt, 0, vz * dt));
}

void ZEBCam::LockTo(engine::Transform& target, float size) {
    StopGlides();
    // Earlier size tweens are dropped first, since an Unlock still running would fight over the
    // size and, on completing, release the new lock.
    engine::Tweens::Kill(this);
    engine::Tweens::To([this] { return cameraSize(); }, [this](float s) { setCameraSize(s); }, size, 1.2f)
        .SetEase(engine::Ease::InOutQuad)
        .SetTarget(this);
    _locked = true;
    _lockedTo = &target.object();
}

// The lock holds until the size is back at its start value, so for that second the camera still
// follows its target and pinches are ignored.
void ZEBCam::Unlock() {
    engine::Tweens::Kill(this);
    engine::Tweens::To([this] { return cameraSize(); }, [this](float s) { setCameraSize(s); }, _startCameraSize, 1.0f)
        .SetEase(engine::Ease::InOutQuad)
        .SetTarget(this)
        .OnComplete([this] {
            _locked = false;
            StopGlides();
            _lastDeltas.clear();
            _lockedTo = nullptr;
        });
}

// The glides stop first, as lateUpdate would otherwise add their movement to the tween. The camera
// rectangle is not consulted, so keeping the point inside it is up to the caller.
void ZEBCam::MoveToPoint(glm::vec3 point, float time) {
    StopGlides();
    const glm::vec3 at = transform().position();
    engine::Tweens::MoveTo(transform(), {point.x, at.y, point.z}, time).SetEase(engine::Ease::InOutSine);
}

}  // namespace game
