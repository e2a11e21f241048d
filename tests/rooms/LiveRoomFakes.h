// Recording doubles for what a live room calls of the enemies, bosses, combat manager, bullets, world manager and
// interface (none of them built yet), wired with the room fixtures' doubles and a seeded random source; and
// templates made the way the catalog makes them, from a record through Room::Load.
#pragma once

#include <set>
#include <vector>

#include "RoomFixtures.h"
#include "rooms/Room.h"
#include "rooms/RoomEnemySeams.h"
#include "state/GameStateLinks.h"
#include "state/GameStates.h"

namespace qv::test {

struct FakeEnemy : IEnemy {
    FakeEnemy(EnemySize size, int32_t id, Vector2 position) : Size(size), Id(id), At(position) {}
    bool IsAlive() const override { return Alive; }
    void SetPosition(Vector2 position) override { At = position; }
    void InitGameplay(bool alive, Room* room, bool fromSpawner) override {
        Alive = alive;
        Inits.push_back({alive, room, fromSpawner});
    }
    void LoadAssets() override { ++AssetLoads; }

    struct Init {
        bool Alive;
        Room* InRoom;
        bool FromSpawner;
    };
    EnemySize Size;
    int32_t Id;
    Vector2 At;
    bool Alive = true;
    std::vector<Init> Inits;
    int AssetLoads = 0;
};

// Hands out a fresh enemy per copy; the ids in `Missing` have no template.
class FakeEnemyCatalog : public IEnemyCatalog {
public:
    std::shared_ptr<IEnemy> CopyEnemy(EnemySize size, int32_t id, Vector2 position, bool hasMoney) const override {
        MoneyKept = MoneyKept && hasMoney;
        if (Missing.count(id)) return nullptr;
        Copies.push_back(std::make_shared<FakeEnemy>(size, id, position));
        return Copies.back();
    }
    std::shared_ptr<IEnemy> CopyBoss(int32_t id) const override {
        Bosses.push_back(std::make_shared<FakeEnemy>(EnemySize::Boss, id, Vector2{}));
        return Bosses.back();
    }
    std::set<int32_t> Missing;
    mutable std::vector<std::shared_ptr<FakeEnemy>> Copies, Bosses;
    mutable bool MoneyKept = true;
};

class RecordingCombat : public IActiveEnemyPool {
public:
    void AddEnemy(std::shared_ptr<IEnemy> enemy, Room& room, bool fromSpawner) override {
        Added.push_back(static_cast<FakeEnemy*>(enemy.get()));
        EXPECT_EQ(&room, ExpectedRoom);
        EXPECT_FALSE(fromSpawner);
    }
    void AddSpawner(std::shared_ptr<IEnemy> enemy, Vector2 playerPosition) override {
        Spawned.push_back(static_cast<FakeEnemy*>(enemy.get()));
        SpawnedFor = playerPosition;
    }
    std::vector<FakeEnemy*> Added, Spawned;
    Vector2 SpawnedFor;
    Room* ExpectedRoom = nullptr;
};

struct FakeBullets : IBulletPool {
    bool HasMoneyOrEnemy() const override { return Carrying; }
    bool Carrying = false;
};

struct FakeWorld : ILiveRoomWorld {
    bool CanUnlockDoor() const override { return CanUnlock; }
    bool CanUnlock = true;
};

struct FakeInterface : ILiveRoomInterface {
    void LoadSkillTutorial() override { ++SkillTutorialLoads; }
    int SkillTutorialLoads = 0;
};

struct LiveServices : TestServices {
    LiveServices() { Services.Live = &Seams; }
    FakeEnemyCatalog Enemies;
    RecordingCombat Combat;
    FakeBullets EnemiesBullets, PlayerBullets;
    FakeWorld World;
    FakeInterface Interface;
    LiveRoomSeams Seams{&Enemies, &Combat, &EnemiesBullets, &PlayerBullets, &World, &Interface};
};

inline SpawnSequence SpawnAt(int32_t wave, int32_t id = 0, EnemySize size = EnemySize::Small, float time = 0) {
    return {size, id, {float(10 * id), float(wave)}, wave, time};
}

// A template as the catalog makes it: constructed with (0, 0, Empty), then loaded from the record's bytes.
inline std::unique_ptr<Room> TemplateFrom(const RoomRecord& record, const RoomServices& services, int32_t id = 0) {
    BinaryWriter writer;
    WriteRoomRecord(writer, record);
    std::vector<uint8_t> bytes = writer.Take();
    BinaryReader reader(bytes, "RoomCatalog");
    auto room = std::make_unique<Room>(0, 0, ColliderType::Empty, services);
    room->Load(reader, id);
    return room;
}

// The shared game state back to a fresh save in tileset 0, whatever an earlier test in this process did.
class StateCatalogs : public IStateCatalogs {
public:
    int BossCount() const override { return 8; }
    int BossBestiaryOrder(int id) const override { return id; }
};

inline void ResetGameState() {
    static StateCatalogs catalogs;
    GameStates& state = GameStates::Instance();
    GameStateLinks links;
    links.Catalogs = &catalogs;
    state.SetLinks(links);
    state.WipeSave();
    state.Reset(false);
    state.InitBestiary();
    state.ToNextLevel(true);  // any tileset -> hub
    GameStates::DebugStartingTileset = 0;
    state.ToNextLevel(false);  // hub -> the starting tileset
}

// Moves the shared game state into `tileset` (0-7).
inline void EnterTileset(int tileset) {
    GameStates& state = GameStates::Instance();
    state.ToNextLevel(true);
    if (tileset == 1) return;
    GameStates::DebugStartingTileset = tileset;
    state.ToNextLevel(false);
    GameStates::DebugStartingTileset = 0;
}

}  // namespace qv::test
