// Small bosses built in code for the boss tests.
#pragma once

#include <memory>
#include <string>

#include "bosses/Boss.h"
#include "bosses/BossCatalog.h"
#include "platform/BinaryIO.h"

namespace qv::test {

inline std::unique_ptr<BossPart> MakePart(const std::string& name, int32_t priority = 0, Vector2 at = {}) {
    auto part = std::make_unique<BossPart>();
    part->SetLook(name, 0, Rectangle(0, 0, 16, 8), Vector2(8, 4));
    part->SetPlacement(at, 0, priority, false);
    return part;
}

inline std::unique_ptr<BossCollider> MakeCollider(const std::string& name, BossColliderType type, Vector2 at = {}) {
    return std::make_unique<BossCollider>(name, at, 4, type, type == BossColliderType::WeakSpot);
}

inline Animation MakeAnimation(const std::string& name, int32_t transition, int32_t maxFrame = 10) {
    Animation a;
    a.SetName(name);
    a.SetMaxFrame(maxFrame);
    a.SetSettings(AnimationAlignmentType::DontMove, 0, 32, transition, false, AnimationFollowingType::None, 0, 32);
    a.Rotations().emplace_back(0, 0.0f);
    a.Rotations().emplace_back(maxFrame / 2, 1.0f);
    return a;
}

// A live boss as the game makes one: the template written into a catalog at `id`, read back, and copied. Only a
// boss read from the catalog knows its id, and a boss without one hits as no source at all.
inline std::unique_ptr<Boss> FromCatalog(const Boss& boss, int32_t id = 0) {
    const std::vector<const Boss*> records(size_t(id) + 1, &boss);
    const std::vector<uint8_t> data = WriteBossCatalogData(records);
    BinaryReader reader(data, BossCatalog::FileName);
    BossCatalog catalog;
    catalog.Load(reader);
    return catalog[id].Copy();
}

}  // namespace qv::test
