// The boss catalog on arbitrary decompressed data (packed into the container first), then a few steps of a copy
// of every boss it gave: its animations, part tree and timelines.
// Properties: every failure a CatalogError; a catalog that loads is written back to the same bytes, but for a
// boolean byte other than 0, which reads as true and is written as 1; what it writes reads back and writes again to
// the same bytes.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "bosses/BossCatalog.h"
#include "world/CatalogContainer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<uint8_t> packed = qv::WriteCatalog(std::span(data, size));
    qv::BossCatalog catalog;
    try {
        qv::ReadCatalog(packed, qv::BossCatalog::FileName, [&](qv::BinaryReader& r) { catalog.Load(r); });
    } catch (const qv::CatalogError&) {
        return 0;
    }
    std::vector<const qv::Boss*> bosses;
    for (int32_t id = 0; id < catalog.Count(); ++id) bosses.push_back(&catalog[id]);
    const std::vector<uint8_t> again = qv::WriteBossCatalogData(bosses);
    if (again.size() != size) std::abort();
    for (size_t i = 0; i < size; ++i)
        if (again[i] != data[i] && !(again[i] == 1 && data[i] > 1)) std::abort();
    qv::BossCatalog reread;
    qv::BinaryReader reader(again, "again");
    reread.Load(reader);
    std::vector<const qv::Boss*> rereadBosses;
    for (int32_t id = 0; id < reread.Count(); ++id) rereadBosses.push_back(&reread[id]);
    if (!reader.AtEnd() || qv::WriteBossCatalogData(rereadBosses) != again) std::abort();
    for (const qv::Boss* boss : bosses) {
        auto live = boss->Copy();
        for (size_t a = 0; a < live->Animations().size() && a < 8; ++a) {
            for (const auto& part : live->Parts()) part->PlayAnimation(int32_t(a));
            for (int step = 0; step < 5; ++step) {
                live->Animations()[a].Update(0.05f);
                for (const auto& part : live->Parts()) {
                    part->UpdateAnimation(0.05f);
                    part->UpdateTransformations({}, 0);
                }
                for (auto& timelines : live->FireSequences())
                    for (auto& timeline : timelines) timeline.Update(0.05f, live->Animations()[a].MaxFrame(), step == 4);
            }
        }
    }
    return 0;
}
