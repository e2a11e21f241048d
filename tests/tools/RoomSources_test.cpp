// The room sources: what a room file becomes, and each broken rule failing the build with the file and line.
#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

#include "platform/FileSystem.h"
#include "projectiles/BulletCatalog.h"
#include "projectiles/BulletEmitterCatalog.h"
#include "qvcontent/RoomPlacements.h"
#include "qvcontent/RoomStep.h"

using namespace qv;
using namespace qv::tools;
namespace fs = std::filesystem;

namespace {

std::string Grid(char fill = '.') {
    std::string grid;
    for (int row = 0; row < 30; ++row) {
        for (int column = 0; column < 42; ++column)
            grid += row < 2 || row >= 28 || column < 2 || column >= 40 ? '#' : fill;
        grid += '\n';
    }
    return grid;
}

// 15 rows of 21 tiles, all -1 but the first.
std::string Tiles(const std::string& first) {
    std::string tiles = first;
    for (int i = 1; i < 21 * 15; ++i) tiles += i % 21 == 0 ? "\n-1" : " -1";
    return tiles + "\n";
}

std::string RoomText(const std::string& header, const std::string& rest = "== collisions\n" + Grid()) {
    return header + "\n" + rest;
}

std::vector<SpecialTileSample> Kinds() {
    SpecialTileRecord bell;
    bell.FrameCount = 1;
    bell.ObjectWidth = 1;
    bell.ObjectHeight = 2;
    bell.TilesPerRow = 32;
    bell.ReactToTouch = true;
    bell.DestroyParticle = bell.IdleParticle = bell.ChargeParticle = bell.TouchParticle = -1;
    bell.DamageStart = bell.DamageEnd = bell.WeaponId = -1;
    SpecialTileRecord block = bell;
    block.ObjectWidth = block.ObjectHeight = 2;
    block.BaseHP = 30;
    block.DestroyColliders = true;
    SpecialTileRecord pillar = block;  // breaks, yet its colliders stay
    pillar.DestroyColliders = false;
    SpecialTileRecord spikes = bell;  // hurts while frames 3 to 5 show
    spikes.ObjectHeight = 1;
    spikes.FrameCount = 8;
    spikes.FrameTime = 0.1f;
    spikes.DamageStart = 3;
    spikes.DamageEnd = 5;
    SpecialTileRecord turret = spikes;  // shoots, but its tile hurts no one who touches it
    turret.DamageStart = turret.DamageEnd = -1;
    turret.WeaponId = 0;
    SpecialTileRecord laser = turret;  // a beam straight to the right, from the tile's centre
    laser.WeaponId = 1;
    SpecialTileRecord seeker = turret;  // a beam at the player, wherever it stands
    seeker.WeaponId = 2;
    SpecialTileRecord dropper = turret;  // bullets straight down
    dropper.WeaponRotation = 1.5708f;
    SpecialTileRecord needle = turret;  // bullets thinner than a pixel, to the right
    needle.WeaponId = 3;
    SpecialTileRecord sniper = turret;  // bullets at the player
    sniper.WeaponId = 4;
    return {{"bell", {bell, {}}},       {"block", {block, {}}},   {"pillar", {pillar, {}}}, {"spikes", {spikes, {}}},
            {"turret", {turret, {}}},   {"laser", {laser, {}}},   {"seeker", {seeker, {}}}, {"dropper", {dropper, {}}},
            {"needle", {needle, {}}},   {"sniper", {sniper, {}}}};
}

// The turrets' weapons: pattern 0 fires a plain bullet two pixels wide either side of its path at a pixel a step,
// pattern 1 a sustained laser three pixels wide either side of its line that bounces once off a wall, both along
// the turret's heading; pattern 2 that laser at the player; pattern 3 a bullet half a pixel wide, and pattern 4
// the plain bullet at the player.
struct Weapons {
    BulletCatalog Bullets{"."};
    BulletEmitterCatalog Patterns{".", Bullets};

    Weapons() {
        BulletModel plain, laser, needle;
        plain.Properties.Scale = 1;
        plain.Properties.ColliderRadius = 2;
        plain.Properties.Damage = 1;
        plain.Properties.Velocity = 60;
        laser.Properties = plain.Properties;
        laser.Properties.LaserType = LaserType::Sustainable;
        laser.Properties.ColliderRadius = 3;
        laser.Properties.Rebounds = 1;
        needle.Properties = plain.Properties;
        needle.Properties.ColliderRadius = 0.5f;
        Bullets.SetModels({plain, laser, needle});
        std::vector<EmitterModel> patterns(5);
        const int32_t bullet[] = {0, 1, 1, 2, 0};
        for (int32_t id = 0; id < 5; ++id) {
            patterns[size_t(id)].Origins = {Vector2::Zero()};
            patterns[size_t(id)].Fires = {EmitterFire{}};
            patterns[size_t(id)].Fires[0].ActivationTime = 0.05f;
            patterns[size_t(id)].Fires[0].Properties = {{bullet[id], 0}};
        }
        patterns[2].Fires[0].Direction = EmitterFireDirection::PlayerDirection;
        patterns[4].Fires[0].Direction = EmitterFireDirection::PlayerDirection;
        Patterns.SetModels(std::move(patterns));
    }
};

RoomRecord Parse(const std::string& text, int tileset = 0) {
    static const Weapons weapons;
    return ParseRoomSource(text, "room.room", tileset, Kinds(), &weapons.Patterns);
}

// The error message, or "" when the source compiled.
std::string ErrorOf(const std::string& text, int tileset = 0) {
    try {
        Parse(text, tileset);
    } catch (const std::exception& e) {
        return e.what();
    }
    return "";
}

TEST(RoomSources, ARoomFileBecomesItsRecord) {
    RoomRecord r = Parse(RoomText(R"({
  "Type": "Challenge",
  "Background": 2,
  "Chest": [9, 11],
  "Shop": "Weapon",
  "Doors": { "West": [0, 6], "North": { "At": [9, 0] } },
  "Spawns": {
    "Waves": [ { "Wave": 2, "Enemy": "Medium", "Id": 3, "At": [100, 180] } ],
    "Timed": [ { "Time": 5, "Enemy": "Small", "Id": 0, "At": [10, 10] },
               { "Time": 1.5, "Enemy": "Large", "Id": 1, "At": [20, 10] } ],
    "Boss": [ { "Enemy": "Boss", "Id": 4, "At": [168, 120] } ]
  },
  "SpecialTiles": [ { "Kind": "bell", "At": [3, 4], "StartTile": 64 } ]
})"), 3);
    EXPECT_EQ(r.TextureId, 3);
    EXPECT_EQ(r.BackgroundId, 2);
    EXPECT_EQ(r.Type, RoomType::Challenge);
    EXPECT_EQ(r.Shop, ShopType::Weapon);
    EXPECT_EQ(r.ChestX, 9);
    EXPECT_EQ(r.WestDoor, (Point{0, 6}));
    EXPECT_EQ(r.NorthDoor, (Point{9, 0}));
    EXPECT_EQ(r.EastDoor, Point::Zero());
    ASSERT_EQ(r.BaseWaves.size(), 1u);
    EXPECT_EQ(r.BaseWaves[0], (SpawnSequence{EnemySize::Medium, 3, {100, 180}, 2, 0}));
    ASSERT_EQ(r.Timed.size(), 2u);
    EXPECT_EQ(r.Timed[0].TimeBeforeSpawn, 1.5f) << "the build sorts the timed list";
    EXPECT_EQ(r.Timed[0].Size, EnemySize::Large);
    EXPECT_EQ(r.BossPhases[0].Size, EnemySize::Boss);
    ASSERT_EQ(r.SpecialTiles.size(), 1u);
    ASSERT_EQ(r.SpecialTiles[0].Tiles.size(), 2u);
    EXPECT_EQ(r.SpecialTiles[0].Tiles[1], (SpecialTilePlacement{3, 5, 64 + 32, 0, 1}));
    EXPECT_EQ(r.Collisions[0], ColliderType::Wall);
    EXPECT_EQ(r.Collisions[2 * 42 + 2], ColliderType::Empty);
}

TEST(RoomSources, TilesAreDerivedFromTheCellsUnlessGiven) {
    std::string grid = Grid();
    grid[2 * 43 + 3] = '=';  // row 2, column 3: tile (1, 1)
    grid[5 * 43 + 6] = '=';  // row 5, column 6: the lower half of tile (3, 2)
    grid[7 * 43 + 9] = '-';  // row 7, column 9: the lower half of tile (4, 3)
    grid[6 * 43 + 12] = '-';  // row 6, column 12: the upper half of tile (6, 3)
    RoomRecord derived = Parse(RoomText(R"({ "Type": "Normal" })", "== collisions\n" + grid));
    EXPECT_EQ(derived.Tiles[0], 0);              // all wall
    EXPECT_EQ(derived.Tiles[1 * 21 + 1], 2);     // a platform cell
    EXPECT_EQ(derived.Tiles[2 * 21 + 3], 4);     // a platform in the lower half: its plank lower down
    EXPECT_EQ(derived.Tiles[3 * 21 + 4], 5);     // a soft one likewise
    EXPECT_EQ(derived.Tiles[3 * 21 + 6], 3);     // a soft one in the upper half
    EXPECT_EQ(derived.Tiles[2 * 21 + 2], -1);    // all empty

    std::string tiles;
    for (int row = 0; row < 15; ++row) {
        for (int column = 0; column < 21; ++column) tiles += std::to_string(row * 21 + column) + " ";
        tiles += "\n";
    }
    RoomRecord given = Parse(RoomText(R"({ "Type": "Normal" })", "== collisions\n" + Grid() + "== tiles\n" + tiles));
    EXPECT_EQ(given.Tiles[314], 314);
}

// Broken, a block that clears its colliders must show open floor, so nothing is baked under it.
TEST(RoomSources, NoTileIsDerivedUnderABlockThatOpensWhenBroken) {
    std::string grid = Grid();
    for (int row = 4; row < 12; ++row) grid.replace(size_t(row * 43 + 4), 20, std::string(20, '#'));
    RoomRecord r = Parse(RoomText(R"({ "Type": "Normal", "SpecialTiles": [
        { "Kind": "block", "At": [2, 2], "StartTile": 10 },
        { "Kind": "pillar", "At": [5, 2], "StartTile": 10 },
        { "Kind": "bell", "At": [8, 2], "StartTile": 10 } ] })",
                                  "== collisions\n" + grid));
    struct Case {
        int column, row, tile;
    } cases[] = {
        {2, 2, -1}, {3, 2, -1}, {2, 3, -1}, {3, 3, -1},  // the breakable block, all four tiles
        {4, 2, 0},                                       // the wall beside it
        {5, 2, 0},  {6, 3, 0},                           // a destructible that stays solid keeps its wall
        {8, 2, 0},  {8, 3, 0},                           // a bell never breaks
    };
    for (const Case& c : cases)
        EXPECT_EQ(r.Tiles[size_t(c.row * 21 + c.column)], c.tile) << "tile (" << c.column << ", " << c.row << ")";
}

// A blow strikes a breakable block through its cells and only a wall holds the player back from its picture, so
// every cell under it must be a wall. Its cells, (4, 4) to (7, 7) under tile (2, 2), are set in an open room.
TEST(RoomSources, ABlockThatBreaksStandsOnWallCellsOnly) {
    const std::string walls(16, '#'), air(16, '.');
    struct Case {
        const char* name;
        const char* kind;
        std::string cells;  // 4 rows of 4
        const char* error;  // the message's count of cells that are no wall, or "" when the room compiles
    } cases[] = {
        {"a block on walls", "block", walls, ""},
        {"a block in the open air", "block", air, "16 of its 16"},
        {"a block with one open cell", "block", walls.substr(1) + ".", "1 of its 16"},
        {"a block over a one-way floor", "block", "====" + walls.substr(4), "4 of its 16"},
        {"a block over soft walls, which shots pass", "block", "++++" + walls.substr(4), "4 of its 16"},
        {"a breakable pillar that keeps its colliders, half in the air", "pillar", air.substr(8) + walls.substr(8),
         "8 of its 16"},
        {"a bell, which never breaks, in the air", "bell", air, ""},
    };
    for (const Case& c : cases) {
        std::string grid = Grid();
        for (int row = 0; row < 4; ++row) grid.replace(size_t((row + 4) * 43 + 4), 4, c.cells.substr(size_t(row) * 4, 4));
        const std::string error =
            ErrorOf(RoomText(std::string("{ \"Type\": \"Normal\", \"SpecialTiles\": [\n { \"Kind\": \"") + c.kind +
                                 "\", \"At\": [2, 2], \"StartTile\": 0 } ] }",
                             "== collisions\n" + grid));
        if (*c.error == 0) EXPECT_EQ(error, "") << c.name;
        else
            EXPECT_TRUE(error.starts_with(std::string("room.room:2: the ") + c.kind + " at [2, 2] breaks, yet " +
                                          c.error + " cells are no wall"))
                << c.name << ": " << error;
    }
}

// A breakable block must be one the player can break: a place for the player's body within a slash of it, and no
// tile of the room firing onto it, whose shots would wear it away first. The block's cells, (4, 4) to (7, 7) under
// tile (2, 2), are rock, and so are `rock` cells round it (up to the room's own walls at the top and left).
TEST(RoomSources, ABlockThatBreaksIsLeftForThePlayersBlow) {
    struct Case {
        const char* name;
        int rock;          // cells of rock round the block
        int dropperColumn; // the tile column of a turret firing straight down from row 1, or -1 for none
        const char* error; // the message from the tile's "At", or "" when the room compiles
    } cases[] = {
        {"a block standing free", 0, -1, ""},
        {"a block three cells deep in rock", 3, -1, ""},
        {"a block four cells deep, beyond a slash", 4, -1,
         "room.room:2: the block at [2, 2] breaks, yet no open place within a slash of it holds the player"},
        {"a turret firing down onto the block", 0, 3,
         "room.room:3: the dropper at [3, 1] fires onto the block at [2, 2]"},
        {"a turret firing down past the block", 0, 5, ""},
    };
    for (const Case& c : cases) {
        std::string grid = Grid();
        for (int row = std::max(2, 4 - c.rock); row < 8 + c.rock; ++row)
            for (int column = std::max(2, 4 - c.rock); column < 8 + c.rock; ++column)
                grid[size_t(row * 43 + column)] = '#';
        std::string header =
            "{ \"Type\": \"Normal\", \"SpecialTiles\": [\n { \"Kind\": \"block\", \"At\": [2, 2], \"StartTile\": 0 }";
        if (c.dropperColumn >= 0)
            header += ",\n { \"Kind\": \"dropper\", \"At\": [" + std::to_string(c.dropperColumn) +
                      ", 1], \"StartTile\": 0 }";
        const std::string error = ErrorOf(RoomText(header + " ] }", "== collisions\n" + grid));
        if (*c.error == 0) EXPECT_EQ(error, "") << c.name;
        else EXPECT_TRUE(error.starts_with(c.error)) << c.name << ": " << error;
    }
}

TEST(RoomSources, EachBrokenRuleNamesTheFileAndLine) {
    struct Case {
        const char* name;
        std::string text;
        const char* where;  // "room.room:<line>"
    } cases[] = {
        {"not JSON", RoomText("{\n  \"Type\": \"Normal\",\n  oops\n}"), "room.room:3"},
        {"unknown type", RoomText("{\n  \"Type\": \"Kitchen\"\n}"), "room.room:2"},
        {"unknown key", RoomText("{\n  \"Type\": \"Normal\",\n  \"Dors\": {}\n}"), "room.room:3"},
        {"door past the edge", RoomText("{\n  \"Type\": \"Normal\",\n  \"Doors\": {\n    \"North\": [19, 0]\n  }\n}"),
         "room.room:4"},
        {"door outside the room", RoomText("{ \"Type\": \"Normal\",\n\"Doors\": { \"West\": [0, 13] } }"),
         "room.room:2"},
        {"boss door on the south side",
         RoomText("{ \"Type\": \"PreBoss\", \"Doors\": {\n \"West\": [0, 6], \"East\": [20, 6], \"North\": [9, 0],\n"
                  " \"South\": { \"At\": [9, 14], \"Boss\": true } } }"),
         "room.room:3"},
        {"boss door outside a pre-boss room",
         RoomText("{ \"Type\": \"Normal\",\n \"Doors\": { \"West\": { \"At\": [0, 6], \"Boss\": true } } }"),
         "room.room:2"},
        {"pre-boss room without a north door",
         RoomText("{ \"Type\": \"PreBoss\",\n \"Doors\": { \"West\": [0, 6], \"East\": [20, 6] } }"), "room.room:2"},
        {"unknown special-tile kind",
         RoomText("{ \"Type\": \"Normal\",\n \"SpecialTiles\": [\n { \"Kind\": \"gong\", \"At\": [1, 1], \"StartTile\": 0 } ] }"),
         "room.room:3"},
        {"special tile hanging out of the room",
         RoomText("{ \"Type\": \"Hub\",\n \"SpecialTiles\": [\n { \"Kind\": \"bell\",\n \"At\": [3, 14], \"StartTile\": 0 } ] }"),
         "room.room:4"},
        {"unknown enemy size",
         RoomText("{ \"Type\": \"Normal\", \"Spawns\": { \"Waves\": [\n  { \"Enemy\": \"Huge\", \"Id\": 0, \"At\": [9, 9] } ] } }"),
         "room.room:2"},
        {"enemy size with no group (the place of 3)",
         RoomText("{ \"Type\": \"Normal\", \"Spawns\": { \"Reinforcements\": [\n  { \"Enemy\": \"\", \"Id\": 0, \"At\": [9, 9] } ] } }"),
         "room.room:2"},
        {"room kind past the last",
         RoomText("{\n \"Type\": \"Count\" }"), "room.room:2"},
        {"unknown shop kind", RoomText("{ \"Type\": \"Shop\",\n \"Shop\": \"Deli\" }"), "room.room:2"},
        {"negative background", RoomText("{ \"Type\": \"Normal\",\n \"Background\": -1 }"), "room.room:2"},
        {"timed spawn at a negative time",
         RoomText("{ \"Type\": \"Normal\", \"Spawns\": { \"Timed\": [\n{ \"Enemy\": \"Small\", \"Id\": 0, \"At\": [9, 9],\n"
                  " \"Time\": -1 } ] } }"),
         "room.room:3"},
        {"chest above the room", RoomText("{ \"Type\": \"Challenge\",\n \"Chest\": [3, -1] }"), "room.room:2"},
        {"wave 9",
         RoomText("{ \"Type\": \"Normal\", \"Spawns\": { \"Waves\": [\n{ \"Enemy\": \"Small\", \"Id\": 0, \"At\": [9, 9],\n"
                  "  \"Wave\": 9 } ] } }"),
         "room.room:3"},
        {"negative enemy id",
         RoomText("{ \"Type\": \"Normal\", \"Spawns\": { \"Timed\": [\n{ \"Enemy\": \"Small\",\n \"Id\": -1, \"At\": [9, 9], "
                  "\"Time\": 1 } ] } }"),
         "room.room:3"},
        {"timed spawn without a time",
         RoomText("{ \"Type\": \"Normal\", \"Spawns\": {\n \"Timed\": [\n{ \"Enemy\": \"Small\", \"Id\": 0, \"At\": [9, 9] } ] } }"),
         "room.room:3"},
        {"spawn outside the room",
         RoomText("{ \"Type\": \"Normal\", \"Spawns\": { \"Waves\": [\n{ \"Enemy\": \"Small\", \"Id\": 0,\n \"At\": [336, 9] } ] } }"),
         "room.room:3"},
        {"challenge room without a chest", RoomText("{\n \"Type\": \"Challenge\" }"), "room.room:2"},
        {"chest past the edge", RoomText("{ \"Type\": \"Challenge\",\n \"Chest\": [19, 0] }"), "room.room:2"},
        {"no collider grid", "{ \"Type\": \"Normal\" }\n", "room.room:1"},
        {"short collider row", RoomText("{ \"Type\": \"Normal\" }", "== collisions\n" + Grid().replace(0, 43, "###\n")),
         "room.room:3"},
        {"unknown collider character",
         RoomText("{ \"Type\": \"Normal\" }", "== collisions\n" + Grid().replace(43 * 5 + 7, 1, "x")), "room.room:8"},
        {"29 collider rows", RoomText("{ \"Type\": \"Normal\" }", "== collisions\n" + Grid().substr(43)), "room.room:2"},
        {"tile below -1",
         RoomText("{ \"Type\": \"Normal\" }", "== collisions\n" + Grid() + "== tiles\n" + Tiles("-2")),
         "room.room:34"},
        {"unknown section", RoomText("{ \"Type\": \"Normal\" }", "== props\n"), "room.room:2"},
        {"given tile under a breakable block",
         RoomText("{ \"Type\": \"Normal\", \"SpecialTiles\": [\n { \"Kind\": \"block\", \"At\": [0, 0], \"StartTile\": 0 } ] }",
                  "== collisions\n" + Grid().replace(43 * 2 + 2, 2, "##").replace(43 * 3 + 2, 2, "##") + "== tiles\n" +
                      Tiles("-1").replace(63 + 3, 2, "7")),
         "room.room:36"},
        // Wherever along its three tiles a player comes through, they stand in open cells.
        {"south door onto a wall at its far end",
         RoomText("{ \"Type\": \"Normal\", \"Doors\": { \"South\": [9, 14] } }",
                  "== collisions\n" + Grid().replace(43 * 27 + 23, 1, "#")),
         "room.room:30"},
        {"west door onto a soft wall",
         RoomText("{ \"Type\": \"Normal\", \"Doors\": { \"West\": [0, 6] } }",
                  "== collisions\n" + Grid().replace(43 * 12 + 3, 1, "+")),
         "room.room:15"},
        // A door a tile in from the room's edge is come through a tile further in.
        {"north door a tile in, onto a wall below it",
         RoomText("{ \"Type\": \"Normal\", \"Doors\": { \"North\": [9, 1] } }",
                  "== collisions\n" + Grid().replace(43 * 4 + 20, 1, "#")),
         "room.room:7"},
        {"east door a tile in, onto a soft wall before it",
         RoomText("{ \"Type\": \"Normal\", \"Doors\": { \"East\": [19, 6] } }",
                  "== collisions\n" + Grid().replace(43 * 14 + 36, 1, "+")),
         "room.room:17"},
        {"south door on the top row, opening outside the room",
         RoomText("{ \"Type\": \"Normal\",\n \"Doors\": { \"South\": [9, 0] } }"), "room.room:2"},
    };
    for (const Case& c : cases) {
        std::string error = ErrorOf(c.text);
        EXPECT_TRUE(error.starts_with(std::string(c.where) + ":")) << c.name << ": " << error;
    }
}

// A door sets the player down beside its inner face (a side door), below it (a north door) or on its floor (a south
// door), and the player falls from there to the floor: no tile that hurts may lie on that way in, nor one tile
// further on, where a player still walking in or steering as it falls ends up before it has seen the room. Nor may
// a laser's beam cross it while the room's fight runs, the beam traced as the game lays it: to the first wall or
// one-way floor, back off it once, and on through the edges of a wrapping room; nor a turret's bullets, traced
// as the game moves them, as wide as they are, to where they die. A room with nobody to fight never arms its
// turrets. A laser whose centre lies in a wall or a one-way floor lays no beam at all, and a turret whose bullets
// still touch a cell that stops them after their first step never lands a shot: both are refused.
// The room's floor is cell row 28: a player standing on it is in tile row 13.
TEST(RoomSources, NoDoorSetsThePlayerDownOnATileThatHurts) {
    const std::string fight = "\"Spawns\": { \"Waves\": [ { \"Wave\": 0, \"Enemy\": \"Small\", \"Id\": 0, "
                              "\"At\": [160, 200] } ] }, ";
    auto room = [](const std::string& doors, const std::string& kind, Point at, const std::string& grid = Grid(),
                   const std::string& spawns = "") {
        return RoomText("{ \"Type\": \"Normal\", " + spawns + "\"Doors\": { " + doors +
                            " },\n \"SpecialTiles\": [\n { \"Kind\": \"" + kind + "\", \"At\": [" +
                            std::to_string(at.X) + ", " + std::to_string(at.Y) + "], \"StartTile\": 0 } ] }",
                        "== collisions\n" + grid);
    };
    std::string shelf = Grid();  // a one-way floor over the middle, cells 18 to 23 of row 10 (tile row 4)
    shelf.replace(size_t(10 * 43 + 18), 6, "======");
    std::string post = Grid();  // a wall two cells wide standing on the floor, cells 6 and 7 of rows 24 to 27
    for (int row = 24; row < 28; ++row) post.replace(size_t(row * 43 + 6), 2, "##");
    std::string soft = Grid();  // a soft wall at the centre of tile (1, 5)
    soft.replace(size_t(11 * 43 + 3), 1, "+");
    std::string plank = Grid();  // a one-way floor at the centre of tile (5, 5)
    plank.replace(size_t(11 * 43 + 10), 2, "==");
    std::string tunnel = Grid();  // the row over the floor runs out through both side walls
    tunnel.replace(size_t(27 * 43), 2, "..");
    tunnel.replace(size_t(27 * 43 + 40), 2, "..");
    std::string bore = tunnel;  // the two rows over the floor do, wide enough for a bullet
    bore.replace(size_t(26 * 43), 2, "..");
    bore.replace(size_t(26 * 43 + 40), 2, "..");
    std::string backstop = Grid();  // a one-way floor just behind the centre of tile (5, 5), cell 10 of rows 10, 11
    backstop.replace(size_t(10 * 43 + 10), 1, "=");
    backstop.replace(size_t(11 * 43 + 10), 1, "=");
    const std::string west = "\"West\": [0, 6]", east = "\"East\": [20, 6]", north = "\"North\": [9, 0]",
                      south = "\"South\": [9, 14]";
    constexpr int Warping = 6;  // a tileset whose rooms wrap at their edges
    struct Case {
        const char* name;
        std::string text;
        const char* where;  // "room.room:<line>" of the tile, or "" when the room compiles
        int tileset = 0;
    } cases[] = {
        {"spikes where a west door's player lands", room(west, "spikes", {1, 13}), "room.room:3"},
        {"spikes a tile further in from a west door", room(west, "spikes", {2, 13}), "room.room:3"},
        {"spikes in the fall from a west door's top", room(west, "spikes", {1, 9}), "room.room:3"},
        {"spikes two tiles in from a west door", room(west, "spikes", {3, 13}), ""},
        {"spikes a tile further in from an east door", room(east, "spikes", {18, 13}), "room.room:3"},
        {"spikes two tiles in from an east door", room(east, "spikes", {17, 13}), ""},
        {"spikes where a north door's player lands", room(north, "spikes", {11, 13}), "room.room:3"},
        {"spikes beside where a north door's player lands", room(north, "spikes", {8, 13}), "room.room:3"},
        {"spikes two tiles beside a north door's landing", room(north, "spikes", {7, 13}), ""},
        {"spikes under the floor a north door's player lands on", room(north, "spikes", {10, 13}, shelf), ""},
        {"spikes on the floor a north door's player lands on", room(north, "spikes", {10, 4}, shelf), "room.room:3"},
        {"spikes on a south door's floor", room(south, "spikes", {10, 13}), "room.room:3"},
        {"spikes beside a south door's floor", room(south, "spikes", {12, 13}), ""},
        {"a turret where a west door's player lands", room(west, "turret", {1, 13}), ""},
        {"a turret's bullets along a west door's landing", room(west, "turret", {1, 13}, Grid(), fight),
         "room.room:3"},
        {"a turret's bullets over the head of a west door's player", room(west, "turret", {1, 5}, Grid(), fight), ""},
        {"a turret's bullets down across the fall below a north door", room(north, "dropper", {10, 1}, Grid(), fight),
         "room.room:3"},
        {"a turret's bullets down beside the fall below a north door", room(north, "dropper", {8, 1}, Grid(), fight),
         "room.room:3"},
        {"a turret's bullets down clear of the fall below a north door", room(north, "dropper", {7, 1}, Grid(), fight),
         ""},
        {"a turret's bullets down onto a south door's floor", room(south, "dropper", {10, 1}, Grid(), fight),
         "room.room:3"},
        {"a turret's bullets that a shelf stops over a south door's floor", room(south, "dropper", {10, 1}, shelf, fight),
         ""},
        {"a turret's bullets at the player, in a room with a door", room(north, "sniper", {1, 1}, Grid(), fight),
         "room.room:3"},
        {"a turret's bullets out through the east edge, in a room that does not wrap",
         room(west, "turret", {17, 13}, bore, fight), ""},
        {"a turret's bullets out through the east edge and in over a west door's landing",
         room(west, "turret", {17, 13}, bore, fight), "room.room:3", Warping},
        // A bullet is tested against the cells once it has moved a step: one still touching a cell that stops it
        // there dies at the muzzle, however the room is fought.
        {"a turret inside the ceiling", room(west, "dropper", {5, 0}), "room.room:3"},
        {"a turret under the ceiling", room(west, "dropper", {5, 1}), ""},
        {"a turret inside a post", room(west, "turret", {3, 12}, post), "room.room:3"},
        {"a turret standing on a one-way floor, firing down into it", room(west, "dropper", {5, 5}, plank),
         "room.room:3"},
        {"a turret hanging under a one-way floor", room(west, "dropper", {5, 6}, plank), ""},
        {"a turret whose thin bullets leave the one-way floor behind it on their first step",
         room(west, "needle", {5, 5}, backstop), ""},
        {"a turret whose wider bullets still touch that floor after their first step",
         room(west, "turret", {5, 5}, backstop), "room.room:3"},
        {"a turret aimed at the player from inside a wall", room(west, "sniper", {0, 5}), "room.room:3"},
        {"a laser along the floor a west door's player lands on", room(west, "laser", {1, 13}, Grid(), fight),
         "room.room:3"},
        {"a laser back off the far wall over a west door's landing", room(west, "laser", {5, 13}, Grid(), fight),
         "room.room:3"},
        {"a laser across the fall from a west door", room(west, "laser", {1, 10}, Grid(), fight), "room.room:3"},
        {"a laser over the head of a west door's player", room(west, "laser", {1, 5}, Grid(), fight), ""},
        {"a laser a post stops short of a west door's landing", room(west, "laser", {5, 13}, post, fight), ""},
        // A lens inside a cell that stops lasers lays no beam at all: it is refused wherever it stands.
        {"a laser inside the west wall", room(west, "laser", {0, 13}, Grid(), fight), "room.room:3"},
        {"a laser inside the west wall of a room with no fight", room(west, "laser", {0, 5}), "room.room:3"},
        {"a laser inside a post", room(west, "laser", {3, 12}, post, fight), "room.room:3"},
        {"a laser inside a one-way floor", room(west, "laser", {5, 5}, plank), "room.room:3"},
        {"a laser on a soft wall, which a beam passes", room(west, "laser", {1, 5}, soft), ""},
        {"a laser at the west wall's face", room(west, "laser", {1, 5}), ""},
        {"a laser over a west door's landing in a room with no fight", room(west, "laser", {1, 13}), ""},
        {"a laser across the fall below a north door", room(north, "laser", {1, 8}, Grid(), fight), "room.room:3"},
        {"a laser along a south door's floor", room(south, "laser", {1, 13}, Grid(), fight), "room.room:3"},
        {"a laser along an east door's landing", room(east, "laser", {10, 13}, Grid(), fight), "room.room:3"},
        {"a laser aimed at the player, in a room with a door", room(north, "seeker", {1, 1}, Grid(), fight),
         "room.room:3"},
        {"a laser out through the east edge, in a room that does not wrap",
         room(west, "laser", {17, 13}, tunnel, fight), ""},
        {"a laser out through the east edge and in over a west door's landing",
         room(west, "laser", {17, 13}, tunnel, fight), "room.room:3", Warping},
    };
    for (const Case& c : cases) {
        const std::string error = ErrorOf(c.text, c.tileset);
        if (*c.where == 0) EXPECT_EQ(error, "") << c.name;
        else EXPECT_TRUE(error.starts_with(std::string(c.where) + ":")) << c.name << ": " << error;
    }
    // A lens in a wall names itself and the cell it would fire from.
    const std::string walled = ErrorOf(room(west, "laser", {0, 5}));
    EXPECT_NE(walled.find("the laser at [0, 5] fires from cell (1, 11), inside a wall"), std::string::npos) << walled;
    // A turret whose shots die at the muzzle names itself and where its shots are born.
    const std::string muzzle = ErrorOf(room(west, "dropper", {5, 0}));
    EXPECT_NE(muzzle.find("the dropper at [5, 0] fires from (88, 8) against a cell that stops its shots"),
              std::string::npos)
        << muzzle;
    // A refused turret names itself and the door whose way in its shots cross.
    const std::string shots = ErrorOf(room(north, "dropper", {10, 1}, Grid(), fight));
    EXPECT_NE(shots.find("the shots of the dropper at [10, 1] cross the way in of the North door at [9, 0]"),
              std::string::npos)
        << shots;
    // A refused laser names itself and the door whose way in its beam crosses.
    const std::string error = ErrorOf(room(north, "laser", {1, 8}, Grid(), fight));
    EXPECT_NE(error.find("the beam of the laser at [1, 8] crosses the way in of the North door at [9, 0]"),
              std::string::npos)
        << error;
}

// Cells [left, right] x [top, bottom] of `grid` made `cell`.
std::string Paint(std::string grid, int left, int right, int top, int bottom, char cell) {
    for (int row = top; row <= bottom; ++row)
        grid.replace(size_t(row * 43 + left), size_t(right - left + 1), std::string(size_t(right - left + 1), cell));
    return grid;
}

// The first of the room's placements that cannot do its work, or "" when every one can.
std::string PlacementErrorOf(const std::string& text, int tileset = 0, int id = 0) {
    static const Weapons weapons;
    const RoomRecord room = ParseRoomSource(text, "room.room", tileset, Kinds(), &weapons.Patterns);
    const std::vector<std::string> errors =
        RoomPlacementErrors(room, tileset, id, "room.room", text, &weapons.Patterns);
    return errors.empty() ? "" : errors.front();
}

// What a room sets in place must be able to do its work wherever the player can be: a hazard reach the player's
// body, a trap hurt, a bell ring, a fixed character or prop stand on its floor rather than in it.
TEST(RoomSources, EachPlacementCanDoItsWork) {
    // A special tile in a room the player comes into by a west door high on its wall; its entry's "At" on line 3.
    auto tile = [](const std::string& kind, Point at, const std::string& grid = Grid()) {
        return RoomText("{ \"Type\": \"Normal\", \"Doors\": { \"West\": [0, 6] },\n \"SpecialTiles\": [\n "
                        "{ \"Kind\": \"" + kind + "\", \"At\": [" + std::to_string(at.X) + ", " +
                            std::to_string(at.Y) + "], \"StartTile\": 0 } ] }",
                        "== collisions\n" + grid);
    };
    // A room of `type` by the same door: a collider row r is on line 3 + r, a "Chest" on line 2.
    auto kind = [](const std::string& type, const std::string& grid, const std::string& more = "") {
        return RoomText("{ \"Type\": \"" + type + "\", \"Doors\": { \"West\": [0, 6] }" +
                            (more.empty() ? "" : ",\n " + more) + " }",
                        "== collisions\n" + grid);
    };
    const std::string post = Paint(Grid(), 6, 7, 24, 27, '#');  // tile (3, 12) and the one under it
    // A sealed pocket in a block of rock: open cells 28 to 35 of rows 6 to 9, tiles (14, 3) to (17, 4).
    const std::string pocket = Paint(Paint(Grid(), 24, 39, 4, 13, '#'), 28, 35, 6, 9, '.');
    // A slab across the room but for a shaft of cells 2 to 5 by the west wall, which joins the hall above it to the
    // hall below.
    const std::string slab = Paint(Grid(), 6, 39, 14, 15, '#');
    const std::string wideSlab = Paint(Grid(), 7, 39, 14, 15, '#');  // its shaft a cell wider
    const std::string pit = Paint(Grid(), 20, 21, 28, 29, '.');  // under the middle of the chest at tile (9, 12)
    const std::string counter = Paint(Grid(), 28, 35, 26, 27, '#');  // the first world's merchant stands on it
    const std::string step = Paint(Grid(), 30, 33, 26, 27, '#');     // inside the first world's help character
    const std::string altarPit = Paint(Grid(), 10, 12, 28, 29, '.');  // under the small altar's block
    const std::string altarBlock = Paint(Grid(), 18, 24, 16, 23, '#');
    // The hub: open from side to side, its floor at row 26, the skill stone's pedestal on it or not.
    const std::string hubBare = Paint(Paint(Grid(), 0, 41, 2, 25, '.'), 0, 41, 26, 29, '#');
    const std::string hub = Paint(hubBare, 9, 12, 23, 25, '#');
    const std::string ledge = Paint(Grid(), 19, 22, 22, 22, '=');  // under the boss room's character
    constexpr int Hub = 1, LastWorld = 7, GreedRoom = 29;
    struct Case {
        const char* name;
        std::string text;
        const char* error;  // the start of the first message, or "" when every placement can do its work
        int tileset = 0, id = 0;
    } cases[] = {
        {"spikes on the floor's top", tile("spikes", {5, 13}), ""},
        {"spikes sunk in the floor", tile("spikes", {5, 14}),
         "room.room:3: the spikes at [5, 14] can never hurt: no place the player reaches puts the player's "
         "position"},
        {"spikes in the air a jump passes through", tile("spikes", {5, 4}), ""},
        {"spikes on top of a post", tile("spikes", {3, 11}, post), ""},
        {"spikes inside a post", tile("spikes", {3, 12}, post), "room.room:3: the spikes at [3, 12] can never hurt"},
        {"a bell in the open", tile("bell", {5, 3}), ""},
        {"a bell inside the west wall", tile("bell", {0, 3}),
         "room.room:3: the bell at [0, 3] can never be rung: no place the player reaches passes through its tiles"},
        {"a bell half in the ceiling, its lower tile in the open", tile("bell", {5, 0}), ""},
        {"a bell in a sealed pocket", tile("bell", {15, 3}, pocket), "room.room:3: the bell at [15, 3] can never"},
        {"a laser across the hall", tile("laser", {1, 5}), ""},
        {"a laser in a sealed pocket", tile("laser", {14, 3}, pocket),
         "room.room:3: the laser at [14, 3] lays a beam that runs 117 pixels and crosses no place the player's body "
         "can be"},
        {"a laser's short beam across a shaft the player climbs", tile("laser", {1, 7}, slab),
         "room.room:3: the laser at [1, 7] lays a beam that reaches 24 pixels from (24, 120), over 24 of them where "
         "the player's body can be: a player steps across it before it is met; it needs 32"},
        {"a laser's beam just two body widths long across a wider shaft", tile("laser", {1, 7}, wideSlab), ""},
        {"a laser's beam along the hall over the slab", tile("laser", {1, 6}, slab), ""},
        {"a turret firing along the hall", tile("turret", {2, 8}), ""},
        {"a turret firing in a sealed pocket", tile("turret", {14, 4}, pocket),
         "room.room:3: the turret at [14, 4] fires shots that run"},
        {"a chest on the floor", kind("Challenge", Grid(), "\"Chest\": [9, 12]"), ""},
        {"a chest half sunk in the floor", kind("Challenge", Grid(), "\"Chest\": [9, 13]"),
         "room.room:2: the chest (144, 208, 48 x 32) stands in the floor: 12 of the 24 cells it is drawn over are "
         "wall"},
        {"a chest over a pit", kind("Challenge", pit, "\"Chest\": [9, 12]"),
         "room.room:2: the chest (144, 192, 48 x 32) stands on nothing: 2 of the 6 cells under its feet are open"},
        {"a chest in the air", kind("Challenge", Grid(), "\"Chest\": [9, 4]"),
         "room.room:2: the chest (144, 64, 48 x 32) stands on nothing: 6 of the 6"},
        {"the merchant on his counter", kind("Shop", counter), ""},
        {"the merchant over the floor, his counter missing", kind("Shop", Grid()),
         "room.room:29: the merchant (228, 160, 48 x 48) stands on nothing: 4 of the 4 cells under its feet"},
        {"the help character on the floor", kind("Spawn", Grid()), ""},
        {"the help character with a step inside it", kind("Spawn", step),
         "room.room:31: the help character (216, 176, 48 x 48) stands in the floor: 6 of the 36 cells"},
        {"the small altar over a pit", kind("Spawn", altarPit),
         "room.room:31: the small altar of a lasting blessing (80, 200, 24 x 24) stands on nothing: 3 of the 3"},
        {"the altar on its block", kind("Upgrade", altarBlock), ""},
        {"the altar without its block", kind("Upgrade", Grid()),
         "room.room:19: the altar's top (166, 112, 12 x 16) stands on nothing"},
        {"the last world's boss character on a ledge", kind("Boss", ledge), "", LastWorld, GreedRoom},
        {"the last world's boss character in the air", kind("Boss", Grid()),
         "room.room:25: the boss room's character (144, 128, 48 x 48) stands on nothing", LastWorld, GreedRoom},
        {"another boss room, where no character stands", kind("Boss", Grid()), "", LastWorld, GreedRoom - 1},
        {"the hub with the skill stone's pedestal", RoomText("{ \"Type\": \"Hub\" }", "== collisions\n" + hub), "",
         Hub},
        {"the hub without it", RoomText("{ \"Type\": \"Hub\" }", "== collisions\n" + hubBare),
         "room.room:26: the skill stone (72, 152, 32 x 32) stands on nothing", Hub},
    };
    for (const Case& c : cases) {
        const std::string error = PlacementErrorOf(c.text, c.tileset, c.id);
        if (*c.error == 0) EXPECT_EQ(error, "") << c.name;
        else EXPECT_TRUE(error.starts_with(c.error)) << c.name << ": " << error;
    }
}

class RoomFolders : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("qv-rooms-" + std::to_string(getpid()) + "-" + testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    void Put(const std::string& relative, const std::string& text) {
        fs::create_directories((dir / relative).parent_path());
        ASSERT_TRUE(WriteFileAtomic(dir / relative, text));
    }
    std::string ErrorOf() {
        try {
            LoadRoomSources(dir, Kinds());
        } catch (const std::exception& e) {
            return e.what();
        }
        return "";
    }
    fs::path dir;
};

// A Normal room with a door on every side: it serves every set of doors a level may ask for.
const char* const EveryDoor =
    R"({ "Type": "Normal", "Doors": { "North": [9, 0], "South": [9, 14], "East": [20, 6], "West": [0, 6] } })";

TEST_F(RoomFolders, FoldersAreTilesetsAndFileNumbersAreIds) {
    // A way in with a ledge under the place of its world's help character.
    std::string ledge = Grid();
    ledge.replace(size_t(14 * 43 + 24), 4, "====");
    Put("world3/00-a.room", RoomText(R"({ "Type": "Spawn" })", "== collisions\n" + ledge));
    Put("world3/01-b.room", RoomText(R"({ "Type": "Sink" })"));
    Put("world3/02-n.room", RoomText(EveryDoor));
    Put("world6/00-c.room", RoomText(R"({ "Type": "Secret" })"));
    Put("world6/01-n.room", RoomText(EveryDoor));
    Put("world6/02-b.room", RoomText(R"({ "Type": "Boss" })"));
    Put("world6/03-b.room", RoomText(R"({ "Type": "Boss" })"));
    RoomCatalogRecords groups = LoadRoomSources(dir, Kinds());
    ASSERT_EQ(groups[3].size(), 3u);
    EXPECT_EQ(groups[3][1].Type, RoomType::Sink);
    EXPECT_EQ(groups[3][1].TextureId, 3);
    EXPECT_EQ(groups[7][0].Type, RoomType::Secret);
    EXPECT_TRUE(groups[0].empty());
}

TEST_F(RoomFolders, RulesAcrossRoomsNameTheFile) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> files;
        const char* mention;
    } cases[] = {
        {"a gap in the ids", {{"world1/00-a.room", RoomText(R"({ "Type": "Spawn" })")},
                              {"world1/02-c.room", RoomText(R"({ "Type": "Normal" })")}}, "02-c.room"},
        {"an id past any integer",
         {{"world1/99999999999999999999999-a.room", RoomText(R"({ "Type": "Spawn" })")}}, "expected a name \"00-"},
        {"an unknown folder", {{"world9/00-a.room", RoomText(R"({ "Type": "Spawn" })")}}, "world9"},
        {"hub room 1 missing", {{"hub/00-hub.room", RoomText(R"({ "Type": "Hub" })")}}, "hub"},
        {"hub room 0 not a hub", {{"hub/00-hub.room", RoomText(R"({ "Type": "Normal" })")},
                                 {"hub/01-hub.room", RoomText(R"({ "Type": "Hub" })")}}, "00-hub.room:1"},
        {"tutorial incomplete", {{"tutorial/00-a.room", RoomText(R"({ "Type": "Spawn" })")}}, "tutorial"},
        {"a set of doors no Normal room has",
         {{"world2/00-a.room", RoomText(R"({ "Type": "Normal", "Doors": { "West": [0, 6], "North": [9, 0] } })")},
          {"world2/01-b.room", RoomText(R"({ "Type": "Normal", "Doors": { "East": [20, 6], "South": [9, 14] } })")}},
         "world2: no Normal room has the doors West, East"},
        {"the only four-door room left out",
         {{"world1/00-a.room", RoomText(R"({ "Type": "Normal", "DontExport": true, "Doors": )"
                                        R"({ "North": [9, 0], "South": [9, 14], "East": [20, 6], "West": [0, 6] } })")}},
         "world1: no Normal room has the doors West,"},
        {"world 6 with one boss",
         {{"world6/00-n.room", RoomText(EveryDoor)}, {"world6/01-b.room", RoomText(R"({ "Type": "Boss" })")}},
         "two Boss rooms"},
        // The line of the collider row under the help character's place, counted from the collisions marker.
        {"a way in with no floor under the help character",
         {{"world4/00-a.room", RoomText(R"({ "Type": "Spawn" })")}, {"world4/01-n.room", RoomText(EveryDoor)}},
         "world4/00-a.room:17: the help character (112, 80, 32 x 32)"},
        {"the same below a longer header",
         {{"world4/00-a.room", RoomText("{\n  \"Note\": \"a way in\",\n  \"Type\": \"Spawn\"\n}")},
          {"world4/01-n.room", RoomText(EveryDoor)}},
         "world4/00-a.room:20: the help character"},
    };
    for (const Case& c : cases) {
        fs::remove_all(dir);
        for (const auto& [path, text] : c.files) Put(path, text);
        std::string error = ErrorOf();
        EXPECT_NE(error.find(c.mention), std::string::npos) << c.name << ": " << error;
    }
}

TEST_F(RoomFolders, TutorialRoomsNeedTheDoorsOfTheirPlaceOnThePath) {
    const char* doors[] = {
        R"("East": [20, 6])",
        R"("West": [0, 6], "East": [20, 6])",
        R"("West": [0, 6], "North": [9, 0])",
        R"("East": [20, 6], "South": [9, 14])",
        R"("West": [0, 6], "North": [9, 0])",
        R"("North": [9, 0], "South": [9, 14])",
        R"("West": [0, 6], "South": [9, 14])",
        R"("West": [0, 6], "East": [20, 6])",
        R"("East": [20, 6])",
    };
    for (int id = 0; id < 9; ++id)
        Put("tutorial/0" + std::to_string(id) + "-t.room",
            RoomText(std::string(R"({ "Type": "Normal", "Doors": { )") + doors[id] + " } }"));
    EXPECT_EQ(ErrorOf(), "");
    Put("tutorial/05-t.room", RoomText(R"({ "Type": "Normal", "Doors": { "North": [9, 0] } })"));
    EXPECT_NE(ErrorOf().find("05-t.room:1"), std::string::npos);
}

}  // namespace
