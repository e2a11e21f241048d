// The menu labels that exist as pre-drawn pictures in every language rather than as text.
#pragma once

#include <cstdint>

namespace qv {

enum class StaticTextType : int32_t {
    Newgame = 0, Continue, Settings, Credits, Exit, Resume, Restart, ReturnToHub, Map, Skilltree, Altar, Computer,
    Roots, SaveAndExit, Count
};

}  // namespace qv
