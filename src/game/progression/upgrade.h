// One research upgrade at its current level: its effect on its reference-value cell, its cost and
// its texts; and three helpers over lists of upgrades.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/core/my_double.h"
#include "game/progression/upgrades_data.h"

namespace game {

class Upgrade {
public:
    int32_t ID = 0;
    int32_t DisplayOrder = 0;
    std::string _name, _description;  // terms
    double IncreaseBy = 0;            // the step per level
    int32_t Level = 0;
    int32_t MaxLevel = 0;
    double BaseCost = 0;
    double CostMultiplier = 1;
    int32_t Tier = 0;
    std::string Icon;  // empty: pictures come from UpgradesManager::IconByUpgrade
    std::string _info, _suffix;  // terms, may be empty
    MyDoubleRef UpgradeVariable;  // the cell it acts on
    game::UpgradeType UpgradeType = game::UpgradeType::IncreasePercent;

    Upgrade() = default;
    // At level 0, bound to `cell`.
    Upgrade(const S_Upgrade& row, MyDoubleRef cell);

    // The total effect in percent at the current level, in double (a x2 step passes 2^31 at level
    // 25): for Multiply trunc((IncreaseBy / 100)^Level × 100), so a x1.5 step gives 150 at level 1;
    // for the other types Level × trunc(IncreaseBy).
    double ValuePercent() const;
    double Value() const { return ValuePercent() / 100; }
    double ValuePercentDouble() const { return IncreaseBy * Level; }

    double UpgradeCost() const;         // BaseCost × CostMultiplier^Level
    double UpgradeCostReduced() const;  // UpgradeCost × E_ResearchCostReduced
    bool CanUpgradeReduced() const;     // the player's money covers UpgradeCostReduced
    bool Maxed() const { return Level >= MaxLevel; }

    // Translated texts; Info and Suffix are empty for an empty term.
    std::string Name() const;
    std::string Info() const;
    std::string Suffix() const;
    std::string Description() const;  // {0} = IncreaseBy
    std::string BenefitString() const;  // the total effect at the current level ("+30%", "x8")
    std::string Benefit() const { return BenefitString(); }

    // Applies the effect at the current level to the cell (level 0 changes nothing). A reduction
    // never takes the cell below 0.
    void ApplyUpgrade() const;
    void LevelUp() { ++Level; }
    void SetLevel(int32_t level) { Level = level; }
};

namespace UpgradeTools {
// The upgrades below their maximum level, in order.
std::vector<Upgrade*> UpgradeAble(const std::vector<Upgrade*>& list);
std::vector<Upgrade*> UpgradeAble(std::vector<Upgrade>& list);
bool AnyUpgradeable(const std::vector<Upgrade>& list);
// One element drawn uniformly from the game's random source; `list` must not be empty.
Upgrade* Random(const std::vector<Upgrade*>& list);
}  // namespace UpgradeTools

}  // namespace game
