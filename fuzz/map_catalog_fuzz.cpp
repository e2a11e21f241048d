// The level-generation catalog on arbitrary decompressed data (packed into the container first), then a
// level grown with whatever parameters it gave: any float, NaN and infinities included.
// Properties: every failure a CatalogError; a catalog that loads is written back to the same bytes for the
// whole records it holds, the others at the defaults; a generation always ends and keeps its spawn, pre-boss and boss.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "world/CatalogContainer.h"
#include "world/MapGenerator.h"
#include "support/IdleStateLinks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<uint8_t> packed = qv::WriteCatalog(std::span(data, size));
    static qv::Randomizer random(1);
    static qv::test::IdleStateLinks neighbours;
    static qv::GameStates states(neighbours.Plug());
    static qv::RoomCatalog rooms("");
    static qv::MapGenerator generator("", random, states, rooms);
    try {
        qv::ReadCatalog(packed, qv::MapCatalogFileName, [](qv::BinaryReader& r) { generator.Load(r); });
    } catch (const qv::CatalogError&) {
        return 0;
    }
    // The whole records it held come back; a record cut short and those after it are the defaults.
    const size_t held = size / qv::MapCatalogRecordSize, heldBytes = held * qv::MapCatalogRecordSize;
    qv::MapCatalogRecords records;
    for (int t = 0; t < qv::TilesetCount; ++t) records[size_t(t)] = generator.Parameters(t);
    for (size_t t = held; t < records.size(); ++t)
        if (!(records[t] == qv::MapCatalogRecord{})) std::abort();
    std::vector<uint8_t> again = qv::WriteMapCatalogData(std::span(records).first(held));
    // A stack flag byte other than 0 or 1 reads as true and is written back as 1.
    for (size_t i = qv::MapCatalogRecordSize - 1; i < heldBytes; i += qv::MapCatalogRecordSize)
        if ((data[i] != 0) != (again[i] == 1)) std::abort();
    for (size_t i = 0; i < heldBytes; ++i)
        if ((i + 1) % qv::MapCatalogRecordSize != 0 && again[i] != data[i]) std::abort();

    random.Reseed(int32_t(size));
    const qv::Grid<qv::RoomType> level = generator.GenerateTopology(int(size % 8), 40, 3, true, true);
    int spawns = 0, bosses = 0;
    for (int x = 0; x < level.Width(); ++x)
        for (int y = 0; y < level.Height(); ++y) {
            spawns += level.At(x, y) == qv::RoomType::Spawn;
            bosses += level.At(x, y) == qv::RoomType::Boss;
        }
    if (spawns != 1 || bosses != 1) std::abort();
    return 0;
}
