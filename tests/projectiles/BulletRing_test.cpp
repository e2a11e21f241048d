// The two rings: overwriting the oldest when full, removals during a walk (each live bullet visited once,
// also across the slot 349 to 0 seam), a smash or repel into a full ring, and destruction that re-enters the
// rings (fragments, fragments that end at birth, repel) without touching an object after its reuse.
#include <gtest/gtest.h>

#include <set>

#include "BulletFixtures.h"
#include "gfx/TextureManager.h"
#include "platform/RecordingBackend.h"

namespace qv {
namespace {

using test::BulletRig;
using test::Plain;

constexpr int N = BulletPool::_maxBullets;

TEST(BulletRing, The351stAddReplacesTheOldestSilently) {
    BulletModel m = Plain();
    m.Properties.AirContactParticle = 4;
    m.Properties.ExplosionRange = 10;
    BulletRig rig({m});
    for (int k = 0; k < N; ++k) rig.Fire(rig.EnemiesPool(), 0, {float(k), 0});
    Bullet* oldest = &rig.EnemiesPool().At(0);
    const size_t before = rig.Particles.Log.size();
    rig.Fire(rig.EnemiesPool(), 0, {1000, 0});
    EXPECT_EQ(rig.EnemiesPool().Count(), N);
    EXPECT_EQ(rig.EnemiesPool().StartIndex(), 1);
    EXPECT_EQ(&rig.EnemiesPool().At(N - 1), oldest);  // the same object, started again
    EXPECT_EQ(oldest->Position, Vector2(1000, 0));
    EXPECT_EQ(rig.EnemiesPool().At(0).Position, Vector2(1, 0));
    EXPECT_EQ(rig.Particles.Log.size(), before);  // no end effect marks the loss
    EXPECT_TRUE(rig.Sound.Played.empty());
}

// Every other bullet ends in the step; the others move one pixel each. Started so that the ring's live entries
// cross from slot 349 to slot 0.
TEST(BulletRing, RemovalsDuringAWalkSkipNothingAndVisitNothingTwice) {
    BulletModel lasting = Plain(60, 10), ending = Plain(60, 0.001f);
    lasting.Properties.AirContactParticle = 1;
    ending.Properties.AirContactParticle = 2;
    for (int start : {0, 340}) {
        BulletRig rig({lasting, ending});
        BulletPool& pool = rig.PlayerPool();
        if (start > 0)
            for (int k = 0; k < N + start; ++k) rig.Fire(pool, 0, {0, 0});  // each add past a full ring moves start
        pool.Clean();
        for (int k = 0; k < 20; ++k) rig.Fire(pool, k % 2, {float(k * 10), 50});
        ASSERT_EQ(pool.StartIndex(), start);
        rig.World.TheRoom = nullptr;
        pool.Update(1.0f / 60.0f, nullptr, nullptr);
        ASSERT_EQ(pool.Count(), 10);
        std::set<float> moved;
        for (int k = 0; k < pool.Count(); ++k) {
            EXPECT_FLOAT_EQ(pool.At(k).Position.X - float(int(pool.At(k).Position.X) / 10 * 10), 1.0f);
            moved.insert(pool.At(k).Position.X);
        }
        EXPECT_EQ(moved.size(), 10u);
        std::multiset<float> ended;
        for (const test::ParticleAdd& a : rig.Particles.Log)
            if (a.Id == 2) ended.insert(a.Position.X);
        EXPECT_EQ(ended.size(), 10u);
        for (int k = 1; k < 20; k += 2) EXPECT_EQ(ended.count(float(k * 10)), 1u) << k;  // ended before moving
        EXPECT_EQ(rig.Particles.Count(1), 0);
    }
}

TEST(BulletRing, ASmashIntoAFullPlayerRingLosesItsOldest) {
    BulletModel m = Plain(100, 5);
    m.Properties.IsSmashable = BulletSmashType::Smashable;
    m.Properties.DamageFromSmash = 7;
    BulletRig rig({m});
    rig.States.GiveSkill(SkillType::LethalClub);
    for (int k = 0; k < N; ++k) rig.Fire(rig.PlayerPool(), 0, {float(k), 200});
    rig.Fire(rig.EnemiesPool(), 0, {50, 50}, {-1, 0});
    Bullet* smashed = &rig.EnemiesPool().At(0);
    EXPECT_EQ(rig.EnemiesPool().CheckSmash({52, 50}, {1, 0}, 10, Vector2::Zero(), false), BulletSmashResult::Smash);
    EXPECT_EQ(rig.EnemiesPool().Count(), 0);
    EXPECT_EQ(rig.PlayerPool().Count(), N);
    EXPECT_EQ(rig.PlayerPool().StartIndex(), 1);
    EXPECT_EQ(&rig.PlayerPool().At(N - 1), smashed);
    EXPECT_TRUE(smashed->HasBeenSmashed);
    EXPECT_FLOAT_EQ(smashed->Properties.Damage, 7);
    EXPECT_GT(smashed->Direction.X, 0.99f);
    EXPECT_EQ(rig.PlayerPool().At(0).Position, Vector2(1, 200));
    // The enemy ring got the lost bullet's object in exchange, as its free slot.
    rig.Fire(rig.EnemiesPool(), 0, {0, 0});
    EXPECT_EQ(rig.EnemiesPool().Count(), 1);
}

TEST(BulletRing, SmashResultsWithoutTheSkillOrWithAbsorbingOnlyCancel) {
    BulletModel smashable = Plain(), cancellable = Plain();
    smashable.Properties.IsSmashable = BulletSmashType::Smashable;
    cancellable.Properties.IsSmashable = BulletSmashType::Cancellable;
    for (int skill = 0; skill < 2; ++skill) {
        BulletRig rig({smashable, cancellable});
        if (skill) rig.States.GiveSkill(SkillType::LethalClub);
        rig.Fire(rig.EnemiesPool(), 0, {50, 50});
        rig.Fire(rig.EnemiesPool(), 1, {52, 50});
        const BulletSmashResult r = rig.EnemiesPool().CheckSmash({50, 50}, {1, 0}, 10, Vector2::Zero(), false);
        EXPECT_EQ(r, skill ? BulletSmashResult::Smash : BulletSmashResult::Cancel);
        EXPECT_EQ(rig.EnemiesPool().Count(), 0);
        EXPECT_EQ(rig.PlayerPool().Count(), skill);
    }
}

// A fragment-splitting bullet ends in a full ring: its fragments arrive, its money is dropped once, and the
// fragments that end at birth explode in place without reusing the parent's object under it.
TEST(BulletRing, DestructionThatReentersTheRingsKeepsEveryObjectItsOwn) {
    BulletModel parent = Plain(0, 0.001f), shard = Plain(0, -1), filler = Plain(0, 10);
    parent.Properties.Clustering = 5;
    parent.Properties.ClusterBulletId = 1;
    parent.Properties.ClusterAngle = 1;
    parent.Properties.AirContactParticle = 3;
    shard.Properties.ExplosionRange = 8;
    shard.Properties.ExplosionBulletRepel = true;
    shard.Properties.Damage = 1;
    shard.Properties.AirContactParticle = 4;
    filler.Properties.IsSmashable = BulletSmashType::Smashable;
    BulletRig rig({parent, shard, filler});
    for (int k = 0; k < N - 1; ++k) rig.Fire(rig.EnemiesPool(), 2, {300, 200});
    rig.Fire(rig.EnemiesPool(), 0, {10, 10}, {1, 0}, 7);
    for (int k = 0; k < N; ++k) rig.Fire(rig.PlayerPool(), 2, {12, 10});  // within the shards' blast
    rig.Step(rig.EnemiesPool());
    EXPECT_EQ(rig.Particles.Count(3), 1);  // the parent ended once
    EXPECT_EQ(rig.Particles.Count(4), 5);  // each fragment ended once, at birth
    EXPECT_EQ(rig.Money.Types.size() >= 3, true);
    int coins = 0;
    for (int32_t t : rig.Money.Types) coins += t == 3 ? 4 : t == 2 ? 2 : t == 1 ? 1 : 0;
    EXPECT_EQ(coins, 7);
    // The first blast repelled every player bullet into the enemy ring, filling it; each later fragment took the
    // oldest slot of the full ring at birth and freed it when it ended.
    EXPECT_EQ(rig.EnemiesPool().Count(), N - 1);
    EXPECT_EQ(rig.PlayerPool().Count(), 0);
    std::set<const Bullet*> objects;
    for (int k = 0; k < N - 1; ++k) objects.insert(&rig.EnemiesPool().At(k));
    for (int k = 0; k < N; ++k) objects.insert(&rig.PlayerPool().At(k));  // the free slots too: never shared
    EXPECT_EQ(objects.size(), size_t(2 * N - 1));
}

TEST(BulletRing, ALinkToALaserSegmentEndsWithTheSegmentsLife) {
    BulletModel m = Plain(0, 1);
    m.Properties.LaserType = LaserType::Sustainable;
    BulletRig rig({m});
    Bullet* laser = rig.Fire(rig.EnemiesPool(), 0, {0, 0});
    ASSERT_NE(laser, nullptr);
    BulletLink link(laser);
    EXPECT_EQ(link.Get(), laser);
    rig.EnemiesPool().DestroyAll(true);
    EXPECT_EQ(link.Get(), nullptr);
    rig.Fire(rig.EnemiesPool(), 0, {0, 0});  // the same object, another shot
    EXPECT_EQ(link.Get(), nullptr);
}

// A model's texture is any number its file holds: one the common family lacks draws nothing.
TEST(BulletRing, ABulletOfATextureTheFamilyLacksDrawsNothing) {
    auto owned = std::make_unique<RecordingBackend>();
    RecordingBackend& recorder = *owned;
    GraphicsDevice device{std::move(owned)};
    SpriteBatch batch{device};
    for (int32_t texture : {1013, 15, -1, INT32_MIN}) {
        BulletModel m = Plain();
        m.Properties.TextureId = texture;
        BulletRig rig({m});
        rig.Fire(rig.EnemiesPool(), 0, {40, 40});
        recorder.Reset();
        batch.Begin();
        EXPECT_NO_THROW(rig.EnemiesPool().Draw(batch, Vector2::Zero())) << texture;
        batch.End();
        EXPECT_TRUE(recorder.Sprites().empty()) << texture;
    }
}

}  // namespace
}  // namespace qv
