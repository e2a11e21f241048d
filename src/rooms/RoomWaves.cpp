// Which designed waves a room plays this run, how it hands waves, boss phases, timed enemies and reinforcements
// to the combat manager, and when its battle is over.
#include <algorithm>

#include "app/Randomizer.h"
#include "rooms/Room.h"
#include "state/GameStates.h"

namespace qv {

namespace {

// The base list numbers its waves in three bands of three, one band per difficulty.
struct WaveBand {
    int Start, Width;
};

WaveBand BandOf(RoomDifficulty difficulty) {
    switch (difficulty) {
        case RoomDifficulty::Normal: return {0, 3};
        case RoomDifficulty::Harder: return {3, 3};
        case RoomDifficulty::Easier: return {6, 3};
        default: return {0, 8};  // All: never chosen by the generator
    }
}

bool HasWave(const std::vector<SpawnSequence>& spawns, int wave) {
    return std::any_of(spawns.begin(), spawns.end(), [wave](const SpawnSequence& s) { return s.Wave == wave; });
}

bool HasWaveIn(const std::vector<SpawnSequence>& spawns, int first, int last) {
    return std::any_of(spawns.begin(), spawns.end(),
                       [&](const SpawnSequence& s) { return s.Wave >= first && s.Wave <= last; });
}

bool IsAlive(const std::shared_ptr<IEnemy>& enemy) { return enemy && enemy->IsAlive(); }

bool AnyAlive(const Room::EnemyList& enemies) { return std::any_of(enemies.begin(), enemies.end(), IsAlive); }

}  // namespace

std::shared_ptr<IEnemy> Room::BuildEnemy(const SpawnSequence& spawn) const {
    return Live().Enemies->CopyEnemy(spawn.Size, spawn.Id, spawn.Position, /*hasMoney=*/true);
}

void Room::InitEnemyDifficulty(RoomDifficulty difficulty) {
    _difficulty = difficulty;
    const size_t count = _baseWaveSpawnSequences.size();
    _waveSpawnEnemies.assign(count, nullptr);
    // Slots a challenge leaves unused keep what they held: only a new length reallocates.
    if (_currentWaveSpawnSequences.size() != count) _currentWaveSpawnSequences.assign(count, SpawnSequence{});
    if (_type == RoomType::Challenge) InitChallengeWaves();
    else InitBandWaves(difficulty);
}

// Six waves renumbered 0 to 5: two distinct designed waves from the easier band, then the normal band, then
// the harder one. A band with fewer designed waves yields empty renumbered waves, which the battle skips.
void Room::InitChallengeWaves() {
    size_t slot = 0;
    int renumbered = 0;
    for (int bandStart : {6, 0, 3}) {
        bool available[3] = {true, true, true};
        for (int pick = 0; pick < 2; ++pick, ++renumbered) {
            const int p = PickWave(available[0], available[1], available[2]);
            available[p] = false;
            for (const SpawnSequence& spawn : _baseWaveSpawnSequences) {
                if (spawn.Wave != bandStart + p) continue;
                // Each designed spawn is taken at most once (distinct waves), so slot stays below the count.
                SpawnSequence& current = _currentWaveSpawnSequences[slot];
                current = spawn;
                current.Wave = renumbered;
                _waveSpawnEnemies[slot] = BuildEnemy(spawn);
                ++slot;
            }
        }
    }
}

void Room::InitBandWaves(RoomDifficulty difficulty) {
    const WaveBand band = BandOf(difficulty);
    const bool has0 = HasWave(_baseWaveSpawnSequences, band.Start);
    const bool has1 = HasWave(_baseWaveSpawnSequences, band.Start + 1);
    const bool has2 = HasWave(_baseWaveSpawnSequences, band.Start + 2);
    // One wave of a full band is left out, never the first; the draw is taken even when the first-world rule
    // below overrides it, so the random sequence does not depend on the save.
    int skipped = -1;
    if (has0 && has1 && has2) skipped = _services->Random->NextBool() ? band.Start + 1 : band.Start + 2;
    else if (has0 && has2) skipped = _services->Random->NextBool() ? band.Start : band.Start + 2;
    // The first world stays gentler until the second boss is beaten.
    if (_textureId == 0 && difficulty == RoomDifficulty::Normal && !GameStates::Instance().HasBeatSecondBoss() &&
        has2)
        skipped = band.Start + 2;
    for (size_t i = 0; i < _baseWaveSpawnSequences.size(); ++i) {
        const SpawnSequence& spawn = _baseWaveSpawnSequences[i];
        _currentWaveSpawnSequences[i] = spawn;
        const bool played = spawn.Wave >= band.Start && spawn.Wave < band.Start + band.Width && spawn.Wave != skipped;
        _waveSpawnEnemies[i] = played ? BuildEnemy(spawn) : nullptr;
    }
}

int Room::PickWave(bool a, bool b, bool c) {
    const bool available[3] = {a, b, c};
    const int r = _services->Random->Next(3);
    if (available[r]) return r;
    const int next = (r + 1) % 3;
    if (available[next]) return next;
    return (r + 2) % 3;  // taken untested: a caller always leaves at least one wave available
}

bool Room::HasHarderWaves() const { return HasWaveIn(_baseWaveSpawnSequences, 3, 5); }
bool Room::HasEasierWaves() const { return HasWaveIn(_baseWaveSpawnSequences, 6, 8); }

bool Room::HasHarderEnemies() const {
    for (size_t i = 0; i < _baseWaveSpawnSequences.size() && i < _waveSpawnEnemies.size(); ++i) {
        const int wave = _baseWaveSpawnSequences[i].Wave;
        if (wave >= 3 && wave <= 5 && _waveSpawnEnemies[i]) return true;
    }
    return false;
}

int Room::GetMiniBossID() const {
    if (_type != RoomType::MiniBoss) return -1;
    for (const SpawnSequence& spawn : _baseWaveSpawnSequences)
        if (spawn.Size == EnemySize::Large) return spawn.Id;
    return -1;
}

int Room::GetBossID() const { return _bossPhaseSequences.empty() ? 0 : _bossPhaseSequences.front().Id; }

int Room::StartWave(const std::vector<SpawnSequence>& spawns, const EnemyList& enemies, int wave,
                    Vector2 playerPosition, bool instant) {
    const size_t count = std::min(spawns.size(), enemies.size());
    int last = 0;
    for (const SpawnSequence& spawn : spawns) last = std::max(last, spawn.Wave);
    auto waveIsLive = [&](int w) {
        for (size_t i = 0; i < count; ++i)
            if (spawns[i].Wave == w && IsAlive(enemies[i])) return true;
        return false;
    };
    int started = wave;
    while (started <= last && !waveIsLive(started)) ++started;
    if (started > last) return -1;
    for (size_t i = 0; i < count; ++i) {
        if (spawns[i].Wave != started || !IsAlive(enemies[i])) continue;
        if (instant) Live().ActivePool->AddEnemy(enemies[i], *this, /*fromSpawner=*/false);
        else Live().ActivePool->AddSpawner(enemies[i], playerPosition);
    }
    return started;
}

int Room::InitEnemyWave(int wave, Vector2 playerPosition, bool instant) {
    if (instant && _type == RoomType::Challenge) return -1;  // a challenge only starts through its chest
    if (_currentWaveSpawnSequences.empty()) return -1;
    return StartWave(_currentWaveSpawnSequences, _waveSpawnEnemies, wave, playerPosition, instant);
}

int Room::InitBossPhase(int wave, Vector2 playerPosition, bool instant) {
    if (_bossPhaseSequences.empty()) return -1;
    return StartWave(_bossPhaseSequences, _bossPhaseEnemies, wave, playerPosition, instant);
}

void Room::InitReinforcementsWave(int wave, Vector2 playerPosition) {
    if (AnyAlive(_reinforcementEnemies)) return;  // one group at a time
    const size_t count = std::min(_reinforcementSequences.size(), _reinforcementEnemies.size());
    for (size_t i = 0; i < count; ++i) {
        const std::shared_ptr<IEnemy>& enemy = _reinforcementEnemies[i];
        if (_reinforcementSequences[i].Wave != wave || !enemy || enemy->IsAlive()) continue;
        enemy->SetPosition(_reinforcementSequences[i].Position);
        enemy->InitGameplay(/*alive=*/true, this, /*fromSpawner=*/false);
        Live().ActivePool->AddSpawner(enemy, playerPosition);
    }
}

// The caller resumes from the returned index, so a due spawn listed after one not yet due makes the earlier one
// be passed over for good: the catalog's timed lists are sorted by time for that reason.
int Room::TrySpawnTimedSquence(float elapsedTime, int startingEnemy, Vector2 playerPosition) {
    int next = startingEnemy;
    const size_t count = std::min(_timedSpawnSequences.size(), _timedSpawnEnemies.size());
    for (size_t i = size_t(std::max(startingEnemy, 0)); i < count; ++i) {
        if (elapsedTime < _timedSpawnSequences[i].TimeBeforeSpawn || !IsAlive(_timedSpawnEnemies[i])) continue;
        Live().ActivePool->AddSpawner(_timedSpawnEnemies[i], playerPosition);
        next = int(i) + 1;
    }
    return next;
}

bool Room::BulletsCarryMoneyOrEnemy() const {
    return Live().EnemiesBullets->HasMoneyOrEnemy() || Live().PlayerBullets->HasMoneyOrEnemy();
}

bool Room::IsRoomCleared() const {
    if (_chestState == ChestState::Idle) return true;  // a challenge not yet started
    for (const EnemyList* enemies : {&_waveSpawnEnemies, &_timedSpawnEnemies, &_bossPhaseEnemies, &_reinforcementEnemies})
        if (AnyAlive(*enemies)) return false;
    return !BulletsCarryMoneyOrEnemy();
}

bool Room::AreReinforcementsCleared() const {
    return !AnyAlive(_reinforcementEnemies) && !BulletsCarryMoneyOrEnemy();
}

void Room::ClearRoom() {
    if (_chestState == ChestState::Idle) _chestState = ChestState::Opened;
    if (_upgradeTowerState == UpgradeTowerState::Idle)
        _upgradeTowerState = _upgradeBloodState = UpgradeTowerState::Deactivated;
    for (EnemyList* enemies : {&_waveSpawnEnemies, &_timedSpawnEnemies, &_bossPhaseEnemies, &_reinforcementEnemies})
        std::fill(enemies->begin(), enemies->end(), nullptr);
}

}  // namespace qv
