// The combo meter over a real game state: points per hit, the bar's requirement, level-ups, the 3 s timer,
// breaks and the maximum.
#include <gtest/gtest.h>

#include "player/ComboManager.h"
#include "state/StateFakes.h"
#include "tuning/GameSettings.h"

namespace qv::test {
namespace {

// Drives a ComboManager through hits, level-ups, time-outs and breaks, then reads back its
// amounts, counters and animation states. Each rig pairs the manager with its own game state, and
// the level lives in that state as two decimal digits, so a test can set it without the manager
// and later read what a hit or a break left there. Levels are written in tenths: 10 is x1.0 and 25
// is x2.5. Tests pass time by calling Update with chosen seconds.
struct ComboRig {
    // Declared before Combo because members are constructed in this order and the manager is built
    // from the state held here.
    StateRig State;
    ComboManager Combo{*State.State};
    ComboRig(int tileset = 2) {
        State.GoToTileset(tileset);
        State->GiveSkill(SkillType::Combo);
    }
    // PlayerIndexedCombo counts from x1.0, so adding 10 gives the tenths that SetLevel takes: 25
    // goes in as digits 2 and 5 and comes back as index 15.
    int Level() { return State->PlayerIndexedCombo() + 10; }
    void SetLevel(int level) {
        State->SetPlayerLowCombo(level % 10);
        State->SetPlayerHighCombo(level / 10);
    }
};

TEST(ComboManager, TenSlashesGiveFortyOnePointsAndFurtherOnesOnlyRestartTheTimer) {
    ComboRig rig;
    // Repeats of one attack are worth less: the first three give 10, 6 and 4, and the seven after
    // them add the other 21.
    for (int i = 0; i < 10; ++i) rig.Combo.AddCombo(PlayerAttackType::Slash, false);
    EXPECT_EQ(rig.Combo.CurrentAmount(), 41);
    EXPECT_EQ(rig.Combo.Count(), 10);
    // Leaves 0.5 s of the 3 s, so the full timer read below can come only from the eleventh slash,
    // although that adds no points.
    rig.Combo.Update(2.5f, 2.5f, false, false);
    rig.Combo.AddCombo(PlayerAttackType::Slash, false);
    EXPECT_EQ(rig.Combo.CurrentAmount(), 41);
    EXPECT_FLOAT_EQ(rig.Combo.TimeLeft(), ComboManager::TimeLimit);
    EXPECT_EQ(rig.Level(), 10);
}

TEST(ComboManager, TheHitThatFillsTheBarIsCutToTheRequirementAndRaisesTheLevel) {
    ComboRig rig;
    // Each row of three gives 10 + 6 + 4 = 20.
    for (PlayerAttackType row : {PlayerAttackType::Slash, PlayerAttackType::Dash})
        for (int i = 0; i < 3; ++i) rig.Combo.AddCombo(row, false);
    EXPECT_EQ(rig.Combo.CurrentAmount(), 40);  // two fresh rows do not fill x1.0's 60
    EXPECT_EQ(rig.Combo.Requirement(), 60);
    rig.Combo.AddCombo(PlayerAttackType::Smash, false);  // 50
    rig.Combo.AddCombo(PlayerAttackType::Smash, false);  // 56
    rig.Combo.AddCombo(PlayerAttackType::Smash, false);  // 4 worth, 60 reached exactly
    EXPECT_EQ(rig.Level(), 11);
    // A level-up moves the filled bar to the previous one and starts an empty one, hence the 60
    // here and the count of 0.
    EXPECT_EQ(rig.Combo.PreviousAmount(), 60);
    EXPECT_EQ(rig.Combo.Count(), 0);
    EXPECT_EQ(rig.Combo.NextComboState(), 1);
    EXPECT_EQ(rig.Combo.Requirement(), 64);
    rig.Combo.AddCombo(PlayerAttackType::Blast, false);
    rig.Combo.AddCombo(PlayerAttackType::Blast, false);
    // Worth 10 again although the last bar already held three slashes: the repeats are counted per
    // bar.
    rig.Combo.AddCombo(PlayerAttackType::Slash, false);
    rig.Combo.AddCombo(PlayerAttackType::Dash, false);
    rig.Combo.AddCombo(PlayerAttackType::Smash, false);
    rig.Combo.AddCombo(PlayerAttackType::Smash, false);  // 10+6+10+10+10 = 46, +6 = 52
    rig.Combo.AddCombo(PlayerAttackType::Dash, false);   // 58
    rig.Combo.AddCombo(PlayerAttackType::Slash, false);  // 64
    EXPECT_EQ(rig.Level(), 12);
    // The cut hit's entry shows what it really put in.
    ComboRig cut;
    for (PlayerAttackType row : {PlayerAttackType::Slash, PlayerAttackType::Dash, PlayerAttackType::Smash})
        for (int i = 0; i < 2; ++i) cut.Combo.AddCombo(row, false);  // 48
    cut.Combo.AddCombo(PlayerAttackType::Blast, false);             // 58
    cut.Combo.AddCombo(PlayerAttackType::Blast, false);             // 6 worth, cut to 2
    // Entry 7 is the eighth and last hit. It is read from the previous bar because reaching 60
    // ended its own.
    EXPECT_EQ(cut.Combo.GetPreviousCombo(7).Amount, 2);
}

TEST(ComboManager, HitsCountOnlyWithTheSkillOutsideTheTutorialAndBelowTheMaximum) {
    struct Case {
        const char* Name;
        int Tileset;
        bool Skill;
        int Level;
        int Expected;
    };
    const Case cases[] = {
        {"world with the skill", 2, true, 10, 10},
        {"no combo skill", 2, false, 10, 0},
        {"tutorial", 4, true, 10, 0},
        {"at the maximum", 2, true, 25, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        ComboRig rig(c.Tileset);
        // The rig's constructor grants the skill, so the case without it has to take it away
        // before the hit.
        if (!c.Skill) rig.State->RemoveSkill(SkillType::Combo);
        rig.SetLevel(c.Level);
        rig.Combo.AddCombo(PlayerAttackType::Slash, false);
        EXPECT_EQ(rig.Combo.CurrentAmount(), c.Expected);
    }
}

TEST(ComboManager, BonusHitsCountDoubleOnlyWithDeadlyCombo) {
    ComboRig plain;
    plain.Combo.AddCombo(PlayerAttackType::Slash, true);
    EXPECT_EQ(plain.Combo.CurrentAmount(), 10);
    ComboRig deadly;
    deadly.State->GiveSkill(SkillType::DeadlyCombo);
    deadly.Combo.AddCombo(PlayerAttackType::Slash, true);
    EXPECT_EQ(deadly.Combo.CurrentAmount(), 20);
    EXPECT_TRUE(deadly.Combo.GetCombo(0).IsBonus);
}

TEST(ComboManager, BreakingKnocksHalfTheLevelAboveOneOffWithAFloor) {
    struct Case {
        int Level;
        bool Ultra;
        int Expected;
    };
    // Half is rounded down, but at least one tenth goes: 25 is 15 above 10 and loses 7, 15 loses
    // 2, 11 loses 1 rather than 0. At 10 the floor stops the loss.
    const Case cases[] = {{25, false, 18}, {15, false, 13}, {12, false, 11}, {11, false, 10},
                          {10, false, 10}, {10, true, GameSettings::UltraComboMinimum}, {30, true, 20}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Level);
        ComboRig rig;
        if (c.Ultra) rig.State->GiveUpgrade(UpgradeType::UltraCombo, nullptr, nullptr, nullptr, false);
        // Set after the upgrade, so the case's level replaces whatever level the upgrade leaves.
        rig.SetLevel(c.Level);
        rig.Combo.AddCombo(PlayerAttackType::Slash, false);
        rig.Combo.BreakCombo();
        EXPECT_EQ(rig.Level(), c.Expected);
        EXPECT_EQ(rig.Combo.Count(), 0);
        EXPECT_EQ(rig.Combo.ComboBreakState(), 1);
        EXPECT_FLOAT_EQ(rig.Combo.TimeLeft(), 0);
    }
}

TEST(ComboManager, ThreeSecondsWithoutAHitLoseTheBarButKeepTheLevel) {
    ComboRig rig;
    rig.SetLevel(13);
    rig.Combo.AddCombo(PlayerAttackType::Slash, false);
    rig.Combo.Update(2.9f, 2.9f, false, false);
    EXPECT_EQ(rig.Combo.CurrentAmount(), 10);
    // Only 0.1 s was left, so this step runs the timer out. The 10 points move to the previous
    // bar.
    rig.Combo.Update(0.2f, 0.2f, false, false);
    EXPECT_EQ(rig.Combo.CurrentAmount(), 0);
    EXPECT_EQ(rig.Combo.PreviousAmount(), 10);
    EXPECT_GT(rig.Combo.ComboLooseState(), 0);  // the lose animation started (and ran on this step)
    EXPECT_EQ(rig.Level(), 13);
}

TEST(ComboManager, DeepBreathFreezesTheTimerInClearedSpecialRoomsAndSlowsItInClearedOnes) {
    struct Case {
        const char* Name;
        bool Skill, Cleared, Special;
        float Expected;
    };
    // One second passes in each case: at normal speed it leaves 3 - 1 = 2 s, frozen it leaves all
    // 3.
    const float slowed = ComboManager::TimeLimit - GameSettings::DeepBreathSpeedModifier * 1.0f;
    const Case cases[] = {
        {"no skill", false, true, true, 2.0f},
        {"uncleared", true, false, false, 2.0f},
        {"cleared ordinary room", true, true, false, slowed},
        {"cleared special room", true, true, true, 3.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        ComboRig rig;
        if (c.Skill) rig.State->GiveSkill(SkillType::DeepBreath);
        rig.Combo.AddCombo(PlayerAttackType::Slash, false);
        rig.Combo.Update(1.0f, 1.0f, c.Cleared, c.Special);
        EXPECT_FLOAT_EQ(rig.Combo.TimeLeft(), c.Expected);
    }
}

TEST(ComboManager, IncreaseStopsExactlyAtTheMaximum) {
    ComboRig rig;
    rig.SetLevel(23);
    rig.Combo.IncreaseCombo(5);
    EXPECT_EQ(rig.Level(), 25);
    EXPECT_EQ(rig.Combo.NextComboState(), 1);
    // Called between the two increases so that the 1 left by the first is not mistaken for another
    // level-up.
    rig.Combo.ResetMaxCombo();
    rig.Combo.IncreaseCombo(5);
    EXPECT_EQ(rig.Level(), 25);
    EXPECT_EQ(rig.Combo.NextComboState(), 0);  // nothing happened at the maximum
    EXPECT_EQ(rig.Combo.Requirement(), 0);
    EXPECT_FLOAT_EQ(rig.Combo.LimitProgress(), 1.0f);
    ComboRig wide;  // more than ten tenths at once carry into the whole part
    // The low digit becomes 0 + 12, of which ten carry into the high digit, giving 2 and 2.
    wide.Combo.IncreaseCombo(12);
    EXPECT_EQ(wide.Level(), 22);
}

TEST(ComboManager, ReachingTheMaximumPlaysTheLevelUpThenTheMaximumAnimation) {
    ComboRig rig;
    rig.SetLevel(24);
    rig.Combo.IncreaseCombo(1);
    rig.Combo.Update(0.2f, 0.2f, false, false);  // no pop-ins to wait for: on to frame 2
    EXPECT_EQ(rig.Combo.NextComboState(), 2);
    // The first argument is 0 and the animation still moves, so its frames run on the second one.
    rig.Combo.Update(0.0f, 0.08f, false, false);
    EXPECT_EQ(rig.Combo.NextComboState(), 3);
    EXPECT_EQ(rig.Combo.MaxComboState(), 1);
    for (int i = 0; i < 2; ++i) rig.Combo.Update(0.0f, 0.08f, false, false);
    EXPECT_EQ(rig.Combo.NextComboState(), 0);
    // 40 steps of 0.08 s are 3.2 s, longer than the time limit, yet the level is still 25 for the
    // break below, which takes 7 off.
    for (int i = 0; i < 40; ++i) rig.Combo.Update(0.08f, 0.08f, false, false);
    EXPECT_EQ(rig.Combo.MaxComboState(), 15);
    rig.Combo.BreakCombo();  // the previous bar shows full at the new level's requirement
    EXPECT_EQ(rig.Level(), 18);
    // Requirements is indexed by tenths above 10, so level 18 reads entry 8. No hit was made here:
    // the full bar comes from breaking at the maximum.
    EXPECT_EQ(rig.Combo.PreviousAmount(), ComboManager::Requirements[8]);
}

TEST(ComboManager, EntriesAreReadAcrossRowsInOrder) {
    ComboRig rig;
    rig.Combo.AddCombo(PlayerAttackType::Smash, false);
    rig.Combo.AddCombo(PlayerAttackType::Slash, false);
    rig.Combo.AddCombo(PlayerAttackType::Slash, false);
    // Entries follow the order of the rows, not of the hits: both slashes come before the smash
    // made first.
    EXPECT_EQ(rig.Combo.GetCombo(0).AttackType, PlayerAttackType::Slash);
    EXPECT_EQ(rig.Combo.GetCombo(1).Amount, 6);
    EXPECT_EQ(rig.Combo.GetCombo(2).AttackType, PlayerAttackType::Smash);
    EXPECT_EQ(rig.Combo.GetCombo(3).Amount, 0);
    EXPECT_EQ(rig.Combo.GetCombo(-1).Amount, 0);
    rig.Combo.AddCombo(PlayerAttackType::Special, false);  // no row of its own: ignored
    EXPECT_EQ(rig.Combo.Count(), 3);
}

}  // namespace
}  // namespace qv::test
