/*
 * Turns catalog bytes into boss templates and back. Both directions use the same field walk,
 * Boss::Visit, which keeps the reader's and the writer's layout in step. Loading builds a complete
 * new table in ReadBosses before that table takes the place of the old one, and lookups then hand
 * out references into it.
 */
#include "bosses/BossCatalog.h"

#include <stdexcept>
#include <string>

#include "bosses/BossRecordIO.h"
#include "platform/ContentManager.h"
#include "projectiles/BulletEmitterCatalog.h"
#include "world/CatalogContainer.h"

namespace qv {

BossCatalog& BossCatalog::Instance() {
    static BossCatalog instance(ContentManager::TitleDirectory() / "Content", BulletEmitterCatalog::Instance());
    return instance;
}

BossCatalog::BossCatalog(std::filesystem::path contentRoot) : _contentRoot(std::move(contentRoot)) {}

BossCatalog::BossCatalog(std::filesystem::path contentRoot, const BulletEmitterCatalog& emitters)
    : _contentRoot(std::move(contentRoot)), _emitters(&emitters) {}

void BossCatalog::Load() {
    std::vector<std::unique_ptr<Boss>> bosses;
    // The lambda fills a local table. An exception from the file or from a record leaves before
    // the move below, so _catalog isn't touched.
    ReadCatalogFile(_contentRoot, FileName, [&](BinaryReader& reader) { bosses = ReadBosses(reader); });
    _catalog = std::move(bosses);
}

void BossCatalog::Load(BinaryReader& reader) { _catalog = ReadBosses(reader); }

std::vector<std::unique_ptr<Boss>> BossCatalog::ReadBosses(BinaryReader& reader) const {
    // The count comes from the file, so it is checked against the smallest possible record before
    // reserve relies on it.
    const size_t count = reader.CheckCount(reader.ReadInt32(), Boss::MinRecordBytes);
    std::vector<std::unique_ptr<Boss>> bosses;
    bosses.reserve(count);
    // -1 tells the record reader that there is no emitter catalog to check against.
    BossRecordReader io(reader, _emitters ? _emitters->Count() : -1);
    for (size_t i = 0; i < count; ++i) {
        bosses.push_back(std::make_unique<Boss>());
        bosses.back()->Visit(io, int32_t(i));
    }
    return bosses;
}

// The reference is good until the next successful Load, which destroys the old templates.
const Boss& BossCatalog::operator[](int32_t id) const {
    if (id < 0 || size_t(id) >= _catalog.size())
        throw std::out_of_range("no boss " + std::to_string(id) + " in the boss catalog of " +
                                std::to_string(_catalog.size()));
    return *_catalog[size_t(id)];
}

std::vector<uint8_t> WriteBossCatalogData(std::span<const Boss* const> bosses) {
    BinaryWriter writer;
    BossRecordWriter io(writer);
    writer.WriteInt32(int32_t(bosses.size()));
    for (size_t i = 0; i < bosses.size(); ++i)
        // The walk is shared with the reader and so takes a mutable boss; the writer only reads from it.
        const_cast<Boss*>(bosses[i])->Visit(io, int32_t(i));
    return writer.Take();
}

std::vector<uint8_t> WriteBossCatalog(std::span<const Boss* const> bosses) {
    return WriteCatalog(WriteBossCatalogData(bosses));
}

}  // namespace qv
