// The 2D layer registry, the frame's 2D pass and text drawing.
#include "engine/render/renderer2d.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/render/fps_overlay.h"
#include "engine/render/gl_batch2d.h"
#include "engine/render/icon_sheet.h"

namespace engine::render {

Renderer2D& Renderer2D::Instance() {
    static Renderer2D renderer;
    return renderer;
}

Renderer2D::Renderer2D() = default;
Renderer2D::~Renderer2D() { ReleaseGpu(); }

int Renderer2D::AddLayer(int order, DrawFn draw) {
    const int id = nextId_++;
    Layer layer{id, order, std::move(draw)};
    // After every layer of the same order: ties keep the order they were added in.
    auto at = std::upper_bound(layers_.begin(), layers_.end(), order, [](int o, const Layer& l) { return o < l.order; });
    layers_.insert(at, std::move(layer));
    return id;
}

void Renderer2D::RemoveLayer(int id) {
    std::erase_if(layers_, [id](const Layer& l) { return l.id == id; });
}

void Renderer2D::DrawLayers(Batch2D& batch, int width, int height) {
    targetWidth_ = width;
    targetHeight_ = height;
    batch.Begin(width, height);
    // A snapshot of the ids, so layers may add or remove layers while the frame draws.
    std::vector<int> ids;
    ids.reserve(layers_.size());
    for (const Layer& l : layers_) ids.push_back(l.id);
    for (int id : ids) {
        auto it = std::find_if(layers_.begin(), layers_.end(), [id](const Layer& l) { return l.id == id; });
        if (it == layers_.end()) continue;
        DrawFn draw = it->draw;  // a copy: the layer may remove itself while it draws
        if (draw) draw(batch);
    }
    batch.End();
}

void Renderer2D::DrawFrame(int width, int height) {
    if (!glTried_) {
        glTried_ = true;
        gl_ = GlBatch2D::Create();
        // Textures loaded before the window existed get their GPU copies now.
        if (gl_) TextureRegistry::Instance().UploadMissing();
    }
    if (!overlayChecked_) {
        overlayChecked_ = true;
        // Always there, drawn only while shown (a key switches it at run time).
        auto overlay = std::make_shared<FpsOverlay>();
        AddLayer(kDebugOverlayOrder, [this, overlay](Batch2D& batch) { overlay->Draw(batch, targetHeight_); });
    }
    if (!gl_) return;
    DrawLayers(*gl_, width, height);
}

const Texture* Renderer2D::GlyphPage(text::FontSet& fonts, int page) {
    text::GlyphAtlas& atlas = fonts.atlas();
    GlyphTextures& textures = glyphs_[&atlas];
    if (atlas.dirty() || !textures.Page(static_cast<int>(atlas.pages().size()) - 1)) textures.Sync(atlas);
    return textures.Page(page);
}

void Renderer2D::ReleaseGpu() {
    if (gl_) gl_->ReleaseGpu();
    gl_.reset();
    glTried_ = false;  // a later window makes a new batch
    for (auto& [atlas, textures] : glyphs_) textures.ReleaseGpu();
}

Color ToColor(text::Rgba c) {
    return Color{static_cast<float>(c.r) / 255.0f, static_cast<float>(c.g) / 255.0f, static_cast<float>(c.b) / 255.0f,
                 static_cast<float>(c.a) / 255.0f};
}

void DrawText(Batch2D& batch, const text::TextLayout& layout, glm::vec2 origin, const IconSheet* icons,
              text::FontSet* fonts) {
    if (!layout.glyphs.empty()) {
        if (!fonts) fonts = text::FontSet::Default();
        if (fonts) {
            Renderer2D& renderer = Renderer2D::Instance();
            for (const text::GlyphQuad& g : layout.glyphs) {
                if (!g.visible || g.color.a == 0) continue;
                const Texture* page = renderer.GlyphPage(*fonts, g.atlas.page);
                if (!page || page->width <= 0 || page->height <= 0) continue;
                const float tw = static_cast<float>(page->width), th = static_cast<float>(page->height);
                const Rect dest{std::round(origin.x + g.x), std::round(origin.y + g.y), g.w, g.h};
                const Rect uv{static_cast<float>(g.atlas.x) / tw, static_cast<float>(g.atlas.y) / th,
                              static_cast<float>(g.atlas.w) / tw, static_cast<float>(g.atlas.h) / th};
                batch.AlphaQuad(dest, page, uv, ToColor(g.color));
            }
        }
    }
    if (!icons) return;
    for (const text::SpriteQuad& s : layout.sprites) {
        if (!s.visible || s.color.a == 0) continue;
        const Sprite* sprite = icons->Icon(s.index);
        if (!sprite) continue;
        batch.Quad(Rect{origin.x + s.x, origin.y + s.y, s.w, s.h}, sprite->texture, sprite->uv, ToColor(s.color));
    }
}

void ReleaseGpuResources() {
    Renderer2D::Instance().ReleaseGpu();
    TextureRegistry::Instance().ReleaseGpu();
}

}  // namespace engine::render
