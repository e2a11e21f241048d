// What the hub terminal reads besides the game state: the expedition logs' pages, which achievements stay hidden
// until acquired, the number sprite of a world, and the bestiary's templates with their portraits. The game's
// answers come from the conversation table, the achievement list and the enemy and boss catalogs; every answer
// here has a harmless default, so a test names only what it needs.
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
    virtual int LogPageCount(int /*log*/) const { return 1; }
    virtual std::string LogText(int /*log*/, int /*page*/) const { return {}; }
    virtual bool IsHiddenAchievement(Achievement /*id*/) const { return false; }
    // The sprite of a world's number in common texture 2; empty for a tileset without one.
    virtual Rectangle WorldNumber(int /*tileset*/) const { return {}; }
    // The template of catalog id `id` in its class (size Boss: the boss catalog); false when there is none.
    virtual bool HasTemplate(EnemySize /*size*/, int /*id*/) const { return false; }
    virtual EnemyFamily Family(EnemySize /*size*/, int /*id*/) const { return EnemyFamily::Construct; }
    virtual bool IsAltPhase(int /*bossId*/) const { return false; }
    // The portrait: the template's game-over animation, advanced only while its entry is selected.
    virtual void UpdateGameover(EnemySize /*size*/, int /*id*/, float /*gameTime*/) {}
    virtual void DrawGameover(SpriteBatch& /*spriteBatch*/, EnemySize /*size*/, int /*id*/, Vector2 /*center*/) const {}
    // Called when the terminal opens: the portraits' textures are made ready.
    virtual void Prepare() {}
};

// The running game's: the conversation table, the achievement list, the screen wipe's world numbers and the
// catalogs as they stand.
HubTerminalSources& GameHubTerminalSources();

}  // namespace qv
