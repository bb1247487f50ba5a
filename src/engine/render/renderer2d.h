// The frame's 2D pass: an ordered registry of drawable layers, the GL batch they draw into, the
// glyph atlas textures, and drawing laid-out text.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/batch2d.h"
#include "engine/render/textures.h"
#include "engine/text/font.h"
#include "engine/text/layout.h"

namespace engine::render {

class GlBatch2D;
class IconSheet;

// Orders of the engine's own layers; the interface draws between them.
inline constexpr int kDebugOverlayOrder = 1'000'000;

class Renderer2D {
public:
    using DrawFn = std::function<void(Batch2D&)>;

    static Renderer2D& Instance();
    Renderer2D();
    ~Renderer2D();
    Renderer2D(const Renderer2D&) = delete;
    Renderer2D& operator=(const Renderer2D&) = delete;

    // Adds a layer; lower orders draw first (underneath), equal orders in the order they were
    // added. Returns an id for RemoveLayer. Layers may add or remove layers while they draw:
    // a removed layer does not draw again, an added one draws from the next frame.
    int AddLayer(int order, DrawFn draw);
    void RemoveLayer(int id);
    size_t layerCount() const { return layers_.size(); }

    // Draws every layer into `batch` over a `width` × `height` target, between Begin and End.
    void DrawLayers(Batch2D& batch, int width, int height);
    // The window's 2D pass in the current GL context. On first use it makes the GL batch and adds
    // the frame-rate overlay (drawn while FpsOverlay::Shown()). Without a context it draws nothing.
    void DrawFrame(int width, int height);

    // The texture of a page of `fonts`' glyph atlas, after uploading what changed in the atlas.
    const Texture* GlyphPage(text::FontSet& fonts, int page);

    // The size of the target being drawn (valid while layers draw).
    int targetWidth() const { return targetWidth_; }
    int targetHeight() const { return targetHeight_; }

    GlBatch2D* glBatch() { return gl_.get(); }
    // Deletes the GL batch and glyph textures (the context is about to go).
    void ReleaseGpu();

private:
    struct Layer {
        int id = 0;
        int order = 0;
        DrawFn draw;
    };
    std::vector<Layer> layers_;  // sorted by order, then id
    int nextId_ = 1;
    std::unique_ptr<GlBatch2D> gl_;
    int targetWidth_ = 0, targetHeight_ = 0;
    bool glTried_ = false;
    bool overlayChecked_ = false;
    std::map<const text::GlyphAtlas*, GlyphTextures> glyphs_;
};

// Draws a layout with its top-left corner at `origin`: visible glyphs from the glyph atlas of
// `fonts` (nullptr: the default font set, the one Layout uses too) and visible sprites from
// `icons` (nullptr, or an index the sheet lacks: the sprite is left out). Glyph corners are
// snapped to whole pixels so the atlas maps one to one and text stays sharp.
void DrawText(Batch2D& batch, const text::TextLayout& layout, glm::vec2 origin, const IconSheet* icons,
              text::FontSet* fonts = nullptr);

// The text colour type as the batch's colour.
Color ToColor(text::Rgba c);

// Deletes every GPU object of the 2D renderer and the texture registry. The window calls it before
// it destroys its GL context.
void ReleaseGpuResources();

}  // namespace engine::render
