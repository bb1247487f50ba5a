// Nine-slice drawing in terms of quads.
#include "engine/render/batch2d.h"

#include <algorithm>

namespace engine::render {

// Splits a bordered sprite into as many as nine quads by pairing four cut positions per axis on
// the target with four on the texture, and passes each to the virtual Quad, so clipping, tinting
// and batching stay with the implementation. Without a texture or a positive border it sends a
// single quad.
void Batch2D::NineSlice(const Rect& dest, const Sprite& sprite, Color color) {
    const Texture* tex = sprite.texture;
    const glm::vec4 b = sprite.border;
    if (!tex || (b.x <= 0 && b.y <= 0 && b.z <= 0 && b.w <= 0)) {
        Quad(dest, tex, sprite.uv, color);
        return;
    }
    // Borders in destination pixels (shrunk together when the quad is smaller than the corners).
    const float scale = std::min({1.0f, dest.width / std::max(1.0f, b.x + b.z), dest.height / std::max(1.0f, b.y + b.w)});
    // With x 10, width 20 and side borders of 16, a scale of 20/32 = 0.625 puts the cuts at 10,
    // 20, 20 and 30.
    const float dx[4] = {dest.x, dest.x + b.x * scale, dest.x + dest.width - b.z * scale, dest.x + dest.width};
    const float dy[4] = {dest.y, dest.y + b.y * scale, dest.y + dest.height - b.w * scale, dest.y + dest.height};
    const float tw = static_cast<float>(tex->width), th = static_cast<float>(tex->height);
    const float ux[4] = {sprite.uv.x, sprite.uv.x + b.x / tw, sprite.uv.x + sprite.uv.width - b.z / tw, sprite.uv.x + sprite.uv.width};
    const float uy[4] = {sprite.uv.y, sprite.uv.y + b.y / th, sprite.uv.y + sprite.uv.height - b.w / th, sprite.uv.y + sprite.uv.height};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            const Rect d{dx[col], dy[row], dx[col + 1] - dx[col], dy[row + 1] - dy[row]};
            // In that example the middle column is empty and drops out here.
            if (d.width <= 0 || d.height <= 0) continue;
            Quad(d, tex, Rect{ux[col], uy[row], ux[col + 1] - ux[col], uy[row + 1] - uy[row]}, color);
        }
}

}  // namespace engine::render
