/*
 * Forwards the room's particle calls to the particle manager's pools and bundles that stateless
 * adapter with the tutorial and conversation box.
 */
#include "rooms/RoomUpdateSeams.h"

#include "projectiles/ParticleManager.h"
#include "story/StoryLinks.h"

namespace qv {

namespace {

class GameParticles final : public IRoomUpdateParticles {
public:
    void AddCommon(int32_t modelId, Vector2 position, Vector2 inertia, bool smashed, float rotation,
                   SpriteEffects effects, float codeTTL) override {
        ParticleManager::Instance().CommonPool().Add(modelId, position, inertia, smashed, rotation, effects, codeTTL);
    }
    void DrawEnvironment(SpriteBatch& spriteBatch, Vector2 scenePosition) override {
        ParticleManager::Instance().EnvironmentPool().Draw(spriteBatch, scenePosition);
    }
};

}  // namespace

const RoomUpdateSeams& RoomUpdateSeams::Game() {
    static GameParticles particles;
    // Static like the adapter it points to, so the returned reference and its particle pointer
    // outlive the call; built once, on first use.
    static const RoomUpdateSeams seams{&GameRoomTutorial(), &GameRoomDialog(), &particles};
    return seams;
}

}  // namespace qv
