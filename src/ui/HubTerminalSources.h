// What the hub terminal reads besides the game state: the expedition logs' pages, which achievements stay hidden
// until acquired, the number sprite of a world, and the bestiary's templates with their portraits. The game's
// answers come from the conversation table, the achievement list and the enemy and boss catalogs.
#pragma once

#include <string>

#include "platform/MathTypes.h"
#include "projectiles/BulletSeams.h"  // EnemyFamily
#include "state/Achievement.h"
#include "state/NeighbourTypes.h"   // EnemySize

namespace qv {

class SpriteBatch;

class HubTerminalSources {
public:
    virtual ~HubTerminalSources() = default;
    virtual int LogPageCount(int log) const = 0;
    virtual std::string LogText(int log, int page) const = 0;
    virtual bool IsHiddenAchievement(Achievement id) const = 0;
    // The sprite of a world's number in common texture 2; empty for a tileset without one.
    virtual Rectangle WorldNumber(int tileset) const = 0;
    // The template of catalog id `id` in its class (size Boss: the boss catalog); false when there is none.
    virtual bool HasTemplate(EnemySize size, int id) const = 0;
    virtual EnemyFamily Family(EnemySize size, int id) const = 0;
    virtual bool IsAltPhase(int bossId) const = 0;
    // The portrait: the template's game-over animation, advanced only while its entry is selected.
    virtual void UpdateGameover(EnemySize size, int id, float gameTime) = 0;
    virtual void DrawGameover(SpriteBatch& spriteBatch, EnemySize size, int id, Vector2 center) const = 0;
    // Called when the terminal opens: the portraits' textures are made ready.
    virtual void Prepare() = 0;
};

// The running game's: the conversation table, the achievement list, the screen wipe's world numbers and the
// catalogs as they stand.
HubTerminalSources& GameHubTerminalSources();

}  // namespace qv
