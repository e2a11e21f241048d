// Save-file fixtures: a temporary save folder, a resumable snapshot, and a save image whose every item differs
// from its new-save value.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/SaveDirectoryHelper.h"
#include "platform/FileSystem.h"
#include "state/RunState.h"
#include "state/SaveFile.h"
#include "tuning/DropTypes.h"

namespace qv::test {

// A save folder under a temporary home, removed afterwards.
struct TempSaveFolder {
    // Home is the unique temporary directory and the one that gets deleted; Path is the save
    // folder SaveDirectoryHelper derives from it, and files are read and written there.
    std::filesystem::path Home, Path;
    TempSaveFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "qv-save-XXXXXX").string();
        // mkdtemp overwrites the six trailing X characters in place, so it needs the string's own
        // writable buffer rather than a literal.
        Home = ::mkdtemp(pattern.data());
        Path = SaveDirectoryHelper(Home, false, false).Path();
    }
    ~TempSaveFolder() {
        std::error_code ec;
        // The error_code overload reports a failed removal without throwing; an exception leaving
        // a destructor would end the whole test run.
        std::filesystem::remove_all(Home, ec);
    }
    std::filesystem::path File(const std::string& name = "0.sav") const { return Path / name; }
    void Write(const std::vector<uint8_t>& bytes, const std::string& name = "0.sav") const {
        // The stream is a temporary, so it is flushed and closed when this statement ends and the
        // bytes can be read back as soon as Write returns. Truncation keeps a shorter file from
        // retaining the tail of a longer one.
        std::ofstream(File(name), std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    std::vector<uint8_t> Read(const std::string& name = "0.sav") const { return ReadAllBytes(File(name)); }
};

// A 3 x 2 level in world 2: a shop with a bet-on weapon offer at (1, 0), the player in (0, 1).
inline RunState MakeSnapshot() {
    RunState s;
    s.PlayerPosition = {120.5f, 64.0f};
    s.PlayerLevelX = 0;
    s.PlayerLevelY = 1;
    // All five grids share one size. Width and height differ, so code that swaps x and y cannot go
    // unnoticed.
    s.Level = std::make_shared<Grid<int32_t>>(3, 2);
    s.Map = std::make_shared<Grid<MapRoomState>>(3, 2);
    s.RoomClearState = std::make_shared<Grid<uint8_t>>(3, 2);
    s.Difficulty = std::make_shared<Grid<RoomDifficulty>>(3, 2);
    s.Drops = std::make_shared<Grid<std::shared_ptr<DropRunState>>>(3, 2);
    int id = 10;
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) {
            // Ids run row by row: 10, 11, 12 on top, then 13, 14 and -1 in the last cell, which
            // uses up no id. The player's cell (0, 1) therefore holds 13.
            s.Level->At(x, y) = x == 2 && y == 1 ? -1 : id++;
            s.Map->At(x, y) = MapRoomState::Visited;
        }
    s.Difficulty->At(2, 0) = RoomDifficulty::Harder;
    s.RoomClearState->At(1, 0) = 1;
    auto shop = std::make_shared<DropRunState>();
    // The shop's lists run in parallel, one entry per slot, so a new slot needs an entry in each.
    // Slot 0 holds item -1 and has no rotation.
    shop->Items = {-1, 52 + 5};
    shop->CurrentShopRotations = {0, 2};
    shop->Positions = {{0, 0}, {168.0f, 120.0f}};
    // Slot 1 rotates through 56, 57 and 58. Its current item, 57, is the middle entry, and its
    // three current mods are likewise the middle entries of the mod rotations below; change them
    // together.
    shop->ShopRotations = {std::nullopt, std::vector<int32_t>{52 + 4, 52 + 5, 52 + 6}};
    shop->PriceModifier = {0, 2};
    shop->WeaponMod1 = {PlayerWeaponMod::None, PlayerWeaponMod::Bleeding};
    shop->WeaponMod2 = {PlayerWeaponMod::None, PlayerWeaponMod::FreeSlot};
    shop->WeaponMod3 = {PlayerWeaponMod::None, PlayerWeaponMod::None};
    using Mods = std::vector<PlayerWeaponMod>;
    shop->WeaponMod1ShopRotation = {std::nullopt, Mods{PlayerWeaponMod::Phasing, PlayerWeaponMod::Bleeding, PlayerWeaponMod::Piercing}};
    shop->WeaponMod2ShopRotation = {std::nullopt, Mods{PlayerWeaponMod::None, PlayerWeaponMod::FreeSlot, PlayerWeaponMod::Stunning}};
    shop->WeaponMod3ShopRotation = {std::nullopt, Mods{PlayerWeaponMod::None, PlayerWeaponMod::None, PlayerWeaponMod::Bouncing}};
    s.Drops->At(1, 0) = shop;
    s.CursedShopX = s.CursedShopY = -1;
    // Must name the cell whose Drops entry was filled above, (1, 0).
    s.WeaponShopX = 1;
    s.WeaponShopY = 0;
    s.ComputerX = 2;
    s.ComputerY = 0;
    s.ComputerPosX = 20;
    s.ComputerPosY = 12;
    s.ComputerDestoryed = true;
    s.StelaX = s.StelaY = -1;
    s.Seed = 987654;
    s.PlayerHP = 5;
    s.PlayerMaxHP = 9;
    s.PlayerMoney = 321;
    s.PlayerHighCombo = 2;
    s.PlayerLowCombo = 3;
    s.PlayerFury = 4.5f;
    s.PlayerAmmo = 3;
    s.PlayerWeapon = DropWeaponType::MiniGun;
    s.PlayerUnsettlingStates = std::make_shared<std::vector<UnsettlingState>>(26, UnsettlingState::None);
    (*s.PlayerUnsettlingStates)[1] = UnsettlingState::High;
    s.PlayerWeaponMod1 = PlayerWeaponMod::Unsettling;
    s.Upgrades = UpgradeType::DodgeRoll | UpgradeType::BloodBullet;
    // The first and last of the 45 entries are used, holding 0 and 1, so a list cut short or
    // shifted shows up. The other entries stay -1.
    s.UpgradesOrder = std::make_shared<std::vector<int32_t>>(45, -1);
    (*s.UpgradesOrder)[0] = 0;
    (*s.UpgradesOrder)[44] = 1;
    s.GambleChance = 0.45f;
    s.CurrentTileset = 2;
    s.CurrentGameTime = 301.25f;
    s.GeneratedMiniBoss = std::make_shared<std::vector<uint8_t>>(std::vector<uint8_t>{0, 1});
    s.CurrentDamageDealt = 1234.5f;
    s.HasBeenHitBoss = true;
    return s;
}

// Every item away from its new-save value; the bestiary lists hold `entries` values each.
inline SaveImage MakeFullImage(size_t entries = 3) {
    SaveImage s;
    s.UnlockedSkillBranches = 7;
    s.PlayerSkillPoints = 42;
    s.Skills = uint32_t(SkillType::GroundPound | SkillType::ChainDash);
    // A subset of Skills: GroundPound is owned but switched off, which keeps the two masks
    // distinguishable.
    s.EnabledSkills = uint32_t(SkillType::ChainDash);
    s.HasReachedTheHub = s.HasAcquiredCucumber = s.HasFirstTalkedToMerchant = s.HasFreeSkillPoint = true;
    s.HasStartedGame = s.HasBeatMiniBoss = s.HasFirstRevived = s.HasReadBoss3Tips = true;
    s.StatsAttempts = 12;
    // Both times are exact in binary, so tests can compare them with plain equality after a round
    // trip.
    s.StatsPlayTime = 4000.5;
    s.StatsTotalTime = 9000.25;
    s.StatsMoney = 77777;
    s.StatsEnemyKO = 900;
    s.Logs = 0b101;
    s.HasUsedComputer = s.HasClearedALevel = true;
    // The fill values differ between neighbouring lists, so two swapped neighbours are noticed.
    // With zero entries all four lists are empty.
    s.BestiarySmall.assign(entries, 1);
    s.BestiaryMedium.assign(entries, 2);
    s.BestiaryLarge.assign(entries, 0);
    s.BestiaryBosses.assign(entries, 2);
    s.StatsDealtDamageHistory = {10, 20, 30, 40, 50.5f};
    s.GamesSinceLastHelp = 2;
    s.HasFirstTalkedToHelp = true;
    s.PersistantUpgradeLow = 0;
    // The blessing is a 64-bit flag stored as two words. Vampire lies above bit 31, so the low
    // word is 0 and the flag survives only if the high word is kept.
    s.PersistantUpgradeHigh = uint32_t(uint64_t(UpgradeType::Vampire) >> 32);
    s.HasReadBoss5Tips = true;
    s.PostGame = {0, 2, 1, 0, 2, 1, 0, 1, 0, 1, 0};
    s.PostGameBestScore = 6;
    s.HasTalkedToMerchant3AboutNoGreed = s.HasTalkedToHubAboutEnding = true;
    s.HasTalkedToHubAboutWorld = {true, false, true, false, true};
    s.HasTalkedToHelpAboutGreed2 = true;
    s.StelaFound = {true, true, false, false, true};
    s.StelaTalked = 4;
    s.HasMetGreedBoss = s.HasFirstTalkedToHelpSpeedrun = true;
    s.HasFirstTalkedToHelpStart = false;
    s.SinkRequirement = 88;
    s.CurrentSinkValue = 17;
    // The size must stay above 41, the highest index set below.
    s.AcquiredAchievements.assign(42, 0);
    // Those the load re-derives from the items above: cucumber, the three bosses, the post-game score.
    for (int a : {7, 9, 10, 11, 40, 41}) s.AcquiredAchievements[size_t(a)] = 1;
    s.ReadWeaponMods.assign(10, 0);
    // The index is the numeric value of the PlayerWeaponMod that has been read.
    s.ReadWeaponMods[3] = 1;
    s.HasTalkedAboutCancel = true;
    // The flag tells whether a run follows in the file, so it has to be set along with Run.
    s.HasRunState = true;
    s.Run = MakeSnapshot();
    s.WorldDifficulty = {-4, -1, 0, 1, -2};
    s.HasReadDifficultyNotice = true;
    return s;
}

}  // namespace qv::test
