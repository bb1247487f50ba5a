// Parcels: the slot's times and prices, the draws of types and contents, opening, buying open,
// advert shortening, persistence and the dump.
#include "game/progression/parcel_manager.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/core/numeric.h"
#include "engine/core/random.h"
#include "engine/l10n/localization.h"
#include "game/core/game_manager.h"
#include "game/core/gold_manager.h"
#include "game/core/numbers_tools.h"
#include "game/core/sprite_index.h"
#include "game/core/time_tools.h"
#include "game/platform/ads_manager.h"
#include "game/platform/haptic_feedback.h"
#include "game/progression/multipliers_manager.h"
#include "game/progression/upgrades_manager.h"
#include "game/progression/zeb_reward.h"

namespace game {

using engine::DateTime;
using engine::TimeSpan;

namespace {

// Runs the loot slots from gift to opening. GiveParcel puts a locked type into an empty slot,
// StartUnlocking stamps the game clock on it, and the slot counts as unlocked once its end time
// has passed, or at once when bought with gold. OpenParcel then draws the contents, hands them to
// the other managers and empties the slot. No timer runs: the end is worked out from the start
// time whenever a status is read, and the refreshed status is written back. Slots are saved as
// ParcelSave records, from which OnSaveLoaded rebuilds them.
constexpr const char* kMessageSound = "UINotificationPanelInAnimation";

// Both range checks rely on the enums being numbered from 0 without gaps and on Epic and Unlocked
// being the last values; a value added after them must be named here, or stored slots using it
// load as empty.
bool KnownType(int32_t v) { return v >= 0 && v <= static_cast<int32_t>(ParcelType::Epic); }
bool KnownStatus(int32_t v) { return v >= 0 && v <= static_cast<int32_t>(ParcelStatus::Unlocked); }

// Falls back to the log while no screen has set the ShowMessage hook, so rewards can be handed out
// without any UI.
void Tell(const RewardMessage& message) {
    if (ZebReward::ShowMessage) ZebReward::ShowMessage(message);
    else engine::Log("Parcel message: " + message.Text);
}

}  // namespace

// These words are also built into the picture names of ImageByParcel and written to analytics and
// the dump, so changing one changes all of those. The return after the switch covers a number
// outside the enum.
const char* ParcelTypeName(ParcelType type) {
    switch (type) {
        case ParcelType::Empty: return "Empty";
        case ParcelType::Common: return "Common";
        case ParcelType::Rare: return "Rare";
        case ParcelType::Epic: return "Epic";
    }
    return "Empty";
}

const char* ParcelStatusName(ParcelStatus status) {
    switch (status) {
        case ParcelStatus::Locked: return "Locked";
        case ParcelStatus::Unlocking: return "Unlocking";
        case ParcelStatus::Unlocked: return "Unlocked";
    }
    return "Locked";
}

std::string ParcelExtensions::ToFriendlyString(ParcelType type) {
    switch (type) {
        case ParcelType::Common: return engine::Term("Parcels_Common");
        case ParcelType::Rare: return engine::Term("Parcels_Rare");
        case ParcelType::Epic: return engine::Term("Parcels_Epic");
        case ParcelType::Empty: break;
    }
    return engine::Term("Parcels_Empty");
}

// --- one slot ---

TimeSpan Parcel::UnlockTime() const {
    // The result is worked out anew on each call, so a change of the research factor also moves
    // the end of an unlock already running.
    double hours = 0;
    switch (ParcelType) {
        case game::ParcelType::Empty: return TimeSpan::Zero();
        case game::ParcelType::Common: hours = 2; break;
        case game::ParcelType::Rare: hours = 4; break;
        case game::ParcelType::Epic: hours = 8; break;
    }
    // Research shortens the unlock; the factor never turns the time negative.
    const double factor = std::max(0.0, engine::FiniteAmount(UpgradesManager::Get(ReferenceValue::E_ParcelsUnlockTimeDecreased)));
    // With a factor of 0.75 an epic parcel takes 8 h × 0.75 = 6 h; with a factor of 0 it is ready
    // as soon as it is started.
    return TimeSpan::FromHours(hours) * factor;
}

// The step is fixed per type and, unlike UnlockTime, is not scaled by the research factor.
TimeSpan Parcel::ReduceTime() const {
    switch (ParcelType) {
        case game::ParcelType::Common: return TimeSpan::FromMinutes(30);
        case game::ParcelType::Rare: return TimeSpan::FromMinutes(45);
        case game::ParcelType::Epic:
        case game::ParcelType::Empty: break;
    }
    return TimeSpan::FromMinutes(60);
}

TimeSpan Parcel::EndTimeSpan() const { return EndTime() - GameClockNow(); }

// A stored Unlocked wins without looking at the clock. That is what lets a bought parcel open
// before its end time, and what keeps a finished one open if the clock later reads earlier.
bool Parcel::IsUnlocked() const {
    return _parcelStatus == game::ParcelStatus::Unlocked ||
           (_parcelStatus == game::ParcelStatus::Unlocking && EndTime() <= GameClockNow());
}

bool Parcel::IsUnlocking() const { return _parcelStatus == game::ParcelStatus::Unlocking && !IsUnlocked(); }

// Const because it runs inside reads; the status field is mutable for this. An unlock still
// running keeps its status, and anything else that is not unlocked becomes Locked.
void Parcel::SetParcelStatus() const {
    if (IsUnlocked()) _parcelStatus = game::ParcelStatus::Unlocked;
    else if (_parcelStatus != game::ParcelStatus::Unlocking) _parcelStatus = game::ParcelStatus::Locked;
}

game::ParcelStatus Parcel::ParcelStatus() const {
    SetParcelStatus();
    return _parcelStatus;
}

// At 30 gold an hour, rounded up, 2 h cost 60 and 45 min cost 22.5, so 23. A time already past
// gives a negative product, which the max turns into 0.
int32_t Parcel::BuyPrice(TimeSpan time) {
    const float price = std::ceil(static_cast<float>(time.TotalHours()) * 30.0f);
    return std::max(0, engine::ToIntChecked<int32_t>(price));
}

int32_t Parcel::InstantBuyPrice() const { return BuyPrice(IsUnlocking() ? EndTimeSpan() : UnlockTime()); }

// The start time goes back to the minimum so that nothing of the slot's previous parcel is taken
// for a running unlock.
void Parcel::SetParcel(game::ParcelType type) {
    ParcelType = type;
    _parcelStatus = game::ParcelStatus::Locked;
    StartUnlockingTime = DateTime::MinValue();
}

// Makes no checks of its own: calling it on a running unlock would restart the full time. Reduces
// is cleared here because it counts the adverts of one unlock.
void Parcel::StartUnlocking() {
    Reduces = 0;
    StartUnlockingTime = GameClockNow();
    _parcelStatus = game::ParcelStatus::Unlocking;
    HapticFeedback::Trigger(FeedbackType::Success);
}

// Moves the start back instead of storing a shorter duration, since EndTime is start plus
// UnlockTime. A rare parcel with 30 min left gets 45 min taken off, ends 15 min in the past and
// reads as Unlocked at the next look.
bool Parcel::ReduceUnlockingTime() {
    if (!CanReduce()) return false;
    Reduces = engine::SaturatingAdd(Reduces, 1);
    StartUnlockingTime = StartUnlockingTime - ReduceTime();
    return true;
}

// --- the stored form ---

engine::serial::Record ParcelSave::ToRecord() const {
    using engine::serial::Value;
    return engine::serial::Record{kSaveType,
                                  {{"ParcelType", Value(ParcelType)},
                                   {"StartUnlockingTime", Value(StartUnlockingTime)},
                                   {"ParcelStatus", Value(ParcelStatus)},
                                   {"Reduces", Value(Reduces)}}};
}

// There are two kinds of failure: a field that cannot be read gives nullopt with an error, while
// an unknown number gives a save and an error together. A caller must therefore not take a
// returned save to mean that error is empty.
std::optional<ParcelSave> ParcelSave::FromRecord(const engine::serial::Record& record, std::string& error) {
    RecordFields fields(record);
    ParcelSave save;
    if (!fields.Int("ParcelType", save.ParcelType) || !fields.Date("StartUnlockingTime", save.StartUnlockingTime) ||
        !fields.Int("ParcelStatus", save.ParcelStatus) || !fields.Int("Reduces", save.Reduces)) {
        error = fields.error();
        return std::nullopt;
    }
    // Kept in its place and read as an empty slot when loaded; the reason keeps the save it came from.
    if (!KnownType(save.ParcelType) || !KnownStatus(save.ParcelStatus))
        error = engine::Format("type {0} and status {1} are unknown, read as an empty slot", save.ParcelType, save.ParcelStatus);
    return save;
}

// --- the contents ---

const std::vector<ParcelReward::BoostChance> ParcelReward::RareBoosts = {{0, 0.5}, {6, 0.3}, {8, 0.2}};
// The probabilities of a table must add up to 1: with less, DrawBoost can run off the end and
// return 0; with more, the last entries lose part of their share.
const std::vector<ParcelReward::BoostChance> ParcelReward::EpicBoosts = {{6, 0.3}, {7, 0.3}, {8, 0.2}, {9, 0.2}};

// For RareBoosts a draw of 0.75 passes the first sum, 0.5, and stops at the second, 0.8, giving id
// 6. The 0 after the loop also covers an empty table and a sum that rounds to just below the draw.
int32_t ParcelReward::DrawBoost(const std::vector<BoostChance>& table) {
    const double v = engine::Random::Value();
    double sum = 0;
    for (const BoostChance& entry : table) {
        sum += entry.Probability;
        if (v <= sum) return entry.Id;
    }
    return 0;
}

// Only draws; nothing is granted here. The lower bounds are promised to the player by
// ContainsAtLeast, so the two must change together.
ParcelReward ParcelReward::RewardByType(ParcelType type) {
    ParcelReward reward;
    int minMinutes = 0, maxMinutes = 0;  // of income, upper bound excluded
    switch (type) {
        case ParcelType::Empty: return reward;
        case ParcelType::Common:
            minMinutes = 10, maxMinutes = 15;
            reward.Research = 1;
            break;
        case ParcelType::Rare:
            minMinutes = 25, maxMinutes = 35;
            // The upper bound is excluded here as well, so a rare parcel gives 15 to 19 gold.
            reward.Gold = engine::Random::Range(15, 20);
            reward.Research = engine::Random::Value() < 0.9f ? 2 : 3;
            reward.BoostsIDs.push_back(DrawBoost(RareBoosts));
            break;
        case ParcelType::Epic:
            minMinutes = 55, maxMinutes = 65;
            reward.Gold = engine::Random::Range(25, 30);
            reward.Research = engine::Random::Value() < 0.9f ? 3 : 4;
            // Two independent draws, so both multipliers of an epic parcel may be the same.
            reward.BoostsIDs.push_back(DrawBoost(EpicBoosts));
            reward.BoostsIDs.push_back(DrawBoost(EpicBoosts));
            break;
    }
    // Without a game manager the income is 0, the money comes out as 0, and OpenParcel leaves out
    // the money and its message.
    const double income = GameManager::instance ? GameManager::instance->MoneyPerSec() * GameManager::BoostValue() : 0;
    // An income of 100 a second and a draw of 12 minutes give 12 × 60 × 100 = 72000.
    reward.Money = engine::FiniteAmount(engine::Random::Range(minMinutes, maxMinutes) * 60.0 * income);
    return reward;
}

std::string ParcelReward::ContainsAtLeast(ParcelType type) {
    const std::string gold = SpriteTag(SpriteIndex::Gold), research = SpriteTag(SpriteIndex::EpicResearch),
                      multiplier = SpriteTag(SpriteIndex::MultiplierBadge);
    switch (type) {
        case ParcelType::Empty: return "";
        case ParcelType::Common: return engine::Format("{0}{1}", research, 1);
        case ParcelType::Rare:
            return engine::Format("{0}{1}  ,  {2}{3}  ,  {4}{5}", gold, 15, research, 2, multiplier, 1);
        case ParcelType::Epic:
            // The least an epic parcel's gold draw gives (25..29).
            return engine::Format("{0}{1}  ,  {2}{3}  ,  {4}{5}", gold, 25, research, 3, multiplier, 2);
    }
    return "";
}

// --- the manager ---

Parcel* ParcelManager::Slot(int index) {
    return index >= 0 && index < static_cast<int>(Parcels.size()) ? &Parcels[static_cast<size_t>(index)] : nullptr;
}

// The range of 11 is split at 7 and 10, which gives about 64 %, 27 % and 9 %. A draw of exactly 7
// is rare and one of exactly 10 is epic.
ParcelType ParcelManager::DrawParcel() {
    const float r = engine::Random::Range(0.0f, 11.0f);
    if (r < 7) return ParcelType::Common;
    if (r < 10) return ParcelType::Rare;
    return ParcelType::Epic;
}

bool ParcelManager::GiveParcel() {
    // The type is drawn only for a slot that takes it.
    return GiveParcel(HasEmptySlot() ? DrawParcel() : ParcelType::Common);
}

bool ParcelManager::GiveParcel(ParcelType type) {
    if (type == ParcelType::Empty) return false;  // nothing to give
    for (Parcel& p : Parcels) {
        if (p.ParcelType != ParcelType::Empty) continue;
        p.SetParcel(type);
        // Raised after the slot is filled, so a listener that looks at Parcels already finds the
        // new one.
        OnParcelGiven.Invoke();
        return true;
    }
    engine::Log("Parcels: every slot is taken; the parcel is lost");
    return false;
}

bool ParcelManager::HasEmptySlot() const {
    return std::any_of(Parcels.begin(), Parcels.end(), [](const Parcel& p) { return p.ParcelType == ParcelType::Empty; });
}

// An unlock whose time is up no longer counts as unlocking, so the next parcel can start before
// the finished one is opened.
bool ParcelManager::CanStartUnlocking() const {
    return std::none_of(Parcels.begin(), Parcels.end(), [](const Parcel& p) { return p.IsUnlocking(); });
}

// The status is read through ParcelStatus(), which refreshes it first; the raw field could still
// say Unlocking for a parcel that has finished.
bool ParcelManager::StartUnlocking(Parcel& parcel) {
    if (parcel.ParcelType == ParcelType::Empty || parcel.ParcelStatus() != ParcelStatus::Locked || !CanStartUnlocking())
        return false;
    parcel.StartUnlocking();
    return true;
}

// The contents are drawn at this moment, not when the parcel was given, so the money follows the
// income at opening.
bool ParcelManager::OpenParcel(Parcel& parcel) {
    if (parcel.ParcelType == ParcelType::Empty || !parcel.IsUnlocked()) return false;
    const ParcelType type = parcel.ParcelType;
    const ParcelReward reward = ParcelReward::RewardByType(type);
    std::vector<RewardMessage> messages;

    if (reward.Money > 0 && GameManager::instance) {
        GameManager::instance->AddMoney(reward.Money);
        messages.push_back({NumbersTools::MoneyShort(reward.Money), "Money", kMessageSound});
    }
    if (reward.Gold > 0 && GoldManager::instance) {
        GoldManager::instance->GiveGold(reward.Gold, AnalyticsItemTypes::ParcelReward, ParcelTypeName(type));
        messages.push_back({engine::Format("{0}{1}", SpriteTag(SpriteIndex::Gold), reward.Gold), "Gold", kMessageSound});
    }
    // Runs once per level, so each level is granted separately and has its own message, even when
    // no research is left to raise.
    for (int32_t i = 0; i < reward.Research; ++i) {
        // One level of an epic research not yet at its maximum, as every reward grants it.
        const UpgradesManager::EpicGrant grant =
            UpgradesManager::instance ? UpgradesManager::instance->GrantEpic(nullptr, 1) : UpgradesManager::EpicGrant{};
        if (grant.upgrade && grant.levels > 0)
            messages.push_back({grant.upgrade->Description(), UpgradesManager::instance->IconByUpgrade(grant.upgrade->ID, true),
                                kMessageSound});
        else
            messages.push_back({engine::Format(engine::Term("Research_AllDone"), SpriteTag(SpriteIndex::EpicResearch)), "",
                                kMessageSound});
    }
    for (int32_t id : reward.BoostsIDs) {
        MultiplierBoost* boost = MultipliersManager::Instance ? MultipliersManager::Instance->AddMultipliersToOwned(id, 1) : nullptr;
        if (!boost) {
            // An unknown id costs just that one multiplier; the rest of the parcel is still handed
            // over.
            engine::Log(engine::Format("Parcels: no multiplier with ID {0} to hand over", id));
            continue;
        }
        messages.push_back({engine::Format(engine::Term("Multipliers_MultiplierFor"), boost->MultiplierStringWhite(),
                                           TimeTools::FormatLong(boost->Duration())),
                            boost->MultiplierSprite(), kMessageSound});
    }

    // Clearing the type is enough to empty the slot: the methods that act on a parcel check for
    // Empty, and SetParcel resets status and start time for the next one.
    parcel.ParcelType = ParcelType::Empty;
    // One list, one message per tap: shown one by one, each would replace the one before.
    if (ZebReward::ShowMessages && !messages.empty()) ZebReward::ShowMessages(messages);
    else
        for (const RewardMessage& m : messages) Tell(m);
    OpenedParcels = engine::SaturatingAdd(OpenedParcels, 1);
    return true;
}

// Turning away an unlocked parcel keeps gold from being spent on one whose time has just run out.
bool ParcelManager::InstantOpenParcel(Parcel& parcel) {
    if (parcel.ParcelType == ParcelType::Empty || parcel.IsUnlocked() || !GoldManager::instance) return false;
    // Read once, so the price checked and the price paid are the same although it falls as the
    // clock runs. At factor 1 an epic parcel costs 240 when locked and 45 with 1.5 h left.
    const int32_t price = parcel.InstantBuyPrice();
    if (GoldManager::instance->Gold < price) return false;
    GoldManager::instance->SubstractGold(price, AnalyticsItemTypes::BuyParcel, ParcelTypeName(parcel.ParcelType));
    // Set directly, without touching the start time; a parcel bought while locked keeps the
    // minimum date, which DumpState allows for.
    parcel._parcelStatus = ParcelStatus::Unlocked;
    return true;
}

// One tap takes one step: buying only unlocks, and the contents come with the next tap. For a
// parcel that is itself unlocking, CanStartUnlocking is false, so the tap goes to buying.
// NotEnoughGold is also the answer when there is no gold manager.
ParcelAction ParcelManager::OpenAction(Parcel& parcel) {
    if (parcel.ParcelType == ParcelType::Empty) return ParcelAction::None;
    if (parcel.IsUnlocked()) return OpenParcel(parcel) ? ParcelAction::Opened : ParcelAction::None;
    if (CanStartUnlocking() && StartUnlocking(parcel)) return ParcelAction::StartedUnlocking;
    return InstantOpenParcel(parcel) ? ParcelAction::BoughtOpen : ParcelAction::NotEnoughGold;
}

bool ParcelManager::WatchAdToReduce(int index) {
    Parcel* parcel = Slot(index);
    if (!parcel || !parcel->CanReduce()) return false;
    // The start time serves as the mark of this unlock: a refilled slot, a restarted unlock or an
    // earlier shortening changes it, and the answer is then dropped.
    const DateTime startedAt = parcel->StartUnlockingTime;
    // The answer may come after the city world changed: it goes to the manager there is then.
    AdsManager::ShowRewarded(
        [index, startedAt](bool finished) {
            if (Instance) Instance->ReduceWatchResponse(index, startedAt, finished);
        },
        kReducePlacement);
    return true;
}

void ParcelManager::ReduceWatchResponse(int index, DateTime startedAt, bool success) {
    if (!success) {
        Tell({engine::Term("General_Error"), "", ""});
        return;
    }
    Parcel* parcel = Slot(index);
    // The order matters: ReduceUnlockingTime changes the slot, so it comes last, after the slot is
    // known to exist and to hold the same unlock.
    if (!parcel || parcel->StartUnlockingTime != startedAt || !parcel->ReduceUnlockingTime()) {
        engine::Log("Parcels: the shortened unlock has ended or changed meanwhile");
        return;
    }
    // The picture is chosen after the shift, so an advert that finishes the unlock shows the
    // unlocked parcel.
    Tell({ReduceText(*parcel), ImageByParcel(*parcel), kMessageSound});
}

std::string ParcelManager::ReduceText(const Parcel& parcel) {
    return engine::Format("-{0}{1}", TimeTools::FormatShort(parcel.ReduceTime(), false), SpriteTag(SpriteIndex::Clock));
}

const char* ParcelManager::ColorByParcel(const Parcel& parcel) {
    switch (parcel.ParcelType) {
        case ParcelType::Rare: return "ParcelRare";
        case ParcelType::Epic: return "ParcelEpic";
        case ParcelType::Empty:
        case ParcelType::Common: break;
    }
    return "ParcelCommon";
}

std::string ParcelManager::ImageByParcel(const Parcel& parcel) {
    if (parcel.ParcelType == ParcelType::Empty) return "Clock";
    return std::string("Parcel") + ParcelStatusName(parcel.ParcelStatus()) + ParcelTypeName(parcel.ParcelType);
}

// --- persistence ---

std::vector<ParcelSave> ParcelManager::ParcelSaves() const {
    std::vector<ParcelSave> out;
    out.reserve(Parcels.size());
    for (const Parcel& p : Parcels)
        out.push_back({static_cast<int32_t>(p.ParcelType), p.StartUnlockingTime, static_cast<int32_t>(p.ParcelStatus()),
                       p.Reduces});
    return out;
}

// The loaded list goes into _parcelSave and not into Parcels, so the slots change only when
// OnSaveLoaded runs. The lambdas hold this, so the manager must outlive the returned properties.
std::vector<SaveProperty> ParcelManager::SaveProperties() {
    return {SaveRecordList<ParcelSave>(
                "ParcelSave", SAVE_PERMANENT, [this] { return ParcelSaves(); },
                [this](std::vector<ParcelSave> list) { SetParcelSaves(std::move(list)); }),
            SaveInt("OpenedParcels", SAVE_PERMANENT, OpenedParcels)};
}

// Extra records beyond kSlotCount are kept as further slots, and an empty list gives four empty
// ones.
void ParcelManager::OnSaveLoaded() {
    Parcels.clear();
    for (const ParcelSave& save : _parcelSave) {
        Parcel p;
        // A damaged record (a type or status no version wrote) is an empty slot, not a crash.
        if (KnownType(save.ParcelType) && KnownStatus(save.ParcelStatus)) {
            p.ParcelType = static_cast<ParcelType>(save.ParcelType);
            p.StartUnlockingTime = save.StartUnlockingTime;
            p._parcelStatus = static_cast<ParcelStatus>(save.ParcelStatus);
            p.Reduces = std::max(0, save.Reduces);
        } else {
            engine::Log(engine::Format("Parcels: a stored slot of type {0} and status {1} is unreadable; it is empty",
                                       save.ParcelType, save.ParcelStatus));
        }
        Parcels.push_back(p);
    }
    while (Parcels.size() < static_cast<size_t>(kSlotCount)) Parcels.emplace_back();
    if (OpenedParcels < 0) OpenedParcels = 0;
}

void ParcelManager::DumpState(nlohmann::json& out) const {
    nlohmann::json& mine = out["ParcelManager"];
    mine["OpenedParcels"] = OpenedParcels;
    mine["CanStartUnlocking"] = CanStartUnlocking();
    nlohmann::json slots = nlohmann::json::array();
    for (size_t i = 0; i < Parcels.size(); ++i) {
        const Parcel& p = Parcels[i];
        const ParcelStatus status = p.ParcelStatus();
        // A parcel bought while locked is Unlocked but was never started; without the second test
        // its times would be dumped as dates around the minimum instead of null.
        const bool started = status != ParcelStatus::Locked && p.StartUnlockingTime != DateTime::MinValue();
        slots.push_back({{"Slot", i},
                         {"Type", ParcelTypeName(p.ParcelType)},
                         {"Status", ParcelStatusName(status)},
                         {"StartUnlockingTime", started ? nlohmann::json(p.StartUnlockingTime.ToIsoString()) : nlohmann::json()},
                         {"EndTime", started ? nlohmann::json(p.EndTime().ToIsoString()) : nlohmann::json()},
                         {"UnlockSeconds", p.UnlockTime().TotalSeconds()},
                         {"RemainingSeconds", status == ParcelStatus::Unlocking ? p.EndTimeSpan().TotalSeconds() : 0.0},
                         {"Reduces", p.Reduces},
                         {"InstantBuyPrice", p.InstantBuyPrice()}});
    }
    mine["Slots"] = std::move(slots);
}

}  // namespace game
