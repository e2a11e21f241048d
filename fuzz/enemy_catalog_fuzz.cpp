// The enemy catalog on arbitrary decompressed data (packed into the container first).
// Properties: every failure is a CatalogError; what loads passes the checks again, and writing it, reading that back
// and writing again gives the same bytes (booleans written in their one canonical form).
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "enemies/EnemyCatalog.h"
#include "world/CatalogContainer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<uint8_t> packed = qv::WriteCatalog(std::span(data, size));
    static qv::EnemyCatalog catalog("");
    try {
        qv::ReadCatalog(packed, qv::EnemyCatalogFileName, [](qv::BinaryReader& r) { catalog.Load(r); });
    } catch (const qv::CatalogError&) {
        return 0;
    }
    const std::vector<uint8_t> written = qv::WriteEnemyCatalogData(catalog.Groups());
    qv::BinaryReader reader(written, "rewritten");
    if (qv::WriteEnemyCatalogData(qv::ReadEnemyGroups(reader)) != written || !reader.AtEnd()) std::abort();
    try {
        catalog.SetGroups(catalog.Groups());
    } catch (...) {
        std::abort();
    }
    return 0;
}
