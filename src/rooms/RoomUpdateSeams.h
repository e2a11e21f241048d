// What the room's per-step update and its drawing call of subsystems not built yet: the world manager (the
// upgrade choice, the end messages, the greed encounter, the special shop, the cash-in) and the level's
// player, the tutorial, the conversation box, the enemy pool's cleared test and the particle manager's
// moving particles and environment pool. Each interface carries the names those subsystems give their
// members, so the real ones can take its place. RoomUpdateSeams::Game() holds behaviour-free stand-ins.
#pragma once

#include <cstdint>

#include "platform/Graphics.h"
#include "platform/MathTypes.h"
#include "state/NeighbourTypes.h"

namespace qv {

// The level's player, as the upgrade altar moves it in and out of the altar.
class IRoomUpdatePlayer {
public:
    virtual ~IRoomUpdatePlayer() = default;
    virtual void StartUpgrade() = 0;   // the player vanishes into the altar
    virtual void FinishUpgrade() = 0;  // and comes back out
};

// The world manager, as far as the room's update and drawing reach it.
class IRoomUpdateWorld {
public:
    virtual ~IRoomUpdateWorld() = default;
    virtual bool IsGreedBlocking() const = 0;         // the greed encounter holds the greed boss room
    virtual ShopType CurrentSpecialShop() const = 0;  // the level's special shop
    virtual void ShowEndMessage(bool trueEnding) = 0;
    virtual void PopUpgradeUI(bool reroll) = 0;       // opens the upgrade choice
    virtual void ActivateUpgrade() = 0;               // fills the choices, stops the altar's idle sound
    virtual void ShouldCashIn() = 0;                  // cash the pending money in once the coins have landed
    virtual IRoomUpdatePlayer* Player() = 0;          // null before a level is built
};

class IRoomUpdateTutorial {
public:
    virtual ~IRoomUpdateTutorial() = default;
    virtual bool FinishCombat() = 0;  // ends a tutorial fight; the room ignores the result
};

class IRoomUpdateDialog {
public:
    virtual ~IRoomUpdateDialog() = default;
    virtual bool IsHidden() const = 0;  // no conversation box is shown
};

// The active enemy pool of the current room.
class IRoomUpdateEnemies {
public:
    virtual ~IRoomUpdateEnemies() = default;
    virtual bool IsReallyCleared() const = 0;  // no spawner pending and no live enemy other than a boss
};

// The particle manager's pools as the room uses them: a moving particle into the common pool, and the
// environment pool drawn beneath the tiles.
class IRoomUpdateParticles {
public:
    virtual ~IRoomUpdateParticles() = default;
    virtual void AddCommon(int32_t modelId, Vector2 position, Vector2 inertia, bool smashed, float rotation,
                           SpriteEffects effects, float codeTTL) = 0;
    virtual void DrawEnvironment(SpriteBatch& spriteBatch, Vector2 scenePosition) = 0;
};

struct RoomUpdateSeams {
    IRoomUpdateWorld* World = nullptr;
    IRoomUpdateTutorial* Tutorial = nullptr;
    IRoomUpdateDialog* Dialog = nullptr;
    IRoomUpdateEnemies* Enemies = nullptr;
    IRoomUpdateParticles* Particles = nullptr;

    // The game's wiring: no player, no greed encounter, no conversation, a cleared pool, no particles.
    static const RoomUpdateSeams& Game();
};

}  // namespace qv
