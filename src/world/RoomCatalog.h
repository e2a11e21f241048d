// The hand-made room templates of all eight tilesets, "Content/RoomCatalog": per tileset 0 to 7 an int32
// count and that many room records. A room's id is its place in its group. Read once by the initial loading
// task and only read afterwards; the level assembly plays live copies, never the templates.
//
// Data that ends where a group's count would start (or inside that count) leaves that group and every later one
// empty, as does empty data; a level of an empty tileset then cannot be assembled and says so. Data that ends
// inside a record is damage.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <vector>

#include "platform/BinaryIO.h"
#include "rooms/Room.h"
#include "rooms/RoomRecord.h"

namespace qv {

constexpr int TilesetCount = 8;
using RoomCatalogRecords = std::array<std::vector<RoomRecord>, TilesetCount>;

class RoomCatalog {
public:
    static constexpr const char* FileName = "RoomCatalog";

    static RoomCatalog& Instance();  // the game's, over "Content" beside the executable

    explicit RoomCatalog(std::filesystem::path contentRoot, const RoomServices& services = RoomServices::Game());
    RoomCatalog(const RoomCatalog&) = delete;
    RoomCatalog& operator=(const RoomCatalog&) = delete;
    // Seam: the folder the file is read from (the game's instance takes "Content" beside the executable).
    const std::filesystem::path& ContentRoot() const { return _contentRoot; }
    void SetContentRoot(std::filesystem::path contentRoot) { _contentRoot = std::move(contentRoot); }

    // Reads "<content root>/RoomCatalog" whole; on any error (a CatalogError naming the file, or the file
    // system's) the catalog keeps what it had.
    void Load();
    // The eight groups from the reader's position; the catalog is replaced only once all have been read.
    void Load(BinaryReader& reader);

    // The template, or null when id is not below the group's length. Throws std::out_of_range for a tileset
    // outside 0 to 7 or a negative id.
    const Room* Get(int tileset, int id) const;
    const Room* operator()(int tileset, int id) const { return Get(tileset, id); }
    // The group itself, in id order. Throws std::out_of_range for a tileset outside 0 to 7.
    std::span<const std::unique_ptr<Room>> GetTilesetRooms(int tileset) const;

private:
    using Group = std::vector<std::unique_ptr<Room>>;
    const Group& GroupOf(int tileset) const;
    std::array<Group, TilesetCount> ReadGroups(BinaryReader& reader) const;

    std::filesystem::path _contentRoot;
    const RoomServices* _services;
    std::array<Group, TilesetCount> _catalog;
};

// The catalog's file for the given records (gzip container). The content build and the tests use it.
std::vector<uint8_t> WriteRoomCatalog(const RoomCatalogRecords& groups);

}  // namespace qv
