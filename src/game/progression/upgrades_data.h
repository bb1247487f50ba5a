// The research data: the reference values research acts on, the rows of "U2 UpgradesData" (common
// research and its tier table) and "U EpicUpgradesData" (epic research), and their reading.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/serial/value.h"

namespace game {

// The values research acts on, in their stable order (0..31). C_ values come from common
// research (bought per city), E_ values from epic research (kept for ever).
enum class ReferenceValue : int32_t {
    C_PurchaseValueIncreased,
    C_PurchaseValueMultiply,
    C_PurchaseInterval,
    C_RefillRateIncreased,
    C_HousesCapacityIncreased,
    C_BusinessesCapacityIncreased,
    C_VehiclesCapacityIncreased,
    C_BirthsPerHouse,
    C_PromotionCapacity,
    C_BonusPerRunningPercent,
    C_BonusPerRunningMax,
    E_HoldPromotionPerSec,
    E_RefillRateIncreased,
    E_BirthRateIncreased,
    E_DoublerTimeIncreased,
    E_HouseCostReduced,
    E_BusinessCostReduced,
    E_VehicleCostReduced,
    E_ResearchCostReduced,
    E_OfflineQualityIncreased,
    E_OfflineTimeIncreased,
    E_PackagesRewardIncreased,
    E_CityValueIncreased,
    E_ParcelsUnlockTimeDecreased,
    E_MultipliersTimeIncreased,
    E_PrestigeBonusIncreased,
    E_BonusPerRunningPercent,
    E_BonusPerRunningMax,
    E_FullHousesBirths,
    E_BirthsWhileAway,
    E_CityValuation,
    E_MorePrestigeWhenPrestige,
};
inline constexpr int kReferenceValueCount = 32;

// One (key, value) pair: an upgrade ID and its level in the research save lists, a tier and its
// minimum in the tier table.
struct KeyIntPair {
    static constexpr const char* kSaveType = "KeyIntPair";
    int32_t Key = 0;
    int32_t Value = 0;

    KeyIntPair() = default;
    KeyIntPair(int32_t key, int32_t value) : Key(key), Value(value) {}
    bool operator==(const KeyIntPair&) const = default;

    engine::serial::Record ToRecord() const;
    static std::optional<KeyIntPair> FromRecord(const engine::serial::Record& record, std::string& error);
};


// How an upgrade changes its cell; the step per level is the row's IncreaseBy.
enum class UpgradeType : int32_t { IncreasePercent = 0, ReducePercent = 1, AddInt = 2, Multiply = 3, AddDouble = 4 };
inline constexpr int kUpgradeTypeCount = 5;
const char* UpgradeTypeName(UpgradeType type);

// One row of a research list. Terms are localisation keys; Icon names a sprite of the icon sheet.
struct S_Upgrade {
    int32_t ID = 0;  // unique within its list; the key of its level in the save
    int32_t DisplayOrder = 0;
    std::string Name;
    std::string Description;  // a format text whose {0} receives IncreaseBy
    double IncreaseBy = 0;
    int32_t MaxLevel = 0;
    double BaseCost = 0;
    double CostMultiplier = 1;
    int32_t Tier = 0;
    std::string Icon;
    ReferenceValue RefValue = ReferenceValue::C_PurchaseValueIncreased;
    game::UpgradeType UpgradeType = game::UpgradeType::IncreasePercent;
    std::string Suffix;  // may be empty
    std::string Info;    // may be empty
};

// "U2 UpgradesData": the common research and the common research a tier needs in the current city.
struct UpgradesData {
    std::vector<S_Upgrade> upgradesData;
    std::vector<KeyIntPair> minimumResearchesPerTiers;  // Key tier, Value minimum; tiers unique
};

// "U EpicUpgradesData": the epic research.
struct EpicUpgradesData {
    std::vector<S_Upgrade> upgradesData;
};

struct ResearchTables {
    UpgradesData Common;
    EpicUpgradesData Epic;
};

// The tables, read from assets/data on first use and kept for the process. Throws
// engine::ContentError (naming the file and the place) for a missing or malformed table: a value
// or type outside its list, a repeated ID or tier, a negative maximum level, a cost below zero.
const ResearchTables& GetResearchTables();
void LoadResearchTables();
// Replaces the tables (balancing tools, tests).
void ReplaceResearchTables(ResearchTables tables);

UpgradesData ParseUpgradesData(const nlohmann::json& document, const std::string& file);
EpicUpgradesData ParseEpicUpgradesData(const nlohmann::json& document, const std::string& file);

// The row with this ID, or nullptr.
const S_Upgrade* FindUpgradeRow(const std::vector<S_Upgrade>& rows, int32_t id);

}  // namespace game
