// Binds the process-wide tuning table's rules to the game's own run.
#pragma once

namespace qv {

// Gives GameSettings::Instance() its run view: GameStates::Instance(), the player's preferences and the world
// manager's current room, player and map, each read when a rule asks. Program calls it once at start-up, after
// GameSettings::Initialize and before any rule runs; calling it again changes nothing.
void BindGameRunView();

}  // namespace qv
