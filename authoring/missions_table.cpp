// Authoring tool: writes the mission chain ("MissionsData") from the economy tables and checks it.
//
// Run from the repository root, after economy_tables and multipliers_table: `missions_table
// [output-dir]` (default assets/data). It reads the committed economy, research and multiplier tables
// through the game's own readers, writes "MissionsData.json" and prints every mission with the minute
// of play at which it falls and its reward. Nothing is random. The file is only written when every
// check below passes.
//
// ---------------------------------------------------------------------------------------------------
// When a mission falls: the balancing model of economy_tables
// ---------------------------------------------------------------------------------------------------
// The model player of economy_tables leaves city n after D(n) = 15 x 2^n minutes of play, so city n
// starts at minute S(n) = 15 x (2^n - 1). Every mission below is placed at a fraction f of a city (0 at
// its start, 1 when it is left); its minute of play is S(n) + f x D(n).
// The income of the city at that moment is taken between two figures the tables give exactly:
//   I0(n)  the income with the three free slots and the first house full:
//          min(house(n,0) / 30, store(n,0), vehicle(n,0)) x PurchaseValue(n)
//   I1(n)  the income when the city is left: MinPreviousCityValue(n+1) / (0.9 x 86400), the city value
//          the model reaches with its research (city 10 has no successor: I1(9) x I1(9) / I1(8))
// and grows geometrically between them: I(n, f) = I0(n) x (I1(n) / I0(n))^f (each purchase multiplies
// the income, so the logarithm of the income climbs roughly evenly through a city).
// Money earned in the city by f: E(n, f) = D(n) x 60 x (I(n, f) - I0(n)) / ln(I1(n) / I0(n)).
//
// ---------------------------------------------------------------------------------------------------
// Targets (read at that moment, with a margin so that a player slower than the model gets there)
// ---------------------------------------------------------------------------------------------------
//   People, PurchasesPerSec, TransportPerSec, EarningsPerSec   60 % of what the model has at f
//                      (citizens ~ I / PurchaseValue x 30, purchases and deliveries ~ I / PurchaseValue)
//   CityEarnings       50 % of E(n, f);  MoneyInBank  3 minutes of I(n, f)
//   LifetimeEarnings   50 % of every earlier city's earnings plus E(n, f)
//   GrowCity           25 % of the city's full house capacity (promotions, the model's ~2.7 a second)
//   counts             small whole numbers: research levels, taps, adverts, multipliers, parcels, packages
//   CompleteTier       a tier whose every level costs in all (BaseCost x CostMultiplier^level summed)
//                      at most 25 % of E(n, f)
// All targets are rounded to 2 significant digits (down, so rounding never makes one harder).
//
// ---------------------------------------------------------------------------------------------------
// Rewards (in proportion to the moment)
// ---------------------------------------------------------------------------------------------------
//   money              3 minutes of I(n, f): always worth a few minutes of play, whenever it falls
//   gold               every fourth mission: 4 + 2 n gold (later missions come further apart)
//   multiplier         the reward-only multipliers 6, 7, 8 at a few points (from city 1 on)
//   epic research      one level of an epic research at a few points (from city 2 on), the first
//                      just before the ResearchMoreEpic mission, which needs one
//
// ---------------------------------------------------------------------------------------------------
// Checks (the table is not written when one fails)
// ---------------------------------------------------------------------------------------------------
//   - mission 0 is a People mission with a target no larger than city 0's first house, which the
//     first minutes of the game fill;
//   - a Research mission comes, but not first;
//   - later, an EarningsPerSec and a People mission fall in city 0 (the first city's guided play
//     waits for them there); their targets are 150 a second and 1000 citizens when the model reaches
//     those in city 0, otherwise the model's figure with the margin;
//   - every MissionType appears; PackagesCaught and OpenParcels not before city 2;
//   - every reward id names a multiplier of the catalogue or an epic research; every CompleteTier
//     names a tier of the research table;
//   - the chain reaches into city 10 and ends with the Prestige mission (a prestige is first worth
//     taking in the late cities, so no mission after it waits on a city that may not come back);
//   - targets are positive; within a city money rewards never fall from one mission to the next (a
//     new city starts again from its own small income); IDs run 0, 1, 2, ..., and the file reads
//     back through the game's reader.
// ---------------------------------------------------------------------------------------------------

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/core/economy_tables.h"
#include "game/core/missions_data.h"
#include "game/progression/multipliers_data.h"
#include "game/progression/upgrades_data.h"

namespace {

using Json = nlohmann::ordered_json;
using game::MissionType;

constexpr int kCities = 11;
constexpr double kMargin = 0.6;

double Minutes(int n) { return 15.0 * std::pow(2.0, n); }
double Start(int n) { return 15.0 * (std::pow(2.0, n) - 1); }

// Rounds down to two significant digits.
double Round2(double v) {
    if (!(v > 0)) return 0;
    const double scale = std::pow(10.0, std::floor(std::log10(v)) - 1);
    return std::floor(v / scale + 1e-9) * scale;
}

struct Model {
    const game::EconomyTables& tables = game::GetEconomyTables();
    std::vector<double> i0, i1, houses, pv;

    Model() {
        for (int n = 0; n < kCities; ++n) {
            auto first = [n](const auto& list) {
                for (const auto& slot : list)
                    if (slot.CityId == n && slot.ID == 0) return slot.BaseCapacity;
                return 0.0;
            };
            double full = 0;
            for (const auto& h : tables.Houses)
                if (h.CityId == n) full += h.BaseCapacity;
            houses.push_back(full);
            pv.push_back(tables.Cities[n].PurchaseValue);
            i0.push_back(std::min({first(tables.Houses) / 30, first(tables.Businesses), first(tables.Vehicles)}) * pv[n]);
            if (n + 1 < kCities) i1.push_back(tables.Cities[n + 1].MinPreviousCityValue / (0.9 * 86400));
        }
        i1.push_back(i1[9] * i1[9] / i1[8]);
    }
    double Income(int n, double f) const { return i0[n] * std::pow(i1[n] / i0[n], f); }
    double Earned(int n, double f) const { return Minutes(n) * 60 * (Income(n, f) - i0[n]) / std::log(i1[n] / i0[n]); }
    double Lifetime(int n, double f) const {
        double sum = Earned(n, f);
        for (int k = 0; k < n; ++k) sum += Earned(k, 1);
        return sum;
    }
};

struct Planned {
    MissionType type;
    int city;
    double f;
    double target;
    game::ZebReward reward;
};

// The cost of every level of a tier.
double TierCost(const game::ResearchTables& research, int tier) {
    double sum = 0;
    for (const game::S_Upgrade& u : research.Common.upgradesData)
        if (u.Tier == tier)
            for (int level = 0; level < u.MaxLevel; ++level) sum += u.BaseCost * std::pow(u.CostMultiplier, level);
    return sum;
}

std::vector<Planned> Plan(const Model& m, const game::ResearchTables& research) {
    std::vector<Planned> out;
    auto add = [&](MissionType type, int n, double f, double target) { out.push_back({type, n, f, target, {}}); };
    auto people = [&](int n, double f) { return Round2(kMargin * m.Income(n, f) / m.pv[n] * 30); };
    auto rate = [&](int n, double f) { return Round2(kMargin * m.Income(n, f) / m.pv[n]); };

    // City 0: the guided first minutes, then the first city's own goals.
    const double firstHouse = m.tables.Houses.front().BaseCapacity;
    add(MissionType::People, 0, 0.01, std::min(20.0, firstHouse));
    double twoVehicles = 0;
    for (const auto& v : m.tables.Vehicles)
        if (v.CityId == 0 && v.ID < 2) twoVehicles += v.BaseCapacity;
    add(MissionType::TransportPerSec, 0, 0.05, Round2(twoVehicles));  // buy the second vehicle
    add(MissionType::Research, 0, 0.1, 1);
    add(MissionType::EarningsPerSec, 0, 0.55, std::min(150.0, Round2(kMargin * m.Income(0, 0.55))));
    add(MissionType::PeopleTap, 0, 0.6, 3);
    add(MissionType::People, 0, 0.75, std::min(1000.0, Round2(kMargin * m.houses[0])));
    add(MissionType::CityEarnings, 0, 0.85, Round2(0.5 * m.Earned(0, 0.85)));
    add(MissionType::StartNewCity, 0, 1, 1);

    // Cities 1-10: the same rhythm, each goal read from the city's own figures.
    int tier = 1;
    for (int n = 1; n < kCities; ++n) {
        add(MissionType::People, n, 0.15, people(n, 0.15));
        add(n % 2 ? MissionType::CarTap : MissionType::UseMultipliers, n, 0.2, n % 2 ? 5 : 1);
        add(MissionType::Research, n, 0.3, 3 + n);
        add(MissionType::EarningsPerSec, n, 0.4, Round2(kMargin * m.Income(n, 0.4)));
        add(n % 2 ? MissionType::WatchTVAds : MissionType::UseBoost, n, 0.45, 1);
        if (n >= 2) add(n % 2 ? MissionType::OpenParcels : MissionType::PackagesCaught, n, 0.5, n % 2 ? 1 : 3);
        add(MissionType::PurchasesPerSec, n, 0.55, rate(n, 0.55));
        add(MissionType::TransportPerSec, n, 0.6, rate(n, 0.6));
        if (tier <= 4 && TierCost(research, tier) <= 0.25 * m.Earned(n, 0.65)) add(MissionType::CompleteTier, n, 0.65, tier++);
        add(MissionType::MoneyInBank, n, 0.7, Round2(3 * 60 * m.Income(n, 0.7)));
        if (n == 3 || n == 7) add(MissionType::ResearchMoreEpic, n, 0.72, 1);
        add(MissionType::GrowCity, n, 0.75, Round2(0.25 * m.houses[n]));
        add(MissionType::CityEarnings, n, 0.8, Round2(0.5 * m.Earned(n, 0.8)));
        add(MissionType::LifetimeEarnings, n, 0.9, Round2(0.5 * m.Lifetime(n, 0.9)));
        if (n + 1 < kCities) add(MissionType::StartNewCity, n, 1, 1);
    }
    add(MissionType::Prestige, kCities - 1, 1, 1);

    // Rewards.
    int boost = 0, epic = 0;
    const int boosts[] = {6, 7, 8};
    for (size_t i = 0; i < out.size(); ++i) {
        Planned& p = out[i];
        const bool beforeEpicMission = i + 1 < out.size() && out[i + 1].type == MissionType::ResearchMoreEpic;
        if (beforeEpicMission || (p.city >= 2 && i % 11 == 5)) {
            p.reward = game::ZebReward(game::RewardType::EpicResearch, double(research.Epic.upgradesData[epic++ % research.Epic.upgradesData.size()].ID));
        } else if (p.city >= 1 && i % 9 == 4) {
            p.reward = game::ZebReward(game::RewardType::Boost, double(boosts[boost++ % 3]));
        } else if (i % 4 == 3) {
            p.reward = game::ZebReward(game::RewardType::Gold, double(4 + 2 * p.city));
        } else {
            p.reward = game::ZebReward(game::RewardType::Money, std::max(1.0, Round2(3 * 60 * m.Income(p.city, p.f))));
        }
    }
    return out;
}

bool Check(const std::vector<Planned>& plan, const Model& m, const game::ResearchTables& research) {
    bool ok = true;
    auto fail = [&ok](const std::string& why) {
        std::fprintf(stderr, "check failed: %s\n", why.c_str());
        ok = false;
    };
    if (plan.empty()) {
        fail("the chain is empty");
        return false;
    }
    if (plan[0].type != MissionType::People || plan[0].target > m.tables.Houses.front().BaseCapacity)
        fail("mission 0 must be a People mission no larger than city 0's first house");
    auto firstOf = [&](MissionType type, int city = -1) {
        for (size_t i = 0; i < plan.size(); ++i)
            if (plan[i].type == type && (city < 0 || plan[i].city == city)) return int(i);
        return -1;
    };
    const int research0 = firstOf(MissionType::Research);
    if (research0 <= 0) fail("a Research mission must come, and not first");
    if (firstOf(MissionType::EarningsPerSec, 0) <= research0) fail("an EarningsPerSec mission must follow in city 0");
    int laterPeople = -1;
    for (size_t i = 1; i < plan.size(); ++i)
        if (plan[i].type == MissionType::People && plan[i].city == 0) laterPeople = int(i);
    if (laterPeople <= firstOf(MissionType::EarningsPerSec, 0)) fail("a later People mission must follow in city 0");
    for (int t = 0; t < game::kMissionTypeCount; ++t)
        if (firstOf(MissionType(t)) < 0) fail(std::string("no mission of type ") + game::MissionTypeName(MissionType(t)));
    for (MissionType late : {MissionType::PackagesCaught, MissionType::OpenParcels})
        if (firstOf(late) >= 0 && plan[firstOf(late)].city < 2) fail(std::string(game::MissionTypeName(late)) + " before city 2");
    if (plan.back().type != MissionType::Prestige || plan.back().city != kCities - 1)
        fail("the chain must reach city 10 and end with the Prestige mission");
    std::set<int> boostIds, epicIds, tiers;
    for (const auto& b : game::GetMultipliersData().MultiplierBoosts) boostIds.insert(b.ID);
    for (const auto& e : research.Epic.upgradesData) epicIds.insert(e.ID);
    for (const auto& t : research.Common.minimumResearchesPerTiers) tiers.insert(t.Key);
    double lastMoney = 0;
    int lastMoneyCity = -1;
    for (size_t i = 0; i < plan.size(); ++i) {
        const Planned& p = plan[i];
        const std::string name = "mission " + std::to_string(i);
        if (!(p.target > 0)) fail(name + " has no positive target");
        if (p.reward.rewardType == game::RewardType::Boost && !boostIds.count(int(p.reward.Value))) fail(name + ": no such multiplier");
        if (p.reward.rewardType == game::RewardType::EpicResearch && !epicIds.count(int(p.reward.Value))) fail(name + ": no such epic research");
        if (p.type == MissionType::CompleteTier && !tiers.count(int(p.target))) fail(name + ": no such tier");
        if (p.reward.rewardType == game::RewardType::Money) {
            // Money belongs to the city: a new city starts again from its own small income.
            if (p.city != lastMoneyCity) lastMoney = 0;
            lastMoneyCity = p.city;
            if (p.reward.Value < lastMoney) fail(name + ": its money reward is below an earlier one of its city");
            lastMoney = p.reward.Value;
        }
        if (i > 0 && (plan[i].city < plan[i - 1].city || (plan[i].city == plan[i - 1].city && plan[i].f < plan[i - 1].f)))
            fail(name + " falls before the mission ahead of it");
    }
    return ok;
}

Json Document(const std::vector<Planned>& plan) {
    Json rows = Json::array();
    for (size_t i = 0; i < plan.size(); ++i) {
        const Planned& p = plan[i];
        Json j;
        j["ID"] = int(i);
        j["MissionType"] = int(p.type);
        j["Target"] = p.target;
        j["Reward"] = Json{{"RewardType", int(p.reward.rewardType)}, {"Value", p.reward.Value}};
        rows.push_back(std::move(j));
    }
    Json doc;
    doc["missionsData"] = std::move(rows);
    return doc;
}

}  // namespace

int main(int argc, char** argv) {
    std::filesystem::path dir = argc > 1 ? argv[1] : "assets/data";
    if (argc > 2 || !std::filesystem::is_directory(dir)) {
        std::fprintf(stderr, "usage: missions_table [output-dir] (run from the repository root)\n");
        return 2;
    }
    const Model model;
    const game::ResearchTables& research = game::GetResearchTables();
    const std::vector<Planned> plan = Plan(model, research);
    std::printf("%-4s %-17s %-5s %8s %12s %-8s %12s\n", "id", "type", "city", "minute", "target", "reward", "value");
    const char* kinds[] = {"money", "gold", "parcel", "boost", "prestige", "people", "epic"};
    for (size_t i = 0; i < plan.size(); ++i) {
        const Planned& p = plan[i];
        std::printf("%-4zu %-17s %-5d %8.1f %12.4g %-8s %12.4g\n", i, game::MissionTypeName(p.type), p.city,
                    Start(p.city) + p.f * Minutes(p.city), p.target, kinds[int(p.reward.rewardType)], p.reward.Value);
    }
    if (!Check(plan, model, research)) return 1;

    const Json doc = Document(plan);
    const std::filesystem::path path = dir / "MissionsData.json";
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << doc.dump(2) << '\n';
        if (!out) {
            std::fprintf(stderr, "missions_table: cannot write %s\n", path.string().c_str());
            return 1;
        }
    }
    const game::MissionsData read = game::ParseMissionsData(nlohmann::json::parse(doc.dump()), path.string());
    std::printf("wrote %s: %zu missions\n", path.string().c_str(), read.missionsData.size());
    return 0;
}
