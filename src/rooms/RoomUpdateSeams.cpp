#include "rooms/RoomUpdateSeams.h"

#include "projectiles/ParticleManager.h"

namespace qv {

namespace {

// Stand-ins until the tutorial and the conversation box exist: the room then behaves as in a
// level with nothing to show beside it.
class PendingTutorial final : public IRoomTutorial {
public:
    bool FinishCombat() override { return false; }
    bool CanDisplayMap() const override { return false; }
};

class NoDialog final : public IRoomUpdateDialog {
public:
    bool IsHidden() const override { return true; }
};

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
    static PendingTutorial tutorial;
    static NoDialog dialog;
    static GameParticles particles;
    static const RoomUpdateSeams seams{&tutorial, &dialog, &particles};
    return seams;
}

}  // namespace qv
