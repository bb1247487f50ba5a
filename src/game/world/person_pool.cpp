// The citizens' pool: creating citizens from templates in turn, sending them off, clearing them.
#include "game/world/person_pool.h"

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/input/gestures.h"
#include "engine/nav/nav_agent.h"
#include "engine/physics/physics.h"
#include "engine/scene/lifecycle.h"
#include "engine/scene/object.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/transform.h"
#include "game/core/city_manager.h"
#include "game/core/economy_tables.h"
#include "game/core/people_manager.h"
#include "game/core/prestidge_manager.h"
#include "game/world/buildings.h"
#include "game/world/city_scene.h"
#include "game/world/citizen_figures.h"
#include "game/world/citizens.h"
#include "game/world/navmesh_path_manager.h"

namespace game {

namespace {
// Keeps two pools of reusable citizens, newcomers walking from a station point to a house and
// walkers going from a house to a store. A request first settles its route with
// NavmeshPathManager, then takes an inactive citizen or creates one, places it, activates it and
// hands it the path. The active flag of the scene object is the only mark of a citizen being in
// use, so deactivating one returns it to its pool. City changes refresh the station points, and
// either kind of prestige empties the streets without destroying anybody.
nlohmann::json Position(const Citizen& c) {
    const glm::vec3 p = c.transform().position();
    return nlohmann::json::array({p.x, p.y, p.z});
}
}  // namespace

void PersonPool::awake() {
    Publish(Instance);
    engine::DontDestroyOnLoad(object());
    // Defaults fill only lists that are still empty, so templates set beforehand are kept. The two
    // lists alternate in opposite phase: entry 0 is not female among newcomers but female among
    // walkers, whose colours are also shifted by 3.
    if (_personTemplates.empty())
        for (int i = 0; i < kFigureColorVariants; ++i) _personTemplates.push_back({i % 2 == 1, i});
    if (_walkingPersonTemplates.empty())
        for (int i = 0; i < kFigureColorVariants; ++i) _walkingPersonTemplates.push_back({i % 2 == 0, (i + 3) % kFigureColorVariants});
    Create(_personTemplates, _currentPersonTemplate, PeoplePool);
    Create(_walkingPersonTemplates, _currentWalkingPersonTemplate, WalkingPeoplePool);
}

void PersonPool::onEnable() {
    ListenWhileEnabled(PeopleManager::OnNewPersonInTown, [this](int32_t houseId) { SpawnPerson(houseId); });
    ListenWhileEnabled(engine::SceneManager::sceneLoaded, [this](engine::Scene&, engine::LoadMode) { RefreshStartPoints(); });
    ListenWhileEnabled(CityManager::OnCityPrestige, [this] { DeactivateAll(); });
    ListenWhileEnabled(PrestidgeManager::OnPrestige, [this] { DeactivateAll(); });
    // The pool may be enabled after a scene has finished loading, when the event above would come
    // too late, so the points are also read at once.
    RefreshStartPoints();
}

// The set of logged lines belongs to the pool, which outlives the scenes, so a line already
// written in one city is not repeated in the next.
void PersonPool::LogOnce(const std::string& line) {
    if (logged_.insert(line).second) engine::Log(line);
}

void PersonPool::RefreshStartPoints() {
    // Without a BuildingsManager the points read earlier stay in place.
    if (!BuildingsManager::Instance) return;
    _startPoints.clear();
    for (const engine::Transform* t : BuildingsManager::Instance->startPoints)
        if (t) _startPoints.push_back(t->position());
}

// Builds one inactive citizen and adds it to the given pool, taking the next look in turn. The
// caller's index is advanced before it is used and wraps round: with 4 templates, 2 leads to 3 and
// 3 leads to 0. An empty list gives the default look. The pool size before the insertion numbers
// the object, so the first newcomer is "Person0".
template <class T>
T* PersonPool::Create(const std::vector<CitizenTemplate>& templates, int& current, std::vector<T*>& pool) {
    current = templates.empty() ? 0 : (current + 1) % static_cast<int>(templates.size());
    const CitizenTemplate look = templates.empty() ? CitizenTemplate{} : templates[static_cast<size_t>(current)];
    // A root of its own that outlives the scenes: a root's place needs no parent's matrix, and
    // hundreds of citizens are read and moved every frame.
    engine::SceneObject& o = engine::CreateObject(std::string(std::is_same_v<T, PersonObject> ? "Person" : "WalkingPerson") +
                                                  std::to_string(pool.size()));
    o.SetActive(false);  // a citizen waits in the pool until it is sent off
    engine::DontDestroyOnLoad(o);
    o.setLayer(kCitizensLayer);
    o.AddComponent<engine::nav::NavAgent>();
    // A touch target a little larger than the figure, so a finger finds it as it runs.
    o.AddComponent<engine::physics::BoxCollider>(glm::vec3(0, 1.0f, 0), glm::vec3(2.6f, 2.2f, 2.6f));
    T& citizen = o.AddComponent<T>();
    citizen.IsFemale = look.IsFemale;
    citizen.colorVariant = look.colorVariant;
    pool.push_back(&citizen);
    return &citizen;
}

// Returns the first inactive newcomer and grows the pool by one when all are out. Nothing is
// reserved here: until the caller activates the result, another call would return the same
// citizen.
PersonObject* PersonPool::NextPerson() {
    for (PersonObject* p : PeoplePool)
        if (!p->object().activeSelf()) return p;
    return Create(_personTemplates, _currentPersonTemplate, PeoplePool);
}

WalkingPersonObject* PersonPool::NextWalkingPerson() {
    for (WalkingPersonObject* p : WalkingPeoplePool)
        if (!p->object().activeSelf()) return p;
    return Create(_walkingPersonTemplates, _currentWalkingPersonTemplate, WalkingPeoplePool);
}

void PersonPool::SpawnPerson(int32_t houseId) {
    if (_startPoints.empty()) {
        LogOnce("PersonPool: the city has no station point; no newcomer is sent");
        return;
    }
    // Every start point, the last one included.
    const int index = engine::Random::Range(0, static_cast<int>(_startPoints.size()));
    const engine::nav::NavPath* path =
        NavmeshPathManager::Instance ? NavmeshPathManager::Instance->GetStationToHousePath(index, houseId) : nullptr;
    // The route is settled before a citizen is taken, so a failure leaves the pool and the
    // counters as they were.
    if (!path) return;  // the path manager logged why
    PersonObject* person = NextPerson();
    // Placed while still inactive, so a reused citizen does not show up where its last walk ended.
    person->transform().setPosition(path->corners.front());
    person->object().SetActive(true);
    if (PeopleManager::Instance) PeopleManager::Instance->NewPersonStartMoving();
    person->MoveToHouseAndSetup(index, houseId, *path);
    ++newcomersSent_;
}

void PersonPool::SpawnWalkingPerson(int32_t houseId) {
    // Counts requests even when no pool exists or no walker can leave, so it may run ahead of
    // walkersSent_.
    ++walkerRequests;
    if (Instance) Instance->SendWalker(houseId);
}

void PersonPool::SendWalker(int32_t houseId) {
    const BuildingsManager* b = BuildingsManager::Instance;
    if (!b) return;
    std::vector<const BusinessBuilding*> open;
    // A store is a candidate only if its record is built and names this very building.
    for (const BusinessBuilding* s : b->BusinessBuildings)
        if (const BusinessData* record = s->Business(); record && record->Built && record->BuildingId == s->BuildingId)
            open.push_back(s);
    if (open.empty()) return;
    // The list is not empty here, and the upper bound is exclusive: 3 open stores give an index
    // from 0 to 2.
    const BusinessBuilding* store = open[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(open.size())))];
    const HouseBuilding* house = b->HouseBuildingByHouseId(houseId);
    if (!house || !house->personDestinationPoint || !house->personDestinationPoint2 || !NavmeshPathManager::Instance) {
        LogOnce("PersonPool: no building for house " + std::to_string(houseId) + "; no walker is sent");
        return;
    }
    const int32_t storeId = store->Business()->ID;
    const engine::nav::NavPath* path = NavmeshPathManager::Instance->GetHouseToBusinessPath(houseId, storeId);
    if (!path) return;
    WalkingPersonObject* walker = NextWalkingPerson();
    // The walker starts at the house's second point, while the cached path begins at the first
    // one; that first point is therefore passed along with the path.
    walker->transform().setPosition(house->personDestinationPoint2->transform().position());
    walker->object().SetActive(true);
    walker->MoveToBusinessAndSetup(houseId, storeId, *path, house->personDestinationPoint->transform().position());
    ++walkersSent_;
}

// Citizens stay in their pools for reuse, and the sent counters keep their totals.
void PersonPool::DeactivateAll() {
    for (PersonObject* p : PeoplePool) p->object().SetActive(false);
    for (WalkingPersonObject* p : WalkingPeoplePool) p->object().SetActive(false);
}

// A snapshot, newcomers before walkers; the citizens remain the pool's, and a later deactivation
// does not remove them from a list already returned.
std::vector<Citizen*> PersonPool::ActiveCitizens() const {
    std::vector<Citizen*> out;
    for (PersonObject* p : PeoplePool)
        if (p->object().activeSelf()) out.push_back(p);
    for (WalkingPersonObject* p : WalkingPeoplePool)
        if (p->object().activeSelf()) out.push_back(p);
    return out;
}

void PersonPool::DumpState(nlohmann::json& out) const {
    nlohmann::json& mine = out["PersonPool"];
    mine["PeoplePool"] = PeoplePool.size();
    mine["WalkingPeoplePool"] = WalkingPeoplePool.size();
    nlohmann::json newcomers = nlohmann::json::array(), walkers = nlohmann::json::array();
    for (const PersonObject* p : PeoplePool)
        if (p->object().activeSelf())
            newcomers.push_back({{"House", p->DestinationHouseId}, {"Position", Position(*p)}, {"State", p->State()}});
    for (const WalkingPersonObject* p : WalkingPeoplePool)
        if (p->object().activeSelf())
            walkers.push_back({{"From", p->StartHouseId},
                               {"To", p->DestinationBusinessId},
                               {"Position", Position(*p)},
                               {"State", p->State()}});
    mine["NewcomersSent"] = newcomersSent_;
    mine["WalkersSent"] = walkersSent_;
    // The sizes must be read before the arrays are moved below, as a moved-from json value is left
    // null and would count 0.
    mine["ActiveNewcomers"] = newcomers.size();
    mine["ActiveWalkers"] = walkers.size();
    mine["Newcomers"] = std::move(newcomers);
    mine["Walkers"] = std::move(walkers);
}

void PersonTouch::onEnable() {
    ListenWhileEnabled(engine::Gestures::OnTouchStart, [](const engine::TouchInfo& touch) {
        engine::SceneObject* picked = touch.pickedObject.get();
        if (!picked) return;
        // The collider sits on the same object as the citizen component, so looking on the picked
        // object itself is enough; an object with neither component is ignored.
        if (PersonObject* p = picked->GetComponent<PersonObject>()) p->Touch();
        else if (WalkingPersonObject* w = picked->GetComponent<WalkingPersonObject>()) w->Touch();
    });
}

// One object carries the pool, the touch handling and the drawing, so all three persist together
// across scene loads.
void BuildCharactersScene(engine::Scene& scene) {
    engine::SceneObject& o = scene.CreateObject("PersonPool");
    o.AddComponent<PersonPool>();
    o.AddComponent<PersonTouch>();
    o.AddComponent<CitizensRenderer>();
    engine::DontDestroyOnLoad(o);
}

}  // namespace game
