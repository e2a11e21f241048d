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

class BossCatalog {
public:
    static constexpr const char* FileName = "BossCatalog";
    static constexpr int32_t GameBossCount = 7;  // the music table, the bestiary and the levels name ids 0 to 6

    static BossCatalog& Instance();  // the game's, over "Content" beside the executable; empty until loaded

    explicit BossCatalog(std::filesystem::path contentRoot = {});
    BossCatalog(const BossCatalog&) = delete;
    BossCatalog& operator=(const BossCatalog&) = delete;

    // Reads "<content root>/BossCatalog" whole; the game's file must hold its seven bosses. Loading twice is a
    // std::logic_error: live bosses are copied from these templates and must not see them replaced. On an
    // error (a CatalogError naming the file, or the file system's) the catalog stays empty.
    void Load();
    // N records from the reader's position; the table is set only once all of them have been read.
    void Load(BinaryReader& reader);

    // Tests that build a second game in one process: empties the catalog, so that the next Load fills it again.
    void ResetForTests() {
        _catalog.clear();
        _loaded = false;
    }

    int32_t Count() const { return int32_t(_catalog.size()); }
    // The template; throws std::out_of_range for an id outside the catalog.
    const Boss& operator[](int32_t id) const;

private:
    static std::vector<std::unique_ptr<Boss>> ReadBosses(BinaryReader& reader);
    void Set(std::vector<std::unique_ptr<Boss>> bosses);

    std::filesystem::path _contentRoot;
    std::vector<std::unique_ptr<Boss>> _catalog;
    bool _loaded = false;
};

// The catalog's decompressed data, and its file (gzip container). The content build and the tests use them.
std::vector<uint8_t> WriteBossCatalogData(std::span<const Boss* const> bosses);
std::vector<uint8_t> WriteBossCatalog(std::span<const Boss* const> bosses);

}  // namespace qv
