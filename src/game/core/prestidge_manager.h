// Prestige: points collected from the earnings since the last prestige, which raise every purchase
// value for good, and the restart from the first city.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/app/state_dump.h"
#include "engine/core/event.h"
#include "engine/core/numeric.h"
#include "engine/scene/component.h"
#include "game/persistence/save_property.h"

namespace game {

class PrestidgeManager : public engine::Component, public ISaveProperties, public ISaveable, public engine::IStateDump {
public:
    static inline PrestidgeManager* instance = nullptr;
    // For other managers: the earnings multiplier of the published manager, 1 (no bonus) while there is none.
    static double CurrentMultiplier() { return instance ? instance->TotalPrestigeMultiplier() : 1; }
    // A prestige was done: the game manager resets the save and reloads city 0.
    static inline engine::Event<> OnPrestige;

    static constexpr double ZP = 0.1;            // earnings bonus of one point
    static constexpr double START = 1000000.0;  // earnings unit of the points formula
    static constexpr double W = 0.15;           // exponent of the points formula

    double PrestigePoints = 0;  // Permanent
    int32_t Prestiges = 0;      // Permanent

    double PrestigePointValue() const;        // E_PrestigeBonusIncreased − 1 + ZP
    double PrestigePointPercentValue() const;  // trunc(PrestigePointValue × 100)
    double TotalPrestigeMultiplier() const { return PrestigePoints * PrestigePointValue() + 1; }
    double TotalPrestigePercentValue() const { return PrestigePoints * PrestigePointPercentValue(); }
    // floor((PrestigeEarnings / START) ^ W); 0 without positive earnings.
    double CalculatePrestidgeCollect() const;
    double PrestigePointsToCollect() const { return CalculatePrestidgeCollect(); }
    double PrestigePointsToCollectWithBonus() const;  // × E_MorePrestigeWhenPrestige, floored
    bool PrestigeAvailable() const { return PrestigePointsToCollect() >= 10; }

    // Collects the points earned so far, counts the prestige and fires OnPrestige.
    void Prestige();
    void GivePrestigePoints(double points) { AddPrestigePoints(points); }
    // Points stay finite: NaN is ignored, a sum past the largest double saturates there.
    void AddPrestigePoints(double points) {
        if (!std::isnan(points)) PrestigePoints = engine::SaturatingSum(PrestigePoints, points);
    }

    std::vector<SaveProperty> SaveProperties() override;
    void OnSaveLoaded() override {}
    void DumpState(nlohmann::json& out) const override;

protected:
    void awake() override { Publish(instance); }
};

}  // namespace game
