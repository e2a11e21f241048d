// Cubic Bezier sampling for the bosses' animation paths.
#pragma once

#include "platform/MathTypes.h"

namespace qv {

class CubicBezier {
public:
    // Mind the order: end comes before its control point. t is not clamped.
    static Vector2 Sample(float t, Vector2 begin, Vector2 beginControl, Vector2 end, Vector2 endControl) {
        float e = 1.0f - t;
        return begin * (e * e * e) + beginControl * (3.0f * e * e * t) + endControl * (3.0f * e * t * t) +
               end * (t * t * t);
    }
};

}  // namespace qv
