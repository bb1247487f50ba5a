// The save system: collects the persisted properties of every manager under the saveable root,
// writes them as one blob in the preferences store, assigns them back when a city world loads,
// and deletes records by tag when the player moves on or prestiges.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/app/state_dump.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/scene/component.h"
#include "engine/sched/routine.h"
#include "engine/serial/value.h"
#include "game/persistence/save_property.h"
#include "game/persistence/saveable_objects.h"

namespace engine {
class Scene;
enum class LoadMode;
}  // namespace engine

namespace game {

class SaveManager : public engine::Component, public engine::IStateDump {
public:
    static constexpr const char* SAVE_KEY = "tarnvale.data";
    static constexpr const char* BACKUP_KEY = "tarnvale.data.backup";  // the previous good blob
    static constexpr const char* BAD_KEY = "tarnvale.data.bad";        // the latest blob that could not be read whole
    // Every damaged blob is also kept under BAD_KEY + "." + the UTC time it was found
    // (YYYYMMDD-HHMMSS), the latest few of them.
    static constexpr size_t kKeptDamagedSaves = 5;

    static inline SaveManager* Instance = nullptr;
    // Set by the balancing tools before the save manager starts: Start then marks the save loaded
    // and tells every manager so, without reading the store or saving periodically.
    static inline bool BalancingTesterPresent = false;
    static constexpr double kSaveIntervalSeconds = 30.0;
    // While the store cannot commit (a full disk), the save is tried again this often.
    static constexpr double kRetrySeconds = 5.0;

    // One record of the blob.
    struct SaveObject {
        std::string Name;
        engine::serial::Value Data;
        std::string Tag;
    };
    // A persisted property found on a live component.
    struct MemberObject {
        SaveProperty Member;
        engine::Component* Instance = nullptr;
    };

    // Writes the live records once the live world is loaded; nothing while a world is being replaced.
    void Save();
    // Writes even before loading. The blob replaced becomes the backup (when it reads back), and
    // the blob and the clock record go in one commit.
    void Save(const std::vector<SaveObject>& list);
    // Assigns the stored records to the live properties, then OnSaveLoaded in hierarchy order.
    void Load();
    // The stored records; for a blob that does not read, the backup's (or none), never its bytes.
    std::vector<SaveObject> LoadSaveObjects();
    // Keeps a damaged blob's text before anything is written over it: under BAD_KEY and a dated
    // key, the oldest dated ones beyond kKeptDamagedSaves dropped. A text already kept is not kept twice.
    void KeepDamaged(const std::string& text);
    // The dated keys of the damaged blobs kept, oldest first.
    std::vector<std::string> DamagedKeys() const;
    std::vector<SaveObject> GetSaveObjects();
    std::vector<MemberObject> GetSaveMembers();
    static std::vector<uint8_t> SaveToBytes(const std::vector<SaveObject>& list);
    // nullopt (with a reason) when the bytes are not a blob of records.
    static std::optional<std::vector<SaveObject>> LoadFromBytes(const std::vector<uint8_t>& bytes, std::string* error = nullptr);

    void PrestigeReset();
    void CityReset();
    // Filter the live records (the stored ones before the first load) and write them once.
    void DeleteTag(const std::vector<std::string>& tags);
    void DeleteExceptTag(const std::vector<std::string>& tags);
    void DeleteSave();
    void LoadSaveFromCloud(const std::vector<uint8_t>& bytes);
    void SaveObjectToFile(const std::vector<SaveObject>& list);

    const std::vector<uint8_t>& SaveData() const { return _saveData; }
    void SetSaveData(std::vector<uint8_t> data) { _saveData = std::move(data); }
    bool Loaded() const { return _loaded; }
    void SetLoaded(bool loaded) { _loaded = loaded; }
    int32_t CurrentCityAtLoad() const { return _currentCityAtLoad; }
    // False when the last Save(list) could not be committed (its changes stay queued in the store).
    bool LastSaveCommitted() const { return _lastSaveCommitted; }
    // From a reset or a cloud adoption until the next world's Load(): Save() writes nothing then.
    bool ReplacingWorld() const { return _replacingWorld; }
    // True, with a log line naming `what`, while a world is being replaced: a second reset then
    // would work on a save the outgoing world has already left behind.
    static bool RefuseWhileReplacing(const std::string& what);

    // The next Load() assigns no "City" record and no CurrentCityID (the stored city does not
    // exist, so the world of city 0 opens with a fresh city state).
    void IgnoreCityRecordsAtNextLoad() { _ignoreCityRecords = true; }
    // Asked by LoadSaveFromCloud to switch to the adopted blob's city (wired to the city manager).
    static inline std::function<void(int32_t cityId)> RequestCityChange;
    // A cloud save has been adopted and replaces the game being played (the tutorial ends).
    static inline engine::Event<> OnCloudSaveAdopted;

    // Every persisted property under its save name, as JSON.
    void DumpState(nlohmann::json& out) const override;
    static nlohmann::json ValueToJson(const engine::serial::Value& value);

protected:
    void awake() override;
    void start() override;
    void onDestroy() override;
    void onApplicationPause(bool paused) override;
    void onApplicationQuit() override;

private:
    // Where the records of a read came from.
    enum class StoreSource { Fresh, Blob, Backup, Unreadable };
    struct StoreRead {
        StoreSource source = StoreSource::Fresh;
        std::vector<SaveObject> list;
    };
    StoreRead ReadStore();
    // The records a reset filters: the live ones while the live world is the loaded one, else the stored ones.
    std::vector<SaveObject> RecordsToFilter();
    bool LiveWorldLoaded() const;
    static std::vector<MemberObject> CollectMembers();
    // OnSaveLoaded of every manager under the root in hierarchy order, then Loaded.
    void MarkLoaded(SaveableObjects& root);
    void OnSceneLoaded();
    engine::Routine PeriodicSave();

    std::vector<uint8_t> _saveData;
    bool _loaded = false;
    int32_t _currentCityAtLoad = -1;
    bool _ignoreCityRecords = false;
    bool _replacingWorld = false;             // from a reset or adoption until the new world has loaded
    bool _lastSaveCommitted = true;
    // From a load that was not clean until one that is: the backup stays the last good save.
    bool _backupFrozen = false;
    engine::Ref<SaveableObjects> _loadedRoot;  // the saveable root that Load() last ran for (null once gone)
    std::string _knownGoodText;               // Base64 text last written or read back intact under SAVE_KEY
};

}  // namespace game
