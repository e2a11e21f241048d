// Small numeric functions shared by the whole game: bit tricks over one-bit-per-member flag sets, clamps,
// single-precision wrappers of the trigonometric functions, quadratic roots, direction to sector, and the
// digit comparison of the animated money counter.
#pragma once

#include <cstdint>

#include "platform/MathTypes.h"

namespace qv {

class MathHelper {
public:
    static constexpr float PI = 3.1415927f;

    static int32_t HighestBit(uint32_t v);       // 0-31; 0 for both 0 and 1
    static int32_t HighestBitLong(uint64_t v);   // 0-63; 0 for both 0 and 1
    static uint32_t NumberOfSetBits(uint32_t i);
    static uint64_t NumberOfSetBitsLong(uint64_t i);

    // Roots of a*t^2 + b*t + c = 0 in single precision, r1 >= r2 when a > 0; false (roots 0) when none.
    // a = 0 is not guarded: the roots come out infinite or not a number.
    static bool QuadraticFormula(float a, float b, float c, float& r1, float& r2);

    // min when min > value, else max when value > max, else value (so NaN passes through).
    static float Clamp(float value, float min, float max);
    static int32_t Clamp(int32_t value, int32_t min, int32_t max);

    // Computed in double on the widened value, rounded back to single.
    static float Cos(float value);
    static float Sin(float value);
    static float Tan(float value);
    static float Acos(float value);
    static float Sqrt(float value);
    static float Atan2(float y, float x);

    // Whether `direction` lies within `maxAngle` of `aim`, their difference wrapped to (-pi, pi]: an aim
    // straight left takes in what lies just across the seam at +-pi.
    static bool WithinAngle(Vector2 direction, Vector2 aim, float maxAngle);

    // Sector 0 is centred on (1, 0); sectors follow clockwise on the y-down canvas. slices <= 0 counts as 1.
    static int32_t Vector2ToSlice(Vector2 direction, int32_t slices);

    // 1-based position of the highest decimal digit in which |a| and |b| differ; 0 when equal.
    static int32_t LastDifferentDigit(int32_t a, int32_t b);
};

}  // namespace qv
