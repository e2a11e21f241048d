// What an enemy's attack asks of the bullet emitter it fires: a narrow view, so the attack's timing and choices
// stand on their own and the emitter plugs in through EnemyServices::MakeWeapon. Until it does, an enemy has no
// weapon: its attack cycle still warns, strikes and explodes, but no bullet leaves it.
#pragma once

#include <cstdint>

#include "platform/MathTypes.h"
#include "projectiles/BulletSeams.h"

namespace qv {

class Room;

enum class EnemyWeaponEvent : int32_t { NoEvent = 0, Fired, StartedBurst, FinishedBurst };

struct EnemyWeaponResult {
    EnemyWeaponEvent Event = EnemyWeaponEvent::NoEvent;
    bool NewSequence = false;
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
    virtual bool HasSpawnable() const { return false; }
    virtual int SpawnableCount() const { return 0; }
    virtual bool TransferMoney() const { return false; }
    virtual float BurstCooldownTime() const { return 0; }
    virtual int CurrentFire() const { return 0; }
};

}  // namespace qv
