// A headless city world for the economy tests: the save system and game clock in a boot scene,
// every city scene built with BuildCityWorld, memory preferences, the game's terms, and the
// recording sound, haptic and notification backends installed afresh for each test.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/l10n/localization.h"
#include "engine/prefs/prefs.h"
#include "engine/scene/lifecycle.h"
#include "engine/scene/object.h"
#include "engine/scene/runtime.h"
#include "engine/scene/scene_manager.h"
#include "game/core/businesses_manager.h"
#include "game/core/city_manager.h"
#include "game/core/city_world.h"
#include "game/core/economy_tables.h"
#include "game/core/game_manager.h"
#include "game/core/gold_manager.h"
#include "game/core/houses_manager.h"
#include "game/core/people_manager.h"
#include "game/core/prestidge_manager.h"
#include "game/core/vehicles_manager.h"
#include "game/persistence/save_manager.h"
#include "game/persistence/zeb_time.h"
#include "game/platform/haptic_feedback.h"
#include "game/platform/notifications.h"
#include "game/platform/sfx_manager.h"
#include "game/progression/upgrades_manager.h"
#include "support/frame_stepper.h"
#include "support/recording_services.h"

namespace economy_test {

using namespace game;

// Small tables for exact figures: `count` cities (ID 0, 1, ...), each with one house, store and
// vehicle slot per capacity given, free to build; city n has purchase value 10^n and needs
// threshold × 10^n of the previous city's value.
inline EconomyTables SmallTables(const std::vector<double>& houses, const std::vector<double>& stores,
                                 const std::vector<double>& vehicles, int32_t buildings, int count = 3,
                                 double threshold = 1000) {
    EconomyTables t;
    double value = 1;
    for (int32_t city = 0; city < count; ++city, value *= 10) {
        t.Cities.push_back(City{city, "Town " + std::to_string(city), value, city == 0 ? 0 : threshold * value / 10, buildings});
        for (size_t i = 0; i < houses.size(); ++i) t.Houses.emplace_back(int32_t(i), 0.0, houses[i], -1, city);
        for (size_t i = 0; i < stores.size(); ++i) t.Businesses.emplace_back(int32_t(i), 0.0, stores[i], -1, city);
        for (size_t i = 0; i < vehicles.size(); ++i) t.Vehicles.emplace_back(int32_t(i), 0.0, vehicles[i], -1, city);
    }
    return t;
}

class EconomyWorld : public testing::Test {
protected:
    static constexpr int kBootScene = 0;

    void SetUp() override {
        static const EconomyTables real = GetEconomyTables();  // read once, restored after each test
        static const ResearchTables realResearch = GetResearchTables();
        realTables_ = &real;
        realResearch_ = &realResearch;
        engine::Prefs::UseMemory();
        engine::Localization::Load();
        engine::Localization::SetCurrentLanguage("en");
        engine::SceneManager::Register(kBootScene, "Boot", [](engine::Scene& s) {
            engine::SceneObject& o = s.CreateObject("SaveManager");
            o.AddComponent<SaveManager>();
            o.AddComponent<ZEBTime>();
            engine::DontDestroyOnLoad(o);
        });
        for (int city = 0; city < 11; ++city)
            engine::SceneManager::Register(CityManager::CitySceneOffset + city, "City " + std::to_string(city),
                                           [](engine::Scene& s) { BuildCityWorld(s); });
        engine::SceneManager::LoadScene(kBootScene, engine::LoadMode::Single);
    }

    void TearDown() override {
        engine::Runtime::Shutdown();
        GameManager::EconomySimulatorPresent = false;
        GameManager::HideLoadingMessage = nullptr;
        ReplaceEconomyTables(*realTables_);
        ReplaceResearchTables(*realResearch_);
        engine::Prefs::UseMemory();
    }

    // Loads the world of city `id` (its save is loaded, its components not yet started).
    void LoadCity(int id = 0) {
        engine::SceneManager::LoadScene(CityManager::CitySceneOffset + id, engine::LoadMode::Single);
    }
    // Loads it and runs its first frame, in which the managers start.
    void OpenCity(int id = 0) {
        LoadCity(id);
        stepper.Frame();
    }
    // Runs frames until the scene of city `id` is the loaded city world.
    bool RunUntilCity(int id) {
        return stepper.RunUntil([id] {
            return CityManager::instance && CityManager::instance->CurrentCityID() == id &&
                   engine::SceneManager::GetSceneByBuildIndex(CityManager::CitySceneOffset + id) &&
                   engine::SceneManager::GetSceneByBuildIndex(CityManager::CitySceneOffset + id)->isLoaded();
        }, 600);
    }

    // Buys the first slots of each kind; the money for them is lent and taken back, so no
    // earnings total moves.
    void Build(int houseCount, int storeCount, int vehicleCount) {
        const double money = game().Money;
        game().Money = 1e30;
        for (int i = 0; i < houseCount; ++i) ASSERT_TRUE(houses().BuildHouse(100 + i));
        for (int i = 0; i < storeCount; ++i) ASSERT_TRUE(stores().BuildBusiness(200 + i));
        for (int i = 0; i < vehicleCount; ++i) ASSERT_TRUE(vehicles().BuildVehicle(300 + i));
        game().Money = money;
    }

    // Every addition of money while `run` runs (the income ticks, a reward), in order.
    static std::vector<double> MoneyCredits(const std::function<void()>& run) {
        std::vector<double> credits;
        double before = game().Money;
        auto sub = GameManager::OnMoneyChanged.SubscribeScoped([&] {
            credits.push_back(game().Money - before);
            before = game().Money;
        });
        run();
        return credits;
    }

    static GameManager& game() { return *GameManager::instance; }
    static HousesManager& houses() { return *HousesManager::Instance; }
    static BusinessesManager& stores() { return *BusinessesManager::Instance; }
    static VehiclesManager& vehicles() { return *VehiclesManager::Instance; }
    static PeopleManager& people() { return *PeopleManager::Instance; }
    static CityManager& cities() { return *CityManager::instance; }
    static PrestidgeManager& prestige() { return *PrestidgeManager::instance; }
    static UpgradesManager& research() { return *UpgradesManager::instance; }
    static GoldManager& gold() { return *GoldManager::instance; }

    testing_support::FrameStepper stepper;  // first: a clean engine before the scenes are registered
    testing_support::RecordingServices recorded;  // what the game asked of sound, haptics and notifications
    engine::LogCapture log;

private:
    const EconomyTables* realTables_ = nullptr;
    const ResearchTables* realResearch_ = nullptr;
};

}  // namespace economy_test
