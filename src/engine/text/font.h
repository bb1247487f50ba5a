// Fonts: the game's faces (FreeType), shaping (HarfBuzz) and the glyph atlas kept as CPU bitmaps.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine::text {

enum class FaceId : uint8_t { Regular = 0, Bold = 1, Fallback = 2 };

struct FontFiles {
    std::string regular;   // Roboto Regular
    std::string bold;      // Roboto Bold
    std::string fallback;  // DejaVu Sans, for characters Roboto lacks
};

// Finds the game's font files: in $TARNVALE_FONT_DIR when set (same file names), else where Debian's
// fonts-roboto-unhinted and fonts-dejavu-core put them. nullopt when one is missing; `missing`
// then names the file that was not found.
std::optional<FontFiles> FindFontFiles(std::string* missing = nullptr);

// A glyph's place in the atlas, in pixels of its page.
struct AtlasRect {
    int page = 0;
    int x = 0, y = 0, w = 0, h = 0;
    bool operator==(const AtlasRect&) const = default;
};

// One single-channel (coverage) bitmap, row-major, `width` bytes per row.
struct AtlasPage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;
    bool dirty = false;  // changed since the renderer last took it
};

// Packs glyph bitmaps into pages with shelves. A page starts short and doubles its height (glyphs
// keep their pixel rectangles) until it is square; then a new page opens.
class GlyphAtlas {
public:
    explicit GlyphAtlas(int pageSize = 1024, int initialHeight = 128);

    // Copies a w×h bitmap (`pitch` bytes per source row) in; nullopt when it is larger than a page.
    std::optional<AtlasRect> Add(int w, int h, const uint8_t* pixels, int pitch);

    const std::vector<AtlasPage>& pages() const { return pages_; }
    // True when any page changed since MarkClean (a renderer uploads, then calls it).
    bool dirty() const;
    void MarkClean();

private:
    struct Shelf {
        int y, height, x;
    };
    struct PageState {
        std::vector<Shelf> shelves;
        int bottom = 0;  // first row below the last shelf
    };
    std::optional<AtlasRect> Place(int page, int w, int h);

    int pageSize_;
    int initialHeight_;
    std::vector<AtlasPage> pages_;
    std::vector<PageState> states_;
};

// Line metrics of a face in em (font units divided by units per em). Descender is negative.
struct FontMetrics {
    float ascender = 0;
    float descender = 0;
    float lineGap = 0;
    float lineHeight() const { return ascender - descender + lineGap; }
};

// A shaped glyph; lengths in em, so one shaping serves every size.
struct ShapedGlyph {
    FaceId face = FaceId::Regular;
    uint32_t glyph = 0;
    uint32_t cluster = 0;  // byte offset of its first character in the shaped text
    float advance = 0;
    float xOffset = 0;
    float yOffset = 0;  // up
};

// A rasterised glyph. `left`/`top` place the bitmap from the pen on the baseline (top is up),
// in pixels of `pixelSize`.
struct GlyphBitmap {
    AtlasRect rect;
    int pixelSize = 0;
    float left = 0;
    float top = 0;
    bool empty = true;  // nothing to draw (space) or it did not fit the atlas
};

// The game's three faces and everything derived from them. Not thread-safe: the main thread uses it.
class FontSet {
public:
    // Loads the files; nullptr (and `error` filled) when one cannot be read or parsed.
    static std::unique_ptr<FontSet> Load(const FontFiles& files, std::string* error = nullptr);
    // The shared set of the system's fonts, loaded on first use; nullptr when they are not installed
    // (logged once).
    static FontSet* Default();

    ~FontSet();
    FontSet(const FontSet&) = delete;
    FontSet& operator=(const FontSet&) = delete;

    // Metrics of the regular face; the layout uses them for every line so lines keep one rhythm.
    const FontMetrics& metrics() const { return metrics_; }

    // Shapes left-to-right UTF-8 text with kerning and ligatures, in the bold or the regular face;
    // characters that face lacks are shaped with the fallback face. Replaces `out`. Results are
    // kept (up to kShapeCacheSize texts, then the cache starts over): labels show the same words
    // again and again, and shaping costs far more than the rest of a layout.
    void Shape(std::string_view utf8, bool bold, std::vector<ShapedGlyph>& out);
    static constexpr size_t kShapeCacheSize = 2048;
    void ClearShapeCache() { shaped_.clear(); }

    // The glyph rasterised at `pixelSize` (1..256), added to the atlas on first use.
    const GlyphBitmap& Glyph(FaceId face, uint32_t glyph, int pixelSize);

    // The face's glyph for a character, 0 when it has none.
    uint32_t GlyphIndex(FaceId face, char32_t cp) const;

    GlyphAtlas& atlas() { return atlas_; }
    const GlyphAtlas& atlas() const { return atlas_; }

private:
    struct Impl;
    explicit FontSet(std::unique_ptr<Impl> impl);
    void ShapeUncached(std::string_view utf8, bool bold, std::vector<ShapedGlyph>& out);

    std::unique_ptr<Impl> impl_;
    FontMetrics metrics_;
    GlyphAtlas atlas_;
    std::unordered_map<uint64_t, GlyphBitmap> glyphs_;
    std::unordered_map<std::string, std::vector<ShapedGlyph>> shaped_;  // key: bold flag + text
    std::string shapeKey_;
};

}  // namespace engine::text
