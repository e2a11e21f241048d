#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "app/MathHelper.h"

using namespace qv;

TEST(MathHelper, HighestBitOfEveryPositionWhateverTheLowerBits) {
    // Catches a mistyped lookup entry: every index of both tables is reached by some position.
    EXPECT_EQ(MathHelper::HighestBit(0), 0);
    EXPECT_EQ(MathHelper::HighestBitLong(0), 0);
    for (int n = 0; n < 32; ++n) {
        uint32_t bit = 1u << n;
        EXPECT_EQ(MathHelper::HighestBit(bit), n);
        EXPECT_EQ(MathHelper::HighestBit(bit | (bit - 1)), n);
        EXPECT_EQ(MathHelper::HighestBit(bit | 1u), n);
    }
    for (int n = 0; n < 64; ++n) {
        uint64_t bit = 1ULL << n;
        EXPECT_EQ(MathHelper::HighestBitLong(bit), n);
        EXPECT_EQ(MathHelper::HighestBitLong(bit | (bit - 1)), n);
        EXPECT_EQ(MathHelper::HighestBitLong(bit | 1ULL), n);
    }
}

TEST(MathHelper, SetBitCounts) {
    struct Case { uint64_t v; uint64_t bits; };
    constexpr Case cases[] = {
        {0, 0}, {1, 1}, {0x80000000u, 1}, {0xFFFFFFFFu, 32}, {0xF0F0F0F0u, 16}, {0x12345678u, 13},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MathHelper::NumberOfSetBits(uint32_t(c.v)), c.bits) << std::hex << c.v;
        EXPECT_EQ(MathHelper::NumberOfSetBitsLong(c.v << 32 | c.v), 2 * c.bits) << std::hex << c.v;
    }
    EXPECT_EQ(MathHelper::NumberOfSetBitsLong(~0ULL), 64u);
    EXPECT_EQ(MathHelper::NumberOfSetBitsLong(1ULL << 63), 1u);
}

TEST(MathHelper, QuadraticFormula) {
    struct Case { float a, b, c; bool found; float r1, r2; };
    constexpr Case cases[] = {
        {1, -3, 2, true, 2, 1},      // larger root first when a > 0
        {-1, 3, -2, true, 1, 2},
        {1, -4, 4, true, 2, 2},      // discriminant exactly 0
        {2, 0, -8, true, 2, -2},
        {1, 0, 1, false, 0, 0},      // no real root
    };
    for (const auto& c : cases) {
        float r1 = -99, r2 = -99;
        EXPECT_EQ(MathHelper::QuadraticFormula(c.a, c.b, c.c, r1, r2), c.found) << c.a << " " << c.b << " " << c.c;
        EXPECT_EQ(r1, c.r1);
        EXPECT_EQ(r2, c.r2);
    }

    float r1 = 0, r2 = 0;
    EXPECT_FALSE(MathHelper::QuadraticFormula(std::nanf(""), 1, 1, r1, r2));
    EXPECT_EQ(r1, 0.0f);
    EXPECT_EQ(r2, 0.0f);
    // a = 0 divides by zero in single precision rather than failing.
    EXPECT_TRUE(MathHelper::QuadraticFormula(0, 2, 1, r1, r2));
    EXPECT_TRUE(std::isnan(r1));
    EXPECT_TRUE(std::isinf(r2));
}

TEST(MathHelper, ClampKeepsNaNAndTestsMinFirst) {
    EXPECT_EQ(MathHelper::Clamp(5.0f, 0.0f, 1.0f), 1.0f);
    EXPECT_EQ(MathHelper::Clamp(-5.0f, 0.0f, 1.0f), 0.0f);
    EXPECT_EQ(MathHelper::Clamp(0.5f, 0.0f, 1.0f), 0.5f);
    EXPECT_TRUE(std::isnan(MathHelper::Clamp(std::nanf(""), 0.0f, 1.0f)));
    EXPECT_EQ(MathHelper::Clamp(5.0f, 3.0f, 1.0f), 1.0f);  // min > max: the max test wins for large values
    EXPECT_EQ(MathHelper::Clamp(0.0f, 3.0f, 1.0f), 3.0f);
    EXPECT_EQ(MathHelper::Clamp(7, 0, 5), 5);
    EXPECT_EQ(MathHelper::Clamp(-7, 0, 5), 0);
    EXPECT_EQ(MathHelper::Clamp(3, 0, 5), 3);
}

TEST(MathHelper, TrigonometryRoundsTheDoubleResult) {
    EXPECT_EQ(MathHelper::Cos(MathHelper::PI), -1.0f);
    EXPECT_EQ(MathHelper::Sin(MathHelper::PI), float(std::sin(double(MathHelper::PI))));
    EXPECT_EQ(MathHelper::Sqrt(2.0f), 1.41421354f);
    EXPECT_EQ(MathHelper::Atan2(1.0f, 1.0f), 0.785398185f);
    EXPECT_EQ(MathHelper::Acos(-1.0f), MathHelper::PI);
    EXPECT_EQ(MathHelper::Tan(0.0f), 0.0f);
}

TEST(MathHelper, Vector2ToSlice) {
    struct Case { Vector2 d; int32_t slices; int32_t sector; };
    const Case cases[] = {
        {{1, 0}, 4, 0}, {{0, 1}, 4, 1}, {{-1, 0}, 4, 2}, {{0, -1}, 4, 3},
        {{0, 0}, 4, 0},                              // angle 0 counts as 2pi
        {{1, 0}, 0, 0}, {{0, 1}, -3, 0},             // no slices count as one
        {{1, 0.9f}, 8, 1}, {{1, 1.1f}, 8, 1}, {{1, -0.3f}, 8, 0}, {{1, -0.5f}, 8, 7},
        {{-1, -0.0001f}, 2, 1}, {{-1, 0.0001f}, 2, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MathHelper::Vector2ToSlice(c.d, c.slices), c.sector) << c.d.X << "," << c.d.Y << " / " << c.slices;
}

TEST(MathHelper, LastDifferentDigit) {
    struct Case { int32_t a, b, position; };
    constexpr Case cases[] = {
        {123, 124, 1}, {5, 15, 2}, {7, 7, 0}, {1000000000, 0, 10}, {-42, 42, 0}, {99999, 0, 5},
        {12345, 12395, 2}, {std::numeric_limits<int32_t>::min(), 2147483647, 1},
    };
    for (const auto& c : cases) EXPECT_EQ(MathHelper::LastDifferentDigit(c.a, c.b), c.position) << c.a << " " << c.b;
}

// The aim of the special attack: a cone around the aim whose edge may lie across the seam at +-pi.
TEST(MathHelper, WithinAngleWrapsAcrossTheSeam) {
    constexpr float Cone = 0.4f;
    struct Case {
        Vector2 Direction, Aim;
        bool Within;
    };
    const Case cases[] = {
        {{1, 0.1f}, {1, 0}, true},             // just off the aim
        {{1, 1}, {1, 0}, false},               // 45 degrees off: outside
        {{-1, 0.1f}, {-1, -0.1f}, true},       // either side of the seam, 0.2 rad apart
        {{-1, -0.1f}, {-1, 0.1f}, true},
        {{-1, 0.5f}, {-1, -0.5f}, false},      // across the seam but too far apart
        {{1, 0}, {-1, 0}, false},              // straight behind
    };
    for (const Case& c : cases)
        EXPECT_EQ(MathHelper::WithinAngle(c.Direction, c.Aim, Cone), c.Within)
            << c.Direction.X << "," << c.Direction.Y << " aim " << c.Aim.X << "," << c.Aim.Y;
}
