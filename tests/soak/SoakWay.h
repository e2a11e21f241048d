// The way through a room's cells to one of its doors, for the soak's player: a body-sized walk through the open
// cells, gravity left aside. Platforms are open (a jump rises through them and a drop falls through), but a step
// through one costs as much as a short walk, so that the way goes by a gap beside it where there is one. A room
// whose way on runs round a block or down a narrow shaft is not crossed by heading straight for the door: the
// player heads for a point a little way along this walk instead.
#pragma once

#include "rooms/Collision.h"

namespace qv {

struct SoakWay {
    bool Found = false;
    Vector2 Steer;      // the play-field point a little way along the walk (its end, at the door, when that is near)
    bool NearDoor = false;  // the walk's end is within that little way: head for the door's own point
    float Length = 0;   // of the whole walk, in pixels, with what its steps through platforms cost
};

// `door` is the door's opening in cells (column, row, width, height); `player` the body's position.
SoakWay FindWay(const ColliderGrid& cells, Rectangle door, Vector2 player);

}  // namespace qv
