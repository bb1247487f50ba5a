// The city's little people: newcomers running from the station to their new house, walkers going
// from a house to a store, their poses, and how they react to touches.
#pragma once

#include <cstdint>
#include <string>

#include <glm/glm.hpp>

#include "engine/nav/nav_mesh.h"
#include "engine/scene/component.h"
#include "engine/sched/routine.h"

namespace engine::nav {
class NavAgent;
}

namespace game {

// Named poses played in code (a bob and a swing): loops run until replaced, the others end after
// their length. A cross-fade blends from the pose shown to the new one.
class CitizenAnimator {
public:
    void CrossFade(const std::string& clip, float fade, double now);
    // A clip that does not loop is still running (loops always are).
    bool IsPlaying(double now) const;
    const std::string& clip() const { return clip_; }
    const std::string& previousClip() const { return previous_; }
    double clipTime(double now) const { return now - startedAt_; }
    // 0 at the start of a cross-fade, 1 once it is done.
    float blend(double now) const;
    // How long a clip that does not loop lasts (0 for loops).
    static float Length(const std::string& clip);

private:
    std::string clip_ = "run@loop", previous_ = "run@loop";
    double startedAt_ = 0;
    float fade_ = 0;
};

// What newcomers and walkers share: the agent, the running speed, the touch sequence and poses.
class Citizen : public engine::Component {
public:
    static constexpr const char* RunLoop = "run@loop";
    static constexpr const char* DamageAnimation = "damage";
    static constexpr const char* SitAnimation = "sit";
    static constexpr const char* SitLoop = "sit_idle@loop";
    static constexpr const char* StandAnimation = "stand";
    static constexpr float kArrivalDistance = 0.7f;

    bool IsFemale = false;
    int colorVariant = 0;  // which of the figures' colour sets it wears

    // One touch: two flinches, a sit, two flinches, then it gives up (once per trip).
    void Touch();
    bool moving() const { return _moving; }
    int damage() const { return _damage; }
    bool sited() const { return _sited; }
    float currentSpeed() const { return _currentSpeed; }
    engine::nav::NavAgent* agent() const { return _navMeshAgent; }
    const CitizenAnimator& animator() const { return _anim; }
    // A short word for the dump: "running", "walking-in", "leaving", ...
    virtual std::string State() const = 0;

protected:
    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void fixedUpdate() override;

    // Gives the agent `path` and runs at a speed drawn from [minSpeed, maxSpeed).
    void SetOff(const engine::nav::NavPath& path, float minSpeed, float maxSpeed);
    // Turns to face `point` and walks to it (distance × 0.2 s); then `done`.
    void WalkTo(glm::vec3 point, std::function<void()> done);
    void ResetTrip();

    virtual float FlinchSpeed() const = 0;
    virtual void PokeFeedback(bool sitting) = 0;  // the poke sound and, for newcomers, a pulse
    virtual void GiveUp() = 0;
    virtual void Arrived() = 0;

    engine::Routine Flinch();
    engine::Routine Sit();

    bool _moving = false;
    engine::nav::NavAgent* _navMeshAgent = nullptr;
    CitizenAnimator _anim;
    float _currentSpeed = 0;
    int _damage = 0;
    bool _sited = false;
    engine::nav::NavPath _path;
};

// A newcomer: from a station point to its new house, counted in RunningPeople on the way.
class PersonObject final : public Citizen {
public:
    int32_t DestinationHouseId = -1;

    void MoveToHouseAndSetup(int startId, int destinationHouseID, const engine::nav::NavPath& path);
    void MoveToHouse(int destinationHouseID);
    bool returning() const { return _returning; }
    std::string State() const override;

protected:
    float FlinchSpeed() const override { return 0.2f; }
    void PokeFeedback(bool sitting) override;
    void GiveUp() override;
    void Arrived() override;

private:
    bool _returning = false;
    bool walkingIn_ = false;
};

// A walker: out of its house's door, along the walkways to a store, and in.
class WalkingPersonObject final : public Citizen {
public:
    int32_t DestinationBusinessId = -1;
    int32_t StartHouseId = -1;

    // Stepping out to the walkway (from the house's entrance, where it stands), then off to the store.
    void MoveToBusinessAndSetup(int startHouseID, int destinationBusinessID, const engine::nav::NavPath& path,
                                glm::vec3 walkwayPoint);
    void MoveToBusiness(int destinationBusinessID);
    bool running() const { return _running; }
    std::string State() const override;

protected:
    float FlinchSpeed() const override { return 0.5f; }
    void PokeFeedback(bool sitting) override;
    void GiveUp() override;
    void Arrived() override;

private:
    bool _running = false;
    bool steppingOut_ = false;
    bool walkingIn_ = false;
};

}  // namespace game
