/*
 * Checks how special tile records, and the groups that place them in a room, are written to bytes,
 * read back and put into the room's grid. Sample records with and without a weapon go through the
 * writer and then a reader that carries a file name, and the result is compared with the input.
 * Bad values sit in two tables: those in the first load as stored and are refused only by the
 * content build's checks, while those in the second are refused by the game's reader as well. The
 * first table is also played through a room. The last test reads compiled samples from the content
 * directory, so that content has to be built before it runs.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/FileSystem.h"
#include "rooms/ColliderHelper.h"
#include "rooms/RoomFixtures.h"
#include "rooms/SpecialTileRecord.h"

using namespace qv;
using namespace qv::test;

namespace {

// Catalog sizes that the checks compare against: 200 particles and 50 weapons. Valid indexes end
// at 199 and 49, so the cases below that use 200 and 50 sit exactly one past the end.
const SpecialTileTables Tables{200, 50};

// A valid record without a weapon, and the base that the bad-value cases alter. It is two tiles
// wide so that ObjectAt gives a group with Tiles[0] and Tiles[1]; several cases index both, so a
// narrower object would break them.
SpecialTileRecord FullRecord() {
    SpecialTileRecord r = PlainRecord(2, 1);
    r.Id = 11;
    r.FrameCount = 4;
    r.TouchFrameCount = 2;
    // Frames are offsets in tiles, so with a width of 2 this is frame index 2 / 2 = 1. The 4
    // frames and 2 touch frames together span (4 + 2) x 2 = 12 tiles, and 12 is the offset that
    // the case "initial frame past the strip" uses. Changing these counts or the width means
    // changing that case too.
    r.InitialFrame = 2;
    r.FrameTime = 0.1f;
    r.MinWaitTime = 0.5f;
    r.MaxWaitTime = 1.5f;
    r.ReactToTouch = r.LoopOnTouch = r.OverrideTiles = r.FlippableTrap = r.RampSound = true;
    r.ReactFrameTime = 0.05f;
    r.FlippableTime = 2;
    r.DamageStart = 1;
    r.DamageEnd = 2;
    r.IdleParticle = 3;
    r.ChargeParticle = 4;
    r.TouchParticle = 5;
    r.ChargeSound = SoundEvent::PropSpikeTrapTrigger;
    r.AttackSound = SoundEvent::PropSpikeTrapAttack;
    r.CooldownSound = SoundEvent::PropSpikeTrapBack;
    r.CooldownSoundFrame = 3;
    return r;
}

// A valid weapon record, one tile wide. The weapon makes HasWeapon true, which selects the longer
// stored form. Its id 7 has to stay below the 50 weapons of Tables, and the placing and loading
// tests expect that same number from the emitter service.
SpecialTileRecord Turret() {
    SpecialTileRecord r = PlainRecord();
    r.WeaponId = 7;
    r.WeaponRotation = 1.25f;
    r.WeaponChargeTime = 0.5f;
    r.WeaponAttackTime = 2;
    r.WeaponStartAttackTime = 1;
    r.WeaponMaintainTime = 0.25f;
    // The five phases have 2 + 1 + 2 + 3 + 1 = 9 frames. None of them is 0, so a case that sets
    // one phase to 0 or below changes only that phase.
    r.WeaponIdleFrames = 2, r.WeaponChargeFrames = 1, r.WeaponChargeBlinkingFrames = 2, r.WeaponFiringFrames = 3,
    r.WeaponCooldownFrames = 1;
    return r;
}

// Gives the record alone, without the marker and tile count that GroupBytes adds. Offsets into the
// two results therefore differ by the marker's one byte.
std::vector<uint8_t> Bytes(const SpecialTileRecord& record) {
    BinaryWriter w;
    WriteSpecialTileRecord(w, record);
    return w.Take();
}

std::vector<uint8_t> GroupBytes(const std::vector<SpecialTileGroup>& groups) {
    BinaryWriter w;
    WriteSpecialTileGroups(w, groups);
    return w.Take();
}

}  // namespace

// A record is 130 bytes, or 170 with a weapon. Existing room data depends on both sizes, so a
// field added to the format has to show up here.
TEST(SpecialTileRecordTest, RecordsRoundTripAtTheirTwoSizes) {
    for (const SpecialTileRecord& record : {FullRecord(), Turret()}) {
        std::vector<uint8_t> bytes = Bytes(record);
        EXPECT_EQ(bytes.size(), record.HasWeapon() ? 170u : 130u);
        bytes.resize(bytes.size() + 4, 0xAB);  // what follows: the tile count
        BinaryReader reader(bytes, "room.bin");
        EXPECT_EQ(ReadSpecialTileRecord(reader, Tables), record);
        // Reading the four filler bytes intact shows that the reader consumed exactly the record.
        // One byte too few or too many would shift what follows, and a room's later tiles would be
        // misread even though this record compared equal.
        EXPECT_EQ(reader.ReadUInt32(), 0xABABABABu);
    }
}

// Load both stores the record and asks the emitter service for the weapon, passing the record's id
// along as the hit source. The second Load needs a new reader because the first one has consumed
// its bytes.
TEST(SpecialTileRecordTest, PropertiesLoadTheirRecordAndArmTheirWeapon) {
    TestServices s;
    std::vector<uint8_t> bytes = Bytes(Turret());
    BinaryReader reader(bytes, "room.bin");
    SpecialTileProperties properties(s.Services);
    properties.Load(reader);
    EXPECT_EQ(properties.Record(), Turret());
    ASSERT_EQ(s.Emitters.Created.size(), 1u);
    EXPECT_EQ(s.Emitters.Created[0].first, 7);
    EXPECT_EQ(s.Emitters.Created[0].second.ID, Turret().Id);
    EXPECT_TRUE(properties.IsTrap());
    EXPECT_FALSE(properties.IsDestructible());
    s.Emitters.Models = 7;  // the weapon is now outside the emitter catalog: it loads, and gives no weapon
    BinaryReader again(bytes, "room.bin");
    EXPECT_NO_THROW(properties.Load(again));
    EXPECT_EQ(properties.Record(), Turret());
}

TEST(SpecialTileRecordTest, GroupsRoundTripAndAnEmptyGroupIsKept) {
    // The group without tiles stands between two others, so dropping it or misreading its zero
    // count would also upset the group after it. The last object sits at column 20, row 14, which
    // is cell 14 x 21 + 20 = 314, the last of the grid.
    std::vector<SpecialTileGroup> groups = {ObjectAt(FullRecord(), 3, 4, 40), {Turret(), {}}, ObjectAt(Turret(), 20, 14)};
    std::vector<uint8_t> bytes = GroupBytes(groups);
    BinaryReader reader(bytes, "room.bin");
    EXPECT_EQ(ReadSpecialTileGroups(reader, Tables), groups);
    EXPECT_TRUE(reader.AtEnd());
}

// Tiles of one group share a properties instance, while two groups with equal records still get
// separate ones. Sharing by record value would make distant objects animate and take damage
// together.
TEST(SpecialTileRecordTest, PlacingGivesEachGroupOneSharedInstance) {
    TestServices s;
    SpecialTileRecord same = PlainRecord(2, 1);
    std::vector<SpecialTileGroup> groups = {ObjectAt(same, 0, 0), ObjectAt(same, 5, 5)};
    // The first group fills cells 0 and 1, then this turret takes cell 1. Cell 0 keeps its tile,
    // so a two-tile object can end up with only one of its tiles in the grid.
    groups.push_back({Turret(), {{1, 0, 99, 0, 0}}});  // a later tile for a cell replaces the earlier one
    std::vector<uint8_t> bytes = GroupBytes(groups);
    BinaryReader reader(bytes, "room.bin");
    SpecialTileGrid grid;
    ReadSpecialTiles(reader, s.Services, grid);
    ASSERT_TRUE(grid[0] && grid[1] && grid[5 * 21 + 5] && grid[5 * 21 + 6]);
    EXPECT_EQ(grid[5 * 21 + 5]->Properties(), grid[5 * 21 + 6]->Properties());
    EXPECT_NE(grid[0]->Properties(), grid[5 * 21 + 5]->Properties());
    EXPECT_EQ(grid[1]->StartTile(), 99);
    EXPECT_TRUE(grid[1]->Properties()->IsTrap());
    // The range is relative to the tile's own cell: this is the right half of a 2 x 1 object, so
    // the object begins one column to the left.
    EXPECT_EQ(grid[5 * 21 + 6]->Range(), Rectangle(-1, 0, 2, 1));
    // Three groups are placed but only the turret has a weapon, so one emitter is made.
    ASSERT_EQ(s.Emitters.Created.size(), 1u);
    EXPECT_EQ(s.Emitters.Created[0].first, 7);
    EXPECT_EQ(s.Emitters.Created[0].second.Type, HitSourceType::SpecialTile);
}

// Only the cell index row x 21 + column places a tile: a column outside 0-20 lands on a neighbouring row.
TEST(SpecialTileRecordTest, AColumnOutsideTheRowPlacesTheTileByItsCellIndex) {
    // The index is row x 21 + column: 0 x 21 + 22 = 22 lands in row 1, 1 x 21 - 1 = 20 in row 0,
    // and 14 x 21 - 20 = 274 in row 13. The last case reaches cell 314 from row 0.
    const struct {
        int32_t column, row, cell;
    } cases[] = {{22, 0, 22}, {-1, 1, 20}, {-20, 14, 274}, {314, 0, 314}};
    for (const auto& c : cases) {
        TestServices s;
        SpecialTileGroup group{PlainRecord(), {{c.column, c.row, 7, 0, 0}}};
        std::vector<uint8_t> bytes = GroupBytes({group});
        BinaryReader reader(bytes, "room.bin");
        SpecialTileGrid grid;
        ReadSpecialTiles(reader, s.Services, grid);
        // Going through the whole grid also catches a tile that was placed twice or in an
        // additional cell.
        for (int32_t cell = 0; cell < SpecialTileCount; ++cell)
            EXPECT_EQ(bool(grid[size_t(cell)]), cell == c.cell) << c.column << ", " << c.row << ": cell " << cell;
        ASSERT_TRUE(grid[size_t(c.cell)]);
        EXPECT_EQ(grid[size_t(c.cell)]->StartTile(), 7);
    }
}

using GroupChange = std::function<void(SpecialTileGroup&)>;

// Values the uses check for themselves: the game loads them, the content build refuses them.
const std::pair<const char*, GroupChange> UseCases[] = {
    {"no base frame on a tile that is not animated", [](auto& g) { g.Properties.FrameTime = 0, g.Properties.FrameCount = 0; }},
    {"a strip longer than the texture row", [](auto& g) { g.Properties.FrameCount = 17; }},
    {"initial frame past the strip", [](auto& g) { g.Properties.InitialFrame = 12; }},
    {"negative initial frame", [](auto& g) { g.Properties.InitialFrame = -1; }},
    {"particle outside the catalog", [](auto& g) { g.Properties.IdleParticle = 200; }},
    {"destroy particle outside the catalog", [](auto& g) { g.Properties.DestroyParticle = 1000; }},
    {"weapon outside the catalog", [](auto& g) { g.Properties = Turret(), g.Properties.ObjectWidth = 2, g.Properties.WeaponId = 50; }},
    {"turret without charge-blinking frames", [](auto& g) { g.Properties = Turret(), g.Properties.ObjectWidth = 2, g.Properties.WeaponChargeBlinkingFrames = 0; }},
    {"turret without cooldown frames", [](auto& g) { g.Properties = Turret(), g.Properties.ObjectWidth = 2, g.Properties.WeaponCooldownFrames = 0; }},
    {"sound past the table", [](auto& g) { g.Properties.AttackSound = SoundEvent::Count; }},
    {"negative sound", [](auto& g) { g.Properties.MaintainSound = SoundEvent(-1); }},
    {"negative start tile", [](auto& g) { g.Tiles[0].StartTile = -5; }},
    {"start tile at the int32 limit", [](auto& g) { g.Tiles[1].StartTile = INT32_MAX; }},
    {"object height 16", [](auto& g) { g.Properties.ObjectHeight = 16; }},
    {"object height at the int32 limit", [](auto& g) { g.Properties.ObjectHeight = INT32_MAX; }},
    {"tile outside its object", [](auto& g) { g.Tiles[1].ObjectX = 2; }},
    {"tile at the far end of the int32 range", [](auto& g) { g.Tiles[0].ObjectX = INT32_MIN, g.Tiles[1].ObjectY = INT32_MAX; }},
    {"object wider than the room", [](auto& g) { g.Properties.ObjectWidth = 22; }},
    {"object width at the int32 limit", [](auto& g) { g.Properties.ObjectWidth = INT32_MAX; }},
    {"more frames than a tileset row holds", [](auto& g) { g.Properties.FrameCount = MaxTilesetTilesPerRow + 1; }},
    {"frame count at the int32 limit", [](auto& g) { g.Properties.FrameCount = INT32_MAX; }},
    {"negative frame count on a tile that is not animated", [](auto& g) { g.Properties.FrameTime = 0, g.Properties.FrameCount = -4; }},
    {"negative touch frames", [](auto& g) { g.Properties.TouchFrameCount = -1; }},
    {"touch frames at the int32 limit", [](auto& g) { g.Properties.TouchFrameCount = INT32_MAX; }},
    {"tiles per row past any texture", [](auto& g) { g.Properties.TilesPerRow = MaxTilesetTilesPerRow + 1; }},
    {"tiles per row at the int32 limit", [](auto& g) { g.Properties.TilesPerRow = INT32_MAX; }},
    {"negative tiles per row", [](auto& g) { g.Properties.TilesPerRow = INT32_MIN; }},
    {"initial frame far past any strip", [](auto& g) { g.Properties.InitialFrame = INT32_MAX; }},
    {"initial frame far before the first", [](auto& g) { g.Properties.InitialFrame = INT32_MIN; }},
    {"turret with negative idle frames", [](auto& g) { g.Properties = Turret(), g.Properties.ObjectWidth = 2, g.Properties.WeaponIdleFrames = -3; }},
    {"turret phases at the int32 limit", [](auto& g) {
         // Turret() is one tile wide, but the group keeps the two tiles made for FullRecord. Width
         // 2 keeps the second tile inside its object, so the frame counts are the only bad values
         // here.
         g.Properties = Turret(), g.Properties.ObjectWidth = 2;
         // Five phases of 2147483647 frames add up to 10737418235, so adding the counts in 32 bits
         // would overflow.
         g.Properties.WeaponIdleFrames = g.Properties.WeaponChargeFrames = g.Properties.WeaponChargeBlinkingFrames =
             g.Properties.WeaponFiringFrames = g.Properties.WeaponCooldownFrames = INT32_MAX;
     }},
    {"turret phases at the int32 floor", [](auto& g) {
         // With the phases at -2147483648 their sum is -10737418240. Multiplied by this width,
         // that no longer fits even in 64 bits, so the frame arithmetic has to limit its values
         // before it multiplies.
         g.Properties = Turret(), g.Properties.ObjectWidth = INT32_MAX;
         // Negative counts differ from the zero counts of the cases above: adding one moves a
         // running position backwards instead of leaving it in place.
         g.Properties.WeaponIdleFrames = g.Properties.WeaponChargeFrames = g.Properties.WeaponChargeBlinkingFrames =
             g.Properties.WeaponFiringFrames = g.Properties.WeaponCooldownFrames = INT32_MIN;
     }},
};

// What no use survives: the game refuses it too, naming the file. A frame's index is its offset divided by the
// object's width, and an animation wraps modulo its frame count; a tile goes into a cell of the room's grid.
const std::pair<const char*, GroupChange> LoopCases[] = {
    {"object width 0", [](auto& g) { g.Properties.ObjectWidth = 0; }},
    {"negative object width", [](auto& g) { g.Properties.ObjectWidth = INT32_MIN; }},
    {"no base frame on an animated tile", [](auto& g) { g.Properties.FrameTime = 0.1f, g.Properties.FrameCount = 0; }},
    {"negative frame count on an animated tile", [](auto& g) { g.Properties.FrameTime = 0.1f, g.Properties.FrameCount = -1; }},
    {"past the last cell", [](auto& g) { g.Tiles[0].Column = 21, g.Tiles[0].Row = 14; }},
    {"before the first cell", [](auto& g) { g.Tiles[0].Column = 3, g.Tiles[0].Row = -1; }},
    {"a cell index that overflows 32 bits", [](auto& g) { g.Tiles[0].Column = 20, g.Tiles[0].Row = INT32_MAX / 21 + 1; }},
};

// Only FormatError is caught, so another exception type, such as one from an allocation, fails the
// test. The text must contain the reader's file name, because that is what tells which content to
// correct.
TEST(SpecialTileRecordTest, ARecordNoUseSurvivesIsALoadErrorNamingTheFile) {
    for (const auto& [name, change] : LoopCases) {
        SpecialTileGroup group = ObjectAt(FullRecord(), 3, 4);
        change(group);
        std::vector<uint8_t> bytes = GroupBytes({group});
        BinaryReader reader(bytes, "Content/RoomCatalog");
        try {
            ReadSpecialTileGroups(reader, Tables);
            ADD_FAILURE() << name << ": accepted";
        } catch (const FormatError& e) {
            EXPECT_NE(std::string(e.what()).find("Content/RoomCatalog"), std::string::npos) << name << ": " << e.what();
        }
    }
}

// The values must come back unchanged, not clamped or replaced on loading. Reaching the end of the
// bytes shows that a bad value did not alter how much was read.
TEST(SpecialTileRecordTest, ValuesTheUsesCheckLoadAsStored) {
    for (const auto& [name, change] : UseCases) {
        SpecialTileGroup group = ObjectAt(FullRecord(), 3, 4);
        change(group);
        std::vector<uint8_t> bytes = GroupBytes({group});
        BinaryReader reader(bytes, "Content/RoomCatalog");
        std::vector<SpecialTileGroup> read;
        ASSERT_NO_THROW(read = ReadSpecialTileGroups(reader, Tables)) << name;
        EXPECT_TRUE(reader.AtEnd()) << name;
        EXPECT_EQ(read, std::vector<SpecialTileGroup>{group}) << name;
    }
}

// Each of those values, loaded, meets every use a room makes of a special tile: touches of every kind, attacks and
// lasers through the collision queries, the room's copy, updates in a fight and after it (touch reactions and turret
// phases included) and the image drawn. The frame arithmetic keeps to its range (the checked build stops at any
// overflow), and a tile shows an image of the int32 range or none.
TEST(SpecialTileRecordTest, EveryUseOfAValueLoadedAsStoredKeepsToItsRange) {
    for (const auto& [name, change] : UseCases) {
        SCOPED_TRACE(name);
        SpecialTileGroup group = ObjectAt(FullRecord(), 3, 4);
        change(group);
        std::vector<uint8_t> bytes = GroupBytes({group});
        BinaryReader reader(bytes, "Content/RoomCatalog");
        const std::vector<SpecialTileGroup> read = ReadSpecialTileGroups(reader, Tables);
        TestServices s;
        TestRoom room(s.Services);
        room.Place(read[0], ColliderType::Wall);
        SpecialTileGrid& grid = *room.SpecialTiles();
        // Copy(nullptr) gives each tile a properties instance of its own, as opposed to passing
        // one in to share. From here on the two tiles of the object are touched and updated
        // separately.
        for (auto& tile : grid)
            if (tile) tile = tile->Copy(nullptr);
        bool tick = false;
        // Steps 0 to 250 are the fight, 251 x 0.05 = 12.55 seconds, and the remaining 49 run in
        // the cleared room. That leaves time for touch reactions and several turret cycles before
        // the traps are disarmed.
        for (int step = 0; step < 300; ++step) {
            tick = !tick;
            // Both uses meet all seven kinds. The circle runs at steps 3, 13, 23 and so on, giving
            // kinds 3, 6, 2, 5, 1, 4, 0; the touch runs at steps 1, 26, 51 and so on, giving 1, 5,
            // 2, 6, 3, 0, 4. An interval divisible by 7 would repeat a single kind.
            const auto attack = CollisionAttackType(step % 7);
            if (step % 10 == 3)
                ColliderHelper::CollideCircle({3 * 16 + 8, 4 * 16 + 8}, {}, 12, room, {1, 0}, attack, 0.5f,
                                              uint32_t(step));
            for (int32_t cell = 0; cell < SpecialTileCount; ++cell) {
                if (!grid[size_t(cell)]) continue;
                SpecialTileObject& tile = *grid[size_t(cell)];
                SpecialTileProperties& p = *tile.Properties();
                // The cell index is split back into column and row: cell 87 gives column 87 % 21 =
                // 3 and row 87 / 21 = 4. The tile's range then leads to the centre of the whole
                // object, even where the stored offsets are extreme.
                const Vector2 centre = SpecialTileObjectCenter(cell % 21, cell / 21, tile.Range());
                if (step % 25 == 1) p.Touch(centre, attack);
                p.Update(0.05f, step > 250, centre, tick);
                // A frame of -1 means that no image is drawn; anything lower would be an index
                // computed out of range.
                EXPECT_GE(tile.Frame(), -1);
                (void)p.IsHarmful();
            }
        }
    }
}

TEST(SpecialTileRecordTest, TheContentBuildRefusesEveryBadValueNamingItsFile) {
    using Case = std::pair<const char*, GroupChange>;
    // The two arrays differ in length and therefore in type; spans let one loop go through both.
    for (std::span<const Case> table : {std::span<const Case>(UseCases), std::span<const Case>(LoopCases)}) {
        for (const auto& [name, change] : table) {
            SpecialTileGroup group = ObjectAt(FullRecord(), 3, 4);
            change(group);
            try {
                // Values from the first table have to be refused by this check or the placement
                // check, since the reader further down accepts them. Those from the second may get
                // as far as the reader.
                CheckSpecialTileRecord(group.Properties, Tables, "content/specialtiles/a.json");
                for (const SpecialTilePlacement& tile : group.Tiles)
                    CheckSpecialTilePlacement(tile, group.Properties, "content/specialtiles/a.json");
                // The cell of a tile is the room's business: the game's reader refuses it.
                std::vector<uint8_t> bytes = GroupBytes({group});
                BinaryReader reader(bytes, "content/specialtiles/a.json");
                ReadSpecialTileGroups(reader, Tables);
                ADD_FAILURE() << name << ": accepted";
            } catch (const FormatError& e) {
                EXPECT_NE(std::string(e.what()).find("content/specialtiles/a.json"), std::string::npos)
                    << name << ": " << e.what();
            }
        }
    }
}

TEST(SpecialTileRecordTest, CountsAndTruncationAreCheckedAgainstTheBytesLeft) {
    std::vector<uint8_t> bytes = GroupBytes({ObjectAt(FullRecord(), 3, 4)});
    // The tile count sits right after the 130-byte record, behind the group's marker.
    std::vector<uint8_t> huge = bytes;
    // Byte 0 is the marker and bytes 1 to 130 the record, so the count is at 131 to 134. Low byte
    // first, these values make 2147483647 tiles, which must be refused against the bytes left
    // rather than used to reserve memory.
    huge[131] = huge[132] = huge[133] = 0xFF, huge[134] = 0x7F;
    BinaryReader hugeReader(huge, "room.bin");
    EXPECT_THROW(ReadSpecialTileGroups(hugeReader, Tables), FormatError);
    // The cuts fall after the marker, inside the record, inside the tiles that follow the count,
    // and just before the last byte.
    for (size_t cut : {size_t(1), size_t(60), size_t(140), bytes.size() - 1}) {
        std::vector<uint8_t> part(bytes.begin(), bytes.begin() + long(cut));
        BinaryReader reader(part, "room.bin");
        EXPECT_THROW(ReadSpecialTileGroups(reader, Tables), FormatError) << cut;
    }
}

// The good group comes first on purpose. A loader that placed groups while reading would already
// have filled cell 2 x 21 + 2 = 44 when the second group fails, since row 99 gives 99 x 21 + 1 =
// 2080.
TEST(SpecialTileRecordTest, ALoadThatFailsLeavesTheGridUntouched) {
    TestServices s;
    SpecialTileGroup bad = ObjectAt(FullRecord(), 0, 0);
    bad.Tiles[1].Row = 99;
    std::vector<uint8_t> bytes = GroupBytes({ObjectAt(PlainRecord(), 2, 2), bad});
    BinaryReader reader(bytes, "room.bin");
    SpecialTileGrid grid;
    EXPECT_THROW(ReadSpecialTiles(reader, s.Services, grid), FormatError);
    for (const auto& tile : grid) EXPECT_FALSE(tile);
}

TEST(SpecialTileSamplesTest, TheCompiledKindsReadBack) {
    std::vector<uint8_t> bytes = ReadAllBytes(std::filesystem::path(QV_CONTENT_DIR) / SpecialTileSamplesFile);
    std::vector<SpecialTileSample> samples = ReadSpecialTileSamples(bytes, "SpecialTiles", Tables);
    std::map<std::string, SpecialTileGroup> kinds;
    // Samples with the same name overwrite one another, the last one winning. The names are
    // checked before use because operator[] would otherwise insert an empty group for a missing
    // kind.
    for (const auto& sample : samples) kinds[sample.Name] = sample.Group;
    for (const char* name : {"bell", "trap", "flippable-trap", "turret", "destructible", "laser"})
        ASSERT_TRUE(kinds.count(name)) << name;

    TestServices s;
    // Each call places the kind in a new room, so the checks do not share state, not even the two
    // on the bell.
    auto properties = [&](const char* name) {
        TestRoom room(s.Services);
        return room.Place(kinds[name]);
    };
    EXPECT_TRUE(properties("bell")->IsTouchable());
    EXPECT_FALSE(properties("bell")->IsTrap());
    EXPECT_TRUE(properties("trap")->IsTrap());
    EXPECT_TRUE(properties("flippable-trap")->Record().FlippableTrap);
    EXPECT_TRUE(properties("destructible")->IsDestructible());
    EXPECT_TRUE(properties("destructible")->DestroyColliders());
    EXPECT_NE(properties("turret")->Weapon(), nullptr);
    EXPECT_TRUE(properties("laser")->Record().RampSound);
    EXPECT_EQ(kinds["destructible"].Tiles.size(), 4u);  // one tile per cell of its 2 x 2 object

    // Writing the samples and reading them again must give the same list, names and order
    // included, so the writer and reader have to change together.
    EXPECT_EQ(ReadSpecialTileSamples(WriteSpecialTileSamples(samples), "again", Tables), samples);
}
