// The particle models, "Content/ParticleCatalog": an int32 count N, then N model records; the model with id k is
// the (k + 1)-th record. Read once by the initial loading task, first of the catalogs, and only read afterwards.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

#include "platform/BinaryIO.h"
#include "projectiles/ParticleModel.h"
#include "projectiles/ParticleType.h"
#include "world/WorldSeams.h"

namespace qv {

class ParticleCatalog : public ParticleCatalogSeam {
public:
    static constexpr const char* FileName = "ParticleCatalog";

    static ParticleCatalog& Instance();  // the game's, over "Content" beside the executable; empty until loaded

    explicit ParticleCatalog(std::filesystem::path contentRoot = {});
    ParticleCatalog(const ParticleCatalog&) = delete;
    ParticleCatalog& operator=(const ParticleCatalog&) = delete;

    // Reads "<content root>/ParticleCatalog" whole. Code names every id of ParticleType, so the game's file must
    // hold exactly that many models. On any error (a CatalogError naming the file, or the file system's) the
    // catalog keeps what it had.
    void Load();
    // N models from the reader's position; the table is replaced only once all of them have been read. Every
    // destroy particle must name a model of the same table.
    void Load(BinaryReader& reader);

    int32_t Count() const { return int32_t(_models.size()); }
    // The model; throws std::out_of_range for an id outside the table.
    const ParticleModel& operator[](int32_t id) const;
    const ParticleModel& Get(int32_t id) const { return (*this)[id]; }

    float PlannedTTL(ParticleType model) const override { return (*this)[int32_t(model)].PlannedTTL(); }

private:
    static std::vector<ParticleModel> ReadModels(BinaryReader& reader);

    std::filesystem::path _contentRoot;
    std::vector<ParticleModel> _models;
};

// The catalog's decompressed data, and its file (gzip container). The content build and the tests use them.
std::vector<uint8_t> WriteParticleCatalogData(std::span<const ParticleModel> models);
std::vector<uint8_t> WriteParticleCatalog(std::span<const ParticleModel> models);

}  // namespace qv
