/*
 * Turns the catalog file into one vector of room templates per tileset, looks templates up by
 * tileset and id, and writes the same layout from records. Both loads go through ReadGroups, which
 * builds a complete new set before the stored one is replaced; both lookups go through GroupOf for
 * the tileset check. Pointers and spans handed out refer to the stored set, so they must not be
 * kept across another load.
 */
#include "world/RoomCatalog.h"

#include <stdexcept>
#include <string>

#include "platform/ContentManager.h"
#include "world/CatalogContainer.h"

namespace qv {

RoomCatalog& RoomCatalog::Instance() {
    static RoomCatalog instance(ContentManager::TitleDirectory() / "Content");
    return instance;
}

RoomCatalog::RoomCatalog(std::filesystem::path contentRoot, const RoomServices& services)
    : _contentRoot(std::move(contentRoot)), _services(&services) {}

// Replaced only once the container has also found no bytes after the last group.
void RoomCatalog::Load() {
    std::array<Group, TilesetCount> groups;
    ReadCatalogFile(_contentRoot, FileName, [&](BinaryReader& reader) { groups = ReadGroups(reader); });
    _catalog = std::move(groups);
}

void RoomCatalog::Load(BinaryReader& reader) { _catalog = ReadGroups(reader); }

std::array<RoomCatalog::Group, TilesetCount> RoomCatalog::ReadGroups(BinaryReader& reader) const {
    std::array<Group, TilesetCount> groups;
    for (Group& group : groups) {
        // Data that ends where a count would start, or inside it, leaves this group and every later one empty.
        if (reader.Remaining() < sizeof(int32_t)) {
            // Consumes the one to three bytes of a cut-off count, so the reader stands at its end
            // and later groups find nothing either.
            reader.Skip(reader.Remaining());
            continue;
        }
        group.resize(reader.CheckCount(reader.ReadInt32(), EmptyRoomRecordSize));
        for (size_t id = 0; id < group.size(); ++id) {
            group[id] = std::make_unique<Room>(0, 0, ColliderType::Empty, *_services);
            // The place in the file becomes the id, so reordering records renumbers the rooms.
            group[id]->Load(reader, int32_t(id));
        }
    }
    return groups;
}

const RoomCatalog::Group& RoomCatalog::GroupOf(int tileset) const {
    if (tileset < 0 || tileset >= TilesetCount)
        throw std::out_of_range("no tileset " + std::to_string(tileset) + " in the room catalog");
    return _catalog[size_t(tileset)];
}

const Room* RoomCatalog::Get(int tileset, int id) const {
    const Group& group = GroupOf(tileset);
    if (id < 0) throw std::out_of_range("negative room id " + std::to_string(id));
    // In an empty group this is null for any id from 0 up.
    return size_t(id) < group.size() ? group[size_t(id)].get() : nullptr;
}

std::span<const std::unique_ptr<Room>> RoomCatalog::GetTilesetRooms(int tileset) const { return GroupOf(tileset); }

std::vector<uint8_t> WriteRoomCatalog(const RoomCatalogRecords& groups) {
    BinaryWriter writer;
    for (const auto& group : groups) {
        // An empty group still writes its zero, since groups are told apart by position alone.
        writer.WriteInt32(int32_t(group.size()));
        for (const RoomRecord& record : group) WriteRoomRecord(writer, record);
    }
    return WriteCatalog(writer.Bytes());
}

}  // namespace qv
