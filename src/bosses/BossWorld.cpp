/*
 * Passes a boss fight's requests on to the game's shared managers: sounds, hit-stop, combo, loot,
 * bullets, particles, coins and skill points. The one object behind BossWorld::Game() has no
 * fields, so what lasts between calls lives in those managers and in the weapon passed in. Weapon
 * calls depend on order: UpdateWeapon creates the emitter on its first call, while CancelAttack
 * and IsLaser only look at an emitter that already exists.
 */
#include "bosses/BossWorld.h"

#include <algorithm>

#include "app/AchievementHelper.h"
#include "app/Randomizer.h"
#include "drops/MoneyManager.h"
#include "audio/SoundHelper.h"
#include "bosses/BossWeapon.h"
#include "enemies/ActiveEnemyPool.h"
#include "player/ComboManager.h"
#include "projectiles/BulletManager.h"
#include "projectiles/ParticleManager.h"
#include "state/GameStates.h"
#include "tuning/GameSettings.h"
#include "ui/UIManager.h"
#include "world/WorldManager.h"

namespace qv {

namespace {

// Each singleton is fetched at call time and not stored, so building this object touches none of
// them.
class GameBossWorld final : public BossWorld {
public:
    GameStates& States() override { return GameStates::Instance(); }
    const ActiveEnemyPool* Fighters() const override { return &ActiveEnemyPool::Instance(); }
    float NextFloat() override {
        // The game's source may return 1.0; the fight's draws are in [0, 1).
        const float r = Randomizer::Instance().NextFloat();
        // 0.99999994 is the largest float below 1. A draw of 1.0 scaled to a list of 4 would give
        // index 4, past its end; the clamped draw gives 3.
        return r >= 1.0f ? 0.99999994f : r;
    }
    int32_t Next(int32_t minValue, int32_t maxValue) override {
        // An empty or reversed range returns its minimum without drawing a number: Next(3, 3) is
        // 3.
        return maxValue <= minValue ? minValue : Randomizer::Instance().Next(minValue, maxValue);
    }

    void Play(SoundEvent evt) override { SoundHelper::Instance().Play(evt); }
    void PlayHit(SoundEvent evt, float pitch) override {
        EventInstance instance = SoundHelper::Instance().Play(evt);
        if (pitch != 1.0f) instance.SetPitch(pitch);
    }
    void Freeze(FreezerParam stop, FreezerParam slow) override { Freezer::Instance().Freeze(stop, slow, false); }
    void AddCombo(PlayerAttackType attackType, bool isBonus) override {
        ComboManager::Instance().AddCombo(attackType, isBonus);
    }
    void AddBossLostLife(float fraction) override { UIManager::Instance().AddBossLostLife(fraction); }
    void UnlockAchievement(Achievement id) override { AchievementHelper::Instance().UnlockAchievement(id); }

    void Flash(bool dark) override {
        WorldManager::Instance().Flash(dark);
    }
    void InitBoss(bool nextPhase) override {
        // Without a current room the call does nothing.
        if (WorldManager::Instance().Room()) WorldManager::Instance().InitBoss(nextPhase);
    }
    bool CanFitDrop(Vector2 position) const override { return WorldManager::Instance().CanFitDrop(position); }
    void SetItemSpawnPosition(Vector2 position) override {
        WorldManager::Instance().SetItemSpawnPosition(position, Vector2::Zero());
    }
    void DropItems() override { WorldManager::Instance().DropItems(Vector2::Zero()); }
    void DestroyEnemyBullets() override { BulletManager::Instance().EnemiesPool().DestroyAll(true); }

    void AddParticle(ParticleType type, Vector2 position, float rotation) override {
        ParticleManager::Instance().CommonPool().Add(type, position, rotation, SpriteEffects::None, false, 0, 0);
    }
    int32_t MoneyValue(int32_t coinType) const override { return MoneyManager::Instance().Pool().MoneyValue(coinType); }
    void AddCoin(int32_t type, Vector2 position, Vector2 direction) override {
        MoneyManager::Instance().Pool().Add(type, position, direction);
    }
    int32_t BossSkillPoint(int32_t tileset) const override {
        const auto& points = GameSettings::Instance().BossSkillPoint();
        // The sign is tested before the cast, since a negative tileset would turn into a huge
        // size_t. A tileset outside the table is worth 0 points.
        return tileset >= 0 && size_t(tileset) < points.size() ? points[size_t(tileset)] : 0;
    }

    // The emitter takes its place from what the weapon is attached to: the zero vectors are not used.
    void UpdateWeapon(BossWeapon& weapon, bool firing, Vector2 playerPosition, float gameTime,
                      bool tranquilized) override {
        // MakeEmitter builds the emitter on the first step and returns the same one afterwards, so
        // this can run every step.
        weapon.MakeEmitter().Update(firing, Vector2::Zero(), Vector2::Zero(), Vector2::Zero(), playerPosition,
                                    gameTime, BulletManager::Instance().EnemiesPool(), nullptr, 0,
                                    BulletAutoSmashType::None, tranquilized);
    }
    void CancelAttack(BossWeapon& weapon) override {
        // A weapon that was never updated has no emitter and so nothing to cancel; none is created
        // here.
        if (BulletEmitter* emitter = weapon.Emitter()) emitter->CancelAttack();
    }
    bool IsLaser(const BossWeapon& weapon) const override {
        const BulletEmitter* emitter = weapon.Emitter();
        // Also false for a laser weapon until its first UpdateWeapon, because the answer comes
        // from the emitter's model.
        return emitter && emitter->Model && emitter->Model->IsLaser();
    }
};

}  // namespace

BossWorld& BossWorld::Game() {
    // Built on the first call and kept until the program ends, so the returned reference can be
    // held.
    static GameBossWorld world;
    return world;
}

}  // namespace qv
