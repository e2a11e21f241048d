// The placement check of the room sources (see RoomPlacements.h).
#include "qvcontent/RoomPlacements.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include <nlohmann/json.hpp>

#include "player/Player.h"
#include "qvcontent/RoomStep.h"
#include "qvcontent/SourceLines.h"
#include "rooms/FixedPlaces.h"
#include "tuning/GameSettings.h"
#include "world/WorldManager.h"

namespace qv::tools {

namespace {

using P = FixedPlaces;
// Collider rows and columns count cells, while special tiles, doors and the chest count tiles of
// two by two cells. Multiplying by the wrong one of the two puts a thing at half or double its
// distance from the room's corner.
constexpr int Cell = ColliderCellSize;
constexpr int Tile = 2 * Cell;
// The hub wraps sideways only and tilesets from FirstWrappingTileset on wrap on both axes; the
// other two pick out rooms with footings of their own.
constexpr int World1Tileset = 0, HubTileset = 1, FirstWrappingTileset = 6, LastWorldTileset = 7;

std::string Number(float v) { return std::to_string(int(std::lround(v))); }

std::string BoxText(const RectangleCollider& b) {
    return "(" + Number(b.X) + ", " + Number(b.Y) + ", " + Number(b.Width) + " x " + Number(b.Height) + ")";
}

bool IsWall(ColliderType v) { return v == ColliderType::Wall || v == ColliderType::SoftWall; }

// Outside the grid reads as wall, with no wrapping here, so the part of a footing drawn past the
// room's edge counts as sunk in wall, and past the edge its feet are held.
ColliderType CellAt(const RoomRecord& room, int column, int row) {
    if (column < 0 || column >= ColliderGridWidth || row < 0 || row >= ColliderGridHeight) return ColliderType::Wall;
    return room.Collisions[size_t(row * ColliderGridWidth + column)];
}

// The source's header and the line of its collider grid's marker, as the room step reads them.
struct SourceParts {
    nlohmann::json Header;
    SourceLines Lines;
    // Counted from 1 like an editor's lines, so grid row 0 stands at CollisionsLine + 1. It stays
    // 1 when the source has no such marker.
    int CollisionsLine = 1;
};

// Splits the source at its first line starting with "==": what comes before is the JSON header,
// and the lines after it are only counted, to find the collider marker. The header is rebuilt line
// for line from the top of the file, so a line found in it is also the line in the file.
SourceParts PartsOf(const std::string& source) {
    SourceParts parts;
    std::istringstream in(source);
    std::string header;
    bool inHeader = true;
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        ++number;
        // getline leaves the carriage return of a Windows line ending on the line; it is dropped
        // so the header holds plain newlines.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.starts_with("==")) {
            inHeader = false;
            if (line.find("collisions") != std::string::npos) parts.CollisionsLine = number;
        } else if (inHeader) {
            header += line + "\n";
        }
    }
    // With exceptions off, a header that does not parse comes back as a discarded value. It is
    // replaced by an empty object, so lookups find nothing and the messages fall back on a general
    // name instead of the check stopping.
    parts.Header = nlohmann::json::parse(header, nullptr, false);
    if (parts.Header.is_discarded()) parts.Header = nlohmann::json::object();
    parts.Lines = SourceLines(header, 1);
    return parts;
}

// Every place of the body the player reaches, from any way in, by its top-left collider cell; a place by a side
// that wraps lies across it.
struct Reached {
    // One flag for each grid cell, row by row, at row * ColliderGridWidth + column.
    std::vector<bool> Places;
    bool WrapsX = false, WrapsY = false;

    bool At(int c, int r) const {
        // The remainder of a negative number is negative in C++, so the width is added before the
        // second remainder: column -1 becomes the last column. On an axis that does not wrap, the
        // range test below turns such a column down.
        if (WrapsX) c = (c % ColliderGridWidth + ColliderGridWidth) % ColliderGridWidth;
        if (WrapsY) r = (r % ColliderGridHeight + ColliderGridHeight) % ColliderGridHeight;
        return c >= 0 && c < ColliderGridWidth && r >= 0 && r < ColliderGridHeight &&
               Places[size_t(r * ColliderGridWidth + c)];
    }
};

// Joins the searches from each door into one map. Each search runs with the other doors shut, so a
// place counts as soon as one way in leads to it, and a failure reported later holds for every way
// in.
Reached ReachedPlaces(const RoomRecord& room, int tileset, const ReachMoves& moves) {
    Reached reached{std::vector<bool>(size_t(ColliderGridWidth * ColliderGridHeight), false),
                    tileset == HubTileset || tileset >= FirstWrappingTileset, tileset >= FirstWrappingTileset};
    auto add = [&](const std::vector<BodyPlace>& places) {
        for (const BodyPlace& p : places) reached.Places[size_t(p.Row * ColliderGridWidth + p.Column)] = true;
    };
    bool anyDoor = false;
    for (auto [side, tile] : {std::pair{DoorType::North, room.NorthDoor}, {DoorType::South, room.SouthDoor},
                              {DoorType::East, room.EastDoor}, {DoorType::West, room.WestDoor}})
        if (tile != Point::Zero()) {
            // A door at tile (0, 0) is no door. The flag records that a door exists, not that its
            // search found a place, so the level's start position is used only in a room without
            // doors.
            anyDoor = true;
            add(PlacesReached(room, tileset, side, moves));
        }
    if (!anyDoor) add(PlacesReachedFrom(room, tileset, WorldManager::_levelStartPosition, moves));
    return reached;
}

// The game finds what the player touches by the tile under its position: at a place, the body moves a few
// pixels inside its two by two cells, and its position with it. Past a side that wraps, the position is the
// other side's.
bool PositionCanBeIn(const Reached& reached, const SpecialTileGroup& group) {
    // The collider is offset from the player's position, so each place is turned into the range of
    // positions that keep the body within its two by two cells. Were cells 8 pixels and the body
    // 10 wide, starting 5 left of the position, the place at column 4 would allow x from 32 + 5 =
    // 37 to 48 - 5 = 43.
    const RectangleCollider body = Player::_bodyCollider;
    const float width = float(ColliderGridWidth * Cell), height = float(ColliderGridHeight * Cell);
    for (int r = 0; r < ColliderGridHeight; ++r)
        for (int c = 0; c < ColliderGridWidth; ++c) {
            if (!reached.At(c, r)) continue;
            const float left = float(c * Cell) - body.X, right = float((c + 2) * Cell) - (body.X + body.Width);
            const float top = float(r * Cell) - body.Y, bottom = float((r + 2) * Cell) - (body.Y + body.Height);
            for (const SpecialTilePlacement& t : group.Tiles)
                for (const float dx : {0.0f, reached.WrapsX ? width : 0.0f})
                    for (const float dy : {0.0f, reached.WrapsY ? height : 0.0f}) {
                        // A place in the last column spills over a side that wraps, so its
                        // positions can lie past the room's width. Testing the tile again one room
                        // further on catches those; without wrapping the second pass just repeats
                        // the first.
                        const float x = float(t.Column * Tile) + dx, y = float(t.Row * Tile) + dy;
                        // A tile owns its left and top edges but not its right and bottom ones,
                        // which belong to the next tile; hence the strict and the inclusive
                        // comparisons.
                        if (left < x + Tile && right >= x && top < y + Tile && bottom >= y) return true;
                    }
        }
    return false;
}

// Clamping the point to the box gives the box's nearest point, so the result is 0 inside it. It is
// left squared, to be compared with a squared radius without a root.
float DistanceSquaredToBox(Vector2 p, const RectangleCollider& box) {
    const float x = std::clamp(p.X, box.Left(), box.Right()), y = std::clamp(p.Y, box.Top(), box.Bottom());
    return (p.X - x) * (p.X - x) + (p.Y - y) * (p.Y - y);
}

// Whether a shot, as wide as its radius, at `at` meets the body anywhere in the cells of a place it reaches.
bool MeetsPlayerAt(const Reached& reached, Vector2 at, float radius) {
    // A place covers its own column and the next, so the search starts one column before the
    // leftmost cell the shot covers: a shot over cells 10 and 11 can meet the place at column 9.
    // The same holds for rows.
    const int firstColumn = int(std::floor((at.X - radius) / Cell)) - 1;
    const int lastColumn = int(std::floor((at.X + radius) / Cell));
    const int firstRow = int(std::floor((at.Y - radius) / Cell)) - 1;
    const int lastRow = int(std::floor((at.Y + radius) / Cell));
    for (int r = firstRow; r <= lastRow; ++r)
        for (int c = firstColumn; c <= lastColumn; ++c) {
            if (!reached.At(c, r)) continue;
            // The box keeps the unwrapped column and row even when At looked across a side, so the
            // distance is measured where the shot is.
            const RectangleCollider box{float(c * Cell), float(r * Cell), float(2 * Cell), float(2 * Cell)};
            if (DistanceSquaredToBox(at, box) <= radius * radius) return true;
        }
    return false;
}

// How far a beam reaches from where it is fired, and over how much of that reach it meets the body somewhere in a
// place the player reaches: followed a pixel at a time (at each pixel's middle) along every run, each whole pixel
// of distance from `from` counted once, so a beam that bounces back along itself is not counted twice.
struct BeamReach {
    // Reach is the straight distance from the firing point to the farthest end of a run, not the
    // length of the path; OverPlayer is a count of whole pixels.
    float Reach = 0, OverPlayer = 0;
};
BeamReach BeamReachOf(const Reached& reached, const ShotPath& path, Vector2 from) {
    std::vector<bool> met;
    BeamReach beam;
    for (const auto& [start, end] : path.Runs) {
        // At least one step, so a run without length is still tested once and nothing is divided
        // by zero. A run of 2.4 pixels takes 3 steps, sampled at 0.4, 1.2 and 2.0.
        const int steps = std::max(1, int(std::ceil(Vector2::Distance(start, end))));
        beam.Reach = std::max({beam.Reach, Vector2::Distance(from, start), Vector2::Distance(from, end)});
        for (int k = 0; k < steps; ++k) {
            const Vector2 at = start + (end - start) * ((float(k) + 0.5f) / float(steps));
            const float distance = Vector2::Distance(from, at);
            const size_t whole = size_t(distance);
            // Runs may jump ahead in distance; the entries skipped over start as not met.
            if (whole >= met.size()) met.resize(whole + 1, false);
            // The lookup comes first, so a distance already met, on this run or an earlier one,
            // skips the costlier search of places.
            if (!met[whole] && MeetsPlayerAt(reached, at, path.Radius)) met[whole] = true;
        }
    }
    beam.OverPlayer = float(std::count(met.begin(), met.end(), true));
    return beam;
}

// Unlike the beam's count, one touch is enough, so it stops at the first. Samples are at most a
// pixel apart and take in both ends of each run.
bool PathMeetsPlayer(const Reached& reached, const ShotPath& path) {
    for (const auto& [from, to] : path.Runs) {
        const int steps = std::max(1, int(std::ceil(Vector2::Distance(from, to))));
        for (int k = 0; k <= steps; ++k)
            if (MeetsPlayerAt(reached, from + (to - from) * (float(k) / float(steps)), path.Radius)) return true;
    }
    return false;
}

// Adds up every run, bounces included, so it can be longer than the straight distance a BeamReach
// holds.
float PathLength(const ShotPath& path) {
    float length = 0;
    for (const auto& [from, to] : path.Runs) length += Vector2::Distance(from, to);
    return length;
}

// A negative start counts as 0, and the end must not come before it: start -1 with end 2 hurts,
// while -1 with -1, or 3 with 2, does not.
bool HurtsOnContact(const SpecialTileRecord& p) { return p.DamageEnd >= std::max(0, p.DamageStart); }

// Contact and touch are judged for a group as a whole, where one tile the player's position can
// enter is enough; shots and beams are judged tile by tile, where each traced path must meet the
// player.
void SpecialTileErrors(const RoomRecord& room, const Reached& reached, const SourceParts& parts,
                       const std::string& file, const BulletEmitterCatalog* weapons,
                       std::vector<std::string>& errors) {
    // Entry i of the header is taken to be group i of the room, so both lists must keep the same
    // order. The entry only supplies the kind's name; the properties judged come from the room
    // record.
    const nlohmann::json* entries = parts.Header.contains("SpecialTiles") ? &parts.Header["SpecialTiles"] : nullptr;
    for (size_t i = 0; i < room.SpecialTiles.size(); ++i) {
        const SpecialTileGroup& group = room.SpecialTiles[i];
        // The messages name the group's first tile, so a group without tiles has to be passed over
        // before front() is called.
        if (group.Tiles.empty()) continue;
        const SpecialTileRecord& p = group.Properties;
        const std::string pointer = "/SpecialTiles/" + std::to_string(i) + "/At";
        const nlohmann::json* entry = entries && entries->is_array() && i < entries->size() ? &(*entries)[i] : nullptr;
        const std::string kind = entry && entry->contains("Kind") && (*entry)["Kind"].is_string()
                                     ? (*entry)["Kind"].get<std::string>()
                                     : "special tile";
        const SpecialTilePlacement& first = group.Tiles.front();
        const std::string here = file + ":" + std::to_string(parts.Lines.LineOf(pointer)) + ": the " + kind +
                                 " at [" + std::to_string(first.Column) + ", " + std::to_string(first.Row) + "]";
        // A tile that hurts is not also tested as a bell, and one that reacts to touch but has a
        // weapon is left to the shot check below. A trap that has a weapon goes through both.
        if (HurtsOnContact(p)) {
            if (!PositionCanBeIn(reached, group))
                errors.push_back(here + " can never hurt: no place the player reaches puts the player's position, "
                                        "by which the game finds the tile it touches, in the trap's tiles; set it "
                                        "on a floor's top, where the player walks");
        } else if (p.ReactToTouch && !p.HasWeapon()) {
            if (!PositionCanBeIn(reached, group))
                errors.push_back(here + " can never be rung: no place the player reaches passes through its "
                                        "tiles; hang it in the open, where the player jumps or walks");
        }
        if (!weapons || !p.HasWeapon()) continue;
        for (const SpecialTilePlacement& t : group.Tiles) {
            std::vector<ShotPath> paths;
            if (!ShotPathsOf(room, group, t, *weapons, paths)) continue;  // aimed at the player, or chance steers it
            for (const ShotPath& path : paths) {
                if (path.Runs.empty()) continue;
                // A beam stands where it lies: one that crosses the player's way for a step or two is passed
                // before it is met. Shots fly on, so one that crosses the way at all is met.
                const Vector2 from = path.Runs.front().first;
                const BeamReach beam = path.Laser ? BeamReachOf(reached, path, from) : BeamReach{};
                const float stretch = beam.OverPlayer;
                // A beam must lie over the player's places for LaserLeastReach pixels; for a shot
                // a single meeting point will do.
                if (path.Laser ? stretch >= LaserLeastReach : PathMeetsPlayer(reached, path)) continue;
                // A beam that falls short is told apart from one that misses altogether, since the
                // first needs turning along the player's way and the second needs aiming at it.
                if (path.Laser && stretch > 0)
                    errors.push_back(here + " lays a beam that reaches " + Number(beam.Reach) + " pixels from (" +
                                     Number(from.X) + ", " + Number(from.Y) + "), over " + Number(stretch) +
                                     " of them where the player's body can be: a player steps across it before it "
                                     "is met; it needs " + Number(LaserLeastReach) + " over the player's way, so "
                                     "aim it along one");
                else
                    errors.push_back(here + (path.Laser ? " lays a beam that runs " : " fires shots that run ") +
                                     Number(PathLength(path)) + " pixels and cross" + (path.Laser ? "es" : "") +
                                     " no place the player's body can be: it can never hurt anyone; aim it across "
                                     "a way the player goes");
                // Leaves the tile's remaining paths, so a weapon that fires many shots gives one
                // message for each tile; the next tile is still traced.
                break;
            }
        }
    }
}

void FootingErrors(const RoomRecord& room, int tileset, int id, const SourceParts& parts, const std::string& file,
                   std::vector<std::string>& errors) {
    for (const Footing& f : FootingsOf(room, tileset, id)) {
        const RectangleCollider& d = f.Drawn;
        // Floor on the near edge and ceiling less one on the far edge take just the cells the
        // picture overlaps. A bottom edge exactly at 20 cells ends in row 19, so the floor in row
        // 20 is not counted as wall inside the picture.
        const int left = int(std::floor(d.Left() / Cell)), right = int(std::ceil(d.Right() / Cell)) - 1;
        const int top = int(std::floor(d.Top() / Cell)), bottom = int(std::ceil(d.Bottom() / Cell)) - 1;
        int walls = 0;
        for (int r = top; r <= bottom; ++r)
            for (int c = left; c <= right; ++c) walls += IsWall(CellAt(room, c, r)) ? 1 : 0;
        // The floor under the soles: the row the bottom edge rests on, or, inside a cell, the row it is sunk in.
        const int floorRow = int(std::floor(d.Bottom() / Cell));
        const int feetLeft = int(std::floor(f.FeetLeft / Cell)), feetRight = int(std::ceil(f.FeetRight / Cell)) - 1;
        int open = 0;
        // Only an empty cell counts as open: walls and one-way floors both hold the feet.
        for (int c = feetLeft; c <= feetRight; ++c) open += CellAt(room, c, floorRow) == ColliderType::Empty ? 1 : 0;
        if (walls == 0 && open == 0) continue;
        const int line = f.Pointer.empty()
                             ? parts.CollisionsLine + 1 + std::clamp(floorRow, 0, ColliderGridHeight - 1)
                             : parts.Lines.LineOf(f.Pointer);
        const std::string here = file + ":" + std::to_string(line) + ": " + f.Name + " " + BoxText(d);
        // Wall inside the picture is reported ahead of open floor, so a footing gives one message
        // even when both are wrong.
        if (walls > 0)
            errors.push_back(here + " stands in the floor: " + std::to_string(walls) + " of the " +
                             std::to_string((right - left + 1) * (bottom - top + 1)) +
                             " cells it is drawn over are wall; set it on the floor, not in it");
        else
            errors.push_back(here + " stands on nothing: " + std::to_string(open) + " of the " +
                             std::to_string(feetRight - feetLeft + 1) + " cells under its feet are open; a floor "
                             "must hold it all the way across");
    }
}

}  // namespace

// Lists what stands in the room without judging it; kinds of room not named in the switch give an
// empty list. Places come from the game's own fixed ones, except the chest's, which the room sets.
std::vector<Footing> FootingsOf(const RoomRecord& room, int tileset, int id) {
    std::vector<Footing> footings;
    const P::NpcPlaces& places = P::In(tileset);
    // A character is drawn larger than its touch box; its feet are the box's width.
    auto character = [&](std::string name, float x, float y, P::PictureOffset picture) {
        // The picture is offset from the touch box at x, y, so walls are looked for over the
        // picture while the floor need only span the touch box.
        footings.push_back({std::move(name),
                            {x + float(picture.X), y + float(picture.Y), P::NPCPictureSize, P::NPCPictureSize},
                            x,
                            x + P::NPCSize,
                            ""});
    };
    auto prop = [&](std::string name, RectangleCollider box, std::string pointer = "") {
        // A prop is taken to rest on its whole width.
        footings.push_back({std::move(name), box, box.Left(), box.Right(), std::move(pointer)});
    };
    switch (room.Type) {
        case RoomType::Spawn:
            character("the help character", float(places.HelpX), float(places.HelpY), P::HelpPicture);
            if (tileset == World1Tileset)
                // The small altar writes its own block of wall into the room: that block must rest on the floor.
                prop("the small altar of a lasting blessing",
                     {float(P::SmallAltarLeft * Cell), float(P::SmallAltarTop * Cell),
                      float((P::SmallAltarRight - P::SmallAltarLeft + 1) * Cell),
                      float((P::SmallAltarBottom - P::SmallAltarTop + 1) * Cell)});
            break;
        case RoomType::Shop:
            character("the merchant", P::ShopNPCX, float(places.ShopY), P::ShopPicture);
            break;
        case RoomType::Upgrade: prop("the altar's top", P::UpgradeRoomTowerBox); break;
        case RoomType::Challenge:
            // A negative column or row means the room sets no chest, so there is nothing to check.
            // The chest alone carries a pointer, which sends its message to its header line.
            if (room.ChestX >= 0 && room.ChestY >= 0)
                prop("the chest", {float(room.ChestX * Tile), float(room.ChestY * Tile), P::ChestWidth, P::ChestHeight},
                     "/Chest");
            break;
        case RoomType::Hub:
            // These three stand only in hub room 0; other rooms of that kind get no footings.
            if (id == 0) {
                // The keeper's picture stands on a step the hub's tiles draw inside the bottom of his box.
                prop("the keeper", P::HubNPCBox);
                prop("the skill stone", P::SkillStoneBox);
                // The terminal's place is in collider cells, unlike the chest's, which is in
                // tiles.
                prop("the terminal", {float(P::HubComputerColumn * Cell), float(P::HubComputerRow * Cell),
                                      P::ComputerWidth, P::ComputerHeight});
            }
            break;
        case RoomType::Boss:
            // Both conditions are needed: other worlds may use the same room id without this
            // character.
            if (tileset == LastWorldTileset && id == GameSettings::GreedBossRoomId)
                character("the boss room's character", P::BossNPCX, P::BossNPCY, P::BossNPCPicture);
            break;
        default: break;
    }
    return footings;
}

std::vector<std::string> RoomPlacementErrors(const RoomRecord& room, int tileset, int id, const std::string& file,
                                             const std::string& source, const BulletEmitterCatalog* weapons,
                                             const ReachMoves& moves) {
    const SourceParts parts = PartsOf(source);
    std::vector<std::string> errors;
    // Searching from every door is the costly part, and footings do not depend on it, so a room
    // without special tiles skips it.
    if (!room.SpecialTiles.empty())
        SpecialTileErrors(room, ReachedPlaces(room, tileset, moves), parts, file, weapons, errors);
    FootingErrors(room, tileset, id, parts, file, errors);
    return errors;
}

}  // namespace qv::tools
