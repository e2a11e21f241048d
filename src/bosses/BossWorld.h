// What a live boss reaches beyond itself during a fight: chance, sounds, hit-stop and combo, the boss bar, the
// world manager (flash, music and bar of a new phase, the room's loot), the enemies' bullets, particles, coins,
// achievements and its weapons' emitters. BossWorld::Game() wires the game's singletons; tests bring a recording
// one.
#pragma once

#include <cstdint>

#include "app/Freezer.h"
#include "audio/SoundEvent.h"
#include "player/PlayerAttackType.h"
#include "platform/MathTypes.h"
#include "projectiles/ParticleType.h"
#include "state/Achievement.h"

namespace qv {

class ActiveEnemyPool;
class BossWeapon;
class GameStates;

class BossWorld {
public:
    virtual ~BossWorld() = default;

    virtual GameStates& States() = 0;
    virtual float NextFloat() = 0;                          // [0, 1)
    virtual int32_t Next(int32_t minValue, int32_t maxValue) = 0;  // [minValue, maxValue); minValue when empty

    virtual void Play(SoundEvent evt) = 0;
    virtual void PlayHit(SoundEvent evt, float pitch) = 0;  // pitch 1 is the recorded one
    virtual void Freeze(FreezerParam stop, FreezerParam slow) = 0;
    virtual void AddCombo(PlayerAttackType attackType, bool isBonus) = 0;
    virtual void AddBossLostLife(float fraction) = 0;  // the boss bar's share of full life just lost
    virtual void UnlockAchievement(Achievement id) = 0;

    virtual void Flash(bool dark) = 0;
    virtual void InitBoss(bool nextPhase) = 0;  // music, bar and timers of the (next) phase
    virtual bool CanFitDrop(Vector2 position) const = 0;
    virtual void SetItemSpawnPosition(Vector2 position) = 0;
    virtual void DropItems() = 0;  // launches the room's loot from its spawn position
    virtual void DestroyEnemyBullets() = 0;

    virtual void AddParticle(ParticleType type, Vector2 position, float rotation) = 0;  // common pool
    virtual int32_t MoneyValue(int32_t coinType) const = 0;
    virtual void AddCoin(int32_t coinType, Vector2 position, Vector2 direction) = 0;
    virtual int32_t BossSkillPoint(int32_t tileset) const = 0;

    // A weapon's emitter for one step: fires while `firing`; its place comes from what it is attached to.
    virtual void UpdateWeapon(BossWeapon& weapon, bool firing, Vector2 playerPosition, float gameTime,
                              bool tranquilized) = 0;
    virtual void CancelAttack(BossWeapon& weapon) = 0;
    virtual bool IsLaser(const BossWeapon& weapon) const = 0;
    // The room's fighters a pushed boss may strike; none: it strikes nothing.
    virtual const ActiveEnemyPool* Fighters() const = 0;

    static BossWorld& Game();
};

}  // namespace qv
