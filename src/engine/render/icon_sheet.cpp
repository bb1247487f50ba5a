// Reading the icon sheet's description and image.
#include "engine/render/icon_sheet.h"

#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/assets/asset_path.h"
#include "engine/assets/assets.h"
#include "engine/core/log.h"
#include "engine/render/textures.h"

namespace engine::render {

namespace {

// Rect [x, y, w, h] in pixels, checked against the image.
Sprite ReadSprite(const JsonReader& item, const Texture* texture) {
    // The caller passes a loaded texture, because the rectangle is checked against its size and
    // divided by it. Nothing returns after a Fail call here: the lines below rely on it throwing,
    // and Load catches the ContentError.
    const JsonReader rect = item["rect"];
    if (rect.Size() != 4) rect.Fail("expected [x, y, width, height]");
    const int x = rect[0].As<int32_t>(), y = rect[1].As<int32_t>(), w = rect[2].As<int32_t>(), h = rect[3].As<int32_t>();
    if (x < 0 || y < 0 || w <= 0 || h <= 0 || x + w > texture->width || y + h > texture->height)
        rect.Fail("rectangle outside the " + std::to_string(texture->width) + "x" + std::to_string(texture->height) + " image");
    Sprite s;
    s.texture = texture;
    const float tw = static_cast<float>(texture->width), th = static_cast<float>(texture->height);
    // Texture coordinates are fractions of the whole image, with a size rather than a far corner
    // in the last two places. For example, [64, 32, 32, 32] in a 256x128 image becomes (0.25,
    // 0.25, 0.125, 0.25).
    s.uv = Rect{static_cast<float>(x) / tw, static_cast<float>(y) / th, static_cast<float>(w) / tw, static_cast<float>(h) / th};
    if (item.Has("border")) {
        const JsonReader b = item["border"];
        if (b.Size() != 4) b.Fail("expected [left, top, right, bottom]");
        // The vector holds left, top, right, bottom in x, y, z, w, and stays in pixels, unlike uv.
        // Opposite edges may meet but not overlap: 8 + 8 passes on a sprite 16 wide, 8 + 9 fails.
        const glm::vec4 border(b[0].As<int32_t>(), b[1].As<int32_t>(), b[2].As<int32_t>(), b[3].As<int32_t>());
        if (border.x < 0 || border.y < 0 || border.z < 0 || border.w < 0 || border.x + border.z > static_cast<float>(w) ||
            border.y + border.w > static_cast<float>(h))
            b.Fail("border larger than the sprite");
        s.border = border;
    }
    return s;
}

}  // namespace

std::unique_ptr<IconSheet> IconSheet::Load(const std::filesystem::path& description, const std::filesystem::path& image,
                                           std::string* error) {
    // Returning a bare nullptr lets each failing path convert straight to the empty unique_ptr
    // that Load returns.
    auto fail = [&](const std::string& message) {
        if (error) *error = message;
        return nullptr;
    };
    std::ifstream in(description, std::ios::binary);
    if (!in) return fail("cannot read " + description.string());
    // The last argument turns parse exceptions off, so bad JSON comes back as a discarded value,
    // tested next.
    const nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
    if (doc.is_discarded()) return fail(description.string() + ": not valid JSON");

    // Icons are minified far below their drawn size in text: mipmaps keep them smooth.
    const Texture* texture = TextureRegistry::Instance().Load("icons:" + image.string(), image, TextureFilter::Mipmapped);
    // The image must be loaded before the entries are read, since ReadSprite needs its size. A
    // headless load still supplies the size, so the checks run there too.
    if (!texture) return fail("cannot read " + image.string());

    // The constructor is private, which rules out make_unique.
    std::unique_ptr<IconSheet> sheet(new IconSheet());
    sheet->texture_ = texture;
    try {
        const JsonReader root(doc, description.string());
        for (const JsonReader& item : root["icons"].Items()) {
            const int index = item.Get<int32_t>("index");
            if (index < 0) item["index"].Fail("expected an index of 0 or more");
            // Tested before the insert, because operator[] would silently replace the earlier
            // icon.
            if (sheet->icons_.count(index)) item["index"].Fail("index " + std::to_string(index) + " appears twice");
            const Sprite sprite = ReadSprite(item, texture);
            sheet->icons_[index] = sprite;
            // Each icon is stored in both maps, so Icon and Find return separate but equal copies.
            sheet->named_[item.Get<std::string>("name")] = sprite;
        }
        // This section is optional. It is read after the icons so that a sprite reusing an icon's
        // name is caught as a duplicate.
        if (root.Has("sprites"))
            for (const JsonReader& item : root["sprites"].Items()) {
                const std::string name = item.Get<std::string>("name");
                if (sheet->named_.count(name)) item["name"].Fail("name " + name + " appears twice");
                sheet->named_[name] = ReadSprite(item, texture);
            }
    } catch (const ContentError& e) {
        // The half-filled sheet is destroyed on this return; the texture stays in the registry,
        // which owns it.
        return fail(e.what());
    }
    // The centre is the point farthest from neighbouring sprites, so filtering is least likely to
    // blend their colours into a fill.
    if (const Sprite* white = sheet->Find("White")) SetWhiteTexel(texture, white->uv.center());
    return sheet;
}

const IconSheet* IconSheet::Default() {
    // A failed load is remembered as well: the static then holds nullptr and later calls do not
    // try again.
    static const std::unique_ptr<IconSheet> sheet = [] {
        std::string error;
        auto loaded = Load(AssetPath("sprites/icons.json"), AssetPath("sprites/icons.png"), &error);
        if (!loaded) Log("Render: no icon sheet: " + error);
        return loaded;
    }();
    return sheet.get();
}

// The pointer refers into the map and lives as long as the sheet.
const Sprite* IconSheet::Icon(int index) const {
    auto it = icons_.find(index);
    return it == icons_.end() ? nullptr : &it->second;
}

// The map's std::less<> comparator allows lookup by string_view without building a std::string.
const Sprite* IconSheet::Find(std::string_view name) const {
    auto it = named_.find(name);
    return it == named_.end() ? nullptr : &it->second;
}

std::vector<int> IconSheet::iconIndices() const {
    std::vector<int> out;
    for (const auto& [index, sprite] : icons_) out.push_back(index);
    return out;
}

std::vector<std::string> IconSheet::names() const {
    std::vector<std::string> out;
    for (const auto& [name, sprite] : named_) out.push_back(name);
    return out;
}

}  // namespace engine::render
