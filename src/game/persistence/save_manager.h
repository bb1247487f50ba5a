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
#include "engine/scene/component.h"
#include "engine/serial/value.h"
#include "game/persistence/save_property.h"

namespace engine {
class Scene;
enum class LoadMode;
}  // namespace engine

namespace game {

class SaveManager : public engine::Component, public engine::IStateDump {
public:
    static constexpr const char* SAVE_KEY = "tarnvale.data";
    static constexpr const char* BACKUP_KEY = "tarnvale.data.backup";  // the previous good blob
    static constexpr const char* BAD_KEY = "tarnvale.data.bad";        // a blob that could not be read, kept once

    static inline SaveManager* Instance = nullptr;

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

    void Save();                                  // writes the live records once loaded
    void Save(const std::vector<SaveObject>& list);  // writes even before loading
    void Load();
    std::vector<SaveObject> LoadSaveObjects();
    std::vector<SaveObject> GetSaveObjects();
    std::vector<MemberObject> GetSaveMembers();
    static std::vector<uint8_t> SaveToBytes(const std::vector<SaveObject>& list);
    // nullopt (with a reason) when the bytes are not a blob of records.
    static std::optional<std::vector<SaveObject>> LoadFromBytes(const std::vector<uint8_t>& bytes, std::string* error = nullptr);

    void PrestigeReset();
    void CityReset();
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

    // The next Load() assigns no "City" record and no CurrentCityID (the stored city does not
    // exist, so the world of city 0 opens with a fresh city state).
    void IgnoreCityRecordsAtNextLoad() { _ignoreCityRecords = true; }
    // Asked by LoadSaveFromCloud to switch to the adopted blob's city (wired to the city manager).
    static inline std::function<void(int32_t cityId)> RequestCityChange;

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
    std::vector<uint8_t> _saveData;
    bool _loaded = false;
    int32_t _currentCityAtLoad = -1;
    bool _ignoreCityRecords = false;
    bool _replacingWorld = false;       // from a reset or adoption until the new world has loaded
    const void* _loadedRoot = nullptr;  // the saveable root that Load() last ran for
    engine::Subscription _sceneLoaded;
};

}  // namespace game
