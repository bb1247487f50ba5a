// Image drawing: plain and nine-slice quads, linear and radial fills as quads, aspect fitting.
#include "engine/ui/image.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine::ui {
namespace {

bool HasBorder(const render::Sprite& s) {
    return s.texture && (s.border.x > 0 || s.border.y > 0 || s.border.z > 0 || s.border.w > 0);
}

// Nine-slice with the borders scaled to the screen (Batch2D::NineSlice keeps them in texture pixels).
void DrawSliced(render::Batch2D& batch, const Rect& dest, const render::Sprite& sprite, render::Color color,
                glm::vec2 scale, bool fillCenter) {
    const render::Texture* tex = sprite.texture;
    const glm::vec4 b = sprite.border;
    const float sx = std::abs(scale.x), sy = std::abs(scale.y);
    // Borders shrink together when the rectangle is smaller than the corners.
    const float fit = std::min({1.0f, dest.width / std::max(1e-6f, (b.x + b.z) * sx),
                                dest.height / std::max(1e-6f, (b.y + b.w) * sy)});
    const float dx[4] = {dest.x, dest.x + b.x * sx * fit, dest.xMax() - b.z * sx * fit, dest.xMax()};
    const float dy[4] = {dest.y, dest.y + b.y * sy * fit, dest.yMax() - b.w * sy * fit, dest.yMax()};
    const float tw = static_cast<float>(std::max(tex->width, 1)), th = static_cast<float>(std::max(tex->height, 1));
    const Rect& uv = sprite.uv;
    const float ux[4] = {uv.x, uv.x + b.x / tw, uv.xMax() - b.z / tw, uv.xMax()};
    const float uy[4] = {uv.y, uv.y + b.y / th, uv.yMax() - b.w / th, uv.yMax()};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            const Rect d = Rect::MinMax(dx[col], dy[row], dx[col + 1], dy[row + 1]);
            if (d.width <= 0 || d.height <= 0 || (!fillCenter && row == 1 && col == 1)) continue;
            batch.Quad(d, tex, Rect::MinMax(ux[col], uy[row], ux[col + 1], uy[row + 1]), color);
        }
}

Rect FitAspect(const Rect& r, const render::Sprite& s) {
    const float w = s.uv.width * static_cast<float>(s.texture->width);
    const float h = s.uv.height * static_cast<float>(s.texture->height);
    if (!(w > 0 && h > 0)) return r;
    const float aspect = w / h;
    if (r.width > r.height * aspect) {
        const float width = r.height * aspect;
        return Rect{r.x + (r.width - width) * 0.5f, r.y, width, r.height};
    }
    const float height = r.width / aspect;
    return Rect{r.x, r.y + (r.height - height) * 0.5f, r.width, height};
}

Rect Part(const Rect& r, const FillPiece& p) {
    return Rect::MinMax(r.x + p.u0 * r.width, r.y + p.v0 * r.height, r.x + p.u1 * r.width, r.y + p.v1 * r.height);
}

// Appends a strip, merging it into the last one when they continue each other at the same height.
void AddStrip(std::vector<FillPiece>& out, FillPiece p) {
    constexpr float kSame = 1e-5f;
    if (!out.empty()) {
        FillPiece& last = out.back();
        if (std::abs(last.u1 - p.u0) < kSame && std::abs(last.v0 - p.v0) < kSame && std::abs(last.v1 - p.v1) < kSame) {
            last.u1 = p.u1;
            return;
        }
    }
    out.push_back(p);
}

// A radial fill from the top, clockwise: each half is cut into columns, and a column holds the part
// of it on the filled side of the boundary ray. The ray is straight, so taking its height at the
// column's middle keeps the column's area exact unless the ray leaves through the top or bottom.
void CanonicalRadial(float amount, int columns, std::vector<FillPiece>& out) {
    const double angle = amount * 2.0 * std::numbers::pi;
    const double cotangent = std::cos(angle) / std::sin(angle);
    const float n = static_cast<float>(columns);
    // Right half: the angle grows downwards, so the filled part is the top of each column.
    if (amount >= 0.5f) {
        out.push_back({0.5f, 0, 1, 1});
    } else {
        for (int i = 0; i < columns; ++i) {
            const float u0 = 0.5f + 0.5f * static_cast<float>(i) / n, u1 = 0.5f + 0.5f * static_cast<float>(i + 1) / n;
            const double dx = (u0 + u1) * 0.5 - 0.5;
            const float v1 = static_cast<float>(std::clamp(0.5 - dx * cotangent, 0.0, 1.0));
            if (v1 > 0) AddStrip(out, {u0, 0, u1, v1});
        }
    }
    // Left half, past half way: the angle grows upwards, so the filled part is the bottom.
    if (amount >= 1.0f) {
        out.push_back({0, 0, 0.5f, 1});
    } else if (amount > 0.5f) {
        for (int i = 0; i < columns; ++i) {
            const float u0 = 0.5f * static_cast<float>(i) / n, u1 = 0.5f * static_cast<float>(i + 1) / n;
            const double dx = (u0 + u1) * 0.5 - 0.5;
            const float v0 = static_cast<float>(std::clamp(0.5 - dx * cotangent, 0.0, 1.0));
            if (v0 < 1) AddStrip(out, {u0, v0, u1, 1});
        }
    }
}

}  // namespace

void Image::FillPieces(FillMethod method, FillOrigin origin, bool clockwise, float amount, int columns,
                       std::vector<FillPiece>& out) {
    out.clear();
    if (method == FillMethod::None) {
        out.push_back({});
        return;
    }
    if (!(amount > 0)) return;  // NaN too
    const float a = std::min(amount, 1.0f);
    switch (method) {
        case FillMethod::None: break;
        case FillMethod::Horizontal:
            out.push_back(origin == FillOrigin::Right ? FillPiece{1 - a, 0, 1, 1} : FillPiece{0, 0, a, 1});
            break;
        case FillMethod::Vertical:
            out.push_back(origin == FillOrigin::Top ? FillPiece{0, 0, 1, a} : FillPiece{0, 1 - a, 1, 1});
            break;
        case FillMethod::Radial360: {
            CanonicalRadial(a, std::max(columns, 1), out);
            // Turn the pattern from the top, clockwise, to the wanted origin and direction (quarter
            // turns and a mirror keep the pieces axis-aligned).
            auto map = [&](glm::vec2 p) {
                glm::vec2 d = p - 0.5f;
                if (!clockwise) d.x = -d.x;
                switch (origin) {
                    case FillOrigin::Right: d = {-d.y, d.x}; break;
                    case FillOrigin::Bottom: d = {-d.x, -d.y}; break;
                    case FillOrigin::Left: d = {d.y, -d.x}; break;
                    default: break;
                }
                return d + 0.5f;
            };
            for (FillPiece& piece : out) {
                const glm::vec2 a0 = map({piece.u0, piece.v0}), a1 = map({piece.u1, piece.v1});
                const glm::vec2 lo = glm::min(a0, a1), hi = glm::max(a0, a1);
                piece = FillPiece{lo.x, lo.y, hi.x, hi.y};
            }
            break;
        }
    }
}

namespace {
// A sprite under a negative scale shows mirrored along that axis (a hand pointing the other way).
Rect Mirrored(Rect uv, glm::vec2 scale) {
    if (scale.x < 0) uv = Rect{uv.x + uv.width, uv.y, -uv.width, uv.height};
    if (scale.y < 0) uv = Rect{uv.x, uv.y + uv.height, uv.width, -uv.height};
    return uv;
}
}  // namespace

void Image::Draw(render::Batch2D& batch, const Placement& place) {
    Rect dest = place.screenRect();
    const render::Color c = drawColor();
    if (!(dest.width > 0 && dest.height > 0) || !(c.a > 0)) return;
    const render::Sprite& s = activeSprite();
    const bool nineSlice = sliced && HasBorder(s);
    if (preserveAspect && !nineSlice && s.texture) dest = FitAspect(dest, s);

    const bool whole = fillMethod == FillMethod::None || fillAmount >= 1;
    if (whole) {
        if (nineSlice) DrawSliced(batch, dest, s, c, place.scale, fillCenter);
        else batch.Quad(dest, s.texture, Mirrored(s.uv, place.scale), c);
        return;
    }
    // About one strip per 6 pixels of a radial fill's half width.
    const int columns = std::clamp(static_cast<int>(std::ceil(dest.width * 0.5f / 6.0f)), 2, 24);
    FillPieces(fillMethod, fillOrigin, fillClockwise, fillAmount, columns, pieces_);
    if (nineSlice && fillMethod != FillMethod::Radial360) {
        // A sliced bar keeps its ends: the whole nine-slice is drawn and the fill clips it.
        for (const FillPiece& p : pieces_) {
            batch.PushClip(Part(dest, p));
            DrawSliced(batch, dest, s, c, place.scale, true);
            batch.PopClip();
        }
        return;
    }
    for (const FillPiece& p : pieces_) batch.Quad(Part(dest, p), s.texture, Part(s.uv, p), c);
}

}  // namespace engine::ui
