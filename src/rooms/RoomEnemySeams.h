// What a live room calls of the enemies, bosses, bullets, world manager and interface, none of which exist yet:
// the enemy and boss templates it builds its fighters from, the combat manager it hands waves to, the bullet
// pools that may still carry money or enemies, the world manager's door-unlock gate and the interface's hub
// tutorial. Each is a narrow seam named after the type it stands for; RoomServices::Game() plugs in stand-ins
// that hold no enemies at all, tests bring recording doubles, and the real subsystems replace them as they land.
#pragma once

#include <memory>

#include "platform/MathTypes.h"
#include "state/NeighbourTypes.h"

namespace qv {

class Room;

// An enemy or a boss, as far as its room handles it. The room owns its fighters for the whole level; the
// combat manager shares them while they fight.
class IEnemy {
public:
    virtual ~IEnemy() = default;
    virtual bool IsAlive() const = 0;
    virtual void SetPosition(Vector2 position) = 0;
    // Starts (alive) or parks (not alive) the fighter in `room`, which may be null for a parked one.
    virtual void InitGameplay(bool alive, Room* room, bool fromSpawner) = 0;
    virtual void LoadAssets() = 0;
};

// The enemy and boss catalogs as rooms build from them. A template that does not exist (a size without a
// group, an id outside it) gives no fighter rather than an out-of-range read: the room keeps that slot empty.
class IEnemyCatalog {
public:
    virtual ~IEnemyCatalog() = default;
    // A new live enemy cloned from the template at `position`, keeping the template's money only when asked.
    virtual std::shared_ptr<IEnemy> CopyEnemy(EnemySize size, int32_t id, Vector2 position, bool hasMoney) const = 0;
    virtual std::shared_ptr<IEnemy> CopyBoss(int32_t id) const = 0;  // a deep copy of the boss template
};

// The combat manager of the current room.
class IActiveEnemyPool {
public:
    virtual ~IActiveEnemyPool() = default;
    // In play at once (started alive); ignored when the 30 slots are full.
    virtual void AddEnemy(std::shared_ptr<IEnemy> enemy, Room& room, bool fromSpawner) = 0;
    // Arrives through the next free spawner; ignored when all 30 are pending.
    virtual void AddSpawner(std::shared_ptr<IEnemy> enemy, Vector2 playerPosition) = 0;
};

// One bullet pool, as far as a battle's end waits for it.
class IBulletPool {
public:
    virtual ~IBulletPool() = default;
    virtual bool HasMoneyOrEnemy() const = 0;  // a live bullet still carries money or will still spawn enemies
};

// The world manager, as far as a room's entry asks it.
class ILiveRoomWorld {
public:
    virtual ~ILiveRoomWorld() = default;
    virtual bool CanUnlockDoor() const = 0;  // none of the drone-conversation timers is running
};

// The in-run interface, as far as the hub room's assets go.
class ILiveRoomInterface {
public:
    virtual ~ILiveRoomInterface() = default;
    virtual void LoadSkillTutorial() = 0;
};

struct LiveRoomSeams {
    IEnemyCatalog* Enemies = nullptr;
    IActiveEnemyPool* ActivePool = nullptr;
    IBulletPool* EnemiesBullets = nullptr;  // enemies', bosses' and traps' bullets
    IBulletPool* PlayerBullets = nullptr;
    ILiveRoomWorld* World = nullptr;
    ILiveRoomInterface* Interface = nullptr;
};

}  // namespace qv
