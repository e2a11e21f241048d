// Vector operations the framework's Vector2 lacks.
#pragma once

#include <cmath>

#include "platform/MathTypes.h"

namespace qv {

class Vector2Extensions {
public:
    // Turns v by angle radians: clockwise on the y-down canvas. Sine and cosine in double, rounded to single.
    static Vector2 Rotate(Vector2 v, float angle) {
        float s = static_cast<float>(std::sin(static_cast<double>(angle)));
        float k = static_cast<float>(std::cos(static_cast<double>(angle)));
        return {v.X * k - v.Y * s, v.X * s + v.Y * k};
    }
    // a.Y*b.X - a.X*b.Y: the opposite sign of the textbook cross product; bullet smashing relies on it.
    static float CrossProduct(Vector2 a, Vector2 b) { return a.Y * b.X - a.X * b.Y; }
};

}  // namespace qv
