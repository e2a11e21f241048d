// The level map as the world manager runs it during play: the map button (a toggle, or held with the hold-map
// preference), closing by select, the cursor that steps between visited rooms or follows the pointer, the
// teleport to the cursor's room that the lightning-travel skill allows once the map closes on another room, and
// the reveals the map items make. The map itself is drawn by the interface.
//
//   closed -> open (map button) -> closed (button, select, release, HideMap, special attack, upgrade pose)
//          -> teleport pending, the map still showing the beam -> beam done -> room change from the chosen side.
//
// Game thread only. It works on the world manager's own fields (the map grid, the cursor, the panel flags) and
// reaches the interface, the sounds and the room change through the world manager's seams.
#pragma once

#include "rooms/DoorTypes.h"
#include "world/WorldSeams.h"

namespace qv {

class WorldManager;

class WorldMap final : public MapControlSeam {
public:
    static constexpr float DirectionThreshold = 0.8f;  // a stick or key past this moves the cursor

    explicit WorldMap(WorldManager& world) : _world(world) {}

    bool CloseMapBySelect() override;
    void UpdateMapButton() override;
    void UpdateMapCursor(bool mapWasOpen) override;
    void HideMap() override;

    // The player may travel to the cursor's room now.
    bool CanTeleport() const;
    // Moves the cursor on new presses to the nearest visited room in that direction, then to the pointer's pick.
    void UpdateMap(bool up, bool down, bool left, bool right);
    void RevealFullMap();    // every hidden room and every secret room shows
    void RevealBossMap();    // the hidden boss and mini-boss rooms show
    void RevealRandomMap();  // each hidden room by chance, and at least one while any is hidden
    float Revealed() const;  // the share of the map's rooms shown or visited

    // The side to leave the current room by so that a teleport enters the target room through a door it has:
    // (dx, dy) leads from the current room to the target; None when the target has no usable door.
    static DoorType TeleportExit(int dx, int dy, DoorType targetDoors, DoorType targetBossDoor);

private:
    bool IsMapInputBlocked() const;
    void StartTeleport();
    void FinishTeleport();

    WorldManager& _world;
};

}  // namespace qv
