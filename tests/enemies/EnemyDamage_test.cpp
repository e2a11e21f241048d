// An enemy hurt by the player: each blow once per attack id, the damage each blow deals with its modifiers and
// what it feeds the combo meter and the hit-stop, the three deaths, lethal damage held back during a knock-back,
// and the coins a death throws.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "enemies/EnemyHitFixtures.h"
#include "projectiles/ParticleType.h"
#include "state/GameStates.h"
#include "tuning/GameSettings.h"

namespace qv {
namespace {

using test::EnemyHitRig;
using test::SmallRecord;
using A = PlayerAttackType;
// The energy of the player's own smash. A smaller value such as 0.4 stands for a smash passed on
// by another smashed enemy, which follows different rules for ids and achievements.
constexpr float Largest = std::numeric_limits<float>::max();

enum class Blow { Slash, PoundSlash, Dash, Smash };

// Gives the four blows one shape, so tests can loop over them: true means the blow landed. A smash
// answers with a SmashResult, so anything but NoHit counts as landed. The from position is not
// used by a smash, which takes a direction instead.
bool Strike(Enemy& e, Blow blow, uint32_t id, Vector2 from = {140, 120}) {
    switch (blow) {
        case Blow::Slash: return e.HitBySlash(from, id);
        case Blow::PoundSlash: return e.HitByPoundSlash(from, id);
        case Blow::Dash: return e.HitByDash(from, {1, 0}, 30, 0.1f, id);
        case Blow::Smash: return e.HitBySmash({1, 0}, Vector2::Zero(), id, Largest) != SmashResult::NoHit;
    }
    // Reached only with a value outside the enum, since each case above returns.
    return false;
}

class EnemyDamageTest : public ::testing::Test {
protected:
    // The rig records what enemies report, and each test gets a new one. Tests that loop over
    // cases and count reports make a local rig per case, so that the counts start at zero.
    EnemyHitRig rig;
};

TEST_F(EnemyDamageTest, EachBlowLandsOncePerAttackId) {
    // Each blow gets a new enemy but reuses ids 5 and 6 on the same rig. That works because an
    // enemy remembers the ids that hit it by itself, not in a list shared by all.
    for (Blow blow : {Blow::Slash, Blow::PoundSlash, Blow::Dash, Blow::Smash}) {
        EnemyRecord r = SmallRecord();
        // With 100 HP no blow kills, so a refusal can only come from the repeated id and not from
        // the enemy being dead.
        r.InitialHP = 100;
        auto e = rig.Make(r);
        ASSERT_TRUE(Strike(*e, blow, 5)) << int(blow);
        const float hp = e->HP();
        const size_t sounds = rig.Links.Sounds.size(), combos = rig.Links.Combos.size();
        EXPECT_FALSE(Strike(*e, blow, 5)) << int(blow);
        EXPECT_EQ(e->HP(), hp) << int(blow);
        EXPECT_EQ(rig.Links.Sounds.size(), sounds) << "a refused blow plays nothing";
        EXPECT_EQ(rig.Links.Combos.size(), combos);
        EXPECT_TRUE(Strike(*e, blow, 6)) << "the next attack lands";
    }
}

// All four calls use id 0. With the largest energy the second is refused as a repeat, but with an
// energy of 0.4 the same id lands twice. Smashed enemies that pass their smash on need this, as
// several may hit the same target.
TEST_F(EnemyDamageTest, ASmashPassedOnBySmashedEnemyIsNotFilteredByItsId) {
    EnemyRecord r = SmallRecord();
    r.InitialHP = 100;
    auto e = rig.Make(r);
    EXPECT_EQ(e->HitBySmash({1, 0}, {}, 0, Largest), SmashResult::NormalHit);
    EXPECT_EQ(e->HitBySmash({1, 0}, {}, 0, Largest), SmashResult::NoHit);
    EXPECT_EQ(e->HitBySmash({1, 0}, {}, 0, 0.4f), SmashResult::NormalHit);
    EXPECT_EQ(e->HitBySmash({1, 0}, {}, 0, 0.4f), SmashResult::NormalHit);
}

// What one non-lethal blow takes off and what it reports, with the enemy stunned or marked.
TEST_F(EnemyDamageTest, DamageAndReportsPerBlow) {
    // A stun and a mark multiply each other: the last row is 3 x 2 x the mark's modifier. Note
    // that a pound slash feeds the Dash row of the combo meter, and that a plain slash is the only
    // blow here that asks for no hit-stop.
    struct Case {
        const char* name;
        Blow blow;
        bool stunned, marked;
        float damage;
        A comboRow;
        int freezes;  // hit-stops asked for
    } cases[] = {
        {"slash", Blow::Slash, false, false, 3, A::Slash, 0},
        {"pound slash", Blow::PoundSlash, false, false, 1, A::Dash, 1},
        {"dash", Blow::Dash, false, false, 3, A::Dash, 1},
        {"smash", Blow::Smash, false, false, 1, A::Smash, 1},
        {"slash on a stunned enemy", Blow::Slash, true, false, 3 * 2, A::Slash, 0},
        {"slash on a marked enemy", Blow::Slash, false, true, 3 * GameSettings::DyingHardDamageModifier, A::Slash, 0},
        {"dash on a stunned, marked enemy", Blow::Dash, true, true, 3 * 2 * GameSettings::DyingHardDamageModifier,
         A::Dash, 1},
    };
    for (const Case& c : cases) {
        EnemyHitRig local;
        EnemyRecord r = SmallRecord();
        r.InitialHP = 100;
        r.StunDamageModifier = 2;
        auto e = local.Make(r);
        // The state has to be set before the blow, because the damage is worked out from it when
        // the blow lands.
        if (c.stunned) e->Stun(1);
        if (c.marked) e->Mark();
        ASSERT_TRUE(Strike(*e, c.blow, 1)) << c.name;
        EXPECT_FLOAT_EQ(100 - e->HP(), c.damage) << c.name;
        ASSERT_EQ(local.Links.Combos.size(), 1u) << c.name;
        EXPECT_EQ(local.Links.Combos[0].Row, c.comboRow) << c.name;
        // Bonus marks a kill in the combo report, so it must stay false while the enemy lives.
        EXPECT_FALSE(local.Links.Combos[0].Bonus) << c.name;
        EXPECT_EQ(int(local.Links.Freezes.size()), c.freezes) << c.name;
        EXPECT_EQ(local.Links.Battles, 1) << c.name;
        EXPECT_FLOAT_EQ(local.Links.Fury, Enemy::FuryPerHit) << c.name;
    }
}

TEST_F(EnemyDamageTest, ASlashThatKillsStopsTheFrameScoresAndDropsTheMoney) {
    auto e = rig.Make(SmallRecord());
    // A slash deals 3, so 2 HP are not enough to live through it.
    e->SetHP(2);
    GameStates& states = GameStates::Instance();
    // The counter lives in the one GameStates and may already hold kills from other tests, so only
    // its growth is compared.
    const int beaten = states.EnemyBeaten();
    ASSERT_TRUE(e->HitBySlash({140, 120}, 1));
    EXPECT_FALSE(e->IsAlive());
    EXPECT_TRUE(e->IsDisposed()) << "an ordinary death leaves the pool in the same frame";
    ASSERT_EQ(rig.Links.Combos.size(), 1u);
    EXPECT_TRUE(rig.Links.Combos[0].Bonus);
    ASSERT_EQ(rig.Links.Freezes.size(), 1u);
    EXPECT_EQ(rig.Links.Freezes[0].first, FreezerParam::Short);
    EXPECT_FLOAT_EQ(rig.Links.Fury, Enemy::FuryPerHit + 2) << "the hit's fury and the kill's";
    EXPECT_EQ(states.EnemyBeaten(), beaten + 1);
    EXPECT_EQ(rig.Links.Count(SoundEvent::EnemyUnstun), 1) << "the death sound";
    ASSERT_EQ(rig.Links.LootAt.size(), 1u);
    std::vector<int32_t> coins = rig.Links.CoinTypes();
    // Empty coins follow the paid ones in the list, so there are more than three entries, and only
    // the first three are compared.
    ASSERT_GE(coins.size(), 3u);
    EXPECT_EQ(std::vector<int32_t>(coins.begin(), coins.begin() + 3), (std::vector<int32_t>{3, 2, 1}));
    EXPECT_EQ(e->Money(), 0);
}

// A forced kill runs the hit and the drop but not the rewards: no kill counted, no damage
// recorded, no kill fury and no death sound. Comparing it with the slash test above shows which
// step belongs to which part.
TEST_F(EnemyDamageTest, AForcedKillSkipsTheKillsRewardsButStillDropsTheMoney) {
    auto e = rig.Make(SmallRecord());
    GameStates& states = GameStates::Instance();
    const int beaten = states.EnemyBeaten(), juggler = states.UpgradeJugglerCount();
    const float dealt = states.CurrentDamageDealt();
    e->ForceDestroy();
    EXPECT_FALSE(e->IsAlive());
    EXPECT_FLOAT_EQ(rig.Links.Fury, Enemy::FuryPerHit) << "only the hit's fury";
    EXPECT_EQ(states.EnemyBeaten(), beaten);
    EXPECT_EQ(states.UpgradeJugglerCount(), juggler);
    EXPECT_EQ(states.CurrentDamageDealt(), dealt);
    EXPECT_EQ(rig.Links.Count(SoundEvent::EnemyUnstun), 0) << "no death sound";
    EXPECT_EQ(rig.Links.LootAt.size(), 1u);
    EXPECT_EQ(e->Money(), 0);
    EXPECT_EQ(rig.Links.CoinTypes().front(), 3);
}

TEST_F(EnemyDamageTest, DamageOnADeadEnemyOnlyPlaysTheHitSound) {
    auto e = rig.Make(SmallRecord());
    // SetHP only stores the number and does not run a death, so nothing has been dropped or
    // reported when the damage arrives.
    e->SetHP(0);
    EXPECT_FALSE(e->TakeDamage(3, {1, 0}, A::Slash));
    EXPECT_EQ(rig.Links.Count(SoundEvent::EnemyStun), 1);
    EXPECT_TRUE(rig.Links.Coins.empty());
    EXPECT_EQ(rig.Links.Battles, 0);
}

// The player reads the stack from 0 to 1 on an enemy as on a boss: it sizes the slash particles and drives the
// torque sound with it, and the slash's hit sound rises in pitch by it. A full stack reads 1, not the raw factors.
TEST_F(EnemyDamageTest, ExtremeTorqueStacksWithSlashesAndASmashSpendsIt) {
    // The stack only builds up for a player who has this skill, which is kept in the shared
    // GameStates and not in the rig.
    GameStates::Instance().GiveSkill(SkillType::ExtremeTorque);
    ASSERT_TRUE(GameStates::Instance().HasExtremeTorque());
    EnemyRecord r = SmallRecord();
    r.InitialHP = 1000;
    auto e = rig.Make(r);
    // Reads through the interface the player uses, so the test sees the values already brought
    // into the range 0 to 1.
    const IPlayerTarget& seen = *e->AsPlayerTarget();
    // Progress grows by 2/9 per slash from the second on: slash 3 reads 0.2222, and slash 7 would
    // reach 10/9 but is held at 1. The damage column fits 1 - (1 - x)^3 with x growing by 2/11: at
    // slash 3, x is 4/11 and the result 1 - 343/1331 = 0.7423. After the smash the full values can
    // still be read, and the next slash starts again from 0.
    const struct {
        const char* blow;
        bool smash;
        float progress, damage;  // as the player reads them after the blow
    } steps[] = {
        {"slash 1 (no stack yet)", false, 0, 0},
        {"slash 2", false, 0, 0.4523f},
        {"slash 3", false, 0.2222f, 0.7423f},
        {"slash 4", false, 0.4444f, 0.9061f},
        {"slash 5", false, 0.6667f, 0.9797f},
        {"slash 6", false, 0.8889f, 0.9992f},
        {"slash 7 (full stack)", false, 1, 1},
        {"smash (spends the full stack)", true, 1, 1},
        {"slash after the smash", false, 0, 0},
    };
    uint32_t id = 0;
    for (const auto& s : steps) {
        const size_t pitches = rig.Links.Pitches.size();
        const float hp = e->HP();
        // The id rises before each blow, so none is refused as a repeat.
        if (s.smash) e->HitBySmash({1, 0}, {}, ++id, Largest);
        else e->HitBySlash({140, 120}, ++id);
        EXPECT_NEAR(seen.ExtremeTorqueProgress(), s.progress, 1e-3f) << s.blow;
        EXPECT_NEAR(seen.ExtremeTorqueDamage(), s.damage, 1e-3f) << s.blow;
        // The checks below are about slashes. A smash spends the stack as extra damage, so the
        // plain 3 does not hold for it.
        if (s.smash) continue;
        EXPECT_FLOAT_EQ(hp - e->HP(), 3) << s.blow << ": a slash itself deals plain damage";
        ASSERT_EQ(rig.Links.Pitches.size(), pitches + 1) << s.blow;
        // The pitch follows the progress and not the damage: slash 4 plays at 1 + 0.4444.
        EXPECT_NEAR(rig.Links.Pitches.back(), 1 + s.progress, 1e-3f) << s.blow << ": the hit sound's pitch";
    }
}

TEST_F(EnemyDamageTest, ASlashNearAWarpWorldBorderPushesInwardTwiceAsFar) {
    // The push is 1 away from the slash. Near the border of world 6 or 7 it is doubled when it
    // points into the room and halved when it points out: at X 290 a slash from 300 pushes by -1,
    // which becomes -2. The same spot in world 1 and the middle of world 6 keep the plain push.
    struct Case {
        const char* name;
        int world;
        float x;  // the enemy's position; its hit box starts 16 to its left
        Vector2 from;
        float pushX;
    } cases[] = {
        {"elsewhere", 1, 46, {36, 120}, 1},
        {"left border, pushed inward", 6, 46, {36, 120}, 2},
        {"left border, pushed outward", 6, 46, {56, 120}, -0.5f},
        {"right border, pushed inward", 7, 290, {300, 120}, -2},
        {"middle of a warp world", 6, 168, {158, 120}, 1},
    };
    for (const Case& c : cases) {
        EnemyHitRig local;
        local.Links.World = c.world;
        EnemyRecord r = SmallRecord(64);
        // The distance to the border is taken from the hit box, so it is fixed here: at X 46 it
        // covers 30 to 62, and at X 290 it covers 274 to 306.
        r.HitCollider = RectangleCollider{-16, -16, 32, 32};
        r.InitialHP = 100;
        auto e = local.Make(r, {c.x, 120});
        e->HitBySlash(c.from, 1);
        EXPECT_FLOAT_EQ(e->KnockBackDirection().X, c.pushX) << c.name;
        // The border changes how far the enemy is pushed, not for how long.
        EXPECT_FLOAT_EQ(e->KnockBackTime(), Enemy::ForcedHitTimeSlash) << c.name;
    }
}

TEST_F(EnemyDamageTest, AnImmovableEnemyShakesInsteadOfBeingPushed) {
    EnemyRecord r = SmallRecord();
    r.CantBeMoved = true;
    r.InitialHP = 100;
    auto e = rig.Make(r);
    e->HitBySlash({140, 120}, 1);
    EXPECT_EQ(e->KnockBackDirection(), Vector2::Zero());
    EXPECT_EQ(e->KnockBackTime(), 0);
    // The shake offset is worked out in the update, so one step has to run before it can be seen.
    rig.Step(*e);
    EXPECT_NE(e->ShakeOffset(), Vector2::Zero());
}

TEST_F(EnemyDamageTest, BrokenSmashableAttacksStunAndOnlyAPassedSmashEarnsTheAchievement) {
    struct Case {
        const char* name;
        float energy;
        bool achievement;
    } cases[] = {{"the player's own smash", Largest, false}, {"passed on by a smashed enemy", 0.4f, true}};
    for (const Case& c : cases) {
        EnemyHitRig local;
        // Makes the rig's behaviour report that the smash broke an attack. Together with
        // IsSmashable this turns the blow into a perfect hit and stuns the enemy for its own
        // StunDelay.
        local.Behaviour.Breaks = true;
        EnemyRecord r = SmallRecord();
        r.IsSmashable = true;
        r.InitialHP = 100;
        auto e = local.Make(r);
        EXPECT_EQ(e->HitBySmash({1, 0}, {}, 3, c.energy), SmashResult::PerfectHit) << c.name;
        EXPECT_FLOAT_EQ(e->StunDelay(), r.StunDelay) << c.name;
        EXPECT_EQ(local.Links.Count(SoundEvent::EnemyStun) >= 1, true) << c.name;
        // The list is tested for being empty first, because the player's own smash unlocks nothing
        // and there is then no first entry to read.
        const bool unlocked = !local.Links.Achievements.empty() &&
                              local.Links.Achievements[0] == Achievement::QV_ACHIEVEMENT_15;
        EXPECT_EQ(unlocked, c.achievement) << c.name;
    }
}

TEST_F(EnemyDamageTest, ASmashResistantEnemyReportsTheResistUnlessStunned) {
    EnemyRecord r = SmallRecord();
    r.SmashResist = true;
    r.InitialHP = 100;
    auto e = rig.Make(r);
    EXPECT_EQ(e->HitBySmash({1, 0}, {}, 1, Largest), SmashResult::ResistHit);
    // A stun suspends the resistance. The second smash needs a new id, since id 1 would be refused
    // and answer NoHit.
    e->Stun(1);
    EXPECT_EQ(e->HitBySmash({1, 0}, {}, 2, Largest), SmashResult::NormalHit);
}

// A smash that would kill during its knock-back is held back and lands when 35 % of the knock-back time is left.
TEST_F(EnemyDamageTest, LethalSmashDamageWaitsForTheKnockBack) {
    EnemyRecord r = SmallRecord();
    r.ForcedHitTimeSmash = 0.25f;
    auto e = rig.Make(r);
    // A smash deals 1 here, so 1 HP is just low enough for the blow to be lethal.
    e->SetHP(1);
    e->HitBySmash({1, 0}, {}, 1, Largest);
    EXPECT_TRUE(e->IsAlive()) << "held back while it flies";
    // The damage is kept aside in full. The combo bonus and the coins do not wait for it, so the
    // later death must not give them again.
    EXPECT_FLOAT_EQ(e->DelayedDamage(), 1);
    ASSERT_EQ(rig.Links.Combos.size(), 1u);
    EXPECT_TRUE(rig.Links.Combos[0].Bonus) << "counted as a kill at once";
    EXPECT_FALSE(rig.Links.Coins.empty()) << "a small enemy's money leaves at once";

    float elapsed = 0;
    const float dt = 1.0f / 60;
    // The limit of one second ends the loop if the held damage never lands, so the test fails
    // instead of hanging.
    while (e->IsAlive() && elapsed < 1) {
        rig.Step(*e, dt);
        elapsed += dt;
    }
    EXPECT_FALSE(e->IsAlive());
    // One step holds still, then the knock-back runs until 0.25 x 0.35 s is left.
    EXPECT_NEAR(elapsed, dt + 0.25f * (1 - 0.35f), 2 * dt);
    EXPECT_EQ(e->DelayedDamage(), 0);
}

// The exception to the delay tested above: no step runs between the smash and the checks, so the
// death happens inside the blow. The smash's direction, {0, 1}, becomes the direction of the
// explosion.
TEST_F(EnemyDamageTest, AnEnemyThatExplodesOnSightGoesOffAtOnceWhenSmashedToDeath) {
    EnemyRecord r = SmallRecord();
    r.AttackType = AIAttackType::ExplodingOnSight;
    auto e = rig.Make(r);
    e->SetHP(1);
    e->HitBySmash({0, 1}, {}, 1, Largest);
    EXPECT_FALSE(e->IsAlive());
    ASSERT_EQ(rig.Behaviour.AttackedToward.size(), 1u);
    EXPECT_EQ(rig.Behaviour.AttackedToward[0], Vector2(0, 1));
}

TEST_F(EnemyDamageTest, BulletsExplosionsAndLasers) {
    // Counts hit sounds since the start of the test, so each expected number includes the hits
    // before it.
    auto hits = [&] { return rig.Links.Count(SoundEvent::EnemyStun); };
    EnemyRecord r = SmallRecord();
    r.InitialHP = 100;
    auto e = rig.Make(r);
    // The fifth argument marks an explosion and the last one is its id. Explosions are filtered by
    // id, because one blast can touch an enemy over several frames. The third call repeats id 9
    // without the mark and lands.
    e->HitByBullet(1, 0, 0, {1, 0}, true, false, 0, 9);
    e->HitByBullet(1, 0, 0, {1, 0}, true, false, 0, 9);
    EXPECT_EQ(hits(), 1) << "one explosion hits an enemy once";
    e->HitByBullet(1, 0, 0, {1, 0}, false, false, 0, 9);
    EXPECT_EQ(hits(), 2) << "a plain bullet with that id still hits";

    for (int i = 0; i < 60; ++i) rig.Step(*e);  // the damage dampener recovers
    float start = e->HP();
    // No step runs between the two bullets, so they fall in the same frame. The first deals 1 and
    // the second 1 x (1 - 0.125) = 0.875, together 1.875.
    e->HitByBullet(1, 0, 0, {1, 0}, false, false, 0, 10);
    e->HitByBullet(1, 0, 0, {1, 0}, false, false, 0, 11);
    EXPECT_FLOAT_EQ(start - e->HP(), 1 + 0.875f) << "the second bullet of a frame is dampened by 12.5 %";

    for (int i = 0; i < 60; ++i) rig.Step(*e);
    int landed = 0;
    for (int frame = 0; frame < 12; ++frame) {
        // The laser touches the enemy in each frame, but its damage comes in ticks. HitByLaser is
        // true only when a tick lands, so the sum counts ticks and not frames.
        landed += e->HitByLaser(1, 0, 0, {1, 0});
        rig.Step(*e);
    }
    EXPECT_EQ(landed, 2) << "12 frames of laser are two ticks of 0.1 s";
}

TEST_F(EnemyDamageTest, ABulletRecoilPushesAwayFromTheShot) {
    EnemyRecord r = SmallRecord();
    r.InitialHP = 100;
    auto e = rig.Make(r);
    // The bullet deals no damage, which shows that the recoil does not depend on any. The push
    // goes along the bullet's flight, +X, and reaches the behaviour's movement only in the next
    // step.
    e->HitByBullet(0, 200, 0.3f, {1, 0}, false, false, 0, 1);
    EXPECT_GT(e->BulletRecoilTime(), 0);
    rig.Step(*e);
    EXPECT_GT(rig.Behaviour.LastMoveSpeed, 0);
    EXPECT_FLOAT_EQ(rig.Behaviour.LastMoveDirection.X, 1);
}

TEST_F(EnemyDamageTest, TheSpecialAttackGathersItsDamageAndAppliesItAfterTheDelay) {
    EnemyRecord r = SmallRecord();
    // Three hits of 5.5 make 16.5, just over 15, while two would leave 4 HP. The death at the end
    // therefore proves that all three were gathered.
    r.InitialHP = 15;
    auto e = rig.Make(r);
    e->PrepareSpecial();
    // HitBySpecial takes no attack id, so repeated hits all count. Each gives its fury at once,
    // although the damage waits.
    for (int i = 0; i < 3; ++i) e->HitBySpecial();
    EXPECT_FLOAT_EQ(e->HP(), 15) << "nothing lands during the attack";
    EXPECT_FLOAT_EQ(rig.Links.Fury, 3 * Enemy::FuryPerHit);
    e->FinishSpecial(0.1f);
    // The HP is read once before the delay is over and once after it, so damage applied too early
    // fails as well as damage that never comes.
    for (int i = 0; i < 5; ++i) rig.Step(*e);
    EXPECT_FLOAT_EQ(e->HP(), 15);
    for (int i = 0; i < 3; ++i) rig.Step(*e);
    EXPECT_FALSE(e->IsAlive()) << "3 x 5.5 at once after 0.1 s";
}

TEST_F(EnemyDamageTest, AMiniBossShedsCoinsThenExplodesWithTheRestAndASkillPoint) {
    EnemyRecord r = SmallRecord(64);
    r.Money = 10;
    auto e = rig.Make(r);
    e->SetHP(1);
    // The answer is true because the blow is lethal, but the enemy stays alive and in the pool
    // until its explosion is over. The spawners are cleared at this point and not at the end.
    EXPECT_TRUE(e->TakeDamage(3, {1, 0}, A::Slash));
    EXPECT_TRUE(e->IsAlive()) << "alive while its explosion is pending";
    EXPECT_FALSE(e->IsDisposed());
    EXPECT_TRUE(rig.Links.Coins.empty());
    EXPECT_EQ(rig.Links.SpawnersCleared, 1);

    int steps = 0;
    // Steps of 0.05 s need 25 rounds for 1.25 s. One round either way is allowed for rounding in
    // the summed time, and the limit of 200 stops a loop that would not end.
    while (e->IsAlive() && steps < 200) {
        rig.Step(*e, 0.05f);
        ++steps;
    }
    EXPECT_NEAR(steps, 25, 1) << "1.25 s";
    EXPECT_TRUE(e->IsDisposed());
    EXPECT_EQ(e->Money(), 0);
    int worth = 0, skillPoints = 0;
    for (int32_t type : rig.Links.CoinTypes()) {
        // Type 4 is the skill point and not money, so it is counted apart. The other types are
        // added up by their value to show that the coins shed early and the final burst together
        // pay exactly 10.
        if (type == 4) ++skillPoints;
        else worth += CoinValues[type];
    }
    EXPECT_EQ(worth, 10) << "all its money, no more";
    EXPECT_EQ(skillPoints, 1);
    EXPECT_EQ(rig.Links.ItemDrops, 1);
    EXPECT_EQ(rig.Links.CountParticles(int32_t(ParticleType::MiniBossExplosionSmall)), 6);
}

TEST_F(EnemyDamageTest, DropMoneyPaysLargestFirstAndNeverMoreThanIsLeft) {
    // As an amount, this asks for the skill point on top of whatever money is left. An amount of 0
    // asks for all the money, and other amounts are cut down to what the enemy still has.
    constexpr int32_t Marker = std::numeric_limits<int32_t>::max();
    struct Case {
        const char* name;
        int32_t money, amount;
        std::vector<int32_t> coins;  // before the empty coins
        int32_t left;
    } cases[] = {
        {"all of 7", 7, 0, {3, 2, 1}, 0},
        {"one coin of a mini-boss's shower", 5, 1, {1}, 4},
        {"more than is left", 3, 7, {2, 1}, 0},
        {"the skill point with no money left", 0, Marker, {4}, 0},
        {"the skill point with money left", 7, Marker, {3, 2, 1, 4}, 0},
        {"nothing left", 0, 1, {}, 0},
    };
    for (const Case& c : cases) {
        EnemyHitRig local;
        EnemyRecord r = SmallRecord();
        r.Money = c.money;
        auto e = local.Make(r);
        e->DropMoney({1, 0}, c.amount);
        std::vector<int32_t> coins = local.Links.CoinTypes();
        // Paid coins come first and empty ones, type 0, after them, so the first 0 marks where the
        // paid part ends.
        size_t paid = 0;
        while (paid < coins.size() && coins[paid] != 0) ++paid;
        EXPECT_EQ(std::vector<int32_t>(coins.begin(), coins.begin() + long(paid)), c.coins) << c.name;
        const size_t empties = coins.size() - paid;
        // The 4 to 7 empty coins are thrown even when there is nothing to pay.
        EXPECT_GE(empties, 4u) << c.name;
        EXPECT_LE(empties, 7u) << c.name;
        EXPECT_EQ(e->Money(), c.left) << c.name;
    }
}

TEST_F(EnemyDamageTest, CoinsSpreadAroundTheHitOrAllAroundWithoutOne) {
    EnemyRecord r = SmallRecord();
    r.Money = 100;
    auto e = rig.Make(r);
    e->DropMoney({0, -1}, 50);
    for (const test::CoinMade& c : rig.Links.Coins) {
        // The angle between the coin and the hit direction comes from their dot product. The clamp
        // is needed because rounding can push the product just past 1, where acos gives no number.
        const float off = std::acos(std::clamp(Vector2::Dot(Vector2::Normalize(c.Direction), {0, -1}), -1.0f, 1.0f));
        // The spread angle is the whole fan, so a coin may stray by half of it to either side.
        EXPECT_LE(off, Enemy::MoneySpreadAngle / 2 + 1e-4f);
    }
    rig.Links.Coins.clear();
    // A zero vector means there is no hit direction. The amount 0 pays out the 50 still left after
    // the first drop, and each coin must still get a usable direction: length 1 for a paid coin
    // and 0.75 for an empty one.
    e->DropMoney(Vector2::Zero(), 0);
    for (const test::CoinMade& c : rig.Links.Coins)
        EXPECT_NEAR(c.Direction.Length(), c.Type == 0 ? 0.75f : 1.0f, 1e-5f);
}

}  // namespace
}  // namespace qv
