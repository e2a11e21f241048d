// The emitter catalog on arbitrary decompressed data (packed into the container first), against a bullet
// catalog of four plain models.
// Properties: every failure is a CatalogError; what loads passes the checks again, and writing it, reading that
// back and writing again gives the same bytes.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "projectiles/BulletCatalog.h"
#include "projectiles/BulletEmitterCatalog.h"
#include "world/CatalogContainer.h"

namespace {

const qv::BulletCatalog& Bullets() {
    static qv::BulletCatalog bullets("");
    static bool filled = [] {
        bullets.SetModels(std::vector<qv::BulletModel>(4));
        return true;
    }();
    (void)filled;
    return bullets;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<uint8_t> packed = qv::WriteCatalog(std::span(data, size));
    static qv::BulletEmitterCatalog catalog("", Bullets());
    try {
        qv::ReadCatalog(packed, qv::EmitterCatalogFileName, [](qv::BinaryReader& r) { catalog.Load(r); });
    } catch (const qv::CatalogError&) {
        return 0;
    }
    const std::vector<qv::EmitterModel> models(catalog.Models().begin(), catalog.Models().end());
    const std::vector<uint8_t> written = qv::WriteEmitterCatalogData(models);
    qv::BinaryReader reader(written, "rewritten");
    if (qv::WriteEmitterCatalogData(qv::ReadEmitterModels(reader)) != written || !reader.AtEnd()) std::abort();
    try {
        catalog.SetModels(models);  // what loaded passes the checks again
    } catch (...) {
        std::abort();
    }
    (void)catalog.GetWeaponSpeed(catalog.Count() > 0 ? catalog[0].FuryToReload : 0);
    return 0;
}
