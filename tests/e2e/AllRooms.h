// What the every-room run and each of its judges share: the rooms' sources, the run's counts and failures, the
// placed special tiles, and the room being played with the questions every judge asks of it (where the player's
// body fits, how a body covers the cells that stop it). Included by the run's one program only.
#pragma once

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "HeadlessRun.h"
#include "Rig.h"
#include "player/Player.h"
#include "rooms/ColliderGridMath.h"
#include "rooms/ColliderHelper.h"
#include "rooms/Room.h"
#include "rooms/SpecialTileObject.h"
#include "support/WrittenDevices.h"
#include "world/LevelPlayer.h"
#include "world/WorldManager.h"

namespace qv::allrooms {

inline constexpr int Second = test::StepsPerSecond;
inline constexpr float TileReach = 16;  // a shot that goes no farther than this never leaves its tile's cell
inline constexpr int TileWatch = 6 * Second;  // the fight is held at least this long for the tiles to fire (the
                                              // slowest, a laser, fires first 2 s in, then every 4 s)
inline constexpr int FightLimit = 120 * Second;  // a fight that has not ended by then never will
inline constexpr int FallLimit = 2 * Second;     // a player let fall stands by then
inline constexpr const char* Sizes[] = {"Small", "Medium", "Large", "Boss"};

inline constexpr const char* Folders[TilesetCount] = {"world1", "hub", "world2", "world3", "tutorial", "world4", "world5", "world6"};

// The player's keyboard and mouse, written by the run before each step.
inline test::WrittenDevices& Devices() {
    static test::WrittenDevices devices;  // made before the input manager that reads them, so they outlive it
    return devices;
}

// Steps as seconds, to a tenth.
inline std::string Seconds(int steps) {
    char text[24];
    std::snprintf(text, sizeof text, "%.1f", double(steps) / Second);
    return text;
}

inline std::string At(Vector2 p) {
    char text[48];
    std::snprintf(text, sizeof text, "(%.0f, %.0f)", p.X, p.Y);
    return text;
}

// A special tile as its room's source places it: its kind and its first tile.
struct DesignedTile {
    std::string Kind;  // "laser", "turret", "trap", "flippable-trap", "bell", "destructible"
    int Column = 0, Row = 0;
};

// The source files of a tileset's rooms, in id order, and the lines of each.
struct RoomSource {
    std::string File;  // "world1/09-corner.room"
    std::vector<std::string> Lines;
    std::vector<DesignedTile> Tiles;
    bool Chest = false;

    std::string KindAt(int column, int row) const {
        for (const DesignedTile& t : Tiles)
            if (t.Column == column && t.Row == row) return t.Kind;
        return {};
    }

    // The lines holding any of `texts`, as "file:line" or "file:line,line" (spawns of several waves may share a
    // place), or the file alone when none does.
    std::string Where(const std::vector<std::string>& texts) const {
        std::string lines;
        for (size_t i = 0; i < Lines.size(); ++i)
            if (std::any_of(texts.begin(), texts.end(), [&](const std::string& t) { return Lines[i].find(t) != std::string::npos; }))
                lines += (lines.empty() ? ":" : ",") + std::to_string(i + 1);
        return File + lines;
    }
    std::string Where(const std::string& text) const { return Where(std::vector<std::string>{text}); }
    std::string WhereCell(int column, int row) const {
        return Where("[" + std::to_string(column) + ", " + std::to_string(row) + "]");
    }
};

inline std::vector<RoomSource> ReadSources(int tileset) {
    // QV_ALLROOMS_SOURCE names another content folder, for a trial on a copy of the content built beside a copy of
    // this program.
    const char* other = std::getenv("QV_ALLROOMS_SOURCE");
    const std::filesystem::path content = other && *other ? std::filesystem::path(other) : std::filesystem::path(QV_SOURCE_DIR) / "content";
    const std::filesystem::path folder = content / "rooms" / Folders[tileset];
    std::vector<std::filesystem::path> paths;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().extension() == ".room") paths.push_back(entry.path());
    std::sort(paths.begin(), paths.end());
    std::vector<RoomSource> sources;
    for (const auto& path : paths) {
        RoomSource source;
        source.File = std::string(Folders[tileset]) + "/" + path.filename().string();
        std::ifstream in(path);
        std::string header;
        bool inHeader = true;
        for (std::string line; std::getline(in, line);) {
            source.Lines.push_back(line);
            if (line.rfind("== ", 0) == 0) inHeader = false;
            if (inHeader) header += line + "\n";
        }
        const nlohmann::json room = nlohmann::json::parse(header, nullptr, false);
        source.Chest = room.is_object() && room.contains("Chest");
        if (room.is_object() && room.contains("SpecialTiles") && room["SpecialTiles"].is_array())
            for (const auto& tile : room["SpecialTiles"])
                if (tile.contains("Kind") && tile.contains("At") && tile["At"].is_array() && tile["At"].size() == 2)
                    source.Tiles.push_back({tile["Kind"].get<std::string>(), tile["At"][0].get<int>(), tile["At"][1].get<int>()});
        sources.push_back(std::move(source));
    }
    return sources;
}

// What the run checked, and what failed.
struct Tally {
    int Rooms = 0, Fights = 0, FiringTiles = 0, Traps = 0, Fighters = 0, Blocks = 0, Characters = 0;
    std::vector<std::string> Failures;
    // For each kind of piece, how many the run judged and how many the rooms design.
    std::map<std::string, std::array<int, 2>> Judged;
    std::array<int64_t, 12> PhaseFrames{};  // steps spent in each phase of a room, for whoever weighs the run's cost
};

// One placed special-tile object: its first tile and its centre.
struct PlacedTile {
    int Column = 0, Row = 0;
    const SpecialTileProperties* Properties = nullptr;
    Vector2 Centre;
    Rectangle Box;       // pixels
    std::string Kind;    // as the source names it

    std::string Cell() const { return "[" + std::to_string(Column) + "," + std::to_string(Row) + "]"; }
};

// The room being played and what every judge asks of it.
class RoomRun {
public:
    RoomRun(int tileset, Tally& tally) : Tileset(tileset), Sources(ReadSources(tileset)), Counts(tally) {}

    const bool Trace = std::getenv("QV_TRAIL") != nullptr;
    const int Tileset;
    const std::vector<RoomSource> Sources;
    Tally& Counts;
    Room* Current = nullptr;  // the room being played
    int Id = -1;              // its catalog id

    const std::string& Here() const { return Sources[size_t(std::clamp(Id, 0, int(Sources.size()) - 1))].File; }
    const RoomSource& Source() const { return Sources[size_t(std::clamp(Id, 0, int(Sources.size()) - 1))]; }
    std::string WhereCell(const PlacedTile& t) const { return Source().WhereCell(t.Column, t.Row); }

    void Designed(const std::string& kind, int n = 1) { Counts.Judged[kind][1] += n; }
    void Judged(const std::string& kind, int n = 1) { Counts.Judged[kind][0] += n; }
    void Fail(const std::string& where, const std::string& what) {
        const std::string line = where + ": " + what;
        if (std::find(Counts.Failures.begin(), Counts.Failures.end(), line) == Counts.Failures.end())
            Counts.Failures.push_back(line);
    }

    static WorldManager& World() { return WorldManager::Instance(); }
    static LevelPlayer* Body() { return dynamic_cast<LevelPlayer*>(World().Player()); }

    bool Fits(Vector2 p) const {
        const RectangleCollider c = Body()->Model().Collider();
        return !ColliderHelper::CollideRectangle(p, c, Current->Collisions(), false) && p.X > 8 && p.X < 328 &&
               p.Y > 8 && p.Y < 232;
    }

    // Whether the player's body at `p` stands on something: a step down does not fit.
    bool Standing(Vector2 p) const {
        return ColliderHelper::CollideRectangle({p.X, p.Y + 1}, Body()->Model().Collider(), Current->Collisions(), false);
    }

    // A place for the player's body with its centre (the position the game tests tiles at) in the tile's cells,
    // one in the air first: standing still on a tile does not touch it.
    std::optional<Vector2> CentreFits(const PlacedTile& t) const {
        std::optional<Vector2> standing;
        for (float y = float(t.Box.Y) + 1; y < float(t.Box.Bottom()); y += 2)
            for (float x = float(t.Box.X) + 1; x < float(t.Box.Right()); x += 2)
                if (Fits({x, y})) {
                    if (!Standing({x, y})) return Vector2(x, y);
                    if (!standing) standing = Vector2(x, y);
                }
        return standing;
    }

    // How a body at `p` covers the cells that stop it, as the game's own placing tests it; empty when clear.
    std::string Blocked(Vector2 p, RectangleCollider body) const {
        const ColliderGrid& cells = Current->Collisions();
        if (!ColliderHelper::CollideRectangle(p, body, cells, false)) return {};
        int walls = 0, floors = 0, covered = 0;
        const float left = p.X + body.X, top = p.Y + body.Y;
        for (int row = int(std::floor(top / 8)); row < int(std::ceil((top + body.Height) / 8)); ++row)
            for (int col = int(std::floor(left / 8)); col < int(std::ceil((left + body.Width) / 8)); ++col) {
                ++covered;
                const ColliderType c = grid::OrWall(cells, col, row);
                walls += grid::IsWall(c);
                floors += grid::IsFloor(c);
            }
        return " with its body in " + std::to_string(walls) + " wall and " + std::to_string(floors) +
               " platform cells of " + std::to_string(covered);
    }

    // The player set down over a box, at `x`, in the lowest place over the box's bottom where its body fits; where
    // it was set, or (-1, -1) when it fits nowhere there.
    Vector2 DropOver(RectangleCollider box, float x) const {
        const RectangleCollider body = Body()->Model().Collider();
        for (float feet = box.Bottom(); feet >= box.Y - 16; feet -= 2) {
            const Vector2 p(x - body.X - body.Width / 2, feet - body.Y - body.Height);
            if (!Fits(p)) continue;
            Body()->InitRoom(p, *Current, DoorType::None);
            return p;
        }
        return Vector2(-1, -1);
    }
};

}  // namespace qv::allrooms
