// Particle bursts: simulated on the CPU each frame, drawn as one mesh of small cubes.
#include "engine/render3d/particles.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/random.h"
#include "engine/render3d/components.h"
#include "engine/render3d/material.h"
#include "engine/render3d/mesh.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "engine/time/game_time.h"

namespace engine::render3d {

// Has to run before Play, because Rebuild writes through mesh_. The mesh is shared with the
// renderer, so each later SetData shows up without assigning it again. A material already on the
// renderer is kept. The renderer starts disabled and stays so until Play.
void ParticleSystem::awake() {
    mesh_ = std::make_shared<Mesh>();
    renderer_ = GetComponent<MeshRenderer>();
    if (!renderer_) renderer_ = &object().AddComponent<MeshRenderer>();
    renderer_->mesh = mesh_;
    if (!renderer_->material) renderer_->material = std::make_shared<Material>(ShaderKind::Unlit);
    renderer_->castShadows = false;
    renderer_->receiveShadows = false;
    renderer_->setEnabled(false);
}

// Adds a burst to the particles still in flight instead of replacing them. Position is turned into
// world space once, here, which is why the later simulation ignores the object's transform.
void ParticleSystem::Play() {
    const glm::mat4 toWorld = transform().localToWorldMatrix();
    for (int i = 0; i < burstCount; ++i) {
        const glm::vec3 local = shapePosition + shapeScale * glm::vec3(Random::Range(-0.5f, 0.5f), Random::Range(-0.5f, 0.5f),
                                                                        Random::Range(-0.5f, 0.5f));
        const glm::vec3 at = glm::vec3(toWorld * glm::vec4(local, 1.0f));
        // Up and outwards, like confetti from a finished building.
        glm::vec3 dir(Random::Range(-1.0f, 1.0f), Random::Range(1.2f, 2.2f), Random::Range(-1.0f, 1.0f));
        // Before normalising, y is at least 1.2 while x and z stay within ±1, so the flattest
        // direction, (1, 1.2, 1), still climbs at about 40 degrees. Normalising leaves the speed
        // to startSpeed alone: 6 gives 3 to 9.
        dir = glm::normalize(dir);
        const float speed = startSpeed * Random::Range(0.5f, 1.5f);
        const glm::vec4 color = colors.empty() ? glm::vec4(1.0f) : colors[static_cast<size_t>(Random::Range(0, static_cast<int>(colors.size())))];
        particles_.push_back({at, dir * speed, 0.0f, lifetime * Random::Range(0.7f, 1.3f), color, Random::Range(0.0f, 6.28f)});
    }
    if (renderer_) renderer_->setEnabled(true);
    Rebuild();
}

void ParticleSystem::Stop() {
    particles_.clear();
    if (renderer_) renderer_->setEnabled(false);
}

void ParticleSystem::update() {
    if (particles_.empty()) return;
    const float dt = static_cast<float>(Time::deltaTime());
    for (Particle& p : particles_) {
        p.age += dt;
        // Velocity changes before position, so this frame's gravity already counts in this frame's
        // move.
        p.velocity.y -= gravity * dt;
        p.position += p.velocity * dt;
        p.spin += dt * 4;
    }
    // Dropping particles at the end of their life before Rebuild keeps age / life below 1, so the
    // cube size there stays positive.
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.life; });
    if (particles_.empty()) {
        Stop();
        return;
    }
    Rebuild();
}

void ParticleSystem::Rebuild() {
    // Cubes in the object's space, each turned about y by its spin and shrinking with age.
    static const glm::vec3 kCorners[8] = {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1},
                                          {-1, -1, 1},  {1, -1, 1},  {1, 1, 1},  {-1, 1, 1}};
    struct Face {
        int a, b, c, d;
        glm::vec3 n;
    };
    // Corners run clockwise seen from outside in the engine's left-handed space, the front-face
    // order the renderer culls by.
    static const Face kFaces[6] = {{4, 5, 6, 7, {0, 0, 1}},  {1, 0, 3, 2, {0, 0, -1}}, {5, 1, 2, 6, {1, 0, 0}},
                                   {0, 4, 7, 3, {-1, 0, 0}}, {7, 6, 2, 3, {0, 1, 0}},  {0, 1, 5, 4, {0, -1, 0}}};
    // The renderer applies the object's matrix when drawing, so the world positions are first
    // taken through its inverse; the two cancel out.
    const glm::mat4 toLocal = transform().worldToLocalMatrix();
    std::vector<Vertex> vertices;
    std::vector<uint32_t> indices;
    // Corners are not shared between faces, since each face has its own normal: 6 × 4 vertices and
    // 6 × 2 × 3 indices per cube.
    vertices.reserve(particles_.size() * 24);
    indices.reserve(particles_.size() * 36);
    for (const Particle& p : particles_) {
        // Half the edge, shrinking linearly: a startSize of 0.45 at half its life gives 0.1125, an
        // edge of 0.225.
        const float half = 0.5f * startSize * (1.0f - p.age / p.life);
        const glm::mat4 m = glm::rotate(glm::translate(toLocal, p.position), p.spin, glm::vec3(0.3f, 1, 0.2f));
        for (const Face& f : kFaces) {
            const uint32_t base = static_cast<uint32_t>(vertices.size());
            const glm::vec3 n = glm::normalize(glm::vec3(m * glm::vec4(f.n, 0.0f)));
            for (int k : {f.a, f.b, f.c, f.d}) vertices.push_back({glm::vec3(m * glm::vec4(kCorners[k] * half, 1.0f)), n, p.color, {}});
            indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
        }
    }
    mesh_->SetData(std::move(vertices), std::move(indices));
}

}  // namespace engine::render3d
