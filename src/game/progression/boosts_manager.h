// The boost value that scales income (running multipliers, the advert boost, the permanent
// doubling), the instant cash and people bought with gold, and the two permanent doubling flags.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/app/state_dump.h"
#include "engine/core/event.h"
#include "engine/scene/component.h"
#include "game/persistence/save_property.h"

namespace game {

class BoostsManager : public engine::Component, public ISaveProperties, public ISaveable, public engine::IStateDump {
public:
    static inline BoostsManager* Instance = nullptr;
    // Raised whenever X2Offline is assigned (the bank shows it).
    static inline engine::Event<> OnX2OfflineChanged;

    int32_t LifetimeBoostUsed = 0;  // Permanent: multipliers used and instant boosts bought

    // Permanent doublings: of the boost value, and of offline earnings.
    bool X2Boost() const { return _x2Boost; }
    void SetX2Boost(bool on) { _x2Boost = on; }
    bool X2Offline() const { return _x2Offline; }
    void SetX2Offline(bool on);

    // The product of every running multiplier, 2 while the advert boost runs, 2 with X2Boost.
    double BoostValue() const;
    double ProfitBoostValue() const { return BoostValue(); }
    // The boost value of the current world, 1 while no boosts exist.
    static double Current() { return Instance ? Instance->BoostValue() : 1.0; }

    // What an instant offer of `minutes` gives at the current rates.
    static double InstantCashOffered(double minutes);    // money per second × minutes × 60
    static double InstantPeopleOffered(double minutes);  // promotion refill and births over that time
    // False when the gold does not cover the price; otherwise hands the amount over and takes the gold.
    bool BuyInstantCash(double cash, int32_t price, double minutes);
    bool BuyInstantPeople(double people, int32_t price, double minutes);

    std::vector<SaveProperty> SaveProperties() override;
    void OnSaveLoaded() override {}
    void DumpState(nlohmann::json& out) const override;

protected:
    void awake() override { Publish(Instance); }

private:
    bool _x2Boost = false;
    bool _x2Offline = false;
};

}  // namespace game
