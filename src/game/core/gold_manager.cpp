// Gold balance changes.
#include "game/core/gold_manager.h"

#include "engine/core/numeric.h"

namespace game {

// The new balance is stored before the event fires, so listeners that read Balance() get the
// changed amount. A gift at 2147483647 leaves the balance there instead of wrapping to a negative
// one.
void GoldManager::GiveGold(int32_t amount, AnalyticsItemTypes, const std::string&) {
    Gold = engine::SaturatingAdd(Gold, amount);
    FireOnGoldChanged();
}

void GoldManager::SubstractGold(int32_t amount, AnalyticsItemTypes, const std::string&) {
    Gold = engine::SaturatingSub(Gold, amount);
    FireOnGoldChanged();
}

std::vector<SaveProperty> GoldManager::SaveProperties() { return {SaveInt("Gold", SAVE_PERMANENT, Gold)}; }

void GoldManager::DumpState(nlohmann::json& out) const { out["GoldManager"]["Gold"] = Gold; }

}  // namespace game
