// The reach check of the room sources (see RoomReach.h).
#include "qvcontent/RoomReach.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <deque>
#include <vector>

#include "app/FrameClock.h"
#include "player/Player.h"
#include "rooms/Room.h"

namespace qv::tools {

namespace {

constexpr float Step = float(FrameClock::TargetFrameTime);
constexpr int Cell = ColliderCellSize;
constexpr int TileSize = 2 * Cell;

// The last two worlds wrap on both axes; the hub wraps sideways, far beyond its sides.
constexpr int HubTileset = 1, FirstWrappingTileset = 6, LastWrappingTileset = 7;

// The enemy catalogs' fighters wait at least 0.3 s before they act, then walk or float at most 62 pixels a second
// and touch from 14 pixels: with half the player's body, in the player's first second in a room one closes about
// 64 pixels.
constexpr float FirstSecondReach = 64;
constexpr float FirstSecond = 1;

// --- The player's physics ------------------------------------------------------------------------------------

struct Fall {
    float Y = 0, SpeedY = 0;

    // The player's integration of one step (y grows downward).
    void Integrate(float gravity) {
        Y += SpeedY * Step + gravity * (0.5f * Step * Step);
        SpeedY = std::min(SpeedY + gravity * Step, Player::_maxFallingSpeed);
    }
};

// --- The grid as the body meets it ----------------------------------------------------------------------------

bool IsSolid(ColliderType v) { return v == ColliderType::Wall || v == ColliderType::SoftWall; }
bool IsPlatform(ColliderType v) { return v == ColliderType::Platform || v == ColliderType::SoftPlatform; }

class ReachGrid {
public:
    ReachGrid(const ColliderGrid& cells, bool wrapsX, bool wrapsY) : _cells(cells), _wrapsX(wrapsX), _wrapsY(wrapsY) {}

    // Outside a side that does not wrap is wall.
    ColliderType At(int c, int r) const {
        if (_wrapsX) c = (c % ColliderGridWidth + ColliderGridWidth) % ColliderGridWidth;
        if (_wrapsY) r = (r % ColliderGridHeight + ColliderGridHeight) % ColliderGridHeight;
        if (c < 0 || c >= ColliderGridWidth || r < 0 || r >= ColliderGridHeight) return ColliderType::Wall;
        return _cells[size_t(r * ColliderGridWidth + c)];
    }
    void Set(int c, int r, ColliderType v) {
        if (c < 0 || c >= ColliderGridWidth || r < 0 || r >= ColliderGridHeight) return;
        _cells[size_t(r * ColliderGridWidth + c)] = v;
    }
    int Column(int c) const { return _wrapsX ? (c % ColliderGridWidth + ColliderGridWidth) % ColliderGridWidth : c; }
    int Row(int r) const { return _wrapsY ? (r % ColliderGridHeight + ColliderGridHeight) % ColliderGridHeight : r; }
    bool InRange(int c, int r) const {
        return c >= 0 && c < ColliderGridWidth && r >= 0 && r < ColliderGridHeight;
    }

    // The body's place with its top-left cell at (c, r).
    bool Fits(int c, int r) const {
        return !IsSolid(At(c, r)) && !IsSolid(At(c + 1, r)) && !IsSolid(At(c, r + 1)) && !IsSolid(At(c + 1, r + 1));
    }
    bool Stands(int c, int r) const {
        return At(c, r + 2) != ColliderType::Empty || At(c + 1, r + 2) != ColliderType::Empty;
    }
    bool OnPlatformOnly(int c, int r) const {
        ColliderType a = At(c, r + 2), b = At(c + 1, r + 2);
        return (IsPlatform(a) || IsPlatform(b)) && !IsSolid(a) && !IsSolid(b);
    }
    bool BesideWall(int c, int r) const {
        return IsSolid(At(c - 1, r)) || IsSolid(At(c - 1, r + 1)) || IsSolid(At(c + 2, r)) || IsSolid(At(c + 2, r + 1));
    }

private:
    ColliderGrid _cells;
    bool _wrapsX, _wrapsY;
};

// --- Doors ----------------------------------------------------------------------------------------------------

struct DoorPlace {
    DoorType Side;
    const char* Name;
    Point Tile;
};

std::vector<DoorPlace> DoorsOf(const RoomRecord& room) {
    std::vector<DoorPlace> doors;
    for (DoorPlace d : {DoorPlace{DoorType::North, "North", room.NorthDoor},
                        DoorPlace{DoorType::South, "South", room.SouthDoor},
                        DoorPlace{DoorType::East, "East", room.EastDoor},
                        DoorPlace{DoorType::West, "West", room.WestDoor}})
        if (d.Tile != Point::Zero()) doors.push_back(d);
    return doors;
}

bool IsVertical(const DoorPlace& d) { return d.Side == DoorType::West || d.Side == DoorType::East; }

// An open door's cells, as the door writes them: its own two rows or columns, the cells out to the room's edge,
// and a south door's top row a one-way floor.
void OpenDoor(ReachGrid& grid, const DoorPlace& d) {
    const int X = d.Tile.X, Y = d.Tile.Y, c = 2 * X, r = 2 * Y;
    for (int i = 0; i < 6; ++i) {
        auto clear = [&](int column, int row) { grid.Set(column, row, ColliderType::Empty); };
        switch (d.Side) {
            case DoorType::North:
                for (int row = Y > 1 ? r - 4 : Y > 0 ? r - 2 : r; row <= r + 1; ++row) clear(c + i, row);
                break;
            case DoorType::South:
                grid.Set(c + i, r, ColliderType::Platform);
                for (int row = r + 1; row <= r + (Y < 13 ? 5 : Y < 14 ? 3 : 1); ++row) clear(c + i, row);
                break;
            case DoorType::West:
                for (int column = X > 1 ? c - 4 : X > 0 ? c - 2 : c; column <= c + 1; ++column) clear(column, r + i);
                break;
            case DoorType::East:
                for (int column = c; column <= c + (X < 19 ? 5 : X < 20 ? 3 : 1); ++column) clear(column, r + i);
                break;
            default: break;
        }
    }
}

// The door's own cells: a body overlapping them is on its way out.
bool InDoor(const DoorPlace& d, int c, int r) {
    const int dc = 2 * d.Tile.X, dr = 2 * d.Tile.Y;
    if (IsVertical(d)) return c + 1 >= dc && c <= dc + 1 && r + 1 >= dr && r <= dr + 5;
    return c + 1 >= dc && c <= dc + 5 && r + 1 >= dr + (d.Side == DoorType::South ? 1 : 0) && r <= dr + 1;
}

// Where a player coming in by the door is put: beside a side door's inner face at any height along it, below a
// north door, on a south door's floor. Pixels of the player's position, from `first` to `last` along the door.
struct Arrival {
    Vector2 First, Last;
};

Arrival ArrivalOf(const DoorPlace& d) {
    const RectangleCollider body = Player::_bodyCollider;
    const float x = float(d.Tile.X * TileSize), y = float(d.Tile.Y * TileSize), along = float(3 * TileSize);
    const float west = x + TileSize + body.X + body.Width, east = x - (body.Width + body.X);
    const float north = y + TileSize + body.Y + body.Height, south = y - (body.Y + body.Height);
    switch (d.Side) {
        case DoorType::West: return {{west, y}, {west, y + along}};
        case DoorType::East: return {{east, y}, {east, y + along}};
        case DoorType::North: return {{x, north}, {x + along, north}};
        default: return {{x, south}, {x + along, south}};
    }
}

float DistanceToSegment(Vector2 p, Arrival a) {
    const Vector2 ab = a.Last - a.First, ap = p - a.First;
    const float length2 = ab.X * ab.X + ab.Y * ab.Y;
    const float t = length2 > 0 ? std::clamp((ap.X * ab.X + ap.Y * ab.Y) / length2, 0.0f, 1.0f) : 0.0f;
    const Vector2 closest(a.First.X + ab.X * t, a.First.Y + ab.Y * t);
    return std::hypot(p.X - closest.X, p.Y - closest.Y);
}

// --- The search -----------------------------------------------------------------------------------------------

struct Place {
    int C, R;
    int Up;     // cells the body may still rise
    bool Air;   // the air jump is still there
};

class Search {
public:
    Search(ReachGrid grid, const ReachMoves& moves) : _grid(std::move(grid)), _moves(moves) {
        _seen.assign(size_t(ColliderGridWidth * ColliderGridHeight * (moves.JumpCells + 1) * 2), false);
        _reached.assign(size_t(ColliderGridWidth * ColliderGridHeight), false);
    }

    // `below` cells over the door's lowest place: a body that high in a side door jumped from its sill.
    void Seed(int c, int r, int below) { Push({c, r, std::max(0, _moves.JumpCells - below), true}); }

    void Run() {
        while (!_open.empty()) {
            Place p = _open.front();
            _open.pop_front();
            Expand(p);
        }
    }

    // Whether a place the body reached, by its top-left cell, passes `test`.
    template <class Test>
    bool Any(Test test) const {
        for (int r = 0; r < ColliderGridHeight; ++r)
            for (int c = 0; c < ColliderGridWidth; ++c)
                if (_reached[size_t(r * ColliderGridWidth + c)] && test(c, r)) return true;
        return false;
    }

    const ReachGrid& Grid() const { return _grid; }

private:
    size_t Index(const Place& p) const {
        return size_t(((p.R * ColliderGridWidth + p.C) * (_moves.JumpCells + 1) + p.Up) * 2 + (p.Air ? 1 : 0));
    }
    void Push(Place p) {
        p.C = _grid.Column(p.C);
        p.R = _grid.Row(p.R);
        if (!_grid.InRange(p.C, p.R) || !_grid.Fits(p.C, p.R)) return;
        // A floor or a held wall gives the whole jump and the air jump back.
        const bool renewed = _grid.Stands(p.C, p.R) || (_moves.WallCling && _grid.BesideWall(p.C, p.R));
        if (renewed) {
            p.Up = _moves.JumpCells;
            p.Air = true;
        }
        if (_moves.DashFlight) p.Up = _moves.JumpCells;
        if (!_moves.DoubleJump) p.Air = false;
        if (_seen[Index(p)]) return;
        _seen[Index(p)] = true;
        _reached[size_t(p.R * ColliderGridWidth + p.C)] = true;
        _open.push_back(p);
    }

    void Expand(const Place& p) {
        if (p.Air) Push({p.C, p.R, _moves.JumpCells, false});  // the air jump
        Push({p.C - 1, p.R, p.Up, p.Air});
        Push({p.C + 1, p.R, p.Up, p.Air});
        if (p.Up > 0) Push({p.C, p.R - 1, p.Up - 1, p.Air});
        // Down lands on a platform unless the body drops through it.
        if (_moves.DropThrough || !_grid.OnPlatformOnly(p.C, p.R)) Push({p.C, p.R + 1, 0, p.Air});
    }

    ReachGrid _grid;
    const ReachMoves& _moves;
    std::vector<bool> _seen, _reached;
    std::deque<Place> _open;
};

// --- Spawns ---------------------------------------------------------------------------------------------------

struct SpawnRef {
    const SpawnSequence* Spawn;
    const char* List;
    size_t Index;
};

std::string SpawnName(const SpawnRef& s) {
    constexpr std::array<const char*, 5> sizes{"Small", "Medium", "Large", "?", "Boss"};
    const int size = int(s.Spawn->Size);
    const char* name = size >= 0 && size < int(sizes.size()) ? sizes[size_t(size)] : "?";
    return std::string("the ") + s.List + " spawn " + std::to_string(s.Index) + " (" + name + " " +
           std::to_string(s.Spawn->Id) + ") at (" + std::to_string(int(s.Spawn->Position.X)) + ", " +
           std::to_string(int(s.Spawn->Position.Y)) + ")";
}

std::vector<SpawnRef> SpawnsOf(const RoomRecord& room) {
    std::vector<SpawnRef> spawns;
    for (auto [list, name] : {std::pair{&room.BaseWaves, "Waves"}, {&room.Timed, "Timed"},
                              {&room.Reinforcements, "Reinforcements"}, {&room.BossPhases, "Boss"}})
        for (size_t i = 0; i < list->size(); ++i) spawns.push_back({&(*list)[i], name, i});
    return spawns;
}

// The waves a band may open with: its lowest, and its last when a band of only the first and last may skip the
// first.
bool OpensBand(const RoomRecord& room, int wave) {
    const int start = wave / 3 * 3;
    auto has = [&](int w) {
        return std::any_of(room.BaseWaves.begin(), room.BaseWaves.end(),
                           [w](const SpawnSequence& s) { return s.Wave == w; });
    };
    int lowest = start;
    while (lowest < start + 3 && !has(lowest)) ++lowest;
    return wave == lowest || (wave == start + 2 && has(start) && !has(start + 1));
}

// Who is in the room while the player's first second in it runs. A challenge's waves wait for its chest; a
// boss makes its own entrance.
bool PresentAtEntry(const RoomRecord& room, const SpawnRef& s) {
    if (std::string(s.List) == "Waves") return room.Type != RoomType::Challenge && OpensBand(room, s.Spawn->Wave);
    if (std::string(s.List) == "Timed") return s.Spawn->TimeBeforeSpawn < FirstSecond;
    return false;
}

std::string TileText(Point p) { return "(" + std::to_string(p.X) + ", " + std::to_string(p.Y) + ")"; }

bool InWall(const RoomRecord& room, Vector2 at) {
    const int c = int(at.X) / Cell, r = int(at.Y) / Cell;
    return c >= 0 && c < ColliderGridWidth && r >= 0 && r < ColliderGridHeight &&
           IsSolid(room.Collisions[size_t(r * ColliderGridWidth + c)]);
}

ReachGrid GridOf(const RoomRecord& room, int tileset) {
    const bool wraps = tileset >= FirstWrappingTileset && tileset <= LastWrappingTileset;
    ColliderGrid cells = room.Collisions;
    // A destructible block is broken by the player's blows: its cells are counted as already cleared.
    for (const SpecialTileGroup& group : room.SpecialTiles) {
        if (!group.Properties.DestroyColliders) continue;
        for (const SpecialTilePlacement& tile : group.Tiles)
            for (int i = 0; i < 4; ++i) {
                const int c = 2 * tile.Column + i % 2, r = 2 * tile.Row + i / 2;
                if (c >= 0 && c < ColliderGridWidth && r >= 0 && r < ColliderGridHeight)
                    cells[size_t(r * ColliderGridWidth + c)] = ColliderType::Empty;
            }
    }
    return ReachGrid(cells, wraps || tileset == HubTileset, wraps);
}

// From the doors' entrance, with it open and `exit` if any; the other doors stay shut.
Search SearchFrom(ReachGrid grid, const DoorPlace& entrance, const DoorPlace* exit, const ReachMoves& moves) {
    OpenDoor(grid, entrance);
    if (exit) OpenDoor(grid, *exit);
    Search search(grid, moves);
    const int c = 2 * entrance.Tile.X, r = 2 * entrance.Tile.Y;
    // A side door is come through on foot or mid-jump, a north door falling, a south door rising.
    for (int i = 0; i <= 4; ++i) {
        switch (entrance.Side) {
            case DoorType::West: search.Seed(c + 2, r + i, 4 - i); break;
            case DoorType::East: search.Seed(c - 2, r + i, 4 - i); break;
            case DoorType::North: search.Seed(c + i, r + 1, moves.JumpCells); break;
            default: search.Seed(c + i, r - 2, 0); break;
        }
    }
    search.Run();
    return search;
}

// A fight is fought with the doors shut behind the player: each enemy within a slash of a place the player
// reaches, and none on the player as it comes in.
void FightErrors(const RoomRecord& room, const std::vector<SpawnRef>& spawns, const Search& search,
                 const DoorPlace& entrance, const std::string& file, std::vector<std::string>& errors) {
    const float reach = Player::_slashColliderDistance + Player::_slashColliderRadius + Cell / 2;
    const Arrival arrival = ArrivalOf(entrance);
    for (const SpawnRef& s : spawns) {
        const Vector2 at = s.Spawn->Position;
        const auto within = [&](int c, int r) {
            return std::hypot(float(c * Cell + Cell) - at.X, float(r * Cell + Cell) - at.Y) <= reach;
        };
        if (!search.Any(within))
            errors.push_back(file + ": " + SpawnName(s) + " cannot be reached from the " + entrance.Name + " door");
        const float distance = DistanceToSegment(at, arrival);
        if (PresentAtEntry(room, s) && distance < FirstSecondReach)
            errors.push_back(file + ": " + SpawnName(s) + " is " + std::to_string(int(distance)) +
                             " pixels from where the player comes in by the " + entrance.Name +
                             " door: it would be on the player within its first second");
    }
}

}  // namespace

float JumpRisePixels() {
    // The take-off step adds the jump force, scaled to the reference step, to the rising gravity.
    Fall body;
    body.Integrate(Player::_jumpingGravityY + Player::_jumpForceY);
    float top = body.Y;
    for (;;) {
        const float before = body.Y;
        body.Integrate(Player::_jumpingGravityY);
        if (body.Y >= before) break;  // the top: the hang and the fall follow
        top = body.Y;
    }
    return -top;
}

float DashClimbPixelsPerCycle() {
    // Straight up from a standstill in the air; the step's timers run in the player's order.
    Fall body;
    float dash = Player::_dashDefaultTime, cooldown = Player::_dashCooldown, postDash = 0;
    const float dashSpeed = Player::_dashDefaultDistance / Player::_dashDefaultTime;
    do {
        if (postDash > 0) postDash -= Step;
        if (dash > 0) {
            dash -= Step;
            if (dash <= 0) {
                body.SpeedY = -Player::_dashInertia;
                postDash = Player::_postDashAirControlTime;
            }
        }
        cooldown -= Step;
        if (dash > 0) {
            body.Y -= dashSpeed * Step;
        } else {
            const bool eased = postDash > 0 && body.SpeedY >= 0;
            body.Integrate(eased ? Player::_airActionGravityY : Player::_fallingGravityY);
        }
    } while (cooldown > 0);
    return -body.Y;
}

ReachMoves ReachMoves::OfPlayer() {
    ReachMoves moves;
    moves.JumpCells = int(std::floor(JumpRisePixels() / Cell));
    moves.DoubleJump = true;                          // every jump in the air is the player's, floors give it back
    moves.WallCling = Player::_climbingSpeed > 0;     // a held wall is climbed
    moves.DropThrough = true;                         // down and jump, or a dash down, on any platform
    moves.DashFlight = DashClimbPixelsPerCycle() > 0;
    return moves;
}

// Open cells walled in on every side, away from every door: no spawn need be there for an enemy to end up in
// them (knocked through a thin wall, or carried by its own flight), and no blow of the player's could follow.
std::optional<Point> EnclosedCell(const RoomRecord& room, int tileset, const std::vector<DoorPlace>& doors) {
    if (doors.empty()) return std::nullopt;
    ReachGrid grid = GridOf(room, tileset);
    for (const DoorPlace& d : doors) OpenDoor(grid, d);
    std::vector<bool> seen(size_t(ColliderGridWidth * ColliderGridHeight), false);
    std::vector<Point> stack;
    auto visit = [&](int c, int r) {
        c = grid.Column(c), r = grid.Row(r);
        if (!grid.InRange(c, r) || IsSolid(grid.At(c, r)) || seen[size_t(r * ColliderGridWidth + c)]) return;
        seen[size_t(r * ColliderGridWidth + c)] = true;
        stack.push_back({c, r});
    };
    for (const DoorPlace& d : doors)
        for (int i = 0; i < 6; ++i)
            IsVertical(d) ? visit(2 * d.Tile.X + (d.Side == DoorType::West ? 2 : -1), 2 * d.Tile.Y + i)
                          : visit(2 * d.Tile.X + i, 2 * d.Tile.Y + (d.Side == DoorType::North ? 2 : -1));
    while (!stack.empty()) {
        const Point p = stack.back();
        stack.pop_back();
        visit(p.X + 1, p.Y), visit(p.X - 1, p.Y), visit(p.X, p.Y + 1), visit(p.X, p.Y - 1);
    }
    for (int r = 0; r < ColliderGridHeight; ++r)
        for (int c = 0; c < ColliderGridWidth; ++c)
            // A breakable block alone with no way to it is only part of the wall.
            if (!IsSolid(room.Collisions[size_t(r * ColliderGridWidth + c)]) && !IsSolid(grid.At(c, r)) &&
                !seen[size_t(r * ColliderGridWidth + c)])
                return Point(c / 2, r / 2);
    return std::nullopt;
}

std::vector<std::string> RoomReachErrors(const RoomRecord& room, int tileset, const std::string& file,
                                         const ReachMoves& moves) {
    std::vector<std::string> errors;
    const std::vector<SpawnRef> spawns = SpawnsOf(room);
    for (const SpawnRef& s : spawns)
        if (InWall(room, s.Spawn->Position)) errors.push_back(file + ": " + SpawnName(s) + " is inside a wall");
    const std::vector<DoorPlace> doors = DoorsOf(room);
    const ReachGrid grid = GridOf(room, tileset);
    for (const DoorPlace& entrance : doors) {
        for (const DoorPlace& exit : doors) {
            if (exit.Side == entrance.Side) continue;
            if (!SearchFrom(grid, entrance, &exit, moves).Any([&](int c, int r) { return InDoor(exit, c, r); }))
                errors.push_back(file + ": the " + exit.Name + " door at tile " + TileText(exit.Tile) +
                                 " cannot be reached from the " + entrance.Name + " door");
        }
        FightErrors(room, spawns, SearchFrom(grid, entrance, nullptr, moves), entrance, file, errors);
    }
    if (const std::optional<Point> cell = EnclosedCell(room, tileset, doors))
        errors.push_back(file + ": the open cells at tile " + TileText(*cell) +
                         " are walled in on every side: an enemy knocked or flown in there could never be reached");
    return errors;
}

std::vector<BodyPlace> PlacesOf(const Search& search) {
    std::vector<BodyPlace> places;
    search.Any([&](int c, int r) {
        places.push_back({c, r, search.Grid().Stands(c, r)});
        return false;
    });
    return places;
}

std::vector<BodyPlace> PlacesReached(const RoomRecord& room, int tileset, DoorType side, const ReachMoves& moves) {
    for (const DoorPlace& entrance : DoorsOf(room))
        if (entrance.Side == side) return PlacesOf(SearchFrom(GridOf(room, tileset), entrance, nullptr, moves));
    return {};
}

std::vector<BodyPlace> PlacesReachedFrom(const RoomRecord& room, int tileset, Vector2 start, const ReachMoves& moves) {
    Search search(GridOf(room, tileset), moves);
    const RectangleCollider body = Player::_bodyCollider;
    search.Seed(int(std::floor((start.X + body.X) / Cell)), int(std::floor((start.Y + body.Y) / Cell)),
                moves.JumpCells);
    search.Run();
    return PlacesOf(search);
}

std::optional<std::string> RoomReachError(const RoomRecord& room, int tileset, const std::string& file,
                                          const ReachMoves& moves) {
    std::vector<std::string> errors = RoomReachErrors(room, tileset, file, moves);
    if (errors.empty()) return std::nullopt;
    return errors.front();
}

}  // namespace qv::tools
