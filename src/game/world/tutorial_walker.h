// The first city's tutorial walker: a citizen who crosses the street in front of the first store while
// the city is still empty, and for whom the cars stop.
#pragma once

#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render3d/mesh.h"
#include "engine/scene/component.h"

namespace engine {
class Scene;
namespace render3d {
class MeshRenderer;
}
}  // namespace engine

namespace game {

struct CityLayout;

// On the scene object VehicleObject::BuildStoreTutorialPep names (its child "Body" carries the collider
// the cars' probe meets). It walks from `from` to `to` and back, pausing at each kerb, while the
// tutorial runs and nobody lives in the city; otherwise the body is away and no car stops.
class TutorialWalker : public engine::Component {
public:
    static constexpr float kSpeed = 1.2f;     // units a second, a stroll
    static constexpr float kPause = 1.5f;     // seconds at each kerb
    glm::vec3 from{0.0f}, to{0.0f};

    engine::SceneObject* body() const { return body_; }
    // Where a walker between `from` and `to` is `seconds` into its walk: over, a pause, back, a pause, again.
    static glm::vec3 PositionAt(glm::vec3 from, glm::vec3 to, double seconds);

    // City 0's walker, across the street in front of the first store; nullptr for a city without stores.
    static TutorialWalker* Create(engine::Scene& scene, const CityLayout& layout);

protected:
    void awake() override;
    void update() override;
    void lateUpdate() override;
    void onDestroy() override;

private:
    bool Walking() const;

    engine::SceneObject* body_ = nullptr;
    engine::render3d::MeshRenderer* renderer_ = nullptr;
    std::vector<engine::render3d::Vertex> vertices_;
    std::vector<uint32_t> indices_;
    double walked_ = 0;  // seconds of walking shown so far
};

}  // namespace game
