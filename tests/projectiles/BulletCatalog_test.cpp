// The bullet catalog: the record's pinned layout (a 280-byte value block), a round trip of every field, the
// empty catalog, damage refused by name, every bad value refused by the content build's check, and of those the
// game refusing only the loops that would hold it.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "platform/FileSystem.h"
#include "projectiles/BulletCatalog.h"
#include "world/CatalogContainer.h"

namespace qv {
namespace {

// Gives every field of a block a different value, in file order, so that a field read into the wrong place shows.
struct Filler {
    // One counter runs through all the kinds of field, so neighbouring fields get consecutive
    // numbers even where their types differ.
    int next = 1;
    void String(std::string& v) { v = "model" + std::to_string(next++); }
    // The quarter is exact in a float at these sizes, and it gives a fraction that would be lost
    // if the value passed through an integer.
    void Single(float& v) { v = float(next++) + 0.25f; }
    void Int32(int32_t& v) { v = next++; }
    // A bool has only two values, so this alternates: odd numbers give true and even ones false,
    // and two adjacent bools that are swapped still show.
    void Boolean(bool& v) { v = (next++ % 2) == 1; }
    // Takes the next number whether or not the enum has a name for it, so the round trip succeeds
    // only if the raw number is kept.
    template <class E> void Enum(E& v) { v = E(next++); }
    // Leaves the list's size alone, because Distinct has already set it; using up a number here
    // would do nothing for the test.
    void Count(int32_t&, size_t) {}
};

// The actions are made before the visit, so that the visitor finds them and fills their fields
// too. The seed is the first number given out.
BulletModel Distinct(int seed, int actions) {
    BulletModel m;
    m.Actions.resize(size_t(actions));
    Filler f{seed};
    VisitBulletModel(f, m);
    return m;
}

// A model every check accepts.
BulletModel Valid(const std::string& name) {
    BulletModel m;
    m.Name = name;
    m.Properties.Scale = 1;
    return m;
}

// Gives the bare records, without the container that WriteCatalog adds, so tests can count bytes,
// cut them or read them directly.
std::vector<uint8_t> Data(const std::vector<BulletModel>& models) { return WriteBulletCatalogData(models); }

TEST(BulletCatalog, ValueBlockIs280BytesInFileOrder) {
    BulletModel m;
    // Clearing the name pins it to its single length byte, whatever name a new model starts with.
    m.Name.clear();
    const std::vector<uint8_t> bare = Data({m});
    // Model count 4, empty name 1, TTL 4, the block of 280 and the action count 4: 293 bytes in
    // all.
    EXPECT_EQ(bare.size(), 4u + 1 + 4 + BulletPropertiesSize + 4);
    m.Actions.resize(1);
    // One action adds its own block of 280 and 11 bytes around it, 291 together, which makes 584.
    EXPECT_EQ(Data({m}).size(), bare.size() + 2 + 4 + BulletPropertiesSize + 4 + 1);

    // Offsets inside the block: the block starts after the count (4), the empty name (1) and the TTL (4).
    constexpr size_t Block = 9;
    BulletModel pinned;
    pinned.Name.clear();
    pinned.Properties.RandomAngularSign = true;          // the sixth value, one byte at 20
    // Four different bytes, so an offset wrong by even one byte or a changed byte order gives
    // another number.
    pinned.Properties.SourceRectangle.X = 0x11223344;    // the fourteenth, at 49
    pinned.Properties.IsSmashable = BulletSmashType::Smashable;  // the last four bytes
    const std::vector<uint8_t> bytes = Data({pinned});
    EXPECT_EQ(bytes[Block + 20], 1);
    int32_t x;
    // The value sits at byte 9 + 49 = 58, which is not a multiple of four, so it is copied out
    // instead of read through an int pointer.
    std::memcpy(&x, &bytes[Block + 49], 4);
    EXPECT_EQ(x, 0x11223344);
    // Byte 276 of the block is the first of its last four; finding the 2 there also shows that the
    // low byte is written first.
    EXPECT_EQ(bytes[Block + BulletPropertiesSize - 4], 2);
}

TEST(BulletCatalog, EveryFieldOfModelsAndActionsRoundTrips) {
    // The seeds lie far enough apart that no number is used in two models. A 280-byte block holds
    // at most 280 values, so the first model ends well below 1000, and the second, with four
    // blocks, well below 5000.
    const std::vector<BulletModel> models = {Distinct(1, 0), Distinct(1000, 3), Distinct(5000, 1)};
    const std::vector<uint8_t> data = Data(models);
    BinaryReader reader(data, "Content/BulletCatalog");
    EXPECT_EQ(ReadBulletModels(reader), models);
    // Equal models alone would not show bytes left unread; the reader must also stand exactly at
    // the end.
    EXPECT_TRUE(reader.AtEnd());
}

TEST(BulletCatalog, NoModelsIsAnEmptyCatalog) {
    BulletCatalog catalog("");
    const std::vector<uint8_t> file = WriteBulletCatalog({});
    ReadCatalog(file, BulletCatalogFileName, [&](BinaryReader& r) { catalog.Load(r); });
    EXPECT_EQ(catalog.Count(), 0);
    // With no models even index 0 is one past the end, so access has to be checked and must not
    // return a default model.
    EXPECT_THROW(catalog[0], std::out_of_range);
}

TEST(BulletCatalog, ActionCountZeroLeavesNoList) {
    BulletCatalog catalog("");
    const std::vector<uint8_t> file = WriteBulletCatalog(std::vector<BulletModel>{Valid("a")});
    ReadCatalog(file, BulletCatalogFileName, [&](BinaryReader& r) { catalog.Load(r); });
    ASSERT_EQ(catalog.Count(), 1);
    EXPECT_TRUE(catalog[0].Actions.empty());
    EXPECT_THROW(catalog[1], std::out_of_range);
    // The index is signed, so the lower bound needs its own check as well as the upper one.
    EXPECT_THROW(catalog[-1], std::out_of_range);
}

// The catalog holds a good model before each damaged load. Keeping it means Load may replace the
// models only after the whole file has been read and accepted.
TEST(BulletCatalog, DamagedFilesAreRefusedByNameAndTheCatalogKept) {
    const std::filesystem::path folder = std::filesystem::path(testing::TempDir()) / "bullet_catalog_damage";
    std::filesystem::create_directories(folder);
    BulletCatalog catalog(folder);
    catalog.SetModels({Valid("kept")});
    // Without actions, a model ends in its action count, so dropping one byte damages only the
    // very end. Model \"a\" has been read whole by then, which would expose a loader that stores
    // models as it goes.
    std::vector<uint8_t> cut = Data({Valid("a"), Valid("b")});
    cut.pop_back();
    std::vector<uint8_t> absurd(4);
    // Announces 1,073,741,824 models with no byte behind the count. Reserving room for them before
    // checking the remaining length would ask for some 300 GB.
    const int32_t huge = 1 << 30;
    std::memcpy(absurd.data(), &huge, 4);
    // One surplus byte after a complete model: the reader must refuse leftovers as well as
    // shortages.
    std::vector<uint8_t> trailing = Data({Valid("a")});
    trailing.push_back(0);
    for (const auto& data : {cut, absurd, trailing}) {
        // The container is built anew around the damaged records, so it matches its contents and
        // the refusal has to come from reading the records.
        WriteFileAtomic(folder / BulletCatalogFileName, WriteCatalog(data));
        try {
            catalog.Load();
            ADD_FAILURE() << "accepted";
        } catch (const CatalogError& e) {
            // Only a CatalogError is caught here, so any other exception escapes the loop and
            // fails the test.
            EXPECT_NE(std::string(e.what()).find("Content/BulletCatalog"), std::string::npos) << e.what();
        }
        ASSERT_EQ(catalog.Count(), 1);
        EXPECT_EQ(catalog[0].Name, "kept");
    }
    std::filesystem::remove_all(folder);
}

// The cases' model 1 ends at birth; "for ever" makes it and model 0 split into each other.
std::vector<BulletModel> Spoiled(const char* field, const std::function<void(BulletModel&)>& spoil) {
    std::vector<BulletModel> models = {Valid("fine"), Valid("broken")};
    // These defaults come before the spoiling, so a case can overwrite them. Ending at birth
    // matters for the splitting cases, where the model's successors would be made at once.
    models[1].TTL = -1;
    models[1].Properties.Clustering = 0;
    spoil(models[1]);
    // Wrapped in a string because comparing two char pointers would compare addresses. Model 0
    // then splits into 1 and 1 into 0, replacing the case's own split of 1 into itself, so the
    // check must follow a chain and not just look for a model naming itself.
    if (std::string(field) == "for ever") {
        models[0].TTL = -1;
        models[0].Properties.Clustering = 1;
        models[0].Properties.ClusterBulletId = 1;
        models[1].Properties.ClusterBulletId = 0;
    }
    return models;
}

// The field text does two jobs: the error message must contain it, and \"for ever\" also makes
// Spoiled build the two-model circle.
struct SpoilCase {
    const char* field;
    std::function<void(BulletModel&)> spoil;
};

// Counts that size a loop of their own, and a split that never ends: the game refuses them too.
const SpoilCase LoopCases[] = {
    {"Clustering", [](BulletModel& m) { m.Properties.Clustering = 1000000; }},
    {"Clustering", [](BulletModel& m) { m.Actions = {BulletAction{}}; m.Actions[0].RefValues.Clustering = 351; }},
    {"EnemySpawnCount", [](BulletModel& m) { m.Properties.EnemySpawnCount = 31; }},
    {"for ever", [](BulletModel& m) { m.TTL = -1; m.Properties.Clustering = 1; m.Properties.ClusterBulletId = 1; }},
};

// Values each use checks for itself: the game loads them, the content build refuses them.
const SpoilCase UseCases[] = {
    {"TextureId", [](BulletModel& m) { m.Properties.TextureId = 15; }},
    {"TextureId", [](BulletModel& m) { m.Properties.TextureId = 1013; }},
    {"TextureId", [](BulletModel& m) { m.Properties.TextureId = -1; }},
    {"ReboundSound", [](BulletModel& m) { m.Properties.ReboundSound = SoundEvent::Count; }},
    {"SpawnSound", [](BulletModel& m) { m.Properties.SpawnSound = SoundEvent(-3); }},
    {"GoToAction", [](BulletModel& m) { m.Actions = {BulletAction{}, BulletAction{}}; m.Actions[1].GoToAction = 2; }},
    {"GoToAction", [](BulletModel& m) { m.Actions = {BulletAction{}}; m.Actions[0].GoToAction = -2; }},
    {"ClusterBulletId", [](BulletModel& m) { m.Properties.Clustering = 3; m.Properties.ClusterBulletId = 2; }},
    {"ClusterBulletId", [](BulletModel& m) { m.Properties.Clustering = 1; m.Properties.ClusterBulletId = -7; }},
    {"Clustering", [](BulletModel& m) { m.Properties.Clustering = -4; }},
    {"EnemySpawnSize", [](BulletModel& m) { m.Properties.EnemySpawnCount = 1; m.Properties.EnemySpawnSize = EnemySize::Boss; }},
    {"EnemySpawnId", [](BulletModel& m) { m.Properties.EnemySpawnCount = 1; m.Properties.EnemySpawnId = -1; }},
    {"EnemySpawnCount", [](BulletModel& m) { m.Properties.EnemySpawnCount = -1; }},
    {"MaxEnemySpawn", [](BulletModel& m) { m.Properties.MaxEnemySpawn = 31; }},
    {"MaxEnemySpawn", [](BulletModel& m) { m.Actions = {BulletAction{}}; m.Actions[0].RefValues.MaxEnemySpawn = INT32_MAX; }},
    {"MaxEnemySpawn", [](BulletModel& m) { m.Properties.MaxEnemySpawn = -1; }},
    {"LaserType", [](BulletModel& m) { m.Properties.LaserType = LaserType(3); }},
    {"RotationType", [](BulletModel& m) { m.Properties.RotationType = RotationType(9); }},
    {"IsSmashable", [](BulletModel& m) { m.Properties.IsSmashable = BulletSmashType(-1); }},
    {"FreezeTime", [](BulletModel& m) { m.Properties.FreezeTime = FreezerParam(4); }},
    {"SlowTime", [](BulletModel& m) { m.Properties.SlowTime = FreezerParam(-1); }},
    {"ShakeForce", [](BulletModel& m) { m.Properties.ShakeForce = ScreenShakeForce(3); }},
    {"ShakeDuration", [](BulletModel& m) { m.Properties.ShakeDuration = ScreenShakeDuration(17); }},
    {"FrameTime", [](BulletModel& m) { m.Properties.FrameCount = 2; }},
};

TEST(BulletCatalog, TheContentBuildRefusesEveryBadValueByRecordAndField) {
    // The tables have different lengths and therefore different array types; as spans they fit in
    // one list.
    for (std::span<const SpoilCase> table : {std::span<const SpoilCase>(LoopCases), std::span<const SpoilCase>(UseCases)})
        for (const SpoilCase& c : table) {
            const std::vector<BulletModel> models = Spoiled(c.field, c.spoil);
            try {
                // The check is called directly on the models, with no file involved, so it throws
                // FormatError; the catalog's own refusals below are CatalogError and name the
                // file.
                CheckBulletModels(models, BulletCatalogLimits{});
                ADD_FAILURE() << c.field << " accepted";
            } catch (const FormatError& e) {
                const std::string what = e.what();
                EXPECT_NE(what.find(c.field), std::string::npos) << what;
                EXPECT_NE(what.find("bullet model"), std::string::npos) << what;
            }
        }
}

TEST(BulletCatalog, TheGameRefusesOnlyLoopsThatWouldHoldItByFileRecordAndField) {
    for (const SpoilCase& c : LoopCases) {
        BulletCatalog catalog("");
        try {
            // The writer has to store bad values as they are, or the case would never reach the
            // loader.
            ReadCatalog(WriteBulletCatalog(Spoiled(c.field, c.spoil)), BulletCatalogFileName,
                        [&](BinaryReader& r) { catalog.Load(r); });
            ADD_FAILURE() << c.field << " accepted";
        } catch (const CatalogError& e) {
            const std::string what = e.what();
            EXPECT_NE(what.find("Content/BulletCatalog"), std::string::npos) << what;
            EXPECT_NE(what.find(c.field), std::string::npos) << what;
            EXPECT_NE(what.find("bullet model"), std::string::npos) << what;
        }
        EXPECT_EQ(catalog.Count(), 0) << c.field;
        // SetModels must apply the same refusal as loading, since models handed over this way
        // would run the same loops.
        EXPECT_THROW(catalog.SetModels(Spoiled(c.field, c.spoil)), CatalogError) << c.field;
    }
}

TEST(BulletCatalog, TheGameLoadsEveryValueItsUsesCheck) {
    for (const SpoilCase& c : UseCases) {
        const std::vector<BulletModel> models = Spoiled(c.field, c.spoil);
        BulletCatalog catalog("");
        EXPECT_NO_THROW(ReadCatalog(WriteBulletCatalog(models), BulletCatalogFileName,
                                    [&](BinaryReader& r) { catalog.Load(r); }))
            << c.field;
        ASSERT_EQ(catalog.Count(), 2) << c.field;
        // Comparing the written bytes shows that nothing was clamped or replaced on loading: a
        // TextureId of 1013 has to come back as 1013.
        EXPECT_EQ(WriteBulletCatalogData(catalog.Models()), WriteBulletCatalogData(models)) << c.field;
    }
}

// Particle ids are looked up only when a particle starts (an id outside the particle catalog shows nothing).
TEST(BulletCatalog, IdsInsideTheirTablesAndNoneAndAnyParticleIdAreAccepted) {
    std::vector<BulletModel> models = {Valid("a"), Valid("b")};
    BulletProperties& p = models[1].Properties;
    p.WallContactParticle = 171;
    p.AirContactParticle = -1;
    p.TrailParticle = 172;
    p.ExplosionParticle = INT32_MAX;
    // The highest texture accepted here, right beside the 15 that the bad cases refuse.
    p.TextureId = 14;
    p.Clustering = 2;
    p.ClusterBulletId = 1;  // splits into itself when it ends: bounded, it does not end at birth
    models[1].Actions = {BulletAction{}, BulletAction{}};
    models[1].Actions[1].GoToAction = 0;
    // -1 is accepted where -2 is refused, and the other action's jump back to 0 shows that a
    // target may lie earlier in the list.
    models[1].Actions[0].GoToAction = -1;
    models[1].Actions[0].RefValues.MuzzleFlash = 500;
    BulletCatalog catalog("");
    EXPECT_NO_THROW(ReadCatalog(WriteBulletCatalog(models), BulletCatalogFileName,
                                [&](BinaryReader& r) { catalog.Load(r); }));
    EXPECT_EQ(catalog.Count(), 2);
    EXPECT_EQ(catalog[1].Properties.ExplosionParticle, INT32_MAX);
}

TEST(BulletCatalog, CarriedEnemiesAreCheckedOnceTheEnemiesAreKnown) {
    std::vector<BulletModel> models = {Valid("egg")};
    models[0].Properties.EnemySpawnCount = 2;
    models[0].Properties.EnemySpawnSize = EnemySize::Medium;
    models[0].Properties.EnemySpawnId = 4;
    BulletCatalog catalog("");
    // SetModels has to accept the model although its enemy id cannot be judged yet; that waits for
    // the call with the enemy counts.
    catalog.SetModels(models);
    EXPECT_NO_THROW(catalog.CheckEnemySpawns([](EnemySize s) { return s == EnemySize::Medium ? 5 : 0; }));
    // Id 4 needs at least five enemies of its size. Four of them, ids 0 to 3, are too few, and the
    // 9 given for other sizes would hide a check that asks about the wrong size.
    EXPECT_THROW(catalog.CheckEnemySpawns([](EnemySize s) { return s == EnemySize::Medium ? 4 : 9; }), CatalogError);
}

}  // namespace
}  // namespace qv
