// The particle catalog: its writer and reader agree, damaged data is refused whole and named, a file of any
// count loads with its missing ids as no particle, and the built content loads.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "ParticleFixtures.h"
#include "platform/FileSystem.h"
#include "world/CatalogContainer.h"

namespace qv {
namespace {

namespace fs = std::filesystem;
using test::LoadModels;
using test::Model;

// Checks the particle catalog at three levels: record bytes in memory, packed files in a temporary
// folder, and the built content in QV_CONTENT_DIR. Sample supplies three models, a detailed one,
// one without frames and a plain one, which the tests store as they are or spoil in one place.
// Bytes given to Load through a reader fail with FormatError, while Load without arguments reads
// the folder's file and fails with CatalogError. After either failure the table loaded before must
// still be there.
std::vector<ParticleModel> Sample() {
    ParticleModel a = Model(3, 0.05f, true, 16, 8, 2);
    a.RotationCenter = {3, 4.5f};
    a.Speed = {-1.5f, 2};
    a.RotationType = RotationType::Random;
    a.LoopFrame = 1;
    a.MinDelay = 0.1f;
    a.MaxDelay = 0.2f;
    a.FadeInTime = 0.3f;
    a.FadeOffTime = 0.4f;
    a.ScaleInTime = 0.5f;
    a.ScaleOffTime = 0.6f;
    a.Randomness = {7, 7};
    a.RotationRandomness = 0.25f;
    a.IsColliding = true;
    a.ColliderRadius = 2.5f;
    a.DestroyParticle = 1;
    a.DestroySound = SoundEvent(12);
    ParticleModel noFrames;  // an unused id
    noFrames.DestroyParticle = -1;
    return {a, noFrames, Model(1, 0.1f, false)};
}

// A model's id is its place in the written list, so the order has to survive as well as the
// values.
TEST(ParticleCatalogFile, ModelsReadBackAsWrittenInIdOrder) {
    const std::vector<ParticleModel> models = Sample();
    ParticleCatalog catalog;
    LoadModels(catalog, models);
    ASSERT_EQ(catalog.Count(), 3);
    for (int32_t id = 0; id < 3; ++id) EXPECT_EQ(catalog[id], models[size_t(id)]) << "model " << id;
    // Three frames of 0.05 s each make 0.15 s.
    EXPECT_FLOAT_EQ(catalog[0].PlannedTTL(), 0.15f);
    EXPECT_EQ(catalog[1].PlannedTTL(), 0) << "a model without frames";
    // Indexing throws at both ends of the table, unlike Find, which answers null for a missing id.
    EXPECT_THROW(catalog[3], std::out_of_range);
    EXPECT_THROW(catalog[-1], std::out_of_range);
}

// Each case spoils one spot in otherwise good bytes, so the failure can be traced to that spot.
TEST(ParticleCatalogFile, DamagedDataIsRefusedAndTheTableKept) {
    const std::vector<uint8_t> good = WriteParticleCatalogData(Sample());
    // Returns a copy of the good bytes with four of them replaced, lowest byte first: 1000000
    // becomes 40 42 0F 00 in hex. The cast to unsigned comes before the shift so that -1 gives
    // four FF bytes.
    auto withInt = [&](size_t at, int32_t value) {
        std::vector<uint8_t> bytes = good;
        for (int i = 0; i < 4; ++i) bytes[at + size_t(i)] = uint8_t(uint32_t(value) >> (8 * i));
        return bytes;
    };
    // Offsets in the first record, after the model count: frame time 4, texture 8, centre 12, variants 20,
    // then variant 0's frame count at 24 and its first rectangle at 28.
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    // The offsets count from the start of the data, so they include the four bytes of the model
    // count. They hold only while the record layout and the first model of Sample stay as they
    // are.
    std::vector<Case> cases = {
        {"cut inside a record", std::vector<uint8_t>(good.begin(), good.end() - 3)},
        {"a model count past the data", withInt(0, 1000000)},
        {"a negative model count", withInt(0, -1)},
        {"an absurd variant count", withInt(20, 0x7fffffff)},
        {"a negative frame count", withInt(24, -1)},
    };
    for (const Case& c : cases) {
        ParticleCatalog catalog;
        // One model is loaded first, while the good bytes hold three. A count of 1 afterwards
        // therefore rules out both a cleared table and a replaced one.
        LoadModels(catalog, {Model(1, 1, false)});
        BinaryReader reader(c.bytes, "Content/ParticleCatalog");
        EXPECT_THROW(catalog.Load(reader), FormatError) << c.name;
        EXPECT_EQ(catalog.Count(), 1) << c.name << ": the table was replaced";
    }
}

// Every value is kept as stored; where a particle is started, stepped and drawn each one is checked.
TEST(ParticleCatalogFile, ValuesTheUsesCheckLoadAsStored) {
    // The changes reach into Frames[1] and Frames[0][1], so the first model of Sample needs at
    // least two variants, and two frames in the first of them.
    struct Case {
        const char* name;
        void (*change)(ParticleModel&);
    } cases[] = {
        {"rotation kind 3", [](ParticleModel& m) { m.RotationType = RotationType(3); }},
        {"rotation kind -1", [](ParticleModel& m) { m.RotationType = RotationType(-1); }},
        {"destroy sound past the table", [](ParticleModel& m) { m.DestroySound = SoundEvent(100000); }},
        {"destroy sound -2", [](ParticleModel& m) { m.DestroySound = SoundEvent(-2); }},
        {"a variant without frames", [](ParticleModel& m) { m.Frames[1].clear(); }},
        {"a frame of no width", [](ParticleModel& m) { m.Frames[0][1].Width = 0; }},
        {"a frame of negative height", [](ParticleModel& m) { m.Frames[0][0].Height = -4; }},
        {"texture 15", [](ParticleModel& m) { m.TextureId = 15; }},
        {"texture -1", [](ParticleModel& m) { m.TextureId = -1; }},
        {"loop frame -3", [](ParticleModel& m) { m.LoopFrame = -3; }},
        {"loop frame past the last", [](ParticleModel& m) { m.LoopFrame = 40; }},
    };
    for (const Case& c : cases) {
        std::vector<ParticleModel> models = Sample();
        // Only model 0 is changed; the two records behind it remain as a check that reading stays
        // in step.
        c.change(models[0]);
        ParticleCatalog catalog;
        const std::vector<uint8_t> data = WriteParticleCatalogData(models);
        BinaryReader reader(data, "Content/ParticleCatalog");
        ASSERT_NO_THROW(catalog.Load(reader)) << c.name;
        // Reaching the end exactly shows that an empty variant or an odd number did not make the
        // reader take too few or too many bytes.
        EXPECT_TRUE(reader.AtEnd()) << c.name;
        EXPECT_EQ(catalog[0], models[0]) << c.name;
    }
}

// Ids are looked up where they are used: a destroy particle beyond the table is kept as stored.
TEST(ParticleCatalogFile, ADestroyParticleBeyondTheTableLoads) {
    std::vector<ParticleModel> models = Sample();
    // Three models have the ids 0 to 2, so 3 is the first id with nothing behind it.
    models[2].DestroyParticle = 3;
    ParticleCatalog catalog;
    LoadModels(catalog, models);
    ASSERT_EQ(catalog.Count(), 3);
    EXPECT_EQ(catalog[2].DestroyParticle, 3);
    EXPECT_EQ(catalog.Find(3), nullptr);
    EXPECT_EQ(catalog.Find(-1), nullptr);
    // Compares addresses: Find must return the stored model itself and not a copy.
    EXPECT_EQ(catalog.Find(2), &catalog[2]);
}

// Gives each test a folder of its own to write a catalog file into and load it from.
class ParticleCatalogGameFile : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test's name keep runs that happen at the same time from
        // overwriting each other's file.
        _folder = fs::temp_directory_path() / ("qv-particles-" + std::to_string(getpid()) + "-" +
                                               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(_folder);
    }
    // GoogleTest calls this after a failed assertion too, so the folder is removed either way.
    void TearDown() override { fs::remove_all(_folder); }
    fs::path _folder;
};

// The file may hold any number of models; an id of the game it lacks is no particle.
TEST_F(ParticleCatalogGameFile, AFileOfAnyCountLoadsAndTheIdsItLacksAreNoParticle) {
    // Covers the exact count, three models too many, one too few and an empty table.
    for (size_t count : {size_t(ParticleTypeCount), size_t(ParticleTypeCount) + 3, size_t(ParticleTypeCount) - 1,
                         size_t(0)}) {
        std::vector<ParticleModel> all(count, Model(2, 0.1f, true));
        ASSERT_TRUE(WriteFileAtomic(_folder / ParticleCatalog::FileName, WriteParticleCatalog(all)));
        ParticleCatalog catalog(_folder);
        catalog.Load();
        EXPECT_EQ(catalog.Count(), int32_t(count));
        // Worked out from the count, so the expectation stays right wherever RobbleSmoke stands
        // among the ids. With a count of 0 it is always false.
        const bool holds = int32_t(ParticleType::RobbleSmoke) < int32_t(count);
        // Two frames of 0.1 s give 0.2 s. Doubling a float loses nothing, so an exact comparison
        // works here.
        EXPECT_EQ(catalog.PlannedTTL(ParticleType::RobbleSmoke), holds ? 0.2f : 0.0f) << count;
    }
}

// Loads a good file, overwrites it with a cut one and loads again through the same catalog, as a
// reload would.
TEST_F(ParticleCatalogGameFile, ADamagedFileIsNamedAndTheLoadedTableStays) {
    std::vector<ParticleModel> all(size_t(ParticleTypeCount), Model(2, 0.1f, true));
    ASSERT_TRUE(WriteFileAtomic(_folder / ParticleCatalog::FileName, WriteParticleCatalog(all)));
    ParticleCatalog catalog(_folder);
    catalog.Load();
    std::vector<uint8_t> cut = WriteParticleCatalogData(all);
    // Removed before packing: the container still opens, and the data runs out inside the last
    // record.
    cut.pop_back();
    ASSERT_TRUE(WriteFileAtomic(_folder / ParticleCatalog::FileName, WriteCatalog(cut)));
    try {
        catalog.Load();
        FAIL() << "a catalog cut inside its last record loaded";
    } catch (const CatalogError& e) {
        const std::string message = e.what();
        EXPECT_NE(message.find("Content/ParticleCatalog"), std::string::npos) << message;
        EXPECT_NE(message.find("GZIP"), std::string::npos) << "filed under corrupted files: " << message;
    }
    EXPECT_EQ(catalog.Count(), ParticleTypeCount) << "the loaded table stays";
}

// Needs the content build to have filled QV_CONTENT_DIR. The count covers the whole table, while
// frames and texture are checked for the five ids listed below.
TEST(ParticleCatalogContent, TheBuiltCatalogHoldsEveryIdWithFramesOnTheArtTexture) {
    ParticleCatalog catalog(QV_CONTENT_DIR);
    catalog.Load();
    ASSERT_EQ(catalog.Count(), ParticleTypeCount);
    for (ParticleType id : {ParticleType::Dash, ParticleType::SnowFlake, ParticleType::FuryCooldown,
                            ParticleType::RootBubble, ParticleType::RobbleSmoke}) {
        const ParticleModel& m = catalog[int32_t(id)];
        EXPECT_TRUE(m.HasFrames()) << int32_t(id);
        EXPECT_EQ(m.TextureId, 6);
    }
    // The world step spawns these with a lifetime or a drift of its own; they must end by themselves.
    EXPECT_GT(catalog.PlannedTTL(ParticleType::FuryCooldown), 0);
    EXPECT_TRUE(catalog[int32_t(ParticleType::RootBubble)].AutoTTL);
    // The link is stored as a plain id, hence the cast. It breaks if the content is built with the
    // particle ids in another order.
    EXPECT_EQ(catalog[int32_t(ParticleType::GreenToxicDrop)].DestroyParticle,
              int32_t(ParticleType::DeadGreenToxicDrop));
}

}  // namespace
}  // namespace qv
