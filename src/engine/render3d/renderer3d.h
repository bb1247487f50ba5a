// The frame's 3D pass: every enabled mesh renderer the main camera sees, lit by the main
// directional light, with an optional shadow map.
#pragma once

#include <cstdint>
#include <memory>

#include <glm/glm.hpp>

namespace engine::render3d {

struct FrameStats {
    int visibleRenderers = 0;  // drawn in the main pass
    int culledRenderers = 0;   // enabled but outside the camera's view
    int drawCalls = 0;         // main pass
    int triangles = 0;         // main pass
    bool shadowPass = false;   // a shadow map was drawn this frame
    int shadowCasters = 0;     // renderers drawn into the shadow map (one draw call each)
    int shadowTriangles = 0;
    bool covered = false;      // skipped: an opaque screen covered the whole canvas
};

// Draws with OpenGL 3.3 core (the shaders also suit OpenGL ES 3). Main thread only.
//
// Shadows: with shadowsEnabled, a main light with `shadows` and receivers in view, the casters are
// first drawn into a square depth map (shadowMapSize²) through an orthographic light frustum fitted
// to what the camera sees of the drawn renderers' bounds; lit surfaces then sample it with 3 × 3
// filtered taps. With shadows off there is no shadow pass and the shaders have no shadow code.
class Renderer3D {
public:
    static Renderer3D& Instance();
    Renderer3D();
    ~Renderer3D();
    Renderer3D(const Renderer3D&) = delete;
    Renderer3D& operator=(const Renderer3D&) = delete;

    // The settings toggle.
    static inline bool shadowsEnabled = true;
    // Asked at every frame when set: true while an opaque screen of the interface covers the whole
    // canvas, so nothing of the 3D pass could be seen and it is skipped with its shadow pass. The
    // interface installs it; the engine knows no screen.
    static inline bool (*canvasCovered)() = nullptr;

    // Draws over the current `width` × `height` target (bound framebuffer, cleared by the caller),
    // through Camera::main(), and sets the cameras' screen size. Nothing without a camera or a GL
    // context. Leaves depth testing, culling and polygon offset off, the framebuffer and viewport as
    // it found them, and no program or vertex array bound, for the 2D pass that follows. Draws nothing
    // (and says `covered`) while `canvasCovered` answers true.
    const FrameStats& DrawFrame(int width, int height);
    const FrameStats& lastFrame() const { return stats_; }

    int shadowMapSize() const { return shadowMapSize_; }
    // Takes effect at the next frame (clamped to 256..4096).
    void setShadowMapSize(int size);
    // The light's view-projection of the last shadow pass.
    const glm::mat4& shadowViewProjection() const { return shadowViewProjection_; }

    // Deletes the GL objects (the context is about to go); the next frame makes them again.
    void ReleaseGpu();

private:
    struct Gpu;
    std::unique_ptr<Gpu> gpu_;
    bool gpuTried_ = false;
    int shadowMapSize_ = 2048;
    FrameStats stats_;
    glm::mat4 shadowViewProjection_{1.0f};
};

// Deletes every GPU object of the 3D layer: the renderer's and every mesh's. The window calls it
// before it destroys its GL context.
void ReleaseGpuResources();

}  // namespace engine::render3d
