// Fonts: face loading, HarfBuzz shaping with a fallback face, glyph rasterising and atlas packing.
#include "engine/text/font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/core/log.h"

namespace engine::text {

// ---------------------------------------------------------------------------------------------
// Font files

std::optional<FontFiles> FindFontFiles(std::string* missing) {
    // Ties a file name and its system directory to the FontFiles member that receives the path, so
    // one loop can fill all three fields through the member pointer.
    struct Wanted {
        const char* name;
        const char* systemDir;
        std::string FontFiles::*field;
    };
    static const std::array<Wanted, 3> wanted = {{
        {"Roboto-Regular.ttf", "/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF", &FontFiles::regular},
        {"Roboto-Bold.ttf", "/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF", &FontFiles::bold},
        {"DejaVuSans.ttf", "/usr/share/fonts/truetype/dejavu", &FontFiles::fallback},
    }};
    const char* overrideDir = std::getenv("TARNVALE_FONT_DIR");
    FontFiles files;
    // Each font is looked up on its own, so the override directory may hold only some of the files
    // while the others still come from the system directories.
    for (const Wanted& w : wanted) {
        std::vector<std::filesystem::path> candidates;
        if (overrideDir && *overrideDir) candidates.push_back(std::filesystem::path(overrideDir) / w.name);
        candidates.push_back(std::filesystem::path(w.systemDir) / w.name);
        // With an error_code the check does not throw on a filesystem error: a path that cannot be
        // examined counts as absent and the next candidate is tried.
        std::error_code ec;
        for (const auto& p : candidates) {
            if (std::filesystem::is_regular_file(p, ec)) {
                files.*w.field = p.string();
                break;
            }
        }
        // The search stops at the first font without a file, so `missing` names one file even when
        // several are absent.
        if ((files.*w.field).empty()) {
            if (missing) *missing = w.name;
            return std::nullopt;
        }
    }
    return files;
}

// ---------------------------------------------------------------------------------------------
// Atlas

namespace {
// Place adds the gap on the right and below only, which is enough to part neighbours: a 10×12
// glyph reserves 11×13 pixels.
constexpr int kGlyphGap = 1;  // empty pixels around each glyph so filtering never bleeds
}

// pageSize_ is declared before initialHeight_, so it is already set when the clamp reads it. The
// height must be at least 1 because Place grows a page by doubling, and zero would never grow.
GlyphAtlas::GlyphAtlas(int pageSize, int initialHeight)
    : pageSize_(std::max(16, pageSize)), initialHeight_(std::clamp(initialHeight, 1, pageSize_)) {}

std::optional<AtlasRect> GlyphAtlas::Add(int w, int h, const uint8_t* pixels, int pitch) {
    // The size test includes the gap, so with 1024-pixel pages the largest glyph is 1023×1023.
    // Anything that passes is sure to fit on a fresh page, because Place can grow that page to its
    // full height.
    if (w <= 0 || h <= 0 || w + kGlyphGap > pageSize_ || h + kGlyphGap > pageSize_) return std::nullopt;
    std::optional<AtlasRect> rect;
    // Earlier pages may still have room for a smaller glyph.
    for (size_t p = 0; p < pages_.size() && !rect; ++p) rect = Place(static_cast<int>(p), w, h);
    if (!rect) {
        AtlasPage page;
        page.width = pageSize_;
        page.height = initialHeight_;
        page.pixels.assign(static_cast<size_t>(page.width) * static_cast<size_t>(page.height), 0);
        pages_.push_back(std::move(page));
        // pages_ and states_ run in parallel: Place uses one index for both, so each new page
        // needs its state before Place is called.
        states_.emplace_back();
        rect = Place(static_cast<int>(pages_.size()) - 1, w, h);
        if (!rect) return std::nullopt;
    }
    // The reference is taken only after placing, since adding a page can move the elements of
    // pages_ and growing one reallocates its pixels.
    AtlasPage& page = pages_[static_cast<size_t>(rect->page)];
    for (int row = 0; row < h; ++row) {
        // Rows are copied one by one because source and page have different strides. The pitch may
        // be negative, in which case `pixels` must point at the top row and each step goes
        // backwards in memory, hence the signed offset.
        std::memcpy(&page.pixels[static_cast<size_t>(rect->y + row) * static_cast<size_t>(page.width) +
                                 static_cast<size_t>(rect->x)],
                    pixels + static_cast<ptrdiff_t>(row) * pitch, static_cast<size_t>(w));
    }
    page.dirty = true;
    return rect;
}

// Finds room for one bitmap on the given page and reserves it without writing pixels. It tries the
// existing shelves first, then opens a new shelf at the bottom, growing the page if needed.
// nullopt means this page is full for that size, and Add moves on to another.
std::optional<AtlasRect> GlyphAtlas::Place(int pageIndex, int w, int h) {
    AtlasPage& page = pages_[static_cast<size_t>(pageIndex)];
    PageState& state = states_[static_cast<size_t>(pageIndex)];
    const int needW = w + kGlyphGap, needH = h + kGlyphGap;
    // The lowest shelf that takes the glyph without wasting more than a third of its height.
    Shelf* best = nullptr;
    for (Shelf& s : state.shelves) {
        // The height rule in numbers: a glyph needing 20 rows accepts shelves from 20 to 30 rows
        // high. A higher shelf is left for bigger glyphs, and among those that match the least
        // high one wins.
        if (s.height >= needH && s.height * 2 <= needH * 3 && s.x + needW <= page.width &&
            (!best || s.height < best->height))
            best = &s;
    }
    if (!best) {
        // The limit is the full page size, not the current height, because the page can still grow
        // up to it.
        if (state.bottom + needH > pageSize_) return std::nullopt;
        while (state.bottom + needH > page.height) {
            // Rows are whole, so growing keeps every pixel where it was.
            page.height = std::min(page.height * 2, pageSize_);
            // The width never changes, so a pixel's offset, y * width + x, stays valid after the
            // resize and rectangles already handed out remain correct. New rows are zero, meaning
            // no coverage.
            page.pixels.resize(static_cast<size_t>(page.width) * static_cast<size_t>(page.height), 0);
            page.dirty = true;
        }
        // A shelf keeps the height of the glyph that opened it. `best` is taken after the push,
        // which may have moved the earlier shelves.
        state.shelves.push_back({state.bottom, needH, 0});
        state.bottom += needH;
        best = &state.shelves.back();
    }
    AtlasRect r{pageIndex, best->x, best->y, w, h};
    // Shelves fill from left to right and space is never given back.
    best->x += needW;
    return r;
}

bool GlyphAtlas::dirty() const {
    return std::any_of(pages_.begin(), pages_.end(), [](const AtlasPage& p) { return p.dirty; });
}

void GlyphAtlas::MarkClean() {
    for (AtlasPage& p : pages_) p.dirty = false;
}

// ---------------------------------------------------------------------------------------------
// Faces

namespace {

// One opened font, held by FreeType for rasterising and by HarfBuzz for shaping. Copying is
// disabled because the destructor releases raw handles, and a copy would release them twice.
struct Face {
    std::vector<unsigned char> data;  // the file; FreeType and HarfBuzz both read from it
    FT_Face ft = nullptr;
    hb_blob_t* blob = nullptr;
    hb_face_t* hbFace = nullptr;
    hb_font_t* hbFont = nullptr;  // scaled to units per em, so positions come out in font units
    float upem = 1;
    // Zero matches no size that Glyph asks for, since it clamps to at least 1, so the first
    // request sets the FreeType size.
    int currentPixelSize = 0;

    Face() = default;
    Face(const Face&) = delete;
    Face& operator=(const Face&) = delete;
    // The handles go before `data`, which as a member is destroyed only after this body has run.
    // Both libraries read the file bytes in place, so the bytes must outlive them.
    ~Face() {
        if (hbFont) hb_font_destroy(hbFont);
        if (hbFace) hb_face_destroy(hbFace);
        if (blob) hb_blob_destroy(blob);
        if (ft) FT_Done_Face(ft);
    }
};

bool ReadFile(const std::string& path, std::vector<unsigned char>& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // An empty file counts as a failure, so Open never passes an empty buffer to the font
    // libraries.
    return !in.bad() && !out.empty();
}

}  // namespace

struct FontSet::Impl {
    FT_Library library = nullptr;
    std::array<std::unique_ptr<Face>, 3> faces;
    hb_buffer_t* buffer = nullptr;
    hb_buffer_t* fallbackBuffer = nullptr;

    ~Impl() {
        if (buffer) hb_buffer_destroy(buffer);
        if (fallbackBuffer) hb_buffer_destroy(fallbackBuffer);
        for (auto& f : faces) f.reset();  // faces before the library
        if (library) FT_Done_FreeType(library);
    }

    // Does not check for null: Load returns a FontSet only after all three faces have opened.
    Face& face(FaceId id) { return *faces[static_cast<size_t>(id)]; }

    bool Open(FaceId id, const std::string& path, std::string* error) {
        auto f = std::make_unique<Face>();
        if (!ReadFile(path, f->data)) {
            if (error) *error = "cannot read font " + path;
            return false;
        }
        if (FT_New_Memory_Face(library, f->data.data(), static_cast<FT_Long>(f->data.size()), 0, &f->ft) != 0 ||
            !FT_IS_SCALABLE(f->ft) || f->ft->units_per_EM == 0) {
            f->ft = nullptr;
            if (error) *error = "not a usable font: " + path;
            return false;
        }
        // Read-only mode makes HarfBuzz use the bytes without copying them. Moving the unique_ptr
        // into `faces` below does not move the Face or its data, so the pointers stay good.
        f->blob = hb_blob_create(reinterpret_cast<const char*>(f->data.data()),
                                 static_cast<unsigned>(f->data.size()), HB_MEMORY_MODE_READONLY, nullptr, nullptr);
        f->hbFace = hb_face_create(f->blob, 0);
        f->hbFont = hb_font_create(f->hbFace);
        f->upem = static_cast<float>(f->ft->units_per_EM);
        // With the scale equal to units per em, positions come out in font units: at 2048 units
        // per em an advance of 1024 becomes 0.5 em in Append.
        hb_font_set_scale(f->hbFont, f->ft->units_per_EM, f->ft->units_per_EM);
        faces[static_cast<size_t>(id)] = std::move(f);
        return true;
    }

    // Shapes bytes [start, start+length) of `text` (the rest is context) into `buf`.
    void ShapeInto(hb_buffer_t* buf, Face& f, std::string_view text, unsigned start, unsigned length) {
        hb_buffer_clear_contents(buf);
        // Passing the whole text with a range lets HarfBuzz see the neighbouring characters, and
        // makes cluster values byte offsets into the whole text. Glyphs reshaped with the fallback
        // face therefore need no correction of their clusters.
        hb_buffer_add_utf8(buf, text.data(), static_cast<int>(text.size()), start, static_cast<int>(length));
        // Clearing the buffer also dropped its script and language, so they are guessed for each
        // text. The direction is set afterwards to override the guessed one.
        hb_buffer_guess_segment_properties(buf);
        // The layout places glyphs left to right; the game's languages are all written that way.
        hb_buffer_set_direction(buf, HB_DIRECTION_LTR);
        hb_shape(f.hbFont, buf, nullptr, 0);
    }

    static void Append(hb_buffer_t* buf, FaceId id, float upem, std::vector<ShapedGlyph>& out) {
        unsigned n = 0;
        const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buf, &n);
        const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buf, nullptr);
        const float inv = 1.0f / upem;
        for (unsigned i = 0; i < n; ++i) {
            out.push_back({id, info[i].codepoint, info[i].cluster, static_cast<float>(pos[i].x_advance) * inv,
                           static_cast<float>(pos[i].x_offset) * inv, static_cast<float>(pos[i].y_offset) * inv});
        }
    }
};

FontSet::FontSet(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
FontSet::~FontSet() = default;

std::unique_ptr<FontSet> FontSet::Load(const FontFiles& files, std::string* error) {
    auto impl = std::make_unique<Impl>();
    if (FT_Init_FreeType(&impl->library) != 0) {
        // Keeps the destructor from shutting down a library that never started.
        impl->library = nullptr;
        if (error) *error = "FreeType did not start";
        return nullptr;
    }
    if (!impl->Open(FaceId::Regular, files.regular, error) || !impl->Open(FaceId::Bold, files.bold, error) ||
        !impl->Open(FaceId::Fallback, files.fallback, error))
        return nullptr;
    impl->buffer = hb_buffer_create();
    impl->fallbackBuffer = hb_buffer_create();

    std::unique_ptr<FontSet> set(new FontSet(std::move(impl)));
    const FT_Face regular = set->impl_->face(FaceId::Regular).ft;
    const float upem = static_cast<float>(regular->units_per_EM);
    set->metrics_.ascender = static_cast<float>(regular->ascender) / upem;
    set->metrics_.descender = static_cast<float>(regular->descender) / upem;
    // The descender is negative, so adding it subtracts its depth: height 2400, ascender 1900 and
    // descender -400 leave a gap of 100 units.
    set->metrics_.lineGap = static_cast<float>(regular->height - regular->ascender + regular->descender) / upem;
    return set;
}

FontSet* FontSet::Default() {
    static std::unique_ptr<FontSet> instance;
    static bool tried = false;
    if (!tried) {
        // Set before the attempt, so a failure is logged once and later calls return null without
        // searching the disk again.
        tried = true;
        std::string problem;
        // `problem` holds a file name when the search fails and a full message when Load fails,
        // which is why there are two log lines.
        if (auto files = FindFontFiles(&problem)) {
            instance = Load(*files, &problem);
            if (!instance) Log("Text: fonts not loaded: " + problem);
        } else {
            Log("Text: font not found: " + problem);
        }
    }
    return instance.get();
}

void FontSet::Shape(std::string_view utf8, bool bold, std::vector<ShapedGlyph>& out) {
    out.clear();
    if (utf8.empty()) return;
    // The first character keeps bold and regular results for the same text apart. The key is a
    // member so that its storage is reused from call to call.
    shapeKey_.assign(1, bold ? 'b' : 'r');
    shapeKey_.append(utf8);
    if (auto it = shaped_.find(shapeKey_); it != shaped_.end()) {
        out = it->second;
        return;
    }
    ShapeUncached(utf8, bold, out);
    // Emptying the whole cache at the limit needs no record of use; the texts still shown are
    // shaped again on their next call.
    if (shaped_.size() >= kShapeCacheSize) shaped_.clear();
    shaped_.emplace(shapeKey_, out);
}

// Shapes the text with the primary face, then walks the result and replaces each stretch of
// missing glyphs with fallback glyphs. Appending in walk order keeps the clusters rising, which
// the layout relies on.
void FontSet::ShapeUncached(std::string_view utf8, bool bold, std::vector<ShapedGlyph>& out) {
    const FaceId primaryId = bold ? FaceId::Bold : FaceId::Regular;
    Face& primary = impl_->face(primaryId);
    const auto textLength = static_cast<unsigned>(utf8.size());
    impl_->ShapeInto(impl_->buffer, primary, utf8, 0, textLength);

    unsigned n = 0;
    const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(impl_->buffer, &n);
    const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(impl_->buffer, nullptr);
    const float inv = 1.0f / primary.upem;
    Face& fallback = impl_->face(FaceId::Fallback);
    unsigned i = 0;
    while (i < n) {
        // After shaping, `codepoint` holds a glyph index, and 0 is the missing-glyph entry.
        if (info[i].codepoint != 0) {
            out.push_back({primaryId, info[i].codepoint, info[i].cluster, static_cast<float>(pos[i].x_advance) * inv,
                           static_cast<float>(pos[i].x_offset) * inv, static_cast<float>(pos[i].y_offset) * inv});
            ++i;
            continue;
        }
        // A stretch the primary face cannot show: shape those bytes again with the fallback face.
        unsigned j = i;
        while (j < n && info[j].codepoint == 0) ++j;
        // The stretch runs to the cluster of the next glyph that was found. In "a→b" with the
        // arrow missing, the clusters are 0, 1 and 4, so bytes 1 to 4 are shaped again.
        const unsigned start = info[i].cluster;
        const unsigned end = j < n ? info[j].cluster : textLength;
        // A second buffer is needed because `info` and `pos` still point into the first one.
        impl_->ShapeInto(impl_->fallbackBuffer, fallback, utf8, start, end - start);
        unsigned fn = 0;
        const hb_glyph_info_t* finfo = hb_buffer_get_glyph_infos(impl_->fallbackBuffer, &fn);
        bool anyFound = false;
        for (unsigned k = 0; k < fn; ++k) anyFound = anyFound || finfo[k].codepoint != 0;
        // One glyph found is enough to take the whole stretch from the fallback face, including
        // its own boxes for characters it lacks too.
        if (anyFound) {
            Impl::Append(impl_->fallbackBuffer, FaceId::Fallback, fallback.upem, out);
        } else {
            // Neither face has it: keep the primary face's missing-glyph box.
            for (unsigned k = i; k < j; ++k)
                out.push_back({primaryId, 0, info[k].cluster, static_cast<float>(pos[k].x_advance) * inv,
                               static_cast<float>(pos[k].x_offset) * inv, static_cast<float>(pos[k].y_offset) * inv});
        }
        i = j;
    }
}

uint32_t FontSet::GlyphIndex(FaceId face, char32_t cp) const {
    return FT_Get_Char_Index(impl_->face(face).ft, cp);
}

const GlyphBitmap& FontSet::Glyph(FaceId faceId, uint32_t glyph, int pixelSize) {
    pixelSize = std::clamp(pixelSize, 1, 256);
    // Face, size and glyph occupy separate bits: bold, 20 px, glyph 5 gives 0x0100001400000005.
    // The clamp keeps the size well below bit 56.
    const uint64_t key = (static_cast<uint64_t>(faceId) << 56) | (static_cast<uint64_t>(pixelSize) << 32) | glyph;
    auto it = glyphs_.find(key);
    if (it != glyphs_.end()) return it->second;

    GlyphBitmap result;
    result.pixelSize = pixelSize;
    Face& face = impl_->face(faceId);
    // The size is state of the FreeType face, so it is set again only when it differs from the
    // last request.
    if (face.currentPixelSize != pixelSize) {
        FT_Set_Pixel_Sizes(face.ft, 0, static_cast<FT_UInt>(pixelSize));
        face.currentPixelSize = pixelSize;
    }
    // No hinting: the font is unhinted, and outlines then match the shaper's linear advances.
    if (FT_Load_Glyph(face.ft, glyph, FT_LOAD_RENDER | FT_LOAD_NO_HINTING) == 0) {
        const FT_GlyphSlot slot = face.ft->glyph;
        const FT_Bitmap& bm = slot->bitmap;
        if (bm.width > 0 && bm.rows > 0 && bm.pixel_mode == FT_PIXEL_MODE_GRAY) {
            // A negative pitch means the rows are stored bottom-up.
            const uint8_t* first = bm.pitch >= 0 ? bm.buffer : bm.buffer - bm.pitch * static_cast<int>(bm.rows - 1);
            // The bitmap is copied at once because the next FT_Load_Glyph on this face overwrites
            // the slot.
            if (auto rect = atlas_.Add(static_cast<int>(bm.width), static_cast<int>(bm.rows), first, bm.pitch)) {
                result.rect = *rect;
                result.left = static_cast<float>(slot->bitmap_left);
                result.top = static_cast<float>(slot->bitmap_top);
                result.empty = false;
            } else {
                Log("Text: glyph too large for the atlas at " + std::to_string(pixelSize) + " px");
            }
        }
    }
    // Empty results are stored too, so a space or a glyph that failed is not tried again, nor its
    // failure logged again, at that size. References into an unordered_map survive later
    // insertions, so the returned one stays valid as more glyphs are added.
    return glyphs_.emplace(key, result).first->second;
}

}  // namespace engine::text
