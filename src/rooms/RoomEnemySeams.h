// What a live room calls of the enemies, bosses, bullets, world manager and interface: the enemy and boss
// templates it builds its fighters from, the combat manager it hands waves to and asks about the fight, the
// bullet pools that may still carry money or enemies, the world manager (for the entry, the battles, the doors,
// the altar, the end messages and the payout) and the interface's hub tutorial. Each is one narrow seam per
// neighbour, whichever of the room's concerns calls it, named after the type it stands for; RoomServices::Game()
// plugs in the game's catalogs, enemy pool, bullet pools, world manager and interface, and tests bring recording
// doubles.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/MathTypes.h"
#include "rooms/DoorTypes.h"
#include "state/NeighbourTypes.h"

namespace qv {

class Room;
class SpriteBatch;
class IEnemyPlayer;
class IPlayerTarget;
class BulletEnemySeam;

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

    // What the combat manager asks of a fighter while it is in play.
    virtual Vector2 Position() const = 0;
    virtual int32_t CatalogID() const = 0;
    virtual bool IsBoss() const = 0;
    virtual bool IsAltPhase() const = 0;
    virtual const std::string& Name() const = 0;
    virtual EnemySize Size() const = 0;
    virtual float Life() const = 0;
    virtual float TimeBeforeBossUIAppears() const = 0;
    virtual float MusicStartTime() const = 0;
    virtual int32_t Money() const = 0;
    virtual bool HasExploded() const = 0;
    virtual bool IsDisposed() const = 0;
    virtual bool IsHiding() const = 0;
    virtual void ForceAppear() = 0;
    virtual void Mark() = 0;
    virtual void ForceDestroy() = 0;  // the forced kill: no fury, no statistics, no damage modifiers
    virtual void StopSounds() = 0;
    virtual void CheckSoundInstance() = 0;
    virtual void ReactToExplosion() = 0;
    virtual void Update(float gameTime, const IEnemyPlayer& player, Room& room) = 0;
    virtual void Draw(SpriteBatch& spriteBatch, Vector2 scenePosition) const = 0;
    virtual void DrawWarning(SpriteBatch& spriteBatch, Vector2 scenePosition) const = 0;
    virtual void DrawSpecialTarget(SpriteBatch& spriteBatch, Vector2 scenePosition, Vector2 playerAiming,
                                   Vector2 playerPosition) const = 0;
    // The same fighter as the player's attacks and the player's bullets reach it; null: it cannot be hit.
    virtual IPlayerTarget* AsPlayerTarget() = 0;
    virtual BulletEnemySeam* AsBulletTarget() = 0;
};

// The level's player as a fighter sees it.
class IEnemyPlayer {
public:
    virtual ~IEnemyPlayer() = default;
    virtual Vector2 Position() const = 0;
    virtual bool IsSpecialAttacking() const = 0;
    // A blow from a fighter (a contact strike or blast); true when it counted. A view that cannot hurt refuses it.
    virtual bool Hit(HitSource source) const = 0;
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

// The combat manager of the current room (the active enemy pool).
class IActiveEnemyPool {
public:
    virtual ~IActiveEnemyPool() = default;
    // In play at once (started alive); ignored when the 30 slots are full.
    virtual void AddEnemy(std::shared_ptr<IEnemy> enemy, Room& room, bool fromSpawner) = 0;
    // Arrives through the next free spawner; ignored when all 30 are pending.
    virtual void AddSpawner(std::shared_ptr<IEnemy> enemy, Vector2 playerPosition) = 0;
    virtual void InitRoom(Room& room, bool instant) = 0;  // empties the pool and starts the room's first wave
    virtual int32_t Count() const = 0;                    // enemies fighting now
    virtual bool IsReallyCleared() const = 0;  // no spawner pending and no live enemy other than a boss
};

// One bullet pool, as far as a battle's end waits for it.
class IBulletPool {
public:
    virtual ~IBulletPool() = default;
    virtual bool HasMoneyOrEnemy() const = 0;  // a live bullet still carries money or will still spawn enemies
};

// The level's player, as the upgrade altar moves it in and out of the altar.
class IRoomUpdatePlayer {
public:
    virtual ~IRoomUpdatePlayer() = default;
    virtual void StartUpgrade() = 0;   // the player vanishes into the altar
    virtual void FinishUpgrade() = 0;  // and comes back out
};

// The world manager, as far as a room reaches it.
class IRoomWorld {
public:
    virtual ~IRoomWorld() = default;
    virtual bool CanUnlockDoor() const = 0;            // none of the drone-conversation timers is running
    virtual void StartBattle() = 0;                    // once per room: map hidden, battle music
    virtual void RevealSecretRoom(DoorType side) = 0;  // the neighbour behind a broken seal shows on the map
    virtual bool IsGreedBlocking() const = 0;          // the greed encounter holds the greed boss room
    virtual ShopType CurrentSpecialShop() const = 0;   // the level's special shop
    virtual void ShowEndMessage(bool trueEnding) = 0;
    virtual void PopUpgradeUI(bool reroll) = 0;        // opens the upgrade choice
    virtual void ActivateUpgrade() = 0;                // fills the choices, stops the altar's idle sound
    virtual void ShouldCashIn() = 0;                   // cash the pending money in once the coins have landed
    virtual IRoomUpdatePlayer* Player() = 0;           // null before a level is built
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
    IRoomWorld* World = nullptr;
    ILiveRoomInterface* Interface = nullptr;
};

}  // namespace qv
