// The script steps that take a new player to the last city with everything bought and researched
// and every house full, as the benchmarks of a finished game start from.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "game/core/economy_tables.h"
#include "game/progression/upgrades_data.h"

namespace bench_support {

inline std::string RepeatLine(const std::string& line, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += line + "\n";
    return out;
}

// Every city in turn: all bought, all research done (a move needs it), citizens in every house.
inline std::string ToLastCityFullyBuilt() {
    game::LoadEconomyTables();
    std::vector<game::S_Upgrade> research = game::GetResearchTables().Common.upgradesData;
    std::stable_sort(research.begin(), research.end(), [](const game::S_Upgrade& a, const game::S_Upgrade& b) { return a.Tier < b.Tier; });
    std::string researchAll;
    for (const game::S_Upgrade& row : research)
        if (row.MaxLevel > 0) researchAll += "action buy-research " + std::to_string(row.ID) + " " + std::to_string(row.MaxLevel) + "\n";
    const std::vector<game::City>& cities = game::GetEconomyTables().Cities;
    std::string script = "frames 30\n";
    for (const game::City& city : cities) {
        script += "action add-money 1e40\n" + RepeatLine("action build-house", city.Buildings) +
                  RepeatLine("action build-store", city.Buildings) + RepeatLine("action build-car", city.Buildings) + researchAll +
                  "action add-people 1e12\nwait 3\n";
        if (&city != &cities.back()) script += "action next-city\nframes 30\n";
    }
    return script + "assert CurrentCityID == " + std::to_string(cities.back().ID) + "\n";
}

}  // namespace bench_support
