/*
 * Runs a boss through its attack choice, the course of a fight, the hits it takes and a bare
 * record with no special animations. A test builds a FightWorld and a boss bound to it, sets
 * tables and settings, and calls InitGameplay. Scripted draws and choice state come after that
 * call, so that starting the fight can neither use them up nor overwrite them. The test then calls
 * the boss directly or moves time on with Step, and checks both the boss's own state and what the
 * world recorded.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "BossFightFixtures.h"
#include "bosses/BossTarget.h"
#include "rooms/Room.h"
#include "tuning/GameSettings.h"

namespace qv {
namespace {

using namespace test;

constexpr float Step = 1.0f / 60;

// ---- Attack choice ----

struct ChoiceCase {
    const char* Name;
    BossAttackTable Row;
    // The last attack chosen, or -1 for none. An id that is not in Row excludes nothing, which is
    // how some cases switch the exclusion off.
    int32_t Previous;
    int32_t SinceStunnable;
    bool HasFirstAttacked;
    std::vector<float> Floats;  // the roll (0..1), then the forcing draw
    std::vector<int32_t> Ints;  // uniform picks
    int32_t Expected;
};

// A roll is read as a percentage and falls into a band. With B excluded, A's 40 and C's 20 are
// stretched to fill 100, so 0.40 lands in A and 0.30 in C. The forcing draw must be under (n/7)^5
// for n attacks since the last smashable one: n = 0 gives 0 and can't force with 0.9, n = 3 gives
// about 0.01446, which 0.0140 and 0.0150 straddle, and n = 7 gives 1, so even 0.99 forces.
TEST(BossAttackChoice, RollsBandsExclusionsAndForcing) {
    const std::vector<ChoiceCase> cases = {
        // Previous B excluded: its 40 % go to the others, A's band becomes 100 .. 33.3.
        {"excluded band rescales the others", Row(100, {AttackA, AttackB, AttackC}, {100, 60, 20}), AttackB, 0, true,
         {0.40f, 0.9f}, {}, AttackA},
        {"last band reaches 0", Row(100, {AttackA, AttackB, AttackC}, {100, 60, 20}), AttackB, 0, true,
         {0.30f, 0.9f}, {}, AttackC},
        {"no exclusion keeps the bands", Row(100, {AttackA, AttackB, AttackC}, {100, 60, 20}), Smashing, 0, true,
         {0.50f, 0.9f}, {}, AttackB},
        // The first choice skips a smashable attack without rescaling: its band goes to the attack after it.
        {"first choice skips the smashable attack", Row(100, {Smashing, AttackA, AttackB}, {100, 60, 30}), -1, 0,
         false, {0.90f, 0.9f}, {}, AttackA},
        // A skipped last attack leaves its band empty: the uniform pick may then take the smashable one.
        {"skipped last band falls to a uniform pick", Row(100, {AttackA, Smashing}, {100, 40}), -1, 0, false,
         {0.20f, 0.9f}, {1}, Smashing},
        {"only the previous attack: the uniform pick repeats it", Row(100, {AttackB}, {100}), AttackB, 0, true,
         {0.50f, 0.9f}, {0}, AttackB},
        {"seven attacks without a window force it", Row(100, {AttackA, AttackB, Smashing}, {100, 60, 30}), AttackC,
         7, true, {0.90f, 0.99f}, {}, Smashing},
        {"three attacks: forced under (3/7)^5", Row(100, {AttackA, AttackB, Smashing}, {100, 60, 30}), AttackC, 3,
         true, {0.90f, 0.0140f}, {}, Smashing},
        {"three attacks: kept above (3/7)^5", Row(100, {AttackA, AttackB, Smashing}, {100, 60, 30}), AttackC, 3,
         true, {0.90f, 0.0150f}, {}, AttackA},
    };
    for (const ChoiceCase& c : cases) {
        SCOPED_TRACE(c.Name);
        FightWorld world;
        auto boss = MakeFightBoss(world);
        boss->AttackTable() = {c.Row};
        boss->InitGameplay(true, nullptr, false);
        // Set after InitGameplay, so that the case's state is what the choice finds.
        boss->SetChoiceState(c.Previous, c.SinceStunnable, c.HasFirstAttacked);
        world.Floats.assign(c.Floats.begin(), c.Floats.end());
        world.Ints.assign(c.Ints.begin(), c.Ints.end());
        boss->ChooseNextAttack({});
        EXPECT_EQ(boss->NextAttackAnimation(), c.Expected);
        // Choosing already makes the attack the previous one; it does not have to be played first.
        EXPECT_EQ(boss->PreviousAttackAnimation(), c.Expected);
        EXPECT_TRUE(boss->HasFirstAttacked());
        // A smashable attack resets the count however it was picked, by force or by the uniform
        // pick; another attack adds one, so 3 becomes 4 in the last case.
        EXPECT_EQ(boss->AnimationsSinceLastStunnable(), c.Expected == Smashing ? 0 : c.SinceStunnable + 1);
    }
}

TEST(BossAttackChoice, LifeAboveEveryRowFallsBackWithoutTouchingTheChoiceState) {
    FightWorld world;
    auto boss = MakeFightBoss(world);
    // A row's threshold is the highest life share, in percent, that it serves. Full life is 100,
    // above 50, so no row fits and the choice falls back to a uniform pick among the boss's
    // attacks.
    boss->AttackTable() = {Row(50, {AttackA}, {100})};
    boss->InitGameplay(true, nullptr, false);
    world.Ints = {2};  // the third of the boss's attacks: A, B, C, Smashing
    world.Floats = {0.0f};  // would force a smashable attack if the forcing ran
    boss->ChooseNextAttack({});
    EXPECT_EQ(boss->NextAttackAnimation(), AttackC);
    // The fallback leaves this unset, so the first choice made from a row still counts as the
    // first.
    EXPECT_FALSE(boss->HasFirstAttacked());
    EXPECT_EQ(boss->RemainingRepeatedAnimationCount(), 0);
}

TEST(BossAttackChoice, RepeatsAnAttackUnlessTheSmashableOneIsForced) {
    FightWorld world;
    auto boss = MakeFightBoss(world);
    // AttackA plays 3 times with 1 idle repeat after it, Smashing plays 2 times with none. The
    // starts give A the band from 100 to 30 and Smashing the rest.
    boss->AttackTable() = {Row(100, {AttackA, Smashing}, {100, 30}, {3, 2}, {1, 0})};
    boss->InitGameplay(true, nullptr, false);
    boss->SetChoiceState(AttackC, 0, true);
    world.Floats = {0.9f, 0.9f};
    boss->ChooseNextAttack({});
    EXPECT_EQ(boss->NextAttackAnimation(), AttackA);
    // The roll of 90 takes A, whose 3 plays less the one just chosen leave 2.
    EXPECT_EQ(boss->RemainingRepeatedAnimationCount(), 2);
    EXPECT_EQ(boss->NextRemainingIdleRepeatCount(), 1);
    world.Floats = {0.9f};  // the repeat takes no roll, only the forcing draw
    boss->ChooseNextAttack({});
    EXPECT_EQ(boss->NextAttackAnimation(), AttackA);
    EXPECT_EQ(boss->RemainingRepeatedAnimationCount(), 1);
    // A count of 7 lifts the forcing limit to 1, so the draw of 0.5 forces Smashing although one
    // repeat of A is still owed. That repeat is dropped, not kept for later.
    boss->SetChoiceState(AttackA, 7, true);
    world.Floats = {0.5f};
    boss->ChooseNextAttack({});
    EXPECT_EQ(boss->NextAttackAnimation(), Smashing);
    EXPECT_EQ(boss->RemainingRepeatedAnimationCount(), 1);  // the forced attack's own repeat, 2, less this play
}

TEST(BossAttackChoice, ZoningPicksFromTheZoneLists) {
    FightWorld world;
    auto boss = MakeFightBoss(world);
    Animation& a = boss->Animations()[AttackA];
    const Rectangle near(200, 100, 10, 10), far(0, 0, 10, 10), middle(100, 50, 10, 10);
    // The second argument of the SetSettings calls below picks one of these three lists.
    boss->ZoningRectangles() = {{far, middle, near}, {far, near}, {middle}};
    boss->InitGameplay(true, nullptr, false);

    a.SetSettings(AnimationAlignmentType::ZoningTowardPlayer, 0, 64, Idle, false, AnimationFollowingType::None, 0, 32);
    // The player at 205, 105 stands in the rectangle at 200, 100. The two draws are the offsets
    // inside it, giving 203, 104.
    world.Ints = {3, 4};
    EXPECT_EQ(boss->GetAnimationStartingPosition(AttackA, {205, 105}, true), Vector2(203, 104));
    EXPECT_EQ(boss->ZoningRectangles()[0], (std::vector<Rectangle>{near, middle, far}));  // sorted in place

    a.SetSettings(AnimationAlignmentType::ZoningRandom, 1, 64, Idle, false, AnimationFollowingType::None, 0, 32);
    std::vector<Vector2> picks;
    for (int i = 0; i < 4; ++i) {
        // Each round asks for index 0 and no offset. The rectangle used last is left out of the
        // pick, so index 0 means the other one each time and the result alternates.
        world.Ints = {0, 0, 0};
        picks.push_back(boss->GetAnimationStartingPosition(AttackA, {}, true));
    }
    EXPECT_EQ(picks, (std::vector<Vector2>{{0, 0}, {200, 100}, {0, 0}, {200, 100}}));  // never the same twice

    a.SetSettings(AnimationAlignmentType::ZoningAvoidPlayer, 0, 64, Idle, false, AnimationFollowingType::None, 0, 32);
    // List 0 is still in the order the first part sorted it into: near, middle, far. Draw 0 gives
    // near, where the player stands, so draw 1 picks from middle and far and lands on far; the
    // last two are the offsets.
    world.Ints = {0, 1, 0, 0};  // first draw, then the 2nd rectangle without the player
    EXPECT_EQ(boss->GetAnimationStartingPosition(AttackA, {205, 105}, true), Vector2(0, 0));
    a.SetSettings(AnimationAlignmentType::ZoningAvoidPlayer, 2, 64, Idle, false, AnimationFollowingType::None, 0, 32);
    world.Ints = {0, 0, 0};  // the player stands in every rectangle: the first draw stands
    EXPECT_EQ(boss->GetAnimationStartingPosition(AttackA, {105, 55}, true), Vector2(100, 50));
}

// ---- Fight flow ----

TEST(BossFightFlow, IntroThenTransitionThenAttack) {
    FightWorld world;
    auto boss = MakeFightBoss(world);
    boss->AttackTable() = {Row(100, {AttackA}, {100})};
    // The fight opens on the intro in the middle of the room, before a single step.
    boss->InitGameplay(true, nullptr, false);
    EXPECT_EQ(boss->CurrentAnimation(), Intro);
    EXPECT_EQ(boss->Position(), Room::Center);
    bool sawTransition = false, sawAttack = false;
    // Two seconds of fight. The transition and the attack come and go, so the flags collect what
    // was seen along the way instead of looking at the last step.
    for (int i = 0; i < 120; ++i) {
        boss->Step(Step, {40, 200}, false, nullptr);
        sawTransition |= boss->CurrentAnimation() == Idle;
        sawAttack |= boss->CurrentAnimation() == AttackA;
    }
    EXPECT_TRUE(sawTransition);
    EXPECT_TRUE(sawAttack);
    EXPECT_TRUE(boss->IsVulnerable());
}

TEST(BossFightFlow, SpecialAttackFreezesClocksAndDelaysItsDamage) {
    FightWorld world;
    auto boss = MakeFightBoss(world, 20);
    boss->InitGameplay(true, nullptr, false);
    // The mark has a running clock and its own damage factor, so it shows both when time stands
    // still and when the damage lands.
    boss->Mark();
    const float mark = boss->MarkTime();
    boss->PrepareSpecial();
    boss->HitBySpecial();
    boss->HitBySpecial();
    // Each special hit is worth 5.5 times the slash modifier. The first phase has 20 life, so the
    // two shares on the bar add up to this sum over 20.
    const float damage = 2 * 5.5f * world.State.SlashDamageModifier();
    ASSERT_EQ(world.LostLife.size(), 2u);
    EXPECT_FLOAT_EQ(world.LostLife[0] + world.LostLife[1], damage / 20);  // the bar drops at once
    EXPECT_FLOAT_EQ(boss->HP(), 20);                                      // the life waits
    // With the third argument true the step does not move the mark's clock.
    boss->Step(Step, {}, true, nullptr);
    EXPECT_FLOAT_EQ(boss->MarkTime(), mark);
    boss->FinishSpecial(0.09f);
    // Five steps make 0.083 s, just short of the 0.09 s delay; the sixth passes it with 0.1 s.
    for (int i = 0; i < 5; ++i) boss->Step(Step, {}, false, nullptr);
    EXPECT_FLOAT_EQ(boss->MarkTime(), mark);  // still waiting for the damage
    boss->Step(Step, {}, false, nullptr);
    // The mark's factor applies to the whole sum when it lands; the stun factors do not.
    EXPECT_FLOAT_EQ(boss->HP(), 20 - damage * GameSettings::DyingHardDamageModifier);
    EXPECT_FLOAT_EQ(boss->SpecialAttackDamage(), 0);
}

TEST(BossFightFlow, PhaseChangeRefillsExactlyTheSecondLife) {
    FightWorld world;
    auto boss = MakeFightBoss(world, 10, 20);
    // The first table stays empty. A uniform pick with no scripted answer would take AttackA, so
    // AttackB later on can only have come from this table.
    boss->AltAttackTable() = {Row(100, {AttackB}, {100})};
    boss->InitGameplay(true, nullptr, false);
    EXPECT_FALSE(boss->TakeDamage(9.5f, {}, PlayerAttackType::Blast));
    // 9.5 of 10 is gone, so this blow of 3 needs 0.5 to end the phase. The other 2.5 is not
    // carried over, and the second life starts at exactly 20. TakeDamage returns true when a life
    // ends.
    EXPECT_TRUE(boss->TakeDamage(3, {}, PlayerAttackType::Blast));
    EXPECT_EQ(boss->HP(), 20.0f);
    EXPECT_TRUE(boss->IsAltPhase());
    EXPECT_TRUE(boss->IsAlive());
    EXPECT_FALSE(boss->HasFirstAttacked());
    EXPECT_EQ(boss->CurrentAnimation(), Rage);
    EXPECT_EQ(world.InitBossCalls, std::vector<bool>{true});
    EXPECT_EQ(world.BulletsDestroyed, 1);
    EXPECT_FLOAT_EQ(world.LostLife.back(), 0.5f / 10);  // only what was left counts on the bar
    // The phase transition's end chooses from the second table.
    for (int i = 0; i < 30 && boss->NextAttackAnimation() < 0; ++i) boss->Step(Step, {}, false, nullptr);
    EXPECT_EQ(boss->NextAttackAnimation(), AttackB);
    // With no phase left, the end of this life starts the explosion and drops the items once.
    EXPECT_TRUE(boss->TakeDamage(20, {}, PlayerAttackType::Blast));
    EXPECT_TRUE(boss->IsExploding());
    EXPECT_EQ(world.ItemsDropped, 1);
    EXPECT_FALSE(boss->TakeDamage(5, {}, PlayerAttackType::Blast));  // a dead boss takes nothing more
}

// The catalog may give a phase no life: every share of it taken for the bar, the attack table and the counted
// blows is 0, never a number that is no number.
TEST(BossFightFlow, APhaseWithoutLifeGivesSharesOfZero) {
    // The pairs cover no life in the first phase, none in the second, and negative life in both.
    // Dividing by such a life could give infinity or NaN, and isfinite rejects both.
    for (auto [first, second] : {std::pair{0, 20}, std::pair{10, 0}, std::pair{-5, -5}}) {
        FightWorld world;
        auto boss = MakeFightBoss(world, first, second);
        boss->AltAttackTable() = {Row(100, {AttackB}, {100})};
        boss->InitGameplay(true, nullptr, false);
        // Two seconds of steps before and after the first blow let the boss choose attacks from
        // its life share on both sides of it.
        for (int i = 0; i < 120; ++i) boss->Step(Step, {}, false, nullptr);
        boss->TakeDamage(3, {}, PlayerAttackType::Blast);
        for (int i = 0; i < 120; ++i) boss->Step(Step, {}, false, nullptr);
        boss->TakeDamage(30, {}, PlayerAttackType::Blast);
        EXPECT_TRUE(std::isfinite(boss->Life())) << first << ", " << second;
        EXPECT_TRUE(std::isfinite(boss->LifeShare(boss->HP()))) << first << ", " << second;
        for (float lost : world.LostLife) EXPECT_TRUE(std::isfinite(lost)) << first << ", " << second;
    }
}

struct OutroCase {
    const char* Name;
    int32_t Money, SkillPoints;
    bool BloodRain;
    int ExpectedSkillPoints;
};

TEST(BossFightFlow, OutroSpraysCoinsThenDropsTheRestAndTheSkillPoints) {
    // The modifier is static and shared with other tests in the process, so its value is kept here
    // and put back after the last case.
    const float modifier = GameSettings::BloodRainModifier;
    GameSettings::BloodRainModifier = 1.5f;
    // The two blood rain cases pin the rounding of halves to the even number: 5 times 1.5 is 7.5
    // and gives 8, while 3 times 1.5 is 4.5 and gives 4.
    const std::vector<OutroCase> cases = {
        {"money sprayed, then the rest", 100, 2, false, 2},
        {"no money: worthless coins only", 0, 3, false, 3},
        {"blood rain 7.5 rounds to 8", 100, 5, true, 8},
        {"blood rain 4.5 rounds to 4", 100, 3, true, 4},
    };
    for (const OutroCase& c : cases) {
        SCOPED_TRACE(c.Name);
        FightWorld world;
        world.SkillPoints = c.SkillPoints;
        if (c.BloodRain) world.State.GiveSkill(SkillType::BloodRain);
        auto boss = MakeFightBoss(world, 1, 1);
        Boss::Settings s = boss->GetSettings();
        // Without a phase transition animation the boss has one phase, so one point of damage ends
        // the fight and starts the outro.
        s.Money = c.Money, s.PhaseTransitionAnimation = -1;
        boss->SetSettings(s);
        boss->InitGameplay(true, nullptr, false);
        ASSERT_TRUE(boss->TakeDamage(1, {}, PlayerAttackType::Blast));
        ASSERT_TRUE(boss->IsExploding());
        int spraySteps = 0;
        while (!boss->IsDisposed()) {
            ASSERT_LT(spraySteps, 100);
            const size_t before = world.Coins.size();
            boss->Step(0.05f, {}, false, nullptr);
            // The step that ends the explosion also drops the remaining money and the skill
            // points, so its coins are kept out of the count per step.
            if (!boss->HasExploded()) {
                // One coin worth 1 every 0.05 s while money lasts, each with its 4 worthless ones.
                EXPECT_EQ(world.Coins.size() - before, size_t(c.Money > 0 ? 5 : 4));
                ++spraySteps;
            }
        }
        EXPECT_GT(spraySteps, 0);
        // Types 0 and 4 are left out of the sum: the first is worth nothing, and the second's
        // value is the largest int32_t, which would overflow it.
        int32_t paid = 0;
        for (const Coin& coin : world.Coins)
            if (coin.Type >= 1 && coin.Type <= 3) paid += world.MoneyValue(coin.Type);
        EXPECT_EQ(paid, c.Money);
        EXPECT_EQ(boss->Money(), 0);
        EXPECT_EQ(world.CoinsOf(4), c.ExpectedSkillPoints);
    }
    GameSettings::BloodRainModifier = modifier;
}

TEST(BossFightFlow, DropMoneyPaysAtMostWhatRemains) {
    FightWorld world;
    auto boss = MakeFightBoss(world);
    Boss::Settings s = boss->GetSettings();
    s.Money = 7;
    boss->SetSettings(s);
    // Asks for 10 with 7 left. The payment stops at 7 and uses the largest coins that fit: 4, then
    // 2, then 1.
    boss->DropMoney({1, 0}, 10);
    EXPECT_EQ(boss->Money(), 0);
    EXPECT_EQ(world.CoinsOf(3) + world.CoinsOf(2) + world.CoinsOf(1), 3);  // 4 + 2 + 1
    EXPECT_EQ(world.CoinsOf(4), 0);
    for (const Coin& coin : world.Coins) {
        // The coins were dropped toward 1, 0, which has angle 0, so a coin's own angle is also how
        // far it strays.
        const float angle = std::atan2(coin.Direction.Y, coin.Direction.X);
        EXPECT_LE(std::fabs(angle), 1.3962635f + 1e-5f);  // within 80 degrees of the direction
    }
    // Setting the settings again gives the boss new money after the first drop took it all.
    s.Money = 5;
    boss->SetSettings(s);
    world.Coins.clear();
    // The amount is the value of a type 4 coin, far above the 5 held; the remaining money must not
    // fall below zero.
    boss->DropMoney({}, std::numeric_limits<int32_t>::max());  // a skill point while money remains
    EXPECT_GE(boss->Money(), 0);
}

// ---- Hits ----

TEST(BossHits, RepeatedIdsCountOnce) {
    FightWorld world;
    // With 100 life the blows below stay far from ending the phase.
    auto boss = MakeFightBoss(world, 100);
    boss->InitGameplay(true, nullptr, false);
    EXPECT_TRUE(boss->HitBySlash({}, 7));
    EXPECT_FALSE(boss->HitBySlash({}, 7));
    EXPECT_TRUE(boss->HitBySlash({}, 8));
    // Id 7 has already been used by a slash and counts again here and for the dash: each kind of
    // hit filters its own ids.
    EXPECT_TRUE(boss->HitByPoundSlash({}, 7));
    EXPECT_FALSE(boss->HitByPoundSlash({}, 7));
    EXPECT_TRUE(boss->HitByDash({}, {}, 0, 0, 7));
    EXPECT_FALSE(boss->HitByDash({}, {}, 0, 0, 7));
    // The largest float as energy marks the player's own smash. A smaller value means a smash
    // passed on by something else, which the id filter lets through even with the same id.
    const float own = std::numeric_limits<float>::max();
    EXPECT_EQ(boss->HitBySmash({1, 0}, {}, 9, own), SmashResult::NormalHit);
    const float hp = boss->HP();
    EXPECT_EQ(boss->HitBySmash({1, 0}, {}, 9, own), SmashResult::NoHit);
    EXPECT_EQ(boss->HP(), hp);
    EXPECT_EQ(boss->HitBySmash({1, 0}, {}, 9, 0.5f), SmashResult::NormalHit);  // passed on: never filtered
    EXPECT_LT(boss->HP(), hp);
}

TEST(BossHits, SmashStunsOnlyInAWindowOrWhileStunned) {
    // Window says whether the smash lands in the smashable part of an attack. Stunned, Pushed and
    // Achievement are checked apart, because resisting takes away the push but not the stun.
    struct Case {
        const char* Name;
        bool Window, Resist;
        float Energy;
        SmashResult Expected;
        bool Stunned, Pushed, Achievement;
    };
    const float own = std::numeric_limits<float>::max();
    const std::vector<Case> cases = {
        {"outside a window: damage only", false, false, own, SmashResult::NormalHit, false, false, false},
        {"in a window: push and stun", true, false, own, SmashResult::PerfectHit, true, true, false},
        {"resisting: shakes, still stunned", true, true, own, SmashResult::PerfectHit, true, false, false},
        {"passed on: stun unlocks the achievement", true, false, 0.5f, SmashResult::PerfectHit, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        FightWorld world;
        auto boss = MakeFightBoss(world, 100);
        Boss::Settings s = boss->GetSettings();
        s.SmashResist = c.Resist;
        boss->SetSettings(s);
        boss->InitGameplay(true, nullptr, false);
        if (c.Window) {
            boss->PlayAnimation(Smashing);
            // Plays on until the window opens at frame 1; the bound ends the loop if it does not,
            // and the ASSERT then reports it.
            for (int i = 0; i < 10 && !boss->IsSmashable(); ++i) boss->Step(Step, {}, false, nullptr);
            ASSERT_TRUE(boss->IsSmashable());
            // The warning belongs to frame 0, one before the window.
            EXPECT_EQ(boss->WarningFrame(), 0);
        }
        EXPECT_EQ(boss->HitBySmash({1, 0}, {}, 3, c.Energy), c.Expected);
        EXPECT_EQ(boss->StunTime() > 0, c.Stunned);
        EXPECT_EQ(boss->ForcedHitTime() > 0, c.Pushed);
        if (c.Stunned) {
            EXPECT_EQ(boss->CurrentAnimation(), Stun);
        }
        EXPECT_EQ(!world.Achievements.empty(), c.Achievement);
        // Each case costs life, whether or not the smash stuns.
        EXPECT_LT(boss->HP(), 100);
    }
}

TEST(BossHits, BulletsAndLasersAreDampened) {
    FightWorld world;
    auto boss = MakeFightBoss(world, 100);
    boss->InitGameplay(true, nullptr, false);
    // Half a second at 2 per second brings the dampener from 0 to 1, so the first bullet does its
    // full damage.
    boss->Step(0.5f, {}, false, nullptr);  // the dampener recovers 2 per second from 0
    ASSERT_FLOAT_EQ(boss->BulletDamageDampener(), 1);
    // Each bullet leaves seven eighths of the factor for the next. No time passes between the
    // shots, so nothing recovers, and 4 damage becomes 4, then 3.5, then 3.0625.
    const float expected[] = {1, 0.875f, 0.765625f};
    for (float factor : expected) {
        const float hp = boss->HP();
        boss->HitByBullet(4, 0, 0, {1, 0}, false, false, 0, 1);
        EXPECT_FLOAT_EQ(hp - boss->HP(), 4 * factor);
    }
    // The bullets above shared the last argument, 1, and still counted each time. With the fifth
    // argument true the hit is an explosion, and the same id is then taken once.
    boss->HitByBullet(4, 0, 0, {1, 0}, true, false, 0, 5);
    const float hp = boss->HP();
    boss->HitByBullet(4, 0, 0, {1, 0}, true, false, 0, 5);  // the same explosion twice
    EXPECT_EQ(boss->HP(), hp);

    boss->Step(0.5f, {}, false, nullptr);
    EXPECT_TRUE(boss->HitByLaser(1, 0, 0, {}));
    EXPECT_FALSE(boss->HitByLaser(1, 0, 0, {}));
    EXPECT_FLOAT_EQ(boss->LaserHitCooldown(), 0.1f);
    // A cooldown that ran 0.01 s past zero is credited to the next one: 0.1 less 0.01 is 0.09. The
    // laser's rate then does not depend on the length of a step.
    boss->SetLaserHitCooldown(-0.01f);
    EXPECT_TRUE(boss->HitByLaser(1, 0, 0, {}));
    EXPECT_FLOAT_EQ(boss->LaserHitCooldown(), 0.09f);
}

// A forced kill is a kill (the fury, the count, the juggler) and skips only the stun's factors; it deals no
// damage of the player's: the largest float, infinite once marked, would stay in the run's damage statistic.
TEST(BossHits, AForcedKillOfAMarkedBossCountsButDealsNoDamage) {
    FightWorld world;
    auto boss = MakeFightBoss(world, 10, 20);
    Boss::Settings s = boss->GetSettings();
    // Taking out the phase transition leaves one phase, so the forced kill ends the boss and not
    // just its first life.
    s.PhaseTransitionAnimation = -1;
    boss->SetSettings(s);
    boss->InitGameplay(true, nullptr, false);
    boss->Mark();
    // Readings from before the kill, so that the checks below measure what it changed and not
    // where the counters start.
    const int killed = world.State.CurrentEnemyKO(), juggler = world.State.UpgradeJugglerCount();
    const float dealt = world.State.CurrentDamageDealt();
    boss->ForceDestroy();
    EXPECT_FALSE(boss->IsAlive());
    EXPECT_EQ(world.State.CurrentDamageDealt(), dealt);
    EXPECT_EQ(world.State.CurrentEnemyKO(), killed + 1);
    EXPECT_EQ(world.State.UpgradeJugglerCount(), juggler + 1);
    ASSERT_FALSE(world.LostLife.empty());
    // The bar loses the boss's whole life, a share of 1, although no damage is credited to the
    // player.
    EXPECT_FLOAT_EQ(world.LostLife.back(), 1);
    EXPECT_TRUE(boss->IsExploding());
}

TEST(BossHits, HitColliderIsNotABossOne) {
    FightWorld world;
    auto boss = MakeFightBoss(world);
    // FAIL is reached when nothing is thrown. An exception that is not a logic_error passes the
    // catch, and the test framework reports it as a failure.
    try {
        boss->HitCollider();
        FAIL();
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "BossColliders must be used here.");
    }
}

// The player's contact test reads who hurt it from the boss as a target. Untyped, a touch of the boss's fists
// went through the invulnerability assist, and a death by them counted as a run left rather than lost.
TEST(BossHits, ItsAttackPartsHurtThePlayerAsTheBoss) {
    FightWorld world;
    auto boss = MakeFightBoss(world);
    BossTarget target(*boss);
    // Asked through the interface, so the test gets the answer a caller sees who knows the boss
    // just as a target.
    const HitSource source = static_cast<IPlayerTarget&>(target).GetHitSource();
    EXPECT_EQ(source.Type, HitSourceType::Boss);
    EXPECT_EQ(source.ID, boss->CatalogID());
    EXPECT_EQ(source.Enemy, boss.get());
}

}  // namespace
}  // namespace qv

namespace qv {
namespace {

// A boss whose record names no intro, outro, stun or phase animation: none of its animations is held back from
// the attacks, the fight opens on animation 0 and it has one phase.
TEST(BossModel, UnnamedSpecialAnimationsLeaveEveryAnimationToTheAttacks) {
    FightWorld world;
    Boss boss;
    Boss::Settings s;
    s.Name = "plain";
    s.InitialHP = s.AltInitialHP = 5;
    boss.SetSettings(s);
    // Unset animation settings read as -1, which stands for no such animation.
    EXPECT_EQ(boss.IntroAnimation(), -1);
    EXPECT_EQ(boss.OutroAnimation(), -1);
    EXPECT_EQ(boss.StunAnimation(), -1);
    EXPECT_EQ(boss.AltStunAnimation(), -1);
    EXPECT_EQ(boss.PhaseTransitionAnimation(), -1);
    // The three lists must have one entry per animation, even an empty one, because the
    // animation's id is the index into each.
    for (int a = 0; a < 3; ++a) {
        boss.Animations().push_back(MakeAnimation("a" + std::to_string(a), 0, 4));
        boss.ColliderSequences().push_back({});
        boss.SmashableSequences().push_back(BossSequence());
    }
    boss.SetWorld(&world);
    // The attack ids are worked out from the settings and the animations, so both are filled in
    // first.
    boss.InitIds();
    EXPECT_EQ(boss.AttackAnimationID(), (std::vector<int32_t>{0, 1, 2}));
    boss.InitGameplay(true, nullptr, false);
    EXPECT_EQ(boss.CurrentAnimation(), 0);
    // The second life is 5, yet the kill does not lead to it: with no phase transition animation
    // the first death is the last.
    boss.ForceDestroy();
    EXPECT_FALSE(boss.IsAltPhase()) << "one phase only";
    EXPECT_FALSE(boss.IsAlive());
}

}  // namespace
}  // namespace qv
