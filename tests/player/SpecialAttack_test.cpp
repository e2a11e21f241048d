// The special attack's wind-up and series against fake fighters: preparation and release order with their
// delays, the alternation between targets (counting only those that can be struck), the aimed choice across the
// seam at +-pi, the automatic and pressed rhythm, and the bullets it clears.
#include <gtest/gtest.h>

#include "SwordFixtures.h"
#include "app/Randomizer.h"

using namespace qv;
using namespace qv::test;

namespace {

class SpecialTarget : public FakeTarget {
public:
    using FakeTarget::FakeTarget;
    void PrepareSpecial() override { ++Prepared; }
    void HitBySpecial() override { ++Struck; }
    void FinishSpecial(float delay) override { Released.push_back(delay); }
    int Prepared = 0, Struck = 0;
    std::vector<float> Released;
};

class SpecialWorld : public RecordingWorld {
public:
    int DestroyEnemyBullets() override { return Bullets; }
    void SpecialFreeze() override { ++Freezes; }
    int Bullets = 0, Freezes = 0;
};

struct SpecialRig {
    SwordRig Sword;
    SpecialWorld World;
    std::vector<std::unique_ptr<SpecialTarget>> Targets;
    std::vector<int> Order;  // which target each strike hit

    explicit SpecialRig(int slashes = 3) {
        Sword.Rig.State.GoToTileset(0);
        Sword.Level = Sword.Rig.MakeRoom(1, RoomType::Normal, FloorGrid(FloorRow));
        PlayerServices services = Sword.Rig.Services();
        services.Combat = &Sword.Combat;
        services.World = &World;
        Sword.P = std::make_unique<Player>(Vector2{168, StandingY}, services);
        PlayerProbe::Place(*Sword.P, {168, StandingY}, PlayerState::OnGround);
        PlayerProbe::SetDroneNotSpinning(*Sword.P);
        Sword.Rig.State->SetPlayerSpecialSlash(slashes);
    }
    SpecialTarget& Add(Vector2 at) {
        Targets.push_back(std::make_unique<SpecialTarget>(at));
        Sword.Combat.List.push_back(Targets.back().get());
        return *Targets.back();
    }
    Player& P() { return *Sword.P; }
    // One step; records which target a strike hit.
    void Step(bool slash = false, Vector2 point = {}) {
        std::vector<int> before;
        for (auto& t : Targets) before.push_back(t->Struck);
        P().Update(Frame, Frame, {}, point, {}, false, false, slash, false, false, false, false, *Sword.Level);
        for (size_t i = 0; i < Targets.size(); ++i)
            if (Targets[i]->Struck > before[i]) Order.push_back(int(i));
    }
    void Start() { PlayerProbe::SetSpecial(P(), 0, 0.1f); }
    // Until the series is over (or a safety limit).
    void RunSeries(bool slash = false, Vector2 point = {}) {
        for (int i = 0; i < 600 && P().IsSpecialAttacking(); ++i) Step(slash && i % 2 == 0, point);
    }
};

}  // namespace

TEST(SpecialAttack, TheWindUpPreparesTheHittableAndTheEndReleasesThemOneAfterAnother) {
    SpecialRig rig(4);
    SpecialTarget& a = rig.Add({100, 100});
    SpecialTarget& dead = rig.Add({120, 100});
    SpecialTarget& b = rig.Add({140, 100});
    SpecialTarget& c = rig.Add({160, 100});
    dead.Alive = false;
    rig.Start();
    int windUp = 0;
    for (; windUp < 10 && rig.P().SpecialSlashRemaining() == 0; ++windUp) rig.Step();
    EXPECT_LE(windUp, 7) << "the wind-up is over after 0.1 s";
    EXPECT_EQ(rig.P().SpecialSlashRemaining(), 4);
    EXPECT_EQ(a.Prepared + b.Prepared + c.Prepared, 3);
    EXPECT_EQ(dead.Prepared, 0);
    EXPECT_EQ(a.Struck + b.Struck + c.Struck, 0) << "no slash in the step the wind-up ends";
    rig.RunSeries();
    EXPECT_EQ(a.Struck + b.Struck + c.Struck, 4);
    // Released in list order after 0.3, 0.4 and 0.5 s.
    ASSERT_EQ(a.Released.size() + b.Released.size() + c.Released.size(), 3u);
    EXPECT_FLOAT_EQ(a.Released[0], 0.3f);
    EXPECT_FLOAT_EQ(b.Released[0], 0.4f);
    EXPECT_FLOAT_EQ(c.Released[0], 0.5f);
    EXPECT_TRUE(dead.Released.empty());
    EXPECT_EQ(rig.World.Freezes, 1);
    EXPECT_FALSE(rig.P().IsInvulnerable() && rig.P().SpecialSlashRemaining() > 0);
}

TEST(SpecialAttack, SlashesAlternateAmongTheEnemiesThatCanBeStruck) {
    {
        SpecialRig one(3);
        one.Add({100, 100});
        one.Start();
        one.RunSeries();
        EXPECT_EQ(one.Order, (std::vector<int>{0, 0, 0})) << "a lone enemy is struck every time";
    }
    {
        SpecialRig two(4);
        two.Add({100, 100});
        two.Add({200, 100});
        two.Start();
        two.RunSeries();
        ASSERT_EQ(two.Order.size(), 4u);
        for (size_t i = 1; i < two.Order.size(); ++i) EXPECT_NE(two.Order[i], two.Order[i - 1]) << i;
    }
    {
        // Two entries, one of them exploding: the other is the only one to strike, and it takes every slash
        // rather than the series ending at the second.
        SpecialRig mixed(3);
        mixed.Add({100, 100}).Exploding = true;
        mixed.Add({200, 100});
        mixed.Start();
        mixed.RunSeries();
        EXPECT_EQ(mixed.Order, (std::vector<int>{1, 1, 1}));
    }
}

// Each strike draws the start of its walk from the shared generator whether or not it aims, and the random choice
// then draws its own: the target and every later draw of the game follow from exactly these two draws, with or
// without an aim (here one that finds nobody) and however the aimed choice turns out.
TEST(SpecialAttack, EveryStrikeDrawsItsStartAndTheRandomChoiceDrawsAgain) {
    struct Case {
        const char* Name;
        bool Skill;
        Vector2 Aim;
    };
    const Case cases[] = {
        {"no skill", false, {}},
        {"the skill, no aim", true, {}},
        {"an aim that finds nobody", true, {0, 1}},  // straight down: every enemy is above
    };
    for (const Case& c : cases)
        for (int32_t seed = 1; seed <= 6; ++seed) {
            SpecialRig rig;
            if (c.Skill) rig.Sword.Rig.State->GiveSkill(SkillType::ManualOverride);
            std::vector<SpecialTarget*> enemies;
            for (int i = 0; i < 3; ++i) enemies.push_back(&rig.Add({100 + 30 * float(i), 100}));
            Randomizer::Instance().Reseed(seed);
            Randomizer copy(seed);
            copy.Next(3);  // the strike's start, which only an aimed choice walks from
            const int r = copy.Next(3);
            EXPECT_EQ(PlayerProbe::ChooseSpecialTarget(rig.P(), c.Aim), enemies[size_t(r)]) << c.Name << ", seed " << seed;
            EXPECT_EQ(Randomizer::Instance().Next(), copy.Next()) << c.Name << ", seed " << seed << ": a draw more or less";
        }
    // An aim that finds its enemy takes it with the strike's one draw.
    for (int32_t seed = 1; seed <= 3; ++seed) {
        SpecialRig rig;
        rig.Sword.Rig.State->GiveSkill(SkillType::ManualOverride);
        rig.Add({100, 100});
        SpecialTarget& aimed = rig.Add({268, StandingY});  // straight to the right of the player
        Randomizer::Instance().Reseed(seed);
        Randomizer copy(seed);
        copy.Next(2);
        EXPECT_EQ(PlayerProbe::ChooseSpecialTarget(rig.P(), {1, 0}), &aimed) << "seed " << seed;
        EXPECT_EQ(Randomizer::Instance().Next(), copy.Next()) << "aimed, seed " << seed << ": a draw more or less";
    }
}

TEST(SpecialAttack, NoTargetLeftEndsTheSeriesAtOnce) {
    SpecialRig rig(5);
    SpecialTarget& only = rig.Add({100, 100});
    rig.Start();
    for (int i = 0; i < 10 && rig.P().SpecialSlashRemaining() == 0; ++i) rig.Step();
    only.Vulnerable = false;
    rig.RunSeries();
    EXPECT_EQ(only.Struck, 0);
    EXPECT_EQ(rig.P().SpecialSlashRemaining(), 0);
    EXPECT_FALSE(rig.P().IsSpecialAttacking());
}

TEST(SpecialAttack, AimingStraightLeftFindsTheEnemyAcrossTheSeam) {
    // The player stands at (168, 192) and aims left, a hair below the line (angle just under +pi); one enemy
    // lies to the left a hair above the line (angle just over -pi), the other to the right.
    SpecialRig rig(3);
    rig.Sword.Rig.State->GiveSkill(SkillType::ManualOverride);
    ASSERT_TRUE(rig.Sword.Rig.State->HasManualOverride());
    rig.Add({268, 192});        // to the right: never in the aim
    rig.Add({68, 191});         // to the left, a hair above: atan2 close to -pi
    rig.Start();
    rig.RunSeries(false, {-1, 0.0001f});  // aim angle close to +pi
    EXPECT_EQ(rig.Order, (std::vector<int>{1, 1, 1})) << "the only enemy in the aim is struck every time";
}

TEST(SpecialAttack, WithoutPressesTheSlashesComeEveryFifthOfASecondAndPressesAreFaster) {
    SpecialRig slow(3);
    slow.Add({100, 100});
    slow.Start();
    int steps = 0;
    for (; steps < 600 && slow.P().IsSpecialAttacking(); ++steps) slow.Step();
    SpecialRig fast(3);
    fast.Add({100, 100});
    fast.Start();
    int pressed = 0;
    for (; pressed < 600 && fast.P().IsSpecialAttacking(); ++pressed) fast.Step(pressed % 2 == 0);
    // Six or seven steps of wind-up, then a strike after each 0.2 s; presses strike at most every third step.
    EXPECT_GE(steps, 6 + 3 * 12);
    EXPECT_LE(steps, 7 + 3 * 14 + 1);
    EXPECT_LT(pressed, 7 + 12);
}

TEST(SpecialAttack, ChargingFuryTurnsClearedBulletsIntoAmmunitionWithinTheMagazine) {
    struct Case {
        int Ammo, Bullets, ExpectedAmmo, ExpectedHpGain;
    };
    // The test gun's magazine holds 12; the rate is 0.5 rounded up; more than 16 bullets give a life point.
    for (const Case& c : {Case{0, 5, 3, 0}, Case{10, 9, 12, 0}, Case{12, 9, 12, 0}, Case{0, 17, 9, 1}}) {
        SpecialRig rig(1);
        rig.Sword.Rig.State->GiveSkill(SkillType::ChargingFury);
        rig.Add({100, 100});
        rig.Sword.Rig.State->SetPlayerAmmo(c.Ammo);
        rig.Sword.Rig.State->SetPlayerHP(1);  // room for the life point
        const int hp = rig.Sword.Rig.State->PlayerHP();
        rig.World.Bullets = c.Bullets;
        rig.Start();
        for (int i = 0; i < 10 && rig.P().SpecialSlashRemaining() == 0; ++i) rig.Step();
        EXPECT_EQ(rig.Sword.Rig.State->PlayerAmmo(), c.ExpectedAmmo) << c.Ammo << " + " << c.Bullets;
        EXPECT_EQ(rig.Sword.Rig.State->PlayerHP() - hp, c.ExpectedHpGain) << c.Bullets;
    }
}
