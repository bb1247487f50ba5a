// Prestige points and the prestige itself.
#include "game/core/prestidge_manager.h"

#include <cmath>

#include "engine/core/numeric.h"
#include "game/core/game_manager.h"
#include "game/persistence/save_manager.h"
#include "game/progression/upgrades_manager.h"

namespace game {

double PrestidgeManager::PrestigePointValue() const {
    return UpgradesManager::Get(ReferenceValue::E_PrestigeBonusIncreased) - 1 + ZP;
}

double PrestidgeManager::PrestigePointPercentValue() const { return std::trunc(PrestigePointValue() * 100); }

double PrestidgeManager::CalculatePrestidgeCollect() const {
    const double earnings = GameManager::instance ? GameManager::instance->PrestigeEarnings : 0;
    // A negative base would make the power NaN, and NaN points would stick for ever.
    if (!(earnings > 0)) return 0;
    return std::floor(std::pow(earnings / START, W));
}

double PrestidgeManager::PrestigePointsToCollectWithBonus() const {
    return std::floor(PrestigePointsToCollect() * UpgradesManager::Get(ReferenceValue::E_MorePrestigeWhenPrestige));
}

void PrestidgeManager::Prestige() {
    // The earnings the points come from belong to a world that is already on its way out.
    if (SaveManager::RefuseWhileReplacing("PrestidgeManager: the prestige")) return;
    PrestigePoints = engine::SaturatingSum(PrestigePoints, PrestigePointsToCollectWithBonus());
    Prestiges = engine::SaturatingAdd(Prestiges, 1);
    OnPrestige.Invoke();
}

std::vector<SaveProperty> PrestidgeManager::SaveProperties() {
    return {SaveDouble("PrestigePoints", SAVE_PERMANENT, PrestigePoints),
            SaveInt("Prestiges", SAVE_PERMANENT, Prestiges)};
}

void PrestidgeManager::DumpState(nlohmann::json& out) const {
    nlohmann::json& mine = out["PrestidgeManager"];
    mine["PrestigePointsToCollect"] = PrestigePointsToCollect();
    mine["PrestigePointsToCollectWithBonus"] = PrestigePointsToCollectWithBonus();
    mine["PrestigeAvailable"] = PrestigeAvailable();
    mine["PrestigePointValue"] = PrestigePointValue();
    mine["TotalPrestigeMultiplier"] = TotalPrestigeMultiplier();
    mine["TotalPrestigePercentValue"] = TotalPrestigePercentValue();
}

}  // namespace game
