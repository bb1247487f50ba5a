// The planes over the city: spawning, flight, the catch, the package's fall and opening.
#include "game/world/planes.h"

#include <cmath>
#include <string>

#include <glm/gtc/quaternion.hpp>

#include "engine/app/app.h"
#include "engine/core/numeric.h"
#include "engine/input/gestures.h"
#include "engine/physics/physics.h"
#include "engine/render3d/components.h"
#include "engine/render3d/material.h"
#include "engine/scene/lifecycle.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "engine/sched/waits.h"
#include "engine/time/game_time.h"
#include "engine/tween/tweens.h"
#include "game/core/game_manager.h"
#include "game/platform/haptic_feedback.h"
#include "game/platform/sfx_manager.h"
#include "game/progression/boosts_manager.h"
#include "game/progression/plane_manager.h"
#include "game/progression/upgrades_manager.h"
#include "game/world/city_layout.h"

namespace game {

engine::Event<>& PlaneObject::OnPackageCaught = PlaneManager::OnPackageCaught;

// --- the package ---

float BoxObject::FallSeconds(float y) { return std::abs(y - kFallReference) * kFallSecondsPerUnit; }

void BoxObject::SetUp(ZebReward caught) {
    reward = caught;
    // Free of the plane, so it falls and pays out even if the plane is gone before it lands: it
    // moves up beside its plane (under the spawner, which lists it while it falls).
    engine::SceneObject* plane = object().parent();
    object().SetParent(plane ? plane->parent() : nullptr, true);
    falling_ = true;
    const float y = transform().position().y;
    engine::Tweens::To([this] { return transform().position().y; },
                       [this](float height) {
                           glm::vec3 p = transform().position();
                           p.y = height;
                           transform().setPosition(p);
                       },
                       0.0f, FallSeconds(y))
        .SetEase(engine::Ease::InQuad)
        .SetTarget(this)
        .OnComplete([this] { Open(); });
}

void BoxObject::Open() {
    if (opened_) return;
    opened_ = true;
    falling_ = false;
    glm::vec2 at(0.0f);
    if (const engine::render3d::Camera* camera = engine::render3d::Camera::main()) at = glm::vec2(camera->WorldToScreenPoint(transform().position()));
    if (ShowRewardText)
        ShowRewardText(reward, at);
    else
        reward.GiveReward(false, false);
    Invoke([this] { engine::Destroy(object()); }, kGoneAfterOpen);
    SfxManager::Play("UIPackageFall");
    HapticFeedback::Trigger(FeedbackType::HeavyImpact);
}

void BoxObject::Hide() { object().SetActive(false); }

// --- the plane ---

void PlaneObject::awake() { _boxObject = GetComponentInChildren<BoxObject>(); }

void PlaneObject::onEnable() {
    ListenWhileEnabled(engine::Gestures::OnTouchStart, [this](const engine::TouchInfo& touch) {
        if (touch.pickedObject.get() == &object()) Catch();
    });
}

void PlaneObject::StartPlane(glm::vec3 startPoint, glm::vec3 center) {
    transform().setPosition(startPoint);
    const glm::vec3 heading = center - startPoint;
    _yaw = glm::degrees(std::atan2(heading.x, heading.z));
    Face();
    _flying = true;
    // Over the aim point and on twice as far again.
    _endPoint = startPoint + 3.0f * heading;
    _speed = random ? random->Range(MinSpeed, MaxSpeed) : (MinSpeed + MaxSpeed) / 2;
}

void PlaneObject::Face() {
    transform().setRotation(glm::angleAxis(glm::radians(_yaw), glm::vec3(0, 1, 0)) *
                            glm::angleAxis(glm::radians(_roll), glm::vec3(0, 0, 1)));
}

void PlaneObject::update() {
    const float dt = static_cast<float>(engine::Time::deltaTime());
    Fly(dt);
    if (Proppeler) {
        _propeller = std::fmod(_propeller + kPropellerDegreesPerSecond * dt, 360.0f);
        Proppeler->transform().setLocalRotation(glm::angleAxis(glm::radians(_propeller), glm::vec3(0, 0, -1)));
    }
}

void PlaneObject::Fly(float dt) {
    if (!_flying) return;
    const glm::vec3 at = transform().position();
    const float step = _speed * dt;
    if (glm::distance(at, _endPoint) < step) {
        // The end of the flight: a package still aboard goes with the plane.
        _flying = false;
        engine::Destroy(object());
        return;
    }
    transform().setPosition(at + glm::normalize(_endPoint - at) * step);
    Face();
}

ZebReward PlaneObject::RewardFor(bool special, float speed, double v, double moneyPerSec, double boostValue,
                                 const PlaneRewardDraws& draws) {
    if (special) return {RewardType::SpecialDelivery, 0};
    // Research makes the larger amount likelier (a value of 1, before any, leaves it even).
    if (draws.r < kGoldChance) return {RewardType::Gold, v * draws.r2 > 0.5 ? 6.0 : 4.0};
    // Saturated like every other income figure: a rate near the largest amount must not pay an infinite one.
    return {RewardType::Money, engine::FiniteAmount(v * draws.m * moneyPerSec * boostValue * (static_cast<double>(speed) / MaxSpeed))};
}

ZebReward PlaneObject::SetReward() {
    engine::RandomSource& source = random ? *random : PlaneSpawner::Random();
    PlaneRewardDraws draws;
    draws.r = source.Value();
    draws.m = source.Range(50.0f, 70.0f);
    draws.r2 = source.Value();
    const double moneyPerSec = GameManager::instance ? GameManager::instance->MoneyPerSec() : 0;
    return RewardFor(IsSpecialDelivery, _speed, UpgradesManager::Get(ReferenceValue::E_PackagesRewardIncreased),
                     moneyPerSec, BoostsManager::Current(), draws);
}

bool PlaneObject::Catch() {
    if (!_boxObject || isDestroyed()) return false;
    BoxObject* box = _boxObject;
    // The reward reads the speed before the lightened plane speeds away.
    box->SetUp(SetReward());
    _boxObject = nullptr;
    OnPackageCaught.Invoke();
    SfxManager::Play("WorldPackageFromPlane");
    engine::Tweens::To([this] { return _speed; }, [this](float s) { _speed = s; }, _speed * 2, kSpeedUpSeconds)
        .SetEase(engine::Ease::OutQuad)
        .SetTarget(this);
    // A rock about the forward axis: down 15°, up through level to 15°, back level.
    const auto rock = [this](float from, float to, float duration, float delay) {
        engine::Tweens::FromTo([this](float r) { _roll = r; Face(); }, from, to, duration)
            .SetEase(engine::Ease::InOutSine)
            .SetDelay(delay)
            .SetTarget(this);
    };
    rock(0, -15, 0.4f, 0);
    rock(-15, 15, 0.8f, 0.4f);
    rock(15, 0, 0.4f, 1.2f);
    return true;
}

// --- the spawner ---

engine::RandomSource& PlaneSpawner::Random() {
    static engine::RandomSource source = [] {
        const engine::App* app = engine::App::Current();
        if (app && app->options().seed) return engine::RandomSource(*app->options().seed ^ 0x706c616e65730000ull);
        return engine::RandomSource();
    }();
    return source;
}

void PlaneSpawner::awake() { Publish(Instance); }

void PlaneSpawner::start() { StartRoutine(Spawning()); }

engine::Routine PlaneSpawner::Spawning() {
    for (;;) {
        co_await engine::Seconds(Random().Range(MIN_INTERVAL, MAX_INTERVAL));
        SpawnPlane(Random().Value() < SPECIAL_FREQUENCY);
    }
}

glm::vec3 PlaneSpawner::RandomStartPoint() {
    const float theta = glm::radians(Random().Range(0.0f, 360.0f));
    return {Center.x + std::sin(theta) * StartRadius, Center.y + Height, Center.z + std::cos(theta) * StartRadius};
}

glm::vec3 PlaneSpawner::RandomCenterPoint() {
    // A point of the unit disc, uniform over its area.
    glm::vec2 p;
    do {
        p = {Random().Range(-1.0f, 1.0f), Random().Range(-1.0f, 1.0f)};
    } while (glm::dot(p, p) > 1.0f);
    return {Center.x + p.x * Radius, Center.y + Height, Center.z + p.y * Radius};
}

PlaneObject& PlaneSpawner::SpawnPlane(bool special) {
    const PlaneTemplate& look = special ? SpecialPlane : NormalPlane;
    engine::SceneObject& o = object().CreateChild(special ? "SpecialPlane" : "Plane");
    o.SetActive(false);  // woken once its parts are there: the plane finds its package then
    o.setLayer(pickLayer);
    o.transform().setLocalScale(glm::vec3(look.scale));
    o.AddComponent<engine::physics::BoxCollider>(glm::vec3(0, 0, 0), look.touchSize);
    using engine::render3d::MeshRenderer;
    if (look.body) o.CreateChild("Body").AddComponent<MeshRenderer>(look.body, look.material);
    engine::SceneObject* propeller = nullptr;
    if (look.propeller) {
        propeller = &o.CreateChild("Propeller");
        propeller->transform().setLocalPosition(look.propellerAt);
        propeller->AddComponent<MeshRenderer>(look.propeller, look.material).castShadows = false;
    }
    engine::SceneObject& package = o.CreateChild("Package");
    package.transform().setLocalPosition(look.packageAt);
    if (look.package) package.AddComponent<MeshRenderer>(look.package, look.material);
    package.AddComponent<BoxObject>();

    PlaneObject& plane = o.AddComponent<PlaneObject>();
    plane.IsSpecialDelivery = look.IsSpecialDelivery;
    plane.Proppeler = propeller;
    plane.random = &Random();
    o.SetActive(true);
    const glm::vec3 start = RandomStartPoint();
    plane.StartPlane(start, RandomCenterPoint());
    OnPlaneSpawned.Invoke(plane);
    return plane;
}

std::vector<PlaneObject*> PlaneSpawner::Planes() const {
    std::vector<PlaneObject*> planes;
    for (size_t i = 0; i < object().childCount(); ++i) {
        engine::SceneObject* child = object().child(i);
        if (child->isDestroyed()) continue;
        if (PlaneObject* plane = child->GetComponent<PlaneObject>(); plane && plane->flying()) planes.push_back(plane);
    }
    return planes;
}

void PlaneSpawner::DumpState(nlohmann::json& out) const {
    nlohmann::json planes = nlohmann::json::array();
    const engine::render3d::Camera* camera = engine::render3d::Camera::main();
    const glm::ivec2 screen = engine::render3d::Camera::screenSize();
    for (const PlaneObject* plane : Planes()) {
        const glm::vec3 at = plane->transform().position();
        nlohmann::json p = {{"Kind", plane->IsSpecialDelivery ? "SpecialDelivery" : "Normal"},
                            {"Position", {at.x, at.y, at.z}},
                            {"Speed", plane->speed()},
                            {"HasPackage", plane->hasPackage()}};
        if (camera) {
            const glm::vec3 s = camera->WorldToScreenPoint(at);
            p["Screen"] = {s.x, s.y};
            p["OnScreen"] = s.z > 0 && s.x >= 0 && s.y >= 0 && s.x <= screen.x && s.y <= screen.y;
        }
        planes.push_back(std::move(p));
    }
    out["PlaneManager"]["Planes"] = std::move(planes);
    nlohmann::json packages = nlohmann::json::array();
    for (size_t i = 0; i < object().childCount(); ++i) {
        const engine::SceneObject* child = object().child(i);
        const BoxObject* box = child->isDestroyed() ? nullptr : child->GetComponent<BoxObject>();
        if (!box) continue;
        const glm::vec3 at = box->transform().position();
        packages.push_back({{"RewardType", RewardTypeName(box->reward.rewardType)},
                            {"Value", box->reward.Value},
                            {"Position", {at.x, at.y, at.z}},
                            {"State", box->opened() ? "opened" : "falling"}});
    }
    out["PlaneManager"]["Packages"] = std::move(packages);
}

PlaneFlightArea FlightAreaOf(const CityLayout& layout) {
    const CameraLayout& c = layout.camera;
    // A point at flight height shows on screen where the ground further along the view does: move
    // the centre back towards the camera, so that planes aiming at it cross the middle of the view.
    const glm::quat look = glm::quat(glm::radians(glm::vec3(c.pitch, c.yaw, 0)));
    glm::vec3 ahead = look * glm::vec3(0, 0, 1);
    ahead.y = 0;
    ahead = glm::length(ahead) > 1e-4f ? glm::normalize(ahead) : glm::vec3(0, 0, 1);
    const float slant = c.pitch > 1 ? PlaneSpawner::Height / std::tan(glm::radians(c.pitch)) : 0;
    PlaneFlightArea area;
    area.center = glm::vec3(c.rigPosition.x, 0, c.rigPosition.z) - ahead * slant;
    // Aims inside the middle of what the camera shows at the start (half its height is its size) and
    // starts well outside it, whatever way the plane comes in.
    area.radius = 0.35f * c.startCameraSize;
    area.startRadius = 2.25f * c.maxCameraSize;
    return area;
}

}  // namespace game
