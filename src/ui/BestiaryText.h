// The string keys of a bestiary entry's name and description: small, medium and large enemies by their id within
// the size group, bosses by their catalog id (the fifth boss has a second name for its other phase).
#pragma once

#include "gfx/StringKeys.h"
#include "state/NeighbourTypes.h"

namespace qv {

GameplayString BestiaryNameKey(EnemySize size, int catalogId, bool altPhase);
GameplayString BestiaryDescriptionKey(EnemySize size, int catalogId);

}  // namespace qv
