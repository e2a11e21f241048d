// The room catalog reader on arbitrary decompressed data: a damaged catalog must be refused whole
// (CatalogError), and one that is accepted must write back to bytes that read the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/BinaryIO.h"
#include "world/CatalogContainer.h"
#include "world/RoomCatalog.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static qv::RoomCatalog catalog("unused");
    const std::vector<uint8_t> file = qv::WriteCatalog(std::span(data, size));
    try {
        qv::ReadCatalog(file, qv::RoomCatalog::FileName, [](qv::BinaryReader& reader) { catalog.Load(reader); });
    } catch (const qv::CatalogError&) {
        return 0;
    }
    qv::RoomCatalogRecords records;
    for (int t = 0; t < qv::TilesetCount; ++t)
        for (const auto& room : catalog.GetTilesetRooms(t)) records[size_t(t)].push_back(room->Record());
    const std::vector<uint8_t> again = qv::WriteRoomCatalog(records);
    qv::RoomCatalog reread("unused");
    qv::ReadCatalog(again, qv::RoomCatalog::FileName, [&](qv::BinaryReader& reader) { reread.Load(reader); });
    // Compared as bytes: a time that is no number loads as stored, and equals nothing.
    qv::RoomCatalogRecords rereadRecords;
    for (int t = 0; t < qv::TilesetCount; ++t)
        for (const auto& room : reread.GetTilesetRooms(t)) rereadRecords[size_t(t)].push_back(room->Record());
    if (qv::WriteRoomCatalog(rereadRecords) != again) std::abort();
    return 0;
}
