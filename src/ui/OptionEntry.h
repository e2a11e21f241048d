// The rebindable game actions as the options screen numbers its rows; only these rows have a control glyph.
// The options screen's other rows take the numbers below 20.
#pragma once

#include <cstdint>

namespace qv {

enum class OptionEntry : int32_t {
    Up = 20, Down, Left, Right, Jump, Slash, Smash, Dash, Fire, BlockMove, Special, Map
};

constexpr bool HasControlGlyph(OptionEntry option) {
    return int32_t(option) >= int32_t(OptionEntry::Up) && int32_t(option) <= int32_t(OptionEntry::Map);
}

}  // namespace qv
