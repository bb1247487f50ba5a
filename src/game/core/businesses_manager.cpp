// Stores: purchase, capacity warning, purchase value and running bonus; the shared slot records.
#include "game/core/businesses_manager.h"

#include "game/core/city_manager.h"
#include "game/core/people_manager.h"
#include "game/core/prestidge_manager.h"
#include "game/core/slot_purchase.h"
#include "game/core/sprite_index.h"
#include "game/platform/notifications.h"
#include "game/platform/sfx_manager.h"
#include "game/progression/upgrades_manager.h"

namespace game {

namespace serial = engine::serial;
using R = ReferenceValue;

// Converts slot records to and from their saved form and runs the stores of the current city.
// Loading first parks the saved records, then rebuilds the slot list from the economy tables and
// marks the recorded slots as built. Purchases, capacity and the saved list all work on that one
// list, Businesses. A routine begun in start() compares demand with built capacity and switches
// the warning on or off, while the value and bonus figures are computed afresh from upgrades,
// prestige and running people on each call.
serial::Record KeyBoolPair::ToRecord() const {
    return serial::Record{kSaveType, {{"Key", serial::Value(Key)}, {"Value", serial::Value(Value)}}};
}

std::optional<KeyBoolPair> KeyBoolPair::FromRecord(const serial::Record& record, std::string& error) {
    RecordFields fields(record);
    KeyBoolPair pair;
    if (!fields.Int("Key", pair.Key) || !fields.Bool("Value", pair.Value)) {
        error = fields.error();
        return std::nullopt;
    }
    return pair;
}

serial::Record BuildingObjectSave::ToRecord() const {
    return serial::Record{
        kSaveType,
        {{"Key", serial::Value(Key)}, {"Value", serial::Value(Value)}, {"BuildingId", serial::Value(BuildingId)}}};
}

// Reading stops at the first field that fails; its message goes to `error` and the partly filled
// record is dropped.
std::optional<BuildingObjectSave> BuildingObjectSave::FromRecord(const serial::Record& record, std::string& error) {
    RecordFields fields(record);
    BuildingObjectSave save;
    if (!fields.Int("Key", save.Key) || !fields.Bool("Value", save.Value) || !fields.Int("BuildingId", save.BuildingId)) {
        error = fields.error();
        return std::nullopt;
    }
    return save;
}

// The span points into Businesses, so it must not be kept across OnSaveLoaded, which replaces the
// list. AvailableSlotCount caps the count at the list size, as first() requires.
std::span<BusinessData> BusinessesManager::BusinessesAvailableInCurrentCity() {
    return std::span<BusinessData>(Businesses).first(CityManager::AvailableSlotCount(Businesses.size()));
}

std::span<const BusinessData> BusinessesManager::BusinessesAvailableInCurrentCity() const {
    return std::span<const BusinessData>(Businesses).first(CityManager::AvailableSlotCount(Businesses.size()));
}

// Left unguarded against zero capacity: CapacityWarning treats an infinite result as above its
// threshold, while NaN fails the comparison and counts as low.
double BusinessesManager::BusinessesUtilization() const {
    const double demand = PeopleManager::CurrentPurchasesPerSec();
    return demand / BusinessesCapacity();
}

double BusinessesManager::BasePurchaseValue() const { return CurrentCity().PurchaseValue; }

double BusinessesManager::PurchaseValue() const {
    const double prestige = PrestidgeManager::CurrentMultiplier();
    return BasePurchaseValue() * UpgradesManager::Get(R::C_PurchaseValueIncreased) *
           UpgradesManager::Get(R::C_PurchaseValueMultiply) * prestige;
}

// The maximum is a multiplier, not a percentage. With 0.5 percent in total and 100 running people
// the bonus is 1.5; a maximum of 1.3 would cut it to 1.3.
double BusinessesManager::CalculateBonusPerRunning() const {
    const double running = PeopleManager::CurrentRunningPeople();
    const double percent = UpgradesManager::Get(R::C_BonusPerRunningPercent) + UpgradesManager::Get(R::E_BonusPerRunningPercent);
    const double max = UpgradesManager::Get(R::C_BonusPerRunningMax) + UpgradesManager::Get(R::E_BonusPerRunningMax);
    return std::min(1 + percent / 100 * running, max);
}

bool BusinessesManager::IsMaxBonusPerRunning() const {
    // The cap is summed from the same two upgrades as in CalculateBonusPerRunning, so a capped
    // bonus equals it exactly and >= holds despite rounding.
    return CurrentBonusPerRunning() >= UpgradesManager::Get(R::C_BonusPerRunningMax) + UpgradesManager::Get(R::E_BonusPerRunningMax);
}

bool BusinessesManager::CanBuildBusiness() const { return CanBuyNextSlot(Businesses); }

bool BusinessesManager::BuildBusiness(int32_t buildingId) {
    const auto sounds = [] { SfxManager::Play("WorldBuild"); };
    return BuyNextSlot(Businesses, buildingId, {sounds, OnBusinessBought, OnBusinessCapacityWargningOFF});
}

// Only builds slots and never clears one, because records with Value false are skipped. When two
// or more records have BuildingId 0, each built slot takes its own ID as building ID instead.
void BusinessesManager::SetUpBusinesses(const std::vector<BuildingObjectSave>& records) {
    ApplyBuildingSaves(Businesses, records, "Stores", CurrentCity().ID);
}

// Saving reads the live slots, but loading only parks the list in _businessesSave until
// OnSaveLoaded applies it.
std::vector<SaveProperty> BusinessesManager::SaveProperties() {
    return {SaveRecordList<BuildingObjectSave>(
        "BusinessesSave", SAVE_CITY, [this] { return BusinessesSave(); },
        [this](std::vector<BuildingObjectSave> list) { SetBusinessesSave(std::move(list)); })};
}

// The current city must already be set, as its ID selects the slots. The slots must exist before
// the records are applied, or every built record would be logged and skipped.
void BusinessesManager::OnSaveLoaded() {
    Businesses = CitySlots(GetEconomyTables().Businesses, CurrentCity().ID);
    SetUpBusinesses(_businessesSave);
}

// _capacityWarning remembers between calls whether the notice is showing, so a lasting shortage
// does not raise it at every check.
void BusinessesManager::CheckCapacity() {
    CheckSlotCapacity(
        Businesses, BusinessesUtilization(), _capacityWarning, NotificationType::BusinessCapacity,
        [this] { return CapacityNotice("Stores_Utilization", NextBusiness() != nullptr, "Stores_BuyN", SpriteIndex::Store); },
        OnBusinessCapacityWarningON, OnBusinessCapacityWargningOFF);
}

void BusinessesManager::DumpState(nlohmann::json& out) const {
    nlohmann::json& mine = out["BusinessesManager"];
    mine["BusinessesCapacity"] = BusinessesCapacity();
    // Without a built store this can be NaN or infinite, which nlohmann::json writes out as null.
    mine["BusinessesUtilization"] = BusinessesUtilization();
    mine["BusinessesBuilt"] = BusinessesBuilt();
    mine["BusinessesCount"] = BusinessesCount();
    mine["BasePurchaseValue"] = BasePurchaseValue();
    mine["PurchaseValue"] = PurchaseValue();
    mine["CurrentBonusPerRunning"] = CurrentBonusPerRunning();
    mine["IsMaxBonusPerRunning"] = IsMaxBonusPerRunning();
}

void BusinessesManager::start() { StartRoutine(CapacityCheckRoutine([this] { CheckCapacity(); })); }

}  // namespace game
