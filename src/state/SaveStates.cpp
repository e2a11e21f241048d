// Writing and reading "0.sav": the lifetime fields of the game state, the suspended run, and the migrations
// that bring every older version up to date.
#include <algorithm>
#include <bit>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "app/CrashReport.h"
#include "platform/BinaryIO.h"
#include "platform/FileSystem.h"
#include "platform/MessageBox.h"
#include "state/DamagedFile.h"
#include "state/GameStates.h"
#include "state/SaveFile.h"
#include "state/StorageWarning.h"
#include "tuning/GameSettings.h"

namespace qv {

static_assert(GameStates::_fileFormatVersion == SaveFormatVersion);
static_assert(GameStates::_outdatedFormatVersion == OutdatedSaveFormatVersion);

namespace {

namespace fs = std::filesystem;

constexpr int MaxRefundedSkillPoints = 11;

fs::path SaveFolderOf(const GameStateLinks& links) {
    fs::path folder = links.SaveFolder ? links.SaveFolder() : fs::path();
    // An empty path would put the save in the working folder.
    if (folder.empty()) throw std::logic_error("The game state has no save folder");
    return folder;
}

// The title then offers a new game, so the player must learn where their progress went: without it, all of it
// would look lost. False when it could not be moved aside: the game must not save over it then.
bool KeepDamagedFile(const fs::path& file, const std::string& reason) {
    return SetDamagedFileAside(file, reason,
                               {.Kind = "Save file", .Owned = "Your save file", .Instead = "starting afresh",
                                .InsteadText = "The game starts afresh.",
                                .KeptText = "It is not saved over: the game sets it aside before it first saves, "
                                            "and saves nothing until it can."})
        .has_value();
}

constexpr std::string_view DamagedSuffix = ".damaged";

// The progress of the save stands; only the run it holds cannot be resumed. The file as read is copied aside
// (the next save writes it without the run), and the player learns why Continue starts a new run. False when the
// copy could not be written.
bool KeepDamagedRun(const fs::path& file, const std::vector<uint8_t>& bytes, const std::string& reason) {
    fs::path aside = FreeAsideName(file, DamagedSuffix);
    std::error_code ec;
    WriteFileAtomic(aside, bytes, ec);
    std::string message = "The run you left cannot be resumed: " + reason + ". Your progress is kept";
    if (ec) {
        std::fprintf(stderr, "The run stored in %s cannot be resumed (%s) and could not be copied aside (%s)\n",
                     file.string().c_str(), reason.c_str(), ec.message().c_str());
        message += ", but the run could not be copied aside (" + ec.message() + "): " + file.string() +
                   " is left as it is until it can be. A new run starts.";
    } else {
        std::fprintf(stderr, "The run stored in %s cannot be resumed (%s); the save is copied as %s\n",
                     file.string().c_str(), reason.c_str(), aside.string().c_str());
        message += ", and the save file with that run is kept as " + aside.string() + ". A new run starts.";
    }
    MessageBox::Show(CrashReport::BoxTitle, message, MessageBoxKind::Warning);
    return !ec;
}

// What a newer version appended is unknown here, and this version's next save would drop it. The file is kept
// as it is until then and copied aside before that save, so the player can take that copy back to the newer
// version; nothing is copied while the game only reads.
constexpr std::string_view NewerSaveSuffix = ".newer";

void SayNewerFileIsKept(const fs::path& file, int version) {
    const fs::path aside = FreeAsideName(file, NewerSaveSuffix);
    std::fprintf(stderr, "Save file %s was written by a newer version (format %d); read as far as this version knows, "
                 "it is copied as %s before it is first saved over\n",
                 file.string().c_str(), version, aside.string().c_str());
    MessageBox::Show(CrashReport::BoxTitle,
                     "Your save file " + file.string() + " was written by a newer version of the game (format " +
                         std::to_string(version) + "). This version reads what it knows of it and would lose the " +
                         "rest when it saves, so the file as it is now is copied as " + aside.string() +
                         " first. Take that copy back to the newer version to go on there.",
                     MessageBoxKind::Warning);
}

// Value i of a list goes to element i when the array has one; the rest of the array keeps its values.
template <class T, class U>
void ApplyList(std::vector<T>& target, const std::vector<U>& values) {
    size_t n = std::min(target.size(), values.size());
    for (size_t i = 0; i < n; ++i) target[i] = T(values[i]);
}

template <class T>
std::vector<int32_t> ToInt32(const std::vector<T>& values) {
    std::vector<int32_t> out(values.size());
    std::transform(values.begin(), values.end(), out.begin(), [](T v) { return int32_t(v); });
    return out;
}

}  // namespace

// ---- Writing ----

SaveImage GameStates::CaptureSave() const {
    SaveImage s;
    s.UnlockedSkillBranches = _unlockedSkillBranches;
    s.PlayerSkillPoints = _playerSkillPoints;
    s.Skills = uint32_t(_skills);
    s.HasReachedTheHub = _hasReachedTheHub;
    s.HasAcquiredCucumber = _hasAcquiredCucumber;
    s.HasFirstTalkedToMerchant = _hasFirstTalkedToMerchant;
    s.HasFirstTalkedToHub = _hasFirstTalkedToHub;
    s.HasReadTreeExplaination = _hasReadTreeExplaination;
    s.HasFreeSkillPoint = _hasFreeSkillPoint;
    s.HasStartedGame = _hasStartedGame;
    s.HasReachedBossDoor = _hasReachedBossDoor;
    s.HasBeatMiniBoss = _hasBeatMiniBoss;
    s.StatsAttempts = _statsAttempts;
    s.StatsPlayTime = _statsPlayTime;
    s.StatsTotalTime = _statsTotalTime;
    s.StatsJudges = _statsJudges;
    s.StatsMoney = _statsMoney;
    s.StatsSkillPoints = _statsSkillPoints;
    s.StatsExploredRooms = _statsExploredRooms;
    s.StatsEnemyKO = _statsEnemyKO;
    s.HasFirstRevived = _hasFirstRevived;
    s.HasReadBoss1Tips = _hasReadBoss1Tips;
    s.HasReadBoss2Tips = _hasReadBoss2Tips;
    s.HasReadBoss3Tips = _hasReadBoss3Tips;
    s.Logs = uint32_t(_logs);
    s.HasAcquiredComputer = _hasAcquiredComputer;
    s.HasInstalledComputer = _hasInstalledComputer;
    s.HasReadComputerInstruction = _hasReadComputerInstruction;
    s.HasUsedComputer = _hasUsedComputer;
    s.HasReadBoss4Tips = _hasReadBoss4Tips;
    s.HasTalkedToHubAboutMerchant = _hasTalkedToHubAboutMerchant;
    s.HasClearedALevel = _hasClearedALevel;
    s.BestiarySmall = ToInt32(_bestiarySmallEnemies);
    s.BestiaryMedium = ToInt32(_bestiaryMediumEnemies);
    s.BestiaryLarge = ToInt32(_bestiaryLargeEnemies);
    s.BestiaryBosses = ToInt32(_bestiaryBosses);
    s.EnabledSkills = uint32_t(_enabledSkills);
    s.StatsDealtDamageHistory = _statsDealtDamageHistory;
    s.GamesSinceLastHelp = _gamesSinceLastHelp;
    s.HasFirstTalkedToHelp = _hasFirstTalkedToHelp;
    s.HasTalkedToHubAboutHelp = _hasTalkedToHubAboutHelp;
    s.HasTalkedToMerchantAboutHelp = _hasTalkedToMerchantAboutHelp;
    s.PersistantUpgradeLow = uint32_t(uint64_t(_persistantUpgrade));
    s.PersistantUpgradeHigh = uint32_t(uint64_t(_persistantUpgrade) >> 32);
    s.HasEnteredAChallenge = _hasEnteredAChallenge;
    s.HasReadBoss5Tips = _hasReadBoss5Tips;
    for (size_t i = 0; i < s.PostGame.size(); ++i)
        s.PostGame[i] = int32_t(GetPostGameState(RootElementType(i)));
    s.PostGameBestScore = _postGameBestScore;
    s.HasTalkedToHubAboutNoGreed = _hasTalkedToHubAboutNoGreed;
    s.HasTalkedToHelpAboutNoGreed = _hasTalkedToHelpAboutNoGreed;
    s.HasTalkedToMerchant2AboutNoGreed = _hasTalkedToMerchant2AboutNoGreed;
    s.HasTalkedToMerchant3AboutNoGreed = _hasTalkedToMerchant3AboutNoGreed;
    s.HasTalkedToHubAboutEnding = _hasTalkedToHubAboutEnding;
    s.HasTalkedToMerchantAboutEnding = _hasTalkedToMerchantAboutEnding;
    s.HasTalkedToHubAboutWorld = {_hasTalkedToHubAboutWorld2, _hasTalkedToHubAboutWorld3, _hasTalkedToHubAboutWorld4,
                                  _hasTalkedToHubAboutWorld5, _hasTalkedToHubAboutWorld6};
    s.HasFirstTalkedToMerchant2 = _hasFirstTalkedToMerchant2;
    s.HasFirstTalkedToMerchant3 = _hasFirstTalkedToMerchant3;
    s.HasTalkedToHelpAboutGreed2 = _hasTalkedToHelpAboutGreed2;
    s.StelaFound = {_stela1Found, _stela2Found, _stela3Found, _stela4Found, _stela5Found};
    s.StelaTalked = _stelaTalked;
    s.HasMetGreedBoss = _hasMetGreedBoss;
    s.HasFirstTalkedToHelpSpeedrun = _hasFirstTalkedToHelpSpeedrun;
    s.HasFirstTalkedToHelpStart = _hasFirstTalkedToHelpStart;
    s.SinkRequirement = _sinkRequirement;
    s.CurrentSinkValue = _currentSinkValue;
    s.AcquiredAchievements = _acquiredAchievements;
    s.ReadWeaponMods = _readWeaponMods;
    s.HasTalkedAboutCancel = _hasTalkedAboutCancel;
    s.HasRunState = HasRunState();
    if (s.HasRunState) s.Run = _runState;
    s.WorldDifficulty = {_world1difficulty, _world2difficulty, _world3difficulty, _world4difficulty,
                         _world5difficulty};
    s.HasReadDifficultyNotice = _hasReadDifficultyNotice;
    return s;
}

bool GameStates::SaveStates(bool saveRunState, bool backup) {
    _hasRunState = saveRunState && _runState.IsValid();
    std::vector<uint8_t> bytes = backup && !_outdatedOriginal.empty() ? _outdatedOriginal
                                                                      : WriteSaveImage(CaptureSave(), _fileFormatVersion);
    fs::path folder = SaveFolderOf(_links);
    fs::path path = folder / _statesFile;
    if (backup) path += ".bak";
    // A full or read-only disk must not end the run: the previous file stays, the player is told, and the
    // next save point tries again.
    std::error_code error;
    fs::path withheld;  // the save, when what it would replace could not be kept first
    CreateFolder(folder, error);
    if (!error && !backup && _moveAsideBeforeSave) {
        const fs::path file = folder / _statesFile;
        const fs::path aside = FreeAsideName(file);
        std::error_code moved, ignored;
        fs::rename(file, aside, moved);
        if (moved && fs::exists(fs::symlink_status(file, ignored))) {
            error = moved;
            withheld = path;
            path = aside;  // the failure to report; the file to keep stays as it is
        } else {
            // Moved, or gone since: either way nothing is left to keep in the save's place.
            if (!moved) std::fprintf(stderr, "The save file as it was found is now kept as %s\n", aside.string().c_str());
            _moveAsideBeforeSave = false;
        }
    }
    if (!error && !backup && !_heldFile.empty()) {
        const fs::path aside = FreeAsideName(folder / _statesFile, _heldFileSuffix);
        if (WriteFileAtomic(aside, _heldFile, error)) {
            std::fprintf(stderr, "The save file as it was read is now kept as %s\n", aside.string().c_str());
            _heldFile.clear();
        } else {
            withheld = path;
            path = aside;  // the failure to report; the file to keep stays as it is
        }
    }
    if (!error) WriteFileAtomic(path, bytes, error);
    if (error) {
        StorageWarning::Instance().Report(FileWriteError(error, path), withheld);
        return false;
    }
    if (!backup) {
        _isOutdated = false;
        _outdatedOriginal.clear();  // the file now holds this version: there is no older one to keep
    }
    return true;
}

// ---- Reading ----

void GameStates::HoldFile(const std::vector<uint8_t>& bytes, std::string_view suffix) {
    _heldFile = bytes;
    _heldFileSuffix = suffix;
}

void GameStates::LoadStates() {
    fs::path path = SaveFolderOf(_links) / _statesFile;
    _outdatedOriginal.clear();
    _heldFile.clear();
    _moveAsideBeforeSave = false;
    DataFile file = ReadDataFile(path, MaxSaveFileBytes);
    // What could not be set aside now is set aside before the first save over it: a file the game could read is
    // held and copied, as a newer version's is; anything else (a link, a FIFO, a file far too large) is moved.
    if (file.State == DataFileState::Unreadable && !KeepDamagedFile(path, file.Problem)) _moveAsideBeforeSave = true;
    if (file.State == DataFileState::Read) {
        try {
            const IStateCatalogs* catalogs = _links.Catalogs;
            SaveImage image = ReadSaveImage(file.Bytes, path.string(), [catalogs](int32_t tileset, int32_t id) {
                return catalogs->HasRoom(tileset, id);
            });
            ApplySave(image);
            if (image.HasRunState && !image.RunProblem.empty()) {
                // The copy made here keeps a newer version's items too.
                if (!KeepDamagedRun(path, file.Bytes, image.RunProblem)) HoldFile(file.Bytes, DamagedSuffix);
            } else if (image.StoredVersion > _fileFormatVersion) {
                SayNewerFileIsKept(path, image.StoredVersion);
                HoldFile(file.Bytes, NewerSaveSuffix);
            }
            if (_isOutdated) _outdatedOriginal = std::move(file.Bytes);
        } catch (const FormatError& e) {
            if (!KeepDamagedFile(path, e.what())) HoldFile(file.Bytes, DamagedSuffix);
        }
    }
    CheckAchievements();
}

// The reading order of the file, with each migration at its place. Nothing here fails: the image was checked.
void GameStates::ApplySave(const SaveImage& image) {
    _isOutdated = image.Version <= _outdatedFormatVersion;
    ApplySkillsAndEarlyFlags(image);
    ApplyStatistics(image);
    ApplyBestiary(image);
    ApplyHelpAndPostGame(image);
    ApplyLateFlags(image);
    ApplySinkAndLists(image);
    ApplyRunState(image);
    _world1difficulty = image.WorldDifficulty[0];
    _world2difficulty = image.WorldDifficulty[1];
    _world3difficulty = image.WorldDifficulty[2];
    _world4difficulty = image.WorldDifficulty[3];
    _world5difficulty = image.WorldDifficulty[4];
    _hasReadDifficultyNotice = image.HasReadDifficultyNotice;
    _persistantUpgrade = UpgradeType(uint64_t(image.PersistantUpgradeHigh) << 32 | image.PersistantUpgradeLow);
}

// Items 2 to 13, with the refund of the first skill tree (files before version 2).
void GameStates::ApplySkillsAndEarlyFlags(const SaveImage& s) {
    _unlockedSkillBranches = s.UnlockedSkillBranches;
    _playerSkillPoints = s.PlayerSkillPoints;
    _skills = SkillType(s.Skills);
    _hasReachedTheHub = s.HasReachedTheHub;
    _hasAcquiredCucumber = s.HasAcquiredCucumber;
    if (s.Version < 2) {
        _hasFirstTalkedToMerchant = _hasFirstTalkedToHub = _hasReadTreeExplaination = _hasFreeSkillPoint = false;
        _hasAcquiredCucumber = false;
        _unlockedSkillBranches = GameSettings::DefaultUnlockedBranchCount;
        // Added in 64 bits: a damaged point count near the top must not wrap before the cap.
        int64_t points = int64_t(_playerSkillPoints) + std::popcount(uint32_t(_skills));
        _playerSkillPoints = int32_t(std::min<int64_t>(points, MaxRefundedSkillPoints));
        _skills = SkillType::None;
        _hasReachedTheHub = false;
    } else {
        _hasFirstTalkedToMerchant = s.HasFirstTalkedToMerchant;
        _hasFirstTalkedToHub = s.HasFirstTalkedToHub;
        _hasReadTreeExplaination = s.HasReadTreeExplaination;
        _hasFreeSkillPoint = s.HasFreeSkillPoint;
    }
    _hasStartedGame = s.HasStartedGame;
    _hasReachedBossDoor = s.HasReachedBossDoor;
    _hasBeatMiniBoss = s.HasBeatMiniBoss;
}

// Items 14 to 33.
void GameStates::ApplyStatistics(const SaveImage& s) {
    _statsAttempts = s.StatsAttempts;
    _statsPlayTime = s.StatsPlayTime;
    _statsTotalTime = s.StatsTotalTime;
    _statsJudges = s.StatsJudges;
    _statsMoney = s.StatsMoney;
    _statsSkillPoints = s.StatsSkillPoints;
    _statsExploredRooms = s.StatsExploredRooms;
    _statsEnemyKO = s.StatsEnemyKO;
    _hasFirstRevived = s.HasFirstRevived;
    _hasReadBoss1Tips = s.HasReadBoss1Tips;
    _hasReadBoss2Tips = s.HasReadBoss2Tips;
    _hasReadBoss3Tips = s.HasReadBoss3Tips;
    _logs = LogEntry(s.Logs);
    _hasAcquiredComputer = s.HasAcquiredComputer;
    _hasInstalledComputer = s.HasInstalledComputer;
    _hasReadComputerInstruction = s.HasReadComputerInstruction;
    _hasUsedComputer = s.HasUsedComputer;
    _hasReadBoss4Tips = s.HasReadBoss4Tips;
    _hasTalkedToHubAboutMerchant = s.HasTalkedToHubAboutMerchant;
    _hasClearedALevel = s.HasClearedALevel;
}

// Items 34 to 38; since version 8 the first enemies of the game are always known in full. Without the catalogs
// the stored lists are the only record of the player's bestiary: they are taken as they stand, never cut to size.
void GameStates::ApplyBestiary(const SaveImage& s) {
    std::vector<BestiaryState>* arrays[] = {&_bestiarySmallEnemies, &_bestiaryMediumEnemies, &_bestiaryLargeEnemies,
                                            &_bestiaryBosses};
    const std::vector<int32_t>* lists[] = {&s.BestiarySmall, &s.BestiaryMedium, &s.BestiaryLarge, &s.BestiaryBosses};
    const bool sized = _links.Catalogs->HasBestiaryCatalogs();
    for (size_t i = 0; i < 4; ++i) {
        if (s.Version < 8) {
            std::fill(arrays[i]->begin(), arrays[i]->end(), BestiaryState::None);
            continue;
        }
        if (!sized) arrays[i]->resize(lists[i]->size());
        ApplyList(*arrays[i], *lists[i]);
    }
    if (s.Version >= 8 && _hasStartedGame) {
        RegisterToBestiary(EnemySize::Small, 14, BestiaryState::Full);
        RegisterToBestiary(EnemySize::Small, 15, BestiaryState::Full);
        RegisterToBestiary(EnemySize::Small, 16, BestiaryState::Full);
        RegisterToBestiary(EnemySize::Medium, 8, BestiaryState::Full);
    }
    _enabledSkills = s.Version < 9 ? _skills : SkillType(s.EnabledSkills);
}

// Items 39 to 58, with the swap of the chain dash for the round-trip slap (files before version 14).
void GameStates::ApplyHelpAndPostGame(const SaveImage& s) {
    _statsDealtDamageHistory = s.StatsDealtDamageHistory;
    _gamesSinceLastHelp = s.GamesSinceLastHelp;
    _hasFirstTalkedToHelp = s.HasFirstTalkedToHelp;
    _hasTalkedToHubAboutHelp = s.HasTalkedToHubAboutHelp;
    _hasTalkedToMerchantAboutHelp = s.HasTalkedToMerchantAboutHelp;
    _hasEnteredAChallenge = s.HasEnteredAChallenge;
    _hasReadBoss5Tips = s.HasReadBoss5Tips;
    if (s.Version < 14 && Any(_skills & SkillType::ChainDash)) {
        GiveSkill(SkillType::RoundTripSlap);
        RemoveSkill(SkillType::ChainDash);
    }
    for (size_t i = 0; i < s.PostGame.size(); ++i)
        *PostGameOptionSlot(RootElementType(i)) = PostGameOptionType(s.PostGame[i]);
    _postGameBestScore = s.PostGameBestScore;
}

// Items 59 to 81, with the skill branches raised (before 21) and the help start copied (before 22).
void GameStates::ApplyLateFlags(const SaveImage& s) {
    _hasTalkedToHubAboutNoGreed = s.HasTalkedToHubAboutNoGreed;
    _hasTalkedToHelpAboutNoGreed = s.HasTalkedToHelpAboutNoGreed;
    _hasTalkedToMerchant2AboutNoGreed = s.HasTalkedToMerchant2AboutNoGreed;
    _hasTalkedToMerchant3AboutNoGreed = s.HasTalkedToMerchant3AboutNoGreed;
    _hasTalkedToHubAboutEnding = s.HasTalkedToHubAboutEnding;
    _hasTalkedToMerchantAboutEnding = s.HasTalkedToMerchantAboutEnding;
    _hasTalkedToHubAboutWorld2 = s.HasTalkedToHubAboutWorld[0];
    _hasTalkedToHubAboutWorld3 = s.HasTalkedToHubAboutWorld[1];
    _hasTalkedToHubAboutWorld4 = s.HasTalkedToHubAboutWorld[2];
    _hasTalkedToHubAboutWorld5 = s.HasTalkedToHubAboutWorld[3];
    _hasTalkedToHubAboutWorld6 = s.HasTalkedToHubAboutWorld[4];
    _hasFirstTalkedToMerchant2 = s.HasFirstTalkedToMerchant2;
    _hasFirstTalkedToMerchant3 = s.HasFirstTalkedToMerchant3;
    _hasTalkedToHelpAboutGreed2 = s.HasTalkedToHelpAboutGreed2;
    _stela1Found = s.StelaFound[0];
    _stela2Found = s.StelaFound[1];
    _stela3Found = s.StelaFound[2];
    _stela4Found = s.StelaFound[3];
    _stela5Found = s.StelaFound[4];
    _stelaTalked = s.StelaTalked;
    _hasMetGreedBoss = s.HasMetGreedBoss;
    if (s.Version < 21)
        _unlockedSkillBranches = std::max(_unlockedSkillBranches, GameSettings::DefaultUnlockedBranchCount);
    _hasFirstTalkedToHelpSpeedrun = s.HasFirstTalkedToHelpSpeedrun;
    _hasFirstTalkedToHelpStart = s.Version < 22 ? _hasFirstTalkedToHelp : s.HasFirstTalkedToHelpStart;
}

// Items 82 to 86: the sink and the achievements are new in 23, the weapon-mod flags in 24.
void GameStates::ApplySinkAndLists(const SaveImage& s) {
    if (s.Version < 23) {
        ResetSink();
        _acquiredAchievements.assign(AchievementCount, 0);
    } else {
        _sinkRequirement = s.SinkRequirement;
        _currentSinkValue = s.CurrentSinkValue;
        ApplyList(_acquiredAchievements, s.AcquiredAchievements);
    }
    if (s.Version < 24) _readWeaponMods.assign(size_t(PlayerWeaponMod::Count), 0);
    else ApplyList(_readWeaponMods, s.ReadWeaponMods);
    _hasTalkedAboutCancel = s.HasTalkedAboutCancel;
}

// Items 87 and 88. A snapshot that cannot be resumed is dropped; the rest of the save stands.
void GameStates::ApplyRunState(const SaveImage& s) {
    if (s.Version >= 26 && !s.HasRunState) return;
    _hasRunState = false;
    _runState = RunState{};
    _runState.Reset();
    if (s.Version < 26) return;
    if (!s.Run.IsValid()) return;
    if (!s.RunProblem.empty()) return;  // LoadStates keeps it aside and says so
    _runState = s.Run;
    _hasRunState = true;
}

}  // namespace qv
