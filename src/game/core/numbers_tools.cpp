// Number formatting: short scales, counts, percents and orders of magnitude.
#include "game/core/numbers_tools.h"

#include <charconv>
#include <cmath>

#include "engine/core/format.h"
#include "engine/core/numeric.h"
#include "game/core/sprite_index.h"

namespace game {
namespace {

// Doubles from here up are whole numbers whose exact binary value can differ from the number
// meant in its lower digits (the double nearest 10^23 is 99999999999999991611392).
constexpr double kWholeNumbersFrom = 9007199254740992.0;  // 2^53

// The value with exactly two decimals and no grouping. Below 2^53 the exact value rounded;
// above, the shortest digits that read back to the same double, so 10^72 shows as 1 and 72 zeros.
std::string TwoDecimals(double value) {
    if (value < kWholeNumbersFrom) return engine::FixedText(value, 2);
    char buffer[32];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific).ptr;
    const std::string_view text(buffer, static_cast<size_t>(end - buffer));  // "2.5e+18"
    const size_t e = text.find('e');
    std::string digits;
    for (char c : text.substr(0, e))
        if (c != '.') digits += c;
    std::string_view exponentText = text.substr(e + 1);
    if (!exponentText.empty() && exponentText[0] == '+') exponentText.remove_prefix(1);
    int exponent = 0;
    std::from_chars(exponentText.data(), exponentText.data() + exponentText.size(), exponent);
    const size_t integerDigits = static_cast<size_t>(exponent) + 1;
    if (digits.size() > integerDigits) digits.resize(integerDigits);
    digits.append(integerDigits - digits.size(), '0');
    return digits + ".00";
}

std::string GroupThousands(std::string_view digits) {
    std::string out;
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

}  // namespace

std::string NumbersTools::FormatedText(double value, std::span<const std::string_view> scales, bool decimals) {
    if (std::isnan(value)) return "0";
    if (value < 0) {
        std::string magnitude = FormatedText(-value, scales, decimals);
        // What rounds to zero is shown as zero, without a sign.
        if (magnitude.find_first_of("123456789") == std::string::npos && magnitude != "\xE2\x88\x9E") return magnitude;
        return "-" + magnitude;
    }
    if (std::isinf(value)) return "\xE2\x88\x9E";  // "∞"
    if (value == 0) return "0";

    const std::string text = TwoDecimals(value);
    // Digits come from the rendered text, not from log10: rounding to two decimals can carry into a
    // new digit (9.996 -> "10.00", 999,999.996 -> "1000000.00").
    const size_t digits = text.find('.');

    if (digits < 7 || scales.size() < 2) {
        std::string out = GroupThousands(std::string_view(text).substr(0, digits));
        if (decimals) out += text.substr(digits, 3);
        return out;
    }

    size_t lead = digits % 3 == 0 ? 3 : digits % 3;
    size_t suffix = (digits - lead) / 3 - 1;
    if (suffix >= scales.size()) {
        // Past the last suffix: keep it and show more leading digits.
        lead += 3 * (suffix - (scales.size() - 1));
        suffix = scales.size() - 1;
    }
    std::string out = text.substr(0, lead);
    out += '.';
    out += text.substr(lead, 2);
    out += scales[suffix];
    return out;
}

std::string NumbersTools::FormatShort(double value) { return FormatedText(value, ShortScales, true); }

std::string NumbersTools::FormatedShortTextWithoutDecimals(double value) {
    return FormatedText(value, ShortScales, false);
}

std::string NumbersTools::MoneyShort(double value) { return SpriteTag(SpriteIndex::Money) + FormatShort(value); }

std::string NumbersTools::PeopleShort(double value) {
    return SpriteTag(SpriteIndex::Citizens) + FormatedShortTextWithoutDecimals(value);
}

std::string NumbersTools::Percents(double value) { return engine::Format("{0:0.#}%", value * 100.0); }

int NumbersTools::CountDigits(double value) {
    if (!(value >= 1)) return 0;
    return engine::ToIntChecked<int>(std::floor(std::log10(value) + 1));
}

int64_t NumbersTools::ToOoM(double value) {
    if (!(value >= 1)) return 0;
    return engine::ToIntChecked<int64_t>(std::log10(value) * 100);
}

}  // namespace game
