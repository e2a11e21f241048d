// The game's drawing of the level while the full scene drawing is not there: the current room with its tiles,
// doors and fixtures, a plain stand-in figure where the player stands (the player's own drawing is not there
// yet), and the room's overlay. Nothing is drawn while a level is being built.
#pragma once

#include "platform/Graphics.h"
#include "world/WorldSeams.h"

namespace qv {

SceneDrawingSeam& GameLevelScene();  // over WorldManager::Instance()

// The player standing at its position on the play scene at `scene`, stretched from the white pixel of `sheet`
// (Common texture 0); nothing for a player that is not the level's player model (LevelPlayer.cpp).
void DrawStandingPlayer(SpriteBatch& spriteBatch, const PlayerSeam& player, const Texture2D& sheet, Vector2 scene);

}  // namespace qv
