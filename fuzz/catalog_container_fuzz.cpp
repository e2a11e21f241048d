// The catalog container with the room catalog inside, on arbitrary bytes. Input that is not gzip is packed
// first, so the fuzzer reaches the groups and records directly as well as the damaged streams.
// Properties: no crash, no allocation beyond what the data backs, every failure a CatalogError, and a catalog
// that loads is written back in a form that reads back to itself.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "platform/BinaryIO.h"
#include "world/CatalogContainer.h"
#include "world/RoomCatalog.h"

namespace {

qv::RoomCatalogRecords Records(const qv::RoomCatalog& catalog) {
    qv::RoomCatalogRecords records;
    for (int t = 0; t < qv::TilesetCount; ++t)
        for (const auto& room : catalog.GetTilesetRooms(t)) records[size_t(t)].push_back(room->Record());
    return records;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::span<const uint8_t> input(data, size);
    std::vector<uint8_t> packed;
    if (size < 2 || data[0] != 0x1F || data[1] != 0x8B) {
        packed = qv::WriteCatalog(input);
        input = packed;
    }
    qv::RoomCatalog catalog("");
    try {
        qv::ReadCatalog(input, qv::RoomCatalog::FileName, [&](qv::BinaryReader& r) { catalog.Load(r); });
    } catch (const qv::CatalogError&) {
        return 0;
    }
    // A room keeps its special tiles grouped by kind in the order its grid meets them, which need not be the
    // file's order; so the catalog written from what was read must read back to itself.
    const std::vector<uint8_t> rewritten = qv::WriteRoomCatalog(Records(catalog));
    qv::RoomCatalog again("");
    qv::ReadCatalog(rewritten, qv::RoomCatalog::FileName, [&](qv::BinaryReader& r) { again.Load(r); });
    if (qv::WriteRoomCatalog(Records(again)) != rewritten) std::abort();
    return 0;
}
