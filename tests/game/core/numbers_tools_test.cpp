// Number formatting: the examples and edge cases of amounts, counts, percents and magnitudes.
#include "game/core/numbers_tools.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "game/core/my_double.h"
#include "game/core/sprite_index.h"

namespace game {
namespace {

// Pins the exact texts and numbers that NumbersTools gives for money, head counts, percents and
// magnitudes. The wide checks are tables of an input and its expected text walked by one loop, so
// a new edge case is one more row; the short tests call a formatter directly. Icon prefixes are
// checked apart from the number that follows them. The last two tests leave formatting to check
// that a MyDouble cell is shared and that sprite indices give the right tags. No test leaves state
// behind for another.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// One input with the expected text of both formatters, so a row also shows where they differ:
// below a million one has decimals and the other has none, and from a million on the two columns
// are equal.
struct AmountCase {
    double value;
    std::string_view shortText;       // FormatShort
    std::string_view withoutDecimals; // FormatedShortTextWithoutDecimals
};

// The form without decimals first rounds to two decimals and then cuts: 0.996 becomes 1.00 and
// shows "1", while 12345.678 becomes 12345.68 and shows "12,345". The choice of a suffix also
// comes after that rounding, so 999999.996 is already a million and shows "1.00m".
TEST(NumbersToolsTest, FormatsAmountsFromTable) {
    const AmountCase cases[] = {
        // Below one million: the whole number, grouped, with two rounded decimals when asked.
        {0, "0", "0"},
        {0.5, "0.50", "0"},
        {7, "7.00", "7"},
        {1234.5, "1,234.50", "1,234"},
        {12345.678, "12,345.68", "12,345"},
        {100000, "100,000.00", "100,000"},
        {999999, "999,999.00", "999,999"},
        {999999.99, "999,999.99", "999,999"},
        {0.004, "0.00", "0"},
        {0.005, "0.01", "0"},
        {0.996, "1.00", "1"},
        // From one million: three digits at most, two more cut (not rounded), and the suffix.
        {1000000, "1.00m", "1.00m"},
        {1234567, "1.23m", "1.23m"},
        {1239999, "1.23m", "1.23m"},
        {2500000, "2.50m", "2.50m"},
        {12345678, "12.34m", "12.34m"},
        {123456789, "123.45m", "123.45m"},
        {1e9, "1.00b", "1.00b"},
        {1999999999, "1.99b", "1.99b"},
        {1e12, "1.00t", "1.00t"},
        {1e15, "1.00AA", "1.00AA"},
        {2.5e18, "2.50AB", "2.50AB"},
        {1e23, "100.00AC", "100.00AC"},  // the double is 99999999999999991611392
        {1e60, "1.00AP", "1.00AP"},      // likewise just below 10^60
        {1e63, "1.00AR", "1.00AR"},      // no AQ
        {1e66, "1.00AS", "1.00AS"},
        {1e69, "1.00AT", "1.00AT"},
        {123.456e69, "123.45AT", "123.45AT"},
        // Rounding to two decimals that carries into a new digit.
        {9.996, "10.00", "10"},
        {99999.999, "100,000.00", "100,000"},
        {999999.996, "1.00m", "1.00m"},
        // Past the last suffix.
        {1e72, "1000.00AT", "1000.00AT"},
        {1e75, "1000000.00AT", "1000000.00AT"},
        // Not finite, and negative.
        {kNaN, "0", "0"},
        {kInf, "\xE2\x88\x9E", "\xE2\x88\x9E"},
        {-kInf, "-\xE2\x88\x9E", "-\xE2\x88\x9E"},
        {-0.0, "0", "0"},
        {-1234.5, "-1,234.50", "-1,234"},
        {-1234567, "-1.23m", "-1.23m"},
        // A negative amount that rounds to nothing shows no sign ("-0.00" before).
        {-0.004, "0.00", "0"},
        {-0.4, "-0.40", "0"},
        {-0.005, "-0.01", "0"},
    };
    // EXPECT rather than ASSERT lets the loop go on after a bad row, and the streamed value names
    // the row that failed.
    for (const AmountCase& c : cases) {
        EXPECT_EQ(NumbersTools::FormatShort(c.value), c.shortText) << c.value;
        EXPECT_EQ(NumbersTools::FormatedShortTextWithoutDecimals(c.value), c.withoutDecimals) << c.value;
    }
    // The largest double has 309 digits: 240 of them stand before the last suffix.
    const std::string largest = NumbersTools::FormatShort(std::numeric_limits<double>::max());
    // The largest double is about 1.7976931348623157e308, so these are its 17 significant digits
    // with no point or separator among them.
    EXPECT_EQ(largest.substr(0, 17), "17976931348623157");
    // The last suffix stands for 10^69, which leaves 309 - 69 = 240 digits before the point. The
    // exact length also proves that digits before a suffix are not grouped with commas.
    EXPECT_EQ(largest.size(), 240u + std::string_view(".00AT").size());
    EXPECT_TRUE(largest.ends_with("0.00AT")) << largest;
}

TEST(NumbersToolsTest, UsesTheGivenScales) {
    // The entries stand for steps of a thousand: index 0 for 10^3, 1 for 10^6, 2 for 10^9. Numbers
    // below a million are written out, so 1234567 takes "M" at index 1.
    const std::string_view words[] = {"thousand", "M", "B"};
    EXPECT_EQ(NumbersTools::FormatedText(1234567, words, false), "1.23M");
    // 12e12 / 1e9 = 12000: past the last entry the number in front grows instead of the suffix.
    EXPECT_EQ(NumbersTools::FormatedText(12e12, words, true), "12000.00B");
    // With no scales at all a value above a million falls back to the grouped form.
    EXPECT_EQ(NumbersTools::FormatedText(1234567.5, {}, true), "1,234,567.50");
}

TEST(NumbersToolsTest, PrefixesIcons) {
    EXPECT_EQ(NumbersTools::MoneyShort(1234.5), "<sprite=3>1,234.50");
    EXPECT_EQ(NumbersTools::MoneyShort(2.5e18), "<sprite=3>2.50AB");
    // People are counted without decimals, so 42 stays "42" where money would read "42.00"; from a
    // million on both use the suffix form.
    EXPECT_EQ(NumbersTools::PeopleShort(42), "<sprite=6>42");
    EXPECT_EQ(NumbersTools::PeopleShort(2500000), "<sprite=6>2.50m");
}

TEST(NumbersToolsTest, Percents) {
    // The value times 100, rounded to one decimal, with a zero decimal dropped: 0.12345 gives
    // 12.345 and "12.3%", 0.00999 gives 0.999, which rounds to 1.0 and shows "1%".
    const std::pair<double, std::string_view> cases[] = {
        {0.05, "5%"},   {0.125, "12.5%"}, {0.1, "10%"},    {1, "100%"},       {0, "0%"},
        {2.5, "250%"},  {0.0004, "0%"},   {0.12345, "12.3%"}, {0.00999, "1%"}, {-0.5, "-50%"},
    };
    for (const auto& [value, expected] : cases) EXPECT_EQ(NumbersTools::Percents(value), expected) << value;
}

TEST(NumbersToolsTest, CountDigitsAndOrderOfMagnitude) {
    // Counts the digits before the decimal point, so anything below 1 has none. The pair 999999
    // and 1e6 checks the step from 6 to 7 digits; NaN and negative input count as 0.
    const std::pair<double, int> digits[] = {
        {0, 0}, {0.5, 0}, {0.999, 0}, {1, 1}, {9.99, 1}, {10, 2}, {999999, 6}, {1e6, 7}, {1e15, 16},
        {kNaN, 0}, {-5, 0},
    };
    for (const auto& [value, expected] : digits) EXPECT_EQ(NumbersTools::CountDigits(value), expected) << value;
    EXPECT_EQ(NumbersTools::CountDigits(kInf), std::numeric_limits<int>::max());

    // A hundred times the base-10 logarithm as a whole number: log10(2e6) is about 6.301, which
    // gives 630. Values below 1 give 0 rather than a negative result, and infinity gives the
    // largest integer.
    const std::pair<double, int64_t> magnitudes[] = {
        {0, 0}, {0.5, 0}, {1, 0}, {10, 100}, {2e6, 630}, {1e6, 600}, {1e69, 6900}, {kNaN, 0}, {-100, 0},
        {kInf, std::numeric_limits<int64_t>::max()},
    };
    for (const auto& [value, expected] : magnitudes) EXPECT_EQ(NumbersTools::ToOoM(value), expected) << value;
}

TEST(NumbersToolsTest, MyDoubleIsSharedByItsReaders) {
    const MyDoubleRef cell = MakeMyDouble(0.25);
    // Copying the reference copies the handle and not the number, so what is written through cell
    // must show through reader.
    const MyDoubleRef reader = cell;
    EXPECT_EQ(reader->ToString(), "0.25");
    cell->Value = 3;
    EXPECT_EQ(reader->Value, 3);
    EXPECT_EQ(reader->ToString(), "3");
}

TEST(NumbersToolsTest, SpriteTags) {
    EXPECT_EQ(SpriteTag(SpriteIndex::Money), "<sprite=3>");
    EXPECT_EQ(SpriteTag(SpriteIndex::Clock), "<sprite=16>");
    // Multipliers 4, 10 and 50 have a badge of their own, and 2 falls back to the general one.
    EXPECT_EQ(SpriteIndex::MultiplierBadgeFor(4), SpriteIndex::MultiplierBadgeX4);
    EXPECT_EQ(SpriteIndex::MultiplierBadgeFor(10), 27);
    EXPECT_EQ(SpriteIndex::MultiplierBadgeFor(50), 28);
    EXPECT_EQ(SpriteIndex::MultiplierBadgeFor(2), SpriteIndex::MultiplierBadge);
}

}  // namespace
}  // namespace game
