// Binds the process-wide tuning table's rules to the game's own run.
#pragma once

namespace qv {

// Gives GameSettings::Instance() its run view: GameStates::Instance() and the player's preferences, with no level
// built (the world manager does not exist yet). Program calls it once at start-up, after GameSettings::Initialize
// and before any rule runs; calling it again changes nothing.
void BindGameRunView();

}  // namespace qv
