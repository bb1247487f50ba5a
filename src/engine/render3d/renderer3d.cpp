// The 3D pass: shaders, culling, sorting, the shadow map and its light frustum, draw calls.
#include "engine/render3d/renderer3d.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/log.h"
#include "engine/render/textures.h"
#include "engine/render/gl_program.h"
#include "engine/render3d/components.h"
#include "engine/geometry/geometry.h"
#include "engine/render3d/material.h"
#include "engine/render3d/mesh.h"
#include "engine/scene/transform.h"

namespace engine::render3d {

namespace {

// Compiled three ways: plain lit, lit with SHADOWS, and UNLIT. The shadowed form splits the light
// in two, so a pixel can take the shadow off without lighting again. With white albedo and light,
// ambient 0.3, diffuse 0.5, strength 0.8 and no emission, v_litColor is 0.8 and v_shadowLoss 0.4,
// so a full shadow leaves 0.4: the ambient plus the fifth of the diffuse light that the strength
// lets through.
constexpr const char* kMeshVertexShader = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec4 a_color;
layout(location = 3) in vec2 a_uv;
uniform mat4 u_viewProjection;
uniform mat4 u_model;
uniform mat3 u_normalMatrix;
uniform vec3 u_lightDirection;  // towards the light (lit shaders)
uniform vec3 u_lightColor;      // colour × intensity
uniform vec3 u_ambient;
uniform vec4 _Color;
uniform float _Emission;
uniform float _Grayscale;
uniform float u_shadowStrength;
out vec2 v_uv;
out vec3 v_litColor;    // the surface's colour in the open (unlit: its colour)
#ifdef SHADOWS
out vec3 v_shadowLoss;  // what a full shadow takes from it
uniform mat4 u_lightViewProjection;
uniform float u_normalOffset;  // world units
out vec3 v_shadowCoord;
#endif
void main() {
    vec4 world = u_model * vec4(a_position, 1.0);
    vec3 normal = normalize(u_normalMatrix * a_normal);
    // Faces are flat and colours per vertex, so colour and light are worked out once per vertex;
    // the pixels only look up the texture and the shadow. Few values cross to the pixels: the
    // software rasteriser pays for each one.
    vec3 albedo = (a_color * _Color).rgb;
    albedo = mix(albedo, vec3(dot(albedo, vec3(0.299, 0.587, 0.114))), _Grayscale);
#ifdef UNLIT
    v_litColor = albedo;
#else
    float diffuse = max(dot(normal, u_lightDirection), 0.0);
    v_litColor = albedo * mix(u_ambient + u_lightColor * diffuse, vec3(1.0), _Emission);
#endif
#ifdef SHADOWS
    v_shadowLoss = albedo * u_lightColor * (diffuse * u_shadowStrength * (1.0 - _Emission));
#endif
    v_uv = a_uv;
#ifdef SHADOWS
    // Looking the shadow up a little out along the normal keeps lit faces from shadowing
    // themselves (acne) without the large depth bias that detaches shadows from their casters.
    vec4 s = u_lightViewProjection * vec4(world.xyz + normal * u_normalOffset, 1.0);
    v_shadowCoord = s.xyz * 0.5 + 0.5;  // orthographic: w is 1
#endif
    gl_Position = u_viewProjection * world;
}
)";

// Serves both lit programs. Points outside the map's rectangle or beyond its far plane count as
// lit, since no caster was drawn there. The comparison passes where the biased depth is at most
// the stored one. Output alpha is fixed at 1, so the alpha of materials and vertices has no
// effect.
constexpr const char* kLitFragmentShader = R"(
precision highp float;
in vec2 v_uv;
in vec3 v_litColor;
uniform sampler2D _MainTex;
uniform float u_textured;       // 0: no texture to sample
#ifdef SHADOWS
in vec3 v_shadowLoss;
precision highp sampler2DShadow;
uniform sampler2DShadow u_shadowMap;
uniform float u_depthBias;
in vec3 v_shadowCoord;
// The lit fraction, from one filtered comparison (2 × 2 texels, soft enough for the town's edges).
float Visibility() {
    vec3 c = v_shadowCoord;
    if (c.x < 0.0 || c.x > 1.0 || c.y < 0.0 || c.y > 1.0 || c.z > 1.0) return 1.0;
    return texture(u_shadowMap, vec3(c.xy, c.z - u_depthBias));
}
#endif
layout(location = 0) out vec4 o_color;
void main() {
    vec3 color = v_litColor;
#ifdef SHADOWS
    color -= v_shadowLoss * (1.0 - Visibility());
#endif
    if (u_textured > 0.5) color *= texture(_MainTex, v_uv).rgb;
    o_color = vec4(color, 1.0);
}
)";

// Pairs with the UNLIT form of the mesh vertex shader, where v_litColor is the tinted albedo with
// no light in it.
constexpr const char* kUnlitFragmentShader = R"(
precision highp float;
in vec2 v_uv;
in vec3 v_litColor;
uniform sampler2D _MainTex;
uniform float u_textured;
layout(location = 0) out vec4 o_color;
void main() {
    vec3 color = v_litColor;
    if (u_textured > 0.5) color *= texture(_MainTex, v_uv).rgb;
    o_color = vec4(color, 1.0);
}
)";

// Reads position from location 0, as the mesh shader does, so the same vertex layout feeds both
// passes.
constexpr const char* kDepthVertexShader = R"(
layout(location = 0) in vec3 a_position;
uniform mat4 u_modelViewProjection;
void main() { gl_Position = u_modelViewProjection * vec4(a_position, 1.0); }
)";

// Writes no colour: the shadow framebuffer has a depth attachment alone, and the rasteriser fills
// that by itself.
constexpr const char* kDepthFragmentShader = R"(
precision mediump float;
void main() {}
)";

GLuint Link(const std::string& defines, const char* vertex, const char* fragment) {
    return render::LinkProgram(vertex, fragment, defines, "Render3D");
}

// Depth units of the shadow map the comparison is moved towards the light, on top of the normal
// offset; small, because the normal offset does most of the work.
constexpr float kShadowDepthBias = 0.0015f;
// Shadow map texels the lookup point moves out along the normal.
constexpr float kShadowNormalOffsetTexels = 1.5f;

// A linked program and the locations the renderer sets.
struct Program {
    GLuint id = 0;
    // -1 is what GL returns for a uniform a program does not have, and setting a uniform at -1 is
    // silently ignored. That lets one struct describe all four programs, each with its own subset
    // of uniforms.
    GLint viewProjection = -1, model = -1, normalMatrix = -1;
    GLint lightDirection = -1, lightColor = -1, ambient = -1;
    GLint lightViewProjection = -1, normalOffset = -1, shadowMap = -1, shadowTexel = -1, depthBias = -1,
          shadowStrength = -1;
    GLint color = -1, emission = -1, grayscale = -1, mainTex = -1, textured = -1;
    GLint modelViewProjection = -1;  // the depth program
    // DrawFrame counts frames from 1, so the initial -1 makes the first use of a program upload
    // its frame uniforms.
    long frameSet = -1;              // the frame whose frame uniforms it holds

    // Needs a current GL context. On failure id stays 0 and the locations stay -1.
    bool Make(const std::string& defines, const char* vertex, const char* fragment) {
        id = Link(defines, vertex, fragment);
        if (!id) return false;
        auto at = [this](const char* name) { return glGetUniformLocation(id, name); };
        viewProjection = at("u_viewProjection");
        model = at("u_model");
        normalMatrix = at("u_normalMatrix");
        lightDirection = at("u_lightDirection");
        lightColor = at("u_lightColor");
        ambient = at("u_ambient");
        lightViewProjection = at("u_lightViewProjection");
        normalOffset = at("u_normalOffset");
        shadowMap = at("u_shadowMap");
        shadowTexel = at("u_shadowTexel");
        depthBias = at("u_depthBias");
        shadowStrength = at("u_shadowStrength");
        // Material property names double as the shader's uniform names, so renaming one means
        // renaming it in the GLSL too.
        color = at(kColorProperty);
        emission = at(kEmissionProperty);
        grayscale = at(kGrayscaleProperty);
        mainTex = at(kMainTexProperty);
        textured = at("u_textured");
        modelViewProjection = at("u_modelViewProjection");
        // Uniform values persist in a program, so the sampler units are set just once: 0 for the
        // material's texture, 1 for the shadow map. DrawFrame binds its textures to those same
        // units. glUniform acts on the program in use, hence the glUseProgram first.
        glUseProgram(id);
        if (mainTex >= 0) glUniform1i(mainTex, 0);
        if (shadowMap >= 0) glUniform1i(shadowMap, 1);
        glUseProgram(0);
        return true;
    }
};

}  // namespace

// Owns the GL objects of the pass. It has no destructor to free them, so Release must be called
// before it is dropped.
struct Renderer3D::Gpu {
    Program lit, litShadowed, unlit, depth;
    render::Texture white;
    GLuint shadowFbo = 0, shadowTexture = 0;
    int shadowSize = 0;
    uint64_t shadowKey = 0;    // what the map holds (see ShadowKey)
    bool shadowDrawn = false;  // the map holds a drawing
    long frame = 0;

    // Stops at the first program that fails and leaves those already linked in place; the caller
    // then calls Release to delete them.
    bool Init() {
        if (!lit.Make("", kMeshVertexShader, kLitFragmentShader) ||
            !litShadowed.Make("#define SHADOWS 1\n", kMeshVertexShader, kLitFragmentShader) ||
            !unlit.Make("#define UNLIT 1\n", kMeshVertexShader, kUnlitFragmentShader) ||
            !depth.Make("", kDepthVertexShader, kDepthFragmentShader))
            return false;
        const uint8_t white4[4] = {255, 255, 255, 255};
        white = render::CreateTexture(1, 1, white4, render::TextureFilter::Nearest);
        return white.id != 0;
    }

    // The depth texture and its framebuffer at `size`², made or remade when the size changes.
    bool EnsureShadowMap(int size) {
        // Returning early keeps the texture and what is drawn in it, which the reuse of the map
        // between frames depends on.
        if (shadowFbo && shadowSize == size) return true;
        ReleaseShadowMap();
        GLuint tex = 0, fbo = 0;
        glGenTextures(1, &tex);
        glBindTexture(GL_TEXTURE_2D, tex);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
        // Linear filtering of a comparison texture gives a 2 × 2 filtered result per tap.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        // Clamping stops the filter from blending in texels of the opposite edge when a lookup
        // falls at the rim.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // Makes a texture read return the result of comparing the given depth with the stored one,
        // which sampler2DShadow requires.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        glBindTexture(GL_TEXTURE_2D, 0);
        glGenFramebuffers(1, &fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, tex, 0);
        // With no colour attachment, colour drawing and reading are switched off for this
        // framebuffer.
        const GLenum none = GL_NONE;
        glDrawBuffers(1, &none);
        glReadBuffer(GL_NONE);
        const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        // Stored before completeness is checked, so that on failure ReleaseShadowMap finds the
        // handles and deletes them.
        shadowTexture = tex;
        shadowFbo = fbo;
        shadowSize = size;
        if (!complete) {
            Log("Render3D: the shadow map framebuffer is incomplete; shadows are off");
            ReleaseShadowMap();
        }
        return complete;
    }

    // Clearing shadowDrawn matters as much as the deletion: a new texture holds no drawing yet,
    // and a matching key must not pass it off as last frame's map.
    void ReleaseShadowMap() {
        shadowDrawn = false;
        if (shadowFbo) {
            const GLuint fbo = shadowFbo;
            glDeleteFramebuffers(1, &fbo);
        }
        if (shadowTexture) {
            const GLuint tex = shadowTexture;
            glDeleteTextures(1, &tex);
        }
        shadowFbo = shadowTexture = 0;
        shadowSize = 0;
    }

    // Without a context no GL call is made and the handles are merely forgotten. Both ways the
    // programs and textures end up at 0, so a second call has nothing left to delete.
    void Release() {
        if (render::HasGLContext()) {
            for (Program* p : {&lit, &litShadowed, &unlit, &depth})
                if (p->id) glDeleteProgram(p->id);
            ReleaseShadowMap();
            render::DestroyTexture(white);
        }
        lit = litShadowed = unlit = depth = Program{};
        white = render::Texture{};
        shadowFbo = shadowTexture = 0;
    }
};

namespace {

// Borrowed pointers plus the matrix and world-space bounds worked out at the start of the frame;
// good for one DrawFrame.
struct DrawItem {
    MeshRenderer* renderer = nullptr;
    Mesh* mesh = nullptr;
    Material* material = nullptr;
    glm::mat4 model{1.0f};
    Bounds bounds;
};

// The light's orthographic frustum around every shadow caster: the shadows of a whole town fit in
// one map, which then stays valid while the camera moves, so it is drawn again only when a caster
// or the light changes.
struct ShadowFit {
    glm::mat4 viewProjection{1.0f};
    float texelWorld = 0;  // world units per shadow map texel (the larger of the two axes)
    bool valid = false;
};

// Builds an orthographic box in light space around the casters' bounds. The result does not depend
// on the camera's position, just on its orientation, so panning leaves the matrix as it was. With
// no casters, or empty bounds, it comes back with valid false.
ShadowFit FitShadow(const Camera& camera, const DirectionalLight& light, const std::vector<const DrawItem*>& casters,
                    int mapSize) {
    ShadowFit fit;
    // The light looks along its direction with its up along the screen's vertical as it lies on
    // the ground (the XZ plane), so the map's rectangle lines up with the town as the player sees it.
    const glm::vec3 forward = light.direction();
    // Removes the part of a vector along the light, leaving what lies in the map's plane; near
    // zero if the vector is parallel to the light.
    auto across = [&](glm::vec3 v) { return v - forward * glm::dot(v, forward); };
    glm::vec3 up = across(camera.transform().up() * glm::vec3(1, 0, 1));
    // Fallbacks for a vanishing up. A level camera has up (0, 1, 0), which flattens to zero, so
    // the unflattened up is tried. If the light also points straight down, that vanishes too, and
    // the camera's right, perpendicular to its up, is used. Without them normalize would divide by
    // zero.
    if (glm::length(up) < 1e-3f) up = across(camera.transform().up());
    if (glm::length(up) < 1e-3f) up = across(camera.transform().right());
    up = glm::normalize(up);
    const glm::vec3 right = glm::cross(up, forward);
    // glm takes columns, so right, up and forward form the rows: multiplying gives a point's
    // distance along each. There is no translation, as a directional light has no position; the
    // orthographic bounds place the box instead.
    const glm::mat4 toLight(glm::vec4(right.x, up.x, forward.x, 0), glm::vec4(right.y, up.y, forward.y, 0),
                            glm::vec4(right.z, up.z, forward.z, 0), glm::vec4(0, 0, 0, 1));
    // A shadow lands where its caster lies in the light's view: the casters' rectangle holds them all.
    Bounds box;
    for (const DrawItem* item : casters) box.Encapsulate(item->bounds.Transformed(toLight));
    if (box.empty()) return fit;
    // The 2 % margin keeps casters off the map's rim, and the added 0.001 keeps the width above
    // zero for the projection's division. A span of 100 becomes 102.001.
    const glm::vec2 extent = (glm::vec2(box.max) - glm::vec2(box.min)) * 1.02f + 1e-3f;
    const glm::vec2 centre = (glm::vec2(box.min) + glm::vec2(box.max)) * 0.5f;
    const glm::vec2 lo = centre - extent * 0.5f, hi = lo + extent;
    // Deep enough for the ground the shadows fall on, which lies beyond the casters along the light
    // by at most the rectangle's size (24-bit depth keeps the precision).
    const float zMax = box.max.z + std::max(extent.x, extent.y);
    // Moves the near and far planes out by 1 % of the depth, at least 0.01, so surfaces exactly on
    // the box's ends are not clipped.
    const float pad = std::max(0.01f, (zMax - box.min.z) * 0.01f);
    // Left-handed with depth from -1 to 1, which the vertex shader's `* 0.5 + 0.5` turns into 0 to
    // 1. Another depth convention would need both changed together.
    fit.viewProjection = glm::orthoLH_NO(lo.x, hi.x, lo.y, hi.y, box.min.z - pad, zMax + pad) * toLight;
    // Scales the normal offset to the map's resolution: 102.001 units over 2048 texels is about
    // 0.05 a texel, so 1.5 texels move the lookup about 0.075 units.
    fit.texelWorld = std::max(extent.x, extent.y) / static_cast<float>(mapSize);
    fit.valid = true;
    return fit;
}

// What the shadow map was drawn from: the casters where they stood and the light's frustum.
uint64_t ShadowKey(const glm::mat4& viewProjection, const std::vector<const DrawItem*>& casters, int mapSize) {
    uint64_t h = 1469598103934665603ull;
    const auto mix = [&h](const void* data, size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i) h = (h ^ bytes[i]) * 1099511628211ull;
    };
    mix(&viewProjection, sizeof viewProjection);
    mix(&mapSize, sizeof mapSize);
    for (const DrawItem* item : casters) {
        mix(&item->mesh, sizeof item->mesh);
        mix(&item->model, sizeof item->model);
    }
    return h;
}

// A location of -1 skips the property lookup. A material without a colour property of that name
// gets the fallback.
void SetColorUniform(GLint location, const Material& m, const char* name, glm::vec4 fallback) {
    if (location < 0) return;
    const Material::Property* p = m.Find(name, Material::PropertyType::Color);
    const glm::vec4 c = p ? p->color : fallback;
    glUniform4f(location, c.r, c.g, c.b, c.a);
}

}  // namespace

// Built on first use and destroyed at program exit, when the context may be gone; Release checks
// for that.
Renderer3D& Renderer3D::Instance() {
    static Renderer3D renderer;
    return renderer;
}

// Defined here, where Gpu is a complete type, as the unique_ptr holding it needs in order to
// delete it.
Renderer3D::Renderer3D() = default;
Renderer3D::~Renderer3D() { ReleaseGpu(); }

// 100 becomes 256 and 8192 becomes 4096. The texture itself is remade by EnsureShadowMap in the
// next frame that needs shadows.
void Renderer3D::setShadowMapSize(int size) { shadowMapSize_ = std::clamp(size, 256, 4096); }

// Clearing gpuTried_ lets the next DrawFrame build everything again, for instance in a new
// context.
void Renderer3D::ReleaseGpu() {
    if (gpu_) gpu_->Release();
    gpu_.reset();
    gpuTried_ = false;
}

// Gathers the drawable renderers, culls them, refreshes the shadow map if needed, then draws the
// visible ones sorted by state. The returned reference is to stats_, which the next call resets,
// so copy it to keep a frame's numbers.
const FrameStats& Renderer3D::DrawFrame(int width, int height) {
    stats_ = FrameStats{};
    width = std::max(1, width);
    height = std::max(1, height);
    // Done before the early returns, so the camera knows the screen size for picking even in
    // frames that draw nothing.
    Camera::SetScreenSize(width, height);
    if (canvasCovered && canvasCovered()) {
        stats_.covered = true;
        return stats_;
    }
    Camera* camera = Camera::main();
    if (!camera || !render::HasGLContext()) return stats_;
    if (!gpuTried_) {
        // Set before the attempt, so a failed setup is not repeated each frame; ReleaseGpu clears
        // it.
        gpuTried_ = true;
        auto gpu = std::make_unique<Gpu>();
        if (gpu->Init()) gpu_ = std::move(gpu);
        else gpu->Release();
    }
    if (!gpu_) return stats_;
    Gpu& g = *gpu_;
    ++g.frame;

    // --- what is drawn ---
    const glm::mat4 viewProjection = camera->viewProjectionMatrix();
    const Frustum frustum(viewProjection);
    std::vector<DrawItem> all;  // every drawable renderer, seen or not (shadow casters may be out of view)
    all.reserve(MeshRenderer::all().size());
    for (MeshRenderer* r : MeshRenderer::all()) {
        if (!r->mesh || !r->material || r->mesh->empty()) continue;
        DrawItem item{r, r->mesh.get(), r->material.get(), r->transform().localToWorldMatrix(), {}};
        item.bounds = item.mesh->bounds().Transformed(item.model);
        all.push_back(item);
    }
    std::vector<const DrawItem*> visible;
    visible.reserve(all.size());
    Bounds visibleBounds;
    bool anyReceiver = false;
    // visible and, later, casters hold pointers into `all`, so nothing may be added to or
    // reordered in that vector from here on.
    for (const DrawItem& item : all) {
        if (!frustum.Intersects(item.bounds)) {
            ++stats_.culledRenderers;
            continue;
        }
        visible.push_back(&item);
        visibleBounds.Encapsulate(item.bounds);
        // True once some visible lit renderer receives shadows. If none does, the shadow pass is
        // skipped, however many casters there are.
        anyReceiver |= item.renderer->receiveShadows && item.material->shader() == ShaderKind::Lit;
    }
    stats_.visibleRenderers = static_cast<int>(visible.size());

    // Kept so the caller's framebuffer and viewport can be put back; this pass may be drawing into
    // a framebuffer other than 0.
    GLint previousFbo = 0, viewport[4] = {0, 0, width, height};
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previousFbo);
    glGetIntegerv(GL_VIEWPORT, viewport);
    // Applies to the shadow pass and the main pass alike. Depth writes must be on before the
    // shadow map's clear, because glClear respects the depth mask.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);  // see mesh.h: fronts appear clockwise

    // --- shadow map ---
    DirectionalLight* light = DirectionalLight::main();
    ShadowFit shadow;
    // EnsureShadowMap comes last, so short-circuiting avoids allocating a map in frames without
    // shadows.
    if (shadowsEnabled && light && light->shadows && light->shadowStrength > 0.0f && anyReceiver &&
        g.EnsureShadowMap(shadowMapSize_)) {
        // Taken from `all` and not from `visible`: an object outside the view can still throw its
        // shadow into it.
        std::vector<const DrawItem*> casters;
        for (const DrawItem& item : all)
            if (item.renderer->castShadows) casters.push_back(&item);
        shadow = FitShadow(*camera, *light, casters, g.shadowSize);
        const uint64_t key = shadow.valid ? ShadowKey(shadow.viewProjection, casters, g.shadowSize) : 0;
        // shadowDrawn is tested besides the key because the stored key outlives the texture it
        // described, for instance after a change of map size.
        if (shadow.valid && g.shadowDrawn && key == g.shadowKey) {
            // Nothing moved: last frame's map still holds.
            stats_.shadowPass = true;
            stats_.shadowCasters = 0;
            shadowViewProjection_ = shadow.viewProjection;
        } else if (shadow.valid) {
            g.shadowKey = key;
            g.shadowDrawn = true;
            // Groups equal meshes so each is bound once. It must follow ShadowKey, which depends
            // on order: mesh addresses would otherwise decide the key's order instead of the
            // renderers' own.
            std::sort(casters.begin(), casters.end(), [](const DrawItem* a, const DrawItem* b) { return a->mesh < b->mesh; });
            glBindFramebuffer(GL_FRAMEBUFFER, g.shadowFbo);
            glViewport(0, 0, g.shadowSize, g.shadowSize);
            glClear(GL_DEPTH_BUFFER_BIT);
            // Slope-scaled offset: faces steep to the light get pushed back the most.
            glEnable(GL_POLYGON_OFFSET_FILL);
            glPolygonOffset(1.5f, 2.0f);
            glUseProgram(g.depth.id);
            const Mesh* bound = nullptr;
            for (const DrawItem* item : casters) {
                if (item->mesh != bound) {
                    item->mesh->Bind();
                    bound = item->mesh;
                }
                const glm::mat4 mvp = shadow.viewProjection * item->model;
                glUniformMatrix4fv(g.depth.modelViewProjection, 1, GL_FALSE, glm::value_ptr(mvp));
                // The null pointer is an offset of 0 into the index buffer that Bind made current.
                glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(item->mesh->indices().size()), GL_UNSIGNED_INT, nullptr);
                stats_.shadowTriangles += static_cast<int>(item->mesh->triangleCount());
            }
            stats_.shadowCasters = static_cast<int>(casters.size());
            stats_.shadowPass = true;
            shadowViewProjection_ = shadow.viewProjection;
            glDisable(GL_POLYGON_OFFSET_FILL);
        }
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previousFbo));
    }

    // --- main pass, in render order, then sorted to change programs, materials and meshes rarely ---
    glViewport(0, 0, width, height);
    // What receives no shadows draws without their code.
    auto programOf = [&](const DrawItem& item) -> Program& {
        if (item.material->shader() == ShaderKind::Unlit) return g.unlit;
        return stats_.shadowPass && item.renderer->receiveShadows ? g.litShadowed : g.lit;
    };
    // renderOrder comes first and overrides the grouping. Below it, programs, materials and meshes
    // compare by id or address, which has no meaning beyond bringing equal ones together.
    std::sort(visible.begin(), visible.end(), [&](const DrawItem* a, const DrawItem* b) {
        return std::make_tuple(a->renderer->renderOrder, programOf(*a).id, a->material, a->mesh) <
               std::make_tuple(b->renderer->renderOrder, programOf(*b).id, b->material, b->mesh);
    });
    // direction() is the way the light travels; the shader wants the way towards it. With no
    // light, colour 0 and ambient 1 make the lit formula return the plain albedo.
    const glm::vec3 toLight = light ? -light->direction() : glm::vec3(0, 1, 0);
    const glm::vec3 lightColor = light ? light->color * light->intensity : glm::vec3(0.0f);
    const glm::vec3 ambient = light ? light->ambient : glm::vec3(1.0f);  // no light: colours as they are
    const Program* program = nullptr;
    const Material* material = nullptr;
    const Mesh* mesh = nullptr;
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, stats_.shadowPass ? g.shadowTexture : 0);
    glActiveTexture(GL_TEXTURE0);
    for (const DrawItem* item : visible) {
        Program& p = programOf(*item);
        if (&p != program) {
            glUseProgram(p.id);
            program = &p;
            // Material uniforms live in the program, so after a switch they must be sent again
            // even if the next item has the same material.
            material = nullptr;
            // A program can come up several times in a frame when render orders alternate; its
            // view and light uniforms are uploaded at the first of them.
            if (p.frameSet != g.frame) {
                p.frameSet = g.frame;
                glUniformMatrix4fv(p.viewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
                if (p.lightDirection >= 0) glUniform3fv(p.lightDirection, 1, glm::value_ptr(toLight));
                if (p.lightColor >= 0) glUniform3fv(p.lightColor, 1, glm::value_ptr(lightColor));
                if (p.ambient >= 0) glUniform3fv(p.ambient, 1, glm::value_ptr(ambient));
                // programOf picks this program only when shadowPass is set, which implies a light
                // and a valid fit, so `light` and `shadow` can be used here without further
                // checks. A reused map works too, because the fit is computed afresh with an equal
                // key.
                if (&p == &g.litShadowed) {
                    glUniformMatrix4fv(p.lightViewProjection, 1, GL_FALSE, glm::value_ptr(shadow.viewProjection));
                    glUniform1f(p.normalOffset, shadow.texelWorld * kShadowNormalOffsetTexels);
                    const float texel = 1.0f / static_cast<float>(g.shadowSize);
                    glUniform2f(p.shadowTexel, texel, texel);
                    glUniform1f(p.depthBias, kShadowDepthBias);
                    glUniform1f(p.shadowStrength, std::clamp(light->shadowStrength, 0.0f, 1.0f));
                }
            }
        }
        if (item->material != material) {
            material = item->material;
            SetColorUniform(p.color, *material, kColorProperty, glm::vec4(1.0f));
            if (p.emission >= 0) {
                const Material::Property* e = material->Find(kEmissionProperty, Material::PropertyType::Float);
                glUniform1f(p.emission, e ? std::clamp(e->value, 0.0f, 1.0f) : 0.0f);
            }
            if (p.grayscale >= 0) {
                const Material::Property* g = material->Find(kGrayscaleProperty, Material::PropertyType::Float);
                glUniform1f(p.grayscale, g ? std::clamp(g->value, 0.0f, 1.0f) : 0.0f);
            }
            const render::Texture* tex = material->GetTexture(kMainTexProperty);
            // White is bound even though u_textured is 0 then, which also replaces the previous
            // material's texture on the unit.
            glBindTexture(GL_TEXTURE_2D, tex && tex->id ? tex->id : g.white.id);
            if (p.textured >= 0) glUniform1f(p.textured, tex && tex->id ? 1.0f : 0.0f);
        }
        // Not reset on a program change, unlike the material: the vertex array binding is
        // independent of the program in use.
        if (item->mesh != mesh) {
            item->mesh->Bind();
            mesh = item->mesh;
        }
        glUniformMatrix4fv(p.model, 1, GL_FALSE, glm::value_ptr(item->model));
        // The inverse transpose keeps normals perpendicular under non-uniform scales.
        const glm::mat3 normalMatrix = glm::inverseTranspose(glm::mat3(item->model));
        glUniformMatrix3fv(p.normalMatrix, 1, GL_FALSE, glm::value_ptr(normalMatrix));
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(item->mesh->indices().size()), GL_UNSIGNED_INT, nullptr);
        ++stats_.drawCalls;
        stats_.triangles += static_cast<int>(item->mesh->triangleCount());
    }

    // The 2D pass that follows expects none of this state.
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glFrontFace(GL_CCW);
    glBindVertexArray(0);
    glUseProgram(0);
    // The viewport goes back to the caller's. The framebuffer was already restored after the
    // shadow pass, since the main pass draws into it.
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    return stats_;
}

// Meshes hold their own GL buffers apart from the renderer's, so both have to be released.
void ReleaseGpuResources() {
    Renderer3D::Instance().ReleaseGpu();
    Mesh::ReleaseAllGpu();
}

}  // namespace engine::render3d
