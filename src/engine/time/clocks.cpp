// Real and virtual device clocks.
#include "engine/time/clocks.h"

#include <time.h>

#include <fstream>

namespace engine {
namespace {
// The one state that all the clock calls share. isVirtual picks the source: the virtual fields
// hold the current values themselves and jumps change them directly, while the real clocks cannot
// be moved, so their jumps are kept as offsets and added on each read.
struct State {
    bool isVirtual = false;
    // Virtual source.
    double virtualMonotonic = 0.0;
    double virtualUptime = 0.0;
    DateTime virtualWall;        // plus virtualMonotonic: ticks would round at every frame
    // Offsets applied to the real source by jumps.
    TimeSpan wallOffset;
    double uptimeOffset = 0.0;
    // Boot identity: read from the kernel unless set; each simulated restart gives a new one.
    std::string bootId;
    bool bootIdSet = false;
    int restarts = 0;
};
// Built on first use, so the clocks also work when called while other static objects are being set
// up.
State& state() {
    static State s;
    return s;
}

double readClock(clockid_t id) {
    timespec ts{};
    clock_gettime(id, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}
// If the file cannot be read the id stays empty.
std::string kernelBootId() {
    std::ifstream in("/proc/sys/kernel/random/boot_id");
    std::string id;
    std::getline(in, id);
    return id;
}
}  // namespace

void Clocks::UseVirtual(DateTime wallStart, double uptimeStartSeconds) {
    State& s = state();
    // Starting from a new State also drops earlier jumps, a boot id that was set and the restart
    // count.
    s = State{};
    s.isVirtual = true;
    s.virtualWall = wallStart;
    s.virtualUptime = uptimeStartSeconds < 0 ? 0 : uptimeStartSeconds;
}

void Clocks::UseReal() { state() = State{}; }

bool Clocks::IsVirtual() { return state().isVirtual; }

void Clocks::Advance(double seconds) {
    State& s = state();
    // Written as a negated test so that NaN is ignored as well.
    if (!s.isVirtual || !(seconds > 0)) return;
    s.virtualMonotonic += seconds;
    s.virtualUptime += seconds;
}

void Clocks::JumpWallClock(TimeSpan delta) {
    State& s = state();
    if (s.isVirtual) s.virtualWall = s.virtualWall.Add(delta);
    else s.wallOffset += delta;
}

void Clocks::JumpUptime(double seconds) {
    State& s = state();
    if (s.isVirtual) {
        s.virtualUptime += seconds;
        if (s.virtualUptime < 0) s.virtualUptime = 0;
    } else {
        s.uptimeOffset += seconds;
    }
}

void Clocks::RestartDevice(double uptimeAfterSeconds, TimeSpan downtime) {
    State& s = state();
    if (uptimeAfterSeconds < 0) uptimeAfterSeconds = 0;
    // On the real source the offset is replaced, not added to: with the counter at 1000 and a
    // wanted uptime of 5 it becomes -995, and reads go on from 5.
    if (s.isVirtual) s.virtualUptime = uptimeAfterSeconds;
    else s.uptimeOffset = uptimeAfterSeconds - readClock(CLOCK_BOOTTIME);
    JumpWallClock(downtime);
    // BootId() loads the kernel's id if none is held yet, so the suffix has a base to extend.
    // Suffixes pile up: a second restart ends in "+restart1+restart2".
    const std::string before = BootId();
    s.bootId = before + "+restart" + std::to_string(++s.restarts);
    s.bootIdSet = true;
}

DateTime Clocks::UtcNow() {
    State& s = state();
    if (s.isVirtual) return s.virtualWall.AddSeconds(s.virtualMonotonic);
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    return DateTime::FromUnixNanoseconds(static_cast<int64_t>(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec).Add(s.wallOffset);
}

double Clocks::UptimeSeconds() {
    State& s = state();
    if (s.isVirtual) return s.virtualUptime;
    double u = readClock(CLOCK_BOOTTIME) + s.uptimeOffset;
    // Only the result is clamped; the offset keeps its full value. At 100 s, a jump of -150 reads
    // as 0 until the counter passes 150.
    return u < 0 ? 0 : u;
}

double Clocks::MonotonicSeconds() {
    State& s = state();
    if (s.isVirtual) return s.virtualMonotonic;
    return readClock(CLOCK_MONOTONIC);
}

std::string Clocks::BootId() {
    State& s = state();
    // The flag, not an empty id, marks it as loaded, so an unreadable id is not looked up again.
    if (!s.bootIdSet) {
        s.bootId = kernelBootId();
        s.bootIdSet = true;
    }
    return s.bootId;
}

void Clocks::SetBootId(std::string id) {
    State& s = state();
    s.bootId = std::move(id);
    s.bootIdSet = true;
}

}  // namespace engine
