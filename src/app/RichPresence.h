// Where the player is, as the store shows it to friends.
#pragma once

#include <cstdint>

namespace qv {

enum class RichPresence : int32_t {
    InMainMenu = 0, InHub, InWorld1, InWorld2, InWorld3, InWorld4, InWorld5, InWorld6, InTutorial
};

}  // namespace qv
