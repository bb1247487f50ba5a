// The device's clocks: the UTC wall clock, the uptime counter (counts suspend) and a monotonic
// counter for the process. Real by default; headless runs drive them all from one virtual clock.
// Tests and scripts can jump each of them, and simulate a device restart.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/datetime.h"

namespace engine {

class Clocks {
public:
    // Switches to the virtual clock, starting from the given wall time and uptime (seconds).
    static void UseVirtual(DateTime wallStart, double uptimeStartSeconds);
    // Switches back to the real clocks (with no jumps applied).
    static void UseReal();
    static bool IsVirtual();

    // Moves the virtual clock forward: the monotonic counter, the uptime and the wall clock together.
    // Ignored on the real clocks, which move by themselves.
    static void Advance(double seconds);

    // Jumps applied on top of either source.
    static void JumpWallClock(TimeSpan delta);
    static void JumpUptime(double seconds);
    // The device restarts: the uptime starts again from `uptimeAfterSeconds`.
    // The wall clock keeps going (plus `downtime`, the time the device was off).
    static void RestartDevice(double uptimeAfterSeconds, TimeSpan downtime = TimeSpan::Zero());

    static DateTime UtcNow();
    // Uptime in seconds since boot, suspend included (CLOCK_BOOTTIME on the real source).
    static double UptimeSeconds();
    // Seconds on a monotonic counter that does not jump; the origin is arbitrary.
    static double MonotonicSeconds();
    // An identity of the device's current boot that changes with every restart
    // (the kernel's boot id on the real source). Empty when the device does not tell.
    static std::string BootId();
    static void SetBootId(std::string id);
};

}  // namespace engine
