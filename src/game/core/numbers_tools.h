// Number formatting used by every screen: short-scale amounts ("1.23m"), counts, percents, digits.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace game {

class NumbersTools {
public:
    NumbersTools() = delete;

    // Suffix i stands for 10^(3(i+1)). There is no "AQ". "K" is never shown: amounts below one
    // million are written out in full.
    static constexpr std::array<std::string_view, 23> ShortScales = {
        "K",  "m",  "b",  "t",  "AA", "AB", "AC", "AD", "AE", "AF", "AG", "AH",
        "AI", "AJ", "AK", "AL", "AM", "AN", "AO", "AP", "AR", "AS", "AT"};

    // Below one million: the whole number with "," between thousands and, with `decimals`, "." and
    // two rounded decimals ("1,234.50"). From one million: at most three digits, "." and the next two
    // digits cut (not rounded), then the suffix ("1.23m"), whatever `decimals` says. Values past the
    // last suffix keep it and show more digits ("1000.00AT"). Negative values get a "-" before the
    // text of their magnitude; NaN gives "0", infinity "∞".
    static std::string FormatedText(double value, std::span<const std::string_view> scales, bool decimals);
    static std::string FormatShort(double value);                       // amounts of money
    static std::string FormatedShortTextWithoutDecimals(double value);  // counts: people, capacities
    static std::string MoneyShort(double value);   // money icon + FormatShort
    static std::string PeopleShort(double value);  // citizens icon + FormatedShortTextWithoutDecimals
    // A ratio as a percent with at most one decimal: 0.125 -> "12.5%", 0.1 -> "10%".
    static std::string Percents(double value);
    // Integer digits: floor(log10(value) + 1) for value >= 1, else 0.
    static int CountDigits(double value);
    // Order of magnitude times 100, truncated: 0 below 1, 1,000,000 -> 600. The leaderboard score.
    static int64_t ToOoM(double value);
};

}  // namespace game
