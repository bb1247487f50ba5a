// Cost of a 3D city frame at 540x960 under SDL's offscreen driver (Mesa's software rasteriser in
// tests), with shadows on and off: 300 merged low-poly buildings of about 200 triangles, 100 cars
// and the ground, through the game's tilted orthographic camera; GPU work is finished inside the
// timing. And a ray cast among 1,000 box colliders, as a tap on the town makes.
//
// The rasteriser's thread count is LP_NUM_THREADS (unset: one per core); the label says which.
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <epoxy/gl.h>

#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/app/window.h"
#include "engine/physics/physics.h"
#include "engine/render3d/components.h"
#include "engine/render3d/mesh_builder.h"
#include "engine/render3d/renderer3d.h"
#include "engine/scene/lifecycle.h"
#include "engine/scene/object.h"

namespace {

using namespace engine;
using namespace engine::render3d;
using namespace engine::physics;

constexpr int kW = 540, kH = 960;

struct Gl {
    std::unique_ptr<Window> window;
    std::string error;
};

// The window lives for the whole run; none when no GL context can be made here.
Gl& SharedGl() {
    static Gl gl = [] {
        Gl g;
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        g.window = std::make_unique<Window>();
        if (!g.window->Open("render3d bench", kW, kH, g.error)) g.window.reset();
        else SDL_GL_SetSwapInterval(0);
        return g;
    }();
    return gl;
}

std::string Threads() {
    const char* n = std::getenv("LP_NUM_THREADS");
    return std::string("LP_NUM_THREADS=") + (n ? n : "unset");
}

// A house or shop of about 200 triangles: walls, a roof, a chimney, a door and window frames.
Mesh BuildingModel(int variant) {
    const float w = 3.0f + static_cast<float>(variant % 3) * 0.5f, h = 2.5f + static_cast<float>(variant % 4) * 0.8f;
    const glm::vec4 wall[3] = {{0.95f, 0.92f, 0.85f, 1}, {0.85f, 0.9f, 0.95f, 1}, {0.98f, 0.85f, 0.7f, 1}};
    const glm::vec4 roofColor[3] = {{0.85f, 0.3f, 0.25f, 1}, {0.3f, 0.45f, 0.8f, 1}, {0.35f, 0.6f, 0.35f, 1}};
    const Mesh walls = MakeBox({w, h, w}, wall[variant % 3]);
    const Mesh roof = MakeGableRoof({w + 0.4f, w + 0.4f}, 1.2f, roofColor[variant % 3]);
    const Mesh chimney = MakeBox({0.4f, 1.0f, 0.4f}, {0.5f, 0.4f, 0.35f, 1});
    const Mesh door = MakeBox({0.7f, 1.2f, 0.1f}, {0.45f, 0.3f, 0.2f, 1});
    const Mesh window = MakeBox({0.6f, 0.6f, 0.08f}, {0.4f, 0.6f, 0.8f, 1});
    std::vector<MeshPart> parts = {{&walls}, {&roof, PartTransform({0, h, 0})},
                                   {&chimney, PartTransform({w * 0.25f, h + 0.5f, w * 0.2f})},
                                   {&door, PartTransform({0, 0, -w * 0.5f})}};
    for (int side = 0; side < 4; ++side)
        for (int k = 0; k < 3; ++k) {
            const glm::vec3 local((static_cast<float>(k) - 1.0f) * w * 0.3f, h * 0.55f, -w * 0.5f);
            parts.push_back({&window, PartTransform(glm::vec3(0), {0, 90.0f * static_cast<float>(side), 0}) * PartTransform(local)});
        }
    return MergeMeshes(parts);
}

Mesh CarModel() {
    const Mesh body = MakeBox({1.0f, 0.5f, 2.0f}, {0.9f, 0.8f, 0.2f, 1});
    const Mesh cabin = MakeBox({0.9f, 0.4f, 1.0f}, {0.95f, 0.95f, 1.0f, 1});
    const Mesh wheel = MakeCylinder(0.25f, 0.2f, 8, {0.15f, 0.15f, 0.15f, 1});
    std::vector<MeshPart> parts = {{&body, PartTransform({0, 0.2f, 0})}, {&cabin, PartTransform({0, 0.7f, -0.2f})}};
    for (const float x : {-0.5f, 0.5f})
        for (const float z : {-0.6f, 0.6f}) parts.push_back({&wheel, PartTransform({x, 0.25f, z}, {0, 0, 90})});
    return MergeMeshes(parts);
}

// The town under one root, destroyed with it.
struct City {
    SceneObject* root = nullptr;
    int triangles = 0;
    ~City() { DestroyImmediate(root); }
};

void BuildCity(City& city, bool colliders) {
    city.root = &CreateObject("City");
    auto lit = std::make_shared<Material>(ShaderKind::Lit);
    auto carPaint = std::make_shared<Material>(ShaderKind::Lit, glm::vec4(1.0f, 0.9f, 0.9f, 1));
    std::vector<std::shared_ptr<Mesh>> models;
    for (int v = 0; v < 12; ++v) models.push_back(std::make_shared<Mesh>(BuildingModel(v)));
    const auto car = std::make_shared<Mesh>(CarModel());

    SceneObject& ground = city.root->CreateChild("Ground");
    ground.AddComponent<MeshRenderer>(std::make_shared<Mesh>(MakePlane({130, 100}, {0.45f, 0.75f, 0.35f, 1})), lit);
    city.triangles += 2;
    // 20 × 15 plots 6 units apart, their models turned to face the streets.
    for (int i = 0; i < 300; ++i) {
        SceneObject& b = city.root->CreateChild("Building");
        b.transform().setLocalPosition({-57.0f + static_cast<float>(i % 20) * 6.0f, 0, -42.0f + static_cast<float>(i / 20) * 6.0f});
        b.transform().setLocalEulerAngles({0, 90.0f * static_cast<float>(i % 4), 0});
        const std::shared_ptr<Mesh>& mesh = models[static_cast<size_t>(i * 7) % models.size()];
        b.AddComponent<MeshRenderer>(mesh, lit);
        city.triangles += static_cast<int>(mesh->triangleCount());
        if (colliders) b.AddComponent<BoxCollider>().SetLocalBounds(mesh->bounds());
    }
    for (int i = 0; i < 100; ++i) {
        SceneObject& c = city.root->CreateChild("Car");
        c.transform().setLocalPosition({-54.0f + static_cast<float>(i % 20) * 6.0f, 0, -39.0f + static_cast<float>(i / 20) * 18.0f});
        c.transform().setLocalEulerAngles({0, 90, 0});
        c.AddComponent<MeshRenderer>(car, carPaint);
        city.triangles += static_cast<int>(car->triangleCount());
    }
    // The game's view: tilted down, turned, showing 80 units of height.
    SceneObject& cam = city.root->CreateChild("Camera");
    Camera& camera = cam.AddComponent<Camera>();
    camera.orthographicSize = 40;
    camera.farClip = 400;
    cam.transform().setLocalEulerAngles({50, 45, 0});
    cam.transform().setLocalPosition(-cam.transform().forward() * 150.0f);
    SceneObject& sun = city.root->CreateChild("Sun");
    sun.AddComponent<DirectionalLight>();
    sun.transform().setLocalEulerAngles({50, -30, 0});
}

void BM_CityFrame(benchmark::State& state) {
    Gl& gl = SharedGl();
    if (!gl.window) {
        state.SkipWithError(("no GL context: " + gl.error).c_str());
        return;
    }
    const bool shadows = state.range(0) != 0;
    const bool shadowsWere = Renderer3D::shadowsEnabled;
    Renderer3D::shadowsEnabled = shadows;
    City city;
    BuildCity(city, false);
    Renderer3D& renderer = Renderer3D::Instance();
    gl.window->BeginFrame(0.5f, 0.7f, 0.9f);
    renderer.DrawFrame(kW, kH);  // uploads the meshes, compiles the shaders
    glFinish();
    for (auto _ : state) {
        gl.window->BeginFrame(0.5f, 0.7f, 0.9f);
        renderer.DrawFrame(kW, kH);
        glFinish();  // the software rasteriser's work belongs to the frame
    }
    const FrameStats& s = renderer.lastFrame();
    state.SetLabel(std::to_string(city.triangles) + " tris in the city; drawn " + std::to_string(s.drawCalls) + " draws, " +
                   std::to_string(s.triangles) + " tris, " + std::to_string(s.culledRenderers) + " culled; shadow casters " +
                   std::to_string(s.shadowCasters) + " (" + std::to_string(s.shadowTriangles) + " tris); " + Threads());
    Renderer3D::shadowsEnabled = shadowsWere;
}
BENCHMARK(BM_CityFrame)->ArgName("shadows")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Taps on random pixels of the screen over the town: 300 buildings plus 700 more colliders
// (lamps, trees, parked cars) spread over the plots.
void BM_Raycast1000Colliders(benchmark::State& state) {
    City city;
    BuildCity(city, true);
    for (int i = 0; i < 700; ++i) {
        SceneObject& prop = city.root->CreateChild("Prop");
        prop.transform().setLocalPosition({-59.0f + static_cast<float>(i % 35) * 3.4f, 0, -44.0f + static_cast<float>(i / 35) * 4.4f});
        prop.AddComponent<BoxCollider>(glm::vec3(0, 0.5f, 0), glm::vec3(0.6f, 1.0f, 0.6f));
    }
    Camera::SetScreenSize(kW, kH);
    const Camera* camera = Camera::main();
    std::mt19937 random(7);
    std::uniform_real_distribution<float> x(0, kW), y(0, kH);
    std::vector<Ray> rays;
    for (int i = 0; i < 256; ++i) rays.push_back(camera->ScreenPointToRay({x(random), y(random)}));
    size_t next = 0;
    int hits = 0;
    for (auto _ : state) {
        const std::optional<RaycastHit> hit = Physics::Raycast(rays[next++ % rays.size()]);
        hits += hit.has_value();
        benchmark::DoNotOptimize(hit);
    }
    state.SetLabel(std::to_string(BoxCollider::all().size()) + " colliders, " +
                   std::to_string(100 * hits / std::max<int64_t>(1, state.iterations())) + "% of rays hit");
}
BENCHMARK(BM_Raycast1000Colliders)->Unit(benchmark::kMicrosecond);

}  // namespace
