/*
 * Answers the hub terminal's questions by asking the game's singletons at the moment of each call;
 * the object keeps no data of its own. Boss-size ids are looked up in the boss catalog and other
 * sizes in the enemy catalog, and an id without a template gets a fallback value or draws nothing.
 * Prepare loads the bestiary texture that DrawGameover later fetches, and UpdateGameover advances
 * the pose whose source rectangle DrawGameover shows.
 */
#include "ui/HubTerminalSources.h"

#include <map>
#include <utility>

#include "app/AchievementHelper.h"
#include "app/TransitionManager.h"
#include "bosses/BossCatalog.h"
#include "enemies/EnemyCatalog.h"
#include "gfx/TextureManager.h"
#include "platform/Graphics.h"
#include "screens/GameoverKiller.h"
#include "story/DialogManager.h"

namespace qv {

namespace {

class GameSources final : public HubTerminalSources {
public:
    int LogPageCount(int log) const override { return DialogManager::Instance().GetLogPageCount(log); }
    std::string LogText(int log, int page) const override { return DialogManager::Instance().GetLogText(log, page); }
    bool IsHiddenAchievement(Achievement id) const override {
        const auto& hidden = AchievementHelper::Instance().HiddenAchievements();
        // The cast turns a negative id into a huge index, so this one bounds test rejects ids
        // below and above the list.
        return size_t(id) < hidden.size() && hidden[size_t(id)];
    }
    Rectangle WorldNumber(int tileset) const override {
        return tileset >= 0 && tileset < 8 ? TransitionManager::Instance().GetTilesetNumber(tileset) : Rectangle{};
    }
    bool HasTemplate(EnemySize size, int id) const override {
        if (size == EnemySize::Boss) return id >= 0 && id < BossCatalog::Instance().Count();
        return EnemyCatalog::Instance().Template(size, id) != nullptr;
    }
    EnemyFamily Family(EnemySize size, int id) const override {
        // Construct doubles as the answer for a missing template, so only HasTemplate can tell the
        // two apart.
        if (size == EnemySize::Boss)
            return HasTemplate(size, id) ? BossCatalog::Instance()[id].Family() : EnemyFamily::Construct;
        const EnemyRecord* r = EnemyCatalog::Instance().Template(size, id);
        return r ? r->Family : EnemyFamily::Construct;
    }
    bool IsAltPhase(int bossId) const override {
        // HasTemplate comes first because it keeps an out-of-range id from indexing the catalog.
        return HasTemplate(EnemySize::Boss, bossId) && BossCatalog::Instance()[bossId].IsAltPhase();
    }
    void UpdateGameover(EnemySize size, int id, float gameTime) override {
        if (size == EnemySize::Boss) return;
        if (const EnemyRecord* r = EnemyCatalog::Instance().Template(size, id)) GameoverPose::Update(*r, gameTime);
    }
    // A boss shows its icon; an enemy the pose its game-over animation has reached, from the bestiary texture
    // as the end-of-run screen draws it.
    void DrawGameover(SpriteBatch& spriteBatch, EnemySize size, int id, Vector2 center) const override {
        if (size == EnemySize::Boss) {
            if (HasTemplate(size, id)) BossCatalog::Instance()[id].DrawGameover(spriteBatch, center);
            return;
        }
        const EnemyRecord* r = EnemyCatalog::Instance().Template(size, id);
        if (!r) return;
        const Rectangle source = GameoverPose::Source(*r);
        const Texture2D* texture = TextureManager::Instance().Get(TextureManager::BestiaryTextureId, TextureType::Common);
        if (!texture || source.Width <= 0) return;
        // The centre is cut to whole pixels, so 100.7 draws at 100, and RotationCenter is the
        // point of the sprite that lands there.
        spriteBatch.Draw(*texture, Vector2(float(int(center.X)), float(int(center.Y))), source, Color::White(), 0,
                         r->RotationCenter, 1.0f, SpriteEffects::None, 0);
    }
    void Prepare() override {
        TextureManager::Instance().LoadTexture(TextureManager::BestiaryTextureId, TextureType::Common);
    }
};

}  // namespace

HubTerminalSources& GameHubTerminalSources() {
    // Built on the first call and shared by later ones; callers get a reference and must not
    // delete it.
    static GameSources sources;
    return sources;
}

}  // namespace qv
