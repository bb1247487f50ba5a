// The icon sheet: one texture holding the inline text icons (by their fixed index) and the named
// interface sprites (panels, buttons, bars), described by a JSON file beside the image.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/batch2d.h"

namespace engine::render {

class IconSheet {
public:
    // Reads `description` (JSON) and `image` (PNG). nullptr with `error` set when either cannot be
    // read or a rectangle lies outside the image.
    static std::unique_ptr<IconSheet> Load(const std::filesystem::path& description, const std::filesystem::path& image,
                                           std::string* error = nullptr);
    // The game's sheet, assets/sprites/icons.json and icons.png, loaded on first use; nullptr when
    // it cannot be read (logged once).
    static const IconSheet* Default();

    // The icon that <sprite=N> shows; nullptr when the sheet has none at that index.
    const Sprite* Icon(int index) const;
    // An icon or an interface sprite by name ("Money", "RoundedPanel"); nullptr when unknown.
    const Sprite* Find(std::string_view name) const;
    // Icon indices present, ascending.
    std::vector<int> iconIndices() const;
    // Every name, icons and interface sprites alike.
    std::vector<std::string> names() const;
    const Texture* texture() const { return texture_; }

private:
    IconSheet() = default;
    const Texture* texture_ = nullptr;  // owned by the TextureRegistry
    std::map<int, Sprite> icons_;
    std::map<std::string, Sprite, std::less<>> named_;
};

}  // namespace engine::render
