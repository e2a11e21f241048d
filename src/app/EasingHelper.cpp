/*
 * Turns a time within a tween into its eased value, for eleven families of curves in In, Out and
 * InOut form. A caller either names a curve directly or goes through All::Ease, which finds it in
 * the Families table by two enum values. The elastic overloads differ only in amplitude, phase and
 * period and share three functions; the bounces all derive from Bounce::Out. Nothing keeps state
 * between calls. The time is not clamped, and d must not be zero, since the curves divide by it.
 */
#include "app/EasingHelper.h"

#include <cmath>

namespace qv {

namespace {

constexpr float Pi = 3.1415927f;
constexpr float TwoPi = 6.2831855f;
constexpr float BackOvershoot = 1.70158f;
constexpr float BackInOutFactor = 1.525f;

float Pow2(float x) { return static_cast<float>(std::pow(2.0, static_cast<double>(x))); }
float SqrtD(float x) { return static_cast<float>(std::sqrt(static_cast<double>(x))); }
float SinD(float x) { return static_cast<float>(std::sin(static_cast<double>(x))); }
float CosD(float x) { return static_cast<float>(std::cos(static_cast<double>(x))); }
float AsinD(float x) { return static_cast<float>(std::asin(static_cast<double>(x))); }

// Amplitude and phase of an elastic curve: the amplitude is never below |c|.
struct ElasticShape { float amplitude, phase; };
ElasticShape ShapeOf(float c, float a, float p) {
    // A smaller a would push c / a outside asin's range of -1 to 1 and give NaN. With c itself as
    // the amplitude the ratio is 1, whose arcsine is a quarter turn, hence p / 4.
    if (a < std::fabs(c)) return {c, p / 4.0f};
    // The phase is the shift at which the wave equals c, so that the curve meets its end values.
    // With c = 10, a = 20 and p = 6, asin(0.5) is a twelfth of a turn and the phase is 0.5.
    return {a, p / TwoPi * AsinD(c / a)};
}

}  // namespace

using E = EasingHelper;

float E::Linear::None(float t, float b, float c, float d) { return c * t / d + b; }
float E::Linear::In(float t, float b, float c, float d) { return c * t / d + b; }
float E::Linear::Out(float t, float b, float c, float d) { return c * t / d + b; }
float E::Linear::InOut(float t, float b, float c, float d) { return c * t / d + b; }

float E::Quad::In(float t, float b, float c, float d) {
    float u = t / d;
    return c * u * u + b;
}
float E::Quad::Out(float t, float b, float c, float d) {
    float u = t / d;
    return -c * u * (u - 2.0f) + b;
}
float E::Quad::InOut(float t, float b, float c, float d) {
    // v runs from 0 to 2, so 1 is the middle of the tween; the other InOut curves with a v split
    // the same way.
    float v = t / (d / 2.0f);
    if (v < 1.0f) return c / 2.0f * v * v + b;
    // Here w runs from 0 to 1, not from -1 to 0 as in the higher powers: the bracket goes from -1
    // to -2, the value from c / 2 to c.
    float w = v - 1.0f;
    return -c / 2.0f * (w * (w - 2.0f) - 1.0f) + b;
}

float E::Cubic::In(float t, float b, float c, float d) {
    float u = t / d;
    return c * u * u * u + b;
}
float E::Cubic::Out(float t, float b, float c, float d) {
    // w runs from -1 to 0, and an odd power keeps its sign, so adding 1 gives 0 to 1.
    float w = t / d - 1.0f;
    return c * (w * w * w + 1.0f) + b;
}
float E::Cubic::InOut(float t, float b, float c, float d) {
    float v = t / (d / 2.0f);
    if (v < 1.0f) return c / 2.0f * v * v * v + b;
    float w = v - 2.0f;
    return c / 2.0f * (w * w * w + 2.0f) + b;
}

float E::Quart::In(float t, float b, float c, float d) {
    float u = t / d;
    return c * u * u * u * u + b;
}
float E::Quart::Out(float t, float b, float c, float d) {
    float w = t / d - 1.0f;
    // An even power loses the sign of w and falls from 1 to 0, hence the negated c and the - 1.
    // Halfway, w is -0.5 and the result is 0.9375 c + b.
    return -c * (w * w * w * w - 1.0f) + b;
}
float E::Quart::InOut(float t, float b, float c, float d) {
    float v = t / (d / 2.0f);
    if (v < 1.0f) return c / 2.0f * v * v * v * v + b;
    float w = v - 2.0f;
    return -c / 2.0f * (w * w * w * w - 2.0f) + b;
}

float E::Quint::In(float t, float b, float c, float d) {
    float u = t / d;
    return c * u * u * u * u * u + b;
}
float E::Quint::Out(float t, float b, float c, float d) {
    float w = t / d - 1.0f;
    return c * (w * w * w * w * w + 1.0f) + b;
}
float E::Quint::InOut(float t, float b, float c, float d) {
    float v = t / (d / 2.0f);
    if (v < 1.0f) return c / 2.0f * v * v * v * v * v + b;
    float w = v - 2.0f;
    return c / 2.0f * (w * w * w * w * w + 2.0f) + b;
}

float E::Sine::In(float t, float b, float c, float d) { return -c * CosD(t / d * (Pi / 2.0f)) + c + b; }
float E::Sine::Out(float t, float b, float c, float d) { return c * SinD(t / d * (Pi / 2.0f)) + b; }
float E::Sine::InOut(float t, float b, float c, float d) { return -c / 2.0f * (CosD(Pi * (t / d)) - 1.0f) + b; }

float E::Expo::In(float t, float b, float c, float d) {
    if (t == 0.0f) return b;
    return c * Pow2(10.0f * (t / d - 1.0f)) + b;
}
float E::Expo::Out(float t, float b, float c, float d) {
    if (t == d) return b + c;
    return c * (1.0f - Pow2(-10.0f * t / d)) + b;
}
float E::Expo::InOut(float t, float b, float c, float d) {
    if (t == 0.0f) return b;
    if (t == d) return b + c;
    float v = t / (d / 2.0f);
    // Both halves give c / 2 at v = 1, where the power is 1, so the curve has no jump there.
    if (v < 1.0f) return c / 2.0f * Pow2(10.0f * (v - 1.0f)) + b;
    return c / 2.0f * (2.0f - Pow2(-10.0f * (v - 1.0f))) + b;
}

float E::Circ::In(float t, float b, float c, float d) {
    float u = t / d;
    // t must stay within 0 to d: past d the root's argument turns negative and the result is NaN.
    return -c * (SqrtD(1.0f - u * u) - 1.0f) + b;
}
float E::Circ::Out(float t, float b, float c, float d) {
    float w = t / d - 1.0f;
    return c * SqrtD(1.0f - w * w) + b;
}
float E::Circ::InOut(float t, float b, float c, float d) {
    float v = t / (d / 2.0f);
    if (v < 1.0f) return -c / 2.0f * (SqrtD(1.0f - v * v) - 1.0f) + b;
    float w = v - 2.0f;
    return c / 2.0f * (SqrtD(1.0f - w * w) + 1.0f) + b;
}

float E::Back::In(float t, float b, float c, float d) { return In(t, b, c, d, BackOvershoot); }
float E::Back::Out(float t, float b, float c, float d) { return Out(t, b, c, d, BackOvershoot); }
float E::Back::InOut(float t, float b, float c, float d) { return InOut(t, b, c, d, BackOvershoot); }
float E::Back::In(float t, float b, float c, float d, float s) {
    float u = t / d;
    // Negative while u is below s / (s + 1), about 0.63 by default; the lowest point is about a
    // tenth of c before b.
    return c * u * u * ((s + 1.0f) * u - s) + b;
}
float E::Back::Out(float t, float b, float c, float d, float s) {
    float w = t / d - 1.0f;
    return c * (w * w * ((s + 1.0f) * w + s) + 1.0f) + b;
}
float E::Back::InOut(float t, float b, float c, float d, float s) {
    // Each half covers only c / 2, so the larger k brings the default overshoot back to about a
    // tenth of the whole c.
    float k = s * BackInOutFactor;  // 2.5949094 for the default overshoot
    float v = t / (d / 2.0f);
    if (v < 1.0f) return c / 2.0f * (v * v * ((k + 1.0f) * v - k)) + b;
    float w = v - 2.0f;
    return c / 2.0f * (w * w * ((k + 1.0f) * w + k) + 2.0f) + b;
}

namespace {

// The elastic curves for a given amplitude, phase q and period p.
float ElasticIn(float t, float b, float c, float d, ElasticShape s, float p) {
    // At the start the formula would leave a remainder scaled by 2^-10, so b is returned directly.
    if (t == 0.0f) return b;
    float u = t / d;
    if (u == 1.0f) return b + c;
    float w = u - 1.0f;
    // w rises from -1 to 0 while the power grows to 1. At w = 0 the sine is -c / amplitude, which
    // brings the value to b + c.
    return -(s.amplitude * Pow2(10.0f * w) * SinD((w * d - s.phase) * TwoPi / p)) + b;
}
float ElasticOut(float t, float b, float c, float d, ElasticShape s, float p) {
    if (t == 0.0f) return b;
    float u = t / d;
    if (u == 1.0f) return b + c;
    return s.amplitude * Pow2(-10.0f * u) * SinD((u * d - s.phase) * TwoPi / p) + c + b;
}
float ElasticInOut(float t, float b, float c, float d, ElasticShape s, float p) {
    if (t == 0.0f) return b;
    float v = t / (d / 2.0f);
    if (v == 2.0f) return b + c;
    float w = v - 1.0f;
    // w * d equals 2t - d, so a period p passes in p / 2 of real time. In the middle the wave is
    // -c / amplitude, and both branches give c / 2 + b.
    float wave = SinD((w * d - s.phase) * TwoPi / p);
    if (v < 1.0f) return -0.5f * (s.amplitude * Pow2(10.0f * w) * wave) + b;
    return s.amplitude * Pow2(-10.0f * w) * wave * 0.5f + c + b;
}

}  // namespace

float E::Elastic::In(float t, float b, float c, float d) {
    float p = d * 0.3f;
    return ElasticIn(t, b, c, d, {c, p / 4.0f}, p);
}
float E::Elastic::Out(float t, float b, float c, float d) {
    float p = d * 0.3f;
    return ElasticOut(t, b, c, d, {c, p / 4.0f}, p);
}
float E::Elastic::InOut(float t, float b, float c, float d) {
    float p = d * (0.3f * 1.5f);
    return ElasticInOut(t, b, c, d, {c, p / 4.0f}, p);
}
// p is in the same unit as t and d, does not scale with d, and must not be zero, as the sine's
// argument is divided by it.
float E::Elastic::In(float t, float b, float c, float d, float a, float p) {
    return ElasticIn(t, b, c, d, ShapeOf(c, a, p), p);
}
float E::Elastic::Out(float t, float b, float c, float d, float a, float p) {
    return ElasticOut(t, b, c, d, ShapeOf(c, a, p), p);
}
float E::Elastic::InOut(float t, float b, float c, float d, float a, float p) {
    return ElasticInOut(t, b, c, d, ShapeOf(c, a, p), p);
}

// Out run backwards and turned over. It gets 0 as its start value so that b is added only once.
float E::Bounce::In(float t, float b, float c, float d) { return c - Out(d - t, 0.0f, c, d) + b; }
float E::Bounce::Out(float t, float b, float c, float d) {
    constexpr float k = 7.5625f;
    float u = t / d;
    // k is 2.75 squared, so this first arc reaches c at u = 1 / 2.75.
    if (u < 1.0f / 2.75f) return c * (k * u * u) + b;
    if (u < 2.0f / 2.75f) {
        // Centres u on the second arc. At either edge it is 0.5 / 2.75 from the centre, so k * u *
        // u is 0.25 and, with 0.75, meets its neighbours at c.
        u -= 1.5f / 2.75f;
        return c * (k * u * u + 0.75f) + b;
    }
    if (u < 2.5f / 2.75f) {
        u -= 2.25f / 2.75f;
        return c * (k * u * u + 0.9375f) + b;
    }
    // The last arc is 0.125 / 2.75 wide on each side: 0.015625 + 0.984375 makes 1, so the curve
    // ends at b + c.
    u -= 2.625f / 2.75f;
    return c * (k * u * u + 0.984375f) + b;
}
float E::Bounce::InOut(float t, float b, float c, float d) {
    // Each half runs a full curve at double speed and half height; the second starts from c / 2.
    if (t < d / 2.0f) return In(t * 2.0f, 0.0f, c, d) * 0.5f + b;
    return Out(t * 2.0f - d, 0.0f, c, d) * 0.5f + c * 0.5f + b;
}

namespace {

using Curve = float (*)(float, float, float, float);
// The Curve type also selects the four-argument overloads of Back and Elastic, so the table uses
// their default shapes.
struct Family { Curve in, out, inOut; };

// Rows in the order of EasingHelper::Easing, from Linear (1) to Sine (11).
constexpr Family Families[] = {
    {E::Linear::In, E::Linear::Out, E::Linear::InOut}, {E::Back::In, E::Back::Out, E::Back::InOut},
    {E::Bounce::In, E::Bounce::Out, E::Bounce::InOut}, {E::Circ::In, E::Circ::Out, E::Circ::InOut},
    {E::Cubic::In, E::Cubic::Out, E::Cubic::InOut},    {E::Elastic::In, E::Elastic::Out, E::Elastic::InOut},
    {E::Expo::In, E::Expo::Out, E::Expo::InOut},       {E::Quad::In, E::Quad::Out, E::Quad::InOut},
    {E::Quart::In, E::Quart::Out, E::Quart::InOut},    {E::Quint::In, E::Quint::Out, E::Quint::InOut},
    {E::Sine::In, E::Sine::Out, E::Sine::InOut},
};

}  // namespace

float E::All::Ease(float time, float initialValue, float diff, float totalTime, Easing easing,
                   EasingType easingType) {
    // Both values come from the boss catalog: anything outside the known ones leaves the value still.
    auto family = static_cast<int32_t>(easing);
    // Must come before the lookup, and the 11 must follow the number of rows in Families.
    if (family < 1 || family > 11) return initialValue;
    // Easing counts from 1 and the rows from 0: Cubic is 5 and takes row 4.
    const Family& f = Families[family - 1];
    switch (easingType) {
        case EasingType::In: return f.in(time, initialValue, diff, totalTime);
        case EasingType::Out: return f.out(time, initialValue, diff, totalTime);
        case EasingType::InOut: return f.inOut(time, initialValue, diff, totalTime);
    }
    // Reached when easingType matches none of the three cases.
    return initialValue;
}

}  // namespace qv
