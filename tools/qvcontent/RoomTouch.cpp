// The touch check of the room sources (see RoomTouch.h).
#include "qvcontent/RoomTouch.h"

#include <algorithm>
#include <cmath>

#include "player/Player.h"
#include "rooms/FixedPlaces.h"
#include "tuning/GameSettings.h"
#include "world/WorldManager.h"

namespace qv::tools {

namespace {

using P = FixedPlaces;
constexpr int Cell = ColliderCellSize;
constexpr float RoomWidth = float(ColliderGridWidth * Cell);
constexpr int World1Tileset = 0, LastWorldTileset = 7;
// The tutorial's path ends in the room whose last fight opens the portal out of it.
constexpr int TutorialPortalRoomId = 8;

RectangleCollider Box(float x, float y, float width, float height) { return {x, y, width, height}; }

// Rounds to the nearest whole number, halves away from zero, so 12.5 prints as 13.
std::string Number(float v) { return std::to_string(int(std::lround(v))); }

std::string BoxText(const RectangleCollider& b) {
    return "(" + Number(b.X) + ", " + Number(b.Y) + ", " + Number(b.Width) + " x " + Number(b.Height) + ")";
}

// West has no case of its own: it is the default, which also gives the function a result on every
// path.
const char* DoorName(DoorType side) {
    switch (side) {
        case DoorType::North: return "North";
        case DoorType::South: return "South";
        case DoorType::East: return "East";
        default: return "West";
    }
}

// A door tile at Point::Zero() means the room has no door on that side. The order here, North,
// South, East, West, is also the order in which RoomTouchErrors searches and reports.
std::vector<DoorType> DoorSides(const RoomRecord& room) {
    std::vector<DoorType> sides;
    for (auto [side, tile] : {std::pair{DoorType::North, room.NorthDoor}, {DoorType::South, room.SouthDoor},
                              {DoorType::East, room.EastDoor}, {DoorType::West, room.WestDoor}})
        if (tile != Point::Zero()) sides.push_back(side);
    return sides;
}

// The body at a reached place, as far as it moves inside it: standing, its soles on the floor under the place;
// in the air, anywhere in the place's cells.
bool Touches(const Fixture& f, const BodyPlace& place) {
    if (f.OnGround && !place.Grounded) return false;
    // A place is two cells wide and two high, with Row its upper cell: a place in row 10 fills
    // rows 10 and 11, and its floor is the top edge of row 12.
    const float left = float(place.Column * Cell), floor = float((place.Row + 2) * Cell);
    // The collider's X and Y are offsets from the player's position, so the position tests below
    // have to subtract them.
    const RectangleCollider body = Player::_bodyCollider;
    for (const RectangleCollider& box : f.Boxes) {
        if (f.ByPosition) {
            // The position stands its body's height over the floor, anywhere the body fits across the place.
            const float y = floor - (body.Y + body.Height), firstX = left - body.X;
            // firstX puts the body's left edge on the place's left edge, lastX its right edge on
            // the place's right edge. The position can be anywhere from one to the other.
            const float lastX = firstX + float(2 * Cell) - body.Width;
            // The height is a single value and the x a range, so this tests a point vertically and
            // an overlap of ranges horizontally. Edges count as inside on both axes.
            if (place.Grounded && y >= box.Top() && y <= box.Bottom() && firstX <= box.Right() && lastX >= box.Left())
                return true;
            // A box for the position must not fall through to the body test below, which would
            // accept a body that merely overlaps it.
            continue;
        }
        // A standing body reaches only its own height above the floor; one in the air may be
        // anywhere in the two cells, so the whole height of the place is tested.
        const float top = place.Grounded ? floor - body.Height : float(place.Row * Cell);
        if (Box(left, top, float(2 * Cell), floor - top).Intersects(box)) return true;
    }
    return false;
}

// The collider row a message points at: under the box for a player standing, through it for one in the air.
int RowOf(const Fixture& f) {
    // Only the first box is used, so a fixture needs at least one; for the sink that is the rim.
    const RectangleCollider& box = f.Boxes.front();
    const RectangleCollider body = Player::_bodyCollider;
    // A position box holds the position, not the feet, so the collider's offset and height are
    // added to get down to the soles.
    const float y = f.ByPosition ? box.Center().Y + body.Y + body.Height
                    : f.OnGround ? box.Bottom()
                                 : box.Center().Y;
    // A box ending on the grid's lower edge would give row ColliderGridHeight, one past the last,
    // so the row is held inside the grid.
    return std::clamp(int(y) / Cell, 0, ColliderGridHeight - 1);
}

// Takes the room by value: the altar's cells go into a copy and the caller's room keeps its own
// collisions.
RoomRecord WithSmallAltar(RoomRecord room) {
    P::WriteSmallAltar(room.Collisions);
    return room;
}

}  // namespace

std::vector<Fixture> FixturesOf(const RoomRecord& room, int tileset, int id) {
    std::vector<Fixture> fixtures;
    const P::NpcPlaces& places = P::In(tileset);
    const bool wraps = tileset == GameSettings::WarpTileset || tileset == LastWorldTileset;
    // Covers the common case of one box touched by the body. A fixture that needs ByPosition or
    // SmallAltar sets it separately.
    auto add = [&](std::string name, RectangleCollider box, bool onGround = true) {
        fixtures.push_back({std::move(name), {box}, onGround});
    };
    switch (room.Type) {
        case RoomType::Spawn:
            add("the help character", Box(float(places.HelpX), float(places.HelpY), P::NPCSize, P::NPCSize));
            if (tileset == World1Tileset) {
                add("the small altar of a lasting blessing", P::OtherTowerBox);
                // Marks the fixture just added, so this must directly follow its add. The flag
                // makes RoomTouchErrors judge it by the places reached with the altar's cells
                // written in.
                fixtures.back().SmallAltar = true;
            }
            break;
        case RoomType::Shop: add("the merchant", Box(P::ShopNPCX, float(places.ShopY), P::NPCSize, P::NPCSize)); break;
        case RoomType::Upgrade: add("the altar", P::UpgradeRoomTowerBox); break;
        case RoomType::Sink:
            // Two boxes, and meeting either is enough. Both span the room's full width, so in
            // practice the height of the floor decides.
            fixtures.push_back({"the sink's rim or floor",
                                {Box(0, P::SinkRimTop, RoomWidth, P::SinkRimBottom - P::SinkRimTop),
                                 Box(0, P::SinkFloorTop, RoomWidth, P::SinkFloorBottom - P::SinkFloorTop)},
                                true, true});
            break;
        case RoomType::Challenge:
            // A negative coordinate means no chest is placed. Chest coordinates count tiles of two
            // cells, so ChestX 3 lies at 6 * Cell.
            if (room.ChestX >= 0 && room.ChestY >= 0)
                add("the chest", Box(float(room.ChestX * 2 * Cell), float(room.ChestY * 2 * Cell), P::ChestWidth,
                                     P::ChestHeight));
            break;
        case RoomType::Hub:
            if (id == 0) {
                add("the keeper", P::HubNPCBox);
                add("the skill stone", P::SkillStoneBox);
                add("the terminal", Box(float(P::HubComputerColumn * Cell), float(P::HubComputerRow * Cell),
                                        P::ComputerWidth, P::ComputerHeight));
                add("the portal", P::HubPortalBox(P::MainHubPortalY), false);
            } else {
                add("the roots' portal", P::HubPortalBox(P::RootsHubPortalY), false);
            }
            break;
        case RoomType::Boss:
            // Boss rooms of the last world get no portal out, and only the one with
            // GreedBossRoomId holds a character; the others add nothing.
            if (tileset != LastWorldTileset)
                add("the portal out", P::BossPortalBox(wraps ? P::WrappingBossPortalY : P::BossPortalY), false);
            else if (id == GameSettings::GreedBossRoomId)
                add("the boss room's character", Box(P::BossNPCX, P::BossNPCY, P::NPCSize, P::NPCSize));
            break;
        default: break;
    }
    // Stands outside the switch because it goes by tileset and id, so the portal is added to
    // whatever the room's type already gave.
    if (tileset == GameSettings::TutorialTileset && id == TutorialPortalRoomId)
        add("the portal out", P::BossPortalBox(P::BossPortalY), false);
    return fixtures;
}

std::vector<std::string> RoomTouchErrors(const RoomRecord& room, int tileset, int id, const std::string& file,
                                         int collisionsLine, const ReachMoves& moves) {
    const std::vector<Fixture> fixtures = FixturesOf(room, tileset, id);
    // Leaves before any reach search is run, since there is nothing to look for.
    if (fixtures.empty()) return {};
    // Where the player gets to from each way in, in the room as built and with the small altar's cells in it.
    struct WayIn {
        std::string Name;
        std::vector<BodyPlace> Places, WithAltar;
    };
    // The second search from each way in is made only if some fixture needs it; otherwise
    // WithAltar stays empty and is not read.
    const bool altar = std::any_of(fixtures.begin(), fixtures.end(), [](const Fixture& f) { return f.SmallAltar; });
    const RoomRecord altarRoom = altar ? WithSmallAltar(room) : room;
    std::vector<WayIn> waysIn;
    for (DoorType side : DoorSides(room))
        waysIn.push_back({std::string("coming in by the ") + DoorName(side) + " door",
                          PlacesReached(room, tileset, side, moves),
                          altar ? PlacesReached(altarRoom, tileset, side, moves) : std::vector<BodyPlace>{}});
    // Without this fallback a doorless room would have no way in, and the loops below would report
    // nothing whatever its fixtures.
    if (waysIn.empty()) {
        const Vector2 start = WorldManager::_levelStartPosition;
        waysIn.push_back({"from where the level starts", PlacesReachedFrom(room, tileset, start, moves),
                          altar ? PlacesReachedFrom(altarRoom, tileset, start, moves) : std::vector<BodyPlace>{}});
    }
    std::vector<std::string> errors;
    for (const Fixture& f : fixtures)
        for (const WayIn& way : waysIn) {
            const std::vector<BodyPlace>& places = f.SmallAltar ? way.WithAltar : way.Places;
            // One touching place is enough, but each way in is judged alone: a fixture reached
            // from the East door and not from the West still gives an error for the West.
            if (std::any_of(places.begin(), places.end(), [&](const BodyPlace& p) { return Touches(f, p); }))
                continue;
            errors.push_back(file + ":" + std::to_string(collisionsLine + 1 + RowOf(f)) + ": " + f.Name + " " +
                             BoxText(f.Boxes.front()) + " cannot be touched by " +
                             (f.OnGround ? "a player standing on a floor " : "the player ") + way.Name +
                             (f.OnGround ? ": no floor under it that the player can reach" : ""));
        }
    return errors;
}

}  // namespace qv::tools
