// The bullet catalog on arbitrary decompressed data (packed into the container first).
// Properties: every failure is a CatalogError; what loads passes the id checks again, and writing it, reading that
// back and writing again gives the same bytes (lengths and booleans written in their one canonical form).
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "projectiles/BulletCatalog.h"
#include "world/CatalogContainer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<uint8_t> packed = qv::WriteCatalog(std::span(data, size));
    static qv::BulletCatalog catalog("");
    try {
        qv::ReadCatalog(packed, qv::BulletCatalogFileName, [](qv::BinaryReader& r) { catalog.Load(r); });
    } catch (const qv::CatalogError&) {
        return 0;
    }
    const std::vector<qv::BulletModel> models(catalog.Models().begin(), catalog.Models().end());
    const std::vector<uint8_t> written = qv::WriteBulletCatalogData(models);
    qv::BinaryReader reader(written, "rewritten");
    if (qv::WriteBulletCatalogData(qv::ReadBulletModels(reader)) != written || !reader.AtEnd()) std::abort();
    try {
        catalog.SetModels(models);  // what loaded passes the checks again
    } catch (...) {
        std::abort();
    }
    return 0;
}
