// What an enemy's attack asks of the bullet emitter it fires: a narrow view, so the attack's timing and choices
// stand on their own and the emitter plugs in through EnemyServices::MakeWeapon. Services without a maker (a test
// of the attack's timing) leave an enemy weaponless: its cycle still warns, strikes and explodes, but fires nothing.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/MathTypes.h"
#include "projectiles/BulletSeams.h"

namespace qv {

class Room;

enum class EnemyWeaponEvent : int32_t { NoEvent = 0, Fired, StartedBurst, FinishedBurst };

struct EnemyWeaponResult {
    EnemyWeaponResult() = default;
    EnemyWeaponResult(EnemyWeaponEvent event, bool newSequence = false, float firingRecoil = 0, float recoilTime = 0,
                      float recoilReboundFactor = 0, Vector2 recoilDirection = Vector2::Zero())
        : Event(event), NewSequence(newSequence), FiringRecoil(firingRecoil), RecoilTime(recoilTime),
          RecoilReboundFactor(recoilReboundFactor), RecoilDirection(recoilDirection) {}

    EnemyWeaponEvent Event = EnemyWeaponEvent::NoEvent;
    bool NewSequence = false;
    // The kick of the fire this step: its speed (negative pulls along the shot), length and wall rebound.
    float FiringRecoil = 0, RecoilTime = 0, RecoilReboundFactor = 0;
    Vector2 RecoilDirection;
};

class EnemyWeapon {
public:
    virtual ~EnemyWeapon() = default;
    // One step of the pattern: `fire` starts it. Pre-smashed bullets (a dying enemy's burst turned against the
    // others) go to the player's pool, the rest to the enemies' pool.
    virtual EnemyWeaponResult Update(bool fire, Vector2 position, Vector2 aim, Vector2 target, float gameTime,
                                     Room* room, int32_t money, BulletAutoSmashType autoSmash, bool tranquilized) = 0;
    virtual void CancelAttack() = 0;  // rewinds the pattern
    virtual bool IsFiring() const = 0;
    virtual bool HasSpawnable() const = 0;
    virtual int SpawnableCount() const = 0;
    virtual bool TransferMoney() const = 0;
    virtual float BurstCooldownTime() const = 0;
    virtual int CurrentFire() const = 0;
    virtual float FiringTime() const = 0;  // how long one fire of the pattern lasts
    // A laser pattern shows its beams before it fires, one per origin.
    virtual bool IsLaser() const = 0;
    virtual size_t OriginCount() const = 0;
    virtual Vector2 OriginDirection(int32_t origin, Vector2 aim, Vector2 playerPosition, Vector2 position) const = 0;
};

}  // namespace qv
