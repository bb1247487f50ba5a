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

namespace {
DateTime Clamp(DateTime t, DateTime lo, DateTime hi) { return t < lo ? lo : (hi < t ? hi : t); }

// No build of this program is older than this day: a wall clock before it is wrong.
const DateTime kBuiltAfter(2025, 1, 1);
}  // namespace

DateTime ZEBTime::EarliestTrustedWallClock() { return kBuiltAfter; }
DateTime ZEBTime::LatestTrustedWallClock() { return kBuiltAfter.AddDays(100 * 365.25); }
bool ZEBTime::TrustedWallClock(const DateTime& t) {
    return !(t < EarliestTrustedWallClock()) && !(LatestTrustedWallClock() < t);
}

ZEBTimeSaveTimes ZEBTimeSaveTimes::Make(bool clear) {
    ZEBTimeSaveTimes t;
    // Whatever the device says, the record holds values a later run can reckon from.
    const DateTime lo = ZEBTime::EarliestTrustedWallClock(), hi = ZEBTime::LatestTrustedWallClock();
    t.SaveRealTime = engine::Clocks::UtcNow();
    t.SaveZEBTime = Clamp(clear || !ZEBTime::Instance ? t.SaveRealTime : ZEBTime::Instance->UTCNow(), lo, hi);
    const double uptime = ZEBTime::GetElapsedTime();
    t.SaveUptime = std::isfinite(uptime) ? std::clamp(uptime, 0.0, ZEBTime::kMaxUptimeSeconds) : 0.0;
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
        !std::isfinite(*up->get<double>()) || *up->get<double>() < 0 || *up->get<double>() > ZEBTime::kMaxUptimeSeconds) {
        error = "SaveTimes lacks a valid SaveZEBTime, SaveRealTime or SaveUptime";
        return std::nullopt;
    }
    // A game time of an earlier version that ran up to the end of the calendar would never move
    // again: it is brought back into the span a clock can advance in.
    t.SaveZEBTime = Clamp(*zeb->get<DateTime>(), ZEBTime::EarliestTrustedWallClock(), ZEBTime::LatestTrustedWallClock());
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
// no drop. The boot identity tells such restarts apart; without one on either side, an uptime at
// least the saved one means no restart (a change of the wall clock says nothing about restarts).
bool ZEBTime::DeviceRestartedSinceSave() const {
    const double uptime = GetElapsedTime();
    if (uptime < SavedTimes.SaveUptime) return true;
    const std::string boot = engine::Clocks::BootId();
    if (!SavedTimes.SaveBootId.empty() && !boot.empty()) return boot != SavedTimes.SaveBootId;
    return false;
}

double ZEBTime::GetTimeDifference() const {
    const double uptime = GetElapsedTime();
    double away;
    if (!DeviceRestartedSinceSave()) {
        away = uptime - SavedTimes.SaveUptime;
    } else {
        // At least the uptime since the restart has passed; the wall clock may tell more, when
        // both its readings are ones a device can have had (not 1970, not the year 9999).
        const DateTime wallNow = engine::Clocks::UtcNow();
        const bool trusted = TrustedWallClock(wallNow) && TrustedWallClock(SavedTimes.SaveRealTime);
        away = trusted ? std::max(uptime, (wallNow - SavedTimes.SaveRealTime).TotalSeconds()) : uptime;
    }
    if (!std::isfinite(away)) away = 0;
    return std::clamp(away, 0.0, kMaxReckoningSeconds);
}

DateTime ZEBTime::CalculateTimeByUptime() const { return SavedTimes.SaveZEBTime.AddSeconds(GetTimeDifference()); }

void ZEBTime::SetupPauseTime() {
    const bool loaded = LoadSavedTime();
    _zebTimeAtPause = CalculateTimeByUptime();
    _realtimeSinceStartupAtPause = engine::Time::realtimeSinceStartup();
    ++Resyncs;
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
