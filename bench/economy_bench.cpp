// The economy of a fully built last city, simulated headless at 60 frames a second: simulated
// seconds per wall second (the balancing tools and long scenario runs depend on it).
#include <benchmark/benchmark.h>

#include "engine/app/frame.h"

#include "engine/l10n/localization.h"
#include "engine/prefs/prefs.h"
#include "engine/scene/lifecycle.h"
#include "engine/scene/object.h"
#include "engine/scene/runtime.h"
#include "engine/scene/scene_manager.h"
#include "engine/time/clocks.h"
#include "engine/time/game_time.h"
#include "game/core/businesses_manager.h"
#include "game/core/city_manager.h"
#include "game/core/city_world.h"
#include "game/core/game_manager.h"
#include "game/core/houses_manager.h"
#include "game/core/people_manager.h"
#include "game/core/vehicles_manager.h"
#include "game/persistence/save_manager.h"
#include "game/persistence/zeb_time.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr int kLastCity = 10;


// The save system and clock, then the world of the last city with every slot bought and every
// house full, after its first seconds.
bool OpenFullLastCity() {
    using namespace game;
    // Earlier benchmarks in the same process may have left scenes and clocks behind, so the old
    // runtime goes first and the virtual clock is in place before any scene object is created.
    engine::Runtime::Shutdown();
    engine::Clocks::UseVirtual(engine::DateTime(2026, 1, 1), 1000);
    engine::Time::Reset();
    engine::Prefs::UseMemory();
    engine::Localization::Load();
    // The save object is marked to survive scene loads because the city is loaded with
    // LoadMode::Single, which would otherwise take it down with the boot scene.
    engine::SceneManager::Register(0, "Boot", [](engine::Scene& s) {
        engine::SceneObject& o = s.CreateObject("SaveManager");
        o.AddComponent<SaveManager>();
        o.AddComponent<ZEBTime>();
        engine::DontDestroyOnLoad(o);
    });
    const int scene = CityManager::CitySceneOffset + kLastCity;
    engine::SceneManager::Register(scene, "City", [](engine::Scene& s) { BuildCityWorld(s); });
    engine::SceneManager::LoadScene(0, engine::LoadMode::Single);
    // Has to sit between the two loads: SaveManager comes into being with scene 0, and the city ID
    // must be saved before the city's world is built.
    SaveManager::Instance->Save({{"CurrentCityID", engine::serial::Value(int32_t{kLastCity}), SAVE_PRESTIGE}});
    engine::SceneManager::LoadScene(scene, engine::LoadMode::Single);
    engine::StepFrame(kFrame);

    GameManager& game = *GameManager::instance;
    HousesManager& houses = *HousesManager::Instance;
    // Large enough that no price matters, yet finite: subtracting a cost from infinity could end
    // in NaN.
    game.Money = 1e300;
    while (houses.NextHouse()) houses.BuildHouse(houses.NextHouse()->ID);
    // Ends only when nothing is left to buy, so every build must move NextBusiness() on or the
    // loop never finishes.
    while (BusinessesManager::Instance->NextBusiness())
        BusinessesManager::Instance->BuildBusiness(BusinessesManager::Instance->NextBusiness()->ID);
    while (VehiclesManager::Instance->NextVehicle())
        VehiclesManager::Instance->BuildVehicle(VehiclesManager::Instance->NextVehicle()->ID);
    // Back to zero, since a double near 1e300 is too coarse to register ordinary income and the
    // check for credited money would fail.
    game.Money = 0;
    for (HouseData& h : houses.Houses) h.SetPeople(h.Capacity());
    // 600 frames of 1/60 s are 10 simulated seconds.
    for (int i = 0; i < 600; ++i) engine::StepFrame(kFrame);
    return CityManager::instance->CurrentCityID() == kLastCity && houses.HousesBuilt() == 16 && game.MoneyPerSec() > 0;
}

void BM_FullLastCityAtSixtyFps(benchmark::State& state) {
    if (!OpenFullLastCity()) {
        state.SkipWithError("the last city did not open fully built");
        return;
    }
    const double moneyBefore = game::GameManager::instance->Money;
    for (auto _ : state) engine::StepFrame(kFrame);
    // Written as a negated comparison so that a NaN balance also counts as failure.
    if (!(game::GameManager::instance->Money > moneyBefore)) state.SkipWithError("no income was credited");
    // Iterations times kFrame is simulated seconds: 6000 iterations give 100, which kIsRate
    // divides by the measured time.
    state.counters["sim_s_per_wall_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kFrame, benchmark::Counter::kIsRate);
    engine::Runtime::Shutdown();
    engine::Clocks::UseReal();
    engine::Prefs::UseMemory();
}
BENCHMARK(BM_FullLastCityAtSixtyFps);

}  // namespace
