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

    // Reads "<content root>/ParticleCatalog" whole. On any error (a CatalogError naming the file, or the file
    // system's) the catalog keeps what it had.
    void Load();
    // N models from the reader's position; the table is replaced only once all of them have been read. The ids
    // the models name (their destroy particles) are not checked here: every use looks its id up with Find, and
    // an id outside the table is no particle.
    void Load(BinaryReader& reader);

    int32_t Count() const { return int32_t(_models.size()); }
    // The model; throws std::out_of_range for an id outside the table.
    const ParticleModel& operator[](int32_t id) const;
    const ParticleModel& Get(int32_t id) const { return (*this)[id]; }
    // The model, or null for an id outside the table: what play uses, since code and data name ids freely.
    const ParticleModel* Find(int32_t id) const;

    // 0 for a model outside the table, as for one without frames.
    float PlannedTTL(ParticleType model) const override;

private:
    static std::vector<ParticleModel> ReadModels(BinaryReader& reader);

    std::filesystem::path _contentRoot;
    std::vector<ParticleModel> _models;
};

// The catalog's decompressed data, and its file (gzip container). The content build and the tests use them.
std::vector<uint8_t> WriteParticleCatalogData(std::span<const ParticleModel> models);
std::vector<uint8_t> WriteParticleCatalog(std::span<const ParticleModel> models);

}  // namespace qv
