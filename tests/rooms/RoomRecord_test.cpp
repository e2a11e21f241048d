// The room record: its pinned layout, the round trip through the writer, what the reader refuses, and the
// template that Room::Load makes of it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "DoorFakes.h"
#include "RoomFixtures.h"
#include "rooms/Room.h"
#include "rooms/RoomRecord.h"

namespace qv {
namespace {

using test::ObjectAt;
using test::PlainRecord;
using test::TestServices;

const SpecialTileTables AnyIds{1000, 1000};

// The records go through the real writer, which stores values the reader would refuse. That lets
// the tests below spoil a record in memory and still get bytes for it.
std::vector<uint8_t> Bytes(const RoomRecord& record) {
    BinaryWriter writer;
    WriteRoomRecord(writer, record);
    return writer.Take();
}

// The end check catches a reader that takes fewer bytes than the writer put out, which comparing
// the records alone could miss. It is an EXPECT, so the record still comes back for the caller's
// own comparison.
RoomRecord ReadBack(std::span<const uint8_t> bytes) {
    BinaryReader reader(bytes, "rooms.bin");
    RoomRecord record = ReadRoomRecord(reader, AnyIds);
    EXPECT_TRUE(reader.AtEnd());
    return record;
}

// Copies the four bytes out because many offsets, such as 1947 after the one-byte flag, are not
// multiples of four and cannot be read through an int32 pointer. There is no bounds check: the
// caller must know that offset + 4 lies within the bytes, so the layout tests assert the size
// first.
int32_t Int32At(const std::vector<uint8_t>& bytes, size_t offset) {
    int32_t v;
    std::memcpy(&v, bytes.data() + offset, 4);
    return v;
}

SpawnSequence Spawn(EnemySize size, int32_t id, float x, float y, int32_t wave = 0, float time = 0) {
    return {size, id, {x, y}, wave, time};
}

// A room with something in every part of the record.
RoomRecord FullRecord() {
    RoomRecord r;
    r.TextureId = 3;
    r.BackgroundId = 2;
    // Every seventh tile is -1 and the others hold their own index, so a shifted or swapped tile
    // shows up. The indices run to 314, past 255, so both bytes of the int16 matter.
    for (size_t i = 0; i < r.Tiles.size(); ++i) r.Tiles[i] = int16_t(i % 7 == 0 ? -1 : int(i));
    // Cycles through 0, 8, 16, 24 and 32, with 32 being Wall.
    for (size_t i = 0; i < r.Collisions.size(); ++i) r.Collisions[i] = ColliderType(int8_t((i % 5) * 8));
    r.NorthDoor = {9, 0};
    r.SouthDoor = {9, 14};
    r.EastDoor = {20, 6};
    r.WestDoor = {0, 6};
    r.BaseWaves = {Spawn(EnemySize::Small, 1, 100, 180, 0), Spawn(EnemySize::Large, 2, 200.5f, 64, 5)};
    // The reader wants timed spawns in order of time: 1.5, 1.5, 4 is accepted, tie included. Later
    // tests spoil entry 2 by giving it a time below 1.5, so keep three entries here with the last
    // one latest.
    r.Timed = {Spawn(EnemySize::Medium, 0, 50, 50, 0, 1.5f), Spawn(EnemySize::Small, 3, 60, 50, 0, 1.5f),
               Spawn(EnemySize::Small, 3, 70, 50, 0, 4)};
    r.Reinforcements = {Spawn(EnemySize::Medium, 4, 160, 100, 1)};
    r.BossPhases = {Spawn(EnemySize::Boss, 2, 168, 120, 0), Spawn(EnemySize::Small, 0, 40, 120, 1)};
    r.DontExport = true;
    r.Type = RoomType::Challenge;
    r.Shop = ShopType::Cursed;
    r.ChestX = 9;
    r.ChestY = 11;
    // Two groups of the same values: still two objects.
    r.SpecialTiles = {ObjectAt(PlainRecord(2, 1), 3, 4, 10), ObjectAt(PlainRecord(2, 1), 12, 4, 10)};
    return r;
}

// The offsets add up from the parts: two int32 ids (0 to 8), 315 tiles of two bytes (to 638), 1260
// one-byte cells (to 1898), eight door values (to 1930), four list counts (to 1946), the flag
// byte, four int32 values from 1947 to 1963, and the group count byte, 1964 in all. A change to
// any width or order breaks files already written.
TEST(RoomRecord, EmptyRecordIsPinnedAt1964BytesWithDoorsNorthSouthEastWestAndTheTypeAsInt32) {
    RoomRecord r;
    r.TextureId = 1;
    r.BackgroundId = 4;
    r.NorthDoor = {9, 0};
    r.SouthDoor = {8, 14};
    r.EastDoor = {20, 6};
    r.WestDoor = {0, 5};
    r.Type = RoomType::Sink;
    r.Shop = ShopType::Weapon;
    r.ChestX = 7;
    r.ChestY = 3;
    std::vector<uint8_t> bytes = Bytes(r);
    // Fatal on purpose: the reads at fixed offsets below would run past the end of a shorter
    // buffer.
    ASSERT_EQ(bytes.size(), EmptyRoomRecordSize);
    EXPECT_EQ(Int32At(bytes, 0), 1);
    EXPECT_EQ(Int32At(bytes, 4), 4);
    const int32_t doors[] = {9, 0, 8, 14, 20, 6, 0, 5};
    // The four doors differ from one another, so two doors written in swapped order cannot pass.
    for (size_t i = 0; i < 8; ++i) EXPECT_EQ(Int32At(bytes, 1898 + 4 * i), doors[i]) << "door value " << i;
    // With all four lists empty their counts stand side by side. A spawn in one list would push
    // everything after it back by 24 bytes.
    for (size_t list = 0; list < 4; ++list) EXPECT_EQ(Int32At(bytes, 1930 + 4 * list), 0);
    EXPECT_EQ(bytes[1946], 0);                  // don't export
    EXPECT_EQ(Int32At(bytes, 1947), 10);        // Sink, four bytes
    EXPECT_EQ(Int32At(bytes, 1951), 1);         // Weapon
    EXPECT_EQ(Int32At(bytes, 1955), 7);
    EXPECT_EQ(Int32At(bytes, 1959), 3);
    EXPECT_EQ(bytes[1963], 0);                  // no special-tile group
    EXPECT_EQ(ReadBack(bytes), r);
}

TEST(RoomRecord, TilesAndCellsAreRowByRowAndSpawnsAre24Bytes) {
    RoomRecord r;
    // Index 1 * 21 + 2 = 23, so the tile sits at byte 8 + 2 * 23 = 54. The value 300 needs both
    // bytes, 44 and then 1, which pins the low byte first.
    r.Tiles[1 * 21 + 2] = 300;     // row 1, column 2
    // Cells are half a tile wide, 42 to a row against 21 tiles. Row 2, column 5 is index 89, which
    // is byte 638 + 89 = 727.
    r.Collisions[2 * 42 + 5] = ColliderType::Wall;
    r.BaseWaves = {Spawn(EnemySize::Medium, 6, 12.5f, -3, 8, 0.25f)};
    std::vector<uint8_t> bytes = Bytes(r);
    ASSERT_EQ(bytes.size(), EmptyRoomRecordSize + SpawnRecordSize);
    EXPECT_EQ(bytes[8 + 2 * 23], 300 & 0xFF);
    EXPECT_EQ(bytes[8 + 2 * 23 + 1], 300 >> 8);
    EXPECT_EQ(bytes[638 + 2 * 42 + 5], 32);
    // The spawns follow directly after the count of their own list. Here the count is at 1930,
    // then come size 1934, id 1938, x 1942, y 1946, wave 1950 and time 1954, and the next list's
    // count starts at 1958.
    EXPECT_EQ(Int32At(bytes, 1930), 1);
    EXPECT_EQ(Int32At(bytes, 1934), 1);   // size
    EXPECT_EQ(Int32At(bytes, 1938), 6);   // id
    float x;
    std::memcpy(&x, bytes.data() + 1942, 4);
    // Exact comparison is right here, since 12.5 has an exact float form and the bytes are only
    // copied.
    EXPECT_EQ(x, 12.5f);
    EXPECT_EQ(Int32At(bytes, 1950), 8);   // wave
}

TEST(RoomRecord, AFullRecordRoundTripsThroughTheWriter) {
    RoomRecord r = FullRecord();
    EXPECT_EQ(ReadBack(Bytes(r)), r);
}

TEST(RoomRecord, EveryTruncationIsAnErrorNamingTheFile) {
    std::vector<uint8_t> bytes = Bytes(FullRecord());
    // Stops one short of the full size, because the whole record is valid. Starting from
    // FullRecord puts cuts inside the spawn lists and the special-tile groups as well as in the
    // fixed part.
    for (size_t length = 0; length < bytes.size(); ++length) {
        BinaryReader reader(std::span(bytes.data(), length), "Content/RoomCatalog");
        try {
            // The catch takes FormatError only, so any other exception leaves the loop and fails
            // the test. A cut that is accepted is reported and the loop goes on to the next
            // length.
            ReadRoomRecord(reader, AnyIds);
            ADD_FAILURE() << "a record cut to " << length << " bytes was accepted";
        } catch (const FormatError& e) {
            ASSERT_NE(std::string(e.what()).find("Content/RoomCatalog"), std::string::npos) << e.what();
        }
    }
}

// Values no use of the template trips over load as stored; each use checks them itself.
TEST(RoomRecord, TheReaderLoadsValuesItsUsesCheck) {
    // Each change is a lambda without captures, so it fits a plain function pointer. The indices
    // rely on what FullRecord fills in: Timed[2] is its last timed spawn and Collisions[1259] is
    // the last of the 42 * 30 cells. The infinite time passes the order check because it is still
    // not less than the spawn before it.
    struct Case {
        const char* name;
        void (*change)(RoomRecord&);
    } cases[] = {
        {"enemy size 3 (the count, no group)", [](RoomRecord& r) { r.BaseWaves[0].Size = EnemySize::Count; }},
        {"enemy size 5", [](RoomRecord& r) { r.Reinforcements[0].Size = EnemySize(5); }},
        {"enemy size -1", [](RoomRecord& r) { r.BossPhases[0].Size = EnemySize(-1); }},
        {"spawn time not a number", [](RoomRecord& r) { r.BaseWaves[0].TimeBeforeSpawn = std::nanf(""); }},
        {"last timed spawn never due", [](RoomRecord& r) { r.Timed[2].TimeBeforeSpawn = INFINITY; }},
        {"collider value 5, no type", [](RoomRecord& r) { r.Collisions[100] = ColliderType(5); }},
        {"collider value -1", [](RoomRecord& r) { r.Collisions[1259] = ColliderType(-1); }},
        {"room type Count", [](RoomRecord& r) { r.Type = RoomType::Count; }},
        {"room type Empty", [](RoomRecord& r) { r.Type = RoomType::Empty; }},
        {"shop type 3", [](RoomRecord& r) { r.Shop = ShopType(3); }},
        {"shop type -1", [](RoomRecord& r) { r.Shop = ShopType(-1); }},
        {"texture 8", [](RoomRecord& r) { r.TextureId = 8; }},
        {"texture -1", [](RoomRecord& r) { r.TextureId = -1; }},
        {"background -1", [](RoomRecord& r) { r.BackgroundId = -1; }},
        {"chest past the room's edge", [](RoomRecord& r) { r.ChestX = 19; }},
        {"chest below the last row", [](RoomRecord& r) { r.ChestY = 40; }},
        {"challenge room without a chest", [](RoomRecord& r) { r.ChestX = -1; }},
    };
    for (const Case& c : cases) {
        // A fresh record for each case keeps one change from leaking into the next.
        RoomRecord r = FullRecord();
        c.change(r);
        std::vector<uint8_t> bytes = Bytes(r);
        BinaryReader reader(bytes, "Content/RoomCatalog");
        RoomRecord read;
        ASSERT_NO_THROW(read = ReadRoomRecord(reader, AnyIds)) << c.name;
        EXPECT_TRUE(reader.AtEnd()) << c.name;
        EXPECT_EQ(Bytes(read), bytes) << c.name;  // bytewise: a time that is no number equals nothing
    }
}

TEST(RoomRecord, TheReaderRefusesWhatNoUseCouldSurvive) {
    // Each entry breaks a single rule of an otherwise valid record, so the refusal can only come
    // from that rule. Rows run from 0 to 14, which makes 15 the first row outside, and Timed[2] at
    // 1.0 falls before the 1.5 ahead of it.
    struct Case {
        const char* name;
        void (*spoil)(RoomRecord&);
    } cases[] = {
        {"timed spawns out of order", [](RoomRecord& r) { r.Timed[2].TimeBeforeSpawn = 1.0f; }},
        {"spawn position not a number", [](RoomRecord& r) { r.Timed[0].Position.X = std::nanf(""); }},
        {"spawn position infinite", [](RoomRecord& r) { r.BaseWaves[0].Position.Y = -INFINITY; }},
        {"door past the right edge", [](RoomRecord& r) { r.NorthDoor = {19, 0}; }},
        {"door outside the room", [](RoomRecord& r) { r.WestDoor = {0, 15}; }},
        {"special tile past the last cell", [](RoomRecord& r) { r.SpecialTiles[0].Tiles[0].Row = 15; }},
        {"special tile before the first cell", [](RoomRecord& r) { r.SpecialTiles[1].Tiles[0].Row = -1; }},
    };
    for (const Case& c : cases) {
        RoomRecord r = FullRecord();
        c.spoil(r);
        std::vector<uint8_t> bytes = Bytes(r);
        BinaryReader reader(bytes, "Content/RoomCatalog");
        // Only FormatError counts. A different exception, or none, fails the case by name and the
        // loop carries on.
        EXPECT_THROW(ReadRoomRecord(reader, AnyIds), FormatError) << c.name;
    }
}

// The kind is a byte kept from an int32: the high bits never count.
TEST(RoomRecord, TheTypeKeepsTheLowByteOfItsInt32) {
    // For example, 0x7FFFFF03 keeps 0x03 and gives 3, 256 is 0x100 and gives 0, and -1 has every
    // bit set and gives 255. Results past the named kinds are kept as they are, not refused.
    const struct {
        int32_t stored;
        uint8_t type;
    } cases[] = {
        {256, 0}, {0x7FFFFF03, 3}, {int32_t(0xFFFFFF0A), 10}, {int32_t(0x8000000B), 11}, {-1, 255}, {0x1FF, 255},
        {13, 13},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> bytes = Bytes(RoomRecord{});
        // The number is patched into the bytes because a kind of one byte cannot carry 256 through
        // the writer. The offset holds only because the default record has no spawns ahead of the
        // type.
        std::memcpy(bytes.data() + 1947, &c.stored, 4);
        BinaryReader reader(bytes, "Content/RoomCatalog");
        EXPECT_EQ(uint8_t(ReadRoomRecord(reader, AnyIds).Type), c.type) << c.stored;
    }
}

// A tile below -1 is as empty as -1: it reads as stored and the room draws nothing there.
TEST(RoomRecord, AnyNegativeTileIsKept) {
    RoomRecord r;
    r.Tiles[0] = -2;
    r.Tiles[5] = INT16_MIN;
    EXPECT_EQ(ReadBack(Bytes(r)), r);
}

TEST(RoomRecord, EqualTimesAreInOrder) {
    RoomRecord r;
    // Guards the comparison in the order check: refusing "not later than the one before" instead
    // of "earlier than the one before" would reject two spawns due at the same moment.
    r.Timed = {Spawn(EnemySize::Small, 0, 1, 1, 0, 2), Spawn(EnemySize::Small, 0, 1, 1, 0, 2)};
    EXPECT_EQ(ReadBack(Bytes(r)), r);
}

// --- The template ---------------------------------------------------------------------------------------

class RoomTemplate : public ::testing::Test {
protected:
    // The rooms are built on these services. As a fixture member they outlive every room a test
    // body holds, and each test gets its own set.
    TestServices services;

    // Builds a blank room and fills it through Room::Load, so the tests see what the game's own
    // path produces. The byte buffer ends with this call, so a loaded room must not keep anything
    // that points into it.
    std::unique_ptr<Room> Loaded(const RoomRecord& record, int32_t id) {
        auto room = std::make_unique<Room>(0, 0, ColliderType::Empty, services.Services);
        std::vector<uint8_t> bytes = Bytes(record);
        BinaryReader reader(bytes, "Content/RoomCatalog");
        room->Load(reader, id);
        EXPECT_TRUE(reader.AtEnd());
        return room;
    }
};

TEST_F(RoomTemplate, ANewRoomIsBlank) {
    test::ReseedRandom();
    Room room(5, 6, ColliderType::SoftWall, services.Services);
    EXPECT_EQ(room.TextureId(), 5);
    EXPECT_EQ(room.BackgroundId(), 6);
    EXPECT_EQ(room.Id(), 0);
    for (int16_t tile : room.Tiles()) ASSERT_EQ(tile, -1);
    for (ColliderType cell : room.Collisions()) ASSERT_EQ(cell, ColliderType::SoftWall);
    for (const auto& tile : *room.SpecialTiles()) ASSERT_EQ(tile, nullptr);
    for (const Door* door : {&room.NorthDoor(), &room.SouthDoor(), &room.EastDoor(), &room.WestDoor()})
        EXPECT_EQ(door->State, DoorState::None);
    EXPECT_EQ(room.NorthDoor().Type, DoorType::North);
    EXPECT_EQ(room.WestDoor().Type, DoorType::West);
    EXPECT_TRUE(room.BaseWaveSpawnSequences().empty());
    EXPECT_TRUE(room.CurrentWaveSpawnSequences().empty());
    EXPECT_EQ(room.Type(), RoomType::Normal);
    EXPECT_EQ(room.UpgradeState(), UpgradeTowerState::None);
    EXPECT_EQ(room.GetChestState(), ChestState::None);
    EXPECT_EQ(room.PortalState(), BossPortalState::Hidden);
    EXPECT_EQ(room.HubPortalY(), 116);
    EXPECT_EQ(room.BossPortalY(), 56);
    EXPECT_EQ(room.WaterFrame(), 3);
    EXPECT_EQ(room.HitBlinkFrame(), -1);
    EXPECT_TRUE(room.UpdateTickTock());
    EXPECT_FALSE(room.HasComputer());
    EXPECT_FALSE(room.HasStela());
    EXPECT_EQ(room.ComputerX(), -1);
    EXPECT_EQ(room.StelaY(), -1);
    EXPECT_EQ(room.ChestX(), 0);  // left 0: the record sets it
    EXPECT_FALSE(room.IsMarkedDontExport());
}

TEST_F(RoomTemplate, AnEmptyDefaultColliderLeavesCellsEmpty) {
    Room room(0, 0, ColliderType::Empty, services.Services);
    for (ColliderType cell : room.Collisions()) ASSERT_EQ(cell, ColliderType::Empty);
}

TEST_F(RoomTemplate, LoadTakesTheRecordAndTheId) {
    RoomRecord r = FullRecord();
    // A door at (0, 0) means that the side has no door: its state stays None, while a door with a
    // real position comes out of the load as ClosingBlinkingRed.
    r.WestDoor = {0, 0};
    auto room = Loaded(r, 17);
    EXPECT_EQ(room->Id(), 17);
    EXPECT_EQ(room->TextureId(), 3);
    EXPECT_EQ(room->Type(), RoomType::Challenge);
    EXPECT_EQ(room->GetShopType(), ShopType::Cursed);
    EXPECT_EQ(room->Tiles(), r.Tiles);
    EXPECT_EQ(room->Collisions(), r.Collisions);
    EXPECT_EQ(room->NorthDoor().Position, (Point{9, 0}));
    EXPECT_EQ(room->NorthDoor().State, DoorState::ClosingBlinkingRed);
    EXPECT_EQ(room->EastDoor().Position, (Point{20, 6}));
    EXPECT_EQ(room->EastDoor().Type, DoorType::East);
    EXPECT_EQ(room->WestDoor().State, DoorState::None);  // (0, 0): no door
    EXPECT_EQ(room->TimedSpawnSequences(), r.Timed);
    EXPECT_EQ(room->BossPhaseSequences(), r.BossPhases);
    EXPECT_EQ(room->ChestX(), 9);
    EXPECT_TRUE(room->IsMarkedDontExport());
    // Turning the room back into a record must lose nothing, not even the West door that is
    // absent.
    EXPECT_EQ(room->Record(), r);
}

TEST_F(RoomTemplate, OnlyAnUpgradeRoomHasATowerAndBlood) {
    for (int type = 0; type <= int(RoomType::Sink); ++type) {
        RoomRecord r;
        r.Type = RoomType(type);
        if (r.Type == RoomType::Challenge) r.ChestX = r.ChestY = 1;
        auto room = Loaded(r, 0);
        // The tower and its blood are separate states that start out equal, so one expected value
        // serves both.
        UpgradeTowerState expected = r.Type == RoomType::Upgrade ? UpgradeTowerState::Idle : UpgradeTowerState::None;
        EXPECT_EQ(room->UpgradeState(), expected) << "type " << type;
        EXPECT_EQ(room->UpgradeBloodState(), expected) << "type " << type;
    }
}

TEST_F(RoomTemplate, EachGroupHasItsOwnPropertiesSharedByItsTiles) {
    auto room = Loaded(FullRecord(), 0);
    const SpecialTileGrid& grid = *room->SpecialTiles();
    // Row 4 begins at index 84, so the first group covers cells 87 and 88 and the second starts at
    // 96. Both groups hold equal values, so only the identity of the properties object can tell
    // them apart.
    const auto& a0 = grid[4 * 21 + 3];
    const auto& a1 = grid[4 * 21 + 4];
    const auto& b0 = grid[4 * 21 + 12];
    ASSERT_TRUE(a0 && a1 && b0);
    EXPECT_EQ(a0->Properties(), a1->Properties());
    EXPECT_NE(a0->Properties(), b0->Properties());
    EXPECT_EQ(a1->ObjectX(), 1);
    // The second column of the object takes the start tile 10 plus its own column, 11.
    EXPECT_EQ(a1->StartTile(), 11);
    EXPECT_EQ(grid[4 * 21 + 5], nullptr);
}

TEST_F(RoomTemplate, ALaterEntryForACellReplacesTheEarlierOne) {
    RoomRecord r;
    SpecialTileRecord second = PlainRecord();
    second.Id = 9;
    r.SpecialTiles = {ObjectAt(PlainRecord(), 2, 2, 5), ObjectAt(second, 2, 2, 6)};
    auto room = Loaded(r, 0);
    // Both groups claim column 2, row 2, which is index 44. Id and start tile are both looked at,
    // so a cell mixing the two groups would fail.
    EXPECT_EQ((*room->SpecialTiles())[2 * 21 + 2]->Properties()->ID(), 9);
    EXPECT_EQ((*room->SpecialTiles())[2 * 21 + 2]->StartTile(), 6);
}

TEST_F(RoomTemplate, AFailedLoadLeavesTheRoomAsItWas) {
    auto room = Loaded(FullRecord(), 4);
    RoomRecord bad = FullRecord();
    // A time of 0 after 1.5 is out of order, so the read throws. Load must therefore finish
    // reading before it changes the room, or id 9 or part of the new record would show here.
    bad.Timed[2].TimeBeforeSpawn = 0;
    std::vector<uint8_t> bytes = Bytes(bad);
    BinaryReader reader(bytes, "Content/RoomCatalog");
    EXPECT_THROW(room->Load(reader, 9), FormatError);
    EXPECT_EQ(room->Id(), 4);
    EXPECT_EQ(room->Record(), FullRecord());
}

class Enemies : public IEnemyTemplates {
public:
    // Valid ids run from 0 to one below the count: Small has 0 to 2, the other sizes have 0 and 1.
    // Medium 1 exists but is hidden, so it tests the second reason for refusal apart from the
    // first.
    int TemplateCount(EnemySize size) const override { return size == EnemySize::Small ? 3 : 2; }
    bool HideFromBestiary(EnemySize size, int id) const override { return size == EnemySize::Medium && id == 1; }
};

TEST_F(RoomTemplate, DontExportCatchesUnusableEnemiesButNotBosses) {
    // Base, timed and reinforcement spawns are each covered by a bad id. The boss-size spawn has
    // id 99, far past the fake's count of 2, so its false result shows that the size is skipped
    // rather than found valid.
    struct Case {
        const char* name;
        void (*fill)(RoomRecord&);
        bool expected;
    } cases[] = {
        {"usable enemies", [](RoomRecord& r) { r.BaseWaves = {Spawn(EnemySize::Small, 2, 0, 0)}; }, false},
        {"base id equal to the group's count", [](RoomRecord& r) { r.BaseWaves = {Spawn(EnemySize::Small, 3, 0, 0)}; },
         true},
        {"negative id", [](RoomRecord& r) { r.Timed = {Spawn(EnemySize::Large, -1, 0, 0)}; }, true},
        {"hidden reinforcement", [](RoomRecord& r) { r.Reinforcements = {Spawn(EnemySize::Medium, 1, 0, 0)}; }, true},
        {"boss-size spawn in the base list", [](RoomRecord& r) { r.BaseWaves = {Spawn(EnemySize::Boss, 99, 0, 0)}; },
         false},
        {"boss phase list not examined", [](RoomRecord& r) { r.BossPhases = {Spawn(EnemySize::Small, 99, 0, 0)}; },
         false},
        {"marked in the file", [](RoomRecord& r) { r.DontExport = true; }, true},
    };
    Enemies enemies;
    for (const Case& c : cases) {
        RoomRecord r;
        c.fill(r);
        EXPECT_EQ(Loaded(r, 0)->DontExport(enemies), c.expected) << c.name;
    }
}

TEST_F(RoomTemplate, CharactersStandWhereTheTilesetPutsThem) {
    Room room(0, 0, ColliderType::Empty, services.Services);
    // The level state is one object shared by all tests, so this stops the test early if an
    // earlier one left another tileset behind.
    ASSERT_EQ(GameStates::Instance().Tileset(), 0);
    EXPECT_EQ(room.ShopNPCY(), 192);
    EXPECT_EQ(room.SpawnHelpNPCX(), 224);
    EXPECT_EQ(room.SpawnHelpNPCY(), 192);
    {
        // The same room answers differently while the later tileset is in force, so positions have
        // to be worked out on each call and not stored when the room is built.
        test::ScopedLaterTileset second;
        EXPECT_EQ(room.SpawnHelpNPCX(), 112);
        EXPECT_EQ(room.SpawnHelpNPCY(), 112);
    }
    EXPECT_EQ(Room::BossNPCY(), 144);
}

}  // namespace
}  // namespace qv
