#include "ui/HubTerminalSources.h"

#include <map>
#include <utility>

#include "app/AchievementHelper.h"
#include "app/TransitionManager.h"
#include "bosses/BossCatalog.h"
#include "enemies/EnemyCatalog.h"
#include "gfx/TextureManager.h"
#include "platform/Graphics.h"
#include "story/DialogManager.h"

namespace qv {

namespace {

class GameSources final : public HubTerminalSources {
public:
    int LogPageCount(int log) const override { return DialogManager::Instance().GetLogPageCount(log); }
    std::string LogText(int log, int page) const override { return DialogManager::Instance().GetLogText(log, page); }
    bool IsHiddenAchievement(Achievement id) const override {
        const auto& hidden = AchievementHelper::Instance().HiddenAchievements();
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
        if (size == EnemySize::Boss)
            return HasTemplate(size, id) ? BossCatalog::Instance()[id].Family() : EnemyFamily::Construct;
        const EnemyRecord* r = EnemyCatalog::Instance().Template(size, id);
        return r ? r->Family : EnemyFamily::Construct;
    }
    bool IsAltPhase(int bossId) const override {
        return HasTemplate(EnemySize::Boss, bossId) && BossCatalog::Instance()[bossId].IsAltPhase();
    }
    void UpdateGameover(EnemySize size, int id, float gameTime) override {
        if (size != EnemySize::Boss) _portraitTimes[{int(size), id}] += gameTime;
    }
    // A boss shows its icon; an enemy the frame its game-over animation has reached, centred.
    void DrawGameover(SpriteBatch& spriteBatch, EnemySize size, int id, Vector2 center) const override {
        if (size == EnemySize::Boss) {
            if (HasTemplate(size, id)) BossCatalog::Instance()[id].DrawGameover(spriteBatch, center);
            return;
        }
        const EnemyRecord* r = EnemyCatalog::Instance().Template(size, id);
        if (!r) return;
        const Texture2D* texture = TextureManager::Instance().Find(r->TextureId, TextureType::Common);
        const auto& frames = r->FramesOf(r->GameoverAnimation);
        if (!texture || frames.empty()) return;
        const float frameTime = r->Animations->FrameTimes[size_t(r->GameoverAnimation)];
        const auto it = _portraitTimes.find({int(size), id});
        const float time = it == _portraitTimes.end() ? 0 : it->second;
        const size_t frame = frameTime > 0 ? size_t(time / frameTime) % frames.size() : 0;
        const Rectangle& source = frames[frame];
        spriteBatch.Draw(*texture, Rectangle(int(center.X) - source.Width / 2, int(center.Y) - source.Height / 2,
                                             source.Width, source.Height),
                         source, Color::White());
    }
    // The enemies' own textures are loaded with the levels they fight in; the hub has none of them.
    void Prepare() override {
        const EnemyCatalog& catalog = EnemyCatalog::Instance();
        for (EnemySize size : {EnemySize::Small, EnemySize::Medium, EnemySize::Large})
            for (int id = 0; id < catalog.Count(size); ++id)
                if (const EnemyRecord* r = catalog.Template(size, id);
                    r && TextureManager::HasSlot(r->TextureId, TextureType::Common))
                    TextureManager::Instance().LoadTexture(r->TextureId, TextureType::Common);
        TextureManager::Instance().LoadTexture(TextureManager::BestiaryTextureId, TextureType::Common);
    }

private:
    std::map<std::pair<int, int>, float> _portraitTimes;
};

}  // namespace

HubTerminalSources& GameHubTerminalSources() {
    static GameSources sources;
    return sources;
}

}  // namespace qv
