// The boss templates, "Content/BossCatalog": an int32 count N, then N boss records; record i is the boss with
// catalog id i. Read once by the initial loading task, after the bullet catalog, and only read afterwards.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <vector>

#include "bosses/Boss.h"
#include "platform/BinaryIO.h"

namespace qv {

class BulletEmitterCatalog;

class BossCatalog {
public:
    static constexpr const char* FileName = "BossCatalog";

    // The game's, over "Content" beside the executable and the game's emitter catalog; empty until loaded.
    static BossCatalog& Instance();

    // Without an emitter catalog the weapons' emitter ids are read as they stand (the content build's own
    // read-back, the format's tests); with one, a weapon firing past it fails the load.
    explicit BossCatalog(std::filesystem::path contentRoot = {});
    BossCatalog(std::filesystem::path contentRoot, const BulletEmitterCatalog& emitters);
    BossCatalog(const BossCatalog&) = delete;
    BossCatalog& operator=(const BossCatalog&) = delete;
    // Seam: the folder the file is read from (the game's instance takes "Content" beside the executable).
    const std::filesystem::path& ContentRoot() const { return _contentRoot; }
    void SetContentRoot(std::filesystem::path contentRoot) { _contentRoot = std::move(contentRoot); }

    // Reads "<content root>/BossCatalog" whole, however many bosses it holds (none too), and replaces the whole
    // catalog; live bosses are copies that keep nothing of their templates. Ids the file lacks are no boss to
    // every user (Count). On an error (a CatalogError naming the file, or the file system's) the catalog keeps
    // what it had.
    void Load();
    // N records from the reader's position; the table is replaced only once all of them have been read.
    void Load(BinaryReader& reader);

    int32_t Count() const { return int32_t(_catalog.size()); }
    // The template; throws std::out_of_range for an id outside the catalog.
    const Boss& operator[](int32_t id) const;

private:
    std::vector<std::unique_ptr<Boss>> ReadBosses(BinaryReader& reader) const;

    std::filesystem::path _contentRoot;
    const BulletEmitterCatalog* _emitters = nullptr;
    std::vector<std::unique_ptr<Boss>> _catalog;
};

// The catalog's decompressed data, and its file (gzip container). The content build and the tests use them.
std::vector<uint8_t> WriteBossCatalogData(std::span<const Boss* const> bosses);
std::vector<uint8_t> WriteBossCatalog(std::span<const Boss* const> bosses);

}  // namespace qv
