// One planned enemy of a room: which template, where, in which wave and, for the timed list, when.
#pragma once

#include <cstdint>

#include "platform/MathTypes.h"
#include "state/NeighbourTypes.h"

namespace qv {

struct SpawnSequence {
    EnemySize Size = EnemySize::Small;  // the enemy catalog's group; Boss names the boss catalog
    int32_t Id = 0;                     // template within that group
    Vector2 Position;                   // room pixels
    int32_t Wave = 0;                   // meaning depends on the list that holds it
    float TimeBeforeSpawn = 0;          // seconds after the battle starts; timed list only

    bool operator==(const SpawnSequence&) const = default;
};

}  // namespace qv
