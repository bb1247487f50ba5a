// Newcomers and walkers: setting off, arriving, walking in, and the touch sequence.
#include "game/world/citizens.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/random.h"
#include "engine/nav/nav_agent.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "engine/sched/waits.h"
#include "engine/time/game_time.h"
#include "engine/tween/tweens.h"
#include "game/core/economy_tables.h"
#include "game/core/people_manager.h"
#include "game/platform/haptic_feedback.h"
#include "game/platform/sfx_manager.h"
#include "game/world/buildings.h"
#include "game/world/navmesh_path_manager.h"
#include "game/world/person_pool.h"

namespace game {

namespace {

// Carries citizens through their trips and answers taps on them. SetOff hands a path to the nav
// agent and raises _moving; fixedUpdate then watches the remaining distance and calls the
// subclass's Arrived, which either switches the figure off or tweens it through a door with WalkTo
// first. Touch counts taps in _damage and chooses between a flinch, a sit and the subclass's
// GiveUp. Trip flags outlive deactivation, so a reused figure has to go through its setup method
// before it moves again.
double Now() { return engine::Time::time(); }

// Yaw only, height ignored: no turn faces +z, and a target straight along +x gives atan2(1, 0), a
// quarter turn. Points less than about 0.0001 apart on the ground have no direction, so they give
// the identity rotation.
glm::quat Facing(glm::vec3 from, glm::vec3 to) {
    const glm::vec3 d = to - from;
    if (d.x * d.x + d.z * d.z < 1e-8f) return glm::quat(1, 0, 0, 0);
    return glm::quat(glm::vec3(0, std::atan2(d.x, d.z), 0));
}

}  // namespace

// --- poses ----------------------------------------------------------------------------------

float CitizenAnimator::Length(const std::string& clip) {
    if (clip == Citizen::DamageAnimation) return 0.5f;
    if (clip == Citizen::SitAnimation || clip == Citizen::StandAnimation) return 0.6f;
    return 0;  // loops
}

// Only one outgoing clip is kept, so a fade begun during another drops the older clip at once.
void CitizenAnimator::CrossFade(const std::string& clip, float fade, double now) {
    previous_ = clip_;
    clip_ = clip;
    startedAt_ = now;
    fade_ = fade;
}

bool CitizenAnimator::IsPlaying(double now) const {
    const float length = Length(clip_);
    // A length of 0 marks a loop, which counts as playing forever; waiting for one to end would
    // never finish.
    return length <= 0 || clipTime(now) < length;
}

float CitizenAnimator::blend(double now) const {
    // No fade means the new clip shows fully at once, and the division below is avoided. With a
    // fade of 0.1, a clip time of 0.05 gives 0.5.
    if (!(fade_ > 0)) return 1;
    return static_cast<float>(std::clamp(clipTime(now) / fade_, 0.0, 1.0));
}

// --- what both kinds share ------------------------------------------------------------------

void Citizen::awake() { _navMeshAgent = GetComponent<engine::nav::NavAgent>(); }

void Citizen::onEnable() {
    if (_navMeshAgent) _navMeshAgent->setEnabled(true);
}

void Citizen::onDisable() {
    // A WalkTo from the ended trip must not go on moving the figure once it is reused.
    engine::Tweens::Kill(transform());
    if (_navMeshAgent) {
        _navMeshAgent->ResetPath();
        _navMeshAgent->setEnabled(false);
    }
    // Otherwise fixedUpdate could report an arrival for the old trip as soon as the figure is
    // active again.
    _moving = false;
}

void Citizen::ResetTrip() {
    _damage = 0;
    _sited = false;
}

void Citizen::SetOff(const engine::nav::NavPath& path, float minSpeed, float maxSpeed) {
    _path = path;
    if (_navMeshAgent) {
        _navMeshAgent->setEnabled(true);
        _navMeshAgent->SetPath(_path);
    }
    _moving = true;
    _anim.CrossFade(RunLoop, 0.1f, Now());
    _currentSpeed = engine::Random::Range(minSpeed, maxSpeed);
    // A draw equal to the maximum is moved to the next float below it, so the top speed itself is
    // never used.
    if (_currentSpeed >= maxSpeed) _currentSpeed = std::nextafter(maxSpeed, minSpeed);  // [min, max)
    if (_navMeshAgent) _navMeshAgent->speed = _currentSpeed;
}

void Citizen::WalkTo(glm::vec3 point, std::function<void()> done) {
    const glm::vec3 at = transform().position();
    // 0.2 seconds per unit, so 3 units take 0.6 seconds; the turn runs alongside and takes 0.2
    // seconds whatever the distance.
    const float seconds = glm::distance(at, point) * 0.2f;
    engine::Tweens::RotateTo(transform(), Facing(at, point), 0.2f).SetEase(engine::Ease::InOutSine);
    engine::Tweens::MoveTo(transform(), point, seconds).OnComplete(std::move(done));
}

void Citizen::fixedUpdate() {
    // While the path is still being worked out, the remaining distance says nothing about arrival.
    if (!_moving || !_navMeshAgent || _navMeshAgent->pathPending()) return;
    if (_navMeshAgent->remainingDistanceAtLeast(kArrivalDistance)) return;
    // Cleared before Arrived so that one trip reports one arrival; a newcomer's GiveUp raises it
    // again for the way back.
    _moving = false;
    _navMeshAgent->isStopped = true;
    Arrived();
}

void Citizen::Touch() {
    _damage += 1;
    if (PeopleManager::Instance) PeopleManager::Instance->PeopleTaps += 1;
    // Taps 1 and 2 flinch, the third sits the figure down, 4 and 5 flinch again and the sixth
    // gives up. _sited stays set until ResetTrip, so each further third tap calls GiveUp again,
    // and the subclasses must tolerate repeats.
    if (_damage < 3) {
        StartRoutine(Flinch());
        return;
    }
    _damage = 0;
    if (!_sited) {
        StartRoutine(Sit());
        _sited = true;
        return;
    }
    GiveUp();
}

engine::Routine Citizen::Flinch() {
    if (_navMeshAgent) _navMeshAgent->speed = FlinchSpeed();
    _anim.CrossFade(DamageAnimation, 0.1f, Now());
    PokeFeedback(false);
    co_await engine::Until([this] { return !_anim.IsPlaying(Now()); });
    _anim.CrossFade(RunLoop, 0.1f, Now());
    // _currentSpeed holds the trip's own speed, apart from the temporary one set above.
    if (_navMeshAgent) _navMeshAgent->speed = _currentSpeed;
}

engine::Routine Citizen::Sit() {
    PokeFeedback(true);
    // Zero speed holds the figure in place while its path and _moving stay as they are, so the
    // trip resumes when the speed returns. The whole sit lasts about 0.6 + 5 + 0.6 = 6.2 seconds.
    if (_navMeshAgent) _navMeshAgent->speed = 0;
    _anim.CrossFade(SitAnimation, 0.1f, Now());
    co_await engine::Until([this] { return !_anim.IsPlaying(Now()); });
    _anim.CrossFade(SitLoop, 0.1f, Now());
    co_await engine::Seconds(5);
    _anim.CrossFade(StandAnimation, 0.1f, Now());
    co_await engine::Until([this] { return !_anim.IsPlaying(Now()); });
    _anim.CrossFade(RunLoop, 0.1f, Now());
    if (_navMeshAgent) _navMeshAgent->speed = _currentSpeed;
}

// --- newcomers ------------------------------------------------------------------------------

void PersonObject::MoveToHouseAndSetup(int startId, int destinationHouseID, const engine::nav::NavPath& path) {
    (void)startId;
    ResetTrip();
    _returning = false;
    walkingIn_ = false;
    DestinationHouseId = destinationHouseID;
    // Stored first, because MoveToHouse sets off along _path.
    _path = path;
    MoveToHouse(destinationHouseID);
}

void PersonObject::MoveToHouse(int destinationHouseID) {
    DestinationHouseId = destinationHouseID;
    SetOff(_path, 10, 20);
}

void PersonObject::PokeFeedback(bool sitting) {
    SfxManager::PlayRandom(IsFemale ? "WorldPokePersonFemale" : "WorldPokePerson");
    HapticFeedback::Trigger(sitting ? FeedbackType::Failure : FeedbackType::Warning);
}

void PersonObject::GiveUp() {
    // Once per trip: a newcomer already leaving, or already at its door, has given its place back
    // or taken it; a second give-up would take a second resident away.
    if (_returning || walkingIn_) return;
    // From here on Arrived means the start point was reached, so it skips the house and doesn't
    // call NewPersonStopMoving a second time.
    _returning = true;
    if (PeopleManager::Instance) PeopleManager::Instance->NewPersonStopMoving();
    if (BuildingsManager::Instance)
        if (HouseBuilding* building = BuildingsManager::Instance->HouseBuildingByHouseId(DestinationHouseId))
            if (HouseData* house = building->House()) house->RemoveWhenReturning();
    const PersonPool* pool = PersonPool::Instance;
    std::optional<engine::nav::NavPath> back;
    // The way back starts from where the figure stands now, not from the door it was heading for.
    if (pool && !pool->startPoints().empty() && NavmeshPathManager::Instance)
        back = NavmeshPathManager::Instance->PathBetween(transform().position(), pool->startPoints()[0]);
    if (!back) {
        object().SetActive(false);  // nowhere to walk to: it leaves at once
        return;
    }
    _path = *back;
    if (_navMeshAgent) {
        _navMeshAgent->SetPath(_path);
        _navMeshAgent->isStopped = false;
    }
    _moving = true;
}

void PersonObject::Arrived() {
    if (_returning) {
        object().SetActive(false);
        return;
    }
    if (PeopleManager::Instance) PeopleManager::Instance->NewPersonStopMoving();
    walkingIn_ = true;
    // The agent is switched off so that the tween alone moves the figure through the door.
    if (_navMeshAgent) _navMeshAgent->setEnabled(false);
    const BuildingsManager* b = BuildingsManager::Instance;
    const HouseBuilding* house = b ? b->HouseBuildingByHouseId(DestinationHouseId) : nullptr;
    if (!house || !house->personDestinationPoint2) {
        object().SetActive(false);
        return;
    }
    WalkTo(house->personDestinationPoint2->transform().position(), [this] {
        // Back to the parent's origin before it is switched off, so it doesn't stay at the door
        // point.
        transform().setLocalPosition(glm::vec3(0.0f));
        object().SetActive(false);
    });
}

std::string PersonObject::State() const {
    if (_returning) return "leaving";
    if (walkingIn_) return "walking-in";
    // Judged by the clip, since _sited stays true after the figure has stood up.
    if (_anim.clip() == SitAnimation || _anim.clip() == SitLoop || _anim.clip() == StandAnimation) return "sitting";
    return "running";
}

// --- walkers --------------------------------------------------------------------------------

void WalkingPersonObject::MoveToBusinessAndSetup(int startHouseID, int destinationBusinessID, const engine::nav::NavPath& path,
                                                 glm::vec3 walkwayPoint) {
    ResetTrip();
    _running = false;
    walkingIn_ = false;
    // The tween leads from the house to the walkway; the agent gets its path only when that ends,
    // in MoveToBusiness.
    steppingOut_ = true;
    StartHouseId = startHouseID;
    DestinationBusinessId = destinationBusinessID;
    _path = path;
    _anim.CrossFade(RunLoop, 0.1f, Now());
    WalkTo(walkwayPoint, [this, destinationBusinessID] {
        steppingOut_ = false;
        MoveToBusiness(destinationBusinessID);
    });
}

void WalkingPersonObject::MoveToBusiness(int destinationBusinessID) {
    DestinationBusinessId = destinationBusinessID;
    SetOff(_path, 5, 10);
}

void WalkingPersonObject::PokeFeedback(bool) { SfxManager::PlayRandom(IsFemale ? "WorldPokePersonFemale" : "WorldPokePerson"); }

void WalkingPersonObject::GiveUp() {
    if (_running) return;  // its speed triples once
    _running = true;
    _anim.CrossFade(RunLoop, 0.1f, Now());
    // The stored speed is tripled too, or the end of a later flinch would restore the old pace: 8
    // becomes 24 and stays so.
    _currentSpeed *= 3;
    if (_navMeshAgent) _navMeshAgent->speed *= 3;
}

void WalkingPersonObject::Arrived() {
    // A hurrying walker vanishes at the end of its path instead of stepping into the store.
    if (_running) {
        object().SetActive(false);
        return;
    }
    walkingIn_ = true;
    const BuildingsManager* b = BuildingsManager::Instance;
    const BusinessBuilding* store = b ? b->BusinessBuildingByBusinessId(DestinationBusinessId) : nullptr;
    if (!store || !store->personDestinationPoint2) {
        object().SetActive(false);
        return;
    }
    WalkTo(store->personDestinationPoint2->transform().position(), [this] { object().SetActive(false); });
}

std::string WalkingPersonObject::State() const {
    // The order matters: a walker tapped into hurrying while on its way through a door still
    // reports the door step.
    if (steppingOut_) return "stepping-out";
    if (walkingIn_) return "walking-in";
    if (_running) return "hurrying";
    if (_anim.clip() == SitAnimation || _anim.clip() == SitLoop || _anim.clip() == StandAnimation) return "sitting";
    return "walking";
}

}  // namespace game
