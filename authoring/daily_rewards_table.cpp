// Authoring tool: writes the daily-reward calendar ("DailyRewardsData").
//
// Run from the repository root: `daily_rewards_table [output-dir]` (default assets/data). It prints
// each day with what it is worth in gold and writes "DailyRewardsData.json" only when every check
// below passes.
//
// ---------------------------------------------------------------------------------------------------
// What the calendar is for
// ---------------------------------------------------------------------------------------------------
// A reason to come back once a day for two weeks, not a second income: a player earns about 31 gold
// an hour of play from the planes' packages (see multipliers_table.cpp), and the calendar adds a
// little on top. One entry can be collected per 24 hours of game time, in order; a missed day is
// never paid later, so the calendar rewards coming back rather than playing long.
//
// ---------------------------------------------------------------------------------------------------
// What a day is worth, in gold
// ---------------------------------------------------------------------------------------------------
//   gold                 its amount
//   a multiplier         its price in the catalogue, times the count (only buyable multipliers are
//                        handed out here, so every day has a price the player can compare)
//   an epic research     60 gold a level: what a player earns in about two hours of play, the
//                        level being permanent and otherwise only found in parcels and missions
//
// The shape: each week has six ordinary days that alternate small gold and a short multiplier and
// grow through the week, and a seventh, special day (shown in advance, as the thing to come back for).
//
// Checks (the table is not written when one fails):
//   - at least 7 days; every 7th day (and only those) is special;
//   - every amount is at least 1; a multiplier's key is a buyable entry of the catalogue, a named
//     epic research's key is in the epic list and its amount within that research's maximum level;
//   - an ordinary day is worth at most 2 hours of the player's gold (62 gold);
//   - a special day is worth more than every ordinary day of its week;
//   - a week is worth at most 12 hours of the player's gold (372 gold);
//   - the file reads back through the game's own reader, with the same days.
// ---------------------------------------------------------------------------------------------------

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/progression/daily_reward.h"
#include "game/progression/multipliers_data.h"
#include "game/progression/upgrades_data.h"

namespace {

using Json = nlohmann::ordered_json;  // keeps the record's field order in the file
using game::DailyReward;
using game::GiftType;

constexpr double kGoldPerHour = 31;
constexpr double kEpicLevelGold = 60;
constexpr double kOrdinaryMaxGold = 2 * kGoldPerHour;
constexpr double kWeekMaxGold = 12 * kGoldPerHour;

//                     Type                  Special Amount Key
const std::vector<DailyReward> kDays = {
    {GiftType::Gold, false, 10, 0},         {GiftType::Boost, false, 2, 0},  // 2 × x2 for 30 m
    {GiftType::Gold, false, 15, 0},         {GiftType::Boost, false, 1, 2},  // x4 for 30 m
    {GiftType::Gold, false, 20, 0},         {GiftType::RandomEpic, false, 1, 0},
    {GiftType::Boost, true, 1, 10},                                          // x50 for 30 m
    {GiftType::Gold, false, 20, 0},         {GiftType::Boost, false, 1, 1},  // x2 for 2 h
    {GiftType::Gold, false, 25, 0},         {GiftType::Boost, false, 1, 4},  // x10 for 15 m
    {GiftType::Gold, false, 30, 0},         {GiftType::RandomEpic, false, 1, 0},
    {GiftType::CustomEpic, true, 2, 113},                                    // longer multipliers
};

const game::MultiplierBoost* Catalogue(int32_t id) {
    for (const game::MultiplierBoost& b : game::GetMultipliersData().MultiplierBoosts)
        if (b.ID == id) return &b;
    return nullptr;
}

double Worth(const DailyReward& d) {
    switch (d.Type) {
        case GiftType::Gold: return d.Amount;
        case GiftType::Boost: {
            const game::MultiplierBoost* b = Catalogue(d.Key);
            return b ? static_cast<double>(b->Price) * d.Amount : 0;
        }
        case GiftType::RandomEpic:
        case GiftType::CustomEpic: return kEpicLevelGold * d.Amount;
    }
    return 0;
}

bool Check() {
    bool ok = true;
    auto fail = [&ok](size_t day, const std::string& message) {
        std::fprintf(stderr, "daily_rewards_table: day %zu: %s\n", day + 1, message.c_str());
        ok = false;
    };
    if (kDays.size() < 7) fail(kDays.size(), "fewer than 7 days");
    const auto& epics = game::GetResearchTables().Epic.upgradesData;
    for (size_t i = 0; i < kDays.size(); ++i) {
        const DailyReward& d = kDays[i];
        if (d.Special != ((i + 1) % 7 == 0)) fail(i, "only every 7th day is special");
        if (d.Amount < 1) fail(i, "an amount below 1");
        if (d.Type == GiftType::Boost) {
            const game::MultiplierBoost* b = Catalogue(d.Key);
            if (!b || !b->BuyAble) fail(i, "multiplier " + std::to_string(d.Key) + " is not a buyable catalogue entry");
        }
        if (d.Type == GiftType::CustomEpic) {
            const game::S_Upgrade* row = game::FindUpgradeRow(epics, d.Key);
            if (!row) fail(i, "no epic research " + std::to_string(d.Key));
            else if (d.Amount > row->MaxLevel) fail(i, "more levels than epic research " + std::to_string(d.Key) + " has");
        }
        if (!d.Special && Worth(d) > kOrdinaryMaxGold) fail(i, "an ordinary day worth " + std::to_string(Worth(d)) + " gold");
    }
    for (size_t start = 0; start < kDays.size(); start += 7) {
        const size_t end = std::min(start + 7, kDays.size());
        double week = 0, bestOrdinary = 0;
        for (size_t i = start; i < end; ++i) {
            week += Worth(kDays[i]);
            if (!kDays[i].Special) bestOrdinary = std::max(bestOrdinary, Worth(kDays[i]));
        }
        for (size_t i = start; i < end; ++i)
            if (kDays[i].Special && !(Worth(kDays[i]) > bestOrdinary)) fail(i, "a special day worth no more than an ordinary one");
        if (week > kWeekMaxGold) fail(start, "a week worth " + std::to_string(week) + " gold");
    }
    return ok;
}

Json Document() {
    Json days = Json::array();
    for (const DailyReward& d : kDays)
        days.push_back(Json{{"Type", static_cast<int32_t>(d.Type)}, {"Special", d.Special}, {"Amount", d.Amount}, {"Key", d.Key}});
    Json doc;
    doc["DailyRewards"] = std::move(days);
    return doc;
}

}  // namespace

int main(int argc, char** argv) {
    std::filesystem::path dir = argc > 1 ? argv[1] : "assets/data";
    if (argc > 2 || !std::filesystem::is_directory(dir)) {
        std::fprintf(stderr, "usage: daily_rewards_table [output-dir] (run from the repository root)\n");
        return 2;
    }
    static const char* kTypes[] = {"gold", "multiplier", "random epic", "named epic"};
    std::printf("%-4s %-12s %-8s %6s %5s %6s\n", "day", "type", "special", "amount", "key", "worth");
    for (size_t i = 0; i < kDays.size(); ++i)
        std::printf("%-4zu %-12s %-8s %6d %5d %6.0f\n", i + 1, kTypes[static_cast<int>(kDays[i].Type)],
                    kDays[i].Special ? "yes" : "", kDays[i].Amount, kDays[i].Key, Worth(kDays[i]));
    if (!Check()) return 1;

    const Json doc = Document();
    const std::filesystem::path path = dir / "DailyRewardsData.json";
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << doc.dump(2) << '\n';
        if (!out) {
            std::fprintf(stderr, "daily_rewards_table: cannot write %s\n", path.string().c_str());
            return 1;
        }
    }
    // The game must read what was written, day for day.
    const game::DailyRewardsData read = game::ParseDailyRewardsData(nlohmann::json::parse(doc.dump()), path.string());
    if (read.DailyRewards != kDays) {
        std::fprintf(stderr, "daily_rewards_table: %s does not read back as written\n", path.string().c_str());
        return 1;
    }
    std::printf("wrote %s: %zu days\n", path.string().c_str(), read.DailyRewards.size());
    return 0;
}
