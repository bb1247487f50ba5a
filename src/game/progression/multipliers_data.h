// The multiplier catalogue and the instant cash and people offers, read from "MultipliersData".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/datetime.h"

namespace game {

// One catalogue entry: a timed factor on income, held in stock and started by the player.
struct MultiplierBoost {
    int32_t ID = 0;
    int32_t DisplayOrder = 0;
    int32_t Multiplier = 1;  // the factor
    int32_t Price = 0;       // gold
    bool BuyAble = false;    // may be bought with gold (otherwise only handed out as a reward)
    int32_t AmountOwned = 0;
    bool Boostable = true;   // epic research lengthens it
    double BaseMinutes = 0;

    // BaseMinutes, times E_MultipliersTimeIncreased when boostable (unchanged without research).
    engine::TimeSpan Duration() const;
    void SetDuration(engine::TimeSpan duration) { BaseMinutes = duration.TotalMinutes(); }

    // The badge and the factor: "<sprite=23><sprite=14>2" (coloured sign) or with the white sign.
    std::string MultiplierString() const;
    std::string MultiplierStringWhite() const;
    // The analytics name of the entry.
    std::string SimpleString() const;
    // "x2 for 30m", through the term "Boosts_MultiplierFor".
    std::string MultiplierStringWithTime() const;
    // The name of its picture in the shared sprites (by factor).
    const char* MultiplierSprite() const;
};

// An instant offer: so many minutes of income (or of citizens) for a price in gold.
struct InstantOffer {
    double Minutes = 0;
    int32_t Price = 0;
};

struct MultipliersData {
    std::vector<MultiplierBoost> MultiplierBoosts;  // in table order
    std::vector<InstantOffer> InstantCash;
    std::vector<InstantOffer> InstantPeople;
};

// The table, read from assets/data on first use and kept for the process. Throws engine::ContentError
// (naming the file and the place) when it is missing or malformed.
const MultipliersData& GetMultipliersData();
void LoadMultipliersData();
// Replaces the table (tests, balancing tools).
void ReplaceMultipliersData(MultipliersData data);
// Requires unique IDs, factors of at least 1, positive finite durations and prices of 0 or more.
MultipliersData ParseMultipliersData(const nlohmann::json& document, const std::string& file);

}  // namespace game
