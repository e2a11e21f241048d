// The sword driven through the player's step as the world manager drives it: slash, smash and dash, their hit
// circles against fake fighters, the aim assists and the ring of slash arcs.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "SwordFixtures.h"
#include "state/UpgradeTypes.h"

using namespace qv;
using namespace qv::test;

namespace {

constexpr float Pi = std::numbers::pi_v<float>;

struct Sword : ::testing::Test, SwordRig {
    void OnFloor(Vector2 at = {100, StandingY}, int32_t tileset = 0) { Build(FloorGrid(FloorRow), at, PlayerState::OnGround, tileset); }
};

// --- One hit per attack number ------------------------------------------------------------------------------

// In a wrapping world a slash at the left edge reaches a fighter at the right edge through a copy; the slash
// also turns toward that copy, the nearest fighter ahead.
TEST_F(Sword, ASlashAtTheLeftEdgeHitsAFighterAtTheRightEdge) {
    OnFloor({6, StandingY}, 6);
    FakeTarget& far = Add({330, StandingY});
    Step(Frame, {{}, true, false, false, {}, {-1, 0}});
    EXPECT_EQ(far.Taken(PlayerAttackType::Slash), 1);
    EXPECT_NEAR(std::fabs(NewestArc()), Pi, 1e-4f);
}

// A fighter as wide as the room meets the slash and its copies; all pass one number, so it takes one hit.
TEST_F(Sword, ASlashHitsOnceAcrossItsWrappedCopies) {
    OnFloor({6, StandingY}, 6);
    FakeTarget& wide = Add({168, StandingY});
    wide.Box = {-200, -8, 400, 16};
    Step(Frame, {{}, true, false, false, {}, {-1, 0}});
    EXPECT_GE(wide.Offers(PlayerAttackType::Slash), 2);
    EXPECT_EQ(wide.Taken(PlayerAttackType::Slash), 1);
    const auto& offered = wide.Offered[PlayerAttackType::Slash];
    EXPECT_EQ(std::set<uint32_t>(offered.begin(), offered.end()), std::set<uint32_t>{P->SlashId()});
}

TEST_F(Sword, OutsideTheWrappingWorldsAnEdgeSlashDoesNotCross) {
    OnFloor({6, StandingY}, 0);
    FakeTarget& far = Add({330, StandingY});
    Step(Frame, {{}, true, false, false, {}, {-1, 0}});
    EXPECT_EQ(far.Offers(PlayerAttackType::Slash), 0);
}

// A dash tests its circle on every step it runs, under one number: the fighter in its path is hit once.
TEST_F(Sword, ADashHitsOnceOverTheStepsItRuns) {
    OnFloor();
    FakeTarget& enemy = Add({140, StandingY});
    Step(Frame, {{1, 0}, false, false, true});
    RunFor(0.1f, {{1, 0}, false, false, true});
    EXPECT_GE(enemy.Offers(PlayerAttackType::Dash), 2);
    EXPECT_EQ(enemy.Taken(PlayerAttackType::Dash), 1);
    // A second dash carries a new number and may hit again.
    const uint32_t first = P->DashId();
    RunFor(0.6f);
    PlayerProbe::Place(*P, {100, StandingY}, PlayerState::OnGround);
    Step(Frame, {{1, 0}, false, false, true});
    RunFor(0.1f, {{1, 0}, false, false, true});
    EXPECT_EQ(P->DashId(), first + 1);
    EXPECT_EQ(enemy.Taken(PlayerAttackType::Dash), 2);
}

TEST_F(Sword, AttackNumbersSkipTheLargestValue) {
    EXPECT_EQ(Player::NextAttackId(0), 1u);
    EXPECT_EQ(Player::NextAttackId(4294967293u), 4294967294u);
    EXPECT_EQ(Player::NextAttackId(4294967294u), 0u);
    PoundSlash::SetSharedId(4294967294u);
    PoundSlash::RegisterNewAttack();
    EXPECT_EQ(PoundSlash::SharedId(), 0u);
}

// A fighter that is not vulnerable is never offered the hit; a dead one neither.
TEST_F(Sword, OnlyLiveVulnerableFightersAreHit) {
    OnFloor();
    FakeTarget& shielded = Add({116, StandingY});
    shielded.Vulnerable = false;
    FakeTarget& dead = Add({116, StandingY});
    dead.Alive = false;
    Step(Frame, {{1, 0}, true});
    EXPECT_EQ(shielded.Offers(PlayerAttackType::Slash), 0);
    EXPECT_EQ(dead.Offers(PlayerAttackType::Slash), 0);
}

// --- Boss weak spots --------------------------------------------------------------------------------------------

TEST_F(Sword, ABossIsHitOnlyThroughActiveWeakSpots) {
    struct Case {
        TargetColliderType Type;
        bool Active;
        int Hits;
    } cases[] = {{TargetColliderType::WeakSpot, true, 1},
                 {TargetColliderType::WeakSpot, false, 0},
                 {TargetColliderType::Attack, true, 0}};
    for (const Case& c : cases) {
        OnFloor();
        Combat.List.clear();
        FakeTarget& boss = Add({200, 100});
        boss.Boss = true;
        boss.Spots.push_back({c.Type, c.Active, 8, Vector2(116, StandingY)});
        Step(Frame, {{1, 0}, true});
        EXPECT_EQ(boss.Taken(PlayerAttackType::Slash), c.Hits) << int(c.Type) << c.Active;
    }
}

// Once the attack has hit anything, a boss's remaining weak spots are skipped.
TEST_F(Sword, AfterAHitTheBossesOtherWeakSpotsAreSkipped) {
    OnFloor();
    FakeTarget& first = Add({116, StandingY});
    FakeTarget& boss = Add({200, 100});
    boss.Boss = true;
    boss.Spots.push_back({TargetColliderType::WeakSpot, true, 8, Vector2(116, StandingY)});
    boss.Spots.push_back({TargetColliderType::WeakSpot, true, 8, Vector2(118, StandingY)});
    Step(Frame, {{1, 0}, true});
    EXPECT_EQ(first.Taken(PlayerAttackType::Slash), 1);
    EXPECT_EQ(boss.Offers(PlayerAttackType::Slash), 1);  // the first spot is tested, the second skipped
}

// --- Slash assist --------------------------------------------------------------------------------------------

// The slash turns toward a fighter within 64 pixels: in front (under a quarter turn) first, behind only when
// nothing is in front; beyond 64 pixels it keeps the stick's direction.
TEST_F(Sword, TheSlashAssistPicksWithinReachFrontBeforeBack) {
    struct Case {
        const char* Name;
        std::vector<Vector2> Enemies;  // relative to the player
        float Expected;                // the arc's rotation
    };
    const Case cases[] = {
        {"none", {}, 0},
        {"ahead and up", {{40, -40}}, -Pi / 4},
        {"beyond reach", {{70, -10}}, 0},
        {"only behind", {{-50, 0}}, Pi},
        {"front beats a nearer back", {{-20, 0}, {45, -45}}, -Pi / 4},
        {"smaller angle wins", {{30, -30}, {50, -10}}, std::atan2(-10.0f, 50.0f)},
        {"ties keep the first", {{40, -40}, {40, 40}}, -Pi / 4},
    };
    for (const Case& c : cases) {
        OnFloor({150, StandingY});
        Combat.List.clear();
        for (Vector2 e : c.Enemies) {
            FakeTarget& t = Add(Vector2(150, StandingY) + e);
            t.Vulnerable = false;  // the arc only: nothing is hit, nothing locks
        }
        Step(Frame, {{}, true, false, false, {}, {1, 0}});
        ASSERT_EQ(P->Slashes().Count(), 1) << c.Name;
        EXPECT_NEAR(std::remainder(NewestArc() - c.Expected, 2 * Pi), 0, 1e-4f) << c.Name;
    }
}

// --- Aim assist ----------------------------------------------------------------------------------------------

// Beyond 168 pixels a fighter's angle is scaled by its distance: at 336 pixels, 20 degrees counts as 40.
TEST_F(Sword, TheGunAimWeighsDistantFightersByDistance) {
    auto at = [](float distance, float degrees) {
        const float a = -degrees * Pi / 180;
        return Vector2(distance * std::cos(a), distance * std::sin(a));
    };
    struct Case {
        const char* Name;
        Vector2 A, B;
        int Winner;  // 0 A, 1 B
    } cases[] = {
        {"near 30 beats far 20 (counts 40)", at(100, 30), at(336, 20), 0},
        {"far 10 (counts 20) beats near 30", at(100, 30), at(336, 10), 1},
        {"equal angles keep the first", at(100, 30), at(100, -30), 0},
    };
    for (const Case& c : cases) {
        OnFloor({20, StandingY});
        Combat.List.clear();
        Add(Vector2(20, StandingY) + c.A);
        Add(Vector2(20, StandingY) + c.B);
        Step(Frame, {{}, false, false, false, {}, {1, 0}});
        const Vector2 expected = Vector2::Normalize(c.Winner == 0 ? c.A : c.B);
        EXPECT_NEAR(P->LastNonZeroAimingDirection().X, expected.X, 1e-4f) << c.Name;
        EXPECT_NEAR(P->LastNonZeroAimingDirection().Y, expected.Y, 1e-4f) << c.Name;
    }
}

TEST_F(Sword, AVisibleFighterBeatsAHiddenOneAndAnExplicitAimBeatsBoth) {
    OnFloor({20, StandingY});
    FakeTarget& hidden = Add({120, StandingY});  // straight ahead
    hidden.Sight[0] = false;
    Add({120, StandingY - 40});  // about 22 degrees up, visible
    Step(Frame, {{}, false, false, false, {}, {1, 0}});
    EXPECT_NEAR(P->LastNonZeroAimingDirection().Y, Vector2::Normalize(Vector2(100, -40)).Y, 1e-4f);
    Step(Frame, {{}, false, false, false, {0, 1}, {1, 0}});
    EXPECT_EQ(P->LastNonZeroAimingDirection(), Vector2(0, 1));
    Combat.List.clear();
    Step(Frame, {{}, false, false, false, {}, {0, -1}});  // nobody: the gun follows the attack direction
    EXPECT_EQ(P->LastNonZeroAimingDirection(), Vector2(0, -1));
}

// In a wrapping room a fighter near the right edge is the aim of a player near the left edge through its copy.
TEST_F(Sword, InAWrappingRoomTheAimFollowsTheNearerCopy) {
    OnFloor({10, StandingY}, 6);
    Add({320, StandingY});
    Step(Frame, {{}, false, false, false, {}, {-1, 0}});
    EXPECT_NEAR(P->LastNonZeroAimingDirection().X, -1, 1e-4f);
}

// --- Slash alternation ---------------------------------------------------------------------------------------

// The aim line fades in over 0.15 s while the right stick aims from a pad, and out as fast once it stops; a stick
// direction from a keyboard-and-mouse player (or with the option off) draws no line.
TEST_F(Sword, TheStickAimLineFadesInAndOut) {
    struct Case {
        const char* what;
        bool stick;
        float held, released, expected;
    };
    const Case cases[] = {
        {"held briefly", true, 0.1f, 0, 0.1f},
        {"held long: capped", true, 0.5f, 0, 0.15f},
        {"released after full", true, 0.5f, 0.05f, 0.1f},
        {"released long", true, 0.5f, 0.5f, 0},
        {"not a pad aiming", false, 0.5f, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OnFloor();
        Rig.World.Stick = c.stick;
        RunFor(c.held, {{}, false, false, false, {0, -1}});
        RunFor(c.released);
        EXPECT_NEAR(PlayerProbe::StickAimTime(*P), c.expected, 1e-3f);
        if (c.stick) {
            EXPECT_EQ(PlayerProbe::StickAimDirection(*P), Vector2(0, -1));
        }
    }
}

TEST_F(Sword, SlashesLessThanHalfASecondApartAlternate) {
    OnFloor();
    Step(Frame, {{}, true});
    EXPECT_EQ(P->BaseSlashId(), 0);
    RunFor(0.3f);
    Step(Frame, {{}, true});
    EXPECT_EQ(P->BaseSlashId(), 1);
    RunFor(0.6f);
    Step(Frame, {{}, true});
    EXPECT_EQ(P->BaseSlashId(), 0);
    EXPECT_EQ(Rig.Sound.Count(SoundEvent::PlayerSlash), 3);
}

TEST_F(Sword, HeldSlashNeedsANewPressUnlessAutoRepeat) {
    OnFloor();
    RunFor(1.0f, {{}, true});
    EXPECT_EQ(Rig.Sound.Count(SoundEvent::PlayerSlash), 1);
}

TEST_F(Sword, ASlashPressedDuringTheCooldownFiresWhenItEnds) {
    OnFloor();
    Step(Frame, {{}, true});
    Step(Frame);
    Step(Frame, {{}, true});  // buffered
    EXPECT_TRUE(P->BufferedSlash());
    RunFor(0.2f);
    EXPECT_EQ(Rig.Sound.Count(SoundEvent::PlayerSlash), 2);
}

// --- Smash timeline ----------------------------------------------------------------------------------------------

TEST_F(Sword, TheSmashWindsUpLocksItsDirectionThenStrikes) {
    OnFloor();
    FakeTarget& enemy = Add({100, StandingY - 52});
    Step(Frame, {{}, false, true, false, {}, {0, -1}});  // the wind-up starts, aiming up
    EXPECT_GT(P->CurrentSmashAnticipation(), 0);
    ASSERT_EQ(enemy.Warnings.size(), 1u);
    EXPECT_FLOAT_EQ(enemy.Warnings[0].first, 0.2f);
    EXPECT_EQ(enemy.Taken(PlayerAttackType::Smash), 0);  // the wind-up never hurts
    // Until 0.125 s the direction follows the aim; after, it stays.
    for (int i = 0; i < 7; ++i) Step(Frame, {{}, false, true, false, {}, {1, 0}});
    EXPECT_EQ(P->LockedSmashDirection(), Vector2(1, 0));
    int steps = 8;
    while (P->CurrentSmashRecovery() <= 0 && steps < 30) {
        Step(Frame, {{}, false, true, false, {}, {0, -1}});
        ++steps;
    }
    EXPECT_EQ(P->LockedSmashDirection(), Vector2(1, 0));
    EXPECT_GE(steps, 12);  // struck once 0.2 s of wind-up have passed
    EXPECT_LE(steps, 13);
    EXPECT_FLOAT_EQ(P->CurrentSmashCooldown(), 0.5f);
    EXPECT_FLOAT_EQ(P->CurrentSmashRecovery(), 0.2f);
    EXPECT_EQ(enemy.Taken(PlayerAttackType::Smash), 0);  // struck to the right, the enemy is above
    ASSERT_EQ(Combat.Smashes.size(), 1u);                 // the strike tests the enemies' bullets
    EXPECT_FLOAT_EQ(Combat.Smashes[0].Radius, 32);
    // Holding smash does nothing more.
    RunFor(1.0f, {{}, false, true});
    EXPECT_EQ(Combat.Smashes.size(), 1u);
    EXPECT_EQ(Rig.Sound.Count(SoundEvent::PlayerSmash), 1);
    // A new press after the cooldown and the recovery winds up again.
    RunFor(0.1f);
    RunFor(0.25f, {{}, false, true});
    EXPECT_EQ(Combat.Smashes.size(), 2u);
}

TEST_F(Sword, ASmashStrikeThatHitsShakesHarderAndHoldsThePlayer) {
    OnFloor();
    FakeTarget& enemy = Add({120, StandingY});
    RunFor(0.25f, {{}, false, true, false, {}, {1, 0}});
    EXPECT_EQ(enemy.Taken(PlayerAttackType::Smash), 1);
    ASSERT_FALSE(Combat.Shakes.empty());
    EXPECT_EQ(Combat.Shakes.back(), PlayerShake::Medium);
    EXPECT_EQ(Rig.World.Rumbles, 1);
}

TEST_F(Sword, ASmashThatSendsABulletBackCountsAsAHit) {
    Build(ColliderGrid{}, {100, 100}, PlayerState::Falling);
    PlayerProbe::SetCanDoubleJump(*P, false);
    Combat.FirstBullets = PlayerSmashedBullets::Smash;
    RunFor(0.25f, {{}, false, true, false, {}, {1, 0}});
    ASSERT_EQ(Combat.Smashes.size(), 2u);  // and a second test 12 pixels ahead
    EXPECT_NEAR(Combat.Smashes[1].Position.X - Combat.Smashes[0].Position.X, 12, 1e-3f);
    EXPECT_TRUE(P->CanDoubleJump());
    EXPECT_EQ(Combat.Freezes.back(), PlayerFreeze::Long);
    EXPECT_EQ(Combat.SealShakes, 1);
    EXPECT_EQ(Rig.Sound.Count(SoundEvent::PlayerReflectBullet), 1);
}

// --- Dash directions -----------------------------------------------------------------------------------------

TEST_F(Sword, DashDirections) {
    struct Case {
        const char* Name;
        Vector2 Aim;
        PlayerState State;
        Vector2 Expected;
    };
    const float inside = 0.52f, outside = 0.53f;  // from straight down
    const Case cases[] = {
        {"just inside the downward snap", {std::sin(inside), std::cos(inside)}, PlayerState::Falling, {0, 1}},
        {"just outside it", {std::sin(outside), std::cos(outside)}, PlayerState::Falling,
         {std::sin(outside), std::cos(outside)}},
        {"down-right on the ground runs along the floor", {1, 1}, PlayerState::OnGround, {1, 0}},
        {"up-left in the air", {-1, -1}, PlayerState::Falling, Vector2::Normalize({-1, -1})},
    };
    for (const Case& c : cases) {
        Build(FloorGrid(FloorRow), {100, c.State == PlayerState::OnGround ? StandingY : 60}, c.State);
        Step(Frame, {c.Aim, false, false, true});
        EXPECT_NEAR(P->DashDirection().X, c.Expected.X, 1e-4f) << c.Name;
        EXPECT_NEAR(P->DashDirection().Y, c.Expected.Y, 1e-4f) << c.Name;
    }
}

// Skills outlive the player in the game state: each case without one comes before those with it.
TEST_F(Sword, ADownwardDashWithGroundPoundReachesTheFloor) {
    // Without the skill, 80 pixels whatever lies below.
    Build(FloorGrid(FloorRow), {100, 40}, PlayerState::Falling);
    Step(Frame, {{0, 1}, false, false, true});
    EXPECT_FLOAT_EQ(P->DashDistance(), 80);
    Build(FloorGrid(FloorRow), {100, 40}, PlayerState::Falling);
    Rig.State->GiveSkill(SkillType::GroundPound);
    Step(Frame, {{0, 1}, false, false, true});
    const float expected = ColliderHelper::GetFloorDistance(P->Position(), P->Collider(), Level->Collisions(), false);
    EXPECT_GT(expected, 80);
    EXPECT_FLOAT_EQ(P->DashDistance(), expected);
    EXPECT_FLOAT_EQ(P->DashTime(), expected / 800);
    // Close to the floor it still goes at least 80 pixels.
    Build(FloorGrid(FloorRow), {100, 170}, PlayerState::Falling);
    Rig.State->GiveSkill(SkillType::GroundPound);
    Step(Frame, {{0, 1}, false, false, true});
    EXPECT_FLOAT_EQ(P->DashDistance(), 80);
}

// The smash dash: a smash pressed while a young dash is held, or a dash pressed early in a wind-up with smash
// held, when the skill is owned and its cooldown is over.
TEST_F(Sword, SmashDashWindows) {
    struct Case {
        const char* Name;
        bool Skill;
        int DashStepsBeforeSmash;  // -1: the smash comes first
        bool Expected;
    } cases[] = {
        {"without the skill", false, 2, false},
        {"smash within 0.1 s of the dash", true, 2, true},
        {"smash after 0.1 s of a long dash", true, 8, false},
        {"dash early in the wind-up", true, -1, true},
    };
    for (const Case& c : cases) {
        Build(ColliderGrid{}, {40, 100}, PlayerState::Falling);
        if (c.Skill) Rig.State->GiveSkill(SkillType::SmashDash);
        if (c.DashStepsBeforeSmash >= 0) {
            PlayerProbe::SetLongDashTolerance(*P, c.DashStepsBeforeSmash > 5 ? 0.5f : 0);
            Step(Frame, {{1, 0}, false, false, true});
            for (int i = 1; i < c.DashStepsBeforeSmash; ++i) Step(Frame, {{1, 0}, false, false, true});
            Step(Frame, {{1, 0}, false, true, true});
        } else {
            Step(Frame, {{1, 0}, false, true, false});
            Step(Frame, {{1, 0}, false, true, true});
        }
        EXPECT_EQ(P->IsSmashDashing(), c.Expected) << c.Name;
        if (c.Expected) {
            EXPECT_EQ(Rig.Sound.Count(SoundEvent::PlayerAttackRisingStrike), 1) << c.Name;
            EXPECT_FLOAT_EQ(P->CurrentSmashAnticipation(), 0) << c.Name;  // no wind-up, no strike
        }
    }
}

// The smash dash's recharge: the base cooldown, lengthened by Rising Strike and shortened by Faster Dragon, each by
// its share of the base.
TEST_F(Sword, SmashDashCooldownFollowsTheUpgrades) {
    const float base = GameSettings::SmashDashCooldown;
    const struct {
        const char* Name;
        std::vector<UpgradeType> Upgrades;
        float Expected;
    } cases[] = {
        {"no upgrade", {}, base},
        {"Rising Strike", {UpgradeType::RisingStrike}, base * (1 + GameSettings::RisingStrikeCooldownModifier)},
        {"Swift Strike", {UpgradeType::SwiftStrike}, base * (1 - GameSettings::SwiftStrikeBonus)},
        {"both", {UpgradeType::RisingStrike, UpgradeType::SwiftStrike},
         base * (1 + GameSettings::RisingStrikeCooldownModifier - GameSettings::SwiftStrikeBonus)},
    };
    for (const auto& c : cases) {
        Build(ColliderGrid{}, {40, 100}, PlayerState::Falling);
        Rig.State->GiveSkill(SkillType::SmashDash);
        for (UpgradeType u : c.Upgrades) Rig.State->GiveUpgrade(u, nullptr, nullptr, nullptr, false);
        Step(Frame, {{1, 0}, false, false, true});
        Step(Frame, {{1, 0}, false, true, true});
        ASSERT_TRUE(P->IsSmashDashing()) << c.Name;
        EXPECT_FLOAT_EQ(PlayerProbe::SmashDashCooldown(*P), c.Expected) << c.Name;
    }
}

// The recharge glow is timed to end with the recharge; the recharged mark and sound come as the timer runs out.
TEST_F(Sword, SmashDashRechargeEndsWithItsMarkAndSound) {
    Build(ColliderGrid{}, {40, 100}, PlayerState::Falling);
    const int32_t glow = player_particles::SmashDashCooldown, mark = player_particles::SmashDashCooldown2;
    Rig.Particles.Lifetimes[glow] = 0.5f;
    PlayerProbe::SetSmashDashCooldown(*P, 0.52f);
    PlayerProbe::RechargeSmashDash(*P, 0.01f);
    EXPECT_TRUE(Rig.Particles.Following.empty()) << "still longer than the glow";
    PlayerProbe::RechargeSmashDash(*P, 0.02f);
    EXPECT_EQ(Rig.Particles.Following, std::vector<int32_t>{glow});
    EXPECT_EQ(Rig.Particles.Count(mark), 0);
    PlayerProbe::RechargeSmashDash(*P, 0.3f);
    EXPECT_EQ(Rig.Sound.Count(SoundEvent::PlayerRisingStrikeRecharged), 0);
    PlayerProbe::RechargeSmashDash(*P, 0.3f);
    EXPECT_EQ(Rig.Particles.Count(mark), 1);
    EXPECT_EQ(Rig.Sound.Count(SoundEvent::PlayerRisingStrikeRecharged), 1);
    PlayerProbe::RechargeSmashDash(*P, 0.3f);
    EXPECT_EQ(Rig.Sound.Count(SoundEvent::PlayerRisingStrikeRecharged), 1) << "once per recharge";
}

TEST_F(Sword, ADashPressedEarlyInAWindUpWithoutSmashDashIsDropped) {
    Build(ColliderGrid{}, {150, 100}, PlayerState::Falling);
    Step(Frame, {{1, 0}, false, true});
    Step(Frame, {{1, 0}, false, true, true});
    EXPECT_FLOAT_EQ(P->CurrentDashTime(), 0);
    RunFor(0.5f, {{1, 0}, false, true, true});
    EXPECT_EQ(Rig.Sound.Count(SoundEvent::PlayerDash), 0);
}

// --- Ground-pound waves -------------------------------------------------------------------------------------

TEST_F(Sword, AWaveNextToAWallEndsInItsFirstUpdateAndStillHits) {
    ColliderGrid grid = FloorGrid(FloorRow);
    for (int32_t r = 0; r < FloorRow; ++r) grid[size_t(r * ColliderGridWidth + 7)] = ColliderType::Wall;  // x 56..64
    Build(grid, {120, StandingY});
    FakeTarget& enemy = Add({70, StandingY});
    PoundSlash::RegisterNewAttack();
    PoundSlashPool pool;
    pool.Add(Player::_poundSlash, {70, StandingY}, SpriteEffects::None);  // travelling left
    pool.Update(Frame, *Level, *P);
    EXPECT_EQ(pool.Count(), 0);
    EXPECT_EQ(enemy.Taken(PlayerAttackType::PoundSlash), 1);
}

TEST_F(Sword, OnOpenFloorAWaveTravelsJustOverFortyPixels) {
    OnFloor({100, StandingY});
    PoundSlash::RegisterNewAttack();
    PoundSlashPool pool;
    pool.Add(Player::_poundSlash, {100, StandingY}, SpriteEffects::FlipHorizontally);
    pool.Add(Player::_poundSlash, {100, StandingY}, SpriteEffects::None);
    EXPECT_EQ(pool.At(0).PoundId(), pool.At(1).PoundId());  // one number for the pair
    FakeTarget& enemy = Add({115, StandingY});
    int steps = 0;
    while (pool.Count() > 0 && steps < 100) {
        pool.Update(Frame, *Level, *P);
        ++steps;
    }
    EXPECT_GE(steps, 16);  // 2.5 pixels a step: ends at the first step past 40
    EXPECT_LE(steps, 17);
    EXPECT_EQ(enemy.Taken(PlayerAttackType::PoundSlash), 1);
}

TEST_F(Sword, AWaveEndsWhereTheFloorEnds) {
    ColliderGrid grid{};
    for (int32_t c = 0; c < 14; ++c)
        for (int32_t r = FloorRow; r < ColliderGridHeight; ++r) grid[size_t(r * ColliderGridWidth + c)] = ColliderType::Wall;
    Build(grid, {100, StandingY});  // the floor stops at x 112
    PoundSlashPool pool;
    pool.Add(Player::_poundSlash, {100, StandingY}, SpriteEffects::FlipHorizontally);
    pool.Update(Frame, *Level, *P);
    EXPECT_EQ(pool.Count(), 0);
}

// --- The ring of slash arcs ------------------------------------------------------------------------------------

TEST(SlashRing, AnEleventhArcReplacesTheOldest) {
    SlashPool pool;
    for (int i = 0; i < 11; ++i) pool.Add(player_frames::BaseSlashFirst, float(i) * 0.1f);
    EXPECT_EQ(pool.Count(), 10);
    EXPECT_EQ(pool.Start(), 1);
    EXPECT_FLOAT_EQ(pool.At(pool.Start()).Rotation, 0.1f);
    EXPECT_FLOAT_EQ(pool.At(pool.Start() + 9).Rotation, 1.0f);
    pool.Clear();
    EXPECT_EQ(pool.Count(), 0);
    pool.Add(player_frames::BaseSlashFirst, 2.5f);
    EXPECT_FLOAT_EQ(pool.At(1).Rotation, 2.5f);  // the start stayed
}

TEST(SlashRing, ArcsPastAQuarterTurnAreMirrored) {
    struct Case {
        float Rotation;
        SpriteEffects Expected;
    } cases[] = {{1.57f, SpriteEffects::None}, {1.58f, SpriteEffects::FlipVertically},
                 {-1.57f, SpriteEffects::None}, {-1.58f, SpriteEffects::FlipVertically}};
    for (const Case& c : cases) {
        Slash s;
        s.Init(c.Rotation, player_frames::BaseSlashFirst);
        EXPECT_EQ(s.Orientation, c.Expected) << c.Rotation;
    }
}

TEST(SlashRing, AnArcLivesForItsFramesAndFinishedOnesLeave) {
    SlashPool pool;
    const SlashModel& model = player_frames::BaseSlashFirst;
    pool.Add(model, 0);
    const float life = model.FrameTime * float(model.FrameCount);
    pool.Update(life * 0.5f);
    pool.Add(model, 1);
    EXPECT_EQ(pool.Count(), 2);
    pool.Update(life * 0.5f + 1e-4f);  // the first ends, the second lives on in its slot
    ASSERT_EQ(pool.Count(), 1);
    EXPECT_FLOAT_EQ(pool.At(pool.Start()).Rotation, 1);
    pool.Update(life);
    EXPECT_EQ(pool.Count(), 0);
}

}  // namespace
