// The research cells: creation at their neutral values, lookup by reference value, persistence.
#include "game/progression/upgrades_manager.h"

namespace game {
namespace {

struct CellInfo {
    MyDoubleRef UpgradesManager::*Member;
    const char* Name;
    double Neutral;
};

}  // namespace

// Kept in the order of ReferenceValue; the private cells are reachable here as members.
struct UpgradesCellTable {
    static const std::array<CellInfo, kReferenceValueCount>& Cells() {
        using M = UpgradesManager;
        static const std::array<CellInfo, kReferenceValueCount> cells = {{
            {&M::C_PurchaseValueIncreased, "C_PurchaseValueIncreased", 1},
            {&M::C_PurchaseValueMultiply, "C_PurchaseValueMultiply", 1},
            {&M::C_PurchaseInterval, "C_PurchaseInterval", 1},
            {&M::C_RefillRateIncreased, "C_RefillRateIncreased", 1},
            {&M::C_HousesCapacityIncreased, "C_HousesCapacityIncreased", 1},
            {&M::C_BusinessesCapacityIncreased, "C_BusinessesCapacityIncreased", 1},
            {&M::C_VehiclesCapacityIncreased, "C_VehiclesCapacityIncreased", 1},
            {&M::C_BirthsPerHouse, "C_BirthsPerHouse", 0},
            {&M::C_PromotionCapacity, "C_PromotionCapacity", 0},
            {&M::C_BonusPerRunningPercent, "C_BonusPerRunningPercent", 0},
            {&M::C_BonusPerRunningMax, "C_BonusPerRunningMax", 2},
            {&M::E_HoldPromotionPerSec, "E_HoldPromotionPerSec", 0},
            {&M::E_RefillRateIncreased, "E_RefillRateIncreased", 1},
            {&M::E_BirthRateIncreased, "E_BirthRateIncreased", 1},
            {&M::E_DoublerTimeIncreased, "E_DoublerTimeIncreased", 0},
            {&M::E_HouseCostReduced, "E_HouseCostReduced", 1},
            {&M::E_BusinessCostReduced, "E_BusinessCostReduced", 1},
            {&M::E_VehicleCostReduced, "E_VehicleCostReduced", 1},
            {&M::E_ResearchCostReduced, "E_ResearchCostReduced", 1},
            {&M::_offlineQualityIncreased, "E_OfflineQualityIncreased", 1},
            {&M::E_OfflineTimeIncreased, "E_OfflineTimeIncreased", 0},
            {&M::E_PackagesRewardIncreased, "E_PackagesRewardIncreased", 1},
            {&M::E_CityValueIncreased, "E_CityValueIncreased", 1},
            {&M::E_ParcelsUnlockTimeDecreased, "E_ParcelsUnlockTimeDecreased", 1},
            {&M::E_MultipliersTimeIncreased, "E_MultipliersTimeIncreased", 1},
            {&M::E_PrestigeBonusIncreased, "E_PrestigeBonusIncreased", 1},
            {&M::E_BonusPerRunningPercent, "E_BonusPerRunningPercent", 0},
            {&M::E_BonusPerRunningMax, "E_BonusPerRunningMax", 0},
            {&M::_fullHousesBirths, "E_FullHousesBirths", 1},
            {&M::_birthsWhileAway, "E_BirthsWhileAway", 1},
            {&M::E_CityValuation, "E_CityValuation", 1},
            {&M::E_MorePrestigeWhenPrestige, "E_MorePrestigeWhenPrestige", 1},
        }};
        return cells;
    }
};

namespace {
const CellInfo& Info(ReferenceValue value) {
    const auto index = static_cast<size_t>(value);
    return UpgradesCellTable::Cells().at(index);
}
}  // namespace

engine::serial::Record KeyIntPair::ToRecord() const {
    return engine::serial::Record{kSaveType, {{"Key", engine::serial::Value(Key)}, {"Value", engine::serial::Value(Value)}}};
}

std::optional<KeyIntPair> KeyIntPair::FromRecord(const engine::serial::Record& record, std::string& error) {
    RecordFields fields(record);
    KeyIntPair pair;
    if (!fields.Int("Key", pair.Key) || !fields.Int("Value", pair.Value)) {
        error = fields.error();
        return std::nullopt;
    }
    return pair;
}

UpgradesManager::UpgradesManager() {
    // Created once: upgrades and readers hold on to these cells for the manager's whole life.
    for (const CellInfo& cell : UpgradesCellTable::Cells()) this->*cell.Member = MakeMyDouble(cell.Neutral);
}

double UpgradesManager::NeutralValue(ReferenceValue value) { return Info(value).Neutral; }
const char* UpgradesManager::Name(ReferenceValue value) { return Info(value).Name; }

double UpgradesManager::Get(ReferenceValue value) {
    return instance ? instance->Cell(value)->Value : NeutralValue(value);
}

const MyDoubleRef& UpgradesManager::Cell(ReferenceValue value) const { return this->*Info(value).Member; }

void UpgradesManager::CalculateMultipliers() {
    for (const CellInfo& cell : UpgradesCellTable::Cells()) (this->*cell.Member)->Value = cell.Neutral;
}

std::vector<SaveProperty> UpgradesManager::SaveProperties() {
    return {
        SaveRecordList<KeyIntPair>(
            "CommonUpgradesSave", SAVE_CITY, [this] { return CommonUpgradesSave(); },
            [this](std::vector<KeyIntPair> list) { SetCommonUpgradesSave(std::move(list)); }),
        SaveRecordList<KeyIntPair>(
            "EpicUpgradesSave", SAVE_PERMANENT, [this] { return EpicUpgradesSave(); },
            [this](std::vector<KeyIntPair> list) { SetEpicUpgradesSave(std::move(list)); }),
        SaveInt("LifetimeCommonUpgrades", SAVE_PERMANENT, LifetimeCommonUpgrades),
    };
}

void UpgradesManager::OnSaveLoaded() { CalculateMultipliers(); }

void UpgradesManager::DumpState(nlohmann::json& out) const {
    nlohmann::json& mine = out["UpgradesManager"];
    mine["CommonUpgradesDone"] = CommonUpgradesDone;
    for (int i = 0; i < kReferenceValueCount; ++i) {
        const auto value = static_cast<ReferenceValue>(i);
        mine["Values"][Name(value)] = Cell(value)->Value;
    }
}

void UpgradesManager::awake() { Publish(instance); }


}  // namespace game
