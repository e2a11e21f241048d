/*
 * Checks easing curves through Ease, which takes time, start, change and duration plus a family
 * and a shape, and through some of the families' own functions. The first two tests sweep the
 * table of spans, one for the end values and one for points in between. The others use fixed
 * arguments for unknown selectors, exact exponential ends and extra parameters. Only constant
 * tables are shared, so the tests can run in any order.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "app/EasingHelper.h"

using namespace qv;
using Easing = EasingHelper::Easing;
using Shape = EasingHelper::EasingType;

namespace {

// Written out by hand: a family left out here is skipped by the end-value sweep without any
// failure.
constexpr Easing AllFamilies[] = {
    Easing::Linear, Easing::Back,  Easing::Bounce, Easing::Circ,  Easing::Cubic, Easing::Elastic,
    Easing::Expo,   Easing::Quad,  Easing::Quart,  Easing::Quint, Easing::Sine,
};
constexpr Shape AllShapes[] = {Shape::In, Shape::Out, Shape::InOut};

// Start, change and duration other than 0, 1, 1, so that a mix-up of b, c and d shows.
struct Span { float b, c, d; };
// The second span falls from 10 to 6, and the third climbs from -3 to 247 in less than one time
// unit, so a lost sign or a missing division by the duration moves the result.
constexpr Span Spans[] = {{0, 1, 1}, {10, -4, 2}, {-3, 250, 0.75f}};

}  // namespace

TEST(EasingHelper, EveryCurveRunsFromStartToEnd) {
    for (auto family : AllFamilies)
        for (auto shape : AllShapes)
            for (const auto& s : Spans) {
                SCOPED_TRACE(testing::Message() << "family " << int(family) << " shape " << int(shape) << " span "
                                                << s.b << "," << s.c << "," << s.d);
                float start = EasingHelper::All::Ease(0, s.b, s.c, s.d, family, shape);
                float end = EasingHelper::All::Ease(s.d, s.b, s.c, s.d, family, shape);
                // These two must hit their ends exactly. A bare 2^-10 term would leave Expo's In
                // about 0.24 above its start on the span with change 250, far more than rounding;
                // the other families get room for rounding only.
                if (family == Easing::Elastic || family == Easing::Expo) {
                    EXPECT_EQ(start, s.b);
                    EXPECT_EQ(end, s.b + s.c);
                } else {
                    float tolerance = std::fabs(s.c) * 1e-6f + 1e-6f;
                    EXPECT_NEAR(start, s.b, tolerance);
                    EXPECT_NEAR(end, s.b + s.c, tolerance);
                }
            }
}

TEST(EasingHelper, ValuesBetweenTheEnds) {
    // Expected values worked out from the closed forms with b = 0, c = 1, d = 1, then scaled to each span.
    struct Case { Easing family; Shape shape; float u; double expected; };
    // The Bounce Out points 0.2, 0.5, 0.8 and 0.95 fall in the four arcs of that curve, split at
    // 1/2.75, 2/2.75 and 2.5/2.75. InOut points on both sides of 0.5 reach both halves: Quad gives
    // 2 * 0.25^2 = 0.125 in the first and 1 - 0.125 = 0.875 in the second. Back expects values
    // below 0 and above 1, so clamping the result would fail here.
    constexpr Case cases[] = {
        {Easing::Linear, Shape::InOut, 0.25f, 0.25},
        {Easing::Quad, Shape::In, 0.25f, 0.0625},      {Easing::Quad, Shape::Out, 0.25f, 0.4375},
        {Easing::Quad, Shape::InOut, 0.25f, 0.125},    {Easing::Quad, Shape::InOut, 0.75f, 0.875},
        {Easing::Cubic, Shape::In, 0.25f, 0.015625},   {Easing::Cubic, Shape::Out, 0.25f, 0.578125},
        {Easing::Cubic, Shape::InOut, 0.25f, 0.0625},  {Easing::Cubic, Shape::InOut, 0.75f, 0.9375},
        {Easing::Quart, Shape::In, 0.25f, 0.00390625}, {Easing::Quart, Shape::Out, 0.25f, 0.68359375},
        {Easing::Quart, Shape::InOut, 0.25f, 0.03125}, {Easing::Quart, Shape::InOut, 0.75f, 0.96875},
        {Easing::Quint, Shape::In, 0.25f, 0.0009765625}, {Easing::Quint, Shape::Out, 0.25f, 0.7626953125},
        {Easing::Quint, Shape::InOut, 0.25f, 0.015625},  {Easing::Quint, Shape::InOut, 0.75f, 0.984375},
        {Easing::Sine, Shape::In, 0.5f, 0.29289321881}, {Easing::Sine, Shape::Out, 0.5f, 0.70710678119},
        {Easing::Sine, Shape::InOut, 0.25f, 0.14644660941},
        {Easing::Expo, Shape::In, 0.5f, 0.03125},      {Easing::Expo, Shape::Out, 0.5f, 0.96875},
        {Easing::Expo, Shape::InOut, 0.25f, 0.015625}, {Easing::Expo, Shape::InOut, 0.75f, 0.984375},
        {Easing::Circ, Shape::In, 0.5f, 0.13397459622}, {Easing::Circ, Shape::Out, 0.5f, 0.86602540378},
        {Easing::Circ, Shape::InOut, 0.25f, 0.06698729811}, {Easing::Circ, Shape::InOut, 0.75f, 0.93301270189},
        {Easing::Back, Shape::In, 0.5f, -0.0876975},   {Easing::Back, Shape::Out, 0.5f, 1.0876975},
        {Easing::Back, Shape::InOut, 0.25f, -0.09968184375}, {Easing::Back, Shape::InOut, 0.75f, 1.09968184375},
        {Easing::Elastic, Shape::In, 0.5f, -0.015625}, {Easing::Elastic, Shape::Out, 0.5f, 1.015625},
        {Easing::Elastic, Shape::InOut, 0.25f, 0.01196944442}, {Easing::Elastic, Shape::InOut, 0.75f, 0.98803055558},
        {Easing::Bounce, Shape::Out, 0.5f, 0.765625},  {Easing::Bounce, Shape::In, 0.5f, 0.234375},
        {Easing::Bounce, Shape::Out, 0.2f, 0.3025},    {Easing::Bounce, Shape::Out, 0.8f, 0.94},
        {Easing::Bounce, Shape::Out, 0.95f, 0.98453125},
        {Easing::Bounce, Shape::InOut, 0.25f, 0.1171875}, {Easing::Bounce, Shape::InOut, 0.75f, 0.8828125},
    };
    for (const auto& c : cases)
        for (const auto& s : Spans) {
            // Quad In at u = 0.25 on the span 10, -4, 2 asks for time 0.5 and must give 10 - 4 *
            // 0.0625 = 9.75.
            float got = EasingHelper::All::Ease(c.u * s.d, s.b, s.c, s.d, c.family, c.shape);
            double want = s.b + s.c * c.expected;
            EXPECT_NEAR(got, want, std::fabs(s.c) * 2e-6 + 1e-5)
                << "family " << int(c.family) << " shape " << int(c.shape) << " u " << c.u << " span " << s.b << ","
                << s.c << "," << s.d;
        }
}

TEST(EasingHelper, DispatcherLeavesTheValueForUnknownCurves) {
    struct Case { int family, shape; };
    // Families -1, 0 and 12 and shapes -1, 3 and 99 must all yield the start value 7; a linear
    // curve would give 8.5 here.
    constexpr Case cases[] = {{0, 0}, {0, 2}, {1, 3}, {1, -1}, {12, 0}, {-1, 1}, {5, 99}};
    for (const auto& c : cases)
        EXPECT_EQ(EasingHelper::All::Ease(0.3f, 7.0f, 5.0f, 1.0f, Easing(c.family), Shape(c.shape)), 7.0f)
            << c.family << "/" << c.shape;
}

TEST(EasingHelper, ExpoEndsAreExactWhereTheFormulaIsNot) {
    EXPECT_EQ(EasingHelper::Expo::In(0, 3, 2, 1), 3.0f);  // the formula alone gives 3 + 2 * 2^-10
    EXPECT_EQ(EasingHelper::Expo::Out(1, 3, 2, 1), 5.0f);
    EXPECT_EQ(EasingHelper::Expo::InOut(0, 3, 2, 1), 3.0f);
    EXPECT_EQ(EasingHelper::Expo::InOut(1, 3, 2, 1), 5.0f);
}

TEST(EasingHelper, ExtraParameterFormsMatchTheDefaultsAndHonourTheirArguments) {
    for (float u : {0.1f, 0.3f, 0.5f, 0.8f}) {
        EXPECT_EQ(EasingHelper::Back::In(u, 0, 1, 1, 1.70158f), EasingHelper::Back::In(u, 0, 1, 1));
        EXPECT_EQ(EasingHelper::Back::InOut(u, 0, 1, 1, 1.70158f), EasingHelper::Back::InOut(u, 0, 1, 1));
        // An amplitude of 0.5 is less than the change of 1, and must give the same curve as no
        // amplitude at all.
        EXPECT_EQ(EasingHelper::Elastic::Out(u, 0, 1, 1, 0.5f, 0.3f), EasingHelper::Elastic::Out(u, 0, 1, 1));
        EXPECT_EQ(EasingHelper::Linear::None(u, 2, 3, 1), EasingHelper::Linear::In(u, 2, 3, 1));
    }
    EXPECT_NEAR(EasingHelper::Back::In(0.5f, 0, 1, 1, 0.0f), 0.125f, 1e-7f);  // no overshoot: a cubic
    // An amplitude of 2 with c = 1: phase p / (2 pi) * asin(1/2) = p / 12, and twice the swing.
    float p = 0.4f, u = 0.5f;
    // With these numbers: 2 * 2^-5 = 0.0625, times sin(7 pi / 3) = 0.866, plus 1, about 1.0541.
    double expected = 2 * std::pow(2.0, -10 * u) * std::sin((u - p / 12.0) * 2 * M_PI / p) + 1;
    EXPECT_NEAR(EasingHelper::Elastic::Out(u, 0, 1, 1, 2.0f, p), expected, 1e-6);
}
