/*
 * Runs the fight in fixed arrays whose occupied slots stay packed below _enemyCount and
 * _spawnerCount, with two queues for the overflow. InitRoom empties both and starts the first wave
 * and boss phase, so it has to come before Update for a new room. Update judges whether the battle
 * has ended, steps the fighters, starts the next wave or phase when the floor is empty enough, and
 * then steps the spawners, whose finished enemies come back through AddEnemy. The Room and
 * PlayerSeam overloads wrap their arguments in views and hand over to the PoolRoom versions.
 */
#include "enemies/ActiveEnemyPool.h"
#include "enemies/SmashBounceTarget.h"

#include <limits>

#include "projectiles/BulletManager.h"
#include "rooms/Room.h"
#include "rooms/RoomDropSeams.h"
#include "state/GameStates.h"
#include "story/TutorialManager.h"
#include "tuning/GameSettings.h"
#include "world/WorldManager.h"

namespace qv {

namespace {

// Two tilesets bend the door rules in UpdateBattleEnd: the first holds the doors until the
// tutorial room is finished, the second holds a boss room while enemy bullets are alive.
constexpr int TutorialTileset = 4, GreedTileset = 7;

// Holds no state and looks the singletons up on each call, so one shared instance can serve any
// number of pools.
class GameLinks final : public ActiveEnemyPoolLinks {
public:
    int Tileset() const override { return GameStates::Instance().Tileset(); }
    // Any option value other than Disabled counts, but only in the post game.
    bool InPostGameWaveChallenge() const override {
        const GameStates& states = GameStates::Instance();
        return states.IsPostGame() && states.PostGameWaveChallenge() != PostGameOptionType::Disabled;
    }
    void RegisterSeen(EnemySize size, int catalogId) override {
        GameStates::Instance().RegisterToBestiary(size, catalogId, BestiaryState::Partial);
    }
    bool BulletsCarryMoneyOrEnemy() const override {
        BulletManager& bullets = BulletManager::Instance();
        return bullets.Pool(BulletPoolType::Enemy).HasMoneyOrEnemy() ||
               bullets.Pool(BulletPoolType::Player).HasMoneyOrEnemy();
    }
    bool EnemyBulletsAlive() const override { return BulletManager::Instance().Pool(BulletPoolType::Enemy).Count() > 0; }
    // An enemy that offers no bullet target is passed over, so the player's bullets are not tested
    // against it.
    void CheckPlayerBullets(IEnemy& enemy) override {
        if (BulletEnemySeam* target = enemy.AsBulletTarget()) BulletManager::Instance().PlayerPool().CheckHit(*target);
    }
    void EndBattle() override { WorldManager::Instance().EndBattle(); }
    bool CanUnlockDoor() const override { return WorldManager::Instance().CanUnlockDoor(); }
    bool IsTutorialRoomFinished() const override { return TutorialManager::Instance().RoomFinished(); }
    void FinishTutorialWave(int wave) override { TutorialManager::Instance().FinishWave(wave); }
    void AddPendingMoney(int money) override {
        GameStates& states = GameStates::Instance();
        states.SetPlayerPendingMoney(states.PlayerPendingMoney() + money);
    }
    void AddPendingSkillPoints(int points) override {
        GameStates& states = GameStates::Instance();
        states.SetPlayerPendingSkillPoints(states.PlayerPendingSkillPoints() + points);
    }
    // A tileset outside the table, negative ones included, earns no points instead of reading past
    // its ends.
    int BossSkillPoint(int tileset) const override {
        const auto& points = GameSettings::Instance().BossSkillPoint();
        return tileset >= 0 && size_t(tileset) < points.size() ? points[size_t(tileset)] : 0;
    }
};

// Borrows the Room by reference and lives for a single InitRoom or Update call, so no caller may
// keep a pointer to it beyond that call.
class RoomView final : public PoolRoom {
public:
    explicit RoomView(Room& room) : _room(room) {}
    Room* Real() override { return &_room; }
    bool IsRoomCleared() const override { return _room.IsRoomCleared(); }
    RoomType Type() const override { return _room.Type(); }
    int32_t Id() const override { return _room.Id(); }
    bool HasActivableChest() const override { return _room.HasActivableChest(); }
    void UnlockDoors() override { _room.UnlockDoors(); }
    int InitEnemyWave(int wave, Vector2 playerPosition, bool instant) override {
        return _room.InitEnemyWave(wave, playerPosition, instant);
    }
    int InitBossPhase(int wave, Vector2 playerPosition, bool instant) override {
        return _room.InitBossPhase(wave, playerPosition, instant);
    }
    int TrySpawnTimedSquence(float elapsedTime, int startingEnemy, Vector2 playerPosition) override {
        return _room.TrySpawnTimedSquence(elapsedTime, startingEnemy, playerPosition);
    }

private:
    Room& _room;
};

class PlayerView final : public IEnemyPlayer, public EnemyPlayerBody {
public:
    explicit PlayerView(PlayerSeam& player) : _player(player) {}
    Vector2 Position() const override { return _player.Position(); }
    bool IsSpecialAttacking() const override { return _player.IsSpecialAttacking(); }
    bool Hit(HitSource source) const override { return _player.Hit(source); }
    // A player that is also an IExitPlayer gives its own collider; for any other the fixed box
    // below stands in.
    RectangleCollider Collider() const override {
        if (const auto* body = dynamic_cast<const IExitPlayer*>(&_player)) return body->Collider();
        return RectangleCollider{-5, -4, 10, 12};  // the player's standing box
    }

private:
    PlayerSeam& _player;
};

// An empty slot counts as not alive, and bosses are left out because the battle's end treats them
// by separate rules.
bool AliveNonBoss(const std::shared_ptr<IEnemy>& e) { return e && !e->IsBoss() && e->IsAlive(); }

}  // namespace

// The function-local static is built on first use, so the pool's default constructor argument
// works whatever the order of static initialisation.
ActiveEnemyPoolLinks& ActiveEnemyPoolLinks::Game() {
    static GameLinks links;
    return links;
}

ActiveEnemyPool& ActiveEnemyPool::Instance() {
    static ActiveEnemyPool instance;
    return instance;
}

// The spawners are built once here and afterwards only re-initialised or swapped between slots. No
// slot is ever null, which is why the loops dereference them unchecked.
ActiveEnemyPool::ActiveEnemyPool(ActiveEnemyPoolLinks& links, const SpawnerSounds& sounds) : _links(&links) {
    for (auto& spawner : _spawnerPool) spawner = std::make_unique<Spawner>(sounds);
}

void ActiveEnemyPool::AddEnemy(std::shared_ptr<IEnemy> enemy, Room& room, bool fromSpawner) {
    AddEnemy(std::move(enemy), &room, fromSpawner);
}

// A fighter that has to wait is neither initialised nor entered in the bestiary yet; both happen
// when AdmitWaiting sends it through here again. A null enemy is ignored. The room may be null
// too, since a PoolRoom can have no real one, and InitGameplay has to cope with that.
void ActiveEnemyPool::AddEnemy(std::shared_ptr<IEnemy> enemy, Room* room, bool fromSpawner) {
    if (!enemy) return;
    if (_enemyCount >= MaxEnemies) {
        _waitingEnemies.push_back({std::move(enemy), fromSpawner});
        return;
    }
    enemy->InitGameplay(true, room, fromSpawner);
    _links->RegisterSeen(enemy->Size(), enemy->CatalogID());
    _enemyPool[size_t(_enemyCount++)] = std::move(enemy);
}

// A waiting spawn keeps the player position of the moment it was asked for, not the one at which a
// slot frees up.
void ActiveEnemyPool::AddSpawner(std::shared_ptr<IEnemy> enemy, Vector2 playerPosition) {
    if (_spawnerCount >= MaxSpawners) {
        _waitingSpawns.push_back({std::move(enemy), playerPosition});
        return;
    }
    _spawnerPool[size_t(_spawnerCount++)]->Init(std::move(enemy), playerPosition);
}

void ActiveEnemyPool::ClearSpawners() {
    for (int i = 0; i < _spawnerCount; ++i) _spawnerPool[size_t(i)]->Interupt();
    _spawnerCount = 0;
    // These enemies never entered play. Initialising them as not alive sets an Enemy's life to 0,
    // so a copy still held elsewhere does not look like a living fighter.
    for (WaitingSpawn& w : _waitingSpawns)
        if (w.Enemy) w.Enemy->InitGameplay(false, nullptr, false);
    _waitingSpawns.clear();
}

// CashPendingMoney reads the slots, so it has to run before this if the remaining fighters are to
// be paid out. The waiting ones are simply dropped.
void ActiveEnemyPool::ClearEnemies() {
    for (int i = 0; i < _enemyCount; ++i) {
        _enemyPool[size_t(i)]->StopSounds();
        _enemyPool[size_t(i)] = nullptr;
    }
    _enemyCount = 0;
    _waitingEnemies.clear();
}

void ActiveEnemyPool::InitRoom(Room& room, bool instant) {
    RoomView view(room);
    InitRoom(view, instant);
}

// Everything is emptied before the room is asked for its first wave, because fighters and spawners
// added during those last two calls must land in clean slots and must not be wiped again.
void ActiveEnemyPool::InitRoom(PoolRoom& room, bool instant) {
    for (auto& slot : _enemyPool) slot = nullptr;
    _enemyCount = 0;
    for (int i = 0; i < _spawnerCount; ++i) _spawnerPool[size_t(i)]->Init(nullptr, Vector2::Zero());
    _spawnerCount = 0;
    _waitingEnemies.clear();
    _waitingSpawns.clear();
    _currentWave = _currentBossPhase = 0;
    _currentRoomTime = 0;
    _currentTimedEnemy = 0;
    // The room's answer becomes the current wave. Update goes on to another wave only while it is
    // 0 or more, so a negative answer ends the sequence; the boss phase works the same way.
    _currentWave = room.InitEnemyWave(0, Vector2::Zero(), instant);
    _currentBossPhase = room.InitBossPhase(0, Vector2::Zero(), instant);
}

// Searches from the highest slot down, so with several bosses the one in the highest slot answers.
// A dead boss still counts until its slot is freed, which keeps the getters below working during
// its death.
const IEnemy* ActiveEnemyPool::Boss() const {
    for (int i = _enemyCount - 1; i >= 0; --i)
        if (_enemyPool[size_t(i)]->IsBoss()) return _enemyPool[size_t(i)].get();
    return nullptr;
}

float ActiveEnemyPool::GetBossLife() const { return Boss() ? Boss()->Life() : 0; }
float ActiveEnemyPool::GetBossUIAppearTime() const { return Boss() ? Boss()->TimeBeforeBossUIAppears() : 0; }
float ActiveEnemyPool::GetBossMusicStart() const { return Boss() ? Boss()->MusicStartTime() : 0; }
int ActiveEnemyPool::GetBossCatalogId() const { return Boss() ? Boss()->CatalogID() : -1; }
int ActiveEnemyPool::GetBossPhase() const { return Boss() && Boss()->IsAltPhase() ? 1 : 0; }

// The static empty string gives the returned reference something lasting to point at when there is
// no boss.
const std::string& ActiveEnemyPool::GetBossName() const {
    static const std::string none;
    return Boss() ? Boss()->Name() : none;
}

void ActiveEnemyPool::MarkAll() {
    for (int i = _enemyCount - 1; i >= 0; --i)
        if (_enemyPool[size_t(i)]->IsAlive()) _enemyPool[size_t(i)]->Mark();
}

// Bosses are spared. The slots are not freed here; that waits until Update finds each fighter
// disposed.
void ActiveEnemyPool::DestroyAll() {
    for (int i = _enemyCount - 1; i >= 0; --i)
        if (!_enemyPool[size_t(i)]->IsBoss()) _enemyPool[size_t(i)]->ForceDestroy();
}

// Pays out the fighters still in the slots. One worth 50 money adds 50 whatever its state, but
// skill points come just from those that have not exploded: the tileset's amount for a boss, 1 for
// another of Large size or above. Nothing is taken from the fighters, so a second call on the same
// slots would pay again.
void ActiveEnemyPool::CashPendingMoney() {
    const int tileset = _links->Tileset();
    for (int i = _enemyCount - 1; i >= 0; --i) {
        const IEnemy& e = *_enemyPool[size_t(i)];
        _links->AddPendingMoney(e.Money());
        if (e.IsBoss()) {
            if (!e.HasExploded()) _links->AddPendingSkillPoints(_links->BossSkillPoint(tileset));
        } else if (int(e.Size()) >= int(EnemySize::Large) && !e.HasExploded()) {
            _links->AddPendingSkillPoints(1);
        }
    }
}

void ActiveEnemyPool::StopSounds() {
    for (int i = _enemyCount - 1; i >= 0; --i) _enemyPool[size_t(i)]->StopSounds();
    for (int i = _spawnerCount - 1; i >= 0; --i) _spawnerPool[size_t(i)]->StopSounds();
}

void ActiveEnemyPool::CheckSoundInstances() {
    for (int i = _enemyCount - 1; i >= 0; --i) _enemyPool[size_t(i)]->CheckSoundInstance();
    for (int i = _spawnerCount - 1; i >= 0; --i) _spawnerPool[size_t(i)]->CheckSoundInstance();
}

void ActiveEnemyPool::ReactToExplosion() {
    for (int i = 0; i < _enemyCount; ++i) _enemyPool[size_t(i)]->ReactToExplosion();
}

// Looks at the pool alone and does not ask the room whether more is to come. A living boss does
// not make the answer false.
bool ActiveEnemyPool::IsReallyCleared() const {
    if (_spawnerCount > 0 || !_waitingSpawns.empty() || !_waitingEnemies.empty()) return false;
    for (int i = 0; i < _enemyCount; ++i)
        if (AliveNonBoss(_enemyPool[size_t(i)])) return false;
    return true;
}

void ActiveEnemyPool::Update(float gameTime, Room& room, PlayerSeam& player) {
    RoomView view(room);
    PlayerView fighterView(player);
    Update(gameTime, view, fighterView);
}

// Runs at the start of each Update, so it judges the state the previous frame left behind. While
// its conditions hold it calls EndBattle on each frame, not just the first.
void ActiveEnemyPool::UpdateBattleEnd(PoolRoom& room) {
    if (_spawnerCount > 0 || !_waitingSpawns.empty() || !_waitingEnemies.empty() || !room.IsRoomCleared()) return;
    bool e = true;
    for (int i = _enemyCount - 1; i >= 0; --i)
        if (AliveNonBoss(_enemyPool[size_t(i)])) e = false;
    if (!e) {
        if (room.Type() == RoomType::Boss) {
            // In a boss room that reports itself cleared, leftover minions do not hold the battle
            // open: they are destroyed and the battle ends in this same frame.
            DestroyAll();
            e = true;
        }
    } else if (room.Type() == RoomType::Challenge && room.HasActivableChest()) {
        // The chest of a challenge room is still to be used, so the doors open but the battle does
        // not end. Clearing e also keeps the checks below from unlocking a second time.
        e = false;
        room.UnlockDoors();
    }
    if (e) _links->EndBattle();
    // From here u can only be lowered: a battle may be over while the doors stay shut.
    bool u = e;
    const int tileset = _links->Tileset();
    if (tileset == TutorialTileset && !_links->IsTutorialRoomFinished()) u = false;
    if (room.Type() == RoomType::Boss) {
        for (int i = 0; i < _enemyCount; ++i) {
            // The doors of a boss room wait for the boss's explosion, not merely for its death.
            const IEnemy& enemy = *_enemyPool[size_t(i)];
            if (enemy.IsBoss() && !enemy.HasExploded()) u = false;
        }
        if (tileset == GreedTileset && _links->EnemyBulletsAlive() && room.Id() != GameSettings::GreedBossRoomId) u = false;
    }
    if (u && _links->CanUnlockDoor()) room.UnlockDoors();
}

// Fills the gap with the last fighter, so slot order is not arrival order. With 5 fighters and
// slot 1 freed, slot 4 moves to slot 1 and the count drops to 4. If the slot is itself the last,
// the move changes nothing and the next line empties it.
void ActiveEnemyPool::Compact(int slot) {
    const int last = _enemyCount - 1;
    _enemyPool[size_t(slot)] = std::move(_enemyPool[size_t(last)]);
    _enemyPool[size_t(last)] = nullptr;
    --_enemyCount;
}

// When only hidden small and medium fighters are left, the one in the lowest slot comes out, so a room never
// waits on teleporters that stay away.
void ActiveEnemyPool::ForceAppearLastHidden() {
    IEnemy* found = nullptr;
    for (int i = _enemyCount - 1; i >= 0; --i) {
        IEnemy& enemy = *_enemyPool[size_t(i)];
        if (!enemy.IsAlive()) continue;
        // One living fighter that is visible, or of Large size or above, is enough to leave the
        // hidden ones alone.
        if (!enemy.IsHiding() || int(enemy.Size()) >= int(EnemySize::Large)) return;
        // The walk goes downwards, so the final assignment wins: with hidden fighters in slots 2
        // and 5, slot 2 is left.
        found = &enemy;
    }
    if (found) found->ForceAppear();
}

// Each pass checks for a free slot before taking the front entry, so the Add call cannot push it
// back into the queue and the loops are bound to end.
void ActiveEnemyPool::AdmitWaiting(Room* room) {
    while (_enemyCount < MaxEnemies && !_waitingEnemies.empty()) {
        WaitingEnemy w = std::move(_waitingEnemies.front());
        _waitingEnemies.pop_front();
        AddEnemy(std::move(w.Enemy), room, w.FromSpawner);
    }
    while (_spawnerCount < MaxSpawners && !_waitingSpawns.empty()) {
        WaitingSpawn w = std::move(_waitingSpawns.front());
        _waitingSpawns.pop_front();
        AddSpawner(std::move(w.Enemy), w.PlayerPosition);
    }
}

void ActiveEnemyPool::Update(float gameTime, PoolRoom& room, const IEnemyPlayer& player) {
    UpdateBattleEnd(room);

    Room* real = room.Real();
    // Walking down makes Compact safe inside the loop: the fighter moved into slot i comes from a
    // higher slot and has had its step, so none is skipped or stepped twice.
    for (int i = _enemyCount - 1; i >= 0; --i) {
        // The copied pointer keeps the fighter alive through its own step, even if that step
        // empties its slot.
        std::shared_ptr<IEnemy> enemy = _enemyPool[size_t(i)];
        if (!enemy) continue;
        if (real) enemy->Update(gameTime, player, *real);
        _links->CheckPlayerBullets(*enemy);
        if (enemy->IsDisposed()) {
            Compact(i);
            ForceAppearLastHidden();
        }
    }
    // Filling the freed slots first means that fighters can be left waiting only when the pool is
    // full, so the wave test below need not look at that queue.
    AdmitWaiting(real);

    // In the wave challenge the next wave may arrive while some fighters remain: with a minimum of
    // 2, it comes once 2 or fewer are left.
    const int m = _links->InPostGameWaveChallenge() ? GameSettings::PostGameMinEnemyCount : 0;
    if (_enemyCount <= m && _spawnerCount == 0 && _waitingSpawns.empty() && _currentWave >= 0 &&
        !_links->BulletsCarryMoneyOrEnemy()) {
        // Reported before _currentWave is overwritten, so the tutorial hears of the wave just
        // finished.
        if (_links->Tileset() == TutorialTileset) _links->FinishTutorialWave(_currentWave);
        _currentWave = room.InitEnemyWave(_currentWave + 1, player.Position(), false);
    }
    // Unlike a wave, a boss phase wants no fighter left at all. It is tested after the wave, so
    // fighters the new wave has just put in hold it back.
    if (_enemyCount == 0 && _currentBossPhase >= 0 && !_links->BulletsCarryMoneyOrEnemy())
        _currentBossPhase = room.InitBossPhase(_currentBossPhase + 1, player.Position(), false);

    _currentRoomTime += gameTime;
    // The room receives the total time since InitRoom and the index it returned last time, which
    // is how it resumes its timed list.
    _currentTimedEnemy = room.TrySpawnTimedSquence(_currentRoomTime, _currentTimedEnemy, player.Position());

    for (int i = _spawnerCount - 1; i >= 0; --i) {
        Spawner& spawner = *_spawnerPool[size_t(i)];
        // The true flag matters to teleporters: Enemy::InitGameplay then skips their hidden start,
        // and they enter in the waiting state.
        if (std::shared_ptr<IEnemy> e = spawner.Update(gameTime)) AddEnemy(std::move(e), real, true);
        if (!spawner.IsAlive()) {
            // The finished spawner trades places with the last live one, which this downward loop
            // has already stepped, and is reset for reuse outside the live range.
            std::swap(_spawnerPool[size_t(i)], _spawnerPool[size_t(_spawnerCount - 1)]);
            _spawnerPool[size_t(_spawnerCount - 1)]->Init(nullptr, Vector2::Zero());
            --_spawnerCount;
        }
    }
    // Called again because the spawners that just finished have freed slots for waiting spawns.
    AdmitWaiting(real);
}

// Meant to be called once per value of bigEnemies, so the scene can put other things between the
// two layers. Bosses belong to the big layer whatever their size, and the spawners are drawn after
// the small fighters.
void ActiveEnemyPool::Draw(SpriteBatch& spriteBatch, Vector2 scenePosition, bool bigEnemies) {
    for (int i = 0; i < _enemyCount; ++i) {
        const IEnemy& enemy = *_enemyPool[size_t(i)];
        const bool big = enemy.IsBoss() || int(enemy.Size()) >= int(BigEnemiesSize);
        if (big == bigEnemies) enemy.Draw(spriteBatch, scenePosition);
    }
    if (!bigEnemies)
        for (int i = _spawnerCount - 1; i >= 0; --i) _spawnerPool[size_t(i)]->Draw(spriteBatch, scenePosition);
}

void ActiveEnemyPool::DrawSpecialTarget(SpriteBatch& spriteBatch, Vector2 scenePosition, Vector2 specialAim,
                                        Vector2 playerPosition) {
    for (int i = 0; i < _enemyCount; ++i)
        _enemyPool[size_t(i)]->DrawSpecialTarget(spriteBatch, scenePosition, specialAim, playerPosition);
}

void ActiveEnemyPool::DrawWarning(SpriteBatch& spriteBatch, Vector2 scenePosition) {
    for (int i = 0; i < _enemyCount; ++i) _enemyPool[size_t(i)]->DrawWarning(spriteBatch, scenePosition);
}

}  // namespace qv
