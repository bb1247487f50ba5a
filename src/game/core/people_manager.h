// Citizens: the promotion gauge that invites newcomers into houses, the population and its
// purchases per second, and the newcomers still running to their houses.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/app/state_dump.h"
#include "engine/core/event.h"
#include "engine/scene/component.h"
#include "game/persistence/save_property.h"

namespace game {

class PeopleManager : public engine::Component, public ISaveProperties, public ISaveable, public engine::IStateDump {
public:
    static inline PeopleManager* Instance = nullptr;
    // For other managers and the screens: the figures of the published manager, 0 while there is none
    // (between worlds, a tool without citizens).
    static double CurrentPeople() { return Instance ? Instance->People() : 0; }
    static double CurrentRunningPeople() { return Instance ? Instance->RunningPeople : 0; }
    static double CurrentPurchasesPerSec() { return Instance ? Instance->TotalPurchasesPerSec() : 0; }

    static constexpr int32_t BaseMaxPromotion = 200;
    // The single-precision value of 1/30: one purchase every 30 s per citizen.
    static constexpr double _purchasesPerSec = 0.03333333507180214;
    static constexpr double kRefillStep = 0.1;      // seconds between refill steps
    static constexpr double kRefillPause = 0.5;     // no refill this soon after a promotion attempt
    static constexpr double kLockCamSeconds = 0.28;

    // The population changed (a promotion, births).
    static inline engine::Event<> OnPeopleChanged;
    // The gauge changed.
    static inline engine::Event<> OnPromotionChanged;
    // One promoted citizen moved into the house with this ID.
    static inline engine::Event<int32_t> OnNewPersonInTown;

    double CurrentPromotion = 0;  // promotions left; one needs a value above 0
    int32_t RunningPeople = 0;    // newcomers still running to their house; never below 0
    double LifetimePeoplePromotion = 0;  // Permanent
    double PeopleTaps = 0;               // Permanent
    bool buttonTapped = false;    // the promote button is held
    double lastPromoteTime = 0;   // game time of the last promotion attempt

    double MaxPromotion() const;  // 200 + C_PromotionCapacity
    double RefillPerSec() const;  // 6 × C_RefillRateIncreased × E_RefillRateIncreased
    int32_t HeldPerSec() const;   // E_HoldPromotionPerSec, truncated
    double PromotionCapacity() const { return CurrentPromotion / MaxPromotion(); }
    // Seconds between promotions while the button is held; infinite when holding does nothing.
    double AutoPromotionInterval() const;
    // Holding may promote again (never when HeldPerSec is 0).
    bool CanPromote() const;
    // Floor of the residents of every house, built or not.
    double People() const;
    double PurchasesPerSec() const;  // of one citizen: C_PurchaseInterval × 1/30
    double TotalPurchasesPerSec() const { return PurchasesPerSec() * People(); }
    double PurchasesPerMin() const { return PurchasesPerSec() * 60; }
    // The camera ignores pinch zooming right after a promotion attempt.
    bool LockCam() const;

    void PromoteTown();     // tap on the promote button
    void PromoteHeld();     // repeatedly while the button stays pressed
    void PromoteRelease();  // the button was released
    void Promote();         // one attempt (also the tram station's tap)
    static bool CanAddPersonToAnyHouse();
    void AddPersonToRandomHouse();
    void NewPersonStartMoving();
    void NewPersonStopMoving();
    // Adds the refill of `seconds`, with no upper bound (time away).
    void Refill(double seconds) { CurrentPromotion += RefillPerSec() * seconds; }
    void FireOnPeopleChanged() { OnPeopleChanged.Invoke(); }
    void FireOnPromotionChanged() { OnPromotionChanged.Invoke(); }

    std::vector<SaveProperty> SaveProperties() override;
    void OnSaveLoaded() override {}
    void DumpState(nlohmann::json& out) const override;

protected:
    void awake() override { Publish(Instance); }
    void start() override;

private:
    engine::Routine RefillRoutine();
    void RefusePromotion();
};

}  // namespace game
