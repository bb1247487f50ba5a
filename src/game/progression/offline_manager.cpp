// Offline income.
#include "game/progression/offline_manager.h"

#include <algorithm>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/numeric.h"
#include "engine/sched/waits.h"
#include "game/core/game_manager.h"
#include "game/core/houses_manager.h"
#include "game/core/people_manager.h"
#include "game/persistence/save_manager.h"
#include "game/persistence/zeb_time.h"
#include "game/platform/ads_manager.h"
#include "game/platform/sfx_manager.h"
#include "game/progression/boosts_manager.h"
#include "game/progression/multipliers_manager.h"
#include "game/progression/offline_reckoning.h"
#include "game/progression/upgrades_manager.h"

namespace game {

using engine::DateTime;
using engine::TimeSpan;

// Works out what the city earned while the player was away and pays it out. Start and a return
// from the background launch Reckoning, which waits briefly and calls Reckon; that caps the
// absence, fills Money, People and MaxPeoplePerHouse, and either hands them over at once or sets
// WaitindToCollect and raises OnOfflineIncome. Collect and Double then act on those same fields
// and do nothing unless a reward waits. Comparing ZEBTime::Resyncs with the static _paidResync
// keeps one absence from being paid twice.
double OfflineManager::BankIncomeMultiplier() const {
    return BoostsManager::Instance && BoostsManager::Instance->X2Offline() ? 2 : 1;
}

// The bank multiplies research along with the base: 0.1 researched with the bank on gives (0.2 +
// 0.1) × 2 = 0.6.
double OfflineManager::OfflineIncomeRatio() const {
    const double research = UpgradesManager::instance ? UpgradesManager::instance->E_OfflineQualityIncrease() : 0;
    return (BaseIncomeRatio + research) * BankIncomeMultiplier();
}

double OfflineManager::OfflineBirthsRatio() const {
    const double research = UpgradesManager::instance ? UpgradesManager::instance->E_BirthsWhileAway() : 0;
    return (BaseBirthsRatio + research) * BankIncomeMultiplier();
}

// With 60 researched minutes and the bank on, the cap is (120 + 60) × 2 = 360 minutes. The bank
// therefore raises both the rate and the time it is paid for.
TimeSpan OfflineManager::MaxOfflineTimeSpan() const {
    const double minutes = BaseMaxOffline().TotalMinutes() + UpgradesManager::Get(ReferenceValue::E_OfflineTimeIncreased);
    return TimeSpan::FromMinutes(minutes * BankIncomeMultiplier());
}

void OfflineManager::GiveOfflineEarnings() {
    reckoning_ = StartRoutine(Reckoning());
}

engine::Routine OfflineManager::Reckoning() {
    co_await engine::NextFrame();
    co_await engine::Seconds(0.5);
    Reckon();
}

void OfflineManager::onApplicationPause(bool paused) {
    if (paused) return;
    // A return before the save is loaded starts nothing here; the reckoning launched by start
    // covers that case.
    if (SaveManager::Instance && SaveManager::Instance->Loaded()) GiveOfflineEarnings();
}

double OfflineManager::CalculateOfflineMoney(TimeSpan offlineTimeSpan, DateTime saveTime) const {
    std::vector<OfflineFactor> factors;
    OfflineMoneyInputs in;
    if (const MultipliersManager* multipliers = MultipliersManager::Instance) {
        // Ended multipliers are passed on as well. The calculation drops those that ended by
        // saveTime and pays the others up to their own end.
        for (const ActiveMultiplier& m : multipliers->AllMultipliers()) factors.push_back({m.Multiplier, m.EndTime});
        in.AdBoost = {multipliers->TvAdBoost.Multiplier, multipliers->TvAdBoost.EndTime};
    }
    in.Away = offlineTimeSpan;
    in.SaveTime = saveTime;
    in.Multipliers = factors;
    in.MoneyPerSec = GameManager::instance ? GameManager::instance->MoneyPerSec() : 0;
    in.X2Boost = BoostsManager::Instance && BoostsManager::Instance->X2Boost();
    in.IncomeRatio = OfflineIncomeRatio();
    // The namespace is required: the bare name would find this member function, which hides the
    // free one.
    return game::CalculateOfflineMoney(in);
}

void OfflineManager::Reckon() {
    if (WaitindToCollect) {
        // The advert that may double it is playing (its own pause and return brought us here): the
        // reward waits for its answer.
        if (AdsManager::WatchinAd) return;
        // A reward nobody collected (its panel never showed, or went) is handed over, not left to
        // block every later reckoning.
        Collect();
    }
    const ZEBTime* clock = ZEBTime::Instance;
    if (!clock) return;
    if (ZEBTime::Resyncs == _paidResync) return;  // this absence is paid: the world was loaded again during the run
    // Marked before the amounts are known, so an absence too short to pay is used up as well and
    // is not reckoned again on the next world load.
    _paidResync = ZEBTime::Resyncs;

    TimeAway = clock->OfflineTimeSpan();
    OfflineTimeSpan = std::min(TimeAway, MaxOfflineTimeSpan());
    // This also stops a negative span, before it can reach the refill or the money.
    if (OfflineTimeSpan < TimeSpan::FromSeconds(1)) return;
    const double seconds = OfflineTimeSpan.TotalSeconds();

    if (PeopleManager::Instance) PeopleManager::Instance->Refill(seconds);
    // The capped span is counted from the save time, so the first part of a long absence is the
    // part paid. After 10 hours away with a 2-hour cap, a multiplier that ended 3 hours in applies
    // to the whole payment.
    Money = CalculateOfflineMoney(OfflineTimeSpan, clock->SaveDateTime());

    People = 0;
    MaxPeoplePerHouse = 0;
    const bool instant = seconds <= kOfflineInstantSeconds;
    if (HousesManager* houses = HousesManager::Instance) {
        // A short absence gets births at the full rate, in step with the money, whose income ratio
        // applies only above the same threshold.
        const double ratio = instant ? 1 : OfflineBirthsRatio();
        // An infinite ratio times no births is not a number: nobody is born then, and no NaN
        // reaches the panel or the houses.
        const double perHouse = engine::FiniteAmount(ratio * OfflineTimeSpan.TotalMinutes() * houses->BirthsPerHousePerMinute());
        for (const HouseData& house : houses->HousesAvailableInCurrentCity()) {
            if (!house.Built) continue;
            // With 12 births per house, a house with 5 places left takes 5 and one with 20 takes
            // 12, so People is 17 and MaxPeoplePerHouse 12. The inner max keeps the upper bound
            // from dropping below the lower one in an overfull house, which std::clamp does not
            // allow.
            const double born = std::clamp(perHouse, 0.0, std::max(0.0, house.PlacesLeft()));
            People += born;
            MaxPeoplePerHouse = std::max(MaxPeoplePerHouse, born);
        }
    }

    if (instant) {
        HandOver();
        return;
    }
    // Set before the event so that a listener already sees it; on its own it permits nothing, as
    // Double also needs a waiting reward.
    CanDouble = true;
    if (!(Money > 0) && !(People > 0)) return;
    if (OnOfflineIncome.hasListeners()) {
        // Must precede Invoke: a listener may call Collect or Double straight away, and both
        // return when this flag is not set.
        WaitindToCollect = true;
        OnOfflineIncome.Invoke();
    } else {
        // Nothing would show it: hand it over rather than lose it.
        HandOver();
        CanDouble = false;
    }
}

// Leaves the amounts and flags as they are, so a caller must see to it that the same reward is not
// handed over again.
void OfflineManager::HandOver() {
    if (GameManager::instance && Money > 0) GameManager::instance->AddMoney(Money);
    if (HousesManager::Instance && People > 0) {
        HousesManager::Instance->AddPeople(People, MaxPeoplePerHouse);
        if (PeopleManager::Instance) PeopleManager::Instance->FireOnPeopleChanged();
    }
}

void OfflineManager::Collect() {
    if (!WaitindToCollect) return;
    // Cleared before the payment, so a second Collect set off by the money or citizens arriving
    // finds nothing waiting.
    WaitindToCollect = false;
    HandOver();
    // Zeroed after HandOver, which reads these fields.
    Money = People = MaxPeoplePerHouse = 0;
    SfxManager::Play("UICashReward");
}

void OfflineManager::Double() {
    if (!CanDouble || !WaitindToCollect) return;  // once, and only a reward still waiting
    CanDouble = false;
    Money = engine::FiniteAmount(Money * 2);
    People = engine::FiniteAmount(People * 2);
    MaxPeoplePerHouse *= 2;
    // The reward still waits after doubling, so listeners can read the new amounts, and Collect is
    // still needed to pay them.
    OnOfflineIncome.Invoke();
}

// The ratios and the cap are worked out at the time of the dump, while the amounts and time spans
// come from the last reckoning, so the two may not match after new research.
void OfflineManager::DumpState(nlohmann::json& out) const {
    out["OfflineManager"] = {{"TimeAway", TimeAway.TotalSeconds()},
                             {"OfflineTimeSpan", OfflineTimeSpan.TotalSeconds()},
                             {"MaxOfflineTimeSpan", MaxOfflineTimeSpan().TotalSeconds()},
                             {"OfflineIncomeRatio", OfflineIncomeRatio()},
                             {"OfflineBirthsRatio", OfflineBirthsRatio()},
                             {"Money", Money},
                             {"People", People},
                             {"MaxPeoplePerHouse", MaxPeoplePerHouse},
                             {"WaitindToCollect", WaitindToCollect},
                             {"CanDouble", CanDouble}};
}

}  // namespace game
