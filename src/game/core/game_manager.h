// The wallet of the current city and the income tick: money, earnings, lifetime statistics, the
// rate of base income, and the reactions to moving on and to prestige.
#pragma once

#include <functional>
#include <vector>

#include "engine/app/state_dump.h"
#include "engine/core/event.h"
#include "engine/scene/component.h"
#include "game/persistence/save_property.h"

namespace game {

class GameManager : public engine::Component, public ISaveProperties, public ISaveable, public engine::IStateDump {
public:
    static inline GameManager* instance = nullptr;
    // For other managers and the screens: the money of the published manager, 0 while there is none.
    static double CurrentMoney() { return instance ? instance->Money : 0; }
    // After every change made through AddMoney or SubstractMoney.
    static inline engine::Event<> OnMoneyChanged;

    static constexpr double kIncomeInterval = 0.05;  // seconds between income ticks
    // One tick credits at most the offline cap (MaxOfflineTimeSpan; without the offline manager
    // its value without research, 2 h). Offline income only reckons at start and on return from
    // the background, so a process that stalls while in front (a slow disk, a debugger) is paid
    // here, as it would be had it been away.
    static constexpr double kMaxTickSeconds = 2 * 3600.0;

    // Set by the economy simulator while it runs: it then drives the economy itself.
    static inline bool EconomySimulatorPresent = false;
    // Set by the loading screen while it exists: hides its loading message once a city runs.
    static inline std::function<void()> HideLoadingMessage;

    // Persisted under these names, with the save tag noted.
    double Money = 0;              // City
    double CityEarnings = 0;       // City
    double CityPurchasesMade = 0;  // City
    double PrestigeEarnings = 0;   // Prestige
    double LifetimeEarnigns = 0;   // Permanent
    double BestCityValue = 0;      // Permanent: highest CityValue ever seen
    double TimePlayed = 0;         // Permanent: seconds of play (game time)
    bool Rated = false;            // Permanent

    // Adds to the money and to all three earnings totals, raises BestCityValue to the current city
    // value if that is higher, then fires OnMoneyChanged. Every income goes through here.
    void AddMoney(double amount);
    // Takes from Money only; callers check the price first (CanBuild).
    void SubstractMoney(double amount);
    bool CanBuild(double price) const { return price <= Money; }
    // CityPurchasesMade += PurchasesPerSec × interval.
    void AddPurchases(float interval);

    // Base income per second: min(People × PurchasesPerSec, stores, vehicles) × PurchaseValue.
    // Boosts and the running bonus are applied by the tick, not here. Saturates like money does,
    // so extreme table values never make it infinite.
    double CalculateMoneyPerSec() const;
    double MoneyPerSec() const { return CalculateMoneyPerSec(); }
    // What the tick earns a second: BoostValue × CurrentBonusPerRunning × MoneyPerSec, saturated.
    // The HUD's earnings label and the earnings missions read it.
    double IncomePerSec() const;
    // The factor of the running boosts (1 while no boosts exist).
    static double BoostValue();

    // The real-time stamp of the last income addition.
    double LastAdded() const { return _lastAdded; }

    // Moving on: reset the stored city records and load the (already current) new city.
    void CityManagerOnCityPrestige();
    // Prestige: keep only the permanent records, go back to city 0 and load it.
    void PrestidgeManager_OnPrestidge();

    std::vector<SaveProperty> SaveProperties() override;
    void OnSaveLoaded() override;
    void DumpState(nlohmann::json& out) const override;

protected:
    void awake() override;
    void onEnable() override;
    void start() override;
    void onApplicationPause(bool paused) override;

private:
    engine::Routine IncomeTick();
    engine::Routine CountTimePlayed();
    engine::Routine RefreshTouchAfterLoad();
    // Replaces the touch-gesture recogniser of this object; nothing to do until a gesture service exists.
    void RefreshTouchGestures() {}

    double _lastAdded = 0;
};

}  // namespace game
