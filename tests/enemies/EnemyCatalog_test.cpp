// The enemy catalog: the record layout (its 16-bit rows, the lock sound before the footstep sound, frame times only
// for lists with frames), the size class from the first Idle frame, the content build's checks on every id used as
// an index and the game loading those values as stored, live copies, and the start of play.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <limits>
#include <string>

#include "EnemyHitFixtures.h"
#include "app/Randomizer.h"
#include "enemies/Enemy.h"
#include "enemies/EnemyCatalog.h"
#include "platform/FileSystem.h"
#include "state/GameStates.h"
#include "world/CatalogContainer.h"

namespace qv {
namespace {

// Builds the smallest record the checks accept: list 0 is Idle, and its frames are squares laid
// side by side on the sheet. Width matters most, because the size class is read from the first of
// these frames: 32 gives a small enemy and 48 a medium one. The other fields keep the defaults of
// EnemyRecord.
EnemyRecord WithIdle(int width, int frames = 2, float frameTime = 0.1f) {
    EnemyRecord r;
    auto f = std::make_shared<EnemyFrames>();
    // Frame i starts at i * width, so WithIdle(32, 3) has frames at X 0, 32 and 64.
    for (int i = 0; i < frames; ++i) f->Frames[0].push_back({i * width, 0, width, width});
    f->FrameTimes[0] = frameTime;
    r.Animations = f;
    return r;
}

// Puts the record in group 0, the small enemies, without looking at its width. The "wrong group"
// case relies on this to file a 48-wide record under Small.
EnemyGroups OneSmall(EnemyRecord r) {
    EnemyGroups g;
    g[0].push_back(std::move(r));
    return g;
}

// Offset of a row in a record: the bytes the rows before it take.
size_t RecordOffsetOfTargetDistances() {
    // Each term is a number of values times their size in bytes, in the order of the rows, and the
    // sum is 113. A row added, removed or resized before the target distances must change this sum
    // too, or the test reads the wrong bytes.
    return 1 + 4 * 4 + 4 * 2 + 2 + 4 * 2 + 4 + 4 + 4 + 1 + 4 + 1 + 4 * 2 + 4 * 2 + 4 * 3 + 4 * 6 + 4 * 2;
}

// Looks at the raw bytes before reading them back: a round trip alone would still pass if the
// writer and the reader both swapped two rows or both used the wrong width.
TEST(EnemyRecordTest, RoundTripKeepsTheTrapsOfTheLayout) {
    EnemyRecord r = WithIdle(32);
    // The two values show a wrong row width or a lost sign: -3 is stored as the bytes 253, 255 and
    // needs the sign bit, and 700 as 188, 2 and needs the second byte.
    r.TargetDistanceMin = -3;
    r.TargetDistanceMax = 700;
    r.LockSound = SoundEvent(11);
    r.FootstepSound = SoundEvent(12);
    r.MoveActionTime = 2.5f;
    BinaryWriter w;
    WriteEnemyRecord(w, r);
    const std::vector<uint8_t>& bytes = w.Bytes();
    // Rows 33 and 34 are two bytes each.
    const size_t at = RecordOffsetOfTargetDistances();
    // The low byte comes first. 253 | 255 << 8 is 65533, and the cast to int16_t turns that into
    // -3.
    EXPECT_EQ(int16_t(bytes[at] | bytes[at + 1] << 8), -3);
    EXPECT_EQ(int16_t(bytes[at + 2] | bytes[at + 3] << 8), 700);
    // The lock sound, then the footstep sound, then the footstep time: the record ends with 7 sounds and the two
    // bestiary offsets after them (7 * 4 + 4 + 4 = 36 bytes after the footstep time).
    const size_t footstepTime = bytes.size() - 36 - 4;
    // Reads four bytes, low byte first. The lock sound lies 8 bytes before the footstep time and
    // the footstep sound 4 bytes before it, and their different ids, 11 and 12, make a swap
    // visible.
    auto i32 = [&](size_t p) { return int32_t(bytes[p] | bytes[p + 1] << 8 | bytes[p + 2] << 16 | bytes[p + 3] << 24); };
    EXPECT_EQ(i32(footstepTime - 8), 11);
    EXPECT_EQ(i32(footstepTime - 4), 12);

    BinaryReader reader(bytes, "record");
    EnemyRecord back;
    ReadEnemyRecord(reader, back);
    // The reader has to use up exactly the bytes the writer made. A row left unread at the end
    // would not show in the fields read before it.
    EXPECT_TRUE(reader.AtEnd());
    // The frames read back live in an object of their own, so this equality has to compare the
    // frame lists by content and not by pointer.
    EXPECT_EQ(back, r);
    EXPECT_EQ(back.MoveActionTime, 2.5f);
}

TEST(EnemyRecordTest, AnEmptyFrameListStoresNoFrameTime) {
    EnemyRecord withOne = WithIdle(32, 1);
    EnemyRecord withTwo = WithIdle(32, 2);
    BinaryWriter a, b;
    WriteEnemyRecord(a, withOne);
    WriteEnemyRecord(b, withTwo);
    // A rectangle is four 32-bit numbers, 16 bytes. A frame time stored per frame instead of per
    // list would make the difference 20.
    EXPECT_EQ(b.Bytes().size() - a.Bytes().size(), 16u);  // one more rectangle, no second frame time
    // 27 empty lists: a count each and nothing more.
    EnemyRecord none;
    BinaryWriter c;
    WriteEnemyRecord(c, none);
    // The list count is written in both records, so it cancels out. What remains is the one frame
    // time (4 bytes) and the one rectangle (16 bytes) of the Idle list.
    EXPECT_EQ(a.Bytes().size() - c.Bytes().size(), 4u + 16u);
}

// The size class and the hit source are two separate mappings from the same width, and they
// disagree at 40: the record is Large, but its hits count as those of a small enemy. Deriving one
// from the other would break that case.
TEST(EnemyRecordTest, SizeClassFollowsTheFirstIdleFrameWidth) {
    struct Case {
        int width;
        EnemySize size;
        HitSourceType hit;
    } cases[] = {{32, EnemySize::Small, HitSourceType::SmallEnemy},
                 {48, EnemySize::Medium, HitSourceType::MediumEnemy},
                 {40, EnemySize::Large, HitSourceType::SmallEnemy},  // only 64 names a large hit source
                 {64, EnemySize::Large, HitSourceType::LargeEnemy}};
    for (const Case& c : cases) {
        EnemyRecord r = WithIdle(c.width);
        EXPECT_EQ(r.Size(), c.size) << c.width;
        // The second argument is the enemy's index in its group. It comes back as the ID of the
        // hit source, which the last check of the loop reads.
        auto e = Enemy::Copy(r, 3, {}, true);
        EXPECT_EQ(e->GetHitSource().Type, c.hit) << c.width;
        EXPECT_EQ(e->GetHitSource().ID, 3);
    }
}

// The groups have different lengths (2, 1 and 2), so a count read for the wrong group shows up.
// Loading goes through a reader over bytes in memory and touches no disk.
TEST(EnemyCatalogTest, GroupsRoundTripThroughTheContainer) {
    EnemyGroups groups;
    groups[0] = {WithIdle(32), WithIdle(32, 3)};
    groups[1] = {WithIdle(48)};
    groups[2] = {WithIdle(64), WithIdle(40)};
    groups[2][1].HideFromBestiary = true;
    EnemyCatalog catalog("");
    const std::vector<uint8_t> file = WriteEnemyCatalog(groups);
    ReadCatalog(file, EnemyCatalogFileName, [&](BinaryReader& r) { catalog.Load(r); });
    EXPECT_EQ(catalog.Groups(), groups);
    EXPECT_EQ(catalog.Count(EnemySize::Large), 2);
    EXPECT_EQ(catalog.Count(EnemySize::Boss), 0);
    // Small holds two records, so 2 is the first index past the end. Template answers a bad index
    // on either side with null and does not throw, so a caller must test the pointer.
    EXPECT_EQ(catalog.Template(EnemySize::Small, 2), nullptr);
    EXPECT_EQ(catalog.Template(EnemySize::Small, -1), nullptr);
    // Medium has a single record. CopyEnemy passes the missing template on as a null enemy.
    EXPECT_EQ(catalog.CopyEnemy(EnemySize::Medium, 5, {}, true), nullptr);
    EXPECT_TRUE(catalog.HideFromBestiary(EnemySize::Large, 1));
    EXPECT_FALSE(catalog.HideFromBestiary(EnemySize::Large, 0));
}

// One change that turns a good small record into a bad one, with a name for the failure message.
// Two tests walk the same table, the content build's check and the game's load, so a new row must
// be refused by the first and accepted by the second.
struct ChangeCase {
    const char* name;
    std::function<void(EnemyRecord&)> change;
};

// Values each use of a template checks for itself.
const ChangeCase UseCases[] = {
    {"negative texture", [](EnemyRecord& r) { r.TextureId = -1; }},
    {"game-over pose", [](EnemyRecord& r) { r.GameoverAnimation = EnemyAnimationState(40); }},
    {"game-over pose without frames", [](EnemyRecord& r) { r.GameoverAnimation = EnemyAnimationState::Smashed; }},
    {"activation", [](EnemyRecord& r) { r.ActivationAnimation = EnemyAnimationState(-2); }},
    {"default pose", [](EnemyRecord& r) { r.DefaultAnimation = EnemyAnimationState(999); }},
    {"sound", [](EnemyRecord& r) { r.LockSound = SoundEvent(100000); }},
    {"particle", [](EnemyRecord& r) { r.IdleParticle = 172; }},
    {"emitter below -1", [](EnemyRecord& r) { r.EmitterModelId = -2; }},
    {"move type", [](EnemyRecord& r) { r.MoveType = AIMoveType(8); }},
    {"dual-weapon behaviour", [](EnemyRecord& r) { r.DualWeaponBehavior = MiniBossBehavior(17); }},
    {"easing", [](EnemyRecord& r) { r.ForceHitEasingSmash = EasingHelper::Easing(12); }},
    {"wrong group", [](EnemyRecord& r) { r = WithIdle(48); }},
    {"zero frame time", [](EnemyRecord& r) { r = WithIdle(32, 2, 0); }},
    {"frame left of the sheet", [](EnemyRecord& r) {
         // The frame set is held by a shared pointer, so the change works on a copy and then swaps
         // the pointer, leaving other holders of the set as they were.
         auto f = std::make_shared<EnemyFrames>(*r.Animations);
         // Only the second frame moves, from X 32 to X -32. The first keeps its width of 32, so
         // the record still belongs to Small and the position is the only thing wrong.
         f->Frames[0][1].X = -32;
         r.Animations = f;
     }},
};

TEST(EnemyCatalogTest, TheContentBuildRefusesEveryValueAnIndexOrItsGroupCouldNotTake) {
    for (const ChangeCase& c : UseCases) {
        // A fresh record for each case keeps the changes from adding up, so a throw belongs to the
        // one change just made.
        EnemyRecord r = WithIdle(32);
        c.change(r);
        EXPECT_THROW(CheckEnemyGroups(OneSmall(r), EnemyCatalogLimits{}), FormatError) << c.name;
    }
    // The counterpart to the loop: the same base record without an activation passes, which shows
    // that the throws above come from the changes and not from WithIdle itself.
    EnemyRecord none = WithIdle(32);
    none.ActivationAnimation = EnemyAnimationState::None;  // no activation is fine
    EXPECT_NO_THROW(CheckEnemyGroups(OneSmall(none), EnemyCatalogLimits{}));
    EnemyRecord noIdle = WithIdle(32);
    // An empty frame set has no first Idle frame and therefore no size class to compare with the
    // group. The build refuses it as it does a bad index.
    noIdle.Animations = std::make_shared<EnemyFrames>();
    EXPECT_THROW(CheckEnemyGroups(OneSmall(noIdle), EnemyCatalogLimits{}), FormatError);
}

// An enemy's size class and resting picture are its first Idle frame: a record with an empty Idle list fails the
// load as a record cut short does, naming the file, in any group and at any place in it. Every other pose may be
// empty.
TEST(EnemyCatalogTest, ARecordWithoutAnIdleFrameFailsTheLoadNamingTheFile) {
    EnemyRecord noIdle = WithIdle(32);
    auto frames = std::make_shared<EnemyFrames>(*noIdle.Animations);
    frames->Frames[size_t(EnemyAnimationState::Idle)].clear();
    // The record keeps a Walking frame, so the load has to fail for the empty Idle list itself and
    // not merely because a record has no frames at all.
    frames->Frames[size_t(EnemyAnimationState::Walking)] = {{0, 0, 32, 32}};
    noIdle.Animations = frames;
    std::vector<uint8_t> cutShort = WriteEnemyCatalogData(OneSmall(WithIdle(32)));
    // The data is shortened before WriteCatalog wraps it. The container is therefore complete, and
    // the failure comes from reading the record.
    cutShort.resize(cutShort.size() - 5);
    struct Case {
        const char* Name;
        std::vector<uint8_t> Data;
    };
    EnemyGroups second, large;
    // Here a good record comes first, and in the other set a good group does. A check made only on
    // the first record or the first group would let these two through.
    second[0] = {WithIdle(32), noIdle};
    large[1] = {WithIdle(48)};
    large[2] = {noIdle};
    const Case cases[] = {
        {"the only record", WriteEnemyCatalogData(OneSmall(noIdle))},
        {"the second record", WriteEnemyCatalogData(second)},
        {"a later group", WriteEnemyCatalogData(large)},
        {"a record cut short", cutShort},
    };
    // The process id in the name keeps test runs going on at the same time out of each other's
    // directory.
    const std::filesystem::path root = std::filesystem::temp_directory_path() / ("qv-enemies-" + std::to_string(::getpid()));
    std::filesystem::create_directories(root);
    for (const Case& c : cases) {
        // The write is asserted, because a file that was never written would also make the load
        // fail, and the case would pass for the wrong reason.
        ASSERT_TRUE(WriteFileAtomic(root / EnemyCatalogFileName, WriteCatalog(c.Data))) << c.Name;
        EnemyCatalog catalog(root);
        // The exception is caught by hand because its text is checked too. An exception of another
        // type is not caught here and fails the test.
        try {
            catalog.Load();
            ADD_FAILURE() << c.Name << ": loaded";
        } catch (const CatalogError& e) {
            EXPECT_NE(std::string(e.what()).find(std::string(EnemyCatalogFileName) + ": "), std::string::npos)
                << c.Name << ": " << e.what();
        }
        // A failed load must leave the catalog reporting that it is not loaded, so that no one
        // uses the groups read before the bad record.
        EXPECT_FALSE(catalog.IsLoaded()) << c.Name;
    }
    // An enemy with only an Idle list loads: its other poses are skipped where they are played.
    ASSERT_TRUE(WriteFileAtomic(root / EnemyCatalogFileName, WriteEnemyCatalog(OneSmall(WithIdle(32, 1)))));
    EnemyCatalog catalog(root);
    EXPECT_NO_THROW(catalog.Load());
    EXPECT_EQ(catalog.Count(EnemySize::Small), 1);
    std::filesystem::remove_all(root);
}

// The other half of the contract: values that CheckEnemyGroups refuses still load in the game,
// unchanged. The code that uses such a value has to cope with it, as the pose test at the end does
// for poses that name no state.
TEST(EnemyCatalogTest, TheGameLoadsEveryValueItsUsesCheck) {
    for (const ChangeCase& c : UseCases) {
        EnemyRecord r = WithIdle(32);
        c.change(r);
        EnemyCatalog catalog("");
        const std::vector<uint8_t> file = WriteEnemyCatalog(OneSmall(r));
        EXPECT_NO_THROW(ReadCatalog(file, EnemyCatalogFileName, [&](BinaryReader& rd) { catalog.Load(rd); }))
            << c.name;
        // Both assertions stop the test before the comparison below would follow a null template.
        ASSERT_TRUE(catalog.IsLoaded()) << c.name;
        ASSERT_NE(catalog.Template(EnemySize::Small, 0), nullptr) << c.name;
        // The whole record is compared, so a loader that quietly clamped or replaced a bad value
        // would fail here.
        EXPECT_EQ(*catalog.Template(EnemySize::Small, 0), r) << c.name;
    }
}

// The texture number is looked up where it is drawn: any number the common family lacks is accepted here.
TEST(EnemyCatalogTest, ATextureNumberBeyondTheCommonFamilyLoads) {
    // The ids run up to the largest 32-bit number. Loading has to store them as they are, with no
    // upper limit and no wrap to a negative value.
    for (int32_t id : {15, 1000, INT32_MAX}) {
        EnemyRecord r = WithIdle(32);
        r.TextureId = id;
        EnemyCatalog catalog("");
        const std::vector<uint8_t> file = WriteEnemyCatalog(OneSmall(r));
        ReadCatalog(file, EnemyCatalogFileName, [&](BinaryReader& rd) { catalog.Load(rd); });
        ASSERT_TRUE(catalog.Template(EnemySize::Small, 0)) << id;
        EXPECT_EQ(catalog.Template(EnemySize::Small, 0)->TextureId, id);
    }
}

TEST(EnemyCatalogTest, AbsurdCountsFailBeforeAllocating) {
    BinaryWriter w;
    // The data is nothing but a record count of 2147483647. The load has to throw CatalogError:
    // reserving room for that many records first would end in an allocation failure, which is a
    // different exception.
    w.WriteInt32(std::numeric_limits<int32_t>::max());
    const std::vector<uint8_t> file = WriteCatalog(w.Bytes());
    EnemyCatalog catalog("");
    EXPECT_THROW(ReadCatalog(file, EnemyCatalogFileName, [&](BinaryReader& r) { catalog.Load(r); }), CatalogError);
    // A file that ends inside a group.
    std::vector<uint8_t> data = WriteEnemyCatalogData(OneSmall(WithIdle(32)));
    // This time the count is true but the bytes run out, so the reader itself must notice the end
    // and report it with the same exception type.
    data.resize(data.size() - 5);
    EXPECT_THROW(ReadCatalog(WriteCatalog(data), EnemyCatalogFileName, [&](BinaryReader& r) { catalog.Load(r); }),
                 CatalogError);
}

// The last argument of Copy decides whether the enemy carries its template's money. The template
// keeps its 7 in both cases, so later copies can still be rich.
TEST(EnemyCopyTest, CopiesShareFramesAndCarryMoneyOnlyWhenAsked) {
    EnemyRecord r = WithIdle(32);
    r.Money = 7;
    auto rich = Enemy::Copy(r, 0, {10, 20}, true);
    auto poor = Enemy::Copy(r, 0, {10, 20}, false);
    EXPECT_EQ(rich->Money(), 7);
    EXPECT_EQ(poor->Money(), 0);
    EXPECT_EQ(r.Money, 7);
    // Compares addresses, not contents: both copies point at one frame set, so changing that set
    // in place would change each enemy made from the template.
    EXPECT_EQ(rich->Record().Animations.get(), poor->Record().Animations.get());
    EXPECT_EQ(rich->Position(), (Vector2{10, 20}));
    // The previous position starts equal to the position, so a new enemy does not seem to have
    // moved there from the origin.
    EXPECT_EQ(rich->PreviousPosition(), (Vector2{10, 20}));
}

class InitGameplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        // GameStates is a single instance that outlives each test, so a flag set by an earlier
        // test has to be cleared here.
        GameStates::Instance().SetIsPostGame(false);
        random.Reseed(7);
    }
    Randomizer random{7};
    test::RecordingHitLinks links;
    // Holds plain pointers to the fixture's random and links. Enemies made with it are locals of a
    // test body and so are gone before the fixture is.
    EnemyServices services{&EnemyBehaviour::Game(), &random, nullptr, nullptr, &links};
};

// The two teleporter rows differ only in fromSpawner. One placed in the room has no move state and
// an attack timer that never runs out, while a spawned one waits like a walker. The parked enemy
// is disposed at once but still gets its timers.
TEST_F(InitGameplayTest, StartsAliveOrParkedWithItsTimersSet) {
    struct Case {
        const char* name;
        AIMoveType move;
        AIAttackType attack;
        bool alive, fromSpawner;
        AIMoveState state;
        bool noAttack;      // attack timer at the largest float
        bool attackAtOnce;  // attack timer at 0
    } cases[] = {
        {"walker", AIMoveType::FollowingPlayer, AIAttackType::FiringOnSight, true, true, AIMoveState::Waiting, false, false},
        {"parked", AIMoveType::FollowingPlayer, AIAttackType::FiringOnSight, false, false, AIMoveState::Waiting, false, false},
        {"placed teleporter", AIMoveType::Teleporting, AIAttackType::FiringOnSight, true, false, AIMoveState::None, true, false},
        {"spawned teleporter", AIMoveType::Teleporting, AIAttackType::FiringOnSight, true, true, AIMoveState::Waiting, false, false},
        {"contact", AIMoveType::RandomlyMoving, AIAttackType::AttackOnContact, true, true, AIMoveState::Waiting, false, true},
    };
    for (const Case& c : cases) {
        EnemyRecord r = WithIdle(32);
        r.MoveType = c.move;
        r.AttackType = c.attack;
        // Equal bounds leave the random delay a single possible value, so the timers can be
        // compared with 0.5 exactly.
        r.MinTimeBeforeActivation = 0.5f;
        r.MaxTimeBeforeActivation = 0.5f;
        auto e = Enemy::Copy(r, 0, {}, true, services);
        e->InitGameplay(c.alive, nullptr, c.fromSpawner);
        EXPECT_EQ(e->IsAlive(), c.alive) << c.name;
        EXPECT_EQ(e->IsDisposed(), !c.alive) << c.name;
        EXPECT_EQ(e->MoveState(), c.state) << c.name;
        EXPECT_EQ(e->AnimationState(), EnemyAnimationState::Idle) << c.name;
        if (c.noAttack) {
            EXPECT_EQ(e->TimeUntilFire(), std::numeric_limits<float>::max()) << c.name;
            EXPECT_EQ(e->MoveActionTime(), 1.0f) << c.name;
        } else if (c.attackAtOnce) {
            EXPECT_EQ(e->TimeUntilFire(), 0.0f) << c.name;
        } else {
            // The first attack comes after the activation delay plus an attack time of at least
            // MinAttackActionTime. Only the lower bound is checked, because that second part is
            // not pinned to one value here.
            EXPECT_GE(e->TimeUntilFire(), 0.5f + r.MinAttackActionTime) << c.name;
            EXPECT_EQ(e->MoveActionTime(), 0.5f) << c.name;
        }
    }
}

// The activation pose lasts 0.4 s and the delay is only 0.1 s. The first move comes at 0.1 + 0.4 =
// 0.5 s, so the enemy does not act while it is still appearing.
TEST_F(InitGameplayTest, AnActivationLongerThanTheDelayPushesTheFirstActionBack) {
    EnemyRecord r = WithIdle(32);
    auto f = std::make_shared<EnemyFrames>(*r.Animations);
    f->Frames[size_t(EnemyAnimationState::Appearing)] = {{0, 0, 32, 32}, {32, 0, 32, 32}, {64, 0, 32, 32}};
    f->FrameTimes[size_t(EnemyAnimationState::Appearing)] = 0.2f;
    r.Animations = f;
    r.ActivationAnimation = EnemyAnimationState::Appearing;
    r.MinTimeBeforeActivation = r.MaxTimeBeforeActivation = 0.1f;
    auto e = Enemy::Copy(r, 0, {}, true, services);
    EXPECT_FLOAT_EQ(e->AnimationDuration(EnemyAnimationState::Appearing), 0.4f);  // (3 - 1) x 0.2
    e->InitGameplay(true, nullptr, true);
    EXPECT_FLOAT_EQ(e->MoveActionTime(), 0.5f);
}

TEST_F(InitGameplayTest, MiniBossStartsAtItsWeaponsPlace) {
    EnemyRecord r = WithIdle(64);
    r.DualWeaponBehavior = MiniBossBehavior::CornerAndCenterBis;
    r.DualWeaponDefault = MiniBossWeapon::Base;
    r.AltEmitterModelId = 1;
    auto e = Enemy::Copy(r, 0, {5, 5}, true, services);
    e->InitGameplay(true, nullptr, true);
    // The place belonging to the weapon replaces the {5, 5} given to Copy.
    EXPECT_EQ(e->Position(), (Vector2{168, 136}));
    EXPECT_FALSE(e->UsingAltWeapon());
    r.DualWeaponDefault = MiniBossWeapon::Alt;
    auto alt = Enemy::Copy(r, 0, {5, 5}, true, services);
    alt->InitGameplay(true, nullptr, true);
    EXPECT_TRUE(alt->UsingAltWeapon());
    // The alternate weapon has two possible corners, and the test accepts either so that it does
    // not depend on the random sequence.
    EXPECT_TRUE(alt->Position() == (Vector2{48, 44}) || alt->Position() == (Vector2{288, 192}));
}

// A template's poses may name states that are none, or poses without frames: they last nothing, and an enemy
// that wakes with one starts in its Idle pose.
TEST_F(InitGameplayTest, PosesThatAreNoStateOrHaveNoFramesLastNothing) {
    // The first three are numbers outside the states, below and above, while Smashed is a real
    // state whose list is empty here. Both kinds must give the same result.
    for (EnemyAnimationState pose : {EnemyAnimationState(40), EnemyAnimationState(-2), EnemyAnimationState(INT32_MAX),
                                     EnemyAnimationState::Smashed}) {
        EnemyRecord r = WithIdle(32);
        r.ActivationAnimation = r.GameoverAnimation = r.DefaultAnimation = pose;
        auto e = Enemy::Copy(r, 0, {40, 40}, true, services);
        EXPECT_EQ(e->AnimationDuration(pose), 0.0f) << int(pose);
        // FramesOf has to check the pose before using it as an index, and returns an empty list
        // for a number that is no state.
        EXPECT_TRUE(r.FramesOf(pose).empty()) << int(pose);
        e->InitGameplay(true, nullptr, true);
        EXPECT_EQ(e->AnimationState(), EnemyAnimationState::Idle) << int(pose);
    }
}

}  // namespace
}  // namespace qv
