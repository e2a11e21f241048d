// The level generator: per tileset the growth parameters of "Content/MapCatalog", and the work grids,
// stack and candidate lists of one generation, all allocated once and reused.
//
// GenerateTopology grows a connected cluster of rooms from a spawn in the middle of an 80 x 80 work grid by a
// randomized depth-first walk, places the special rooms and returns the grid of room kinds cropped to the
// level with a ring of Empty around it. Every draw comes from the one random source, in a fixed order: a
// seed and a tileset give one level, and the saved run and the golden grids depend on that order.
//
// Written only by the loading tasks, one at a time (the initial one loads the catalog, the level-loading one
// generates), so there is no lock; a generation must never start while another runs.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <vector>

#include "app/Randomizer.h"
#include "rooms/DoorTypes.h"
#include "state/GameStates.h"
#include "state/NeighbourTypes.h"
#include "state/RunState.h"
#include "world/MapCatalog.h"
#include "world/RoomCatalog.h"

namespace qv {

// A cell of the work grid, with a scratch integer: the distance from the spawn, or a neighbour count.
struct RoomCoord {
    int32_t X = 0;
    int32_t Y = 0;
    int32_t Distance = 0;

    constexpr RoomCoord() = default;
    constexpr RoomCoord(int32_t x, int32_t y) : X(x), Y(y) {}
    constexpr RoomCoord(int32_t x, int32_t y, int32_t distance) : X(x), Y(y), Distance(distance) {}
};

// A room of a fixed layout: its cell, its template id in the tileset's group and the doors it needs.
struct FixedLayoutRoom {
    int32_t X, Y, TemplateId;
    DoorType Doors;
};

class MapGenerator {
public:
    static constexpr const char* FileName = MapCatalogFileName;
    static constexpr int MaxLevelSize = 40;
    static constexpr int MinLevelSize = 4;
    static constexpr int GridSize = 80;  // the work grid's columns and rows; growth starts at the middle
    static constexpr int LastTileset = 7;  // no upgrade room; the shop waits for the merchant

    // The hub: two rooms, one above the other, without doors between them.
    static constexpr int HubWidth = 1, HubHeight = 2;
    static constexpr std::array<FixedLayoutRoom, 2> HubLayout{{{0, 0, 0, DoorType::None}, {0, 1, 1, DoorType::None}}};
    // The tutorial: one winding path of nine rooms from (0, 3) to (1, 0) on a 4 x 4 grid.
    static constexpr int TutorialWidth = 4, TutorialHeight = 4;
    static constexpr std::array<FixedLayoutRoom, 9> TutorialLayout{{
        {0, 3, 0, DoorType::East},
        {1, 3, 1, DoorType(int32_t(DoorType::West) | int32_t(DoorType::East))},
        {2, 3, 2, DoorType(int32_t(DoorType::West) | int32_t(DoorType::North))},
        {2, 2, 3, DoorType(int32_t(DoorType::East) | int32_t(DoorType::South))},
        {3, 2, 4, DoorType(int32_t(DoorType::West) | int32_t(DoorType::North))},
        {3, 1, 5, DoorType(int32_t(DoorType::North) | int32_t(DoorType::South))},
        {3, 0, 6, DoorType(int32_t(DoorType::West) | int32_t(DoorType::South))},
        {2, 0, 7, DoorType(int32_t(DoorType::West) | int32_t(DoorType::East))},
        {1, 0, 8, DoorType::East},
    }};

    // The game's, over "Content" beside the executable, the game's random source, state and room catalog.
    static MapGenerator& Instance();

    MapGenerator(std::filesystem::path contentRoot, Randomizer& random, GameStates& states, const RoomCatalog& rooms);
    MapGenerator(const MapGenerator&) = delete;
    MapGenerator& operator=(const MapGenerator&) = delete;

    // Reads "<content root>/MapCatalog" whole. An absent or unreadable file throws the file system's error, a
    // damaged one a CatalogError naming it; either way the parameters stay as they were.
    void Load();
    // The eight records from the reader's position (defaults for those past the end of the data).
    void Load(BinaryReader& reader);

    // The grid of room kinds of a level, [x, y], Empty where there is no room and on the outer ring. `size` is
    // the number of rooms the walk grows (spawn included; boss and secret rooms come on top). When the game
    // state holds a run to resume, the saved level's kinds instead, without a draw. Throws std::out_of_range
    // for a tileset outside 0 to 7.
    Grid<RoomType> GenerateTopology(int tileset, int size, int miniBossCount, bool challengeRoom, bool altShop);

    // The doors the growth joined cell (x, y) of the last generated grid by, None outside it. Boss and secret
    // rooms have none here: the level assembly gives them theirs from their neighbours' kinds. Meaningless after
    // a saved level was rebuilt, which leaves the work state alone.
    DoorType Connections(int x, int y) const;

    MapCatalogRecord Parameters(int tileset) const;  // throws std::out_of_range outside 0 to 7

    // The playable level of a tileset: a live copy of a fitting template in every room cell, null elsewhere.
    // The hub and the tutorial have fixed layouts; every other tileset grows a topology (GenerateTopology) and
    // fits templates to the doors its neighbours call for, then spreads a terminal, a stela and harder and
    // easier rooms (none of these when a saved run is resumed: its templates and choices are rebuilt instead).
    // Records each mini-boss it places in the game state. Throws a CatalogError naming the tileset when the
    // room catalog has no template for a cell (the content build guarantees one).
    Grid<std::unique_ptr<Room>> GenerateLevel(int tileset, int size, int miniBossCount);

    // What decides whether a template's designed enemies can be played: the game's generator asks the enemy
    // catalog; without one, only a template's own mark keeps it out of levels.
    void SetEnemyTemplates(const IEnemyTemplates* enemies) { _enemies = enemies; }

private:
    static constexpr int _maxIterations = 40;
    static constexpr int _maxDeadEnds = 30;
    static constexpr int _maxBossRooms = 40;
    static constexpr int _maxBackupRooms = 40;
    static constexpr int _maxSecretRooms = 40;
    static constexpr int _spawnX = GridSize / 2, _spawnY = GridSize / 2;
    static constexpr int32_t _unreached = 2147483647;

    template <class T> using WorkGrid = std::array<std::array<T, GridSize>, GridSize>;  // [x][y]

    void SetParameters(const MapCatalogRecords& records);
    static void CheckTileset(int tileset);

    // GenerateTopology, split at its steps.
    Grid<RoomType> RebuildSavedLevel(int tileset) const;
    void ResetWorkState();
    void Grow(int t, int size);
    int DrawDoorCount(int t, RoomCoord cur, int size);
    void ListPossibleDoors(RoomCoord cur);
    void TryToTunnel(int t, RoomCoord cur);
    void RewindIfStalled(int doorCount, int size);
    void MeasureDistances();
    void ListCandidates();
    void PlaceSpecialRooms(int t, int miniBossCount, bool challengeRoom, bool altShop);
    void PlaceBoss(RoomCoord preBoss);
    void PlaceByChance(int t, RoomType kind);
    void PlaceSecretRooms(int secretCount);
    Grid<RoomType> Crop() const;

    // GenerateLevel, split at its steps (LevelAssembly.cpp).
    struct Candidates;
    Grid<std::unique_ptr<Room>> BuildFixedLayout(int tileset, std::span<const FixedLayoutRoom> layout, int width,
                                                int height);
    Candidates ListTemplates(int tileset) const;
    const Room& ChooseTemplate(int tileset, RoomType& kind, DoorType requiredDoors, int x, int y, Candidates& lists);
    const Room& ChooseNormalTemplate(int tileset, DoorType requiredDoors, Candidates& lists);
    void RestoreSavedFeatures(Room& room, int x, int y) const;
    void SpreadFeatures(int tileset, int size, std::span<Room* const> normalRooms);
    bool IsExported(const Room& room) const;

    // The private operations of the walk and the placement.
    bool StackRoom(RoomCoord p, RoomType type, DoorType entrance);
    void TryToRewind();
    RoomCoord GetSpecialRoom(bool random, bool boss);
    bool HasNeighbors(RoomCoord p) const;
    int NeighborsCount(RoomCoord p) const;
    bool HasBossNeighbors(RoomCoord p) const;
    bool CanHostBoss(RoomCoord p) const;

    static bool IsInside(int x, int y) { return x >= 0 && y >= 0 && x < GridSize && y < GridSize; }
    bool IsRoom(int x, int y) const { return IsInside(x, y) && _roomTypes[size_t(x)][size_t(y)] != RoomType::Empty; }
    bool IsEmptyCell(int x, int y) const { return IsInside(x, y) && _roomTypes[size_t(x)][size_t(y)] == RoomType::Empty; }
    RoomType& Kind(RoomCoord p) { return _roomTypes[size_t(p.X)][size_t(p.Y)]; }
    void Widen(RoomCoord p);
    void Push(RoomCoord p) { _iterationStack[size_t(_currentIterationPointer++)] = p; }
    void DropPossibleDoor(int k) { _possibleDoors[size_t(k)] = _possibleDoors[size_t(--_possibleDoorsCount)]; }

    std::filesystem::path _contentRoot;
    Randomizer* _random;
    GameStates* _states;
    const RoomCatalog* _rooms;
    const IEnemyTemplates* _enemies = nullptr;

    std::array<float, TilesetCount> _twoDoorsChance{};
    std::array<float, TilesetCount> _threeDoorsChance{};
    std::array<float, TilesetCount> _fourDoorsChance{};
    std::array<float, TilesetCount> _twoDoorsInitChance{};
    std::array<float, TilesetCount> _threeDoorsInitChance{};
    std::array<float, TilesetCount> _fourDoorsInitChance{};
    std::array<float, TilesetCount> _chanceToAvoidNeighbors{};
    std::array<float, TilesetCount> _chanceToTunnel{};
    std::array<float, TilesetCount> _chanceToRandomSpecial{};
    std::array<bool, TilesetCount> _randomizeStack{};
    WorkGrid<RoomType> _roomTypes{};
    WorkGrid<DoorType> _roomConnections{};
    WorkGrid<bool> _roomExplored{};
    WorkGrid<int32_t> _distanceFromSpawn{};
    std::array<RoomCoord, _maxIterations> _iterationStack{};
    int _currentIterationPointer = 0;
    int _currentMapSize = 0;
    std::array<DoorType, 4> _possibleDoors{};
    int _possibleDoorsCount = 0;
    std::array<RoomCoord, _maxDeadEnds> _deadEnds{};
    int _deadEndsCount = 0;
    std::array<RoomCoord, _maxBossRooms> _bossRooms{};
    int _bossRoomsCount = 0;
    std::array<RoomCoord, _maxBackupRooms> _backupRooms{};
    int _backupRoomsCount = 0;
    std::array<RoomCoord, _maxSecretRooms> _secretRooms{};
    int _secretRoomsCount = 0;
    int _minX = 0, _maxX = 0, _minY = 0, _maxY = 0;
};

}  // namespace qv
