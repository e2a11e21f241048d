// A boss pushed by a smash striking the fighters in its way (Striking Smash): the same exchange of directions as
// the enemies' bounce, the smash passed on with the share of the push left, and the struck one marked.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "BossFightFixtures.h"

namespace qv {
namespace {

using test::FightWorld;
using test::MakeFightBoss;

struct BossBounceOther final : SmashBounceTarget {
    std::vector<Vector2> Directions;
    std::vector<float> Energies;
    int Concussions = 0, BossBounces = 0;
    bool IsVulnerable() const override { return true; }
    bool IsSmashed() const override { return false; }
    bool IsBoss() const override { return false; }
    bool HasBouncedOffBoss() const override { return BossBounces > 0; }
    int BounceCircleCount() const override { return 1; }
    bool BounceCircleAt(int, BounceCircle&) const override { return false; }
    SmashResult HitBySmash(Vector2 direction, Vector2, uint32_t, float energy) override {
        Directions.push_back(direction);
        Energies.push_back(energy);
        return SmashResult::NormalHit;
    }
    void Concussion() override { ++Concussions; }
    void BounceOffFromBoss() override { ++BossBounces; }
};

TEST(BossBounce, APushedBossPassesItsSmashOnToWhatItMeets) {
    FightWorld world;
    auto boss = MakeFightBoss(world, 100);
    boss->InitGameplay(true, nullptr, false);
    boss->PlayAnimation(test::Smashing);
    for (int i = 0; i < 10 && !boss->IsSmashable(); ++i) boss->Step(1.0f / 60, {}, false, nullptr);
    ASSERT_TRUE(boss->IsSmashable());
    boss->HitBySmash({1, 0}, {}, 3, std::numeric_limits<float>::max());
    ASSERT_GT(boss->ForcedHitTime(), 0);
    const float speed = boss->ForcedHitSpeed(), share = boss->ForcedHitTime() / boss->GetSettings().ForcedHitTimeSmash;

    BossBounceOther other;
    EXPECT_FALSE(boss->BounceOffEnemy(other, {110, 100}, {100, 100}, 8, {200, 100}, {200, 100}, 8)) << "too far";
    ASSERT_TRUE(boss->BounceOffEnemy(other, {110, 100}, {100, 100}, 8, {112, 100}, {114, 100}, 8));
    // Head-on along x: the boss leaves on the diagonal, the other straight on.
    EXPECT_NEAR(boss->ForcedHitDirection().X, -std::sqrt(0.5f), 1e-5f);
    EXPECT_NEAR(boss->ForcedHitDirection().Y, std::sqrt(0.5f), 1e-5f);
    EXPECT_FLOAT_EQ(boss->ForcedHitSpeed(), speed * boss->GetSettings().ForceHitReboundFactorSmash);
    ASSERT_EQ(other.Directions.size(), 1u);
    EXPECT_NEAR(other.Directions[0].X, 1, 1e-5f);
    EXPECT_NEAR(other.Directions[0].Y, 0, 1e-5f);
    EXPECT_FLOAT_EQ(other.Energies[0], share);
    EXPECT_EQ(other.Concussions, 1);
    EXPECT_EQ(other.BossBounces, 1) << "the struck one bounces off this boss only once";
}

}  // namespace
}  // namespace qv
