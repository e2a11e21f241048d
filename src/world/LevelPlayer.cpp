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

// A plain stand-in figure until the player's drawing exists: a body the size of the player's collider, taller by
// its head, and an eye on the side it faces, all stretched from the sheet's white pixel.
void DrawStandingPlayer(SpriteBatch& spriteBatch, const PlayerSeam& player, const Texture2D& sheet, Vector2 scene) {
    const auto* level = dynamic_cast<const LevelPlayer*>(&player);
    if (level == nullptr) return;
    static constexpr Rectangle whitePixel{1957, 100, 1, 1};
    static constexpr Color body{255, 173, 59}, outline{201, 48, 56}, eye{31, 24, 51};
    const Vector2 at = level->Position() + scene;
    const int x = int(at.X), y = int(at.Y);
    const RectangleCollider collider = level->Collider();
    const int left = x + int(collider.X), top = y + int(collider.Y) - 8;
    const int width = int(collider.Width), height = int(collider.Height) + 8;
    spriteBatch.Draw(sheet, Rectangle(left - 1, top - 1, width + 2, height + 2), whitePixel, outline);
    spriteBatch.Draw(sheet, Rectangle(left, top, width, height), whitePixel, body);
    const bool facingLeft = level->Model().Orientation() == SpriteEffects::FlipHorizontally;
    spriteBatch.Draw(sheet, Rectangle(facingLeft ? left + 1 : left + width - 3, top + 3, 2, 2), whitePixel, eye);
}

PlayerFactorySeam& GamePlayerFactory() {
    static GamePlayers players;
    return players;
}

}  // namespace qv
