/*
 * Carries a room's fight from its start to the cash-in, with all of its state held in the world
 * manager's fields. StartBattle raises a flag and turns the music; EndBattle goes through
 * FinishFight once per fight and through CheckCashIn on later calls. FinishFight keeps a fixed
 * order: the flag, the music and hit-stop, changes to the drop list, the bookkeeping for the
 * room's type, and only then the throw of the loot. DropItems throws from the stored spawn
 * position, so a death has to report its place through SetItemSpawnPosition before the fight is
 * ended.
 */
#include "world/WorldBattle.h"

#include "app/Freezer.h"
#include "app/MathHelper.h"
#include "app/Randomizer.h"
#include "app/Vector2Extensions.h"
#include "rooms/ColliderHelper.h"
#include "rooms/Room.h"
#include "rooms/SpecialTileObject.h"
#include "rooms/SpecialTileProperties.h"
#include "state/GameStates.h"
#include "state/UserPreferences.h"
#include "tuning/GameSettings.h"
#include "world/WorldManager.h"

namespace qv {

// --- Room events ---------------------------------------------------------------------------------------------

void WorldBattle::Flash(bool dark) {
    // With the preference on, neither field is touched, so no flash starts.
    if (_world._services.Preferences->ReduceFlashes()) return;
    _world._currentFlashTime = WorldManager::_flashTime;
    _world._flashToDark = dark;
}

// --- The fight -------------------------------------------------------------------------------------------------

void WorldBattle::StartBattle() {
    WorldManager& w = _world;
    // Repeated calls stop here; otherwise each one would restart the music's move to battle.
    if (w._hasStartedBattle) return;
    qv::Room* room = w.Room();
    if (!room) return;
    w._links.Map->HideMap();
    // Raised only once a room is known, so a call without one leaves the fight unstarted and a
    // later call can still start it.
    w._hasStartedBattle = true;
    w._distanceFromEnemies = 0;
    w._links.Music->SetAmbience(false);
    // A cleared room or a boss room still counts as started, but its music is not turned here.
    if (!room->IsRoomCleared() && room->Type() != RoomType::Boss) {
        w._links.Sound->Play(SoundEvent::MusicToBattle);
        // The move to battle resumes from wherever the music stands, at its full speed.
        w._currentMusicToBattleTransitionTime = WorldManager::_musicToBattleTransitionTime * (1 - w._musicTransition);
        // Only one blend may run, so the opposite timer is cleared; FinishFight does the same the
        // other way round.
        w._currentMusicToChillTransitionTime = 0;
    }
}

void WorldBattle::EndBattle() {
    if (_world._hasFinishedBattle) {
        CheckCashIn();
        return;
    }
    if (!_world.Room()) return;
    FinishFight();
}

// Once the fight is over the same call waits for the last coin to land.
void WorldBattle::CheckCashIn() {
    WorldManager& w = _world;
    // Coins still in the pool put the cash-in off to a later call. ShouldCashIn lowers the flag
    // again, which lets this run once more for new money.
    if (w._hasCashedIn || w._links.Money->Pool().Count() != 0) return;
    w._hasCashedIn = true;
    w._links.UI->ApplyPendingCombo(false);
}

void WorldBattle::FinishFight() {
    WorldManager& w = _world;
    // Dereferenced without a check: EndBattle has already made sure that there is a room.
    qv::Room& room = *w.Room();
    GameStates& states = *w._services.States;
    const bool tutorial = states.Tileset() == WorldManager::TutorialTileset;

    // Raised before the rest, so that any further EndBattle call takes the cash-in path instead of
    // paying out the fight twice.
    w._hasFinishedBattle = true;  // 1
    if (room.Type() != RoomType::Boss) w._links.Sound->Play(SoundEvent::MusicToChill);  // 2
    // The way back to calm takes only the share already travelled: at a transition of 0.25 it
    // lasts 2.0 * 0.25 = 0.5 seconds, and at 0 no blend runs.
    w._currentMusicToChillTransitionTime = WorldManager::_musicToChillTransitionTime * w._musicTransition;
    w._currentMusicToBattleTransitionTime = 0;
    w._services.HitStop->Freeze(FreezerParam::Long, FreezerParam::VeryLong, true);  // 3

    if (tutorial) {  // 4
        // The drops must be in the list before step 6, which throws whatever the list holds.
        room.GenerateRandomDrops();
        if (w._links.Tutorial->FinishCombat()) room.OpenPortal();
    } else {
        w.Unlock(Achievement::QV_ACHIEVEMENT_1);
        if (room.Type() == RoomType::Normal && w._services.Preferences->HPAssist() == HPAssistType::MoreDrops)
            GrantHPAssist();
    }

    SettleRoomType();  // 5

    if (room.Type() == RoomType::Normal) {  // 6
        DropItems(w._itemSpawnDirection);
        if (room.HasComputer() && !states.HasAcquiredComputer())
            w._links.Dialog->TalkToDrone(DialogConversation::ExpeditionFirstTime);
    } else if (room.Type() == RoomType::MiniBoss && !AnyLootThrown(room)) {
        // A mini-boss throws the loot as it explodes, often in this very step; a death that skipped the explosion
        // still leaves it here.
        DropItems(Vector2::Zero());
    } else if (room.Type() == RoomType::Challenge) {
        room.EndChallenge();
    }

    states.BeatRoom();  // 7
    w._links.Bullets->CleanRoom();

    // Both counts must match and reach three: 3 of 3 unlocks, while 2 of 2 and 5 of 6 do not.
    const int juggled = states.UpgradeJugglerCount();  // 8
    if (!tutorial && juggled == states.EnemyBeaten() && juggled >= 3) w.Unlock(Achievement::QV_ACHIEVEMENT_16);
}

// One HP lost in the room may, and more than one always does, turn the room's loot into a small health item.
void WorldBattle::GrantHPAssist() {
    WorldManager& w = _world;
    // Overwrites the stored HP with the loss: 6 stored and 4 left gives 2. A second run would
    // subtract again, so this relies on FinishFight running once per fight.
    w._hpDiff -= w._services.States->PlayerHP();
    // The random number is drawn only for a loss of exactly one. A loss of zero, or a negative one
    // after healing, gives nothing.
    const bool lostOne = w._hpDiff == 1 && w._services.Random->NextFloat() <= GameSettings::HPAssistChance;
    if (lostOne || w._hpDiff > 1) w.Room()->GenerateHPAssistDrops();
}

void WorldBattle::SettleRoomType() {
    WorldManager& w = _world;
    qv::Room& room = *w.Room();
    GameStates& states = *w._services.States;
    const int tileset = states.Tileset();
    switch (room.Type()) {
        case RoomType::MiniBoss:
            ++w._beatenMiniBoss;
            w._links.Bullets->EnemiesPool().CleanRoom();
            w._links.Music->SetAmbience(false);
            // While this delay is above zero, CanUnlockDoor answers no, so the doors wait for the
            // drone's comment.
            if (!states.HasBeatMiniBoss()) w._currentTimeBeforeMiniBossDialog = WorldManager::_timeBeforeMiniBossDialog;
            break;
        case RoomType::Boss:
            // In the last tileset this one boss room also adds to the mini-boss count.
            if (tileset == WorldManager::LastTileset && room.Id() == GameSettings::GreedBossRoomId) ++w._beatenMiniBoss;
            w._links.Bullets->EnemiesPool().DestroyAll(true);
            w._links.Sound->StopMusic();
            w._previousAmbience += 1;  // the next ambience always fades
            states.BeatBoss(room.Id());
            for (const auto& tile : *room.SpecialTiles())
                if (tile && tile->Properties()) tile->Properties()->ResetAnimation();
            break;
        default:
            w._links.Music->SetAmbience(false);
            if (room.Type() == RoomType::Normal && !states.HasClearedALevel() &&
                tileset != WorldManager::TutorialTileset && tileset != WorldManager::HubTileset &&
                AllNormalRoomsVisited())
                w._currentTimeBeforeLevelCompleteDialog = WorldManager::_timeBeforeLevelCompleteDialog;
            break;
    }
}

// Thrown: on its way (waiting for its turn or flying), landed or already taken.
bool WorldBattle::AnyLootThrown(const qv::Room& room) {
    // GetDrops is read only when a list exists. The false result sends the caller on to DropItems,
    // which checks for the list again.
    if (!room.HasDropList()) return false;
    for (const auto& drop : room.GetDrops())
        if (drop && (drop->IsDropped() || !drop->Droppable())) return true;
    return false;
}

bool WorldBattle::AllNormalRoomsVisited() const {
    const WorldManager& w = _world;
    if (!w._level || !w._map) return false;
    for (int x = 0; x < w._level->Width(); ++x)
        for (int y = 0; y < w._level->Height(); ++y) {
            const qv::Room* room = w._level->At(x, y).get();
            // A room merely shown on the map does not count; only Visited does. Both grids are
            // read with the same coordinates.
            if (room && room->Type() == RoomType::Normal && w._map->At(x, y) != MapRoomState::Visited) return false;
        }
    return true;
}

bool WorldBattle::CanUnlockDoor() const {
    const WorldManager& w = _world;
    return !(w._currentTimeBeforeMiniBossDialog > 0) && !(w._currentTimeBeforeBossDoorDialog > 0) &&
           !(w._currentTimeBeforeLevelCompleteDialog > 0);
}

// --- Loot ----------------------------------------------------------------------------------------------------

// The zero vector is "no place": a death without one keeps the last place.
void WorldBattle::SetItemSpawnPosition(Vector2 position, Vector2 direction) {
    if (position != Vector2::Zero()) _world._itemSpawnPosition = position;
    // Stored even when zero, unlike the position; a zero direction makes DropItems drop the loot
    // without a push.
    _world._itemSpawnDirection = direction;
}

void WorldBattle::DropItems(Vector2 direction) {
    WorldManager& w = _world;
    qv::Room* room = w.Room();
    if (!room) return;
    // The fitted position is written back, so later throws start from it too, even when this room
    // has no drop list.
    w._itemSpawnPosition = ColliderHelper::FitCircle(w._itemSpawnPosition, DropRadius, *room);
    if (!room->HasDropList()) return;
    const DropList& drops = room->GetDrops();
    for (size_t i = 0; i < drops.size(); ++i) {
        IDrop* drop = drops[i].get();
        // Skips empty slots and loot that can no longer be dropped, so a repeated call throws only
        // what is left. With slots 0 and 2 left, the delays are 0 and 0.30 seconds.
        if (!drop || !drop->Droppable()) continue;
        Vector2 thrown = Vector2::Zero();
        if (direction != Vector2::Zero()) {
            // Spreads the throw over a quarter turn centred on the direction: a random 0 gives -45
            // degrees, 0.5 gives none, and values near 1 approach +45.
            const float spread = w._services.Random->NextFloat() * MathHelper::PI / 2 - MathHelper::PI / 4;
            thrown = Vector2Extensions::Rotate(direction, spread);
        }
        // A skipped slot keeps its place in the timing.
        drop->SpawnDrop(w._itemSpawnPosition, thrown, float(i) * 0.15f);
    }
}

bool WorldBattle::CanFitDrop(Vector2 position) const {
    const qv::Room* room = _world.Room();
    if (!room) return false;
    // The position fits when FitCircle hands it back unchanged; any correction, however small,
    // means no.
    return ColliderHelper::FitCircle(position, DropRadius, *room) == position;
}

void WorldBattle::SpawnHelpItems() {
    WorldManager& w = _world;
    qv::Room* room = w.Room();
    if (!room || room->Type() != RoomType::Spawn) return;
    room->GenerateHelpDrops();
    // Places the loot 16 units right of and below the character's coordinates: (100, 60) becomes
    // (116, 76). Written directly, so the stored throw direction stays as it was.
    w._itemSpawnPosition = Vector2(float(room->SpawnHelpNPCX() + 16), float(room->SpawnHelpNPCY() + 16));
    DropItems(Vector2::Zero());
}

}  // namespace qv
