// What a hurt or dying enemy reaches beyond itself: the combo meter, the hit-stop, the world's battle and loot
// position, the achievements, the particles, the coins, the pool's pending spawners, the screen shake and the
// pad, and the sound service. EnemyHitLinks::Game() wires the game's; tests bring recording doubles.
#pragma once

#include <cstdint>
#include <functional>

#include "app/Freezer.h"
#include "audio/SoundEvent.h"
#include "platform/AudioEngine.h"
#include "platform/MathTypes.h"
#include "player/PlayerAttackType.h"
#include "state/Achievement.h"

namespace qv {

class IAttachable;
class Particle;

// The coin table: coin types 0 to 4 are worth these amounts. Type 0 is an empty coin that only spreads and
// vanishes; type 4's value is a marker, and the coin it names is a skill point.
inline constexpr int32_t CoinValues[] = {0, 1, 2, 4, 2147483647};
inline constexpr int32_t SkillPointCoin = 4, EmptyCoin = 0;

class EnemyHitLinks {
public:
    virtual ~EnemyHitLinks() = default;
    virtual void AddCombo(PlayerAttackType row, bool isBonus) = 0;  // Slash, Dash, Smash or Blast
    virtual void Freeze(FreezerParam stop, FreezerParam slow, bool forced) = 0;
    virtual void AddFury(float fury) = 0;  // the player's fury gauge
    virtual int Tileset() const = 0;       // the world the run is in
    virtual void StartBattle() = 0;
    virtual void SetItemSpawnPosition(Vector2 position, Vector2 direction) = 0;  // where the room's loot may appear
    virtual void DropItems(Vector2 direction) = 0;                               // a mini-boss's item drop
    virtual void UnlockAchievement(Achievement id) = 0;
    virtual void AddParticle(int32_t particleId, Vector2 position, float rotation) = 0;  // common pool
    // A particle that follows `owner` for `lifetime` seconds (a charge glow). The pool's slot comes back so the
    // owner can end or stretch it; null when nothing was started. The slot is reused once the particle ends.
    virtual Particle* AddFollowingParticle(int32_t /*particleId*/, const IAttachable& /*owner*/, float /*lifetime*/) {
        return nullptr;
    }
    // Changes a particle AddFollowingParticle handed out while it still follows `owner`.
    virtual void ChangeFollowingParticle(Particle& particle, const IAttachable& owner,
                                         const std::function<void(Particle&)>& change);
    // One coin of `type` bursting from `position` toward `direction`.
    virtual void AddCoin(int32_t type, Vector2 position, Vector2 direction) = 0;
    virtual void ClearSpawners() = 0;      // a dying mini-boss cancels the room's pending arrivals
    virtual void ShakeDeath() = 0;         // medium force, short, on the gameplay scene
    virtual void ShakeExplosion() = 0;     // medium force, medium length, on the gameplay scene
    virtual void Vibrate(float force, float time) = 0;  // the player's pad, when there is one
    virtual EventInstance Play(SoundEvent evt) = 0;     // invalid when nothing plays
    virtual void Stop(const EventInstance& instance, bool immediate) = 0;
    virtual void SetPitch(const EventInstance& instance, float pitch) = 0;

    static EnemyHitLinks& Game();
};

}  // namespace qv
