// The game's drawing of the level while the full scene drawing is not there: the current room with its tiles,
// doors and fixtures, the player standing in it (the first frame of its standing pose, facing its way), and the
// room's overlay. Nothing is drawn while a level is being built.
#pragma once

#include "platform/Graphics.h"
#include "world/WorldSeams.h"

namespace qv {

SceneDrawingSeam& GameLevelScene();  // over WorldManager::Instance()

// The player standing at its position on the play scene at `scene`, drawn from its sprite sheet; nothing for a
// player that is not the level's player model (LevelPlayer.cpp).
void DrawStandingPlayer(SpriteBatch& spriteBatch, const PlayerSeam& player, const Texture2D& sheet, Vector2 scene);

}  // namespace qv
