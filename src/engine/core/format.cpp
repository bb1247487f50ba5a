// Composite text formatting and number-to-text conversions.
#include "engine/core/format.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "engine/core/numeric.h"

namespace engine {
namespace {

constexpr int kMaxDecimals = 100;
constexpr std::string_view kInfinity = "\xE2\x88\x9E";  // "∞" in UTF-8

std::string NonFiniteText(double value) {
    if (std::isnan(value)) return "NaN";
    std::string text = value > 0 ? "" : "-";
    text += kInfinity;
    return text;
}

// Number of binary digits after the point in the exact value of a finite, non-negative double.
// Each of them adds exactly one decimal digit, so this is also the length of its decimal fraction.
int FractionBits(double magnitude) {
    if (magnitude == 0) return 0;
    int exponent = 0;
    const double mantissa = std::frexp(magnitude, &exponent);  // magnitude = mantissa * 2^exponent
    const uint64_t bits = ToIntChecked<uint64_t>(std::ldexp(mantissa, 53));
    const int trailingZeros = std::countr_zero(bits);
    return std::max(0, 53 - exponent - trailingZeros);
}

// %.*f of a finite, non-negative value (correctly rounded, ties to even on the exact value).
std::string Printf(double magnitude, int decimals) {
    char buffer[512];  // 309 integer digits + '.' + at most kMaxDecimals + 1 digits
    const int n = std::snprintf(buffer, sizeof buffer, "%.*f", decimals, magnitude);
    return std::string(buffer, static_cast<size_t>(std::clamp(n, 0, static_cast<int>(sizeof buffer) - 1)));
}

// Adds one unit in the last place of a digit string that may hold one '.'.
void IncrementLastDigit(std::string& digits) {
    for (size_t i = digits.size(); i-- > 0;) {
        if (digits[i] == '.') continue;
        if (digits[i] != '9') {
            ++digits[i];
            return;
        }
        digits[i] = '0';
    }
    digits.insert(digits.begin(), '1');
}

// FixedText of a finite magnitude, without any sign.
std::string UnsignedFixed(double magnitude, int decimals) {
    // An exact midpoint has exactly one more fraction digit than asked for (always a 5);
    // printf rounds it to even, the game rounds it away from zero.
    if (FractionBits(magnitude) == decimals + 1) {
        std::string text = Printf(magnitude, decimals + 1);
        text.pop_back();
        if (decimals == 0) text.pop_back();  // the '.'
        IncrementLastDigit(text);
        return text;
    }
    return Printf(magnitude, decimals);
}

bool AllZeros(std::string_view digits) {
    return digits.find_first_not_of("0.,") == std::string_view::npos;
}

// Puts "," between groups of three in a run of integer digits.
std::string Grouped(std::string_view integerDigits) {
    std::string out;
    out.reserve(integerDigits.size() + integerDigits.size() / 3);
    for (size_t i = 0; i < integerDigits.size(); ++i) {
        if (i > 0 && (integerDigits.size() - i) % 3 == 0) out += ',';
        out += integerDigits[i];
    }
    return out;
}

// Number text with an optional thousands separator; `body` is UnsignedFixed output.
std::string GroupedFixed(const std::string& body) {
    const size_t point = body.find('.');
    if (point == std::string::npos) return Grouped(body);
    return Grouped(std::string_view(body).substr(0, point)) + body.substr(point);
}

std::string WithSign(bool negative, std::string body) {
    if (negative && !AllZeros(body)) body.insert(body.begin(), '-');
    return body;
}

// A custom pattern such as "0.#", "#,##0.00" or "00".
struct CustomPattern {
    int minInteger = 0;
    int minDecimals = 0;
    int maxDecimals = 0;
    bool grouping = false;
};

bool ParseCustom(std::string_view specifier, CustomPattern& out) {
    const size_t point = specifier.find('.');
    const std::string_view integer = specifier.substr(0, point);
    const std::string_view fraction = point == std::string_view::npos ? std::string_view() : specifier.substr(point + 1);
    if (integer.empty() && fraction.empty()) return false;
    bool seenZero = false;
    int placeholders = 0;
    for (size_t i = 0; i < integer.size(); ++i) {
        const char c = integer[i];
        if (c == ',') {
            // Only a comma between two digit placeholders groups; others (scaling in some
            // dialects) are not supported.
            if (i == 0 || i + 1 == integer.size() || integer[i + 1] == ',') return false;
            out.grouping = true;
        } else if (c == '0' || c == '#') {
            ++placeholders;
            seenZero = seenZero || c == '0';
            if (seenZero) ++out.minInteger;
        } else {
            return false;
        }
    }
    for (size_t i = 0; i < fraction.size(); ++i) {
        if (fraction[i] == '0') out.minDecimals = static_cast<int>(i) + 1;
        else if (fraction[i] != '#') return false;
    }
    out.maxDecimals = static_cast<int>(fraction.size());
    return (placeholders > 0 || out.maxDecimals > 0) && out.maxDecimals <= kMaxDecimals;
}

std::string FormatCustom(double value, const CustomPattern& pattern) {
    if (!std::isfinite(value)) return NonFiniteText(value);
    const std::string fixed = UnsignedFixed(std::fabs(value), pattern.maxDecimals);
    const size_t point = fixed.find('.');
    std::string integer = fixed.substr(0, point);
    std::string fraction = point == std::string::npos ? std::string() : fixed.substr(point + 1);
    while (static_cast<int>(fraction.size()) > pattern.minDecimals && fraction.back() == '0') fraction.pop_back();
    if (integer == "0" && pattern.minInteger == 0) integer.clear();
    if (static_cast<int>(integer.size()) < pattern.minInteger)
        integer.insert(0, static_cast<size_t>(pattern.minInteger) - integer.size(), '0');
    std::string body = pattern.grouping ? Grouped(integer) : integer;
    if (!fraction.empty()) {
        body += '.';
        body += fraction;
    }
    return WithSign(std::signbit(value), std::move(body));
}

// A standard specifier: one letter and an optional precision of up to three digits.
bool ParseStandard(std::string_view specifier, char& letter, int& precision) {
    if (specifier.empty() || specifier.size() > 4) return false;
    letter = static_cast<char>(specifier[0] & ~0x20);  // upper case
    if (letter != 'P' && letter != 'F' && letter != 'N' && letter != 'D') return false;
    precision = -1;
    if (specifier.size() > 1) {
        precision = 0;
        for (char c : specifier.substr(1)) {
            if (c < '0' || c > '9') return false;
            precision = precision * 10 + (c - '0');
        }
        if (precision > kMaxDecimals) return false;
    }
    return true;
}

template <class Int>
std::string IntegerText(Int value) {
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// Appends the text of one argument under a specifier; false when the specifier does not apply.
bool AppendArgument(std::string& out, const FormatArg& arg, std::string_view specifier) {
    const auto& value = arg.value();
    if (const auto* text = std::get_if<std::string_view>(&value)) {
        out += *text;  // text is inserted as it is; numeric specifiers do not apply to it
        return true;
    }
    if (specifier.empty()) {
        if (const auto* d = std::get_if<double>(&value)) out += DoubleToText(*d);
        else if (const auto* f = std::get_if<float>(&value)) out += FloatToText(*f);
        else if (const auto* i = std::get_if<int64_t>(&value)) out += IntegerText(*i);
        else out += IntegerText(std::get<uint64_t>(value));
        return true;
    }

    const bool isInteger = std::holds_alternative<int64_t>(value) || std::holds_alternative<uint64_t>(value);
    char letter = 0;
    int precision = -1;
    if (ParseStandard(specifier, letter, precision)) {
        if (letter == 'D') {
            if (!isInteger) return false;
            const bool negative = std::holds_alternative<int64_t>(value) && std::get<int64_t>(value) < 0;
            std::string digits;
            if (const auto* i = std::get_if<int64_t>(&value)) {
                // Magnitude as unsigned so that the most negative value has one.
                digits = IntegerText(negative ? 0 - static_cast<uint64_t>(*i) : static_cast<uint64_t>(*i));
            } else {
                digits = IntegerText(std::get<uint64_t>(value));
            }
            if (static_cast<int>(digits.size()) < precision)
                digits.insert(0, static_cast<size_t>(precision) - digits.size(), '0');
            if (negative) out += '-';
            out += digits;
            return true;
        }
        double number = 0;
        if (const auto* d = std::get_if<double>(&value)) number = *d;
        else if (const auto* f = std::get_if<float>(&value)) number = *f;
        else if (const auto* i = std::get_if<int64_t>(&value)) number = static_cast<double>(*i);
        else number = static_cast<double>(std::get<uint64_t>(value));
        if (!std::isfinite(number)) {
            out += NonFiniteText(number);
            return true;
        }
        const int decimals = precision < 0 ? 2 : precision;
        if (letter == 'P') {
            out += WithSign(std::signbit(number), GroupedFixed(UnsignedFixed(std::fabs(number) * 100.0, decimals)));
            out += '%';
        } else if (letter == 'N') {
            out += WithSign(std::signbit(number), GroupedFixed(UnsignedFixed(std::fabs(number), decimals)));
        } else {
            out += WithSign(std::signbit(number), UnsignedFixed(std::fabs(number), decimals));
        }
        return true;
    }

    CustomPattern custom;
    if (!ParseCustom(specifier, custom)) return false;
    double number = 0;
    if (const auto* d = std::get_if<double>(&value)) number = *d;
    else if (const auto* f = std::get_if<float>(&value)) number = *f;
    else if (const auto* i = std::get_if<int64_t>(&value)) number = static_cast<double>(*i);
    else number = static_cast<double>(std::get<uint64_t>(value));
    out += FormatCustom(number, custom);
    return true;
}

}  // namespace

std::string FormatArgs(std::string_view pattern, std::span<const FormatArg> args) {
    std::string out;
    out.reserve(pattern.size() + 16 * args.size());
    size_t i = 0;
    while (i < pattern.size()) {
        const size_t brace = pattern.find_first_of("{}", i);
        if (brace == std::string_view::npos) {
            out.append(pattern.substr(i));
            break;
        }
        out.append(pattern.substr(i, brace - i));
        i = brace;
        const bool doubled = i + 1 < pattern.size() && pattern[i + 1] == pattern[i];
        if (pattern[i] == '}' || doubled) {
            // "{{" and "}}" are escapes; a lone "}" is just text.
            out += pattern[i];
            i += doubled ? 2 : 1;
            continue;
        }

        // "{" digits [":" specifier] "}"; anything else leaves the "{" as text.
        size_t j = i + 1;
        uint64_t index = 0;
        bool indexTooLarge = false;
        while (j < pattern.size() && pattern[j] >= '0' && pattern[j] <= '9') {
            index = index * 10 + static_cast<uint64_t>(pattern[j] - '0');
            indexTooLarge = indexTooLarge || index > args.size();
            ++j;
        }
        const bool hasIndex = j > i + 1;
        std::string_view specifier;
        size_t close = std::string_view::npos;
        if (hasIndex && j < pattern.size()) {
            if (pattern[j] == '}') {
                close = j;
            } else if (pattern[j] == ':') {
                const size_t end = pattern.find_first_of("{}", j + 1);
                if (end != std::string_view::npos && pattern[end] == '}') {
                    close = end;
                    specifier = pattern.substr(j + 1, end - j - 1);
                }
            }
        }
        if (close == std::string_view::npos) {
            out += '{';
            i += 1;
            continue;
        }
        const size_t mark = out.size();
        if (indexTooLarge || index >= args.size() || !AppendArgument(out, args[index], specifier)) {
            out.resize(mark);
            out.append(pattern.substr(i, close + 1 - i));  // copied unchanged
        }
        i = close + 1;
    }
    return out;
}

std::string DoubleToText(double value) {
    if (!std::isfinite(value)) return NonFiniteText(value);
    if (value == std::trunc(value) && std::fabs(value) < 1e15) return IntegerText(ToIntChecked<int64_t>(value));
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::string FloatToText(float value) {
    if (!std::isfinite(value)) return NonFiniteText(value);
    if (value == std::trunc(value) && std::fabs(value) < 1e7f) return IntegerText(ToIntChecked<int64_t>(value));
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::string FixedText(double value, int decimals) {
    if (!std::isfinite(value)) return NonFiniteText(value);
    decimals = std::clamp(decimals, 0, kMaxDecimals);
    return WithSign(std::signbit(value), UnsignedFixed(std::fabs(value), decimals));
}

}  // namespace engine
