// Textures: RGBA images (from pixels or PNG files), single-channel coverage textures for the glyph
// atlas, and a registry of named textures. Without a GL context (headless runs) nothing is
// uploaded: textures keep their size with id 0, so layouts and recorded draws still work.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/batch2d.h"

namespace engine::text {
class GlyphAtlas;
}

namespace engine::render {

enum class TextureFilter : uint8_t {
    Nearest,
    Linear,
    Mipmapped,  // linear with mipmaps: icons drawn far below their authored size stay smooth
};

// True when a GL context is current on this thread.
bool HasGLContext();

// A texture from straight-alpha RGBA8 pixels (`width` × 4 bytes per row, top row first). The GPU
// copy is premultiplied (see gl_batch2d.h).
Texture CreateTexture(int width, int height, const uint8_t* rgba, TextureFilter filter = TextureFilter::Linear);
// A single-channel coverage texture (such as a glyph page), zero-filled when `pixels` is nullptr.
// It samples as (c, c, c, c): white coverage, premultiplied.
Texture CreateCoverageTexture(int width, int height, const uint8_t* pixels = nullptr);
// Replaces `rows` rows of a coverage texture from row `y` on; `pixels` holds `texture.width` bytes per row.
void UpdateCoverageRows(const Texture& texture, int y, int rows, const uint8_t* pixels);
// Reads a PNG (any channel count; converted to RGBA). nullopt with `error` set when it cannot be read.
// Headless, only the size is read.
std::optional<Texture> LoadPngTexture(const std::filesystem::path& file, TextureFilter filter, std::string* error = nullptr);
// Deletes the GPU texture (when there is one and a context is current) and zeroes `texture`.
void DestroyTexture(Texture& texture);

// Marks a solid white, opaque spot of `texture` (normalised coordinates of its centre). A fill drawn
// right after quads of that texture samples the spot instead of starting a new draw call.
void SetWhiteTexel(const Texture* texture, glm::vec2 uv);
void ClearWhiteTexel(const Texture* texture);
// The spot, nullptr when none was marked.
const glm::vec2* WhiteTexel(const Texture* texture);

// Named textures with stable addresses: sprites keep `const Texture*` into it.
class TextureRegistry {
public:
    static TextureRegistry& Instance();
    ~TextureRegistry();

    // The texture of `file` under `name`, loaded on first use; nullptr (logged) when it cannot be
    // read. A texture whose GPU copy was released is uploaded again once a context exists.
    const Texture* Load(const std::string& name, const std::filesystem::path& file,
                        TextureFilter filter = TextureFilter::Linear);
    // Takes `texture` under `name`, destroying the one there before (pointers to it stay valid).
    const Texture* Add(const std::string& name, Texture texture);
    const Texture* Find(const std::string& name) const;
    void Remove(const std::string& name);
    // Deletes every GPU texture (the context is about to go); entries stay with id 0.
    void ReleaseGpu();
    // Uploads again the file textures that have no GPU copy (loaded headless, or released), in
    // place, so pointers held by sprites see them. Does nothing without a context.
    void UploadMissing();

private:
    struct Entry {
        std::unique_ptr<Texture> texture;  // heap-held so its address never moves
        std::filesystem::path file;        // empty for textures added from pixels
        TextureFilter filter = TextureFilter::Linear;
    };
    std::unordered_map<std::string, Entry> entries_;
};

// The GPU copies of a glyph atlas' pages. Each page texture has the page's final (square) size
// from the start, so texture coordinates stay valid while the CPU page grows.
class GlyphTextures {
public:
    ~GlyphTextures();
    // Uploads pages that changed (or were never uploaded) and marks the atlas clean.
    void Sync(text::GlyphAtlas& atlas);
    // The texture of page `page`, nullptr before Sync saw it.
    const Texture* Page(int page) const;
    void ReleaseGpu();

private:
    std::vector<std::unique_ptr<Texture>> pages_;
    std::vector<int> uploadedRows_;
};

}  // namespace engine::render
