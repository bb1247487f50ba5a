// The save system: the guarded store reads and writes, loading, the tag resets and the cloud
// adoption (the blob codec is in save_blob.cpp).
#include "game/persistence/save_manager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <fstream>
#include <stdexcept>
#include <unordered_map>

#include "engine/core/log.h"
#include "engine/prefs/prefs.h"
#include "engine/scene/scene_manager.h"
#include "engine/sched/waits.h"
#include "engine/serial/base64.h"
#include "engine/time/clocks.h"
#include "game/persistence/zeb_time.h"

namespace game {

namespace serial = engine::serial;

namespace {

bool HasTag(const std::vector<std::string>& tags, const std::string& tag) {
    for (const std::string& t : tags)
        if (t == tag) return true;
    return false;
}

// Base64 text of the store -> bytes -> records; nullopt with a reason when any step fails.
std::optional<std::vector<SaveManager::SaveObject>> DecodeText(const std::string& text, std::vector<uint8_t>& bytes,
                                                               std::string& error) {
    std::optional<std::vector<uint8_t>> decoded = serial::Base64Decode(text);
    if (!decoded) {
        error = "not Base64 text";
        return std::nullopt;
    }
    auto list = SaveManager::LoadFromBytes(*decoded, &error);
    if (list) bytes = std::move(*decoded);
    return list;
}

// Stores and vehicles were once saved as (Key, bought) pairs; they now name their building too:
// 0 for a bought slot, -1 for one not bought.
std::optional<serial::Value> ConvertKeyBoolPairs(const serial::List& pairs, std::string& error) {
    serial::List out{"BuildingObjectSave", {}};
    out.items.reserve(pairs.items.size());
    for (const serial::Value& item : pairs.items) {
        const serial::Record* pair = item.get<serial::Record>();
        if (!pair || pair->type != "KeyBoolPair") {
            error = "an item of the list is not a KeyBoolPair";
            return std::nullopt;
        }
        RecordFields fields(*pair);
        int32_t key = 0;
        bool value = false;
        if (!fields.Int("Key", key) || !fields.Bool("Value", value)) {
            error = fields.error();
            return std::nullopt;
        }
        out.items.emplace_back(serial::Record{
            "BuildingObjectSave", {{"Key", key}, {"Value", value}, {"BuildingId", value ? int32_t{0} : int32_t{-1}}}});
    }
    return serial::Value(std::move(out));
}

bool IsOldPairList(const std::string& property, const serial::Value& stored) {
    if (property != "BusinessesSave" && property != "VehiclesSave") return false;
    const serial::List* list = stored.get<serial::List>();
    return list && list->elementType == "KeyBoolPair";
}

// No amount may come back infinite or NaN: such a value would stick in every later save. Each
// one is read as 0 and named in `notes`.
void ZeroNonFinite(serial::Value& v, const std::string& where, std::string& notes, const char* as) {
    if (double* d = v.get<double>()) {
        if (std::isfinite(*d)) return;
        notes += (notes.empty() ? "" : "; ") + where + " is not finite" + as;
        *d = 0;
    } else if (serial::List* list = v.get<serial::List>()) {
        for (size_t i = 0; i < list->items.size(); ++i)
            ZeroNonFinite(list->items[i], where + "[" + std::to_string(i) + "]", notes, as);
    } else if (serial::Record* record = v.get<serial::Record>()) {
        for (auto& [name, field] : record->fields) ZeroNonFinite(field, where + "." + name, notes, as);
    }
}

std::string Stamp(const engine::DateTime& t) {
    char text[32];
    std::snprintf(text, sizeof text, "%04d%02d%02d-%02d%02d%02d", t.Year(), t.Month(), t.Day(), t.Hour(), t.Minute(), t.Second());
    return text;
}

// A failing manager must not keep the others from finishing their load.
template <class F>
void Guarded(const std::string& what, F&& call) {
    try {
        call();
    } catch (const std::exception& e) {
        engine::Log("SaveManager: " + what + " failed: " + e.what());
    }
}

}  // namespace

// ---- reading the store ----

SaveManager::StoreRead SaveManager::ReadStore() {
    engine::PrefsStore& prefs = engine::Prefs::Current();
    if (!prefs.HasKey(SAVE_KEY)) return {StoreSource::Fresh, {}};

    const std::string text = prefs.GetString(SAVE_KEY);
    std::string error;
    std::vector<uint8_t> bytes;
    if (auto list = DecodeText(text, bytes, error)) {
        _saveData = std::move(bytes);
        _knownGoodText = text;
        return {StoreSource::Blob, std::move(*list)};
    }

    // A damaged blob is set aside, so no later write can lose it, and never reaches SaveData.
    engine::Log(std::string("SaveManager: the stored save cannot be read (") + error + ")");
    KeepDamaged(text);
    _backupFrozen = true;

    if (!prefs.HasKey(BACKUP_KEY)) {
        engine::Log("SaveManager: there is no backup save; starting with a fresh save");
        return {StoreSource::Unreadable, {}};
    }
    std::string backupError;
    if (auto list = DecodeText(prefs.GetString(BACKUP_KEY), bytes, backupError)) {
        engine::Log("SaveManager: loading the backup save");
        _saveData = std::move(bytes);
        return {StoreSource::Backup, std::move(*list)};
    }
    engine::Log("SaveManager: the backup save cannot be read either (" + backupError + "); starting with a fresh save");
    return {StoreSource::Unreadable, {}};
}

std::vector<SaveManager::SaveObject> SaveManager::LoadSaveObjects() { return ReadStore().list; }

std::vector<std::string> SaveManager::DamagedKeys() const {
    const std::string prefix = std::string(BAD_KEY) + ".";
    std::vector<std::string> keys;
    // The store's map is sorted, and so are the stamps: oldest first.
    for (const auto& [key, value] : engine::Prefs::Current().Entries())
        if (key.starts_with(prefix)) keys.push_back(key);
    return keys;
}

void SaveManager::KeepDamaged(const std::string& text) {
    engine::PrefsStore& prefs = engine::Prefs::Current();
    std::vector<std::string> kept = DamagedKeys();
    for (const std::string& key : kept)
        if (prefs.GetString(key) == text) return;  // already kept
    // A blob kept by an older version under BAD_KEY alone gets a dated copy before it is replaced.
    const std::string stamp = std::string(BAD_KEY) + "." + Stamp(engine::Clocks::UtcNow());
    auto freeKey = [&](const std::string& base) {
        std::string key = base;
        for (int n = 2; prefs.HasKey(key); ++n) key = base + "-" + std::to_string(n);
        return key;
    };
    if (prefs.HasKey(BAD_KEY) && prefs.GetString(BAD_KEY) != text) {
        const std::string earlier = prefs.GetString(BAD_KEY);
        bool dated = false;
        for (const std::string& key : kept) dated = dated || prefs.GetString(key) == earlier;
        if (!dated) {
            const std::string key = freeKey(std::string(BAD_KEY) + ".00000000-000000");  // found by an older version, date unknown
            prefs.SetString(key, earlier);
            kept.insert(kept.begin(), key);
        }
    }
    const std::string key = freeKey(stamp);
    prefs.SetString(key, text);
    prefs.SetString(BAD_KEY, text);
    kept.push_back(key);
    std::sort(kept.begin(), kept.end());
    while (kept.size() > kKeptDamagedSaves) {
        prefs.DeleteKey(kept.front());
        kept.erase(kept.begin());
    }
    prefs.Save();  // at once, before any write of the blob; a failed commit keeps it queued
    engine::Log("SaveManager: the damaged save is kept under " + key);
}

// ---- writing the store ----

void SaveManager::Save() {
    if (!_loaded || _replacingWorld) return;
    SaveableObjects* root = SaveableObjects::Instance;
    if (!root) return;  // between worlds there is nothing live to save
    if (_loadedRoot.get() != root) {
        // Its managers still hold their initial values: writing them would wipe the save.
        engine::Log("SaveManager: the saveable root has not been loaded; not saving");
        return;
    }
    Save(GetSaveObjects());
}

void SaveManager::Save(const std::vector<SaveObject>& list) {
    std::vector<uint8_t> bytes;
    try {
        bytes = SaveToBytes(list);
    } catch (const std::length_error& e) {
        engine::Log(std::string("SaveManager: the save cannot be encoded (") + e.what() + "); nothing written");
        _lastSaveCommitted = false;
        return;
    }
    std::string text = serial::Base64Encode(bytes);

    engine::PrefsStore& prefs = engine::Prefs::Current();
    if (prefs.HasKey(SAVE_KEY)) {
        // The blob this write replaces becomes the backup, unless it is damaged (a damaged one is
        // kept under BAD_KEY instead and must not push out the last good copy).
        const std::string old = prefs.GetString(SAVE_KEY);
        if (old != text) {
            std::vector<uint8_t> scratch;
            std::string error;
            const bool good = (!_knownGoodText.empty() && old == _knownGoodText) || DecodeText(old, scratch, error);
            // After a load that was not clean the backup is the last good save: it stays.
            if (good && !_backupFrozen) prefs.SetString(BACKUP_KEY, old);
        }
    }
    prefs.SetString(SAVE_KEY, text);
    _saveData = std::move(bytes);
    _knownGoodText = std::move(text);

    // The clock record joins the same commit, so blob and clock always describe one moment.
    if (ZEBTime::Instance) {
        ZEBTime::Instance->SaveCurrentTime();
    } else {
        prefs.Save();
    }
    _lastSaveCommitted = engine::Prefs::Current().PendingChanges() == 0;
    if (!_lastSaveCommitted) engine::Log("SaveManager: the save could not be committed; it stays queued for the next commit");
}

// ---- collecting and loading ----

std::vector<SaveManager::MemberObject> SaveManager::CollectMembers() {
    std::vector<MemberObject> out;
    SaveableObjects* root = SaveableObjects::Instance;
    if (!root) return out;
    for (ISaveProperties* owner : root->GetComponentsInChildren<ISaveProperties>()) {
        auto* component = dynamic_cast<engine::Component*>(owner);
        for (SaveProperty& p : owner->SaveProperties()) out.push_back(MemberObject{std::move(p), component});
    }
    return out;
}

std::vector<SaveManager::MemberObject> SaveManager::GetSaveMembers() { return CollectMembers(); }

std::vector<SaveManager::SaveObject> SaveManager::GetSaveObjects() {
    std::vector<SaveObject> out;
    for (MemberObject& m : CollectMembers()) {
        SaveObject o{m.Member.Name, m.Member.Get(), m.Member.Tag};
        std::string notes;
        ZeroNonFinite(o.Data, o.Name, notes, "; saved as 0");
        if (!notes.empty()) engine::Log("SaveManager: " + notes);
        out.push_back(std::move(o));
    }
    return out;
}

void SaveManager::Load() {
    SaveableObjects* root = SaveableObjects::Instance;
    if (!root) {
        engine::Log("SaveManager: there is no saveable root to load");
        return;
    }
    const StoreRead read = ReadStore();
    const std::vector<SaveObject>& list = read.list;
    bool clean = read.source != StoreSource::Unreadable && read.source != StoreSource::Backup;
    std::unordered_map<std::string, const SaveObject*> byName;
    for (const SaveObject& o : list) byName.emplace(o.Name, &o);  // the first record of a name wins

    const bool ignoreCity = _ignoreCityRecords;
    _ignoreCityRecords = false;
    if (ignoreCity) engine::Log("SaveManager: the stored city is not opened; its city records and CurrentCityID are not loaded");

    for (MemberObject& m : GetSaveMembers()) {
        const auto found = byName.find(m.Member.Name);
        if (found == byName.end()) continue;
        const SaveObject& record = *found->second;
        if (ignoreCity && (record.Tag == SAVE_CITY || m.Member.Tag == SAVE_CITY || m.Member.Name == "CurrentCityID")) continue;

        std::string error, notes;
        bool assigned = false;
        Guarded(m.Member.Name + " assignment", [&] {
            serial::Value data = record.Data;
            ZeroNonFinite(data, m.Member.Name, notes, ", read as 0");
            if (IsOldPairList(m.Member.Name, data)) {
                std::optional<serial::Value> converted = ConvertKeyBoolPairs(*data.get<serial::List>(), error);
                assigned = converted && m.Member.Set(*converted, error);
            } else {
                assigned = m.Member.Set(data, error);
            }
        });
        if (assigned && !error.empty()) notes += (notes.empty() ? "" : "; ") + error;
        if (!notes.empty()) {
            engine::Log("SaveManager: " + m.Member.Name + ": " + notes);
            clean = false;
        }
        if (assigned) continue;
        if (error.empty()) error = "the stored value does not fit";
        engine::Log("SaveManager: " + m.Member.Name + ": " + error + ", skipped");
        clean = false;
    }
    if (!clean && read.source == StoreSource::Blob) {
        // Parts of the blob were lost in the load: keep it whole before any save writes over it.
        KeepDamaged(engine::Prefs::Current().GetString(SAVE_KEY));
    }
    if (!clean) engine::Log("SaveManager: the save did not load cleanly; the backup stays as it is until one does");
    _backupFrozen = !clean;

    MarkLoaded(*root);
}

void SaveManager::MarkLoaded(SaveableObjects& root) {
    for (ISaveable* saveable : root.GetComponentsInChildren<ISaveable>()) {
        auto* component = dynamic_cast<engine::Component*>(saveable);
        Guarded("OnSaveLoaded of " + (component ? component->name() : std::string("a manager")), [&] { saveable->OnSaveLoaded(); });
    }
    _loaded = true;
    _loadedRoot = engine::Ref<SaveableObjects>(&root);
    _replacingWorld = false;
}

// ---- resets ----

bool SaveManager::LiveWorldLoaded() const {
    SaveableObjects* root = SaveableObjects::Instance;
    return _loaded && root && _loadedRoot.get() == root;
}

std::vector<SaveManager::SaveObject> SaveManager::RecordsToFilter() {
    // Once a replace has begun, the store holds what the outgoing world should leave behind.
    if (LiveWorldLoaded() && !_replacingWorld) return GetSaveObjects();
    return LoadSaveObjects();
}

void SaveManager::DeleteTag(const std::vector<std::string>& tags) {
    std::vector<SaveObject> list = RecordsToFilter();
    std::erase_if(list, [&](const SaveObject& o) { return HasTag(tags, o.Tag); });
    Save(list);
}

void SaveManager::DeleteExceptTag(const std::vector<std::string>& tags) {
    std::vector<SaveObject> list = RecordsToFilter();
    std::erase_if(list, [&](const SaveObject& o) { return !HasTag(tags, o.Tag); });
    Save(list);
}

bool SaveManager::RefuseWhileReplacing(const std::string& what) {
    if (!Instance || !Instance->_replacingWorld) return false;
    engine::Log(what + " refused: the city world is still being replaced");
    return true;
}

void SaveManager::PrestigeReset() {
    if (RefuseWhileReplacing("SaveManager: the prestige reset")) return;
    DeleteExceptTag({SAVE_PERMANENT});
    _replacingWorld = true;
}

void SaveManager::CityReset() {
    if (RefuseWhileReplacing("SaveManager: the city reset")) return;
    DeleteTag({SAVE_CITY});
    _replacingWorld = true;
}

void SaveManager::DeleteSave() {
    engine::PrefsStore& prefs = engine::Prefs::Current();
    prefs.DeleteAll();
    _knownGoodText.clear();
    if (!prefs.Save()) engine::Log("SaveManager: deleting the save could not be committed; it stays queued");
}

void SaveManager::LoadSaveFromCloud(const std::vector<uint8_t>& bytes) {
    std::string error;
    std::optional<std::vector<SaveObject>> list = LoadFromBytes(bytes, &error);
    if (!list) {
        engine::Log("SaveManager: the cloud save cannot be read (" + error + "); it is not adopted");
        return;
    }
    const SaveObject* city = nullptr;
    const SaveObject* money = nullptr;
    for (const SaveObject& o : *list) {
        if (!city && o.Name == "CurrentCityID") city = &o;
        if (!money && o.Name == "Money") money = &o;
    }
    if (money) engine::Log("Money = " + ValueToJson(money->Data).dump());
    if (city && city->Data.is<int32_t>()) engine::Log("Save new city " + std::to_string(*city->Data.get<int32_t>()));
    if (!money || !money->Data.is<double>() || !city || !city->Data.is<int32_t>()) {
        engine::Log("SaveManager: the cloud save lacks a CurrentCityID or Money record of the right type; it is not adopted");
        return;
    }
    if (RefuseWhileReplacing("SaveManager: adopting the cloud save")) return;
    // The city change runs its own reset (which begins the replace); the cloud list is written
    // after it, so the next world reads exactly that list.
    OnCloudSaveAdopted.Invoke();
    if (RequestCityChange) RequestCityChange(*city->Data.get<int32_t>());
    _replacingWorld = true;
    Save(*list);
}

// ---- diagnostics ----

void SaveManager::SaveObjectToFile(const std::vector<SaveObject>& list) {
    const std::vector<uint8_t> bytes = SaveToBytes(list);
    std::ofstream("bytes", std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                  static_cast<std::streamsize>(bytes.size()));
    std::ofstream("stringFromBytes", std::ios::binary) << serial::Base64Encode(bytes);
    nlohmann::json json = nlohmann::json::array();
    for (const SaveObject& o : list) json.push_back({{"Name", o.Name}, {"Data", ValueToJson(o.Data)}, {"Tag", o.Tag}});
    std::ofstream("json", std::ios::binary) << json.dump(2);
}

nlohmann::json SaveManager::ValueToJson(const serial::Value& value) {
    struct Visitor {
        nlohmann::json operator()(const serial::None&) const { return nullptr; }
        nlohmann::json operator()(bool b) const { return b; }
        nlohmann::json operator()(int32_t i) const { return i; }
        nlohmann::json operator()(int64_t i) const { return i; }
        nlohmann::json operator()(double d) const {
            // JSON has no NaN or infinities.
            if (std::isnan(d)) return "NaN";
            if (std::isinf(d)) return d > 0 ? "Infinity" : "-Infinity";
            return d;
        }
        nlohmann::json operator()(const std::string& s) const { return s; }
        nlohmann::json operator()(const engine::DateTime& t) const { return t.ToIsoString(); }
        nlohmann::json operator()(const serial::List& l) const {
            nlohmann::json out = nlohmann::json::array();
            for (const serial::Value& item : l.items) out.push_back(ValueToJson(item));
            return out;
        }
        nlohmann::json operator()(const serial::Record& r) const {
            nlohmann::json out = nlohmann::json::object();
            for (const auto& [name, field] : r.fields) out[name] = ValueToJson(field);
            return out;
        }
    };
    return std::visit(Visitor{}, value.v);
}

void SaveManager::DumpState(nlohmann::json& out) const {
    for (MemberObject& m : CollectMembers()) out[m.Member.Name] = ValueToJson(m.Member.Get());
    const engine::PrefsStore& prefs = engine::Prefs::Current();
    out["SaveManager"] = {{"Loaded", _loaded},
                          {"CurrentCityAtLoad", _currentCityAtLoad},
                          {"HasBackup", prefs.HasKey(BACKUP_KEY)},
                          {"HasBadBlob", prefs.HasKey(BAD_KEY)},
                          {"DamagedSavesKept", DamagedKeys().size()},
                          {"BackupFrozen", _backupFrozen}};
}

// ---- life cycle ----

void SaveManager::awake() {
    Publish(Instance);
    ZEBTime::SavedBySaveSystem = true;
    Listen(engine::SceneManager::sceneLoaded, [this](engine::Scene&, engine::LoadMode) { OnSceneLoaded(); });

    // Before any manager exists: the loading screen opens the city found here.
    StoreRead read = ReadStore();
    if (read.source == StoreSource::Unreadable) {
        _currentCityAtLoad = -1;
        return;
    }
    _currentCityAtLoad = 0;
    for (const SaveObject& o : read.list) {
        if (o.Name != "CurrentCityID") continue;
        if (int32_t id = 0; StoredInt(o.Data, id)) {
            _currentCityAtLoad = id;
        } else {
            engine::Log("SaveManager: CurrentCityID is not a 32-bit integer; the stored city is unknown");
            _currentCityAtLoad = -1;
        }
        break;
    }
}

void SaveManager::start() {
    if (BalancingTesterPresent) {
        if (SaveableObjects* root = SaveableObjects::Instance) MarkLoaded(*root);
        _loaded = true;
        return;
    }
    StartRoutine(PeriodicSave());
}

engine::Routine SaveManager::PeriodicSave() {
    double sinceSave = 0;
    for (;;) {
        co_await engine::Seconds(kRetrySeconds);
        sinceSave += kRetrySeconds;
        const bool failing = engine::Prefs::Current().Failing();
        if (sinceSave + 1e-9 < kSaveIntervalSeconds && !failing) continue;
        sinceSave = 0;
        Save();
        // Before the first load nothing is written, but what is queued (a kept damaged save) still goes.
        if (failing) engine::Prefs::Current().Save();
    }
}

void SaveManager::OnSceneLoaded() {
    SaveableObjects* root = SaveableObjects::Instance;
    // Each world is loaded once: a second load would append to the managers' lists again.
    if (!root || _loadedRoot.get() == root) return;
    engine::Log("SaveManager.Load");
    Load();
}

void SaveManager::onDestroy() {
    if (Instance == this) {  // the engine clears Instance right after this call
        ZEBTime::SavedBySaveSystem = false;
    }
}

void SaveManager::onApplicationPause(bool paused) {
    if (paused) Save();
}

void SaveManager::onApplicationQuit() { Save(); }

}  // namespace game
