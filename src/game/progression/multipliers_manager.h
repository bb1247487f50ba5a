// Timed multipliers: the catalogue with its stock, the running multipliers (a factor used again
// extends the running one), the advert boost that stacks up to five spans, and their persistence.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/app/state_dump.h"
#include "engine/core/datetime.h"
#include "engine/scene/component.h"
#include "engine/serial/value.h"
#include "game/persistence/save_property.h"
#include "game/progression/multipliers_data.h"
#include "game/progression/upgrades_manager.h"

namespace game {

// The game clock's now (multipliers run on it, so closing the game or moving the device clock
// changes nothing); the device's UTC time only for tools that run without a game clock.
engine::DateTime GameClockNow();

// A running (or expired) multiplier.
struct ActiveMultiplier {
    int32_t Multiplier = 1;
    engine::DateTime EndTime;

    bool IsActive() const { return EndTime > GameClockNow(); }
    // Negative once expired.
    engine::TimeSpan TimeLeft() const { return EndTime - GameClockNow(); }
    // Extends a running multiplier; one that has ended starts again from now.
    void AddTime(engine::TimeSpan span);
};

// The persisted form of a running multiplier.
struct MultiplierSave {
    static constexpr const char* kSaveType = "MultiplierSave";
    int32_t Multiplier = 1;
    engine::DateTime EndTime;

    engine::serial::Record ToRecord() const;
    static std::optional<MultiplierSave> FromRecord(const engine::serial::Record& record, std::string& error);
};

// The persisted form of the advert boost (year 1 when never used).
struct AdMultiplierSave {
    static constexpr const char* kSaveType = "AdMultiplierSave";
    engine::DateTime EndTime;

    engine::serial::Record ToRecord() const;
    static std::optional<AdMultiplierSave> FromRecord(const engine::serial::Record& record, std::string& error);
};

class MultipliersManager : public engine::Component, public ISaveProperties, public ISaveable, public engine::IStateDump {
public:
    static inline MultipliersManager* Instance = nullptr;
    static constexpr int32_t MaxAds = 5;  // advert spans that may be stacked
    static constexpr double kAdTimeBaseHours = 2;

    // Built from "MultipliersData" when the save is loaded.
    std::vector<MultiplierBoost> MultiplierBoosts;
    // The doubling that rewarded adverts buy.
    ActiveMultiplier TvAdBoost{2, {}};

    int32_t MultipliersUsed = 0;  // Permanent
    int32_t TVAdsWatched = 0;     // Permanent

    // The running entries, in list order.
    std::vector<ActiveMultiplier> ActiveMultipliers() const;
    // Every entry, running and expired (expired ones go at the next save): the offline reckoning
    // pays each for the part of an absence it still ran.
    const std::vector<ActiveMultiplier>& AllMultipliers() const { return _activeMultipliers; }
    // Until the first running boost (or the advert boost) ends; zero when nothing runs.
    engine::TimeSpan FirstEndIn() const;
    // One advert span: two hours plus the researched minutes.
    engine::TimeSpan AdTime() const;
    // Advert spans still stacked: ⌈time left ÷ AdTime⌉ (0 or less when the advert boost is not running).
    int32_t AdsCount() const;
    // After a finished rewarded advert of the "Doubler" placement.
    void AddAdBonus();

    // False when the gold does not cover the price; otherwise pays, adds one to the stock and uses it.
    bool BuyMultiplier(MultiplierBoost& boost);
    // False without stock; otherwise extends the first entry of the same factor (or starts one).
    bool UseMultiplier(MultiplierBoost& boost);
    // The entry with that ID after adding `amount` to its stock; null when the catalogue has no such ID.
    MultiplierBoost* AddMultipliersToOwned(int32_t boostId, int32_t amount);
    MultiplierBoost* BoostById(int32_t boostId);

    // Persisted (Permanent). Until the catalogue exists the loaded lists are written back as they came.
    std::vector<KeyIntPair> OwnedMultipliers() const;
    void SetOwnedMultipliers(std::vector<KeyIntPair> list) { _ownedSave = std::move(list); }
    std::vector<MultiplierSave> ActiveMultipliersSave() const;
    void SetActiveMultipliersSave(std::vector<MultiplierSave> list) { _activeSave = std::move(list); }
    AdMultiplierSave AdBoostSave() const { return {TvAdBoost.EndTime}; }
    void SetAdBoostSave(AdMultiplierSave save) { _adSave = save; }

    std::vector<SaveProperty> SaveProperties() override;
    // Builds the catalogue (research must be loaded first), then restores the running entries,
    // the stock and the advert boost.
    void OnSaveLoaded() override;
    void DumpState(nlohmann::json& out) const override;

protected:
    // Publishes the manager and answers the rewards' boost grants and texts.
    void awake() override;

private:
    std::vector<ActiveMultiplier> _activeMultipliers;
    bool _catalogueBuilt = false;
    std::vector<KeyIntPair> _ownedSave;
    std::vector<KeyIntPair> _unknownOwned;  // saved stock of IDs the catalogue lacks, written back as read
    std::vector<MultiplierSave> _activeSave;
    AdMultiplierSave _adSave;
};

}  // namespace game
