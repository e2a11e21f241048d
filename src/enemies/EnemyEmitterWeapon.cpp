/*
 * Adapts a bullet emitter to the enemy weapon interface: each update picks the pool that receives
 * the shots, steps the emitter, and repacks its result for the enemy.
 */
#include "enemies/EnemyEmitterWeapon.h"

#include "projectiles/BulletManager.h"

namespace qv {

EnemyEmitterWeapon::EnemyEmitterWeapon(int32_t emitterModelId, HitSource hitSource, BulletManager& bullets,
                                       const EmitterServices& services)
    : _emitter(emitterModelId, hitSource, services), _bullets(&bullets) {}

EnemyWeaponResult EnemyEmitterWeapon::Update(bool fire, Vector2 position, Vector2 aim, Vector2 target, float gameTime,
                                             Room* room, int32_t money, BulletAutoSmashType autoSmash, bool tranquilized) {
    // Any auto-smash type other than None selects the player's pool.
    BulletPool& pool = autoSmash == BulletAutoSmashType::None ? _bullets->EnemiesPool() : _bullets->PlayerPool();
    const EmitterResult r =
        _emitter.Update(fire, position, position, aim, target, gameTime, pool, room, money, autoSmash, tranquilized);
    // The event type is converted by number, so both enums must keep matching values.
    return {EnemyWeaponEvent(int32_t(r.Type)), r.NewSequence, r.FiringRecoil, r.RecoilTime, r.RecoilReboundFactor,
            r.RecoilDirection};
}

}  // namespace qv
