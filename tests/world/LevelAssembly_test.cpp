// Level assembly over the built content: every room's doors are the ones its neighbours call for (the boss room
// opens only to the pre-boss room, whose door to it is the boss door; doors into a secret room are sealed), the
// fixed layouts, and a catalog without a room for a door mask refused with the tileset named.
#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

#include "gfx/TextureManager.h"
#include "platform/FileSystem.h"
#include "state/GameStates.h"
#include "support/IdleStateLinks.h"
#include "tuning/GameRunBinding.h"
#include "tuning/GameSettings.h"
#include "projectiles/ParticleCatalog.h"
#include "world/CatalogContainer.h"
#include "world/MapGenerator.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

constexpr std::array<std::pair<DoorType, std::array<int, 2>>, 4> Sides{{
    {DoorType::West, {-1, 0}}, {DoorType::East, {1, 0}}, {DoorType::North, {0, -1}}, {DoorType::South, {0, 1}}}};

bool Has(DoorType set, DoorType door) { return (int32_t(set) & int32_t(door)) != 0; }

const Door& DoorOn(const Room& room, DoorType side) {
    switch (side) {
        case DoorType::West: return room.WestDoor();
        case DoorType::East: return room.EastDoor();
        case DoorType::North: return room.NorthDoor();
        default: return room.SouthDoor();
    }
}

struct Rig {
    fs::path Folder;
    Randomizer Random{1};
    GameStates& States = GameStates::Instance();
    RoomCatalog Rooms{QV_CONTENT_DIR};
    std::unique_ptr<MapGenerator> Generator;

    Rig() {
        BindGameRunView();
        States.WipeSave();  // the program's one game state: nothing an earlier test set in it steers the level
        States.Reset(false);
        Folder = fs::temp_directory_path() / ("qv-assembly-" + std::to_string(::getpid()));
        fs::create_directories(Folder);
        ParticleCatalog::Instance().Load();  // first, as at start: the rooms' particle ids are checked against it
        Rooms.Load();
        Generator = std::make_unique<MapGenerator>(QV_CONTENT_DIR, Random, States, Rooms);
        Generator->Load();
    }
    // A test may leave the program's game state in the hub or the tutorial: later tests' rooms would follow the
    // rules of that place. A run from the title with the intro done puts it back in world 1.
    ~Rig() {
        static test::IdleStateLinks introDone;
        introDone.Preferences.Replay = ReplayIntroType::Never;
        States.SetLinks(introDone.Plug());
        States.SetHasStartedGame();
        States.WipeSave();
        States.Reset(false);
        States.SetNewGame(false);
        fs::remove_all(Folder);
    }
};

const Room* At(const Grid<std::unique_ptr<Room>>& level, int x, int y) {
    return level.Contains(x, y) ? level.At(x, y).get() : nullptr;
}

// The level's boss room is the one beside the pre-boss room; in the last world the greed encounter is a boss
// template in a mini-boss cell, linked like a mini-boss.
bool IsLevelBoss(const Grid<std::unique_ptr<Room>>& level, int x, int y) {
    const Room* room = At(level, x, y);
    if (!room || room->Type() != RoomType::Boss) return false;
    for (const auto& [side, d] : Sides)
        if (const Room* next = At(level, x + d[0], y + d[1]); next && next->Type() == RoomType::PreBoss) return true;
    return false;
}

// What must hold of an assembled level's doors; returns the first broken rule, or "".
std::string DoorProblem(const Grid<std::unique_ptr<Room>>& level) {
    for (int x = 0; x < level.Width(); ++x) {
        for (int y = 0; y < level.Height(); ++y) {
            const Room* room = level.At(x, y).get();
            if (!room) continue;
            const std::string at = "room (" + std::to_string(x) + ", " + std::to_string(y) + ") ";
            for (const auto& [side, d] : Sides) {
                const int nx = x + d[0], ny = y + d[1];
                const Room* next = At(level, nx, ny);
                const bool door = Has(room->GetDoorType(), side);
                const bool bossLink = next && (IsLevelBoss(level, x, y) || IsLevelBoss(level, nx, ny));
                const bool preBossLink = next && (room->Type() == RoomType::PreBoss || next->Type() == RoomType::PreBoss);
                const bool wanted = next && (!bossLink || preBossLink);
                if (door != wanted) return at + "door " + std::to_string(int(side)) + (door ? " unwanted" : " missing");
                if (!door) continue;
                const bool intoSecret = next->Type() == RoomType::Secret;
                if (DoorOn(*room, side).IsSealed() != intoSecret)
                    return at + "door " + std::to_string(int(side)) + (intoSecret ? " not sealed" : " sealed");
                const bool bossDoor = room->Type() == RoomType::PreBoss && IsLevelBoss(level, nx, ny);
                if ((room->BossDoorType() == side) != bossDoor) return at + "boss door wrong";
            }
        }
    }
    return {};
}

std::string DoorToNothing(const Grid<std::unique_ptr<Room>>& level) {
    for (int x = 0; x < level.Width(); ++x)
        for (int y = 0; y < level.Height(); ++y)
            for (const auto& [side, d] : Sides)
                if (const Room* room = At(level, x, y);
                    room && Has(room->GetDoorType(), side) && !At(level, x + d[0], y + d[1]))
                    return "room (" + std::to_string(x) + ", " + std::to_string(y) + ") door to nothing";
    return {};
}

TEST(LevelAssembly, EveryDoorLeadsToTheRoomItsNeighbourCallsFor) {
    Rig rig;
    for (int tileset : {0, 2, 3, 5, 6, 7}) {
        for (int seed = 0; seed < 40; ++seed) {
            rig.Random.Reseed(seed);
            const auto level = rig.Generator->GenerateLevel(tileset, 12 + seed % 8, 1 + seed % 3);
            int rooms = 0, bosses = 0, spawns = 0;
            for (int x = 0; x < level.Width(); ++x)
                for (int y = 0; y < level.Height(); ++y)
                    if (const Room* r = level.At(x, y).get()) {
                        ++rooms;
                        bosses += r->Type() == RoomType::Boss;
                        spawns += r->Type() == RoomType::Spawn;
                    }
            // In the last world the greed encounter, a boss room in a mini-boss cell, is linked as a mini-boss and
            // cannot be told from the level's boss by its room alone: there every door must just lead somewhere.
            if (tileset != 7) EXPECT_EQ(DoorProblem(level), "") << "tileset " << tileset << " seed " << seed;
            else EXPECT_EQ(DoorToNothing(level), "") << "seed " << seed;
            EXPECT_EQ(spawns, 1) << "tileset " << tileset << " seed " << seed;
            EXPECT_GE(bosses, 1) << "tileset " << tileset << " seed " << seed;
            EXPECT_GT(rooms, 5);
        }
    }
}

// Beating a boss is recorded under the id its room spawns, and the last world's greed encounter is known by its
// room's id alone: each world's levels must fight the world's own boss, and the greed boss in room 29.
TEST(LevelAssembly, EachWorldFightsItsOwnBossAndTheGreedEncounterIsRoom29) {
    Rig rig;
    const std::pair<int, int> worldBoss[] = {{0, 0}, {2, 1}, {3, 2}, {5, 3}, {6, 4}, {7, 5}};
    for (auto [tileset, boss] : worldBoss) {
        bool greedSeen = false;
        for (int seed = 0; seed < 12; ++seed) {
            rig.Random.Reseed(seed);
            const auto level = rig.Generator->GenerateLevel(tileset, 14, 1);
            for (int x = 0; x < level.Width(); ++x)
                for (int y = 0; y < level.Height(); ++y) {
                    const Room* r = level.At(x, y).get();
                    if (!r || r->Type() != RoomType::Boss) continue;
                    const bool greed = tileset == 7 && r->Id() == GameSettings::GreedBossRoomId;
                    greedSeen = greedSeen || greed;
                    EXPECT_EQ(r->GetBossID(), greed ? GameSettings::GreedCatalogID : boss)
                        << "tileset " << tileset << " seed " << seed << " room " << r->Id();
                }
        }
        if (tileset == 7) {
            EXPECT_TRUE(greedSeen) << "the mini-boss cell of the last world never held room 29";
        }
    }
}

TEST(LevelAssembly, TheHubAndTheTutorialHaveTheirFixedLayouts) {
    Rig rig;
    rig.States.ToNextLevel(true);  // the hub is the current level
    const auto hub = rig.Generator->GenerateLevel(1, 20, 1);
    ASSERT_EQ(hub.Width(), 1);
    ASSERT_EQ(hub.Height(), 2);
    EXPECT_EQ(hub.At(0, 0)->Id(), 0);
    EXPECT_EQ(hub.At(0, 1)->Id(), 1);
    EXPECT_GE(hub.At(0, 0)->ComputerX(), 0) << "the hub's terminal stands in its main room";
    EXPECT_LT(hub.At(0, 1)->ComputerX(), 0);
    const auto tutorial = rig.Generator->GenerateLevel(4, 20, 1);
    ASSERT_EQ(tutorial.Width(), 4);
    int rooms = 0;
    for (const FixedLayoutRoom& cell : MapGenerator::TutorialLayout) {
        const Room* room = tutorial.At(cell.X, cell.Y).get();
        ASSERT_NE(room, nullptr);
        EXPECT_EQ(room->Id(), cell.TemplateId);
        EXPECT_EQ(room->GetDoorType(), cell.Doors) << "room " << cell.TemplateId;
        ++rooms;
    }
    EXPECT_EQ(rooms, 9);
    EXPECT_EQ(DoorProblem(tutorial), "");
}

// A catalog whose ordinary rooms have too few doors for the level is a damaged catalog: the error names the file and
// the tileset, never a level with a hole in it.
TEST(LevelAssembly, NoRoomForADoorMaskIsALoadErrorNamingTheTileset) {
    Rig rig;
    RoomCatalogRecords groups;
    for (int t = 0; t < TilesetCount; ++t)
        for (const auto& room : rig.Rooms.GetTilesetRooms(t)) {
            RoomRecord record = room->Record();
            // Ordinary rooms of world 2 keep only their west door.
            if (t == 2 && record.Type == RoomType::Normal) record.EastDoor = record.NorthDoor = record.SouthDoor = Point::Zero();
            groups[size_t(t)].push_back(record);
        }
    ASSERT_TRUE(WriteFileAtomic(rig.Folder / "RoomCatalog", WriteRoomCatalog(groups)));
    RoomCatalog rooms(rig.Folder);
    rooms.Load();
    MapGenerator generator(QV_CONTENT_DIR, rig.Random, rig.States, rooms);
    generator.Load();
    try {
        generator.GenerateLevel(2, 15, 1);
        FAIL() << "a level was built without rooms for its doors";
    } catch (const CatalogError& error) {
        const std::string what = error.what();
        EXPECT_NE(what.find("Content/RoomCatalog"), std::string::npos) << what;
        EXPECT_NE(what.find("tileset 2"), std::string::npos) << what;
    }
}

}  // namespace
}  // namespace qv
