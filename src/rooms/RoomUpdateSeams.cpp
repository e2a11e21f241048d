#include "rooms/RoomUpdateSeams.h"

namespace qv {

namespace {

// Stand-ins until the world manager, the tutorial, the conversation box, the enemies and the particles
// exist: the room then behaves as in a level with no player, no fight and nothing to show beside it.
class PendingWorld final : public IRoomUpdateWorld {
public:
    bool IsGreedBlocking() const override { return false; }
    ShopType CurrentSpecialShop() const override { return ShopType::Normal; }
    void ShowEndMessage(bool) override {}
    void PopUpgradeUI(bool) override {}
    void ActivateUpgrade() override {}
    void ShouldCashIn() override {}
    IRoomUpdatePlayer* Player() override { return nullptr; }
};

class PendingTutorial final : public IRoomUpdateTutorial {
public:
    bool FinishCombat() override { return false; }
};

class NoDialog final : public IRoomUpdateDialog {
public:
    bool IsHidden() const override { return true; }
};

class NoEnemies final : public IRoomUpdateEnemies {
public:
    bool IsReallyCleared() const override { return true; }
};

class PendingParticles final : public IRoomUpdateParticles {
public:
    void AddCommon(int32_t, Vector2, Vector2, bool, float, SpriteEffects, float) override {}
    void DrawEnvironment(SpriteBatch&, Vector2) override {}
};

}  // namespace

const RoomUpdateSeams& RoomUpdateSeams::Game() {
    static PendingWorld world;
    static PendingTutorial tutorial;
    static NoDialog dialog;
    static NoEnemies enemies;
    static PendingParticles particles;
    static const RoomUpdateSeams seams{&world, &tutorial, &dialog, &enemies, &particles};
    return seams;
}

}  // namespace qv
