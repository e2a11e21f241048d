// Progress records: achievements re-check, bestiary, logs, stelae, story flags and the talk and tips rules,
// the blood sink, the mini-bosses of the run and the hidden title-screen sequence.
#include <stdexcept>
#include <string>

#include "app/Randomizer.h"
#include "state/GameStates.h"
#include "tuning/GameSettings.h"

namespace qv {

namespace {

// Keeps the player's lasting progress and answers what it allows. Setters raise a flag or bit, and
// some then call Unlock or rebuild the shop; the const queries combine those flags with the last
// hit, the attempt count and the bestiary to decide on log drops, tips and talk indicators.
// InitBestiary sizes the lists that RegisterToBestiary, HasBeatBoss and the mini-boss calls index,
// and ids outside them are ignored or answered with false. CheckAchievements derives the
// achievement flags again from the same state.
constexpr const auto& PizzaCode = GameStates::PizzaCodeSequence;

// The three logs of each world that holds logs: (tileset, bit indexes).
struct WorldLogs {
    int Tileset;
    // Bit indexes as HasLog takes them, one less than the number in the LogEntry name.
    std::array<int, 3> Logs;
};
// Each row takes one log from each group of five that GiveLog tests (0 to 4, 5 to 9, 10 to 14), so
// finishing a group needs a log from all five tilesets. Tileset 3, for example, holds bits 2, 7
// and 12.
constexpr std::array<WorldLogs, 5> LogsByWorld = {{{0, {0, 5, 10}},
                                                   {2, {1, 6, 11}},
                                                   {3, {2, 7, 12}},
                                                   {5, {3, 8, 13}},
                                                   {6, {4, 9, 14}}}};

// Tileset of worlds 2 to 6, for the world tips.
constexpr std::array<int, 5> TipsWorldTilesets = {2, 3, 5, 6, 7};

constexpr int FirstStelaMessage = 9;  // MessageUIType Stella1; Stella5 is 13

// Inverts the catalog's id-to-place mapping into place-to-id and clears the states. With three
// entries asking for places 2, 0 and 1, order becomes {1, 2, 0}. If two ids ask for the same
// place, the higher id wins because it is written last.
void FillOrder(std::vector<BestiaryState>& states, std::vector<int32_t>& order, int count,
               const auto& bestiaryOrderOf, const char* group) {
    states.assign(size_t(count), BestiaryState::None);
    order.assign(size_t(count), 0);  // a place no entry asks for shows the group's first entry
    for (int id = 0; id < count; ++id) {
        int position = bestiaryOrderOf(id);
        // Must come before the write below: a negative place cast to size_t would index far
        // outside the list. The exception leaves this group partly filled and the later groups of
        // InitBestiary untouched.
        if (position < 0 || position >= count)
            throw std::runtime_error(std::string("Bestiary order out of range in ") + group + ": entry " +
                                     std::to_string(id) + " asks for place " + std::to_string(position));
        order[size_t(position)] = id;
    }
}

}  // namespace

// ---- Achievements re-check after a load: the saved flag only, no toast and no store call ----

void GameStates::CheckAchievements() {
    int complete = CompleteSkillBranches();
    // Only ever sets: a condition that is false now does not clear a flag saved earlier.
    auto markIf = [this](bool condition, Achievement achievement) {
        if (condition) SetAchievement(achievement);
    };
    // The thresholds add up, so three complete branches mark the first three achievements at once.
    // The last of the seven tests asks for exactly 7, the others for a minimum.
    markIf(complete >= 1, Achievement::QV_ACHIEVEMENT_4);
    markIf(complete >= 2, Achievement::QV_ACHIEVEMENT_5);
    markIf(complete >= 3, Achievement::QV_ACHIEVEMENT_6);
    markIf(complete >= 4, Achievement::QV_ACHIEVEMENT_7);
    markIf(complete >= 5, Achievement::QV_ACHIEVEMENT_22);
    markIf(complete >= 6, Achievement::QV_ACHIEVEMENT_29);
    markIf(complete == 7, Achievement::QV_ACHIEVEMENT_32);
    markIf(_hasAcquiredCucumber, Achievement::QV_ACHIEVEMENT_8);
    markIf(HasBeatFirstBoss(), Achievement::QV_ACHIEVEMENT_10);
    markIf(HasBeatSecondBoss(), Achievement::QV_ACHIEVEMENT_11);
    markIf(HasBeatThirdBoss(), Achievement::QV_ACHIEVEMENT_12);
    markIf(HasBeatFourthBoss(), Achievement::QV_ACHIEVEMENT_21);
    markIf(HasBeatFifthBoss(), Achievement::QV_ACHIEVEMENT_27);
    markIf(HasBeatSixthBoss(), Achievement::QV_ACHIEVEMENT_33);
    markIf(HasBeatGreedBoss(), Achievement::QV_ACHIEVEMENT_34);
    markIf(HasAcquiredComputer(), Achievement::QV_ACHIEVEMENT_23);
    // The same three groups of five that GiveLog checks when a log is picked up; a change to the
    // grouping must be made in both places.
    markIf(HasLog(0) && HasLog(1) && HasLog(2) && HasLog(3) && HasLog(4), Achievement::QV_ACHIEVEMENT_24);
    markIf(HasLog(5) && HasLog(6) && HasLog(7) && HasLog(8) && HasLog(9), Achievement::QV_ACHIEVEMENT_25);
    markIf(HasLog(10) && HasLog(11) && HasLog(12) && HasLog(13) && HasLog(14), Achievement::QV_ACHIEVEMENT_26);
    markIf(StelaFound() == 5, Achievement::QV_ACHIEVEMENT_40);
    // The lower score is included in the higher: a best score of 5 marks both.
    markIf(_postGameBestScore >= 3, Achievement::QV_ACHIEVEMENT_41);
    markIf(_postGameBestScore >= 5, Achievement::QV_ACHIEVEMENT_42);
}

// ---- Bestiary (states indexed by catalog id; order p gives the id shown at display position p) ----

void GameStates::InitBestiary() {
    const IStateCatalogs& catalogs = *_links.Catalogs;
    // Set before the catalog test, so the bestiary counts as owned even when there are no catalogs
    // to size its lists.
    _hasBestiary = true;
    if (!catalogs.HasBestiaryCatalogs()) return;  // the lists stay as the save gives them
    // The inner lambda copies size because that parameter is gone once the outer lambda returns;
    // catalogs outlives both and stays a reference.
    auto enemyOrder = [&](EnemySize size) { return [&, size](int id) { return catalogs.EnemyBestiaryOrder(size, id); }; };
    FillOrder(_bestiarySmallEnemies, _bestiarySmallOrder, catalogs.EnemyCount(EnemySize::Small),
              enemyOrder(EnemySize::Small), "small enemies");
    FillOrder(_bestiaryMediumEnemies, _bestiaryMediumOrder, catalogs.EnemyCount(EnemySize::Medium),
              enemyOrder(EnemySize::Medium), "medium enemies");
    FillOrder(_bestiaryLargeEnemies, _bestiaryLargeOrder, catalogs.EnemyCount(EnemySize::Large),
              enemyOrder(EnemySize::Large), "large enemies");
    FillOrder(_bestiaryBosses, _bestiaryBossOrder, catalogs.BossCount(),
              [&](int id) { return catalogs.BossBestiaryOrder(id); }, "bosses");
    // One flag per large enemy, all cleared, since mini-bosses are indexed by large-enemy catalog
    // id. This also wipes flags put back by RestoreRunState, so it has to run before a resume, not
    // after.
    _generatedMiniBoss.assign(_bestiaryLargeEnemies.size(), 0);
}

// Hands out a pointer to the member list itself, so writes through it change the bestiary. A size
// without a list gives null, which the caller has to test.
std::vector<BestiaryState>* GameStates::BestiaryFor(EnemySize size) {
    switch (size) {
        case EnemySize::Small: return &_bestiarySmallEnemies;
        case EnemySize::Medium: return &_bestiaryMediumEnemies;
        case EnemySize::Large: return &_bestiaryLargeEnemies;
        case EnemySize::Boss: return &_bestiaryBosses;
        default: return nullptr;
    }
}

// A beaten entry never falls back to merely met.
void GameStates::RegisterToBestiary(EnemySize size, int catalogId, BestiaryState state) {
    if (catalogId < 0) return;
    std::vector<BestiaryState>* states = BestiaryFor(size);
    // Also covers lists that are still empty, where every id is out of range and nothing is
    // recorded.
    if (!states || size_t(catalogId) >= states->size()) return;
    BestiaryState& entry = (*states)[size_t(catalogId)];
    // Full is written whatever the entry held, Partial only over None or Partial, and a state of
    // None changes nothing.
    if (state == BestiaryState::Full) entry = BestiaryState::Full;
    else if (state == BestiaryState::Partial && entry != BestiaryState::Full) entry = BestiaryState::Partial;
}

bool GameStates::HasBeatBoss(int catalogId) const {
    // A negative id turns into a huge size_t and fails the bound test, so it needs no check of its
    // own.
    return size_t(catalogId) < _bestiaryBosses.size() && _bestiaryBosses[size_t(catalogId)] == BestiaryState::Full;
}

bool GameStates::HasBeatGreedBoss() const { return HasBeatBoss(GameSettings::GreedCatalogID); }

// ---- Logs ----

void GameStates::GiveLog(LogEntry log) {
    // The bit goes in before the tests below, so the log just given counts towards completing its
    // group.
    _logs |= log;
    uint32_t value = uint32_t(log);
    auto holds = [this](int first) {
        for (int id = first; id < first + 5; ++id)
            if (!HasLog(id)) return false;
        return true;
    };
    // The value range picks the group the new log belongs to, so only that group is tested.
    // Expedition7 is 64, bit 6, which falls between 32 and 512 and tests logs 5 to 9.
    if (value >= 1 && value <= 16 && holds(0)) Unlock(Achievement::QV_ACHIEVEMENT_24);
    if (value >= 32 && value <= 512 && holds(5)) Unlock(Achievement::QV_ACHIEVEMENT_25);
    if (value >= 1024 && value <= 16384 && holds(10)) Unlock(Achievement::QV_ACHIEVEMENT_26);
}

// Ids 15 to 31 name no log; the id is taken modulo 32 like a shift count.
bool GameStates::HasLog(int logId) const { return (uint32_t(_logs) >> (uint32_t(logId) & 31u)) & 1u; }

bool GameStates::CanDropLog() const {
    if (!_hasFirstTalkedToHub) return false;
    for (const WorldLogs& world : LogsByWorld) {
        // Tilesets are unique in the table, so the first match decides: true while one of its
        // three logs is missing, false once all are held.
        if (world.Tileset != _currentTileset) continue;
        for (int log : world.Logs)
            if (!HasLog(log)) return true;
        return false;
    }
    return false;  // hub, tutorial, world 6
}

// ---- Stelae ----

void GameStates::SetStelaFound(int32_t messageType) {
    // The order has to follow the message numbers, as the index is simply the distance from the
    // first one: message 11 gives 2 and sets _stela3Found. Other messages are ignored.
    bool* stelae[] = {&_stela1Found, &_stela2Found, &_stela3Found, &_stela4Found, &_stela5Found};
    int index = messageType - FirstStelaMessage;
    if (index < 0 || index >= 5) return;
    *stelae[index] = true;
    if (StelaFound() == 5) Unlock(Achievement::QV_ACHIEVEMENT_40);
}

int GameStates::StelaFound() const {
    return int(_stela1Found) + int(_stela2Found) + int(_stela3Found) + int(_stela4Found) + int(_stela5Found);
}

// ---- Story flags with side effects ----

// A merchant sets out the shop's wares once first spoken to.
void GameStates::SetHasFirstTalkedToMerchant() {
    // Raised first, so the flag already reads true while InitShop runs. The two setters below keep
    // the same order.
    _hasFirstTalkedToMerchant = true;
    _links.World->InitShop();
}

void GameStates::SetHasFirstTalkedToMerchant2() {
    _hasFirstTalkedToMerchant2 = true;
    _links.World->InitShop();
}

void GameStates::SetHasFirstTalkedToMerchant3() {
    _hasFirstTalkedToMerchant3 = true;
    _links.World->InitShop();
}

void GameStates::SetHasAcquiredComputer() {
    _hasAcquiredComputer = true;
    Unlock(Achievement::QV_ACHIEVEMENT_23);
}

void GameStates::SetAcquiredCucumber() {
    _hasAcquiredCucumber = true;
    Unlock(Achievement::QV_ACHIEVEMENT_8);
}

// ---- Tips rules: only on the first hub visit after an ended run ----

bool GameStates::CanFirstRevive() const { return _isBackFromGameover && _statsAttempts > 1 && !_hasFirstRevived; }

bool GameStates::CanTalkAboutCancel() const {
    // Needs a third attempt, one more than CanFirstRevive, so the revive talk can come up a run
    // earlier.
    return _isBackFromGameover && _statsAttempts > 2 && !_hasTalkedAboutCancel;
}

bool GameStates::CanBossTips(int boss) const {
    const bool read[] = {_hasReadBoss1Tips, _hasReadBoss2Tips, _hasReadBoss3Tips, _hasReadBoss4Tips, _hasReadBoss5Tips};
    // Has to precede the indexing below, where boss - 1 would otherwise leave the array.
    if (boss < 1 || boss > 5) return false;
    // Bosses count from 1 here but from 0 in the last hit: boss 3 reads read[2] and needs a last
    // hit with ID 2.
    return _isBackFromGameover && !read[boss - 1] && _lastHit.Type == HitSourceType::Boss && _lastHit.ID == boss - 1 &&
           _statsAttempts > 1;
}

bool GameStates::CanWorldTips(int world) const {
    const bool heard[] = {_hasTalkedToHubAboutWorld2, _hasTalkedToHubAboutWorld3, _hasTalkedToHubAboutWorld4,
                          _hasTalkedToHubAboutWorld5, _hasTalkedToHubAboutWorld6};
    if (world < 2 || world > 6) return false;
    // World 4 reads heard[2] and needs tileset 5 as the last one visited. Excluding boss hits
    // keeps this apart from CanBossTips, so one defeat never yields both kinds of tip.
    return _isBackFromGameover && !heard[world - 2] && _lastTilesetVisited == TipsWorldTilesets[size_t(world - 2)] &&
           _lastHit.Type != HitSourceType::Boss && _statsAttempts > 1;
}

// ---- NPC talk indicators ----

bool GameStates::CanHubNPCTalk() const {
    // Sleep overrides every topic below; after it, the first open topic is enough.
    if (_hubNPCState == HubNPCState::Sleeping) return false;
    if (!_hasFirstTalkedToHub) return true;
    if (!_hasTalkedToHubAboutEnding && HasBeatFifthBoss()) return true;
    // Stays open while no skill is owned, even after the explanation has been read.
    if (!_hasReadTreeExplaination || _skills == SkillType::None) return true;
    if (CanFirstRevive() || CanTalkAboutCancel()) return true;
    // Compares counts, not single stelae: three found and two talked about leaves one to discuss.
    if (StelaTalked() < StelaFound()) return true;
    // The computer topics form a chain: acquired, installed, instruction read, used. Each opens
    // when the step before it is done, and the instruction step also needs the current room to
    // hold a computer.
    if (_hasAcquiredComputer && !_hasInstalledComputer) return true;
    if (_hasInstalledComputer && !_hasReadComputerInstruction && _links.World->CurrentRoomHasComputer()) return true;
    if (_hasReadComputerInstruction && !_hasUsedComputer) return true;
    if (_hasFirstTalkedToMerchant && !_hasTalkedToHubAboutMerchant) return true;
    if (!_hasTalkedToHubAboutNoGreed && HasBeatGreedBoss()) return true;
    if (_hasFirstTalkedToHelp && !_hasTalkedToHubAboutHelp) return true;
    for (int world = 2; world <= 6; ++world)
        if (CanWorldTips(world)) return true;  // each rule already requires its flag to be unheard
    for (int boss = 1; boss <= 5; ++boss)
        if (CanBossTips(boss)) return true;
    return false;
}

// In world 6, or once the greed boss is beaten, the shop's merchant is the second (cursed shop) or the third.
bool GameStates::CanMerchantNPCTalk() const {
    // Tileset 7 is world 6, as in the last entry of TipsWorldTilesets.
    if (Tileset() == 7 || HasBeatGreedBoss()) {
        bool second = _links.World->CurrentSpecialShop() == ShopType::Cursed;
        bool heard = second ? _hasTalkedToMerchant2AboutNoGreed : _hasTalkedToMerchant3AboutNoGreed;
        // Tileset 7 alone also leads here, and the answer then stays false until the greed boss is
        // beaten. A first meeting is not considered in this branch.
        return HasBeatGreedBoss() && !heard;
    }
    // Three independent reasons: never met, the fifth boss beaten but not discussed, or the help
    // character met but not mentioned.
    return !_hasFirstTalkedToMerchant || (!_hasTalkedToMerchantAboutEnding && HasBeatFifthBoss()) ||
           (_hasFirstTalkedToHelp && !_hasTalkedToMerchantAboutHelp);
}

bool GameStates::CanMerchant2NPCTalk() const {
    // Here a first meeting counts as well, unlike in CanMerchantNPCTalk.
    return !_hasFirstTalkedToMerchant2 || (!_hasTalkedToMerchant2AboutNoGreed && HasBeatGreedBoss());
}

bool GameStates::CanMerchant3NPCTalk() const {
    return !_hasFirstTalkedToMerchant3 || (!_hasTalkedToMerchant3AboutNoGreed && HasBeatGreedBoss());
}

bool GameStates::CanHelpNPCTalk() const {
    // The flag that closes the merchant's help topic, _hasTalkedToMerchantAboutHelp, is the one
    // that opens the second topic here.
    return ShouldHelpPlayer() || (!_hasTalkedToHelpAboutGreed2 && _hasTalkedToMerchantAboutHelp) ||
           (!_hasTalkedToHelpAboutNoGreed && HasBeatGreedBoss());
}

// ---- Sink and mini-bosses ----

void GameStates::ResetSink() {
    // The random part covers only the span between the two limits, and the minimum is added to it
    // afterwards.
    _sinkRequirement = GameSettings::MinSinkRequirement +
                       _links.Random->Next(GameSettings::MaxSinkRequirement - GameSettings::MinSinkRequirement);
    _currentSinkValue = 0;
}

// The sign of points is not tested.
void GameStates::AddToSink(int points) {
    _currentSinkValue += points;
    // Points beyond the requirement are lost: at 8 of 10, adding 5 gives 13, which is cut back to
    // 10.
    if (_currentSinkValue > _sinkRequirement) _currentSinkValue = _sinkRequirement;
}

bool GameStates::HasMiniBossSpawned(int catalogID) const {
    // An id outside the list reads as not spawned, matching SpawnMiniBoss, which ignores such an
    // id.
    return catalogID >= 0 && size_t(catalogID) < _generatedMiniBoss.size() && _generatedMiniBoss[size_t(catalogID)];
}

void GameStates::SpawnMiniBoss(int catalogID) {
    if (catalogID >= 0 && size_t(catalogID) < _generatedMiniBoss.size()) _generatedMiniBoss[size_t(catalogID)] = 1;
}

// ---- Hidden title-screen sequence ----

// A wrong input restarts the count (at 1 when it is the sequence's first input).
bool GameStates::UpdatePizzaCode(int input) {
    // _pizzaCodeState is both the number of correct inputs so far and the index of the next one
    // expected, so it must stay below the sequence length between calls.
    if (input == PizzaCode[size_t(_pizzaCodeState)]) ++_pizzaCodeState;
    else _pizzaCodeState = input == PizzaCode[0] ? 1 : 0;
    if (_pizzaCodeState != int(PizzaCode.size())) return false;
    // Without this reset the next call would index one past the end of the sequence.
    _pizzaCodeState = 0;
    // A toggle: completing the sequence a second time turns the option off again, with the same
    // sound and the same true result.
    _hasPizzaCode = !_hasPizzaCode;
    _links.Sound->Play(StateSound::ComputerOpen);
    return true;
}

}  // namespace qv
