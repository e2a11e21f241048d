#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sys/stat.h>

#include "platform/BinaryIO.h"
#include "platform/FileSystem.h"
#include "state/StorageWarning.h"
#include "tuning/GameSettings.h"
#include "support/MessageBoxes.h"
#include "support/OddFiles.h"
#include "SaveFixtures.h"
#include "StateFakes.h"

using namespace qv;
using namespace qv::test;
namespace fs = std::filesystem;

namespace {

constexpr size_t BestiaryEntries = 3;

// A state wired to a temporary save folder, with three entries in each bestiary group, resuming runs.
struct SaveRig : StateRig {
    TempSaveFolder Folder;
    SaveRig() {
        SaveFolder = Folder.Path;
        Catalogs.Small = Catalogs.Medium = Catalogs.Large = Catalogs.Bosses = {0, 1, 2};
        Preferences.SetReplayIntro(ReplayIntroType::Never);
        State->InitBestiary();
    }
    GameStates& Load(const SaveImage& image, int version) {
        Folder.Write(WriteSaveImage(image, version));
        State->WipeSave();
        State->LoadStates();
        return *State;
    }
};

SaveImage ReadBack(const std::vector<uint8_t>& bytes) { return ReadSaveImage(bytes, "test", nullptr); }

void PutInt32(std::vector<uint8_t>& bytes, size_t at, int32_t v) { std::memcpy(&bytes[at], &v, 4); }

// Offsets in a file of the current layout with three entries per bestiary list.
constexpr size_t BestiaryCountAt = 77;
constexpr size_t AchievementCountAt = BestiaryCountAt + 4 * (4 + 4 * BestiaryEntries) + 119;
constexpr size_t SnapshotAt = AchievementCountAt + (4 + 42) + (4 + 10) + 1 + 1;

}  // namespace

// ---- Layout ----

TEST(SaveFile, FreshStateHasTheFixedSizeAndReadsBackTheSame) {
    SaveRig rig;
    rig->SaveStates(false, false);
    std::vector<uint8_t> file = rig.Folder.Read();
    size_t bestiary = 4 * 4 * BestiaryEntries;
    ASSERT_EQ(file.size(), 295 + bestiary + 4);  // the layout of 28, then the blessing's high bits
    EXPECT_EQ(file[0], 29);
    EXPECT_EQ(WriteSaveImage(ReadBack(file), 28).size(), 295 + bestiary);
    EXPECT_EQ(WriteSaveImage(ReadBack(file), 29), file);
}

TEST(SaveFile, EveryItemSurvivesAWriteAndARead) {
    SaveRig rig;
    GameStates& s = rig.Load(MakeFullImage(BestiaryEntries), SaveFormatVersion);
    EXPECT_FALSE(s.IsOutdated());
    EXPECT_EQ(s.PlayerSkillPoints(), 42);
    EXPECT_EQ(s.UnlockedSkillBranches(), 7);
    EXPECT_EQ(s.TotalAttempts(), 12);
    EXPECT_EQ(s.StatsTotalTime(), 9000.25);
    EXPECT_EQ(s.BestiaryMediumEnemies()[2], BestiaryState::Full);
    EXPECT_EQ(s.PostGameDifficulty(), PostGameOptionType::EvenMoreEnabled);
    EXPECT_EQ(s.World1Difficulty(), -4);
    EXPECT_EQ(s.StelaFound(), 3);
    EXPECT_TRUE(s.HasReadWeaponMod(PlayerWeaponMod::Phasing));
    EXPECT_EQ(s.PersistantBlessing(), UpgradeType::Vampire);
    ASSERT_TRUE(s.HasRunState());
    EXPECT_EQ(s.GetRunState().Seed, 987654);

    // What the state writes again is what it read, item for item.
    std::vector<uint8_t> first = rig.Folder.Read();
    s.SaveStates(true, false);
    EXPECT_EQ(rig.Folder.Read(), first);
}

// The blessing is a 64-bit set; only the low word had a place in the file before 29.
TEST(SaveFile, BlessingKeepsItsHighBitsFromVersion29) {
    SaveImage image;
    image.PersistantUpgradeHigh = uint32_t(uint64_t(UpgradeType::BloodBullet) >> 32);
    struct Case { int Version; UpgradeType Expected; };
    for (Case c : {Case{29, UpgradeType::BloodBullet}, Case{28, UpgradeType::None}}) {
        SaveRig rig;
        EXPECT_EQ(rig.Load(image, c.Version).PersistantBlessing(), c.Expected) << "version " << c.Version;
    }
    image.PersistantUpgradeHigh = 0;
    image.PersistantUpgradeLow = uint32_t(UpgradeType::Rolling);  // bit 31, the last of the low word
    SaveRig rig;
    EXPECT_EQ(rig.Load(image, 28).PersistantBlessing(), UpgradeType::Rolling);
}

// A reader of 28 stops before the trailing word; one of 30 reads like 29 and ignores what follows.
TEST(SaveFile, NeighbourVersionsReadTheSameItems) {
    std::vector<uint8_t> file = WriteSaveImage(MakeFullImage(), 29);
    std::vector<uint8_t> as28 = file;
    as28[0] = 28;
    SaveImage read28 = ReadBack(as28);
    EXPECT_EQ(read28.PersistantUpgradeHigh, 0u);
    EXPECT_EQ(read28.SinkRequirement, 88);
    EXPECT_EQ(read28.HasReadDifficultyNotice, true);

    std::vector<uint8_t> as30 = file;
    as30[0] = 30;
    as30.insert(as30.end(), {1, 2, 3, 4, 5});
    SaveImage read30 = ReadBack(as30);
    EXPECT_EQ(read30.Version, 29);
    EXPECT_EQ(WriteSaveImage(read30, 29), file);
}

// A newer game's file is read as far as this version knows it, and stays as it is until this version first
// saves over it: just before, it is copied aside whole, so what only the newer version held is not lost. The
// player is told once, when it is read.
TEST(SaveFile, ANewerVersionsFileIsKeptAsideBeforeTheFirstSaveOverIt) {
    for (int version : {30, 31, 99, 255}) {
        SCOPED_TRACE("version " + std::to_string(version));
        std::vector<uint8_t> file = WriteSaveImage(MakeFullImage(), SaveFormatVersion);
        file[0] = uint8_t(version);
        file.insert(file.end(), {'n', 'e', 'w', 'e', 'r'});
        SaveRig rig;
        const fs::path aside = rig.Folder.File("0.sav.newer");
        qv::testing::ScopedBoxes boxes;
        ::testing::internal::CaptureStderr();
        rig.Folder.Write(file);
        rig->WipeSave();
        rig->LoadStates();
        EXPECT_EQ(::testing::internal::GetCapturedStderr(),
                  "Save file " + rig.Folder.File().string() + " was written by a newer version (format " +
                      std::to_string(version) + "); read as far as this version knows, it is copied as " +
                      aside.string() + " before it is first saved over\n");
        EXPECT_EQ(rig->PlayerSkillPoints(), 42);
        EXPECT_EQ(rig->GetRunState().Seed, 987654);
        ASSERT_EQ(boxes.Shown.size(), 1u);
        const std::string& said = boxes.Shown[0].Message;
        EXPECT_NE(said.find("written by a newer version of the game (format " + std::to_string(version) + ")"),
                  std::string::npos) << said;
        EXPECT_NE(said.find("copied as " + aside.string()), std::string::npos) << said;
        EXPECT_EQ(boxes.Shown[0].Kind, MessageBoxKind::Warning);
        EXPECT_EQ(rig.Folder.Read(), file) << "nothing is written while the game only reads";
        EXPECT_FALSE(fs::exists(aside));

        ::testing::internal::CaptureStderr();
        EXPECT_TRUE(rig->SaveStates(true, false));
        EXPECT_TRUE(rig->SaveStates(true, false));
        ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(rig.Folder.Read(aside.filename().string()), file);
        EXPECT_FALSE(fs::exists(rig.Folder.File("0.sav.newer.1"))) << "one copy, before the first save only";
        EXPECT_EQ(rig.Folder.Read()[0], SaveFormatVersion);
        EXPECT_EQ(boxes.Shown.size(), 1u);
    }
}

// ---- Older versions ----

TEST(SaveFile, Version0RefundsTheOldSkillTree) {
    SaveImage image;
    image.UnlockedSkillBranches = 2;
    image.PlayerSkillPoints = 9;
    image.Skills = 0b11111u | 1u << 31;  // bits of the first tree, unknown today
    image.HasReachedTheHub = true;
    SaveRig rig;
    GameStates& s = rig.Load(image, 0);
    EXPECT_TRUE(s.IsOutdated());
    EXPECT_EQ(s.PlayerSkillPoints(), 11);  // 9 + 6 refunded, capped
    EXPECT_EQ(s.Skills(), SkillType::None);
    EXPECT_EQ(s.EnabledSkills(), SkillType::None);
    EXPECT_EQ(s.UnlockedSkillBranches(), 6);
    EXPECT_FALSE(s.HasReachedHub());
    EXPECT_FALSE(s.HasAcquiredCucumber());
    EXPECT_EQ(s.PostGameWorld6(), PostGameOptionType::Enabled);
    EXPECT_GE(s.SinkRequirement(), 30);
    EXPECT_LT(s.SinkRequirement(), 120);
    EXPECT_EQ(s.AcquiredAchievements(), std::vector<uint8_t>(42, 0));
    EXPECT_FALSE(s.HasRunStateWithoutOption());
}

// Starting afresh from an outdated save keeps the file as it was: a fault of the migration must not be what
// the backup holds. Once the new version is written, a later backup is of that version.
TEST(SaveFile, TheBackupOfAnOutdatedSaveKeepsItsOriginalBytes) {
    for (int version : {0, 8, 19}) {
        SaveRig rig;
        rig.Load(MakeFullImage(), version);
        const std::vector<uint8_t> original = rig.Folder.Read();
        ASSERT_TRUE(rig->IsOutdated());
        ASSERT_TRUE(rig->SaveStates(false, true));
        EXPECT_EQ(rig.Folder.Read("0.sav.bak"), original) << "version " << version;
        ASSERT_TRUE(rig->SaveStates(false, false));
        ASSERT_TRUE(rig->SaveStates(false, true));
        EXPECT_EQ(rig.Folder.Read("0.sav.bak"), rig.Folder.Read()) << "version " << version;
    }
}

// Numbers the game could never have written are brought back into range as the file is read; the rest stands.
TEST(SaveFile, OutOfRangeNumbersAreClampedAtLoad) {
    struct Case {
        const char* What;
        void (*Damage)(SaveImage&);
        bool (*Holds)(const GameStates&);
    };
    const Case cases[] = {
        {"skill points at the top", [](SaveImage& s) { s.PlayerSkillPoints = 0x7FFFFFFF; },
         [](const GameStates& s) { return s.PlayerSkillPoints() == GameSettings::MaxMoney; }},
        {"negative skill points", [](SaveImage& s) { s.PlayerSkillPoints = -3; },
         [](const GameStates& s) { return s.PlayerSkillPoints() == 0; }},
        {"a NaN play time", [](SaveImage& s) { s.StatsPlayTime = std::nan(""); },
         [](const GameStates& s) { return s.StatsPlayTime() == 0.0; }},
        {"an infinite total time", [](SaveImage& s) { s.StatsTotalTime = HUGE_VAL; },
         [](const GameStates& s) { return s.StatsTotalTime() == 0.0; }},
        {"a negative play time", [](SaveImage& s) { s.StatsPlayTime = -5.0; },
         [](const GameStates& s) { return s.StatsPlayTime() == 0.0; }},
        // One more game over must count on, not wrap to a negative count that never reaches help again.
        {"games since help at the top", [](SaveImage& s) { s.GamesSinceLastHelp = 0x7FFFFFFF; },
         [](const GameStates& s) { return s.GamesSinceLastHelp() >= 3 && s.GamesSinceLastHelp() < 0x7FFFFFFF; }},
        {"games since help below just-helped", [](SaveImage& s) { s.GamesSinceLastHelp = -50; },
         [](const GameStates& s) { return s.GamesSinceLastHelp() == -1; }},
        {"attempts at the top", [](SaveImage& s) { s.StatsAttempts = 0xFFFFFFFF; },
         [](const GameStates& s) { return s.TotalAttempts() > 1 && s.TotalAttempts() < 0x7FFFFFFF; }},
        {"sink requirement above the largest draw", [](SaveImage& s) { s.SinkRequirement = 0x7FFFFFFF; },
         [](const GameStates& s) { return s.SinkRequirement() == GameSettings::MaxSinkRequirement; }},
        {"negative sink requirement", [](SaveImage& s) { s.SinkRequirement = -4; },
         [](const GameStates& s) { return s.SinkRequirement() == GameSettings::MinSinkRequirement; }},
        {"sink value above its requirement", [](SaveImage& s) { s.CurrentSinkValue = 5000; },
         [](const GameStates& s) { return s.CurrentSinkValue() == 88; }},
        {"negative sink value", [](SaveImage& s) { s.CurrentSinkValue = -7; },
         [](const GameStates& s) { return s.CurrentSinkValue() == 0; }},
        {"more stelas talked about than there are", [](SaveImage& s) { s.StelaTalked = 1000; },
         [](const GameStates& s) { return s.StelaTalked() == 5; }},
        {"negative stelas talked about", [](SaveImage& s) { s.StelaTalked = -2; },
         [](const GameStates& s) { return s.StelaTalked() == 0; }},
    };
    for (const Case& c : cases) {
        SaveImage image = MakeFullImage(BestiaryEntries);
        c.Damage(image);
        SaveRig rig;
        GameStates& s = rig.Load(image, SaveFormatVersion);
        EXPECT_TRUE(c.Holds(s)) << c.What;
        EXPECT_EQ(s.World5Difficulty(), -2) << c.What << ": the rest of the save is read";
        EXPECT_FALSE(fs::exists(rig.Folder.File("0.sav.damaged"))) << c.What;
    }
}

TEST(SaveFile, OutdatedUpToVersion19) {
    for (int version : {0, 1, 8, 14, 19, 20, 23, 26, 27, 28, 29, 30}) {
        SaveRig rig;
        SaveImage image = MakeFullImage();
        EXPECT_EQ(rig.Load(image, version).IsOutdated(), version <= 19) << "version " << version;
        EXPECT_FALSE(fs::exists(rig.Folder.File("0.sav.damaged"))) << "version " << version;
    }
}

// Each migration at its version boundary: the last version that needs it, then the first that does not.
TEST(SaveFile, MigrationsApplyBelowTheirVersionOnly) {
    SaveImage image = MakeFullImage();
    image.UnlockedSkillBranches = 3;
    image.HasFirstTalkedToHelp = true;
    image.HasFirstTalkedToHelpStart = false;

    SaveRig v8;
    v8.Load(image, 8);
    EXPECT_EQ(v8->EnabledSkills(), v8->Skills()) << "before 9 every owned skill is switched on";
    EXPECT_TRUE(v8->HasGroundPound());
    SaveRig v9;
    EXPECT_EQ(v9.Load(image, 9).EnabledSkills() & SkillType::GroundPound, SkillType::None);

    SaveRig v13;
    EXPECT_TRUE(v13.Load(image, 13).HasRoundTripSlap());
    EXPECT_FALSE(Any(v13->Skills() & SkillType::ChainDash));
    SaveRig v14;
    EXPECT_TRUE(Any(v14.Load(image, 14).Skills() & SkillType::ChainDash));
    EXPECT_FALSE(Any(v14->Skills() & SkillType::RoundTripSlap));

    SaveRig v20, v21;
    EXPECT_EQ(v20.Load(image, 20).UnlockedSkillBranches(), 6);
    EXPECT_EQ(v21.Load(image, 21).UnlockedSkillBranches(), 3);
    EXPECT_TRUE(v21->HasFirstTalkedToHelpStart()) << "before 22 the help start copies the first help talk";
    SaveRig v22;
    EXPECT_FALSE(v22.Load(image, 22).HasFirstTalkedToHelpStart());

    SaveRig v23;
    EXPECT_EQ(v23.Load(image, 23).SinkRequirement(), 88);
    EXPECT_FALSE(v23->HasReadWeaponMod(PlayerWeaponMod::Phasing)) << "weapon mods read are new in 24";
    SaveRig v24;
    EXPECT_TRUE(v24.Load(image, 24).HasReadWeaponMod(PlayerWeaponMod::Phasing));

    SaveRig v25, v26;
    EXPECT_FALSE(v25.Load(image, 25).HasRunStateWithoutOption());
    EXPECT_TRUE(v26.Load(image, 26).HasRunStateWithoutOption());
    EXPECT_EQ(v26->World3Difficulty(), 0) << "world difficulties are new in 27";
    SaveRig v27;
    EXPECT_EQ(v27.Load(image, 27).World4Difficulty(), 1);
}

// The sink of a file before 23 is drawn anew from the shared source, as a wipe draws it.
TEST(SaveFile, SinkBefore23IsDrawnFromTheSharedSource) {
    SaveRig loaded, wiped;
    loaded.Folder.Write(WriteSaveImage(MakeFullImage(), 22));
    loaded->WipeSave();
    loaded->LoadStates();
    wiped->WipeSave();
    wiped->WipeSave();
    EXPECT_EQ(loaded->SinkRequirement(), wiped->SinkRequirement());
    EXPECT_EQ(loaded->CurrentSinkValue(), 0);
}

TEST(SaveFile, FirstEnemiesAreFullyKnownOnceTheGameStarted) {
    SaveImage image = MakeFullImage();
    image.BestiarySmall.assign(20, 0);
    image.BestiaryMedium.assign(20, 1);
    struct Case { int Version; bool Started; BestiaryState Expected; };
    for (Case c : {Case{8, true, BestiaryState::Full}, Case{7, true, BestiaryState::None},
                   Case{29, false, BestiaryState::None}}) {
        SaveRig rig;
        rig.Catalogs.Small = rig.Catalogs.Medium = std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
        rig->InitBestiary();
        image.HasStartedGame = c.Started;
        GameStates& s = rig.Load(image, c.Version);
        for (int id : {14, 15, 16}) EXPECT_EQ(s.BestiarySmallEnemies()[size_t(id)], c.Expected) << c.Version;
        EXPECT_EQ(s.BestiaryMediumEnemies()[8], c.Started && c.Version >= 8 ? BestiaryState::Full
                                                : c.Version >= 8         ? BestiaryState::Partial
                                                                         : BestiaryState::None);
    }
}

// A list longer than its array loses the extra values and the items after it stay in place; a shorter
// one leaves the last entries alone.
TEST(SaveFile, ListsLongerOrShorterThanTheirArrays) {
    SaveImage image = MakeFullImage();
    image.BestiarySmall = {2, 2, 2, 2, 2, 2};
    image.BestiaryMedium = {2};
    SaveRig rig;
    GameStates& s = rig.Load(image, SaveFormatVersion);
    EXPECT_EQ(s.BestiarySmallEnemies(), std::vector<BestiaryState>(3, BestiaryState::Full));
    EXPECT_EQ(s.BestiaryMediumEnemies(),
              (std::vector<BestiaryState>{BestiaryState::Full, BestiaryState::None, BestiaryState::None}));
    EXPECT_EQ(s.SinkRequirement(), 88);
}

// ---- The suspended run ----

TEST(SaveFile, RunIsWrittenOnlyWhenItCanBeResumed) {
    SaveRig rig;
    rig.Load(MakeFullImage(), SaveFormatVersion);
    ASSERT_TRUE(rig->HasRunState());

    rig.Preferences.SetReplayIntro(ReplayIntroType::Once);
    rig->SaveStates(true, false);
    EXPECT_TRUE(rig->HasRunStateWithoutOption()) << "kept in memory";
    EXPECT_FALSE(ReadBack(rig.Folder.Read()).HasRunState) << "but not written";

    rig.Preferences.SetReplayIntro(ReplayIntroType::Never);
    rig->SaveStates(true, false);
    EXPECT_TRUE(ReadBack(rig.Folder.Read()).HasRunState);

    rig->SaveStates(false, true);  // the outdated prompt's backup drops the run first
    EXPECT_FALSE(rig->HasRunStateWithoutOption());
    EXPECT_FALSE(ReadBack(rig.Folder.Read("0.sav.bak")).HasRunState);
    EXPECT_TRUE(ReadBack(rig.Folder.Read()).HasRunState) << "the backup does not touch 0.sav";
}

TEST(SaveFile, QuittingInAnUnclearedRoomChargesOneHPDownTo1) {
    struct Case { int32_t HP, Expected; };
    for (Case c : {Case{5, 4}, Case{1, 1}}) {
        SaveImage image = MakeFullImage();
        image.Run.PlayerHP = c.HP;
        SaveRig rig;
        rig.Load(image, SaveFormatVersion);
        rig->RemoveRunStateHP();
        EXPECT_EQ(rig->GetRunState().PlayerHP, c.Expected);
        rig->SetRunStateRestored();
        EXPECT_FALSE(rig->HasRunStateWithoutOption());
    }
}

// A snapshot that reads well but names what the game does not have is dropped; the rest of the save stands.
// A run the game cannot rebuild is not resumed, but the progress stands; the file holding the run is kept aside
// (the next save writes the progress without it) and the player is told why Continue starts a new run.
TEST(SaveFile, UnusableRunIsSetAsideAndTheProgressKept) {
    struct Case {
        const char* What;
        void (*Damage)(SaveImage&);
        std::vector<int32_t> RoomIds;  // the catalog's rooms; empty: every room of the level
        const char* Reason;
    };
    const Case cases[] = {
        {"unknown weapon", [](SaveImage& s) { s.Run.PlayerWeapon = DropWeaponType(999); }, {}, "unknown weapon"},
        {"unknown room", [](SaveImage&) {}, {10, 11, 12}, "unknown room"},  // the level holds rooms 10 to 14
        {"a position that is no number", [](SaveImage& s) { s.Run.PlayerPosition.X = std::nanf(""); }, {},
         "not a number"},
        {"a player far off the room", [](SaveImage& s) { s.Run.PlayerPosition = {1e30f, 120.0f}; }, {},
         "outside the room"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        SaveImage image = MakeFullImage();
        c.Damage(image);
        const std::vector<uint8_t> file = WriteSaveImage(image, SaveFormatVersion);
        SaveRig rig;
        if (!c.RoomIds.empty()) rig.Catalogs.RoomIds = c.RoomIds;
        qv::testing::ScopedBoxes boxes;
        rig.Folder.Write(file);
        rig->WipeSave();
        rig->LoadStates();
        EXPECT_FALSE(rig->HasRunStateWithoutOption());
        EXPECT_EQ(rig->PlayerSkillPoints(), 42);
        EXPECT_EQ(rig->World5Difficulty(), -2) << "the items after the snapshot are read";
        ASSERT_TRUE(fs::exists(rig.Folder.File("0.sav.damaged")));
        EXPECT_EQ(rig.Folder.Read("0.sav.damaged"), file);
        EXPECT_EQ(rig.Folder.Read(), file) << "the save itself stays until the next save";
        ASSERT_EQ(boxes.Shown.size(), 1u);
        const std::string& said = boxes.Shown[0].Message;
        EXPECT_NE(said.find(c.Reason), std::string::npos) << said;
        EXPECT_NE(said.find("progress is kept"), std::string::npos) << said;
        EXPECT_NE(said.find("kept as " + rig.Folder.File("0.sav.damaged").string()), std::string::npos) << said;
    }
    // A run that is over (no grids, no health) is simply not offered: nothing to keep, nothing to say.
    SaveImage noGrids = MakeFullImage();
    noGrids.Run.Level = nullptr;
    SaveRig rig;
    qv::testing::ScopedBoxes boxes;
    EXPECT_FALSE(rig.Load(noGrids, SaveFormatVersion).HasRunStateWithoutOption());
    EXPECT_EQ(rig->PlayerSkillPoints(), 42);
    EXPECT_FALSE(fs::exists(rig.Folder.File("0.sav.damaged")));
    EXPECT_TRUE(boxes.Shown.empty());
}

// Run values that read well but that the game never reaches are brought back into reach; the run resumes.
TEST(SaveFile, OutOfRangeRunValuesAreClampedAtLoad) {
    struct Case {
        const char* What;
        void (*Damage)(RunState&);
        bool (*Holds)(const RunState&);
    };
    const Case cases[] = {
        {"health at the top", [](RunState& r) { r.PlayerHP = 0x7FFFFFFF; },
         [](const RunState& r) { return r.PlayerHP == r.PlayerMaxHP; }},
        {"no max health", [](RunState& r) { r.PlayerMaxHP = 0; },
         [](const RunState& r) { return r.PlayerMaxHP >= 1 && r.PlayerHP >= 1 && r.PlayerHP <= r.PlayerMaxHP; }},
        {"max health beyond the cap", [](RunState& r) { r.PlayerMaxHP = 5000; },
         [](const RunState& r) { return r.PlayerMaxHP == GameSettings::MaxHP; }},
        {"money beyond the bank", [](RunState& r) { r.PlayerMoney = 0x7FFFFFFF; },
         [](const RunState& r) { return r.PlayerMoney == GameSettings::MaxMoney; }},
        {"negative money", [](RunState& r) { r.PlayerPendingMoney = -100; },
         [](const RunState& r) { return r.PlayerPendingMoney == 0; }},
        {"combo beyond any multiplier", [](RunState& r) { r.PlayerHighCombo = 1'000'000; },
         [](const RunState& r) { return r.PlayerHighCombo * 10 + r.PlayerLowCombo <= GameSettings::UltraComboMax; }},
        {"combo tenths beyond a whole", [](RunState& r) { r.PlayerLowCombo = 77; },
         [](const RunState& r) { return r.PlayerLowCombo >= 0 && r.PlayerLowCombo <= 9; }},
        {"a NaN special gauge", [](RunState& r) { r.PlayerSpecialProgress = std::nanf(""); },
         [](const RunState& r) { return r.PlayerSpecialProgress == 0.0f; }},
        {"an overfull special gauge", [](RunState& r) { r.PlayerSpecialProgress = 1e30f; },
         [](const RunState& r) { return r.PlayerSpecialProgress == GameStates::_playerSpecialFull; }},
        {"a NaN game time", [](RunState& r) { r.CurrentGameTime = std::nanf(""); },
         [](const RunState& r) { return r.CurrentGameTime == 0.0f; }},
        {"an infinite level time", [](RunState& r) { r.CurrentTilesetTime = HUGE_VALF; },
         [](const RunState& r) { return r.CurrentTilesetTime == 0.0f; }},
        {"a player a step past the room's edge", [](RunState& r) { r.PlayerPosition = {340.0f, -5.0f}; },
         [](const RunState& r) {
             return r.PlayerPosition.X == RunState::RoomPixelsWide && r.PlayerPosition.Y == 0.0f;
         }},
    };
    for (const Case& c : cases) {
        SaveImage image = MakeFullImage();
        c.Damage(image.Run);
        SaveRig rig;
        GameStates& s = rig.Load(image, SaveFormatVersion);
        ASSERT_TRUE(s.HasRunStateWithoutOption()) << c.What;
        EXPECT_TRUE(c.Holds(s.GetRunState())) << c.What;
        EXPECT_FALSE(fs::exists(rig.Folder.File("0.sav.damaged"))) << c.What;
    }
}

// ---- Damaged files ----

namespace {

// The state a damaged file must leave: nothing of MakeFullImage taken.
void ExpectUntouched(GameStates& s, const std::string& what) {
    EXPECT_EQ(s.PlayerSkillPoints(), 0) << what;
    EXPECT_EQ(s.UnlockedSkillBranches(), 6) << what;
    EXPECT_FALSE(s.HasStartedGame()) << what;
    EXPECT_FALSE(s.IsOutdated()) << what;
    EXPECT_EQ(s.TotalAttempts(), 0) << what;
    EXPECT_EQ(s.BestiarySmallEnemies()[0], BestiaryState::None) << what;
    EXPECT_EQ(s.PostGameDifficulty(), PostGameOptionType::Disabled) << what;
    EXPECT_FALSE(s.HasRunStateWithoutOption()) << what;
    EXPECT_EQ(s.World1Difficulty(), 0) << what;
    EXPECT_EQ(s.PersistantBlessing(), UpgradeType::None) << what;
}

void ExpectKeptAside(SaveRig& rig, const std::vector<uint8_t>& bytes, const std::string& what) {
    rig.Folder.Write(bytes);
    rig->WipeSave();
    rig->LoadStates();
    ExpectUntouched(*rig, what);
    EXPECT_FALSE(fs::exists(rig.Folder.File())) << what;
    ASSERT_TRUE(fs::exists(rig.Folder.File("0.sav.damaged"))) << what;
    EXPECT_EQ(rig.Folder.Read("0.sav.damaged"), bytes) << what;
    fs::remove(rig.Folder.File("0.sav.damaged"));
}

}  // namespace

TEST(SaveFileDamage, CutShortAtEveryByte) {
    std::vector<uint8_t> file = WriteSaveImage(MakeFullImage(BestiaryEntries), SaveFormatVersion);
    SaveRig rig;
    for (size_t length = 0; length < file.size(); ++length)
        ExpectKeptAside(rig, std::vector<uint8_t>(file.begin(), file.begin() + std::ptrdiff_t(length)),
                        "cut at " + std::to_string(length));
}

TEST(SaveFileDamage, AbsurdCountsAndValues) {
    struct Case { const char* What; size_t At; int32_t Value; };
    const Case cases[] = {
        {"bestiary count too large", BestiaryCountAt, 0x7FFFFFFF},
        {"negative bestiary count", BestiaryCountAt, -1},
        {"achievement count too large", AchievementCountAt, 1 << 30},
        {"bestiary state", BestiaryCountAt + 4, 3},
        {"skill branches", 1, 99},
        {"grid wider than a level", SnapshotAt + 16, 81},
        {"grid of a billion cells", SnapshotAt + 16, 40000},
        {"slot count of the shop's drops", SnapshotAt + 24 + 2 * 14, -5},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> file = WriteSaveImage(MakeFullImage(BestiaryEntries), SaveFormatVersion);
        PutInt32(file, c.At, c.Value);
        SaveRig rig;
        ExpectKeptAside(rig, file, c.What);
    }
}

TEST(SaveFileDamage, FlippedBitsNeverCrash) {
    std::vector<uint8_t> file = WriteSaveImage(MakeFullImage(BestiaryEntries), SaveFormatVersion);
    SaveRig rig;
    for (size_t at = 0; at < file.size(); ++at) {
        for (uint8_t bit : {uint8_t(0x01), uint8_t(0x80)}) {
            std::vector<uint8_t> flipped = file;
            flipped[at] ^= bit;
            rig.Folder.Write(flipped);
            rig->WipeSave();
            rig->LoadStates();
            // Read whole, moved aside whole, or read without the run it holds and copied aside whole: never a
            // half-read state.
            bool aside = fs::exists(rig.Folder.File("0.sav.damaged"));
            bool kept = fs::exists(rig.Folder.File());
            EXPECT_TRUE(aside || kept) << "byte " << at;
            if (aside) { EXPECT_EQ(rig.Folder.Read("0.sav.damaged"), flipped) << "byte " << at; }
            if (aside && kept) EXPECT_FALSE(rig->HasRunStateWithoutOption()) << "byte " << at;
            else if (aside) ExpectUntouched(*rig, "byte " + std::to_string(at));
            fs::remove(rig.Folder.File("0.sav.damaged"));
        }
    }
}

// The game never writes a file of zeros (its version byte is never 0): that is a power cut's leftover, not an
// old save to be offered a fresh start.
TEST(SaveFileDamage, ZeroFilledFilesAreDamaged) {
    SaveRig rig;
    for (size_t length : {size_t(1), size_t(14), size_t(331), size_t(4096)})
        ExpectKeptAside(rig, std::vector<uint8_t>(length, 0), std::to_string(length) + " zeros");
}

TEST(SaveFileDamage, EarlierDamagedFileIsNeverReplaced) {
    SaveRig rig;
    rig.Folder.Write({1, 2, 3}, "0.sav.damaged");
    rig.Folder.Write({29, 0});
    rig->LoadStates();
    EXPECT_EQ(rig.Folder.Read("0.sav.damaged"), (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_EQ(rig.Folder.Read("0.sav.damaged.1"), (std::vector<uint8_t>{29, 0}));
}

TEST(SaveFileDamage, ThePlayerIsToldWhereTheDamagedSaveWent) {
    SaveRig rig;
    qv::testing::ScopedBoxes boxes;
    rig.Folder.Write({29, 0});
    rig->LoadStates();
    ASSERT_EQ(boxes.Shown.size(), 1u);
    const std::string& said = boxes.Shown[0].Message;
    EXPECT_NE(said.find("kept as " + rig.Folder.File("0.sav.damaged").string()), std::string::npos) << said;
    EXPECT_NE(said.find("not deleted"), std::string::npos) << said;
    EXPECT_EQ(boxes.Shown[0].Kind, MessageBoxKind::Warning);

    rig.Folder.Write(WriteSaveImage(MakeFullImage(BestiaryEntries), SaveFormatVersion));
    rig->LoadStates();
    EXPECT_EQ(boxes.Shown.size(), 1u) << "a save that reads says nothing";
}

// A save that is no file, or none the game could have written, is said and named as an unreadable save is, never
// taken for "no save"; it is kept as it was (a link as a link, whatever it leads to), and the save written later
// goes beside it, never over it.
TEST(SaveFileDamage, WhatIsNoFileIsSaidKeptAsItWasAndNeverWrittenOver) {
    for (const qv::testing::OddFile& odd : qv::testing::OddFiles) {
        SCOPED_TRACE(odd.Name);
        SaveRig rig;
        const fs::path path = rig.Folder.File(), aside = rig.Folder.File("0.sav.damaged");
        qv::testing::MakeOddFile(odd, path, MaxSaveFileBytes);
        const std::string reason = qv::testing::OddReason(odd, path, MaxSaveFileBytes);
        qv::testing::ScopedBoxes boxes;
        ::testing::internal::CaptureStderr();
        EXPECT_TRUE(qv::testing::RunsWithoutBlocking(path, [&] { rig->LoadStates(); }));
        EXPECT_NE(::testing::internal::GetCapturedStderr().find("Save file " + path.string() + " is damaged (" +
                                                                reason + "); kept as " + aside.string()),
                  std::string::npos);
        ASSERT_LE(boxes.Shown.size(), 1u);
        const std::string box = boxes.Shown.empty() ? "no box" : boxes.Shown[0].Message;
        EXPECT_NE(box.find("Your save file " + path.string() + " cannot be read (" + reason), std::string::npos) << box;
        ExpectUntouched(*rig, odd.Name);
        EXPECT_TRUE(qv::testing::IsKeptOddFile(odd, path, aside));

        ASSERT_TRUE(rig->SaveStates(false, false));
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(path)));
        EXPECT_TRUE(qv::testing::IsKeptOddFile(odd, path, aside));
    }
}

// A second link that leads nowhere is kept beside the first: the first, though it leads nowhere either, is a copy.
TEST(SaveFileDamage, AKeptLinkThatLeadsNowhereIsNeverReplaced) {
    SaveRig rig;
    fs::create_symlink(rig.Folder.File("first-gone"), rig.Folder.File("0.sav.damaged"));
    fs::create_symlink(rig.Folder.File("second-gone"), rig.Folder.File());
    rig->LoadStates();
    EXPECT_EQ(fs::read_symlink(rig.Folder.File("0.sav.damaged")), rig.Folder.File("first-gone"));
    EXPECT_EQ(fs::read_symlink(rig.Folder.File("0.sav.damaged.1")), rig.Folder.File("second-gone"));
}

TEST(SaveFileDamage, NoFileIsNotDamage) {
    SaveRig rig;
    rig->LoadStates();
    ExpectUntouched(*rig, "no file");
    EXPECT_TRUE(fs::is_empty(rig.Folder.Path));
}

// ---- Writing ----

TEST(SaveFileWrite, CrashBeforeTheRenameLeavesThePreviousSave) {
    SaveRig rig;
    rig.Load(MakeFullImage(), SaveFormatVersion);
    std::vector<uint8_t> before = rig.Folder.Read();
    rig->WipeSave();
    StorageWarning::Instance().ResetForTests();
    qv::testing::ScopedBoxes boxes;
    SetAtomicWriteCrashBeforeRenameForTests(true);
    EXPECT_NO_THROW(rig->SaveStates(false, false));
    SetAtomicWriteCrashBeforeRenameForTests(false);
    EXPECT_EQ(rig.Folder.Read(), before);
    rig->LoadStates();
    EXPECT_EQ(rig->PlayerSkillPoints(), 42);
}

// A full, read-only or failing disk at any step of the write: the game goes on, the previous save is kept (only
// a failed sync of the folder comes after the new file is in place), stderr names the file and the system's
// reason, and the player sees the storage box once, whatever the number of failed saves.
TEST(SaveFileWrite, AFailedWriteIsToldOnceAndNeverEndsTheGame) {
    struct Case {
        AtomicWriteStep Step;
        std::errc Error;
        const char* Reason;
        bool KeepsPrevious;
    };
    const Case cases[] = {
        {AtomicWriteStep::Open, std::errc::read_only_file_system, "Read-only file system", true},
        {AtomicWriteStep::Write, std::errc::no_space_on_device, "No space left on device", true},
        {AtomicWriteStep::SyncFile, std::errc::io_error, "Input/output error", true},
        {AtomicWriteStep::Rename, std::errc::permission_denied, "Permission denied", true},
        {AtomicWriteStep::SyncFolder, std::errc::io_error, "Input/output error", false},
    };
    StorageWarning::Instance().ResetForTests();
    qv::testing::ScopedBoxes boxes;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Reason);
        SaveRig rig;
        rig.Load(MakeFullImage(), SaveFormatVersion);
        const std::vector<uint8_t> before = rig.Folder.Read();
        rig->WipeSave();
        SetAtomicWriteFaultForTests(AtomicWriteFault{c.Step, c.Error});
        ::testing::internal::CaptureStderr();
        EXPECT_NO_THROW(rig->SaveStates(false, false));
        const std::string log = ::testing::internal::GetCapturedStderr();
        SetAtomicWriteFaultForTests(std::nullopt);
        EXPECT_EQ(log, "Cannot write " + rig.Folder.File().string() + ": " + c.Reason + " (error " +
                           std::to_string(int(c.Error)) + "); the game goes on and the next save tries again\n");
        EXPECT_EQ(rig.Folder.Read() == before, c.KeepsPrevious);
        EXPECT_FALSE(fs::exists(rig.Folder.File().string() + ".tmp"));
    }
    ASSERT_EQ(boxes.Shown.size(), 1u);
    EXPECT_EQ(boxes.Shown[0].Title, "Error");
    EXPECT_NE(boxes.Shown[0].Message.find("the disk is read-only"), std::string::npos) << boxes.Shown[0].Message;
    EXPECT_EQ(boxes.Shown[0].Kind, MessageBoxKind::Warning);
}

// The box names the failure the player has to mend: a full disk is not a refused write.
TEST(SaveFileWrite, TheStorageBoxNamesTheFailure) {
    struct Case {
        std::errc Error;
        const char* Says;
    };
    const Case cases[] = {
        {std::errc::no_space_on_device, "the disk is full"},
        {std::errc::read_only_file_system, "the disk is read-only"},
        {std::errc::permission_denied, "no permission"},
        {std::errc::operation_not_permitted, "no permission"},
        {std::errc::io_error, "input/output error"},
        {std::errc::file_too_large, "limits the size of the files it may write"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Says);
        StorageWarning::Instance().ResetForTests();
        qv::testing::ScopedBoxes boxes;
        SaveRig rig;
        SetAtomicWriteFaultForTests(AtomicWriteFault{AtomicWriteStep::Write, c.Error});
        ::testing::internal::CaptureStderr();
        rig->SaveStates(false, false);
        ::testing::internal::GetCapturedStderr();
        SetAtomicWriteFaultForTests(std::nullopt);
        ASSERT_EQ(boxes.Shown.size(), 1u);
        EXPECT_NE(boxes.Shown[0].Message.find(c.Says), std::string::npos) << boxes.Shown[0].Message;
        EXPECT_EQ(boxes.Shown[0].Message.find("Not enough storage") == std::string::npos,
                  c.Error != std::errc::no_space_on_device)
            << boxes.Shown[0].Message;
        EXPECT_NE(boxes.Shown[0].Message.find("Not written: " + rig.Folder.File().string()), std::string::npos)
            << boxes.Shown[0].Message;
    }
    StorageWarning::Instance().ResetForTests();
}

// While the file that must be copied aside (it holds a run that cannot be resumed, or a newer version wrote it)
// has no copy, it is not replaced: the copy is tried again at each save, and only once it is written does the
// save go on.
TEST(SaveFileWrite, AFileToKeepIsNeverLostToAFailedCopy) {
    struct Case {
        const char* What;
        std::vector<uint8_t> File;
        const char* Aside;
        const char* SaidAtLoad;
    };
    SaveImage unresumable = MakeFullImage();
    unresumable.Run.PlayerWeapon = DropWeaponType(999);
    std::vector<uint8_t> newer = WriteSaveImage(MakeFullImage(), SaveFormatVersion);
    newer[0] = 30;
    const Case cases[] = {
        {"a run that cannot be resumed", WriteSaveImage(unresumable, SaveFormatVersion), "0.sav.damaged",
         "could not be copied aside"},
        {"a newer version's file", newer, "0.sav.newer", "written by a newer version"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        SaveRig rig;
        rig.Folder.Write(c.File);
        // The copy's temporary file cannot be made where a folder of that name stands; the save's own can.
        const fs::path blocker = rig.Folder.File(std::string(c.Aside) + ".tmp");
        fs::create_directory(blocker);
        StorageWarning::Instance().ResetForTests();
        qv::testing::ScopedBoxes boxes;
        ::testing::internal::CaptureStderr();
        rig->WipeSave();
        rig->LoadStates();
        EXPECT_EQ(rig->PlayerSkillPoints(), 42);
        EXPECT_FALSE(rig->SaveStates(false, false));
        ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(rig.Folder.Read(), c.File) << "the file to keep stays";
        EXPECT_FALSE(fs::exists(rig.Folder.File(c.Aside)));
        ASSERT_EQ(boxes.Shown.size(), 2u);
        EXPECT_NE(boxes.Shown[0].Message.find(c.SaidAtLoad), std::string::npos) << boxes.Shown[0].Message;
        EXPECT_NE(boxes.Shown[1].Message.find("Not written: " + rig.Folder.File(c.Aside).string()),
                  std::string::npos)
            << boxes.Shown[1].Message;

        fs::remove(blocker);
        ::testing::internal::CaptureStderr();
        EXPECT_TRUE(rig->SaveStates(false, false));
        ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(rig.Folder.Read(c.Aside), c.File);
        EXPECT_NE(rig.Folder.Read(), c.File) << "then the progress is saved in this version";
    }
    StorageWarning::Instance().ResetForTests();
}

TEST(SaveFileWrite, MissingFolderIsCreated) {
    SaveRig rig;
    fs::remove_all(rig.Folder.Path);
    rig->SaveStates(false, false);
    EXPECT_TRUE(fs::exists(rig.Folder.File()));
}

// A damaged save that could not be set aside when it was found is not lost to the next save: before that save it
// is set aside (its bytes copied when the game could read them, the thing itself moved when it could not), and
// while that fails "0.sav" is not written, and the player is told. The folder's path here is as long as a path
// may be for "0.sav.tmp" and too long for "0.sav.damaged": the set-aside fails as a read-only folder makes it
// fail, and a shorter path to the same folder is the folder made writable again.
TEST(SaveFileDamage, ADamagedSaveThatCouldNotBeSetAsideIsNeverSavedOver) {
    struct Case {
        const char* Name;
        std::function<void(const fs::path&)> Make;
        std::function<bool(const fs::path&)> IsKept;  // whether the entry at the path is what was made
    };
    const std::vector<uint8_t> damaged = {'n', 'o', 't', ' ', 'a', ' ', 's', 'a', 'v', 'e'};
    const auto bytes = [](const fs::path& at) {
        std::error_code ec;
        if (!fs::is_regular_file(fs::symlink_status(at, ec))) return std::vector<uint8_t>();
        return ReadAllBytes(at);
    };
    const Case cases[] = {
        {"bytes that are no save",
         [&](const fs::path& at) { std::ofstream(at, std::ios::binary).write("not a save", 10); },
         [&](const fs::path& at) { return bytes(at) == damaged; }},
        {"a FIFO", [](const fs::path& at) { ::mkfifo(at.c_str(), 0644); },
         [](const fs::path& at) { return fs::is_fifo(fs::symlink_status(at)); }},
        {"a link to a file that is gone", [](const fs::path& at) { fs::create_symlink("unplugged/0.sav", at); },
         [](const fs::path& at) {
             std::error_code ec;
             return fs::is_symlink(fs::symlink_status(at, ec)) && fs::read_symlink(at, ec) == "unplugged/0.sav";
         }},
    };
    int judged = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        SaveRig rig;
        fs::path deep = rig.Folder.Path;
        while (deep.string().size() + 1 + 200 < 4084) deep /= std::string(200, 'd');
        deep /= std::string(4084 - deep.string().size() - 1, 'e');
        ASSERT_EQ(deep.string().size(), 4084u);
        fs::create_directories(deep);
        rig.SaveFolder = deep;
        c.Make(deep / "0.sav");

        StorageWarning::Instance().ResetForTests();
        qv::testing::ScopedBoxes boxes;
        ::testing::internal::CaptureStderr();
        rig->LoadStates();
        const bool saved = rig->SaveStates(false, false);
        const std::string said = ::testing::internal::GetCapturedStderr();
        EXPECT_FALSE(saved);
        EXPECT_TRUE(c.IsKept(deep / "0.sav")) << "the damaged save was written over";
        EXPECT_EQ(boxes.Shown.size(), 2u) << "a box when it was found, one when the save was not written";
        const std::string found = boxes.Shown.size() > 0 ? boxes.Shown[0].Message : "no box";
        const std::string notSaved = boxes.Shown.size() > 1 ? boxes.Shown[1].Message : "no box";
        EXPECT_NE(found.find("It could not be set aside"), std::string::npos) << found;
        EXPECT_NE(found.find("It is not saved over"), std::string::npos) << found;
        EXPECT_NE(notSaved.find("Not written: " + (deep / "0.sav.damaged").string()), std::string::npos) << notSaved;
        EXPECT_NE(notSaved.find((deep / "0.sav").string() + " is not saved over until that copy is made"),
                  std::string::npos)
            << notSaved;
        EXPECT_NE(said.find("Cannot write " + (deep / "0.sav.damaged").string()), std::string::npos) << said;

        // Writable again: the damaged save is set aside first, then the progress is saved.
        const fs::path shorter = deep.parent_path() / "s";
        fs::rename(deep, shorter);
        rig.SaveFolder = shorter;
        ::testing::internal::CaptureStderr();
        const bool savedLater = rig->SaveStates(false, false);
        ::testing::internal::GetCapturedStderr();
        EXPECT_TRUE(savedLater);
        EXPECT_TRUE(c.IsKept(shorter / "0.sav.damaged")) << "the damaged save was not set aside";
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(shorter / "0.sav")));
        EXPECT_FALSE(fs::exists(fs::symlink_status(shorter / "0.sav.damaged.1"))) << "set aside once";
        judged += !saved && savedLater && c.IsKept(shorter / "0.sav.damaged");
    }
    StorageWarning::Instance().ResetForTests();
    std::printf("%d of %zu damaged saves kept through a failed set-aside\n", judged, std::size(cases));
    EXPECT_EQ(judged, int(std::size(cases)));
}

// A named pipe where any of the save's files is first written (the save, the copy of a newer version's file, the
// copy of a save whose run cannot be resumed) is replaced, never waited on: the file is written whole.
TEST(SaveFileWrite, ANamedPipeAtATemporaryNameHoldsNoWrite) {
    struct Case {
        const char* Written;
        std::vector<uint8_t> Found;  // the save there when the game reads it, which the copy holds; empty: none
    };
    SaveImage unresumable = MakeFullImage();
    unresumable.Run.PlayerWeapon = DropWeaponType(999);
    std::vector<uint8_t> newer = WriteSaveImage(MakeFullImage(), SaveFormatVersion);
    newer[0] = 30;
    const Case cases[] = {
        {"0.sav", {}},
        {"0.sav.newer", newer},
        {"0.sav.damaged", WriteSaveImage(unresumable, SaveFormatVersion)},
    };
    int judged = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Written);
        SaveRig rig;
        if (!c.Found.empty()) rig.Folder.Write(c.Found);
        const fs::path tmp = rig.Folder.File(std::string(c.Written) + ".tmp");
        ASSERT_EQ(::mkfifo(tmp.c_str(), 0644), 0);
        qv::testing::ScopedBoxes boxes;
        ::testing::internal::CaptureStderr();
        bool saved = false;
        const bool returned = qv::testing::RunsWithoutBlocking(tmp, [&] {
            rig->LoadStates();
            saved = rig->SaveStates(false, false);
        });
        ::testing::internal::GetCapturedStderr();
        EXPECT_TRUE(returned);
        EXPECT_TRUE(saved);
        const bool written = fs::is_regular_file(fs::symlink_status(rig.Folder.File(c.Written))) &&
                             (c.Found.empty() || rig.Folder.Read(c.Written) == c.Found);
        EXPECT_TRUE(written);
        EXPECT_FALSE(fs::exists(fs::symlink_status(tmp)));
        judged += returned && saved && written;
    }
    std::printf("%d of %zu writes past a named pipe\n", judged, std::size(cases));
    EXPECT_EQ(judged, int(std::size(cases)));
}
