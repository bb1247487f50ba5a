// Reading the arguments of script actions: whole numbers and finite numbers, nothing else.
#pragma once

#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace game {

using ActionArgs = std::vector<std::string>;

// The text as a whole 32-bit number, or nothing when any character is left over.
inline std::optional<int32_t> ParseInt(const std::string& text) {
    int32_t value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}

// The text as a finite number, or nothing.
inline std::optional<double> ParseNumber(const std::string& text) {
    double value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end || !std::isfinite(value)) return std::nullopt;
    return value;
}

// What an action answers when no city world is loaded.
inline constexpr const char* kNoWorld = "no city is loaded";

}  // namespace game
