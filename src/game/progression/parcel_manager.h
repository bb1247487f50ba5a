// Parcels: four slots of loot boxes that unlock one at a time over hours of the game clock, can be
// bought open with gold or shortened by rewarded adverts, and are opened for money, gold, epic
// research and multipliers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/app/state_dump.h"
#include "engine/core/datetime.h"
#include "engine/core/event.h"
#include "engine/scene/component.h"
#include "engine/serial/value.h"
#include "game/persistence/save_property.h"

namespace game {

// Values are stable: slots are stored by number.
enum class ParcelType : int32_t { Empty = 0, Common = 1, Rare = 2, Epic = 3 };
enum class ParcelStatus : int32_t { Locked = 0, Unlocking = 1, Unlocked = 2 };

// "Empty", "Common", "Rare", "Epic" (analytics item names); "Locked", "Unlocking", "Unlocked".
const char* ParcelTypeName(ParcelType type);
const char* ParcelStatusName(ParcelStatus status);

namespace ParcelExtensions {
// The translated name of the type ("Rare parcel").
std::string ToFriendlyString(ParcelType type);
}  // namespace ParcelExtensions

// One slot. Its stored status is refreshed whenever it is read: an unlock whose time is up on the
// game clock reads as Unlocked.
struct Parcel {
    game::ParcelType ParcelType = game::ParcelType::Empty;
    int32_t Reduces = 0;  // advert shortenings since the unlock started
    mutable game::ParcelStatus _parcelStatus = game::ParcelStatus::Locked;
    // On the game clock; the minimum date-time while locked.
    engine::DateTime StartUnlockingTime = engine::DateTime::MinValue();

    // 0 for Empty; 2 h, 4 h or 8 h times the research factor (never below zero).
    engine::TimeSpan UnlockTime() const;
    // What one advert takes off: 30, 45 or 60 minutes.
    engine::TimeSpan ReduceTime() const;
    engine::DateTime EndTime() const { return StartUnlockingTime + UnlockTime(); }
    // Until the end on the game clock (negative once it is past).
    engine::TimeSpan EndTimeSpan() const;
    bool IsUnlocked() const;
    bool IsUnlocking() const;
    // The status after the refresh.
    game::ParcelStatus ParcelStatus() const;
    void SetParcelStatus() const;
    bool CanReduce() const { return ParcelStatus() == game::ParcelStatus::Unlocking; }

    // Gold to open it now: the time left while unlocking, otherwise the whole unlock time.
    int32_t InstantBuyPrice() const;
    // ⌈hours × 30⌉, at least 0 and within 32 bits.
    static int32_t BuyPrice(engine::TimeSpan time);

    // A new parcel of `type` in the slot, locked.
    void SetParcel(game::ParcelType type);
    // Starts the clock (the manager's StartUnlocking checks that it may).
    void StartUnlocking();
    // One advert's worth earlier. False, and nothing changes, unless it is unlocking.
    bool ReduceUnlockingTime();
};

// The persisted form of a slot.
struct ParcelSave {
    static constexpr const char* kSaveType = "ParcelSave";
    int32_t ParcelType = 0;
    engine::DateTime StartUnlockingTime = engine::DateTime::MinValue();
    int32_t ParcelStatus = 0;
    int32_t Reduces = 0;

    engine::serial::Record ToRecord() const;
    static std::optional<ParcelSave> FromRecord(const engine::serial::Record& record, std::string& error);
};

// The contents drawn for a parcel.
struct ParcelReward {
    struct BoostChance {
        int32_t Id;          // multiplier catalogue id
        double Probability;  // walked in order, adding up
    };
    static const std::vector<BoostChance> RareBoosts;
    static const std::vector<BoostChance> EpicBoosts;

    int32_t Gold = 0;
    double Money = 0;
    int32_t Research = 0;  // epic research levels
    std::vector<int32_t> BoostsIDs;

    static ParcelReward RewardByType(ParcelType type);
    // The first id whose running sum reaches a uniform draw in [0, 1]; 0 when none does.
    static int32_t DrawBoost(const std::vector<BoostChance>& table);
    // The guaranteed minimum, as the details panel shows it ("" for Empty).
    static std::string ContainsAtLeast(ParcelType type);
};

// What the slot's one button did (ParcelManager::OpenAction).
enum class ParcelAction { None, Opened, StartedUnlocking, BoughtOpen, NotEnoughGold };

class ParcelManager : public engine::Component, public ISaveProperties, public ISaveable, public engine::IStateDump {
public:
    static inline ParcelManager* Instance = nullptr;
    // A parcel arrived in a slot: the HUD parcels button puts its badge on.
    static inline engine::Event<> OnParcelGiven;
    // The count of the published manager, 0 while there is none.
    static int32_t CurrentOpenedParcels() { return Instance ? Instance->OpenedParcels : 0; }

    static constexpr int kSlotCount = 4;
    static constexpr const char* kReducePlacement = "ParcelReduce";

    std::vector<Parcel> Parcels = std::vector<Parcel>(kSlotCount);  // at least four
    int32_t OpenedParcels = 0;  // Permanent: parcels opened so far

    // The slot `index`, or null when there is none.
    Parcel* Slot(int index);

    // Fills the first empty slot with a drawn type (or `type`) and raises OnParcelGiven. With no
    // empty slot the parcel is lost: false, and nothing changes.
    bool GiveParcel();
    bool GiveParcel(ParcelType type);
    // About 7 : 3 : 1 common, rare, epic.
    static ParcelType DrawParcel();
    // True when a parcel given now would find a slot.
    bool HasEmptySlot() const;
    // True when no slot is unlocking.
    bool CanStartUnlocking() const;
    // Starts a locked parcel's unlock; false, and nothing changes, for an empty slot, a parcel
    // not locked, or while another slot unlocks.
    bool StartUnlocking(Parcel& parcel);
    // Hands over the contents of an unlocked parcel and empties the slot; the messages are queued
    // together at the end. False, and nothing changes, for an empty or not yet unlocked slot.
    bool OpenParcel(Parcel& parcel);
    // Pays InstantBuyPrice in gold and unlocks it (the contents come with OpenParcel). False, and
    // nothing changes, with too little gold, or for an empty or already unlocked slot.
    bool InstantOpenParcel(Parcel& parcel);
    // The slot's button as the screens run it: open an unlocked parcel; else start unlocking when
    // no other slot unlocks; else buy it open (NotEnoughGold: the screen shows the shortage card
    // with InstantBuyPrice). None for an empty slot.
    ParcelAction OpenAction(Parcel& parcel);
    // Watches a rewarded advert ("ParcelReduce") to shorten the running unlock of slot `index`:
    // on success the unlock ends ReduceTime earlier and a message says so; on failure the message
    // "General_Error" (the offer stays). False when the slot is not unlocking (nothing asked).
    bool WatchAdToReduce(int index);
    // The advert's answer for slot `index`, whose unlock began at `startedAt` (a slot opened and
    // refilled meanwhile is left alone).
    void ReduceWatchResponse(int index, engine::DateTime startedAt, bool success);

    // What one advert takes off, as its button and its message say it: "-45m<sprite=16>".
    static std::string ReduceText(const Parcel& parcel);
    // The colour's name in the shared colours: "ParcelCommon" (Empty, Common), "ParcelRare", "ParcelEpic".
    static const char* ColorByParcel(const Parcel& parcel);
    // The picture's name: "Clock" for Empty, else "ParcelLockedRare", "ParcelUnlockingEpic", ...
    static std::string ImageByParcel(const Parcel& parcel);

    // Persisted: one record per slot with its current status; writing keeps the list for OnSaveLoaded.
    std::vector<ParcelSave> ParcelSaves() const;
    void SetParcelSaves(std::vector<ParcelSave> list) { _parcelSave = std::move(list); }

    std::vector<SaveProperty> SaveProperties() override;
    // Rebuilds the slots from the stored records in order and pads them with empty ones to four.
    void OnSaveLoaded() override;
    // "ParcelManager": OpenedParcels, CanStartUnlocking and Slots (type, status, times, Reduces, price).
    void DumpState(nlohmann::json& out) const override;

protected:
    void awake() override { Publish(Instance); }

private:
    std::vector<ParcelSave> _parcelSave;
};

}  // namespace game
