// Offline income: when the game starts or comes back from the background, the city's money and
// citizens for the time away (measured on the game clock, capped), handed over at once for short
// absences or announced for the offline panel to collect, optionally doubled.
#pragma once

#include <cstdint>

#include "engine/app/state_dump.h"
#include "engine/core/datetime.h"
#include "engine/core/event.h"
#include "engine/scene/component.h"
#include "engine/sched/routine.h"
#include "engine/sched/routine_handle.h"
#include "game/persistence/save_property.h"

namespace game {

class OfflineManager : public engine::Component, public ISaveable, public engine::IStateDump {
public:
    static inline OfflineManager* Instance = nullptr;
    // A reward waits for collection, or has just been doubled.
    static inline engine::Event<> OnOfflineIncome;

    static constexpr double BaseIncomeRatio = 0.2;
    static constexpr double BaseBirthsRatio = 0.2;
    static constexpr double kBaseMaxOfflineHours = 2;

    engine::TimeSpan BaseMaxOffline() const { return engine::TimeSpan::FromHours(kBaseMaxOfflineHours); }
    // 2 while the bank (doubled offline earnings) is on, else 1.
    double BankIncomeMultiplier() const;
    double OfflineIncomeRatio() const;  // (0.2 + researched quality) × bank
    double OfflineBirthsRatio() const;  // (0.2 + researched births while away) × bank
    // (2 h + researched minutes) × bank.
    engine::TimeSpan MaxOfflineTimeSpan() const;

    // The last reckoning: the time away as measured and as capped, and the reward.
    engine::TimeSpan TimeAway;
    engine::TimeSpan OfflineTimeSpan;
    bool WaitindToCollect = false;
    bool CanDouble = false;
    double Money = 0;
    double People = 0;
    double MaxPeoplePerHouse = 0;  // the most citizens reckoned for one house

    // Starts the reckoning routine (one frame, then half a second, then Reckon).
    void GiveOfflineEarnings();
    // True from GiveOfflineEarnings until its reckoning has run: a welcome-back panel may still open.
    bool ReckoningPending() const { return reckoning_.isRunning(); }
    // The reckoning itself. Each re-synchronisation of the game clock (a start of the game or a
    // return from the background) is paid once: a world loaded again during a run pays nothing.
    void Reckon();
    // Money for a capped absence that began at `saveTime`, at the current rates and multipliers.
    double CalculateOfflineMoney(engine::TimeSpan offlineTimeSpan, engine::DateTime saveTime) const;
    // Hands a waiting reward over (money, citizens, the reward sound); nothing when none waits.
    void Collect();
    // Doubles the waiting reward once and announces it again.
    void Double();

    void OnSaveLoaded() override {}
    void DumpState(nlohmann::json& out) const override;

protected:
    void awake() override { Publish(Instance); }
    void start() override { GiveOfflineEarnings(); }
    void onApplicationPause(bool paused) override;

private:
    engine::Routine Reckoning();
    void HandOver();

    engine::RoutineHandle reckoning_;  // the latest reckoning routine

    // The clock re-synchronisation last paid for (process-wide: worlds come and go within a run).
    static inline uint64_t _paidResync = 0;
};

}  // namespace game
