// The save system on a late-game city: Save() (collect, encode, commit blob and clock to SQLite)
// and Load() (read, decode, assign, notify), with the codec alone for comparison.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>

#include "engine/core/log.h"
#include "engine/prefs/prefs.h"
#include "engine/scene/lifecycle.h"
#include "engine/scene/object.h"
#include "engine/scene/runtime.h"
#include "engine/scene/scene_manager.h"
#include "engine/time/clocks.h"
#include "engine/time/game_time.h"
#include "game/persistence/save_manager.h"
#include "game/persistence/saveable_objects.h"
#include "game/persistence/zeb_time.h"

namespace {

namespace serial = engine::serial;
using game::SaveManager;

// A manager standing in for the game's: a few persisted properties over stored value trees (a
// read copies the tree, as the managers build their lists on read).
class Bag : public engine::Component, public game::ISaveProperties, public game::ISaveable {
public:
    struct Entry {
        std::string name, tag;
        serial::Value value;
    };
    // SaveProperties hands out closures that refer to these elements, so the vector must not grow,
    // shrink or be replaced while those properties are in use.
    std::vector<Entry> entries;

    // Builds the list afresh on each call: one property per entry, with a getter that returns a
    // copy of the stored tree and a setter that overwrites it. Capturing e by reference is what
    // makes a load write into the entry itself.
    std::vector<game::SaveProperty> SaveProperties() override {
        std::vector<game::SaveProperty> out;
        for (Entry& e : entries) {
            out.push_back({e.name, e.tag, [&e] { return e.value; },
                           [&e](const serial::Value& v, std::string&) {
                               // Any tree is accepted whatever its shape, so the setter has no
                               // failure to report and leaves the error string alone.
                               e.value = v;
                               return true;
                           }});
        }
        return out;
    }
    // Nothing to rebuild: the setters have already put the loaded values where the getters read
    // them.
    void OnSaveLoaded() override {}
};

// Values run from 0 to 24 for the non-negative arguments used here. With scale 7, key 4 gives 28 %
// 25 = 3.
serial::Value Pairs(int n, int32_t scale) {
    serial::List l{"KeyIntPair", {}};
    for (int32_t i = 0; i < n; ++i) l.items.push_back(serial::Record{"KeyIntPair", {{"Key", i}, {"Value", i * scale % 25}}});
    return l;
}

// The first 12 plots are built, with BuildingId 100 to 111; the rest carry false and -1. For n =
// 16 that leaves plots 12 to 15 empty.
serial::Value Buildings(int n) {
    serial::List l{"BuildingObjectSave", {}};
    for (int32_t i = 0; i < n; ++i)
        l.items.push_back(serial::Record{"BuildingObjectSave", {{"Key", i}, {"Value", i < 12}, {"BuildingId", i < 12 ? 100 + i : -1}}});
    return l;
}

// Every persisted property of the game, at the sizes of a late game.
void BuildLateGame(engine::SceneObject& root) {
    using game::SAVE_CITY;
    using game::SAVE_PERMANENT;
    using game::SAVE_PRESTIGE;
    // A fixed moment keeps the saved dates the same from run to run. It lies months after the
    // virtual clock's start in LateGame, so the end times below begin in the future.
    const engine::DateTime now(2026, 12, 23, 4, 23, 28);
    // Makes one child of root holding a single Bag. The child's name matters for "GameManager",
    // which LateGame::money() looks up by that text.
    auto add = [&](const char* object, std::vector<Bag::Entry> entries) {
        root.CreateChild(object).AddComponent<Bag>().entries = std::move(entries);
    };
    // LateGame::money() finds the city through this component and then searches its object's
    // children, so it has to sit on the same root that add() uses.
    root.AddComponent<game::SaveableObjects>();

    serial::List houses{"HouseSave", {}};
    for (int32_t i = 0; i < 16; ++i)
        houses.items.push_back(serial::Record{"HouseSave", {{"Key", i}, {"Built", i < 14}, {"People", 1234.5 * i}, {"BuildingId", 200 + i}}});
    // Three states are covered: missions 0 to 37 are completed and collected, 38 and 39 are
    // completed but not collected, and 40 to 59 are unfinished.
    serial::List missions{"MissionData", {}};
    for (int32_t i = 0; i < 60; ++i)
        missions.items.push_back(serial::Record{"MissionData", {{"Id", i}, {"Progress", 0.25 * i}, {"Completed", i < 40}, {"Collected", i < 38}}});
    // The end times fall 0, 15, 30 and 45 minutes after now.
    serial::List active{"MultiplierSave", {}};
    for (int32_t i = 0; i < 4; ++i)
        active.items.push_back(serial::Record{"MultiplierSave", {{"Key", i}, {"EndTime", now.AddMinutes(15 * i)}}});
    serial::List parcels{"ParcelSave", {}};
    for (int32_t i = 0; i < 6; ++i)
        parcels.items.push_back(serial::Record{"ParcelSave", {{"Type", int32_t{i % 3}}, {"EndTime", now.AddHours(i)}, {"Opened", false}}});

    add("CityManager", {{"CurrentCityID", SAVE_PRESTIGE, int32_t{7}}});
    // Money has to stay the first entry, because BM_SaveLateGame writes to entries[0] by position
    // and not by name.
    add("GameManager", {{"Money", SAVE_CITY, 1.234e21},
                        {"CityEarnings", SAVE_CITY, 5.6e22},
                        {"CityPurchasesMade", SAVE_CITY, 8.9e9},
                        {"PrestigeEarnings", SAVE_PRESTIGE, 3.3e24},
                        {"LifetimeEarnigns", SAVE_PERMANENT, 9.9e27},
                        {"BestCityValue", SAVE_PERMANENT, 4.4e23},
                        {"TimePlayed", SAVE_PERMANENT, 864000.5},
                        {"Rated", SAVE_PERMANENT, true}});
    add("GoldManager", {{"Gold", SAVE_PERMANENT, int32_t{1450}}});
    add("PeopleManager", {{"LifetimePeoplePromotion", SAVE_PERMANENT, 2.2e7}, {"PeopleTaps", SAVE_PERMANENT, 51234.0}});
    add("UpgradesManager", {{"CommonUpgradesSave", SAVE_CITY, Pairs(40, 3)},
                            {"EpicUpgradesSave", SAVE_PERMANENT, Pairs(32, 7)},
                            {"LifetimeCommonUpgrades", SAVE_PERMANENT, int32_t{2311}}});
    add("MultipliersManager", {{"OwnedMultipliers", SAVE_PERMANENT, Pairs(8, 1)},
                               {"ActiveMultipliersSave", SAVE_PERMANENT, active},
                               {"AdBoostSave", SAVE_PERMANENT, serial::Record{"AdMultiplierSave", {{"EndTime", now}, {"Active", true}}}},
                               {"MultipliersUsed", SAVE_PERMANENT, int32_t{88}},
                               {"TVAdsWatched", SAVE_PERMANENT, int32_t{140}}});
    add("HousesManager", {{"HousesSave", SAVE_CITY, houses}});
    add("BusinessesManager", {{"BusinessesSave", SAVE_CITY, Buildings(16)}});
    add("VehiclesManager", {{"VehiclesSave", SAVE_CITY, Buildings(16)}, {"CarTaps", SAVE_PERMANENT, 3100.0}});
    add("PrestidgeManager", {{"PrestigePoints", SAVE_PERMANENT, 1.5e6}, {"Prestiges", SAVE_PERMANENT, int32_t{9}}});
    add("MissionsManager", {{"MissionData", SAVE_PERMANENT, missions}});
    add("BoostsManager", {{"X2Boost", SAVE_PERMANENT, true}, {"X2Offline", SAVE_PERMANENT, false}, {"LifetimeBoostUsed", SAVE_PERMANENT, int32_t{31}}});
    add("DailyRewardManager", {{"RewardsCollected", SAVE_PERMANENT, int32_t{45}}, {"LastRewardCollectedTime", SAVE_PERMANENT, now}});
    add("ParcelManager", {{"ParcelSave", SAVE_PERMANENT, parcels}, {"OpenedParcels", SAVE_PERMANENT, int32_t{77}}});
    add("PlaneManager", {{"LifetimePackagesCaught", SAVE_PERMANENT, int32_t{612}}});
}

// A game with the save manager, the clock and a loaded late-game city over an SQLite store in a
// fresh temporary directory.
class LateGame {
public:
    // The order matters: the old runtime goes first, then the clock and the store are set up, and
    // only then are scenes loaded, since their components start working against both. An early
    // return still leaves a constructed object, so the destructor restores the global settings on
    // failure too.
    explicit LateGame(benchmark::State& state) {
        // Log lines written during a save or load would otherwise be counted in its time.
        engine::SetLogToStderr(false);
        engine::Runtime::Shutdown();
        engine::Clocks::UseVirtual(engine::DateTime(2026, 1, 1), 1000);
        engine::Time::Reset();
        dir_ = std::filesystem::temp_directory_path() / ("tarnvale-save-bench-" + std::to_string(std::random_device{}()));
        std::string error;
        if (!engine::Prefs::OpenFile(dir_.string(), error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        engine::SceneManager::Register(0, "Boot", [](engine::Scene& s) {
            engine::SceneObject& o = s.CreateObject("SaveManager");
            o.AddComponent<game::ZEBTime>();
            o.AddComponent<SaveManager>();
            // The city is loaded in Single mode, which replaces the Boot scene; without this the
            // save manager and clock would go with it.
            engine::DontDestroyOnLoad(o);
        });
        engine::SceneManager::Register(4, "City", [](engine::Scene& s) { BuildLateGame(s.CreateObject("Saveable")); });
        // Boot comes first so that the save manager exists by the time the city's objects appear.
        engine::SceneManager::LoadScene(0, engine::LoadMode::Single);
        engine::SceneManager::LoadScene(4, engine::LoadMode::Single);
        // Instance is tested before Loaded() is called on it, so a boot that made no manager ends
        // as a skipped benchmark and not a crash.
        ok_ = SaveManager::Instance && SaveManager::Instance->Loaded();
        if (!ok_) state.SkipWithError("the city did not load");
    }
    // Shuts the runtime down while the file store is still in place, then switches Prefs to memory
    // so that the directory is no longer in use when it is deleted. The clock and log settings are
    // global and are put back for the benchmarks that follow.
    ~LateGame() {
        engine::Runtime::Shutdown();
        engine::Prefs::UseMemory();
        engine::Clocks::UseReal();
        engine::SetLogToStderr(true);
        std::filesystem::remove_all(dir_);
    }
    bool ok() const { return ok_; }
    // Each step of the lookup is dereferenced unchecked, so call it only when ok() is true.
    Bag& money() { return *engine::FindObjectOfType<game::SaveableObjects>()->object().FindChild("GameManager")->GetComponent<Bag>(); }

private:
    std::filesystem::path dir_;
    // Stays false when the constructor returns early, which is how the benchmarks know to stop
    // before using SaveManager::Instance.
    bool ok_ = false;
};

}  // namespace

static void BM_SaveLateGame(benchmark::State& state) {
    LateGame game(state);
    if (!game.ok()) return;
    SaveManager& save = *SaveManager::Instance;
    double money = 1e21;
    for (auto _ : state) {
        game.money().entries[0].value = (money += 1.0);  // every save differs, so each keeps a backup
        save.Save();
        if (!save.LastSaveCommitted()) state.SkipWithError("commit failed");
    }
    // Read after the loop, so both counters describe the last save and add nothing to the timing.
    state.counters["blob_bytes"] = static_cast<double>(save.SaveData().size());
    state.counters["records"] = static_cast<double>(save.GetSaveObjects().size());
}
// Five repetitions are run and only their aggregates, such as mean and median, are printed, which
// evens out noise from the disk.
BENCHMARK(BM_SaveLateGame)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

static void BM_LoadLateGame(benchmark::State& state) {
    LateGame game(state);
    if (!game.ok()) return;
    SaveManager& save = *SaveManager::Instance;
    // The store's directory is new, so one untimed save puts the full city there for every Load()
    // to read.
    save.Save();
    for (auto _ : state) save.Load();
}
BENCHMARK(BM_LoadLateGame)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The codec alone: list to bytes and back.
static void BM_SaveBlobCodec(benchmark::State& state) {
    LateGame game(state);
    if (!game.ok()) return;
    // The list is collected once beforehand, so the loop times neither the property getters nor
    // the store, only the two conversions.
    const std::vector<SaveManager::SaveObject> list = SaveManager::Instance->GetSaveObjects();
    for (auto _ : state) {
        auto bytes = SaveManager::SaveToBytes(list);
        auto back = SaveManager::LoadFromBytes(bytes);
        benchmark::DoNotOptimize(back);
    }
}
BENCHMARK(BM_SaveBlobCodec)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
