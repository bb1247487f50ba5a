// Checked numeric conversions and saturating 32-bit arithmetic used wherever doubles meet integers.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace engine {

// Converts a double to an integer type: NaN gives 0, values outside the range clamp to it,
// everything else truncates toward zero. The one way doubles become integers in this code.
template <class Int>
constexpr Int ToIntChecked(double v) {
    static_assert(std::numeric_limits<Int>::is_integer);
    if (std::isnan(v)) return 0;
    constexpr double lo = static_cast<double>(std::numeric_limits<Int>::min());
    // max() of 64-bit types is not representable; compare against 2^(bits) as a double.
    constexpr double hiExclusive = static_cast<double>(std::numeric_limits<Int>::max()) + 1.0;
    if (v <= lo) return std::numeric_limits<Int>::min();
    if (v >= hiExclusive) return std::numeric_limits<Int>::max();
    return static_cast<Int>(v);
}

// An amount that can be stored: infinities saturate at the largest finite double of their sign,
// NaN reads as 0.
inline double FiniteAmount(double v) {
    if (std::isnan(v)) return 0;
    constexpr double kMax = std::numeric_limits<double>::max();
    return v > kMax ? kMax : (v < -kMax ? -kMax : v);
}

// a + b for economic totals: saturates at the largest finite double instead of overflowing to
// infinity (from which a prestige would make NaN).
inline double SaturatingSum(double a, double b) { return FiniteAmount(a + b); }

inline int32_t SaturatingAdd(int32_t a, int32_t b) {
    int64_t r = static_cast<int64_t>(a) + b;
    if (r > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (r < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(r);
}

inline int32_t SaturatingSub(int32_t a, int32_t b) {
    int64_t r = static_cast<int64_t>(a) - b;
    if (r > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (r < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(r);
}

inline int64_t SaturatingAdd64(int64_t a, int64_t b) {
    int64_t r;
    if (__builtin_add_overflow(a, b, &r)) return b > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
    return r;
}

inline int64_t SaturatingSub64(int64_t a, int64_t b) {
    int64_t r;
    if (__builtin_sub_overflow(a, b, &r)) return b < 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
    return r;
}

}  // namespace engine
