/*
 * Pins what callers may rely on from the generator: integer draws leave out the upper end, float
 * draws include both, and a seed fixes the whole sequence. Fixed seeds make the sampling checks
 * repeat exactly, so they cannot fail by chance from one run to the next.
 */
#include "platform/Random.hpp"

#include <gtest/gtest.h>

#include <set>

using reef::Random;

TEST(Random, IntRangesExcludeTheUpperEndAndReachEveryOtherValue) {
    Random r(42);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        int v = r.range(-2, 3);
        ASSERT_GE(v, -2);
        ASSERT_LT(v, 3) << "the upper end is excluded";
        seen.insert(v);
    }
    EXPECT_EQ(seen, (std::set<int>{-2, -1, 0, 1, 2}));
    EXPECT_EQ(r.range(5, 5), 5) << "an empty range answers its lower end";
    EXPECT_EQ(r.range(5, 1), 5);
    for (int i = 0; i < 100; ++i)
        ASSERT_LT(r.index(3), 3u);
}

TEST(Random, FloatRangesIncludeBothEnds) {
    Random r(7);
    // Both start outside the range on the wrong side, so the first draw replaces them.
    float lo = 10, hi = -10;
    for (int i = 0; i < 20000; ++i) {
        float v = r.range(-1.5f, 2.5f);
        ASSERT_GE(v, -1.5f);
        ASSERT_LE(v, 2.5f);
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    EXPECT_LT(lo, -1.49f) << "the draws spread to the lower end";
    EXPECT_GT(hi, 2.49f) << "and to the upper end";
    EXPECT_EQ(r.range(2.0f, 2.0f), 2.0f) << "a range of one value gives that value, both ends included";
    for (int i = 0; i < 1000; ++i) {
        float v = r.value();
        ASSERT_TRUE(v >= 0 && v <= 1);
    }
}

TEST(Random, TheSameSeedGivesTheSameSequence) {
    Random a(2026), b(2026), c(2027);
    bool differs = false;
    for (int i = 0; i < 100; ++i) {
        float fa = a.range(0.0f, 1.0f);
        int ia = a.range(0, 1000);
        ASSERT_EQ(fa, b.range(0.0f, 1.0f));
        ASSERT_EQ(ia, b.range(0, 1000));
        differs = differs || c.range(0.0f, 1.0f) != fa;
        // The draw is thrown away; it keeps c on the same pattern of calls as a and b, so draw i
        // is compared with draw i.
        c.range(0, 1000);
    }
    EXPECT_TRUE(differs) << "another seed gives another sequence";
    a.reseed(5);
    b.reseed(5);
    EXPECT_EQ(a.next(), b.next()) << "reseeding restarts the sequence";
    // Recorded numbers: a change of the generator or of its mappings would change every recorded game
    // on every platform.
    Random fixed(1);
    // Each call moves the generator on, so these three values hold only in this order.
    EXPECT_EQ(fixed.next(), 3019024837u);
    EXPECT_EQ(fixed.range(0, 100), 52);
    EXPECT_FLOAT_EQ(fixed.range(0.0f, 10.0f), 8.61410522f);
}
