// One tile of a placed special-tile object: its place inside the object, the tileset image of its first
// frame, and the properties it shares with the object's other tiles. The room keeps them in a 21 x 15 grid.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/BinaryIO.h"
#include "platform/MathTypes.h"
#include "rooms/SpecialTileProperties.h"
#include "rooms/SpecialTileRecord.h"

namespace qv {

class SpecialTileObject {
public:
    SpecialTileObject() = default;  // no properties yet

    // Reads the 12-byte object record and takes the group's shared properties.
    void Load(BinaryReader& reader, std::shared_ptr<SpecialTileProperties> properties);
    // The same tile; it shares `shared` when given, else takes a copy of its own properties.
    std::unique_ptr<SpecialTileObject> Copy(std::shared_ptr<SpecialTileProperties> shared) const;

    int32_t StartTile() const { return _startTile; }
    void SetStartTile(int32_t startTile) { _startTile = startTile; }
    int32_t ObjectX() const { return _objectX; }
    int32_t ObjectY() const { return _objectY; }
    void SetObjectPlace(int32_t objectX, int32_t objectY) { _objectX = objectX, _objectY = objectY; }
    const std::shared_ptr<SpecialTileProperties>& Properties() const { return _properties; }
    void SetProperties(std::shared_ptr<SpecialTileProperties> properties) { _properties = std::move(properties); }

    int32_t Frame() const;  // the tileset index to draw, -1 for nothing
    // The object's extent relative to this tile, in tiles. A tile may claim any place in an object of any size:
    // walk its cells with ObjectCells, which keeps to the room.
    Rectangle Range() const {
        return {Negated(_objectX), Negated(_objectY), _properties->ObjectWidth(), _properties->ObjectHeight()};
    }

private:
    static int32_t Negated(int32_t v) { return v == INT32_MIN ? INT32_MAX : -v; }  // far outside either way

    int32_t _objectX = 0, _objectY = 0;
    int32_t _startTile = 0;
    std::shared_ptr<SpecialTileProperties> _properties;
};

// A room's special tiles, index row x 21 + column; empty where a tile is not special.
using SpecialTileGrid = std::array<std::unique_ptr<SpecialTileObject>, SpecialTileCount>;

// The centre of the whole object in room pixels, from any of its tiles at (column, row).
inline Vector2 SpecialTileObjectCenter(int32_t column, int32_t row, Rectangle range) {
    return {(float(column) + float(range.X) + float(range.Width) * 0.5f) * 16.0f,
            (float(row) + float(range.Y) + float(range.Height) * 0.5f) * 16.0f};
}

// The room's cells an object covers, from its tile at (column, row): columns [Left, Right) and rows [Top,
// Bottom), clipped to the room's 21 x 15 tiles.
struct SpecialTileCells {
    int32_t Left, Top, Right, Bottom;
};
inline SpecialTileCells ObjectCells(int32_t column, int32_t row, Rectangle range) {
    auto clip = [](int64_t v, int32_t size) { return int32_t(v < 0 ? 0 : v > size ? size : v); };
    const int64_t left = int64_t(column) + range.X, top = int64_t(row) + range.Y;
    return {clip(left, SpecialTileColumns), clip(top, SpecialTileRows),
            clip(left + std::max(range.Width, 0), SpecialTileColumns), clip(top + std::max(range.Height, 0), SpecialTileRows)};
}

// Each group gets one properties instance that all its tiles share; a later tile for the same cell
// replaces the earlier one.
void PlaceSpecialTiles(std::span<const SpecialTileGroup> groups, const RoomServices& services, SpecialTileGrid& grid);
// The groups that end a room record, read and checked whole before the grid is touched.
void ReadSpecialTiles(BinaryReader& reader, const RoomServices& services, SpecialTileGrid& grid);

}  // namespace qv
