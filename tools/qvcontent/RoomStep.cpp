// Content/RoomCatalog from content/rooms/ (the format is described in RoomStep.h).
#include "qvcontent/RoomStep.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstring>
#include <map>
#include <optional>
#include <sstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "app/FrameClock.h"
#include "app/MathHelper.h"
#include "app/Vector2Extensions.h"
#include "platform/FileSystem.h"
#include "player/Player.h"
#include "projectiles/Bullet.h"
#include "projectiles/BulletCatalog.h"
#include "qvcontent/ContentStep.h"
#include "qvcontent/RoomPlacements.h"
#include "qvcontent/RoomReach.h"
#include "qvcontent/RoomTouch.h"
#include "qvcontent/SourceLines.h"
#include "rooms/ColliderHelper.h"
#include "rooms/Door.h"
#include "rooms/RoomGrid.h"

namespace qv::tools {

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

constexpr std::array<const char*, TilesetCount> TilesetFolders{"world1", "hub",      "world2", "world3",
                                                                "tutorial", "world4", "world5", "world6"};
constexpr int HubTileset = 1, TutorialTileset = 4, WarpTileset = 6, WarpTilesetBis = 7;

constexpr std::array<const char*, 11> RoomTypeNames{"Normal", "Spawn",   "MiniBoss",  "Boss",   "PreBoss", "Shop",
                                                    "Upgrade", "Hub",    "Challenge", "Secret", "Sink"};
constexpr std::array<const char*, 3> ShopNames{"Normal", "Weapon", "Cursed"};
constexpr int MaxBaseWave = 8;  // waves 0 to 8, three bands of three

// The tutorial is one winding path; each template needs the doors its place on the path uses.
constexpr std::array<DoorType, 9> TutorialDoors{
    DoorType::East,
    DoorType(int(DoorType::West) | int(DoorType::East)),
    DoorType(int(DoorType::West) | int(DoorType::North)),
    DoorType(int(DoorType::East) | int(DoorType::South)),
    DoorType(int(DoorType::West) | int(DoorType::North)),
    DoorType(int(DoorType::North) | int(DoorType::South)),
    DoorType(int(DoorType::West) | int(DoorType::South)),
    DoorType(int(DoorType::West) | int(DoorType::East)),
    DoorType::East,
};

// One source file being compiled: its name, the lines of its header values, and errors that name both.
class Source {
public:
    Source(std::string file, std::map<std::string, int> lines) : _file(std::move(file)), _lines(std::move(lines)) {}

    [[noreturn]] void FailAtLine(int line, const std::string& what) const {
        throw std::runtime_error(_file + ":" + std::to_string(line) + ": " + what);
    }
    // At the line of the value at `pointer`, or of the nearest enclosing value that has one.
    [[noreturn]] void Fail(std::string pointer, const std::string& what) const {
        for (;;) {
            auto found = _lines.find(pointer);
            if (found != _lines.end()) FailAtLine(found->second, what);
            if (pointer.empty()) FailAtLine(1, what);
            pointer = pointer.substr(0, pointer.rfind('/'));
        }
    }

    int32_t Int(const json& v, const std::string& at, const char* what) const {
        if (!v.is_number_integer()) Fail(at, std::string(what) + " must be a whole number");
        int64_t n = v.get<int64_t>();
        if (n < INT32_MIN || n > INT32_MAX) Fail(at, std::string(what) + " is out of range");
        return int32_t(n);
    }
    float Float(const json& v, const std::string& at, const char* what) const {
        if (!v.is_number()) Fail(at, std::string(what) + " must be a number");
        float f = v.get<float>();
        if (!std::isfinite(f)) Fail(at, std::string(what) + " is out of range");
        return f;
    }
    Point Pair(const json& v, const std::string& at, const char* what) const {
        if (!v.is_array() || v.size() != 2) Fail(at, std::string(what) + " must be [x, y]");
        return {Int(v[0], at + "/0", what), Int(v[1], at + "/1", what)};
    }
    template <size_t N>
    int Name(const json& v, const std::string& at, const std::array<const char*, N>& names, const char* what) const {
        // An empty name holds a number's place in the enumeration: nothing may be called by it.
        if (v.is_string() && !v.get<std::string>().empty())
            for (size_t i = 0; i < N; ++i)
                if (v.get<std::string>() == names[i]) return int(i);
        std::string known;
        for (const char* n : names)
            if (*n) known += std::string(known.empty() ? "" : ", ") + n;
        Fail(at, std::string(what) + " must be one of " + known);
    }
    void OnlyKeys(const json& object, const std::string& at, std::initializer_list<const char*> keys) const {
        if (!object.is_object()) Fail(at, "must be an object");
        for (const auto& [key, value] : object.items())
            if (std::none_of(keys.begin(), keys.end(), [&key = key](const char* k) { return key == k; }))
                Fail(at + "/" + key, "unknown key \"" + key + "\"");
    }

private:
    std::string _file;
    std::map<std::string, int> _lines;
};

// --- Header ---------------------------------------------------------------------------------------------

struct DoorSource {
    Point At;
    bool Boss = false;
};

Point& DoorSlot(RoomRecord& r, DoorType side) {
    switch (side) {
        case DoorType::North: return r.NorthDoor;
        case DoorType::South: return r.SouthDoor;
        case DoorType::East: return r.EastDoor;
        default: return r.WestDoor;
    }
}
Point DoorSlot(const RoomRecord& r, DoorType side) { return DoorSlot(const_cast<RoomRecord&>(r), side); }

DoorSource ReadDoor(const Source& src, const json& v, const std::string& at) {
    if (v.is_array()) return {src.Pair(v, at, "a door"), false};
    src.OnlyKeys(v, at, {"At", "Boss"});
    if (!v.contains("At")) src.Fail(at, "a door needs \"At\"");
    bool boss = v.value("Boss", false);
    return {src.Pair(v["At"], at + "/At", "a door"), boss};
}

void ReadDoors(const Source& src, const json& header, RoomRecord& r) {
    if (!header.contains("Doors")) return;
    const json& doors = header["Doors"];
    src.OnlyKeys(doors, "/Doors", {"North", "South", "East", "West"});
    const std::pair<const char*, DoorType> sides[] = {
        {"North", DoorType::North}, {"South", DoorType::South}, {"East", DoorType::East}, {"West", DoorType::West}};
    for (auto [name, side] : sides) {
        if (!doors.contains(name)) continue;
        std::string at = std::string("/Doors/") + name;
        DoorSource door = ReadDoor(src, doors[name], at);
        if (door.At == Point::Zero()) src.Fail(at, "(0, 0) means no door: leave the side out instead");
        if (auto error = Door::PlacementError(side, door.At)) src.Fail(at, *error);
        if (door.Boss && r.Type != RoomType::PreBoss) src.Fail(at, "only a PreBoss room has a boss door");
        if (door.Boss)
            if (auto error = Door::BossDoorError(side)) src.Fail(at, *error);
        DoorSlot(r, side) = door.At;
    }
    // The level generator puts the boss room east, west or north of the pre-boss room, and makes the pre-boss
    // room's door on that side the boss door: without it the boss could not be reached.
    if (r.Type == RoomType::PreBoss)
        for (auto [name, door] : {std::pair{"West", r.WestDoor}, {"East", r.EastDoor}, {"North", r.NorthDoor}})
            if (door == Point::Zero()) src.Fail("/Doors", std::string("a PreBoss room needs a ") + name + " door");
}

std::vector<SpawnSequence> ReadSpawns(const Source& src, const json& spawns, const char* list) {
    std::vector<SpawnSequence> result;
    if (!spawns.contains(list)) return result;
    const std::string at = std::string("/Spawns/") + list;
    const json& entries = spawns[list];
    if (!entries.is_array()) src.Fail(at, "must be a list");
    const bool timed = std::string(list) == "Timed", waves = std::string(list) == "Waves";
    constexpr std::array<const char*, 5> sizes{"Small", "Medium", "Large", "", "Boss"};
    for (size_t i = 0; i < entries.size(); ++i) {
        const json& e = entries[i];
        const std::string here = at + "/" + std::to_string(i);
        src.OnlyKeys(e, here, {"Enemy", "Id", "At", "Wave", "Time"});
        for (const char* key : {"Enemy", "Id", "At"})
            if (!e.contains(key)) src.Fail(here, std::string("a spawn needs \"") + key + "\"");
        SpawnSequence s;
        s.Size = EnemySize(src.Name(e["Enemy"], here + "/Enemy", sizes, "\"Enemy\""));
        // The enemy and boss catalogs are not compiled yet: until they are, an id is only checked for sign.
        s.Id = src.Int(e["Id"], here + "/Id", "\"Id\"");
        if (s.Id < 0) src.Fail(here + "/Id", "an enemy id is never negative");
        Point p = src.Pair(e["At"], here + "/At", "\"At\"");
        if (p.X < 0 || p.X >= Room::RoomTileWidth * Room::TileSize || p.Y < 0 || p.Y >= Room::RoomTileHeight * Room::TileSize)
            src.Fail(here + "/At", "a spawn must stand inside the room's 336 x 240 pixels");
        s.Position = {float(p.X), float(p.Y)};
        if (e.contains("Wave")) s.Wave = src.Int(e["Wave"], here + "/Wave", "\"Wave\"");
        if (waves && (s.Wave < 0 || s.Wave > MaxBaseWave)) src.Fail(here + "/Wave", "a wave is numbered 0 to 8");
        if (timed != e.contains("Time"))
            src.Fail(here, timed ? "a timed spawn needs \"Time\"" : "only a timed spawn has \"Time\"");
        if (timed) s.TimeBeforeSpawn = src.Float(e["Time"], here + "/Time", "\"Time\"");
        if (timed && s.TimeBeforeSpawn < 0) src.Fail(here + "/Time", "a spawn time is never negative");
        result.push_back(s);
    }
    return result;
}

void ReadAllSpawns(const Source& src, const json& header, RoomRecord& r) {
    if (!header.contains("Spawns")) return;
    const json& spawns = header["Spawns"];
    src.OnlyKeys(spawns, "/Spawns", {"Waves", "Timed", "Reinforcements", "Boss"});
    r.BaseWaves = ReadSpawns(src, spawns, "Waves");
    r.Timed = ReadSpawns(src, spawns, "Timed");
    r.Reinforcements = ReadSpawns(src, spawns, "Reinforcements");
    r.BossPhases = ReadSpawns(src, spawns, "Boss");
    // The game resumes its timed scan after the last spawn released, so the list must be in time order.
    std::stable_sort(r.Timed.begin(), r.Timed.end(),
                     [](const SpawnSequence& a, const SpawnSequence& b) { return a.TimeBeforeSpawn < b.TimeBeforeSpawn; });
}

void ReadSpecialTiles(const Source& src, const json& header, std::span<const SpecialTileSample> kinds, RoomRecord& r) {
    if (!header.contains("SpecialTiles")) return;
    const json& entries = header["SpecialTiles"];
    if (!entries.is_array()) src.Fail("/SpecialTiles", "must be a list");
    for (size_t i = 0; i < entries.size(); ++i) {
        const json& e = entries[i];
        const std::string here = "/SpecialTiles/" + std::to_string(i);
        src.OnlyKeys(e, here, {"Kind", "At", "StartTile"});
        if (!e.contains("Kind") || !e["Kind"].is_string()) src.Fail(here, "a special tile needs a \"Kind\"");
        auto kind = std::find_if(kinds.begin(), kinds.end(),
                                 [&](const SpecialTileSample& k) { return k.Name == e["Kind"].get<std::string>(); });
        if (kind == kinds.end())
            src.Fail(here + "/Kind", "no special-tile kind \"" + e["Kind"].get<std::string>() + "\" in content/specialtiles");
        if (!e.contains("At") || !e.contains("StartTile")) src.Fail(here, "a special tile needs \"At\" and \"StartTile\"");
        Point at = src.Pair(e["At"], here + "/At", "\"At\"");
        int32_t start = src.Int(e["StartTile"], here + "/StartTile", "\"StartTile\"");
        const SpecialTileRecord& p = kind->Group.Properties;
        if (at.X < 0 || at.Y < 0 || at.X + p.ObjectWidth > RoomTileColumns || at.Y + p.ObjectHeight > RoomTileRows)
            src.Fail(here + "/At", "the " + std::to_string(p.ObjectWidth) + " x " + std::to_string(p.ObjectHeight) +
                                       " object does not fit in the room's 21 x 15 tiles there");
        if (start < 0) src.Fail(here + "/StartTile", "a tileset image is never negative");
        SpecialTileGroup group{p, {}};
        for (int32_t y = 0; y < p.ObjectHeight; ++y)
            for (int32_t x = 0; x < p.ObjectWidth; ++x)
                group.Tiles.push_back({at.X + x, at.Y + y, start + x + y * p.TilesPerRow, x, y});
        r.SpecialTiles.push_back(std::move(group));
    }
}

void ReadHeader(const Source& src, const json& header, std::span<const SpecialTileSample> kinds, RoomRecord& r) {
    src.OnlyKeys(header, "", {"Note", "Type", "Background", "Doors", "Spawns", "SpecialTiles", "Chest", "Shop",
                              "DontExport"});
    if (!header.contains("Type")) src.Fail("", "the header needs a \"Type\"");
    r.Type = RoomType(src.Name(header["Type"], "/Type", RoomTypeNames, "\"Type\""));
    if (header.contains("Background")) r.BackgroundId = src.Int(header["Background"], "/Background", "\"Background\"");
    if (r.BackgroundId < 0) src.Fail("/Background", "a background picture is never negative");
    if (header.contains("Shop")) r.Shop = ShopType(src.Name(header["Shop"], "/Shop", ShopNames, "\"Shop\""));
    if (header.contains("DontExport")) {
        if (!header["DontExport"].is_boolean()) src.Fail("/DontExport", "must be true or false");
        r.DontExport = header["DontExport"].get<bool>();
    }
    ReadDoors(src, header, r);
    ReadAllSpawns(src, header, r);
    ReadSpecialTiles(src, header, kinds, r);
    if (header.contains("Chest")) {
        Point chest = src.Pair(header["Chest"], "/Chest", "\"Chest\"");
        if (chest.X < 0 || chest.Y < 0 || chest.X > RoomTileColumns - Room::ChestWidth ||
            chest.Y > RoomTileRows - Room::ChestHeight)
            src.Fail("/Chest", "the 3 x 2 chest does not fit in the room there");
        r.ChestX = chest.X;
        r.ChestY = chest.Y;
    } else if (r.Type == RoomType::Challenge) {
        src.Fail("/Type", "a Challenge room needs a \"Chest\"");
    }
}

// --- Grids ----------------------------------------------------------------------------------------------

std::optional<ColliderType> ColliderOf(char c) {
    switch (c) {
        case '.': return ColliderType::Empty;
        case '#': return ColliderType::Wall;
        case '=': return ColliderType::Platform;
        case '-': return ColliderType::SoftPlatform;
        case '+': return ColliderType::SoftWall;
        default: return std::nullopt;
    }
}

struct Section {
    int FirstLine = 0;  // of the marker
    std::vector<std::string> Lines;
};

void ReadCollisions(const Source& src, const Section& s, RoomRecord& r) {
    if (s.Lines.size() != size_t(ColliderGridHeight))
        src.FailAtLine(s.FirstLine, "the collider grid needs 30 rows, not " + std::to_string(s.Lines.size()));
    for (int row = 0; row < ColliderGridHeight; ++row) {
        const std::string& text = s.Lines[size_t(row)];
        int line = s.FirstLine + 1 + row;
        if (text.size() != size_t(ColliderGridWidth))
            src.FailAtLine(line, "a collider row has 42 cells, not " + std::to_string(text.size()));
        for (int column = 0; column < ColliderGridWidth; ++column) {
            auto cell = ColliderOf(text[size_t(column)]);
            if (!cell)
                src.FailAtLine(line, std::string("'") + text[size_t(column)] + "' in column " +
                                         std::to_string(column + 1) + " is no collider (. # = - +)");
            r.Collisions[size_t(row * ColliderGridWidth + column)] = *cell;
        }
    }
}

// A player who comes through a door stands in the two cells in front of it, anywhere along its three tiles: a wall
// there would hold them inside it with no way out. In front is on the room's side of the door's own cells, wherever
// along its side the door stands.
void CheckDoorways(const Source& src, const json& header, const Section& s, const RoomRecord& r) {
    const std::pair<const char*, DoorType> sides[] = {
        {"North", DoorType::North}, {"South", DoorType::South}, {"East", DoorType::East}, {"West", DoorType::West}};
    for (auto [name, side] : sides) {
        const Point at = side == DoorType::North   ? r.NorthDoor
                         : side == DoorType::South ? r.SouthDoor
                         : side == DoorType::East  ? r.EastDoor
                                                   : r.WestDoor;
        if (at == Point::Zero()) continue;
        const json& door = header["Doors"][name];
        if (door.is_object() && door.value("Boss", false)) continue;  // a boss door has walls of its own
        const bool vertical = side == DoorType::North || side == DoorType::South;
        const int along = vertical ? 2 * at.X : 2 * at.Y;
        // The first of the two cells in front: past a north or west door's two cells, before a south or east one's.
        const int inward = side == DoorType::North ? 2 * at.Y + 2 : side == DoorType::South ? 2 * at.Y - 2
                           : side == DoorType::West ? 2 * at.X + 2 : 2 * at.X - 2;
        if (inward < 0 || inward + 1 >= (vertical ? ColliderGridHeight : ColliderGridWidth))
            src.Fail(std::string("/Doors/") + name,
                     std::string("the ") + name + " door at [" + std::to_string(at.X) + ", " + std::to_string(at.Y) +
                         "] opens outside the room: a player coming through it would stand beyond the room's edge");
        for (int k = 0; k < 2 * Door::DoorTileHeight; ++k)
            for (int depth = 0; depth < 2; ++depth) {
                const int column = vertical ? along + k : inward + depth, row = vertical ? inward + depth : along + k;
                if (column >= ColliderGridWidth || row >= ColliderGridHeight) continue;  // placement already checked
                const ColliderType cell = r.Collisions[size_t(row * ColliderGridWidth + column)];
                if (cell != ColliderType::Wall && cell != ColliderType::SoftWall) continue;
                src.FailAtLine(s.FirstLine + 1 + row,
                               std::string("the ") + name + " door at [" + std::to_string(at.X) + ", " +
                                   std::to_string(at.Y) + "] opens onto a wall in column " +
                                   std::to_string(column + 1) +
                                   ": a player coming through it there would be held inside the wall");
            }
    }
}

// --- The way in through each door ------------------------------------------------------------------------

// A tile hurts whoever touches it while some frame of its animation lies in its damage window.
bool HurtsOnContact(const SpecialTileRecord& p) { return p.DamageEnd >= std::max(0, p.DamageStart); }

// The tiles a player coming through a door is in before they can have done anything about it: where the door
// puts their position and everywhere it falls from there to the floor, and for a side door the same from a
// tile further in, which a player still walking in reaches in a few steps. Tiles as the game finds the one
// under the player: its position (the body's centre) divided by 16.
class WayIn {
public:
    explicit WayIn(const RoomRecord& r) : _r(r) {}

    std::vector<bool> Of(DoorType side, Point door) {
        _tiles.assign(size_t(RoomTileColumns * RoomTileRows), false);
        _runs.clear();
        const RectangleCollider body = Player::_bodyCollider;
        const float x = float(door.X * Room::TileSize), y = float(door.Y * Room::TileSize);
        const float span = float(Door::DoorTileHeight * Room::TileSize);
        const float inward = float(Room::TileSize);
        // Along the door, the body is kept inside its opening (as the game clamps the offset it carries over).
        switch (side) {
            case DoorType::West:
            case DoorType::East: {
                const float first = side == DoorType::West ? x + Room::TileSize + body.X + body.Width
                                                           : x - (body.Width + body.X);
                const float toward = side == DoorType::West ? 1.0f : -1.0f;
                for (float along = -body.Y; along <= span - (body.Y + body.Height); along += 1)
                    for (float in = 0; in <= inward; in += 1) Fall({first + toward * in, y + along});
                break;
            }
            case DoorType::North:
                // Falling in, it may still be steering the way it came: the tiles beside where it lands count.
                for (float along = -body.X; along <= span - (body.X + body.Width); along += 1) {
                    const Vector2 landing = Fall({x + along, y + Room::TileSize + body.Y + body.Height});
                    Mark({landing.X - Room::TileSize, landing.Y});
                    Mark({landing.X + Room::TileSize, landing.Y});
                }
                break;
            default:  // south: it comes up onto the door's floor, rising a tile over it first
                for (float along = -body.X; along <= span - (body.X + body.Width); along += 1)
                    for (float up = 0; up <= Room::TileSize; up += Room::TileSize)
                        Mark({x + along, y - (body.Y + body.Height) - up});
                break;
        }
        return _tiles;
    }

    // The positions behind the tiles of the last Of, every pixel of each fall: straight runs down.
    struct Run {
        float X, Top, Bottom;
    };
    const std::vector<Run>& Runs() const { return _runs; }

private:
    bool Open(int column, int row) const {
        if (column < 0 || column >= ColliderGridWidth || row < 0 || row >= ColliderGridHeight) return false;
        return _r.Collisions[size_t(row * ColliderGridWidth + column)] == ColliderType::Empty;
    }
    bool Solid(int column, int row) const {
        if (column < 0 || column >= ColliderGridWidth || row < 0 || row >= ColliderGridHeight) return true;
        const ColliderType c = _r.Collisions[size_t(row * ColliderGridWidth + column)];
        return c == ColliderType::Wall || c == ColliderType::SoftWall;
    }
    void Mark(Vector2 at) {
        _runs.push_back({at.X, at.Y, at.Y});
        MarkTile(at);
    }
    void MarkTile(Vector2 at) {
        const int column = int(std::floor(at.X / Room::TileSize)), row = int(std::floor(at.Y / Room::TileSize));
        if (column >= 0 && column < RoomTileColumns && row >= 0 && row < RoomTileRows)
            _tiles[size_t(row * RoomTileColumns + column)] = true;
    }
    // Straight down until the feet rest on anything that is not empty (a one-way floor holds a falling body);
    // where it rests.
    Vector2 Fall(Vector2 at) {
        const RectangleCollider body = Player::_bodyCollider;
        const int left = int(std::floor((at.X + body.X) / ColliderCellSize));
        const int right = int(std::ceil((at.X + body.X + body.Width) / ColliderCellSize)) - 1;
        const int top = int(std::floor((at.Y + body.Y) / ColliderCellSize));
        const int bottom = int(std::ceil((at.Y + body.Y + body.Height) / ColliderCellSize)) - 1;
        for (int row = top; row <= bottom; ++row)
            for (int column = left; column <= right; ++column)
                if (Solid(column, row)) return at;  // the body cannot be there: a wall beside the door's way
        float feet = at.Y + body.Y + body.Height;
        for (;;) {
            const Vector2 here(at.X, feet - (body.Y + body.Height));
            MarkTile(here);
            const int below = int(std::ceil(feet / ColliderCellSize));
            bool rests = below >= ColliderGridHeight;
            if (!rests && std::floor(feet / ColliderCellSize) == feet / ColliderCellSize) {
                for (int column = left; column <= right; ++column) rests = rests || !Open(column, below);
                if (!rests) feet += ColliderCellSize;
            } else if (!rests) {
                feet = float(below * ColliderCellSize);
            }
            if (rests) {
                _runs.push_back({at.X, at.Y, here.Y});
                return here;
            }
        }
    }

    const RoomRecord& _r;
    std::vector<bool> _tiles;
    std::vector<Run> _runs;
};

// --- Laser beams -----------------------------------------------------------------------------------------

// The room as a laser's end sees it: the collider grid alone, with no special tile or drop to touch.
class BareGrid : public IRoomGrid {
public:
    explicit BareGrid(const ColliderGrid& g) : _g(g) {}
    ColliderGrid& Collisions() override { return _g; }
    const ColliderGrid& Collisions() const override { return _g; }
    SpecialTileGrid* SpecialTiles() override { return nullptr; }
    std::span<IRoomDrop* const> Drops() override { return {}; }
    int32_t Tileset() const override { return 0; }
    bool IsInDoor(int32_t, int32_t) const override { return false; }
    const RoomServices& Services() const override { return _services; }

private:
    ColliderGrid _g;
    RoomServices _services;
};

Vector2 NormalizedOrZero(Vector2 v) { return v == Vector2::Zero() ? v : Vector2::Normalize(v); }

struct BeamSegment {
    Vector2 From, To;
};
struct Beam {
    std::vector<BeamSegment> Segments;
    float Radius = 0;  // the laser's collider, the width it hurts at either side of its line
};

// A laser's segments once it has settled, as the game lays them each step: a ray from where it leaves to the
// first wall or one-way floor, then on through a wrapping room's edge or back off the wall while rebounds
// remain. The doors are shut: a laser fires only while the room's fight runs. A ray along an axis tests its own
// start cell, so a laser whose centre lies in a wall (or in a shut door) lays no beam at all.
Beam TraceBeam(const RoomRecord& r, Vector2 from, Vector2 direction, const BulletProperties& p, bool wrapping) {
    BareGrid grid(r.Collisions);
    const float radius = p.ColliderRadius * p.Scale;
    Beam beam;
    beam.Radius = radius;
    for (int32_t id = 0; id < Bullet::_maxLaserSegments; ++id) {
        const RaycastResult ray = ColliderHelper::RaycastObstacle(from, from + direction * Bullet::LaserRayLength,
                                                                  grid.Collisions(), true, false);
        const Vector2 end = from + direction * ray.Distance;
        beam.Segments.push_back({from, end});
        const CollisionDirection struck = ColliderHelper::CollideCircle(
            end, Vector2::Zero(), radius, grid, direction, CollisionAttackType::Laser, 0, 0);
        if (struck != CollisionDirection::None && id >= p.Rebounds) break;
        Bullet::LaserTurn turn;
        if (!Bullet::NextLaserSegment(end, direction,
                                      struck != CollisionDirection::None ? ray.Collision : CollisionDirection::None,
                                      id, p.Rebounds, p.ColliderRadius, wrapping, Vector2::Zero(), turn))
            break;
        from = turn.Start;
        direction = turn.Direction;
    }
    return beam;
}

// --- Turret shots ----------------------------------------------------------------------------------------

// One shot of a turret's weapon as its emitter makes it: where it is born (the object's centre and the origin,
// turned with the aim), its heading and its model.
struct ShotStart {
    Vector2 From, Direction;
    const BulletModel* Model;
};

// The shots a turret's weapon fires from the object's centre, as its emitter aims them; false when one can
// point anywhere (aimed at the player, spread at random, or on a turning pattern).
bool TurretShotStarts(Vector2 center, const SpecialTileRecord& tile, const BulletEmitterCatalog& weapons,
                      std::vector<ShotStart>& starts) {
    if (!weapons.Contains(tile.WeaponId)) return true;
    const EmitterModel& m = weapons[tile.WeaponId];
    const Vector2 aim(MathHelper::Cos(tile.WeaponRotation), MathHelper::Sin(tile.WeaponRotation));
    bool foretold = true;
    for (const EmitterFire& fire : m.Fires)
        for (const EmitterFireProperties& shot : fire.Properties) {
            if (!weapons.Bullets().Contains(shot.BulletModelId)) continue;
            const BulletModel& model = weapons.Bullets()[shot.BulletModelId];
            if (fire.Spread > 0 || m.RotationSpeed != 0 || m.RotationAcceleration != 0) foretold = false;
            std::vector<Vector2> origins = m.Origins;
            if (shot.OriginId >= 0 && size_t(shot.OriginId) < origins.size())
                origins = {origins[size_t(shot.OriginId)]};  // else a random one at each fire: any of them
            for (const Vector2 o : origins) {
                Vector2 offset, d;
                switch (fire.Direction) {
                    case EmitterFireDirection::Unidirectional:
                    case EmitterFireDirection::Omnidirectional:
                        offset = Vector2Extensions::Rotate(o, MathHelper::Atan2(aim.Y, aim.X));
                        d = fire.Direction == EmitterFireDirection::Unidirectional ? aim : NormalizedOrZero(offset);
                        break;
                    case EmitterFireDirection::StaticOmnidirectional:
                        offset = o;
                        d = NormalizedOrZero(offset);
                        break;
                    case EmitterFireDirection::StaticUnidirectional:
                        offset = o;
                        d = NormalizedOrZero(
                            Vector2Extensions::Rotate(Vector2(1, 0), fire.StaticUnidirectionalDirection));
                        break;
                    default:  // aimed at the player: born there all the same, heading who knows where
                        offset = Vector2Extensions::Rotate(o, MathHelper::Atan2(aim.Y, aim.X));
                        d = Vector2::Zero();
                        foretold = false;
                        break;
                }
                starts.push_back({center + offset, d, &model});
            }
        }
    return foretold;
}

// Where a bullet goes, as the game moves it a step at a time (its speed, turn and timed actions, the walls and
// one-way floors that stop it, its rebounds and a wrapping room's edges), to where it dies.
struct Flight {
    Beam Path;                  // straight runs between the turns; the radius is the widest its collider grows
    bool DiesAtMuzzle = false;  // ended against a cell on its very first step
    bool Foretold = true;       // false when chance or the player steers it somewhere along the way
};

// A bullet in flight, as far as its way goes: what the game's bullet keeps of it from step to step.
class BulletFlight {
public:
    BulletFlight(const RoomRecord& r, ShotStart shot, bool wrapping)
        : _grid(r.Collisions), _model(*shot.Model), _p(shot.Model->Properties), _wrapping(wrapping),
          _position(shot.From), _direction(shot.Direction) {}

    Flight Trace() {
        if (_model.TTL < 0) return _flight;  // it ends where it is born, on purpose
        Start();
        for (int step = 0; Step * float(step) < Bullet::_universalTTLStart; ++step)
            if (!Advance(step == 0)) break;
        return _flight;
    }

private:
    static constexpr float Step = float(FrameClock::TargetFrameTime);

    float Radius() const { return _p.ColliderRadius * _p.Scale; }
    void FollowRotation() {
        if (_p.RotationType == RotationType::Auto) _p.Rotation = MathHelper::Atan2(_direction.Y, _direction.X);
    }
    void Chance(bool steered) {
        if (steered) _flight.Foretold = false;
    }
    // The straight run of this step's move; a turn, a rebound or a wrap starts the next one afresh.
    void Run(Vector2 from, Vector2 to) {
        _flight.Path.Radius = std::max(_flight.Path.Radius, Radius());
        if (_turned || _flight.Path.Segments.empty()) _flight.Path.Segments.push_back({from, to});
        else _flight.Path.Segments.back().To = to;
        _turned = false;
    }

    void Start() {
        Chance(_p.VelocityRandomness != 0 || _p.RandomAngularSign);
        if (_p.Rotation != 0) _direction = Vector2Extensions::Rotate(_direction, _p.Rotation);
        _direction = NormalizedOrZero(_direction);
        FollowRotation();
        Chance(_p.RotationType == RotationType::Random && !_model.Actions.empty());
        if (_p.AutoReverse && _p.Velocity < 0) {
            _p.Acceleration = -_p.Acceleration;
            _p.Velocity = -_p.Velocity;
            _direction = -_direction;
            FollowRotation();
        }
        if (_p.PhysicsBased) _physicsSpeed = _direction * _p.Velocity;
        _life = _model.TTL;
        _flight.Path.Radius = Radius();
    }

    // One step of the bullet, in the game's order; false once it has ended.
    bool Advance(bool first) {
        if (_model.TTL > 0 && (_life -= Step) <= 0) return false;
        const float before = _p.Velocity;
        if (!_p.PhysicsBased) _p.Velocity += _p.Acceleration * Step;
        _p.AngularVelocity += _p.AngularAcceleration * Step;
        _p.Scale += _p.ScaleAcceleration * Step;
        if (before > 0 && _p.Velocity <= 0) {
            if (_p.AutoReverse) {
                _p.Acceleration = -_p.Acceleration;
                _p.Velocity = -_p.Velocity;
                _direction = -_direction;
                FollowRotation();
                _turned = true;
            }
            if (_model.TTL <= 0) return false;  // a bullet without a lifetime stops when its speed runs out
        }
        const Vector2 previous = _position;
        Chance(_p.AngularSwitchTime > 0 && (_p.AngularVelocity != 0 || _p.AngularAcceleration != 0));
        if (_p.AngularVelocity != 0) {
            const float a = _p.AngularVelocity * Step;
            if (_p.RotationType == RotationType::Auto) _p.Rotation += a;
            _direction = Vector2Extensions::Rotate(_direction, a);
            _turned = true;
        }
        Move();
        if (_p.LaserType != LaserType::None) return false;  // turned into a laser: past what this trace tells
        if (!WallContact(previous, first)) return false;
        if (_wrapping && !Wrap()) return false;
        RunAction();
        return true;
    }

    void Move() {
        if (!_p.PhysicsBased) {
            _position += _direction * _p.Velocity * Step;
            return;
        }
        const Vector2 g(0, _p.Acceleration);
        _position += _physicsSpeed * Step + g * 0.5f * Step * Step;
        _physicsSpeed += g * Step;
        _physicsSpeed.X -= _physicsSpeed.X * _p.PhysicsFriction * Step;
        if (_p.RotationType == RotationType::Auto) {
            _p.Rotation = MathHelper::Atan2(_physicsSpeed.Y, _physicsSpeed.X);
            _direction = Vector2(MathHelper::Cos(_p.Rotation), MathHelper::Sin(_p.Rotation));
        }
        _turned = true;
    }

    // The wall test of the bullet's step: one test at the end of a short move, else one a pixel at a time from
    // where it was, never at where it was. False when the bullet ends against the cell.
    bool WallContact(Vector2 previous, bool first) {
        const float radius = Radius();
        const Vector2 d = _position - previous;
        const float length = d.Length();
        const bool one = length < 8 && length < radius;
        const int n = one ? 1 : std::max(1, int(std::ceil(std::min(length, 1024.0f))));
        for (int k = 1; k <= n; ++k) {
            const Vector2 at = k == n ? _position : previous + d / float(n) * float(k);
            const CollisionDirection c = ColliderHelper::CollideCircle(at, previous, radius, _grid, _direction,
                                                                       CollisionAttackType::Bullet, 0, 0);
            if (c == CollisionDirection::None) continue;
            Run(previous, at);
            if (_p.Rebounds <= 0) {
                _flight.DiesAtMuzzle = first;
                return false;
            }
            --_p.Rebounds;
            Chance(_p.ReboundSpread != 0);
            _position = one ? previous : at - d / float(n);
            if (c == CollisionDirection::X) {
                _direction.X = -_direction.X;
                _physicsSpeed.X = -_physicsSpeed.X;
            } else {
                _direction.Y = -_direction.Y;
                _physicsSpeed.Y = -_physicsSpeed.Y * _p.ReboundsPhysicsRestitution;
            }
            FollowRotation();
            _turned = true;
            return true;
        }
        Run(previous, _position);
        return true;
    }

    // A wrapping room's edges: out of one side and in at the other, twice; false on a third crossing.
    bool Wrap() {
        auto cross = [&](float Vector2::*axis, float size) {
            const float shift = _position.*axis < 0 ? size : (_position.*axis > size ? -size : 0);
            if (shift == 0) return true;
            if (_warps <= 0) return false;
            --_warps;
            _position.*axis += shift;
            _turned = true;
            return true;
        };
        return cross(&Vector2::X, Bullet::RoomWidth) && cross(&Vector2::Y, Bullet::RoomHeight);
    }

    // The timed actions in turn, each changing what moves the bullet as the bullet's own action does.
    void RunAction() {
        if (_action < 0 || size_t(_action) >= _model.Actions.size()) return;
        const BulletAction& a = _model.Actions[size_t(_action)];
        if ((_actionTime += Step) < a.ActivationTime) return;
        _actionTime -= a.ActivationTime;
        _action = size_t(_action) + 1 < _model.Actions.size() ? _action + 1 : -1;
        if (a.GoToAction != -1) _action = a.GoToAction;
        const BulletProperties& r = a.RefValues;
        _p.ColliderRadius = r.ColliderRadius;
        _p.LaserType = r.LaserType;
        _p.RotationType = r.RotationType;
        _p.AutoReverse = r.AutoReverse;
        _p.PhysicsBased = r.PhysicsBased;
        _p.PhysicsFriction = r.PhysicsFriction;
        if (_p.PhysicsBased) _physicsSpeed = _direction * _p.Velocity;
        _p.RandomAngularSign = r.RandomAngularSign;
        _p.AngularSwitchTime = r.AngularSwitchTime;
        _p.Rebounds = r.Rebounds;
        _p.ReboundSpread = r.ReboundSpread;
        _p.ReboundsPhysicsRestitution = r.ReboundsPhysicsRestitution;
        float BulletProperties::* const moving[] = {
            &BulletProperties::Velocity,        &BulletProperties::VelocityRandomness,
            &BulletProperties::Acceleration,    &BulletProperties::AngularVelocity,
            &BulletProperties::AngularAcceleration, &BulletProperties::Scale,
            &BulletProperties::ScaleAcceleration};
        for (float BulletProperties::*value : moving) _p.*value = a.Replace ? r.*value : _p.*value + r.*value;
        if (!a.PreserveRotation) _p.Rotation = a.Replace ? r.Rotation : _p.Rotation + r.Rotation;
        Chance(_p.VelocityRandomness != 0 || a.FollowPlayer);
        const Vector2 was = _direction;
        if (!a.PreserveRotation) _direction = Vector2(MathHelper::Cos(_p.Rotation), MathHelper::Sin(_p.Rotation));
        FollowRotation();
        if (_direction != was) _turned = true;
    }

    BareGrid _grid;
    const BulletModel& _model;
    BulletProperties _p;
    bool _wrapping;
    Vector2 _position, _direction, _physicsSpeed;
    float _life = 0, _actionTime = 0;
    int32_t _action = 0, _warps = Bullet::_maxWarpPossible;
    bool _turned = true;
    Flight _flight;
};

// Whether the segment from a to b passes through the box (clipped against its four sides in turn).
bool Crosses(Vector2 a, Vector2 b, const RectangleCollider& box) {
    float low = 0, high = 1;
    const Vector2 d = b - a;
    auto clip = [&](float towards, float room) {
        if (towards == 0) return room >= 0;
        const float t = room / towards;
        if (towards < 0) low = std::max(low, t);
        else high = std::min(high, t);
        return low <= high;
    };
    return clip(-d.X, a.X - box.Left()) && clip(d.X, box.Right() - a.X) && clip(-d.Y, a.Y - box.Top()) &&
           clip(d.Y, box.Bottom() - a.Y);
}

// Whether a shot's path, as wide as its radius, touches the player's body anywhere along the runs: a bullet
// meets the player wherever the two overlap on its way.
bool PathTouches(const Beam& path, const std::vector<WayIn::Run>& runs) {
    const RectangleCollider body = Player::_bodyCollider;
    auto distanceSquared = [](Vector2 p, const RectangleCollider& box) {
        const Vector2 nearest(MathHelper::Clamp(p.X, box.Left(), box.Right()),
                              MathHelper::Clamp(p.Y, box.Top(), box.Bottom()));
        return Vector2::DistanceSquared(p, nearest);
    };
    auto toSegment = [](Vector2 p, Vector2 a, Vector2 b) {
        const Vector2 ab = b - a;
        const float l = Vector2::Dot(ab, ab);
        const float t = l > 0 ? MathHelper::Clamp(Vector2::Dot(p - a, ab) / l, 0.0f, 1.0f) : 0.0f;
        return Vector2::DistanceSquared(p, a + ab * t);
    };
    for (const WayIn::Run& run : runs) {
        const RectangleCollider box{run.X + body.X, run.Top + body.Y, body.Width, run.Bottom - run.Top + body.Height};
        for (const BeamSegment& s : path.Segments) {
            // Apart, the nearest two points of a segment and a box are an end of the segment or a corner of the box.
            float nearest = std::min(distanceSquared(s.From, box), distanceSquared(s.To, box));
            for (Vector2 corner : {Vector2(box.Left(), box.Top()), Vector2(box.Right(), box.Top()),
                                   Vector2(box.Left(), box.Bottom()), Vector2(box.Right(), box.Bottom())})
                nearest = std::min(nearest, toSegment(corner, s.From, s.To));
            if (Crosses(s.From, s.To, box)) return true;
            if (nearest < path.Radius * path.Radius) return true;
        }
    }
    return false;
}

// A turret's shot traced as the game lays it (a laser) or moves it (a bullet).
struct TurretShot {
    Beam Path;
    bool Laser = false;
};

// The shots of a turret's weapon; false when one can point anywhere or chance steers it on its way.
bool TurretShots(const RoomRecord& r, Vector2 center, const SpecialTileRecord& tile,
                 const BulletEmitterCatalog& weapons, bool wrapping, std::vector<TurretShot>& shots) {
    std::vector<ShotStart> starts;
    if (!TurretShotStarts(center, tile, weapons, starts)) return false;
    for (const ShotStart& start : starts) {
        const BulletProperties& p = start.Model->Properties;
        if (p.LaserType != LaserType::None) {
            shots.push_back({TraceBeam(r, start.From, start.Direction, p, wrapping), true});
            continue;
        }
        Flight flight = BulletFlight(r, start, wrapping).Trace();
        if (!flight.Foretold) return false;
        shots.push_back({std::move(flight.Path), false});
    }
    return true;
}

// Whether a beam touches the player at any position of the runs, by the test the enemy pool applies each step.
bool BeamTouches(const Beam& beam, const std::vector<WayIn::Run>& runs) {
    const RectangleCollider body = Player::_bodyCollider;
    for (const BeamSegment& s : beam.Segments)
        for (const WayIn::Run& run : runs)
            for (float y = run.Top;; y = std::min(y + 1, run.Bottom)) {
                const Vector2 at(run.X, y);
                Vector2 projection;
                RectangleCollider rect = body;
                rect.X += at.X;
                rect.Y += at.Y;
                if (ColliderHelper::ProjectionOnLine(s.From, s.To, at, projection) &&
                    ColliderHelper::CollideCircle(projection, beam.Radius, rect))
                    return true;
                if (y >= run.Bottom) break;
            }
    return false;
}

// A room's traps are armed while its fight runs, from the moment a player comes in; a room with nobody to
// fight, or a challenge whose fight waits for its chest, never arms them at a door.
bool FightsAtTheDoor(const RoomRecord& r) {
    if (r.Type == RoomType::Challenge) return false;
    return !(r.BaseWaves.empty() && r.Timed.empty() && r.Reinforcements.empty() && r.BossPhases.empty());
}

// No door may put the player down on a tile that hurts, nor beside one they walk onto coming in, nor in a laser's
// beam or a turret bullet's path: they would be hurt, again and again, before they had seen the room.
void CheckWaysIn(const Source& src, const json& header, const RoomRecord& r, const BulletEmitterCatalog* weapons) {
    const std::pair<const char*, DoorType> sides[] = {
        {"North", DoorType::North}, {"South", DoorType::South}, {"East", DoorType::East}, {"West", DoorType::West}};
    const bool wrapping = r.TextureId == WarpTileset || r.TextureId == WarpTilesetBis;
    WayIn way(r);
    auto where = [&](size_t i) {
        const json& entry = header["SpecialTiles"][i];
        return "the " + entry["Kind"].get<std::string>() + " at [" + std::to_string(entry["At"][0].get<int>()) +
               ", " + std::to_string(entry["At"][1].get<int>()) + "]";
    };
    for (auto [name, side] : sides) {
        const Point at = DoorSlot(r, side);
        if (at == Point::Zero()) continue;
        const std::vector<bool> tiles = way.Of(side, at);
        const std::string door = "the " + std::string(name) + " door at [" + std::to_string(at.X) + ", " +
                                 std::to_string(at.Y) + "]";
        for (size_t i = 0; i < r.SpecialTiles.size(); ++i) {
            const SpecialTileGroup& group = r.SpecialTiles[i];
            const std::string here = "/SpecialTiles/" + std::to_string(i) + "/At";
            for (const SpecialTilePlacement& t : group.Tiles) {
                if (HurtsOnContact(group.Properties) && tiles[size_t(t.Row * RoomTileColumns + t.Column)])
                    src.Fail(here, where(i) + " hurts on tile (" + std::to_string(t.Column) + ", " +
                                       std::to_string(t.Row) + "), in the way in of " + door +
                                       ": a player coming through that door would be set down on it, or walk "
                                       "onto it, before they could step aside");
                if (!weapons || !group.Properties.HasWeapon() || !FightsAtTheDoor(r)) continue;
                const Vector2 center = SpecialTileObjectCenter(
                    t.Column, t.Row,
                    Rectangle(-t.ObjectX, -t.ObjectY, group.Properties.ObjectWidth, group.Properties.ObjectHeight));
                std::vector<TurretShot> shots;
                if (!TurretShots(r, center, group.Properties, *weapons, wrapping, shots))
                    src.Fail(here, where(i) + " fires a shot that can turn onto the way in of " + door);
                for (const TurretShot& shot : shots) {
                    if (shot.Laser ? BeamTouches(shot.Path, way.Runs()) : PathTouches(shot.Path, way.Runs()))
                        src.Fail(here, std::string(shot.Laser ? "the beam of " : "the shots of ") + where(i) +
                                           " cross" + (shot.Laser ? "es" : "") + " the way in of " + door +
                                           ": while the room's fight runs they come, where a player coming "
                                           "through that door is set down or falls");
                }
            }
        }
    }
}

// Any shot that strikes a breakable block wears it down: a tile firing on one, cycle after cycle, breaks it in the
// fight's first seconds, before the player comes to strike it.
void CheckShotSparesBlocks(const Source& src, const json& header, const RoomRecord& r, const std::string& here,
                           const std::string& tile, const Flight& flight) {
    if (!flight.Foretold || flight.Path.Segments.empty()) return;
    const Vector2 end = flight.Path.Segments.back().To;
    const float reach = flight.Path.Radius + 1;
    for (size_t i = 0; i < r.SpecialTiles.size(); ++i) {
        const SpecialTileGroup& group = r.SpecialTiles[i];
        if (group.Properties.BaseHP <= 0) continue;
        for (const SpecialTilePlacement& t : group.Tiles) {
            const float left = float(t.Column * Room::TileSize), top = float(t.Row * Room::TileSize);
            const float x = std::clamp(end.X, left, left + float(Room::TileSize));
            const float y = std::clamp(end.Y, top, top + float(Room::TileSize));
            if (Vector2::Distance(end, {x, y}) > reach) continue;
            src.Fail(here, tile + " fires onto the " + header["SpecialTiles"][i]["Kind"].get<std::string>() +
                               " at [" + std::to_string(group.Tiles.front().Column) + ", " +
                               std::to_string(group.Tiles.front().Row) +
                               "]: its shots break it in the fight, before the player can strike it");
            return;
        }
    }
}

// A laser's ray tests the cell it leaves from first: a lens set inside a wall, a one-way floor or a shut door
// sparks and lays no beam, however it is aimed. A bullet is tested against the cells only once it has moved:
// its first step ends it where its circle, a step on, still touches a cell that stops it, and the shot never
// leaves the muzzle. Either belongs in the open cell at the wall's face.
void CheckShotsLeaveTheMuzzle(const Source& src, const json& header, const RoomRecord& r,
                              const BulletEmitterCatalog& weapons) {
    const bool wrapping = r.TextureId == WarpTileset || r.TextureId == WarpTilesetBis;
    BareGrid grid(r.Collisions);
    for (size_t i = 0; i < r.SpecialTiles.size(); ++i) {
        const SpecialTileGroup& group = r.SpecialTiles[i];
        if (!group.Properties.HasWeapon()) continue;
        const json& entry = header["SpecialTiles"][i];
        const std::string here = "/SpecialTiles/" + std::to_string(i) + "/At";
        for (const SpecialTilePlacement& t : group.Tiles) {
            const Vector2 center = SpecialTileObjectCenter(
                t.Column, t.Row,
                Rectangle(-t.ObjectX, -t.ObjectY, group.Properties.ObjectWidth, group.Properties.ObjectHeight));
            const std::string tile = "the " + entry["Kind"].get<std::string>() + " at [" +
                                     std::to_string(t.Column) + ", " + std::to_string(t.Row) + "]";
            std::vector<ShotStart> starts;
            TurretShotStarts(center, group.Properties, weapons, starts);
            for (const ShotStart& start : starts) {
                const int32_t column = int32_t(std::floor(start.From.X / 8)), row = int32_t(std::floor(start.From.Y / 8));
                const bool inside = column >= 0 && row >= 0 && column < ColliderGridWidth && row < ColliderGridHeight;
                const ColliderType cell = inside ? r.Collisions[size_t(row * ColliderGridWidth + column)] : ColliderType::Empty;
                const std::string in = std::string(cell == ColliderType::Wall ? "a wall" : "a one-way floor");
                if (start.Model->Properties.LaserType != LaserType::None) {
                    if (cell == ColliderType::Wall || cell == ColliderType::Platform)
                        src.Fail(here, tile + " fires from cell (" + std::to_string(column) + ", " +
                                           std::to_string(row) + "), inside " + in +
                                           ": its beam stops where it starts and is never seen; set it in the open "
                                           "cell at the wall's face");
                    continue;
                }
                // Aimed at the player, the heading is unknown: born touching a cell, it dies whichever way it goes.
                const bool dies =
                    start.Direction == Vector2::Zero()
                        ? ColliderHelper::CollideCircle(start.From, Vector2::Zero(),
                                                        start.Model->Properties.ColliderRadius *
                                                            start.Model->Properties.Scale,
                                                        grid, Vector2::Zero(), CollisionAttackType::Bullet, 0, 0) !=
                              CollisionDirection::None
                        : BulletFlight(r, start, wrapping).Trace().DiesAtMuzzle;
                if (dies)
                    src.Fail(here, tile + " fires from (" + std::to_string(int(start.From.X)) + ", " +
                                       std::to_string(int(start.From.Y)) +
                                       ") against a cell that stops its shots: each dies on its first step, at the "
                                       "muzzle; set it in the open cell at the wall's face");
                else if (start.Direction != Vector2::Zero())
                    CheckShotSparesBlocks(src, header, r, here, tile, BulletFlight(r, start, wrapping).Trace());
            }
        }
    }
}

// A block that breaks clears its colliders (the game does it as it breaks): the tile layer under it must be
// open too, or the player would walk through bricks still drawn where the block was.
bool OpensWhenBroken(const SpecialTileRecord& p) { return p.BaseHP > 0 && p.DestroyColliders; }

template <typename Visit>
void ForEachTileThatOpens(const RoomRecord& r, Visit visit) {
    for (const SpecialTileGroup& group : r.SpecialTiles)
        if (OpensWhenBroken(group.Properties))
            for (const SpecialTilePlacement& t : group.Tiles) visit(t.Column, t.Row);
}

// A blow strikes a block through its cells, and only walls hold the player back from its picture: a block
// standing over open or one-way cells is never struck there and is walked through.
void CheckBlocksStandInWalls(const Source& src, const json& header, const RoomRecord& r) {
    for (size_t i = 0; i < r.SpecialTiles.size(); ++i) {
        const SpecialTileGroup& group = r.SpecialTiles[i];
        if (group.Properties.BaseHP <= 0) continue;  // it never breaks
        int open = 0;
        for (const SpecialTilePlacement& t : group.Tiles)
            for (int cell = 0; cell < 4; ++cell) {
                const int column = 2 * t.Column + cell % 2, row = 2 * t.Row + cell / 2;
                if (r.Collisions[size_t(row * ColliderGridWidth + column)] != ColliderType::Wall) ++open;
            }
        if (open == 0) continue;
        const SpecialTilePlacement& first = group.Tiles.front();
        src.Fail("/SpecialTiles/" + std::to_string(i) + "/At",
                 "the " + header["SpecialTiles"][i]["Kind"].get<std::string>() + " at [" +
                     std::to_string(first.Column) + ", " + std::to_string(first.Row) + "] breaks, yet " +
                     std::to_string(open) + " of its " + std::to_string(4 * group.Tiles.size()) +
                     " cells are no wall: a blow passes through them and the player walks through its picture; "
                     "set it on wall cells");
    }
}

// The player breaks a block with the sword: somewhere beside it, within a slash's reach of its edge, the player's
// body must fit in open cells, or no blow ever reaches it.
bool HasPlaceToSlashFrom(const RoomRecord& r, const SpecialTileGroup& group) {
    float left = 1e9f, top = 1e9f, right = -1e9f, bottom = -1e9f;
    for (const SpecialTilePlacement& t : group.Tiles) {
        left = std::min(left, float(t.Column * Room::TileSize));
        top = std::min(top, float(t.Row * Room::TileSize));
        right = std::max(right, float((t.Column + 1) * Room::TileSize));
        bottom = std::max(bottom, float((t.Row + 1) * Room::TileSize));
    }
    const RectangleCollider body = Player::_bodyCollider;
    const float reach = Player::_slashColliderDistance + Player::_slashColliderRadius;
    const float width = float(Room::RoomTileWidth * Room::TileSize);
    const float height = float(Room::RoomTileHeight * Room::TileSize);
    auto fits = [&](float x, float y) {
        const RectangleCollider placed{x + body.X, y + body.Y, body.Width, body.Height};
        return placed.Left() >= 0 && placed.Top() >= 0 && placed.Right() <= width && placed.Bottom() <= height &&
               !ColliderHelper::CollideRectangle({x, y}, body, r.Collisions, false);
    };
    for (float gap = 1; gap < reach; gap += 2) {
        for (float y = top - body.Y - body.Height + 1; y <= bottom - body.Y - 1; y += 2)
            if (fits(left - body.X - body.Width - gap, y) || fits(right - body.X + gap, y)) return true;
        for (float x = left - body.X - body.Width + 1; x <= right - body.X - 1; x += 2)
            if (fits(x, top - body.Y - body.Height - gap) || fits(x, bottom - body.Y + gap)) return true;
    }
    return false;
}

void CheckBlocksCanBeStruck(const Source& src, const json& header, const RoomRecord& r) {
    for (size_t i = 0; i < r.SpecialTiles.size(); ++i) {
        const SpecialTileGroup& group = r.SpecialTiles[i];
        if (group.Properties.BaseHP <= 0 || group.Tiles.empty() || HasPlaceToSlashFrom(r, group)) continue;
        const SpecialTilePlacement& first = group.Tiles.front();
        src.Fail("/SpecialTiles/" + std::to_string(i) + "/At",
                 "the " + header["SpecialTiles"][i]["Kind"].get<std::string>() + " at [" +
                     std::to_string(first.Column) + ", " + std::to_string(first.Row) +
                     "] breaks, yet no open place within a slash of it holds the player: no blow ever reaches "
                     "it; set it where a face of it is open");
    }
}

void ReadTiles(const Source& src, const Section& s, RoomRecord& r) {
    if (s.Lines.size() != size_t(RoomTileRows))
        src.FailAtLine(s.FirstLine, "the tile layer needs 15 rows, not " + std::to_string(s.Lines.size()));
    for (int row = 0; row < RoomTileRows; ++row) {
        std::istringstream in(s.Lines[size_t(row)]);
        int line = s.FirstLine + 1 + row;
        std::vector<long> values;
        std::string word;
        while (in >> word) {
            size_t used = 0;
            long v = 0;
            try {
                v = std::stol(word, &used);
            } catch (const std::exception&) {
                used = 0;
            }
            if (used != word.size() || v < -1 || v > INT16_MAX)
                src.FailAtLine(line, "\"" + word + "\" is no tile (-1 or a tileset image up to 32767)");
            values.push_back(v);
        }
        if (values.size() != size_t(RoomTileColumns))
            src.FailAtLine(line, "a tile row has 21 tiles, not " + std::to_string(values.size()));
        for (int column = 0; column < RoomTileColumns; ++column)
            r.Tiles[size_t(row * RoomTileColumns + column)] = int16_t(values[size_t(column)]);
    }
    ForEachTileThatOpens(r, [&](int32_t column, int32_t row) {
        if (r.Tiles[size_t(row * RoomTileColumns + column)] != -1)
            src.FailAtLine(s.FirstLine + 1 + row, "tile " + std::to_string(column + 1) +
                                                      " lies under a breakable block and must be -1: once the "
                                                      "block breaks, the player would walk through it");
    });
}

// The line of the "== collisions" marker, which the parser has made sure is there.
int CollisionsLine(const std::string& text) {
    std::istringstream in(text);
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        ++number;
        if (line.starts_with("==") && line.find("collisions") != std::string::npos) return number;
    }
    return 1;
}

void DeriveTiles(RoomRecord& r) {
    for (int ty = 0; ty < RoomTileRows; ++ty)
        for (int tx = 0; tx < RoomTileColumns; ++tx) {
            int16_t tile = -1;
            for (int cell = 0; cell < 4 && tile < 0; ++cell) {
                ColliderType c = r.Collisions[size_t((2 * ty + cell / 2) * ColliderGridWidth + 2 * tx + cell % 2)];
                switch (c) {
                    case ColliderType::Wall: tile = 0; break;
                    case ColliderType::SoftWall: tile = 1; break;
                    // A platform in the tile's lower half has its plank drawn there (images 4 and 5).
                    case ColliderType::Platform: tile = cell < 2 ? 2 : 4; break;
                    case ColliderType::SoftPlatform: tile = cell < 2 ? 3 : 5; break;
                    case ColliderType::Empty: break;
                }
            }
            r.Tiles[size_t(ty * RoomTileColumns + tx)] = tile;
        }
    ForEachTileThatOpens(r, [&](int32_t column, int32_t row) { r.Tiles[size_t(row * RoomTileColumns + column)] = -1; });
}

// The game's reader is the judge: every room must read back whole and equal.
void CheckReadsBack(const Source& src, const RoomRecord& r) {
    BinaryWriter writer;
    WriteRoomRecord(writer, r);
    BinaryReader reader(writer.Bytes(), "compiled room");
    try {
        // The particle and emitter catalogs are not compiled yet, so their ids are only checked for sign.
        if (ReadRoomRecord(reader, {INT32_MAX, INT32_MAX}) != r || !reader.AtEnd())
            src.FailAtLine(1, "the room does not read back as written");
    } catch (const FormatError& e) {
        src.FailAtLine(1, std::string("the game would refuse this room: ") + e.what());
    }
}

// --- Across rooms ---------------------------------------------------------------------------------------

DoorType DoorsOf(const RoomRecord& r) {
    int doors = 0;
    if (r.NorthDoor != Point::Zero()) doors |= int(DoorType::North);
    if (r.SouthDoor != Point::Zero()) doors |= int(DoorType::South);
    if (r.EastDoor != Point::Zero()) doors |= int(DoorType::East);
    if (r.WestDoor != Point::Zero()) doors |= int(DoorType::West);
    return DoorType(doors);
}

// The hub's two rooms and the tutorial's nine are built by id; a group that has any must have them all.
void CheckFixedRooms(const fs::path& folder, const RoomCatalogRecords& groups,
                     const std::vector<std::vector<std::string>>& files) {
    const auto& hub = groups[HubTileset];
    if (!hub.empty()) {
        if (hub.size() < 2) throw std::runtime_error((folder / "hub").string() + ": the hub needs rooms 00 and 01");
        for (size_t id = 0; id < 2; ++id)
            if (hub[id].Type != RoomType::Hub)
                throw std::runtime_error(files[HubTileset][id] + ":1: hub room " + std::to_string(id) +
                                         " must be of type Hub");
    }
    const auto& tutorial = groups[TutorialTileset];
    if (!tutorial.empty()) {
        if (tutorial.size() < TutorialDoors.size())
            throw std::runtime_error((folder / "tutorial").string() + ": the tutorial needs rooms 00 to 08");
        for (size_t id = 0; id < TutorialDoors.size(); ++id) {
            int missing = int(TutorialDoors[id]) & ~int(DoorsOf(tutorial[id]));
            if (missing != 0)
                throw std::runtime_error(files[TutorialTileset][id] + ":1: tutorial room " + std::to_string(id) +
                                         " lacks a door its place on the path needs (mask " + std::to_string(missing) +
                                         ")");
        }
    }
}

std::string SideNames(int doors) {
    std::string names;
    for (auto [side, name] : {std::pair{DoorType::West, "West"}, {DoorType::East, "East"}, {DoorType::North, "North"},
                              {DoorType::South, "South"}})
        if (doors & int(side)) names += std::string(names.empty() ? "" : ", ") + name;
    return names;
}

// A generated level copies a Normal room into every ordinary cell with the doors its neighbours ask for, which
// may be any non-empty set of sides, and falls back on one for a special cell without a template of its kind.
// The last world may also put a second boss where a mini-boss would stand.
void CheckGeneratedGroups(const fs::path& folder, const RoomCatalogRecords& groups) {
    for (int t = 0; t < TilesetCount; ++t) {
        const auto& group = groups[size_t(t)];
        if (t == HubTileset || t == TutorialTileset || group.empty()) continue;
        const std::string where = (folder / TilesetFolders[size_t(t)]).string();
        auto usable = [](const RoomRecord& r, RoomType type) { return r.Type == type && !r.DontExport; };
        for (int mask = 1; mask < 16; ++mask)
            if (std::none_of(group.begin(), group.end(), [&](const RoomRecord& r) {
                    return usable(r, RoomType::Normal) && (int(DoorsOf(r)) & mask) == mask;
                }))
                throw std::runtime_error(where + ": no Normal room has the doors " + SideNames(mask) +
                                         ", which a level may ask for");
        if (t == WarpTilesetBis &&
            std::count_if(group.begin(), group.end(), [&](const RoomRecord& r) { return usable(r, RoomType::Boss); }) < 2)
            throw std::runtime_error(where + ": this world needs two Boss rooms");
    }
}

std::vector<SpecialTileSample> LoadKinds(const ContentStepContext& ctx) {
    auto bytes = TryReadAllBytes(ctx.Output / SpecialTileSamplesFile);
    if (!bytes) return {};
    return ReadSpecialTileSamples(*bytes, SpecialTileSamplesFile, {INT32_MAX, INT32_MAX});
}

void Build(const ContentStepContext& ctx) {
    if (!fs::exists(ctx.Source / "rooms")) return;  // a content folder without rooms
    // The turrets' weapons, for the lasers that cross a door's way in: the bullet and emitter steps ran before.
    BulletCatalog bullets(ctx.Output);
    bullets.Load();
    BulletEmitterCatalog weapons(ctx.Output, bullets);
    weapons.Load();
    RoomCatalogRecords groups = LoadRoomSources(ctx.Source / "rooms", LoadKinds(ctx), &weapons);
    WriteOutput(ctx, RoomCatalog::FileName, WriteRoomCatalog(groups));
}

// Named to run after "SpecialTiles" (steps run in name order): rooms take their kinds from its file.
ContentStepRegistration registration("TilesetRooms", &Build);

}  // namespace

RoomRecord ParseRoomSource(const std::string& text, const std::string& file, int tileset,
                           std::span<const SpecialTileSample> kinds, const BulletEmitterCatalog* weapons) {
    // Split into the header and the sections, keeping line numbers (1-based).
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) {
        if (!l.empty() && l.back() == '\r') l.pop_back();
        lines.push_back(l);
    }
    std::string header;
    size_t i = 0;
    for (; i < lines.size() && !lines[i].starts_with("=="); ++i) header += lines[i] + "\n";
    std::map<std::string, Section> sections;
    Section* current = nullptr;  // every line from here on is in a section: the header ends at the first marker
    for (; i < lines.size(); ++i) {
        if (lines[i].starts_with("==")) {
            std::string name = lines[i].substr(2);
            name.erase(0, name.find_first_not_of(' '));
            if (name != "collisions" && name != "tiles")
                Source(file, {}).FailAtLine(int(i + 1), "unknown section \"" + name + "\" (collisions, tiles)");
            if (sections.contains(name)) Source(file, {}).FailAtLine(int(i + 1), "a second \"" + name + "\" section");
            current = &sections[name];
            current->FirstLine = int(i + 1);
        } else if (!lines[i].empty()) {
            current->Lines.push_back(lines[i]);
        }
    }

    json parsed;
    try {
        parsed = json::parse(header);
    } catch (const json::parse_error& e) {
        // The parser counts bytes; the line is what an author looks for.
        size_t offset = std::min(e.byte, header.size());
        int line = 1 + int(std::count(header.begin(), header.begin() + long(offset ? offset - 1 : 0), '\n'));
        Source(file, {}).FailAtLine(line, std::string("the header is not JSON: ") + e.what());
    }
    Source src(file, JsonLines(header, 1));
    if (!parsed.is_object()) src.FailAtLine(1, "the header must be a JSON object");

    RoomRecord r;
    r.TextureId = tileset;  // a room's texture is its own tileset's
    r.ChestX = r.ChestY = -1;
    ReadHeader(src, parsed, kinds, r);
    if (!sections.contains("collisions")) src.FailAtLine(int(lines.size()), "no \"== collisions\" section");
    ReadCollisions(src, sections["collisions"], r);
    CheckBlocksStandInWalls(src, parsed, r);
    CheckBlocksCanBeStruck(src, parsed, r);
    if (weapons) CheckShotsLeaveTheMuzzle(src, parsed, r, *weapons);
    if (parsed.contains("Doors")) {
        CheckDoorways(src, parsed, sections["collisions"], r);
        CheckWaysIn(src, parsed, r, weapons);
    }
    if (sections.contains("tiles")) ReadTiles(src, sections["tiles"], r);
    else DeriveTiles(r);
    CheckReadsBack(src, r);
    return r;
}

RoomCatalogRecords LoadRoomSources(const std::filesystem::path& folder, std::span<const SpecialTileSample> kinds,
                                   const BulletEmitterCatalog* weapons) {
    for (const auto& entry : fs::directory_iterator(folder))
        if (std::find(TilesetFolders.begin(), TilesetFolders.end(), entry.path().filename().string()) ==
            TilesetFolders.end())
            throw std::runtime_error(entry.path().string() + ": not a tileset folder (world1, hub, world2, world3, "
                                     "tutorial, world4, world5, world6)");
    RoomCatalogRecords groups;
    std::vector<std::vector<std::string>> files(TilesetCount);
    std::vector<std::vector<int>> collisionLines(TilesetCount);
    std::vector<std::vector<std::string>> texts(TilesetCount);
    for (int t = 0; t < TilesetCount; ++t) {
        for (const fs::path& path : ListSourceFiles(folder / TilesetFolders[size_t(t)], "")) {
            std::string file = path.string();
            if (path.extension() != ".room") throw std::runtime_error(file + ": a room source ends in .room");
            // "NN-name.room": the id is the number, and ids run from 00 without gaps.
            std::string stem = path.stem().string();
            size_t digits = stem.find_first_not_of("0123456789");
            // Compared as text: a number too long for any integer is a wrong name, not a crash of the build.
            const std::string expected = std::to_string(groups[size_t(t)].size());
            std::string number = digits == std::string::npos ? stem : stem.substr(0, digits);
            number.erase(0, std::min(number.find_first_not_of('0'), number.size() - 1));
            if (digits == 0 || digits == std::string::npos || stem[digits] != '-' || number != expected)
                throw std::runtime_error(file + ": expected a name \"" + (groups[size_t(t)].size() < 10 ? "0" : "") +
                                         expected +
                                         "-<name>.room\": ids run from 00 without gaps");
            std::vector<uint8_t> bytes = ReadAllBytes(path);
            const std::string text(bytes.begin(), bytes.end());
            groups[size_t(t)].push_back(ParseRoomSource(text, file, t, kinds, weapons));
            files[size_t(t)].push_back(file);
            collisionLines[size_t(t)].push_back(CollisionsLine(text));
            texts[size_t(t)].push_back(text);
        }
    }
    CheckFixedRooms(folder, groups, files);
    CheckGeneratedGroups(folder, groups);
    // Every room must be playable from each of its doors with the player's own moves, what it holds for the
    // player within its touch, and what it sets in place able to do its work.
    const ReachMoves moves = ReachMoves::OfPlayer();
    for (int t = 0; t < TilesetCount; ++t)
        for (size_t id = 0; id < groups[size_t(t)].size(); ++id) {
            const RoomRecord& room = groups[size_t(t)][id];
            const std::string& file = files[size_t(t)][id];
            if (auto error = RoomReachError(room, t, file, moves)) throw std::runtime_error(*error);
            const auto errors = RoomTouchErrors(room, t, int(id), file, collisionLines[size_t(t)][id], moves);
            if (!errors.empty()) throw std::runtime_error(errors.front());
            const auto placed = RoomPlacementErrors(room, t, int(id), file, texts[size_t(t)][id], weapons, moves);
            if (!placed.empty()) throw std::runtime_error(placed.front());
        }
    return groups;
}

bool ShotPathsOf(const RoomRecord& room, const SpecialTileGroup& group, const SpecialTilePlacement& t,
                 const BulletEmitterCatalog& weapons, std::vector<ShotPath>& paths) {
    const bool wrapping = room.TextureId == WarpTileset || room.TextureId == WarpTilesetBis;
    const SpecialTileRecord& p = group.Properties;
    const Vector2 center =
        SpecialTileObjectCenter(t.Column, t.Row, Rectangle(-t.ObjectX, -t.ObjectY, p.ObjectWidth, p.ObjectHeight));
    std::vector<TurretShot> shots;
    if (!TurretShots(room, center, p, weapons, wrapping, shots)) return false;
    for (const TurretShot& shot : shots) {
        ShotPath path;
        path.Radius = shot.Path.Radius;
        path.Laser = shot.Laser;
        for (const BeamSegment& s : shot.Path.Segments) path.Runs.emplace_back(s.From, s.To);
        paths.push_back(std::move(path));
    }
    return true;
}

}  // namespace qv::tools
