/*
 * Each case builds a StateRig, a game state joined to test neighbours, drives it through its
 * public calls and compares what it then reports. The state is reached through the rig's -> and *,
 * the neighbours through members such as Rules, Random and Preferences. A run goes in a fixed
 * order: choose the tileset, Reset, play, SetGameover. What a reset or a gameover should see
 * (skills, post-game switches, hits) must be set before that call. In the numbers used here
 * tileset 0 is world 1, 1 the hub and 4 the tutorial, and worlds 2 to 6 are 2, 3, 5, 6 and 7.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "state/GameStates.h"
#include "StateFakes.h"
#include "tuning/GameSettings.h"

using namespace qv;
using namespace qv::test;

TEST(GameStatesLifecycle, FreshObjectIsAWipedSaveWithAResetRunInWorld1) {
    StateRig rig;
    GameStates& s = *rig;
    EXPECT_EQ(s.Tileset(), 0);
    EXPECT_EQ(s.TotalAttempts(), 0);  // the construction reset is not a new game
    EXPECT_EQ(s.PlayerMaxHP(), 7);
    EXPECT_EQ(s.PlayerMaxShield(), 3);
    EXPECT_EQ(s.PlayerHP(), 7);
    EXPECT_EQ(s.PlayerHighCombo(), 1);
    EXPECT_EQ(s.PlayerLowCombo(), 0);
    EXPECT_EQ(s.PlayerWeapon(), DropWeaponType::BasicRevolver);
    EXPECT_EQ(s.PostGameWorld6(), PostGameOptionType::Enabled);
    EXPECT_EQ(s.UnlockedSkillBranches(), 6);
    EXPECT_EQ(s.Ending(), EndingType::None);
    EXPECT_EQ(s.LogProgressStr(), "0/15");
    EXPECT_EQ(s.BestiaryProgressStr(), "0/0");
    EXPECT_EQ(s.AchievementsProgressStr(), "0/42");
    EXPECT_EQ(s.ComputerProgressStr(), "0%");
    EXPECT_EQ(s.PlayerSpecialSlash(), GameSettings::SpecialBaseSlash);
    // The requirement is drawn at random during construction, so only its range is fixed: 30 up to
    // but not including 120.
    EXPECT_GE(s.SinkRequirement(), 30);
    EXPECT_LT(s.SinkRequirement(), 120);
    for (int32_t place : s.UpgradesOrder()) EXPECT_EQ(place, -1);
    EXPECT_FALSE(s.HasRunStateWithoutOption());
}

// A neighbour left unplugged is a wiring mistake: the state refuses it at once, by name, instead of running with
// calls that reach nothing.
TEST(GameStatesLifecycle, AMissingNeighbourLinkIsRefusedByName) {
    // Name serves twice: it labels a failure, and it must appear in the text of the exception.
    // Unplug clears one link of a complete set.
    struct Case {
        const char* Name;
        void (*Unplug)(GameStateLinks&);
    };
    const Case cases[] = {
        {"World", [](GameStateLinks& l) { l.World = nullptr; }},
        {"Interface", [](GameStateLinks& l) { l.Interface = nullptr; }},
        {"Sound", [](GameStateLinks& l) { l.Sound = nullptr; }},
        {"Preferences", [](GameStateLinks& l) { l.Preferences = nullptr; }},
        {"Achievements", [](GameStateLinks& l) { l.Achievements = nullptr; }},
        {"Catalogs", [](GameStateLinks& l) { l.Catalogs = nullptr; }},
        {"Rules", [](GameStateLinks& l) { l.Rules = nullptr; }},
    };
    IdleStateLinks neighbours;
    for (const Case& c : cases) {
        // A complete set is plugged in anew for each row, so exactly one link is null and the
        // refusal can only be about that one.
        GameStateLinks links = neighbours.Plug();
        c.Unplug(links);
        try {
            GameStates state(links);
            // Reached only when the constructor did not throw. A std::logic_error lands in the
            // handler below, where its text is checked.
            ADD_FAILURE() << c.Name << ": built without it";
        } catch (const std::logic_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.Name), std::string::npos) << e.what();
        }
        // A state that already works obeys the same rule: replacing its links with an incomplete
        // set throws as construction does.
        StateRig rig;
        EXPECT_THROW(rig->SetLinks(links), std::logic_error) << c.Name << ": relinked without it";
    }
}

// The order of the draws is part of a run: construction draws the sink requirement, then each reset draws
// the seed, the gamble chance, the cursed altar and, with the alternative weapon's Unsettling mod, one state
// per loaded bullet.
TEST(GameStatesLifecycle, ResetDrawsInAFixedOrder) {
    // The case replays the rule on a second generator with the same seed and compares both the
    // results and the place where the two generators end up.
    StateRig rig;
    rig.Rules.ModsToGive = {PlayerWeaponMod::Unsettling, PlayerWeaponMod::FreeSlot, PlayerWeaponMod::None};
    // The code has to be entered before the reset: it is what makes the reset hand out the
    // PizzaGun and the mods listed in Rules, and without the Unsettling mod there would be no
    // draws per bullet.
    for (int input : GameStates::PizzaCodeSequence) rig->UpdatePizzaCode(input);
    ASSERT_TRUE(rig->HasPizzaCode());
    rig->SetPlayerAmmo(3);

    // Construction has already used up numbers of the rig's generator. The copy must skip the same
    // ones, or each later comparison would be shifted.
    Randomizer expected(FixtureSeed);
    SkipConstructionDraws(expected);
    // Loading 3 bullets before the reset draws nothing: no Unsettling mod is installed yet.

    rig->Reset(false);
    // These statements must stay in this order, since each one takes the next number. The gamble
    // chance maps a draw from 0 to 1 onto 0.3 to 0.7, so a draw of 0.5 gives 0.5. The cursed
    // tileset is picked by index from five values, so a draw of 1 means tileset 2; the hub (1) and
    // the tutorial (4) are not among them.
    int32_t seed = expected.Next();
    float gamble = 0.3f + 0.4f * expected.NextFloat();
    int cursed = std::array{0, 2, 3, 5, 6}[size_t(expected.Next(5))];
    float chance = GameSettings::WeaponModUnsettlingChance;
    // Three states for the three bullets set with SetPlayerAmmo above. The loop moves the copy on
    // by one draw per bullet, which the last check of this case depends on.
    std::array<UnsettlingState, 3> states{};
    for (auto& state : states) state = chance >= expected.NextFloat() ? UnsettlingState::High : UnsettlingState::Low;

    EXPECT_EQ(rig->Seed(), seed);
    EXPECT_EQ(rig->PlayerGamebleChance(), gamble);
    EXPECT_EQ(rig->CursedUpgradeTileset(), cursed);
    EXPECT_EQ(rig->PlayerWeapon(), DropWeaponType::PizzaGun);
    EXPECT_EQ(rig->PlayerWeaponMod1(), PlayerWeaponMod::Unsettling);
    EXPECT_EQ(rig->PlayerWeaponMod2(), PlayerWeaponMod::FreeSlot);
    EXPECT_EQ(rig->PlayerWeaponMod3(), PlayerWeaponMod::None);
    // Reset leaves every state None at its end, after drawing them.
    for (UnsettlingState state : rig->PlayerUnsettlingStates()) EXPECT_EQ(state, UnsettlingState::None);
    // Taking one more number from both generators shows a surplus or missing draw even where the
    // drawn values themselves can no longer be seen.
    EXPECT_EQ(expected.Next(), rig.Random.Next()) << "the reset drew more or fewer numbers than the rule asks";
}

// Two resets follow construction, so the match also covers draws made after the first run. The
// bounds at the end are those of 0.3 plus 0.4 times a draw.
TEST(GameStatesLifecycle, SameSeedGivesTheSameRun) {
    StateRig a, b;
    for (StateRig* rig : {&a, &b}) {
        rig->State->Reset(true);
        rig->State->Reset(true);
    }
    EXPECT_EQ(a->Seed(), b->Seed());
    EXPECT_EQ(a->PlayerGamebleChance(), b->PlayerGamebleChance());
    EXPECT_EQ(a->CursedUpgradeTileset(), b->CursedUpgradeTileset());
    EXPECT_EQ(a->SinkRequirement(), b->SinkRequirement());
    EXPECT_GE(a->PlayerGamebleChance(), 0.3f);
    EXPECT_LE(a->PlayerGamebleChance(), 0.7f);
}

// Each row is a new game, but only the one that starts in tileset 0 raises the count. The hub, the
// tutorial and world 2 leave it at 0.
TEST(GameStatesLifecycle, NewGameCountsAnAttemptOnlyInWorld1) {
    struct Case { int Tileset; unsigned Attempts; };
    for (Case c : {Case{0, 1}, Case{1, 0}, Case{4, 0}, Case{2, 0}}) {
        StateRig rig;
        rig.GoToTileset(c.Tileset);
        rig->Reset(true);
        EXPECT_EQ(rig->TotalAttempts(), int(c.Attempts)) << "tileset " << c.Tileset;
    }
}

// The gameover has to come before the move to the hub: the reset made there turns the lost run's
// money into skill points. Held and pending money both count, 2000 + 700 = 2700, divided by the
// ratio.
TEST(GameStatesLifecycle, ReturnToHubAfterGameoverCrystallizesTheEndedRunsBlood) {
    StateRig rig;
    GameStates& s = *rig;
    s.GiveSkill(SkillType::Crystallization);
    s.Reset(true);
    s.SetPlayerMoney(2000);
    s.SetPlayerPendingMoney(700);
    s.SetGameover();
    rig.GoToTileset(1);
    s.Reset(true);
    EXPECT_TRUE(s.IsBackFromGameover());
    EXPECT_EQ(s.CrystallizedSkillPoints(), 2700 / GameSettings::CrystallizationRatio);
    EXPECT_EQ(s.PlayerMoney(), 0);
    EXPECT_FALSE(s.IsGameover());
    // The mark of coming back from a gameover lasts for one reset; the next one clears it.
    s.Reset(true);
    EXPECT_FALSE(s.IsBackFromGameover());
}

// In world 1 the package gives 500 money, and with the Combo skill also a high combo of 2 in place
// of 1. The last row holds both skills but resets in the hub, where neither gift is applied.
TEST(GameStatesLifecycle, StartingPackageAppliesOutsideTheHub) {
    struct Case { int Tileset; bool Combo; int Money, High, Low; };
    for (Case c : {Case{0, false, 500, 1, 0}, Case{0, true, 500, 2, 0}, Case{1, true, 0, 1, 0}}) {
        StateRig rig;
        rig->GiveSkill(SkillType::StartingPackage);
        if (c.Combo) rig->GiveSkill(SkillType::Combo);
        rig.GoToTileset(c.Tileset);
        rig->Reset(true);
        EXPECT_EQ(rig->PlayerMoney(), c.Money) << c.Tileset;
        EXPECT_EQ(rig->PlayerHighCombo(), c.High);
        EXPECT_EQ(rig->PlayerLowCombo(), c.Low);
    }
}

// From a base of 7, Thornhide adds 1 (8) and Resilient 2 more (10). The post-game option then
// replaces the sum instead of lowering it: one switch gives 3 even with both skills, two give 1. A
// post-game run with the option off keeps its 8. Health starts full in each row.
TEST(GameStatesLifecycle, MaxHPAtRunStartFollowsSkillsAndPostGame) {
    struct Case { bool Thorn, Resilient, PostGame; int Switches; int MaxHP; };
    for (Case c : {Case{true, false, false, 0, 8}, Case{true, true, false, 0, 10}, Case{true, true, true, 1, 3},
                   Case{false, false, true, 2, 1}, Case{true, false, true, 0, 8}}) {
        StateRig rig;
        if (c.Thorn) rig->GiveSkill(SkillType::Thornhide);
        if (c.Resilient) rig->GiveSkill(SkillType::Resilient);
        rig->SetIsPostGame(c.PostGame);
        for (int i = 0; i < c.Switches; ++i) rig->SwitchPostGame(RootElementType::MaxHP);
        rig->Reset(true);
        EXPECT_EQ(rig->PlayerMaxHP(), c.MaxHP);
        EXPECT_EQ(rig->PlayerHP(), c.MaxHP);
    }
}

// The help rule fits a line through the damage of the recorded runs (non-zero entries, oldest first).
TEST(GameStatesLifecycle, HelpIsOfferedWhenDamageStopsGrowing) {
    struct Case { std::vector<float> Runs; bool Helped; };
    const Case cases[] = {
        {{0, 800, 800}, true},                 // history [0, 0, 0, 800, 800]: slope 0
        {{0, 0, 800}, false},                  // one point only
        {{100, 200, 300, 400, 500}, false},    // slope 100
        {{500, 400, 300}, true},               // falling
    };
    for (const Case& c : cases) {
        StateRig rig;
        GameStates& s = *rig;
        // The rule stays silent until the merchant has been talked to, so without this call no row
        // could offer help.
        s.SetHasFirstTalkedToMerchant();
        // One pass is one recorded run: the gameover stores the damage dealt since the reset. The
        // decision falls in the further Reset after the loop, which sees the complete history.
        for (float damage : c.Runs) {
            s.Reset(true);
            s.DealDamage(damage);
            s.SetGameover();
        }
        s.Reset(true);
        EXPECT_EQ(s.ShouldHelpPlayer(), c.Helped) << c.Runs.size() << " runs ending " << c.Runs.back();
        EXPECT_EQ(s.ShouldSpawnEasyRooms(), c.Helped);
        if (c.Helped) {
            // A reset that offers help leaves the counter at -1, not 0.
            EXPECT_EQ(s.GamesSinceLastHelp(), -1);
        }
    }
}

// The first row meets the conditions. The next four each break one of them: no merchant,
// post-game, not a new game, in the hub. The last shows that the tutorial does not block help.
TEST(GameStatesLifecycle, HelpRuleNeedsItsConditions) {
    struct Case { bool Merchant, PostGame, NewGame; int Tileset; bool Helped; };
    // The rule runs outside the hub only; it does run in the tutorial.
    for (Case c : {Case{true, false, true, 0, true}, Case{false, false, true, 0, false},
                   Case{true, true, true, 0, false}, Case{true, false, false, 0, false},
                   Case{true, false, true, 1, false}, Case{true, false, true, 4, true}}) {
        StateRig rig;
        GameStates& s = *rig;
        if (c.Merchant) s.SetHasFirstTalkedToMerchant();
        // Three runs of equal damage give a slope of 0, which calls for help. The conditions under
        // test are set only afterwards, so the history is the same in each row and only the final
        // Reset differs.
        for (int run = 0; run < 3; ++run) {
            s.Reset(true);
            s.DealDamage(800);
            s.SetGameover();
        }
        s.SetIsPostGame(c.PostGame);
        rig.GoToTileset(c.Tileset);
        s.Reset(c.NewGame);
        EXPECT_EQ(s.ShouldHelpPlayer(), c.Helped) << "merchant " << c.Merchant << " post " << c.PostGame << " new "
                                                  << c.NewGame << " tileset " << c.Tileset;
    }
}

// The tutorial comes first, when the intro is to be replayed once or no game was ever started.
// Otherwise a player who has reached the hub starts there, unless this is a restart; a restart, or
// a hub never reached, leads to world 1.
TEST(GameStatesLifecycle, NewGameStartsInTutorialHubOrWorld1) {
    struct Case { ReplayIntroType Intro; bool Started, ReachedHub, Restart; int Tileset; };
    for (Case c : {Case{ReplayIntroType::Once, true, true, false, 4}, Case{ReplayIntroType::Never, false, true, false, 4},
                   Case{ReplayIntroType::Never, true, true, false, 1}, Case{ReplayIntroType::Never, true, true, true, 0},
                   Case{ReplayIntroType::Never, true, false, false, 0}}) {
        StateRig rig;
        rig.Preferences.SetReplayIntro(c.Intro);
        if (c.Started) rig->SetHasStartedGame();
        if (c.ReachedHub) rig->SetHasReachedTheHub();
        // Tileset 2 is not an expected result of any row, so a call that changed nothing would
        // fail.
        rig.GoToTileset(2);
        rig->SetNewGame(c.Restart);
        EXPECT_EQ(rig->Tileset(), c.Tileset);
    }
}

// The worlds run 0, 2, 3, 5, 6 and then the hub, which leads back to 0. A post-game run adds 7
// after 6 unless World6 is switched off. The last visited tileset follows the player into a world,
// but on arrival in the hub it keeps the world just left.
TEST(GameStatesLifecycle, ToNextLevelFollowsTheWorldOrder) {
    struct Case { int From; bool PostGame; bool World6Off; int To; int LastVisited; };
    const Case cases[] = {
        {0, false, false, 2, 2}, {2, false, false, 3, 3}, {3, false, false, 5, 5}, {5, false, false, 6, 6},
        {6, false, false, 1, 6}, {6, true, false, 7, 7}, {6, true, true, 1, 6},  {7, true, false, 1, 7},
        {1, false, false, 0, 0},
    };
    for (const Case& c : cases) {
        StateRig rig;
        rig->SetIsPostGame(c.PostGame);
        // World6 is enabled from the start, so a single switch turns it off.
        if (c.World6Off) rig->SwitchPostGame(RootElementType::World6);
        rig.GoToTileset(c.From);
        ASSERT_EQ(rig->Tileset(), c.From);
        rig->ToNextLevel(false);
        EXPECT_EQ(rig->Tileset(), c.To) << "from " << c.From;
        EXPECT_EQ(rig->LastTilesetVisited(), c.LastVisited) << "from " << c.From;
    }
}

// Once turns into Never and is saved a single time, whether the tutorial leads on to world 1 or
// straight to the hub. Always is left as it is, and nothing is saved.
TEST(GameStatesLifecycle, LeavingTheTutorialEndsReplayIntroOnce) {
    struct Case { ReplayIntroType Intro; bool ToHub; int To; ReplayIntroType After; int Saves; };
    for (Case c : {Case{ReplayIntroType::Once, false, 0, ReplayIntroType::Never, 1},
                   Case{ReplayIntroType::Once, true, 1, ReplayIntroType::Never, 1},
                   Case{ReplayIntroType::Always, false, 0, ReplayIntroType::Always, 0}}) {
        StateRig rig;
        rig.GoToTileset(4);
        rig.Preferences.SetReplayIntro(c.Intro);
        rig->ToNextLevel(c.ToHub);
        EXPECT_EQ(rig->Tileset(), c.To);
        EXPECT_EQ(rig.Preferences.ReplayIntro(), c.After);
        EXPECT_EQ(rig.Preferences.Saves, c.Saves);
    }
}

// The limits are inclusive and depend on the world left: 420 seconds still counts as fast in world
// 1 and 421 does not; in world 2 the edge lies between 360 and 361. Without the merchant even 100
// seconds brings no help.
TEST(GameStatesLifecycle, FastClearOffersHelpOnArrival) {
    struct Case { int From; float Seconds; bool Merchant; bool Helped; };
    for (Case c : {Case{0, 400, true, true}, Case{0, 420, true, true}, Case{0, 421, true, false},
                   Case{0, 100, false, false}, Case{2, 360, true, true}, Case{2, 361, true, false},
                   Case{5, 390, true, true}}) {
        StateRig rig;
        if (c.Merchant) rig->SetHasFirstTalkedToMerchant();
        rig.GoToTileset(c.From);
        // Passing false keeps the damage rule out of it, as that runs for new games only. Help
        // seen below can then come only from the clear time.
        rig->Reset(false);
        rig->UpdateTime(c.Seconds, false);
        rig->ToNextLevel(false);
        EXPECT_EQ(rig->ShouldHelpPlayer(), c.Helped) << "from " << c.From << " in " << c.Seconds;
        // The world's clock restarts on arrival; otherwise time spent in one world would count
        // against the next.
        EXPECT_EQ(rig->CurrentTilesetTime(), 0.0f);
    }
}

namespace {

std::array<int, 5> Difficulties(const GameStates& s) {
    return {s.World1Difficulty(), s.World2Difficulty(), s.World3Difficulty(), s.World4Difficulty(),
            s.World5Difficulty()};
}

// The hit must be registered before the gameover. With an enemy as its source the run ends as a
// death; the ending cases below use a source of None or no hit at all.
void Die(GameStates& s) {
    s.RegisterHit({HitSourceType::SmallEnemy, 0, nullptr});
    s.SetGameover();
}

}  // namespace

// A death lowers the world it happens in and raises the ones before it. Tileset 6 is world 5, so
// the first death gives 1, 1, 1, 1, -1. Five more would make 6 and -6, but the values stop at 1
// and -4.
TEST(GameStatesLifecycle, DeathsAdaptWorldDifficulties) {
    StateRig rig;
    rig.GoToTileset(6);
    Die(*rig);
    EXPECT_EQ(Difficulties(*rig), (std::array{1, 1, 1, 1, -1}));
    for (int i = 0; i < 5; ++i) Die(*rig);
    EXPECT_EQ(Difficulties(*rig), (std::array{1, 1, 1, 1, -4}));

    // With adaptive difficulty off, the same death moves nothing. The post-game rig below shows
    // the same with the preference left alone.
    StateRig off;
    off.Preferences.SetAdaptiveDifficulty(false);
    off.GoToTileset(6);
    Die(*off);
    EXPECT_EQ(Difficulties(*off), (std::array{0, 0, 0, 0, 0}));

    StateRig postGame;
    postGame->SetIsPostGame(true);
    postGame.GoToTileset(3);
    Die(*postGame);
    EXPECT_EQ(Difficulties(*postGame), (std::array{0, 0, 0, 0, 0}));
}

TEST(GameStatesLifecycle, EndingUnlocksItsAchievementsAndRaisesDifficulties) {
    StateRig rig;
    GameStates& s = *rig;
    rig.GoToTileset(2);
    Die(s);  // world 2 becomes -1, world 1 becomes 1
    s.Reset(true);
    s.SetHasUsedHPItem();
    s.SetEnding(EndingType::B);
    s.RegisterHit({HitSourceType::None, -1, nullptr});
    s.SetGameover();
    EXPECT_TRUE(rig.Unlocked(Achievement::QV_ACHIEVEMENT_36));  // no upgrade taken
    EXPECT_TRUE(rig.Unlocked(Achievement::QV_ACHIEVEMENT_38));
    EXPECT_TRUE(rig.Unlocked(Achievement::QV_ACHIEVEMENT_31));  // 0 of 0 rooms explored
    EXPECT_FALSE(rig.Unlocked(Achievement::QV_ACHIEVEMENT_35));
    EXPECT_FALSE(rig.Unlocked(Achievement::QV_ACHIEVEMENT_37));
    // The ending raises each world by one, up to 1. The death before left 1, -1, 0, 0, 0; world 1
    // is already at the top and stays, world 2 climbs back to 0 and the others reach 1.
    EXPECT_EQ(Difficulties(s), (std::array{1, 0, 1, 1, 1}));

    StateRig partial;  // rooms left unexplored
    // One room of ten is explored here, which withholds the achievement that 0 of 0 gave above.
    partial->AddTotalRooms(10);
    partial->VisitRoom();
    partial->RegisterHit({HitSourceType::None, -1, nullptr});
    partial->SetGameover();
    EXPECT_FALSE(partial.Unlocked(Achievement::QV_ACHIEVEMENT_31));
    EXPECT_TRUE(partial.Unlocked(Achievement::QV_ACHIEVEMENT_35));
}

TEST(GameStatesLifecycle, PostGameEndingUnlocksScoreAchievementsInsteadOfAdapting) {
    StateRig rig;
    GameStates& s = *rig;
    s.SetIsPostGame(true);
    for (RootElementType e : {RootElementType::Difficulty, RootElementType::Difficulty, RootElementType::Money,
                              RootElementType::Money, RootElementType::DamageChallenge})
        s.SwitchPostGame(e);
    // The sum adds up as 2 + 2 for the two options switched twice, 1 for the challenge and 1 for
    // World6, which is on without being switched.
    ASSERT_EQ(s.GetPostGameScore(), 6);
    s.SetGameover();
    EXPECT_TRUE(rig.Unlocked(Achievement::QV_ACHIEVEMENT_41));
    EXPECT_TRUE(rig.Unlocked(Achievement::QV_ACHIEVEMENT_42));
    EXPECT_EQ(Difficulties(s), (std::array{0, 0, 0, 0, 0}));
}

// Six runs go into five places, so the oldest figure, 10, drops out and the rest stay oldest
// first. The figures are per run: without the reset between them they would pile up as 10, 30, 60
// and so on.
TEST(GameStatesLifecycle, GameoverKeepsTheLastFiveDamageFigures) {
    StateRig rig;
    for (float damage : {10.f, 20.f, 30.f, 40.f, 50.f, 60.f}) {
        rig->Reset(true);
        rig->DealDamage(damage);
        rig->SetGameover();
    }
    EXPECT_EQ(rig->StatsDealtDamageHistory(), (std::array{20.f, 30.f, 40.f, 50.f, 60.f}));
}

// The gameover picks the blessing from the upgrades held. The first run holds three, but none that
// may be kept. The second swaps one for KeenEye, the only candidate, so the result does not depend
// on a draw. The third holds KeenEye alone, and the blessing of the run before must not linger.
TEST(GameStatesLifecycle, BlessingSkipsUpgradesSpentOnTaking) {
    StateRig rig;
    GameStates& s = *rig;
    s.GiveSkill(SkillType::PersistantBlessing);
    for (UpgradeType u : {UpgradeType::Determinaton, UpgradeType::Transmute, UpgradeType::TradeOff})
        s.GiveUpgrade(u, nullptr, nullptr, nullptr, true);
    s.SetGameover();
    EXPECT_EQ(s.PersistantBlessing(), UpgradeType::None);

    s.Reset(true);
    for (UpgradeType u : {UpgradeType::Determinaton, UpgradeType::Transmute, UpgradeType::KeenEye})
        s.GiveUpgrade(u, nullptr, nullptr, nullptr, true);
    s.SetGameover();
    EXPECT_EQ(s.PersistantBlessing(), UpgradeType::KeenEye);

    s.Reset(true);
    s.GiveUpgrade(UpgradeType::KeenEye, nullptr, nullptr, nullptr, true);
    s.SetGameover();  // fewer than the minimum held
    EXPECT_EQ(s.PersistantBlessing(), UpgradeType::None);
}

TEST(GameStatesLifecycle, BeatBossUnlocksByWorldAndOpensTheSeventhBranch) {
    struct Case { int Tileset; int Room; Achievement Expected; int Branches; };
    for (Case c : {Case{0, 0, Achievement::QV_ACHIEVEMENT_10, 6}, Case{6, 0, Achievement::QV_ACHIEVEMENT_27, 7},
                   Case{7, 29, Achievement::QV_ACHIEVEMENT_34, 6}, Case{7, 28, Achievement::QV_ACHIEVEMENT_33, 6}}) {
        StateRig rig;
        rig->SetIsPostGame(true);
        rig.GoToTileset(c.Tileset);
        // Despite its name this is the sink's requirement, not its content. It caps what AddToSink
        // stores, which is why the expected value below is the smaller of 10 and this number.
        int sinkBefore = rig->SinkRequirement();
        rig->AddToSink(10);
        rig->BeatBoss(c.Room);
        EXPECT_TRUE(rig.Unlocked(c.Expected)) << c.Tileset;
        EXPECT_TRUE(rig.Unlocked(Achievement::QV_ACHIEVEMENT_19));
        EXPECT_TRUE(rig.Unlocked(Achievement::QV_ACHIEVEMENT_20));
        EXPECT_EQ(rig->UnlockedSkillBranches(), c.Branches);
        EXPECT_EQ(rig->TotalJudges(), 1);
        EXPECT_EQ(rig->CurrentStatsJudges(), 1);
        int sinkAfter = c.Room == 29 ? 0 : std::min(10, sinkBefore);  // the greed boss empties the sink
        EXPECT_EQ(rig->CurrentSinkValue(), sinkAfter);
    }
    // A single hit from the boss, taken before it is beaten, withholds both achievements that the
    // rows above earned without one.
    StateRig hit;
    hit->RegisterHit({HitSourceType::Boss, 0, nullptr});
    hit->BeatBoss(0);
    EXPECT_FALSE(hit.Unlocked(Achievement::QV_ACHIEVEMENT_19));
    EXPECT_FALSE(hit.Unlocked(Achievement::QV_ACHIEVEMENT_20));
}

// Difficulty steps through three values and returns to Disabled. World6 and TrapChallenge only
// toggle, and World6 begins Enabled, so its first switch turns it off. Count names no option: it
// reads as Disabled, and switching it leaves the score unchanged.
TEST(GameStatesLifecycle, PostGameOptionsCycleOrToggle) {
    StateRig rig;
    GameStates& s = *rig;
    EXPECT_EQ(s.SwitchPostGame(RootElementType::Difficulty), PostGameOptionType::Enabled);
    EXPECT_EQ(s.SwitchPostGame(RootElementType::Difficulty), PostGameOptionType::EvenMoreEnabled);
    EXPECT_EQ(s.SwitchPostGame(RootElementType::Difficulty), PostGameOptionType::Disabled);
    EXPECT_EQ(s.SwitchPostGame(RootElementType::World6), PostGameOptionType::Disabled);
    EXPECT_EQ(s.SwitchPostGame(RootElementType::World6), PostGameOptionType::Enabled);
    EXPECT_EQ(s.SwitchPostGame(RootElementType::TrapChallenge), PostGameOptionType::Enabled);
    EXPECT_EQ(s.SwitchPostGame(RootElementType::TrapChallenge), PostGameOptionType::Disabled);
    int before = s.GetPostGameScore();
    EXPECT_EQ(s.SwitchPostGame(RootElementType::Count), PostGameOptionType::Disabled);
    EXPECT_EQ(s.GetPostGameState(RootElementType::Count), PostGameOptionType::Disabled);
    EXPECT_EQ(s.GetPostGameScore(), before);
}

TEST(GameStatesLifecycle, AllOptionsAtTheirHighestScore17) {
    StateRig rig;
    GameStates& s = *rig;
    // Two switches bring these six to their highest value. The challenges below get one, because a
    // second would turn them off again. With World6 on from the start, the score is 6 x 2 + 4 + 1
    // = 17.
    for (RootElementType e : {RootElementType::Difficulty, RootElementType::Money, RootElementType::Enemy,
                              RootElementType::Rooms, RootElementType::MaxHP, RootElementType::HP}) {
        s.SwitchPostGame(e);
        s.SwitchPostGame(e);
    }
    for (RootElementType e : {RootElementType::DamageChallenge, RootElementType::WaveChallenge,
                              RootElementType::TrapChallenge, RootElementType::FloorChallenge})
        s.SwitchPostGame(e);
    EXPECT_EQ(s.GetPostGameScore(), 17);
    s.SetPostGameScore();
    EXPECT_EQ(s.PostGameBestScore(), 0) << "only a post-game run records its score";
    s.SetIsPostGame(true);
    s.SetPostGameScore();
    EXPECT_EQ(s.PostGameBestScore(), 17);
}

// Two clocks are fed by the same call. The game and tileset times stand still during a pause,
// while the paused game time runs on through it. Neither moves in the hub or at 0 health, and both
// run in the tutorial.
TEST(GameStatesLifecycle, UpdateTimeCountsOnlyInAWorldWhileAlive) {
    struct Case { int Tileset; int HP; bool Paused; float Game, Paused2; };
    for (Case c : {Case{0, 7, false, 2, 2}, Case{0, 7, true, 0, 2}, Case{1, 7, false, 0, 0}, Case{0, 0, false, 0, 0},
                   Case{4, 7, false, 2, 2}}) {
        StateRig rig;
        rig.GoToTileset(c.Tileset);
        rig->SetPlayerHP(c.HP);
        rig->UpdateTime(2.0f, c.Paused);
        EXPECT_EQ(rig->CurrentGameTime().Seconds, int(c.Game)) << c.Tileset;
        EXPECT_EQ(rig->CurrentTilesetTime(), c.Game);
        EXPECT_EQ(rig->CurrentPausedGameTime().Seconds, int(c.Paused2));
    }
}

TEST(GameStatesLifecycle, ClockSplitsSeconds) {
    // 125.5 seconds are 2 x 60 + 5.5. The half is exact in binary, so the 500 milliseconds do not
    // hang on rounding.
    ClockState c = ClockState::FromSeconds(125.5f);
    EXPECT_EQ(c.Minutes, 2);
    EXPECT_EQ(c.Seconds, 5);
    EXPECT_EQ(c.Milliseconds, 500);
}

TEST(GameStatesLifecycle, RoomStatisticsSkipHubAndTutorial) {
    for (int tileset : {0, 1, 4}) {
        StateRig rig;
        rig.GoToTileset(tileset);
        rig->VisitRoom();
        rig->AddTotalRooms(12);
        // Serves as a factor too: world 1 expects 1 room visited and 12 in total, the hub and the
        // tutorial expect 0 of both.
        int expected = tileset == 0 ? 1 : 0;
        EXPECT_EQ(rig->CurrentStatsExploredRooms(), expected);
        EXPECT_EQ(rig->TotalExploredRooms(), expected);
        EXPECT_EQ(rig->CurrentStatsTotalRooms(), 12 * expected);
    }
}

TEST(GameStatesLifecycle, ThreatDampenerRecordsUndampenedDamage) {
    StateRig rig;
    rig->DealDamage(30);
    rig->GiveUpgrade(UpgradeType::ThreatDampener, nullptr, nullptr, nullptr, true);
    rig->DealDamage(30);
    // The first 30 counts as it is. The second is divided by the dampener's factor, so the record
    // holds what the hit would have been without the upgrade.
    EXPECT_FLOAT_EQ(rig->CurrentDamageDealt(), 30 + 30 / GameSettings::ThreatDampenerNormal);
}

TEST(GameStatesLifecycle, HighConfidenceCountsClearedRoomsUntilAHit) {
    StateRig rig;
    // Fifteen cleared rooms are enough to reach the maximum, and the combo must not go past it.
    // One hit then takes it back to 0, not down by a step.
    for (int i = 0; i < 15; ++i) rig->BeatRoom();
    EXPECT_EQ(rig->HighConfidenceCombo(), GameSettings::HighConfidenceModifierMax);
    rig->RegisterHit({HitSourceType::SmallEnemy, 1, nullptr});
    EXPECT_EQ(rig->HighConfidenceCombo(), 0);
}

TEST(GameStatesLifecycle, WipeSaveClearsLifetimeRecordsOnly) {
    StateRig rig;
    GameStates& s = *rig;
    // One record of each of several kinds is set, so a field left out of the wipe shows up by
    // itself. The money belongs to the run and is there to prove that the wipe stops short of it.
    s.GiveSkill(SkillType::Combo);
    s.SetHasFirstTalkedToHub();
    s.GiveLog(LogEntry::Expedition3);
    s.SetAchievement(Achievement::QV_ACHIEVEMENT_5);
    s.SetReadWeaponMod(PlayerWeaponMod::Bleeding);
    s.SwitchPostGame(RootElementType::Money);
    s.SetPlayerMoney(300);
    s.WipeSave();
    EXPECT_EQ(s.Skills(), SkillType::None);
    EXPECT_FALSE(s.HasFirstTalkedToHub());
    EXPECT_EQ(s.Logs(), LogEntry::None);
    // The table counts from 0, so achievement 5 is at index 4.
    EXPECT_EQ(s.AcquiredAchievements()[4], 0);
    EXPECT_FALSE(s.HasReadWeaponMod(PlayerWeaponMod::Bleeding));
    EXPECT_EQ(s.PostGameMoney(), PostGameOptionType::Disabled);
    EXPECT_EQ(s.PlayerMoney(), 300) << "the wipe touches no run field";
}

TEST(GameStatesLifecycle, SetAchievementIgnoresIdsOutsideTheTable) {
    StateRig rig;
    // COUNT lies just past the last entry and -1 before the first; achievement 42 is the last
    // valid one. A total of 1 shows that the two outside were neither stored nor counted.
    rig->SetAchievement(Achievement::COUNT);
    rig->SetAchievement(Achievement(-1));
    rig->SetAchievement(Achievement::QV_ACHIEVEMENT_42);
    rig->Reset(false);
    EXPECT_EQ(rig->AchievementsProgressStr(), "1/42");
    // The 57 is the sum of the totals in play here: 42 achievements, 15 logs and an empty
    // bestiary.
    EXPECT_EQ(rig->ComputerProgressStr(), "1%");  // 1 / 57 = 1.75 %, truncated
}
