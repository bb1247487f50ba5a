// Meshes made in code: counts and bounds of each solid, unit normals pointing out of closed solids
// with triangles turned the same way, merged parts; mesh data checks; material properties.
#include "engine/render3d/mesh_builder.h"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/log.h"
#include "engine/render3d/material.h"

namespace engine::render3d {
namespace {

void ExpectVec(glm::vec3 got, glm::vec3 want, const std::string& what, float tolerance = 1e-4f) {
    EXPECT_NEAR(got.x, want.x, tolerance) << what;
    EXPECT_NEAR(got.y, want.y, tolerance) << what;
    EXPECT_NEAR(got.z, want.z, tolerance) << what;
}

// Every normal is unit length; every triangle faces the way its corners' normals point (so back
// face culling keeps it); and for a closed convex solid, faces point away from `inside`.
void ExpectWellFormed(const Mesh& mesh, const std::string& name, std::optional<glm::vec3> inside) {
    for (const Vertex& v : mesh.vertices()) EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-4f) << name;
    const auto& idx = mesh.indices();
    for (size_t i = 0; i < idx.size(); i += 3) {
        const Vertex &a = mesh.vertices()[idx[i]], &b = mesh.vertices()[idx[i + 1]], &c = mesh.vertices()[idx[i + 2]];
        const glm::vec3 facing = glm::cross(b.position - a.position, c.position - a.position);
        ASSERT_GT(glm::length(facing), 1e-7f) << name << ": degenerate triangle " << i / 3;
        for (const Vertex* v : {&a, &b, &c}) ASSERT_GT(glm::dot(facing, v->normal), 0.0f) << name << ": triangle " << i / 3;
        if (inside) {
            const glm::vec3 centre = (a.position + b.position + c.position) / 3.0f;
            ASSERT_GT(glm::dot(facing, centre - *inside), 0.0f) << name << ": inward triangle " << i / 3;
        }
    }
}

TEST(MeshBuilder, SolidsHaveTheirCountsBoundsAndOutwardFaces) {
    struct Case {
        std::string name;
        Mesh mesh;
        size_t triangles;
        Bounds bounds;
        std::optional<glm::vec3> inside;  // nullopt: not a closed solid
    };
    const float r = 1.5f, cos30 = std::cos(glm::radians(30.0f));
    Case cases[] = {
        {"box", MakeBox({2, 3, 4}), 12, {{-1, 0, -2}, {1, 3, 2}}, glm::vec3(0, 1.5f, 0)},
        {"plane", MakePlane({6, 4}), 2, {{-3, 0, -2}, {3, 0, 2}}, std::nullopt},
        // Six sides: four triangles per hexagonal cap, two per side. Corners on ±X, sides at ±Z.
        {"hex prism", MakeCylinder(r, 2, 6), 6 * 2 + 2 * 4, {{-r, 0, -r * cos30}, {r, 2, r * cos30}}, glm::vec3(0, 1, 0)},
        {"smooth cylinder", MakeCylinder(r, 2, 12, glm::vec4(1), true), 12 * 2 + 2 * 10, {{-r, 0, -r}, {r, 2, r}}, glm::vec3(0, 1, 0)},
        {"triangular prism", MakeCylinder(1, 1, 3), 3 * 2 + 2, {{-0.5f, 0, -cos30}, {1, 1, cos30}}, glm::vec3(0, 0.5f, 0)},
        {"pyramid", MakePyramid({2, 4}, 3), 2 + 4, {{-1, 0, -2}, {1, 3, 2}}, glm::vec3(0, 0.5f, 0)},
        {"gable roof", MakeGableRoof({4, 2}, 1), 2 + 4 + 2, {{-2, 0, -1}, {2, 1, 1}}, glm::vec3(0, 0.3f, 0)},
        // Flat: triangles at the two pole rings, two per quad between.
        {"flat sphere", MakeSphere(2, 8, 4), 8 * 2 + 8 * 2 * 2, {{-2, 0, -2}, {2, 4, 2}}, glm::vec3(0, 2, 0)},
        {"smooth sphere", MakeSphere(2, 8, 4, glm::vec4(1), true), 8 * 2 + 8 * 2 * 2, {{-2, 0, -2}, {2, 4, 2}}, glm::vec3(0, 2, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.mesh.triangleCount(), c.triangles);
        ExpectVec(c.mesh.bounds().min, c.bounds.min, c.name + " min", 1e-4f);
        ExpectVec(c.mesh.bounds().max, c.bounds.max, c.name + " max", 1e-4f);
        ExpectWellFormed(c.mesh, c.name, c.inside);
    }
    // Flat faces have one normal: a box's 24 corners carry exactly its six face normals, four each.
    const Mesh box = MakeBox(glm::vec3(1));
    EXPECT_EQ(box.vertices().size(), 24u);
    for (const glm::vec3 n : {glm::vec3(1, 0, 0), glm::vec3(-1, 0, 0), glm::vec3(0, 1, 0), glm::vec3(0, -1, 0),
                              glm::vec3(0, 0, 1), glm::vec3(0, 0, -1)}) {
        int count = 0;
        for (const Vertex& v : box.vertices()) count += glm::length(v.normal - n) < 1e-5f;
        EXPECT_EQ(count, 4);
    }
    // A plane faces up and spans its uvs.
    const Mesh plane = MakePlane({2, 2});
    for (const Vertex& v : plane.vertices()) {
        ExpectVec(v.normal, {0, 1, 0}, "plane normal");
        EXPECT_TRUE((v.uv.x == 0 || v.uv.x == 1) && (v.uv.y == 0 || v.uv.y == 1));
    }
}

TEST(MeshBuilder, MergesPartsWithTheirTransformsAndTints) {
    const Mesh walls = MakeBox({2, 2, 2}, {1, 1, 1, 1});
    const Mesh roof = MakeGableRoof({2, 2}, 1, {1, 0, 0, 1});
    const Mesh house = MergeMeshes({{&walls}, {&roof, PartTransform({0, 2, 0})}, {nullptr}});
    EXPECT_EQ(house.triangleCount(), walls.triangleCount() + roof.triangleCount());
    EXPECT_EQ(house.vertices().size(), walls.vertices().size() + roof.vertices().size());
    ExpectVec(house.bounds().min, {-1, 0, -1}, "house min");
    ExpectVec(house.bounds().max, {1, 3, 1}, "house max");
    ExpectWellFormed(house, "house", std::nullopt);
    // The roof's vertices keep their colour after the walls'.
    EXPECT_EQ(house.vertices().back().color, glm::vec4(1, 0, 0, 1));

    // A turned, squashed and mirrored box: normals stay unit and perpendicular to the faces, and
    // the mirror does not turn the box inside out. A tint multiplies the vertex colours.
    const Mesh unit = MakeBox(glm::vec3(1), {0.5f, 1, 1, 1});
    const glm::mat4 squash = PartTransform({5, 0, 0}, {0, 30, 0}, {4, 0.5f, 1});
    const glm::mat4 mirror = glm::scale(glm::mat4(1.0f), glm::vec3(-1, 1, 1)) * PartTransform({5, 0, 0});
    const Mesh merged = MergeMeshes({{&unit, squash, {1, 0.5f, 1, 1}}, {&unit, mirror}});
    ExpectWellFormed(merged, "squashed and mirrored", std::nullopt);
    const size_t half = unit.vertices().size();
    for (size_t i = 0; i < merged.vertices().size(); ++i) {
        const Vertex& v = merged.vertices()[i];
        const glm::vec3 centre = i < half ? glm::vec3(5, 0.25f, 0) : glm::vec3(-5, 0.5f, 0);
        EXPECT_GT(glm::dot(v.normal, v.position - centre), 0.0f) << i;  // still pointing out
    }
    EXPECT_EQ(merged.vertices().front().color, glm::vec4(0.5f, 0.5f, 1, 1));
    EXPECT_EQ(merged.vertices().back().color, glm::vec4(0.5f, 1, 1, 1));
}

// A box seen from above and to one side loses the three faces turned from the viewer; a second
// viewer (the light) keeps what it sees; a turn of the box is taken into account; bounds stay.
TEST(MeshBuilder, FacesTurnedFromEveryViewerAreLeftOut) {
    const Mesh box = MakeBox(glm::vec3(2));
    ASSERT_EQ(box.triangleCount(), 12u);
    // Looking down and towards +x and +z: the top and the -x and -z sides face the viewer.
    const glm::vec3 camera(0.3f, -1, 0.2f), light(-0.3f, -1, -0.4f);
    const auto faces = [](const Mesh& m, glm::vec3 normal) {
        int n = 0;
        for (size_t i = 0; i < m.indices().size(); i += 3)
            n += glm::dot(m.vertices()[m.indices()[i]].normal, normal) > 0.99f;
        return n;
    };
    const glm::vec3 viewOnly[] = {camera};
    const Mesh seen = WithoutFacesTurnedFrom(box, glm::mat4(1.0f), viewOnly);
    EXPECT_EQ(seen.triangleCount(), 6u);
    EXPECT_EQ(faces(seen, {0, 1, 0}), 2);
    EXPECT_EQ(faces(seen, {-1, 0, 0}), 2);
    EXPECT_EQ(faces(seen, {0, 0, -1}), 2);
    EXPECT_EQ(seen.vertices().size(), box.vertices().size());
    EXPECT_EQ(seen.bounds().min, box.bounds().min);
    EXPECT_EQ(seen.bounds().max, box.bounds().max);

    const glm::vec3 both[] = {camera, light};
    const Mesh lit = WithoutFacesTurnedFrom(box, glm::mat4(1.0f), both);
    EXPECT_EQ(lit.triangleCount(), 10u) << "only the bottom faces neither";
    EXPECT_EQ(faces(lit, {0, -1, 0}), 0);

    // Turned half round about y, the box shows the viewer its +x and +z sides in model space.
    const glm::mat4 turned = glm::rotate(glm::mat4(1.0f), glm::radians(180.0f), glm::vec3(0, 1, 0));
    const Mesh back = WithoutFacesTurnedFrom(box, turned, viewOnly);
    EXPECT_EQ(faces(back, {1, 0, 0}), 2);
    EXPECT_EQ(faces(back, {0, 0, 1}), 2);
    EXPECT_EQ(faces(back, {-1, 0, 0}), 0);
}

TEST(Mesh, RefusesIndicesPastTheVertices) {
    LogCapture log;
    const std::vector<Vertex> three(3);
    Mesh bad(three, {0, 1, 3});
    EXPECT_TRUE(bad.empty());
    EXPECT_TRUE(bad.vertices().empty());
    EXPECT_TRUE(bad.bounds().empty());
    Mesh partial(three, {0, 1});
    EXPECT_TRUE(partial.empty());
    EXPECT_EQ(log.count("mesh data refused"), 2u);
    Mesh good(three, {0, 1, 2});
    EXPECT_EQ(good.triangleCount(), 1u);
}

TEST(Material, NamedProperties) {
    auto m = std::make_shared<Material>(ShaderKind::Lit, glm::vec4(1, 0, 0, 1));
    EXPECT_TRUE(m->HasProperty(kColorProperty));
    EXPECT_EQ(m->GetColor("_Color"), glm::vec4(1, 0, 0, 1));
    EXPECT_FALSE(m->HasProperty(kEmissionProperty));
    EXPECT_EQ(m->GetFloat(kEmissionProperty), 0.0f);

    m->SetFloat("_Emission", 0.25f);
    m->SetColor("_Highlight", {0, 1, 0, 1});  // any name: kept for the game, unused by the shaders
    EXPECT_EQ(m->GetFloat("_Emission"), 0.25f);
    EXPECT_EQ(m->GetColor("_Highlight"), glm::vec4(0, 1, 0, 1));
    // Reading a property as another type finds nothing; setting another type replaces it.
    EXPECT_EQ(m->GetFloat("_Highlight"), 0.0f);
    EXPECT_EQ(m->GetColor("_Emission"), glm::vec4(0));
    m->SetFloat("_Highlight", 2);
    EXPECT_EQ(m->GetFloat("_Highlight"), 2.0f);
    EXPECT_EQ(m->GetColor("_Highlight"), glm::vec4(0));
    m->RemoveProperty("_Highlight");
    EXPECT_FALSE(m->HasProperty("_Highlight"));
}

}  // namespace
}  // namespace engine::render3d
