// How a sprite's drawn angle is set when it starts (bullets and particles).
#pragma once

#include <cstdint>

namespace qv {

// Auto follows the computed direction, Ignore draws unrotated, Random takes a random quarter turn.
enum class RotationType : int32_t { Auto = 0, Ignore = 1, Random = 2 };

}  // namespace qv
