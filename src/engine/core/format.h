// Composite text formatting ("{0} of {1:P0}") and the default text of numbers.
#pragma once

#include <array>
#include <concepts>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace engine {

// One argument of Format: a piece of text or a number.
// A text argument only views its characters, so a FormatArg must not outlive the call it is built for.
class FormatArg {
public:
    FormatArg(std::string_view text) : value_(text) {}
    FormatArg(const std::string& text) : value_(std::string_view(text)) {}
    FormatArg(const char* text) : value_(std::string_view(text ? text : "")) {}
    FormatArg(double number) : value_(number) {}
    FormatArg(float number) : value_(number) {}
    template <std::signed_integral Int>
    FormatArg(Int number) : value_(static_cast<int64_t>(number)) {}
    template <std::unsigned_integral Int>
    FormatArg(Int number) : value_(static_cast<uint64_t>(number)) {}
    // Characters and truth values would silently print as numbers: pass them as text instead.
    FormatArg(bool) = delete;
    FormatArg(char) = delete;
    FormatArg(char8_t) = delete;
    FormatArg(char16_t) = delete;
    FormatArg(char32_t) = delete;
    FormatArg(wchar_t) = delete;

    using Value = std::variant<std::string_view, double, float, int64_t, uint64_t>;
    const Value& value() const { return value_; }

private:
    Value value_;
};

// Fills the placeholders of `pattern` in one pass over it:
//   {N}        argument N in its default text
//   {N:P} {N:Pd}   percent (value x 100, d decimals, default 2, grouped): 0.5 -> "50.00%", {0:P0} -> "50%"
//   {N:F} {N:Fd}   fixed, d decimals (default 2): {0:F1} of 2.25 -> "2.3"
//   {N:N} {N:Nd}   like F with "," between thousands
//   {N:D} {N:Dd}   integers only, at least d digits: {0:D2} of 5 -> "05"
//   {N:0.#}    custom: '0' always shows a digit, '#' only when significant, one '.', ',' between
//              integer placeholders groups thousands ("#,##0.00", "0.#", "00")
// "{{" and "}}" stand for single braces. A placeholder with an index out of range or a specifier it
// does not know (or a numeric specifier on a text that needs a number, e.g. D of 2.5) is copied
// unchanged, and so is any brace that opens no valid placeholder. Argument text is inserted as it is
// and never scanned again. Text arguments ignore numeric specifiers.
// Numbers: "." is the decimal mark, "," groups thousands, no space before "%"; midpoints round away
// from zero (2.5 with F0 -> "3"); a result that shows only zeros carries no minus sign.
std::string FormatArgs(std::string_view pattern, std::span<const FormatArg> args);

template <class... Args>
std::string Format(std::string_view pattern, const Args&... args) {
    const std::array<FormatArg, sizeof...(Args)> list{FormatArg(args)...};
    return FormatArgs(pattern, list);
}

// The default text of a number: whole values below 10^15 without decimals ("7", "-3"), anything
// else the shortest text that reads back to the same double ("0.1", "2.5", "1e+20");
// "NaN", "∞" and "-∞" for the non-finite values.
std::string DoubleToText(double value);
std::string FloatToText(float value);

// `value` rounded to `decimals` (0 to 100) fraction digits, no grouping: the exact binary value is
// rounded, midpoints away from zero (FixedText(0.125, 2) -> "0.13", FixedText(2.5, 0) -> "3");
// a result that shows only zeros has no minus sign.
std::string FixedText(double value, int decimals);

}  // namespace engine
