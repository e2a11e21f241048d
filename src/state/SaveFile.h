// The save file "0.sav": one version byte, then the lifetime fields of the game state in a fixed order, each
// version adding items at the end. A SaveImage holds the items as they stand in the file; the game state
// captures one to write and applies one (with the migrations of older versions) after reading.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "state/RunState.h"

namespace qv {

// 29 appends the blessing's high 32 bits after the items of 28; a reader of 28 stops before them.
constexpr int SaveFormatVersion = 29;
constexpr int OutdatedSaveFormatVersion = 19;  // this version or lower is offered a fresh start
// A save with a snapshot of the largest level is well under a megabyte; a file beyond this is no save of ours.
constexpr size_t MaxSaveFileBytes = size_t(64) << 20;

// The items of every version. Each starts at the value an older file that lacks it stands for, except the
// ones whose older value is derived (enabled skills, help start, sink, arrays), which the game state sets.
struct SaveImage {
    int Version = SaveFormatVersion;  // as read; a newer file reads as 29, or as 28 without a usable blessing word
    int StoredVersion = SaveFormatVersion;  // the file's version byte as it stands, newer or not
    int32_t UnlockedSkillBranches = 0, PlayerSkillPoints = 0;
    uint32_t Skills = 0;
    bool HasReachedTheHub = false, HasAcquiredCucumber = false;
    bool HasFirstTalkedToMerchant = false, HasFirstTalkedToHub = false, HasReadTreeExplaination = false,
         HasFreeSkillPoint = false;
    bool HasStartedGame = false, HasReachedBossDoor = false, HasBeatMiniBoss = false;
    uint32_t StatsAttempts = 0;
    double StatsPlayTime = 0, StatsTotalTime = 0;
    uint32_t StatsJudges = 0, StatsMoney = 0, StatsSkillPoints = 0, StatsExploredRooms = 0, StatsEnemyKO = 0;
    bool HasFirstRevived = false, HasReadBoss1Tips = false, HasReadBoss2Tips = false, HasReadBoss3Tips = false;
    uint32_t Logs = 0;
    bool HasAcquiredComputer = false, HasInstalledComputer = false, HasReadComputerInstruction = false,
         HasUsedComputer = false;
    bool HasReadBoss4Tips = false, HasTalkedToHubAboutMerchant = false;
    bool HasClearedALevel = false;
    std::vector<int32_t> BestiarySmall, BestiaryMedium, BestiaryLarge, BestiaryBosses;  // BestiaryState values
    uint32_t EnabledSkills = 0;
    std::array<float, 5> StatsDealtDamageHistory{};
    int32_t GamesSinceLastHelp = 0;
    bool HasFirstTalkedToHelp = false, HasTalkedToHubAboutHelp = false, HasTalkedToMerchantAboutHelp = false;
    uint32_t PersistantUpgradeLow = 0;
    bool HasEnteredAChallenge = false, HasReadBoss5Tips = false;
    // PostGameOptionType values: world 6, difficulty, money, enemy, rooms, max HP, HP, then the four challenges.
    std::array<int32_t, 11> PostGame{1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    int32_t PostGameBestScore = 0;
    bool HasTalkedToHubAboutNoGreed = false, HasTalkedToHelpAboutNoGreed = false,
         HasTalkedToMerchant2AboutNoGreed = false, HasTalkedToMerchant3AboutNoGreed = false;
    bool HasTalkedToHubAboutEnding = false, HasTalkedToMerchantAboutEnding = false;
    std::array<bool, 5> HasTalkedToHubAboutWorld{};  // worlds 2 to 6
    bool HasFirstTalkedToMerchant2 = false, HasFirstTalkedToMerchant3 = false, HasTalkedToHelpAboutGreed2 = false;
    std::array<bool, 5> StelaFound{};
    int32_t StelaTalked = 0;
    bool HasMetGreedBoss = false;
    bool HasFirstTalkedToHelpSpeedrun = false, HasFirstTalkedToHelpStart = false;
    int32_t SinkRequirement = 0, CurrentSinkValue = 0;
    std::vector<uint8_t> AcquiredAchievements;
    std::vector<uint8_t> ReadWeaponMods;
    bool HasTalkedAboutCancel = false;
    bool HasRunState = false;  // a snapshot record follows
    RunState Run;
    std::string RunProblem;  // why a read snapshot cannot be resumed though it looks usable; empty otherwise
    std::array<int32_t, 5> WorldDifficulty{};  // worlds 1 to 5
    bool HasReadDifficultyNotice = false;
    uint32_t PersistantUpgradeHigh = 0;
};

// The file's bytes at the given version's layout (tests write older layouts with it).
std::vector<uint8_t> WriteSaveImage(const SaveImage& image, int version);

// Reads a whole file. Throws FormatError naming the source when it is nothing but zeros, cut short, holds an
// absurd count or a value outside its type (an enumeration, a flag set, a difficulty), or a run snapshot whose
// record is damaged. Numbers outside what the game keeps (skill points beyond the cap, a NaN or negative time,
// a count near the top of its type; a run's health, money, combo, gauges, clocks, a position a step past the
// room) are clamped; a snapshot that still cannot be resumed is kept with its RunProblem set.
SaveImage ReadSaveImage(std::span<const uint8_t> bytes, const std::string& sourceName, const RoomIdCheck& isRoom);

}  // namespace qv
