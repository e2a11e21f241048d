// A room template as the room catalog stores it, and its reader and writer. One layout serves both.
//
// Record, little-endian, no alignment, no length prefix (each record must be read to its end):
//   int32 texture id, int32 background id,
//   15 x 21 int16 tiles, row by row; 30 x 42 int8 collider cells, row by row,
//   the doors' first tiles as int32 x, int32 y: north, south, east, west ((0, 0) = no door),
//   four spawn lists, each int32 n and n spawn records: base waves, timed, reinforcements, boss phases,
//   bool don't-export, int32 room type, int32 shop type, int32 chest x, int32 chest y (tiles),
//   the special-tile groups, ended by a false bool.
// Spawn record, 24 bytes: int32 size, int32 id, float x, float y, int32 wave, float time before spawn.
//
// The reader loads what the file holds and checks nothing a use checks itself. It refuses, with a FormatError
// naming the file, only what no use could survive: a door that does not fit its side, a spawn position that is
// not a finite number, a timed list out of time order, and a special tile whose cell (row x 21 + column) is not
// one of the 315. Any negative tile is an empty cell.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/BinaryIO.h"
#include "platform/MathTypes.h"
#include "rooms/Collision.h"
#include "rooms/SpecialTileRecord.h"
#include "rooms/SpawnSequence.h"
#include "state/NeighbourTypes.h"

namespace qv {

constexpr int RoomTileColumns = 21;
constexpr int RoomTileRows = 15;
using RoomTileLayer = std::array<int16_t, RoomTileColumns * RoomTileRows>;

// A record with four empty spawn lists and no special tiles: 1930 fixed bytes, four counts, the bool, four
// int32 and the closing false bool.
constexpr size_t EmptyRoomRecordSize = 1964;
constexpr size_t SpawnRecordSize = 24;

struct RoomRecord {
    int32_t TextureId = 0;
    int32_t BackgroundId = 0;
    RoomTileLayer Tiles{};
    ColliderGrid Collisions{};
    // In file order.
    Point NorthDoor, SouthDoor, EastDoor, WestDoor;
    std::vector<SpawnSequence> BaseWaves, Timed, Reinforcements, BossPhases;
    bool DontExport = false;
    RoomType Type = RoomType::Normal;  // the file holds an int32
    ShopType Shop = ShopType::Normal;
    int32_t ChestX = 0, ChestY = 0;
    std::vector<SpecialTileGroup> SpecialTiles;

    bool operator==(const RoomRecord&) const = default;
};

// Reads one record from the reader's position, checked whole. `tables` sizes the catalogs special tiles name.
RoomRecord ReadRoomRecord(BinaryReader& reader, const SpecialTileTables& tables);
void WriteRoomRecord(BinaryWriter& writer, const RoomRecord& record);

}  // namespace qv
