// Composite formatting: placeholders, numeric specifiers, braces and text that must stay as it is.
#include "engine/core/format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace engine {
namespace {

// Pins down composite formatting by exact text. Each FormatCase row goes through FormatArgs with a
// pattern and a list of arguments, Format is called directly with mixed argument types, and
// FixedText is checked alone for rounding. A placeholder that cannot be filled is expected back
// unchanged, so bad input is checked through the output text and not through an error. The tests
// share no state and can run in any order.
struct FormatCase {
    std::string_view pattern;
    // May be shorter or longer than the pattern needs: {0} with an empty list stays as text, and
    // an unused argument leaves no trace.
    std::vector<FormatArg> args;
    std::string_view expected;
};

TEST(FormatTest, FillsPlaceholdersFromTable) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // The expected texts require rounding before grouping and before optional digits are dropped.
    // With P0, 12.3456 becomes 1234.56, rounds to 1235 and is grouped as 1,235%; with N0, 999.5
    // rounds to 1000 and so gains a separator; with 0.#, 9.96 rounds to 10.0 and loses its zero.
    // Doubled braces are read from the left: {{{0}}} gives a literal brace, the argument 1, then a
    // literal brace.
    const std::vector<FormatCase> cases = {
        // Default texts.
        {"{0}", {3}, "3"},
        {"{0}", {-3}, "-3"},
        {"{0}", {std::numeric_limits<uint64_t>::max()}, "18446744073709551615"},
        {"{0}", {std::numeric_limits<int64_t>::min()}, "-9223372036854775808"},
        {"{0}", {2.5}, "2.5"},
        {"{0}", {7.0}, "7"},
        {"{0}", {-0.0}, "0"},
        {"{0}", {0.1}, "0.1"},
        {"{0}", {0.1f}, "0.1"},
        {"{0}", {1.0 / 3.0}, "0.3333333333333333"},
        {"{0}", {123456789012.0}, "123456789012"},
        {"{0}", {1e20}, "1e+20"},
        {"{0}", {nan}, "NaN"},
        {"{0}", {-inf}, "-\xE2\x88\x9E"},
        // Order and repetition.
        {"{0}{1}", {1, "h"}, "1h"},
        {"{1} {0}", {"world", "hello"}, "hello world"},
        {"{0}{0}{0}", {"<sprite=3>"}, "<sprite=3><sprite=3><sprite=3>"},
        {"({0}/{1})", {"<sprite=3>", "sec"}, "(<sprite=3>/sec)"},
        {"no placeholders", {}, "no placeholders"},
        {"", {1}, ""},
        // Percent, fixed, grouped, digits.
        {"{0:P0}", {0.5}, "50%"},
        {"{0:P}", {0.5}, "50.00%"},
        {"{0:p1}", {0.1234}, "12.3%"},
        {"{0:P0}", {12.3456}, "1,235%"},
        {"{0:P0}", {-0.25}, "-25%"},
        {"{0:P0}", {1}, "100%"},
        {"{0:F1}", {2.25}, "2.3"},    // exact midpoint: away from zero
        {"{0:F1}", {2.35}, "2.4"},
        {"{0:F2}", {1.005}, "1.00"},  // the double is just below 1.005
        {"{0:F0}", {2.5}, "3"},
        {"{0:F0}", {-2.5}, "-3"},
        {"{0:F1}", {-0.01}, "0.0"},   // no minus sign on zeros
        {"{0:F}", {2.5}, "2.50"},
        {"{0:F2}", {3}, "3.00"},
        {"{0:F1}", {inf}, "\xE2\x88\x9E"},
        {"{0:N0}", {1234567.0}, "1,234,567"},
        {"{0:N2}", {-1234.5}, "-1,234.50"},
        {"{0:N0}", {999.5}, "1,000"},
        {"{0:D2}", {5}, "05"},
        {"{0:D3}", {-7}, "-007"},
        {"{0:D}", {42u}, "42"},
        // Custom patterns.
        {"{0:0.#}", {12.5}, "12.5"},
        {"{0:0.#}", {10.0}, "10"},
        {"{0:0.#}", {12.25}, "12.3"},
        {"{0:0.#}", {9.96}, "10"},
        {"{0:0.#}", {0.04}, "0"},
        {"{0:0.#}", {-0.04}, "0"},
        {"{0:0.#}", {-1.25}, "-1.3"},
        {"{0:0.00}", {1.5}, "1.50"},
        {"{0:00}", {7}, "07"},
        {"{0:#.##}", {0.5}, ".5"},
        {"{0:#,##0.##}", {1234567.891}, "1,234,567.89"},
        {"{0:#,##0}", {12.0}, "12"},
        {"{0:0.#}%", {12.5}, "12.5%"},
        // Braces.
        {"{{0}}", {1}, "{0}"},
        {"{{{0}}}", {1}, "{1}"},
        {"a}b{", {}, "a}b{"},
        {"{", {}, "{"},
        {"}", {}, "}"},
        // Left as text: index out of range, unknown or unfitting specifiers, malformed placeholders.
        {"{2}", {"a"}, "{2}"},
        {"{0}", {}, "{0}"},
        {"x {1} y {0}", {"a"}, "x {1} y a"},
        {"{99999999999999999999999}", {"a"}, "{99999999999999999999999}"},
        {"{0:X}", {1}, "{0:X}"},
        {"{0:P0x}", {0.5}, "{0:P0x}"},
        {"{0:F101}", {0.5}, "{0:F101}"},
        {"{0:D2}", {2.5}, "{0:D2}"},
        {"{0:0.#.#}", {2.5}, "{0:0.#.#}"},
        {"{0:0,}", {2.5}, "{0:0,}"},
        {"{0,5}", {1}, "{0,5}"},
        {"{ 0}", {1}, "{ 0}"},
        {"{a}", {1}, "{a}"},
        {"{}", {1}, "{}"},
        {"{0", {1}, "{0"},
        {"{0:F1", {1}, "{0:F1"},
        {"{0 {0}", {"x"}, "{0 x"},
        // Arguments are inserted literally: never scanned again, never a printf format.
        {"{0}", {"{1}"}, "{1}"},
        {"{0}{1}", {"{1}", "b"}, "{1}b"},
        {"{0}", {"%s%n%d"}, "%s%n%d"},
        {"{0:P0}", {"text"}, "text"},
        {"{0}", {"{{"}, "{{"},
    };
    for (const FormatCase& c : cases) {
        // EXPECT lets the rest of the table run after a mismatch, and the pattern in the message
        // tells which row failed.
        EXPECT_EQ(FormatArgs(c.pattern, c.args), c.expected) << "pattern " << c.pattern;
    }
}

TEST(FormatTest, TakesStringsNumbersAndLiterals) {
    const std::string owned = "coins";
    const std::string_view view = "gold";
    EXPECT_EQ(Format("{0} {1} {2} {3} {4}", owned, view, "gems", 3, 2.5), "coins gold gems 3 2.5");
    // The temporary string lives until the end of the full expression, so its text is still there
    // while Format runs.
    EXPECT_EQ(Format("{0}", std::string("temporary")), "temporary");
    // -2 and 7 stand side by side: the short keeps its sign and the unsigned value adds none.
    EXPECT_EQ(Format("{0}{1}", static_cast<short>(-2), 7u), "-27");
    EXPECT_EQ(Format("plain"), "plain");
}

TEST(FormatTest, FixedTextRoundsTheExactValueWithMidpointsAwayFromZero) {
    struct Case {
        double value;
        // Below zero counts as zero: 1234.5678 with -3 gives 1235, not 1000.
        int decimals;
        std::string_view expected;
    };
    // 0.125 is exact in binary, so it is a true midpoint and goes up to 0.13, while the double
    // nearest to 9.995 lies slightly below it and gives 9.99. Rounding may carry into a new digit,
    // as 99.5 becomes 100, and a negative zero loses its sign.
    const Case cases[] = {
        {0.125, 2, "0.13"},  {0.375, 2, "0.38"},   {0.0625, 3, "0.063"}, {0.5, 0, "1"},
        {1.5, 0, "2"},       {2.5, 0, "3"},        {9.995, 2, "9.99"},   {9.996, 2, "10.00"},
        {-0.125, 2, "-0.13"}, {-0.0, 2, "0.00"},   {1e-320, 2, "0.00"},  {0.0, 0, "0"},
        {99.5, 0, "100"},    {1e22, 0, "10000000000000000000000"},  {1234.5678, -3, "1235"},
    };
    for (const Case& c : cases) EXPECT_EQ(FixedText(c.value, c.decimals), c.expected) << c.value;
}

}  // namespace
}  // namespace engine
