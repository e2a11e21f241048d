// The live room: what Copy makes of a template (own grids, shared properties per object, doors by the level's
// masks, fighters), what entering it does to seals, doors, characters and portals, where its props fit, and the
// textures it loads.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <optional>

#include "RoomTestServices.h"
#include "gfx/TextureManager.h"
#include "platform/RecordingBackend.h"
#include "tuning/GameSettings.h"

namespace qv {
namespace {

using test::FakeEnemy;
using test::RoomTestServices;
using test::ObjectAt;
using test::PlainRecord;
using test::SpawnAt;
using test::TemplateFrom;

// Casts both sides to int32_t and back, so masks can be written as DoorType::North |
// DoorType::East. Copy and Init take such combined values, while the comparisons in the tests use
// single sides.
constexpr DoorType operator|(DoorType a, DoorType b) { return DoorType(int32_t(a) | int32_t(b)); }

// Reads the row-major tile layer: with 21 tiles to a row, tile (3, 4) is element 4 * 21 + 3 = 87.
// The coordinates are not checked, so callers must keep them inside the grid.
int16_t TileAt(const Room& room, int x, int y) { return room.Tiles()[size_t(y * Room::RoomTileWidth + x)]; }

// Doors on all four sides and every tile drawn, so cleared door tiles show.
RoomRecord FourDoors() {
    // A door's position is the first tile of a three-tile opening that runs along its wall. North
    // at (9, 0) therefore covers x 9 to 11 of row 0, and east at (20, 6) covers y 6 to 8 of column
    // 20. The tests depend on these numbers, so moving a door here means changing their loops.
    RoomRecord record;
    record.TextureId = 2;
    record.Tiles.fill(5);
    record.NorthDoor = {9, 0};
    record.SouthDoor = {9, 14};
    record.EastDoor = {20, 6};
    record.WestDoor = {0, 6};
    return record;
}

class RoomEntryTest : public ::testing::Test {
protected:
    // The game state is a singleton that outlives a test. Cases here change its tileset, health
    // and skills, so each test has to start from a reset.
    void SetUp() override { test::ResetGameState(); }
    // One set of service fakes serves the whole test. Counters and call logs therefore add up over
    // the turns of a loop unless a case clears them or compares before and after.
    RoomTestServices live;
};

TEST_F(RoomEntryTest, CopyGivesEachPlacedObjectOneNewPropertiesInstance) {
    RoomRecord record;
    // The 2 x 2 object covers (3, 4), (4, 4), (3, 5) and (4, 5). The 2 x 1 objects cover x 10 to
    // 11 and x 12 to 13 of row 4, so nothing but the object boundary separates two equal
    // neighbours.
    record.SpecialTiles = {ObjectAt(PlainRecord(2, 2), 3, 4), ObjectAt(PlainRecord(2, 1), 10, 4),
                           ObjectAt(PlainRecord(2, 1), 12, 4)};  // the last two: same type, side by side
    auto tmpl = TemplateFrom(record, live.Services);
    auto room = tmpl->Copy(DoorType::None, DoorType::None, DoorType::None);
    // Returns the raw address, because the test is about which instance a tile points to and not
    // about equal contents. The indexed cell must hold a tile, as it is dereferenced unchecked.
    auto properties = [&](const Room& r, int x, int y) {
        return (*r.SpecialTiles())[size_t(y * Room::RoomTileWidth + x)]->Properties().get();
    };
    const SpecialTileProperties* square = properties(*room, 3, 4);
    EXPECT_EQ(properties(*room, 4, 4), square);
    EXPECT_EQ(properties(*room, 3, 5), square);
    EXPECT_EQ(properties(*room, 4, 5), square);
    EXPECT_NE(square, properties(*tmpl, 3, 4));  // nothing changed in play reaches the template
    EXPECT_EQ(properties(*room, 11, 4), properties(*room, 10, 4));
    EXPECT_EQ(properties(*room, 13, 4), properties(*room, 12, 4));
    // Grouping tiles merely by type and adjacency would merge x 10 to 13 into one object, and this
    // comparison would then fail.
    EXPECT_NE(properties(*room, 10, 4), properties(*room, 12, 4));
    EXPECT_EQ(room->Record().SpecialTiles, tmpl->Record().SpecialTiles);
}

TEST_F(RoomEntryTest, CopyKeepsTheLevelsDoorsClearsOpenDoorwaysAndLeavesSealedAndRemovedOnesWalled) {
    auto tmpl = TemplateFrom(FourDoors(), live.Services, 7);
    // The masks are, in order, the sides the level needs, those of them that are sealed, and those
    // that lead to the boss. Here west is left out, east is needed but sealed, and north and south
    // are open with north as the boss door.
    auto room = tmpl->Copy(DoorType::North | DoorType::East | DoorType::South, DoorType::East, DoorType::North);

    EXPECT_EQ(room->WestDoor().State, DoorState::None);  // not needed by the level: removed, wall stays
    for (int y = 6; y <= 8; ++y) EXPECT_EQ(TileAt(*room, 0, y), 5);
    EXPECT_TRUE(room->EastDoor().IsSealed());  // sealed: keeps its wall tiles
    for (int y = 6; y <= 8; ++y) EXPECT_EQ(TileAt(*room, 20, y), 5);
    // One x range serves both walls because the north and south doors both start at x 9. All three
    // tiles of each opening must have turned from 5 to -1.
    for (int x = 9; x <= 11; ++x) {
        EXPECT_EQ(TileAt(*room, x, 0), -1);
        EXPECT_EQ(TileAt(*room, x, 14), -1);
        EXPECT_EQ(TileAt(*tmpl, x, 0), 5);  // the template keeps its own layer
    }
    // Tiles 8 and 12 lie just outside the opening at 9 to 11, so these two checks catch a doorway
    // cleared one tile too far to either side.
    EXPECT_EQ(TileAt(*room, 8, 0), 5);
    EXPECT_EQ(TileAt(*room, 12, 14), 5);
    EXPECT_TRUE(room->NorthDoor().IsBossDoor);
    EXPECT_FALSE(room->SouthDoor().IsBossDoor);
    EXPECT_FALSE(room->EastDoor().IsBossDoor);
    EXPECT_EQ(room->Id(), 7);
    EXPECT_EQ(room->TextureId(), 2);
    EXPECT_FALSE(room->IsMarkedDontExport());
}

// A side the level asks for is sealed or opened whether or not the template has a door there. One it lacks (its
// position is (0, 0)) never counts as sealed, so the three tiles at that position, along its side, are cleared;
// the rest of the layer stays.
TEST_F(RoomEntryTest, ASideTheTemplateLacksHasTheTilesAtItsPositionCleared) {
    // Side is the one side asked of Copy and Sealed its seal mask. Cleared lists the tiles
    // expected to become -1: along x for north, along y for east and west.
    struct Case {
        const char* Name;
        DoorType Side, Sealed;
        std::array<Point, 3> Cleared;
    };
    const Case cases[] = {
        {"north, sealed", DoorType::North, DoorType::North, {{{0, 0}, {1, 0}, {2, 0}}}},
        {"north, open", DoorType::North, DoorType::None, {{{0, 0}, {1, 0}, {2, 0}}}},
        {"east, sealed", DoorType::East, DoorType::East, {{{0, 0}, {0, 1}, {0, 2}}}},
        {"west, open", DoorType::West, DoorType::None, {{{0, 0}, {0, 1}, {0, 2}}}},
    };
    for (const Case& c : cases) {
        // The record is rebuilt for each case, so exactly one side is missing and the other three
        // keep their normal positions. Those three are not asked for, so their wall tiles must
        // stay 5.
        RoomRecord record = FourDoors();
        if (c.Side == DoorType::North) record.NorthDoor = {0, 0};
        if (c.Side == DoorType::East) record.EastDoor = {0, 0};
        if (c.Side == DoorType::West) record.WestDoor = {0, 0};
        // The template is a temporary that is gone after this statement. The checks that follow
        // therefore also need the copy to stand on its own.
        auto room = TemplateFrom(record, live.Services)->Copy(c.Side, c.Sealed, DoorType::None);
        // West is the fallback branch, which is enough while no case uses south. A south case
        // would need a branch of its own here and a line above that moves its door to (0, 0).
        const Door& door = c.Side == DoorType::North ? room->NorthDoor()
                           : c.Side == DoorType::East ? room->EastDoor() : room->WestDoor();
        EXPECT_EQ(door.State, DoorState::None) << c.Name;
        EXPECT_FALSE(door.IsSealed()) << c.Name;
        int cleared = 0;
        for (int y = 0; y < Room::RoomTileHeight; ++y)
            for (int x = 0; x < Room::RoomTileWidth; ++x) {
                // Every tile of the room is compared, not just the three at the corner, so a
                // clearing that strays elsewhere fails with its coordinates.
                const bool expected = std::find(c.Cleared.begin(), c.Cleared.end(), Point(x, y)) != c.Cleared.end();
                EXPECT_EQ(TileAt(*room, x, y), expected ? -1 : 5) << c.Name << " at " << x << ", " << y;
                cleared += TileAt(*room, x, y) == -1;
            }
        // Counting the cleared tiles also guards the table: a position listed twice or lying
        // outside the grid would leave fewer than three matches.
        EXPECT_EQ(cleared, 3) << c.Name;
    }
}

TEST_F(RoomEntryTest, CopyOwnsItsGridAndBuildsItsFightersAndFixtures) {
    RoomRecord record;
    record.Type = RoomType::Upgrade;
    record.Collisions.fill(ColliderType::Wall);
    // The second argument of SpawnAt is the number a fake enemy later reports as its Id. Using 1
    // to 5 once each lets the checks tell which spawn a fighter came from.
    record.Timed = {SpawnAt(0, 1, EnemySize::Medium, 2), SpawnAt(0, 2, EnemySize::Small, 3)};
    record.BaseWaves = {SpawnAt(0, 3)};
    record.BossPhases = {SpawnAt(0, 4, EnemySize::Boss)};
    record.Reinforcements = {SpawnAt(1, 5)};
    auto tmpl = TemplateFrom(record, live.Services);
    EXPECT_TRUE(tmpl->TimedSpawnEnemies().empty());  // a template has no fighters
    auto room = tmpl->Copy(DoorType::None, DoorType::None, DoorType::None);

    // Writing to the copy and then reading the template shows that the collision grid was
    // duplicated and is not shared.
    room->Collisions()[0] = ColliderType::Empty;
    EXPECT_EQ(tmpl->Collisions()[0], ColliderType::Wall);
    // The size is asserted and not merely expected, because the lines after it index the list and
    // would read past its end.
    ASSERT_EQ(room->TimedSpawnEnemies().size(), 2u);
    EXPECT_EQ(static_cast<FakeEnemy&>(*room->TimedSpawnEnemies()[1]).Id, 2);
    EXPECT_EQ(static_cast<FakeEnemy&>(*room->TimedSpawnEnemies()[0]).At, record.Timed[0].Position);
    EXPECT_NE(room->WaveSpawnEnemies()[0], nullptr);
    ASSERT_EQ(room->BossPhaseEnemies().size(), 1u);
    EXPECT_EQ(static_cast<FakeEnemy&>(*room->BossPhaseEnemies()[0]).Id, 4);
    EXPECT_EQ(room->ReinforcementEnemies().size(), 1u);
    // Both altar states start Idle because the record is an Upgrade room. The chest belongs to
    // Challenge rooms, so it stays None here.
    EXPECT_EQ(room->UpgradeState(), UpgradeTowerState::Idle);
    EXPECT_EQ(room->UpgradeBloodState(), UpgradeTowerState::Idle);
    EXPECT_EQ(room->GetChestState(), ChestState::None);

    live.Enemies.Missing = {2};  // a template the catalog lacks leaves its slot empty
    auto sparse = tmpl->Copy(DoorType::None, DoorType::None, DoorType::None);
    // Id 2 belongs to the second timed spawn. Its slot holds null instead of being dropped, so
    // index i of the fighters still matches index i of the record's spawns, and code walking the
    // list must allow for null.
    EXPECT_EQ(sparse->TimedSpawnEnemies()[1], nullptr);
    EXPECT_NE(sparse->TimedSpawnEnemies()[0], nullptr);
}

TEST_F(RoomEntryTest, ChallengeCopyHasAnIdleChestOnEmptiedTiles) {
    RoomRecord record;
    record.Type = RoomType::Challenge;
    record.Tiles.fill(5);
    record.ChestX = 9;
    record.ChestY = 11;
    auto room = TemplateFrom(record, live.Services)->Copy(DoorType::None, DoorType::None, DoorType::None);
    EXPECT_EQ(room->GetChestState(), ChestState::Idle);
    EXPECT_EQ(room->ChestX(), 9);
    EXPECT_EQ(room->ChestY(), 11);
    // The chest covers 3 x 2 tiles from (9, 11), that is x 9 to 11 and y 11 to 12. The loops go
    // one tile further on every side, so a clearing that is too large shows up as well.
    for (int y = 10; y <= 13; ++y)
        for (int x = 8; x <= 12; ++x)
            EXPECT_EQ(TileAt(*room, x, y), (x >= 9 && x <= 11 && y >= 11 && y <= 12) ? -1 : 5) << x << "," << y;
}

// The copy empties the chest's tiles that lie inside the room and no others, wherever the template puts it.
TEST_F(RoomEntryTest, AChallengeChestPartlyOrWhollyOutsideTheRoomEmptiesOnlyTilesInside) {
    // The counts follow from a grid 21 wide and 15 high. At (19, 14) columns 19 and 20 of row 14
    // remain, at (20, 0) rows 0 and 1 of column 20, and at (-1, -1) columns 0 and 1 of row 0, each
    // giving 2. The last case has coordinates where adding the chest's size would overflow 32
    // bits.
    const struct {
        int32_t x, y;
        int emptied;  // tiles of the 3 x 2 chest inside the room
    } cases[] = {{19, 14, 2}, {20, 0, 2}, {-1, -1, 2}, {-5, 3, 0}, {30, 40, 0}, {INT32_MIN, INT32_MAX, 0}};
    for (const auto& c : cases) {
        RoomRecord record;
        record.Type = RoomType::Challenge;
        record.Tiles.fill(5);
        record.ChestX = c.x;
        record.ChestY = c.y;
        auto room = TemplateFrom(record, live.Services)->Copy(DoorType::None, DoorType::None, DoorType::None);
        int emptied = 0;
        for (int y = 0; y < Room::RoomTileHeight; ++y)
            for (int x = 0; x < Room::RoomTileWidth; ++x) {
                // The sums are done in 64 bits because INT32_MAX + 2 overflows a 32-bit integer,
                // which is undefined behaviour in C++.
                const bool underChest = int64_t(x) >= int64_t(c.x) && int64_t(x) < int64_t(c.x) + 3 &&
                                        int64_t(y) >= int64_t(c.y) && int64_t(y) < int64_t(c.y) + 2;
                EXPECT_EQ(TileAt(*room, x, y), underChest ? -1 : 5) << c.x << "," << c.y << ": tile " << x << "," << y;
                emptied += TileAt(*room, x, y) == -1;
            }
        // The per-tile check uses a formula, while this total was worked out by hand for each
        // case, so a mistake in the formula does not go unnoticed.
        EXPECT_EQ(emptied, c.emptied) << c.x << "," << c.y;
    }
}

// A tile may claim any place in an object of any height: the copy walks only the room's cells of each object,
// so one that reaches past the room, however far, joins only the tiles inside it.
TEST_F(RoomEntryTest, ObjectsOfAnyHeightOrTilesClaimingAnyPlaceCopyWithinTheRoom) {
    // One tile wide and INT32_MAX tall: a copy that looped over the object's full height, or
    // reserved space for it, would not finish in reasonable time or memory.
    SpecialTileRecord tall = PlainRecord(1, INT32_MAX);
    RoomRecord record;
    // The last two numbers of a tile are its column and row within its object, so taking them from
    // the tile's position gives the object's origin. For the tile at x 8 claiming column INT32_MIN
    // that subtraction does not fit in 32 bits.
    record.SpecialTiles = {{tall, {{3, 13, 0, 0, 0}, {3, 14, 0, 0, 1}}},               // a column running off the room
                           {PlainRecord(2, 1), {{8, 2, 0, INT32_MIN, 0}, {9, 2, 0, 1, 0}}},  // one tile far outside
                           {PlainRecord(2, 1), {{12, 0, 0, 0, INT32_MAX}}}};
    auto tmpl = TemplateFrom(record, live.Services);
    // Declared outside the macro because ASSERT_NO_THROW runs its statement in a block of its own,
    // and the room is needed afterwards.
    std::unique_ptr<Room> room;
    ASSERT_NO_THROW(room = tmpl->Copy(DoorType::None, DoorType::None, DoorType::None));
    auto properties = [&](int x, int y) {
        return (*room->SpecialTiles())[size_t(y * Room::RoomTileWidth + x)]->Properties().get();
    };
    EXPECT_EQ(properties(3, 13), properties(3, 14)) << "the column's two tiles in the room stay one object";
    // The tile at (9, 2) claims column 1, so its object starts at (8, 2). The tile standing there
    // claims another origin and must not be joined to it, although both have the same type.
    EXPECT_NE(properties(8, 2), properties(9, 2)) << "a tile claiming a far place is an object of its own";
    EXPECT_NE(properties(12, 0), nullptr);
    // There is no value to compare: the step passes if the call returns without throwing or
    // crashing, even for objects whose centre is far outside the room.
    room->TouchAllSpecialTiles();  // each object touched at its centre, wherever that lies
}

TEST_F(RoomEntryTest, EnteringUnsealsBrokenSealsAndOpensTheDoorsOfAClearedRoom) {
    RoomRecord record = FourDoors();
    record.NorthDoor = {0, 0};
    auto room = TemplateFrom(record, live.Services)
                    ->Copy(DoorType::East | DoorType::West | DoorType::North, DoorType::East, DoorType::None);
    ASSERT_TRUE(room->EastDoor().IsSealed());
    // The arguments are the side entered by, the sides whose seals have been broken, and whether
    // the level was cleared before. North is named among the broken seals although the template
    // has no door there, and it must still end as None.
    room->Init(DoorType::West, DoorType::East | DoorType::North, false);
    EXPECT_FALSE(room->EastDoor().IsSealed());
    // The copy kept these tiles at 5 because the door was sealed, so the doorway has to be cut on
    // entry, when the seal goes.
    for (int y = 6; y <= 8; ++y) EXPECT_EQ(TileAt(*room, 20, y), -1);
    EXPECT_EQ(room->EastDoor().State, DoorState::Opened);  // through a door: every door opens at once
    EXPECT_EQ(room->WestDoor().State, DoorState::Opened);
    EXPECT_EQ(room->NorthDoor().State, DoorState::None);
    EXPECT_EQ(room->SouthDoor().State, DoorState::None);
}

TEST_F(RoomEntryTest, EnteringWithoutAnEntranceOnlyStartsOpeningGreenDoors) {
    auto room = TemplateFrom(FourDoors(), live.Services)
                    ->Copy(DoorType::East | DoorType::West, DoorType::None, DoorType::None);
    const DoorState before = room->EastDoor().State;
    // Guards the premise: a door that started as ClosedGreen would be the one this entry treats
    // differently, and the comparisons below would then test something else.
    ASSERT_NE(before, DoorState::ClosedGreen);
    room->Init(DoorType::None, DoorType::None, false);
    EXPECT_EQ(room->EastDoor().State, before);
    // West is compared with the state read from the east door, so this also needs both doors to
    // leave Copy in the same state.
    EXPECT_EQ(room->WestDoor().State, before);
}

TEST_F(RoomEntryTest, DoorsStayShutForABattleAnAltarInTheTutorialOrAPreBossRoomDuringTheDroneTalk) {
    struct Case {
        const char* name;
        RoomType type;
        std::vector<SpawnSequence> base;
        int tileset;
        bool canUnlock;
        bool opens;
    };
    // Each row where the doors stay shut differs from the row before it in a single deciding
    // field: the base wave, the tileset (4 is the tutorial) or canUnlock. A failure thus points at
    // one condition.
    const Case cases[] = {
        {"cleared normal room", RoomType::Normal, {}, 0, true, true},
        {"enemies to fight", RoomType::Normal, {SpawnAt(0, 0)}, 0, true, false},
        {"altar outside the tutorial", RoomType::Upgrade, {}, 0, true, true},
        {"altar in the tutorial", RoomType::Upgrade, {}, 4, true, false},
        {"pre-boss room, talk over", RoomType::PreBoss, {}, 0, true, true},
        {"pre-boss room during the drone talk", RoomType::PreBoss, {}, 0, false, false},
    };
    for (const Case& c : cases) {
        // Tileset and CanUnlock are set in every turn, since both outlive the room and would
        // otherwise carry over from the case before.
        test::EnterTileset(c.tileset);
        live.World.CanUnlock = c.canUnlock;
        RoomRecord record = FourDoors();
        record.Type = c.type;
        record.BaseWaves = c.base;
        auto room = TemplateFrom(record, live.Services)->Copy(DoorType::West, DoorType::None, DoorType::None);
        room->Init(DoorType::West, DoorType::None, false);
        // Any state other than Opened counts as shut, so this test does not depend on which closed
        // or closing state the door is in.
        EXPECT_EQ(room->WestDoor().State == DoorState::Opened, c.opens) << c.name;
    }
}

TEST_F(RoomEntryTest, EnteringSetsCharactersPortalsAndResetsTheBlink) {
    struct Case {
        int tileset;
        int32_t roomId;
        RoomType type;
        int bossPortalY, hubPortalY;
    };
    // A boss portal height of 33 goes with tilesets 6 and 7, and a hub portal height of 116 with
    // room 0. The failure messages print the tileset for the first and the room id for the second.
    const Case cases[] = {
        {0, 0, RoomType::Spawn, 56, 116}, {6, 3, RoomType::Boss, 33, 108}, {7, 1, RoomType::Boss, 33, 108},
        {5, 2, RoomType::Normal, 56, 108},
    };
    for (const Case& c : cases) {
        test::EnterTileset(c.tileset);
        RoomRecord record;
        record.TextureId = c.tileset;
        record.Type = c.type;
        auto room = TemplateFrom(record, live.Services, c.roomId)->Copy(DoorType::None, DoorType::None, DoorType::None);
        room->Init(DoorType::None, DoorType::None, false);
        EXPECT_EQ(room->BossPortalY(), c.bossPortalY) << c.tileset;
        EXPECT_EQ(room->HubPortalY(), c.hubPortalY) << c.roomId;
        // The helper needs both a spawn room and a player the game state wants to help. The
        // expected value asks the same game state, so it holds whichever way that answer falls.
        EXPECT_EQ(room->HasHelpNPC(), c.type == RoomType::Spawn && GameStates::Instance().ShouldHelpPlayer());
        EXPECT_EQ(room->HitBlinkFrame(), -1);
    }
}

// Battle loot only when the doors close for a fight; the shop, the chest and the secret's item in any case; and
// never twice for one room. The first question put to the tuning table tells which generator ran.
TEST_F(RoomEntryTest, EntryGeneratesTheFirstDropsThatApply) {
    // minDrops and maxDrops form an inclusive range, because some generators draw how many drops
    // they make. A battle in a boss room, for example, may leave 2 to 4.
    struct Case {
        const char* name;
        RoomType type;
        bool enemies;
        bool hasClearedLevel;
        int tileset;
        std::optional<std::pair<RoomType, DropItemFamily>> firstRule;  // none: no rule asked
        size_t minDrops, maxDrops;  // 0, 0: no drop list at all
    };
    using R = RoomType;
    using F = DropItemFamily;
    // The challenge chest asks the tuning table under Normal, not Challenge, so its expected rule
    // names a different room type than the room itself. The tutorial battle asks nothing at all
    // and still makes one drop.
    const Case cases[] = {
        {"cleared normal room", R::Normal, false, false, 0, std::nullopt, 0, 0},
        {"cleared normal room, level seen", R::Normal, false, true, 0, std::nullopt, 0, 0},
        {"battle", R::Normal, true, false, 0, {{R::Normal, F::Random}}, 1, 1},
        {"battle once the level is seen", R::Normal, true, true, 0, {{R::Normal, F::Health}}, 2, 3},
        {"battle in the tutorial, level seen", R::Normal, true, true, 4, std::nullopt, 1, 1},
        {"mini-boss", R::MiniBoss, true, false, 0, {{R::MiniBoss, F::Random}}, 2, 2},
        {"boss", R::Boss, true, false, 0, {{R::Boss, F::Random}}, 2, 4},
        {"cleared boss room", R::Boss, false, false, 0, std::nullopt, 0, 0},
        {"altar in the tutorial: doors shut, no loot", R::Upgrade, false, false, 4, std::nullopt, 0, 0},
        {"shop", R::Shop, false, false, 0, {{R::Shop, F::Health}}, 3, 3},
        {"challenge", R::Challenge, false, false, 0, {{R::Normal, F::Health}}, 6, 6},
        {"secret", R::Secret, false, false, 0, {{R::Secret, F::Health}}, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::EnterTileset(c.tileset);
        // One health point is taken away so that the tutorial battle has something to restore. It
        // is set in every turn and counted from the maximum.
        GameStates::Instance().SetPlayerHP(GameStates::Instance().PlayerMaxHP() - 1);  // the tutorial's one
        // The log is shared by the cases, and the check below reads entry 0, so questions left
        // over from the previous case must go first.
        live.Tuning.Calls.clear();
        live.Tuning.DropChance = 1;  // a battle always leaves something
        live.Tuning.SecretHealth = 1;
        RoomRecord record = FourDoors();
        record.Type = c.type;
        if (c.enemies) record.BaseWaves = {SpawnAt(0, 0)};
        auto room = TemplateFrom(record, live.Services)->Copy(DoorType::West, DoorType::None, DoorType::None);
        room->Init(DoorType::West, DoorType::None, c.hasClearedLevel);

        // Having no list differs from having an empty one. GetDrops can be called in both cases
        // and then reports size 0, so HasDropList is what tells them apart.
        EXPECT_EQ(room->HasDropList(), c.maxDrops > 0);
        EXPECT_GE(room->GetDrops().size(), c.minDrops);
        EXPECT_LE(room->GetDrops().size(), c.maxDrops);
        if (c.firstRule) {
            ASSERT_FALSE(live.Tuning.Calls.empty());
            EXPECT_EQ(live.Tuning.Calls[0].Room, c.firstRule->first);
            EXPECT_EQ(live.Tuning.Calls[0].Family, c.firstRule->second);
        } else {
            EXPECT_TRUE(live.Tuning.Calls.empty());
        }
        if (c.tileset == 4 && c.maxDrops > 0) {
            ASSERT_FALSE(room->GetDrops().empty());
            EXPECT_EQ(room->GetDrops()[0]->Type(), int32_t(DropItemType::Plus1HP));  // the health it lacks
        }

        // The counter runs on through all cases, so the difference across the second entry matters
        // and not its value. Entering by another side shows that the drops belong to the room and
        // not to the entrance.
        const int created = live.Drops.Created;
        room->Init(DoorType::East, DoorType::None, c.hasClearedLevel);  // back again: the room keeps its drops
        EXPECT_EQ(live.Drops.Created, created);
    }
}

TEST_F(RoomEntryTest, ABattleClosesTheDoorsItsPlayerCameThroughWithTheAnimationTheOthersAtOnce) {
    RoomRecord record = FourDoors();
    record.BaseWaves = {SpawnAt(0, 0)};
    auto room = TemplateFrom(record, live.Services)->Copy(DoorType::West | DoorType::North, DoorType::None,
                                                          DoorType::None);
    room->Init(DoorType::West, DoorType::None, false);
    EXPECT_TRUE(room->IsLocked());
    // Only the side given to Init gets the closing animation. North, the other door asked of Copy,
    // jumps straight to ClosedRed.
    EXPECT_EQ(room->WestDoor().State, DoorState::ClosingBlinkingRed);
    EXPECT_EQ(room->NorthDoor().State, DoorState::ClosedRed);
    // Two doors shut here, yet the sound must be played once and not per door.
    EXPECT_EQ(live.Sound.Count(SoundEvent::PropWorld1DoorClose), 1);
}

// The merchant shows the buyable offers one after the other; the others, and empty slots, wait.
TEST_F(RoomEntryTest, AShopShowsItsBuyableOffersOneAfterTheOther) {
    RoomRecord record;
    record.Type = RoomType::Shop;
    auto shop = TemplateFrom(record, live.Services)->Copy(DoorType::None, DoorType::None, DoorType::None);
    shop->InitShop();  // no offers yet: nothing to show, no list made
    EXPECT_FALSE(shop->HasDropList());

    DropList offers;
    for (DropState state : {DropState::Purchaseable, DropState::NotPurchaseable, DropState::Purchaseable})
        offers.push_back(std::make_unique<test::RecordingDrop>(1, Vector2(), state, DropPriceType::Money, false));
    // The list becomes buyable, empty, not buyable, buyable. The empty slot sits before the last
    // offer, so both skipping over null and its effect on the delays are tested.
    offers.insert(offers.begin() + 1, nullptr);
    shop->SetDrops(std::move(offers));
    shop->InitShop();
    const DropList& shown = shop->GetDrops();
    EXPECT_EQ(test::AsRecording(shown[0]).ShopDelays, std::vector<float>{0.5f});
    EXPECT_TRUE(test::AsRecording(shown[2]).ShopDelays.empty());
    // The delay is 0.5 plus 0.15 for each slot before the offer, skipped slots included: slot 3
    // gives 0.5 + 0.45 = 0.95, though it is just the second offer shown. The floats are compared
    // exactly, so the expected value is written as a calculation and not as a rounded result.
    EXPECT_EQ(test::AsRecording(shown[3]).ShopDelays, std::vector<float>{0.5f + 0.15f * 3});

    record.Type = RoomType::Normal;  // outside a shop the same offers stay hidden
    auto normal = TemplateFrom(record, live.Services)->Copy(DoorType::None, DoorType::None, DoorType::None);
    DropList one;
    one.push_back(std::make_unique<test::RecordingDrop>(1, Vector2(), DropState::Purchaseable,
                                                        DropPriceType::Money, false));
    normal->SetDrops(std::move(one));
    normal->InitShop();
    EXPECT_TRUE(test::AsRecording(normal->GetDrops()[0]).ShopDelays.empty());
}

// The skill's place may be a bell's top tile or its bottom one (a bell hung a tile higher to clear the stone):
// either way the whole bell falls silent or rings with the skill.
TEST_F(RoomEntryTest, TheHubRingsOnlyTheBellsOfOwnedSkills) {
    test::EnterTileset(1);
    const GameSettings& settings = GameSettings::Instance();
    ASSERT_FALSE(settings.SkillBellPositions().empty());
    // Bells and skills are paired by index: position 0 is the bell of the first skill in
    // SkillOrder, which is the one taken away and given below.
    const Point bell = settings.SkillBellPositions()[0];
    // The raised case places the bell's top at Y - 1, which would be outside the grid if Y were 0.
    ASSERT_GE(bell.Y, 1);
    for (int raised : {0, 1}) {
        SCOPED_TRACE(raised ? "the place is the bell's bottom tile" : "the place is the bell's top tile");
        RoomRecord record;
        record.TextureId = GameSettings::HubTileset;
        record.Type = RoomType::Hub;
        // The bell is one tile wide and two high. With raised 0 the configured place is its top
        // tile; with raised 1 the object starts a row higher and the same place is its bottom
        // tile.
        record.SpecialTiles = {ObjectAt(PlainRecord(1, 2), bell.X, bell.Y - raised)};
        auto hub = TemplateFrom(record, live.Services)->Copy(DoorType::None, DoorType::None, DoorType::None);
        const int top = (bell.Y - raised) * Room::RoomTileWidth + bell.X;
        // This reference is kept across both Init calls, so it needs them to change the tiles in
        // place and not to replace the grid.
        const auto& tiles = *hub->SpecialTiles();

        GameStates::Instance().RemoveSkill(settings.SkillOrder()[0]);
        hub->Init(DoorType::None, DoorType::None, false);
        for (int cell : {top, top + Room::RoomTileWidth})
            EXPECT_EQ(tiles[size_t(cell)]->Frame(), -1) << "a silent bell is not drawn, cell " << cell;
        // The skill is given after the first entry and the room is entered again: the second Init
        // has to bring back the frames that the first one took away.
        GameStates::Instance().GiveSkill(settings.SkillOrder()[0]);
        hub->Init(DoorType::None, DoorType::None, false);
        for (int cell : {top, top + Room::RoomTileWidth}) EXPECT_GE(tiles[size_t(cell)]->Frame(), 0) << "cell " << cell;
        GameStates::Instance().RemoveSkill(settings.SkillOrder()[0]);
    }
}

// ---- Props ----

class RoomPropsTest : public RoomEntryTest {
protected:
    // The base SetUp must run first, because it resets the game state and would wipe the flag set
    // after it.
    void SetUp() override {
        RoomEntryTest::SetUp();
        GameStates::Instance().SetHasFirstTalkedToHub();  // the first world still has logs to find
    }
    // An empty normal room with a solid run of cells under row `floorRow`, columns first..last.
    std::unique_ptr<Room> RoomWithFloor(int floorRow, int first, int last, RoomRecord record = {}) {
        // The range includes both ends, so first 10 and last 15 make six solid cells. These are
        // collider cells, two to a tile in each direction, and not tiles. The room returned is the
        // template itself, not a copy.
        for (int x = first; x <= last; ++x)
            record.Collisions[size_t(floorRow * Room::RoomColliderWidth + x)] = ColliderType::Wall;
        return TemplateFrom(record, live.Services);
    }
};

TEST_F(RoomPropsTest, ComputerAndStelaStandOnTheOnlySolidFloorWideEnough) {
    // Both props are six cells wide, so a floor from 10 to 15 leaves x 10 as the single choice and
    // the random draw cannot change the result. Their tops follow from their heights: 20 - 4 = 16
    // for the computer and 20 - 6 = 14 for the stela.
    auto room = RoomWithFloor(20, 10, 15);
    ASSERT_TRUE(room->FitComputer());
    EXPECT_EQ(room->ComputerX(), 10);
    EXPECT_EQ(room->ComputerY(), 16);
    EXPECT_TRUE(room->HasComputer());
    EXPECT_GE(room->ComputerTimeBeforeGlitch(), Room::_minComputerTimeBeforeGlitch);
    EXPECT_LE(room->ComputerTimeBeforeGlitch(), Room::_maxComputerTimeBeforeGlitch);
    // The stela is expected on the same six cells although the computer already stands there, so
    // fitting one prop does not reserve the floor against the other.
    ASSERT_TRUE(room->FitStela());
    EXPECT_EQ(room->StelaX(), 10);
    EXPECT_EQ(room->StelaY(), 14);

    live.Random.Reseed(5);  // a placed prop keeps its cell and draws nothing
    EXPECT_TRUE(room->FitComputer());
    EXPECT_EQ(room->ComputerX(), 10);
    // The next number equals the first one from a fresh generator with the same seed, which can
    // only be so if the second FitComputer took none. A stray draw would shift every later random
    // result.
    EXPECT_EQ(live.Random.Next(), Randomizer(5).Next());

    auto narrow = RoomWithFloor(20, 10, 14);  // five cells: nowhere to stand
    EXPECT_FALSE(narrow->FitComputer());
    EXPECT_EQ(narrow->ComputerX(), -1);
    EXPECT_FALSE(narrow->FitStela());
    EXPECT_EQ(narrow->StelaY(), -1);
}

TEST_F(RoomPropsTest, APropNeverBlocksTheSouthDoorwayNorStandsOnATrap) {
    RoomRecord withDoor;
    // Tile 5 starts at cell 10 and the opening is three tiles wide, hence cells 10 to 15; tile row
    // 14 starts at cell row 28. The floor in the first check lies exactly in that doorway.
    withDoor.SouthDoor = {5, 14};  // cells 10-15 of row 28
    EXPECT_FALSE(RoomWithFloor(28, 10, 15, withDoor)->FitComputer());
    auto beside = RoomWithFloor(28, 20, 25, withDoor);
    ASSERT_TRUE(beside->FitComputer());
    EXPECT_EQ(beside->ComputerX(), 20);
    EXPECT_EQ(beside->ComputerY(), 24);

    SpecialTileRecord trap = PlainRecord();
    trap.DamageStart = 0;
    RoomRecord trapped;
    // Tile (6, 9) covers cells 12 to 13 of rows 18 to 19, which lie within the stela's cells 10 to
    // 15 and rows 14 to 19.
    trapped.SpecialTiles = {ObjectAt(trap, 6, 9)};  // under the stela's upper half at (10, 14)
    EXPECT_FALSE(RoomWithFloor(20, 10, 15, trapped)->FitStela());
    RoomRecord harmless;
    // The same object in the same place but without DamageStart set. The stela now fits, so the
    // refusal before came from the damage and not from the mere presence of a special tile.
    harmless.SpecialTiles = {ObjectAt(PlainRecord(), 6, 9)};
    EXPECT_TRUE(RoomWithFloor(20, 10, 15, harmless)->FitStela());
}

TEST_F(RoomPropsTest, PropsBelongToNormalRoomsTheComputerOnlyWhileALogIsLeftAndTheHubHasItsOwn) {
    RoomRecord shop;
    shop.Type = RoomType::Shop;
    auto shopRoom = RoomWithFloor(20, 10, 15, shop);
    // A position is set first, so the -1 below shows that a refused FitComputer also clears a
    // place the room already had.
    shopRoom->SetComputerPosition(3, 3);
    EXPECT_FALSE(shopRoom->FitComputer());
    EXPECT_EQ(shopRoom->ComputerX(), -1);
    EXPECT_FALSE(shopRoom->FitStela());

    test::EnterTileset(4);  // the tutorial has no logs
    EXPECT_FALSE(RoomWithFloor(20, 10, 15)->FitComputer());

    test::EnterTileset(1);
    // The record is no different from the earlier ones: entering tileset 1 is what makes this the
    // hub. The computer goes to the fixed cell (36, 22) and ignores the floor at row 20.
    auto hub = RoomWithFloor(20, 10, 15);
    EXPECT_TRUE(hub->FitComputer());
    EXPECT_EQ(hub->ComputerX(), 36);
    EXPECT_EQ(hub->ComputerY(), 22);
    EXPECT_FALSE(hub->HasComputer());  // not installed yet
    GameStates::Instance().SetHasInstalledComputer();
    EXPECT_TRUE(hub->FitComputer());
    EXPECT_TRUE(hub->HasComputer());
    hub->DestroyComputer({1, 0});  // the hub's computer cannot be broken
    EXPECT_TRUE(hub->HasComputer());
}

TEST_F(RoomPropsTest, ARestoredCellOutsideTheGridMeansNoProp) {
    auto room = RoomWithFloor(20, 10, 15);
    // The last cell where the computer still fits in a collider grid of 42 x 30: 36 + 6 = 42 and
    // 26 + 4 = 30. One column further it would stick out, so the position is dropped.
    room->SetComputerPosition(36, 26);
    EXPECT_EQ(room->ComputerX(), 36);
    room->SetComputerPosition(37, 0);
    EXPECT_EQ(room->ComputerX(), -1);
    // The stela is six cells high, so its lowest place is 30 - 6 = 24, and 25 is already too low.
    room->SetStelaPosition(0, 24);
    EXPECT_EQ(room->StelaY(), 24);
    room->SetStelaPosition(0, 25);
    EXPECT_EQ(room->StelaY(), -1);
    room->SetStelaPosition(-1, 3);
    EXPECT_FALSE(room->HasStela());
}

TEST_F(RoomPropsTest, BreakingTheComputer) {
    auto room = RoomWithFloor(20, 10, 15);
    ASSERT_TRUE(room->FitComputer());
    DropList lying;
    // A drop of another type lies in the room beforehand, to show that breaking the computer adds
    // to the list and does not replace it.
    lying.push_back(std::make_unique<test::RecordingDrop>(3, Vector2(), DropState::Dropped, DropPriceType::Money,
                                                          false));
    room->SetDrops(std::move(lying));
    room->DestroyComputer({1, 0});
    EXPECT_FALSE(room->HasComputer());
    EXPECT_EQ(room->ComputerX(), 10);  // the wreck stays where it stood

    // The computer item, then a log, after what already lay there, thrown from the terminal's centre.
    const DropList& drops = room->GetDrops();
    ASSERT_EQ(drops.size(), 3u);
    EXPECT_EQ(drops[0]->Type(), 3);
    // Collider cells are 8 pixels wide, so the terminal measures 48 x 32 pixels and its centre is
    // its corner plus (24, 16), here (104, 144).
    const Vector2 centre(10 * 8 + 24, 16 * 8 + 16);
    const auto& item = test::AsRecording(drops[1]);
    const auto& log = test::AsRecording(drops[2]);
    EXPECT_EQ(item.Type(), int32_t(DropItemType::Computer));
    EXPECT_EQ(log.Type(), int32_t(DropItemType::ComputerLog));
    for (const auto* drop : {&item, &log}) {
        EXPECT_EQ(drop->State, DropState::NotDropped);
        EXPECT_EQ(drop->Price, DropPriceType::Money);
        EXPECT_FALSE(drop->Challenge);
        ASSERT_EQ(drop->Spawns.size(), 1u);
        EXPECT_EQ(drop->Spawns[0].Position, centre);
        EXPECT_EQ(drop->Spawns[0].Direction, Vector2(1, 0));
    }
    // The item stands before the log in the list but is thrown 0.15 later, so list order and
    // throwing order differ.
    EXPECT_FLOAT_EQ(item.Spawns[0].Delay, 0.15f);
    EXPECT_FLOAT_EQ(log.Spawns[0].Delay, 0.0f);
    room->DestroyComputer({1, 0});  // a wreck gives nothing more
    EXPECT_EQ(room->GetDrops().size(), 3u);

    // Once the player owns a computer only the log comes out; with no log left either, the room still gets its
    // (empty) list.
    GameStates::Instance().SetHasAcquiredComputer();
    auto logOnly = RoomWithFloor(20, 10, 15);
    ASSERT_TRUE(logOnly->FitComputer());
    logOnly->DestroyComputer({0, -1});
    ASSERT_EQ(logOnly->GetDrops().size(), 1u);
    EXPECT_EQ(logOnly->GetDrops()[0]->Type(), int32_t(DropItemType::ComputerLog));
    auto nothing = RoomWithFloor(20, 10, 15);
    ASSERT_TRUE(nothing->FitComputer());
    // The tileset changes after the computer has been fitted. In a world without logs FitComputer
    // refuses, and there would be nothing to break.
    test::EnterTileset(7);  // the last world has no logs
    nothing->DestroyComputer({0, -1});
    EXPECT_TRUE(nothing->HasDropList());
    EXPECT_TRUE(nothing->GetDrops().empty());
    // Back to a world that has logs, since otherwise the last room would get no computer. Owning
    // one already does not prevent the fitting.
    test::EnterTileset(0);
    auto restored = RoomWithFloor(20, 10, 15);
    ASSERT_TRUE(restored->FitComputer());
    restored->ForceDestoryComputer();
    EXPECT_FALSE(restored->HasComputer());
}

// ---- Assets ----

TEST_F(RoomEntryTest, AssetsAreTheTilesetBackgroundAndDoorsTheHubsExtrasAndEveryFightersOwn) {
    // The texture manager is a singleton and receives the address of this local device, so the
    // textures are unloaded at the end while the device still exists. The checks are EXPECTs; a
    // failing ASSERT would leave the test before that unload.
    GraphicsDevice device{std::make_unique<RecordingBackend>()};
    TextureManager& textures = TextureManager::Instance();
    // Drops whatever an earlier test loaded, without which the checks for null textures would say
    // nothing about this room.
    textures.Unload(true);
    textures.Initialize(QV_CONTENT_DIR, &device);

    RoomRecord record;
    record.TextureId = 3;
    // One fighter goes into each of the four spawn lists, so a list that LoadAssets passes over
    // shows up as a fighter with no load.
    record.Timed = {SpawnAt(0, 0)};
    record.BaseWaves = {SpawnAt(0, 1)};
    record.BossPhases = {SpawnAt(0, 2, EnemySize::Boss)};
    record.Reinforcements = {SpawnAt(0, 3)};
    auto room = TemplateFrom(record, live.Services)->Copy(DoorType::None, DoorType::None, DoorType::None);
    room->LoadAssets();
    for (TextureType type : {TextureType::Tileset, TextureType::Background, TextureType::Doors}) {
        EXPECT_NE(textures.Get(3, type), nullptr);
        EXPECT_EQ(textures.Get(1, type), nullptr);
    }
    EXPECT_EQ(textures.Get(14, TextureType::Common), nullptr);
    // Exactly one load is expected, so a fighter reached twice fails just as one that was missed.
    // The boss is kept in a separate list of the fake and is checked on its own.
    for (const auto& enemy : live.Enemies.Copies) EXPECT_EQ(enemy->AssetLoads, 1);
    EXPECT_EQ(live.Enemies.Bosses.at(0)->AssetLoads, 1);
    EXPECT_EQ(live.Interface.SkillTutorialLoads, 0);

    RoomRecord hub;
    hub.TextureId = 1;
    // Template and copy are both temporaries and gone after this statement. The textures belong to
    // the manager, so they can still be looked up below.
    TemplateFrom(hub, live.Services)->Copy(DoorType::None, DoorType::None, DoorType::None)->LoadAssets();
    EXPECT_NE(textures.Get(1, TextureType::Tileset), nullptr);
    EXPECT_NE(textures.Get(14, TextureType::Common), nullptr);
    EXPECT_NE(textures.Get(2, TextureType::Common), nullptr);
    EXPECT_EQ(live.Interface.SkillTutorialLoads, 1);

    // A texture number past the families loads none, and the room's fighters still load theirs.
    for (int32_t texture : {8, -1, INT32_MAX}) {
        RoomRecord stray;
        stray.TextureId = texture;
        stray.Timed = {SpawnAt(0, 0)};
        auto strayRoom = TemplateFrom(stray, live.Services)->Copy(DoorType::None, DoorType::None, DoorType::None);
        EXPECT_NO_THROW(strayRoom->LoadAssets()) << texture;
        // Each stray room has a single fighter, so the newest entry in Copies is the one made for
        // this turn.
        EXPECT_EQ(live.Enemies.Copies.back()->AssetLoads, 1) << texture;
    }
    textures.Unload(true);
}

}  // namespace
}  // namespace qv
