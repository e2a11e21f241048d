/*
 * Generates a level's layout as a grid of room kinds, or rebuilds it from a saved run. Growth
 * starts at the spawn and takes rooms from a stack, opening doors into free cells until the wanted
 * size is reached or no room can go on. Distances from the spawn then rank the rooms that can
 * become special ones, and secret rooms fill empty cells beside the result. The phases share the
 * work grids, the stack and the running bounds, so their order is fixed. The bounds finally decide
 * what is cropped and how callers' coordinates map back.
 */
#include "world/MapGenerator.h"

#include <stdexcept>
#include <string>
#include <system_error>

#include "app/EasingHelper.h"
#include "app/MathHelper.h"
#include "enemies/EnemyCatalog.h"
#include "platform/ContentManager.h"
#include "tuning/GameSettings.h"
#include "world/CatalogContainer.h"

namespace qv {

namespace {

// True if the sets share at least one door; testing for None gives false.
constexpr bool Has(DoorType set, DoorType door) { return (int32_t(set) & int32_t(door)) != 0; }
constexpr DoorType With(DoorType set, DoorType door) { return DoorType(int32_t(set) | int32_t(door)); }

// Defined for a single door. None and combined sets give None, which is how the spawn starts
// without an entrance.
constexpr DoorType Opposite(DoorType door) {
    switch (door) {
        case DoorType::West: return DoorType::East;
        case DoorType::East: return DoorType::West;
        case DoorType::North: return DoorType::South;
        case DoorType::South: return DoorType::North;
        default: return DoorType::None;
    }
}

// North lowers Y and south raises it. The result may lie off the grid, so callers check it before
// indexing.
constexpr RoomCoord Step(RoomCoord p, DoorType door) {
    switch (door) {
        case DoorType::West: return {p.X - 1, p.Y};
        case DoorType::East: return {p.X + 1, p.Y};
        case DoorType::North: return {p.X, p.Y - 1};
        case DoorType::South: return {p.X, p.Y + 1};
        default: return p;
    }
}

// Neighbours are always visited in this order: the order decides which links and pushes come first.
constexpr std::array<DoorType, 4> WestEastNorthSouth{DoorType::West, DoorType::East, DoorType::North, DoorType::South};

// A stable exchange sort in place (equal keys keep their order); std::stable_sort could allocate.
template <class Before> void StableSort(RoomCoord* list, int count, Before before) {
    for (int i = 1; i < count; ++i) {
        RoomCoord item = list[i];
        int j = i;
        // Stopping at an equal key is what keeps the sort stable. With distances 2, 4, 3 the item
        // 3 moves the 4 up, stops at the 2 and gives 2, 3, 4.
        for (; j > 0 && before(item, list[j - 1]); --j) list[j] = list[j - 1];
        list[j] = item;
    }
}

// Removes entry i, the later entries moving down by one, and returns it.
template <size_t N> RoomCoord TakeEntry(std::array<RoomCoord, N>& list, int& count, int i) {
    RoomCoord taken = list[size_t(i)];
    // Shifting instead of swapping in the last entry keeps a sorted list sorted, which later picks
    // by position rely on.
    for (int j = i; j < count - 1; ++j) list[size_t(j)] = list[size_t(j + 1)];
    --count;
    return taken;
}

}  // namespace

// The initializer of the second static runs once, so the enemy templates are attached before the
// first caller gets the instance and not again on later calls.
MapGenerator& MapGenerator::Instance() {
    static MapGenerator instance(ContentManager::TitleDirectory() / "Content", Randomizer::Instance(),
                                 GameStates::Instance(), RoomCatalog::Instance());
    // The initial load reads the enemy catalog before any level is built.
    static const bool wired = (instance.SetEnemyTemplates(&EnemyCatalog::Instance()), true);
    (void)wired;
    return instance;
}

MapGenerator::MapGenerator(std::filesystem::path contentRoot, Randomizer& random, GameStates& states,
                           const RoomCatalog& rooms)
    : _contentRoot(std::move(contentRoot)), _random(&random), _states(&states), _rooms(&rooms) {
    // Starting from the default records makes the generator usable before a catalog has been
    // loaded.
    SetParameters(MapCatalogRecords{});
}

// --- Catalog -------------------------------------------------------------------------------------------

void MapGenerator::Load() {
    // Applied only once the container has also found no bytes after the eighth record.
    MapCatalogRecords records;
    // The records go into a local first, so an exception from the read leaves the parameters in
    // force untouched.
    ReadCatalogFile(_contentRoot, FileName, [&](BinaryReader& reader) { records = ReadMapCatalogRecords(reader); });
    SetParameters(records);
}

void MapGenerator::Load(BinaryReader& reader) { SetParameters(ReadMapCatalogRecords(reader)); }

// Spreads the records over one array per parameter, indexed by tileset. Parameters() gathers them
// again, so a new field has to be added in both places.
void MapGenerator::SetParameters(const MapCatalogRecords& records) {
    for (size_t t = 0; t < records.size(); ++t) {
        const MapCatalogRecord& r = records[t];
        _twoDoorsChance[t] = r.TwoDoorsChance;
        _threeDoorsChance[t] = r.ThreeDoorsChance;
        _fourDoorsChance[t] = r.FourDoorsChance;
        _twoDoorsInitChance[t] = r.TwoDoorsInitChance;
        _threeDoorsInitChance[t] = r.ThreeDoorsInitChance;
        _fourDoorsInitChance[t] = r.FourDoorsInitChance;
        _chanceToAvoidNeighbors[t] = r.ChanceToAvoidNeighbors;
        _chanceToTunnel[t] = r.ChanceToTunnel;
        _chanceToRandomSpecial[t] = r.ChanceToRandomSpecial;
        _randomizeStack[t] = r.RandomizeStack;
    }
}

MapCatalogRecord MapGenerator::Parameters(int tileset) const {
    CheckTileset(tileset);
    size_t t = size_t(tileset);
    // The values must follow the field order of MapCatalogRecord: nine of them are floats, and two
    // swapped ones would still compile.
    return {_twoDoorsChance[t],         _threeDoorsChance[t],       _fourDoorsChance[t],
            _twoDoorsInitChance[t],     _threeDoorsInitChance[t],   _fourDoorsInitChance[t],
            _chanceToAvoidNeighbors[t], _chanceToTunnel[t],         _chanceToRandomSpecial[t],
            _randomizeStack[t]};
}

void MapGenerator::CheckTileset(int tileset) {
    // Checked before the casts to size_t, which would turn a negative tileset into a huge index.
    if (tileset < 0 || tileset >= TilesetCount)
        throw std::out_of_range("no tileset " + std::to_string(tileset) + " for the level generator");
}

// --- Topology ------------------------------------------------------------------------------------------

Grid<RoomType> MapGenerator::GenerateTopology(int tileset, int size, int miniBossCount, bool challengeRoom,
                                              bool altShop) {
    CheckTileset(tileset);
    // A saved run returns here before any random draw and without touching the work grids or the
    // bounds.
    if (_states->HasRunState()) return RebuildSavedLevel(tileset);

    int secretCount = 2;
    if (altShop) {
        secretCount = 1;  // the alternative shop takes the second secret room's place and one more grown room
        ++size;
    }
    if (size > MaxLevelSize) size = MaxLevelSize;
    // The floor is applied after the cap, so it wins if the two conflict: enough mini bosses can
    // lift the size above MaxLevelSize.
    if (size < miniBossCount + MinLevelSize) size = miniBossCount + MinLevelSize;

    // Each phase uses what the earlier ones left. Distances need the finished growth, candidates
    // need the distances, and secret rooms need the boss in place to keep away from it.
    ResetWorkState();
    StackRoom(RoomCoord(_spawnX, _spawnY), RoomType::Spawn, DoorType::None);
    Grow(tileset, size);
    MeasureDistances();
    ListCandidates();
    PlaceSpecialRooms(tileset, miniBossCount, challengeRoom, altShop);
    PlaceSecretRooms(secretCount);
    return Crop();
}

// A saved id the catalog does not hold can only come from a damaged save: the cell is left without a room
// rather than trusted, so no later step can reach for a template that is not there.
Grid<RoomType> MapGenerator::RebuildSavedLevel(int tileset) const {
    const RunState& run = _states->GetRunState();
    const int w = run.Level ? run.Level->Width() : 0;
    const int h = run.Level ? run.Level->Height() : 0;
    // The extra two columns and rows form an empty rim one cell wide, the same frame Crop() gives
    // a new level. A run without a level yields a 2 by 2 grid of empty cells.
    Grid<RoomType> result(w + 2, h + 2);
    for (int x = 0; x < w + 2; ++x)
        for (int y = 0; y < h + 2; ++y) result.At(x, y) = RoomType::Empty;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const int32_t id = run.Level->At(x, y);
            // A negative id marks a cell without a room.
            if (id < 0) continue;
            const Room* room = _rooms->Get(tileset, id);
            if (room == nullptr) continue;
            RoomType kind = room->Type();
            // The saved level holds room ids, and a template's own type does not tell the shop
            // variants apart, so they are recognised by the saved position. The boss room of the
            // last tileset is tested first and counts as a shop whatever its own type.
            if (tileset == LastTileset && room->Id() == GameSettings::GreedBossRoomId)
                kind = RoomType::Shop;
            else if (kind == RoomType::Shop && x == run.CursedShopX && y == run.CursedShopY)
                kind = RoomType::ShopCursed;
            else if (kind == RoomType::Shop && x == run.WeaponShopX && y == run.WeaponShopY)
                kind = RoomType::ShopWeapon;
            result.At(x + 1, y + 1) = kind;
        }
    }
    return result;
}

void MapGenerator::ResetWorkState() {
    for (auto& column : _roomTypes) column.fill(RoomType::Empty);
    for (auto& column : _roomConnections) column.fill(DoorType::None);
    for (auto& column : _roomExplored) column.fill(false);
    for (auto& column : _distanceFromSpawn) column.fill(_unreached);
    _currentIterationPointer = 0;
    _currentMapSize = 0;
    // The bounds start inverted, so the first Widen() sets all four. Stacking the spawn does that
    // before any loop runs over them.
    _minX = _minY = 2147483647;
    _maxX = _maxY = -2147483647 - 1;
}

// Each turn takes one room off the stack, draws how many doors it opens and tries free cells in
// random order; an accepted cell is pushed and gets its own turn later. The order of the random
// draws is part of the result, so moving one changes the level that a given sequence produces.
void MapGenerator::Grow(int t, int size) {
    while (_currentIterationPointer > 0 && _currentMapSize < size) {
        --_currentIterationPointer;
        RoomCoord cur = _iterationStack[size_t(_currentIterationPointer)];
        if (_randomizeStack[size_t(t)]) {
            // The pointer already names the top entry, hence the + 1 to include it. With three
            // entries the pointer is 2 and the draw gives 0 to 2; if it is 0, entry 2 moves into
            // slot 0 and two entries remain.
            int k = _random->Next(_currentIterationPointer + 1);
            cur = _iterationStack[size_t(k)];
            _iterationStack[size_t(k)] = _iterationStack[size_t(_currentIterationPointer)];
        }
        int n = DrawDoorCount(t, cur, size);
        ListPossibleDoors(cur);
        // Must follow the listing, because a tunnel replaces the list with its single door.
        TryToTunnel(t, cur);
        // With no doors drawn the loop below does not run, so an empty stack has to be refilled
        // here or the growth would end early.
        RewindIfStalled(n, size);
        while (n >= 1 && _possibleDoorsCount > 0 && _currentMapSize < size) {
            const int k = _random->Next(_possibleDoorsCount);
            const DoorType dir = _possibleDoors[size_t(k)];
            const RoomCoord next = Step(cur, dir);
            if (!IsInside(next.X, next.Y) || _roomExplored[size_t(next.X)][size_t(next.Y)]) {
                DropPossibleDoor(k);
                RewindIfStalled(n, size);
            } else if (HasNeighbors(next) && _random->NextFloat() <= _chanceToAvoidNeighbors[size_t(t)]) {
                // The cell already touches the current room, so HasNeighbors means that it touches
                // another one too. Marking it explored closes it to later rooms as well, not just
                // to this one.
                DropPossibleDoor(k);
                _roomExplored[size_t(next.X)][size_t(next.Y)] = true;
                RewindIfStalled(n, size);
            } else if (StackRoom(next, RoomType::Normal, dir)) {
                _roomConnections[size_t(cur.X)][size_t(cur.Y)] = With(_roomConnections[size_t(cur.X)][size_t(cur.Y)], dir);
                --n;
                DropPossibleDoor(k);
                _roomExplored[size_t(next.X)][size_t(next.Y)] = true;
            } else {
                // StackRoom refuses a cell when, for example, the stack has reached its limit. The
                // cell is closed so that it is not tried again.
                DropPossibleDoor(k);
                _roomExplored[size_t(next.X)][size_t(next.Y)] = true;
                RewindIfStalled(n, size);
            }
        }
    }
}

// Float sums on purpose: the bands' edges are the catalog's single-precision values added in this order.
int MapGenerator::DrawDoorCount(int t, RoomCoord cur, int size) {
    const size_t i = size_t(t);
    const float r = _random->NextFloat();
    if (Kind(cur) == RoomType::Spawn) {
        const float two = _twoDoorsInitChance[i], three = two + _threeDoorsInitChance[i],
                    four = three + _fourDoorsInitChance[i];
        // The bands are cumulative and a roll on an edge belongs to the lower one. With chances of
        // a third the edges are about 0.33, 0.67 and 1, so a roll of 0.5 gives 3 doors at the
        // spawn but 2 for a grown room.
        return r <= two ? 2 : r <= three ? 3 : r <= four ? 4 : 1;
    }
    const float one = _twoDoorsChance[i], two = one + _threeDoorsChance[i], three = two + _fourDoorsChance[i];
    int n = r <= one ? 1 : r <= two ? 2 : r <= three ? 3 : 0;
    // The last room on the stack never ends the walk by itself while rooms are still wanted.
    if (_currentIterationPointer == 0 && n == 0 && _currentMapSize < size) n = 1;
    return n;
}

// Lists the sides not yet joined, including those that lead off the grid, which Grow() drops when
// it draws them. The listing order matters because Grow() picks by index.
void MapGenerator::ListPossibleDoors(RoomCoord cur) {
    _possibleDoorsCount = 0;
    const DoorType connections = _roomConnections[size_t(cur.X)][size_t(cur.Y)];
    for (DoorType door : {DoorType::North, DoorType::South, DoorType::East, DoorType::West})
        if (!Has(connections, door)) _possibleDoors[size_t(_possibleDoorsCount++)] = door;
}

// A room entered through one door and touching no other room may become a straight corridor piece: its
// sides are closed to the growth and its only way on is straight ahead.
void MapGenerator::TryToTunnel(int t, RoomCoord cur) {
    const DoorType mask = _roomConnections[size_t(cur.X)][size_t(cur.Y)];
    // Touching rooms are joined on stacking, so a room with at most one neighbour has a single
    // door in its mask. The corridor's axis and its far end below depend on that.
    if (mask == DoorType::None || HasNeighbors(cur)) return;
    // Written as a negated comparison, so a chance that is not a number makes no tunnel.
    if (!(_random->NextFloat() <= _chanceToTunnel[size_t(t)])) return;
    const bool vertical = mask == DoorType::North || mask == DoorType::South;
    for (DoorType side : vertical ? std::array{DoorType::West, DoorType::East} : std::array{DoorType::North, DoorType::South}) {
        const RoomCoord p = Step(cur, side);
        if (IsInside(p.X, p.Y)) _roomExplored[size_t(p.X)][size_t(p.Y)] = true;
    }
    // A room entered from the west has its north and south cells closed and keeps just the east
    // door. However many doors were drawn, at most one can now open.
    _possibleDoorsCount = 1;
    _possibleDoors[0] = Opposite(mask);
}

// Acts when the stack is empty, rooms are still wanted and the current room has no doors left to
// draw or to try. If no room with an open side is found either, the stack stays empty and the
// level ends up smaller than asked.
void MapGenerator::RewindIfStalled(int doorCount, int size) {
    if (_currentIterationPointer == 0 && (doorCount == 0 || _possibleDoorsCount == 0) && _currentMapSize < size)
        TryToRewind();
}

// Depth-first relaxation over the growth stack, bounded by its capacity like the walk.
void MapGenerator::MeasureDistances() {
    // The growth is over, so its stack is free for reuse here.
    _currentIterationPointer = 0;
    Push(RoomCoord(_spawnX, _spawnY, 0));
    while (_currentIterationPointer > 0) {
        const RoomCoord c = _iterationStack[size_t(--_currentIterationPointer)];
        int32_t& stored = _distanceFromSpawn[size_t(c.X)][size_t(c.Y)];
        // A room can be on the stack several times. An entry that does not improve the stored
        // distance is dropped, which also ends walks around a loop: a 4 found by a detour gives
        // way to a later 2, but not the reverse.
        if (c.Distance >= stored) continue;
        stored = c.Distance;
        const int32_t d = c.Distance + 1;
        for (DoorType side : WestEastNorthSouth) {
            const RoomCoord n = Step(c, side);
            if (IsRoom(n.X, n.Y) && _distanceFromSpawn[size_t(n.X)][size_t(n.Y)] > d &&
                _currentIterationPointer < _maxIterations)
                Push(RoomCoord(n.X, n.Y, d));
        }
    }
}

// Sorts the grown rooms into dead ends, rooms with a free side for the boss, and backups. Rooms
// next to the spawn, at distance 1, enter none of the lists. The row by row scan decides the order
// among equal distances, since the sort is stable.
void MapGenerator::ListCandidates() {
    _deadEndsCount = _bossRoomsCount = _backupRoomsCount = 0;
    for (int y = _minY; y <= _maxY; ++y) {
        for (int x = _minX; x <= _maxX; ++x) {
            const RoomCoord p(x, y, _distanceFromSpawn[size_t(x)][size_t(y)]);
            if (!IsRoom(x, y) || Kind(p) == RoomType::Spawn) continue;
            if (!HasNeighbors(p) && p.Distance >= 2 && _deadEndsCount < _maxDeadEnds) {
                _deadEnds[size_t(_deadEndsCount++)] = p;
            } else if (CanHostBoss(p) && p.Distance >= 2) {
                // A room that can host the boss goes into both lists, so GetSpecialRoom() has to
                // remove it from the backups when it takes it from here.
                if (_bossRoomsCount < _maxBossRooms) _bossRooms[size_t(_bossRoomsCount++)] = p;
                if (_backupRoomsCount < _maxBackupRooms) _backupRooms[size_t(_backupRoomsCount++)] = p;
            } else if (p.Distance >= 2 && _backupRoomsCount < _maxBackupRooms) {
                _backupRooms[size_t(_backupRoomsCount++)] = p;
            }
        }
    }
    // Ascending order puts the farthest room last, where a pick that is not random takes it.
    auto nearer = [](const RoomCoord& a, const RoomCoord& b) { return a.Distance < b.Distance; };
    StableSort(_deadEnds.data(), _deadEndsCount, nearer);
    StableSort(_bossRooms.data(), _bossRoomsCount, nearer);
    StableSort(_backupRooms.data(), _backupRoomsCount, nearer);
}

void MapGenerator::PlaceSpecialRooms(int t, int miniBossCount, bool challengeRoom, bool altShop) {
    // The pre-boss room is chosen first, so it gets the farthest dead end if there is one. The
    // later kinds share what remains, in the order of the calls.
    const RoomCoord preBoss = GetSpecialRoom(false, true);
    if (preBoss.X >= 0 && preBoss.Y >= 0) {
        Kind(preBoss) = RoomType::PreBoss;
        PlaceBoss(preBoss);
    }
    for (int i = 0; i < miniBossCount; ++i) {
        const RoomCoord c = GetSpecialRoom(false, false);
        if (c.X >= 0 && c.Y >= 0) Kind(c) = RoomType::MiniBoss;
    }
    if (t != LastTileset) PlaceByChance(t, RoomType::Upgrade);
    // In the last world the shop stays an ordinary room until the merchant has been met.
    PlaceByChance(t, t == LastTileset && !_states->HasFirstTalkedToMerchant() ? RoomType::Normal : RoomType::Shop);
    if (altShop) {
        const float r = _random->NextFloat();
        PlaceByChance(t, r <= GameSettings::AltShopTypeChance ? RoomType::ShopWeapon : RoomType::ShopCursed);
    }
    if (challengeRoom) PlaceByChance(t, RoomType::Challenge);
    if (t == 0 && _states->IsPostGame() && _states->HasBeatGreedBoss()) PlaceByChance(t, RoomType::Sink);
}

// The boss sits east, west or north of the pre-boss, never south: the boss door is never on a south wall.
void MapGenerator::PlaceBoss(RoomCoord preBoss) {
    std::array<RoomCoord, 3> sides{};
    int count = 0;
    if (preBoss.X < GridSize - 1 && IsEmptyCell(preBoss.X + 1, preBoss.Y)) sides[size_t(count++)] = {preBoss.X + 1, preBoss.Y};
    if (preBoss.X >= 1 && IsEmptyCell(preBoss.X - 1, preBoss.Y)) sides[size_t(count++)] = {preBoss.X - 1, preBoss.Y};
    if (preBoss.Y >= 1 && IsEmptyCell(preBoss.X, preBoss.Y - 1)) sides[size_t(count++)] = {preBoss.X, preBoss.Y - 1};
    const int k = _random->Next(count);
    if (count == 0) return;  // cannot happen: a pre-boss candidate always has a free side
    // The boss cell gets its kind but no entry in the connections, and it does not count towards
    // the map size.
    Kind(sides[size_t(k)]) = RoomType::Boss;
    Widen(sides[size_t(k)]);
}

void MapGenerator::PlaceByChance(int t, RoomType kind) {
    const float r = _random->NextFloat();
    // At a chance of 0.5 a roll of 0.3 takes a random candidate and a roll of 0.8 the farthest one
    // left. The random case draws a second number for the index.
    const RoomCoord c = GetSpecialRoom(r <= _chanceToRandomSpecial[size_t(t)], false);
    if (c.X >= 0 && c.Y >= 0) Kind(c) = kind;
}

void MapGenerator::PlaceSecretRooms(int secretCount) {
    _secretRoomsCount = 0;
    // The scan goes one cell beyond the bounds, because a secret room may sit on the outside of
    // the level.
    for (int y = _minY - 1; y <= _maxY + 1; ++y) {
        for (int x = _minX - 1; x <= _maxX + 1; ++x) {
            if (!IsEmptyCell(x, y)) continue;
            const RoomCoord p(x, y);
            const int n = NeighborsCount(p);
            // The Distance field carries the neighbour count here, so the sort below puts the
            // cells touching the most rooms first.
            if (n >= 1 && !HasBossNeighbors(p) && _secretRoomsCount < _maxSecretRooms)
                _secretRooms[size_t(_secretRoomsCount++)] = RoomCoord(x, y, n);
        }
    }
    StableSort(_secretRooms.data(), _secretRoomsCount,
               [](const RoomCoord& a, const RoomCoord& b) { return a.Distance > b.Distance; });
    // Counts are not recomputed after the first: the second secret room may lie next to the first.
    for (int s = 0; s < secretCount && _secretRoomsCount > 0; ++s) {
        const float r = _random->NextFloat();
        // The exponential ease-in keeps most rolls near 0, so cells at the front of the list,
        // those with many neighbours, are favoured.
        const float f = EasingHelper::Expo::In(r, 0.0f, float(_secretRoomsCount), 1.0f);
        // A roll of 1 would reach the list's length, one past its last entry.
        const int i = MathHelper::Clamp(int32_t(f), 0, _secretRoomsCount - 1);
        const RoomCoord c = TakeEntry(_secretRooms, _secretRoomsCount, i);
        Kind(c) = RoomType::Secret;
        // The secret room may lie outside the old bounds; without this Crop() would cut it off.
        Widen(c);
    }
}

Grid<RoomType> MapGenerator::Crop() const {
    // Rooms in columns 4 to 8 need five columns plus an empty one on each side: 8 - 4 + 3 = 7.
    // Column 4 lands at 1.
    Grid<RoomType> result(_maxX - _minX + 3, _maxY - _minY + 3);
    for (int x = 0; x < result.Width(); ++x)
        for (int y = 0; y < result.Height(); ++y) result.At(x, y) = RoomType::Empty;
    for (int x = _minX; x <= _maxX; ++x)
        for (int y = _minY; y <= _maxY; ++y) result.At(x - _minX + 1, y - _minY + 1) = _roomTypes[size_t(x)][size_t(y)];
    return result;
}

DoorType MapGenerator::Connections(int x, int y) const {
    // Undoes the shift made by Crop(): with _minX at 4, column 1 of the cropped grid is column 4
    // here. The bounds and doors are those left by the last grown level.
    const int gx = x + _minX - 1, gy = y + _minY - 1;
    return IsInside(gx, gy) ? _roomConnections[size_t(gx)][size_t(gy)] : DoorType::None;
}

// --- Private operations ---------------------------------------------------------------------------------

// 39, not the capacity: one slot stays free for the rewind's push.
bool MapGenerator::StackRoom(RoomCoord p, RoomType type, DoorType entrance) {
    if (_currentIterationPointer >= _maxIterations - 1 || !IsInside(p.X, p.Y) || IsRoom(p.X, p.Y)) return false;
    Push(p);
    ++_currentMapSize;
    Kind(p) = type;
    Widen(p);
    DoorType& own = _roomConnections[size_t(p.X)][size_t(p.Y)];
    own = Opposite(entrance);
    // Every two rooms that touch are joined: the level assembly builds doors from adjacency alone.
    for (DoorType side : WestEastNorthSouth) {
        const RoomCoord n = Step(p, side);
        if (!IsRoom(n.X, n.Y)) continue;
        // A door is recorded on both sides: with a room to the east, that one gains its west door
        // and the new room its east door.
        DoorType& theirs = _roomConnections[size_t(n.X)][size_t(n.Y)];
        if (Has(theirs, Opposite(side))) continue;
        theirs = With(theirs, Opposite(side));
        own = With(own, side);
    }
    return true;
}

// Pushes a random room that still has an empty, unexplored side back onto the stack, so that it is
// walked again without being counted again. The backup list serves as scratch space and is emptied
// afterwards; ListCandidates() fills it for its real use.
void MapGenerator::TryToRewind() {
    _backupRoomsCount = 0;
    for (int y = _minY; y <= _maxY; ++y) {
        for (int x = _minX; x <= _maxX; ++x) {
            if (!IsRoom(x, y) || _backupRoomsCount >= _maxBackupRooms) continue;
            bool open = false;
            for (DoorType side : WestEastNorthSouth) {
                const RoomCoord n = Step(RoomCoord(x, y), side);
                // The emptiness test comes first and has to reject cells off the grid, since the
                // lookup after it indexes without a check.
                open = open || (IsEmptyCell(n.X, n.Y) && !_roomExplored[size_t(n.X)][size_t(n.Y)]);
            }
            if (open) _backupRooms[size_t(_backupRoomsCount++)] = RoomCoord(x, y);
        }
    }
    if (_backupRoomsCount > 0) Push(_backupRooms[size_t(_random->Next(_backupRoomsCount))]);
    _backupRoomsCount = 0;
}

RoomCoord MapGenerator::GetSpecialRoom(bool random, bool boss) {
    auto pick = [&](int count) { return random ? _random->Next(count) : count - 1; };
    // Dead ends serve every kind of request before the other lists are looked at.
    if (_deadEndsCount > 0) return TakeEntry(_deadEnds, _deadEndsCount, pick(_deadEndsCount));
    if (boss && _bossRoomsCount > 0) {
        const RoomCoord c = TakeEntry(_bossRooms, _bossRoomsCount, pick(_bossRoomsCount));
        for (int i = _backupRoomsCount - 1; i >= 0; --i) {
            if (_backupRooms[size_t(i)].X == c.X && _backupRooms[size_t(i)].Y == c.Y) {
                TakeEntry(_backupRooms, _backupRoomsCount, i);
                break;
            }
        }
        return c;
    }
    if (_backupRoomsCount > 0) return TakeEntry(_backupRooms, _backupRoomsCount, pick(_backupRoomsCount));
    // Growth stalled at the spawn's ring: a plain neighbour of the spawn, always drawn at random.
    std::array<RoomCoord, 4> ring{};
    // No list entry is removed here; a ring room stops being eligible once its caller gives it a
    // kind other than Normal.
    int count = 0;
    for (RoomCoord n : {RoomCoord(_spawnX + 1, _spawnY), RoomCoord(_spawnX - 1, _spawnY), RoomCoord(_spawnX, _spawnY - 1),
                        RoomCoord(_spawnX, _spawnY + 1)})
        if (Kind(n) == RoomType::Normal) ring[size_t(count++)] = n;
    // Negative coordinates mean that no room is left. Callers test for them before writing a kind.
    if (count == 0) return RoomCoord(-1, -1);
    return ring[size_t(_random->Next(count))];
}

// True from two neighbours on: the one a room was entered from does not count as a reason to avoid
// it.
bool MapGenerator::HasNeighbors(RoomCoord p) const { return NeighborsCount(p) > 1; }

int MapGenerator::NeighborsCount(RoomCoord p) const {
    int count = 0;
    for (DoorType side : WestEastNorthSouth) {
        const RoomCoord n = Step(p, side);
        if (IsRoom(n.X, n.Y)) ++count;
    }
    return count;
}

bool MapGenerator::HasBossNeighbors(RoomCoord p) const {
    for (DoorType side : WestEastNorthSouth) {
        const RoomCoord n = Step(p, side);
        if (IsRoom(n.X, n.Y) && _roomTypes[size_t(n.X)][size_t(n.Y)] == RoomType::Boss) return true;
    }
    return false;
}

// South does not count: the boss is never placed below its pre-boss room.
bool MapGenerator::CanHostBoss(RoomCoord p) const {
    return IsEmptyCell(p.X - 1, p.Y) || IsEmptyCell(p.X + 1, p.Y) || IsEmptyCell(p.X, p.Y - 1);
}

void MapGenerator::Widen(RoomCoord p) {
    // Four separate tests, not else branches: the first room after a reset has to set both the
    // minimum and the maximum.
    if (p.X < _minX) _minX = p.X;
    if (p.X > _maxX) _maxX = p.X;
    if (p.Y < _minY) _minY = p.Y;
    if (p.Y > _maxY) _maxY = p.Y;
}

}  // namespace qv
