// A small particle system: bursts of flat-shaded cubes from a box-shaped emitter, drawn as one mesh.
#pragma once

#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/scene/component.h"

namespace engine::render3d {

class Material;
class Mesh;
class MeshRenderer;

// Emits `burstCount` particles when played, from random points of its box (`shapePosition`,
// `shapeScale`, in the object's space), flying up and out, falling under gravity and shrinking
// away over their life. The particles live in world space, so moving the object later does not
// drag them along. A MeshRenderer on the same object draws them (added when it wakes).
class ParticleSystem : public Component {
public:
    glm::vec3 shapePosition{0.0f};
    glm::vec3 shapeScale{1.0f};
    int burstCount = 40;
    float lifetime = 1.2f;        // seconds, each particle ±30%
    float startSpeed = 6;         // world units per second, ±50%
    float gravity = 9;            // downward, units per second²
    float startSize = 0.45f;
    std::vector<glm::vec4> colors{{1.0f, 0.85f, 0.3f, 1.0f}, {1.0f, 1.0f, 1.0f, 1.0f}, {0.55f, 0.85f, 1.0f, 1.0f}};

    void Play();
    // Clears every particle at once.
    void Stop();
    bool isPlaying() const { return !particles_.empty(); }
    size_t particleCount() const { return particles_.size(); }

protected:
    void awake() override;
    void update() override;

private:
    struct Particle {
        glm::vec3 position, velocity;
        float age, life;
        glm::vec4 color;
        float spin;
    };
    void Rebuild();

    std::vector<Particle> particles_;
    std::shared_ptr<Mesh> mesh_;
    MeshRenderer* renderer_ = nullptr;
};

}  // namespace engine::render3d
