// A pad's buttons as the game names them; the values are stored in the key-map file, so they never move.
#pragma once

#include <cstdint>

namespace qv {

enum class GamePadButton : int32_t {
    A = 0, B, X, Y, RB, LB, RT, LT, RS, LS, Up, Down, Left, Right, Start, Back, Unknown
};

}  // namespace qv
