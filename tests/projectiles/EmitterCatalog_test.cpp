// The emitter catalog: its file round trip and defaults, the values the content build refuses and the few of
// them the game refuses too, the values it derives (laser
// flag, fire rate, weapon speed, magazine with bonus) and the facing of an origin.
#include <gtest/gtest.h>

#include <cmath>

#include "projectiles/EmitterFixtures.h"
#include "state/GameStates.h"
#include "tuning/GameSettings.h"
#include "world/CatalogContainer.h"

using namespace qv;
using namespace qv::test;

namespace {

// Feeds models built in memory through the catalog's writer and reader, and compares the values
// computed from a model with numbers worked out by hand. LoadBytes reads raw record bytes and
// returns copies of the models, while other tests go through ReadCatalog to cover the packed form
// as well. Two tables of breaking functions drive the refusal tests: CheckEmitterModels must throw
// for both tables, whereas catalog.Load must throw for LoopCases and take UseCases unchanged. Each
// catalog is built over a rig's bullet catalog, so the rig comes first.
std::vector<EmitterModel> LoadBytes(BulletEmitterCatalog& catalog, const std::vector<uint8_t>& data) {
    BinaryReader reader(data, "Content/EmitterCatalog");
    catalog.Load(reader);
    return {catalog.Models().begin(), catalog.Models().end()};
}

// Starts from a pattern with two fires of two bullets, a burst pause of 0.5 and a cycle of 2, then
// fills in fields that Pattern leaves alone. The two waits matter: they create the second fire
// that is edited below.
EmitterModel Full() {
    EmitterModel m = Pattern({0.2f, 0.1f}, 2, 0.5f, 2);
    m.Name = "Everything";
    m.Origins = {{1.5f, -2}, {0, 3}};
    m.MagazineCapacity = 12;
    m.BulletPerReload = 3;
    m.FuryToReload = 17.5f;
    m.TransferMoney = true;
    m.ReloadSound = SoundEvent::WeaponShotgunReload;
    m.RotationSpeed = 1.25f;
    m.RotationAcceleration = -0.5f;
    m.RotationSine = true;
    m.RotationSineAmplitude = 0.75f;
    m.RotationSymmetryType = EmitterRotationType::FollowPlayer;
    m.LimitSound = true;
    // The second fire alone is changed. The first stays plain, so a reader that mixed up the two
    // records would fail the comparison of Fires.
    EmitterFire& f = m.Fires[1];
    f.Direction = EmitterFireDirection::StaticUnidirectional;
    f.Spread = 0.3f;
    f.FiringRecoil = 40;
    f.RecoilTime = 0.1f;
    f.RecoilReboundFactor = 0.5f;
    f.ScreenShakeForce = ScreenShakeForce::MediumForce;
    f.ScreenShakeDuration = ScreenShakeDuration::ShortDuration;
    f.FireSound = SoundEvent::WeaponShotgunFire;
    f.MuzzleFlashParticle = 17;
    f.StaticUnidirectionalDirection = 2;
    // Both pairs differ in both numbers, so swapped entries or swapped fields change the result.
    // The first number is the bullet model id, so this pattern uses models 0 and 1.
    f.Properties = {{1, 0}, {0, 9}};
    return m;
}

}  // namespace

// Checks a few fields by name for a readable failure, then the whole record by writing it again.
// The plain second pattern shows that reading the full one ended at the right byte.
TEST(EmitterCatalogFile, WrittenPatternsReadBackFieldForField) {
    PatternRig rig({Pattern({0})}, {Plain(), Plain()});
    const std::vector<EmitterModel> written = {Full(), Pattern({0.3f})};
    BulletEmitterCatalog catalog("", rig.Catalog);
    const std::vector<EmitterModel> read = LoadBytes(catalog, WriteEmitterCatalogData(written));
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0].Name, "Everything");
    EXPECT_EQ(read[0].Fires, written[0].Fires);
    EXPECT_EQ(read[0].Origins, written[0].Origins);
    EXPECT_EQ(read[0].RotationSymmetryType, EmitterRotationType::FollowPlayer);
    EXPECT_EQ(read[0].ReloadSound, SoundEvent::WeaponShotgunReload);
    EXPECT_FLOAT_EQ(read[0].FuryToReload, 17.5f);
    // This also covers fields with no check of their own above, such as the rotation speed, the
    // magazine and LimitSound: a value misread on the way in is written out differently.
    EXPECT_EQ(WriteEmitterCatalogData(read), WriteEmitterCatalogData(written)) << "the bytes survive a round trip";
    // The game's own file: through the gzip container and the content folder's name.
    BulletEmitterCatalog fromFile("", rig.Catalog);
    ReadCatalog(WriteEmitterCatalog(written), EmitterCatalogFileName, [&](BinaryReader& r) { fromFile.Load(r); });
    EXPECT_EQ(fromFile.Count(), 2);
}

// Builds the record field by field, because Pattern and Full would supply fires. The writes must
// keep the order in which the reader consumes them; one field too many or too few shifts
// everything behind it, including the counts.
TEST(EmitterCatalogFile, EmptyFireAndBulletListsReadAsOneDefault) {
    BinaryWriter w;
    w.WriteInt32(1);
    w.WriteString("Bare");
    // A float of 0 and an integer of 0 are the same four zero bytes, so one loop can write both
    // kinds of field.
    for (int i = 0; i < 5; ++i) w.WriteInt32(0);  // burst pause (0.0f), cycle, magazine, reload, fury (0.0f)
    w.WriteBoolean(false);
    w.WriteInt32(0);
    // The text never reaches an expectation, but it has to be present, since the fields after it
    // are found by reading past it.
    w.WriteString("ignored");
    for (int i = 0; i < 2; ++i) w.WriteSingle(0);
    w.WriteBoolean(false);
    w.WriteSingle(0);
    w.WriteInt32(0);
    w.WriteBoolean(false);
    w.WriteInt32(1);  // one origin
    w.WriteSingle(0);
    w.WriteSingle(0);
    // The data ends with this zero count, so the one fire expected below is made by the loader and
    // not read from the bytes.
    w.WriteInt32(0);  // no fire
    PatternRig rig({Pattern({0})});
    BulletEmitterCatalog catalog("", rig.Catalog);
    const std::vector<EmitterModel> read = LoadBytes(catalog, w.Take());
    ASSERT_EQ(read.size(), 1u);
    ASSERT_EQ(read[0].Fires.size(), 1u);
    const EmitterFire& f = read[0].Fires[0];
    // The default fire shoots one bullet of model 0. With no wait that gives 1 / 0.25 = 4 bullets
    // per second, the rate expected below.
    EXPECT_EQ(f.Properties, (std::vector<EmitterFireProperties>{{0, 0}}));
    EXPECT_EQ(f.MuzzleFlashParticle, -1);
    EXPECT_EQ(f.ActivationTime, 0);
    EXPECT_FLOAT_EQ(read[0].FireRate(), 4) << "one bullet per 0.25 s for a pattern without a wait";
}

// One way to spoil a sound pattern. What labels the failure message, and Break edits the model in
// place. Break is a plain function pointer, so the lambdas in the tables cannot capture anything.
struct BreakCase {
    const char* What;
    void (*Break)(EmitterModel&);
};

// Numbers that would carry a position away from every number, and a cycle whose sum would hold the game.
const BreakCase LoopCases[] = {
    {"a burst cycle of 1025 passes", [](EmitterModel& m) { m.BurstCycle = 1025; }},
    {"an origin that is no number", [](EmitterModel& m) { m.Origins[0].Y = std::nanf(""); }},
    {"an endless turn", [](EmitterModel& m) { m.RotationSpeed = INFINITY; }},
    {"a spread that is no number", [](EmitterModel& m) { m.Fires[0].Spread = std::nanf(""); }},
    {"an endless recoil", [](EmitterModel& m) { m.Fires[0].FiringRecoil = -INFINITY; }},
};

// Values each use checks for itself.
const BreakCase UseCases[] = {
    {"a burst pause without a burst cycle", [](EmitterModel& m) { m.BurstCooldownTime = 1; m.BurstCycle = 0; }},
    {"a negative burst cycle", [](EmitterModel& m) { m.BurstCycle = -1; }},
    {"a bullet outside the bullet catalog", [](EmitterModel& m) { m.Fires[0].Properties[0].BulletModelId = 2; }},
    {"a negative bullet model", [](EmitterModel& m) { m.Fires[0].Properties[0].BulletModelId = -1; }},
    {"an unknown direction", [](EmitterModel& m) { m.Fires[0].Direction = EmitterFireDirection(6); }},
    {"an unknown rotation type", [](EmitterModel& m) { m.RotationSymmetryType = EmitterRotationType(5); }},
    {"an unknown shake", [](EmitterModel& m) { m.Fires[0].ScreenShakeForce = ScreenShakeForce(3); }},
    {"a particle outside the catalog", [](EmitterModel& m) { m.Fires[0].MuzzleFlashParticle = 172; }},
    {"an unknown sound", [](EmitterModel& m) { m.ReloadSound = SoundEvent::Count; }},
    {"a negative wait", [](EmitterModel& m) { m.Fires[0].ActivationTime = -0.1f; }},
    {"a wait that is no number", [](EmitterModel& m) { m.Fires[0].ActivationTime = std::nanf(""); }},
    {"a negative burst pause", [](EmitterModel& m) { m.BurstCooldownTime = -2; }},
    {"an endless fury", [](EmitterModel& m) { m.FuryToReload = INFINITY; }},
    {"a negative magazine", [](EmitterModel& m) { m.MagazineCapacity = -1; }},
};

// Runs both tables through the strict check. Each case gets a fresh pattern, so the exception can
// only come from the value that case changed.
TEST(EmitterCatalogFile, TheContentBuildRefusesEveryBadValue) {
    std::vector<BulletModel> bullets = {Plain(), Plain()};
    EmitterCatalogLimits limits;
    // Two bullets make 0 and 1 the valid ids. The table's case with model 2 is therefore the first
    // id past the end, which catches an off-by-one comparison.
    limits.BulletCount = 2;
    // The two arrays have different lengths and so different types. Wrapping each in a span gives
    // the outer loop a single element type.
    for (std::span<const BreakCase> table : {std::span<const BreakCase>(LoopCases), std::span<const BreakCase>(UseCases)})
        for (const BreakCase& c : table) {
            EmitterModel broken = Pattern({0.5f});
            c.Break(broken);
            // The span views the one model as a list of length 1, without a copy.
            EXPECT_THROW(CheckEmitterModels(std::span(&broken, 1), limits), FormatError) << c.What;
        }
}

// A failed load must leave the earlier table in place. The catalog first holds two patterns and
// the broken data holds one, so a cleared table would count 0 and a replaced one 1; only an
// untouched one still counts 2.
TEST(EmitterCatalogFile, TheGameRefusesOnlyWhatNoUseSurvivesAndKeepsTheCatalog) {
    for (const BreakCase& c : LoopCases) {
        PatternRig rig({Pattern({0})}, {Plain(), Plain()});
        BulletEmitterCatalog catalog("", rig.Catalog);
        LoadBytes(catalog, WriteEmitterCatalogData(std::vector<EmitterModel>{Pattern({0}), Pattern({0})}));
        EmitterModel broken = Pattern({0.5f});
        c.Break(broken);
        const std::vector<uint8_t> data = WriteEmitterCatalogData(std::vector<EmitterModel>{broken});
        BinaryReader reader(data, "Content/EmitterCatalog");
        EXPECT_THROW(catalog.Load(reader), FormatError) << c.What;
        EXPECT_EQ(catalog.Count(), 2) << c.What;
    }
}

// The counterpart of the strict check: the same values that CheckEmitterModels refuses must load
// here and keep their exact bytes.
TEST(EmitterCatalogFile, TheGameLoadsEveryValueItsUsesCheck) {
    for (const BreakCase& c : UseCases) {
        PatternRig rig({Pattern({0})}, {Plain(), Plain()});
        BulletEmitterCatalog catalog("", rig.Catalog);
        EmitterModel changed = Pattern({0.5f});
        c.Break(changed);
        // The changed pattern goes first and a plain one follows, so the test also shows that an
        // odd value does not throw the reader out of step for the next record.
        const std::vector<uint8_t> data = WriteEmitterCatalogData(std::vector<EmitterModel>{changed, Pattern({0})});
        // Declared outside the assertion because ASSERT_NO_THROW runs its statement in a block of
        // its own, and a variable declared there would be gone afterwards.
        std::vector<EmitterModel> read;
        ASSERT_NO_THROW(read = LoadBytes(catalog, data)) << c.What;
        ASSERT_EQ(read.size(), 2u) << c.What;
        // Compares bytes and not models, because one case stores a wait that is not a number, and
        // such a value is unequal even to itself.
        EXPECT_EQ(WriteEmitterCatalogData(read), data) << c.What;
    }
}

// Load by itself reports bad data as FormatError. Going through ReadCatalog must turn that into a
// CatalogError whose text names the file.
TEST(EmitterCatalogFile, DamagedDataIsACatalogErrorNamingTheFile) {
    PatternRig rig({Pattern({0})});
    std::vector<uint8_t> data = WriteEmitterCatalogData(std::vector<EmitterModel>{Full()});
    // The cut is made before the data is packed, so the container itself is intact and the error
    // has to come from reading the records.
    data.resize(data.size() - 3);
    BulletEmitterCatalog catalog("", rig.Catalog);
    // EXPECT_THROW would check the type alone; the message is needed here, hence the try block.
    // FAIL returns from the test and does not throw, so the handler cannot swallow it.
    try {
        ReadCatalog(WriteCatalog(data), EmitterCatalogFileName, [&](BinaryReader& r) { catalog.Load(r); });
        FAIL() << "a cut file loaded";
    } catch (const CatalogError& e) {
        EXPECT_NE(std::string(e.what()).find("EmitterCatalog"), std::string::npos) << e.what();
    }
    // A count far beyond the bytes left is refused before anything is allocated for it.
    BinaryWriter huge;
    // These four bytes are the whole input: a count of 2147483647 models with nothing behind it.
    huge.WriteInt32(0x7fffffff);
    EXPECT_THROW(LoadBytes(catalog, huge.Take()), FormatError);
}

// The rate is the bullets of one pass divided by the time spent. With a burst, the time is the
// pause plus the waits of each pass, leaving out the first wait once.
TEST(EmitterDerivedValues, FireRateCountsTheBurstPauseAndEachPassesWaits) {
    struct Case {
        EmitterModel Model;
        float Expected;
    };
    // In the third row two bullets are divided by 1 + 0.1 + 0.2 = 1.3 seconds; the cycle of 2
    // lengthens the time but does not double the bullets. In the fourth row two fires of three
    // bullets give 6 / 0.25 = 24, and the later wait of 0.5 is left out.
    const Case cases[] = {
        {Pattern({0}), 4},                                  // no wait: 0.25 s per bullet
        {Pattern({1, 0.1f, 0.1f}), 3 / 1.2f},               // the sum of the waits
        {Pattern({0.1f, 0.1f}, 1, 1, 2), 2 / 1.3f},          // 1 + 0.1 + (0.1 + 0.1): the first wait counted once less
        {Pattern({0, 0.5f}, 3), 6 / 0.25f},                  // a first fire without wait: 0.25 s, whatever follows
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        PatternRig rig({cases[i].Model});
        // The quotients are not exact in floating point, so a small tolerance is allowed.
        EXPECT_NEAR(rig.Emitters[0].FireRate(), cases[i].Expected, 1e-4f) << "case " << i;
    }
}

// Bullet model 1 is the laser. Both patterns fire one laser and one plain bullet and differ only
// in their order, so the second must answer false although it does fire a laser.
TEST(EmitterDerivedValues, TheLaserFlagReadsTheFirstBulletOfTheFirstFire) {
    std::vector<BulletModel> bullets = {Plain(), Plain()};
    bullets[1].Properties.LaserType = LaserType::Sustainable;
    EmitterModel laserFirst = Pattern({0}), laserSecond = Pattern({0});
    laserFirst.Fires[0].Properties = {{1, 0}, {0, 0}};
    laserSecond.Fires[0].Properties = {{0, 0}, {1, 0}};
    PatternRig rig({laserFirst, laserSecond}, bullets);
    EXPECT_TRUE(rig.Emitters[0].IsLaser());
    EXPECT_FALSE(rig.Emitters[1].IsLaser());
}

// Capacity and reload packet each grow by their own rounded share of the bonus and stop at the
// same ceiling. These values depend on the model alone, so no catalog is built.
TEST(EmitterDerivedValues, MagazineBonusRoundsHalfToEvenAndStopsAt26) {
    struct Case {
        int32_t Capacity, Reload, Bonus, ExpectedCapacity, ExpectedReload;
    };
    // BonusAmmoStep is 0.1: 5 x 0.1 = 0.5 rounds to 0, 15 x 0.1 = 1.5 to 2, 25 x 0.1 = 2.5 to 2.
    const Case cases[] = {
        {5, 5, 1, 5, 5},     {15, 15, 1, 17, 17}, {25, 3, 1, 26, 3}, {6, 2, 0, 6, 2},
        {20, 5, 1000, 26, 26},  // a packet never outgrows the magazine, or no reload could ever fit
        {25, 25, 4, 26, 26},
    };
    // Take the row {25, 3, 1, 26, 3}: the capacity gains 2 and 27 is held at 26, while the packet
    // gains 3 x 0.1 = 0.3, which rounds to 0 and leaves 3.
    for (const Case& c : cases) {
        EmitterModel m;
        m.MagazineCapacity = c.Capacity;
        m.BulletPerReload = c.Reload;
        EXPECT_EQ(m.MagazineCapacityWithBonus(c.Bonus), c.ExpectedCapacity) << c.Capacity << " + " << c.Bonus;
        EXPECT_EQ(m.BulletPerReloadWithBonus(c.Bonus), c.ExpectedReload) << c.Reload << " + " << c.Bonus;
    }
    EmitterModel m;
    m.FuryToReload = 20;
    EXPECT_FLOAT_EQ(m.FuryToReloadWithBonus(0), 20);
    // Each bonus step takes the same share of the base need of 20. The steps add up and do not
    // compound.
    EXPECT_FLOAT_EQ(m.FuryToReloadWithBonus(2), 20 - 2 * GameSettings::BonusReloadStep * 20);
    // This holds as long as BonusReloadStep is at least 0.05, since 20 - 20 x 0.05 x 20 = 0. A
    // smaller step would fail here.
    EXPECT_LE(m.FuryToReloadWithBonus(20), 0) << "enough bonus can bring the need to 0 or below";
}

// The loaded patterns set the scale: the least need is 10 and the greatest is 30, so each fifth is
// 4 wide.
TEST(EmitterDerivedValues, WeaponSpeedPlacesTheReloadNeedInFifths) {
    std::vector<EmitterModel> patterns;
    for (float fury : {10.0f, 20.0f, 30.0f}) {
        patterns.push_back(Pattern({0}));
        patterns.back().FuryToReload = fury;
    }
    PatternRig rig(patterns);
    struct Case {
        float Fury;
        int32_t Expected;
    };
    // A need of 19 lies 9 / 20 = 0.45 of the way up, in the third fifth, which is index 2. The top
    // end, 30, belongs to the last fifth and does not open a sixth. Values outside the span are
    // held at 0 or 4, and a value that is no number gives 0.
    for (const Case& c : {Case{10, 0}, Case{5, 0}, Case{19, 2}, Case{30, 4}, Case{90, 4}, Case{NAN, 0}})
        EXPECT_EQ(rig.Emitters.GetWeaponSpeed(c.Fury), c.Expected) << c.Fury;

    // Every pattern needs the same fury: no span to divide by, and the answer is a plain 0.
    PatternRig same({Pattern({0}), Pattern({0})});
    EXPECT_EQ(same.Emitters.GetWeaponSpeed(0), 0);
    EXPECT_EQ(same.Emitters.GetWeaponSpeed(5), 0);
    // With no models there is neither a least nor a greatest need, and the answer must still be 0.
    BulletEmitterCatalog empty("", same.Catalog);
    EXPECT_EQ(empty.GetWeaponSpeed(5), 0);
}

// Runs one origin at (3, 0) through the six directions. The results are unit vectors, except for
// ForcedPlayerDirection, which gives zero.
TEST(EmitterDerivedValues, OriginFacingFollowsTheFirstFiresDirection) {
    struct Case {
        EmitterFireDirection Direction;
        Vector2 Expected;
    };
    // The aim has length 2 on purpose: the expected (0, 1) shows that the result is normalized.
    // Pointing along Y, it also turns the origin from (3, 0) to (0, 3) for the cases that rotate
    // it.
    const Vector2 aim{0, 2}, player{10, 0}, at{0, 0};
    // The vector from (0, 3) to (10, 0) is (10, -3), whose length is the root of 100 + 9 = 109.
    const float n = 1 / std::sqrt(109.0f);
    for (const Case& c : {Case{EmitterFireDirection::Unidirectional, {0, 1}},
                          Case{EmitterFireDirection::Omnidirectional, {0, 1}},  // (3, 0) turned a quarter
                          Case{EmitterFireDirection::PlayerDirection, {10 * n, -3 * n}},  // from (0, 3) to (10, 0)
                          Case{EmitterFireDirection::StaticOmnidirectional, {1, 0}},
                          Case{EmitterFireDirection::ForcedPlayerDirection, {0, 0}},
                          Case{EmitterFireDirection::StaticUnidirectional, {-1, 0}}}) {
        EmitterModel m = Pattern({0});
        m.Origins = {{3, 0}};
        m.Fires[0].Direction = c.Direction;
        // Half a turn, set for every case, though only StaticUnidirectional may follow it. The
        // other expectations would fail if they picked it up.
        m.Fires[0].StaticUnidirectionalDirection = 3.14159265f;
        const Vector2 d = m.GetOriginDirection(0, aim, player, at);
        EXPECT_NEAR(d.X, c.Expected.X, 1e-5f) << int(c.Direction);
        EXPECT_NEAR(d.Y, c.Expected.Y, 1e-5f) << int(c.Direction);
    }
    // Pattern gives a single origin, so index 1 is the first one past the end. Too large an index
    // yields zero, while a negative one throws.
    EmitterModel m = Pattern({0});
    EXPECT_EQ(m.GetOriginDirection(1, aim, player, at), Vector2::Zero()) << "no such origin";
    EXPECT_THROW(m.GetOriginDirection(-1, aim, player, at), std::out_of_range);
}
