/*
 * Checks the sign, order and range conventions of the curve and vector helpers against tables of
 * hand-computed values. Each test builds its table, calls one static function per row and compares
 * the result; no state is shared between tests.
 */
#include <gtest/gtest.h>

#include <climits>

#include "app/CubicBezier.h"
#include "app/MathHelper.h"
#include "app/PointExtensions.h"
#include "app/Vector2Extensions.h"

using namespace qv;

// At t = 0.25 the weights are 0.421875, 0.421875, 0.140625 and 0.015625 for begin, its control,
// the end's control and end, so row five gives X = 0.421875 + 3 * 0.140625 + 4 * 0.015625 =
// 0.90625.
TEST(CubicBezier, SampleWeighsTheFourPointsInArgumentOrder) {
    struct Case { float t; Vector2 begin, beginControl, end, endControl, expected; };
    const Case cases[] = {
        {0.5f, {0, 0}, {0, 0}, {1, 0}, {0, 1}, {0.125f, 0.375f}},  // end weighs t^3, its control 3(1-t)t^2
        {0.5f, {0, 0}, {0, 1}, {0, 0}, {0, 0}, {0, 0.375f}},
        {0.0f, {3, 4}, {9, 9}, {-2, 7}, {9, 9}, {3, 4}},
        {1.0f, {3, 4}, {9, 9}, {-2, 7}, {9, 9}, {-2, 7}},
        {0.25f, {0, 0}, {1, 1}, {4, 0}, {3, 1}, {0.90625f, 0.5625f}},
        {2.0f, {0, 0}, {0, 0}, {1, 0}, {0, 1}, {8, -12}},            // not clamped
    };
    for (const auto& c : cases) {
        Vector2 got = CubicBezier::Sample(c.t, c.begin, c.beginControl, c.end, c.endControl);
        EXPECT_NEAR(got.X, c.expected.X, 1e-6f) << "t " << c.t;
        EXPECT_NEAR(got.Y, c.expected.Y, 1e-6f) << "t " << c.t;
    }
}

// With Y growing downwards, a positive angle takes +X to +Y, which looks clockwise on screen.
TEST(Vector2Extensions, RotateTurnsClockwiseOnTheCanvas) {
    struct Case { Vector2 v; float angle; Vector2 expected; };
    const Case cases[] = {
        {{1, 0}, MathHelper::PI / 2, {0, 1}},
        {{0, 1}, MathHelper::PI / 2, {-1, 0}},
        {{1, 0}, MathHelper::PI, {-1, 0}},
        {{2, 0}, -MathHelper::PI / 2, {0, -2}},
        {{3, 4}, 0, {3, 4}},
        {{1, 1}, MathHelper::PI / 4, {0, 1.41421356f}},
    };
    for (const auto& c : cases) {
        Vector2 got = Vector2Extensions::Rotate(c.v, c.angle);
        EXPECT_NEAR(got.X, c.expected.X, 1e-6f) << c.v.X << "," << c.v.Y << " by " << c.angle;
        EXPECT_NEAR(got.Y, c.expected.Y, 1e-6f) << c.v.X << "," << c.v.Y << " by " << c.angle;
    }
}

// The expected sign is that of a.Y * b.X - a.X * b.Y, the reverse of the usual one: (2,3) and
// (4,5) give 12 - 10 = 2.
TEST(Vector2Extensions, CrossProductHasTheGamesSign) {
    struct Case { Vector2 a, b; float expected; };
    const Case cases[] = {
        {{1, 0}, {0, 1}, -1}, {{0, 1}, {1, 0}, 1}, {{2, 3}, {4, 5}, 2}, {{2, 3}, {4, 6}, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(Vector2Extensions::CrossProduct(c.a, c.b), c.expected);
}

TEST(PointExtensions, MultiplyBothCoordinates) {
    struct Case { Point v; int m; Point expected; };
    const Case cases[] = {
        {{3, -4}, 5, {15, -20}}, {{3, -4}, 0, {0, 0}}, {{3, -4}, -2, {-6, 8}},
        {{0x40000000, 1}, 2, {INT_MIN, 2}},  // wraps like the 32-bit hardware product
    };
    for (const auto& c : cases) EXPECT_EQ(PointExtensions::Multiply(c.v, c.m), c.expected);
}
