// The seedable random source: the game's global one (Random) and independent ones (RandomSource).
#pragma once

#include <cstdint>
#include <random>

namespace engine {

// Uniform draws from a 64-bit Mersenne Twister. Integer ranges exclude the upper bound, float ranges
// include both ends. The draws are computed here rather than by the standard distributions, whose
// output differs between standard libraries, so a seed gives the same game everywhere.
// Not thread-safe: the game draws on its main thread.
class RandomSource {
public:
    // Seeded from the operating system's entropy.
    RandomSource();
    explicit RandomSource(uint64_t seed) : engine_(seed) {}

    void Seed(uint64_t seed) { engine_.seed(seed); }

    // Uniform in [0, 1], both ends included.
    float Value();
    // Uniform in [min, max): max is never returned; min when max <= min.
    int Range(int min, int max);
    // Uniform in [min, max], both ends included (also when min > max: the result lies between them).
    float Range(float min, float max);
    double Range(double min, double max);

    // The raw 64-bit draw.
    uint64_t Next() { return engine_(); }

    // How draws become ranges (public so that the ends can be checked without luck):
    // a raw draw onto [0, 1], where 0 gives 0 and all bits set give 1 ...
    static float UnitFloat(uint64_t bits);
    static double UnitDouble(uint64_t bits);
    // ... and the point at t in [0, 1] from min to max: t = 0 gives min and t = 1 gives max exactly.
    static float Lerp(float min, float max, float t);
    static double Lerp(double min, double max, double t);

private:
    std::mt19937_64 engine_;
};

// The game's one source. The program seeds it from --seed; otherwise it starts from entropy.
class Random {
public:
    Random() = delete;

    static RandomSource& Global();
    static void Seed(uint64_t seed) { Global().Seed(seed); }
    static float Value() { return Global().Value(); }
    static int Range(int min, int max) { return Global().Range(min, max); }
    static float Range(float min, float max) { return Global().Range(min, max); }
    static double Range(double min, double max) { return Global().Range(min, max); }
};

}  // namespace engine
