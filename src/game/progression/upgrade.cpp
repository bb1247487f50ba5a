// An upgrade's effect, cost and texts, and the list helpers.
#include "game/progression/upgrade.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/format.h"
#include "engine/core/numeric.h"
#include "engine/core/random.h"
#include "engine/l10n/localization.h"
#include "game/core/game_manager.h"
#include "game/progression/upgrades_manager.h"

namespace game {

// Turns an upgrade's table row and current level into its effect, its price and its texts.
// ValuePercent is the figure behind most of BenefitString and ApplyUpgrade, so what the player
// reads and what is applied stay in step. ApplyUpgrade changes the value in a cell shared through
// UpgradeVariable, while the price goes from UpgradeCost through the research discount to the
// check against the player's money. The list helpers pick out upgrades below their maximum level.
Upgrade::Upgrade(const S_Upgrade& row, MyDoubleRef cell)
    : ID(row.ID),
      DisplayOrder(row.DisplayOrder),
      _name(row.Name),
      _description(row.Description),
      IncreaseBy(row.IncreaseBy),
      MaxLevel(row.MaxLevel),
      BaseCost(row.BaseCost),
      CostMultiplier(row.CostMultiplier),
      Tier(row.Tier),
      _info(row.Info),
      _suffix(row.Suffix),
      UpgradeVariable(std::move(cell)),
      UpgradeType(row.UpgradeType) {}

// Multiply compounds: 150 at level 2 gives 1.5² × 100 = 225, shown as x2.25, and level 0 gives
// 100, which changes nothing. The other types drop the fraction of the step first, so 2.5 at level
// 4 gives 8; AddDouble avoids this by using IncreaseBy × Level, here 10.
double Upgrade::ValuePercent() const {
    if (UpgradeType == UpgradeType::Multiply) return engine::FiniteAmount(std::trunc(std::pow(IncreaseBy / 100, Level) * 100));
    return engine::FiniteAmount(Level * std::trunc(IncreaseBy));
}

double Upgrade::UpgradeCost() const { return BaseCost * std::pow(CostMultiplier, Level); }

double Upgrade::UpgradeCostReduced() const {
    return UpgradeCost() * UpgradesManager::Get(ReferenceValue::E_ResearchCostReduced);
}

bool Upgrade::CanUpgradeReduced() const {
    return GameManager::instance && GameManager::instance->Money >= UpgradeCostReduced();
}

std::string Upgrade::Name() const { return engine::Term(_name); }
std::string Upgrade::Info() const { return _info.empty() ? std::string() : engine::Term(_info); }
std::string Upgrade::Suffix() const { return _suffix.empty() ? std::string() : engine::Term(_suffix); }
std::string Upgrade::Description() const { return engine::Format(engine::Term(_description), IncreaseBy); }

std::string Upgrade::BenefitString() const {
    switch (UpgradeType) {
        case UpgradeType::IncreasePercent: return engine::Format("+{0}%", ValuePercent());
        case UpgradeType::ReducePercent: return engine::Format("-{0}%", ValuePercent());
        case UpgradeType::AddInt: return engine::Format("+{0}{1}", ValuePercent(), Suffix());
        case UpgradeType::Multiply: return engine::Format("x{0}", ValuePercent() / 100);
        case UpgradeType::AddDouble: return engine::Format("+{0:F1}{1}", IncreaseBy * Level, Suffix());
    }
    return {};
}

// Works on the cell's present value, so a second call applies the effect again.
void Upgrade::ApplyUpgrade() const {
    if (!UpgradeVariable) return;
    double& v = UpgradeVariable->Value;
    const double p = ValuePercent();
    switch (UpgradeType) {
        case UpgradeType::IncreasePercent: v *= 1 + p / 100; break;
        // Takes off points, not a share of the value: 30 % turns 0.8 into 0.5, and the floor keeps
        // it from going below 0.
        case UpgradeType::ReducePercent: v = std::max(0.0, v - p / 100); break;
        case UpgradeType::AddInt: v += p; break;
        // The floor of 1 keeps a factor below 100 % from shrinking the value.
        case UpgradeType::Multiply: v *= std::max(p / 100, 1.0); break;
        case UpgradeType::AddDouble: v += IncreaseBy * Level; break;
    }
    // Many levels of a large step reach infinity, which every income and offline sum would inherit.
    v = engine::FiniteAmount(v);
}

namespace UpgradeTools {

std::vector<Upgrade*> UpgradeAble(const std::vector<Upgrade*>& list) {
    std::vector<Upgrade*> out;
    for (Upgrade* u : list)
        if (u->Level < u->MaxLevel) out.push_back(u);
    return out;
}

// The pointers lead into the caller's vector and are lost when it grows or is destroyed.
std::vector<Upgrade*> UpgradeAble(std::vector<Upgrade>& list) {
    std::vector<Upgrade*> out;
    for (Upgrade& u : list)
        if (u.Level < u.MaxLevel) out.push_back(&u);
    return out;
}

bool AnyUpgradeable(const std::vector<Upgrade>& list) {
    return std::any_of(list.begin(), list.end(), [](const Upgrade& u) { return u.Level < u.MaxLevel; });
}

// Needs a list with entries, as AnyUpgradeable can tell beforehand; at() throws on a bad index
// instead of reading past the end.
Upgrade* Random(const std::vector<Upgrade*>& list) {
    return list.at(static_cast<size_t>(engine::Random::Global().Range(0, static_cast<int>(list.size()))));
}

}  // namespace UpgradeTools

}  // namespace game
