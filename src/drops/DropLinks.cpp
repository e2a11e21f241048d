// The game's wiring of what drops and coins reach: the sound service, the particles, the screen shaker, the
// level's player and its drone gun, the world manager, the combo meter, the HUD's state and widgets, the
// weapons' firing patterns shown in tooltips and the coin pool.
#include "drops/DropLinks.h"

#include "app/AchievementHelper.h"
#include "audio/SoundHelper.h"
#include "drops/MoneyManager.h"
#include "gfx/TextureManager.h"
#include "player/ComboManager.h"
#include "projectiles/BulletEmitterCatalog.h"
#include "projectiles/ParticleManager.h"
#include "rooms/Room.h"
#include "tuning/GameSettings.h"
#include "ui/UIManager.h"
#include "world/LevelPlayer.h"
#include "world/WorldManager.h"

namespace qv {

namespace {

// Holds no state of its own: each call goes straight to a singleton, so one shared instance serves
// both the drops and the coin pool.
class GameFeedback final : public IDropFeedback {
public:
    void Play(SoundEvent evt) override { SoundHelper::Instance().Play(evt); }
    void AddParticle(ParticleType model, Vector2 position) override {
        ParticleManager::Instance().CommonPool().Add(model, position, 0, SpriteEffects::None, false, 0, 0);
    }
    void Shake(ScreenShakeForce force, ScreenShakeDuration duration, ScreenShakeType type, Vector2 direction,
               const void* tied) override {
        ScreenShaker::Instance().ShakeScreen(force, duration, type, direction, tied);
    }
    Vector2 ShakeOffset(ScreenShakeType type, const void* tied) const override {
        return ScreenShaker::Instance().At(int(type), tied);
    }
};

// Looks the player up afresh on each call through Model(), so no pointer outlives a change of
// level. With no player the changing calls do nothing, and callers need no check of their own for
// them.
class GamePlayer final : public IDropPlayer {
public:
    bool Exists() const override { return Model() != nullptr; }
    // The zero vector stands for "no player" but is also a valid place, so ask Exists() before
    // relying on it, as Drop::Buy does.
    Vector2 Position() const override { return Model() ? Model()->Position() : Vector2::Zero(); }
    void AddBonusFeedback(BonusFeedbackType type) override {
        if (Player* player = Model()) player->AddBonusFeedback(type);
    }
    void UpdateWeapon(bool reloadSound) override {
        if (Player* player = Model()) player->UpdateWeapon(reloadSound);
    }
    void ReloadWeapon() override {
        if (Player* player = Model()) player->ReloadWeapon();
    }
    void SetPlayerWeapon(DropWeaponType weapon, bool newWeapon, bool reloadSound) override {
        if (Player* player = Model()) player->SetPlayerWeapon(weapon, newWeapon, reloadSound);
    }

private:
    // The cast yields null both when the world has no player and when its player is not a
    // LevelPlayer. Exists() is false in both cases.
    static Player* Model() {
        auto* level = dynamic_cast<LevelPlayer*>(WorldManager::Instance().Player());
        return level ? &level->Model() : nullptr;
    }
};

class GameWorld final : public IDropWorld {
public:
    void RevealFullMap() override { WorldManager::Instance().RevealFullMap(); }
    void RevealBossMap() override { WorldManager::Instance().RevealBossMap(); }
    void RevealRandomMap() override { WorldManager::Instance().RevealRandomMap(); }
    void HitFeedback(Vector2 position, bool shield) override { WorldManager::Instance().HitFeedback(position, shield); }
    // Any room other than a normal shop answers false. A normal shop with no drops at all answers
    // true, because the loop then finds nothing alive.
    bool IsShopEmpty() const override {
        const Room* room = WorldManager::Instance().Room();
        if (!room || room->Type() != RoomType::Shop || room->GetShopType() != ShopType::Normal) return false;
        // Null entries count as gone; a single living drop is enough to answer false.
        for (const auto& drop : room->GetDrops())
            if (drop && drop->IsAlive()) return false;
        return true;
    }
    void ShouldCashIn() override { WorldManager::Instance().ShouldCashIn(); }
    void IncreaseCombo(int tenths) override { ComboManager::Instance().IncreaseCombo(tenths); }
    void TalkToDrone(int conversation) override {
        WorldLinks::Game().Dialog->TalkToDrone(DialogConversation(conversation));
    }
    void UnlockAchievement(Achievement achievement) override {
        AchievementHelper::Instance().UnlockAchievement(achievement);
    }
    // The cash-in is reached through WorldLinks, unlike the HUD calls below, which go to
    // UIManager.
    void ApplyPendingCombo(bool ignoreCombo) override { WorldLinks::Game().UI->ApplyPendingCombo(ignoreCombo); }
    void BlinkMoney() override { UIManager::Instance().BlinkMoney(); }
    void BumpWeaponMod(int slot) override { UIManager::Instance().BumpWeaponMod(slot); }
    int CurrentModChoice() const override { return UIManager::Instance().CurrentModChoice(); }
};

class GameDrawing final : public IDropDrawing {
public:
    // The catalog's own figures, without the run's bonuses: the tooltip compares weapons, not this run's gun.
    std::optional<WeaponStatistics> Statistics(DropWeaponType weapon) const override {
        // The weapon's number is the index into this list, so the list's order has to follow
        // DropWeaponType.
        const auto& weapons = GameSettings::Instance().PlayerCompatibleWeapons();
        const BulletEmitterCatalog& catalog = BulletEmitterCatalog::Instance();
        // The cast to size_t turns a negative weapon into a huge number, so one comparison covers
        // both ends of the range. The order matters: the list is indexed only after the range
        // check, and the catalog only after Contains().
        if (size_t(weapon) >= weapons.size() || !catalog.Contains(weapons[size_t(weapon)])) return std::nullopt;
        const EmitterModel& model = catalog[weapons[size_t(weapon)]];
        return WeaponStatistics{model.MagazineCapacity, model.BulletPerReload,
                                catalog.GetWeaponSpeed(model.FuryToReload)};
    }
    const Texture2D* Common(int id) const override { return TextureManager::Instance().Get(id, TextureType::Common); }
    const BMFont* Font() const override { return TextureManager::Instance().Font(); }
    int MeasureBonus(int bonus, int bonusType, bool skipIcon) const override {
        return UIManager::Instance().MeasureBonus(bonus, bonusType, skipIcon);
    }
    void DrawBonus(SpriteBatch& spriteBatch, int x, int y, int bonus, int bonusType, bool skipIcon) const override {
        UIManager::Instance().DrawBonus(spriteBatch, x, y, bonus, bonusType, skipIcon);
    }
    void DrawSlashPrompt(SpriteBatch& spriteBatch, int x, int y) const override {
        UIManager::Instance().DrawControlPrompt(spriteBatch, OptionEntry::Slash, x, y, TextureManager::PromptColor(),
                                                TextureManager::BackgroundColor(), false);
    }
};

}  // namespace

// Kept apart from DropLinks::Game() because MoneyManager asks for it while it is being built. The
// static object lives until the program ends, so the pointer may be stored.
IDropFeedback* GameDropFeedback() {
    static GameFeedback feedback;
    return &feedback;
}

// The three adapters are statics declared before the links that take their addresses, so the
// stored pointers stay valid for as long as the game runs.
const DropLinks& DropLinks::Game() {
    static GamePlayer player;
    static GameWorld world;
    static GameDrawing drawing;
    // The first call here may also create the MoneyManager. Its constructor must therefore never
    // call Game(): that would re-enter the initialisation of this static, which C++ leaves
    // undefined.
    static const DropLinks links{GameDropFeedback(), &player, &world, &drawing, &MoneyManager::Instance().Pool()};
    return links;
}

}  // namespace qv
