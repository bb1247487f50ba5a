// Reading the research tables: rows checked field by field, names of values and types, unique IDs.
#include "game/progression/upgrades_data.h"

#include <set>
#include <utility>

#include "engine/assets/assets.h"
#include "game/persistence/save_property.h"
#include "game/progression/upgrades_manager.h"

namespace game {
namespace {

using engine::JsonReader;

// Turns the two research JSON assets into typed tables and keeps one parsed copy for the process.
// GetResearchTables fills the cache on first use through the two Parse functions, which share
// ReadRows; ReadRows maps names to enum values with the Read helpers and rejects bad values at the
// field that holds them. ReplaceResearchTables writes the same cache, so later callers see the new
// tables. The KeyIntPair conversions serve the save lists and take no part in reading the tables.
std::optional<ResearchTables>& Cache() {
    static std::optional<ResearchTables> tables;
    return tables;
}

// Compares with the names in the manager's cell table, so the spelling in the data must match
// exactly, case included. Fail throws, which is why nothing is returned after the loop.
ReferenceValue ReadRefValue(const JsonReader& field) {
    const std::string name = field.As<std::string>();
    for (int i = 0; i < kReferenceValueCount; ++i)
        if (name == UpgradesManager::Name(static_cast<ReferenceValue>(i))) return static_cast<ReferenceValue>(i);
    field.Fail("expected the name of a reference value (C_... or E_...), found \"" + name + "\"");
}

UpgradeType ReadUpgradeType(const JsonReader& field) {
    const std::string name = field.As<std::string>();
    for (int i = 0; i < kUpgradeTypeCount; ++i)
        if (name == UpgradeTypeName(static_cast<UpgradeType>(i))) return static_cast<UpgradeType>(i);
    field.Fail("expected IncreasePercent, ReducePercent, AddInt, Multiply or AddDouble, found \"" + name + "\"");
}

std::vector<S_Upgrade> ReadRows(const JsonReader& top) {
    const JsonReader list = top["upgradesData"];
    if (!list.present()) top.Fail("expected the list \"upgradesData\"");
    std::vector<S_Upgrade> rows;
    std::set<int32_t> ids;
    for (const JsonReader& row : list.Items()) {
        S_Upgrade u;
        u.ID = row.Get<int32_t>("ID");
        u.DisplayOrder = row.Get<int32_t>("DisplayOrder");
        u.Name = row.Get<std::string>("Name");
        u.Description = row.Get<std::string>("Description");
        u.IncreaseBy = row.Get<double>("IncreaseBy");
        u.MaxLevel = row.Get<int32_t>("MaxLevel");
        u.BaseCost = row.Get<double>("BaseCost");
        u.CostMultiplier = row.Get<double>("CostMultiplier");
        u.Tier = row.Get<int32_t>("Tier");
        u.Icon = row.Get<std::string>("Icon");
        u.RefValue = ReadRefValue(row["RefValue"]);
        u.UpgradeType = ReadUpgradeType(row["UpgradeType"]);
        u.Suffix = row.Get<std::string>("Suffix", std::string());
        u.Info = row.Get<std::string>("Info", std::string());
        // FindUpgradeRow and the saved levels identify a row by ID alone, so a repeat would hide
        // the later row. The set is new for each call: a common and an epic row may share an ID.
        if (!ids.insert(u.ID).second) row["ID"].Fail("expected an ID not used by an earlier row");
        if (u.MaxLevel < 0) row["MaxLevel"].Fail("expected a maximum level of zero or more");
        // The negated >= also refuses NaN, which a plain "< 0" test would let through.
        if (!(u.BaseCost >= 0)) row["BaseCost"].Fail("expected a cost of zero or more");
        if (!(u.CostMultiplier >= 0)) row["CostMultiplier"].Fail("expected a cost multiplier of zero or more");
        rows.push_back(std::move(u));
    }
    return rows;
}

}  // namespace

// The field names must stay equal to those FromRecord asks for, or saved levels no longer load.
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

const char* UpgradeTypeName(UpgradeType type) {
    switch (type) {
        case UpgradeType::IncreasePercent: return "IncreasePercent";
        case UpgradeType::ReducePercent: return "ReducePercent";
        case UpgradeType::AddInt: return "AddInt";
        case UpgradeType::Multiply: return "Multiply";
        case UpgradeType::AddDouble: return "AddDouble";
    }
    // Reached only by a number outside the enum. A new type needs a case here and a higher
    // kUpgradeTypeCount before ReadUpgradeType can accept its name.
    return "?";
}

UpgradesData ParseUpgradesData(const nlohmann::json& document, const std::string& file) {
    const JsonReader top(document, file);
    UpgradesData data;
    data.upgradesData = ReadRows(top);
    const JsonReader tiers = top["minimumResearchesPerTiers"];
    if (!tiers.present()) top.Fail("expected the list \"minimumResearchesPerTiers\"");
    std::set<int32_t> seen;
    for (const JsonReader& entry : tiers.Items()) {
        KeyIntPair pair(entry.Get<int32_t>("Key"), entry.Get<int32_t>("Value"));
        // One minimum per tier: ResearchesNeededToUnlockTier stops at the first entry it finds.
        // The minimum itself is not checked here; a negative one counts as 0 there.
        if (!seen.insert(pair.Key).second) entry["Key"].Fail("expected a tier not listed before");
        data.minimumResearchesPerTiers.push_back(pair);
    }
    return data;
}

EpicUpgradesData ParseEpicUpgradesData(const nlohmann::json& document, const std::string& file) {
    const JsonReader top(document, file);
    return EpicUpgradesData{ReadRows(top)};
}

const ResearchTables& GetResearchTables() {
    std::optional<ResearchTables>& cache = Cache();
    if (!cache) {
        // Filled as a local first: if either table throws, the cache stays empty and the next call
        // reads again instead of finding half a result.
        ResearchTables tables;
        tables.Common = ParseUpgradesData(engine::LoadJson("U2 UpgradesData"), engine::DataAssetFile("U2 UpgradesData"));
        tables.Epic = ParseEpicUpgradesData(engine::LoadJson("U EpicUpgradesData"), engine::DataAssetFile("U EpicUpgradesData"));
        cache = std::move(tables);
    }
    return *cache;
}

// Forces the read now, so that a malformed table throws here and not at the first use in play.
void LoadResearchTables() { (void)GetResearchTables(); }

// Lists a manager has already built keep their old rows until its next OnSaveLoaded. Row pointers
// obtained earlier from FindUpgradeRow must not be used after this call.
void ReplaceResearchTables(ResearchTables tables) { Cache() = std::move(tables); }

// The pointer refers into `rows` and lives only as long as that vector is left unchanged.
const S_Upgrade* FindUpgradeRow(const std::vector<S_Upgrade>& rows, int32_t id) {
    for (const S_Upgrade& row : rows)
        if (row.ID == id) return &row;
    return nullptr;
}

}  // namespace game
