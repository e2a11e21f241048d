// Who dealt a hit: a source without an id is no source, except the jump challenge, and no source has an id;
// a copy keeps the kind and the id and names the new enemy.
#include <gtest/gtest.h>

#include "state/NeighbourTypes.h"

namespace qv {
namespace {

TEST(HitSource, ConstructionKeepsKindAndIdConsistent) {
    using T = HitSourceType;
    struct Case {
        T Type;
        int32_t Id;
        T ExpectedType;
        int32_t ExpectedId;
    };
    const Case cases[] = {
        {T::SmallEnemy, 3, T::SmallEnemy, 3},      {T::Boss, 0, T::Boss, 0},
        {T::SpecialTile, -1, T::None, -1},         {T::LargeEnemy, -5, T::None, -1},
        {T::JumpChallenge, -1, T::JumpChallenge, -1}, {T::None, 7, T::None, -1},
    };
    auto* enemy = reinterpret_cast<IEnemy*>(0x10);
    for (const Case& c : cases) {
        const HitSource s(c.Type, c.Id, enemy);
        EXPECT_EQ(s.Type, c.ExpectedType) << int(c.Type) << " " << c.Id;
        EXPECT_EQ(s.ID, c.ExpectedId) << int(c.Type) << " " << c.Id;
        EXPECT_EQ(s.Enemy, enemy);
    }
    const HitSource none;
    EXPECT_EQ(none.Type, T::None);
    EXPECT_EQ(none.ID, -1);
    EXPECT_EQ(none.Enemy, nullptr);
}

TEST(HitSource, ACopyNamesAnotherEnemy) {
    auto* first = reinterpret_cast<IEnemy*>(0x10);
    auto* second = reinterpret_cast<IEnemy*>(0x20);
    const HitSource source(HitSourceType::MediumEnemy, 4, first);
    const HitSource copy = source.Copy(second);
    EXPECT_EQ(copy.Type, HitSourceType::MediumEnemy);
    EXPECT_EQ(copy.ID, 4);
    EXPECT_EQ(copy.Enemy, second);
    EXPECT_EQ(source.Enemy, first);
}

}  // namespace
}  // namespace qv
