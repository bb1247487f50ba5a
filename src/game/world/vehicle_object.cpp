// Cars: their purchase look, taps and cones, the drive round the road graph with its speed control,
// moods and touches; the emoji bubble over a car and the body's shakes.
#include "game/world/vehicle_object.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <stdexcept>
#include <string>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/input/gestures.h"
#include "engine/physics/physics.h"
#include "engine/render/icon_sheet.h"
#include "engine/render/renderer2d.h"
#include "engine/render3d/components.h"
#include "engine/render3d/material.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "engine/sched/waits.h"
#include "engine/time/game_time.h"
#include "engine/tween/tweens.h"
#include "game/core/people_manager.h"
#include "game/core/vehicles_manager.h"
#include "game/platform/haptic_feedback.h"
#include "game/platform/sfx_manager.h"
#include "game/world/building_requests.h"
#include "game/world/buildings.h"
#include "game/world/citizen_figures.h"
#include "game/world/citizens.h"
#include "game/world/city_scene.h"
#include "game/world/person_pool.h"
#include "game/world/road_system.h"

namespace game {

namespace {
constexpr int kBubbleOrder = -90;  // over the city name, under the interface

// Null until the road network exists. Drive, Move and SetCarPosition check for that before going
// on; SetNextCross, ChooseNextCross and DestinationAt use the result unchecked, so call them only
// behind such a check.
const RoadSystem* Roads() { return RoadNetwork::instance ? &RoadNetwork::instance->roadSystem : nullptr; }
}  // namespace

const std::vector<engine::render::Sprite>& Emojis::Of(QuoteType type) const {
    switch (type) {
        case QuoteType::Worry: return worry;
        case QuoteType::Angry: return angry;
        case QuoteType::Laugh: return laugh;
        case QuoteType::Love: return love;
        case QuoteType::Smile: return smile;
    }
    return smile;
}

const Emojis& Emojis::Default() {
    // Built at the first call and kept for the rest of the run, so the icon sheet has to be there
    // by then. Without it every list stays empty, and ShowQuote by mood returns false.
    static const Emojis set = [] {
        Emojis e;
        const engine::render::IconSheet* sheet = engine::render::IconSheet::Default();
        if (!sheet) return e;
        const auto fill = [sheet](std::vector<engine::render::Sprite>& list, const char* mood) {
            // Numbers run from 1 and the first gap ends the list: with 1, 2 and 4 on the sheet,
            // only 1 and 2 are taken.
            for (int n = 1;; ++n) {
                const engine::render::Sprite* s = sheet->Find(std::string("Emoji") + mood + std::to_string(n));
                if (!s) break;
                list.push_back(*s);
            }
        };
        fill(e.worry, "Worry");
        fill(e.angry, "Angry");
        fill(e.laugh, "Laugh");
        fill(e.love, "Love");
        fill(e.smile, "Smile");
        return e;
    }();
    return set;
}

// ---------------------------------------------------------------------------------------------

void Quote::awake() { rotation = glm::vec3(0, 45, 0); }

// An active object means a bubble is still up or shrinking away. Both ShowQuote overloads turn a
// new one down until then, so a mood never cuts another short.
bool Quote::CanShow() const { return !object().activeSelf(); }

bool Quote::ShowQuote(QuoteType type, float chancesRatio) {
    // The busy test comes first, so no random number is drawn for a bubble that could not show
    // anyway. A ratio of 0.25 lets about one request in four through.
    if (!CanShow() || !(engine::Random::Value() < chancesRatio)) return false;
    const std::vector<engine::render::Sprite>& sprites = Emojis::Default().Of(type);
    if (sprites.empty()) return false;
    return ShowQuote(sprites[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(sprites.size())))], 2.5f);
}

// Pops the bubble up from the zero scale InstaHideQuote left, and returns whether it did. `hideIn`
// counts from this call, the half second of growing included: with 2.5 the bubble is full size at
// 0.5 s, starts to shrink at 2.5 s and is free for the next mood at 3 s.
bool Quote::ShowQuote(const engine::render::Sprite& sprite, float hideIn) {
    if (!CanShow()) return false;
    sprite_ = sprite;
    object().SetActive(true);
    engine::Tweens::Kill(transform());
    engine::Tweens::ScaleTo(transform(), 1.0f, 0.5f).SetEase(engine::Ease::OutBack);
    // Drops a hide still pending from earlier, which would otherwise close this bubble too soon.
    CancelInvoke();
    Invoke([this] { HideQuote(); }, hideIn);
    return true;
}

// Shrinks the bubble but leaves its object active for the half second that takes, so it keeps
// drawing and CanShow stays false until InstaHideQuote switches it off.
void Quote::HideQuote() {
    engine::Tweens::Kill(transform());
    engine::Tweens::ScaleTo(transform(), 0.0f, 0.5f).SetEase(engine::Ease::InBack);
    Invoke([this] { InstaHideQuote(); }, 0.5);
}

void Quote::InstaHideQuote() {
    engine::Tweens::Kill(transform());
    CancelInvoke();
    // The next ShowQuote grows from whatever scale is left here; zero makes it pop up from
    // nothing.
    transform().setLocalScale(glm::vec3(0.0f));
    object().SetActive(false);
}

// Set again each frame, in world space and after the updates, because the bubble hangs under a car
// that turns. `rotation` is in degrees, hence the conversion.
void Quote::lateUpdate() { transform().setRotation(glm::quat(glm::radians(rotation))); }

void Quote::onEnable() {
    // The callback holds `this`, so the layer may live only while the component is enabled:
    // onDisable takes it away by the id kept in `layer_`.
    layer_ = engine::render::Renderer2D::Instance().AddLayer(kBubbleOrder, [this](engine::render::Batch2D& batch) {
        const engine::render3d::Camera* camera = engine::render3d::Camera::main();
        if (!camera || !sprite_.texture) return;
        const glm::vec3 at = camera->WorldToScreenPoint(transform().position());
        // A point at or behind the camera still projects to some place on screen; drawing it would
        // show a bubble for a car out of view.
        if (at.z <= 0) return;
        // Keeps the bubble the same share of the screen's width: on a target 1080 wide the scale
        // is 2, so 46 becomes 92 pixels at full size.
        const float scale = static_cast<float>(engine::render::Renderer2D::Instance().targetWidth()) / 540.0f;
        const float side = pixelSize * scale * transform().localScale().x;
        // Nothing worth drawing below half a pixel, as at the start and end of the scale tween.
        // The negated test also skips a side that is not a number.
        if (!(side > 0.5f)) return;
        // The bubble's tail points down at the car: the sprite stands on its point.
        batch.Quad(engine::Rect{at.x - side * 0.5f, at.y - side, side, side}, sprite_.texture, sprite_.uv, {});
    });
}

void Quote::onDisable() {
    if (layer_) engine::render::Renderer2D::Instance().RemoveLayer(layer_);
    layer_ = 0;
}

// The tweens act on this transform and must not outlive it.
void Quote::onDestroy() { engine::Tweens::Kill(transform()); }

// ---------------------------------------------------------------------------------------------

VehicleData* VehicleObject::Vehicle() const {
    return VehiclesManager::Instance ? VehiclesManager::Instance->VehicleByBuildingId(BuildingId) : nullptr;
}

// `vehicleRenderer` has to be set before the object wakes: the shakes are added to its object here
// and nowhere else. If it is still null, `_vehAnims` stays null and each mood plays without a
// shake. A car without a bubble is a set-up error and throws at once.
void VehicleObject::awake() {
    Quote_ = GetComponentInChildren<Quote>(true);
    if (!Quote_) throw std::logic_error(engine::Format("You have to setup quote first on {0}", object().name()));
    if (vehicleRenderer) _vehAnims = &vehicleRenderer->object().AddComponent<VehicleAnimations>();
}

// Two gestures share the car: OnTap acts only while it is parked and opens the panel, Touched only
// while it drives. The three routines start here whether or not the car has been bought, and each
// looks at the car's state for itself.
void VehicleObject::start() {
    Listen(VehiclesManager::OnVehicleCapacityWarningON, [this] { SetWarningCones(true); });
    Listen(VehiclesManager::OnVehicleCapacityWargningOFF, [this] { SetWarningCones(false); });
    Listen(engine::Gestures::OnSimpleTap, [this](const engine::TouchInfo& t) { OnTap(t); });
    Listen(engine::Gestures::OnTouchStart, [this](const engine::TouchInfo& t) {
        if (t.pickedObject.get() == &object()) Touched();
    });
    StartRoutine(PurchaseLook());
    StartRoutine(StuckCheck());
    StartRoutine(IdleBubbles());
}

void VehicleObject::SetWarningCones(bool on) { cones_.Show(*this, on); }

void VehicleObject::OnTap(const engine::TouchInfo& touch) {
    if (Driving || touch.pickedObject.get() != &object()) return;
    BuildingPanelRequests::RequestCar(BuildingId);
}

// Polls once a second until the record says the car is built: in colour while a vehicle can be
// built, grey otherwise, and grey too while there is no manager. It then sets full colour and
// ends, so nothing here greys the car again.
engine::Routine VehicleObject::PurchaseLook() {
    const auto setGrey = [this](float grey) {
        if (vehicleRenderer && vehicleRenderer->material) vehicleRenderer->material->SetFloat(GrayscalePropertyName, grey);
    };
    for (;;) {
        const VehicleData* record = Vehicle();
        if (record && record->Built) break;
        setGrey(VehiclesManager::Instance && VehiclesManager::Instance->CanBuildVehicle() ? 0.0f : 1.0f);
        co_await engine::Seconds(1);
    }
    setGrey(0);
}

// ---------------------------------------------------------------------------------------------

bool VehicleAnimations::Busy() const { return engine::Tweens::IsTweening(transform()); }

void VehicleAnimations::AngryAnimation() {
    if (Busy()) return;
    engine::Tweens::ShakeRotation(transform(), 1.0f, glm::vec3(0, 0, 20), 20, false).OnComplete([this] {
        // The identity turn (w comes first). It clears what the shake leaves over, and relies on
        // the body having no turn of its own against the car.
        transform().setLocalRotation(glm::quat(1, 0, 0, 0));
    });
}

void VehicleAnimations::HappyAnimation() {
    if (Busy()) return;
    engine::Tweens::ShakeRotation(transform(), 1.5f, glm::vec3(20, 0, 0), 10, true).OnComplete([this] {
        transform().setLocalRotation(glm::quat(1, 0, 0, 0));
    });
}

void VehicleAnimations::WorryAnimation() {
    if (Busy()) return;
    const glm::vec3 rest = transform().localPosition();
    // Up half a unit in 0.2 s, a wait of 0.2 s, down in 0.2 s: 0.6 s in all. `rest` is copied into
    // the callback because the body is away from it by the time the second move starts.
    engine::Tweens::LocalMoveTo(transform(), rest + glm::vec3(0, 0.5f, 0), 0.2f).SetEase(engine::Ease::OutBack).OnComplete([this, rest] {
        engine::Tweens::LocalMoveTo(transform(), rest, 0.2f).SetDelay(0.2f).SetEase(engine::Ease::OutBack);
    });
}

// ---------------------------------------------------------------------------------------------

float VehicleObject::BaseSpeed() {
    // Zero or less means not drawn yet; a speed set from outside before the first use is kept.
    if (!(_baseSpeed > 0)) {
        _baseSpeed = engine::Random::Range(5.0f, 10.0f);
        // Rounding in a float range can land on the upper bound; the next float below 10 keeps the
        // range half open.
        if (_baseSpeed >= 10.0f) _baseSpeed = std::nextafter(10.0f, 5.0f);
    }
    return _baseSpeed;
}

// Needs an exit route of at least two crossroads whose first two exist on the graph; otherwise the
// car stays parked and a later call may succeed. Calls on a car already driving do nothing, so the
// shadow and the route start are made once.
void VehicleObject::Drive() {
    if (Driving) return;
    const RoadSystem* roads = Roads();
    if (!roads || parkingExitPoints.size() < 2 || !roads->CrossroadByID(parkingExitPoints[0]) ||
        !roads->CrossroadByID(parkingExitPoints[1])) {
        // The garage asks again at every pass: say it once.
        if (!noWayOutLogged_) engine::Log("VehicleObject: " + object().name() + " has no way out of its garage; it stays parked");
        noWayOutLogged_ = true;
        return;
    }
    SetNextCross();
    Driving = true;
    // Out of the garage for good: a root of the scene, whose place and turn need no parent's
    // matrices (every car reads every other's many times a step).
    object().SetParent(nullptr, true);
    // StuckCheck leaves this alone while the car is parked, so its first comparison on the road
    // needs the starting place.
    _lastPosition = transform().position();
    // A moving car would redraw the city's baked shadow map every frame: it takes a blob shadow.
    if (vehicleRenderer && vehicleRenderer->mesh) {
        vehicleRenderer->castShadows = false;
        const engine::Bounds body = vehicleRenderer->mesh->bounds();
        engine::SceneObject& blob = object().CreateChild("BlobShadow");
        // On the ground under the middle of the body, which need not be the car's own origin.
        blob.transform().setLocalPosition({body.center().x, 0, body.center().z});
        blob.AddComponent<engine::render3d::MeshRenderer>(
                std::make_shared<engine::render3d::Mesh>(BlobShadowMesh(body.size().x * 0.6f, body.size().z * 0.58f)),
                std::make_shared<engine::render3d::Material>())
            .castShadows = false;
    }
}

// The point on the lane to aim for at `current`. With a lane offset of 1 the limit is 1.2. Going
// straight on, offsets (1,0,0) and (1,0,0) add up to 2, over the limit, so the incoming one alone
// is used; at a turn, (1,0,0) and (0,0,1) give (1,0,1), where the lanes cross. An unknown
// `current` keeps the old destination, an unknown neighbour gives the crossroad's centre.
glm::vec3 VehicleObject::DestinationAt(int previous, int current, int next) const {
    const RoadSystem* roads = Roads();
    const RoadSystem::Crossroad* p = roads->CrossroadByID(previous);
    const RoadSystem::Crossroad* c = roads->CrossroadByID(current);
    const RoadSystem::Crossroad* n = roads->CrossroadByID(next);
    if (!c) return _destinationPoint;
    if (!p || !n) return c->position;
    const glm::vec3 a = roads->Offset(*p, *c), b = roads->Offset(*c, *n), s = a + b;
    const float limit = std::abs(roads->offset * 1.2f);
    // Straight on: beside the centre on the incoming lane; a turn: where the two lanes meet.
    return c->position + ((std::abs(s.x) > limit || std::abs(s.z) > limit) ? a : s);
}

// Moves the route on by one crossroad and sets the new destination. For an exit route 7, 8, 9 the
// first call heads for 7 with 8 next; the second makes 7 previous, 8 current and 9 next; the third
// makes 9 current and picks the next one at random.
void VehicleObject::SetNextCross() {
    const RoadSystem* roads = Roads();
    _currentExitPoint += 1;
    if (_currentExitPoint == 0) {
        _currentCrossId = parkingExitPoints[0];
        _nextCrossId = parkingExitPoints[1];
        const RoadSystem::Crossroad* c = roads->CrossroadByID(_currentCrossId);
        const RoadSystem::Crossroad* n = roads->CrossroadByID(_nextCrossId);
        // There is no road into the first crossroad yet, so the car aims for the lane it will
        // leave on.
        _destinationPoint = c->position + roads->Offset(*c, *n);
        return;
    }
    if (_nextCrossId >= 0) {
        _previousCrossId = _currentCrossId;
        _currentCrossId = _nextCrossId;
    }
    ChooseNextCross();
    _destinationPoint = DestinationAt(_previousCrossId, _currentCrossId, _nextCrossId);
}

// Follows the exit route while it has a point after the current one, then picks at random among
// the roads the graph offers. It reads the current and previous ids, so both must be up to date
// before the call.
void VehicleObject::ChooseNextCross() {
    if (_currentExitPoint < static_cast<int>(parkingExitPoints.size()) - 1) {
        _nextCrossId = parkingExitPoints[static_cast<size_t>(_currentExitPoint + 1)];
        return;
    }
    const std::vector<const RoadSystem::Crossroad*> next = Roads()->PossibleNextCrossroads(_currentCrossId, _previousCrossId);
    if (next.empty()) {
        _nextCrossId = _previousCrossId;  // a lone crossroad: back the way it came
        return;
    }
    _nextCrossId = next[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(next.size())))]->cross_id;
}

// Neither starts nor stops the car. The ids must be set before ChooseNextCross, and that must run
// before DestinationAt, since each step reads what the one before it wrote.
void VehicleObject::SetCarPosition(glm::vec3 position, int prev, int curr) {
    if (!Roads()) return;
    transform().setPosition(position);
    _previousCrossId = prev;
    _currentCrossId = curr;
    // Counts the exit route as done, so ChooseNextCross roams from here instead of sending the car
    // back to its garage's exit. With three points the index becomes at least 3, past the last.
    _currentExitPoint = std::max(_currentExitPoint, static_cast<int>(parkingExitPoints.size()));
    ChooseNextCross();
    _destinationPoint = DestinationAt(_previousCrossId, _currentCrossId, _nextCrossId);
    // A curve under way belongs to the old place, and the next Move would pull the car back onto
    // it.
    _bezierActive = false;
    FaceTowards(_destinationPoint);
}

void VehicleObject::FaceTowards(glm::vec3 point) {
    const glm::vec3 d = point - transform().position();
    // With no distance to speak of there is no direction either; the car keeps its heading.
    if (d.x * d.x + d.z * d.z < 1e-8f) return;
    // Only a turn about the vertical, measured from +z: a point towards +x gives 90 degrees.
    // CarAhead's short way for upright cars counts on the x and z parts staying zero.
    transform().setRotation(glm::quat(glm::vec3(0, std::atan2(d.x, d.z), 0)));
}

void VehicleObject::StartCurve(glm::vec3 p0, glm::vec3 p1, glm::vec3 p2) {
    _p0 = p0;
    _p1 = p1;
    _p2 = p2;
    _t = 0;
    _bezierLength = 0;
    // Ten straight pieces stand in for the length of the curve. Move divides by it to turn units
    // travelled into a share of the curve.
    for (int i = 0; i < 10; ++i) _bezierLength += glm::distance(CurvePoint(i * 0.1f), CurvePoint((i + 1) * 0.1f));
    _bezierActive = true;
}

// Runs backwards through the names: t = 0 is `_p2`, where the car is, and t = 1 is `_p0`. Halfway
// it is a quarter of each end and half of `_p1`.
glm::vec3 VehicleObject::CurvePoint(float t) const { return t * t * _p0 + 2 * t * (1 - t) * _p1 + (1 - t) * (1 - t) * _p2; }

void VehicleObject::update() {
    if (Driving) Move(static_cast<float>(engine::Time::deltaTime()));
}

// Alternates between straight legs and curves. Within kCurveStart of its destination the car
// advances the route and begins a curve towards the new one; when the curve is over it goes
// straight again. Speed is only read here; ControlSpeed sets it in the fixed step.
void VehicleObject::Move(float dt) {
    if (!Driving || !Roads()) return;
    const glm::vec3 at = transform().position();
    if (!_bezierActive && glm::distance(at, _destinationPoint) < kCurveStart) {
        // Both points have to be taken before SetNextCross, which replaces `_destinationPoint`
        // with the one after the corner.
        _p2 = at;
        _p1 = _destinationPoint;
        SetNextCross();
        const float d = glm::distance(_p1, _destinationPoint);
        // The curve ends 2 units past the corner on the way to the new destination: with 10 units
        // between them the share is 0.2. If they are closer than 2 it ends at the destination, and
        // if they coincide, at the corner, without dividing by zero.
        StartCurve(_p1 + (_destinationPoint - _p1) * (d > 0 ? std::clamp(kCurveStart / d, 0.0f, 1.0f) : 0.0f), _p1, _p2);
    }
    if (_bezierActive) {
        // A curve of (almost) no length is over at once: dividing by it would give no place at all.
        if (_bezierLength < 1e-4f) _t = 1;
        else _t += currentSpeed * dt / _bezierLength;
        if (_t >= 1) {
            _bezierActive = false;
            // Straight legs do not turn the car, so the heading for the whole leg is set here.
            FaceTowards(_destinationPoint);
            return;
        }
        transform().setPosition(CurvePoint(_t));
        // Looks a tenth of the curve ahead. In the last tenth that point would lie beyond the end,
        // so the heading rests until the curve is over.
        if (_t + 0.1f <= 1) FaceTowards(CurvePoint(_t + 0.1f));
        return;
    }
    const glm::vec3 to = _destinationPoint - at;
    const float d = glm::length(to);
    const float step = currentSpeed * dt;
    // The last step lands on the destination rather than beyond it, and a distance of zero is
    // never divided by.
    if (d > 0) transform().setPosition(step >= d ? _destinationPoint : at + to * (step / d));
}

void VehicleObject::Brake(double now, float fixedDt) {
    _lastStopping = now;
    _brakingNow = true;
    currentSpeed = std::max(0.0f, currentSpeed - StoppingSpeed * fixedDt);
    // For a quarter of a second after the last braking SpeedUp adds nothing, so a car does not
    // jerk between braking and pulling away from one step to the next.
    _canAccelerateTime = now + 0.25;
    if (lights) lights->SetActive(true);
}

void VehicleObject::SpeedUp(double now, float fixedDt) {
    // Set even while the wait after braking still runs: it tells ControlSpeed that the way was
    // clear, so the next car met counts as a new stop.
    _accelerating = true;
    if (lights) lights->SetActive(false);
    if (now < _canAccelerateTime) return;
    currentSpeed = std::min(BaseSpeed(), currentSpeed + AcceleratingSpeed * fixedDt);
}

void VehicleObject::fixedUpdate() {
    if (Driving) ControlSpeed(static_cast<float>(engine::Time::fixedDeltaTime()), engine::Time::fixedTime(), &PlacesThisStep());
}

// One list for all cars: the first to ask in a fixed step builds it, the others reuse it. The
// reference is to static storage that a later call may refill, so do not hold it beyond the step.
const std::vector<VehicleObject::CarPlace>& VehicleObject::PlacesThisStep() {
    static std::vector<CarPlace> places;
    static std::vector<VehicleObject*> takenOf;  // the car list it was taken of
    static double takenAt = -1;
    static const std::vector<CarPlace> none;
    if (!BuildingsManager::Instance) return none;
    const std::vector<VehicleObject*>& cars = BuildingsManager::Instance->VehiclesObjects;
    // Retaken at each fixed step, and when the list of cars changed within one: what it gives
    // always holds every car where the car list has it.
    const double now = engine::Time::fixedTime();
    if (now == takenAt && cars == takenOf) return places;
    places.clear();
    for (VehicleObject* car : cars) places.push_back({car, car->transform().position()});
    // The same sum of squares a probe from car i works out for car j (and, negated, for i from j).
    if (places.size() <= kMaxNearMasked)
        for (size_t i = 0; i < places.size(); ++i)
            for (size_t j = i + 1; j < places.size(); ++j) {
                if (places[j].car == places[i].car) continue;  // as a probe passes over itself, wherever listed
                const float dx = places[j].at.x - places[i].at.x, dz = places[j].at.z - places[i].at.z;
                if (dx * dx + dz * dz > kNear2) continue;
                // The one has to be 64 bits wide, as j can reach 63. Each pair is worked out once
                // and noted on both sides.
                places[i].near |= uint64_t{1} << j;
                places[j].near |= uint64_t{1} << i;
            }
    takenAt = now;
    takenOf = cars;
    return places;
}

// True when the latest five times span less than `within`. With 10, times 0, 2, 4, 6, 8 give true
// at 8 and empty the list, so five new ones are needed; 0, 3, 6, 9, 12 give false at 12 and drop
// only the 0.
bool VehicleObject::Queue(std::deque<double>& times, double now, double within) {
    times.push_back(now);
    if (times.size() < 5) return false;
    const double oldest = times.front();
    times.pop_front();
    if (now - oldest >= within) return false;
    times.clear();
    return true;
}

// The fifth stop within ten seconds makes this driver angry; about one time in four the car in
// front laughs at it, if its bubble is free.
void VehicleObject::StoppedBehindCar(VehicleObject& ahead, double now) {
    if (!Queue(_stoppingQueue, now, MaxTimeForAngry)) return;
    if (Quote_) Quote_->ShowQuote(QuoteType::Angry, 1);
    if (_vehAnims) _vehAnims->AngryAnimation();
    if (ahead.Quote_) ahead.Quote_->ShowQuote(QuoteType::Laugh, 0.25f);
}

void VehicleObject::ControlSpeed(float fixedDt, double now) { ControlSpeed(fixedDt, now, nullptr); }

void VehicleObject::ControlSpeed(float fixedDt, double now, const std::vector<CarPlace>* places) {
    if (!Driving) return;
    // Cleared at each step so that braking() and State tell of the latest step only.
    _brakingNow = false;
    const glm::vec3 at = transform().position(), forward = transform().forward();
    const engine::Ray ray{at + glm::vec3(0, kProbeHeight, 0), forward};
    float distance = 0;
    VehicleObject* ahead = CarAhead(ray, distance, places);
    // This branch returns early: a forced car skips the tutorial walker and the newcomers, and
    // `_personsInside` stays as the last normal step left it.
    if (_forceMove) {
        // Stuck: it pushes on through the knot, but never into a car going its own way that can
        // still move (that one is a queue, not a knot).
        if (ahead && !ahead->_forceMove && glm::dot(ahead->transform().forward(), transform().forward()) > 0.7f &&
            distance < kTakeOverDistance)
            Brake(now, fixedDt);
        else
            SpeedUp(now, fixedDt);
        return;
    }
    if (ahead) {
        // Braking alone sheds 2 units a second each second: from 8 it would take 16 units to stop,
        // and the probe sees 4. So close behind, the car drops to the other's speed at once.
        if (distance < kTakeOverDistance && currentSpeed > ahead->currentSpeed) currentSpeed = ahead->currentSpeed;
        // Counts a stop once, when driving turns into waiting, not at every step spent behind the
        // same car.
        if (_accelerating) {
            _accelerating = false;
            StoppedBehindCar(*ahead, now);
        }
        Brake(now, fixedDt);
    } else if (!_tutorialStopping) {
        if (TutorialStopAhead(ray)) {
            _tutorialStoppingTime = static_cast<float>(now);
            _tutorialStopping = true;
            if (Quote_ && Quote_->CanShow())
                if (const engine::render::IconSheet* sheet = engine::render::IconSheet::Default())
                    if (const engine::render::Sprite* mad = sheet->Find("MadEmoji")) Quote_->ShowQuote(*mad, 2.5f);
            SfxManager::Play("WorldCarHornAngry");
            HapticFeedback::Trigger(FeedbackType::Warning);
            if (_vehAnims) _vehAnims->AngryAnimation();
            Brake(now, fixedDt);
        } else {
            SpeedUp(now, fixedDt);
        }
    } else {
        // Horn and bubble come once, then the car brakes for the interval without looking again.
        // After that the walker is looked for afresh, and one still in the way sets it all off
        // again.
        if (now - _tutorialStoppingTime > _tutorialStoppingInverval) _tutorialStopping = false;
        Brake(now, fixedDt);
    }
    // Last, so that a newcomer in front turns a speed-up from this same step into braking.
    NewcomerContacts(now, fixedDt, at, forward);
}

// First the ray against the bodies of nearby cars, then, only if it meets none, the cars on the
// nose. `distance` is written only when a car is returned.
VehicleObject* VehicleObject::CarAhead(const engine::Ray& ray, float& distance, const std::vector<CarPlace>* places) const {
    if (!BuildingsManager::Instance) return nullptr;
    const std::vector<VehicleObject*>& cars = BuildingsManager::Instance->VehiclesObjects;
    // A car's place from this step's list when the list still holds it there, else its transform's.
    const auto placeOf = [&](size_t i) {
        if (places && i < places->size() && (*places)[i].car == cars[i]) return (*places)[i].at;
        return cars[i]->transform().position();
    };
    // Both checks below look only at cars near this one, and most are far off. They are taken in
    // list order, so ties still go to the first car in the list: from this step's list (which holds
    // every car where the car list has it) when it has this car where the probe starts; else by a pass.
    static std::vector<size_t> near;  // reused between probes (they never nest)
    near.clear();
    const CarPlace* mine = nullptr;
    // Bit numbers are places in the car list, so the masks serve only while both lists have the
    // same length and order.
    if (places && places->size() == cars.size() && cars.size() <= kMaxNearMasked) {
        const auto self = std::find(cars.begin(), cars.end(), this);
        if (self != cars.end()) mine = &(*places)[static_cast<size_t>(self - cars.begin())];
    }
    // The mask was worked out from the listed place. A car moved since then has other neighbours,
    // so the comparison is exact and anything else takes the full pass.
    if (mine && mine->at.x == ray.origin.x && mine->at.z == ray.origin.z) {
        // Takes the lowest set bit each time and clears it: bits 2 and 4 come out as 2, then 4, in
        // list order.
        for (uint64_t bits = mine->near; bits; bits &= bits - 1) near.push_back(static_cast<size_t>(std::countr_zero(bits)));
    } else {
        for (size_t i = 0; i < cars.size(); ++i) {
            if (cars[i] == this) continue;
            const glm::vec3 apart = placeOf(i) - ray.origin;
            if (!(apart.x * apart.x + apart.z * apart.z > kNear2)) near.push_back(i);
        }
    }
    // The probe meets cars' bodies, not their touch targets (those are a finger wide, wider than a
    // lane), and only cars: a city has a few dozen of them and hundreds of other colliders.
    VehicleObject* hitCar = nullptr;
    // Starting at the probe's length rules out anything farther. With `<=` below, a body at
    // exactly 4 units counts, and of two at equal distance the later in the list is kept.
    float best = kProbeLength;
    for (const size_t i : near) {
        VehicleObject* other = cars[i];
        const engine::render3d::MeshRenderer* body = other->vehicleRenderer;
        if (!body || !body->mesh || !other->object().activeInHierarchy()) continue;
        // Into the other car's space: cars are only moved and turned (the body's shakes aside).
        const glm::vec3 otherAt = placeOf(i);
        // The conjugate undoes a unit rotation. Turning the ray instead of the box lets the mesh's
        // own bounds be used as they are, whatever way the other car faces.
        const glm::quat back = glm::conjugate(other->transform().rotation());
        const engine::Ray local{back * (ray.origin - otherAt), back * ray.direction};
        const std::optional<engine::BoxEntry> entry = engine::IntersectRayBox(local, body->mesh->bounds());
        if (entry && entry->distance <= best) {
            best = entry->distance;
            hitCar = other;
        }
    }
    if (hitCar) {
        distance = best;
        return hitCar;
    }
    // The ray does not see a car it starts inside: one that cut in at a corner and now stands
    // on this car's nose. Whichever of the two has the other in front waits for it.
    VehicleObject* nearest = nullptr;
    const glm::quat back = glm::conjugate(transform().rotation());
    const glm::vec3 at = transform().position();
    const auto onTheNose = [&](size_t i) {
        VehicleObject* other = cars[i];
        const glm::vec3 local = back * (placeOf(i) - at);
        // Only driving cars count here, whereas the ray also meets parked ones. The farthest
        // corner of this area is about 2.8 units off, well within the 7 that count as near.
        if (local.z > 0 && local.z < kBodyReach && std::abs(local.x) < kBodyHalfWidth && other->Driving &&
            (!nearest || local.z < distance)) {
            nearest = other;
            distance = local.z;
        }
    };
    // Turned about the vertical only (as driving cars are), the turn keeps distances on the ground:
    // a car on the nose is within the body's reach there, well inside the near ones (the probe starts
    // straight above the car). Turned any other way, every car is looked at.
    const bool upright = back.x == 0 && back.z == 0 && ray.origin.x == at.x && ray.origin.z == at.z;
    if (upright) {
        for (const size_t i : near) onTheNose(i);
    } else {
        for (size_t i = 0; i < cars.size(); ++i)
            if (cars[i] != this) onTheNose(i);
    }
    return nearest;
}

// The cheap conditions go first, so the physics ray is cast only while the tutorial runs in an
// empty city.
bool VehicleObject::TutorialStopAhead(const engine::Ray& ray) const {
    if (!BuildStoreTutorialPep || !TutorialRunning || !TutorialRunning()) return false;
    if (!PeopleManager::Instance || PeopleManager::Instance->People() >= 1) return false;
    const auto hit = engine::physics::Physics::Raycast(ray, 10);
    // The collider sits on a child of the walker, so the search for the walker starts from the
    // parent of what was hit.
    return hit && hit->object && hit->object->parent() && hit->object->parent()->IsChildOf(*BuildStoreTutorialPep);
}

void VehicleObject::NewcomerContacts(double now, float fixedDt, glm::vec3 at, glm::vec3 forward) {
    std::set<const PersonObject*> inside;
    if (PersonPool::Instance) {
        const glm::vec3 right(forward.z, 0, -forward.x);
        // The square of the distance to the far corners of the area: 10.24 + 1.21 = 11.45. Whoever
        // is beyond it is dropped before the two projections.
        const float reach2 = kTriggerReach * kTriggerReach + kTriggerHalfWidth * kTriggerHalfWidth;
        for (const PersonObject* p : PersonPool::Instance->PeoplePool) {
            if (!p->object().activeSelf()) continue;
            const glm::vec3 d = p->transform().position() - at;
            if (d.x * d.x + d.z * d.z > reach2) continue;
            const float ahead = glm::dot(d, forward), side = glm::dot(d, right);
            if (std::abs(side) < kTriggerHalfWidth && ahead > 0 && ahead < kTriggerReach) inside.insert(p);
        }
    }
    for (const PersonObject* p : inside) {
        // Only people who were not inside at the last check count as an encounter; one who stays
        // in front does not fill the queue.
        if (_personsInside.count(p)) continue;
        _lastPersonCollision = now;
        // Queue has to come first in the chain, as it also records the encounter. The worry then
        // shows three times in four, and the hop only with the bubble.
        if (Queue(_personCollisionQueue, now, MaxTimeForPersonCollision) && Quote_ && Quote_->ShowQuote(QuoteType::Worry, 0.75f) &&
            _vehAnims)
            _vehAnims->WorryAnimation();
    }
    _personsInside = std::move(inside);
    // Unlike the queue, this goes by presence: the car brakes at every step while somebody is
    // inside.
    if (!_personsInside.empty()) Brake(now, fixedDt);
}

engine::Routine VehicleObject::StuckCheck() {
    for (;;) {
        co_await engine::Seconds(engine::Random::Range(0.25, 0.75));
        if (!Driving) continue;
        const glm::vec3 at = transform().position();
        // Under 0.05 units since the last check counts as stuck, and this includes cars waiting in
        // a line; ControlSpeed tells a line from a knot. The flag falls at the first check that
        // finds the car has moved.
        _forceMove = glm::distance(at, _lastPosition) < 0.05f;
        _lastPosition = at;
    }
}

engine::Routine VehicleObject::IdleBubbles() {
    for (;;) {
        co_await engine::Seconds(engine::Random::Range(15.0, 30.0));
        if (!PeopleManager::Instance || PeopleManager::Instance->People() < 1 || !Quote_) continue;
        const double now = engine::Time::time();
        if (Driving) {
            // A negative time means it has not happened yet. Otherwise ten seconds must have
            // passed since the last braking and since the last encounter.
            const bool calm = (_lastStopping < 0 || now - _lastStopping > 10) && (_lastPersonCollision < 0 || now - _lastPersonCollision > 10);
            if (!calm) continue;
            const float r = engine::Random::Value();
            // One draw split three ways: below 0.2 a laugh, from 0.9 love, and the 70 percent
            // between a smile. The smile shakes the body only if its bubble came up; the other two
            // shake it regardless.
            if (r < 0.2f || r >= 0.9f) {
                Quote_->ShowQuote(r < 0.2f ? QuoteType::Laugh : QuoteType::Love, 1);
                if (_vehAnims) _vehAnims->HappyAnimation();
            } else if (Quote_->ShowQuote(QuoteType::Smile, 1) && _vehAnims) {
                _vehAnims->HappyAnimation();
            }
        } else if (VehiclesManager::Instance && VehiclesManager::Instance->CanBuildVehicle()) {
            Quote_->ShowQuote(QuoteType::Angry, 1);
        }
    }
}

// One draw decides the mood: 25 percent angry, 5 laugh, 60 smile, 10 love. Horn, vibration and the
// counted tap all depend on the bubble coming up, so touches while one is showing do nothing, and
// fast tapping counts about once in three seconds.
void VehicleObject::Touched() {
    if (!Driving || !Quote_) return;
    const float r = engine::Random::Value();
    bool shown = false;
    if (r < 0.25f) {
        shown = Quote_->ShowQuote(QuoteType::Angry, 1);
        if (shown) {
            if (_vehAnims) _vehAnims->AngryAnimation();
            SfxManager::Play("WorldCarHornAngry");
            HapticFeedback::Trigger(FeedbackType::Warning);
        }
    } else {
        shown = Quote_->ShowQuote(r < 0.3f ? QuoteType::Laugh : r < 0.9f ? QuoteType::Smile : QuoteType::Love, 1);
        if (shown) {
            if (_vehAnims) _vehAnims->HappyAnimation();
            SfxManager::Play("WorldCarHornHappy");
            HapticFeedback::Trigger(FeedbackType::HeavyImpact);
        }
    }
    if (shown && VehiclesManager::Instance) VehiclesManager::Instance->CarTaps += 1;
}

void VehicleObject::LoveAnimation() {
    if (!Quote_ || !Quote_->ShowQuote(QuoteType::Love, 1)) return;
    if (_vehAnims) _vehAnims->HappyAnimation();
    SfxManager::Play("WorldCarHornHappy");
    HapticFeedback::Trigger(FeedbackType::HeavyImpact);
}

void VehicleObject::HappyAnimation() {
    if (Quote_ && Quote_->ShowQuote(QuoteType::Smile, 1) && _vehAnims) _vehAnims->HappyAnimation();
}

// The order decides when several hold: a stuck car on its exit route is "forced", and one braking
// there is still "leaving". With three exit points, "leaving" lasts until the third becomes the
// current one.
std::string VehicleObject::State() const {
    if (!Driving) return "parked";
    if (_forceMove) return "forced";
    if (_currentExitPoint < static_cast<int>(parkingExitPoints.size()) - 1) return "leaving";
    if (_brakingNow) return "braking";
    return "driving";
}

}  // namespace game
