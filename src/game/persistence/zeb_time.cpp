// The game clock.
#include "game/persistence/zeb_time.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/core/log.h"
#include "engine/prefs/prefs.h"
#include "engine/serial/base64.h"
#include "engine/serial/binary_codec.h"
#include "engine/time/clocks.h"
#include "engine/time/game_time.h"

namespace game {

using engine::DateTime;
using engine::TimeSpan;
namespace serial = engine::serial;

ZEBTimeSaveTimes ZEBTimeSaveTimes::Make(bool clear) {
    ZEBTimeSaveTimes t;
    t.SaveRealTime = engine::Clocks::UtcNow();
    t.SaveZEBTime = clear || !ZEBTime::Instance ? t.SaveRealTime : ZEBTime::Instance->UTCNow();
    t.SaveUptime = ZEBTime::GetElapsedTime();
    t.SaveBootId = engine::Clocks::BootId();
    return t;
}

serial::Value ZEBTimeSaveTimes::ToValue() const {
    serial::Record r{"SaveTimes", {}};
    r.fields.emplace_back("SaveZEBTime", SaveZEBTime);
    r.fields.emplace_back("SaveRealTime", SaveRealTime);
    r.fields.emplace_back("SaveUptime", SaveUptime);
    r.fields.emplace_back("SaveBootId", SaveBootId);
    return r;
}

std::optional<ZEBTimeSaveTimes> ZEBTimeSaveTimes::FromValue(const serial::Value& v, std::string& error) {
    const serial::Record* r = v.get<serial::Record>();
    if (!r || r->type != "SaveTimes") {
        error = "not a SaveTimes record";
        return std::nullopt;
    }
    ZEBTimeSaveTimes t;
    const serial::Value* zeb = r->find("SaveZEBTime");
    const serial::Value* real = r->find("SaveRealTime");
    const serial::Value* up = r->find("SaveUptime");
    if (!zeb || !zeb->is<DateTime>() || !real || !real->is<DateTime>() || !up || !up->is<double>() ||
        !std::isfinite(*up->get<double>()) || *up->get<double>() < 0) {
        error = "SaveTimes lacks a valid SaveZEBTime, SaveRealTime or SaveUptime";
        return std::nullopt;
    }
    t.SaveZEBTime = *zeb->get<DateTime>();
    t.SaveRealTime = *real->get<DateTime>();
    t.SaveUptime = *up->get<double>();
    if (const serial::Value* boot = r->find("SaveBootId"); boot && boot->is<std::string>()) t.SaveBootId = *boot->get<std::string>();
    return t;
}

DateTime ZEBTime::UTCNow() const {
    if (_realtimeSinceStartupAtPause < 0) throw std::logic_error("First initialize _zebTimeAtPause.");
    return _zebTimeAtPause.AddSeconds(engine::Time::realtimeSinceStartup() - _realtimeSinceStartupAtPause);
}

void ZEBTime::SaveCurrentTime() {
    const SaveTimes now = SaveTimes::Make(false);
    const std::vector<uint8_t> bytes = serial::Encode(now.ToValue());
    engine::PrefsStore& prefs = engine::Prefs::Current();
    prefs.SetString(SAVE_TIME_KEY, serial::Base64Encode(bytes));
    prefs.Save();
}

bool ZEBTime::LoadSavedTime() {
    engine::PrefsStore& prefs = engine::Prefs::Current();
    if (prefs.HasKey(SAVE_TIME_KEY)) {
        std::string error = "not Base64 text";
        if (auto bytes = serial::Base64Decode(prefs.GetString(SAVE_TIME_KEY))) {
            if (auto value = serial::Decode(*bytes, &error)) {
                if (auto times = SaveTimes::FromValue(*value, error)) {
                    SavedTimes = *times;
                    return true;
                }
            }
        }
        // An unreadable record must not stop the clock: start it afresh, as on a first run.
        engine::Log("ZEBTime: the saved clock record cannot be read (" + error + "); starting the game clock afresh");
    }
    SavedTimes = SaveTimes::Make(true);
    return false;
}

double ZEBTime::GetElapsedTime() { return std::floor(engine::Clocks::UptimeSeconds()); }

// A restart resets the uptime, but a device that has since been up longer than at the save shows
// no drop. The boot identity tells restarts apart from changes of the wall clock; a record without
// one falls back to comparing the boot moments implied by wall clock minus uptime.
bool ZEBTime::DeviceRestartedSinceSave() const {
    const double uptime = GetElapsedTime();
    if (uptime < SavedTimes.SaveUptime) return true;
    const std::string boot = engine::Clocks::BootId();
    if (!SavedTimes.SaveBootId.empty() && !boot.empty()) return boot != SavedTimes.SaveBootId;
    const DateTime bootNow = engine::Clocks::UtcNow().AddSeconds(-uptime);
    const DateTime bootAtSave = SavedTimes.SaveRealTime.AddSeconds(-SavedTimes.SaveUptime);
    return std::fabs((bootNow - bootAtSave).TotalSeconds()) > kBootSlackSeconds;
}

double ZEBTime::GetTimeDifference() const {
    const double uptime = GetElapsedTime();
    double away;
    if (!DeviceRestartedSinceSave()) {
        away = uptime - SavedTimes.SaveUptime;
    } else {
        // At least the uptime since the restart has passed; the wall clock may tell more.
        const double wall = (engine::Clocks::UtcNow() - SavedTimes.SaveRealTime).TotalSeconds();
        away = std::max(uptime, wall);
    }
    return std::max(0.0, away);
}

DateTime ZEBTime::CalculateTimeByUptime() const { return SavedTimes.SaveZEBTime.AddSeconds(GetTimeDifference()); }

void ZEBTime::SetupPauseTime() {
    const bool loaded = LoadSavedTime();
    _zebTimeAtPause = CalculateTimeByUptime();
    _realtimeSinceStartupAtPause = engine::Time::realtimeSinceStartup();
    if (!loaded) SaveCurrentTime();
}

void ZEBTime::awake() {
    Publish(Instance);
    SetupPauseTime();
}


void ZEBTime::onApplicationPause(bool paused) {
    if (paused) {
        if (!SavedBySaveSystem) SaveCurrentTime();
    } else {
        SetupPauseTime();
    }
}

void ZEBTime::onApplicationQuit() {
    if (!SavedBySaveSystem) SaveCurrentTime();
}

void ZEBTime::DumpState(nlohmann::json& out) const {
    out["ZEBTime"] = {{"UTCNow", UTCNow().ToIsoString()},
                      {"OfflineTimeSpan", OfflineTimeSpan().TotalSeconds()},
                      {"SaveZEBTime", SavedTimes.SaveZEBTime.ToIsoString()},
                      {"SaveRealTime", SavedTimes.SaveRealTime.ToIsoString()},
                      {"SaveUptime", SavedTimes.SaveUptime},
                      {"DeviceRestarted", DeviceRestartedSinceSave()}};
}

}  // namespace game
