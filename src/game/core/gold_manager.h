// Gold, the premium currency: an integer balance with saturating changes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/app/state_dump.h"
#include "engine/core/event.h"
#include "engine/scene/component.h"
#include "game/persistence/save_property.h"

namespace game {

// What gold was spent on or came from, for analytics.
enum class AnalyticsItemTypes { ParcelUnlock, BoostMultiplier, BoostCash, BoostPeople, ParcelReward, Reward, BuyParcel };

class GoldManager : public engine::Component, public ISaveProperties, public ISaveable, public engine::IStateDump {
public:
    static inline GoldManager* instance = nullptr;
    // After every change, and once at start so displays show the loaded balance.
    static inline engine::Event<> OnGoldChanged;

    int32_t Gold = 0;  // Permanent

    // The player's gold, 0 while no city is loaded.
    static int32_t Balance() { return instance ? instance->Gold : 0; }

    // The balance saturates at the 32-bit limits. Neither checks the balance: callers do.
    void GiveGold(int32_t amount, AnalyticsItemTypes itemType, const std::string& itemId);
    void SubstractGold(int32_t amount, AnalyticsItemTypes itemType, const std::string& itemId);
    void FireOnGoldChanged() { OnGoldChanged.Invoke(); }

    std::vector<SaveProperty> SaveProperties() override;
    void OnSaveLoaded() override {}
    void DumpState(nlohmann::json& out) const override;

protected:
    void awake() override { Publish(instance); }
    void start() override { FireOnGoldChanged(); }
};

}  // namespace game
