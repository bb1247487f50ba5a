// The offline money reckoning.
#include "game/progression/offline_reckoning.h"

#include <algorithm>
#include <vector>

#include "engine/core/numeric.h"

namespace game {

using engine::TimeSpan;

double CalculateOfflineMoney(const OfflineMoneyInputs& in) {
    std::vector<OfflineFactor> entries;
    entries.reserve(in.Multipliers.size() + 1);
    for (const OfflineFactor& m : in.Multipliers)
        if (m.Multiplier > 0 && m.EndTime > in.SaveTime) entries.push_back(m);
    if (in.AdBoost.Multiplier > 0 && in.AdBoost.EndTime > in.SaveTime) entries.push_back(in.AdBoost);
    std::stable_sort(entries.begin(), entries.end(),
                     [](const OfflineFactor& a, const OfflineFactor& b) { return a.EndTime < b.EndTime; });

    // The product of the entries still running from each one on: as an integer it would overflow
    // with a few dozen entries, so it is kept in floating point, built from the last entry back
    // (each step divides out exactly one factor, as the integer form does).
    std::vector<double> product(entries.size() + 1, 1.0);
    for (size_t i = entries.size(); i-- > 0;) product[i] = product[i + 1] * entries[i].Multiplier;

    const TimeSpan oneSecond = TimeSpan::FromSeconds(1);
    engine::DateTime cursor = in.SaveTime;
    TimeSpan rest = in.Away;
    double sum = 0;
    for (size_t i = 0; i < entries.size(); ++i) {
        const TimeSpan segment = std::min(entries[i].EndTime - cursor, rest);
        sum = engine::SaturatingSum(sum, engine::FiniteAmount(segment.TotalSeconds() * in.MoneyPerSec * product[i]));
        cursor = cursor + segment;
        rest -= segment;
        if (rest < oneSecond) break;
    }
    // Each step saturates: a product of many factors or a huge research income reaches infinity,
    // and infinity times a ratio or income of 0 would be NaN.
    double total = engine::SaturatingSum(sum, engine::FiniteAmount(std::max(rest, TimeSpan::Zero()).TotalSeconds() * in.MoneyPerSec));
    if (in.X2Boost) total = engine::FiniteAmount(total * 2);
    if (in.Away.TotalSeconds() > kOfflineInstantSeconds) total = engine::FiniteAmount(total * in.IncomeRatio);
    return total;
}

}  // namespace game
