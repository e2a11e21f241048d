/*
 * Builds bosses in memory, writes them as catalog bytes and loads them back, comparing fields and
 * often the bytes written again. Most tests start from SampleBoss, whose lists each hold a little
 * data, and change one thing in it. LoadData goes through the catalog container in memory, while
 * the tests of whole files use a temporary folder named by process id. The BossModel tests check
 * the id lists, the drawing order and the independence of live copies, and the last test loads the
 * game's own content.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "BossFixtures.h"
#include "bosses/BossCatalog.h"
#include "bosses/BossRecordIO.h"
#include "enemies/EnemyCatalog.h"
#include "platform/FileSystem.h"
#include "projectiles/BulletCatalog.h"
#include "projectiles/BulletEmitterCatalog.h"
#include "projectiles/ParticleEmitter.h"
#include "world/CatalogContainer.h"

namespace qv {
namespace {

namespace fs = std::filesystem;
using test::MakeAnimation;
using test::MakeCollider;
using test::MakePart;

// The settings mostly hold values that differ from one another, so that two fields read in the
// wrong order show up as a wrong value. AttachAll and InitIds run last, when the weapons,
// colliders and parts are all in place.
std::unique_ptr<Boss> SampleBoss() {
    auto boss = std::make_unique<Boss>();
    Boss::Settings s;
    s.Name = "sample";
    s.TextureId = 2;
    s.TimeBeforeUIAppears = 1.5f, s.MusicStartTime = 2.5f, s.AltTimeBeforeUIAppears = 3.5f, s.AltMusicStartTime = 4.5f;
    s.IntroAnimation = 0, s.OutroAnimation = 1, s.StunAnimation = 2, s.AltStunAnimation = 3;
    s.PhaseTransitionAnimation = 4;
    s.InitialHP = 50, s.AltInitialHP = 70;
    s.WallCollider = RectangleCollider(-1.5f, -2, 3, 4);
    s.GetHitSound = SoundEvent(3), s.HpWarningSound = SoundEvent(4);
    boss->SetSettings(s);
    // The first argument is the emitter id: 2 is the last valid one in the three-pattern catalog
    // used further down.
    boss->Weapons().push_back(std::make_unique<BossWeapon>(2, Vector2(1, 2), 0.5f, "gun", boss->GetHitSource()));
    boss->WeakSpotColliders().push_back(MakeCollider("boss weak", BossColliderType::WeakSpot));
    boss->AttackColliders().push_back(MakeCollider("boss attack", BossColliderType::Attack));
    auto body = MakePart("body", 5);
    body->WeakSpotColliders().push_back(MakeCollider("part weak 1", BossColliderType::WeakSpot));
    body->WeakSpotColliders().push_back(MakeCollider("part weak 2", BossColliderType::WeakSpot));
    // Arm and hand are nested below body, which gives three levels, and the priorities 5, 5, 1 and
    // 2 include a tie for the drawing-order test.
    body->SubParts().push_back(MakePart("arm", 5));
    body->SubParts()[0]->SubParts().push_back(MakePart("hand", 1));
    body->SubParts()[0]->Animations().push_back(MakeAnimation("wave", 0));
    boss->Parts().push_back(std::move(body));
    boss->Parts().push_back(MakePart("base", 2));
    // Animations 0 to 4 are taken by the settings above and number 6 gets transition -1, which
    // leaves 5 and 7 as attacks, the same two the attack row lists.
    for (int i = 0; i < 8; ++i) boss->Animations().push_back(MakeAnimation("a" + std::to_string(i), i == 6 ? -1 : 0));
    // Empty rectangles stand between and beside real ones because each is stored as a single zero
    // byte, and the reader must keep their places in the list.
    boss->ZoningRectangles() = {{Rectangle(1, 2, 3, 4), Rectangle(), Rectangle(5, 6, 7, 8)}, {Rectangle(), Rectangle()}};
    BossAttackTable row;
    row.HPThreshold = 100;
    // The lists are const behind shared pointers, so live copies of the boss can share them.
    row.AnimationID = std::make_shared<const std::vector<int32_t>>(std::vector<int32_t>{5, 7});
    row.AnimationChanceStart = std::make_shared<const std::vector<float>>(std::vector<float>{100, 40});
    row.AttackRepeat = std::make_shared<const std::vector<int32_t>>(std::vector<int32_t>{1, 2});
    row.PostAttackIdleRepeat = std::make_shared<const std::vector<int32_t>>(std::vector<int32_t>{0, 1});
    // A row with a threshold but no attacks must load as well, with empty lists.
    BossAttackTable empty;
    empty.HPThreshold = 30;
    boss->AttackTable() = {row, empty};
    boss->Sounds().emplace_back(SoundEvent(5), "hum");
    // The outer list has one entry per animation, eight here, and the inner one has one timeline
    // per weapon, here one.
    boss->FireSequences().assign(8, {BossSequence({0, 4}, {BossSequenceItemType::Start, BossSequenceItemType::Stop})});
    boss->SmashableSequences().assign(8, BossSequence());
    boss->AttachAll();
    boss->InitIds();
    return boss;
}

std::vector<uint8_t> Data(const std::vector<const Boss*>& bosses) { return WriteBossCatalogData(bosses); }

// Wraps the records in the catalog container and unwraps them again in memory, so a test can
// damage the record bytes without damaging the container around them.
void LoadData(BossCatalog& catalog, const std::vector<uint8_t>& data) {
    ReadCatalog(WriteCatalog(data), BossCatalog::FileName, [&](BinaryReader& r) { catalog.Load(r); });
}

// Two equal bosses make two records of equal length, so half of the bytes after the four-byte
// count is one record; the seek near the end uses this to find the end of the first one.
TEST(BossCatalogFile, RoundTripsWithItsSwappedFields) {
    auto a = SampleBoss(), b = SampleBoss();
    const std::vector<uint8_t> data = Data({a.get(), b.get()});
    BossCatalog catalog;
    LoadData(catalog, data);
    ASSERT_EQ(catalog.Count(), 2);
    EXPECT_EQ(catalog[1].CatalogID(), 1);
    const Boss& read = catalog[0];
    EXPECT_EQ(read.TimeBeforeBossUIAppears(), 1.5f);
    EXPECT_EQ(read.MusicStartTime(), 2.5f);
    EXPECT_EQ(read.OutroAnimation(), 1);
    EXPECT_EQ(read.StunAnimation(), 2);
    EXPECT_EQ(read.WallCollider().X, -1.5f);
    EXPECT_EQ(read.HpWarningSound(), SoundEvent(4));
    // Nested parts count too: body, arm, hand and base.
    EXPECT_EQ(read.PartsCount(), 4);
    EXPECT_EQ(read.ZoningRectangles(), a->ZoningRectangles());
    ASSERT_EQ(read.AttackTable().size(), 2u);
    EXPECT_EQ(*read.AttackTable()[0].AnimationChanceStart, (std::vector<float>{100, 40}));
    // The row without attacks comes back with a list that can be dereferenced and is empty.
    EXPECT_TRUE(read.AttackTable()[1].AnimationID->empty());
    EXPECT_EQ(read.FireSequences()[3][0].Frames(), (std::vector<int32_t>{0, 4}));
    std::vector<const Boss*> again{&catalog[0], &catalog[1]};
    // Comparing the bytes also covers the fields that have no check of their own above.
    EXPECT_EQ(Data(again), data);  // written back byte for byte

    // Pinned places: the alt music time before the alt boss-bar time, at the end of the record.
    BinaryReader tail(data, "t");
    // After them: the sound count, one sound "hum", the two sound events and the two offsets.
    tail.Seek(4 + (data.size() - 4) / 2 - (4 + 8 + 8 + 8) - 8);
    // SampleBoss sets 4.5 as the alt music time and 3.5 as the alt boss-bar time, so reading 4.5
    // first pins their order in the file.
    EXPECT_EQ(tail.ReadSingle(), 4.5f);
    EXPECT_EQ(tail.ReadSingle(), 3.5f);
}

TEST(BossCatalogFile, ZoningPresentBytesAndEmptyRows) {
    Boss boss;
    Boss::Settings s;
    boss.SetSettings(s);
    boss.ZoningRectangles() = {{Rectangle(), Rectangle(), Rectangle()}};
    boss.AttackTable() = {BossAttackTable{}};
    boss.InitIds();
    Boss bare;
    // The four bytes in front are the boss count. If the smallest record were set larger than what
    // a default boss writes, the sizes here would no longer match.
    EXPECT_EQ(Data({&bare}).size(), 4 + Boss::MinRecordBytes);  // the reader's smallest record is real
    const std::vector<uint8_t> data = Data({&boss});
    // An all-absent zone is its count and three zero bytes; an empty row is 20 bytes.
    EXPECT_EQ(data.size(), 4 + Boss::MinRecordBytes + 4 + 3 + 20);
    BossCatalog catalog;
    LoadData(catalog, data);
    // An absent rectangle loads as a default one, so the zone keeps its three entries.
    EXPECT_EQ(catalog[0].ZoningRectangles()[0], std::vector<Rectangle>(3));
}

TEST(BossCatalogFile, ATimelineWhoseListsDifferInLengthLoadsAsStored) {
    auto boss = SampleBoss();
    using T = BossSequenceItemType;
    // Three frames with one type, and below it no frames with two types: the two lists keep their
    // own lengths, and neither is cut or filled up to match the other.
    boss->FireSequences()[2][0] = BossSequence({0, 4, 9}, {T::Start});
    boss->FireSequences()[5][0] = BossSequence({}, {T::Start, T::Stop});
    const std::vector<uint8_t> data = Data({boss.get()});
    BossCatalog catalog;
    LoadData(catalog, data);
    EXPECT_EQ(catalog[0].FireSequences()[2][0].Frames(), (std::vector<int32_t>{0, 4, 9}));
    EXPECT_EQ(catalog[0].FireSequences()[5][0].Types(), (std::vector<T>{T::Start, T::Stop}));
    EXPECT_EQ(Data({&catalog[0]}), data);
}

TEST(BossCatalogFile, EmptyCatalogAndOutOfRangeIds) {
    BossCatalog catalog;
    LoadData(catalog, Data({}));
    EXPECT_EQ(catalog.Count(), 0);
    // Id 0 is already out of range in an empty catalog, and a negative id throws as well.
    EXPECT_THROW(catalog[0], std::out_of_range);
    EXPECT_THROW(catalog[-1], std::out_of_range);
}

// Every load replaces the whole catalog; a live copy keeps nothing of the templates it came from.
TEST(BossCatalogFile, LoadingAgainReplacesTheCatalog) {
    auto a = SampleBoss(), b = SampleBoss();
    BossCatalog catalog;
    LoadData(catalog, Data({a.get(), b.get()}));
    // The copy is taken from entry 1, which both of the following loads remove.
    auto live = catalog[1].Copy();
    LoadData(catalog, Data({a.get()}));
    EXPECT_EQ(catalog.Count(), 1);
    EXPECT_THROW(catalog[1], std::out_of_range);
    LoadData(catalog, Data({}));
    EXPECT_EQ(catalog.Count(), 0);
    EXPECT_EQ(live->CatalogID(), 1);
    EXPECT_EQ(live->Name(), "sample");
    // Walks the copy's own part tree after its template is gone; a pointer left into the template
    // would be followed here.
    live->Parts()[0]->UpdateTransformations({}, 0);
}

// A file of any number of bosses loads; an id it lacks is no boss.
TEST(BossCatalogFile, AFileOfAnyCountLoads) {
    auto boss = SampleBoss();
    const fs::path folder = fs::temp_directory_path() / ("qv-bosses-" + std::to_string(getpid()));
    fs::create_directories(folder);
    for (size_t count : {size_t(0), size_t(1), size_t(7), size_t(9)}) {
        // The same boss is written count times over, since only the number of records matters
        // here.
        const std::vector<const Boss*> bosses(count, boss.get());
        ASSERT_TRUE(WriteFileAtomic(folder / BossCatalog::FileName, WriteBossCatalog(bosses)));
        BossCatalog catalog(folder);
        catalog.Load();
        EXPECT_EQ(catalog.Count(), int32_t(count));
        EXPECT_EQ(EnemyCatalog("").CopyBoss(int32_t(count)), nullptr);
    }
    fs::remove_all(folder);
}

// The game's catalog looks each weapon's pattern up in the emitter catalog as it loads: a weapon firing past it
// fails the load, naming the file, instead of the boss's first shot in the middle of its fight. A weapon of a
// part is looked up as well; no weapon (any id below 0) and the last pattern are fine.
TEST(BossCatalogFile, AWeaponFiringPastTheEmitterCatalogFailsTheLoad) {
    BulletCatalog bullets("");
    BulletEmitterCatalog emitters("", bullets);
    // Three patterns make 0 to 2 the valid ids.
    emitters.SetModels(std::vector<EmitterModel>(3));
    const fs::path folder = fs::temp_directory_path() / ("qv-boss-emitters-" + std::to_string(getpid()));
    fs::create_directories(folder);
    const struct {
        const char* name;
        int32_t bossWeapon, partWeapon;
        bool loads;
    } cases[] = {
        {"the last pattern", 2, -1, true},
        {"no pattern", -1, -1, true},
        {"an id below 0, no pattern either", -5, -1, true},
        {"one past the catalog", 3, -1, false},
        {"a part's weapon past the catalog", 2, 7, false},
    };
    for (const auto& c : cases) {
        auto boss = SampleBoss();
        boss->Weapons()[0]->EmitterModelId = c.bossWeapon;
        // Part 1 is base, which has no weapon in the sample, so the one added here is the only
        // part weapon in the file.
        boss->Parts()[1]->Weapons().push_back(
            std::make_unique<BossWeapon>(c.partWeapon, Vector2(), 0, "part gun", boss->GetHitSource()));
        boss->InitIds();
        const std::vector<const Boss*> file{boss.get()};
        ASSERT_TRUE(WriteFileAtomic(folder / BossCatalog::FileName, WriteBossCatalog(file)));
        BossCatalog catalog(folder, emitters);
        if (c.loads) {
            EXPECT_NO_THROW(catalog.Load()) << c.name;
            EXPECT_EQ(catalog.Count(), 1) << c.name;
            continue;
        }
        // Caught by hand, not with EXPECT_THROW, because the message matters too: it has to name
        // the catalog file and the size of the emitter catalog.
        try {
            catalog.Load();
            ADD_FAILURE() << c.name << ": loaded";
        } catch (const CatalogError& e) {
            EXPECT_NE(std::string(e.what()).find("Content/BossCatalog"), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("past the emitter catalog of 3"), std::string::npos) << e.what();
        }
        // The failed load leaves the catalog empty even though the boss's record itself could be
        // read.
        EXPECT_EQ(catalog.Count(), 0) << c.name << ": nothing half loaded";
        // Built without an emitter catalog, a boss catalog has nothing to look the ids up in and
        // loads the same file.
        BossCatalog unchecked(folder);
        EXPECT_NO_THROW(unchecked.Load()) << c.name << ": the content build's own read-back takes the ids as they are";
    }
    fs::remove_all(folder);
}

// A boolean byte is false when 0 and true otherwise, as in every file of the game; it is written back as 1.
TEST(BossCatalogFile, AnyNonZeroBooleanByteReadsTrueAndIsWrittenAsOne) {
    Boss boss;
    boss.SetSettings(Boss::Settings{});
    boss.InitIds();
    std::vector<uint8_t> data = Data({&boss});
    // The two smash resistances follow the name (one length byte, empty), three int32s, the icon and the
    // eight int32 and float fields before them.
    const size_t smashResist = 4 + 1 + 4 + 4 + 16 + 4 * 7;
    // The offset comes to byte 57. Both flags must be 0 beforehand, so that the changes seen below
    // come from the byte patched in.
    ASSERT_EQ(data[smashResist], 0);
    ASSERT_EQ(data[smashResist + 1], 0);
    for (uint8_t byte : {uint8_t(1), uint8_t(0x3E), uint8_t(0xFF)}) {
        // Patches the first flag only; the second must stay false, which shows that the two are
        // read from separate bytes.
        data[smashResist] = byte;
        BossCatalog catalog;
        LoadData(catalog, data);
        EXPECT_TRUE(catalog[0].GetSettings().SmashResist) << int(byte);
        EXPECT_FALSE(catalog[0].GetSettings().AltSmashResist) << int(byte);
        const std::vector<uint8_t> again = Data({&catalog[0]});
        EXPECT_EQ(again[smashResist], 1) << int(byte);
        std::vector<uint8_t> expected = data;
        // The written bytes may differ from the patched ones only here: 0x3E and 0xFF turn into 1,
        // and 1 stays as it is.
        expected[smashResist] = 1;
        EXPECT_EQ(again, expected) << int(byte);
    }
}

TEST(BossCatalogFile, DamagedFilesAreCatalogErrors) {
    auto boss = SampleBoss();
    const std::vector<uint8_t> good = Data({boss.get()});
    struct Case { const char* name; std::vector<uint8_t> data; };
    std::vector<Case> cases;
    // Three bytes less leave the last four-byte field of the record incomplete.
    cases.push_back({"cut short", std::vector<uint8_t>(good.begin(), good.end() - 3)});
    std::vector<uint8_t> absurd = good;
    // The count is stored low byte first, so these four bytes read as 2147483647, far more bosses
    // than the data can hold.
    absurd[0] = 0xFF, absurd[1] = 0xFF, absurd[2] = 0xFF, absurd[3] = 0x7F;
    cases.push_back({"absurd boss count", absurd});
    std::vector<uint8_t> negative = good;
    // Setting the top byte turns the count of 1 into -2147483647.
    negative[3] = 0x80;
    cases.push_back({"negative boss count", negative});
    for (const Case& c : cases) {
        BossCatalog catalog;
        EXPECT_THROW(LoadData(catalog, c.data), CatalogError) << c.name;
        // A load that fails leaves no bosses behind.
        EXPECT_EQ(catalog.Count(), 0) << c.name;
    }
}

// Values each use checks for itself load as stored.
TEST(BossCatalogFile, ValuesTheUsesCheckLoadAsStored) {
    struct Case {
        const char* name;
        std::function<void(Boss&)> change;
    } cases[] = {
        {"an animation moving into place at speed 0",
         [](Boss& b) {
             b.Animations()[3].SetSettings(AnimationAlignmentType::DontMove, 0, 0, 0, false, AnimationFollowingType::None,
                                           0, 32);
         }},
        {"boss texture 7", [](Boss& b) { Boss::Settings s = b.GetSettings(); s.TextureId = 7; b.SetSettings(s); }},
        {"boss texture -1", [](Boss& b) { Boss::Settings s = b.GetSettings(); s.TextureId = -1; b.SetSettings(s); }},
        {"part texture 1000", [](Boss& b) { b.Parts()[1]->SetLook("base", 1000, Rectangle(0, 0, 16, 8), {}); }},
        {"timeline item of kind 3",
         [](Boss& b) { b.FireSequences()[1][0] = BossSequence({0, 4}, {BossSequenceItemType(3), BossSequenceItemType::Stop}); }},
        {"timeline item of kind -1", [](Boss& b) { b.FireSequences()[2][0] = BossSequence({0}, {BossSequenceItemType(-1)}); }},
        {"boss sound past the bank", [](Boss& b) { b.Sounds()[0] = BossSound(SoundEvent(100000), "hum"); }},
        {"hp-warning sound -4",
         [](Boss& b) { Boss::Settings s = b.GetSettings(); s.HpWarningSound = SoundEvent(-4); b.SetSettings(s); }},
        {"get-hit sound past the bank",
         [](Boss& b) { Boss::Settings s = b.GetSettings(); s.GetHitSound = SoundEvent::Count; b.SetSettings(s); }},
        {"a sound name of 70000 bytes", [](Boss& b) { b.Sounds()[0] = BossSound(SoundEvent(5), std::string(70000, 'h')); }},
        {"screen-shake force 3 and duration -1",
         [](Boss& b) {
             b.ParticleEmitters().push_back(std::make_unique<ParticleEmitter>(4, 0.5f, 2, Vector2(1, 1), 0.0f, 0.0f,
                                                                              Vector2(0, 1), ScreenShakeForce(3),
                                                                              ScreenShakeDuration(-1), "dust"));
         }},
        {"a first phase without life",
         [](Boss& b) { Boss::Settings s = b.GetSettings(); s.InitialHP = 0; b.SetSettings(s); }},
        {"a second phase of negative life",
         [](Boss& b) { Boss::Settings s = b.GetSettings(); s.AltInitialHP = -3; b.SetSettings(s); }},
        {"a weapon firing emitter -5",
         [](Boss& b) { b.Weapons().push_back(std::make_unique<BossWeapon>(-5, Vector2(), 0.0f, "dud", b.GetHitSource())); }},
    };
    // Each case changes a fresh sample, so no change carries over into the next one.
    for (const Case& c : cases) {
        auto boss = SampleBoss();
        c.change(*boss);
        // InitIds is not run again after the change. In the case that adds a weapon the boss then
        // has two weapons but still one fire timeline per animation, and that too must load as
        // stored.
        const std::vector<uint8_t> data = Data({boss.get()});
        BossCatalog catalog;
        ASSERT_NO_THROW(LoadData(catalog, data)) << c.name;
        ASSERT_EQ(catalog.Count(), 1) << c.name;
        EXPECT_EQ(Data({&catalog[0]}), data) << c.name;
    }
}

// The root has depth 0 and the loop hangs PartDepth more parts below it, each under the one
// before. The chain is therefore one level longer than PartDepth, and writing it already throws,
// before there is any file to read.
TEST(BossCatalogFile, PartsNestedTooDeepAreRefused) {
    Boss boss;
    boss.SetSettings(Boss::Settings{});
    auto root = MakePart("0");
    BossPart* at = root.get();
    for (int i = 1; i <= BossRecordLimits::PartDepth; ++i) {
        at->SubParts().push_back(MakePart(std::to_string(i)));
        // Each part lives on the heap and is owned by its parent, so this plain pointer stays
        // valid while the tree grows and when the root is moved into the boss.
        at = at->SubParts()[0].get();
    }
    boss.Parts().push_back(std::move(root));
    BinaryWriter w;
    BossRecordWriter out(w);
    EXPECT_THROW(boss.Visit(out, 0), FormatError);
}

// Ids follow a fixed order: the boss's own colliders come first, weak spots before attacks, then
// those of its parts. Parts are numbered parent first, each with its whole subtree before the next
// sibling.
TEST(BossModel, InitIdsOrderAndTheStablePrioritySort) {
    auto boss = SampleBoss();
    std::vector<std::string> colliders;
    for (BossCollider* c : boss->CollidersById()) colliders.push_back(c->Name);
    EXPECT_EQ(colliders, (std::vector<std::string>{"boss weak", "boss attack", "part weak 1", "part weak 2"}));
    std::vector<std::string> preOrder, drawn;
    for (BossPart* p : boss->PartsById()) preOrder.push_back(p->Name() + std::to_string(p->Depth()));
    // Drawing order sorts by ascending priority, and parts of equal priority keep their id order.
    for (BossPart* p : boss->PartsByDrawingOrder()) drawn.push_back(p->Name());
    EXPECT_EQ(preOrder, (std::vector<std::string>{"body0", "arm1", "hand2", "base0"}));
    // hand (1) and base (2) come before body and arm (5, kept in pre-order).
    EXPECT_EQ(drawn, (std::vector<std::string>{"hand", "base", "body", "arm"}));
    // The special animations 0 to 4 and animation 6 (transition -1) are never attacks.
    EXPECT_EQ(boss->AttackAnimationID(), (std::vector<int32_t>{5, 7}));
}

// A copy must point at itself: its weapons name the copy as their boss, and its collider list
// holds its own colliders. A pointer left to the original would make one fight change another
// boss.
TEST(BossModel, ALiveCopySharesOnlyTheAttackLists) {
    auto boss = test::FromCatalog(*SampleBoss(), 1);
    auto copy = boss->Copy();
    EXPECT_EQ(copy->WeaponsById()[0]->AttachedBoss(), copy.get());
    EXPECT_EQ(copy->WeaponsById()[0]->Source.Type, HitSourceType::Boss);
    EXPECT_EQ(copy->WeaponsById()[0]->Source.ID, 1);
    EXPECT_NE(copy->CollidersById()[0], boss->CollidersById()[0]);
    // Compares the pointers, not the contents: both bosses refer to the very same list.
    EXPECT_EQ(copy->AttackTable()[0].AnimationID, boss->AttackTable()[0].AnimationID);
    // Life, timelines and animations change during a fight, so the copy's are moved here while the
    // original must keep its 50 life and its rotation of 0.
    copy->SetHP(1);
    copy->FireSequences()[0][0].Update(1, 10, false);
    EXPECT_EQ(boss->HP(), 50);
    EXPECT_EQ(copy->PartsById().size(), boss->PartsById().size());
    copy->Animations()[0].Update(0.1f);
    EXPECT_EQ(boss->Animations()[0].Rotation(), 0);
}

TEST(BossModel, PositionAndLife) {
    auto boss = SampleBoss();
    boss->SetPosition({100, 50});
    EXPECT_EQ(boss->Position(), Vector2(100, 50));
    boss->SetHP(25);
    // Life is a share of the initial life: 25 of the sample's 50 is 0.5.
    EXPECT_FLOAT_EQ(boss->Life(), 0.5f);
}

TEST(BossCatalogFile, TheGameContentHoldsSevenBosses) {
    // Loaded without an emitter catalog, so the weapons' emitter ids are not checked here.
    BossCatalog catalog(QV_CONTENT_DIR);
    catalog.Load();
    ASSERT_EQ(catalog.Count(), 7);
    for (int32_t id = 0; id < catalog.Count(); ++id) {
        const Boss& b = catalog[id];
        EXPECT_EQ(b.CatalogID(), id);
        // AttackAnimationID leaves out the special animations and those with transition -1, so two
        // or more real attacks must remain for each boss.
        EXPECT_GE(b.AttackAnimationID().size(), 2u) << b.Name();
        EXPECT_FALSE(b.Sounds().empty()) << b.Name();
        EXPECT_FALSE(b.WeaponsById().empty()) << b.Name();
        // For each animation the timelines run parallel to the weapons, and below to the colliders
        // and sounds, matched by position; unequal counts would leave an entry without its
        // timeline.
        for (const auto& timelines : b.FireSequences()) EXPECT_EQ(timelines.size(), b.WeaponsById().size());
        for (const auto& timelines : b.ColliderSequences()) EXPECT_EQ(timelines.size(), b.CollidersById().size());
        for (const auto& timelines : b.SoundSequences()) EXPECT_EQ(timelines.size(), b.Sounds().size());
    }
    EXPECT_NE(catalog[0].Name(), catalog[1].Name());
}

}  // namespace
}  // namespace qv
