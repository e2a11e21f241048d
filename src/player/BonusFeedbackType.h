// The kinds of bonus pop-up shown over the player when an item raises one of its values.
#pragma once

#include <cstdint>

namespace qv {

enum class BonusFeedbackType : int32_t {
    BlastDamage = 0, BlastReload, SwordDamage, FuryReload, StunDamage, HP, Shield, Count
};

}  // namespace qv
