// Authoring tool: writes the multiplier catalogue and the instant offers ("MultipliersData").
//
// Run from the repository root: `multipliers_table [output-dir]` (default assets/data). It writes
// "MultipliersData.json" and prints what each offer costs per hour of extra income, and in hours of
// a player's gold income. The table is only written when every check below passes.
//
// ---------------------------------------------------------------------------------------------------
// What the player earns in gold
// ---------------------------------------------------------------------------------------------------
// During play, gold comes mostly from the planes' packages: a plane every 16-42 s (29 s on average,
// 124 an hour), a caught package is gold one time in seven (0.15) and then 4 or 6 gold (5 on average).
// A player who catches one plane in three therefore earns about 31 gold an hour of play; the daily
// calendar, parcels and gifts add to that but come on their own clock, so they are left out here.
//
// ---------------------------------------------------------------------------------------------------
// What an offer is worth: hours of extra income
// ---------------------------------------------------------------------------------------------------
//   a multiplier xF for M minutes   adds (F - 1) x M / 60 hours of income while the player plays
//                                   (the time away pays only a fifth of it, so it rewards staying)
//   instant cash of M minutes       adds M / 60 hours of income at once, whatever the player does
// The price of each offer is its extra hours times a rate in gold per hour of income:
//   instant cash                    20 gold per hour (a sure thing costs the most)
//   multipliers                     14 gold per hour for a short x2, falling with the factor to 8 for x50
//   longer runs of the same kind    cheaper per hour than shorter ones (a bulk discount)
// so a multiplier is the better buy for a player who will stay, the instant cash for one who leaves,
// and a big multiplier is a saving that must be earned first.
//
// Checks (the table is not written when one fails):
//   - IDs 0..9 exist (the parcels draw 0, 6, 7, 8 and 9) and are unique; factors are 2 or more;
//   - rows that can be bought have a price, reward-only rows have none;
//   - per kind and factor, a longer run costs more in all and less per hour of income;
//   - every multiplier costs less per hour of income than every instant cash offer;
//   - every price lies between 10 minutes and 10 hours of the player's gold income (none is
//     trivial, none out of reach), and the file reads back through the game's own reader.
// ---------------------------------------------------------------------------------------------------

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/progression/multipliers_data.h"

namespace {

using Json = nlohmann::ordered_json;  // keeps the record's field order in the file

constexpr double kPlanesPerHour = 3600.0 / 29.0;
constexpr double kCaughtShare = 1.0 / 3.0;
constexpr double kGoldChance = 0.15;
constexpr double kGoldPerPackage = 5.0;
constexpr double kGoldPerHour = kPlanesPerHour * kCaughtShare * kGoldChance * kGoldPerPackage;  // ~31

struct Row {
    int id;
    int factor;
    double minutes;
    bool buyable;
    bool boostable;  // research lengthens it (the x50 runs stay as they are)
    double goldPerIncomeHour;  // 0 for reward-only rows
};

// In display order. IDs 6-9 are what parcels hand out; 0 is bought and handed out alike.
const std::vector<Row> kRows = {
    {0, 2, 30, true, true, 14},    {1, 2, 120, true, true, 12.5}, {2, 4, 30, true, true, 12},
    {3, 4, 120, true, true, 11},   {4, 10, 15, true, true, 10.5}, {5, 10, 60, true, true, 9.5},
    {10, 50, 30, true, false, 8},  {6, 2, 240, false, true, 0},   {7, 4, 60, false, true, 0},
    {8, 10, 30, false, true, 0},   {9, 50, 10, false, false, 0},
};

struct Offer {
    double minutes;
    double goldPerIncomeHour;
};
const std::vector<Offer> kCash = {{30, 20}, {120, 17.5}, {480, 15}};
const std::vector<Offer> kPeople = {{30, 20}, {120, 17.5}};

double ExtraHours(const Row& r) { return (r.factor - 1) * r.minutes / 60.0; }
int Price(double hours, double rate) { return static_cast<int>(std::lround(hours * rate)); }
int Price(const Row& r) { return r.buyable ? Price(ExtraHours(r), r.goldPerIncomeHour) : 0; }

bool Check() {
    bool ok = true;
    auto fail = [&ok](const std::string& message) {
        std::fprintf(stderr, "multipliers_table: %s\n", message.c_str());
        ok = false;
    };
    std::set<int> ids;
    for (const Row& r : kRows) {
        if (!ids.insert(r.id).second) fail("ID " + std::to_string(r.id) + " twice");
        if (r.factor < 2) fail("ID " + std::to_string(r.id) + ": a factor below 2");
        if (r.buyable != (Price(r) > 0)) fail("ID " + std::to_string(r.id) + ": price and buyable disagree");
    }
    for (int id = 0; id <= 9; ++id)
        if (!ids.count(id)) fail("no ID " + std::to_string(id));
    for (const Row& a : kRows)
        for (const Row& b : kRows) {
            if (!a.buyable || !b.buyable || a.factor != b.factor || !(a.minutes < b.minutes)) continue;
            if (!(Price(a) < Price(b))) fail("ID " + std::to_string(b.id) + " does not cost more than ID " + std::to_string(a.id));
            if (!(Price(b) / ExtraHours(b) < Price(a) / ExtraHours(a)))
                fail("ID " + std::to_string(b.id) + " is not cheaper per hour than ID " + std::to_string(a.id));
        }
    double cheapestCash = 1e300;
    for (const Offer& o : kCash) cheapestCash = std::min(cheapestCash, Price(o.minutes / 60, o.goldPerIncomeHour) / (o.minutes / 60));
    auto inReach = [&](const std::string& what, int price) {
        const double hours = price / kGoldPerHour;
        if (hours < 10.0 / 60 || hours > 10) fail(what + " costs " + std::to_string(hours) + " hours of gold");
    };
    for (const Row& r : kRows) {
        if (!r.buyable) continue;
        if (!(Price(r) / ExtraHours(r) < cheapestCash)) fail("ID " + std::to_string(r.id) + " is not cheaper per hour than instant cash");
        inReach("ID " + std::to_string(r.id), Price(r));
    }
    for (const Offer& o : kCash) inReach("instant cash of " + std::to_string(o.minutes) + " minutes", Price(o.minutes / 60, o.goldPerIncomeHour));
    for (const Offer& o : kPeople) inReach("instant people of " + std::to_string(o.minutes) + " minutes", Price(o.minutes / 60, o.goldPerIncomeHour));
    return ok;
}

Json Document() {
    Json boosts = Json::array();
    int order = 0;
    for (const Row& r : kRows) {
        Json j;
        j["ID"] = r.id;
        j["DisplayOrder"] = order++;
        j["Multiplier"] = r.factor;
        j["Price"] = Price(r);
        j["BuyAble"] = r.buyable;
        j["Boostable"] = r.boostable;
        j["BaseMinutes"] = r.minutes;
        boosts.push_back(std::move(j));
    }
    auto offers = [](const std::vector<Offer>& list) {
        Json out = Json::array();
        for (const Offer& o : list) out.push_back(Json{{"Minutes", o.minutes}, {"Price", Price(o.minutes / 60, o.goldPerIncomeHour)}});
        return out;
    };
    Json doc;
    doc["MultiplierBoosts"] = std::move(boosts);
    doc["InstantCash"] = offers(kCash);
    doc["InstantPeople"] = offers(kPeople);
    return doc;
}

}  // namespace

int main(int argc, char** argv) {
    std::filesystem::path dir = argc > 1 ? argv[1] : "assets/data";
    if (argc > 2 || !std::filesystem::is_directory(dir)) {
        std::fprintf(stderr, "usage: multipliers_table [output-dir] (run from the repository root)\n");
        return 2;
    }
    std::printf("gold a player earns per hour of play: %.1f\n", kGoldPerHour);
    std::printf("%-4s %-7s %7s %6s %12s %14s\n", "id", "factor", "minutes", "price", "gold/extra h", "hours of gold");
    for (const Row& r : kRows)
        if (r.buyable)
            std::printf("%-4d x%-6d %7.0f %6d %12.1f %14.2f\n", r.id, r.factor, r.minutes, Price(r), Price(r) / ExtraHours(r),
                        Price(r) / kGoldPerHour);
    for (const Offer& o : kCash)
        std::printf("cash %-5s %7.0f %6d %12.1f %14.2f\n", "", o.minutes, Price(o.minutes / 60, o.goldPerIncomeHour),
                    Price(o.minutes / 60, o.goldPerIncomeHour) / (o.minutes / 60), Price(o.minutes / 60, o.goldPerIncomeHour) / kGoldPerHour);
    if (!Check()) return 1;

    const Json doc = Document();
    const std::filesystem::path path = dir / "MultipliersData.json";
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << doc.dump(2) << '\n';
        if (!out) {
            std::fprintf(stderr, "multipliers_table: cannot write %s\n", path.string().c_str());
            return 1;
        }
    }
    // The game must read what was written.
    const game::MultipliersData read = game::ParseMultipliersData(nlohmann::json::parse(doc.dump()), path.string());
    std::printf("wrote %s: %zu multipliers, %zu cash and %zu people offers\n", path.string().c_str(),
                read.MultiplierBoosts.size(), read.InstantCash.size(), read.InstantPeople.size());
    return 0;
}
