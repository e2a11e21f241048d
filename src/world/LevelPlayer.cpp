#include "world/LevelPlayer.h"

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

PlayerFactorySeam& GamePlayerFactory() {
    static GamePlayers players;
    return players;
}

}  // namespace qv
