// What the room's per-step update, its drawing and its doors call of other subsystems, besides the world
// manager and the enemy pool (the live room's seams, RoomEnemySeams.h): the tutorial, the conversation box and
// the particle manager's moving particles and environment pool. Each interface carries the names those
// subsystems give their members. RoomUpdateSeams::Game() holds the game's tutorial, conversation
// box and particle pools.
#pragma once

#include <cstdint>

#include "platform/Graphics.h"
#include "platform/MathTypes.h"
#include "state/NeighbourTypes.h"

namespace qv {

class IRoomTutorial {
public:
    virtual ~IRoomTutorial() = default;
    virtual bool FinishCombat() = 0;         // ends a tutorial fight; the room ignores the result
    virtual bool CanDisplayMap() const = 0;  // the tutorial has reached its map lesson
};

class IRoomUpdateDialog {
public:
    virtual ~IRoomUpdateDialog() = default;
    virtual bool IsHidden() const = 0;  // no conversation box is shown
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
    IRoomTutorial* Tutorial = nullptr;
    IRoomUpdateDialog* Dialog = nullptr;
    IRoomUpdateParticles* Particles = nullptr;

    // The game's wiring: the tutorial, the conversation box and the particle pools.
    static const RoomUpdateSeams& Game();
};

}  // namespace qv
