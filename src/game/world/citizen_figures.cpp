// Figures made of boxes, posed per frame and merged into one mesh for all citizens.
#include "game/world/citizen_figures.h"

#include <array>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/nav/nav_agent.h"
#include "engine/render/textures.h"
#include "engine/render3d/components.h"
#include "engine/render3d/mesh_builder.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "engine/time/game_time.h"
#include "game/world/citizens.h"
#include "game/world/models.h"
#include "game/world/person_pool.h"

namespace game {

namespace {

using engine::render3d::Mesh;
using engine::render3d::Vertex;

struct Colors {
    uint32_t shirt, trousers, hair, skin;
};
constexpr std::array<Colors, kFigureColorVariants> kVariants{{
    {0xE4572E, 0x2E3A59, 0x3B2A1E, 0xF1C6A4},
    {0x29A3DB, 0x4A4A4A, 0xE8C16A, 0xE0AC85},
    {0x76B041, 0x5C4033, 0x1E1E1E, 0x8D5B3E},
    {0xF2C14E, 0x33658A, 0x7A3B1E, 0xF5D0B5},
    {0xB05FBF, 0x2F2F3A, 0xC9C9C9, 0xC68E6A},
    {0xEFEFEF, 0x8A3033, 0x4B3621, 0x6B4430},
}};

// Hip and shoulder heights of the unposed figure, standing on y = 0.
constexpr float kHip = 0.75f, kShoulder = 1.32f, kLeg = 0.75f, kArm = 0.6f;

// Without the faces turned to the ground, which the camera above never sees: hundreds of figures
// are drawn by a software rasteriser on small devices, and every triangle counts.
Mesh WithoutUndersides(const Mesh& mesh) {
    std::vector<uint32_t> kept;
    const std::vector<Vertex>& v = mesh.vertices();
    const std::vector<uint32_t>& idx = mesh.indices();
    for (size_t i = 0; i + 2 < idx.size(); i += 3)
        if (v[idx[i]].normal.y > -0.9f) kept.insert(kept.end(), {idx[i], idx[i + 1], idx[i + 2]});
    return Mesh(v, std::move(kept));
}

struct Parts {
    Mesh leg = WithoutUndersides(engine::render3d::MakeBox({0.2f, kLeg, 0.22f}));
    Mesh arm = WithoutUndersides(engine::render3d::MakeBox({0.15f, kArm, 0.15f}));
    Mesh torso = WithoutUndersides(engine::render3d::MakeBox({0.5f, 0.62f, 0.3f}));
    Mesh head = WithoutUndersides(engine::render3d::MakeBox({0.32f, 0.32f, 0.32f}));
    Mesh hair = WithoutUndersides(engine::render3d::MakeBox({0.36f, 0.12f, 0.36f}));
    Mesh blob = BlobShadowMesh(0.42f, 0.42f);
};
const Parts& TheParts() {
    static const Parts parts;
    return parts;
}

glm::mat4 RotX(float degrees) { return glm::rotate(glm::mat4(1.0f), glm::radians(degrees), glm::vec3(1, 0, 0)); }
glm::mat4 Move(glm::vec3 v) { return glm::translate(glm::mat4(1.0f), v); }

void Append(std::vector<Vertex>& vertices, std::vector<uint32_t>& indices, const Mesh& mesh, const glm::mat4& m, uint32_t rgb) {
    const glm::vec4 tint = ColorFromRgb(rgb);
    const glm::mat3 normals(m);  // rotations and translations only: the normals turn with the part
    const uint32_t base = static_cast<uint32_t>(vertices.size());
    for (const Vertex& v : mesh.vertices()) {
        Vertex out = v;
        out.position = glm::vec3(m * glm::vec4(v.position, 1.0f));
        out.normal = normals * v.normal;
        out.color = v.color * tint;
        vertices.push_back(out);
    }
    for (uint32_t i : mesh.indices()) indices.push_back(base + i);
}

float Lerp(float a, float b, float t) { return a + (b - a) * t; }

FigurePose Sitting() {
    FigurePose p;
    p.legLeft = p.legRight = 80;
    p.armLeft = p.armRight = 20;
    p.lift = -0.5f;
    return p;
}

}  // namespace

FigurePose PoseOf(const std::string& clip, double seconds, float speed) {
    FigurePose p;
    const float t = static_cast<float>(seconds);
    if (clip == Citizen::RunLoop) {
        // A stride of about 1.6 units: the legs swing faster the faster it goes.
        const float stridesPerSecond = std::max(speed, 0.5f) / 1.6f;
        const float s = std::sin(t * stridesPerSecond * 6.2831853f);
        const float swing = std::min(45.0f, 20.0f + speed * 2.0f);
        p.legLeft = s * swing;
        p.legRight = -s * swing;
        p.armLeft = -s * swing;
        p.armRight = s * swing;
        p.lean = std::min(15.0f, speed * 0.8f);
        p.lift = std::abs(s) * 0.08f;
        return p;
    }
    if (clip == Citizen::DamageAnimation) {
        // Thrown back with the arms up, then back upright.
        const float k = std::sin(std::clamp(t / CitizenAnimator::Length(clip), 0.0f, 1.0f) * 3.1415927f);
        p.lean = -25 * k;
        p.armLeft = p.armRight = 150 * k;
        p.lift = 0.12f * k;
        return p;
    }
    if (clip == Citizen::SitAnimation || clip == Citizen::StandAnimation) {
        float k = std::clamp(t / CitizenAnimator::Length(clip), 0.0f, 1.0f);
        if (clip == Citizen::StandAnimation) k = 1 - k;
        return Blend(FigurePose{}, Sitting(), k);
    }
    if (clip == Citizen::SitLoop) {
        p = Sitting();
        p.lean = 4 * std::sin(t * 2.0f);  // breathing
        return p;
    }
    return p;
}

FigurePose Blend(const FigurePose& a, const FigurePose& b, float t) {
    return {Lerp(a.legLeft, b.legLeft, t), Lerp(a.legRight, b.legRight, t), Lerp(a.armLeft, b.armLeft, t),
            Lerp(a.armRight, b.armRight, t), Lerp(a.lean, b.lean, t),         Lerp(a.lift, b.lift, t),
            Lerp(a.kneeBend, b.kneeBend, t)};
}

FigurePose PoseOf(const Citizen& citizen, double now) {
    const CitizenAnimator& anim = citizen.animator();
    const engine::nav::NavAgent* agent = citizen.agent();
    const float speed = agent && agent->isActiveAndEnabled() && !agent->isStopped ? agent->speed : 2.0f;
    const FigurePose to = PoseOf(anim.clip(), anim.clipTime(now), speed);
    const float blend = anim.blend(now);
    if (blend >= 1) return to;
    return Blend(PoseOf(anim.previousClip(), anim.clipTime(now), speed), to, blend);
}

void AppendFigure(std::vector<Vertex>& vertices, std::vector<uint32_t>& indices, const glm::mat4& placement, const FigurePose& pose,
                  int variant) {
    const Parts& parts = TheParts();
    const Colors& c = kVariants[static_cast<size_t>(((variant % kFigureColorVariants) + kFigureColorVariants) % kFigureColorVariants)];
    // The shadow stays on the ground whatever the figure does.
    Append(vertices, indices, parts.blob, placement, 0xFFFFFF);
    const glm::mat4 root = placement * Move({0, pose.lift, 0});
    // Legs hang from the hips and swing about them.
    for (const auto& [x, angle] : {std::pair{-0.13f, pose.legLeft}, std::pair{0.13f, pose.legRight}})
        Append(vertices, indices, parts.leg, root * Move({x, kHip, 0}) * RotX(-angle) * Move({0, -kLeg, 0}), c.trousers);
    // The body tips about the hips.
    const glm::mat4 body = root * Move({0, kHip, 0}) * RotX(pose.lean);
    Append(vertices, indices, parts.torso, body * Move({0, -0.05f, 0}), c.shirt);
    for (const auto& [x, angle] : {std::pair{-0.33f, pose.armLeft}, std::pair{0.33f, pose.armRight}})
        Append(vertices, indices, parts.arm, body * Move({x, kShoulder - kHip, 0}) * RotX(-angle) * Move({0, -kArm, 0}), c.skin);
    Append(vertices, indices, parts.head, body * Move({0, kShoulder - kHip + 0.02f, 0}), c.skin);
    Append(vertices, indices, parts.hair, body * Move({0, kShoulder - kHip + 0.3f, 0}), c.hair);
}

Mesh BlobShadowMesh(float halfWidth, float halfLength) {
    // A thin dark disc just over the ground; lit from above it reads as the soft patch under a
    // figure or car, so moving things leave the baked shadow map alone.
    // Only its top is ever seen.
    const Mesh disc = engine::render3d::MakeCylinder(1.0f, 0.02f, 8, glm::vec4(0.2f, 0.22f, 0.22f, 1.0f));
    std::vector<uint32_t> top;
    for (size_t i = 0; i + 2 < disc.indices().size(); i += 3)
        if (disc.vertices()[disc.indices()[i]].normal.y > 0.9f)
            top.insert(top.end(), {disc.indices()[i], disc.indices()[i + 1], disc.indices()[i + 2]});
    const Mesh lid(disc.vertices(), std::move(top));
    return engine::render3d::MergeMeshes({{&lid, engine::render3d::PartTransform({0, 0.01f, 0}, {}, {halfWidth, 1, halfLength})}});
}

void CitizensRenderer::awake() {
    renderer_ = &object().AddComponent<engine::render3d::MeshRenderer>(std::make_shared<Mesh>(),
                                                                       std::make_shared<engine::render3d::Material>());
    // Figures move every frame: they cast blob shadows of their own and leave the map alone.
    renderer_->castShadows = false;
}

void CitizensRenderer::lateUpdate() {
    drawn_ = 0;
    // Headless, nothing draws: the figures cost nothing.
    if (!engine::render::HasGLContext() || !renderer_ || !PersonPool::Instance) return;
    vertices_.clear();
    indices_.clear();
    const double now = engine::Time::time();
    const auto add = [&](const Citizen& citizen) {
        if (!citizen.object().activeInHierarchy()) return;
        const engine::Transform& t = citizen.transform();
        const glm::mat4 placement = Move(t.position()) * glm::mat4_cast(t.rotation());
        AppendFigure(vertices_, indices_, placement, PoseOf(citizen, now), citizen.colorVariant);
        ++drawn_;
    };
    for (const PersonObject* p : PersonPool::Instance->PeoplePool) add(*p);
    for (const WalkingPersonObject* p : PersonPool::Instance->WalkingPeoplePool) add(*p);
    renderer_->mesh->SetData(vertices_, indices_);
}

}  // namespace game
