// Promotion, population and running newcomers.
#include "game/core/people_manager.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/numeric.h"
#include "engine/core/random.h"
#include "engine/l10n/localization.h"
#include "engine/sched/waits.h"
#include "engine/time/game_time.h"
#include "game/core/houses_manager.h"
#include "game/platform/haptic_feedback.h"
#include "game/platform/notifications.h"
#include "game/platform/sfx_manager.h"
#include "game/progression/upgrades_manager.h"

namespace game {

using R = ReferenceValue;

double PeopleManager::MaxPromotion() const { return BaseMaxPromotion + UpgradesManager::Get(R::C_PromotionCapacity); }

// The two upgrade values multiply each other, so 1.5 and 2 turn the base of 6 into 18 per second.
double PeopleManager::RefillPerSec() const {
    return 6 * UpgradesManager::Get(R::C_RefillRateIncreased) * UpgradesManager::Get(R::E_RefillRateIncreased);
}

int32_t PeopleManager::HeldPerSec() const {
    return engine::ToIntChecked<int32_t>(UpgradesManager::Get(R::E_HoldPromotionPerSec));
}

// With 4 promotions per second the interval is 0.25 s. The test on 0 keeps the division from being
// reached without the upgrade.
double PeopleManager::AutoPromotionInterval() const {
    const int32_t held = HeldPerSec();
    return held > 0 ? 1.0 / held : std::numeric_limits<double>::infinity();
}

// The wait runs from the last attempt, successful or not: at 4 per second, an attempt at 10.0 s
// allows the next from 10.25 s.
bool PeopleManager::CanPromote() const {
    const int32_t held = HeldPerSec();
    if (held <= 0) return false;
    return engine::Time::time() >= lastPromoteTime + 1.0 / held;
}

// Residents are summed with their fractions and floored once, so two houses of 1.5 count as 3, not
// 2.
double PeopleManager::People() const {
    if (!HousesManager::Instance) return 0;
    double sum = 0;
    for (const HouseData& house : HousesManager::Instance->Houses) sum += house.PeopleCount;
    return std::floor(sum);
}

double PeopleManager::PurchasesPerSec() const { return UpgradesManager::Get(R::C_PurchaseInterval) * _purchasesPerSec; }

bool PeopleManager::LockCam() const { return engine::Time::time() < lastPromoteTime + kLockCamSeconds; }

// A tap skips CanPromote, so tapping isn't bound to the holding rate. The flag stays set until
// PromoteRelease, which lets PromoteHeld carry on from the same press.
void PeopleManager::PromoteTown() {
    buttonTapped = true;
    Promote();
}

void PeopleManager::PromoteHeld() {
    if (buttonTapped && CanPromote()) Promote();
}

void PeopleManager::PromoteRelease() { buttonTapped = false; }

void PeopleManager::RefusePromotion() {
    SfxManager::Play("UIPromoteDepleted");
    HapticFeedback::Trigger(FeedbackType::Warning);
}

void PeopleManager::Promote() {
    // Failed attempts count too: they delay the refill and lock the camera's zoom.
    lastPromoteTime = engine::Time::time();
    // Tested before the houses, so an empty gauge never brings up the full-houses message. A
    // fraction is enough to pass: 0.4 pays for one promotion and leaves -0.6.
    if (CurrentPromotion <= 0) {
        RefusePromotion();
        return;
    }
    // Room is checked before the gauge is charged, so a promotion refused for lack of space costs
    // nothing.
    if (CanAddPersonToAnyHouse()) {
        CurrentPromotion -= 1;
        AddPersonToRandomHouse();
        FireOnPromotionChanged();
        return;
    }
    RefusePromotion();
    // Without a HousesManager the check above also fails and control gets here, hence the guard.
    const std::string hint = HousesManager::Instance ? HousesManager::Instance->CapacityHint() : std::string();
    ShowNotification(NotificationType::HouseCapacity, engine::Term("People_HousesFull") + "\n" + hint, true);
}

bool PeopleManager::CanAddPersonToAnyHouse() {
    if (!HousesManager::Instance) return false;
    for (const HouseData& house : HousesManager::Instance->Houses)
        if (house.Built && house.CanAddPerson()) return true;
    return false;
}

void PeopleManager::AddPersonToRandomHouse() {
    std::vector<HouseData*> candidates;
    if (HousesManager::Instance) {
        for (HouseData& house : HousesManager::Instance->Houses)
            if (house.Built && house.CanAddPerson()) candidates.push_back(&house);
    }
    if (candidates.empty()) {
        RefusePromotion();
        return;
    }
    // The index relies on an exclusive upper bound: three candidates give 0 to 2. The reference
    // points into Houses and is read again after OnPeopleChanged fires, so listeners must not move
    // the houses.
    HouseData& house = *candidates[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(candidates.size())))];
    house.AddPerson();
    LifetimePeoplePromotion += 1;
    FireOnPeopleChanged();
    OnNewPersonInTown.Invoke(house.ID);
    HapticFeedback::Trigger(FeedbackType::Selection);
}

void PeopleManager::NewPersonStartMoving() {
    RunningPeople = engine::SaturatingAdd(RunningPeople, 1);
    SfxManager::PlayRandom("WorldCrowdSimulation");
}

// A stop without a matching start leaves the count at 0.
void PeopleManager::NewPersonStopMoving() { RunningPeople = std::max(0, engine::SaturatingSub(RunningPeople, 1)); }

std::vector<SaveProperty> PeopleManager::SaveProperties() {
    return {SaveDouble("LifetimePeoplePromotion", SAVE_PERMANENT, LifetimePeoplePromotion),
            SaveDouble("PeopleTaps", SAVE_PERMANENT, PeopleTaps)};
}

void PeopleManager::DumpState(nlohmann::json& out) const {
    nlohmann::json& mine = out["PeopleManager"];
    mine["People"] = People();
    mine["CurrentPromotion"] = CurrentPromotion;
    mine["MaxPromotion"] = MaxPromotion();
    // This is the filled share of the gauge, not a number of promotions: 100 of 200 gives 0.5.
    mine["PromotionCapacity"] = PromotionCapacity();
    mine["RefillPerSec"] = RefillPerSec();
    mine["HeldPerSec"] = HeldPerSec();
    mine["RunningPeople"] = RunningPeople;
    mine["PurchasesPerSec"] = PurchasesPerSec();
    mine["TotalPurchasesPerSec"] = TotalPurchasesPerSec();
}

void PeopleManager::start() {
    CurrentPromotion = MaxPromotion();  // the gauge is not saved: every city scene starts full
    FireOnPromotionChanged();           // so a gauge shown before the city started fills up
    StartRoutine(RefillRoutine());
}

engine::Routine PeopleManager::RefillRoutine() {
    for (;;) {
        co_await engine::Seconds(kRefillStep);
        // Holding at 4 per second makes an attempt every 0.25 s, so the pause never elapses and
        // the gauge only drains. Otherwise a rate of 6 adds 0.6 per step, and the rate is read
        // anew each time, so an upgrade counts from the next step.
        if (engine::Time::time() > lastPromoteTime + kRefillPause) {
            // Always the nominal step's worth, whatever the real spacing of the steps.
            CurrentPromotion = std::min(MaxPromotion(), CurrentPromotion + RefillPerSec() * kRefillStep);
            FireOnPromotionChanged();
        }
    }
}

}  // namespace game
