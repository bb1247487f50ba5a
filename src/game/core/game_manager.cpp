// Money, the income tick, time played, and the reactions to moving on and to prestige.
#include "game/core/game_manager.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/numeric.h"
#include "engine/scene/scene_manager.h"
#include "engine/sched/waits.h"
#include "engine/time/game_time.h"
#include "game/core/businesses_manager.h"
#include "game/core/city_manager.h"
#include "game/core/people_manager.h"
#include "game/core/prestidge_manager.h"
#include "game/core/vehicles_manager.h"
#include "game/persistence/save_manager.h"
#include "game/progression/boosts_manager.h"
#include "game/progression/offline_manager.h"

namespace game {

// Keeps the player's money and earnings totals and turns the other managers' rates into regular
// income. start launches IncomeTick, which measures the real time since _lastAdded, multiplies it
// by IncomePerSec and passes the result to AddMoney. The rate is computed afresh from the people,
// store and vehicle managers through their static instances. The city-move and prestige events
// reset the stored records first and load the next scene afterwards.
void GameManager::AddMoney(double amount) {
    // A NaN would stick: every later sum with it is NaN too, and the totals are saved.
    if (std::isnan(amount)) {
        engine::Log("GameManager: AddMoney of NaN ignored");
        return;
    }
    // The four totals rise together, but spending lowers only Money: earning 100 and then spending
    // 40 leaves 60 in Money and 100 in each earnings total, if all began at 0.
    Money = engine::SaturatingSum(Money, amount);
    CityEarnings = engine::SaturatingSum(CityEarnings, amount);
    PrestigeEarnings = engine::SaturatingSum(PrestigeEarnings, amount);
    LifetimeEarnigns = engine::SaturatingSum(LifetimeEarnigns, amount);
    if (CityManager::instance) BestCityValue = std::max(BestCityValue, engine::FiniteAmount(CityManager::instance->CityValue()));
    OnMoneyChanged.Invoke();
}

// The balance is not compared with the amount here, and the earnings totals and BestCityValue stay
// as they are.
void GameManager::SubstractMoney(double amount) {
    if (std::isnan(amount)) {
        engine::Log("GameManager: SubstractMoney of NaN ignored");
        return;
    }
    Money = engine::SaturatingSum(Money, -amount);
    OnMoneyChanged.Invoke();
}

void GameManager::AddPurchases(float interval) {
    const double perSec = PeopleManager::Instance ? PeopleManager::Instance->PurchasesPerSec() : 0;
    CityPurchasesMade = engine::SaturatingSum(CityPurchasesMade, perSec * interval);
}

double GameManager::CalculateMoneyPerSec() const {
    const BusinessesManager* stores = BusinessesManager::Instance;
    const VehiclesManager* vehicles = VehiclesManager::Instance;
    const PeopleManager* people = PeopleManager::Instance;
    // All three managers are needed for a rate; while one is absent, as during a scene change,
    // income is 0 and not an error.
    if (!stores || !vehicles || !people) return 0;
    // The narrowest stage sets the income. With vehicles at 8, stores at 5 and 20 people making
    // 0.5 purchases each, demand is 10, transport is 5, and a purchase value of 3 gives 15 per
    // second.
    const double transport = std::min(vehicles->VehiclesCapacity(), stores->BusinessesCapacity());
    const double demand = people->People() * people->PurchasesPerSec();
    return engine::FiniteAmount(std::min(demand, transport) * stores->PurchaseValue());
}

double GameManager::IncomePerSec() const {
    const double bonus = BusinessesManager::Instance ? BusinessesManager::Instance->CurrentBonusPerRunning() : 1;
    return engine::FiniteAmount(BoostValue() * bonus * MoneyPerSec());
}

double GameManager::BoostValue() { return BoostsManager::Current(); }

void GameManager::CityManagerOnCityPrestige() {
    if (!CityManager::instance) return;
    // A refusal returns before anything is touched, so records and scene stay in step.
    if (SaveManager::RefuseWhileReplacing("GameManager: the city move")) return;
    // The reset has to precede the load, or the new city would start from the old city's records.
    if (SaveManager::Instance) SaveManager::Instance->CityReset();
    else engine::Log("GameManager: no save system, the city records are not reset");
    engine::SceneManager::LoadSceneAsync(CityManager::instance->CurrentCitySceneIndex(), engine::LoadMode::Single);
}

void GameManager::PrestidgeManager_OnPrestidge() {
    if (SaveManager::RefuseWhileReplacing("GameManager: the prestige")) return;
    if (SaveManager::Instance) SaveManager::Instance->PrestigeReset();
    else engine::Log("GameManager: no save system, the prestige records are not reset");
    if (CityManager::instance) {
        CityManager::instance->SetCityByID(0);
        // The unlock was for the city left behind: a move now would run city 0's save in its scene.
        CityManager::instance->PrestigeAble = false;
    }
    // The scene of city 0, addressed directly so that this also works without a city manager.
    engine::SceneManager::LoadSceneAsync(CityManager::CitySceneOffset, engine::LoadMode::Single);
}

std::vector<SaveProperty> GameManager::SaveProperties() {
    // The strings are the keys in the save, odd spelling included; changing one would cut existing
    // saves off from that value. The tag decides which resets a value survives.
    return {
        SaveDouble("Money", SAVE_CITY, Money),
        SaveDouble("CityEarnings", SAVE_CITY, CityEarnings),
        SaveDouble("CityPurchasesMade", SAVE_CITY, CityPurchasesMade),
        SaveDouble("PrestigeEarnings", SAVE_PRESTIGE, PrestigeEarnings),
        SaveDouble("LifetimeEarnigns", SAVE_PERMANENT, LifetimeEarnigns),
        SaveDouble("BestCityValue", SAVE_PERMANENT, BestCityValue),
        SaveDouble("TimePlayed", SAVE_PERMANENT, TimePlayed),
        SaveBool("Rated", SAVE_PERMANENT, Rated),
    };
}

void GameManager::OnSaveLoaded() {
    // The simulator starts with an empty wallet whatever was stored; the earnings totals keep
    // their loaded values.
    if (EconomySimulatorPresent) Money = 0;
}

void GameManager::DumpState(nlohmann::json& out) const {
    nlohmann::json& mine = out["GameManager"];
    mine["MoneyPerSec"] = MoneyPerSec();
    mine["BoostValue"] = BoostValue();
    mine["LastAdded"] = _lastAdded;
}

void GameManager::awake() { Publish(instance); }

void GameManager::onEnable() {
    ListenWhileEnabled(CityManager::OnCityPrestige, [this] { CityManagerOnCityPrestige(); });
    ListenWhileEnabled(PrestidgeManager::OnPrestige, [this] { PrestidgeManager_OnPrestidge(); });
    ListenWhileEnabled(engine::SceneManager::sceneLoaded, [this](engine::Scene&, engine::LoadMode) {
        if (isActiveAndEnabled()) StartRoutine(RefreshTouchAfterLoad());
    });
}

void GameManager::start() {
    // With the simulator present neither routine starts, so this class adds no income or play time
    // by itself.
    if (EconomySimulatorPresent) return;
    StartRoutine(IncomeTick());
    StartRoutine(CountTimePlayed());
    if (HideLoadingMessage) HideLoadingMessage();
}


void GameManager::onApplicationPause(bool) {
    // The time in the background is offline income's to pay: the tick starts afresh either way.
    _lastAdded = engine::Time::realtimeSinceStartup();
}

engine::Routine GameManager::IncomeTick() {
    co_await engine::NextFrame();
    // Stamped after the first frame, so time spent loading is not credited by the first tick.
    _lastAdded = engine::Time::realtimeSinceStartup();
    RefreshTouchGestures();
    for (;;) {
        co_await engine::Seconds(kIncomeInterval);
        // Measured, not assumed: a late frame credits proportionally more, up to the cap.
        const double now = engine::Time::realtimeSinceStartup();
        const double cap = OfflineManager::Instance ? OfflineManager::Instance->MaxOfflineTimeSpan().TotalSeconds() : kMaxTickSeconds;
        // A tick 0.25 s after the last at 40 per second pays 10. A negative difference pays 0, and
        // a cap that is not finite falls back to kMaxTickSeconds.
        const double elapsed = std::clamp(now - _lastAdded, 0.0, std::isfinite(cap) ? cap : kMaxTickSeconds);
        AddMoney(engine::FiniteAmount(elapsed * IncomePerSec()));
        // The clock is read again, so time spent inside AddMoney and its listeners is not part of
        // the next interval.
        _lastAdded = engine::Time::realtimeSinceStartup();
    }
}

engine::Routine GameManager::CountTimePlayed() {
    for (;;) {
        co_await engine::NextFrame();
        // Game time, unlike the tick's real time: it advances by what each frame reports.
        TimePlayed += engine::Time::deltaTime();
    }
}

engine::Routine GameManager::RefreshTouchAfterLoad() {
    co_await engine::NextFrame();
    RefreshTouchGestures();
}

}  // namespace game
