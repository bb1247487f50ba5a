// The seedable random source.
#include "engine/core/random.h"

#include <algorithm>

namespace engine {
namespace {
template <class T>
T LerpBetween(T min, T max, T t) {
    if (t >= 1) return max;  // min + (max - min) * 1 can fall one step short of max
    T r = min + (max - min) * t;
    // Rounding may also step just past an end; keep the result between the bounds.
    const T lo = std::min(min, max);
    const T hi = std::max(min, max);
    if (r < lo) r = lo;
    if (r > hi) r = hi;
    return r;
}
}  // namespace

RandomSource::RandomSource() {
    std::random_device entropy;
    engine_.seed((static_cast<uint64_t>(entropy()) << 32) ^ entropy());
}

RandomSource& Random::Global() {
    static RandomSource instance;
    return instance;
}

float RandomSource::UnitFloat(uint64_t bits) {
    // The top 24 bits spread over [0, 1] with both ends reachable: k / (2^24 - 1).
    constexpr uint32_t kMax = (1u << 24) - 1;
    return static_cast<float>(static_cast<uint32_t>(bits >> 40)) / static_cast<float>(kMax);
}

double RandomSource::UnitDouble(uint64_t bits) {
    // The top 53 bits, likewise.
    constexpr uint64_t kMax = (uint64_t{1} << 53) - 1;
    return static_cast<double>(bits >> 11) / static_cast<double>(kMax);
}

float RandomSource::Lerp(float min, float max, float t) { return LerpBetween(min, max, t); }
double RandomSource::Lerp(double min, double max, double t) { return LerpBetween(min, max, t); }

float RandomSource::Value() { return UnitFloat(Next()); }

int RandomSource::Range(int min, int max) {
    if (max <= min) return min;
    // Unbiased draw in [0, span): reject the top partial block of the 64-bit range.
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
    const uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    uint64_t r = Next();
    while (r >= limit) r = Next();
    return static_cast<int>(static_cast<int64_t>(min) + static_cast<int64_t>(r % span));
}

float RandomSource::Range(float min, float max) { return Lerp(min, max, Value()); }

double RandomSource::Range(double min, double max) { return Lerp(min, max, UnitDouble(Next())); }

}  // namespace engine
