// What the three slot lists (houses, stores, vehicles) do alike beside the slot lookup: the current city,
// the purchase of the next slot, and the capacity check every second.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/sched/routine.h"
#include "game/core/capacity_warning.h"
#include "game/core/economy_tables.h"

namespace game {

// The city being played; an empty city (ID 0, no name, no slots) while there is no city manager.
const City& CurrentCity();

// What sets one kind's purchase apart: its sounds and its events.
struct SlotPurchase {
    void (*sounds)();                   // played once the slot is built
    engine::Event<>& bought;            // raised after the sounds
    engine::Event<>& firstMarkerOff;    // raised when this was the first of its kind in the first city
};

namespace detail {
bool CanAfford(double price);
void RefusePurchase();
void Spend(double price);
void PurchaseDone(const SlotPurchase& how, const std::function<bool()>& firstOfItsKind);
}  // namespace detail

// The next slot exists and the money covers its reduced price.
template <class Slot>
bool CanBuyNextSlot(const std::vector<Slot>& slots) {
    const Slot* next = NextSlot(slots);
    return next && detail::CanAfford(next->BuildCostReduced());
}

// Buys the next slot for building `buildingId`: the price check (refused with the refusal sound and
// pulse), the spend, the slot marked built, the sounds, the success pulse and the events.
template <class Slot>
bool BuyNextSlot(std::vector<Slot>& slots, int32_t buildingId, const SlotPurchase& how) {
    if (!CanBuyNextSlot(slots)) {
        detail::RefusePurchase();
        return false;
    }
    Slot& next = *NextSlot(slots);
    detail::Spend(next.BuildCostReduced());
    next.Build(buildingId);
    detail::PurchaseDone(how, [&slots] { return CountBuilt(slots) == 1; });
    return true;
}

// One step of a slot list's capacity check. In the first city, until its first slot is bought, the
// warning marker is raised at every step: it invites the first purchase.
template <class Slot>
void CheckSlotCapacity(const std::vector<Slot>& slots, double utilization, CapacityWarning& warning, NotificationType type,
                       const std::function<std::string()>& text, engine::Event<>& warningOn, engine::Event<>& warningOff) {
    if (CurrentCity().ID == 0 && CountBuilt(slots) == 0) warningOn.Invoke();
    warning.Check(utilization, type, text, warningOn, warningOff);
}

// The capacity notice of stores and vehicles: the utilization term, and while a slot is left to buy,
// the buy term with the kind's inline icon on a second line.
std::string CapacityNotice(const char* utilizationTerm, bool slotLeft, const char* buyTerm, int spriteIndex);

// The capacity check of a slot list: `check` from the second frame on, then every second.
engine::Routine CapacityCheckRoutine(std::function<void()> check);

}  // namespace game
