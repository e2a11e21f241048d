/*
 * Holds the particle models in a vector indexed by id, read from a catalog file or from an open
 * reader. Both Load paths go through ReadModels, which builds a separate vector that replaces the
 * table only when complete. Lookups then either throw or return null for a bad id, and the two
 * write functions produce the same layout for the content build.
 */
#include "projectiles/ParticleCatalog.h"

#include <stdexcept>
#include <string>

#include "platform/ContentManager.h"
#include "world/CatalogContainer.h"

namespace qv {

namespace {

// The smallest record: no variants, every other field present.
constexpr size_t EmptyModelBytes = 4 + 4 + 8 + 4 + 8 + 1 + 4 + 4 + 6 * 4 + 8 + 4 + 1 + 4 + 4 + 4;

}  // namespace

ParticleCatalog& ParticleCatalog::Instance() {
    static ParticleCatalog instance(ContentManager::TitleDirectory() / "Content");
    return instance;
}

ParticleCatalog::ParticleCatalog(std::filesystem::path contentRoot) : _contentRoot(std::move(contentRoot)) {}

void ParticleCatalog::Load() {
    std::vector<ParticleModel> models;
    ReadCatalogFile(_contentRoot, FileName, [&](BinaryReader& reader) { models = ReadModels(reader); });
    _models = std::move(models);
}

void ParticleCatalog::Load(BinaryReader& reader) { _models = ReadModels(reader); }

std::vector<ParticleModel> ParticleCatalog::ReadModels(BinaryReader& reader) {
    // The count is checked against the smallest record, 86 bytes, before the vector is sized: with
    // 860 bytes left, at most 10 models can follow.
    std::vector<ParticleModel> models(reader.CheckCount(reader.ReadInt32(), EmptyModelBytes));
    for (ParticleModel& model : models) model.Load(reader);
    return models;
}

const ParticleModel& ParticleCatalog::operator[](int32_t id) const {
    if (id < 0 || size_t(id) >= _models.size())
        throw std::out_of_range("no particle " + std::to_string(id) + " in the particle catalog of " +
                                std::to_string(_models.size()));
    return _models[size_t(id)];
}

const ParticleModel* ParticleCatalog::Find(int32_t id) const {
    // The pointer leads into the table itself, so it dangles once a later Load replaces the
    // vector.
    return id >= 0 && size_t(id) < _models.size() ? &_models[size_t(id)] : nullptr;
}

float ParticleCatalog::PlannedTTL(ParticleType model) const {
    const ParticleModel* found = Find(int32_t(model));
    return found ? found->PlannedTTL() : 0;
}

std::vector<uint8_t> WriteParticleCatalogData(std::span<const ParticleModel> models) {
    BinaryWriter writer;
    writer.WriteInt32(int32_t(models.size()));
    for (const ParticleModel& model : models) WriteParticleModel(writer, model);
    return writer.Take();
}

std::vector<uint8_t> WriteParticleCatalog(std::span<const ParticleModel> models) {
    return WriteCatalog(WriteParticleCatalogData(models));
}

}  // namespace qv
