// The kind of a player attack, as the things it hits are told. Rows 0 to 3 are also the combo meter's rows.
#pragma once

#include <cstdint>

namespace qv {

// Blast is the gun: bullets and lasers. The members after BaseAttackCount name causes elsewhere (bullets,
// enemies, the special attack).
enum class PlayerAttackType : int32_t {
    Slash = 0, Dash, Smash, Blast, BaseAttackCount, PoundSlash, SmashAnticipation, Special, SmashDelay,
    SelfDestruct, BlastDelay, SmashDash, SmashedBullet, ForceDestroy
};

}  // namespace qv
