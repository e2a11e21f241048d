// The world manager's private state the end-to-end runs reach into. One definition for the whole test program:
// the world manager names this struct as its friend, and two different definitions of it would break the
// one-definition rule.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "rooms/Room.h"
#include "state/UpgradeTypes.h"
#include "ui/UIManager.h"
#include "world/WorldManager.h"

namespace qv {

struct WorldManagerProbe {
    WorldManager& W;

    // Sends the level's player to the room a test names.
    void SetNext(int x, int y) {
        W._nextRoomX = x;
        W._nextRoomY = y;
    }
    // Puts a room of a test's making in a cell of the level, in place of what the generator put there.
    void PutRoom(int x, int y, std::unique_ptr<qv::Room> room) { W._level->At(x, y) = std::move(room); }
    Point CurrentRoom() const { return {W._currentRoomX, W._currentRoomY}; }
    // Sends the level's player into its room at a cell through the side of one of the room's doors, so that the
    // player stands in the doorway as after a walk in.
    void EnterByItsDoor(int x, int y) {
        const qv::Room* room = W.Level()->At(x, y).get();
        SetNext(x, y);
        DoorType exit = DoorType::South;
        for (auto [side, opposite] : {std::pair{DoorType::North, DoorType::South}, {DoorType::East, DoorType::West},
                                      {DoorType::West, DoorType::East}, {DoorType::South, DoorType::North}})
            if ((int32_t(room->GetDoorType()) & int32_t(side)) != 0) exit = opposite;
        W.GoToNextRoom(exit, true);
    }
    // A copy of a catalog room with a door on every side, put in the first cell of the level other than the
    // player's and made the next room; false when the level has no such cell.
    bool PutNextWithEveryDoor(const qv::Room& source, Point& cell) {
        const auto* grid = W.Level();
        const Point here = CurrentRoom();
        if (!grid) return false;
        for (int x = 0; x < grid->Width(); ++x)
            for (int y = 0; y < grid->Height(); ++y) {
                if (!grid->At(x, y) || (x == here.X && y == here.Y)) continue;
                const DoorType all = DoorType(int(DoorType::North) | int(DoorType::South) | int(DoorType::East) |
                                              int(DoorType::West));
                std::unique_ptr<qv::Room> room = source.Copy(all, DoorType::None, DoorType::None);
                room->LoadAssets();
                PutRoom(x, y, std::move(room));
                SetNext(x, y);
                cell = {x, y};
                return true;
            }
        return false;
    }
    float BossUITime() const { return W._bossUITime; }  // the boss bar's clock
    bool ShowingMessage() const { return W._showingMessage; }
    // Between two rooms: the wipe out of the last one or into the next, until the room wakes.
    bool ChangingRoom() const { return W._gameplayTransitionState != GameplayTransitionState::None; }

    // Opens the upgrade choice as the world manager does once the altar's blood has run: the offer, the
    // selection, the panel's flag, and the interface's opening.
    static void OpenUpgrades(WorldManager& world, std::vector<UpgradeType> offer, int selected) {
        world._availableUpgrades = std::move(offer);
        world._selectedUpgrade = selected;
        world._showingUpgrades = true;
        UIManager::Instance().PopUpgradeUI(false);
    }
};

}  // namespace qv
