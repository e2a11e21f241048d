#include "world/WorldMusic.h"

#include <algorithm>
#include <limits>

#include "app/Randomizer.h"
#include "app/TransitionManager.h"
#include "app/Vector2Extensions.h"
#include "rooms/Room.h"
#include "state/GameStates.h"
#include "tuning/GameSettings.h"
#include "world/WorldManager.h"

namespace qv {

namespace {

constexpr bool Has(DoorType set, DoorType door) { return (int32_t(set) & int32_t(door)) != 0; }

// The coins burst upward in a fan, from about 30 to about 160 degrees above the horizontal (y points down).
Vector2 SpillDirection(Vector2 base, Randomizer& random) {
    return Vector2Extensions::Rotate(base, -0.5236f - 2.269f * random.NextFloat());
}

}  // namespace

void WorldMusic::StartMusic() {
    WorldManager& w = _world;
    if (w._hasMusicStarted) return;
    GameStates& states = *w._services.States;
    const int tileset = states.Tileset();
    const auto& music = GameSettings::Instance().TilesetMusic();
    if (tileset >= 0 && size_t(tileset) < music.size()) w._links.Sound->Play(SoundEvent(music[size_t(tileset)]));
    w._hasMusicStarted = true;
    w._services.Wipe->HideLevelTitle();

    if (tileset == WorldManager::HubTileset) {
        if (w._player && states.CrystallizedSkillPoints() > 0) SpillCrystallizedSkillPoints();
    } else if (tileset != WorldManager::TutorialTileset && !states.HasStartedGame()) {
        states.SetHasStartedGame();
        w._links.Dialog->TalkToDrone(DialogConversation::TutorialArriving);
    }
}

// The skill points kept from the last run come back as coins that are cashed in when they land.
void WorldMusic::SpillCrystallizedSkillPoints() {
    WorldManager& w = _world;
    GameStates& states = *w._services.States;
    Randomizer& random = *w._services.Random;
    MoneyPoolSeam& coins = w._links.Money->Pool();
    const Vector2 at = w._player->Position();
    for (int i = 0; i < states.CrystallizedSkillPoints(); ++i)
        coins.Add(SkillPointCoin, at, SpillDirection(Vector2(1, 0), random));
    const int empty = random.Next(MinEmptyCoins, MaxEmptyCoins);
    for (int i = 0; i < empty; ++i) coins.Add(EmptyCoin, at, SpillDirection(Vector2(0.75f, 0), random));
    w._hasCashedIn = false;
    states.SetCrystallizedSkillPoints(0);
}

int WorldMusic::DistanceMax() const {
    return _world._services.States->Tileset() == WorldManager::TutorialTileset
               ? WorldManager::_tutorialDistanceFromEnemiesMax
               : WorldManager::_distanceFromEnemiesMax;
}

void WorldMusic::SetAmbience(bool force) {
    WorldManager& w = _world;
    if (force) w._previousAmbience = -1;
    w._targetAmbience = 0;
    const int max = DistanceMax();
    if (w._distanceFromEnemies > 1) w._targetAmbience = float(w._distanceFromEnemies - 1) / float(max - 1);
    // A distance beyond the cap (no enemies left anywhere) is as far as the ambience goes.
    w._targetAmbience = std::min(w._targetAmbience, 1.0f);
    if (w._targetAmbience != w._previousAmbience) w._currentAmbienceFadeTime = WorldManager::_ambienceFadeTime;
    if (force) {
        w._currentAmbienceFadeTime = 0;
        w._links.Sound->SetMusicAmbience(w._targetAmbience);
        w._previousAmbience = w._targetAmbience;
    }
}

// Toward battle at 2 units a second, toward calm at half a unit, each from the value already reached.
bool WorldMusic::UpdateMusicTransition(float nonFreezedGameTime) {
    WorldManager& w = _world;
    if (w._currentMusicToBattleTransitionTime > 0) {
        w._currentMusicToBattleTransitionTime = std::max(0.0f, w._currentMusicToBattleTransitionTime - nonFreezedGameTime);
        w._musicTransition = 1 - 2 * w._currentMusicToBattleTransitionTime;
        w._links.Sound->SetMusicTransition(w._musicTransition);
        return true;
    }
    if (w._currentMusicToChillTransitionTime > 0) {
        w._currentMusicToChillTransitionTime = std::max(0.0f, w._currentMusicToChillTransitionTime - nonFreezedGameTime);
        w._musicTransition = w._currentMusicToChillTransitionTime * 0.5f;
        w._links.Sound->SetMusicTransition(w._musicTransition);
        return true;
    }
    return false;
}

// A depth-first flood through the doors from the current room. It stops at the first room still holding enemies
// on each path (the current room excepted) and keeps the smallest door distance to one. The work stack is bounded
// by the level's cell count; a push onto a full stack is dropped.
int WorldMusic::ComputeDistanceFromEnemies() {
    WorldManager& w = _world;
    constexpr int none = std::numeric_limits<int>::max();
    if (!w._enemiesDistance || !w._level) return w._distanceFromEnemies;  // no level yet
    w._distanceFromEnemies = none;
    Grid<int32_t>& best = *w._enemiesDistance;
    for (int x = 0; x < best.Width(); ++x)
        for (int y = 0; y < best.Height(); ++y) best.At(x, y) = none;

    std::vector<DistanceIteration>& stack = w._distanceIterationStack;
    const size_t capacity = std::min(stack.size(), size_t(std::max(0, w._maxDistanceIteration)));
    size_t count = 0;
    auto push = [&](int x, int y, int distance) {
        if (count < capacity) stack[count++] = DistanceIteration{x, y, distance};
    };
    push(w._currentRoomX, w._currentRoomY, -1);
    while (count > 0) {
        const DistanceIteration at = stack[--count];
        if (!best.Contains(at.X, at.Y) || !w._level->Contains(at.X, at.Y)) continue;
        const qv::Room* room = w._level->At(at.X, at.Y).get();
        if (!room) continue;
        const int distance = at.Distance + 1;
        if (distance >= best.At(at.X, at.Y)) continue;
        best.At(at.X, at.Y) = distance;
        if (!room->IsRoomCleared() && distance != 0) {
            w._distanceFromEnemies = std::min(w._distanceFromEnemies, distance);
            continue;
        }
        const DoorType doors = room->GetDoorType();
        if (Has(doors, DoorType::East)) push(at.X + 1, at.Y, distance);
        if (Has(doors, DoorType::South)) push(at.X, at.Y + 1, distance);
        if (Has(doors, DoorType::West)) push(at.X - 1, at.Y, distance);
        if (Has(doors, DoorType::North)) push(at.X, at.Y - 1, distance);
    }
    return w._distanceFromEnemies;
}

void WorldMusic::StopSounds() {
    if (!_world.IsInitialised()) return;
    if (qv::Room* room = _world.Room()) room->StopSounds();
}

// The level load rewrites the handles and the level: while it runs there is nothing to look at.
void WorldMusic::CheckSoundInstances() {
    WorldManager& w = _world;
    if (w._services.Wipe->IsLoading() || !w.IsInitialised()) return;
    if (!w._upgradeIdleSound.IsValid()) w._upgradeIdleSound = EventInstance();
    if (!w._upgradeMenuSound.IsValid()) w._upgradeMenuSound = EventInstance();
    w._links.Enemies->CheckSoundInstances();
    if (w._player) w._player->CheckSoundInstances();
}

}  // namespace qv
