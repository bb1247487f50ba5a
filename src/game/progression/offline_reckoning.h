// The money a city earns while the game is away: each part of the absence at the product of the
// multipliers still running in it. One pure function, so every caller reckons the same way.
#pragma once

#include <cstdint>
#include <span>

#include "engine/core/datetime.h"

namespace game {

// A multiplier as the reckoning sees it: its factor and when it ends (or ended).
struct OfflineFactor {
    int32_t Multiplier = 1;
    engine::DateTime EndTime;
};

struct OfflineMoneyInputs {
    engine::TimeSpan Away;           // the capped time away
    engine::DateTime SaveTime;       // the game time of the save before the absence
    std::span<const OfflineFactor> Multipliers;  // running and expired entries, in any order
    OfflineFactor AdBoost{2, {}};
    double MoneyPerSec = 0;
    bool X2Boost = false;
    double IncomeRatio = 0.2;        // applied when the absence is longer than a minute
};

// Money for the absence: the entries ending after SaveTime, earliest end first, pay their product
// until they end; the rest of the absence is paid at the base rate; doubled with X2Boost; the whole
// reduced to IncomeRatio when the absence exceeds 60 s. Entries with a factor of 0 or less are
// skipped (they would stop the reckoning's divisions).
double CalculateOfflineMoney(const OfflineMoneyInputs& in);

// Absences up to this long are handed over at once, in full.
inline constexpr double kOfflineInstantSeconds = 60;

}  // namespace game
