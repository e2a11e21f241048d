// The rooms, the level assembly and the options screen over the services the program builds: rooms made with
// RoomServices::Game() in a level published into the game's world manager, the game's map generator and enemy
// catalog, and the options screen's own links. Each case makes the call a player's action makes and looks where
// its effect lands: a bullet in the enemies' pool, a room on the map, a merchant, the world's cash-in, a level,
// a language.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <utility>
#include <vector>

#include "WorldStepRig.h"
#include "enemies/EnemyCatalog.h"
#include "gfx/Localization.h"
#include "input/InputManager.h"
#include "projectiles/BulletCatalog.h"
#include "projectiles/BulletEmitterCatalog.h"
#include "projectiles/BulletManager.h"
#include "projectiles/ParticleCatalog.h"
#include "rooms/RoomDropFakes.h"
#include "rooms/RoomUpdateFixtures.h"
#include "rooms/SpecialTileProperties.h"
#include "screens/SettingsManager.h"
#include "tuning/GameSettings.h"
#include "world/CatalogContainer.h"
#include "world/MapGenerator.h"
#include "world/RoomCatalog.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

template <typename... Rooms>
std::vector<std::unique_ptr<Room>> Row(Rooms&&... rooms) {
    std::vector<std::unique_ptr<Room>> row;
    (row.push_back(std::forward<Rooms>(rooms)), ...);
    return row;
}

// The game's world manager holding a level of one row whose first room is the current one, and a player.
class WiringWorld : public ::testing::Test {
protected:
    WiringWorld() {
        ParticleCatalog::Instance().Load();  // as the initial load: the particle and firing catalogs first
        BulletCatalog::Instance().Load();
        BulletEmitterCatalog::Instance().Load();
    }
    ~WiringWorld() override { Probe.Unpublish(); }

    Room& Publish(std::vector<std::unique_ptr<Room>> row, Vector2 playerAt = {100, 100}) {
        Grid<std::unique_ptr<Room>> level(int(row.size()), 1);
        for (size_t x = 0; x < row.size(); ++x) level.At(int(x), 0) = std::move(row[x]);
        Room& current = *level.At(0, 0);
        auto player = std::make_unique<test::PlayerDouble>(Calls);
        player->At = player->Previous = playerAt;
        Probe.Publish(std::move(level), 0, 0, std::move(player));
        Probe.SizeLevelGrids();
        return current;
    }
    static std::unique_ptr<Room> GameRoom(const RoomRecord& record, int32_t id = 0) {
        return test::MakeRoom(RoomServices::Game(), record, id);
    }

    test::ScopedRun Run;
    test::Log Calls;
    WorldManager& World = WorldManager::Instance();
    WorldManagerProbe Probe{World};
};

// --- A turret aims at the level's player ---------------------------------------------------------------------

// The first pattern of the shipped catalog that fires only straight at the player: no spread, no turning.
int32_t AimedPattern() {
    const auto models = BulletEmitterCatalog::Instance().Models();
    for (size_t id = 0; id < models.size(); ++id) {
        const EmitterModel& m = models[id];
        bool aimed = !m.Fires.empty() && m.RotationSpeed == 0 && m.RotationAcceleration == 0;
        for (const EmitterFire& fire : m.Fires)
            aimed = aimed && fire.Direction == EmitterFireDirection::PlayerDirection && fire.Spread == 0;
        if (aimed) return int32_t(id);
    }
    return -1;
}

SpecialTileRecord Turret(int32_t pattern) {
    SpecialTileRecord r = test::PlainRecord();
    r.WeaponId = pattern;
    r.WeaponStartAttackTime = 0.05f;
    r.WeaponChargeTime = 0.02f;
    r.WeaponAttackTime = 5;
    r.WeaponMaintainTime = 10;  // long enough for any pattern's first volley
    r.WeaponIdleFrames = r.WeaponChargeFrames = r.WeaponChargeBlinkingFrames = r.WeaponFiringFrames =
        r.WeaponCooldownFrames = 1;
    r.FrameTime = 10;
    return r;
}

TEST_F(WiringWorld, ATurretFiresTowardTheLevelsPlayer) {
    const int32_t pattern = AimedPattern();
    ASSERT_GE(pattern, 0) << "the shipped catalog has a pattern aimed at the player";
    const Vector2 turretAt(100, 100), playerAt(260, 100);  // the player due east; the origin up and left
    Publish(Row(GameRoom(test::PlainRoomRecord(RoomType::Normal))), playerAt);

    BulletPool& pool = BulletManager::Instance().EnemiesPool();
    pool.Clean();
    SpecialTileProperties turret(Turret(pattern), RoomServices::Game());
    bool tick = false;
    for (int step = 0; step < 600 && pool.Count() == 0; ++step)
        turret.Update(1.0f / 60.0f, false, turretAt, tick = !tick);
    ASSERT_GT(pool.Count(), 0) << "the turret fired";
    for (int32_t k = 0; k < pool.Count(); ++k) {
        const Vector2 d = pool.At(k).Direction;
        EXPECT_GT(d.X, 0.99f) << "bullet " << k << " flies toward the player, not the origin: (" << d.X << ", "
                              << d.Y << ")";
    }
    pool.Clean();
}

// --- The room reaches the world manager ----------------------------------------------------------------------

TEST_F(WiringWorld, ABlastThatBreaksASealShowsTheRoomBehindItOnTheMap) {
    RoomRecord record = test::PlainRoomRecord(RoomType::Normal);
    record.EastDoor = {20, 6};
    record.Tiles.fill(5);
    std::unique_ptr<Room> sealed = GameRoom(record)->Copy(DoorType::East, DoorType::East, DoorType::None);
    ASSERT_TRUE(sealed->EastDoor().IsSealed());
    Room& room = Publish(Row(std::move(sealed), GameRoom(test::PlainRoomRecord(RoomType::Normal))));
    Probe.MapAt(1, 0) = MapRoomState::Hidden;

    room.CheckDoorCollision({16 * 20 + 8, 16 * 7}, 4, PlayerAttackType::Blast, 100);
    EXPECT_FALSE(room.EastDoor().IsSealed());
    EXPECT_EQ(Probe.MapAt(1, 0), MapRoomState::Visible);
}

TEST_F(WiringWorld, TheGreedEncounterShowsItsMerchantWhileItBlocksTheRoom) {
    Room& room = Publish(Row(
        GameRoom(test::PlainRoomRecord(RoomType::Boss, GameSettings::WarpTilesetBis), GameSettings::GreedBossRoomId)));
    for (bool blocking : {true, false}) {
        Probe.GreedBlocking() = blocking;
        EXPECT_EQ(room.GetNPCType(), blocking ? NPCType::Merchant : NPCType::None) << blocking;
    }
}

TEST_F(WiringWorld, ALastWorldShopShowsTheMerchantTheLevelsSpecialShopLeavesFree) {
    Room& room = Publish(Row(GameRoom(test::PlainRoomRecord(RoomType::Shop, GameSettings::WarpTilesetBis))));
    const std::pair<ShopType, NPCType> cases[] = {{ShopType::Cursed, NPCType::Merchant2},
                                                  {ShopType::Weapon, NPCType::Merchant3}};
    for (auto [special, merchant] : cases) {
        Probe.SpecialShop() = special;
        EXPECT_EQ(room.GetNPCType(), merchant) << int(special);
    }
}

// The chest's last coins ask the world to cash in again, so the payout counts in this room's fight.
TEST_F(WiringWorld, AChallengePayoutsEndCashesInAgain) {
    Room& room = Publish(Row(GameRoom(test::PlainRoomRecord(RoomType::Normal))));
    Probe.HasCashedIn() = true;
    RoomUpdateTestAccess::StartPayout(room, 0, 0.01f);
    room.Update(0.02f, 0.02f, 0, 0);
    EXPECT_FALSE(Probe.HasCashedIn());
}

// --- The level assembly asks the enemy catalog ---------------------------------------------------------------

// Restores the game's enemy catalog as it was.
struct SavedEnemyGroups {
    EnemyGroups Saved = EnemyCatalog::Instance().Groups();
    ~SavedEnemyGroups() { EnemyCatalog::Instance().SetGroups(Saved); }
};

bool Names(const Room& room, std::pair<EnemySize, int32_t> enemy) {
    for (const auto* list :
         {&room.BaseWaveSpawnSequences(), &room.ReinforcementSequences(), &room.TimedSpawnSequences()})
        for (const SpawnSequence& spawn : *list)
            if (spawn.Size == enemy.first && spawn.Id == enemy.second) return true;
    return false;
}

TEST_F(WiringWorld, TheLevelAssemblyLeavesOutTemplatesNamingAnEnemyTheRunCannotUse) {
    EnemyCatalog::Instance().Load();
    RoomCatalog::Instance().Load();
    MapGenerator::Instance().Load();
    SavedEnemyGroups restore;

    // The enemy the most world-1 fights name is left unfinished. The shipped catalog has few rooms per door
    // pattern, so a level may find none left for some door and be refused; a level that is built holds none.
    std::map<std::pair<EnemySize, int32_t>, int> uses;
    for (const auto& slot : RoomCatalog::Instance().GetTilesetRooms(0))
        if (slot && slot->Type() == RoomType::Normal)
            for (const SpawnSequence& spawn : slot->BaseWaveSpawnSequences())
                if (spawn.Size != EnemySize::Boss) ++uses[{spawn.Size, spawn.Id}];
    ASSERT_FALSE(uses.empty());
    const auto hidden =
        std::max_element(uses.begin(), uses.end(), [](auto& a, auto& b) { return a.second < b.second; })->first;
    EnemyGroups groups = restore.Saved;
    groups[size_t(hidden.first)].at(size_t(hidden.second)).HideFromBestiary = true;
    EnemyCatalog::Instance().SetGroups(groups);

    for (int level = 0; level < 12; ++level) {
        try {
            const auto rooms = MapGenerator::Instance().GenerateLevel(0, 14, 1);
            for (int x = 0; x < rooms.Width(); ++x)
                for (int y = 0; y < rooms.Height(); ++y)
                    if (const Room* room = rooms.At(x, y).get()) {
                        EXPECT_FALSE(Names(*room, hidden)) << "level " << level << " room " << room->Id();
                    }
        } catch (const CatalogError&) {
            // no room left for some door: refused, as a damaged catalog is
        }
    }
}

// --- The altar always has its rules --------------------------------------------------------------------------

// A world without the altar's rules would take the player's blood and offer nothing: the game's links bring the
// game's rules, and links without any are refused.
TEST(WiringAltar, TheWorldAlwaysHasTheAltarsRules) {
    EXPECT_EQ(WorldLinks::Game().UpgradeRules, &GameUpgradeRules());
    test::StepRig rig;
    WorldLinks bare = rig.Links();
    bare.UpgradeRules = nullptr;
    EXPECT_THROW(WorldManager(rig.Services(), bare), std::invalid_argument);
}

// --- The options screen finds the languages where the game reads them ---------------------------------------

struct ScopedCurrentFolder {
    fs::path Saved = fs::current_path();
    explicit ScopedCurrentFolder(const fs::path& folder) { fs::current_path(folder); }
    ~ScopedCurrentFolder() { fs::current_path(Saved); }
};

TEST(WiringOptions, TheLanguageListFindsTheContentFolderFromAnyCurrentFolder) {
    static qv::testing::FakeInputDevices devices;  // the game's input manager keeps them for the program's life
    InputManager::UseDevicesForInstance(devices);
    const SettingsLinks links = SettingsLinks::Game();
    ScopedCurrentFolder elsewhere(fs::temp_directory_path());
    for (Language language : {Language::EN, Language::FR})
        EXPECT_TRUE(links.HasStrings(language)) << int(language);
}

}  // namespace
}  // namespace qv
