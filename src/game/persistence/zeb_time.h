// The game clock: a UTC date-time that survives restarts of the game and ignores changes of the
// device clock. It advances by the device's uptime while the game is away and by the real-time
// counter while it runs; only after a device restart does it fall back to the wall clock.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/app/state_dump.h"
#include "engine/core/datetime.h"
#include "engine/scene/component.h"
#include "engine/serial/value.h"

namespace game {

// The clock record: the game time, the wall clock and the uptime at one moment.
struct ZEBTimeSaveTimes {
    engine::DateTime SaveZEBTime;
    engine::DateTime SaveRealTime;
    double SaveUptime = 0;
    std::string SaveBootId;  // the device boot the record was made in; empty in older records

    // `clear`: the game time is the device's UTC now (a first run) instead of the game clock.
    static ZEBTimeSaveTimes Make(bool clear);
    engine::serial::Value ToValue() const;
    static std::optional<ZEBTimeSaveTimes> FromValue(const engine::serial::Value& v, std::string& error);
};

class ZEBTime : public engine::Component, public engine::IStateDump {
public:
    static constexpr const char* SAVE_TIME_KEY = "tarnvale.time";
    // One reckoning of time away credits at most this much: the longest wait any feature reads
    // off the game clock (a daily reward's 24 h; parcels take at most 8 h, offline income 2 h plus
    // research). A clock that jumps by years must not push the game clock out of reach.
    static constexpr double kMaxReckoningSeconds = 24 * 3600.0;
    // Uptimes beyond a century are not a device's: they are never written into the record.
    static constexpr double kMaxUptimeSeconds = 100 * 365.25 * 86400;

    // The span of wall-clock times trusted for the restart fallback and for a first run: from
    // before the first build of this program to a century after.
    static engine::DateTime EarliestTrustedWallClock();
    static engine::DateTime LatestTrustedWallClock();
    static bool TrustedWallClock(const engine::DateTime& t);

    using SaveTimes = ZEBTimeSaveTimes;

    static inline ZEBTime* Instance = nullptr;
    static inline SaveTimes SavedTimes{};
    // The save system writes the clock after every save; until one exists, the clock writes
    // itself when the app goes to the background and when it quits.
    static inline bool SavedBySaveSystem = false;
    // Counts the re-synchronisations of the run (every clock instance): each one closes one absence,
    // which offline income pays once.
    static inline uint64_t Resyncs = 0;

    engine::DateTime UTCNow() const;
    engine::TimeSpan OfflineTimeSpan() const { return UTCNow() - SavedTimes.SaveZEBTime; }
    engine::DateTime SaveDateTime() const { return SavedTimes.SaveZEBTime; }

    // Stores the current times under SAVE_TIME_KEY and flushes the store. Leaves SavedTimes alone.
    void SaveCurrentTime();
    // Loads SavedTimes; false (and first-run times) when there is no readable record.
    bool LoadSavedTime();
    // Re-synchronises the clock: on wake and on every return from the background.
    void SetupPauseTime();

    // The device's uptime in whole seconds.
    static double GetElapsedTime();
    // Seconds since the saved record, never negative and never above kMaxReckoningSeconds (see
    // the .cpp for the restart rules).
    double GetTimeDifference() const;
    engine::DateTime CalculateTimeByUptime() const;
    bool DeviceRestartedSinceSave() const;

    void DumpState(nlohmann::json& out) const override;

protected:
    void awake() override;
    void onApplicationPause(bool paused) override;
    void onApplicationQuit() override;

private:
    engine::DateTime _zebTimeAtPause;
    double _realtimeSinceStartupAtPause = -1;  // 64-bit: a float loses precision after hours of play
};

}  // namespace game
