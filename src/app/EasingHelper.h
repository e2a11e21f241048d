// The easing curves of the game's tweens, in the form (t, b, c, d): t time since the start, b the start
// value, c the total change (the end value is b + c), d the duration. Single precision throughout; roots,
// sines, cosines, arcsines and powers of two are taken in double and rounded back.
#pragma once

#include <cstdint>

namespace qv {

class EasingHelper {
public:
    enum class Easing : int32_t { None = 0, Linear, Back, Bounce, Circ, Cubic, Elastic, Expo, Quad, Quart, Quint, Sine };
    enum class EasingType : int32_t { In = 0, Out, InOut };  // InOut eases in over the first half, out over the second

    struct Linear {
        static float None(float t, float b, float c, float d);
        static float In(float t, float b, float c, float d);
        static float Out(float t, float b, float c, float d);
        static float InOut(float t, float b, float c, float d);
    };
    struct Quad {
        static float In(float t, float b, float c, float d);
        static float Out(float t, float b, float c, float d);
        static float InOut(float t, float b, float c, float d);
    };
    struct Cubic {
        static float In(float t, float b, float c, float d);
        static float Out(float t, float b, float c, float d);
        static float InOut(float t, float b, float c, float d);
    };
    struct Quart {
        static float In(float t, float b, float c, float d);
        static float Out(float t, float b, float c, float d);
        static float InOut(float t, float b, float c, float d);
    };
    struct Quint {
        static float In(float t, float b, float c, float d);
        static float Out(float t, float b, float c, float d);
        static float InOut(float t, float b, float c, float d);
    };
    struct Sine {
        static float In(float t, float b, float c, float d);
        static float Out(float t, float b, float c, float d);
        static float InOut(float t, float b, float c, float d);
    };
    struct Expo {  // exact b at the start and b + c at the end, where the formula alone is off by 2^-10
        static float In(float t, float b, float c, float d);
        static float Out(float t, float b, float c, float d);
        static float InOut(float t, float b, float c, float d);
    };
    struct Circ {
        static float In(float t, float b, float c, float d);
        static float Out(float t, float b, float c, float d);
        static float InOut(float t, float b, float c, float d);
    };
    struct Back {  // overshoots; s is the overshoot, 1.70158 unless given
        static float In(float t, float b, float c, float d);
        static float Out(float t, float b, float c, float d);
        static float InOut(float t, float b, float c, float d);
        static float In(float t, float b, float c, float d, float s);
        static float Out(float t, float b, float c, float d, float s);
        static float InOut(float t, float b, float c, float d, float s);
    };
    struct Elastic {  // overshoots; amplitude c and period 0.3 d (0.45 d for InOut) unless a and p are given
        static float In(float t, float b, float c, float d);
        static float Out(float t, float b, float c, float d);
        static float InOut(float t, float b, float c, float d);
        static float In(float t, float b, float c, float d, float a, float p);
        static float Out(float t, float b, float c, float d, float a, float p);
        static float InOut(float t, float b, float c, float d, float a, float p);
    };
    struct Bounce {
        static float In(float t, float b, float c, float d);
        static float Out(float t, float b, float c, float d);
        static float InOut(float t, float b, float c, float d);
    };
    struct All {
        // Picks the curve from the two values stored in data; None or an unknown value returns initialValue.
        static float Ease(float time, float initialValue, float diff, float totalTime, Easing easing,
                          EasingType easingType);
    };
};

}  // namespace qv
