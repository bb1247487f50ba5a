// Durations as texts.
#include "game/core/time_tools.h"

#include <array>

#include "engine/core/format.h"
#include "engine/l10n/localization.h"
#include "game/core/sprite_index.h"

namespace game {
namespace {

// Unit 0 is days, 1 hours, 2 minutes, 3 seconds.
std::array<int, 4> Split(engine::TimeSpan time) {
    // Without this a negative span could give negative parts, which TwoUnits would count as
    // non-zero and write.
    if (time.Ticks() < 0) time = engine::TimeSpan::Zero();
    // These are parts, not totals: 26 hours gives 1, 2, 0, 0.
    return {time.Days(), time.Hours(), time.Minutes(), time.Seconds()};
}

std::string ShortUnit(int unit) {
    switch (unit) {
        case 0: return engine::Term("Time_Day_Short");
        case 1: return engine::Term("Time_Hour_Short");
        case 2: return engine::Term("Time_Minute_Short");
        default: return engine::Term("Time_Second_Short");
    }
}

std::string LongUnit(int unit, int count) {
    // A count of 0 does not reach this function, as TwoUnits skips zero parts.
    const bool one = count == 1;
    switch (unit) {
        case 0: return one ? engine::Term("Time_Day") : engine::Term("Time_Days");
        case 1: return one ? engine::Term("Time_Hour") : engine::Term("Time_Hours");
        case 2: return one ? engine::Term("Time_Minute") : engine::Term("Time_Minutes");
        default: return one ? engine::Term("Time_Second") : engine::Term("Time_Sedonds");
    }
}

// The largest non-zero unit and the next non-zero smaller one, separated by a space.
template <class UnitText>
std::string TwoUnits(std::string out, engine::TimeSpan time, std::string_view pattern, UnitText unitText) {
    const std::array<int, 4> parts = Split(time);
    int written = 0;
    // Stops after two written units and drops the rest without rounding: 1 day, 0 hours, 5 minutes
    // and 9 seconds gives the day and the minutes.
    for (int unit = 0; unit < 4 && written < 2; ++unit) {
        if (parts[unit] == 0) continue;
        if (written > 0) out += ' ';
        out += engine::Format(pattern, parts[unit], unitText(unit, parts[unit]));
        ++written;
    }
    // All four parts were zero; without this the text would be empty or a lone clock icon.
    if (written == 0) out += engine::Format("{0}{1}", 0, engine::Term("Time_Second_Short"));
    return out;
}

}  // namespace

std::string TimeTools::FormatShort(engine::TimeSpan time, bool showClockSprite) {
    // The icon is the text's starting value and does not count as a written unit, so no space
    // follows it.
    return TwoUnits(showClockSprite ? SpriteTag(SpriteIndex::Clock) : std::string(), time, "{0}{1}",
                    [](int unit, int) { return ShortUnit(unit); });
}

std::string TimeTools::FormatLong(engine::TimeSpan time) {
    return TwoUnits(std::string(), time, "{0} {1}", LongUnit);
}

}  // namespace game
