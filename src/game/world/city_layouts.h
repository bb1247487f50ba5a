// The city layouts as a run reads them: each file parsed once, when its city is first needed, and
// kept; start-up only checks that every city's file is there.
#pragma once

#include "game/world/city_layout.h"

namespace game {

class CityLayouts {
public:
    CityLayouts() = delete;

    // The layout of `cityId`, read on its first use (throws engine::ContentError as LoadCityLayout).
    static const CityLayout& Get(int cityId);
    // Throws engine::ContentError naming the first city of `cityIds` whose scene file is missing.
    static void CheckFilesExist(const std::vector<int>& cityIds);
    // How many files have been parsed this run (each at most once).
    static int FilesRead();
    // Forgets what was read (tests that rewrite the files).
    static void Clear();
};

}  // namespace game
