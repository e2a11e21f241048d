// The level map during play: the map button, the cursor, the teleport and the map items' reveals (see WorldMap.h).
#include "world/WorldMap.h"

#include <cstdlib>

#include "app/Randomizer.h"
#include "app/TransitionManager.h"
#include "input/IInputHandler.h"
#include "rooms/Room.h"
#include "state/GameStates.h"
#include "state/UserPreferences.h"
#include "tuning/GameSettings.h"
#include "world/WorldManager.h"

namespace qv {

namespace {

// The value is used as a set of bits, so one DoorType can hold several doors; if side itself had
// several bits, any one of them in common would count.
bool Has(DoorType doors, DoorType side) { return (int32_t(doors) & int32_t(side)) != 0; }

// Only the four single sides have an opposite; None or a combination of doors gives None.
DoorType Opposite(DoorType side) {
    switch (side) {
        case DoorType::West: return DoorType::East;
        case DoorType::East: return DoorType::West;
        case DoorType::North: return DoorType::South;
        case DoorType::South: return DoorType::North;
        default: return DoorType::None;
    }
}

}  // namespace

// --- Opening and closing -------------------------------------------------------------------------------------

void WorldMap::HideMap() {
    WorldManager& w = _world;
    if (!w._showingMap) return;
    // Nothing is played here. UpdateMapButton compares the flag only with its value at its own
    // start, so a close made here stays silent there too.
    w._showingMap = false;
    // Dropping a pending teleport along with the map keeps UpdateMapCursor from finishing it later
    // without the map.
    w._shouldTeleport = false;
    if (w._services.Preferences->HoldMap()) w._mustReleaseMap = true;  // shown again only after a release
}

// Select closes the map when it would teleport or when the pointer is on the back prompt.
bool WorldMap::CloseMapBySelect() {
    WorldManager& w = _world;
    // Only a fresh press counts, and never while a teleport is running; a false return leaves all
    // state untouched.
    if (!w._showingMap || !w._input.Select || w._prevMapSelectInput || w._shouldTeleport) return false;
    if (!CanTeleport() && !w._links.UI->IsMapBackHighlighted()) return false;
    // Clearing the flag is also what sets off the teleport: when UpdateMapCursor is told that the
    // map was open and finds it closed with the cursor on another room, it goes to StartTeleport.
    w._showingMap = false;
    w._mustReleaseSelectButton = true;
    // In hold mode the map button may still be down at this point, and without this latch
    // UpdateMapButton would open the map again.
    if (w._services.Preferences->HoldMap()) w._mustReleaseMap = true;
    w._links.Sound->Play(SoundEvent::MapClose);
    w.CancelGameplayInput(true);
    return true;
}

// No map during a fight, a conversation, a pop-up, the tutorial before its map lesson or a pending drone comment.
bool WorldMap::IsMapInputBlocked() const {
    const WorldManager& w = _world;
    // The fight blocks the map only between its start and its finish, so a room whose battle is
    // over does not.
    if (w._hasStartedBattle && !w._hasFinishedBattle) return true;
    if (!w._links.Dialog->IsHidden() || w._showingUpgrades || w._showingMessage) return true;
    if (w._services.States->Tileset() == WorldManager::TutorialTileset && !w._links.Tutorial->CanDisplayMap())
        return true;
    // A comment is pending as long as its countdown is above zero.
    return w._currentTimeBeforeMiniBossDialog > 0 || w._currentTimeBeforeBossDoorDialog > 0 ||
           w._currentTimeBeforeLevelCompleteDialog > 0;
}

void WorldMap::UpdateMapButton() {
    WorldManager& w = _world;
    const bool wasOpen = w._showingMap;
    // A blocked button reads as not pressed. In hold mode that closes an open map; in toggle mode
    // the map stays as it was.
    if (IsMapInputBlocked()) w._input.Map = false;
    const qv::Room* room = w.Room();
    // When this is false, both modes leave the map flag alone, so an open map stays open and a
    // closed one stays closed.
    const bool usable = room && !room->IsLocked() && w._services.Wipe->IsShowingScene();
    if (w._services.Preferences->HoldMap()) {
        if (usable) w._showingMap = w._input.Map && !w._mustReleaseMap;
    } else if (usable && w._input.Map && !w._previousMapInput) {
        // Toggling needs the change from released to pressed; a button kept down would otherwise
        // flip the map on every call.
        w._showingMap = !w._showingMap;
    }
    if (w._shouldTeleport) return;  // the teleport's own sounds
    if (!wasOpen && w._showingMap) w._links.Sound->Play(SoundEvent::MapOpen);
    if (wasOpen && !w._showingMap) w._links.Sound->Play(SoundEvent::MapClose);
}

// --- Cursor and teleport ---------------------------------------------------------------------------------------

bool WorldMap::CanTeleport() const {
    const WorldManager& w = _world;
    const GameStates& states = *w._services.States;
    if (!states.HasLightningTravel() || states.Tileset() == WorldManager::TutorialTileset) return false;
    // With the cursor still on the player's room, closing the map is just closing it.
    if (w._mapSelectedX == w._currentRoomX && w._mapSelectedY == w._currentRoomY) return false;
    // Without a level there is no battle to wait for; with one, the room's fight must be finished.
    return !w._level || w.HasFinishedBattle();
}

// mapWasOpen is the map's state before this step's input changed it. One branch at most runs: an
// open map moves the cursor, a map just closed may start a teleport, and a running teleport is
// finished once the UI reports it is ready.
void WorldMap::UpdateMapCursor(bool mapWasOpen) {
    WorldManager& w = _world;
    if (w._player->IsSpecialAttacking() || w._player->IsUpgrading()) w._showingMap = false;
    if (w._showingMap && !w._shouldTeleport) {
        if (!mapWasOpen) {  // opened in this step: the cursor starts on the player's room
            w._mapSelectedX = w._currentRoomX;
            w._mapSelectedY = w._currentRoomY;
            w._links.UI->SetMapSelection(w._mapSelectedX, w._mapSelectedY, true);
        }
        Vector2 move = w._input.MoveDirection;
        IInputHandler* device = w._services.Device ? w._services.Device() : nullptr;
        // The aiming direction steers the cursor only on a gamepad; for other devices it is taken
        // as zero, so aiming cannot push the cursor about.
        const bool pad = device && device->HandlerPriority() == InputHandlerTypes::GamePad;
        const Vector2 aim = pad ? w._input.AimingDirection : Vector2::Zero();
        // Negative Y is up. The flags tell whether a direction is held; UpdateMap turns them into
        // single steps.
        UpdateMap(move.Y < -DirectionThreshold || aim.Y < -DirectionThreshold,
                  move.Y > DirectionThreshold || aim.Y > DirectionThreshold,
                  move.X < -DirectionThreshold || aim.X < -DirectionThreshold,
                  move.X > DirectionThreshold || aim.X > DirectionThreshold);
        w.CancelGameplayInput(w._services.Preferences->HoldMap());
    } else if (mapWasOpen && !w._showingMap && CanTeleport() &&
               w._gameplayTransitionState == GameplayTransitionState::None && !w._shouldTeleport) {
        StartTeleport();
    } else if (w._shouldTeleport && w._links.UI->CanTeleport()) {
        FinishTeleport();
    }
}

// Closing the map on another visited room: the map stays up to show the beam.
void WorldMap::StartTeleport() {
    WorldManager& w = _world;
    // The target is copied because FinishTeleport runs in a later step and reads it from here, not
    // from the cursor.
    w._nextRoomX = w._mapSelectedX;
    w._nextRoomY = w._mapSelectedY;
    // While this is set, the cursor stays put, select cannot close the map and UpdateMapButton
    // plays no sounds.
    w._shouldTeleport = true;
    w._showingMap = true;
    w._links.UI->StartTeleport();
    w.CancelGameplayInput(true);
}

void WorldMap::FinishTeleport() {
    WorldManager& w = _world;
    // The check comes first because the room is dereferenced on the next line.
    if (w.HasRoomAt(w._nextRoomX, w._nextRoomY)) {
        const qv::Room& target = *w._level->At(w._nextRoomX, w._nextRoomY);
        // The offsets run from the player to the target, so a positive dx means the target lies to
        // the east and a positive dy to the south.
        const DoorType exit = TeleportExit(w._nextRoomX - w._currentRoomX, w._nextRoomY - w._currentRoomY,
                                           target.GetDoorType(), target.BossDoorType());
        // With no usable door the player stays in the room and the map flag is not cleared.
        if (exit != DoorType::None) {
            w._links.Entry->GoToNextRoom(exit, true);
            w._showingMap = false;
        }
    }
    // Cleared whether or not the move took place; otherwise UpdateMapCursor would come back here
    // on each step.
    w._shouldTeleport = false;
    w.CancelGameplayInput(true);
}

// The target is entered through a door it has that is not its boss door; the first rule that finds one wins.
DoorType WorldMap::TeleportExit(int dx, int dy, DoorType targetDoors, DoorType targetBossDoor) {
    auto usable = [&](DoorType side) { return Has(targetDoors, side) && targetBossDoor != side; };
    auto through = [](DoorType side) { return Opposite(side); };
    // 1. Along the longer way: from the side facing the player first.
    if (std::abs(dy) <= std::abs(dx)) {
        if (dx >= 1 && usable(DoorType::West)) return through(DoorType::West);
        // Reached for a target to the west, where East faces the player, and also for one to the
        // east whose West door is missing or is the boss door.
        if (usable(DoorType::East)) return through(DoorType::East);
    } else {
        if (dy >= 1 && usable(DoorType::North)) return through(DoorType::North);
        if (usable(DoorType::South)) return through(DoorType::South);
    }
    // 2. Any door on the axis of a move.
    if (dx != 0) {
        if (usable(DoorType::West)) return through(DoorType::West);
        if (usable(DoorType::East)) return through(DoorType::East);
    } else if (dy != 0) {
        if (usable(DoorType::North)) return through(DoorType::North);
        if (usable(DoorType::South)) return through(DoorType::South);
    }
    // 3. Any door at all.
    for (DoorType side : {DoorType::West, DoorType::East, DoorType::North, DoorType::South})
        if (usable(side)) return through(side);
    // Reached when the target has no door besides its boss door; FinishTeleport then makes no
    // move.
    return DoorType::None;
}

void WorldMap::UpdateMap(bool up, bool down, bool left, bool right) {
    WorldManager& w = _world;
    if (w._map) {
        const Grid<MapRoomState>& map = *w._map;
        // The nearest visited cell from the cursor by steps of (dx, dy); the cursor stays when there is none.
        auto step = [&](int dx, int dy) {
            // Cells that are not visited are jumped over: from x = 2 with x = 3 hidden and x = 4
            // visited, a step right lands on 4. Leaving the grid ends the search.
            for (int x = w._mapSelectedX + dx, y = w._mapSelectedY + dy; map.Contains(x, y); x += dx, y += dy) {
                if (map.At(x, y) != MapRoomState::Visited) continue;
                w._mapSelectedX = x;
                w._mapSelectedY = y;
                w._links.UI->SetMapSelection(x, y, false);
                return;
            }
        };
        // Each direction moves once per press. While up is held, a new press of down still gets
        // through, because the first test then fails.
        if (up && !w._prevMapUp) step(0, -1);
        else if (down && !w._prevMapDown) step(0, 1);
        // Tested apart from the vertical pair, so a diagonal press makes two steps, the second
        // starting from the row the first one reached.
        if (left && !w._prevMapLeft) step(-1, 0);
        else if (right && !w._prevMapRight) step(1, 0);
        // The mouse pick comes last and so overrides a step made by direction in the same call.
        if (w._services.Preferences->MouseAiming() != MouseAimType::Off) {
            if (const std::optional<Point> picked = w._links.UI->UpdateMapSelection(map)) {
                w._mapSelectedX = picked->X;
                w._mapSelectedY = picked->Y;
                w._links.UI->SetMapSelection(picked->X, picked->Y, false);
            }
        }
    }
    // Stored even without a map, so a direction already held is not taken for a new press once
    // there is one.
    w._prevMapUp = up;
    w._prevMapDown = down;
    w._prevMapLeft = left;
    w._prevMapRight = right;
}

// --- Reveals -------------------------------------------------------------------------------------------------

void WorldMap::RevealFullMap() {
    WorldManager& w = _world;
    if (!w._level || !w._map) return;
    for (int x = 0; x < w._map->Width(); ++x)
        for (int y = 0; y < w._map->Height(); ++y) {
            // Also guards the dereference of the level's room below.
            if (!w.HasRoomAt(x, y)) continue;
            MapRoomState& state = w._map->At(x, y);
            const bool secret = w._level->At(x, y)->Type() == RoomType::Secret;
            // Visited rooms keep their state. A room marked None stays off the map unless it is
            // secret, which makes this the one reveal here that uncovers such secret rooms.
            if (state == MapRoomState::Hidden || (secret && state == MapRoomState::None)) state = MapRoomState::Visible;
        }
}

void WorldMap::RevealBossMap() {
    WorldManager& w = _world;
    if (!w._level || !w._map) return;
    for (int x = 0; x < w._map->Width(); ++x)
        for (int y = 0; y < w._map->Height(); ++y) {
            // Only hidden rooms change, so a visited boss room is not set back to Visible.
            if (!w.HasRoomAt(x, y) || w._map->At(x, y) != MapRoomState::Hidden) continue;
            const RoomType type = w._level->At(x, y)->Type();
            if (type == RoomType::Boss || type == RoomType::MiniBoss) w._map->At(x, y) = MapRoomState::Visible;
        }
}

// Each hidden room shows with the tuned chance; when none came up while some stay hidden, one is shown anyway,
// found from a random column and, in each column, from a random row, both wrapping round.
void WorldMap::RevealRandomMap() {
    WorldManager& w = _world;
    if (!w._level || !w._map) return;
    Grid<MapRoomState>& map = *w._map;
    Randomizer& random = *w._services.Random;
    int revealed = 0, hidden = 0;
    for (int x = 0; x < map.Width(); ++x)
        for (int y = 0; y < map.Height(); ++y) {
            if (!w.HasRoomAt(x, y) || map.At(x, y) != MapRoomState::Hidden) continue;
            // Each hidden room gets its own draw, so the number revealed varies from none to all
            // of them.
            if (GameSettings::ChanceToRandomRevealMap > random.NextFloat()) {
                map.At(x, y) = MapRoomState::Visible;
                ++revealed;
            } else {
                ++hidden;
            }
        }
    // The fallback runs only if every draw failed and there was a hidden room to draw for.
    if (hidden == 0 || revealed > 0) return;
    const int x0 = random.Next(map.Width());
    for (int i = 0; i < map.Width(); ++i) {
        // With a width of 4 and x0 = 3 the columns come in the order 3, 0, 1, 2, so each is looked
        // at once. As at least one room is still hidden, the search is sure to find it.
        const int x = (x0 + i) % map.Width();
        const int y0 = random.Next(map.Height());
        for (int j = 0; j < map.Height(); ++j) {
            const int y = (y0 + j) % map.Height();
            if (!w.HasRoomAt(x, y) || map.At(x, y) != MapRoomState::Hidden) continue;
            map.At(x, y) = MapRoomState::Visible;
            return;
        }
    }
}

// Gives the share of the map's rooms that are shown, from 0 to 1: with 8 known rooms of which 6
// are visible or visited, 0.75.
float WorldMap::Revealed() const {
    const WorldManager& w = _world;
    if (!w._level || !w._map) return 0;
    int known = 0, shown = 0;
    for (int x = 0; x < w._map->Width(); ++x)
        for (int y = 0; y < w._map->Height(); ++y) {
            const MapRoomState state = w._map->At(x, y);
            // Rooms marked None count on neither side, so an undiscovered secret room does not
            // lower the share; once revealed it counts in both numbers.
            if (!w.HasRoomAt(x, y) || state == MapRoomState::None) continue;
            ++known;
            shown += state == MapRoomState::Visible || state == MapRoomState::Visited;
        }
    // A map with no known rooms gives 0 instead of dividing by zero.
    return known == 0 ? 0.0f : float(shown) / float(known);
}

}  // namespace qv
