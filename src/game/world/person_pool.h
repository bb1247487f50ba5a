// The pool of citizens that outlives the city scenes: newcomers after each promotion, walkers from
// full houses, their templates taken in turn, the touch listener, and their share of the dump.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/app/state_dump.h"
#include "engine/scene/component.h"

namespace engine {
class Scene;
struct TouchInfo;
}  // namespace engine

namespace game {

class Citizen;
class PersonObject;
class WalkingPersonObject;

struct CitizenTemplate {
    bool IsFemale = false;
    int colorVariant = 0;
};

class PersonPool : public engine::Component, public engine::IStateDump {
public:
    static inline PersonPool* Instance = nullptr;

    std::vector<CitizenTemplate> _personTemplates;
    std::vector<CitizenTemplate> _walkingPersonTemplates;
    int _currentPersonTemplate = -1;
    int _currentWalkingPersonTemplate = -1;
    std::vector<PersonObject*> PeoplePool;
    std::vector<WalkingPersonObject*> WalkingPeoplePool;

    // A newcomer from a station point to the house with record ID `houseId`. Nothing is spawned or
    // counted when the city has no station point, the house no building, or no path joins them.
    void SpawnPerson(int32_t houseId);
    // A house with enough residents asks for a walker (requests are counted even without a pool).
    static void SpawnWalkingPerson(int32_t houseId);
    static inline int walkerRequests = 0;
    // A walker from the house to a random bought store; nothing without one, or without a path.
    void SendWalker(int32_t houseId);
    PersonObject* NextPerson();
    WalkingPersonObject* NextWalkingPerson();
    // Every citizen back to the pool, wherever it is (a move to another city, a prestige).
    void DeactivateAll();

    const std::vector<glm::vec3>& startPoints() const { return _startPoints; }
    // Refreshes the station points from the city scene's buildings registry.
    void RefreshStartPoints();
    // Active citizens in pool order, newcomers first.
    std::vector<Citizen*> ActiveCitizens() const;

    void DumpState(nlohmann::json& out) const override;

protected:
    void awake() override;
    void onEnable() override;

private:
    template <class T>
    T* Create(const std::vector<CitizenTemplate>& templates, int& current, std::vector<T*>& pool);
    void LogOnce(const std::string& line);

    std::vector<glm::vec3> _startPoints;
    std::set<std::string> logged_;
    int newcomersSent_ = 0, walkersSent_ = 0;  // since the run began, for the dump
};

// Forwards touches on citizens to them; it lives as long as the pool.
class PersonTouch : public engine::Component {
protected:
    void onEnable() override;
};

// The characters scene: the pool, the touch listener and the figures' renderer, kept for the run.
void BuildCharactersScene(engine::Scene& scene);

}  // namespace game
