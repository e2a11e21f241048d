// Every firing pattern of the game, "Content/EmitterCatalog": an int32 count N, then N pattern records
// (EmitterModel.h); a pattern's id is its place in the file. Read once by the initial loading task, after the
// bullet catalog (the laser flag reads it) and before the enemy catalog, and only read afterwards.
//
// Read whole or not at all. Besides the layout, the game refuses only what CheckEmitterLoops names (a
// CatalogError naming the file and the record); every other value is checked where it is used: a bullet the
// bullet catalog lacks is not fired, an unknown particle, sound, direction, rotation type or shake does
// nothing, and a wait below zero or of no number fires at most once a step. The content build refuses them all
// (CheckEmitterModels).
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "platform/BinaryIO.h"
#include "projectiles/EmitterModel.h"

namespace qv {

constexpr const char* EmitterCatalogFileName = "EmitterCatalog";

// What the ids of a record are checked against.
struct EmitterCatalogLimits {
    int32_t BulletCount = 0;
    int32_t ParticleCount = 172;
    int32_t SoundCount = int32_t(SoundEvent::Count);
};

class BulletEmitterCatalog {
public:
    static BulletEmitterCatalog& Instance();  // the game's, over "Content" and the game's bullet catalog

    BulletEmitterCatalog(std::filesystem::path contentRoot, const BulletCatalog& bullets);
    BulletEmitterCatalog(const BulletEmitterCatalog&) = delete;
    BulletEmitterCatalog& operator=(const BulletEmitterCatalog&) = delete;

    // Reads "<content root>/EmitterCatalog" whole; on any error the catalog keeps what it had.
    void Load();
    // The patterns from the reader's position, checked as CheckEmitterLoops says; the catalog is replaced only
    // once all have passed.
    void Load(BinaryReader& reader);
    // Tests fill a catalog without a file; checked and derived as a loaded file's are.
    void SetModels(std::vector<EmitterModel> models);

    int32_t Count() const { return int32_t(_catalog.size()); }
    bool Contains(int32_t id) const { return id >= 0 && size_t(id) < _catalog.size(); }
    const EmitterModel& operator[](int32_t id) const;  // std::out_of_range outside the table
    std::span<const EmitterModel> Models() const { return _catalog; }
    const BulletCatalog& Bullets() const { return _bullets; }

    // 0 (slowest reload) to 4: where the fury a reload needs lies between the catalog's lowest and highest, in
    // fifths. 0 when every pattern needs the same fury or the catalog is empty.
    int32_t GetWeaponSpeed(float furyToReload) const;
    float LowestReloadRequirement() const { return _lowestReloadRequirement; }
    float HighestReloadRequirement() const { return _highestReloadRequirement; }

private:
    void Replace(std::vector<EmitterModel> models);

    std::filesystem::path _contentRoot;
    const BulletCatalog& _bullets;
    std::vector<EmitterModel> _catalog;
    float _lowestReloadRequirement = 3.4028235e38f;
    float _highestReloadRequirement = -3.4028235e38f;
};

// Reads N patterns without checking their ids (the layout alone). Throws FormatError.
std::vector<EmitterModel> ReadEmitterModels(BinaryReader& reader);
// What the game refuses of a read catalog, each use checking every other value itself: a number that is not
// finite where it reaches a position (rotations, origins, spread, recoil, a fixed direction), and a burst cycle
// above 1024 passes, whose cycle time would hold the game while it is summed. Throws FormatError naming the
// record.
void CheckEmitterLoops(std::span<const EmitterModel> models);
// The content build's check: every value of every pattern, each id within its table. Throws FormatError
// naming the record.
void CheckEmitterModels(std::span<const EmitterModel> models, const EmitterCatalogLimits& limits);
// The decompressed data of the given patterns, and the catalog's file (gzip container).
std::vector<uint8_t> WriteEmitterCatalogData(std::span<const EmitterModel> models);
std::vector<uint8_t> WriteEmitterCatalog(std::span<const EmitterModel> models);

}  // namespace qv
