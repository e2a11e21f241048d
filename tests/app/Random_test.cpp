/*
 * Checks the seeded generator Random and its wrapper Randomizer against pinned values, range
 * limits and each other. For a given seed the sequence depends only on the number of state steps
 * taken, so two instances are compared by replaying the same calls, and one extra or missing draw
 * shows in what follows. Randomizer must match Random call by call, after a reseed, and when two
 * threads share it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <latch>
#include <thread>
#include <vector>

#include "app/Random.h"
#include "app/Randomizer.h"

using namespace qv;

namespace {

// Expected values come from a separate reference model of the generator, not from this implementation.
struct SeedCase {
    int32_t seed;
    std::array<int32_t, 4> state;
    std::array<int32_t, 5> plain;
    // Drawn after the five plain values on the same generator, so these are its sixth to tenth
    // draws, not a fresh start.
    std::array<int32_t, 5> below100;
};

constexpr SeedCase kSeedCases[] = {
    {0, {-459124067, 1705463506, -1599177168, 1954936785},
     {700341455, 134201358, 507396930, 589739090, 347153175}, {63, 94, 36, 24, 50}},
    {12345, {1398658032, -926290390, -32742980, 308098216},
     {1020236854, 484734167, 914903532, 999648363, 394190525}, {1, 23, 59, 19, 82}},
};

}  // namespace

TEST(Random, SeedGivesPinnedStateAndSequence) {
    for (const auto& c : kSeedCases) {
        SCOPED_TRACE(c.seed);
        Random a(c.seed), b(c.seed);
        EXPECT_EQ(a.State(), c.state);
        EXPECT_EQ(b.State(), c.state);
        for (int32_t v : c.plain) EXPECT_EQ(a.Next(), v);
        for (int32_t v : c.below100) EXPECT_EQ(a.Next(100), v);
    }
}

TEST(Random, ResetReplaysTheSequenceAndPositionSkipsSteps) {
    Random a(7);
    std::vector<int32_t> first;
    for (int i = 0; i < 12; ++i) first.push_back(a.Next(10));
    EXPECT_EQ(first, (std::vector<int32_t>{5, 6, 1, 7, 3, 7, 4, 5, 2, 0, 7, 8}));

    a.Reset(0);
    for (int32_t v : first) EXPECT_EQ(a.Next(10), v);

    Random skipped(7);
    skipped.Reset(3);  // three more state steps than construction
    // Each bounded draw costs one state step, so three skipped steps drop first[0] to first[2],
    // and the first value compared is first[3], which is 7.
    for (size_t i = 3; i < first.size(); ++i) EXPECT_EQ(skipped.Next(10), first[i]);
}

TEST(Random, NegativeSeedIsReplacedByAPlatformSeedInRange) {
    for (int i = 0; i < 20; ++i) {
        Random r(-1);
        EXPECT_GE(r.Seed(), 0);
        EXPECT_LT(r.Seed(), Random::MaxRand);
        // The reported seed must be the one really used: building from it again gives the same
        // state, so such a run can be replayed.
        EXPECT_EQ(Random(r.Seed()).State(), r.State());
    }
}

TEST(Random, NextZeroReturnsZeroAndStillSteps) {
    Random drawn(99), stepped(99), untouched(99);
    EXPECT_EQ(drawn.Next(0), 0);
    stepped.NextState();
    // Matching one raw step shows that a bound of zero costs exactly one step, so later draws stay
    // aligned with those after any other bound.
    EXPECT_EQ(drawn.State(), stepped.State());
    EXPECT_NE(drawn.State(), untouched.State());
}

TEST(Random, DegenerateRangesGiveTheirOnlyValue) {
    Random r(3);
    for (int i = 0; i < 200; ++i) {
        EXPECT_EQ(r.Next(1), 0);
        EXPECT_EQ(r.Next(-40, -39), -40);
        EXPECT_EQ(r.Next(INT_MAX - 1, INT_MAX), INT_MAX - 1);
    }
}

TEST(Random, DrawsStayInTheirRanges) {
    // Half the tempered words are negative: every draw below exercises the sign fix of the remainder.
    Random r(2024);
    bool sawNegativeTemper = false;
    for (int i = 0; i < 20000; ++i) {
        int32_t v = r.Next(7);
        sawNegativeTemper |= r.Temper() < 0;
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 7);
        int32_t w = r.Next(-5, 5);
        ASSERT_GE(w, -5);
        ASSERT_LT(w, 5);
        int32_t p = r.Next();
        ASSERT_GE(p, 0);
        ASSERT_LT(p, Random::MaxRand);
    }
    EXPECT_TRUE(sawNegativeTemper);
}

TEST(Random, PositiveModTakesTheSignFromTheDividendThenFixesIt) {
    struct Case { int32_t v, m, expected; };
    // In C++ -7 % 3 is -1, and adding 3 gives 2, while -6 % 3 is 0 and must stay 0, not become 3.
    // INT_MIN with -1 is a case of its own: the quotient does not fit in 32 bits, so a plain % is
    // undefined.
    constexpr Case cases[] = {
        {7, 3, 1}, {-7, 3, 2}, {-6, 3, 0}, {0, 5, 0}, {-1, 1073741822, 1073741821},
        {INT_MIN, 7, 5}, {INT_MIN, -1, 0}, {INT_MAX, INT_MAX, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(Random::PositiveMod(c.v, c.m), c.expected) << c.v << " mod " << c.m;
}

TEST(Random, SingleConversionReachesOneForTheThirtyLargestDraws) {
    struct Case { int32_t draw; float expected; };
    // That 1 << 29 gives 0.5 puts the divisor at 2^30 in single precision. Floats just below 2^30
    // lie 64 apart, so a draw within 32 of it rounds up to it and the result is exactly 1.0.
    // Callers must not treat 1 as excluded.
    constexpr Case cases[] = {
        {0, 0.0f},
        {1 << 29, 0.5f},
        {Random::MaxRand - 31, 0.99999994f},
        {Random::MaxRand - 30, 1.0f},
        {Random::MaxRand - 1, 1.0f},
    };
    for (const auto& c : cases) EXPECT_EQ(Random::DrawToSingle(c.draw), c.expected) << c.draw;
}

TEST(Randomizer, FacadeFollowsTheGeneratorOneDrawPerCall) {
    Randomizer shared(555);
    Random plain(555);
    for (int i = 0; i < 1000; ++i) {
        ASSERT_EQ(shared.Next(), plain.Next());
        ASSERT_EQ(shared.Next(13), plain.Next(13));
        ASSERT_EQ(shared.Next(-3, 9), plain.Next(-3, 9));
        float f = plain.NextSingle();
        ASSERT_EQ(shared.NextFloat(), f);
        ASSERT_EQ(shared.NextBool(), plain.NextSingle() <= 0.5f);
    }
}

TEST(Randomizer, ReseedRestartsTheSequence) {
    Randomizer r(1);
    r.Reseed(12345);
    EXPECT_EQ(r.Next(), kSeedCases[1].plain[0]);
    r.Next(5);
    r.Reseed(12345);
    EXPECT_EQ(r.Next(), kSeedCases[1].plain[0]);
}

TEST(Randomizer, ConcurrentDrawsAreWholeAndNoneIsLost) {
    // The loading task and the game thread draw at once: together they must see exactly the values one
    // thread would, each once. An unguarded source fails this often, not always; it never passes wrongly.
    constexpr int perThread = 200000;
    Randomizer shared(42);
    std::vector<int32_t> a(perThread), b(perThread);
    // Holds each thread until both have arrived; otherwise one could finish its draws before the
    // other starts.
    std::latch start(2);
    auto draw = [&](std::vector<int32_t>& out) {
        start.arrive_and_wait();
        for (auto& v : out) v = shared.Next();
    };
    std::thread loader(draw, std::ref(a));
    std::thread game(draw, std::ref(b));
    loader.join();
    game.join();

    Random reference(42);
    std::vector<int32_t> expected(2 * perThread);
    for (auto& v : expected) v = reference.Next();
    std::vector<int32_t> got = a;
    got.insert(got.end(), b.begin(), b.end());
    // Scheduling decides which thread gets which value, so only the sorted collections of 400000
    // values can be compared.
    std::sort(got.begin(), got.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_TRUE(got == expected) << "draws were torn, lost or repeated";
}
