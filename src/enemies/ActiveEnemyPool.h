// The fight of the current room: up to 30 fighters in play and 30 spawners bringing more in. It starts the room's
// waves, boss phases and timed spawns, steps every fighter once a frame, ends the battle and unlocks the doors
// once the room is cleared, and answers the boss questions of the HUD and the world.
//
// A fighter or spawner that finds every slot taken is not dropped: it waits, in arrival order, for a slot to free
// up, and the room does not count as cleared while any waits (a room whose live copies could never enter would
// otherwise stay locked for good).
#pragma once

#include <array>
#include <deque>
#include <memory>
#include <string>

#include "enemies/Spawner.h"
#include "rooms/RoomEnemySeams.h"
#include "world/SceneDrawing.h"
#include "world/WorldSeams.h"

namespace qv {

// The neighbours the pool reaches beyond the room. Links::Game() wires the game's.
class ActiveEnemyPoolLinks {
public:
    virtual ~ActiveEnemyPoolLinks() = default;
    virtual int Tileset() const = 0;
    virtual bool InPostGameWaveChallenge() const = 0;
    virtual void RegisterSeen(EnemySize size, int catalogId) = 0;       // the bestiary's "seen"
    virtual bool BulletsCarryMoneyOrEnemy() const = 0;                  // either bullet pool
    virtual bool EnemyBulletsAlive() const = 0;
    virtual void CheckPlayerBullets(IEnemy& enemy) = 0;                 // the player's bullets against a fighter
    virtual void EndBattle() = 0;
    virtual bool CanUnlockDoor() const = 0;
    virtual bool IsTutorialRoomFinished() const = 0;
    virtual void FinishTutorialWave(int wave) = 0;
    virtual void AddPendingMoney(int money) = 0;
    virtual void AddPendingSkillPoints(int points) = 0;
    virtual int BossSkillPoint(int tileset) const = 0;

    static ActiveEnemyPoolLinks& Game();
};

// What the pool asks of the room; the game's is the Room itself (RoomView), tests script their own.
class PoolRoom {
public:
    virtual ~PoolRoom() = default;
    virtual Room* Real() = 0;  // handed to the fighters; tests may give none
    virtual bool IsRoomCleared() const = 0;
    virtual RoomType Type() const = 0;
    virtual int32_t Id() const = 0;
    virtual bool HasActivableChest() const = 0;
    virtual void UnlockDoors() = 0;
    virtual int InitEnemyWave(int wave, Vector2 playerPosition, bool instant) = 0;
    virtual int InitBossPhase(int wave, Vector2 playerPosition, bool instant) = 0;
    virtual int TrySpawnTimedSquence(float elapsedTime, int startingEnemy, Vector2 playerPosition) = 0;
};

class ActiveEnemyPool final : public IActiveEnemyPool, public ActiveEnemyPoolSeam, public SceneEnemiesSeam {
public:
    static constexpr int MaxEnemies = 30, MaxSpawners = 30;
    static constexpr EnemySize BigEnemiesSize = EnemySize::Medium;

    static ActiveEnemyPool& Instance();
    explicit ActiveEnemyPool(ActiveEnemyPoolLinks& links = ActiveEnemyPoolLinks::Game(),
                             const SpawnerSounds& sounds = SpawnerSounds::Game());

    // --- The room's side ---------------------------------------------------------------------------------------
    void AddEnemy(std::shared_ptr<IEnemy> enemy, Room& room, bool fromSpawner) override;
    void AddSpawner(std::shared_ptr<IEnemy> enemy, Vector2 playerPosition) override;
    void InitRoom(Room& room, bool instant) override;
    int32_t Count() const override { return _enemyCount; }
    bool IsReallyCleared() const override;

    // --- The world's side --------------------------------------------------------------------------------------
    void Update(float gameTime, Room& room, PlayerSeam& player) override;
    void CashPendingMoney() override;
    void ClearEnemies() override;
    void ClearSpawners() override;
    float GetBossUIAppearTime() const override;
    float GetBossMusicStart() const override;

    // --- The scene's side --------------------------------------------------------------------------------------
    void Draw(SpriteBatch& spriteBatch, Vector2 scenePosition, bool bigEnemies) override;
    void DrawSpecialTarget(SpriteBatch& spriteBatch, Vector2 scenePosition, Vector2 specialAim,
                           Vector2 playerPosition) override;
    void DrawWarning(SpriteBatch& spriteBatch, Vector2 scenePosition) override;
    int GetBossCatalogId() const override;
    int GetBossPhase() const override;
    float GetBossLife() const override;

    // --- The rest of the fight ---------------------------------------------------------------------------------
    void InitRoom(PoolRoom& room, bool instant);
    void Update(float gameTime, PoolRoom& room, const IEnemyPlayer& player);
    void AddEnemy(std::shared_ptr<IEnemy> enemy, Room* room, bool fromSpawner);
    const std::string& GetBossName() const;
    void MarkAll();
    void DestroyAll();
    void StopSounds() override;
    void CheckSoundInstances() override;
    void ReactToExplosion();
    IEnemy* Enemy(int slot) const { return slot >= 0 && slot < _enemyCount ? _enemyPool[size_t(slot)].get() : nullptr; }
    int SpawnerCount() const { return _spawnerCount; }
    const Spawner& SpawnerAt(int slot) const { return *_spawnerPool[size_t(slot)]; }
    int CurrentWave() const { return _currentWave; }
    int CurrentBossPhase() const { return _currentBossPhase; }
    size_t WaitingCount() const { return _waitingEnemies.size() + _waitingSpawns.size(); }

private:
    const IEnemy* Boss() const;
    void UpdateBattleEnd(PoolRoom& room);
    void Compact(int slot);
    void ForceAppearLastHidden();
    void AdmitWaiting(Room* room);

    ActiveEnemyPoolLinks* _links;
    std::array<std::shared_ptr<IEnemy>, MaxEnemies> _enemyPool{};
    int _enemyCount = 0;
    std::array<std::unique_ptr<Spawner>, MaxSpawners> _spawnerPool;
    int _spawnerCount = 0;
    int _currentWave = 0, _currentBossPhase = 0;
    float _currentRoomTime = 0;
    int _currentTimedEnemy = 0;
    struct WaitingEnemy {
        std::shared_ptr<IEnemy> Enemy;
        bool FromSpawner;
    };
    struct WaitingSpawn {
        std::shared_ptr<IEnemy> Enemy;
        Vector2 PlayerPosition;
    };
    std::deque<WaitingEnemy> _waitingEnemies;
    std::deque<WaitingSpawn> _waitingSpawns;
};

}  // namespace qv
