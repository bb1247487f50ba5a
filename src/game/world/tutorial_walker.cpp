// The tutorial walker: its walk across the street, its figure, and the cars' hook to it.
#include "game/world/tutorial_walker.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/physics/physics.h"
#include "engine/render/textures.h"
#include "engine/render3d/components.h"
#include "engine/render3d/material.h"
#include "engine/scene/object.h"
#include "engine/scene/scene.h"
#include "engine/scene/transform.h"
#include "engine/time/game_time.h"
#include "game/core/people_manager.h"
#include "game/world/citizen_figures.h"
#include "game/world/citizens.h"
#include "game/world/city_layout.h"
#include "game/world/vehicle_object.h"

namespace game {

namespace {

// The point of the road graph's centre lines nearest to `p` (on the ground); `p` itself without roads.
glm::vec3 NearestRoadPoint(const RoadSystemLayout& roads, glm::vec3 p) {
    glm::vec3 best = p;
    float bestDistance = std::numeric_limits<float>::infinity();
    const auto crossroad = [&roads](int id) -> const CrossroadLayout* {
        for (const CrossroadLayout& c : roads.crossroadList)
            if (c.cross_id == id) return &c;
        return nullptr;
    };
    for (const RoadLayout& road : roads.roadList) {
        const CrossroadLayout* a = crossroad(road.cross1_id);
        const CrossroadLayout* b = crossroad(road.cross2_id);
        if (!a || !b) continue;
        const glm::vec3 ab = b->position - a->position;
        const float length2 = glm::dot(ab, ab);
        // The projection of p on the road, clamped to its ends: with a at the origin, b at (10, 0,
        // 0) and p at (3, 0, 4), t is 30 / 100 = 0.3 and q is (3, 0, 0). A road of no length uses
        // its first end.
        const float t = length2 > 0 ? std::clamp(glm::dot(p - a->position, ab) / length2, 0.0f, 1.0f) : 0.0f;
        const glm::vec3 q = a->position + ab * t;
        // Distance is compared on the ground plane and the result keeps the height of p; on a tie
        // the earlier road wins.
        const float d = glm::distance(glm::vec2(p.x, p.z), glm::vec2(q.x, q.z));
        if (d < bestDistance) bestDistance = d, best = glm::vec3(q.x, p.y, q.z);
    }
    return best;
}

}  // namespace

// The far end is the kerb mirrored through the nearest road point: a kerb at (3, 0, 4) and a
// centre at (3, 0, 0) give (3, 0, -4). Without a usable road the centre is the kerb itself, so
// both ends coincide and the walker stays put. A layout without stores gets no walker.
TutorialWalker* TutorialWalker::Create(engine::Scene& scene, const CityLayout& layout) {
    if (layout.stores.empty()) return nullptr;
    const glm::vec3 kerb = layout.stores[0].walkwayPoint;
    // From the store's walkway straight over the street's centre line to the walkway opposite.
    const glm::vec3 centre = NearestRoadPoint(layout.roadSystem, kerb);
    TutorialWalker& walker = scene.CreateObject("BuildStoreTutorialPep").AddComponent<TutorialWalker>();
    walker.from = kerb;
    walker.to = centre + (centre - kerb);
    walker.transform().setPosition(kerb);
    return &walker;
}

// The figure and its collider sit on a child, so update can switch them off while this object
// stays active and keeps checking whether to walk. The mesh starts empty and is filled in
// lateUpdate.
void TutorialWalker::awake() {
    body_ = &object().CreateChild("Body");
    // Not on a layer touches pick: a tap through the walker still reaches the building behind it.
    body_->AddComponent<engine::physics::BoxCollider>(glm::vec3(0, kFigureHeight * 0.5f, 0), glm::vec3(0.8f, kFigureHeight, 0.8f));
    renderer_ = &body_->AddComponent<engine::render3d::MeshRenderer>(std::make_shared<engine::render3d::Mesh>(),
                                                                      std::make_shared<engine::render3d::Material>());
    renderer_->castShadows = false;
    body_->SetActive(false);
    VehicleObject::BuildStoreTutorialPep = &object();
}

void TutorialWalker::onDestroy() {
    // Cleared only while it still names this object, so a walker registered later keeps its place.
    if (VehicleObject::BuildStoreTutorialPep == &object()) VehicleObject::BuildStoreTutorialPep = nullptr;
}

// An unset TutorialRunning hook counts as no tutorial; the first citizen ends the walk.
bool TutorialWalker::Walking() const {
    return VehicleObject::TutorialRunning && VehicleObject::TutorialRunning() && PeopleManager::CurrentPeople() < 1;
}

// A pure function of time, which lets lateUpdate look ahead. One loop is two legs, each a crossing
// and a pause. With a crossing of 4 s and a pause of 1 s, 4.5 s is capped at 4 and waits at the
// far end, while 7 s is 2 s into the return, halfway back.
glm::vec3 TutorialWalker::PositionAt(glm::vec3 from, glm::vec3 to, double seconds) {
    const double crossing = glm::distance(from, to) / kSpeed;
    const double leg = crossing + kPause;
    // A leg of zero would make the fmod below return NaN.
    if (!(leg > 0)) return from;
    const double inLoop = std::fmod(seconds, 2 * leg);
    const bool back = inLoop >= leg;
    const double along = std::min(back ? inLoop - leg : inLoop, crossing);
    const float share = crossing > 0 ? static_cast<float>(along / crossing) : 1.0f;
    return back ? glm::mix(to, from, share) : glm::mix(from, to, share);
}

void TutorialWalker::update() {
    const bool walking = Walking();
    if (body_->activeSelf() != walking) body_->SetActive(walking);
    if (!walking) return;
    // Time counts only while walking, so an interrupted walk resumes where it stopped.
    walked_ += engine::Time::deltaTime();
    const glm::vec3 was = transform().position();
    const glm::vec3 now = PositionAt(from, to, walked_);
    transform().setPosition(now);
    const glm::vec3 step = now - was;
    // A step along +x gives 90 degrees, along +z 0. During a pause the step is zero and the last
    // heading is kept, as atan2(0, 0) would swing the figure to 0.
    if (step.x != 0 || step.z != 0) transform().setLocalEulerAngles({0, glm::degrees(std::atan2(step.x, step.z)), 0});
}

void TutorialWalker::lateUpdate() {
    // Headless, nothing draws: the figure is not built.
    if (!engine::render::HasGLContext() || !body_->activeInHierarchy()) return;
    vertices_.clear();
    indices_.clear();
    // Comparing with the position 0.05 s ahead tells walking from waiting, so the pose gets speed
    // 0 during a pause.
    const glm::vec3 now = PositionAt(from, to, walked_), soon = PositionAt(from, to, walked_ + 0.05);
    const float speed = glm::distance(now, soon) > 1e-4f ? kSpeed : 0.0f;
    // Built around the origin with an identity matrix, because the body's own transform places and
    // turns it.
    AppendFigure(vertices_, indices_, glm::mat4(1.0f), PoseOf(Citizen::RunLoop, walked_, speed), 2);
    renderer_->mesh->SetData(vertices_, indices_);
}

}  // namespace game
