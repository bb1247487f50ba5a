// Research steps from the game's research table.
#include "support/research_steps.h"

#include <algorithm>
#include <vector>

#include "game/progression/upgrades_data.h"

namespace testing_support {

// Builds one purchase line per common row with a positive maximum level, from a copy sorted by
// tier; rows of equal tier keep table order. ID 7 with maximum 3 gives "action buy-research 7 3".
std::string ResearchEverythingSteps() {
    std::vector<game::S_Upgrade> rows = game::GetResearchTables().Common.upgradesData;
    std::stable_sort(rows.begin(), rows.end(), [](const game::S_Upgrade& a, const game::S_Upgrade& b) { return a.Tier < b.Tier; });
    std::string steps;
    for (const game::S_Upgrade& row : rows)
        if (row.MaxLevel > 0) steps += "action buy-research " + std::to_string(row.ID) + " " + std::to_string(row.MaxLevel) + "\n";
    return steps;
}

}  // namespace testing_support
