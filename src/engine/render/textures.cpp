// Texture uploads through GL, PNG decoding through stb_image, and the named registry.
#include "engine/render/textures.h"

#include <SDL.h>
#include <epoxy/gl.h>
#include <stb_image.h>

#include <algorithm>

#include "engine/core/log.h"
#include "engine/text/font.h"

namespace engine::render {

namespace {

// Logged once per process: a headless run creates many textures and one line says it all.
bool UploadPossible() {
    if (HasGLContext()) return true;
    static bool logged = false;
    if (!logged) {
        logged = true;
        Log("Render: no GL context; textures keep their size but are not uploaded");
    }
    return false;
}

void SetFilter(TextureFilter filter) {
    // Magnification has no mipmap modes in GL, so Mipmapped falls back to linear here.
    const GLint mag = filter == TextureFilter::Nearest ? GL_NEAREST : GL_LINEAR;
    const GLint min = filter == TextureFilter::Nearest    ? GL_NEAREST
                      : filter == TextureFilter::Mipmapped ? GL_LINEAR_MIPMAP_LINEAR
                                                           : GL_LINEAR;
    // These calls act on whichever texture is bound, so the caller binds its own first.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min);
    // Clamping stops linear filtering at one edge from blending in texels from the opposite edge.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

// The upper limit also bounds the buffers sized from these numbers: 16384 x 16384 x 4 bytes is 1
// GiB.
bool ValidSize(int width, int height) { return width > 0 && height > 0 && width <= 16384 && height <= 16384; }

// Every smaller level of the bound texture, each the 2 × 2 average of the one above (premultiplied
// colours, so the average is right). Made here rather than by glGenerateMipmap, which costs a
// software rasteriser a shader compile at launch.
void UploadMipLevels(std::vector<uint8_t> level, int width, int height) {
    // Level 0 is already uploaded by the caller, so the first level made here is 1. An 8x2 image
    // gives 4x1, 2x1 and 1x1 as levels 1 to 3.
    int lod = 0;
    while (width > 1 || height > 1) {
        const int w = std::max(1, width / 2), h = std::max(1, height / 2);
        std::vector<uint8_t> next(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
        for (int y = 0; y < h; ++y) {
            // The clamp matters once a side has shrunk to 1: with height 1, y0 and y1 are both 0,
            // so the row counts twice and dividing by 4 is still right.
            const int y0 = std::min(2 * y, height - 1), y1 = std::min(2 * y + 1, height - 1);
            for (int x = 0; x < w; ++x) {
                const int x0 = std::min(2 * x, width - 1), x1 = std::min(2 * x + 1, width - 1);
                const auto at = [&](int px, int py, int c) {
                    return static_cast<unsigned>(level[(static_cast<size_t>(py) * static_cast<size_t>(width) + static_cast<size_t>(px)) * 4 + static_cast<size_t>(c)]);
                };
                // Adding 2 before the division rounds to nearest: 10, 11, 11, 11 sum to 43, and 45
                // / 4 gives 11, where 43 / 4 would give 10.
                for (int c = 0; c < 4; ++c)
                    next[(static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4 + static_cast<size_t>(c)] =
                        static_cast<uint8_t>((at(x0, y0, c) + at(x1, y0, c) + at(x0, y1, c) + at(x1, y1, c) + 2) / 4);
            }
        }
        // The new level becomes the source of the next one, so width and height must change along
        // with it.
        level = std::move(next);
        width = w;
        height = h;
        glTexImage2D(GL_TEXTURE_2D, ++lod, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, level.data());
    }
    // GL treats a mipmapped texture as incomplete if levels up to its maximum are absent, so the
    // maximum is set to the last one uploaded.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, lod);
}

}  // namespace

bool HasGLContext() { return SDL_GL_GetCurrentContext() != nullptr; }

Texture CreateTexture(int width, int height, const uint8_t* rgba, TextureFilter filter) {
    Texture t;
    // A rejected size returns the default Texture, without id or size.
    if (!ValidSize(width, height)) return t;
    t.width = width;
    t.height = height;
    // The size is set before this check, so a headless texture still carries it.
    if (!UploadPossible()) return t;
    // Premultiplied on the way up, so filtering never drags the colour of transparent pixels in.
    std::vector<uint8_t> pm(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
    // Without pixels the buffer stays zero, which is fully transparent.
    if (rgba) {
        for (size_t i = 0; i < pm.size(); i += 4) {
            const unsigned a = rgba[i + 3];
            // Adding 127 rounds to nearest. Colour 200 at alpha 128 gives 25727 / 255 = 100, and
            // at alpha 255 it stays 200.
            for (size_t c = 0; c < 3; ++c) pm[i + c] = static_cast<uint8_t>((rgba[i + c] * a + 127) / 255);
            pm[i + 3] = static_cast<uint8_t>(a);
        }
    }
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pm.data());
    SetFilter(filter);
    // The buffer can be moved away because glTexImage2D has already copied it. The levels are
    // averaged from these premultiplied bytes, not from the caller's straight-alpha ones.
    if (filter == TextureFilter::Mipmapped) UploadMipLevels(std::move(pm), width, height);
    t.id = id;
    return t;
}

Texture CreateCoverageTexture(int width, int height, const uint8_t* pixels) {
    Texture t;
    if (!ValidSize(width, height)) return t;
    t.width = width;
    t.height = height;
    if (!UploadPossible()) return t;
    // Declared outside the branch so that the zeros outlive it: pixels may point into them until
    // the upload.
    std::vector<uint8_t> zeros;
    if (!pixels) {
        zeros.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
        pixels = zeros.data();
    }
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    // Rows are one byte per texel and tightly packed. With GL's default alignment of 4, a width of
    // 5 would be read as 8 bytes per row.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, width, height, 0, GL_RED, GL_UNSIGNED_BYTE, pixels);
    SetFilter(TextureFilter::Linear);
    // Coverage reads as premultiplied white, so one shader path draws glyphs and images.
    const GLint swizzle[4] = {GL_RED, GL_RED, GL_RED, GL_RED};
    // The four swizzle enums are consecutive, so adding i steps through red, green, blue and
    // alpha.
    for (int i = 0; i < 4; ++i) glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R + i, swizzle[i]);
    t.id = id;
    return t;
}

void UpdateCoverageRows(const Texture& texture, int y, int rows, const uint8_t* pixels) {
    if (texture.id == 0 || !pixels || !HasGLContext()) return;
    y = std::clamp(y, 0, texture.height);
    // Rows past the bottom are cut off: 10 rows from row 60 of a 64-row texture become 4.
    rows = std::clamp(rows, 0, texture.height - y);
    if (rows == 0) return;
    glBindTexture(GL_TEXTURE_2D, texture.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, y, texture.width, rows, GL_RED, GL_UNSIGNED_BYTE, pixels);
}

std::optional<Texture> LoadPngTexture(const std::filesystem::path& file, TextureFilter filter, std::string* error) {
    int w = 0, h = 0, channels = 0;
    if (!HasGLContext()) {
        // stbi_info gets the dimensions without decoding the pixels.
        if (!stbi_info(file.c_str(), &w, &h, &channels) || !ValidSize(w, h)) {
            if (error) *error = "cannot read the image " + file.string();
            return std::nullopt;
        }
        return CreateTexture(w, h, nullptr, filter);  // size only; logs the missing context once
    }
    // The final 4 forces RGBA output; channels receives the file's own count and is not used
    // afterwards.
    unsigned char* pixels = stbi_load(file.c_str(), &w, &h, &channels, 4);
    if (!pixels || !ValidSize(w, h)) {
        // stb_image has a failure reason only when decoding failed, so an image refused for its
        // size is reported without one.
        if (error) *error = "cannot read the image " + file.string() + (pixels ? "" : std::string(": ") + stbi_failure_reason());
        stbi_image_free(pixels);
        return std::nullopt;
    }
    Texture t = CreateTexture(w, h, pixels, filter);
    // CreateTexture keeps no pointer to the pixels, so they can be freed at once.
    stbi_image_free(pixels);
    return t;
}

void DestroyTexture(Texture& texture) {
    if (texture.id != 0 && HasGLContext()) {
        const GLuint id = texture.id;
        glDeleteTextures(1, &id);
    }
    // Resetting the whole struct makes a second call harmless, but it also clears the size; the
    // ReleaseGpu methods save and restore it for that reason.
    texture = Texture{};
}

namespace {
// Spots are keyed by texture address, not GL id, so they survive a release and a new upload in
// place.
std::unordered_map<const Texture*, glm::vec2>& WhiteTexels() {
    static std::unordered_map<const Texture*, glm::vec2> texels;
    return texels;
}
}  // namespace

void SetWhiteTexel(const Texture* texture, glm::vec2 uv) {
    if (texture) WhiteTexels()[texture] = uv;
}

void ClearWhiteTexel(const Texture* texture) { WhiteTexels().erase(texture); }

// The pointer refers into the map and is valid until that texture's spot is cleared.
const glm::vec2* WhiteTexel(const Texture* texture) {
    auto& texels = WhiteTexels();
    auto it = texels.find(texture);
    return it == texels.end() ? nullptr : &it->second;
}

// ---------------------------------------------------------------------------------------------
// Registry

TextureRegistry& TextureRegistry::Instance() {
    static TextureRegistry registry;
    return registry;
}

TextureRegistry::~TextureRegistry() { ReleaseGpu(); }

const Texture* TextureRegistry::Load(const std::string& name, const std::filesystem::path& file, TextureFilter filter) {
    auto it = entries_.find(name);
    // An existing entry is returned as it is when it has a GPU copy, when it has no file to reload
    // from, or when no context exists to upload to. Otherwise the file is read again. The name
    // alone decides the match, so a different file or filter is ignored in these cases.
    if (it != entries_.end() && (it->second.texture->id != 0 || it->second.file.empty() || !HasGLContext()))
        return it->second.texture.get();
    std::string error;
    std::optional<Texture> loaded = LoadPngTexture(file, filter, &error);
    if (!loaded) {
        Log("Render: " + error);
        // If a reload fails, the old entry is still returned with its size, and sprites pointing
        // to it keep working.
        return it != entries_.end() ? it->second.texture.get() : nullptr;
    }
    if (it == entries_.end()) it = entries_.emplace(name, Entry{std::make_unique<Texture>(), {}, filter}).first;
    // The old texture is destroyed and the new one written into the same object, so pointers
    // handed out earlier see the replacement.
    DestroyTexture(*it->second.texture);
    *it->second.texture = *loaded;
    it->second.file = file;
    it->second.filter = filter;
    return it->second.texture.get();
}

const Texture* TextureRegistry::Add(const std::string& name, Texture texture) {
    auto it = entries_.find(name);
    if (it == entries_.end()) it = entries_.emplace(name, Entry{std::make_unique<Texture>(), {}, TextureFilter::Linear}).first;
    DestroyTexture(*it->second.texture);
    *it->second.texture = texture;
    // An empty file marks a texture made from pixels: Load returns it unchanged and UploadMissing
    // skips it.
    it->second.file.clear();
    return it->second.texture.get();
}

const Texture* TextureRegistry::Find(const std::string& name) const {
    auto it = entries_.find(name);
    return it == entries_.end() ? nullptr : it->second.texture.get();
}

void TextureRegistry::Remove(const std::string& name) {
    auto it = entries_.find(name);
    if (it == entries_.end()) return;
    // The spot must go before the Texture is freed, or a later texture allocated at the same
    // address would inherit it.
    ClearWhiteTexel(it->second.texture.get());
    DestroyTexture(*it->second.texture);
    entries_.erase(it);
}

void TextureRegistry::ReleaseGpu() {
    for (auto& [name, entry] : entries_) {
        const int w = entry.texture->width, h = entry.texture->height;
        DestroyTexture(*entry.texture);
        entry.texture->width = w;  // sizes stay: layouts and headless draws still use them
        entry.texture->height = h;
    }
}

void TextureRegistry::UploadMissing() {
    if (!HasGLContext()) return;
    for (auto& [name, entry] : entries_) {
        if (entry.texture->id != 0 || entry.file.empty()) continue;
        std::string error;
        // Plain assignment is enough, since only entries with id 0 get here and there is no GPU
        // texture to delete. On failure the entry keeps its old size.
        if (std::optional<Texture> loaded = LoadPngTexture(entry.file, entry.filter, &error)) *entry.texture = *loaded;
        else Log("Render: " + error);
    }
}

// ---------------------------------------------------------------------------------------------
// Glyph pages

GlyphTextures::~GlyphTextures() { ReleaseGpu(); }

void GlyphTextures::Sync(text::GlyphAtlas& atlas) {
    const auto& pages = atlas.pages();
    const bool upload = HasGLContext();
    for (size_t p = 0; p < pages.size(); ++p) {
        const text::AtlasPage& page = pages[p];
        if (p >= pages_.size()) {
            // Pages grow in height until square: allocate the square at once.
            pages_.push_back(std::make_unique<Texture>(CreateCoverageTexture(page.width, std::max(page.width, page.height))));
            // Both vectors grow together, so index p refers to the same page in each.
            uploadedRows_.push_back(0);
        }
        Texture& t = *pages_[p];
        if (upload && t.id == 0 && t.width > 0) {  // released earlier, or made before a context existed
            t = CreateCoverageTexture(page.width, std::max(page.width, page.height));
            // The new texture is blank, so the count returns to 0 and the page is uploaded below
            // even if it is not dirty.
            uploadedRows_[p] = 0;
        }
        // Headless pages stop here. With a GPU copy, a page is skipped only if it is clean and has
        // not grown: 128 rows uploaded against a height of 256 still uploads.
        if (t.id == 0 || (!page.dirty && uploadedRows_[p] >= page.height)) continue;
        // The whole page is sent from row 0, not just the changed part.
        UpdateCoverageRows(t, 0, page.height, page.pixels.data());
        uploadedRows_[p] = page.height;
    }
    // Headless, the atlas stays dirty, so its pages are still seen as changed once a context
    // exists.
    if (upload) atlas.MarkClean();
}

const Texture* GlyphTextures::Page(int page) const {
    if (page < 0 || static_cast<size_t>(page) >= pages_.size()) return nullptr;
    return pages_[static_cast<size_t>(page)].get();
}

void GlyphTextures::ReleaseGpu() {
    for (auto& t : pages_) {
        const int w = t->width, h = t->height;
        DestroyTexture(*t);
        t->width = w;
        t->height = h;
    }
    // The sizes kept above and the zero counts let the next Sync with a context recreate and
    // refill each page.
    std::fill(uploadedRows_.begin(), uploadedRows_.end(), 0);
}

}  // namespace engine::render
