// The 2D drawing interface the interface toolkit and text draw through: textured and solid quads,
// nine-slice sprites, clipping rectangles and an alpha stack. Coordinates are pixels of the target,
// origin at the top left, y pointing down. The GL renderer implements it; tests use a recorder.
#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/math.h"

namespace engine::render {

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    bool operator==(const Color&) const = default;
};

// A texture known to the renderer. `id` is the renderer's handle (0: none).
struct Texture {
    uint32_t id = 0;
    int width = 0, height = 0;
};

// A region of a texture; `border` (left, top, right, bottom, in texture pixels) makes it nine-slice.
struct Sprite {
    const Texture* texture = nullptr;
    Rect uv{0, 0, 1, 1};  // normalised, origin top left
    glm::vec4 border{0, 0, 0, 0};
};

class Batch2D {
public:
    virtual ~Batch2D() = default;
    virtual void Begin(int width, int height) = 0;
    // A quad of `texture` (nullptr: a solid fill) over `dest`, tinted by `color`.
    virtual void Quad(const Rect& dest, const Texture* texture, const Rect& uv, Color color) = 0;
    // A single-channel (coverage) texture such as the glyph atlas, drawn in `color`.
    virtual void AlphaQuad(const Rect& dest, const Texture* texture, const Rect& uv, Color color) = 0;
    // Corners keep their size, edges and centre stretch.
    void NineSlice(const Rect& dest, const Sprite& sprite, Color color);
    void Fill(const Rect& dest, Color color) { Quad(dest, nullptr, Rect{0, 0, 1, 1}, color); }
    // Nested clip rectangles intersect; quads outside are dropped, quads across are cut.
    virtual void PushClip(const Rect& rect) = 0;
    virtual void PopClip() = 0;
    // Nested alphas multiply into every colour drawn.
    virtual void PushAlpha(float alpha) = 0;
    virtual void PopAlpha() = 0;
    // Nested rotations about a point (radians, clockwise as seen) turn every quad drawn until the
    // pop. Clipping still works on the unturned rectangles.
    virtual void PushRotation(glm::vec2 pivot, float radians) = 0;
    virtual void PopRotation() = 0;
    virtual void End() = 0;
};

}  // namespace engine::render
