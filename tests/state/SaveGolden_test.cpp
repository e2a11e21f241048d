// Save files laid out byte by byte from the format's table, not with the game's writer: a writer and reader that
// drifted apart together would still agree with each other, but not with these.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <vector>

#include "SaveFixtures.h"
#include "StateFakes.h"

using namespace qv;
using namespace qv::test;
namespace fs = std::filesystem;

namespace {

// Little-endian values appended one after the other, the way the format describes them.
struct Bytes {
    std::vector<uint8_t> Data;
    Bytes& U8(uint8_t v) {
        Data.push_back(v);
        return *this;
    }
    Bytes& Bool(std::initializer_list<int> flags) {
        for (int f : flags) Data.push_back(uint8_t(f));
        return *this;
    }
    Bytes& U32(uint32_t v) {
        for (int i = 0; i < 4; ++i) Data.push_back(uint8_t(v >> (8 * i)));
        return *this;
    }
    Bytes& I32(std::initializer_list<int32_t> values) {
        for (int32_t v : values) U32(uint32_t(v));
        return *this;
    }
    Bytes& F32(float v) { return U32(std::bit_cast<uint32_t>(v)); }
    Bytes& F64(double v) {
        const uint64_t bits = std::bit_cast<uint64_t>(v);
        for (int i = 0; i < 8; ++i) Data.push_back(uint8_t(bits >> (8 * i)));
        return *this;
    }
    Bytes& I32List(std::initializer_list<int32_t> values) {
        I32({int32_t(values.size())});
        return I32(values);
    }
    Bytes& BoolList(const std::vector<int>& values) {
        I32({int32_t(values.size())});
        for (int v : values) Data.push_back(uint8_t(v));
        return *this;
    }
};

constexpr uint32_t Skills = 0b101;         // the first skill of branches 1 and 2
constexpr uint32_t EnabledSkills = 0b100;  // only the second is switched on
constexpr size_t BestiaryValues = 3 + 2 + 0 + 4;

// Achievements the load derives again from the items (cucumber, three bosses, the computer, the post-game score
// of 6), so that the file also stands as the state writes it back.
std::vector<int> Achievements() {
    std::vector<int> a(42, 0);
    for (int i : {7, 9, 10, 11, 22, 40, 41}) a[size_t(i)] = 1;
    return a;
}

// A version-28 save without a run, every group of items away from its fresh value.
std::vector<uint8_t> Version28File(UpgradeType blessing = UpgradeType::KeenEye) {
    Bytes b;
    b.U8(28);                                                  // 1: version
    b.I32({7, 42}).U32(Skills).Bool({1});                      // 2-5: branches, skill points, skills, hub
    b.Bool({1});                                               // 6: cucumber
    b.Bool({1, 0, 1, 0});                                      // 7-10: merchant, hub, tree text, free point
    b.Bool({1, 1, 0});                                         // 11-13: started, boss door, mini-boss
    b.U32(12).F64(4000.5).F64(9000.25);                        // 14-16: attempts, play time, total time
    for (uint32_t stat : {3u, 77777u, 55u, 120u, 900u}) b.U32(stat);  // 17-21
    b.Bool({1, 0, 1, 0});                                      // 22-25: revived, boss 1-3 tips
    b.U32(0b101).Bool({1, 1, 0, 1});                           // 26-30: logs, computer flags
    b.Bool({1, 0});                                            // 31-32
    b.Bool({1});                                               // 33: cleared a level
    b.I32List({1, 0, 2}).I32List({2, 2}).I32List({}).I32List({2, 2, 2, 0});  // 34-37: bestiary
    b.U32(EnabledSkills);                                      // 38
    for (float d : {10.0f, 20.0f, 30.0f, 40.0f, 50.5f}) b.F32(d);  // 39: damage history
    b.I32({2}).Bool({1, 0, 1});                                // 40-43: games since help, help flags
    b.U32(uint32_t(blessing));                                 // 44: blessing, low word
    b.Bool({1, 0});                                            // 45-46
    b.I32({1, 2, 1, 0, 2, 1, 0, 1, 0, 1, 0});                  // 47-57: post-game options
    b.I32({6});                                                // 58: best score
    b.Bool({0, 1, 0, 1});                                      // 59-62: no-greed talks
    b.Bool({1, 0, 1, 0, 1, 0, 1, 1, 0, 1});                    // 63-72: endings, worlds 2-6, merchants, greed
    b.Bool({1, 1, 0, 0, 1}).I32({4});                          // 73-78: stelae found, stelae talked
    b.Bool({1});                                               // 79: met the greed boss
    b.Bool({1, 0});                                            // 80-81: help speedrun, help start
    b.I32({88, 17});                                           // 82-83: sink
    b.BoolList(Achievements());                                // 84
    b.BoolList({0, 0, 0, 1, 0, 0, 0, 0, 0, 0});                // 85: weapon mods read
    b.Bool({1});                                               // 86: talked about cancel
    b.Bool({0});                                               // 87: no run follows
    b.I32({-4, -1, 0, 1, -2}).Bool({1});                       // 89-94: world difficulties, notice read
    return b.Data;
}

// A state wired the way the game is today: no enemy or boss catalog, so the bestiary is what the file holds.
struct GoldenRig : StateRig {
    TempSaveFolder Folder;
    GoldenRig() {
        SaveFolder = Folder.Path;
        Catalogs.Loaded = false;
        State->InitBestiary();
    }
    GameStates& Load(const std::vector<uint8_t>& bytes) {
        Folder.Write(bytes);
        State->WipeSave();
        State->LoadStates();
        return *State;
    }
    bool SetAside() const { return fs::exists(Folder.File("0.sav.damaged")); }
};

std::vector<BestiaryState> States(std::initializer_list<int> values) {
    std::vector<BestiaryState> out;
    for (int v : values) out.push_back(BestiaryState(v));
    return out;
}

}  // namespace

TEST(SaveGolden, Version28FileLoadsItemForItem) {
    const std::vector<uint8_t> file = Version28File();
    ASSERT_EQ(file.size(), 295 + 4 * BestiaryValues);  // the size the format states for such a file

    GoldenRig rig;
    GameStates& s = rig.Load(file);
    ASSERT_FALSE(rig.SetAside());
    EXPECT_FALSE(s.IsOutdated());
    EXPECT_EQ(s.UnlockedSkillBranches(), 7);
    EXPECT_EQ(s.PlayerSkillPoints(), 42);
    EXPECT_EQ(uint32_t(s.Skills()), Skills);
    EXPECT_EQ(uint32_t(s.EnabledSkills()), EnabledSkills);
    EXPECT_TRUE(s.HasReachedHub());
    EXPECT_TRUE(s.HasAcquiredCucumber());
    EXPECT_TRUE(s.HasFirstTalkedToMerchant());
    EXPECT_FALSE(s.HasFirstTalkedToHub());
    EXPECT_TRUE(s.HasStartedGame());
    EXPECT_FALSE(s.HasBeatMiniBoss());
    EXPECT_EQ(s.TotalAttempts(), 12);
    EXPECT_EQ(s.StatsPlayTime(), 4000.5);
    EXPECT_EQ(s.StatsTotalTime(), 9000.25);
    EXPECT_EQ(s.TotalMoney(), 77777);
    EXPECT_EQ(s.TotalEnemies(), 900);
    EXPECT_TRUE(s.HasFirstRevived());
    EXPECT_TRUE(s.HasLog(0));
    EXPECT_FALSE(s.HasLog(1));
    EXPECT_TRUE(s.HasLog(2));
    EXPECT_TRUE(s.HasUsedComputer());
    EXPECT_FALSE(s.HasReadComputerInstruction());
    EXPECT_TRUE(s.HasClearedALevel());
    EXPECT_EQ(s.BestiarySmallEnemies(), States({1, 0, 2}));
    EXPECT_EQ(s.BestiaryMediumEnemies(), States({2, 2}));
    EXPECT_TRUE(s.BestiaryLargeEnemies().empty());
    EXPECT_EQ(s.BestiaryBosses(), States({2, 2, 2, 0}));
    EXPECT_EQ(s.StatsDealtDamageHistory()[4], 50.5f);
    EXPECT_EQ(s.GamesSinceLastHelp(), 2);
    EXPECT_EQ(s.PersistantBlessing(), UpgradeType::KeenEye);
    EXPECT_EQ(s.PostGameDifficulty(), PostGameOptionType::EvenMoreEnabled);
    EXPECT_EQ(s.PostGameFloorChallenge(), PostGameOptionType::Disabled);
    EXPECT_EQ(s.PostGameBestScore(), 6);
    EXPECT_TRUE(s.HasTalkedToHubAboutWorld4());
    EXPECT_FALSE(s.HasTalkedToHubAboutWorld5());
    EXPECT_EQ(s.StelaFound(), 3);
    EXPECT_EQ(s.StelaTalked(), 4);
    EXPECT_TRUE(s.HasMetGreedBoss());
    EXPECT_FALSE(s.HasFirstTalkedToHelpStart());
    EXPECT_EQ(s.SinkRequirement(), 88);
    EXPECT_EQ(s.CurrentSinkValue(), 17);
    const std::vector<int> achievements = Achievements();
    EXPECT_EQ(s.AcquiredAchievements(), std::vector<uint8_t>(achievements.begin(), achievements.end()));
    EXPECT_TRUE(s.HasReadWeaponMod(PlayerWeaponMod(3)));
    EXPECT_FALSE(s.HasRunStateWithoutOption());
    EXPECT_EQ(s.World1Difficulty(), -4);
    EXPECT_EQ(s.World5Difficulty(), -2);
    EXPECT_TRUE(s.HasReadDifficultyNotice());

    // Written back in today's version: the same items, then the blessing's empty high word.
    s.SaveStates(false, false);
    std::vector<uint8_t> expected = file;
    expected[0] = 29;
    expected.insert(expected.end(), {0, 0, 0, 0});
    EXPECT_EQ(rig.Folder.Read(), expected);
}

// Version 0: the version byte and items 2 to 5. The old skill tree held more branches than today's seven; the
// migration replaces the count, so it is no damage. (A file of nothing but zeros is damage: SaveFileDamage.)
TEST(SaveGolden, Version0And1FilesLoadWithTheirSkillsRefunded) {
    struct Case {
        const char* What;
        std::vector<uint8_t> File;
        int32_t Points;
    };
    const Case cases[] = {
        {"version 0, nine branches", Bytes().U8(0).I32({9, 5}).U32(0b1011).Bool({1}).Data, 8},
        {"version 1, nine branches", Bytes().U8(1).I32({9, 5}).U32(0b1011).Bool({1, 1}).Data, 8},
        {"version 0, points capped", Bytes().U8(0).I32({-3, 10}).U32(0b1111).Bool({0}).Data, 11},
    };
    for (const Case& c : cases) {
        GoldenRig rig;
        GameStates& s = rig.Load(c.File);
        EXPECT_FALSE(rig.SetAside()) << c.What;
        EXPECT_TRUE(fs::exists(rig.Folder.File())) << c.What;
        EXPECT_TRUE(s.IsOutdated()) << c.What;
        EXPECT_EQ(s.UnlockedSkillBranches(), 6) << c.What;
        EXPECT_EQ(s.PlayerSkillPoints(), c.Points) << c.What;
        EXPECT_EQ(s.Skills(), SkillType::None) << c.What;
        EXPECT_FALSE(s.HasReachedHub()) << c.What;
        EXPECT_FALSE(s.HasAcquiredCucumber()) << c.What;
        EXPECT_GE(s.SinkRequirement(), GameSettings::MinSinkRequirement) << c.What;
        EXPECT_LT(s.SinkRequirement(), GameSettings::MaxSinkRequirement) << c.What;
        EXPECT_EQ(s.AcquiredAchievements(), std::vector<uint8_t>(42, 0)) << c.What;
    }
}

// Between 2 and 20 a lower count is raised to six by its migration; only from 21 on is it taken as it stands.
TEST(SaveGolden, SkillBranchCountIsCheckedAfterItsMigrations) {
    struct Case {
        int Version;
        int32_t Branches;
        bool Loads;
        int32_t Expected;
    };
    for (const Case& c : {Case{2, -5, true, 6}, Case{20, 3, true, 6}, Case{20, 7, true, 7}, Case{20, 8, false, 0},
                          Case{21, -1, false, 0}, Case{21, 3, true, 3}, Case{29, 8, false, 0}}) {
        SaveImage image;
        image.UnlockedSkillBranches = c.Branches;
        GoldenRig rig;
        GameStates& s = rig.Load(WriteSaveImage(image, c.Version));
        EXPECT_EQ(rig.SetAside(), !c.Loads) << "version " << c.Version << ", " << c.Branches;
        if (c.Loads) {
            EXPECT_EQ(s.UnlockedSkillBranches(), c.Expected) << "version " << c.Version;
        }
    }
}

// A newer game's file: its items up to 28 are ours; the blessing's high word is taken where it is present and
// names one upgrade, else the file reads as 28. It is never set aside for being newer.
TEST(SaveGolden, NewerVersionsReadAs29OrAs28) {
    const std::vector<uint8_t> vampire = Bytes().U32(uint32_t(uint64_t(UpgradeType::Vampire) >> 32)).Data;
    struct Case {
        const char* What;
        int Version;
        UpgradeType Low;
        std::vector<uint8_t> Tail;
        UpgradeType Expected;
    };
    const Case cases[] = {
        {"30, nothing after 28's items", 30, UpgradeType::KeenEye, {}, UpgradeType::KeenEye},
        {"30, the high word", 30, UpgradeType::None, vampire, UpgradeType::Vampire},
        {"30, the high word and more", 30, UpgradeType::None, {0, 0, 0, 0, 9, 9, 9}, UpgradeType::None},
        {"30, a word that adds a second upgrade", 30, UpgradeType::KeenEye, vampire, UpgradeType::KeenEye},
        {"30, a word of unknown upgrades", 30, UpgradeType::KeenEye, Bytes().U32(0xFFFFFFFF).Data,
         UpgradeType::KeenEye},
        {"30, half a word", 30, UpgradeType::KeenEye, {1, 2}, UpgradeType::KeenEye},
        {"255, the high word", 255, UpgradeType::None, vampire, UpgradeType::Vampire},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> file = Version28File(c.Low);
        file[0] = uint8_t(c.Version);
        file.insert(file.end(), c.Tail.begin(), c.Tail.end());
        GoldenRig rig;
        GameStates& s = rig.Load(file);
        EXPECT_FALSE(rig.SetAside()) << c.What;
        EXPECT_FALSE(s.IsOutdated()) << c.What;
        EXPECT_EQ(s.PersistantBlessing(), c.Expected) << c.What;
        EXPECT_EQ(s.SinkRequirement(), 88) << c.What;
        EXPECT_TRUE(s.HasReadDifficultyNotice()) << c.What;
    }
}
