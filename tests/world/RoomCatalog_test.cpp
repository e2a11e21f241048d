// The catalog container and the room catalog: groups and ids from the file, look-ups, data that ends between
// groups leaving the rest empty, and a damaged file refused whole, by name, in words the crash report files
// under corrupted files.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <unistd.h>

#include "app/CrashReport.h"
#include "platform/FileSystem.h"
#include "projectiles/ParticleCatalog.h"
#include "world/CatalogContainer.h"
#include "world/RoomCatalog.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

// Fields other than these two keep RoomRecord's defaults, so the sample rooms differ only in type
// and background.
RoomRecord RoomOfType(RoomType type, int32_t background = 0) {
    RoomRecord r;
    r.Type = type;
    r.BackgroundId = background;
    return r;
}

class RoomCatalogTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test's name keep tests that run at the same time in different
        // processes from sharing a folder, which TearDown deletes whole.
        folder = fs::temp_directory_path() / ("qv-roomcatalog-" + std::to_string(getpid()) + "-" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    // The catalog is given only the folder and finds the file by this fixed name. A failed ASSERT
    // here returns from the helper, not from the test that called it.
    void WriteFile(std::span<const uint8_t> bytes) { ASSERT_TRUE(WriteFileAtomic(folder / "RoomCatalog", bytes)); }

    // Group 2 holds three rooms, group 7 one; the others none.
    static RoomCatalogRecords Sample() {
        RoomCatalogRecords groups;
        // In group 2 each room's background equals its place, so a reordered group shows up in the
        // background as well as in the type.
        groups[2] = {RoomOfType(RoomType::Spawn, 0), RoomOfType(RoomType::Normal, 1), RoomOfType(RoomType::Boss, 2)};
        groups[7] = {RoomOfType(RoomType::Sink)};
        return groups;
    }

    fs::path folder;
};

TEST_F(RoomCatalogTest, BeforeLoadingEveryGroupIsEmpty) {
    // No file exists yet, so this also shows that constructing a catalog reads nothing: only Load
    // touches the disk. Valid indices already answer with null or an empty list instead of
    // throwing.
    RoomCatalog catalog(folder);
    for (int t = 0; t < TilesetCount; ++t) {
        EXPECT_EQ(catalog.Get(t, 0), nullptr);
        EXPECT_TRUE(catalog.GetTilesetRooms(t).empty());
    }
}

TEST_F(RoomCatalogTest, RoomsAreGroupedByTilesetAndTheirIdIsTheirPlace) {
    WriteFile(WriteRoomCatalog(Sample()));
    RoomCatalog catalog(folder);
    catalog.Load();
    // An ASSERT, because the lines below dereference rooms of this group.
    ASSERT_EQ(catalog.GetTilesetRooms(2).size(), 3u);
    // The sample never sets an id. The third room of group 2 gets id 2 from its position alone, so
    // inserting a room earlier in a group would shift the ids behind it.
    EXPECT_EQ(catalog.Get(2, 2)->Id(), 2);
    EXPECT_EQ(catalog.Get(2, 2)->Type(), RoomType::Boss);
    EXPECT_EQ(catalog(2, 1)->BackgroundId(), 1);
    EXPECT_EQ(catalog.Get(7, 0)->Type(), RoomType::Sink);
    EXPECT_TRUE(catalog.GetTilesetRooms(0).empty());
    // Comparing whole records covers the fields that the checks above do not name.
    for (int t = 0; t < TilesetCount; ++t)
        for (size_t id = 0; id < catalog.GetTilesetRooms(t).size(); ++id)
            EXPECT_EQ(catalog.GetTilesetRooms(t)[id]->Record(), Sample()[size_t(t)][id]);
}

TEST_F(RoomCatalogTest, LookUpsPastTheGroupAreNoRoomButBadIndicesAreErrors) {
    WriteFile(WriteRoomCatalog(Sample()));
    RoomCatalog catalog(folder);
    catalog.Load();
    // Group 2 has ids 0 to 2, so id 3 is merely absent and gives null, as does id 0 of an empty
    // group. A negative id, or a tileset outside 0 to 7, throws instead, so callers must handle
    // the two outcomes differently.
    EXPECT_EQ(catalog.Get(2, 3), nullptr);
    EXPECT_EQ(catalog.Get(0, 0), nullptr);
    EXPECT_THROW(catalog.Get(2, -1), std::out_of_range);
    EXPECT_THROW(catalog.Get(8, 0), std::out_of_range);
    EXPECT_THROW(catalog.Get(-1, 0), std::out_of_range);
    EXPECT_THROW(catalog.GetTilesetRooms(8), std::out_of_range);
}

// The file's decompressed data, cut after `groups` whole groups.
std::vector<uint8_t> CutAfterGroups(const RoomCatalogRecords& records, int groups) {
    // Each group is a 32-bit count followed by that many records, with nothing in front to say how
    // many groups follow. That is why data cut between two groups is still well formed as far as
    // it goes.
    BinaryWriter writer;
    for (int g = 0; g < groups; ++g) {
        writer.WriteInt32(int32_t(records[size_t(g)].size()));
        for (const RoomRecord& r : records[size_t(g)]) WriteRoomRecord(writer, r);
    }
    return WriteCatalog(writer.Bytes());
}

TEST_F(RoomCatalogTest, DataEndingWhereACountWouldStartLeavesThatGroupAndTheRestEmpty) {
    RoomCatalogRecords records = Sample();
    // Group 5 is empty in the sample. Giving it a room puts real content right before the cut, so
    // losing the last whole group would be noticed.
    records[5] = {RoomOfType(RoomType::Shop, 3)};
    // Groups 0 to 6 are written and group 6 is empty, so its four-byte count is the very end of
    // the data. If group 6 held rooms, dropping two bytes would cut a record instead, which is an
    // error and not an early end.
    std::vector<uint8_t> inCount = GzipDecompress(CutAfterGroups(records, 7), "sample");
    inCount.resize(inCount.size() - 2);  // half of group 6's count
    struct Case {
        const char* name;
        std::vector<uint8_t> file;
        int wholeGroups;  // groups read from the file; every later one is empty
    } cases[] = {
        {"empty data", WriteCatalog({}), 0},
        {"data ends after group 5", CutAfterGroups(records, 6), 6},
        {"data ends inside group 6's count", WriteCatalog(inCount), 6},
        {"all eight groups", CutAfterGroups(records, 8), 8},
    };
    for (const Case& c : cases) {
        WriteFile(c.file);
        // A fresh catalog for each case, so rooms loaded by the previous case cannot hide a group
        // that failed to load.
        RoomCatalog catalog(folder);
        EXPECT_NO_THROW(catalog.Load()) << c.name;
        for (int t = 0; t < TilesetCount; ++t) {
            const auto rooms = catalog.GetTilesetRooms(t);
            // With six whole groups, group 5 must still have its one room, while group 7 must be
            // empty although the records give it one.
            const size_t expected = t < c.wholeGroups ? records[size_t(t)].size() : 0;
            ASSERT_EQ(rooms.size(), expected) << c.name << ", tileset " << t;
            for (size_t id = 0; id < rooms.size(); ++id)
                EXPECT_EQ(rooms[id]->Record(), records[size_t(t)][id]) << c.name << ", tileset " << t;
        }
    }
}

TEST_F(RoomCatalogTest, DamagedFilesAreRefusedWholeByNameAsCorruptedFiles) {
    RoomCatalogRecords records = Sample();
    std::vector<uint8_t> good = WriteRoomCatalog(records);
    // The damage is done to the decompressed bytes, which are then compressed again. The gzip
    // stream itself is therefore valid, and only the catalog's own reading can notice the fault.
    std::vector<uint8_t> trailing = GzipDecompress(good, "sample");
    trailing.push_back(0);
    std::vector<uint8_t> inRecord = GzipDecompress(good, "sample");
    // Group 7's single record ends the data, so this cut lands inside it as long as a record is
    // longer than 100 bytes.
    inRecord.resize(inRecord.size() - 100);
    struct Case {
        const char* name;
        std::vector<uint8_t> file;
    } cases[] = {
        {"data ends inside a record", WriteCatalog(inRecord)},
        {"bytes after the last group", WriteCatalog(trailing)},
        {"gzip stream cut short", std::vector<uint8_t>(good.begin(), good.begin() + long(good.size() / 2))},
        {"not gzip at all", std::vector<uint8_t>(good.size(), 0x41)},
    };
    for (const Case& c : cases) {
        // The good file is loaded first so that the failing load has something to lose; the checks
        // after the catch look for those rooms.
        WriteFile(good);
        RoomCatalog catalog(folder);
        catalog.Load();
        WriteFile(c.file);
        try {
            catalog.Load();
            // This records a failure without throwing. Exceptions other than CatalogError are not
            // caught below and fail the test too, so the type is part of what is checked.
            ADD_FAILURE() << c.name << ": accepted";
        } catch (const CatalogError& e) {
            std::string message = e.what();
            // The message names the file by its place in the game's content, although the file
            // read here lies in a temporary folder.
            EXPECT_NE(message.find("Content/RoomCatalog"), std::string::npos) << c.name << ": " << message;
            // Wrapped as the game thread raises a loading task's failure.
            std::optional<EscapedError> escaped;
            // std::throw_with_nested attaches the exception being handled, so it has to run inside
            // this catch block. The outer text says nothing of damage, so the classification can
            // only come from the nested CatalogError.
            try {
                std::throw_with_nested(std::runtime_error("Loading exception"));
            } catch (...) {
                escaped = EscapedError::From(std::current_exception());
            }
            ASSERT_TRUE(escaped);
            EXPECT_EQ(CrashReport::Classify(*escaped), CrashCause::CorruptedFiles) << c.name << ": " << message;
        }
        // What was loaded before stays.
        EXPECT_EQ(catalog.GetTilesetRooms(2).size(), 3u) << c.name;
        EXPECT_EQ(catalog.Get(7, 0)->Type(), RoomType::Sink) << c.name;
    }
}

// Every group reads whole before the container finds the stray byte: the catalog must still not change.
TEST_F(RoomCatalogTest, ACatalogWithBytesAfterItsLastGroupReplacesNothing) {
    WriteFile(WriteRoomCatalog(Sample()));
    RoomCatalog catalog(folder);
    catalog.Load();
    RoomCatalogRecords other;
    // Group 0 is empty in the sample and group 2 is empty here. A load that stored groups as it
    // read them would fill the first and clear the second, and the two checks at the end catch
    // either.
    other[0] = {RoomOfType(RoomType::Hub)};
    std::vector<uint8_t> data = GzipDecompress(WriteRoomCatalog(other), "other");
    data.push_back(0);
    WriteFile(WriteCatalog(data));
    EXPECT_THROW(catalog.Load(), CatalogError);
    EXPECT_EQ(catalog.GetTilesetRooms(2).size(), 3u);
    EXPECT_TRUE(catalog.GetTilesetRooms(0).empty());
}

TEST_F(RoomCatalogTest, AMissingFileIsAnErrorNamingIt) {
    RoomCatalog catalog(folder);
    try {
        catalog.Load();
        ADD_FAILURE() << "a missing catalog was accepted";
    } catch (const std::exception& e) {
        // Only the file's name in the message is required, not a particular exception type.
        EXPECT_NE(std::string(e.what()).find("RoomCatalog"), std::string::npos) << e.what();
    }
}

TEST_F(RoomCatalogTest, ACountBeyondTheDataIsRefusedBeforeAnythingIsSized) {
    BinaryWriter writer;
    // The count claims 1,073,741,824 rooms with no bytes behind it. It must be weighed against the
    // remaining data before memory is reserved, since an allocation failure would not arrive as a
    // CatalogError.
    writer.WriteInt32(1 << 30);
    WriteFile(WriteCatalog(writer.Bytes()));
    RoomCatalog catalog(folder);
    EXPECT_THROW(catalog.Load(), CatalogError);
}


// The content build's catalog, as the game reads it at start.
TEST(CompiledRoomCatalog, TheSampleRoomsLoadWithTheirKindsAndDoors) {
    ParticleCatalog::Instance().Load();  // first, as at start: the rooms' particle ids are checked against it
    RoomCatalog catalog(QV_CONTENT_DIR);
    catalog.Load();
    auto world1 = catalog.GetTilesetRooms(0);
    // A lower bound, so adding rooms to the content does not break the test.
    ASSERT_GE(world1.size(), 4u);
    EXPECT_EQ(catalog.Get(0, 0)->Type(), RoomType::Spawn);
    for (const auto& room : world1) EXPECT_EQ(room->TextureId(), 0) << "room " << room->Id();
    const Room* hub = catalog.Get(1, 0);
    ASSERT_NE(hub, nullptr);
    EXPECT_EQ(hub->Type(), RoomType::Hub);
    EXPECT_EQ(catalog.Get(1, 1)->Type(), RoomType::Hub);
    // Both flags are gathered over all the rooms of the tileset, since no single room has to have
    // a west door or a special tile.
    bool anyDoor = false, anySpecialTile = false;
    for (const auto& room : world1) {
        anyDoor = anyDoor || room->WestDoor().State != DoorState::None;
        for (const auto& tile : *room->SpecialTiles()) anySpecialTile = anySpecialTile || tile != nullptr;
        const auto& timed = room->TimedSpawnSequences();
        // Equal times are allowed, and a room without timed spawns passes.
        EXPECT_TRUE(std::is_sorted(timed.begin(), timed.end(), [](const auto& a, const auto& b) {
            return a.TimeBeforeSpawn < b.TimeBeforeSpawn;
        })) << "room " << room->Id();
    }
    EXPECT_TRUE(anyDoor);
    EXPECT_TRUE(anySpecialTile);
}

}  // namespace
}  // namespace qv
