// The random source: range ends, spread and reproducible sequences.
#include "engine/core/random.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <vector>

namespace engine {
namespace {

TEST(RandomTest, IntegerRangeExcludesTheUpperBound) {
    RandomSource random(7);
    std::array<int, 4> counts{};
    for (int i = 0; i < 40000; ++i) {
        const int r = random.Range(-2, 2);
        ASSERT_GE(r, -2);
        ASSERT_LT(r, 2);
        ++counts[static_cast<size_t>(r + 2)];
    }
    // Every value in [-2, 2) comes up about equally often.
    for (int count : counts) EXPECT_NEAR(count, 10000, 500);

    EXPECT_EQ(random.Range(5, 6), 5);
    EXPECT_EQ(random.Range(5, 5), 5);
    EXPECT_EQ(random.Range(5, -3), 5);
    for (int i = 0; i < 1000; ++i) {
        // The widest range must neither overflow nor reach INT_MAX.
        EXPECT_LT(random.Range(INT_MIN, INT_MAX), INT_MAX);
    }
}

TEST(RandomTest, FloatRangesIncludeBothEnds) {
    // The mapping of raw draws reaches both ends exactly...
    EXPECT_EQ(RandomSource::UnitFloat(0), 0.0f);
    EXPECT_EQ(RandomSource::UnitFloat(UINT64_MAX), 1.0f);
    EXPECT_EQ(RandomSource::UnitDouble(0), 0.0);
    EXPECT_EQ(RandomSource::UnitDouble(UINT64_MAX), 1.0);
    // ... and so does the step from [0, 1] onto [min, max], where 0.1 + (0.3 - 0.1) * 1 alone would not.
    EXPECT_EQ(RandomSource::Lerp(0.1f, 0.3f, 1.0f), 0.3f);
    EXPECT_EQ(RandomSource::Lerp(0.1f, 0.3f, 0.0f), 0.1f);
    EXPECT_EQ(RandomSource::Lerp(0.1, 0.7, 1.0), 0.7);
    EXPECT_EQ(RandomSource::Lerp(-4.0, -1.0, 0.0), -4.0);
    EXPECT_EQ(RandomSource::Lerp(3.0f, 1.0f, 1.0f), 1.0f);

    RandomSource random(11);
    double sum = 0;
    for (int i = 0; i < 20000; ++i) {
        const float f = random.Range(0.1f, 0.3f);
        ASSERT_GE(f, 0.1f);
        ASSERT_LE(f, 0.3f);
        const double d = random.Range(-1.0, 1.0);
        ASSERT_GE(d, -1.0);
        ASSERT_LE(d, 1.0);
        const float v = random.Value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        sum += v;
        const float swapped = random.Range(2.0f, 1.0f);
        ASSERT_GE(swapped, 1.0f);
        ASSERT_LE(swapped, 2.0f);
    }
    EXPECT_NEAR(sum / 20000, 0.5, 0.01);
    EXPECT_EQ(random.Range(2.5f, 2.5f), 2.5f);
}

std::vector<double> Draws(RandomSource& random) {
    std::vector<double> out;
    for (int i = 0; i < 50; ++i) {
        out.push_back(random.Range(0, 1000));
        out.push_back(random.Range(0.0f, 10.0f));
        out.push_back(random.Range(-5.0, 5.0));
        out.push_back(random.Value());
    }
    return out;
}

TEST(RandomTest, SameSeedGivesTheSameSequence) {
    RandomSource a(42);
    RandomSource b(42);
    const std::vector<double> first = Draws(a);
    EXPECT_EQ(first, Draws(b));

    RandomSource other(43);
    EXPECT_NE(first, Draws(other));

    // Re-seeding starts the sequence again; the global source behaves like any other.
    a.Seed(42);
    EXPECT_EQ(first, Draws(a));
    Random::Seed(42);
    EXPECT_EQ(first, Draws(Random::Global()));
    Random::Seed(42);
    EXPECT_EQ(Random::Range(0, 1000), first[0]);
}

}  // namespace
}  // namespace engine
