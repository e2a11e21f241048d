// Recording doubles for what a live room calls of the enemies, bosses, enemy pool, bullets, world manager and
// interface (none of them built yet); templates made the way the catalog makes them, from a record through
// Room::Load; and the shared game state put into the run a test needs. RoomTestServices.h wires them.
#pragma once

#include <set>
#include <vector>

#include "RoomFixtures.h"
#include "rooms/Room.h"
#include "rooms/RoomEnemySeams.h"
#include "state/GameStateLinks.h"
#include "support/IdleStateLinks.h"
#include "state/GameStates.h"
#include "support/FakeEnemySeams.h"

namespace qv::test {

struct FakeEnemy : QuietEnemy {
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

// The combat manager: records what the room hands it and answers its questions from set values.
class RecordingEnemyPool : public IActiveEnemyPool {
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
    void InitRoom(Room& room, bool instant) override { Inits.push_back({&room, instant}); }
    int32_t Count() const override { return Fighting; }
    bool IsReallyCleared() const override { return Cleared; }

    std::vector<FakeEnemy*> Added, Spawned;
    Vector2 SpawnedFor;
    Room* ExpectedRoom = nullptr;
    std::vector<std::pair<Room*, bool>> Inits;
    int32_t Fighting = 0;
    bool Cleared = true;
};

struct FakeBullets : IBulletPool {
    bool HasMoneyOrEnemy() const override { return Carrying; }
    bool Carrying = false;
};

class RecordingPlayer final : public IRoomUpdatePlayer {
public:
    void StartUpgrade() override { ++Starts; }
    void FinishUpgrade() override { ++Finishes; }
    int Starts = 0, Finishes = 0;
};

class RecordingRoomWorld final : public IRoomWorld {
public:
    bool CanUnlockDoor() const override { return CanUnlock; }
    void StartBattle() override { ++Battles; }
    void RevealSecretRoom(DoorType side) override { Revealed.push_back(side); }
    bool IsGreedBlocking() const override { return GreedBlocking; }
    ShopType CurrentSpecialShop() const override { return SpecialShop; }
    void ShowEndMessage(bool trueEnding) override { EndMessages.push_back(trueEnding); }
    void PopUpgradeUI(bool reroll) override { UpgradeUIs.push_back(reroll); }
    void ActivateUpgrade() override { ++Activations; }
    void ShouldCashIn() override { ++CashIns; }
    IRoomUpdatePlayer* Player() override { return HasPlayer ? &ThePlayer : nullptr; }

    bool CanUnlock = true;
    bool GreedBlocking = false;
    ShopType SpecialShop = ShopType::Normal;
    bool HasPlayer = true;
    RecordingPlayer ThePlayer;
    int Battles = 0;
    std::vector<DoorType> Revealed;
    std::vector<bool> EndMessages, UpgradeUIs;
    int Activations = 0, CashIns = 0;
};

struct FakeRoomInterface : ILiveRoomInterface {
    void LoadSkillTutorial() override { ++SkillTutorialLoads; }
    int SkillTutorialLoads = 0;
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
class StateCatalogs : public UnloadedCatalogs {
public:
    bool HasBestiaryCatalogs() const override { return true; }
    int BossCount() const override { return 8; }
    int BossBestiaryOrder(int id) const override { return id; }
};

inline void ResetGameState() {
    static StateCatalogs catalogs;
    static IdleStateLinks neighbours;
    GameStates& state = GameStates::Instance();
    GameStateLinks links;
    links.Catalogs = &catalogs;
    state.SetLinks(neighbours.Plug(links));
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
