/*
 * Turns stored placements into live tiles that point at common properties. Reading collects the
 * groups first, then placement builds one properties instance per group and fills the grid by cell
 * index. Drawing later adds the properties' current frame to each tile's own start image, so tiles
 * sharing an instance animate together.
 */
#include "rooms/SpecialTileObject.h"

#include <stdexcept>

namespace qv {

void SpecialTileObject::Load(BinaryReader& reader, std::shared_ptr<SpecialTileProperties> properties) {
    SpecialTilePlacement tile;
    ReadSpecialTileObject(reader, properties->Record(), tile);
    _startTile = tile.StartTile;
    _objectX = tile.ObjectX;
    _objectY = tile.ObjectY;
    // Moved last because the read above still needs the record behind this pointer, which must not
    // be null.
    _properties = std::move(properties);
}

std::unique_ptr<SpecialTileObject> SpecialTileObject::Copy(std::shared_ptr<SpecialTileProperties> shared) const {
    auto copy = std::make_unique<SpecialTileObject>();
    copy->_startTile = _startTile;
    copy->_objectX = _objectX;
    copy->_objectY = _objectY;
    // Without `shared`, each call makes a separate instance, so tiles of one object stay in step
    // only if their copies are given the same pointer.
    copy->_properties = shared ? std::move(shared) : std::shared_ptr<SpecialTileProperties>(_properties->Copy());
    return copy;
}

// A start image below 0, or one so far on that the sum leaves the int32 range, shows nothing.
int32_t SpecialTileObject::Frame() const {
    const int32_t frame = _properties->Frame();
    if (frame < 0) return -1;
    // Only the 64-bit sum is tested: start -3 with frame 5 draws image 2, with frame 2 nothing.
    const int64_t image = int64_t(_startTile) + frame;
    return image >= 0 && image <= INT32_MAX ? int32_t(image) : -1;
}

void PlaceSpecialTiles(std::span<const SpecialTileGroup> groups, const RoomServices& services, SpecialTileGrid& grid) {
    for (const SpecialTileGroup& group : groups) {
        auto properties = std::make_shared<SpecialTileProperties>(group.Properties, services);
        for (const SpecialTilePlacement& tile : group.Tiles) {
            const int64_t cell = SpecialTileCell(tile);
            // Tiles placed before a throw stay in the grid.
            if (cell < 0 || cell >= SpecialTileCount)
                throw std::out_of_range("special tile placed outside the room's 21 x 15 tiles");
            auto object = std::make_unique<SpecialTileObject>();
            object->SetStartTile(tile.StartTile);
            object->SetObjectPlace(tile.ObjectX, tile.ObjectY);
            object->SetProperties(properties);
            grid[size_t(cell)] = std::move(object);
        }
    }
}

void ReadSpecialTiles(BinaryReader& reader, const RoomServices& services, SpecialTileGrid& grid) {
    SpecialTileTables tables{services.CommonParticles->ModelCount(), services.Emitters->ModelCount()};
    std::vector<SpecialTileGroup> groups = ReadSpecialTileGroups(reader, tables);
    PlaceSpecialTiles(groups, services, grid);
}

}  // namespace qv
