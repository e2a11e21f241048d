// The way through a room's cells to one of its doors, for the soak's player: a body-sized walk through the open
// cells (platforms count as open: a jump rises through them and a drop falls through), gravity left aside. A room
// whose way on runs round a block or down a narrow shaft is not crossed by heading straight for the door: the
// player heads for a point a little way along this walk instead.
#pragma once

#include "rooms/Collision.h"
#include "rooms/Door.h"
#include "rooms/RoomPropTypes.h"
#include "state/NeighbourTypes.h"

namespace qv {

struct SoakWay {
    bool Found = false;
    Vector2 Steer;      // the play-field point a little way along the walk (the door itself when that is near)
    bool NearDoor = false;  // the walk's end is within that little way: head for the door's own point
    float Length = 0;   // of the whole walk, in pixels
};

// `door` is the door's opening in cells (column, row, width, height); `player` the body's position.
SoakWay FindWay(const ColliderGrid& cells, Rectangle door, Vector2 player);

// Where to stand to wake an idle altar: on its tower's top within the box the player touches it by, as the body's
// position and as the cells of that place (a door's opening for FindWay). An upgrade room's altar stands on the
// block in its middle; any other room's is the small one. The tutorial's altar room holds its doors shut until
// its altar is taken.
struct SoakAltar {
    bool Found = false;  // the room's altar is idle
    Vector2 Stand;
    Rectangle Cells;
};
SoakAltar IdleAltar(UpgradeTowerState state, RoomType type);

// Whether the player can leave by the door now. A boss gate whose locks are not all open reads as an opened,
// unlocked door of its own; its gate says otherwise.
bool Passable(const Door& door);

}  // namespace qv
