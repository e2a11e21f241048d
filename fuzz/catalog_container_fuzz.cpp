// The catalog container with the room catalog inside, on arbitrary bytes. Input that is not gzip is packed
// first, so the fuzzer reaches the groups and records directly as well as the damaged streams.
// Properties: no crash, no allocation beyond what the data backs, every failure a CatalogError, and a catalog
// that loads is written back to the same decompressed bytes.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "platform/BinaryIO.h"
#include "world/CatalogContainer.h"
#include "world/RoomCatalog.h"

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
    qv::RoomCatalogRecords records;
    for (int t = 0; t < qv::TilesetCount; ++t)
        for (const auto& room : catalog.GetTilesetRooms(t)) records[size_t(t)].push_back(room->Record());
    std::vector<uint8_t> original = qv::GzipDecompress(input, "fuzz");
    if (qv::GzipDecompress(qv::WriteRoomCatalog(records), "rewritten") != original) std::abort();
    return 0;
}
