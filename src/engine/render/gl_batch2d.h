// The GL 3.3 core implementation of Batch2D: one dynamic vertex buffer per frame, drawn at End.
//
// Blending is premultiplied alpha (GL_ONE, GL_ONE_MINUS_SRC_ALPHA): textures are premultiplied
// when uploaded and vertex colours when a quad is added. Filtering then never bleeds the colour of
// transparent texels into edges (no dark fringes on icons and nine-slice borders), and glyph
// coverage, images and fills all go through one shader expression without a mode switch.
//
// Quads are batched in submission order; a new draw call starts only when the texture changes or
// when a quad that crosses the clip's edge needs a different scissor. Quads wholly inside the clip
// need no scissor and quads wholly outside are dropped before they reach the GPU. Fills use a 1×1
// white texture, or the white spot of the texture in use when it has one (SetWhiteTexel; the icon
// sheet marks its "White" sprite), so panels drawn between icons do not break the batch.
// The shaders are written so that only their version line changes for OpenGL ES 3.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/render/batch2d.h"
#include "engine/render/draw_state.h"

namespace engine::render {

class GlBatch2D final : public Batch2D {
public:
    // Builds the shaders and buffers in the current context; nullptr (logged) when there is none
    // or a shader does not compile.
    static std::unique_ptr<GlBatch2D> Create();
    ~GlBatch2D() override;
    GlBatch2D(const GlBatch2D&) = delete;
    GlBatch2D& operator=(const GlBatch2D&) = delete;

    // Coordinates are `width` × `height` pixels over the current viewport (top left origin).
    void Begin(int width, int height) override;
    void Quad(const Rect& dest, const Texture* texture, const Rect& uv, Color color) override;
    void AlphaQuad(const Rect& dest, const Texture* texture, const Rect& uv, Color color) override;
    void PushClip(const Rect& rect) override { clips_.Push(rect); }
    void PopClip() override { clips_.Pop(); }
    void PushAlpha(float alpha) override { alphas_.Push(alpha); }
    void PopAlpha() override { alphas_.Pop(); }
    void PushRotation(glm::vec2 pivot, float radians) override { rotations_.Push(pivot, radians); }
    void PopRotation() override { rotations_.Pop(); }
    // Uploads the frame's vertices once and issues the draw calls; leaves scissor and blending off.
    void End() override;

    // Deletes the GL objects (the context is about to go); the batch draws nothing afterwards.
    void ReleaseGpu();

    struct Stats {
        int quads = 0;  // drawn in the last frame
        int draws = 0;  // draw calls of the last frame
    };
    const Stats& lastFrame() const { return stats_; }

private:
    struct Vertex {
        float x, y, u, v;
        uint8_t r, g, b, a;     // premultiplied
        uint8_t coverage, pad[3];  // 255: the texture's alpha is coverage of the vertex colour
    };
    struct Scissor {
        int x = 0, y = 0, w = 0, h = 0;
        bool on = false;
        bool operator==(const Scissor&) const = default;
    };
    struct DrawCall {
        uint32_t texture = 0;
        Scissor scissor;
        uint32_t firstQuad = 0, quadCount = 0;
        const glm::vec2* white = nullptr;  // a white spot of the texture, for fills that follow
    };

    GlBatch2D() = default;
    bool Init();
    void Add(const Rect& dest, const Texture* texture, const Rect& uv, Color color, bool coverage);
    Scissor ScissorOf(const Rect& clip) const;

    uint32_t program_ = 0, vao_ = 0, vbo_ = 0, ibo_ = 0;
    int transformLocation_ = -1;
    Texture white_;
    size_t indexCapacity_ = 0;  // quads the index buffer covers

    std::vector<Vertex> vertices_;
    std::vector<DrawCall> calls_;
    ClipStack clips_;
    AlphaStack alphas_;
    RotationStack rotations_;
    int width_ = 1, height_ = 1;
    int viewport_[4] = {0, 0, 1, 1};
    bool inFrame_ = false;
    Stats stats_;
};

}  // namespace engine::render
