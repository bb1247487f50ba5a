// The boost value, the instant boosts and the permanent doublings.
#include "game/progression/boosts_manager.h"

#include "engine/core/format.h"
#include "engine/core/numeric.h"
#include "engine/serial/value.h"
#include "game/core/game_manager.h"
#include "game/core/gold_manager.h"
#include "game/core/houses_manager.h"
#include "game/core/people_manager.h"
#include "game/progression/multipliers_manager.h"

namespace game {

// Works out the income factor from running multipliers and doublings, sizes the instant cash and
// people offers, and sells them for gold. The offer methods only calculate; the Buy methods take
// amount and price as given and do not recompute them. Of the two saved flags only _x2Boost enters
// BoostValue, while _x2Offline is announced through its event on each assignment, loading
// included.
void BoostsManager::SetX2Offline(bool on) {
    _x2Offline = on;
    OnX2OfflineChanged.Invoke();
}

// Factors multiply rather than add: running multipliers of 3 and 2 with the advert boost and
// _x2Boost give 3 × 2 × 2 × 2 = 24. Without a MultipliersManager the result is 1, or 2 with
// _x2Boost.
double BoostsManager::BoostValue() const {
    double value = 1;
    if (const MultipliersManager* multipliers = MultipliersManager::Instance) {
        for (const ActiveMultiplier& m : multipliers->AllMultipliers())
            if (m.IsActive()) value = engine::FiniteAmount(value * m.Multiplier);  // a save may list any number
        if (multipliers->TvAdBoost.IsActive()) value *= 2;
    }
    if (_x2Boost) value *= 2;
    return engine::FiniteAmount(value);
}

double BoostsManager::InstantCashOffered(double minutes) {
    const double perSec = GameManager::instance ? GameManager::instance->MoneyPerSec() : 0;
    return engine::FiniteAmount(perSec * minutes * 60);
}

// Refill is per second and births are per house per minute, hence the 60 on refill alone. With
// refill 2, 0.5 births, 10 houses and 10 minutes: 2 × 60 × 10 × 0.45 + 0.5 × 10 × 10 = 590.
double BoostsManager::InstantPeopleOffered(double minutes) {
    const double refill = PeopleManager::Instance ? PeopleManager::Instance->RefillPerSec() : 0;
    const HousesManager* houses = HousesManager::Instance;
    const double births = houses ? houses->BirthsPerHousePerMinute() * houses->HousesBuilt() * minutes : 0;
    return refill * 60 * minutes * 0.45 + births;
}

bool BoostsManager::BuyInstantCash(double cash, int32_t price, double minutes) {
    GoldManager* gold = GoldManager::instance;
    // The checks come before the first change, so a refused purchase leaves money, gold and the
    // counter as they were. Gold equal to the price is enough.
    if (!gold || !GameManager::instance || gold->Gold < price) return false;
    GameManager::instance->AddMoney(cash);
    gold->SubstractGold(price, AnalyticsItemTypes::BoostCash, engine::DoubleToText(minutes));
    ++LifetimeBoostUsed;
    return true;
}

bool BoostsManager::BuyInstantPeople(double people, int32_t price, double minutes) {
    GoldManager* gold = GoldManager::instance;
    if (!gold || !HousesManager::Instance || gold->Gold < price) return false;
    HousesManager::Instance->AddPeople(people, 0);
    if (PeopleManager::Instance) PeopleManager::Instance->FireOnPeopleChanged();
    gold->SubstractGold(price, AnalyticsItemTypes::BoostPeople, engine::DoubleToText(minutes));
    ++LifetimeBoostUsed;
    return true;
}

std::vector<SaveProperty> BoostsManager::SaveProperties() {
    return {
        SaveBool("X2Boost", SAVE_PERMANENT, _x2Boost),
        SaveProperty{"X2Offline", SAVE_PERMANENT, [this] { return engine::serial::Value(_x2Offline); },
                     [this](const engine::serial::Value& v, std::string& error) {
                         const bool* on = v.get<bool>();
                         if (!on) {
                             error = "expected a boolean";
                             return false;
                         }
                         // Goes through the setter so that listeners hear of the loaded value too.
                         SetX2Offline(*on);
                         return true;
                     }},
        SaveInt("LifetimeBoostUsed", SAVE_PERMANENT, LifetimeBoostUsed),
    };
}

void BoostsManager::DumpState(nlohmann::json& out) const {
    nlohmann::json& mine = out["BoostsManager"];
    mine["BoostValue"] = BoostValue();
    mine["X2Boost"] = _x2Boost;
    mine["X2Offline"] = _x2Offline;
}

}  // namespace game
