// The particle catalog on arbitrary decompressed data (packed into the container first), then a few steps of a
// pool running every model it gave: any float, NaN and infinities included, frameless models too.
// Properties: every failure a CatalogError; a catalog that loads is written back and reads back to itself;
// running and drawing its particles never leaves the ring's bounds.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "app/Randomizer.h"
#include "projectiles/ParticleCatalog.h"
#include "projectiles/ParticlePool.h"
#include "world/CatalogContainer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<uint8_t> packed = qv::WriteCatalog(std::span(data, size));
    static qv::ParticleCatalog catalog;
    try {
        qv::ReadCatalog(packed, qv::ParticleCatalog::FileName, [](qv::BinaryReader& r) { catalog.Load(r); });
    } catch (const qv::CatalogError&) {
        return 0;
    }
    std::vector<qv::ParticleModel> models;
    for (int32_t id = 0; id < catalog.Count(); ++id) models.push_back(catalog[id]);
    const std::vector<uint8_t> again = qv::WriteParticleCatalogData(models);
    qv::ParticleCatalog reread;
    qv::BinaryReader reader(again, "again");
    reread.Load(reader);
    if (reread.Count() != catalog.Count()) std::abort();
    for (int32_t id = 0; id < catalog.Count(); ++id)
        if (!(reread[id].Frames == catalog[id].Frames) || reread[id].DestroyParticle != catalog[id].DestroyParticle)
            std::abort();

    static qv::Randomizer random(1);
    random.Reseed(int32_t(size));
    qv::ParticleServices services;
    services.Catalog = &catalog;
    services.Random = &random;
    services.Tileset = [size] { return int32_t(size % 8); };
    qv::ParticlePool pool(services);
    for (int32_t id = 0; id < catalog.Count() && id < 400; ++id) {
        qv::Particle& p = pool.Add(id, qv::Vector2(float(id % 336), 100), qv::Vector2(float(id % 7) - 3, 1), false,
                                   0.5f, qv::SpriteEffects::None, float(id % 3));
        if (p.Model) p.CropSides(0, 336);
    }
    for (int step = 0; step < 30; ++step) pool.Update(1.0f / 60, nullptr);
    if (pool.ActiveCount() < 0 || pool.ActiveCount() > qv::ParticlePool::MaxParticles) std::abort();
    return 0;
}
