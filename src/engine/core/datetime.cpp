// Date-time and time-span arithmetic and text forms.
#include "engine/core/datetime.h"

#include <cmath>
#include <cstdio>

#include "engine/core/numeric.h"

namespace engine {
namespace {
// Days since 0001-01-01 for a proleptic Gregorian date (Howard Hinnant's algorithm, shifted).
int64_t daysFromCivil(int64_t y, unsigned m, unsigned d) {
    // Counts January and February as part of the year before, so that years start in March and a
    // leap day is the last day of its year.
    y -= m <= 2;
    // An era is 400 years, or 146097 days. Subtracting 399 makes the division round down for
    // negative years: -1 gives era -1, not 0.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // March becomes month 0 and February month 11. (153 * month + 2) / 5 is the number of days
    // before that month: 0 for March, 31 for April, 61 for May.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // Example: 1970-01-01 counts as year 1969, so era 4, yoe 369, doy 306 and doe 135080. 584388 +
    // 135080 - 719468 is 0.
    const int64_t unixDays = era * 146097 + static_cast<int64_t>(doe) - 719468;
    return unixDays + 719162;  // 0001-01-01 is 719162 days before 1970-01-01
}

void civilFromDays(int64_t days, int& y, int& m, int& d) {
    // Moves the start of the count back to 0000-03-01, undoing the shifts in daysFromCivil. Day 0
    // becomes 306, which gives doy 306, mp 10 and so 0001-01-01.
    int64_t z = days - 719162 + 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // The corrections take out the leap days before dividing by 365. Without them the last day of
    // an era, doe 146096, would give year 400; with them it is 145999 / 365 = 399.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t yy = static_cast<int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(yy + (m <= 2));
}
}  // namespace

// Rounds before converting, so a product a hair below a whole tick is not cut down to the tick
// before.
TimeSpan TimeSpan::FromTicksDouble(double ticks) { return TimeSpan(ToIntChecked<int64_t>(std::round(ticks))); }

TimeSpan TimeSpan::FromSeconds(double seconds) { return FromTicksDouble(seconds * kTicksPerSecond); }

TimeSpan TimeSpan::operator+(TimeSpan o) const { return TimeSpan(SaturatingAdd64(ticks_, o.ticks_)); }
TimeSpan TimeSpan::operator-(TimeSpan o) const { return TimeSpan(SaturatingSub64(ticks_, o.ticks_)); }
// INT64_MIN has no positive counterpart, so it becomes INT64_MAX; negating twice then gives
// INT64_MIN + 1.
TimeSpan TimeSpan::operator-() const { return TimeSpan(ticks_ == INT64_MIN ? INT64_MAX : -ticks_); }

std::string TimeSpan::ToString() const {
    const bool negative = ticks_ < 0;
    // Adding 1 before the negation and again after it, as unsigned, gives INT64_MIN a magnitude
    // too. For -1 this is 0 + 1 = 1.
    const uint64_t t = negative ? static_cast<uint64_t>(-(ticks_ + 1)) + 1 : static_cast<uint64_t>(ticks_);
    const uint64_t days = t / kTicksPerDay;
    char buf[64];
    const unsigned h = static_cast<unsigned>((t / kTicksPerHour) % 24);
    const unsigned mi = static_cast<unsigned>((t / kTicksPerMinute) % 60);
    const unsigned s = static_cast<unsigned>((t / kTicksPerSecond) % 60);
    // 25 hours print as "1.01:00:00". Parts of a second are dropped but the sign stays, so minus
    // half a second prints "-00:00:00".
    if (days > 0)
        std::snprintf(buf, sizeof buf, "%s%llu.%02u:%02u:%02u", negative ? "-" : "", static_cast<unsigned long long>(days), h, mi, s);
    else
        std::snprintf(buf, sizeof buf, "%s%02u:%02u:%02u", negative ? "-" : "", h, mi, s);
    return buf;
}

// A day past the end of its month runs on into the next: 2026-02-30 becomes 2026-03-02. ParseIso
// relies on this to detect such dates. The tick constructor clamps the sum.
DateTime::DateTime(int year, int month, int day, int hour, int minute, int second)
    : DateTime(daysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) * kTicksPerDay +
               hour * kTicksPerHour + minute * kTicksPerMinute + second * kTicksPerSecond) {}

// The division drops part ticks toward zero: 250 ns give 2 ticks, -250 ns give -2.
DateTime DateTime::FromUnixNanoseconds(int64_t ns) { return DateTime(SaturatingAdd64(kUnixEpochTicks, ns / 100)); }

DateTime DateTime::FromUnixSeconds(double seconds) {
    return DateTime(SaturatingAdd64(kUnixEpochTicks, TimeSpan::FromSeconds(seconds).Ticks()));
}

std::optional<DateTime> DateTime::ParseIso(std::string_view text) {
    std::string t(text);
    // Taken off first so that the length tests below see only the date and time. An offset such as
    // "+02:00" is not read and fails those tests.
    if (!t.empty() && (t.back() == 'Z' || t.back() == 'z')) t.pop_back();
    // Optional fraction of a second, up to seven digits.
    int64_t fraction = 0;
    if (const size_t dot = t.find('.'); dot != std::string::npos) {
        const std::string digits = t.substr(dot + 1);
        if (digits.empty() || digits.size() > 7 || digits.find_first_not_of("0123456789") != std::string::npos)
            return std::nullopt;
        // The limit of seven digits keeps stoll in range. Padding turns the digits into ticks:
        // "25" becomes 2500000, a quarter of a second.
        fraction = std::stoll(digits);
        for (size_t i = digits.size(); i < 7; ++i) fraction *= 10;
        t.resize(dot);
        if (t.size() != 19) return std::nullopt;  // a fraction needs the time of day
    }
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    char sep = 0;
    int consumed = 0;
    // %n is not counted in the result but records the characters read. Requiring 10 refuses short
    // forms such as "2026-1-2".
    if (std::sscanf(t.c_str(), "%4d-%2d-%2d%n", &y, &mo, &d, &consumed) != 3 || consumed != 10) return std::nullopt;
    if (t.size() != 10) {
        int more = 0;
        if (std::sscanf(t.c_str() + consumed, "%c%2d:%2d:%2d%n", &sep, &h, &mi, &s, &more) != 4) return std::nullopt;
        if ((sep != 'T' && sep != ' ') || more != 9 || t.size() != 19) return std::nullopt;
    }
    // The tests below zero are needed because %2d also accepts a sign. A second of 60 is refused.
    if (y < 1 || y > 9999 || mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || s > 59 || h < 0 || mi < 0 || s < 0)
        return std::nullopt;
    DateTime dt(y, mo, d, h, mi, s);
    // A day of at most 31 can run over only into the next month, so comparing the month is enough.
    if (dt.Month() != mo) return std::nullopt;  // 2026-02-30 and the like
    return DateTime(dt.Ticks() + fraction);
}

// ticks_ is never negative, so the division rounds down to the start of the day.
void DateTime::civil(int& y, int& m, int& d) const { civilFromDays(ticks_ / kTicksPerDay, y, m, d); }
int DateTime::Year() const { int y, m, d; civil(y, m, d); return y; }
int DateTime::Month() const { int y, m, d; civil(y, m, d); return m; }
int DateTime::Day() const { int y, m, d; civil(y, m, d); return d; }

DateTime DateTime::Add(TimeSpan span) const { return DateTime(SaturatingAdd64(ticks_, span.Ticks())); }

std::string DateTime::ToString() const {
    int y, m, d;
    civil(y, m, d);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", y, m, d, Hour(), Minute(), Second());
    return buf;
}

std::string DateTime::ToIsoString() const {
    int y, m, d;
    civil(y, m, d);
    char buf[40];
    // The padding to seven digits carries the place value: 5 ticks print as ".0000005". ParseIso
    // reads this form back to the same ticks.
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%07lldZ", y, m, d, Hour(), Minute(), Second(),
                  static_cast<long long>(ticks_ % kTicksPerSecond));
    return buf;
}

}  // namespace engine
