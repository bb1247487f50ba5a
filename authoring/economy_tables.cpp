// Authoring tool: derives the houses, stores, vehicles and cities tables from the economy's formulas.
//
// Run from the repository root: `economy_tables [output-dir] [--trace CITY]` (default assets/data). It
// writes "1 HousesData.json", "2 BusinessesData.json", "3 VehiclesData.json" and "CitiesData.json", and
// prints how long a model player needs in each city (--trace also lists that player's purchases in CITY). Nothing is random, so the output is the same on every run.
// The tables are only written when every check below passes.
//
// ---------------------------------------------------------------------------------------------------
// What the game does with the tables (at neutral research, i.e. nothing researched)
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
// i.e. 90 % of the city value of city n fully built with its houses full. It is stored as
// MinPreviousCityValue of city n+1 (city 0 has no predecessor: 0). Reaching it needs every slot of city
// n (the last vehicle lifts the income from 82-86 % to 100 %) and most of the last house's citizens; the
// remaining 10 % is room for research. City 10 is the last city; its threshold is stored nowhere, but
// its tables are tuned against it all the same (it is the value of a completed last city).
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
// Target: city n is left after 15 x 2^n minutes of play (15, 30, 60, ... 15,360): each city takes as
// long as all earlier ones together, plus 15 minutes. scale(n) is found by bisection on its logarithm:
// a higher payback time means a slower city. The simulation runs on the rounded tables that are written,
// so the printed times are those of the committed data; a city more than 10 % off its target fails.
// ---------------------------------------------------------------------------------------------------

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/numeric.h"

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
constexpr double kTolerance = 0.10;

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
    double full = std::numeric_limits<double>::infinity();
    for (int kind = 0; kind < 3; ++kind) {
        double sum = 0;
        for (const Slot& s : city.slots[kind]) sum += Throughput(static_cast<Kind>(kind), s.capacity);
        full = std::min(full, sum);
    }
    city.threshold = RoundSig(kThresholdShare * kSecondsPerDay * city.purchaseValue * full, 3, true);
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

struct SimResult {
    bool reached = false;
    double seconds = 0;
    // Seconds in which the income was set by: full houses, citizens still to be promoted, stores, vehicles.
    std::array<double, 4> bindingSeconds{};
    double earned = 0;  // money earned in the city (CityEarnings when it is left)
};

struct Purchase {
    int second = 0;
    Kind kind = kHouse;
    int slot = 0;
    double cost = 0;
    double moneyPerSec = 0;  // income just before the purchase
};

// Plays one city from nothing until its CityValue reaches the threshold or `limitSeconds` pass.
// When `log` is given, every purchase is appended to it.
SimResult Simulate(const CityTables& city, double limitSeconds, std::vector<Purchase>* log = nullptr) {
    SimResult result;
    std::array<double, 3> capacity{};  // houses in citizens, the others in purchases per second
    std::array<size_t, 3> next{};
    double money = 0, citizens = 0, gauge = kMaxPromotion;
    double idle = 1e9;  // seconds since the last promotion attempt
    bool recharging = false;
    const int limit = engine::ToIntChecked<int>(limitSeconds);

    for (int t = 0; t < limit; ++t) {
        // Buy the cheapest slot of a binding kind while money allows.
        for (;;) {
            const double houses = capacity[kHouse] * kPurchasesPerCitizen;
            const double settled = std::min({houses, capacity[kStore], capacity[kVehicle]});
            const std::array<double, 3> throughput = {houses, capacity[kStore], capacity[kVehicle]};
            int best = -1;
            for (int kind = 0; kind < 3; ++kind) {
                if (next[kind] >= city.slots[kind].size() || throughput[kind] > settled) continue;
                if (best < 0 || city.slots[kind][next[kind]].cost < city.slots[best][next[best]].cost) best = kind;
            }
            if (best < 0 || money < city.slots[best][next[best]].cost) break;
            if (log) {
                const double rate = std::min({std::floor(citizens) * kPurchasesPerCitizen, capacity[kStore], capacity[kVehicle]});
                log->push_back({t, static_cast<Kind>(best), static_cast<int>(next[best]), city.slots[best][next[best]].cost,
                                rate * city.purchaseValue});
            }
            money -= city.slots[best][next[best]].cost;
            capacity[best] += city.slots[best][next[best]].capacity;
            ++next[best];
        }

        // Promote in bursts; rest (and refill) when the gauge is spent or the houses are full.
        if (recharging && gauge >= kMaxPromotion) recharging = false;
        int taps = 0;
        if (!recharging) {
            while (taps < kTapsPerSec && gauge > 0 && capacity[kHouse] - citizens >= 1) {
                gauge -= 1;
                citizens += 1;
                ++taps;
            }
            if (gauge <= 0) recharging = true;
        }
        if (taps > 0) {
            idle = 0;
        } else {
            for (int step = 1; step <= 10; ++step) {
                if (idle + 0.1 * step > 0.5 + 1e-9) gauge = std::min(kMaxPromotion, gauge + kRefillPerSec * 0.1);
            }
            idle += 1;
        }

        // Earn one second of income, then run the next-city check.
        const double demand = std::floor(citizens) * kPurchasesPerCitizen;
        const double rate = std::min({demand, capacity[kStore], capacity[kVehicle]});
        const bool housesFull = capacity[kHouse] - citizens < 1;
        const int binding = rate == demand ? (housesFull ? 0 : 1) : (rate == capacity[kStore] ? 2 : 3);
        result.bindingSeconds[binding] += 1;
        const double moneyPerSec = rate * city.purchaseValue;
        money += moneyPerSec;
        result.earned += moneyPerSec;
        if (moneyPerSec * kSecondsPerDay >= city.threshold) {
            result.reached = true;
            result.seconds = t + 1;
            return result;
        }
    }
    result.seconds = limitSeconds;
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
        SimResult r = Simulate(city, 4 * target);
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
bool Check(const std::vector<CityTables>& cities, const std::vector<Tuned>& tuned) {
    bool ok = true;
    auto fail = [&ok](const std::string& what) {
        std::fprintf(stderr, "check failed: %s\n", what.c_str());
        ok = false;
    };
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
    return WriteJson(dir / "CitiesData.json", doc);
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
    std::printf("%-4s %-14s %5s %8s %10s %8s %7s %9s %6s   %-36s %s\n", "city", "name", "slots", "value", "threshold",
                "payback", "target", "simulated", "off", "share of time the income is set by %",
                "earned since city 0, points");
    std::printf("%-4s %-14s %5s %8s %10s %8s %7s %9s %6s   %6s %8s %6s %8s   %9s %6s\n", "", "", "", "/purch.",
                "to leave", "s", "min", "min", "%", "houses", "arrivals", "stores", "vehicles", "money", "");
    double prestigeEarnings = 0;
    for (int n = 0; n < kCityCount; ++n) {
        CityTables city = BuildCity(n);
        const Tuned t = Tune(city);
        const double target = TargetSeconds(n) / 60.0;
        const double simulated = t.sim.seconds / 60.0;
        const auto& b = t.sim.bindingSeconds;
        const double total = b[0] + b[1] + b[2] + b[3];
        prestigeEarnings += t.sim.earned;
        // Prestige points a prestige would give at this point: floor((earnings / 1e6)^0.15).
        const double points = std::floor(std::pow(prestigeEarnings / 1e6, 0.15));
        std::printf("%-4d %-14s %5d %8.0e %10.3g %8.3g %7.0f %9.1f %+6.1f   %6.0f %8.0f %6.0f %8.0f   %9.3g %6.0f\n",
                    n, kCityNames[n], city.buildings, city.purchaseValue, city.threshold, t.scale, target, simulated,
                    100.0 * (simulated - target) / target, 100.0 * b[0] / total, 100.0 * b[1] / total,
                    100.0 * b[2] / total, 100.0 * b[3] / total, prestigeEarnings, points);
        cities.push_back(std::move(city));
        tuned.push_back(t);
    }

    if (traceCity >= 0 && traceCity < kCityCount) {
        std::vector<Purchase> log;
        Simulate(cities[traceCity], 4 * TargetSeconds(traceCity), &log);
        std::printf("\npurchases in city %d: minute, kind, slot, price, income per second before\n", traceCity);
        for (const Purchase& p : log) {
            std::printf("%9.1f  %-8s %3d %10.3g %10.3g\n", p.second / 60.0, kKindNames[p.kind], p.slot, p.cost,
                        p.moneyPerSec);
        }
    }

    if (!Check(cities, tuned)) return 1;
    if (!WriteTables(dir, cities)) {
        std::fprintf(stderr, "economy_tables: cannot write the tables into %s\n", dir.string().c_str());
        return 1;
    }
    std::printf("wrote %s/{1 HousesData,2 BusinessesData,3 VehiclesData,CitiesData}.json\n", dir.string().c_str());
    return 0;
}
