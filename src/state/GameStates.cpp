/*
 * Holds the state of the current run together with the progress that outlives it, and applies the
 * rules that move values between the two. SetNewGame and ToNextLevel choose the tileset, Reset
 * prepares a run from that tileset and the lasting progress, and the run events add to the run's
 * counters. SetGameover then folds those counters into the damage history, the carried upgrade and
 * the world difficulties, which later runs read. Reset depends on what the ended run left behind,
 * so its steps read old values before clearing them. Achievements, random draws, preferences and
 * weapon rules are reached through the plugged links.
 */
#include "state/GameStates.h"

#include <algorithm>
#include <bit>
#include <stdexcept>
#include <string>
#include <utility>

#include "app/Randomizer.h"
#include "tuning/GameSettings.h"

namespace qv {

namespace {

// The hub and the tutorial sit inside the tileset numbering, so a world's number is not its
// tileset: WorldTilesets skips 1 and 4.
constexpr int HubTileset = 1;
constexpr int TutorialTileset = 4;

// Tileset of each world, world 1 first (world 4 is tileset 5, world 5 tileset 6, world 6 tileset 7).
constexpr std::array<int, 6> WorldTilesets = {0, 2, 3, 5, 6, 7};

// The tileset whose altar is cursed, by the draw Next(5).
constexpr std::array<int, 5> CursedUpgradeTilesets = {0, 2, 3, 5, 6};

// Arriving in a world this fast after the previous one means the player needs no help: (tileset, seconds).
struct FastClear {
    // The tileset being entered, so MaxSeconds is compared with the time gathered before arriving
    // there: the entry {2, 420.0f} is looked up on the way into tileset 2.
    int Tileset;
    float MaxSeconds;
};
constexpr std::array<FastClear, 5> FastClears = {{{2, 420.0f}, {3, 360.0f}, {5, 390.0f}, {6, 390.0f}, {7, 450.0f}}};

}  // namespace

// The links come first because Reset draws from _links.Random. WipeSave must precede Reset too: it
// sizes the achievement list that the progress texts count. Reset also reads _currentTileset,
// _isPostGame and _hasPizzaCode, so they are set before it.
GameStates::GameStates(const GameStateLinks& links) {
    SetLinks(links);
    _persistantUpgrade = UpgradeType::None;
    _upgradesOrder.fill(-1);
    _currentTileset = 0;
    _isPostGame = false;
    _playerUnsettlingStates.fill(UnsettlingState::None);
    _hasPizzaCode = false;
    _pizzaCodeState = 0;
    WipeSave();
    Reset(false);
}

// Each required link is checked before anything is stored, so a throw leaves the previous links in
// place. Random is the exception: null selects the shared source.
void GameStates::SetLinks(const GameStateLinks& links) {
    const std::pair<const void*, const char*> required[] = {
        {links.World, "World"},           {links.Interface, "Interface"},       {links.Sound, "Sound"},
        {links.Preferences, "Preferences"}, {links.Achievements, "Achievements"}, {links.Catalogs, "Catalogs"},
        {links.Rules, "Rules"}};
    for (const auto& [link, name] : required)
        if (!link) throw std::logic_error(std::string("the game state's ") + name + " link is not plugged");
    _links = links;
    if (!_links.Random) _links.Random = &Randomizer::Instance();
}

void GameStates::Unlock(Achievement achievement) const { _links.Achievements->UnlockAchievement(achievement); }

// ---- Lifecycle ----

void GameStates::WipeSave() {
    _isOutdated = false;
    _skills = SkillType::None;
    _enabledSkills = SkillType::None;
    _unlockedSkillBranches = GameSettings::DefaultUnlockedBranchCount;
    _playerSkillPoints = 0;
    _persistantUpgrade = UpgradeType::None;

// Expands to one assignment for each name in QV_PLAIN_STORY_FLAGS, so a flag added to that list is
// cleared here without another edit.
#define QV_CLEAR_FLAG(Name) _has##Name = false;
    QV_PLAIN_STORY_FLAGS(QV_CLEAR_FLAG)
#undef QV_CLEAR_FLAG
    _hasReachedTheHub = _hasAcquiredCucumber = _hasAcquiredComputer = false;
    _hasFirstTalkedToMerchant = _hasFirstTalkedToMerchant2 = _hasFirstTalkedToMerchant3 = false;
    _stela1Found = _stela2Found = _stela3Found = _stela4Found = _stela5Found = false;
    _logs = LogEntry::None;
    _stelaTalked = 0;

    _statsAttempts = _statsJudges = _statsMoney = _statsSkillPoints = _statsExploredRooms = _statsEnemyKO = 0;
    _statsPlayTime = 0;
    _statsTotalTime = 0;
    _statsDealtDamageHistory.fill(0.0f);
    _gamesSinceLastHelp = 0;

    // Filling keeps each bestiary list at its present length; the assign calls further down also
    // restore the length of theirs.
    for (auto* states : {&_bestiarySmallEnemies, &_bestiaryMediumEnemies, &_bestiaryLargeEnemies, &_bestiaryBosses})
        std::fill(states->begin(), states->end(), BestiaryState::None);

    // World 6 is the one post-game option that starts enabled, so GetPostGameScore gives 1, not 0,
    // straight after a wipe.
    _postGameWorld6 = PostGameOptionType::Enabled;
    for (auto* option : {&_postGameDifficulty, &_postGameMoney, &_postGameEnemy, &_postGameRooms, &_postGameMaxHP,
                         &_postGameHP, &_postGameDamageChallenge, &_postGameWaveChallenge, &_postGameTrapChallenge,
                         &_postGameFloorChallenge})
        *option = PostGameOptionType::Disabled;
    _postGameBestScore = 0;

    ResetSink();
    _acquiredAchievements.assign(AchievementCount, 0);
    _readWeaponMods.assign(size_t(PlayerWeaponMod::Count), 0);

    _hasRunState = false;
    _runState = RunState{};
    _runState.Reset();

    _world1difficulty = _world2difficulty = _world3difficulty = _world4difficulty = _world5difficulty = 0;
    _hasReadDifficultyNotice = false;
}

// The order of the random draws (seed, gamble chance, cursed altar, pizza mods, unsettling states) is part
// of the run: keep it.
void GameStates::Reset(bool newGame) {
    // Besides the draws, the steps depend on each other: ResetPlayerLimits sets the maximum that
    // ResetPlayerValues copies into the HP, and ResetRunFlags clears _gameover only after it has
    // been tested.
    _seed = _links.Random->Next();
    ResetRunCounters(newGame);
    ResetPlayerLimits();
    _isBackFromGameover = false;
    // True when the last run is over and the player now stands in the hub. This must stay ahead of
    // ResetPlayerValues, which zeroes the money being converted into skill points.
    if (_gameover && _currentTileset == HubTileset) {
        if (HasCrystallization())
            _crystallizedSkillPoints = (_playerMoney + _playerPendingMoney) / GameSettings::CrystallizationRatio;
        _isBackFromGameover = true;
    }
    ResetPlayerValues();
    // Scales the draw into the range from 0.3 to 0.7: a draw of 0.25 gives 0.4.
    _gambleChance = 0.3f + 0.4f * _links.Random->NextFloat();
    _highConfidenceCombo = 0;
    // The argument has to match the table's length; a draw of 3 picks tileset 5.
    _cursedUpgradeTileset = CursedUpgradeTilesets[size_t(_links.Random->Next(5))];
    ResetWeapon();
    ResetUnsettling();
    _upgradesOrder.fill(-1);
    // Has to follow ResetPlayerValues, which would otherwise wipe the money and combo granted
    // here.
    ApplyStartingPackage();
    ResetRunFlags();
    BuildProgressTexts();
    DecideHelp(newGame);
}

void GameStates::ResetRunCounters(bool newGame) {
    _currentGameTime = 0;
    _currentPausedGameTime = 0;
    _currentStatsJudges = _currentStatsMoney = _currentStatsSkillPoints = 0;
    _currentStatsExploredRooms = _currentStatsTotalRooms = _currentEnemyKO = 0;
    _currentDamageDealt = 0;
    // An attempt is counted only when a new game begins in tileset 0, not in the tutorial or the
    // hub, so _currentTileset must be chosen before Reset(true) is called.
    if (newGame && _currentTileset == 0) {
        ++_statsAttempts;
        _lastTilesetVisited = 0;
    }
    _currentTilesetTime = 0;
}

void GameStates::ResetPlayerLimits() {
    _playerMaxHP = BasePlayerMaxHP;
    _playerMaxShield = BasePlayerMaxShield;
    if (HasThornhide()) _playerMaxHP += GameSettings::ThornhideHP;
    if (HasResilient()) _playerMaxHP += GameSettings::ResilientHP;
    // These options replace the maximum instead of adding to it, so the Thornhide and Resilient
    // bonuses above are dropped when one is on. With the option disabled, the bonuses stand.
    if (_isPostGame) {
        if (_postGameMaxHP == PostGameOptionType::Enabled) _playerMaxHP = GameSettings::PostGameMaxHPBig;
        else if (_postGameMaxHP == PostGameOptionType::EvenMoreEnabled) _playerMaxHP = GameSettings::PostGameMaxHPBigger;
    }
}

// The ammunition is left alone: the player controller refills it when it fits the weapon.
void GameStates::ResetPlayerValues() {
    _playerHP = _playerMaxHP;
    _playerShield = 0;
    _playerFury = 0;
    _playerMoney = _playerPendingMoney = _playerPendingSkillPoints = 0;
    _playerLowCombo = 0;
    _playerSpecialProgress = 0;
    _playerMaxAmmoBonus = _playerReloadBonus = 0;
    _playerHighCombo = 1;
    _playerSpecialSlash = GameSettings::SpecialBaseSlash;
    // Drops the upgrades of the ended run. _persistantUpgrade is left alone here, since it is what
    // ChooseBlessing saved for the next run.
    _upgrades = UpgradeType::None;
    _upgradeJugglerCount = 0;
    _vampireMoney = 0;
}

void GameStates::ResetWeapon() {
    _playerSwordDmgBonus = _playerDroneDmgBonus = _playerStunDmgBonus = _playerSpecialCooldownBonus = 0;
    // Cleared before the pizza draws below, so the first slot's call is given None three times and
    // no mod of the previous run influences it.
    _playerWeaponMod1 = _playerWeaponMod2 = _playerWeaponMod3 = PlayerWeaponMod::None;
    _playerWeapon = GameSettings::DefaultPlayerWeapon;
    if (!_hasPizzaCode) return;
    _playerWeapon = GameSettings::PizzaPlayerWeapon;
    // Each slot's draw sees the mods chosen before it.
    for (int slot = 0; slot < WeaponModSlotCount; ++slot)
        ModSlot(slot) = _links.Rules->GetWeaponMod(_playerWeapon, _playerWeaponMod1, _playerWeaponMod2,
                                                   _playerWeaponMod3, true, false);
}

void GameStates::ApplyStartingPackage() {
    if (!HasStartingPackage() || _currentTileset == HubTileset) return;
    _playerMoney = GameSettings::StartingPackageBlood;
    if (HasCombo()) {
        _playerHighCombo = GameSettings::StartingPackageHighCombo;
        _playerLowCombo = GameSettings::StartingPackageLowCombo;
    }
}

void GameStates::ResetRunFlags() {
    _hubNPCState = HubNPCState::Awake;
    _hasUsedHPItem = false;
    _hasUsedUpgrade = false;
    _currentEnding = EndingType::None;
    _gameover = false;
    _playerUnsettlingStates.fill(UnsettlingState::None);
    std::fill(_generatedMiniBoss.begin(), _generatedMiniBoss.end(), uint8_t(0));
}

void GameStates::BuildProgressTexts() {
    // Each log entry is one bit, so the number of set bits is the number of logs found.
    int found = std::popcount(uint32_t(_logs));
    int listed = 0, full = 0;
    // Without the bestiary both counts stay 0: its text reads "0/0" and its entries do not weigh
    // on the overall percentage.
    if (_hasBestiary) {
        for (const auto* states :
             {&_bestiarySmallEnemies, &_bestiaryMediumEnemies, &_bestiaryLargeEnemies, &_bestiaryBosses}) {
            listed += int(states->size());
            full += int(std::count(states->begin(), states->end(), BestiaryState::Full));
        }
    }
    int acquired = int(std::count(_acquiredAchievements.begin(), _acquiredAchievements.end(), uint8_t(1)));
    _logProgressStr = std::to_string(found) + "/" + std::to_string(LogCount);
    _bestiaryProgressStr = std::to_string(full) + "/" + std::to_string(listed);
    _achievementsProgressStr = std::to_string(acquired) + "/" + std::to_string(AchievementCount);
    // The divisor cannot be zero, as AchievementCount alone adds 42. The conversion below
    // truncates, so a share of 0.996 shows as 99%.
    float share = float(found + full + acquired) / float(LogCount + listed + AchievementCount);
    _computerProgressStr = std::to_string(int(share * 100.0f)) + "%";
}

// Help is offered when the damage dealt per run has stopped growing: the least-squares slope over the
// recorded runs (oldest first, x = 1..n) is at most the progress threshold.
void GameStates::DecideHelp(bool newGame) {
    _shouldHelpPlayer = false;
    _shouldSpawnEasyRooms = false;
    // The counter keeps a minimum number of finished runs between two offers of help.
    if (!newGame || _currentTileset == HubTileset || _gamesSinceLastHelp < _minGamesBetweenHelp ||
        !_hasFirstTalkedToMerchant || _isPostGame)
        return;
    // Sums in double: lifetime damage figures would lose the slope's sign in single precision.
    double n = 0, sumX = 0, sumY = 0, sumXY = 0, sumXX = 0;
    for (float damage : _statsDealtDamageHistory) {
        // A zero is an unfilled slot or a run without damage. Skipping it before n grows keeps x
        // free of gaps: 0, 0, 100, 150 becomes the points (1, 100) and (2, 150).
        if (damage == 0.0f) continue;
        n += 1;
        sumX += n;
        sumY += damage;
        sumXY += n * damage;
        sumXX += n * n;
    }
    // A single point has no slope, and the divisor below would be zero: 1 * 1 - 1 * 1.
    if (n < 2) return;
    // For damages 100, 150 and 110 the sums are 6, 360, 730 and 14, so the slope is (2190 - 2160)
    // / (42 - 36) = 5 more damage per run.
    double slope = (n * sumXY - sumX * sumY) / (n * sumXX - sumX * sumX);
    if (slope <= double(_statsProgressThreshold)) {
        // SetGameover adds one when a run ends, so starting from -1 the helped run itself brings
        // the counter to 0 and is not counted as a run without help.
        _gamesSinceLastHelp = -1;
        _shouldHelpPlayer = true;
        _shouldSpawnEasyRooms = true;
    }
}

void GameStates::SetNewGame(bool restart) {
    // The tutorial takes precedence over everything below, including a stored run, which is not
    // restored on this path.
    if (_links.Preferences->ReplayIntro() != ReplayIntroType::Never || !_hasStartedGame) {
        _currentTileset = TutorialTileset;
        return;
    }
    if (_hasReachedTheHub && !restart && !HasRunState()) {
        _currentTileset = HubTileset;
        return;
    }
    // Reached without the hub, on a restart, or with a stored run. The stored run is restored
    // after this assignment, whatever `restart` says.
    _currentTileset = DebugStartingTileset;
    if (HasRunState()) RestoreRunState();
}

void GameStates::ToNextLevel(bool toHub) {
    IStatePreferences& preferences = *_links.Preferences;
    // A replay asked for once is used up only on leaving the tutorial, and saved at that moment;
    // until then the preference still says Once. Other settings are neither changed nor saved.
    auto leaveTutorialForGood = [&] {
        if (preferences.ReplayIntro() != ReplayIntroType::Once) return;
        preferences.SetReplayIntro(ReplayIntroType::Never);
        preferences.Save();
    };
    if (toHub) {
        if (_currentTileset == TutorialTileset) leaveTutorialForGood();
        _currentTileset = HubTileset;  // the tileset timer keeps running on purpose
        return;
    }
    int next = _currentTileset;
    // The worlds follow each other as 0, 2, 3, 5, 6, and then 7 or the hub. An unlisted tileset
    // keeps `next` equal to the current one, so the player stays there.
    switch (_currentTileset) {
        case 1: next = DebugStartingTileset; break;
        case 0: next = 2; break;
        case 2: next = 3; break;
        case 3: next = 5; break;
        case 5: next = 6; break;
        case 6: next = (_isPostGame && _postGameWorld6 != PostGameOptionType::Disabled) ? 7 : HubTileset; break;
        case 7: next = HubTileset; break;
        case 4: next = 0; leaveTutorialForGood(); break;
        default: break;
    }
    if (next != _currentTileset) {
        _currentTileset = next;
        // The hub is not recorded, so the field still names the last tileset visited outside it.
        if (next != HubTileset) _lastTilesetVisited = next;
    }
    if (next != 0 && _hasFirstTalkedToMerchant) {
        for (const FastClear& fast : FastClears)
            if (fast.Tileset == next && _currentTilesetTime <= fast.MaxSeconds) _shouldHelpPlayer = true;
    }
    // Cleared last, because the comparison with FastClears above still needs the time.
    _currentTilesetTime = 0;
}

void GameStates::SetGameover() {
    _statsPlayTime += _currentGameTime;
    _gameover = true;
    // Drops the oldest run and frees the last slot for this one: 10, 20, 30 with a new 40 becomes
    // 20, 30, 40. DecideHelp relies on this oldest-first order.
    std::shift_left(_statsDealtDamageHistory.begin(), _statsDealtDamageHistory.end(), 1);
    _statsDealtDamageHistory.back() = _currentDamageDealt;
    ++_gamesSinceLastHelp;
    // Must happen while the run's upgrades are still held, since the next Reset clears them.
    ChooseBlessing();
    // A last hit of type None means the run ended in an ending and not a death. RegisterHit
    // overwrites _lastHit, so a run with hits gets here only if the type is None again by now.
    if (_lastHit.Type == HitSourceType::None) RecordEnding();
    else AdaptDifficultiesAfterDeath();
}

// One held upgrade is carried into the next run, found by scanning the 45 bits cyclically from a random
// start. The upgrades whose whole effect is at the moment of taking are never carried.
void GameStates::ChooseBlessing() {
    // Cleared first, so an upgrade carried earlier does not survive when this run earns none. The
    // minimum counts all held upgrades, including the three that cannot be carried.
    _persistantUpgrade = UpgradeType::None;
    if (!HasPersistantBlessing() || std::popcount(uint64_t(_upgrades)) < GameSettings::PersistantBlessingMinimum)
        return;
    UpgradeType candidates =
        _upgrades & ~(UpgradeType::Determinaton | UpgradeType::Transmute | UpgradeType::TradeOff);
    // From a start of 43 the scan visits 43, 44, 0, 1 and so on. The choice is not even among the
    // held upgrades: with only bits 0 and 10, starts 1 to 10 find bit 10 and the other 35 find bit
    // 0. If no candidate is left, the result stays None.
    int start = _links.Random->Next(UpgradeBitCount);
    for (int j = 0; j < UpgradeBitCount; ++j) {
        UpgradeType bit = UpgradeFromBit((start + j) % UpgradeBitCount);
        if (Any(candidates & bit)) {
            _persistantUpgrade = bit;
            return;
        }
    }
}

void GameStates::RecordEnding() {
    if (_currentStatsExploredRooms == _currentStatsTotalRooms) Unlock(Achievement::QV_ACHIEVEMENT_31);
    if (!_hasUsedUpgrade) Unlock(Achievement::QV_ACHIEVEMENT_36);
    if (!_hasUsedHPItem) Unlock(Achievement::QV_ACHIEVEMENT_35);
    if (_currentEnding == EndingType::A) Unlock(Achievement::QV_ACHIEVEMENT_37);
    else if (_currentEnding == EndingType::B) Unlock(Achievement::QV_ACHIEVEMENT_38);
    else if (_currentEnding == EndingType::C) Unlock(Achievement::QV_ACHIEVEMENT_39);
    if (_isPostGame) {
        // The thresholds add up: a score of 5 unlocks both achievements.
        int score = GetPostGameScore();
        if (score >= 3) Unlock(Achievement::QV_ACHIEVEMENT_41);
        if (score >= 5) Unlock(Achievement::QV_ACHIEVEMENT_42);
    } else if (_links.Preferences->AdaptiveDifficulty()) {
        // Finishing raises each world that stands at 0 or below by one step: -2 becomes -1, 0
        // becomes 1, and 1 stays.
        for (int world = 1; world <= 5; ++world) {
            int* difficulty = WorldDifficulty(world);
            if (*difficulty <= 0) ++*difficulty;
        }
    }
}

// Worlds the player got past grow harder again (up to 1); the world the player died in grows easier (down to -4).
void GameStates::AdaptDifficultiesAfterDeath() {
    if (_isPostGame || !_links.Preferences->AdaptiveDifficulty()) return;
    // Comparing tileset numbers works because WorldTilesets is in ascending order: a death in
    // tileset 3 raises worlds 1 and 2. World 5 is left out, as the route goes on to tileset 7 only
    // in the post-game, which returned above.
    for (int world = 1; world <= 4; ++world) {
        int* difficulty = WorldDifficulty(world);
        if (*difficulty <= 0 && _currentTileset > WorldTilesets[size_t(world - 1)]) ++*difficulty;
    }
    // Lowers only the world of the death, which the strict comparison above did not raise.
    for (int world = 1; world <= 5; ++world) {
        int* difficulty = WorldDifficulty(world);
        if (*difficulty > _minWorldDifficulty && _currentTileset == WorldTilesets[size_t(world - 1)]) --*difficulty;
    }
}

// Any number outside 1 to 4 yields world 5, so callers must keep to 1 to 5.
int* GameStates::WorldDifficulty(int world) {
    switch (world) {
        case 1: return &_world1difficulty;
        case 2: return &_world2difficulty;
        case 3: return &_world3difficulty;
        case 4: return &_world4difficulty;
        default: return &_world5difficulty;
    }
}

// ---- Run events ----

void GameStates::VisitRoom() {
    // AddTotalRooms skips the same two tilesets. The two must agree, or the equality test for all
    // rooms explored in RecordEnding could not hold.
    if (_currentTileset == TutorialTileset || _currentTileset == HubTileset) return;
    ++_currentStatsExploredRooms;
    ++_statsExploredRooms;
}

void GameStates::AddTotalRooms(int rooms) {
    if (_currentTileset == TutorialTileset || _currentTileset == HubTileset) return;
    _currentStatsTotalRooms += rooms;
}

void GameStates::BeatRoom() {
    // Grows by one per beaten room up to the cap; a single hit puts it back to 0 in RegisterHit.
    _highConfidenceCombo = std::min(_highConfidenceCombo + 1, GameSettings::HighConfidenceModifierMax);
}

// Enemies have less life under ThreatDampener, so the damage is recorded as it would have counted without it.
void GameStates::DealDamage(float damage) {
    // This total becomes the run's entry in the damage history. Left uncorrected, runs with the
    // dampener would look like a decline to DecideHelp.
    if (HasThreatDampener()) damage = damage * (1.0f / GameSettings::ThreatDampenerNormal);
    _currentDamageDealt += damage;
}

void GameStates::BeatBoss(int roomID) {
    if (!_hasBeenHitLevel && Tileset() != TutorialTileset) Unlock(Achievement::QV_ACHIEVEMENT_19);
    if (!_hasBeenHitBoss) Unlock(Achievement::QV_ACHIEVEMENT_20);
    switch (Tileset()) {
        case 0: Unlock(Achievement::QV_ACHIEVEMENT_10); break;
        case 2: Unlock(Achievement::QV_ACHIEVEMENT_11); break;
        case 3: Unlock(Achievement::QV_ACHIEVEMENT_12); break;
        case 5: Unlock(Achievement::QV_ACHIEVEMENT_21); break;
        case 6: Unlock(Achievement::QV_ACHIEVEMENT_27); break;
        case 7:
            // Tileset 7 has two outcomes, told apart by the room; only the Greed boss also resets
            // the sink.
            if (roomID == GameSettings::GreedBossRoomId) {
                Unlock(Achievement::QV_ACHIEVEMENT_34);
                ResetSink();
            } else {
                Unlock(Achievement::QV_ACHIEVEMENT_33);
            }
            break;
        default: break;
    }
    // The comparison makes this a one-way raise: beating the boss again changes nothing.
    if (_currentTileset == 6 && _unlockedSkillBranches < 7) _unlockedSkillBranches = 7;
    ++_statsJudges;
    ++_currentStatsJudges;
}

void GameStates::RegisterHit(const HitSource& source) {
    _lastHit = source;
    _hasBeenHitBoss = true;
    _hasBeenHitLevel = true;
    _highConfidenceCombo = 0;
}

void GameStates::SetAchievement(Achievement achievement) {
    const size_t id = size_t(achievement);
    // The range test rejects ids that name no achievement, and the size test guards the index
    // should the list be shorter than the enum. Such an id is ignored.
    if (!IsAchievement(achievement) || id >= _acquiredAchievements.size()) return;
    // BuildProgressTexts counts entries equal to exactly 1.
    _acquiredAchievements[id] = 1;
}

// ---- Post-game ----

namespace {

// Relies on the declaration order of RootElementType: the graded options must lie between
// Difficulty and HP, with no other option among them.
bool IsGradedOption(RootElementType elem) {
    return elem >= RootElementType::Difficulty && elem <= RootElementType::HP;
}

int OptionScore(PostGameOptionType option) {
    switch (option) {
        case PostGameOptionType::Enabled: return 1;
        case PostGameOptionType::EvenMoreEnabled: return 2;
        default: return 0;
    }
}

}  // namespace

PostGameOptionType GameStates::GetPostGameState(RootElementType elem) const {
    // The cast lets the const getter share the slot lookup; the pointer is only read through, so
    // nothing changes.
    const PostGameOptionType* option = const_cast<GameStates*>(this)->PostGameOptionSlot(elem);
    return option ? *option : PostGameOptionType::Disabled;
}

PostGameOptionType GameStates::SwitchPostGame(RootElementType elem) {
    PostGameOptionType* option = PostGameOptionSlot(elem);
    if (!option) return PostGameOptionType::Disabled;
    // Graded options cycle through off, enabled, even more enabled and back to off; the others
    // just toggle.
    if (IsGradedOption(elem)) {
        *option = *option == PostGameOptionType::Disabled  ? PostGameOptionType::Enabled
                  : *option == PostGameOptionType::Enabled ? PostGameOptionType::EvenMoreEnabled
                                                           : PostGameOptionType::Disabled;
    } else {
        *option = *option == PostGameOptionType::Disabled ? PostGameOptionType::Enabled : PostGameOptionType::Disabled;
    }
    return *option;
}

int GameStates::GetPostGameScore() const {
    // The highest possible score is 17: 1 for World 6, 2 for each of the six graded options and 1
    // for each of the four challenges.
    int score = _postGameWorld6 == PostGameOptionType::Enabled ? 1 : 0;
    for (PostGameOptionType option : {_postGameDifficulty, _postGameMoney, _postGameEnemy, _postGameRooms,
                                      _postGameMaxHP, _postGameHP})
        score += OptionScore(option);
    for (PostGameOptionType option :
         {_postGameDamageChallenge, _postGameWaveChallenge, _postGameTrapChallenge, _postGameFloorChallenge})
        score += option == PostGameOptionType::Enabled ? 1 : 0;
    return score;
}

void GameStates::SetPostGameScore() {
    if (!_isPostGame) return;
    _postGameBestScore = std::max(_postGameBestScore, GetPostGameScore());
}

// Returns null for an element that is not a post-game option, which both callers test before using
// the pointer.
PostGameOptionType* GameStates::PostGameOptionSlot(RootElementType elem) {
    switch (elem) {
        case RootElementType::World6: return &_postGameWorld6;
        case RootElementType::Difficulty: return &_postGameDifficulty;
        case RootElementType::Money: return &_postGameMoney;
        case RootElementType::Enemy: return &_postGameEnemy;
        case RootElementType::Rooms: return &_postGameRooms;
        case RootElementType::MaxHP: return &_postGameMaxHP;
        case RootElementType::HP: return &_postGameHP;
        case RootElementType::DamageChallenge: return &_postGameDamageChallenge;
        case RootElementType::WaveChallenge: return &_postGameWaveChallenge;
        case RootElementType::TrapChallenge: return &_postGameTrapChallenge;
        case RootElementType::FloorChallenge: return &_postGameFloorChallenge;
        default: return nullptr;
    }
}

// ---- Time ----

void GameStates::UpdateTime(float gameTime, bool isPaused) {
    // None of the clocks advance in the hub or once the player's HP has run out.
    if (_currentTileset == HubTileset || _playerHP <= 0) return;
    if (!isPaused) {
        _currentGameTime += gameTime;
        _currentTilesetTime += gameTime;
    }
    // Counts play and pauses together: 10 seconds played and 5 paused give 15 here and 10 in
    // _currentGameTime.
    _currentPausedGameTime += gameTime;
}

}  // namespace qv
