// Planes crossing the sky with a package: the spawner of a city scene, the plane's flight and the
// catch by touch, and the package that falls, opens and pays out its reward.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/app/state_dump.h"
#include "engine/core/event.h"
#include "engine/core/random.h"
#include "engine/scene/component.h"
#include "engine/sched/routine.h"
#include "game/progression/zeb_reward.h"

namespace engine {
class SceneObject;
struct TouchInfo;
namespace render3d {
class Material;
class Mesh;
}  // namespace render3d
}  // namespace engine

namespace game {

struct CityLayout;

// The package a plane carries: it keeps its reward once caught, falls to the ground and opens there.
class BoxObject : public engine::Component {
public:
    // How long the fall takes per unit of height above 9 (1.28 s from the flight height of 25).
    static constexpr float kFallSecondsPerUnit = 0.08f;
    static constexpr float kFallReference = 9;
    static constexpr double kGoneAfterOpen = 0.5;

    // Grants the reward and floats its text up from the package's screen point; the interface
    // installs it. Without it the reward is granted quietly.
    static inline std::function<void(ZebReward, glm::vec2 screenPoint)> ShowRewardText;

    ZebReward reward;

    // Keeps the reward, leaves the plane where it is and falls to the ground, opening when it lands.
    void SetUp(ZebReward caught);
    // Pays out at the package's point on screen, with its sound and a heavy pulse; gone 0.5 s later.
    void Open();
    void Hide();
    bool falling() const { return falling_; }
    bool opened() const { return opened_; }
    // The fall's duration from height `y`.
    static float FallSeconds(float y);

private:
    bool falling_ = false;
    bool opened_ = false;
};

// The four random values a catch can use, each uniform in [0, 1) except `m`, in [50, 70).
struct PlaneRewardDraws {
    float r = 0;   // < 0.15: gold, otherwise money
    float m = 60;  // seconds of income
    float r2 = 0;  // which gold amount
};

class PlaneObject : public engine::Component {
public:
    static constexpr float MaxSpeed = 30, MinSpeed = 10;
    static constexpr float kGoldChance = 0.15f;
    static constexpr float kPropellerDegreesPerSecond = 3600;  // a turn every 0.1 s
    static constexpr float kSpeedUpSeconds = 2;

    // A package was caught (the planes' manager counts it).
    static engine::Event<>& OnPackageCaught;

    bool IsSpecialDelivery = false;
    engine::SceneObject* Proppeler = nullptr;
    // The random source of the flight and the reward draws (the spawner's).
    engine::RandomSource* random = nullptr;

    // Places the plane at `startPoint` facing `center`, sets it flying to start + 3 × (center − start)
    // at a speed drawn from [10, 30).
    void StartPlane(glm::vec3 startPoint, glm::vec3 center);
    // The reward of a package caught now.
    ZebReward SetReward();
    // The catch rule itself: a special delivery gives a parcel; otherwise gold (6 when research value
    // `v` × r2 > 0.5, else 4) for r < 0.15, or v × m seconds of boosted income scaled by speed ÷ 30.
    static ZebReward RewardFor(bool special, float speed, double v, double moneyPerSec, double boostValue,
                               const PlaneRewardDraws& draws);
    // A finger came down on this plane: with its package still aboard, the package is caught.
    // Returns whether it was.
    bool Catch();

    bool flying() const { return _flying; }
    bool hasPackage() const { return _boxObject != nullptr; }
    float speed() const { return _speed; }
    float roll() const { return _roll; }
    glm::vec3 endPoint() const { return _endPoint; }
    BoxObject* box() const { return _boxObject; }
    // One frame of flight (tests step it directly).
    void Fly(float dt);

protected:
    void awake() override;
    void onEnable() override;
    void update() override;

private:
    void Face();

    float _speed = 0;
    BoxObject* _boxObject = nullptr;
    glm::vec3 _endPoint{0.0f};
    bool _flying = false;
    float _yaw = 0;   // degrees about y, towards the end point
    float _roll = 0;  // degrees about the plane's forward axis, while it rocks after a catch
    float _propeller = 0;
};

// The look of one kind of plane: its meshes, shared by every plane made from it.
struct PlaneTemplate {
    bool IsSpecialDelivery = false;
    std::shared_ptr<engine::render3d::Mesh> body, propeller, package;
    std::shared_ptr<engine::render3d::Material> material;
    glm::vec3 propellerAt{0.0f};  // the hub, in the plane's space
    glm::vec3 packageAt{0.0f};    // where the package hangs, in the plane's space
    glm::vec3 touchSize{6, 3, 6}; // the box a finger catches the plane in (wider than the model)
    float scale = 1;              // of the whole plane, its touch box included
};

// Sends a plane over the city every 16 to 42 s; about one in six is a special delivery. Planes fly
// at `Height` above `Center` from the circle of `StartRadius`, aiming within `Radius` of `Center`.
class PlaneSpawner : public engine::Component, public engine::IStateDump {
public:
    static constexpr float MIN_INTERVAL = 16, MAX_INTERVAL = 42;
    static constexpr float SPECIAL_FREQUENCY = 0.16f;
    static constexpr float Height = 25;
    static inline PlaneSpawner* Instance = nullptr;
    static inline engine::Event<PlaneObject&> OnPlaneSpawned;

    PlaneTemplate NormalPlane, SpecialPlane;
    glm::vec3 Center{0.0f};
    float Radius = 15;
    float StartRadius = 90;
    int pickLayer = 0;  // the layer touches pick planes on

    // Makes a plane of the kind and sets it off across the sky.
    PlaneObject& SpawnPlane(bool special);
    glm::vec3 RandomStartPoint();
    glm::vec3 RandomCenterPoint();
    // The planes in flight, oldest first.
    std::vector<PlaneObject*> Planes() const;
    // The planes' own random source: seeded from --seed (when given) but apart from the game's one,
    // so planes never shift the draws of the rest of the city.
    static engine::RandomSource& Random();

    void DumpState(nlohmann::json& out) const override;

protected:
    void awake() override;
    void start() override;

private:
    engine::Routine Spawning();
};

// The flight area of a city: centred where the camera starts, aiming inside the part of the city it
// shows, starting well outside the view so planes fly in from off screen.
struct PlaneFlightArea {
    glm::vec3 center{0.0f};
    float radius = 15;
    float startRadius = 90;
};
PlaneFlightArea FlightAreaOf(const CityLayout& layout);

}  // namespace game
