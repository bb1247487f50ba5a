// The 3D pass in a real context (SDL's offscreen driver): a red box on a green plane seen from
// above, its shadow on the plane with shadows on and off, culling, shared materials, and the GL
// state left for the 2D pass.
#include "engine/render3d/renderer3d.h"

#include <gtest/gtest.h>

#include <SDL.h>
#include <epoxy/gl.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "engine/app/window.h"
#include "engine/render3d/components.h"
#include "engine/render3d/mesh_builder.h"
#include "engine/scene/lifecycle.h"
#include "engine/scene/object.h"
#include "support/frame_stepper.h"
#include "support/gl_window.h"


namespace engine::render3d {
namespace {

constexpr int kW = 270, kH = 480;

class Renderer3DTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string skip;
        window_ = testing_support::OpenTestWindow("render3d test", kW, kH, skip);
        if (!window_) GTEST_SKIP() << skip;
        shadowsWere_ = Renderer3D::shadowsEnabled;

        // A 20 × 20 green plane, a red 2 × 2 × 2 box on it at the origin, a camera straight above
        // (+Z up the screen) showing 12 units of height, and a sun falling at 45° towards +Z,
        // so the box's shadow lies on the plane beyond its +Z side.
        green_ = std::make_shared<Material>(ShaderKind::Lit, glm::vec4(0.3f, 0.8f, 0.3f, 1));
        red_ = std::make_shared<Material>(ShaderKind::Lit, glm::vec4(0.9f, 0.1f, 0.1f, 1));
        plane_ = &CreateObject("plane").AddComponent<MeshRenderer>(std::make_shared<Mesh>(MakePlane({20, 20})), green_);
        box_ = &CreateObject("box").AddComponent<MeshRenderer>(std::make_shared<Mesh>(MakeBox(glm::vec3(2))), red_);
        SceneObject& cam = CreateObject("camera");
        camera_ = &cam.AddComponent<Camera>();
        camera_->orthographicSize = 6;
        cam.transform().setLocalPosition({0, 30, 0});
        cam.transform().setLocalEulerAngles({90, 0, 0});
        SceneObject& sun = CreateObject("sun");
        sun.AddComponent<DirectionalLight>();
        sun.transform().setLocalEulerAngles({45, 0, 0});
    }
    void TearDown() override {
        Renderer3D::shadowsEnabled = shadowsWere_;
        window_.reset();
    }

    const FrameStats& Draw() {
        window_->BeginFrame(0, 0, 0);
        return Renderer3D::Instance().DrawFrame(kW, kH);
    }
    // RGB at (x, y), y from the top.
    std::array<int, 3> Pixel(int x, int y) const {
        unsigned char p[4] = {};
        glReadBuffer(GL_BACK);
        glReadPixels(x, kH - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
        return {p[0], p[1], p[2]};
    }
    std::array<int, 3> PixelAt(glm::vec3 world) const {
        const glm::vec3 s = camera_->WorldToScreenPoint(world);
        return Pixel(static_cast<int>(s.x), static_cast<int>(s.y));
    }

    testing_support::FrameStepper stepper_;  // first: the scene is cleared after the window goes
    std::unique_ptr<Window> window_;
    bool shadowsWere_ = true;
    std::shared_ptr<Material> green_, red_;
    MeshRenderer* plane_ = nullptr;
    MeshRenderer* box_ = nullptr;
    Camera* camera_ = nullptr;
};

TEST_F(Renderer3DTest, TheWindowHasADepthBuffer) {
    int depth = 0;
    ASSERT_EQ(SDL_GL_GetAttribute(SDL_GL_DEPTH_SIZE, &depth), 0) << SDL_GetError();
    EXPECT_GE(depth, 24);
}

TEST_F(Renderer3DTest, RedBoxOnGreenPlane) {
    Renderer3D::shadowsEnabled = false;
    const FrameStats& stats = Draw();
    EXPECT_EQ(stats.drawCalls, 2);
    EXPECT_EQ(stats.triangles, 12 + 2);
    const auto centre = Pixel(kW / 2, kH / 2), corner = Pixel(4, 4);
    EXPECT_GT(centre[0], 150);
    EXPECT_LT(centre[1], 60);
    EXPECT_LT(centre[2], 60);
    EXPECT_GT(corner[1], 150);
    EXPECT_LT(corner[0], 120);
    EXPECT_LT(corner[2], 120);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// While the interface says an opaque screen covers the canvas, neither the scene nor its shadow map
// is drawn and the target keeps its clear colour; the next uncovered frame draws again.
TEST_F(Renderer3DTest, ACoveredCanvasSkipsTheSceneAndItsShadows) {
    Renderer3D::shadowsEnabled = true;
    static bool covered = true;
    Renderer3D::canvasCovered = [] { return covered; };
    window_->BeginFrame(0, 0, 1);
    const FrameStats skipped = Renderer3D::Instance().DrawFrame(kW, kH);
    EXPECT_TRUE(skipped.covered);
    EXPECT_EQ(skipped.drawCalls, 0);
    EXPECT_FALSE(skipped.shadowPass);
    EXPECT_EQ(skipped.shadowCasters, 0);
    EXPECT_EQ(Pixel(kW / 2, kH / 2), (std::array<int, 3>{0, 0, 255}));

    covered = false;
    const FrameStats drawn = Draw();
    EXPECT_FALSE(drawn.covered);
    EXPECT_EQ(drawn.drawCalls, 2);
    EXPECT_TRUE(drawn.shadowPass);
    EXPECT_GT(Pixel(kW / 2, kH / 2)[0], 150);  // the red box again
    Renderer3D::canvasCovered = nullptr;
}

TEST_F(Renderer3DTest, ShadowsDarkenThePlaneBehindTheBoxOnlyWhenOn) {
    const glm::vec3 inShadow(0, 0, 1.6f), open(0, 0, -3.0f);  // beyond the box's +Z face; on the lit side

    Renderer3D::shadowsEnabled = false;
    FrameStats off = Draw();
    const auto shadeOff = PixelAt(inShadow), openOff = PixelAt(open);
    EXPECT_FALSE(off.shadowPass);
    EXPECT_EQ(off.shadowCasters, 0);

    Renderer3D::shadowsEnabled = true;
    FrameStats on = Draw();
    const auto shadeOn = PixelAt(inShadow), openOn = PixelAt(open);
    EXPECT_TRUE(on.shadowPass);
    EXPECT_EQ(on.shadowCasters, 2);  // the box and the plane
    EXPECT_EQ(on.drawCalls, off.drawCalls);
    // Darker in the shadow, but not black (ambient light remains); unchanged in the open.
    EXPECT_LT(shadeOn[1], shadeOff[1] * 0.85) << shadeOn[1] << " vs " << shadeOff[1];
    EXPECT_GT(shadeOn[1], shadeOff[1] * 0.35);
    EXPECT_NEAR(openOn[1], openOff[1], 2);
    // The shadow starts at the box's foot, not detached from it.
    EXPECT_LT(PixelAt({0, 0, 1.1f})[1], shadeOff[1] * 0.85);
    // No acne: the open plane and the box's lit top are evenly lit.
    for (float x : {-3.0f, -1.5f, 1.5f, 3.0f}) EXPECT_NEAR(PixelAt({x, 0, -3.5f})[1], openOn[1], 2) << x;
    const auto top = PixelAt({0, 2, 0});
    for (float x : {-0.7f, 0.0f, 0.7f}) EXPECT_NEAR(PixelAt({x, 2, -0.5f})[0], top[0], 2) << x;

    // A plane that does not receive shadows stays as bright as without them.
    plane_->receiveShadows = false;
    Draw();
    EXPECT_NEAR(PixelAt(inShadow)[1], shadeOff[1], 2);
}

TEST_F(Renderer3DTest, RenderersOutOfViewOrInactiveAddNoDrawCall) {
    Renderer3D::shadowsEnabled = false;
    SceneObject& far = CreateObject("far");
    far.transform().setLocalPosition({100, 0, 0});
    far.AddComponent<MeshRenderer>(box_->mesh, red_);
    FrameStats stats = Draw();
    EXPECT_EQ(stats.drawCalls, 2);
    EXPECT_EQ(stats.culledRenderers, 1);
    far.transform().setLocalPosition({-2.5f, 0, 3});
    stats = Draw();
    EXPECT_EQ(stats.drawCalls, 3);
    EXPECT_EQ(stats.culledRenderers, 0);
    far.SetActive(false);
    EXPECT_EQ(Draw().drawCalls, 2);
    far.SetActive(true);
    far.GetComponent<MeshRenderer>()->setEnabled(false);
    EXPECT_EQ(Draw().drawCalls, 2);
}

TEST_F(Renderer3DTest, ASharedMaterialRecoloursEveryUser) {
    Renderer3D::shadowsEnabled = false;
    SceneObject& second = CreateObject("second");
    second.transform().setLocalPosition({0, 0, -4});
    second.AddComponent<MeshRenderer>(std::make_shared<Mesh>(MakeBox(glm::vec3(2))), red_);
    red_->setColor({0.1f, 0.1f, 0.9f, 1});
    Draw();
    for (const glm::vec3 p : {glm::vec3(0, 2, 0), glm::vec3(0, 2, -4)}) {
        const auto c = PixelAt(p);
        EXPECT_GT(c[2], 150);
        EXPECT_LT(c[0], 60);
    }
    // Unlit draws the colour as it is, whatever the light.
    red_->setShader(ShaderKind::Unlit);
    red_->setColor({0.5f, 0.25f, 1.0f, 1});
    Draw();
    const auto c = PixelAt({0, 2, 0});
    EXPECT_NEAR(c[0], 128, 2);
    EXPECT_NEAR(c[1], 64, 2);
    EXPECT_NEAR(c[2], 255, 1);
}

TEST_F(Renderer3DTest, GrayscaleDrawsAMaterialGreyInBothShaders) {
    Renderer3D::shadowsEnabled = false;
    for (const ShaderKind shader : {ShaderKind::Lit, ShaderKind::Unlit}) {
        red_->setShader(shader);
        red_->SetFloat(kGrayscaleProperty, 1);
        Draw();
        const auto grey = PixelAt({0, 2, 0});
        // Lit, the light's own tint stays: a few levels between channels.
        EXPECT_NEAR(grey[0], grey[1], 6);
        EXPECT_NEAR(grey[1], grey[2], 6);
        EXPECT_GT(grey[0], 20);  // grey, not black
        red_->SetFloat(kGrayscaleProperty, 0);
        Draw();
        const auto colour = PixelAt({0, 2, 0});
        EXPECT_GT(colour[0], colour[1] + 60);
    }
}

TEST_F(Renderer3DTest, LeavesTheStateThe2DPassExpects) {
    glViewport(0, 0, 100, 50);  // as found, it is restored
    Renderer3D::Instance().DrawFrame(kW, kH);
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
    EXPECT_FALSE(glIsEnabled(GL_POLYGON_OFFSET_FILL));
    GLint value = -1;
    glGetIntegerv(GL_FRONT_FACE, &value);
    EXPECT_EQ(value, GL_CCW);
    glGetIntegerv(GL_CURRENT_PROGRAM, &value);
    EXPECT_EQ(value, 0);
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &value);
    EXPECT_EQ(value, 0);
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 100);
    EXPECT_EQ(viewport[3], 50);
    glGetIntegerv(GL_DEPTH_WRITEMASK, &value);
    EXPECT_EQ(value, GL_TRUE);  // the next frame's clear must reach the depth buffer

    // Without a camera nothing is drawn and the target is untouched.
    DestroyImmediate(&camera_->object());
    window_->BeginFrame(0, 0, 1);
    const FrameStats& stats = Renderer3D::Instance().DrawFrame(kW, kH);
    EXPECT_EQ(stats.drawCalls, 0);
    const auto p = Pixel(kW / 2, kH / 2);
    EXPECT_EQ(p[2], 255);
}

}  // namespace
}  // namespace engine::render3d
