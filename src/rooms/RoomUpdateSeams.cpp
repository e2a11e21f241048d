#include "rooms/RoomUpdateSeams.h"

namespace qv {

namespace {

// Stand-ins until the tutorial, the conversation box and the particles exist: the room then behaves as in a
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

class PendingParticles final : public IRoomUpdateParticles {
public:
    void AddCommon(int32_t, Vector2, Vector2, bool, float, SpriteEffects, float) override {}
    void DrawEnvironment(SpriteBatch&, Vector2) override {}
};

}  // namespace

const RoomUpdateSeams& RoomUpdateSeams::Game() {
    static PendingTutorial tutorial;
    static NoDialog dialog;
    static PendingParticles particles;
    static const RoomUpdateSeams seams{&tutorial, &dialog, &particles};
    return seams;
}

}  // namespace qv
