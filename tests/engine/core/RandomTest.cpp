/*
 * Checks the random number source: integer ranges leave out their upper end, float ranges include
 * both, and equal seeds give equal sequences. The seeds are fixed, so a failure repeats on every
 * run. Range ends are chosen where arithmetic is fragile, such as the limits of int and floats
 * that have no exact binary form.
 */
#include "engine/core/Random.h"

#include <climits>
#include <gtest/gtest.h>
#include <random>
#include <set>

TEST(RandomTest, IntegerRangeExcludesItsUpperBound) {
    struct Case {
        int min;
        int maxExclusive;
    };
    // The cases cover a range across zero, one with the single outcome 7, and one whose four
    // outcomes end just below INT_MAX.
    for (const Case range : {Case{0, 60}, Case{-3, 2}, Case{7, 8}, Case{INT_MAX - 4, INT_MAX}}) {
        Random random(5);
        std::set<int> seen;
        // With at most 60 outcomes, 20000 draws give about 333 to each, so a value never seen
        // points to a faulty range and not to bad luck.
        for (int i = 0; i < 20000; ++i) {
            const int value = random.Range(range.min, range.maxExclusive);
            ASSERT_GE(value, range.min);
            ASSERT_LT(value, range.maxExclusive);
            seen.insert(value);
        }
        EXPECT_EQ(seen.size(), static_cast<std::size_t>(range.maxExclusive - range.min))
            << "every outcome from " << range.min << " to " << range.maxExclusive - 1 << " is drawn";
    }
}

TEST(RandomTest, EmptyIntegerRangeGivesItsMinimum) {
    Random random(3);
    EXPECT_EQ(random.Range(4, 4), 4);
    // A reversed integer range counts as empty and gives its first argument, even though that is
    // the larger one.
    EXPECT_EQ(random.Range(9, 2), 9);
}

TEST(RandomTest, FullIntegerRangeDoesNotOverflow) {
    Random random(11);
    bool negative = false;
    bool positive = false;
    for (int i = 0; i < 1000; ++i) {
        // The width of this range is 2^32 - 1, which does not fit in an int, so a plain signed
        // subtraction would overflow.
        const int value = random.Range(INT_MIN, INT_MAX);
        ASSERT_LT(value, INT_MAX);
        negative = negative || value < 0;
        positive = positive || value > 0;
    }
    EXPECT_TRUE(negative && positive);
}

TEST(RandomTest, SameSeedSameDraws) {
    Random first(42);
    Random second(7);
    second.Seed(42);
    for (int i = 0; i < 100; ++i) {
        ASSERT_EQ(first.Range(0, 1000), second.Range(0, 1000));
        // Mixing integer and float draws also shows that both kinds advance the two generators in
        // step.
        ASSERT_EQ(first.Range(-1.0f, 1.0f), second.Range(-1.0f, 1.0f));
    }
}

// Both ends of a float range come out exactly. The draws that land on them are rare (one in 2^24
// each), so the test finds them in the generator's stream and replays up to them; this seed's
// stream reaches both within half a million draws.
TEST(RandomTest, FloatRangeReachesBothEndsExactly) {
    constexpr unsigned seed = 1836;
    std::mt19937 stream(seed);
    long long lowest = -1;
    long long highest = -1;
    for (long long index = 0; lowest < 0 || highest < 0; ++index) {
        // Keeps the upper 24 of the 32 bits: all zeros should give min and all ones max. Using the
        // index for the replay relies on a float draw taking exactly one number from the
        // generator.
        const auto top = stream() >> 8;
        if (top == 0 && lowest < 0) {
            lowest = index;
        }
        if (top == 0xFFFFFF && highest < 0) {
            highest = index;
        }
    }
    constexpr float min = -3.7f;
    constexpr float max = 7.3f;
    Random random(seed);
    bool sawMin = false;
    bool sawMax = false;
    for (long long index = 0; index <= std::max(lowest, highest); ++index) {
        const float value = random.Range(min, max);
        ASSERT_GE(value, min);
        ASSERT_LE(value, max);
        // The end must appear at the very draw predicted, so a hit elsewhere does not count.
        sawMin = sawMin || (index == lowest && value == min);
        sawMax = sawMax || (index == highest && value == max);
    }
    EXPECT_TRUE(sawMin);
    EXPECT_TRUE(sawMax);
}

TEST(RandomTest, FloatRangeStaysInsideForAnyOrderOfEnds) {
    Random random(1);
    for (int i = 0; i < 10000; ++i) {
        const float up = random.Range(0.1f, 0.3f);
        ASSERT_GE(up, 0.1f);
        ASSERT_LE(up, 0.3f);
        // Unlike the integer form, a float range with its ends swapped still draws from between
        // them.
        const float down = random.Range(5.0f, -5.0f);
        ASSERT_GE(down, -5.0f);
        ASSERT_LE(down, 5.0f);
    }
    EXPECT_EQ(random.Range(2.5f, 2.5f), 2.5f);
}
