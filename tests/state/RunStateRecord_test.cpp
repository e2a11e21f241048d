/*
 * Checks the binary record of a RunState: its round trip, cell order, older version, missing
 * grids, truncation and the values Problem refuses. Record and Load wrap Save and Load around byte
 * vectors, and MakeSnapshot supplies a valid run on a level of 3 by 2 cells. Reading and judging
 * are separate steps: a record cut short throws while it is read, whereas one that reads well may
 * still hold values that only Problem reports.
 */
#include <gtest/gtest.h>

#include <functional>

#include "platform/BinaryIO.h"
#include "SaveFixtures.h"

using namespace qv;
using namespace qv::test;

namespace {

std::vector<uint8_t> Record(const RunState& s, int version = SaveFormatVersion) {
    BinaryWriter writer;
    s.Save(writer, version);
    return writer.Take();
}

// A version must be read back with the number it was written with, since the number decides which
// fields the record has.
RunState Load(const std::vector<uint8_t>& bytes, int version = SaveFormatVersion) {
    BinaryReader reader(bytes, "snapshot");
    RunState s;
    s.Load(reader, version);
    // Catches a reader that skips a field at the end, which would shift whatever follows the
    // snapshot in a save file.
    EXPECT_TRUE(reader.AtEnd());
    return s;
}

int32_t Int32At(const std::vector<uint8_t>& bytes, size_t at) {
    BinaryReader reader(bytes, "snapshot");
    reader.Seek(at);
    return reader.ReadInt32();
}

}  // namespace

TEST(RunStateRecord, RoundTripKeepsEveryField) {
    RunState original = MakeSnapshot();
    std::vector<uint8_t> bytes = Record(original);
    RunState read = Load(bytes);
    // Writing the copy again and comparing bytes covers every stored field at once. The checks
    // below tie the values to the fixture, which equal bytes alone would not.
    EXPECT_EQ(Record(read), bytes);
    EXPECT_TRUE(read.IsValid());
    EXPECT_EQ(read.Problem(nullptr), "");
    const DropRunState& shop = *read.Drops->At(1, 0);
    EXPECT_EQ(shop.Items, (std::vector<int32_t>{-1, 57}));
    EXPECT_FALSE(shop.ShopRotations[0].has_value()) << "a slot without a rotation keeps it absent";
    EXPECT_EQ(*shop.ShopRotations[1], (std::vector<int32_t>{56, 57, 58}));
    EXPECT_EQ((*shop.WeaponMod3ShopRotation[1])[2], PlayerWeaponMod::Bouncing);
    EXPECT_EQ(shop.PriceModifier[1], 2);
    EXPECT_EQ(read.Drops->At(0, 0), nullptr);
    EXPECT_EQ(read.Level->At(2, 1), -1);
    EXPECT_EQ(read.CurrentDamageDealt, 1234.5f);
    EXPECT_EQ(read.Upgrades, UpgradeType::DodgeRoll | UpgradeType::BloodBullet);
}

// Cells go row by row, x fastest: (0,0), (1,0), (2,0), (0,1), ...
TEST(RunStateRecord, CellsAreStoredRowByRow) {
    RunState s = MakeSnapshot();
    // The shop's drops would make its cell longer than the others. Without them all cells take 14
    // bytes, so the ids sit at 24, 38, 52 and so on up to 94.
    s.Drops->At(1, 0) = nullptr;
    std::vector<uint8_t> bytes = Record(s);
    constexpr size_t FirstCell = 24, CellBytes = 14;
    std::vector<int32_t> ids;
    for (size_t cell = 0; cell < 6; ++cell) ids.push_back(Int32At(bytes, FirstCell + cell * CellBytes));
    // The last cell, (2,1), has no room and is stored as -1.
    EXPECT_EQ(ids, (std::vector<int32_t>{10, 11, 12, 13, 14, -1}));
}

// Before 28 a drop slot had no price, mods or mod rotations.
TEST(RunStateRecord, Version27DropsHaveNoShopMods) {
    // Written and read as 27. The missing fields must come back as lists of the right length with
    // neutral values, so that code indexing them by slot still works.
    RunState read = Load(Record(MakeSnapshot(), 27), 27);
    const DropRunState& shop = *read.Drops->At(1, 0);
    EXPECT_EQ(shop.PriceModifier, (std::vector<int32_t>{0, 0}));
    EXPECT_EQ(shop.WeaponMod1[1], PlayerWeaponMod::None);
    EXPECT_FALSE(shop.WeaponMod1ShopRotation[1].has_value());
    EXPECT_EQ(*shop.ShopRotations[1], (std::vector<int32_t>{56, 57, 58}));
    EXPECT_EQ(read.Problem(nullptr), "");
}

// Without grids the record still goes on to the run values, but the snapshot cannot be resumed.
TEST(RunStateRecord, MissingGridsAreWrittenAsAnEmptyLevel) {
    RunState s = MakeSnapshot();
    // One missing grid is enough: the whole level is then written as empty, although the other
    // grids are present.
    s.Drops = nullptr;
    RunState read = Load(Record(s));
    EXPECT_FALSE(read.HasGrids());
    EXPECT_FALSE(read.IsValid());
    // The seed and tileset are read correctly only if the empty level takes up exactly what the
    // reader expects.
    EXPECT_EQ(read.Seed, 987654);
    EXPECT_EQ(read.CurrentTileset, 2);
}

TEST(RunStateRecord, DamagedRecordsThrow) {
    std::vector<uint8_t> bytes = Record(MakeSnapshot());
    // Tries each length from 0 up to one byte short of the whole record, so every field is cut at
    // least once.
    for (size_t length = 0; length < bytes.size(); ++length) {
        std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + std::ptrdiff_t(length));
        BinaryReader reader(cut, "snapshot");
        RunState s;
        EXPECT_THROW(s.Load(reader, SaveFormatVersion), FormatError) << "cut at " << length;
    }
}

// Values the level build and the run would use as indices or catalog ids.
TEST(RunStateRecord, ProblemsNameValuesOutsideTheirTables) {
    // Uses std::function because some of the lambdas capture the shop helper, and those do not
    // convert to a plain function pointer.
    struct Case { const char* What; std::function<void(RunState&)> Break; };
    // Gives the drops of the shop at (1,0). Slot 1 holds the item with its rotations; slot 0 is
    // empty, so the cases damage slot 1.
    auto shop = [](RunState& s) -> DropRunState& { return *s.Drops->At(1, 0); };
    const Case cases[] = {
        {"weapon past the table", [](RunState& s) { s.PlayerWeapon = DropWeaponType(21); }},
        {"negative weapon", [](RunState& s) { s.PlayerWeapon = DropWeaponType(-1); }},
        {"weapon mod Count", [](RunState& s) { s.PlayerWeaponMod2 = PlayerWeaponMod::Count; }},
        {"tileset 8", [](RunState& s) { s.CurrentTileset = 8; }},
        {"upgrade bit 45", [](RunState& s) { s.Upgrades = UpgradeType::Count; }},
        {"bullet state 3", [](RunState& s) { (*s.PlayerUnsettlingStates)[4] = UnsettlingState(3); }},
        {"27 bullet states", [](RunState& s) { s.PlayerUnsettlingStates->push_back(UnsettlingState::None); }},
        {"upgrade place 45", [](RunState& s) { (*s.UpgradesOrder)[3] = 45; }},
        {"player outside the level", [](RunState& s) { s.PlayerLevelX = 3; }},
        {"player in an empty cell", [](RunState& s) { s.PlayerLevelX = 2; }},
        {"map state 4", [](RunState& s) { s.Map->At(0, 0) = MapRoomState(4); }},
        {"difficulty 4", [](RunState& s) { s.Difficulty->At(1, 1) = RoomDifficulty(4); }},
        {"weapon shop outside", [](RunState& s) { s.WeaponShopY = 2; }},
        {"computer outside its room", [](RunState& s) { s.ComputerPosX = 42; }},
        {"drop past the weapons", [shop](RunState& s) { shop(s).Items[1] = 73; }},
        {"drop -2", [shop](RunState& s) { shop(s).Items[1] = -2; }},
        {"rotation of two", [shop](RunState& s) { shop(s).ShopRotations[1]->pop_back(); }},
        {"rotation place 3", [shop](RunState& s) { shop(s).CurrentShopRotations[1] = 3; }},
        {"drop in rotation", [shop](RunState& s) { (*shop(s).ShopRotations[1])[2] = 99; }},
        {"mod of a drop", [shop](RunState& s) { shop(s).WeaponMod3[1] = PlayerWeaponMod(10); }},
        {"mod in rotation", [shop](RunState& s) { (*shop(s).WeaponMod2ShopRotation[1])[0] = PlayerWeaponMod(-1); }},
    };
    for (const Case& c : cases) {
        // Each case starts from a valid snapshot, so a reported problem can only come from the one
        // value it breaks.
        RunState s = Load(Record(MakeSnapshot()));
        c.Break(s);
        EXPECT_NE(s.Problem(nullptr), "") << c.What;
    }
    RunState s = MakeSnapshot();
    // With nullptr the room ids go unchecked. Here the level holds rooms 10 to 14 in tileset 2 and
    // the callback denies 13, which must be reported.
    EXPECT_NE(s.Problem([](int32_t tileset, int32_t id) { return tileset == 2 && id != 13; }), "")
        << "a room the catalog does not hold";
}
