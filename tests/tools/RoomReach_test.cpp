// The content build's reach check: small rooms a player can or cannot play, and what the failure says.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "qvcontent/RoomReach.h"
#include "qvcontent/RoomTouch.h"

using namespace qv;
using namespace qv::tools;

namespace {

constexpr int World1 = 0, Hub = 1, World4 = 5, World5 = 6;

// A room of wall with `rows` pasted at its top-left corner, one character per collider cell (. # = - +).
RoomRecord Sketch(const std::vector<std::string>& rows) {
    RoomRecord room;
    room.Collisions.fill(ColliderType::Wall);
    for (size_t r = 0; r < rows.size() && r < size_t(ColliderGridHeight); ++r)
        for (size_t c = 0; c < rows[r].size() && c < size_t(ColliderGridWidth); ++c) {
            ColliderType v = ColliderType::Wall;
            switch (rows[r][c]) {
                case '.': v = ColliderType::Empty; break;
                case '=': v = ColliderType::Platform; break;
                case '-': v = ColliderType::SoftPlatform; break;
                case '+': v = ColliderType::SoftWall; break;
                default: break;
            }
            room.Collisions[r * size_t(ColliderGridWidth) + c] = v;
        }
    return room;
}

// Open rows `first` to `last` between the border columns, a floor below.
std::vector<std::string> Hall(int first, int last) {
    std::vector<std::string> rows(size_t(ColliderGridHeight), std::string(size_t(ColliderGridWidth), '#'));
    for (int r = first; r <= last; ++r) rows[size_t(r)] = "##" + std::string(38, '.') + "##";
    return rows;
}

// The player with only some of its moves.
ReachMoves Only(bool doubleJump, bool cling, bool drop, bool dash) {
    ReachMoves moves = ReachMoves::OfPlayer();
    moves.DoubleJump = doubleJump;
    moves.WallCling = cling;
    moves.DropThrough = drop;
    moves.DashFlight = dash;
    return moves;
}

std::string ErrorOf(const RoomRecord& room, const ReachMoves& moves, int tileset = World1) {
    return RoomReachError(room, tileset, "fixture.room", moves).value_or("");
}

// West door at tile (0, 9): the player comes in over the floor of row 24. East door at tile (20, y).
RoomRecord LedgeRoom(int ledgeCells) {
    std::vector<std::string> rows = Hall(4, 23);
    // A ledge on the east half whose top stands `ledgeCells` above the floor, a wall below it; the east door
    // opens just above it.
    const int top = 24 - ledgeCells;
    for (int r = top; r < 24; ++r) rows[size_t(r)].replace(24, 16, std::string(16, '#'));
    RoomRecord room = Sketch(rows);
    room.WestDoor = {0, 9};
    room.EastDoor = {20, (top - 6) / 2};
    return room;
}

TEST(RoomReach, TheJumpIsTheGamesOwnArc) {
    // The player's step lifts its feet a little over 64 pixels: eight cells, not nine.
    EXPECT_GT(JumpRisePixels(), 64.0f);
    EXPECT_LT(JumpRisePixels(), 72.0f);
    EXPECT_EQ(ReachMoves::OfPlayer().JumpCells, 8);
    // Air dashes at their cooldown gain height, so a player can climb any open air.
    EXPECT_GT(DashClimbPixelsPerCycle(), 0.0f);
    EXPECT_TRUE(ReachMoves::OfPlayer().DashFlight);
}

TEST(RoomReach, VerdictsOnSmallRooms) {
    const ReachMoves player = ReachMoves::OfPlayer();
    const ReachMoves jumpOnly = Only(false, false, true, false);
    const ReachMoves noCling = Only(true, false, true, false);
    const ReachMoves noDrop = Only(true, true, false, false);

    // A shaft two cells wide and twenty high from the west door's floor to a north door.
    std::vector<std::string> shaft = Hall(18, 23);
    for (int r = 0; r < 18; ++r) shaft[size_t(r)].replace(20, 2, "..");
    RoomRecord shaftRoom = Sketch(shaft);
    shaftRoom.WestDoor = {0, 9};
    shaftRoom.NorthDoor = {10, 0};

    // A floor of soft platform across the room between the west door and a south door.
    std::vector<std::string> soft = Hall(2, 27);
    soft[24] = "##" + std::string(38, '-') + "##";
    RoomRecord softRoom = Sketch(soft);
    softRoom.WestDoor = {0, 9};
    softRoom.SouthDoor = {9, 14};

    // A wall from top to bottom between the two side doors.
    std::vector<std::string> sealed = Hall(4, 23);
    for (int r = 0; r < 30; ++r) sealed[size_t(r)].replace(20, 2, "##");
    RoomRecord sealedRoom = Sketch(sealed);
    sealedRoom.WestDoor = {0, 9};
    sealedRoom.EastDoor = {20, 9};

    // Open air only: a north door high above a floor with nothing to stand on or hold between.
    RoomRecord openRoom = Sketch(Hall(0, 23));
    openRoom.WestDoor = {0, 9};
    openRoom.NorthDoor = {9, 0};

    // A hollow block in the middle of a hall between two side doors: its inside open, no way in.
    std::vector<std::string> hollow = Hall(4, 23);
    for (int r = 8; r < 16; ++r) hollow[size_t(r)].replace(16, 10, r < 10 || r >= 14 ? "##########" : "##......##");
    RoomRecord hollowRoom = Sketch(hollow);
    hollowRoom.WestDoor = {0, 9};
    hollowRoom.EastDoor = {20, 9};

    struct Case {
        const char* name;
        RoomRecord room;
        ReachMoves moves;
        const char* error;  // a part of the message, or "" when the room passes
    } cases[] = {
        {"a ledge just within a jump", LedgeRoom(8), jumpOnly, ""},
        {"a ledge just beyond a jump", LedgeRoom(9), jumpOnly,
         "fixture.room: the East door at tile (20, 4) cannot be reached from the West door"},
        {"a ledge beyond one jump but within two", LedgeRoom(15), noCling, ""},
        {"a ledge beyond two jumps", LedgeRoom(17), noCling, "the East door"},
        {"a shaft climbed by its walls", shaftRoom, noDrop, ""},
        {"a shaft without holding its walls", shaftRoom, noCling,
         "the North door at tile (10, 0) cannot be reached from the West door"},
        {"a soft platform dropped through", softRoom, noDrop,
         "the South door at tile (9, 14) cannot be reached from the West door"},
        {"a soft platform and the whole player", softRoom, player, ""},
        {"a door sealed off", sealedRoom, player,
         "fixture.room: the West door at tile (0, 9) cannot be reached from the East door"},
        {"open air without dashing", openRoom, noCling, "the North door"},
        {"open air climbed by dashes", openRoom, player, ""},
        {"a hollow walled in", hollowRoom, player,
         "fixture.room: the open cells at tile (9, 5) are walled in on every side"},
    };
    for (const Case& c : cases) {
        const std::string error = ErrorOf(c.room, c.moves);
        if (std::string(c.error).empty()) EXPECT_EQ(error, "") << c.name;
        else EXPECT_NE(error.find(c.error), std::string::npos) << c.name << ": " << error;
    }
}

SpawnSequence Spawn(float x, float y, int wave = 0) {
    SpawnSequence s;
    s.Position = {x, y};
    s.Wave = wave;
    return s;
}

TEST(RoomReach, SpawnsStandClearOfWallsAndEntrances) {
    const ReachMoves player = ReachMoves::OfPlayer();
    // West door at tile (0, 9): the player comes in at x 21, y 144 to 192; the floor's top is at y 192.
    RoomRecord base = Sketch(Hall(4, 23));
    base.WestDoor = {0, 9};
    base.EastDoor = {20, 9};
    // A pocket walled off in the middle, deeper in its wall than a slash reaches; the hall runs on over it.
    RoomRecord pocket = base;
    for (int r = 6; r < 24; ++r)
        for (int c = 14; c < 28; ++c)
            pocket.Collisions[size_t(r * ColliderGridWidth + c)] =
                c >= 19 && c <= 22 && r >= 10 && r <= 13 ? ColliderType::Empty : ColliderType::Wall;

    struct Case {
        const char* name;
        RoomRecord room;
        std::vector<SpawnSequence> waves, timed;
        RoomType type;
        const char* error;
    } cases[] = {
        {"a spawn in open floor", base, {Spawn(168, 184)}, {}, RoomType::Normal, ""},
        {"a spawn inside a wall", base, {Spawn(168, 200)}, {}, RoomType::Normal,
         "fixture.room: the Waves spawn 0 (Small 0) at (168, 200) is inside a wall"},
        {"a spawn next to an entry door", base, {Spawn(52, 184)}, {}, RoomType::Normal,
         "fixture.room: the Waves spawn 0 (Small 0) at (52, 184) is 31 pixels from where the player comes in by the "
         "West door"},
        {"a spawn just out of the first second's reach", base, {Spawn(88, 184)}, {}, RoomType::Normal, ""},
        {"a later wave next to the door", base, {Spawn(168, 184, 0), Spawn(52, 184, 1)}, {}, RoomType::Normal, ""},
        {"a timed spawn after the first second", base, {}, {[] {
              SpawnSequence s = Spawn(52, 184);
              s.TimeBeforeSpawn = 2;
              return s;
          }()}, RoomType::Normal, ""},
        {"a timed spawn within it", base, {}, {Spawn(52, 184)}, RoomType::Normal, "the Timed spawn 0"},
        {"a challenge's waves wait for its chest", base, {Spawn(52, 184)}, {}, RoomType::Challenge, ""},
        {"a spawn in a sealed pocket", pocket, {Spawn(168, 96)}, {}, RoomType::Normal,
         "fixture.room: the Waves spawn 0 (Small 0) at (168, 96) cannot be reached from the East door"},
    };
    for (const Case& c : cases) {
        RoomRecord room = c.room;
        room.BaseWaves = c.waves;
        room.Timed = c.timed;
        room.Type = c.type;
        const std::string error = ErrorOf(room, player);
        if (std::string(c.error).empty()) EXPECT_EQ(error, "") << c.name;
        else EXPECT_NE(error.find(c.error), std::string::npos) << c.name << ": " << error;
    }
}

TEST(RoomReach, WrappingSidesAndBreakableBlocksJoinAWalledRoom) {
    const ReachMoves player = ReachMoves::OfPlayer();
    // A wall splits the room; it is open across the room's left and right edges at the floor.
    std::vector<std::string> rows = Hall(4, 23);
    for (int r = 0; r < 30; ++r) rows[size_t(r)].replace(20, 2, "##");
    for (int r = 18; r < 24; ++r) rows[size_t(r)].replace(0, 2, "..").replace(40, 2, "..");
    RoomRecord wrapped = Sketch(rows);
    // A north door over the west half (its shaft cut through the ceiling), an east door off the east half.
    wrapped.NorthDoor = {4, 0};
    for (int r = 0; r < 4; ++r)
        for (int c = 8; c < 14; ++c) wrapped.Collisions[size_t(r * ColliderGridWidth + c)] = ColliderType::Empty;
    wrapped.EastDoor = {20, 2};
    EXPECT_EQ(RoomReachError(wrapped, World5, "fixture.room", player).value_or(""), "");
    EXPECT_NE(RoomReachError(wrapped, World1, "fixture.room", player).value_or(""), "");

    // The splitting wall under a destructible block two tiles high: broken, it lets the player through.
    std::vector<std::string> split = Hall(4, 23);
    for (int r = 0; r < 30; ++r) split[size_t(r)].replace(20, 2, "##");
    RoomRecord blocked = Sketch(split);
    blocked.WestDoor = {0, 9};
    blocked.EastDoor = {20, 9};
    EXPECT_NE(RoomReachError(blocked, World1, "fixture.room", player).value_or(""), "");
    SpecialTileGroup block;
    block.Properties.DestroyColliders = true;
    for (int y = 10; y < 12; ++y) block.Tiles.push_back({10, y, 0, 0, y - 10});
    blocked.SpecialTiles.push_back(block);
    EXPECT_EQ(RoomReachError(blocked, World1, "fixture.room", player).value_or(""), "");
}

// A room of `type` sketched by `rows`, with a west door over the floor of row 24 unless it has no doors.
RoomRecord Kind(RoomType type, std::vector<std::string> rows, bool westDoor = true) {
    RoomRecord room = Sketch(rows);
    room.Type = type;
    if (westDoor) room.WestDoor = {0, 9};
    return room;
}

// Rows 4 to `last` open, the floor under them, and blocks of cells [first, last] x [top, bottom] made `kind` (a wall
// or a floor).
std::vector<std::string> HallWith(int last, std::vector<std::array<int, 5>> blocks) {
    std::vector<std::string> rows = Hall(4, last);
    for (auto [first, lastColumn, top, bottom, kind] : blocks)
        for (int r = top; r <= bottom; ++r)
            rows[size_t(r)].replace(size_t(first), size_t(lastColumn - first + 1),
                                    std::string(size_t(lastColumn - first + 1), char(kind)));
    return rows;
}

TEST(RoomTouch, EveryFixedCharacterAndPropIsWithinAGroundedTouch) {
    constexpr int CollisionsLine = 10;  // a message names line 11 + the collider row
    // A ledge under the thicket's help character.
    RoomRecord thicketLedge = Kind(RoomType::Spawn, HallWith(23, {{14, 17, 14, 14, '='}}));
    // A challenge room's chest, at tile (9, 10) on the floor, or at tile (9, 4) in the air.
    RoomRecord chestOnFloor = Kind(RoomType::Challenge, Hall(4, 23));
    chestOnFloor.ChestX = 9, chestOnFloor.ChestY = 10;
    RoomRecord chestInAir = chestOnFloor;
    chestInAir.ChestY = 4;
    // The hub's main room, come into where the level starts: its floor at row 26, the skill stone's pedestal
    // on it or not.
    RoomRecord hubBare = Kind(RoomType::Hub, Hall(2, 25), false);
    RoomRecord hub = Kind(RoomType::Hub, HallWith(25, {{9, 12, 23, 25, '#'}}), false);
    // The small altar of the first world's way in stands on cells it writes over the floor of row 28; a wall
    // over them leaves no one room to stand on it.
    RoomRecord altarRoom = Kind(RoomType::Spawn, Hall(4, 27));
    RoomRecord altarCovered = Kind(RoomType::Spawn, HallWith(27, {{8, 14, 21, 24, '#'}}));
    // A boss room's portal out hangs in the air over the middle; walled in, nothing reaches it.
    RoomRecord portalWalled = Kind(RoomType::Boss, HallWith(23, {{18, 23, 12, 16, '#'}}));

    struct Case {
        const char* name;
        RoomRecord room;
        int tileset, id;
        const char* error;  // the start of the first message, or "" when every fixture is touched
    } cases[] = {
        {"the help character over open air", Kind(RoomType::Spawn, Hall(4, 23)), World4, 0,
         "fixture.room:25: the help character (112, 80, 32 x 32) cannot be touched by a player standing on a floor "
         "coming in by the West door: no floor under it that the player can reach"},
        {"the help character on a ledge under its box", thicketLedge, World4, 0, ""},
        {"the help character beside a ledge", Kind(RoomType::Spawn, HallWith(23, {{20, 23, 14, 14, '='}})), World4, 0,
         "fixture.room:25: the help character"},
        {"another world's help character at its own place", thicketLedge, World5, 0,
         "fixture.room:31: the help character (200, 128, 32 x 32)"},
        // A player a pixel over the lip of a floor that ends a cell short of the box would touch it: no one stops
        // there to talk.
        {"a floor ending a cell short of the character", Kind(RoomType::Spawn, HallWith(23, {{18, 23, 20, 20, '-'}})),
         World5, 0, "fixture.room:31: the help character"},
        {"the floor under the character",
         Kind(RoomType::Spawn, HallWith(23, {{18, 23, 20, 20, '-'}, {24, 29, 20, 20, '='}})), World5, 0, ""},
        {"the merchant over the floor its box stands on", Kind(RoomType::Shop, Hall(4, 23)), World1, 0,
         "fixture.room:39: the merchant (240, 192, 32 x 32)"},
        {"the merchant on its floor", Kind(RoomType::Shop, Hall(4, 27)), World1, 0, ""},
        {"the altar on its block", Kind(RoomType::Upgrade, HallWith(23, {{18, 24, 16, 23, '#'}})), World1, 0, ""},
        {"the altar without its block", Kind(RoomType::Upgrade, Hall(4, 23)), World1, 0,
         "fixture.room:27: the altar (166, 112, 12 x 16)"},
        {"the sink's rim", Kind(RoomType::Sink, Hall(4, 19)), World1, 0, ""},
        {"the sink standing between its rim and its floor", Kind(RoomType::Sink, Hall(4, 23)), World1, 0,
         "fixture.room:31: the sink's rim or floor"},
        {"a chest on the floor", chestOnFloor, World1, 0, ""},
        {"a chest in the air", chestInAir, World1, 0, "fixture.room:23: the chest (144, 64, 48 x 32)"},
        {"the hub with its pedestal", hub, Hub, 0, ""},
        {"the hub without it", hubBare, Hub, 0,
         "fixture.room:34: the skill stone (72, 152, 32 x 32) cannot be touched by a player standing on a floor from "
         "where the level starts"},
        {"the roots' portal swum to", Kind(RoomType::Hub, Hall(0, 25), false), Hub, 1, ""},
        {"a boss room's portal in the air", Kind(RoomType::Boss, Hall(4, 23)), World1, 0, ""},
        {"a boss room's portal walled in", portalWalled, World1, 0,
         "fixture.room:26: the portal out (161, 113, 14 x 14) cannot be touched by the player coming in by the West "
         "door"},
        {"the small altar on its cells", altarRoom, World1, 0, ""},
        {"the small altar under a wall", altarCovered, World1, 0,
         "fixture.room:36: the small altar of a lasting blessing (86, 184, 12 x 16)"},
        {"no small altar in another world", altarCovered, World4, 0, "fixture.room:25: the help character"},
    };
    for (const Case& c : cases) {
        const std::vector<std::string> errors =
            RoomTouchErrors(c.room, c.tileset, c.id, "fixture.room", CollisionsLine);
        const std::string error = errors.empty() ? "" : errors.front();
        if (std::string(c.error).empty()) EXPECT_EQ(error, "") << c.name;
        else EXPECT_TRUE(error.starts_with(c.error)) << c.name << ": " << error;
    }
}

}  // namespace
