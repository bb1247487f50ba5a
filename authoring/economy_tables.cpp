// Authoring tool: derives the houses, stores, vehicles and cities tables from the economy's formulas,
// and writes the research lists and their tier table.
//
// Run from the repository root: `economy_tables [output-dir] [--trace CITY]` (default assets/data). It
// writes "1 HousesData.json", "2 BusinessesData.json", "3 VehiclesData.json", "CitiesData.json",
// "U2 UpgradesData.json" and "U EpicUpgradesData.json", and prints how long a model player needs in
// each city, with research and without (--trace also lists that player's purchases in CITY). Nothing
// is random, so the output is the same on every run. The tables are only written when every check
// below passes.
//
// ---------------------------------------------------------------------------------------------------
// What the game does with the tables (shown at neutral research, i.e. nothing researched; the model
// player below also researches, see "Research")
// ---------------------------------------------------------------------------------------------------
//   income per second  MoneyPerSec = min(People x 1/30, store capacity, vehicle capacity) x PurchaseValue
//   city value         CityValue   = MoneyPerSec x 86400 (one day of base income; boosts do not count)
//   moving on          city n may be left when its CityValue reaches MinPreviousCityValue of city n+1.
// 1/30 is the single-precision constant 0.03333333507180214 purchases per citizen per second. Capacities
// of stores and vehicles are in purchases per second, house capacities in citizens. Every research
// factor is 1 and every research addition 0, so: births are 0 (citizens only come from promotion), the
// promotion gauge holds 200 and refills 6 per second, holding the button does nothing, the running bonus
// is exactly 1, and prices are the table's BuildCost. Boosts, adverts, gifts and offline income are left
// out: the model measures active play alone. Money, buildings and research belong to the city, so every
// city is played from nothing: no money, no slot bought, a full gauge.
//
// ---------------------------------------------------------------------------------------------------
// Shape of a city (fixed formulas; n = city ID, k = slot index within the city, 0-based)
// ---------------------------------------------------------------------------------------------------
//   Buildings(n)       = 6 + n                 slots of each kind; later cities are bigger towns.
//   PurchaseValue(n)   = 10^n                  each city is worth an order of magnitude more per purchase,
//                                              so earnings (and prestige points, which need 4.6e12 of
//                                              earnings for the first prestige) come within reach in
//                                              city 6; the run prints the points as it goes.
//   house(n, k)        = 25 x 1.25^n x 1.6^k   citizens; city 0's first house holds 25. Each slot is 60 %
//                                              bigger than the one before it, and a city's first house is
//                                              25 % bigger than the previous city's: with one more slot per
//                                              city the town's full population about doubles from city to
//                                              city, as does the playing time (below), so the promotion
//                                              button stays as important as it was.
//   store(n, k)        = house(n, k) / 30 x 1.6^(1/3)   purchases per second
//   vehicle(n, k)      = house(n, k) / 30 x 1.6^(2/3)   purchases per second
// Why the thirds: every kind grows by the same 1.6 per slot, so the capacity of the first k slots of
// stores is exactly 1.6^(1/3) (17 %) above the demand of the first k houses when they are full, and the
// vehicles 1.6^(2/3) (37 %) above it, while the next house lifts the demand by at least 1.6. The bought
// capacities therefore interleave (the program checks it again after rounding)
//   houses(k) < stores(k) < vehicles(k) < houses(k+1) < stores(k+1) < ...
// and a player who buys the bottleneck finds it moving from houses to stores to vehicles and back to
// houses: the min() of the income binds on each kind in turn, and neglecting one kind stalls the city.
//
//   BuildCost(n, k)    = 0 for k = 0
//                      = capacity(n, k) x PurchaseValue(n) x scale(n) x 1.25^k   otherwise
// where capacity is in purchases per second (a house's citizens / 30). A slot costs the money its own
// capacity earns in a payback time, and that payback time grows by 25 % per slot: capacities grow by 1.6
// per slot and prices by 2.0, so each purchase takes a little longer to save for than the last, the
// usual rhythm of an idle game. The first slot of each kind is free because a city starts with no money
// and earns nothing until it has a house, a store and a vehicle. scale(n), the payback time of a city in
// seconds, is the one number tuned per city (below).
//
//   threshold(n)       = 0.9 x 86400 x PurchaseValue(n) x min(all houses / 30, all stores, all vehicles)
//                        x research(n)
// i.e. 90 % of the city value of city n fully built with its houses full, at the research the model
// player holds when it leaves the city: research(n) is how much that research raises the income of the
// full city (capacities, shopping rate and purchase value together). It is found by repeating the
// tuning with the research of the previous round (four rounds; the first at 1, as if nothing were
// researched). It is stored as MinPreviousCityValue of city n+1 (city 0 has no predecessor: 0).
// Reaching it needs every slot of city n and most of its research, so the research is part of the
// way through a city, not a shortcut past its last buildings. City 10 is the last city; its threshold
// is stored nowhere, but its tables are tuned against it all the same.
//
// Rounding for readability, applied before anything is checked or simulated: house capacities to 3
// significant digits and whole citizens, store and vehicle capacities to 3 significant digits, prices
// to 2, thresholds down to 3 (down, so that rounding never pushes a threshold out of reach).
//
// ---------------------------------------------------------------------------------------------------
// The model player (active play, simulated in steps of 1 s)
// ---------------------------------------------------------------------------------------------------
// Buying: at the start of every second the player buys, as often as money allows, the cheapest useful
// next slot. A slot is useful when buying it raises the income the city would have with its houses
// full, min(house capacity / 30, store capacity, vehicle capacity): that is, it belongs to the kind that
// binds (ties allowed; at the start all three kinds bind at 0, so the three free slots are bought at
// once). Slots are bought in table order and never past the city's Buildings.
// Promoting: a promotion needs a gauge above 0 and a built house with a whole free place; it spends one
// unit. The gauge refills 0.6 every 0.1 s, but only at steps more than 0.5 s after the last promotion
// attempt, up to 200. Tapping faster than every 0.5 s therefore stops the refill, so the player taps in
// bursts: at 5 taps per second (a steady human pace) while there is room and gauge, until the gauge is
// empty, then rests until it is full again (the refill runs only while resting; with no room the player
// also rests). A second with a tap ends with the last tap, so the next second refills 5 steps (3.0) and
// the ones after it 10 steps (6.0). This averages about 2.7 citizens per second.
// Where a newcomer lives does not matter to the income (only the sum of the houses counts), so the model
// keeps the citizens as one number; capacities are whole, so "a whole free place somewhere" is
// "capacity - citizens >= 1".
// Earning: after the second's purchases and promotions, money += MoneyPerSec x 1 s (the income tick
// measures elapsed time, so its 0.05 s steps add up to the same). The next-city check runs every second:
// the city is done in the first second whose CityValue reaches the threshold.
//
// Researching: common research is bought with the city's money and belongs to the city, so every city
// starts again at level 0 with only the tiers that need 0 researches open. The model player treats a
// research level like a slot: each time it buys, it takes the cheapest of the useful next slot and the
// next level of every open research row it can use (all common rows except the running bonus, which
// needs citizens running through the streets, something the model does not see), and waits for the
// money when the cheapest is out of reach. The research effects are applied by the game's own
// Upgrade code to cells at their neutral values, epic research staying neutral (rewards grant it, and
// the model measures active play alone), so the model sees exactly the values the game computes:
//   house capacity x C_HousesCapacityIncreased, store and vehicle capacity x their factors,
//   purchases per citizen x C_PurchaseInterval, purchase value x C_PurchaseValueIncreased x
//   C_PurchaseValueMultiply, gauge 200 + C_PromotionCapacity refilling 6 x C_RefillRateIncreased per
//   second, and C_BirthsPerHouse births per built house per minute (into houses with room).
//
// Target: with research, city n is left after 15 x 2^n minutes of play (15, 30, 60, ... 15,360): each
// city takes as long as all earlier ones together, plus 15 minutes. scale(n) is found by bisection on
// its logarithm: a higher payback time means a slower city. The simulation runs on the rounded tables
// that are written, so the printed times are those of the committed data; a city more than 5 % off its
// target fails. The same tables played without research are printed beside them.
//
// ---------------------------------------------------------------------------------------------------
// Research content (the rows below; costs are money of the current city, levels reset per city)
// ---------------------------------------------------------------------------------------------------
// Common research: one row for each of the eleven C_ values, in four tiers that need 0, 10, 25 and 50
// researches done in the city. Tier 1 holds the five rows a beginner needs (the three capacities, the
// gauge's refill and size), cheap enough that city 0 alone pays for more than 20 levels; tier 2 the
// purchase value, the shopping rate and births; tier 3 the running bonus and a x1.5 purchase value;
// tier 4 a second, stronger step on the three capacities. Prices rise by 1.45-2 per level, so each
// richer city (about 40 times the money of the one before) affords a few more levels of every row.
// Epic research: one row for every E_ value a screen or formula reads (E_CityValueIncreased has no
// reader), all costing 0: rewards grant them, nothing buys them.
// Checks: epic rows cost 0; some tier needs 0; tier 1 holds at least 4 rows; city 0 lets the model
// player buy at least 20 levels; the reductions of one cell sum below 100 % at their maximum levels;
// every read value has a row that moves it; every icon is in the icon sheet and every term in the
// language table.
// ---------------------------------------------------------------------------------------------------

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/numeric.h"
#include "game/core/my_double.h"
#include "game/progression/upgrade.h"
#include "game/progression/upgrades_data.h"
#include "game/progression/upgrades_manager.h"

namespace {

using Json = nlohmann::ordered_json;  // keeps the record's field order in the files

constexpr int kCityCount = 11;
constexpr double kPurchasesPerCitizen = 0.03333333507180214;
constexpr double kSecondsPerDay = 86400.0;

constexpr double kSlotGrowth = 1.6;          // capacity ratio of consecutive slots
constexpr double kPaybackGrowth = 1.25;      // payback-time ratio of consecutive slots
constexpr double kFirstHouse = 25.0;         // citizens in city 0's first house
constexpr double kFirstHouseGrowth = 1.25;   // first house of city n+1 / first house of city n
constexpr double kThresholdShare = 0.9;      // share of the full city value needed to move on

constexpr double kMaxPromotion = 200.0;
constexpr double kRefillPerSec = 6.0;
constexpr int kTapsPerSec = 5;
constexpr double kTolerance = 0.05;

const std::array<const char*, kCityCount> kCityNames = {
    "Saltmere",   "Gullhaven",  "Brinewick",  "Kelpmouth",    "Coralby",      "Driftholm",
    "Skerrymoor", "Amberquay",  "Lanternreach", "Stormwatch", "Starfall Isle"};

enum Kind { kHouse = 0, kStore = 1, kVehicle = 2 };
const std::array<const char*, 3> kKindNames = {"houses", "stores", "vehicles"};

struct Slot {
    double cost = 0;
    double capacity = 0;  // citizens for a house, purchases per second for a store or vehicle
};

struct CityTables {
    int id = 0;
    double purchaseValue = 0;
    int buildings = 0;
    std::array<std::vector<Slot>, 3> slots;  // by Kind, in purchase order
    double threshold = 0;                    // CityValue needed to leave this city
};

// Rounds to `digits` significant digits (towards negative infinity when `down`). Dividing or multiplying
// by an exact power of ten keeps decimal values such as 0.97 or 4.6e13 exact in their shortest form.
double RoundSig(double x, int digits, bool down = false) {
    if (x == 0 || !std::isfinite(x)) return x;
    const int exponent = engine::ToIntChecked<int>(std::floor(std::log10(std::fabs(x))));
    const int shift = digits - 1 - exponent;
    auto roundFn = [down](double v) { return down ? std::floor(v) : std::round(v); };
    if (shift >= 0) {
        const double p = std::pow(10.0, shift);
        return roundFn(x * p) / p;
    }
    const double p = std::pow(10.0, -shift);
    return roundFn(x / p) * p;
}

// Purchases per second that a slot adds to the income's min().
double Throughput(Kind kind, double capacity) {
    return kind == kHouse ? capacity * kPurchasesPerCitizen : capacity;
}

// The full city's purchases per second at neutral research.
double FullThroughput(const CityTables& city) {
    double full = std::numeric_limits<double>::infinity();
    for (int kind = 0; kind < 3; ++kind) {
        double sum = 0;
        for (const Slot& s : city.slots[kind]) sum += Throughput(static_cast<Kind>(kind), s.capacity);
        full = std::min(full, sum);
    }
    return full;
}

// 90 % of the full city's value with research raising its income by `research`.
void SetThreshold(CityTables& city, double research) {
    city.threshold = RoundSig(kThresholdShare * kSecondsPerDay * city.purchaseValue * FullThroughput(city) * research, 3, true);
}

// The fixed shape of city n (capacities, purchase value, threshold); prices come from SetPrices.
CityTables BuildCity(int n) {
    CityTables city;
    city.id = n;
    city.purchaseValue = std::pow(10.0, n);
    city.buildings = 6 + n;
    const double firstHouse = kFirstHouse * std::pow(kFirstHouseGrowth, n);
    for (int k = 0; k < city.buildings; ++k) {
        const double house = firstHouse * std::pow(kSlotGrowth, k);
        const double demand = house / 30.0;
        city.slots[kHouse].push_back({0, std::max(1.0, std::round(RoundSig(house, 3)))});
        city.slots[kStore].push_back({0, RoundSig(demand * std::cbrt(kSlotGrowth), 3)});
        city.slots[kVehicle].push_back({0, RoundSig(demand * std::cbrt(kSlotGrowth * kSlotGrowth), 3)});
    }
    SetThreshold(city, 1);
    return city;
}

void SetPrices(CityTables& city, double scale) {
    for (int kind = 0; kind < 3; ++kind) {
        auto& list = city.slots[kind];
        for (size_t k = 0; k < list.size(); ++k) {
            const double payback = scale * std::pow(kPaybackGrowth, static_cast<double>(k));
            const double raw = Throughput(static_cast<Kind>(kind), list[k].capacity) * city.purchaseValue * payback;
            list[k].cost = k == 0 ? 0.0 : RoundSig(raw, 2);
        }
    }
}

// ---------------------------------------------------------------------------------------------------
// Research content
// ---------------------------------------------------------------------------------------------------

using game::ReferenceValue;
using game::S_Upgrade;
using game::UpgradeType;
using RV = ReferenceValue;
using UT = UpgradeType;

// A row in short: the term stem names "Research_<Stem>" and "Research_<Stem>_Desc" (and the info
// "Research_<Stem>_Info" when `info` is set).
struct RowSpec {
    int id;
    const char* stem;
    RV value;
    UT type;
    double step;
    int maxLevel;
    double baseCost;
    double costMultiplier;
    int tier;
    const char* icon;
    const char* suffix;  // a term, or ""
    bool info;
};

const std::vector<RowSpec> kCommonRows = {
    {1, "Houses", RV::C_HousesCapacityIncreased, UT::IncreasePercent, 5, 20, 25, 1.45, 1, "House", "", false},
    {2, "Stores", RV::C_BusinessesCapacityIncreased, UT::IncreasePercent, 5, 20, 30, 1.45, 1, "Store", "", false},
    {3, "Vehicles", RV::C_VehiclesCapacityIncreased, UT::IncreasePercent, 5, 20, 35, 1.45, 1, "Car", "", false},
    {4, "Refill", RV::C_RefillRateIncreased, UT::IncreasePercent, 10, 15, 20, 1.5, 1, "Clock", "", false},
    {5, "Gauge", RV::C_PromotionCapacity, UT::AddInt, 10, 15, 15, 1.5, 1, "People", "", false},
    {6, "Value", RV::C_PurchaseValueIncreased, UT::IncreasePercent, 5, 20, 150, 1.5, 2, "Money", "", false},
    {7, "Shopping", RV::C_PurchaseInterval, UT::IncreasePercent, 5, 15, 200, 1.5, 2, "ShoppingCart", "", false},
    {8, "Births", RV::C_BirthsPerHouse, UT::AddDouble, 0.5, 20, 250, 1.5, 2, "Baby", "Research_Suffix_PerMinute", true},
    {9, "Running", RV::C_BonusPerRunningPercent, UT::AddDouble, 0.5, 10, 2000, 1.6, 3, "Heart", "Research_Suffix_Percent", true},
    {10, "RunningMax", RV::C_BonusPerRunningMax, UT::AddDouble, 0.1, 10, 2500, 1.6, 3, "Boost", "Research_Suffix_Times", true},
    {11, "Premium", RV::C_PurchaseValueMultiply, UT::Multiply, 150, 3, 5000, 4, 3, "Invoice", "", false},
    {12, "Houses2", RV::C_HousesCapacityIncreased, UT::IncreasePercent, 10, 10, 1e5, 2, 4, "House", "", false},
    {13, "Stores2", RV::C_BusinessesCapacityIncreased, UT::IncreasePercent, 10, 10, 1.2e5, 2, 4, "Store", "", false},
    {14, "Vehicles2", RV::C_VehiclesCapacityIncreased, UT::IncreasePercent, 10, 10, 1.4e5, 2, 4, "Car", "", false},
};

// Tier, common researches done in the city before it opens.
const std::vector<game::KeyIntPair> kTiers = {{1, 0}, {2, 10}, {3, 25}, {4, 50}};

const std::vector<RowSpec> kEpicRows = {
    {101, "HoldPromotion", RV::E_HoldPromotionPerSec, UT::AddInt, 1, 5, 0, 1, 1, "People", "Research_Suffix_PerSecond", true},
    {102, "EpicRefill", RV::E_RefillRateIncreased, UT::IncreasePercent, 10, 10, 0, 1, 1, "Clock", "", false},
    {103, "BirthRate", RV::E_BirthRateIncreased, UT::IncreasePercent, 20, 10, 0, 1, 1, "Baby", "", false},
    {104, "DoublerTime", RV::E_DoublerTimeIncreased, UT::AddInt, 10, 6, 0, 1, 1, "TvAdColor", "Research_Suffix_Minutes", false},
    {105, "HouseCost", RV::E_HouseCostReduced, UT::ReducePercent, 3, 10, 0, 1, 1, "House", "", false},
    {106, "StoreCost", RV::E_BusinessCostReduced, UT::ReducePercent, 3, 10, 0, 1, 1, "Store", "", false},
    {107, "VehicleCost", RV::E_VehicleCostReduced, UT::ReducePercent, 3, 10, 0, 1, 1, "Car", "", false},
    {108, "ResearchCost", RV::E_ResearchCostReduced, UT::ReducePercent, 4, 10, 0, 1, 1, "Research", "", false},
    {109, "OfflineQuality", RV::E_OfflineQualityIncreased, UT::IncreasePercent, 10, 10, 0, 1, 1, "IdleMoney", "", true},
    {110, "OfflineTime", RV::E_OfflineTimeIncreased, UT::AddInt, 30, 8, 0, 1, 1, "Clock", "Research_Suffix_Minutes", false},
    {111, "Packages", RV::E_PackagesRewardIncreased, UT::IncreasePercent, 10, 10, 0, 1, 1, "Supply", "", false},
    {112, "Parcels", RV::E_ParcelsUnlockTimeDecreased, UT::ReducePercent, 5, 10, 0, 1, 1, "ParcelLockedEpic", "", false},
    {113, "Multipliers", RV::E_MultipliersTimeIncreased, UT::IncreasePercent, 10, 10, 0, 1, 1, "MultiplierYellow", "", false},
    {114, "PrestigeBonus", RV::E_PrestigeBonusIncreased, UT::IncreasePercent, 5, 10, 0, 1, 1, "PrestigePoints", "", true},
    {115, "EpicRunning", RV::E_BonusPerRunningPercent, UT::AddDouble, 0.5, 10, 0, 1, 1, "Heart", "Research_Suffix_Percent", false},
    {116, "EpicRunningMax", RV::E_BonusPerRunningMax, UT::AddDouble, 0.2, 10, 0, 1, 1, "Boost", "Research_Suffix_Times", false},
    {117, "FullHouses", RV::E_FullHousesBirths, UT::AddDouble, 0.05, 10, 0, 1, 1, "Avatar", "", true},
    {118, "BirthsAway", RV::E_BirthsWhileAway, UT::AddDouble, 0.05, 10, 0, 1, 1, "Baby", "", true},
    {119, "CityValuation", RV::E_CityValuation, UT::IncreasePercent, 5, 10, 0, 1, 1, "Earnings", "", false},
    {120, "MorePrestige", RV::E_MorePrestigeWhenPrestige, UT::IncreasePercent, 5, 10, 0, 1, 1, "PrestigePoints", "", false},
};

std::vector<S_Upgrade> Rows(const std::vector<RowSpec>& rowSpecs) {
    std::vector<S_Upgrade> rows;
    int order = 0;
    for (const RowSpec& r : rowSpecs) {
        S_Upgrade u;
        u.ID = r.id;
        u.DisplayOrder = order++;
        u.Name = std::string("Research_") + r.stem;
        u.Description = std::string("Research_") + r.stem + "_Desc";
        u.IncreaseBy = r.step;
        u.MaxLevel = r.maxLevel;
        u.BaseCost = r.baseCost;
        u.CostMultiplier = r.costMultiplier;
        u.Tier = r.tier;
        u.Icon = r.icon;
        u.RefValue = r.value;
        u.UpgradeType = r.type;
        u.Suffix = r.suffix;
        u.Info = r.info ? std::string("Research_") + r.stem + "_Info" : std::string();
        rows.push_back(std::move(u));
    }
    return rows;
}

// The common research of one city as the model plays it: the game's upgrades on cells of their own.
struct Research {
    std::array<game::MyDoubleRef, game::kReferenceValueCount> cells;
    std::vector<game::Upgrade> upgrades;
    int done = 0;

    Research() {
        for (int i = 0; i < game::kReferenceValueCount; ++i) cells[i] = game::MakeMyDouble();
        for (const S_Upgrade& row : Rows(kCommonRows)) upgrades.emplace_back(row, cells[static_cast<size_t>(row.RefValue)]);
        Recompute();
    }
    void Recompute() {
        for (int i = 0; i < game::kReferenceValueCount; ++i)
            cells[i]->Value = game::UpgradesManager::NeutralValue(static_cast<ReferenceValue>(i));
        for (const game::Upgrade& u : upgrades) u.ApplyUpgrade();
    }
    double Get(ReferenceValue v) const { return cells[static_cast<size_t>(v)]->Value; }
    bool Open(const game::Upgrade& u) const {
        for (const game::KeyIntPair& t : kTiers)
            if (t.Key == u.Tier) return done >= t.Value;
        return true;
    }
    // Rows the model can use: everything but the running bonus.
    static bool Modelled(const game::Upgrade& u) {
        for (const RowSpec& r : kCommonRows)
            if (r.id == u.ID) return r.value != RV::C_BonusPerRunningPercent && r.value != RV::C_BonusPerRunningMax;
        return false;
    }
};

struct SimResult {
    bool reached = false;
    double seconds = 0;
    // Seconds in which the income was set by: full houses, citizens still to be promoted, stores, vehicles.
    std::array<double, 4> bindingSeconds{};
    double earned = 0;       // money earned in the city (CityEarnings when it is left)
    int researchLevels = 0;  // common research levels bought
    double researchSpent = 0;
    double researchFactor = 1;  // how much the research held at the end raises the full city's income
};

struct Purchase {
    int second = 0;
    std::string what;  // "houses 3", "research 2 -> 4"
    double cost = 0;
    double moneyPerSec = 0;  // income just before the purchase
};

// Plays one city from nothing until its CityValue reaches the threshold or `limitSeconds` pass, with
// or without research. When `log` is given, every purchase is appended to it.
SimResult Simulate(const CityTables& city, double limitSeconds, bool research, std::vector<Purchase>* log = nullptr) {
    SimResult result;
    Research r;
    std::array<double, 3> base{};  // bought base capacities: houses in citizens, the others in purchases per second
    std::array<size_t, 3> next{};
    double money = 0, citizens = 0;
    double idle = 1e9;  // seconds since the last promotion attempt
    bool recharging = false;
    const int limit = engine::ToIntChecked<int>(limitSeconds);
    auto housesCap = [&] { return base[kHouse] * r.Get(RV::C_HousesCapacityIncreased); };
    auto storesCap = [&] { return base[kStore] * r.Get(RV::C_BusinessesCapacityIncreased); };
    auto vehiclesCap = [&] { return base[kVehicle] * r.Get(RV::C_VehiclesCapacityIncreased); };
    auto perCitizen = [&] { return kPurchasesPerCitizen * r.Get(RV::C_PurchaseInterval); };
    auto purchaseValue = [&] {
        return city.purchaseValue * r.Get(RV::C_PurchaseValueIncreased) * r.Get(RV::C_PurchaseValueMultiply);
    };
    auto maxGauge = [&] { return kMaxPromotion + r.Get(RV::C_PromotionCapacity); };
    auto moneyPerSec = [&] { return std::min({citizens * perCitizen(), storesCap(), vehiclesCap()}) * purchaseValue(); };
    double gauge = maxGauge();
    int housesBuilt = 0;

    for (int t = 0; t < limit; ++t) {
        // Buy the cheapest of the useful slot and the usable research while money allows.
        for (;;) {
            const double houses = housesCap() * perCitizen();
            const std::array<double, 3> throughput = {houses, storesCap(), vehiclesCap()};
            const double settled = std::min({throughput[0], throughput[1], throughput[2]});
            int bestSlot = -1;
            for (int kind = 0; kind < 3; ++kind) {
                if (next[kind] >= city.slots[kind].size() || throughput[kind] > settled) continue;
                if (bestSlot < 0 || city.slots[kind][next[kind]].cost < city.slots[bestSlot][next[bestSlot]].cost) bestSlot = kind;
            }
            game::Upgrade* bestResearch = nullptr;
            if (research) {
                for (game::Upgrade& u : r.upgrades) {
                    if (u.Maxed() || !r.Open(u) || !Research::Modelled(u)) continue;
                    if (!bestResearch || u.UpgradeCost() < bestResearch->UpgradeCost()) bestResearch = &u;
                }
            }
            const double slotCost = bestSlot >= 0 ? city.slots[bestSlot][next[bestSlot]].cost : std::numeric_limits<double>::infinity();
            const double researchCost = bestResearch ? bestResearch->UpgradeCost() : std::numeric_limits<double>::infinity();
            if (!(std::min(slotCost, researchCost) <= money)) break;
            if (slotCost <= researchCost) {
                if (log) log->push_back({t, std::string(kKindNames[bestSlot]) + " " + std::to_string(next[bestSlot]), slotCost, moneyPerSec()});
                money -= slotCost;
                base[bestSlot] += city.slots[bestSlot][next[bestSlot]].capacity;
                if (bestSlot == kHouse) ++housesBuilt;
                ++next[bestSlot];
            } else {
                if (log) log->push_back({t, "research " + std::to_string(bestResearch->ID) + " -> " + std::to_string(bestResearch->Level + 1),
                                         researchCost, moneyPerSec()});
                money -= researchCost;
                result.researchSpent += researchCost;
                bestResearch->LevelUp();
                ++r.done;
                ++result.researchLevels;
                r.Recompute();
            }
        }

        // Promote in bursts; rest (and refill) when the gauge is spent or the houses are full.
        const double full = maxGauge();
        if (recharging && gauge >= full) recharging = false;
        int taps = 0;
        if (!recharging) {
            while (taps < kTapsPerSec && gauge > 0 && housesCap() - citizens >= 1) {
                gauge -= 1;
                citizens += 1;
                ++taps;
            }
            if (gauge <= 0) recharging = true;
        }
        if (taps > 0) {
            idle = 0;
        } else {
            const double refill = kRefillPerSec * r.Get(RV::C_RefillRateIncreased) * 0.1;
            for (int step = 1; step <= 10; ++step) {
                if (idle + 0.1 * step > 0.5 + 1e-9) gauge = std::min(full, gauge + refill);
            }
            idle += 1;
        }
        // Births: every built house with room receives its share, up to its capacity.
        const double births = r.Get(RV::C_BirthsPerHouse) / 60 * housesBuilt;
        if (births > 0) citizens = std::min(housesCap(), citizens + births);

        // Earn one second of income, then run the next-city check.
        const double demand = citizens * perCitizen();
        const double rate = std::min({demand, storesCap(), vehiclesCap()});
        const bool housesFull = housesCap() - citizens < 1;
        const int binding = rate == demand ? (housesFull ? 0 : 1) : (rate == storesCap() ? 2 : 3);
        result.bindingSeconds[binding] += 1;
        const double income = rate * purchaseValue();
        money += income;
        result.earned += income;
        if (income * kSecondsPerDay >= city.threshold) {
            result.reached = true;
            result.seconds = t + 1;
            break;
        }
    }
    if (!result.reached) result.seconds = limitSeconds;
    std::array<double, 3> all{};
    for (int kind = 0; kind < 3; ++kind)
        for (const Slot& slot : city.slots[kind]) all[kind] += slot.capacity;
    const double researched = std::min({all[kHouse] * r.Get(RV::C_HousesCapacityIncreased) * perCitizen(),
                                        all[kStore] * r.Get(RV::C_BusinessesCapacityIncreased),
                                        all[kVehicle] * r.Get(RV::C_VehiclesCapacityIncreased)}) *
                              r.Get(RV::C_PurchaseValueIncreased) * r.Get(RV::C_PurchaseValueMultiply);
    result.researchFactor = researched / FullThroughput(city);
    return result;
}

double TargetSeconds(int n) { return 15.0 * 60.0 * std::pow(2.0, n); }

struct Tuned {
    double scale = 0;
    SimResult sim;
};

// Bisection on log(scale): the simulated time grows with the payback time.
Tuned Tune(CityTables& city) {
    const double target = TargetSeconds(city.id);
    auto run = [&](double scale) {
        SetPrices(city, scale);
        SimResult r = Simulate(city, 4 * target, true);
        if (!r.reached) r.seconds = std::numeric_limits<double>::infinity();
        return r;
    };
    double lo = 1e-3, hi = 1e7;
    for (int i = 0; i < 60; ++i) {
        const double mid = std::sqrt(lo * hi);
        if (run(mid).seconds < target) lo = mid; else hi = mid;
    }
    Tuned best{lo, run(lo)};
    Tuned other{hi, run(hi)};
    if (std::fabs(other.sim.seconds - target) < std::fabs(best.sim.seconds - target)) best = other;
    SetPrices(city, best.scale);
    return best;
}

// The design promises of the tables; a broken promise is printed and the files are not written.
// The words of a CSV line's first column (the term keys of the language table).
std::set<std::string> TermKeys(const std::filesystem::path& file) {
    std::set<std::string> keys;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) keys.insert(line.substr(0, line.find(',')));
    return keys;
}

// The names of the icon sheet's sprites and icons.
std::set<std::string> IconNames(const std::filesystem::path& file) {
    std::set<std::string> names;
    std::ifstream in(file);
    if (!in) return names;
    const nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
    if (doc.is_discarded()) return names;
    for (const char* list : {"icons", "sprites"})
        for (const auto& item : doc.value(list, nlohmann::json::array())) names.insert(item.value("name", ""));
    return names;
}

// The promises of the research content.
void CheckResearch(const std::function<void(const std::string&)>& fail, const std::vector<Tuned>& tuned) {
    const std::vector<S_Upgrade> common = Rows(kCommonRows), epic = Rows(kEpicRows);
    for (const S_Upgrade& u : epic)
        if (u.BaseCost != 0) fail("epic research " + std::to_string(u.ID) + " costs more than 0");
    if (std::none_of(kTiers.begin(), kTiers.end(), [](const game::KeyIntPair& t) { return t.Value <= 0; }))
        fail("no tier is open from the start");
    if (std::count_if(common.begin(), common.end(), [](const S_Upgrade& u) { return u.Tier == 1; }) < 4)
        fail("tier 1 holds fewer than 4 rows");
    if (tuned[0].sim.researchLevels < 20)
        fail("city 0 pays for only " + std::to_string(tuned[0].sim.researchLevels) + " research levels");
    // At their maximum levels the reductions of one cell stay below 100 %, and every value a formula
    // reads has a row: common rows for the C_ values, epic rows for the E_ values.
    std::array<double, game::kReferenceValueCount> reduced{};
    std::array<bool, game::kReferenceValueCount> moved{};
    for (const auto* list : {&common, &epic}) {
        for (const S_Upgrade& u : *list) {
            const auto v = static_cast<size_t>(u.RefValue);
            const bool epicValue = u.RefValue >= RV::E_HoldPromotionPerSec;
            if (epicValue == (list == &epic)) moved[v] = true;
            if (u.UpgradeType == UT::ReducePercent) reduced[v] += u.MaxLevel * std::trunc(u.IncreaseBy);
        }
    }
    for (int i = 0; i < game::kReferenceValueCount; ++i) {
        const auto v = static_cast<ReferenceValue>(i);
        const std::string name = game::UpgradesManager::Name(v);
        if (reduced[static_cast<size_t>(i)] >= 100) fail(name + ": the reductions reach 100 %");
        if (!moved[static_cast<size_t>(i)] && v != RV::E_CityValueIncreased) fail(name + ": no research row moves it");
    }
    const std::set<std::string> terms = TermKeys("assets/i18n/terms.csv");
    const std::set<std::string> icons = IconNames("assets/sprites/icons.json");
    for (const auto* list : {&common, &epic}) {
        for (const S_Upgrade& u : *list) {
            for (const std::string& term : {u.Name, u.Description, u.Suffix, u.Info})
                if (!term.empty() && !terms.count(term)) fail("no English text for " + term);
            if (!icons.count(u.Icon)) fail("the icon sheet has no " + u.Icon);
        }
    }
}

bool Check(const std::vector<CityTables>& cities, const std::vector<Tuned>& tuned) {
    bool ok = true;
    auto fail = [&ok](const std::string& what) {
        std::fprintf(stderr, "check failed: %s\n", what.c_str());
        ok = false;
    };
    CheckResearch(fail, tuned);
    if (cities[0].slots[kHouse][0].capacity < 25) fail("city 0's first house holds fewer than 25");
    for (const CityTables& c : cities) {
        const std::string city = "city " + std::to_string(c.id);
        for (int kind = 0; kind < 3; ++kind) {
            const auto& list = c.slots[kind];
            if (list[0].cost != 0) fail(city + ": first " + kKindNames[kind] + " slot is not free");
            for (size_t k = 1; k < list.size(); ++k) {
                if (list[k].capacity <= list[k - 1].capacity) fail(city + ": " + kKindNames[kind] + " capacity not rising");
                if (list[k].cost <= list[k - 1].cost) fail(city + ": " + kKindNames[kind] + " price not rising");
            }
        }
        // Bought capacities interleave houses < stores < vehicles < next houses.
        double h = 0, s = 0, v = 0;
        for (int k = 0; k < c.buildings; ++k) {
            h += Throughput(kHouse, c.slots[kHouse][k].capacity);
            s += c.slots[kStore][k].capacity;
            v += c.slots[kVehicle][k].capacity;
            const double nextHouses = k + 1 < c.buildings ? h + Throughput(kHouse, c.slots[kHouse][k + 1].capacity)
                                                          : std::numeric_limits<double>::infinity();
            if (!(h < s && s < v && v < nextHouses)) {
                fail(city + ": capacities do not interleave at slot " + std::to_string(k));
                break;
            }
        }
        if (c.id > 0 && c.threshold <= cities[c.id - 1].threshold) fail(city + ": threshold not rising");
        const double target = TargetSeconds(c.id);
        const Tuned& t = tuned[c.id];
        if (!t.sim.reached || std::fabs(t.sim.seconds - target) > kTolerance * target) fail(city + ": simulated time off target");
        // Each kind must set the income for a while: houses (full), stores and vehicles.
        const std::array<int, 3> column = {0, 2, 3};
        for (int kind = 0; kind < 3; ++kind) {
            if (t.sim.bindingSeconds[column[kind]] <= 0) fail(city + ": " + kKindNames[kind] + " never bind the income");
        }
    }
    return ok;
}

Json SlotRecord(int cityId, int id, const Slot& slot, bool house) {
    Json r;
    r["CityId"] = cityId;
    r["ID"] = id;
    r["BuildingId"] = -1;
    r["BuildCost"] = slot.cost;
    r["BaseCapacity"] = slot.capacity;
    r["Built"] = false;
    if (house) r["PeopleCount"] = 0.0;
    return r;
}

bool WriteJson(const std::filesystem::path& path, const Json& doc) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out << doc.dump(2) << '\n';
    return static_cast<bool>(out);
}

bool WriteTables(const std::filesystem::path& dir, const std::vector<CityTables>& cities) {
    const std::array<const char*, 3> listNames = {"housesData", "businessesData", "vehiclesData"};
    const std::array<const char*, 3> fileNames = {"1 HousesData.json", "2 BusinessesData.json", "3 VehiclesData.json"};
    for (int kind = 0; kind < 3; ++kind) {
        Json list = Json::array();
        for (const CityTables& c : cities) {
            for (size_t k = 0; k < c.slots[kind].size(); ++k) {
                list.push_back(SlotRecord(c.id, static_cast<int>(k), c.slots[kind][k], kind == kHouse));
            }
        }
        Json doc;
        doc[listNames[kind]] = std::move(list);
        if (!WriteJson(dir / fileNames[kind], doc)) return false;
    }
    Json list = Json::array();
    for (const CityTables& c : cities) {
        Json r;
        r["ID"] = c.id;
        r["Name"] = kCityNames[c.id];
        r["PurchaseValue"] = c.purchaseValue;
        r["MinPreviousCityValue"] = c.id == 0 ? 0.0 : cities[c.id - 1].threshold;
        r["Buildings"] = c.buildings;
        list.push_back(std::move(r));
    }
    Json doc;
    doc["citiesData"] = std::move(list);
    if (!WriteJson(dir / "CitiesData.json", doc)) return false;

    auto researchList = [](const std::vector<S_Upgrade>& rows) {
        Json out = Json::array();
        for (const S_Upgrade& u : rows) {
            Json r;
            r["ID"] = u.ID;
            r["DisplayOrder"] = u.DisplayOrder;
            r["Name"] = u.Name;
            r["Description"] = u.Description;
            r["IncreaseBy"] = u.IncreaseBy;
            r["MaxLevel"] = u.MaxLevel;
            r["BaseCost"] = u.BaseCost;
            r["CostMultiplier"] = u.CostMultiplier;
            r["Tier"] = u.Tier;
            r["Icon"] = u.Icon;
            r["RefValue"] = game::UpgradesManager::Name(u.RefValue);
            r["UpgradeType"] = game::UpgradeTypeName(u.UpgradeType);
            r["Suffix"] = u.Suffix;
            r["Info"] = u.Info;
            out.push_back(std::move(r));
        }
        return out;
    };
    Json common;
    common["upgradesData"] = researchList(Rows(kCommonRows));
    common["minimumResearchesPerTiers"] = Json::array();
    for (const game::KeyIntPair& t : kTiers) common["minimumResearchesPerTiers"].push_back({{"Key", t.Key}, {"Value", t.Value}});
    Json epic;
    epic["upgradesData"] = researchList(Rows(kEpicRows));
    // Read back as the game reads them: a row the game would refuse fails here.
    try {
        (void)game::ParseUpgradesData(nlohmann::json::parse(common.dump()), "U2 UpgradesData");
        (void)game::ParseEpicUpgradesData(nlohmann::json::parse(epic.dump()), "U EpicUpgradesData");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "economy_tables: the research tables do not read back: %s\n", e.what());
        return false;
    }
    return WriteJson(dir / "U2 UpgradesData.json", common) && WriteJson(dir / "U EpicUpgradesData.json", epic);
}

}  // namespace

int main(int argc, char** argv) {
    std::filesystem::path dir = "assets/data";
    int traceCity = -1;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--trace" && i + 1 < argc) {
            traceCity = std::atoi(argv[++i]);
        } else if (!arg.empty() && arg[0] != '-') {
            dir = arg;
        } else {
            std::fprintf(stderr, "usage: economy_tables [output-dir] [--trace CITY]\n");
            return 2;
        }
    }
    if (!std::filesystem::is_directory(dir)) {
        std::fprintf(stderr, "economy_tables: no directory %s (run from the repository root)\n", dir.string().c_str());
        return 2;
    }

    std::vector<CityTables> cities;
    std::vector<Tuned> tuned;
    std::printf("%-4s %-14s %5s %8s %10s %8s %7s %9s %6s %9s %6s   %-36s %s\n", "city", "name", "slots", "value", "threshold",
                "payback", "target", "simulated", "off", "without", "levels", "share of time the income is set by %",
                "earned since city 0, points");
    std::printf("%-4s %-14s %5s %8s %10s %8s %7s %9s %6s %9s %6s   %6s %8s %6s %8s   %9s %6s\n", "", "", "", "/purch.",
                "to leave", "s", "min", "min", "%", "research", "", "houses", "arrivals", "stores", "vehicles", "money", "");
    double prestigeEarnings = 0;
    for (int n = 0; n < kCityCount; ++n) {
        CityTables city = BuildCity(n);
        Tuned t = Tune(city);
        for (int round = 1; round < 4; ++round) {
            SetThreshold(city, t.sim.researchFactor);
            t = Tune(city);
        }
        const SimResult plain = Simulate(city, 8 * TargetSeconds(n), false);
        const double target = TargetSeconds(n) / 60.0;
        const double simulated = t.sim.seconds / 60.0;
        const auto& b = t.sim.bindingSeconds;
        const double total = b[0] + b[1] + b[2] + b[3];
        prestigeEarnings += t.sim.earned;
        // Prestige points a prestige would give at this point: floor((earnings / 1e6)^0.15).
        const double points = std::floor(std::pow(prestigeEarnings / 1e6, 0.15));
        char without[32];
        if (plain.reached) std::snprintf(without, sizeof without, "%.1f", plain.seconds / 60.0);
        else std::snprintf(without, sizeof without, ">%.0f", plain.seconds / 60.0);
        std::printf("%-4d %-14s %5d %8.0e %10.3g %8.3g %7.0f %9.1f %+6.1f %9s %6d   %6.0f %8.0f %6.0f %8.0f   %9.3g %6.0f\n",
                    n, kCityNames[n], city.buildings, city.purchaseValue, city.threshold, t.scale, target, simulated,
                    100.0 * (simulated - target) / target, without, t.sim.researchLevels, 100.0 * b[0] / total,
                    100.0 * b[1] / total, 100.0 * b[2] / total, 100.0 * b[3] / total, prestigeEarnings, points);
        cities.push_back(std::move(city));
        tuned.push_back(t);
    }

    if (traceCity >= 0 && traceCity < kCityCount) {
        std::vector<Purchase> log;
        Simulate(cities[traceCity], 4 * TargetSeconds(traceCity), true, &log);
        std::printf("\npurchases in city %d: minute, what, price, income per second before\n", traceCity);
        for (const Purchase& p : log) std::printf("%9.1f  %-18s %10.3g %10.3g\n", p.second / 60.0, p.what.c_str(), p.cost, p.moneyPerSec);
    }

    if (!Check(cities, tuned)) return 1;
    if (!WriteTables(dir, cities)) {
        std::fprintf(stderr, "economy_tables: cannot write the tables into %s\n", dir.string().c_str());
        return 1;
    }
    std::printf("wrote %s/{1 HousesData,2 BusinessesData,3 VehiclesData,CitiesData,U2 UpgradesData,U EpicUpgradesData}.json\n",
                dir.string().c_str());
    return 0;
}
