#include "world/LevelPlayer.h"

#include "world/LevelScene.h"

namespace qv {

namespace {

class GamePlayers final : public PlayerFactorySeam {
public:
    std::unique_ptr<PlayerSeam> Create(Vector2 position) override { return std::make_unique<LevelPlayer>(position); }
    void LoadAssets(PlayerSeam& player) override {
        if (auto* level = dynamic_cast<LevelPlayer*>(&player)) level->Model().LoadAssets();
    }
};

}  // namespace

RectangleCollider PlayerExitView::Collider() const {
    if (const auto* body = dynamic_cast<const IExitPlayer*>(&_player)) return body->Collider();
    return RectangleCollider{-5, -4, 10, 12};
}

void DrawStandingPlayer(SpriteBatch& spriteBatch, const PlayerSeam& player, const Texture2D& sheet, Vector2 scene) {
    const auto* level = dynamic_cast<const LevelPlayer*>(&player);
    if (level == nullptr) return;
    const Rectangle frame = player_frames::BodyAnimations[0][0];  // the first frame of standing on the ground
    const Vector2 at = level->Position() + scene;
    const Vector2 centre(player_frames::BodySize / 2, player_frames::BodySize / 2);
    spriteBatch.Draw(sheet, Vector2(float(int(at.X)), float(int(at.Y))), frame, Color::White(), 0, centre,
                     Vector2(1, 1), level->Model().Orientation(), 0);
}

PlayerFactorySeam& GamePlayerFactory() {
    static GamePlayers players;
    return players;
}

}  // namespace qv
