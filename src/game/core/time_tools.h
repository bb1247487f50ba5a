// Durations as texts with at most two units ("1h 30m", "2 days 5 minutes").
#pragma once

#include <string>

#include "engine/core/datetime.h"

namespace game {

class TimeTools {
public:
    TimeTools() = delete;

    // Whole days, hours, minutes and seconds count (negative spans count as zero). The largest
    // non-zero unit is written, then the next non-zero smaller one if there is one.
    // Short form: number and short unit term joined ("1h 30m"), after the clock icon when asked.
    static std::string FormatShort(engine::TimeSpan time, bool showClockSprite);
    // Long form: number, space, singular or plural unit term ("1 day 1 hour", "2 minutes").
    // A span under one second gives "0" and the short seconds term in both forms.
    static std::string FormatLong(engine::TimeSpan time);
};

}  // namespace game
