// Point operations the framework's Point lacks.
#pragma once

#include <cstdint>

#include "platform/MathTypes.h"

namespace qv {

class PointExtensions {
public:
    // 32-bit products that wrap on overflow rather than being undefined.
    static Point Multiply(Point v, int32_t m) {
        auto mul = [m](int32_t x) { return static_cast<int32_t>(static_cast<uint32_t>(x) * static_cast<uint32_t>(m)); };
        return {mul(v.X), mul(v.Y)};
    }
};

}  // namespace qv
