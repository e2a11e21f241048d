// The level topology: what every generated level must be (over a thousand seeds per tileset and parameter
// set), the size rules, the levels that stall at the spawn, the last world's shop, the saved level rebuilt
// without a draw, the fixed hub and tutorial layouts, and one pinned grid per tileset that guards the order of
// the random draws.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <deque>
#include <filesystem>
#include <map>
#include <set>
#include <unistd.h>

#include "platform/FileSystem.h"
#include "state/SaveFixtures.h"
#include "state/StateFakes.h"
#include "world/CatalogContainer.h"
#include "world/MapGenerator.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

// Each generated-level test builds a Rig, which writes a catalog of growth chances to a temporary
// folder and loads a MapGenerator from it. The test then reseeds the rig's Randomizer and calls
// GenerateTopology, so a level depends on its seed, its arguments and the game state, not on the
// levels before it. The returned grid goes either to CheckLevel, which compares it with the doors
// the same generator still holds, or to Render, which turns it into text for comparison and for
// failure messages. Because those doors belong to the latest generation, a grid must be checked
// before the generator runs again. The saved-level test feeds a faked snapshot through the game
// state instead, and the fixed layouts are read as constants.
constexpr std::array<int, 6> GeneratedTilesets{0, 2, 3, 5, 6, 7};

// The parameters one, two and three count the doors a room opens onward, while the fields also
// count the door it was entered by, hence the shift by one. The three init chances for the spawn
// keep their defaults, so a test that needs other values sets them after this call.
MapCatalogRecord Record(float one, float two, float three, float avoid, float tunnel, float randomSpecial,
                        bool randomizeStack) {
    MapCatalogRecord r;
    r.TwoDoorsChance = one;
    r.ThreeDoorsChance = two;
    r.FourDoorsChance = three;
    r.ChanceToAvoidNeighbors = avoid;
    r.ChanceToTunnel = tunnel;
    r.ChanceToRandomSpecial = randomSpecial;
    r.RandomizeStack = randomizeStack;
    return r;
}

// A different growth per tileset: defaults, dead ends, strict corridors, no avoidance, long branches, a fixed stack.
MapCatalogRecords Varied() {
    // Indexes not assigned below keep the default record, so of the generated tilesets it is
    // tileset 0 that runs on the defaults.
    MapCatalogRecords records;
    records[2] = Record(0.5f, 0.25f, 0.1f, 0.5f, 0.3f, 0.2f, true);
    records[3] = Record(0.4f, 0.3f, 0.2f, 1.0f, 1.0f, 0.5f, false);
    records[5] = Record(0.2f, 0.2f, 0.2f, 0.0f, 0.0f, 1.0f, true);
    records[6] = Record(0.6f, 0.2f, 0.1f, 0.8f, 0.5f, 0.5f, true);
    records[6].TwoDoorsInitChance = 0.5f;
    records[6].ThreeDoorsInitChance = 0.3f;
    records[6].FourDoorsInitChance = 0.1f;
    records[7] = Record(1.0f / 3.0f, 1.0f / 3.0f, 1.0f / 3.0f, 0.5f, 0.5f, 0.5f, false);
    return records;
}

// The room catalog, game state and random source a generator uses, built as the game builds them.
class Rig {
public:
    // The order of the steps matters: the catalog file has to exist before Load reads it.
    // GameStates is built from the links that neighbours returns, so neighbours must be
    // constructed first.
    explicit Rig(const MapCatalogRecords& records, const GameStateLinks& links = {}) : states(neighbours.Plug(links)) {
        // The process id and the test name keep tests that run at the same time out of each
        // other's folders. Two rigs alive in one test get the same folder, and the second writes
        // its catalog over the first one's, so they should be given the same records.
        folder = fs::temp_directory_path() / ("qv-topology-" + std::to_string(getpid()) + "-" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(folder);
        // EXPECT is used because the ASSERT macros return from the function, which a constructor
        // does not allow.
        EXPECT_TRUE(WriteFileAtomic(folder / MapCatalogFileName, WriteMapCatalog(records)));
        rooms = std::make_unique<RoomCatalog>(folder);
        generator = std::make_unique<MapGenerator>(folder, random, states, *rooms);
        generator->Load();
    }
    ~Rig() { fs::remove_all(folder); }

    // Members are built in this order and destroyed in reverse. The generator is handed random,
    // states and rooms, so it stays last; moving neighbours below states would let the constructor
    // use it before it exists.
    fs::path folder;
    Randomizer random{1};
    test::IdleStateLinks neighbours;
    GameStates states;
    std::unique_ptr<RoomCatalog> rooms;
    std::unique_ptr<MapGenerator> generator;
};

// One character per kind keeps the rendered columns aligned. The pinned grids are written in these
// letters, so changing one means changing those strings too. A kind without a case prints as '!'
// and stands out in a grid.
char KindChar(RoomType kind) {
    switch (kind) {
        case RoomType::Normal: return 'o';
        case RoomType::Spawn: return 'S';
        case RoomType::MiniBoss: return 'm';
        case RoomType::Boss: return 'B';
        case RoomType::PreBoss: return 'P';
        case RoomType::Shop: return '$';
        case RoomType::Upgrade: return 'U';
        case RoomType::Hub: return 'H';
        case RoomType::Challenge: return 'C';
        case RoomType::Secret: return '?';
        case RoomType::Sink: return 'K';
        case RoomType::ShopWeapon: return 'W';
        case RoomType::ShopCursed: return 'X';
        case RoomType::Empty: return '.';
        default: return '!';
    }
}

// Rows are the outer loop, so the text reads like a map: y = 0 is the top line and x runs to the
// right. Each row ends in a newline, the last one included, which the expected strings must match.
std::string Render(const Grid<RoomType>& grid) {
    std::string text;
    for (int y = 0; y < grid.Height(); ++y) {
        for (int x = 0; x < grid.Width(); ++x) text += KindChar(grid.At(x, y));
        text += '\n';
    }
    return text;
}

// Grid offset of the neighbour behind each door. North is y - 1, because y grows downwards.
constexpr std::array<std::pair<DoorType, std::array<int, 2>>, 4> Sides{{
    {DoorType::West, {-1, 0}}, {DoorType::East, {1, 0}}, {DoorType::North, {0, -1}}, {DoorType::South, {0, 1}}}};

// A DoorType value is a set of bits, so one cell can hold several doors at once.
bool Has(DoorType set, DoorType door) { return (int32_t(set) & int32_t(door)) != 0; }
// Finds the side whose offset is the negated one: West is {-1, 0}, its negation {1, 0} belongs to
// East. A value that is not exactly one side, such as two doors combined, matches nothing and
// gives None.
DoorType Opposite(DoorType door) {
    for (const auto& [side, d] : Sides)
        for (const auto& [other, e] : Sides)
            if (d[0] == -e[0] && d[1] == -e[1] && side == door) return other;
    return DoorType::None;
}

// A room grown by the walk: every kind but the boss and the secret rooms, which are placed beside it later.
bool IsGrown(RoomType kind) { return kind != RoomType::Empty && kind != RoomType::Boss && kind != RoomType::Secret; }

// What must hold of every generated level; returns the first broken rule, or "".
struct Request {
    // The fields stand in the order of GenerateTopology's arguments, and the tests fill them by
    // position, as in {0, 40, 2, true, true}.
    int Tileset, Size, MiniBosses;
    bool Challenge, AltShop;
};

// Works in two passes. The first scans the cells for local rules and notes where the spawn,
// pre-boss and boss lie; the second walks the doors from the spawn and judges dead ends by
// distance. The later steps lean on the earlier returns, so the order of the checks matters. The
// generator passed in must be the one that made the grid, with no other generation in between.
std::string CheckLevel(const Grid<RoomType>& g, const MapGenerator& gen, const Request& q) {
    const int w = g.Width(), h = g.Height();
    // The bounds test comes first, so a neighbour outside the grid counts as not grown instead of
    // being read.
    auto grown = [&](int x, int y) { return g.Contains(x, y) && IsGrown(g.At(x, y)); };
    std::map<RoomType, int> count;
    int spawnX = -1, spawnY = -1, preX = -1, preY = -1, bossX = -1, bossY = -1, grownCount = 0;
    for (int x = 0; x < w; ++x) {
        for (int y = 0; y < h; ++y) {
            const RoomType k = g.At(x, y);
            ++count[k];
            if ((x == 0 || y == 0 || x == w - 1 || y == h - 1) && k != RoomType::Empty) return "a room on the outer ring";
            if (k == RoomType::Spawn) spawnX = x, spawnY = y;
            if (k == RoomType::PreBoss) preX = x, preY = y;
            if (k == RoomType::Boss) bossX = x, bossY = y;
            if (IsGrown(k)) ++grownCount;
            for (const auto& [door, d] : Sides) {
                const bool joined = Has(gen.Connections(x, y), door);
                // Equality is demanded in both directions: two grown rooms side by side must be
                // joined, and a door must lead to a grown room. Since both cells of a pair are
                // checked, this also proves that doors match from either side.
                if (IsGrown(k) && joined != grown(x + d[0], y + d[1])) return "adjacency and connections differ";
                if (!IsGrown(k) && joined) return "a door on a cell the walk did not grow";
            }
        }
    }
    if (count[RoomType::Spawn] != 1) return "not exactly one spawn";
    // Needs the spawn count checked just before: with no spawn the coordinates would still be -1.
    if (gen.Connections(spawnX, spawnY) == DoorType::None) return "the spawn opens no door";
    if (count[RoomType::PreBoss] != 1 || count[RoomType::Boss] != 1) return "not exactly one pre-boss and one boss";
    // North is one row up, so bossY is preY - 1. A boss below the pre-boss is rejected.
    if (!(bossY == preY && std::abs(bossX - preX) == 1) && !(bossX == preX && bossY == preY - 1))
        return "the boss is not east, west or north of the pre-boss";
    for (int x = 0; x < w; ++x)
        for (int y = 0; y < h; ++y)
            if (g.At(x, y) == RoomType::Secret && std::abs(x - bossX) + std::abs(y - bossY) == 1)
                return "a secret room next to the boss";
    // The extra shop room is added before the cap, and the floor is applied last. With a cap of 40
    // and a minimum of 4, size 40 plus the shop is 41 and falls back to 40, while size 2 with one
    // mini-boss is raised to 1 + 4 = 5.
    const int wanted = std::max(std::min(q.Size + (q.AltShop ? 1 : 0), MapGenerator::MaxLevelSize),
                                q.MiniBosses + MapGenerator::MinLevelSize);
    // This is only an upper bound, because a walk with avoidance or corridors can run dry before
    // it reaches the target. Tests whose growth cannot stall compare the exact count with
    // GrownRooms.
    if (grownCount > wanted) return "more rooms than the size allows";
    if (count[RoomType::Secret] != (q.AltShop ? 1 : 2)) return "the wrong number of secret rooms";
    if (!q.AltShop && count[RoomType::ShopWeapon] + count[RoomType::ShopCursed] != 0) return "an unasked alternative shop";
    if (!q.Challenge && count[RoomType::Challenge] != 0) return "an unasked challenge room";
    if (count[RoomType::Sink] != 0) return "a sink outside the post-game";
    if (count[RoomType::MiniBoss] > q.MiniBosses) return "too many mini-bosses";
    // This rule assumes a game state in which the merchant has not been met. A tileset 7 level
    // generated after SetHasFirstTalkedToMerchant would be reported here for its shop.
    if (q.Tileset == 7 && count[RoomType::Upgrade] + count[RoomType::Shop] != 0)
        return "an upgrade room or a shop in the last world before the merchant";

    // Every grown room is reached from the spawn through the walk's doors; distances by breadth first.
    std::vector<int> distance(size_t(w * h), -1);
    std::deque<std::pair<int, int>> open{{spawnX, spawnY}};
    distance[size_t(spawnX * h + spawnY)] = 0;
    while (!open.empty()) {
        auto [x, y] = open.front();
        open.pop_front();
        for (const auto& [door, d] : Sides) {
            const int nx = x + d[0], ny = y + d[1];
            // No bounds check is needed, because the first pass has already rejected a door that
            // does not lead to a grown cell. A cell gets its distance when it is queued, so it
            // enters the queue once and the first distance written is the shortest.
            if (Has(gen.Connections(x, y), door) && distance[size_t(nx * h + ny)] < 0) {
                distance[size_t(nx * h + ny)] = distance[size_t(x * h + y)] + 1;
                open.emplace_back(nx, ny);
            }
        }
    }
    // The starting values make the later comparisons pass when nothing is found: without a
    // mini-boss no distance exceeds 1 << 30, and without a plain dead end -1 exceeds nothing.
    int deadEnds = 0, farthestDeadEnd = -1, farthestPlainDeadEnd = -1, nearestMiniBoss = 1 << 30;
    for (int x = 0; x < w; ++x) {
        for (int y = 0; y < h; ++y) {
            if (!grown(x, y)) continue;
            const int d = distance[size_t(x * h + y)];
            if (d < 0) return "a room the spawn does not reach";
            int neighbours = 0;
            for (const auto& side : Sides) neighbours += grown(x + side.second[0], y + side.second[1]);
            // A dead end has at most one grown neighbour and lies two or more steps from the
            // spawn. The boss and secret rooms are not counted as neighbours, so a pre-boss stays
            // a dead end after they are placed: in the pinned grid of tileset 2 it has a secret
            // room to the west and the boss to the east, yet only the room below it counts.
            if (g.At(x, y) != RoomType::Spawn && neighbours <= 1 && d >= 2) {
                ++deadEnds;
                farthestDeadEnd = std::max(farthestDeadEnd, d);
                if (g.At(x, y) == RoomType::Normal) farthestPlainDeadEnd = std::max(farthestPlainDeadEnd, d);
            }
            if (g.At(x, y) == RoomType::MiniBoss) nearestMiniBoss = std::min(nearestMiniBoss, d);
        }
    }
    // Distances are compared rather than cells, so with several equally far dead ends any of them
    // may hold the pre-boss. With no dead end, or more than 30, the rule is not applied.
    if (deadEnds > 0 && deadEnds <= 30 && distance[size_t(preX * h + preY)] != farthestDeadEnd)
        return "the pre-boss is not the farthest dead end";
    // With a dead end for each of them, the mini-bosses take the farthest ones left after the pre-boss.
    if (deadEnds > q.MiniBosses && deadEnds <= 30 && farthestPlainDeadEnd > nearestMiniBoss)
        return "a plain dead end farther than a mini-boss";
    return "";
}

TEST(LevelTopology, EveryLevelOfAThousandSeedsKeepsTheRules) {
    for (const MapCatalogRecords& records : {MapCatalogRecords{}, Varied()}) {
        Rig rig(records);
        for (int tileset : GeneratedTilesets) {
            for (int seed = 1; seed <= 1000; ++seed) {
                // The seed also picks the request: sizes run from 5 to 40, mini-bosses from 0 to
                // 2, a challenge room on even seeds and the alternative shop on multiples of four.
                // Seed 36, for example, asks for size 5, no mini-bosses, a challenge room and the
                // alternative shop.
                const Request q{tileset, 5 + seed % 36, seed % 3, seed % 2 == 0, seed % 4 == 0};
                rig.random.Reseed(seed);
                const Grid<RoomType> g =
                    rig.generator->GenerateTopology(q.Tileset, q.Size, q.MiniBosses, q.Challenge, q.AltShop);
                const std::string broken = CheckLevel(g, *rig.generator, q);
                if (!broken.empty()) {
                    // The message names the tileset, seed and size, from which the rest of the
                    // request follows. The test then stops, so the output shows one broken grid
                    // instead of thousands.
                    ADD_FAILURE() << broken << ": tileset " << tileset << ", seed " << seed << ", size " << q.Size
                                  << "\n" << Render(g);
                    return;
                }
            }
        }
    }
}

// The boss and the secret rooms are left out, so the result can be compared directly with the
// target size.
int GrownRooms(const Grid<RoomType>& g) {
    int n = 0;
    for (int x = 0; x < g.Width(); ++x)
        for (int y = 0; y < g.Height(); ++y) n += IsGrown(g.At(x, y));
    return n;
}

// Without avoidance or corridors the walk never runs dry, so the level has exactly the target size.
TEST(LevelTopology, TheTargetSizeIsClampedAndTheAlternativeShopAddsARoom) {
    MapCatalogRecords records;
    for (auto& r : records) r = Record(1.0f / 3.0f, 1.0f / 3.0f, 1.0f / 3.0f, 0.0f, 0.0f, 0.5f, true);
    Rig rig(records);
    // The cases sit on the edges of the rule: 39 plus the shop just reaches 40, 40 plus the shop
    // is cut back to it, and 38 with three mini-bosses is left alone because the floor is only 3 +
    // 4 = 7.
    struct Case {
        int Size, MiniBosses;
        bool AltShop;
        int Expected;
    } cases[] = {{50, 0, false, 40}, {39, 0, true, 40}, {40, 0, true, 40}, {2, 1, false, 5},
                 {10, 0, false, 10}, {10, 0, true, 11}, {0, 0, false, 4}, {38, 3, false, 38}};
    for (const Case& c : cases) {
        for (int seed = 1; seed <= 50; ++seed) {
            rig.random.Reseed(seed);
            const Grid<RoomType> g = rig.generator->GenerateTopology(0, c.Size, c.MiniBosses, false, c.AltShop);
            ASSERT_EQ(GrownRooms(g), c.Expected) << "size " << c.Size << ", seed " << seed << "\n" << Render(g);
        }
    }
}

// Every grown room opens three doors and the stack is never shuffled: the widest growth the stack must hold.
TEST(LevelTopology, TheWidestGrowthStaysWithinTheStack) {
    MapCatalogRecords records;
    for (auto& r : records) {
        r = Record(0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.5f, false);
        // The spawn has its own chances, which Record leaves at their defaults, so they are set
        // here to make it open all four doors as well.
        r.TwoDoorsInitChance = r.ThreeDoorsInitChance = 0.0f;
        r.FourDoorsInitChance = 1.0f;
    }
    Rig rig(records);
    for (int seed = 1; seed <= 200; ++seed) {
        rig.random.Reseed(seed);
        // Size 40 is already the cap, so the alternative shop does not raise the target and the
        // expected count stays 40.
        const Grid<RoomType> g = rig.generator->GenerateTopology(0, 40, 2, true, true);
        EXPECT_EQ(GrownRooms(g), 40) << "seed " << seed;
        EXPECT_EQ(CheckLevel(g, *rig.generator, {0, 40, 2, true, true}), "") << "seed " << seed << "\n" << Render(g);
    }
}

// The spawn opens all four doors and the level is full after three of them: no room lies two steps away.
TEST(LevelTopology, AGrowthStalledAtTheSpawnPutsThePreBossBesideIt) {
    MapCatalogRecords records;
    for (auto& r : records) {
        r.TwoDoorsInitChance = r.ThreeDoorsInitChance = 0.0f;
        r.FourDoorsInitChance = 1.0f;
    }
    Rig rig(records);
    std::set<std::pair<int, int>> preBossSides;
    for (int seed = 1; seed <= 100; ++seed) {
        rig.random.Reseed(seed);
        // Size 4 without mini-bosses is the smallest target: the spawn and three neighbours.
        // CheckLevel finds no dead end at two steps here and skips its farthest-dead-end rule,
        // which is why the test measures the pre-boss's distance itself.
        const Grid<RoomType> g = rig.generator->GenerateTopology(2, 4, 0, false, false);
        int sx = 0, sy = 0, px = 0, py = 0;
        for (int x = 0; x < g.Width(); ++x)
            for (int y = 0; y < g.Height(); ++y) {
                if (g.At(x, y) == RoomType::Spawn) sx = x, sy = y;
                if (g.At(x, y) == RoomType::PreBoss) px = x, py = y;
            }
        ASSERT_EQ(std::abs(px - sx) + std::abs(py - sy), 1) << "seed " << seed << "\n" << Render(g);
        // Collects the offset from spawn to pre-boss, so the final check can tell a random choice
        // from a fixed side.
        preBossSides.insert({px - sx, py - sy});
        EXPECT_EQ(CheckLevel(g, *rig.generator, {2, 4, 0, false, false}), "") << "seed " << seed << "\n" << Render(g);
    }
    EXPECT_GT(preBossSides.size(), 1u) << "the spawn neighbour is drawn at random";
}

TEST(LevelTopology, TheLastWorldHasAShopOnlyOnceTheMerchantWasMet) {
    Rig rig{MapCatalogRecords{}};
    // Returns the shop cells summed over fifty levels. It replays the same seeds on each call, so
    // the merchant flag set between the two calls is the only thing that differs. Upgrade rooms
    // must be absent both times.
    auto shops = [&] {
        int found = 0;
        for (int seed = 1; seed <= 50; ++seed) {
            rig.random.Reseed(seed);
            const Grid<RoomType> g = rig.generator->GenerateTopology(7, 15, 1, false, false);
            for (int x = 0; x < g.Width(); ++x)
                for (int y = 0; y < g.Height(); ++y) {
                    found += g.At(x, y) == RoomType::Shop;
                    EXPECT_NE(g.At(x, y), RoomType::Upgrade) << "seed " << seed;
                }
        }
        return found;
    };
    EXPECT_EQ(shops(), 0);
    rig.states.SetHasFirstTalkedToMerchant();
    EXPECT_EQ(shops(), 50);
}

TEST(LevelTopology, TheSameSeedGivesTheSameLevel) {
    // Both rigs use the same folder, which works because they write the same records.
    Rig first(Varied()), second(Varied());
    for (int seed : {3, 77, 1234}) {
        first.random.Reseed(seed);
        second.random.Reseed(seed);
        // A generation left behind by another level must not show through.
        second.generator->GenerateTopology(6, 40, 2, true, true);
        // The generation above used up draws, so the source has to be set back to the seed before
        // the levels are compared.
        second.random.Reseed(seed);
        EXPECT_EQ(Render(first.generator->GenerateTopology(3, 20, 1, true, false)),
                  Render(second.generator->GenerateTopology(3, 20, 1, true, false)));
    }
}

// Valid tilesets are 0 to 7, and the test tries the value just past each end.
TEST(LevelTopology, ATilesetOutsideTheEightIsAnIndexError) {
    Rig rig{MapCatalogRecords{}};
    EXPECT_THROW(rig.generator->GenerateTopology(8, 10, 1, false, false), std::out_of_range);
    EXPECT_THROW(rig.generator->GenerateTopology(-1, 10, 1, false, false), std::out_of_range);
}

// A saved room reduced to its template id and its shop kind; the other answers are fixed and
// describe a cleared room with no chest, computer or drops. Its Type comes from Shop alone, so the
// template 0 room is saved as Normal although it has to come back as the spawn. The test can
// therefore tell whether the kind is taken from the catalog.
struct SavedRoom : ISnapshotRoom {
    int32_t RoomId = 0;
    ShopType Shop = ShopType::Normal;
    int32_t Id() const override { return RoomId; }
    RoomType Type() const override { return Shop == ShopType::Normal ? RoomType::Normal : RoomType::Shop; }
    ShopType GetShopType() const override { return Shop; }
    RoomDifficulty Difficulty() const override { return RoomDifficulty::Normal; }
    bool IsRoomCleared() const override { return true; }
    bool IsUpgradeIdle() const override { return true; }
    bool HasActivableChest() const override { return false; }
    int32_t ComputerX() const override { return -1; }
    int32_t ComputerY() const override { return -1; }
    bool HasComputer() const override { return false; }
    int32_t StelaX() const override { return -1; }
    int32_t StelaY() const override { return -1; }
    std::optional<size_t> DropSlots() const override { return std::nullopt; }
    std::optional<SnapshotDrop> Drop(size_t) const override { return std::nullopt; }
};

// Three rooms across, two down; the cells hold catalog ids, -1 for none.
struct SavedLevel : ISnapshotLevel {
    // Indexed by x first, then y, so each inner array is a column. Room returns a pointer into
    // this array, or null for an empty cell, so the level must outlive whoever reads it.
    std::array<std::array<std::optional<SavedRoom>, 2>, 3> Rooms;
    int Width() const override { return 3; }
    int Height() const override { return 2; }
    const ISnapshotRoom* Room(int x, int y) const override {
        return Rooms[size_t(x)][size_t(y)] ? &*Rooms[size_t(x)][size_t(y)] : nullptr;
    }
    MapRoomState MapState(int, int) const override { return MapRoomState::Visited; }
    Vector2 LastPlayerPosition() const override { return {40, 200}; }
    int CurrentRoomX() const override { return 0; }
    int CurrentRoomY() const override { return 0; }
};

// Level is borrowed, not owned, and stays null until the test points it at its own saved level.
struct SavedLevelWorld : test::FakeWorld {
    const ISnapshotLevel* Level = nullptr;
    const ISnapshotLevel* SnapshotLevel() const override { return Level; }
};

SavedRoom Saved(int32_t id, ShopType shop = ShopType::Normal) {
    SavedRoom room;
    room.RoomId = id;
    room.Shop = shop;
    return room;
}

// A run saved on leaving a level comes back as the kinds of its saved templates: shops by their saved places,
// the last world's greed room as a shop, an id the catalog lacks as no room; and not one random draw.
TEST(LevelTopology, ASavedLevelComesBackFromItsTemplatesWithoutADraw) {
    test::StateRig state;
    SavedLevelWorld world;
    test::TempSaveFolder saves;
    // The links are replaced so that the world and the save folder are this test's own, while the
    // rest are still the fakes inside state. This must happen before the run is stored and saved.
    state->SetLinks(GameStateLinks{&world, &state.Interface, &state.Sound, &state.Preferences, &state.Achievements,
                                   &state.Catalogs, &state.Rules, &state.Random, [&] { return saves.Path; }});
    state.GoToTileset(2);
    state.Preferences.SetReplayIntro(ReplayIntroType::Never);
    SavedLevel level;
    // Each line is one column, top cell first. Template 6 is thus below template 0, and template
    // 40 is at the top of the third column.
    level.Rooms[0] = {Saved(0), Saved(6, ShopType::Weapon)};
    level.Rooms[1] = {Saved(5, ShopType::Cursed), Saved(GameSettings::GreedBossRoomId)};
    level.Rooms[2] = {Saved(40), Saved(7)};
    world.Level = &level;
    // The run is captured from the world's snapshot level first, since SaveStates can only write
    // what has been stored. The level must already be set on the world.
    state->StoreRunState();
    state->SaveStates(true, false);
    ASSERT_TRUE(state->HasRunState());

    RoomCatalogRecords groups;
    for (size_t t : {size_t(0), size_t(7)}) {
        // Thirty records give ids 0 to 29, so the saved id 40 has no template. Only groups 0 and 7
        // are filled, matching the two tilesets generated below.
        groups[t].resize(30);
        groups[t][0].Type = RoomType::Spawn;
        for (size_t id : {5, 6, 7}) groups[t][id].Type = RoomType::Shop;
        groups[t][29].Type = RoomType::Boss;
    }
    Rig rig{MapCatalogRecords{}, GameStateLinks{}};
    ASSERT_TRUE(WriteFileAtomic(rig.folder / "RoomCatalog", WriteRoomCatalog(groups)));
    // The rig built its room catalog before this file was written, so it has to be loaded again.
    rig.rooms->Load();
    // The rig's own generator is tied to the rig's game state, which holds no saved run. This one
    // reads the state saved above but shares the rig's random source, so its draws can be
    // detected.
    MapGenerator generator(rig.folder, rig.random, *state, *rig.rooms);
    rig.random.Reseed(99);
    // The 3 x 2 level comes back inside a ring of empty cells. Template 5, saved as Cursed, gives
    // X; template 6, saved as Weapon, gives W; template 7, saved without a special kind, stays a
    // plain shop; and id 40 leaves a gap. The size, mini-bosses and other options in the call have
    // no effect.
    EXPECT_EQ(Render(generator.GenerateTopology(7, 20, 2, true, true)), ".....\n"
                                                                         ".SX..\n"
                                                                         ".W$$.\n"
                                                                         ".....\n");
    // The same save in tileset 0: the greed room now keeps the boss kind its template has in the
    // catalog, since only the last world turns it into a shop.
    EXPECT_EQ(Render(generator.GenerateTopology(0, 20, 2, true, true)), ".....\n"
                                                                         ".SX..\n"
                                                                         ".WB$.\n"
                                                                         ".....\n");
    // A fresh source with the same seed serves as the reference. Had either generation drawn a
    // number, the two would be at different places in the sequence.
    Randomizer untouched(99);
    EXPECT_EQ(rig.random.Next(), untouched.Next());
}

// One level per tileset from a fixed seed, pinned: any change to the order or the conditions of the random
// draws moves rooms. Regenerate only for a deliberate change of the generator.
TEST(LevelTopology, GoldenGridsPinTheDrawOrder) {
    // The keys are tilesets. The request below has size 14 plus the alternative shop, so the
    // target is 15 rooms, not counting the boss and the secret room. In the grid of tileset 0 the
    // rows hold 1 + 1 + 5 + 3 + 3 + 2 = 15.
    const std::map<int, std::string> golden = {
        {0,
         ".......\n"
         "..U....\n"
         ".?o....\n"
         ".oSoom.\n"
         ".XooB..\n"
         "..o$P..\n"
         "..oC...\n"
         ".......\n"},
        {2,
         "........\n"
         "...$?PB.\n"
         ".mooCX..\n"
         "...o....\n"
         "..oSooU.\n"
         "...oo...\n"
         "........\n"},
        {3,
         "................\n"
         ".BP$WUCoooooooS.\n"
         ".............?o.\n"
         "..............m.\n"
         "................\n"},
        {5,
         ".......\n"
         "....o..\n"
         "...oSo.\n"
         "..oXo..\n"
         ".$Uo?..\n"
         ".oCom..\n"
         "...PB..\n"
         ".......\n"},
        {6,
         "........\n"
         "...o....\n"
         ".$oSooU.\n"
         "...ooo?.\n"
         "...WBom.\n"
         "....PC..\n"
         "........\n"},
        {7,
         "...........\n"
         ".oS........\n"
         "..ooo......\n"
         "...oCooooW.\n"
         "...$..?mBP.\n"
         "...........\n"},
    };
    Rig rig(Varied());
    // Without this flag the tileset 7 level would have no shop, and its pinned grid contains one.
    rig.states.SetHasFirstTalkedToMerchant();
    for (const auto& [tileset, expected] : golden) {
        // Reseeding for each tileset keeps the grids independent, so a change in one tileset's
        // growth does not shift the others.
        rig.random.Reseed(20240611);
        const std::string actual = Render(rig.generator->GenerateTopology(tileset, 14, 1, true, true));
        EXPECT_EQ(actual, expected) << "tileset " << tileset << ":\n" << actual;
    }
}

TEST(FixedLayouts, TheHubIsTwoRoomsOneAboveTheOther) {
    ASSERT_EQ(MapGenerator::HubLayout.size(), 2u);
    for (size_t i = 0; i < MapGenerator::HubLayout.size(); ++i) {
        const FixedLayoutRoom& room = MapGenerator::HubLayout[i];
        EXPECT_EQ(room.X, 0);
        EXPECT_EQ(room.Y, int(i));
        EXPECT_EQ(room.TemplateId, int(i));
        // The two rooms touch, yet the layout gives neither a door, unlike the tutorial layout
        // below.
        EXPECT_EQ(room.Doors, DoorType::None);
    }
    EXPECT_EQ(MapGenerator::HubWidth, 1);
    EXPECT_EQ(MapGenerator::HubHeight, 2);
}

// Nine rooms on a 4 x 4 grid, each door matched by the neighbour's door back, one path from (0, 3) to (1, 0)
// visiting the templates in id order.
TEST(FixedLayouts, TheTutorialIsOneWindingPathOfNineRooms) {
    const auto& layout = MapGenerator::TutorialLayout;
    std::map<std::pair<int, int>, const FixedLayoutRoom*> cells;
    for (const FixedLayoutRoom& room : layout) {
        ASSERT_TRUE(room.X >= 0 && room.X < MapGenerator::TutorialWidth && room.Y >= 0 &&
                    room.Y < MapGenerator::TutorialHeight);
        // emplace does not overwrite an occupied cell; it reports false, and that exposes a
        // duplicate position.
        EXPECT_TRUE(cells.emplace(std::pair(room.X, room.Y), &room).second) << "two rooms on one cell";
    }
    EXPECT_EQ(cells.size(), 9u);
    EXPECT_EQ(16 - int(cells.size()), 7) << "seven empty cells";
    for (const FixedLayoutRoom& room : layout) {
        for (const auto& [door, d] : Sides) {
            auto other = cells.find({room.X + d[0], room.Y + d[1]});
            // False when the neighbouring cell is empty or off the grid, or when the room there
            // has no door back. Only doors that exist are tested, so two adjacent rooms with no
            // door between them are accepted.
            const bool leads = other != cells.end() && Has(other->second->Doors, Opposite(door));
            if (Has(room.Doors, door)) {
                EXPECT_TRUE(leads) << "template " << room.TemplateId << " door " << int(door);
            }
        }
    }
    EXPECT_EQ(layout.front().X, 0);
    EXPECT_EQ(layout.front().Y, 3);
    EXPECT_EQ(layout.back().X, 1);
    EXPECT_EQ(layout.back().Y, 0);
    for (size_t i = 0; i < layout.size(); ++i) {
        EXPECT_EQ(layout[i].TemplateId, int(i));
        if (i > 0) {
            // Horizontal and vertical steps add up to 1 only when consecutive templates share a
            // side, so a diagonal step or a jump fails.
            EXPECT_EQ(std::abs(layout[i].X - layout[i - 1].X) + std::abs(layout[i].Y - layout[i - 1].Y), 1);
        }
        const int doors = std::popcount(uint32_t(layout[i].Doors));
        // The conditional binds more loosely than ||, so the first and last rooms expect one door
        // and the rooms between them expect two, one in and one out. An extra door would make a
        // branch or a loop.
        EXPECT_EQ(doors, i == 0 || i == layout.size() - 1 ? 1 : 2) << "template " << i;
    }
}

}  // namespace
}  // namespace qv
