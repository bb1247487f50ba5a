// The layouts read once per run.
#include "game/world/city_layouts.h"

#include <filesystem>
#include <map>

#include "engine/assets/asset_path.h"
#include "engine/assets/content_error.h"

namespace game {

namespace {
// Get fills this cache by city id, FilesRead reports its count and Clear empties it;
// CheckFilesExist works without it.
struct Kept {
    std::map<int, CityLayout> layouts;
    int filesRead = 0;
};
Kept& kept() {
    static Kept k;
    return k;
}
}  // namespace

// The reference stays valid while other cities load, since map nodes do not move on insertion.
const CityLayout& CityLayouts::Get(int cityId) {
    Kept& k = kept();
    if (const auto it = k.layouts.find(cityId); it != k.layouts.end()) return it->second;
    CityLayout layout = LoadCityLayout(cityId);  // a broken file throws and is not kept
    ++k.filesRead;
    return k.layouts.emplace(cityId, std::move(layout)).first->second;
}

void CityLayouts::CheckFilesExist(const std::vector<int>& cityIds) {
    for (int id : cityIds) {
        // With an error code, a failed lookup yields false, not a filesystem exception, and so
        // ends in the ContentError too.
        std::error_code ec;
        if (!std::filesystem::is_regular_file(engine::AssetPath(CityLayoutAsset(id)), ec))
            throw engine::ContentError::InFile("assets/" + CityLayoutAsset(id), "expected a city layout, but the file does not exist");
    }
}

int CityLayouts::FilesRead() { return kept().filesRead; }

// Also returns the count to 0; references obtained from Get must not be used afterwards.
void CityLayouts::Clear() { kept() = {}; }

}  // namespace game
