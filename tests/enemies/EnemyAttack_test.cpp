// Enemy attacks: the countdown through warning, shot and recovery; what pushes a warning back or breaks it; the
// weapon choice of two-weapon enemies; contact strikes and blasts against the player; the on-sight aim.
#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <vector>

#include "EnemyHitFixtures.h"
#include "FakeEnemyWeapon.h"
#include "app/Randomizer.h"
#include "enemies/Enemy.h"
#include "rooms/Room.h"

namespace qv {
namespace {

using S = EnemyAnimationState;

struct RecordingPlayer final : IEnemyPlayer {
    Vector2 At;
    mutable int Hits = 0;
    Vector2 Position() const override { return At; }
    bool IsSpecialAttacking() const override { return false; }
    bool Hit(HitSource) const override { return ++Hits, true; }
};

// Stands in for the emitter in these cases: it records what the attack asked and reports a finished burst on
// the first request to fire.
struct RecordingWeapon final : test::FakeEnemyWeapon {
    std::vector<bool> Fires;
    std::vector<Vector2> Aims;
    EnemyWeaponEvent OnFire = EnemyWeaponEvent::FinishedBurst;
    int Cancels = 0;
    bool Transfers = false;  // hands the enemy's money on to what it fires
    bool TransferMoney() const override { return Transfers; }
    EnemyWeaponResult Update(bool fire, Vector2, Vector2 aim, Vector2, float, Room*, int32_t, BulletAutoSmashType, bool) override {
        Fires.push_back(fire);
        Aims.push_back(aim);
        return {fire ? OnFire : EnemyWeaponEvent::NoEvent, false};
    }
    void CancelAttack() override { ++Cancels; }
    bool IsFiring() const override { return false; }
};

EnemyRecord Attacker(AIAttackType type) {
    EnemyRecord r;
    auto f = std::make_shared<EnemyFrames>();
    for (S s : {S::Idle, S::Walking, S::Charging, S::ChargeBlinking, S::Firing, S::StoppingFire, S::Smashed}) {
        for (int i = 0; i < 3; ++i) f->Frames[size_t(s)].push_back({i * 32, 0, 32, 32});
        f->FrameTimes[size_t(s)] = 0.1f;
    }
    r.Animations = f;
    r.MoveType = AIMoveType::NotMoving;
    r.AttackType = type;
    r.MoveCollider = {-8, -8, 16, 16};
    r.FireWarningTime = 0.5f;
    r.MinAttackActionTime = r.MaxAttackActionTime = 2;
    r.StunDelay = 1.5f;
    r.ContactRange = 20;
    r.ExplosionRange = 30;
    return r;
}

class EnemyAttackTest : public ::testing::Test {
protected:
    EnemyAttackTest() { room.Collisions().fill(ColliderType::Empty); }
    std::shared_ptr<Enemy> Make(const EnemyRecord& r, Vector2 at = {100, 100}) {
        auto e = Enemy::Copy(r, 0, at, true, services);
        e->InitGameplay(true, &room, true);
        e->SetActivated(true);
        e->SetSeeingPlayer(true);
        return e;
    }
    RecordingWeapon* weapon = nullptr;            // the last one made
    std::map<int32_t, RecordingWeapon*> made;     // by emitter model
    Randomizer random{5};
    test::RecordingHitLinks quiet;  // the cases that look at what a death reaches bring their own
    EnemyServices services{&EnemyBehaviour::Game(), &random, nullptr, nullptr, &quiet, nullptr, nullptr,
                           [this](int32_t modelId, HitSource) {
                               auto w = std::make_unique<RecordingWeapon>();
                               weapon = made[modelId] = w.get();
                               return w;
                           }};
    Room room{0, 0, ColliderType::Empty};
    RecordingPlayer player;
};

TEST_F(EnemyAttackTest, FiringCycleWarnsShootsAndRecovers) {
    EnemyRecord r = Attacker(AIAttackType::FiringRandomly);
    r.EmitterModelId = 0;
    auto e = Make(r);
    player.At = {200, 100};
    e->SetTimeUntilFire(1.0f);
    const struct {
        float step;
        S animation;
        bool fire;
    } steps[] = {
        {0.4f, S::Idle, false}, {0.2f, S::Charging, false}, {0.3f, S::Charging, false}, {0.2f, S::StoppingFire, true},
    };
    for (const auto& s : steps) {
        e->Attack(s.step, &player, &room, {});
        EXPECT_EQ(e->AnimationState(), s.animation) << s.step;
        ASSERT_FALSE(weapon->Fires.empty());
        EXPECT_EQ(weapon->Fires.back(), s.fire);
    }
    EXPECT_NEAR(e->TimeUntilFire(), 2 - 0.1f, 1e-5f) << "the next cooldown keeps the overshoot";
    EXPECT_NEAR(weapon->Aims.back().X, 1, 1e-5f);
}

TEST_F(EnemyAttackTest, WarningIsHeldBack) {
    const struct {
        const char* name;
        bool seeing;
        int32_t borderFireAvoid;
        Vector2 at;
    } cases[] = {
        {"out of sight", false, 0, {100, 100}},
        {"near the border", true, 2, {20, 100}},
    };
    for (const auto& c : cases) {
        EnemyRecord r = Attacker(AIAttackType::FiringRandomly);
        r.BorderFireAvoid = c.borderFireAvoid;
        auto e = Make(r, c.at);
        e->SetSeeingPlayer(c.seeing);
        e->SetTimeUntilFire(0.6f);
        for (int i = 0; i < 5; ++i) e->Attack(0.2f, &player, &room, {});
        EXPECT_FLOAT_EQ(e->TimeUntilFire(), 0.5f) << c.name;
        EXPECT_EQ(e->AnimationState(), S::Idle) << c.name;
    }
}

// Nothing leaves a weaponless shot: only a maintained fire, running down, ends it; without one the firing pose
// stays until the next attack.
TEST_F(EnemyAttackTest, AWeaponlessShotEndsOnlyWithItsMaintainedFire) {
    struct Case {
        const char* What;
        float Maintain;
        S After;
    };
    const Case cases[] = {{"no maintained fire", 0, S::Firing}, {"0.3 s of maintained fire", 0.3f, S::StoppingFire}};
    for (const Case& c : cases) {
        EnemyRecord r = Attacker(AIAttackType::FiringRandomly);
        r.MaintainFireTime = c.Maintain;
        auto e = Make(r);
        ASSERT_FALSE(e->HasWeapon());
        e->SetTimeUntilFire(0.1f);
        e->Attack(0.2f, &player, &room, {});
        for (int i = 0; i < 2; ++i) e->Attack(0.2f, &player, &room, {});
        EXPECT_EQ(e->AnimationState(), c.After) << c.What;
    }
}

TEST_F(EnemyAttackTest, DelayAttackDuringTheWarning) {
    const struct {
        const char* name;
        PlayerAttackType attack;
        float extra;
        bool smashable, stunned;
        float added;
        bool broken;
    } cases[] = {
        {"slash", PlayerAttackType::Slash, 0, true, false, 0.1f, false},
        {"smash on a smashable warning", PlayerAttackType::Smash, 0.3f, true, false, 0.1f + 0.3f + 1.5f, true},
        {"smash on a plain warning", PlayerAttackType::Smash, 0.3f, false, false, 0.4f, false},
        {"smash while stunned", PlayerAttackType::Smash, 0.3f, false, true, 0.1f, false},
        {"special always breaks", PlayerAttackType::Special, 1.0f, false, false, 1.1f, true},
        {"smashed bullet counts as a smash", PlayerAttackType::SmashedBullet, 0.2f, true, false, 0.3f + 1.5f, true},
    };
    for (const auto& c : cases) {
        EnemyRecord r = Attacker(AIAttackType::FiringRandomly);
        r.IsSmashable = c.smashable;
        auto e = Make(r);
        e->SetAnimation(S::Charging);
        if (c.stunned) e->Stun(1);
        e->SetTimeUntilFire(0.3f);
        EXPECT_EQ(e->DelayAttack(c.attack, c.extra), c.broken) << c.name;
        EXPECT_NEAR(e->TimeUntilFire(), 0.3f + c.added, 1e-5f) << c.name;
    }
    // Outside the warning nothing is pushed back.
    auto idle = Make(Attacker(AIAttackType::FiringRandomly));
    idle->SetTimeUntilFire(0.3f);
    EXPECT_FALSE(idle->DelayAttack(PlayerAttackType::Smash, 1));
    EXPECT_FLOAT_EQ(idle->TimeUntilFire(), 0.3f);
}

TEST_F(EnemyAttackTest, SmashBreaksASmashableShot) {
    EnemyRecord r = Attacker(AIAttackType::FiringRandomly);
    r.EmitterModelId = 0;
    r.IsSmashable = true;
    auto e = Make(r);
    weapon->Cancels = 0;  // the start of play picked it, which rewinds it too
    e->SetAnimation(S::Firing);
    e->SetTimeUntilFire(2);
    EXPECT_TRUE(e->DelayAttack(PlayerAttackType::Smash, 0));
    EXPECT_FLOAT_EQ(e->TimeUntilFire(), 2 + 1.5f);
    EXPECT_EQ(weapon->Cancels, 1);
    EXPECT_FALSE(e->DelayAttack(PlayerAttackType::Slash, 0)) << "a slash only pushes a warning back";
}

TEST_F(EnemyAttackTest, TwoWeaponChoice) {
    EnemyRecord r = Attacker(AIAttackType::FiringRandomly);
    r.EmitterModelId = 0;
    r.AltEmitterModelId = 1;
    r.DualWeaponBehavior = MiniBossBehavior::FreeMoving;
    r.ChanceToUseAltWeapon = -1;  // every draw above it
    r.AttackLimit = 2;
    r.AltAttackLimit = 0;
    auto e = Make(r);  // the random first pick counts as the first attack
    std::vector<bool> picks{e->UsingAltWeapon()};
    for (int i = 0; i < 5; ++i) {
        e->CheckSwapWeapon(false);
        picks.push_back(e->UsingAltWeapon());
    }
    EXPECT_EQ(picks, (std::vector<bool>{false, false, true, false, false, true}));

    r.ChanceToUseAltWeapon = 1;
    r.AltAttackLimit = 5;
    auto stunned = Make(r);
    for (int i = 0; i < 4; ++i) {
        const bool before = stunned->UsingAltWeapon();
        stunned->CheckSwapWeapon(true);
        EXPECT_NE(stunned->UsingAltWeapon(), before) << "a stun always changes weapon";
    }
    r.DualWeaponBehavior = MiniBossBehavior::None;
    auto single = Make(r);
    for (bool force : {true, false, true}) {
        single->CheckSwapWeapon(force);
        EXPECT_FALSE(single->UsingAltWeapon());
    }
}

// A mini-boss whose first weapon is drawn at random starts as a swap does: one that roams and comes to the
// centre with its alternative weapon first waits there a move longer, and fires only after that wait.
TEST_F(EnemyAttackTest, ARandomFirstWeaponIsChosenAsASwapIs) {
    struct Case {
        const char* What;
        AIMoveType Move;
        float Chance;
        bool Alt;
        float MoveTime, FireTime;  // activation 1 s; a move 0.5 s, the alternative warning 0.3 s, attacks 2 s
    };
    const Case cases[] = {
        {"roaming, alternative first", AIMoveType::RandomlyMoving, 1, true, 1 + 0.5f, 1 + 0.5f + 0.3f + 0.1f},
        {"roaming, base first", AIMoveType::RandomlyMoving, -1, false, 1, 1 + 2},
        {"standing, alternative first", AIMoveType::NotMoving, 1, true, 1, 1 + 2},
    };
    for (const Case& c : cases) {
        EnemyRecord r = Attacker(AIAttackType::FiringRandomly);
        r.EmitterModelId = 0;
        r.AltEmitterModelId = 1;
        r.MoveType = c.Move;
        r.DualWeaponBehavior = MiniBossBehavior::FreeMovingAndCenter;
        r.DualWeaponDefault = MiniBossWeapon::Random;
        r.ChanceToUseAltWeapon = c.Chance;
        r.MinMoveActionTime = r.MaxMoveActionTime = 0.5f;
        r.AltFireWarningTime = 0.3f;
        auto e = Enemy::Copy(r, 0, {100, 100}, true, services);
        e->InitGameplay(true, &room, true);
        EXPECT_EQ(e->UsingAltWeapon(), c.Alt) << c.What;
        EXPECT_EQ(e->MoveState(), AIMoveState::Waiting) << c.What;
        EXPECT_FLOAT_EQ(e->MoveActionTime(), c.MoveTime) << c.What;
        EXPECT_FLOAT_EQ(e->TimeUntilFire(), c.FireTime) << c.What;
    }
}

TEST_F(EnemyAttackTest, ContactAttacksHurtThePlayerInRange) {
    const struct {
        const char* name;
        AIAttackType type;
        Vector2 player;
        int hits;
        bool survives;
    } cases[] = {
        {"strike in range", AIAttackType::AttackOnContact, {115, 100}, 1, true},
        {"blast in range", AIAttackType::ExplodingOnContact, {115, 100}, 1, false},
        {"no charge out of contact", AIAttackType::ExplodingOnContact, {125, 100}, 0, true},
    };
    for (const auto& c : cases) {
        auto e = Make(Attacker(c.type));
        player.At = c.player;
        player.Hits = 0;
        e->SetTimeUntilFire(0);
        e->Attack(0.1f, &player, &room, {});
        if (c.hits) {
            EXPECT_EQ(e->AnimationState(), S::Charging) << c.name;
        }
        for (int i = 0; i < 6 && e->HP() > 0; ++i) e->Attack(0.1f, &player, &room, {});  // the dead rest
        EXPECT_EQ(player.Hits, c.hits) << c.name;
        EXPECT_EQ(e->HP() > 0, c.survives) << c.name;
    }
}

// An enemy that explodes on sight and is finished off by a smash, or by a blast while a smash still knocks it
// back, goes off at once along the knock-back, its burst turned against the other enemies, whether or not its
// charge had begun.
TEST_F(EnemyAttackTest, AnEnemyThatExplodesOnSightFiresItsBurstWhenSmashedOrBlastedToDeath) {
    const struct {
        const char* name;
        bool charging, blast;
    } cases[] = {
        {"smashed while idle", false, false},
        {"smashed while charging", true, false},
        {"blasted while a smash knocks it back", false, true},
    };
    for (const auto& c : cases) {
        EnemyRecord r = Attacker(AIAttackType::ExplodingOnSight);
        r.EmitterModelId = 0;
        r.FireWarningTime = 1;
        auto e = Make(r);
        player.At = {200, 100};
        if (c.charging) e->Attack(0.1f, &player, &room, {});
        EXPECT_EQ(e->AnimationState() == S::Charging, c.charging) << c.name;
        const size_t before = weapon->Fires.size();
        if (c.blast) {
            e->HitBySmash({0, 1}, {}, 1, std::numeric_limits<float>::max());
            EXPECT_TRUE(e->IsAlive()) << c.name;
            e->SetHP(1);
            // The blast of a bomb the player smashed back: a fresh enemy's dampener does not soften it.
            e->HitByBullet(5, 0, 0, {1, 0}, true, true, 1, 1);
        } else {
            e->SetHP(1);
            e->HitBySmash({0, 1}, {}, 1, std::numeric_limits<float>::max());
        }
        EXPECT_FALSE(e->IsAlive()) << c.name;
        if (weapon->Fires.size() == before) {
            ADD_FAILURE() << c.name << ": the forced shot never reached the weapon";
            continue;
        }
        EXPECT_TRUE(weapon->Fires.back()) << c.name << ": the burst left";
        EXPECT_EQ(weapon->Aims.back(), Vector2(0, 1)) << c.name << ": along the smash";
    }
}

// A blast and a contact strike show the contact explosion where they go off.
TEST_F(EnemyAttackTest, ABlastOrAStrikeShowsTheContactExplosion) {
    for (AIAttackType type : {AIAttackType::ExplodingOnContact, AIAttackType::AttackOnContact}) {
        test::RecordingHitLinks links;
        services.Hits = &links;
        EnemyRecord r = Attacker(type);
        r.ContactExplosionParticle = 33;
        auto e = Make(r);
        player.At = {115, 100};
        e->SetTimeUntilFire(0);
        for (int i = 0; i < 8 && links.CountParticles(33) == 0; ++i) e->Attack(0.1f, &player, &room, {});
        EXPECT_EQ(links.CountParticles(33), 1) << int(type);
        EXPECT_EQ(links.ParticlesAt.back(), e->Position()) << int(type);
        services.Hits = &quiet;
    }
}

TEST_F(EnemyAttackTest, OnSightAimIsAlongAnAxis) {
    EnemyRecord r = Attacker(AIAttackType::FiringOnSight);
    r.EmitterModelId = 0;
    int vertical = 0, horizontal = 0;
    for (int seed = 1; seed <= 30; ++seed) {
        random.Reseed(seed);
        auto e = Make(r);
        e->UpdateSight({104, 110}, room.Collisions(), 1);  // aligned on both axes and in sight
        player.At = {104, 110};
        e->SetTimeUntilFire(0.05f);
        e->Attack(0.1f, &player, &room, {});
        ASSERT_FALSE(weapon->Aims.empty());
        const Vector2 aim = weapon->Aims.back();
        EXPECT_TRUE(aim == Vector2(1, 0) || aim == Vector2(0, 1)) << aim.X << "," << aim.Y;
        (aim.Y != 0 ? vertical : horizontal) += 1;
    }
    EXPECT_GT(vertical, 0);
    EXPECT_GT(horizontal, 0);
}

TEST_F(EnemyAttackTest, SmashAnticipationLengthensTheWarningOncePerSmash) {
    EnemyRecord r = Attacker(AIAttackType::FiringRandomly);
    r.WarningDistance = 50;
    auto e = Make(r);
    e->SetDistanceFromPlayer(40);
    e->SetTimeUntilFire(0.4f);
    e->CheckSmashAnticipationDelay(0.2f, 7);
    e->CheckSmashAnticipationDelay(0.2f, 7);
    EXPECT_FLOAT_EQ(e->TimeUntilFire(), 0.6f);
    e->SetDistanceFromPlayer(60);
    e->SetTimeUntilFire(0.4f);
    e->CheckSmashAnticipationDelay(0.2f, 8);
    EXPECT_FLOAT_EQ(e->TimeUntilFire(), 0.4f) << "too far to be warned";
}

// Switching weapons starts the chosen weapon's pattern over and leaves the other one as it is.
TEST_F(EnemyAttackTest, ASwitchRewindsTheChosenWeapon) {
    EnemyRecord r = Attacker(AIAttackType::FiringRandomly);
    r.EmitterModelId = 0;
    r.AltEmitterModelId = 1;
    auto e = Make(r);
    ASSERT_TRUE(made[0] && made[1]);
    made[0]->Cancels = made[1]->Cancels = 0;
    const struct {
        const char* name;
        bool alt;
        int baseCancels, altCancels;
    } cases[] = {
        {"to the alternative weapon", true, 0, 1},
        {"back to the base weapon", false, 1, 1},
        {"the base weapon again", false, 2, 1},
    };
    for (const auto& c : cases) {
        c.alt ? e->UseAltWeapon() : e->UseBaseWeapon();
        EXPECT_EQ(e->UsingAltWeapon(), c.alt) << c.name;
        EXPECT_EQ(made[0]->Cancels, c.baseCancels) << c.name;
        EXPECT_EQ(made[1]->Cancels, c.altCancels) << c.name;
    }
}

// A weapon-explosion death ends with the whole purse scattered all round, the room's loot placed where the enemy
// blew up and its contact explosion shown; a mini-boss also throws the room's loot.
TEST_F(EnemyAttackTest, TheEndOfAWeaponExplosionDeath) {
    const struct {
        const char* name;
        int sprite;
        int itemDrops;
    } cases[] = {{"small enemy", 32, 0}, {"mini-boss", 64, 1}};
    for (const auto& c : cases) {
        test::RecordingHitLinks links;
        services.Hits = &links;
        EnemyRecord r = test::SmallRecord(c.sprite);
        r.ContactExplosionParticle = 33;
        auto e = Make(r, {120, 90});
        e->SetExplodingFromWeapon(true);
        e->ForceAppear();  // the blast goes off at once
        EXPECT_FALSE(e->IsExplodingFromWeapon()) << c.name;
        int paid = 0;
        for (const test::CoinMade& coin : links.Coins) paid += CoinValues[coin.Type];
        EXPECT_EQ(paid, 7) << c.name;
        EXPECT_EQ(e->Money(), 0) << c.name;
        EXPECT_EQ(links.LootAt, std::vector<Vector2>{Vector2(120, 90)}) << c.name;
        EXPECT_EQ(links.CountParticles(33), 1) << c.name;
        EXPECT_EQ(links.ItemDrops, c.itemDrops) << c.name;
        e->ForceAppear();
        EXPECT_EQ(links.CountParticles(33), 1) << c.name << ": it goes off once";
    }
    services.Hits = &quiet;
}

// An enemy whose gun hands its money on to what it fires (a thrown bomb) drops no coins when killed: the money
// leaves with what it threw. Any other enemy drops its purse.
TEST_F(EnemyAttackTest, AKillDropsThePurseUnlessTheGunHandsItOn) {
    for (bool transfers : {false, true}) {
        test::RecordingHitLinks links;
        services.Hits = &links;
        EnemyRecord r = Attacker(AIAttackType::FiringRandomly);
        r.EmitterModelId = 0;
        r.Money = 7;
        auto e = Make(r);
        weapon->Transfers = transfers;
        ASSERT_TRUE(e->TakeDamage(1000, {1, 0}, PlayerAttackType::Smash));
        EXPECT_EQ(links.Coins.empty(), transfers) << (transfers ? "a gun that hands the money on" : "a plain gun");
    }
    services.Hits = &quiet;
}

}  // namespace
}  // namespace qv
