// UTC date-times and time spans in 100-nanosecond ticks, with saturating arithmetic.
#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// One tick is 100 nanoseconds, so ten make a microsecond.
inline constexpr int64_t kTicksPerMicrosecond = 10;
inline constexpr int64_t kTicksPerMillisecond = 10'000;
inline constexpr int64_t kTicksPerSecond = 10'000'000;
// A minute is 600'000'000 ticks, an hour 36'000'000'000 and a day 864'000'000'000. The int64_t
// type also widens the int factors multiplied by these; an hour's ticks would already overflow 32
// bits.
inline constexpr int64_t kTicksPerMinute = 60 * kTicksPerSecond;
inline constexpr int64_t kTicksPerHour = 60 * kTicksPerMinute;
inline constexpr int64_t kTicksPerDay = 24 * kTicksPerHour;

// A signed duration. Arithmetic saturates at MinValue/MaxValue instead of overflowing.
class TimeSpan {
public:
    constexpr TimeSpan() = default;
    // Explicit, so that a bare number whose unit is unclear does not turn into a span.
    constexpr explicit TimeSpan(int64_t ticks) : ticks_(ticks) {}
    // The parts are simply summed. They may exceed their clock range or differ in sign: 25 hours
    // and -30 minutes make 24.5 hours.
    constexpr TimeSpan(int days, int hours, int minutes, int seconds)
        : ticks_(days * kTicksPerDay + hours * kTicksPerHour + minutes * kTicksPerMinute + seconds * kTicksPerSecond) {}

    static TimeSpan FromSeconds(double seconds);  // NaN gives zero; out of range clamps
    // This and the two below convert to seconds first, so they share the rounding and clamping of
    // FromSeconds: 1.5 minutes become 90 seconds, or 900'000'000 ticks.
    static TimeSpan FromMinutes(double minutes) { return FromSeconds(minutes * 60.0); }
    static TimeSpan FromHours(double hours) { return FromSeconds(hours * 3600.0); }
    static TimeSpan FromDays(double days) { return FromSeconds(days * 86400.0); }
    static constexpr TimeSpan Zero() { return TimeSpan(0); }
    static constexpr TimeSpan MaxValue() { return TimeSpan(INT64_MAX); }
    static constexpr TimeSpan MinValue() { return TimeSpan(INT64_MIN); }

    constexpr int64_t Ticks() const { return ticks_; }
    // Whole components, truncated toward zero as a clock would show them.
    constexpr int Days() const { return static_cast<int>(ticks_ / kTicksPerDay); }
    // The remainder keeps the sign of the span, so -90 minutes give Hours() -1 and Minutes() -30.
    // Whole days are left out: 25 hours give 1 here but 25.0 from TotalHours().
    constexpr int Hours() const { return static_cast<int>((ticks_ / kTicksPerHour) % 24); }
    constexpr int Minutes() const { return static_cast<int>((ticks_ / kTicksPerMinute) % 60); }
    constexpr int Seconds() const { return static_cast<int>((ticks_ / kTicksPerSecond) % 60); }
    constexpr int Milliseconds() const { return static_cast<int>((ticks_ / kTicksPerMillisecond) % 1000); }

    // The whole span in one unit, with its fraction: 90 minutes are 1.5 in TotalHours(). A double
    // holds every whole number only up to 2^53 ticks, about 28.5 years, so longer spans may be
    // slightly rounded.
    constexpr double TotalSeconds() const { return static_cast<double>(ticks_) / kTicksPerSecond; }
    constexpr double TotalMinutes() const { return static_cast<double>(ticks_) / kTicksPerMinute; }
    constexpr double TotalHours() const { return static_cast<double>(ticks_) / kTicksPerHour; }
    constexpr double TotalDays() const { return static_cast<double>(ticks_) / kTicksPerDay; }
    constexpr double TotalMilliseconds() const { return static_cast<double>(ticks_) / kTicksPerMillisecond; }

    TimeSpan operator+(TimeSpan o) const;
    TimeSpan operator-(TimeSpan o) const;
    TimeSpan operator-() const;
    // Goes through operator+, so it saturates in the same way.
    TimeSpan& operator+=(TimeSpan o) { return *this = *this + o; }
    TimeSpan& operator-=(TimeSpan o) { return *this = *this - o; }
    // Rounds to the nearest tick, halves away from zero: 3 ticks times 0.5 is 2, and -3 ticks
    // times 0.5 is -2. Beyond 2^53 ticks even a factor of 1.0 may change the value.
    TimeSpan operator*(double factor) const { return FromTicksDouble(static_cast<double>(ticks_) * factor); }
    // Compares the tick counts, the only member, and also supplies ==.
    constexpr auto operator<=>(const TimeSpan&) const = default;

    // "d.hh:mm:ss" (days only when non-zero), with a leading "-" for negative spans.
    std::string ToString() const;

private:
    static TimeSpan FromTicksDouble(double ticks);
    int64_t ticks_ = 0;
};

// A UTC instant, ticks since 0001-01-01 00:00:00. Arithmetic clamps to [MinValue, MaxValue].
class DateTime {
public:
    static constexpr int64_t kMaxTicks = 3'155'378'975'999'999'999;  // 9999-12-31 23:59:59.9999999
    // 1970-01-01 00:00:00: 719162 days of 864'000'000'000 ticks.
    static constexpr int64_t kUnixEpochTicks = 621'355'968'000'000'000;

    constexpr DateTime() = default;
    // Keeps the rule the rest of the class builds on: ticks_ stays within 0 and kMaxTicks. Results
    // computed elsewhere come back through here, so a sum that runs past either end stops there.
    // The clock getters and the day split in civil() depend on the value not being negative.
    constexpr explicit DateTime(int64_t ticks) : ticks_(ticks < 0 ? 0 : (ticks > kMaxTicks ? kMaxTicks : ticks)) {}
    DateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);

    static constexpr DateTime MinValue() { return DateTime(0); }
    static constexpr DateTime MaxValue() { return DateTime(kMaxTicks); }
    static DateTime FromUnixNanoseconds(int64_t ns);
    static DateTime FromUnixSeconds(double seconds);
    // Accepts "YYYY-MM-DD", "YYYY-MM-DDTHH:MM:SS" and "YYYY-MM-DD HH:MM:SS" with an optional "Z".
    static std::optional<DateTime> ParseIso(std::string_view text);

    constexpr int64_t Ticks() const { return ticks_; }
    // Negative before 1970. From the middle of 1998 the count passes 2^53 ticks, so the result may
    // be a tick or so off and need not give the same instant back through FromUnixSeconds.
    double ToUnixSeconds() const { return static_cast<double>(ticks_ - kUnixEpochTicks) / kTicksPerSecond; }
    int Year() const;
    int Month() const;
    int Day() const;
    // Needs no calendar work: tick 0 is a midnight and each day has the same length, so the
    // remainder is the hour, 0 to 23.
    int Hour() const { return static_cast<int>((ticks_ / kTicksPerHour) % 24); }
    int Minute() const { return static_cast<int>((ticks_ / kTicksPerMinute) % 60); }
    int Second() const { return static_cast<int>((ticks_ / kTicksPerSecond) % 60); }

    DateTime Add(TimeSpan span) const;
    DateTime AddSeconds(double s) const { return Add(TimeSpan::FromSeconds(s)); }
    DateTime AddMinutes(double m) const { return Add(TimeSpan::FromMinutes(m)); }
    DateTime AddHours(double h) const { return Add(TimeSpan::FromHours(h)); }
    // A day is a fixed 24 hours here, and fractions count: 0.5 adds twelve hours.
    DateTime AddDays(double d) const { return Add(TimeSpan::FromDays(d)); }

    DateTime operator+(TimeSpan s) const { return Add(s); }
    // Negating MinValue() gives one tick less than its true size, but either amount lies far past
    // the calendar's end, so the result is MaxValue() all the same.
    DateTime operator-(TimeSpan s) const { return Add(-s); }
    TimeSpan operator-(DateTime o) const { return TimeSpan(ticks_ - o.ticks_); }  // cannot overflow in range
    constexpr auto operator<=>(const DateTime&) const = default;

    // The default text form: "YYYY-MM-DD HH:MM:SS".
    std::string ToString() const;
    // ISO 8601 with seven fraction digits and "Z", e.g. "2026-12-23T04:23:28.0000000Z".
    std::string ToIsoString() const;

private:
    // Turns the day part of ticks_ into year, month and day in one pass; callers that need all
    // three call it once.
    void civil(int& y, int& m, int& d) const;
    // Zero, so a default DateTime equals MinValue().
    int64_t ticks_ = 0;
};

}  // namespace engine
