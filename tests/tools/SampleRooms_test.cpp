// The sample rooms in content/rooms: the rooms and places other code counts on, and shapes a player can cross.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <random>
#include <set>

#include "platform/FileSystem.h"
#include "qvcontent/RoomStep.h"
#include "rooms/ColliderHelper.h"
#include "rooms/Room.h"
#include "tuning/GameSettings.h"

using namespace qv;
using namespace qv::tools;
namespace fs = std::filesystem;

namespace {

constexpr int World1 = 0, Hub = 1, Tutorial = 4;
constexpr int Worlds[] = {0, 2, 3, 5, 6, 7};
// Worlds whose rooms are their own, with the fighters their waves draw on (the first and last id of each group:
// small, medium, large).
struct OwnWorld {
    int Tileset;
    std::array<std::pair<int, int>, 3> Fighters;
};
constexpr OwnWorld OwnWorlds[] = {{2, {{{4, 7}, {3, 5}, {2, 2}}}}, {3, {{{8, 11}, {6, 8}, {3, 3}}}},
                                   {5, {{{12, 15}, {9, 11}, {4, 4}}}}, {6, {{{16, 19}, {12, 14}, {5, 5}}}},
                                   {7, {{{20, 23}, {15, 17}, {6, 6}}}}};

std::vector<SpecialTileSample> CompiledKinds() {
    std::vector<uint8_t> bytes = ReadAllBytes(fs::path(QV_CONTENT_DIR) / SpecialTileSamplesFile);
    return ReadSpecialTileSamples(bytes, SpecialTileSamplesFile, {INT32_MAX, INT32_MAX});
}

struct SampleRooms : ::testing::Test {
    // The cases only read the rooms: they share one reading of the sources, which took most of each case's time
    // (five seconds under the sanitizers).
    static const std::vector<SpecialTileSample>& Kinds() {
        static const std::vector<SpecialTileSample> compiled = CompiledKinds();
        return compiled;
    }
    static const RoomCatalogRecords& Groups() {
        static const RoomCatalogRecords read = LoadRoomSources(fs::path(QV_SOURCE_DIR) / "content" / "rooms", Kinds());
        return read;
    }
    const std::vector<SpecialTileSample>& kinds = Kinds();
    const RoomCatalogRecords& groups = Groups();

    int KindId(const std::string& name) const {
        for (const SpecialTileSample& k : kinds)
            if (k.Name == name) return k.Group.Properties.Id;
        ADD_FAILURE() << "no kind " << name;
        return -1;
    }
};

ColliderType Cell(const ColliderGrid& g, int column, int row) {
    if (row >= ColliderGridHeight) return ColliderType::Wall;
    if (row < 0) return ColliderType::Empty;
    return g[size_t(row * ColliderGridWidth + std::clamp(column, 0, ColliderGridWidth - 1))];
}
bool Solid(ColliderType c) { return c == ColliderType::Wall || c == ColliderType::SoftWall; }

// --- Can a player get from door to door? ------------------------------------------------------------------
// A coarse walk over the collider cells: the player is a body of 2 x 2 cells (10 x 12 pixels, rounded up) at
// its top-left cell; it walks, falls, drops through one-way floors, climbs walls and jumps up to 6 cells (a
// jump of about three tiles; a real jump reaches 8) and across up to 10, rising then crossing or the other way.

struct Spot {
    int Column, Row;
    auto operator<=>(const Spot&) const = default;
};

class Walker {
public:
    explicit Walker(ColliderGrid grid) : _g(grid) {}

    bool Free(Spot s) const {
        for (int r : {s.Row, s.Row + 1})
            for (int c : {s.Column, s.Column + 1})
                if (Solid(Cell(_g, c, r))) return false;
        return s.Column >= 0 && s.Column <= ColliderGridWidth - 2 && s.Row >= 0;
    }
    bool Supported(Spot s) const {
        return Cell(_g, s.Column, s.Row + 2) != ColliderType::Empty ||
               Cell(_g, s.Column + 1, s.Row + 2) != ColliderType::Empty;
    }
    bool OnOneWayFloor(Spot s) const {
        for (int c : {s.Column, s.Column + 1})
            if (Solid(Cell(_g, c, s.Row + 2))) return false;
        return Supported(s);
    }
    bool Clinging(Spot s) const {
        if (s.Column <= 0 || s.Column >= ColliderGridWidth - 2) return false;
        for (int r : {s.Row, s.Row + 1})
            if (Solid(Cell(_g, s.Column - 1, r)) || Solid(Cell(_g, s.Column + 2, r))) return true;
        return false;
    }
    std::optional<Spot> Fall(Spot s) const {
        while (s.Row < ColliderGridHeight - 2 && !Supported(s) && Free({s.Column, s.Row + 1})) ++s.Row;
        if (Supported(s)) return s;
        return std::nullopt;
    }
    // Every cell of the bodies between two spots, swept as a rectangle, is free of walls.
    bool Clear(int c0, int c1, int r0, int r1) const {
        for (int r = std::min(r0, r1); r <= std::max(r0, r1) + 1; ++r)
            for (int c = std::min(c0, c1); c <= std::max(c0, c1) + 1; ++c)
                if (Solid(Cell(_g, c, r))) return false;
        return true;
    }

    std::set<Spot> Reach(Spot start) const {
        std::set<Spot> seen{start};
        std::vector<Spot> todo{start};
        auto add = [&](std::optional<Spot> s) {
            if (s && seen.insert(*s).second) todo.push_back(*s);
        };
        while (!todo.empty()) {
            Spot s = todo.back();
            todo.pop_back();
            for (int dc : {-1, 1}) {
                Spot n{s.Column + dc, s.Row};
                if (Free(n)) add(Supported(n) ? n : Fall(n));
            }
            if (OnOneWayFloor(s)) {
                Spot below{s.Column, s.Row + 1};
                while (Free(below) && below.Row < ColliderGridHeight - 2 && (below.Row == s.Row + 1 || !Supported(below)))
                    ++below.Row;
                if (Free(below) && Supported(below)) add(below);
            }
            if (Clinging(s) && Free({s.Column, s.Row - 1})) add(Spot{s.Column, s.Row - 1});
            if (Supported(s) || Clinging(s)) Jumps(s, add);
        }
        return seen;
    }

    const ColliderGrid& Grid() const { return _g; }

private:
    template <class Add>
    void Jumps(Spot s, Add& add) const {
        for (int r = std::max(0, s.Row - 6); r <= s.Row; ++r)
            for (int c = std::max(0, s.Column - 10); c <= std::min(ColliderGridWidth - 2, s.Column + 10); ++c) {
                Spot t{c, r};
                if (t == s || !Free(t) || !(Supported(t) || Clinging(t))) continue;
                if ((Clear(s.Column, s.Column, r, s.Row) && Clear(s.Column, c, r, r)) ||
                    (Clear(s.Column, c, s.Row, s.Row) && Clear(c, c, r, s.Row)))
                    add(t);
            }
    }
    ColliderGrid _g;
};

struct DoorAt {
    DoorType Side;
    Point At;
};

std::vector<DoorAt> DoorsOf(const RoomRecord& r) {
    std::vector<DoorAt> doors;
    for (DoorAt d : {DoorAt{DoorType::North, r.NorthDoor}, {DoorType::South, r.SouthDoor}, {DoorType::East, r.EastDoor},
                     {DoorType::West, r.WestDoor}})
        if (d.At != Point::Zero()) doors.push_back(d);
    return doors;
}

// The grid with every door open, as it is once the room is cleared: an open south door keeps a one-way floor.
ColliderGrid Opened(const RoomRecord& r) {
    ColliderGrid g = r.Collisions;
    for (DoorAt d : DoorsOf(r))
        for (int i = 0; i < 6; ++i)
            for (int j : {0, 1}) {
                bool lying = d.Side == DoorType::North || d.Side == DoorType::South;
                int column = 2 * d.At.X + (lying ? i : j), row = 2 * d.At.Y + (lying ? j : i);
                g[size_t(row * ColliderGridWidth + column)] =
                    d.Side == DoorType::South && j == 0 ? ColliderType::Platform : ColliderType::Empty;
            }
    return g;
}

// Where a player coming through the door lands, and the spots from which it can leave through it.
std::optional<Spot> Entry(const Walker& w, DoorAt d) {
    int x = d.At.X, y = d.At.Y;
    switch (d.Side) {
        case DoorType::West: return w.Fall({2, 2 * y + 4});
        case DoorType::East: return w.Fall({ColliderGridWidth - 4, 2 * y + 4});
        case DoorType::North: return w.Fall({2 * x + 2, 2});
        default: return Spot{2 * x + 2, 2 * y - 2};
    }
}
bool CanLeave(const std::set<Spot>& reached, DoorAt d) {
    int x = d.At.X, y = d.At.Y;
    return std::any_of(reached.begin(), reached.end(), [&](Spot s) {
        switch (d.Side) {
            case DoorType::West: return s.Column == 2 && s.Row >= 2 * y && s.Row <= 2 * y + 4;
            case DoorType::East: return s.Column == ColliderGridWidth - 4 && s.Row >= 2 * y && s.Row <= 2 * y + 4;
            case DoorType::North: return s.Column >= 2 * x && s.Column <= 2 * x + 4 && s.Row <= 6;
            default: return s.Column >= 2 * x && s.Column <= 2 * x + 4 && s.Row == 2 * y - 2;
        }
    });
}

TEST_F(SampleRooms, EveryDoorLeadsToEveryOtherDoor) {
    for (int t = 0; t < TilesetCount; ++t)
        for (size_t id = 0; id < groups[size_t(t)].size(); ++id) {
            const RoomRecord& r = groups[size_t(t)][id];
            Walker w(Opened(r));
            for (DoorAt from : DoorsOf(r)) {
                std::optional<Spot> entry = Entry(w, from);
                ASSERT_TRUE(entry) << "tileset " << t << " room " << id << ": nothing to land on at door " << int(from.Side);
                // A side door opens onto the floor, not above it.
                if (from.Side == DoorType::West || from.Side == DoorType::East) {
                    EXPECT_EQ(entry->Row + 2, 2 * from.At.Y + 6) << "tileset " << t << " room " << id << " door " << int(from.Side);
                }
                std::set<Spot> reached = w.Reach(*entry);
                for (DoorAt to : DoorsOf(r))
                    EXPECT_TRUE(to.Side == from.Side || CanLeave(reached, to))
                        << "tileset " << t << " room " << id << ": door " << int(to.Side) << " out of reach of door "
                        << int(from.Side);
            }
        }
}

TEST_F(SampleRooms, EnemiesAppearOutsideWalls) {
    for (int t = 0; t < TilesetCount; ++t)
        for (size_t id = 0; id < groups[size_t(t)].size(); ++id) {
            const RoomRecord& r = groups[size_t(t)][id];
            for (const auto* list : {&r.BaseWaves, &r.Timed, &r.Reinforcements, &r.BossPhases})
                for (const SpawnSequence& s : *list)
                    EXPECT_FALSE(Solid(Cell(r.Collisions, int(s.Position.X) / 8, int(s.Position.Y) / 8)))
                        << "tileset " << t << " room " << id << " spawn at " << s.Position.X << ", " << s.Position.Y;
        }
}

// --- What other code counts on ------------------------------------------------------------------------------

TEST_F(SampleRooms, HubRoomZeroHangsABellAtEverySkillPlace) {
    fs::path empty = fs::temp_directory_path() / ("qv-samples-" + std::to_string(std::random_device{}()));
    fs::create_directories(empty);
    std::array<Point, 29> bells = GameSettings(empty).SkillBellPositions();
    fs::remove_all(empty);
    ASSERT_GE(groups[Hub].size(), 2u);
    const int bell = KindId("bell");
    for (Point p : bells) {
        bool hung = std::ranges::any_of(groups[Hub][0].SpecialTiles, [&](const SpecialTileGroup& g) {
            return g.Properties.Id == bell && std::ranges::any_of(g.Tiles, [&](const SpecialTilePlacement& tile) {
                       return tile.Column == p.X && tile.Row == p.Y;
                   });
        });
        EXPECT_TRUE(hung) << "no bell at " << p.X << ", " << p.Y;
    }
}

// A bell is drawn in front of the room's own pictures, so one hung over the skill stone (or any other drawn tile)
// hides it, and one over the stone's touch box rings whenever the player reaches for the stone.
TEST_F(SampleRooms, HubBellsHangClearOfTheRoomsPicturesAndTheSkillStone) {
    ASSERT_GE(groups[Hub].size(), 1u);
    const RoomRecord& hub = groups[Hub][0];
    const int bell = KindId("bell");
    constexpr int T = Room::TileSize;
    const RectangleCollider stone{Room::HubSkillStoneX, Room::HubSkillStoneY, Room::HubSkillStoneSize,
                                  Room::HubSkillStoneSize};
    int bellTiles = 0;
    for (const SpecialTileGroup& g : hub.SpecialTiles) {
        if (g.Properties.Id != bell) continue;
        for (const SpecialTilePlacement& tile : g.Tiles) {
            ++bellTiles;
            SCOPED_TRACE("bell tile " + std::to_string(tile.Column) + ", " + std::to_string(tile.Row));
            ASSERT_TRUE(tile.Column >= 0 && tile.Column < RoomTileColumns && tile.Row >= 0 && tile.Row < RoomTileRows);
            EXPECT_EQ(hub.Tiles[size_t(tile.Row * RoomTileColumns + tile.Column)], -1) << "drawn over a room tile";
            const RectangleCollider picture{float(tile.Column * T), float(tile.Row * T), float(T), float(T)};
            EXPECT_FALSE(picture.Intersects(stone)) << "over the skill stone's touch box";
        }
    }
    EXPECT_EQ(bellTiles, 29 * 2);
}

TEST_F(SampleRooms, WorldOneHoldsEveryKindOfRoom) {
    auto count = [&](RoomType type) {
        return std::ranges::count_if(groups[World1], [&](const RoomRecord& r) { return r.Type == type; });
    };
    EXPECT_GE(count(RoomType::Normal), 24);
    for (RoomType type : {RoomType::Spawn, RoomType::MiniBoss, RoomType::PreBoss, RoomType::Boss, RoomType::Upgrade,
                          RoomType::Shop, RoomType::Challenge, RoomType::Secret, RoomType::Sink})
        EXPECT_GE(count(type), 1) << "no room of type " << int(type);
}

TEST_F(SampleRooms, EverySpecialTileKindIsPlaced) {
    std::set<int> placed;
    for (const auto& group : groups)
        for (const RoomRecord& r : group)
            for (const SpecialTileGroup& g : r.SpecialTiles) placed.insert(g.Properties.Id);
    for (const SpecialTileSample& k : kinds) EXPECT_TRUE(placed.contains(k.Group.Properties.Id)) << k.Name;
}

// Normal rooms can be made harder or easier only with waves in those bands; a challenge draws two designed
// waves from each band; a mini-boss room is known by its first large enemy.
TEST_F(SampleRooms, WavesFillTheirBands) {
    for (int t : Worlds)
        for (size_t id = 0; id < groups[size_t(t)].size(); ++id) {
            const RoomRecord& r = groups[size_t(t)][id];
            SCOPED_TRACE("tileset " + std::to_string(t) + " room " + std::to_string(id));
            std::array<std::set<int>, 3> bands;
            for (const SpawnSequence& s : r.BaseWaves) bands[size_t(s.Wave / 3)].insert(s.Wave);
            size_t least = r.Type == RoomType::Normal ? 1 : r.Type == RoomType::Challenge ? 2 : 0;
            for (const auto& band : bands) EXPECT_GE(band.size(), least);
            bool large =
                std::ranges::any_of(r.BaseWaves, [](const SpawnSequence& s) { return s.Size == EnemySize::Large; });
            EXPECT_TRUE(large || r.Type != RoomType::MiniBoss);
            EXPECT_TRUE(!r.BossPhases.empty() || r.Type != RoomType::Boss);
        }
}

// A world with rooms of its own fills a level of twenty without showing a layout more than the door rules force,
// places every kind of room itself, shares no layout with another world, and fights with its own fighters.
TEST_F(SampleRooms, OwnWorldsHaveRoomsOfTheirOwn) {
    for (const OwnWorld& own : OwnWorlds) {
        SCOPED_TRACE("tileset " + std::to_string(own.Tileset));
        const auto& world = groups[size_t(own.Tileset)];
        auto count = [&](RoomType type) {
            return std::ranges::count_if(world, [&](const RoomRecord& r) { return r.Type == type; });
        };
        EXPECT_GE(count(RoomType::Normal), 24);
        for (RoomType type : {RoomType::Spawn, RoomType::MiniBoss, RoomType::PreBoss, RoomType::Boss,
                              RoomType::Upgrade, RoomType::Shop, RoomType::Challenge, RoomType::Secret, RoomType::Sink})
            EXPECT_GE(count(type), 1) << "no room of type " << int(type);
        for (size_t id = 0; id < world.size(); ++id) {
            const RoomRecord& r = world[id];
            for (int t = 0; t < TilesetCount; ++t)
                for (size_t other = 0; other < groups[size_t(t)].size(); ++other) {
                    if (t == own.Tileset && other == id) continue;
                    EXPECT_FALSE(groups[size_t(t)][other].Collisions == r.Collisions)
                        << "room " << id << " has the layout of tileset " << t << " room " << other;
                }
            for (const auto* list : {&r.BaseWaves, &r.Timed, &r.Reinforcements})
                for (const SpawnSequence& s : *list) {
                    ASSERT_LT(size_t(s.Size), own.Fighters.size()) << "room " << id;
                    auto [first, last] = own.Fighters[size_t(s.Size)];
                    EXPECT_TRUE(s.Id >= first && s.Id <= last)
                        << "room " << id << ": group " << int(s.Size) << " fighter " << s.Id << " is another world's";
                }
        }
    }
}

// The props that other code puts at fixed pixels stand on a floor there (cells are 8 pixels).
TEST_F(SampleRooms, FixedPropsStandOnFloors) {
    auto floorUnder = [](const RoomRecord& r, int column0, int column1, int row) {
        for (int c = column0; c <= column1; ++c) {
            if (Cell(r.Collisions, c, row) == ColliderType::Empty) return false;
            if (Cell(r.Collisions, c, row - 1) != ColliderType::Empty) return false;
        }
        return true;
    };
    // The merchant's picture is drawn at his height less 32 (at 192, 144 or 160 by tileset), 48 pixels tall, so
    // his soles are at that height plus 16, over the cells of his touch box (x 240 to 272).
    auto merchantSoleRow = [](int tileset) { return tileset == 5 ? 20 : tileset == 6 ? 22 : 26; };
    for (int t : Worlds)
        for (size_t id = 0; id < groups[size_t(t)].size(); ++id) {
            const RoomRecord& r = groups[size_t(t)][id];
            SCOPED_TRACE("tileset " + std::to_string(t) + " room " + std::to_string(id));
            switch (r.Type) {
                case RoomType::Upgrade: EXPECT_TRUE(floorUnder(r, 20, 22, 16)); break;  // altar touched at (166, 112)
                case RoomType::Shop: EXPECT_TRUE(floorUnder(r, 30, 33, merchantSoleRow(t))); break;
                case RoomType::Sink:  // touched standing at y 152 or 216
                    EXPECT_TRUE(floorUnder(r, 4, 5, 20));
                    EXPECT_TRUE(floorUnder(r, 20, 21, 28));
                    break;
                case RoomType::Challenge:
                    EXPECT_TRUE(floorUnder(r, 2 * r.ChestX, 2 * r.ChestX + 5, 2 * r.ChestY + 4));
                    break;
                default: break;
            }
        }
    const RoomRecord& spawn = groups[World1][0];
    ASSERT_EQ(spawn.Type, RoomType::Spawn);
    EXPECT_TRUE(floorUnder(spawn, 9, 13, 28));   // the small altar takes cells 9-13 of rows 25-27
    EXPECT_TRUE(floorUnder(spawn, 28, 31, 28));  // the help NPC at (224, 192)
    // Hub room 0: the floor line (the keeper and the terminal stand on it) and the skill stone's rock.
    const RoomRecord& hub = groups[Hub][0];
    EXPECT_EQ(ColliderHelper::GetFloorLevel(hub.Collisions), 208);
    EXPECT_TRUE(floorUnder(hub, 32, 41, 26));
    EXPECT_TRUE(floorUnder(hub, 9, 12, 23));
    // The keeper's soles rest on his step (the tiles' picture, eight pixels tall), and the step on the floor.
    constexpr int keeperLeft = Room::HubNPCPictureX / 8, keeperRight = (Room::HubNPCPictureX + 47) / 8, step = 8;
    EXPECT_TRUE(floorUnder(hub, keeperLeft, keeperRight, (Room::HubNPCPictureY + Room::NPCPictureHeight + step) / 8));
    // The greed encounter's keeper stands at x 152 to 184 with its feet at y 176; only a player standing there
    // (on the ground) can speak to it, and the room holds until someone does.
    ASSERT_GT(groups[7].size(), 29u);
    EXPECT_TRUE(floorUnder(groups[7][29], 19, 22, 22));
}

// Each world plays on layouts of its own: no room's walls and platforms are another world's, as they stand or
// mirrored.
TEST_F(SampleRooms, NoWorldPlaysAnotherWorldsLayouts) {
    auto mirrored = [](const ColliderGrid& grid) {
        ColliderGrid out{};
        for (int y = 0; y < ColliderGridHeight; ++y)
            for (int x = 0; x < ColliderGridWidth; ++x)
                out[size_t(y * ColliderGridWidth + x)] = grid[size_t(y * ColliderGridWidth + ColliderGridWidth - 1 - x)];
        return out;
    };
    std::map<ColliderGrid, std::pair<int, size_t>> owner;
    for (int t : Worlds)
        for (size_t id = 0; id < groups[size_t(t)].size(); ++id) {
            const ColliderGrid& grid = groups[size_t(t)][id].Collisions;
            for (const ColliderGrid& shape : {grid, mirrored(grid)}) {
                const auto [it, fresh] = owner.emplace(shape, std::pair{t, id});
                EXPECT_TRUE(fresh || it->second.first == t)
                    << "tileset " << t << " room " << id << " has the layout of tileset " << it->second.first
                    << " room " << it->second.second;
            }
        }
}

TEST_F(SampleRooms, TheTutorialIsComplete) {
    ASSERT_GE(groups[Tutorial].size(), 9u);
    EXPECT_EQ(groups[Tutorial][0].Type, RoomType::Spawn);  // the level starts in its spawn room
    EXPECT_EQ(groups[Tutorial][7].Type, RoomType::Upgrade);  // the altar lesson
}

}  // namespace
