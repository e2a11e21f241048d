// The level-generation catalog: its pinned record layout, the defaults it may leave in place (no data, data
// ending between or inside records) and what it must refuse, keeping the parameters it had: no file at all, and
// by name the damage (data past the eighth record, a broken container).
#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

#include "app/CrashReport.h"
#include "support/IdleStateLinks.h"
#include "platform/FileSystem.h"
#include "world/CatalogContainer.h"
#include "world/MapCatalog.h"
#include "world/MapGenerator.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

// Every tileset different, so that a record read into the wrong tileset shows.
MapCatalogRecords Sample() {
    MapCatalogRecords records;
    // Tileset t gets t tenths for two doors and ten minus t tenths for tunnelling: tileset 0 has
    // 0.0 and 1.0, tileset 7 has about 0.7 and 0.3. The other chances are the same for all eight
    // but differ from one another, which exposes swapped fields.
    for (size_t t = 0; t < records.size(); ++t) {
        MapCatalogRecord& r = records[t];
        r.TwoDoorsChance = 0.1f * float(t);
        r.ThreeDoorsChance = 0.2f;
        r.FourDoorsChance = 0.125f;
        r.TwoDoorsInitChance = 0.25f;
        r.ThreeDoorsInitChance = 0.375f;
        r.FourDoorsInitChance = 0.0625f;
        r.ChanceToAvoidNeighbors = 0.75f;
        r.ChanceToTunnel = 1.0f - 0.1f * float(t);
        r.ChanceToRandomSpecial = 0.0f;
        // Even tilesets get false while the default is true, so tileset 0's record ends in a zero
        // byte that a later test can overwrite.
        r.RandomizeStack = t % 2 == 1;
    }
    return records;
}

class MapCatalogTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name keep tests that run at once in separate processes from
        // sharing a folder.
        folder = fs::temp_directory_path() / ("qv-mapcatalog-" + std::to_string(getpid()) + "-" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(folder);
        generator = std::make_unique<MapGenerator>(folder, random, states, rooms);
    }
    void TearDown() override { fs::remove_all(folder); }

    // Gtest's fatal assertions return from the enclosing function, so a helper that uses one has
    // to return void.
    void WriteFile(std::span<const uint8_t> bytes) { ASSERT_TRUE(WriteFileAtomic(folder / "MapCatalog", bytes)); }
    void ExpectTilesets(const MapCatalogRecords& expected, const std::string& what) {
        for (int t = 0; t < TilesetCount; ++t)
            EXPECT_EQ(generator->Parameters(t), expected[size_t(t)]) << what << ", tileset " << t;
    }

    fs::path folder;
    Randomizer random{1};
    test::IdleStateLinks neighbours;
    // Declared after neighbours, because its initialiser calls Plug() on it.
    GameStates states{neighbours.Plug()};
    RoomCatalog rooms{""};
    // Declared last, so it is destroyed before the random source, states and rooms passed to its
    // constructor.
    std::unique_ptr<MapGenerator> generator;
};

// A record is nine four-byte little-endian floats and one flag byte, 37 bytes in all.
// ChanceToRandomSpecial is the ninth float, at offset 32, and the flag sits at offset 36; eight
// records make 296 bytes.
TEST_F(MapCatalogTest, TheRecordLayoutIsPinned) {
    MapCatalogRecord r;
    r.TwoDoorsChance = 1.0f;          // 00 00 80 3F
    r.ChanceToRandomSpecial = -2.0f;  // 00 00 00 C0
    r.RandomizeStack = false;
    std::vector<uint8_t> data = WriteMapCatalogData(std::span(&r, 1));
    ASSERT_EQ(data.size(), MapCatalogRecordSize);
    EXPECT_EQ(std::vector<uint8_t>(data.begin(), data.begin() + 4), (std::vector<uint8_t>{0x00, 0x00, 0x80, 0x3F}));
    EXPECT_EQ(std::vector<uint8_t>(data.begin() + 4, data.begin() + 8), (std::vector<uint8_t>{0xAB, 0xAA, 0xAA, 0x3E}))
        << "the default door chance is the float nearest to one third";
    EXPECT_EQ(std::vector<uint8_t>(data.begin() + 32, data.end()), (std::vector<uint8_t>{0x00, 0x00, 0x00, 0xC0, 0x00}));
    EXPECT_EQ(WriteMapCatalogData(Sample()).size(), 296u);
}

TEST_F(MapCatalogTest, BeforeLoadingEveryTilesetHasTheDefaults) {
    ExpectTilesets(MapCatalogRecords{}, "before loading");
    EXPECT_EQ(generator->Parameters(3).TwoDoorsChance, 1.0f / 3.0f);
    EXPECT_EQ(generator->Parameters(3).ChanceToTunnel, 0.5f);
    EXPECT_TRUE(generator->Parameters(3).RandomizeStack);
    // Valid tilesets are 0 to 7; the index just past the end throws instead of returning defaults.
    EXPECT_THROW(generator->Parameters(8), std::out_of_range);
}

TEST_F(MapCatalogTest, WholeCatalogRoundTrips) {
    // WriteMapCatalog builds the complete compressed file, whereas WriteMapCatalogData gives the
    // bare record bytes, which need WriteCatalog around them before they can be loaded.
    WriteFile(WriteMapCatalog(Sample()));
    generator->Load();
    ExpectTilesets(Sample(), "whole file");
}

TEST_F(MapCatalogTest, EmptyOrPartialCatalogsLeaveTheMissingTilesetsAtTheDefaults) {
    const MapCatalogRecords sample = Sample();
    // Default construction fills all eight records with the defaults, so whatever the copies below
    // don't overwrite is what a missing tileset should read as.
    MapCatalogRecords firstThree, firstSeven;
    std::copy(sample.begin(), sample.begin() + 3, firstThree.begin());
    std::copy(sample.begin(), sample.begin() + 7, firstSeven.begin());
    // The bytes of a record cut short are those of the full record, so a partial read would show.
    std::vector<uint8_t> cutInRecord = WriteMapCatalogData(std::span(sample).first(4));
    // 3 * 37 + 20 = 131 bytes: the fourth record still has its first five floats complete, yet the
    // whole tileset must stay at the defaults.
    cutInRecord.resize(3 * MapCatalogRecordSize + 20);
    std::vector<uint8_t> cutInLast = WriteMapCatalogData(sample);
    // This leaves 295 bytes, so the eighth record lacks nothing but its flag byte and must still
    // be dropped.
    cutInLast.pop_back();
    struct Case {
        const char* name;
        std::vector<uint8_t> file;
        MapCatalogRecords expected;
    } cases[] = {
        {"empty data", WriteCatalog({}), MapCatalogRecords{}},
        {"three whole records", WriteCatalog(WriteMapCatalogData(std::span(sample).first(3))), firstThree},
        {"three records and 20 bytes of the fourth", WriteCatalog(cutInRecord), firstThree},
        {"seven records and 36 bytes of the eighth", WriteCatalog(cutInLast), firstSeven},
    };
    for (const Case& c : cases) {
        // Loading a full catalog first gives each tileset values other than the defaults. The
        // short file must then put the missing tilesets back to the defaults, not leave the
        // earlier values standing.
        WriteFile(WriteMapCatalog(Sample()));
        generator->Load();
        WriteFile(c.file);
        EXPECT_NO_THROW(generator->Load()) << c.name;
        ExpectTilesets(c.expected, c.name);
    }
}

TEST_F(MapCatalogTest, AnAbsentCatalogIsAnErrorThatKeepsWhatWasLoaded) {
    WriteFile(WriteMapCatalog(Sample()));
    generator->Load();
    fs::remove(folder / "MapCatalog");
    EXPECT_ANY_THROW(generator->Load());
    ExpectTilesets(Sample(), "after the file went missing");
    // A generator that has loaded nothing must report the absent file too; falling back to the
    // defaults is reserved for a file that exists but holds too little.
    MapGenerator fresh(folder, random, states, rooms);
    EXPECT_ANY_THROW(fresh.Load());
}

TEST_F(MapCatalogTest, AnyNonZeroStackByteReadsAsTrue) {
    std::vector<uint8_t> data = WriteMapCatalogData(Sample());
    // The byte was 0, since the sample's tileset 0 has the flag off, and 2 shows that the reader
    // doesn't test for exactly 1.
    data[MapCatalogRecordSize - 1] = 2;  // tileset 0's RandomizeStack
    WriteFile(WriteCatalog(data));
    generator->Load();
    EXPECT_TRUE(generator->Parameters(0).RandomizeStack);
}

TEST_F(MapCatalogTest, DamagedCatalogsAreRefusedByNameAndKeepWhatWasLoaded) {
    const MapCatalogRecords sample = Sample();
    const std::vector<uint8_t> good = WriteMapCatalog(sample);
    std::vector<uint8_t> trailing = WriteMapCatalogData(Sample());
    // That makes 297 bytes. Too little data is accepted, but a single byte too many refuses the
    // whole file.
    trailing.push_back(1);
    std::vector<uint8_t> absurd(size_t(1) << 20, 0x3F);  // far more data than eight records
    struct Case {
        const char* name;
        std::vector<uint8_t> file;
    } cases[] = {
        {"a byte after the eighth record", WriteCatalog(trailing)},
        {"a megabyte of data", WriteCatalog(absurd)},
        {"gzip stream cut short", std::vector<uint8_t>(good.begin(), good.begin() + long(good.size() / 2))},
        {"not gzip at all", std::vector<uint8_t>(good.size(), 0x41)},
    };
    for (const Case& c : cases) {
        // Each case starts from a good load, so the check at the end of the loop can tell kept
        // parameters from defaults or half-read ones.
        WriteFile(good);
        generator->Load();
        WriteFile(c.file);
        try {
            generator->Load();
            ADD_FAILURE() << c.name << ": accepted";
        } catch (const CatalogError& e) {
            const std::string message = e.what();
            // The file under test lies in a temporary folder, so this name has to come from the
            // error itself and not from the path on disk.
            EXPECT_NE(message.find("Content/MapCatalog"), std::string::npos) << c.name << ": " << message;
            std::optional<EscapedError> escaped;
            try {
                // Thrown while the CatalogError is still being handled, so that error becomes the
                // nested cause of a generic one. Classification must look through the outer
                // exception to find the corrupted file.
                std::throw_with_nested(std::runtime_error("Loading exception"));
            } catch (...) {
                escaped = EscapedError::From(std::current_exception());
            }
            ASSERT_TRUE(escaped);
            EXPECT_EQ(CrashReport::Classify(*escaped), CrashCause::CorruptedFiles) << c.name << ": " << message;
        }
        ExpectTilesets(Sample(), c.name);
    }
}

// The content build's catalog, as the game reads it at start.
TEST(CompiledMapCatalog, HoldsEightRecordsTheGameReads) {
    // The size is checked on the decompressed bytes because Load accepts a short catalog and fills
    // in defaults, so loading alone wouldn't reveal a missing record.
    std::vector<uint8_t> data = GzipDecompress(ReadAllBytes(fs::path(QV_CONTENT_DIR) / "MapCatalog"), "MapCatalog");
    EXPECT_EQ(data.size(), 8 * MapCatalogRecordSize);
    Randomizer random(1);
    test::IdleStateLinks neighbours;
    GameStates states(neighbours.Plug());
    RoomCatalog rooms("");
    MapGenerator generator(QV_CONTENT_DIR, random, states, rooms);
    generator.Load();
    for (int t = 0; t < TilesetCount; ++t) {
        const MapCatalogRecord r = generator.Parameters(t);
        for (float chance : {r.TwoDoorsChance, r.ThreeDoorsChance, r.FourDoorsChance, r.TwoDoorsInitChance,
                             r.ThreeDoorsInitChance, r.FourDoorsInitChance, r.ChanceToAvoidNeighbors, r.ChanceToTunnel,
                             r.ChanceToRandomSpecial}) {
            // A NaN fails both comparisons, so it is caught along with values outside 0 to 1.
            EXPECT_GE(chance, 0.0f) << "tileset " << t;
            EXPECT_LE(chance, 1.0f) << "tileset " << t;
        }
    }
}

}  // namespace
}  // namespace qv
