// The cars of a city: parked in their garages, grey or in colour by affordability, tapped to open
// the building panel; once bought they leave the garage and roam the road graph, keeping their
// lane, rounding corners on short curves, braking for cars and newcomers ahead, with an emoji
// bubble, shakes and the horn for their moods and touches.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/event.h"
#include "engine/render/batch2d.h"
#include "engine/scene/component.h"
#include "engine/sched/routine.h"
#include "game/world/info_cone.h"

namespace engine {
struct Ray;
class SceneObject;
struct TouchInfo;
namespace render3d {
class MeshRenderer;
}
}  // namespace engine

namespace game {

struct VehicleData;

enum class QuoteType { Worry = 0, Angry = 1, Laugh = 2, Love = 3, Smile = 4 };

// The emoji sprites of each mood, from the icon sheet.
struct Emojis {
    std::vector<engine::render::Sprite> worry, angry, laugh, love, smile;
    const std::vector<engine::render::Sprite>& Of(QuoteType type) const;
    // "EmojiWorry1", "EmojiWorry2", ... as the sheet has them.
    static const Emojis& Default();
};

// The bubble over a car: pops up with a sprite and hides again, always facing the same way.
// Drawn over the world as a sprite at its point on screen, scaled by its object's scale.
class Quote : public engine::Component {
public:
    glm::vec3 rotation{0, 45, 0};
    float pixelSize = 46;  // on a 540-wide screen, at scale 1

    bool CanShow() const;
    bool ShowQuote(QuoteType type, float chancesRatio);
    bool ShowQuote(const engine::render::Sprite& sprite, float hideIn);
    void HideQuote();
    void InstaHideQuote();
    const engine::render::Sprite& sprite() const { return sprite_; }

protected:
    void awake() override;
    void start() override { InstaHideQuote(); }
    void onEnable() override;
    void onDisable() override;
    void lateUpdate() override;
    void onDestroy() override;

private:
    engine::render::Sprite sprite_;
    int layer_ = 0;
};

class PersonObject;

// The shakes and hops of a car's body; each plays only while no other tween moves the body.
class VehicleAnimations : public engine::Component {
public:
    void AngryAnimation();
    void HappyAnimation();
    void WorryAnimation();

private:
    bool Busy() const;
};

class VehicleObject : public engine::Component {
public:
    static constexpr const char* GrayscalePropertyName = "_Grayscale";
    static constexpr float StoppingSpeed = 2;       // units/s lost per second of braking
    static constexpr float AcceleratingSpeed = 5;   // units/s gained per second
    static constexpr float MaxTimeForPersonCollision = 10;
    static constexpr float MaxTimeForAngry = 10;
    static constexpr float kProbeLength = 4;        // the ray ahead, from half a unit above the car
    static constexpr float kProbeHeight = 0.5f;     // (our cars are under a unit tall)
    static constexpr float kTakeOverDistance = 3.5f;
    static constexpr float kCurveStart = 2;         // a curve begins this far before a lane point
    // Newcomers this close ahead of the car's centre (half width, reach) make it brake.
    static constexpr float kTriggerHalfWidth = 1.1f, kTriggerReach = 3.2f;
    // Another car's centre this close in front (half width, reach) is on this car's nose.
    static constexpr float kBodyHalfWidth = 1.0f, kBodyReach = 2.6f;

    // The first-city tutorial's walking citizen, when the tutorial has placed one; cars stop for
    // it while the tutorial runs and the city has nobody yet.
    static inline engine::SceneObject* BuildStoreTutorialPep = nullptr;
    static inline std::function<bool()> TutorialRunning;

    int32_t BuildingId = -1;
    bool Driving = false;
    engine::render3d::MeshRenderer* vehicleRenderer = nullptr;
    std::vector<int> parkingExitPoints;
    engine::SceneObject* lights = nullptr;
    float currentSpeed = 0;
    float _baseSpeed = -1;
    float _tutorialStoppingInverval = 1.5f;

    VehicleData* Vehicle() const;
    VehicleData* Record() const { return Vehicle(); }
    Quote* quote() const { return Quote_; }
    // Its cruising speed: drawn from [5, 10) the first time it is needed unless set.
    float BaseSpeed();
    // Starts the car (the garage calls it): out along the exit route, then roaming.
    void Drive();
    void SetWarningCones(bool on);
    // Puts a driving car on the graph at `position`, coming from `prev` toward `curr`.
    void SetCarPosition(glm::vec3 position, int prev, int curr);
    void LoveAnimation();
    void HappyAnimation();
    // A finger coming down on the car (driving: a bubble, the horn, a tap counted).
    void Touched();

    int previousCrossId() const { return _previousCrossId; }
    int currentCrossId() const { return _currentCrossId; }
    int nextCrossId() const { return _nextCrossId; }
    glm::vec3 destinationPoint() const { return _destinationPoint; }
    bool braking() const { return _brakingNow; }
    bool forceMove() const { return _forceMove; }
    bool bezierActive() const { return _bezierActive; }
    bool tutorialStopping() const { return _tutorialStopping; }
    // "leaving" (the exit route), "driving", "braking", "forced" or "parked", for the dump.
    std::string State() const;

    // A corner from p2 (where the car is) round p1 to p0.
    void StartCurve(glm::vec3 p0, glm::vec3 p1, glm::vec3 p2);
    // One step of each loop, for the frame and fixed step (and tests).
    void Move(float dt);
    void ControlSpeed(float fixedDt, double now);

protected:
    // Build it inactive, set the fields, then activate: the bubble is looked up when it wakes.
    void awake() override;
    void start() override;
    void update() override;
    void fixedUpdate() override;

private:
    void OnTap(const engine::TouchInfo& touch);
    engine::Routine PurchaseLook();
    engine::Routine StuckCheck();
    engine::Routine IdleBubbles();
    void SetNextCross();
    void ChooseNextCross();
    glm::vec3 DestinationAt(int previous, int current, int next) const;
    void FaceTowards(glm::vec3 point);
    glm::vec3 CurvePoint(float t) const;
    void Brake(double now, float fixedDt);
    void SpeedUp(double now, float fixedDt);
    void StoppedBehindCar(VehicleObject& ahead, double now);
    // `at` and `forward`: the car's place and heading, as its probe took them this step.
    void NewcomerContacts(double now, float fixedDt, glm::vec3 at, glm::vec3 forward);
    bool TutorialStopAhead(const engine::Ray& ray) const;
    // Every car's world place, taken once per fixed step: cars do not move while they probe, so
    // each probe reads this short list instead of every other car's transform. With at most 64
    // cars, each also keeps which of the others are near it (bit j: the list's car j), found once
    // for every pair: the probe looks at no other car.
    struct CarPlace {
        VehicleObject* car;
        glm::vec3 at;
        uint64_t near = 0;
    };
    static constexpr size_t kMaxNearMasked = 64;
    // Near: within this squared distance on the ground, well beyond both checks of the probe.
    static constexpr float kNear2 = (kProbeLength + 3) * (kProbeLength + 3);
    static const std::vector<CarPlace>& PlacesThisStep();
    void ControlSpeed(float fixedDt, double now, const std::vector<CarPlace>* places);
    // The car the probe meets, or one standing on this car's nose; `distance` to it. `places`: this
    // step's list as PlacesThisStep has just given it; without it the probe reads the cars' transforms.
    VehicleObject* CarAhead(const engine::Ray& ray, float& distance, const std::vector<CarPlace>* places) const;
    static bool Queue(std::deque<double>& times, double now, double within);

    Quote* Quote_ = nullptr;
    WarningCones cones_;
    VehicleAnimations* _vehAnims = nullptr;

    int _previousCrossId = -1, _currentCrossId = -1, _nextCrossId = -1;
    glm::vec3 _destinationPoint{0.0f};
    int _currentExitPoint = -1;
    float _tutorialStoppingTime = 0;
    bool _tutorialStopping = false;
    bool _bezierActive = false;
    glm::vec3 _p0{0.0f}, _p1{0.0f}, _p2{0.0f};
    float _t = 0, _bezierLength = 0;
    double _canAccelerateTime = 0;
    bool _accelerating = false;
    double _lastStopping = -1;
    bool _forceMove = false;
    bool _brakingNow = false;  // the last physics step braked
    bool noWayOutLogged_ = false;
    glm::vec3 _lastPosition{0.0f};
    double _lastPersonCollision = -1;
    std::deque<double> _personCollisionQueue, _stoppingQueue;
    std::set<const PersonObject*> _personsInside;
};

}  // namespace game
