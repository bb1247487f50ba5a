// Date-time and time-span arithmetic, text forms and the checked conversions.
#include "engine/core/datetime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/numeric.h"

using namespace engine;

// The cases include both ends of the range, years 1 and 9999, the Unix epoch and a leap day.
TEST(DateTime, CivilRoundTripAndText) {
    struct Case { int y, mo, d, h, mi, s; const char* text; };
    const Case cases[] = {
        {1, 1, 1, 0, 0, 0, "0001-01-01 00:00:00"},
        {1970, 1, 1, 0, 0, 0, "1970-01-01 00:00:00"},
        {2024, 2, 29, 23, 59, 59, "2024-02-29 23:59:59"},
        {2026, 12, 23, 4, 23, 28, "2026-12-23 04:23:28"},
        {9999, 12, 31, 23, 59, 59, "9999-12-31 23:59:59"},
    };
    for (const Case& c : cases) {
        DateTime t(c.y, c.mo, c.d, c.h, c.mi, c.s);
        EXPECT_EQ(t.ToString(), c.text);
        EXPECT_EQ(t.Year(), c.y);
        EXPECT_EQ(t.Month(), c.mo);
        EXPECT_EQ(t.Day(), c.d);
        // The text from ToString has a space between date and time, so ParseIso has to take that
        // as well as the "T" form.
        auto parsed = DateTime::ParseIso(c.text);
        ASSERT_TRUE(parsed) << c.text;
        EXPECT_EQ(*parsed, t);
    }
    EXPECT_EQ(DateTime(1970, 1, 1).Ticks(), DateTime::kUnixEpochTicks);
    // 86400 seconds are one day, and the remaining half second is written with seven fraction
    // digits.
    EXPECT_EQ(DateTime::FromUnixSeconds(86400.5).ToIsoString(), "1970-01-02T00:00:00.5000000Z");
}

// Covers missing parts, values out of range, a day February does not have, a wrong separator,
// trailing text and year 0.
TEST(DateTime, ParseRejectsMalformed) {
    for (const char* bad : {"", "2026", "2026-13-01", "2026-02-30", "2026-01-01X10:00:00", "2026-01-01T25:00:00",
                            "2026-01-01T10:00:00junk", "0000-01-01"})
        EXPECT_FALSE(DateTime::ParseIso(bad)) << bad;
    // The counterpart to the refusals: a well-formed time with its "Z" must still parse.
    EXPECT_TRUE(DateTime::ParseIso("2026-01-01T10:00:00Z"));
}

// Results beyond either end stop at that end, for dates and spans alike.
TEST(DateTime, ArithmeticSaturatesInsteadOfOverflowing) {
    EXPECT_EQ(DateTime::MaxValue().AddDays(1), DateTime::MaxValue());
    EXPECT_EQ(DateTime::MinValue().AddDays(-1), DateTime::MinValue());
    EXPECT_EQ(DateTime::MaxValue().Add(TimeSpan::MaxValue()), DateTime::MaxValue());
    // NaN has no direction to saturate in, so the date stays unchanged.
    EXPECT_EQ(DateTime(2026, 1, 1).AddSeconds(std::numeric_limits<double>::quiet_NaN()), DateTime(2026, 1, 1));
    EXPECT_EQ(TimeSpan::MaxValue() + TimeSpan(1), TimeSpan::MaxValue());
    EXPECT_EQ(TimeSpan::MinValue() - TimeSpan(1), TimeSpan::MinValue());
    // The smallest value has no positive counterpart in two's complement, so its negation stops at
    // the maximum.
    EXPECT_EQ(-TimeSpan::MinValue(), TimeSpan::MaxValue());
    EXPECT_EQ(TimeSpan::FromSeconds(1e300), TimeSpan::MaxValue());
    EXPECT_EQ(TimeSpan::FromSeconds(-INFINITY), TimeSpan::MinValue());
}

TEST(TimeSpan, ComponentsAndTotals) {
    TimeSpan s(1, 2, 3, 4);
    EXPECT_EQ(s.Days(), 1);
    EXPECT_EQ(s.Hours(), 2);
    EXPECT_EQ(s.Minutes(), 3);
    EXPECT_EQ(s.Seconds(), 4);
    // 86400 + 7200 + 180 + 4 = 93784.
    EXPECT_DOUBLE_EQ(s.TotalSeconds(), 93784.0);
    EXPECT_DOUBLE_EQ(TimeSpan::FromHours(1.5).TotalMinutes(), 90.0);
    EXPECT_EQ(s.ToString(), "1.02:03:04");
    // 61 seconds split into one minute and one second, with a single sign in front; the day part
    // appears only when there are days.
    EXPECT_EQ((-TimeSpan::FromSeconds(61)).ToString(), "-00:01:01");
    EXPECT_EQ(DateTime(2026, 1, 2) - DateTime(2026, 1, 1), TimeSpan::FromDays(1));
}

// NaN becomes 0, values out of range stop at the nearest limit, and fractions are cut toward zero,
// so -2.9 gives -2. For 64 bits the limit is about 9.22e18, just below the 9.3e18 used here.
TEST(Numeric, ToIntCheckedHandlesNanAndRange) {
    EXPECT_EQ(ToIntChecked<int32_t>(std::nan("")), 0);
    EXPECT_EQ(ToIntChecked<int32_t>(1e20), INT32_MAX);
    EXPECT_EQ(ToIntChecked<int32_t>(-1e20), INT32_MIN);
    EXPECT_EQ(ToIntChecked<int32_t>(INFINITY), INT32_MAX);
    EXPECT_EQ(ToIntChecked<int32_t>(-2.9), -2);
    EXPECT_EQ(ToIntChecked<int64_t>(9.3e18), INT64_MAX);
    EXPECT_EQ(ToIntChecked<int64_t>(-9.3e18), INT64_MIN);
    EXPECT_EQ(ToIntChecked<int64_t>(1e15), 1'000'000'000'000'000LL);
    EXPECT_EQ(SaturatingAdd(INT32_MAX, 1), INT32_MAX);
    EXPECT_EQ(SaturatingSub(INT32_MIN, 1), INT32_MIN);
    EXPECT_EQ(SaturatingAdd(2, 3), 5);
}

// Uses all seven fraction digits, so a parser that dropped the last one would fail the round trip.
// An eighth digit is refused, as is a fraction after a date with no time.
TEST(DateTime, ParseKeepsFractionsOfTheIsoForm) {
    const DateTime t = DateTime(2026, 12, 23, 4, 23, 28).Add(TimeSpan(1234567));
    EXPECT_EQ(DateTime::ParseIso(t.ToIsoString()), t);
    EXPECT_EQ(DateTime::ParseIso("2026-12-23T04:23:28.5Z"), DateTime(2026, 12, 23, 4, 23, 28).AddSeconds(0.5));
    EXPECT_FALSE(DateTime::ParseIso("2026-12-23.5"));
    EXPECT_FALSE(DateTime::ParseIso("2026-12-23T04:23:28.12345678Z"));
}
