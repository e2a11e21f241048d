/*
 * Draws the current level through a single shared scene object that holds no level state and asks
 * the world manager anew on each call.
 */
#include "world/LevelScene.h"

#include "app/QuillvaneGame.h"
#include "app/ScreenShaker.h"
#include "gfx/TextureManager.h"
#include "rooms/Room.h"
#include "world/WorldManager.h"

namespace qv {

namespace {

class LevelScene final : public SceneDrawingSeam {
public:
    void Draw(SpriteBatch& spriteBatch) override {
        WorldManager& world = WorldManager::Instance();
        // Both early returns stand before Begin, so a batch that was begun is also ended.
        if (!world.IsInitialised()) return;
        const Room* room = world.Room();
        if (room == nullptr) return;
        // Channel 0 shakes the play scene only.
        const Vector2 scene = Vector2(QuillvaneGame::SceneX, QuillvaneGame::SceneY) + ScreenShaker::Instance()[0];
        spriteBatch.Begin();
        room->Draw(spriteBatch, scene, true, true);
        // Without the texture the figure is left out, while the room and its overlay are still
        // drawn.
        const Texture2D* sheet = TextureManager::Instance().Get(PlayerSheetId, TextureType::Common);
        // The figure comes between the two room passes, so the overlay lies on top of it.
        if (world.Player() && sheet) DrawStandingPlayer(spriteBatch, *world.Player(), *sheet, scene);
        room->DrawOverlay(spriteBatch, scene);
        spriteBatch.End();
    }
    void DrawMenus(SpriteBatch&) override {}

private:
    static constexpr int PlayerSheetId = 0;  // the Common texture with the white pixel the stand-in is drawn from
};

}  // namespace

SceneDrawingSeam& GameLevelScene() {
    static LevelScene scene;
    return scene;
}

}  // namespace qv
