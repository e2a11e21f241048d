/*
 * Checks how GameStates keeps progress: the bestiary, boss and log records, stelae, achievements,
 * NPC talk, the sink and the hidden input sequence. Each test builds its own StateRig, whose fakes
 * supply catalogs and world and record calls, drives the state through rig->, then reads its
 * queries or what the fakes noted. Catalogs must be filled before InitBestiary, and InitBestiary
 * must run before a bestiary entry can be registered. The talk tests first silence or complete
 * what would make an NPC speak, so that one condition at a time decides the answer.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "state/GameStates.h"
#include "StateFakes.h"
#include "tuning/GameSettings.h"

using namespace qv;
using namespace qv::test;

namespace {

// Catalogs of 4 small, 2 medium, 3 large enemies and 7 bosses, shown in reverse order.
void FillCatalogs(FakeCatalogs& c, int bosses = 7) {
    // Each list gives ids in display order, and its length sets the size of the group: four small
    // entries mean the valid ids 0 to 3.
    c.Small = {3, 2, 1, 0};
    c.Medium = {1, 0};
    c.Large = {2, 1, 0};
    c.Bosses.clear();
    // Seven bosses give 6, 5, 4, 3, 2, 1, 0. A smaller count leaves out the highest ids, so six
    // bosses have no id 6.
    for (int i = bosses - 1; i >= 0; --i) c.Bosses.push_back(i);
}

// Boss ids count from zero: id 0 answers to the first boss, id 5 to the sixth and id 6 to the
// greed boss. InitBestiary must have run, or the registrations are ignored.
void BeatBosses(GameStates& s, std::initializer_list<int> ids) {
    for (int id : ids) s.RegisterToBestiary(EnemySize::Boss, id, BestiaryState::Full);
}

void GiveLogs(GameStates& s, std::initializer_list<int> logs) {
    // Logs are numbered from 1 here but stored as bits from 0, so log 15 becomes 1 << 14.
    for (int n : logs) s.GiveLog(LogEntry(1u << (n - 1)));
}

}  // namespace

// One full entry out of 4 + 2 + 3 + 7 = 16 gives "1/16". The computer's total adds the 15 logs and
// 42 more items, and 1 / 73 is about 1.37 percent, shown as a whole number.
TEST(Progress, BestiaryIsIndexedByCatalogIdAndOrderedForDisplay) {
    StateRig rig;
    FillCatalogs(rig.Catalogs);
    rig->InitBestiary();
    EXPECT_EQ(rig->BestiarySmallEnemies().size(), 4u);
    EXPECT_EQ(rig->BestiarySmallOrder(), (std::vector<int32_t>{3, 2, 1, 0}));
    EXPECT_EQ(rig->BestiaryBossOrder().size(), 7u);
    rig->RegisterToBestiary(EnemySize::Small, 0, BestiaryState::Full);
    rig->Reset(false);
    EXPECT_EQ(rig->BestiaryProgressStr(), "1/16");
    EXPECT_EQ(rig->ComputerProgressStr(), "1%");  // 1 / (15 + 16 + 42)
    EXPECT_FALSE(rig->HasMiniBossSpawned(1));
    rig->SpawnMiniBoss(1);
    EXPECT_TRUE(rig->HasMiniBossSpawned(1));
    // Mini-boss flags belong to the run, not to the saved progress, so the reset with true clears
    // the one set just above.
    rig->Reset(true);
    EXPECT_FALSE(rig->HasMiniBossSpawned(1)) << "a new run places every mini-boss again";
}

TEST(Progress, BestiaryOrderOutsideTheGroupFailsTheLoad) {
    StateRig rig;
    FillCatalogs(rig.Catalogs);
    // Two entries make a group of two, with the valid ids 0 and 1. Id 2 would index past the
    // states, so the set-up throws instead of accepting the order.
    rig.Catalogs.Medium = {0, 2};
    EXPECT_THROW(rig->InitBestiary(), std::runtime_error);
}

// States rank None, Partial, Full, and an entry keeps the highest it was given, whatever the order
// of the calls.
TEST(Progress, RegisterToBestiaryNeverLowersAndIgnoresStrangers) {
    struct Case { EnemySize Size; int Id; BestiaryState First, Then, Want; };
    const Case cases[] = {
        {EnemySize::Small, 3, BestiaryState::Full, BestiaryState::Partial, BestiaryState::Full},
        {EnemySize::Small, 3, BestiaryState::Partial, BestiaryState::Full, BestiaryState::Full},
        {EnemySize::Small, 3, BestiaryState::Partial, BestiaryState::None, BestiaryState::Partial},
        {EnemySize::Boss, 6, BestiaryState::None, BestiaryState::Partial, BestiaryState::Partial},
    };
    for (const Case& c : cases) {
        // A fresh rig per case matters because entries never go down: a Full left from the first
        // case would hide a failure in the third.
        StateRig rig;
        FillCatalogs(rig.Catalogs);
        rig->InitBestiary();
        rig->RegisterToBestiary(c.Size, c.Id, c.First);
        rig->RegisterToBestiary(c.Size, c.Id, c.Then);
        const auto& states = c.Size == EnemySize::Boss ? rig->BestiaryBosses() : rig->BestiarySmallEnemies();
        // The states are indexed by id, not by display position: id 3 is shown first but lives at
        // index 3.
        EXPECT_EQ(states[size_t(c.Id)], c.Want);
    }
    StateRig rig;
    FillCatalogs(rig.Catalogs);
    rig->RegisterToBestiary(EnemySize::Small, 0, BestiaryState::Full);  // before the set-up: ignored
    rig->InitBestiary();
    // The three calls probe the edges: an id below zero, the first id past the four small enemies,
    // and Count, which names no group. None may change an entry.
    rig->RegisterToBestiary(EnemySize::Small, -1, BestiaryState::Full);
    rig->RegisterToBestiary(EnemySize::Small, 4, BestiaryState::Full);
    rig->RegisterToBestiary(EnemySize::Count, 0, BestiaryState::Full);
    for (BestiaryState state : rig->BestiarySmallEnemies()) EXPECT_EQ(state, BestiaryState::None);
    EXPECT_FALSE(rig->HasMiniBossSpawned(-1));
    EXPECT_FALSE(rig->HasMiniBossSpawned(3));
    // Nothing is checked after this call; an index outside the mini-boss flags only has to be
    // accepted without a crash.
    rig->SpawnMiniBoss(3);
}

TEST(Progress, BossBeatenQueriesNeedTheirCatalogEntry) {
    StateRig rig;
    EXPECT_FALSE(rig->HasBeatFirstBoss()) << "before the set-up";
    // Six bosses fill ids 0 to 5. The greed boss is id 6, so its query must answer false rather
    // than read past the end of the list.
    FillCatalogs(rig.Catalogs, 6);
    rig->InitBestiary();
    BeatBosses(*rig, {0, 5});
    EXPECT_TRUE(rig->HasBeatFirstBoss());
    EXPECT_TRUE(rig->HasBeatSixthBoss());
    EXPECT_FALSE(rig->HasBeatSecondBoss());
    EXPECT_FALSE(rig->HasBeatGreedBoss()) << "a catalog of six bosses has no greed boss";
}

TEST(Progress, WipeSaveKeepsBestiarySizesButForgetsStates) {
    StateRig rig;
    FillCatalogs(rig.Catalogs);
    rig->InitBestiary();
    BeatBosses(*rig, {2});
    // The wipe resets the entries in place, so the bestiary stays usable without another
    // InitBestiary.
    rig->WipeSave();
    EXPECT_EQ(rig->BestiaryBosses().size(), 7u);
    EXPECT_FALSE(rig->HasBeatThirdBoss());
}

// Logs 1 to 5 form the set for achievement 24 and logs 6 to 10 the set for 25. Only the set of the
// log just given is looked at, and it must be complete.
TEST(Progress, LogSetsUnlockTheirAchievement) {
    struct Case { std::initializer_list<int> Held; int Given; bool A24, A25; };
    const Case cases[] = {
        {{1, 2, 4, 5}, 3, true, false},
        {{1, 2, 3, 4, 5}, 6, false, false},  // log 6 does not ask for the first set
        {{6, 7, 8, 9}, 10, false, true},
        {{1, 2, 4}, 3, false, false},
    };
    for (const Case& c : cases) {
        StateRig rig;
        GiveLogs(*rig, c.Held);
        // Handing out the held logs can already unlock something: logs 1 to 5 earn achievement 24
        // in the second case. Clearing the fake's record leaves only what the last log causes.
        rig.Achievements.Unlocked.clear();
        GiveLogs(*rig, {c.Given});
        EXPECT_EQ(rig.Unlocked(Achievement::QV_ACHIEVEMENT_24), c.A24) << c.Given;
        EXPECT_EQ(rig.Unlocked(Achievement::QV_ACHIEVEMENT_25), c.A25) << c.Given;
    }
    StateRig rig;
    // HasLog takes the bit index, so logs 1 and 15 are asked for as 0 and 14. Index 32 wraps to 0
    // and finds log 1.
    GiveLogs(*rig, {1, 15});
    EXPECT_TRUE(rig->HasLog(0));
    EXPECT_TRUE(rig->HasLog(14));
    EXPECT_TRUE(rig->HasLog(32)) << "ids are taken modulo 32";
    EXPECT_FALSE(rig->HasLog(20));
    rig->Reset(false);
    EXPECT_EQ(rig->LogProgressStr(), "2/15");
}

// Worlds hold their own logs: tileset 2 runs out once 2, 7 and 12 are found, tileset 6 once 5, 10
// and 15 are. The same three finds leave tileset 0 with logs to drop. Tilesets 1 and 7 give none,
// and nothing drops before the first hub talk.
TEST(Progress, CanDropLogWhileTheWorldHasOneLeft) {
    struct Case { bool TalkedToHub; int Tileset; std::initializer_list<int> Found; bool Can; };
    const Case cases[] = {
        {true, 2, {2, 7, 12}, false},
        {true, 2, {2, 7}, true},
        {true, 0, {2, 7, 12}, true},
        {true, 1, {}, false},
        {true, 7, {}, false},
        {false, 0, {}, false},
        {true, 6, {5, 10}, true},
        {true, 6, {5, 10, 15}, false},
    };
    for (const Case& c : cases) {
        StateRig rig;
        rig->SetIsPostGame(true);
        if (c.TalkedToHub) rig->SetHasFirstTalkedToHub();
        GiveLogs(*rig, c.Found);
        rig.GoToTileset(c.Tileset);
        EXPECT_EQ(rig->CanDropLog(), c.Can) << "tileset " << c.Tileset;
    }
}

TEST(Progress, StelaeCountAndUnlockWhenAllFound) {
    StateRig rig;
    // Stelae are identified by message number, and only 9 to 13 count. 8 and 14 lie just outside
    // on either side and must leave the count at 0.
    rig->SetStelaFound(8);
    rig->SetStelaFound(14);
    EXPECT_EQ(rig->StelaFound(), 0);
    // Four of the five are found here, so the achievement must still be locked; message 13
    // completes the set.
    for (int message = 9; message <= 12; ++message) rig->SetStelaFound(message);
    EXPECT_FALSE(rig.Unlocked(Achievement::QV_ACHIEVEMENT_40));
    rig->SetStelaFound(13);
    EXPECT_EQ(rig->StelaFound(), 5);
    EXPECT_TRUE(rig.Unlocked(Achievement::QV_ACHIEVEMENT_40));
}

TEST(Progress, FlagSettersWithSideEffects) {
    StateRig rig;
    rig->SetHasFirstTalkedToMerchant();
    rig->SetHasFirstTalkedToMerchant2();
    rig->SetHasFirstTalkedToMerchant3();
    // Each of the three first talks makes the world set out a shop, and the fake world counts
    // them.
    EXPECT_EQ(rig.World.ShopsSetOut, 3);
    rig->SetHasAcquiredComputer();
    rig->SetAcquiredCucumber();
    EXPECT_TRUE(rig.Unlocked(Achievement::QV_ACHIEVEMENT_23));
    EXPECT_TRUE(rig.Unlocked(Achievement::QV_ACHIEVEMENT_8));
    EXPECT_TRUE(rig->HasAcquiredCucumber());
    rig->SetHasReachedTheHub();
    EXPECT_TRUE(rig->HasReachedHub());
}

namespace {

// A hub NPC with nothing to say: every flag heard, a skill owned, nothing pending.
void SilenceHub(GameStates& s) {
    // Each of these settles one reason for the hub NPC to talk. Without them the cases below would
    // answer true for the wrong reason.
    s.SetHasFirstTalkedToHub();
    s.SetHasReadTreeExplaination();
    s.GiveSkill(SkillType::GroundPound);
}

// Back in the hub after a run ended by `hit` in `tileset`, on attempt `attempts`.
void EndRunAndReturn(StateRig& rig, int attempts, int tileset, HitSource hit) {
    for (int i = 0; i < attempts; ++i) rig->Reset(true);  // each a new game in world 1
    rig.GoToTileset(tileset);
    // The hit and the game over are registered while the state is still in the tileset of the
    // death; moving to the hub first would lose where the run ended.
    rig->RegisterHit(hit);
    rig->SetGameover();
    rig.GoToTileset(1);
    // This reset in the hub opens the window in which tips are offered. One more reset closes it
    // again.
    rig->Reset(true);
}

}  // namespace

TEST(Progress, HubNPCTalksWhenSomethingIsNew) {
    struct Case { const char* What; void (*Setup)(StateRig&); bool Talks; };
    const Case cases[] = {
        {"nothing new", [](StateRig&) {}, false},
        {"asleep", [](StateRig& r) { r->SetHubNPCState(HubNPCState::Sleeping); r->SetStelaFound(9); }, false},
        {"stela not talked about", [](StateRig& r) { r->SetStelaFound(9); r->SetStelaFound(10); r->SetStelaFound(11);
                                                     // Three stelae found and two talked about leave one
                                                     // to mention, so the NPC still has something to say.
                                                     r->IncreaseStelaTalked(); r->IncreaseStelaTalked(); }, true},
        {"stelae all talked about", [](StateRig& r) { r->SetStelaFound(9); r->IncreaseStelaTalked(); }, false},
        {"computer not installed", [](StateRig& r) { r->SetHasAcquiredComputer(); }, true},
        {"instructions in the computer room", [](StateRig& r) { r->SetHasAcquiredComputer();
                                                                // Once the computer is installed its instructions
                                                                // are offered only in the room that has it; the next
                                                                // case differs in that flag alone and expects
                                                                // silence.
                                                                r->SetHasInstalledComputer();
                                                                r.World.RoomHasComputer = true; }, true},
        {"instructions elsewhere", [](StateRig& r) { r->SetHasAcquiredComputer(); r->SetHasInstalledComputer(); }, false},
        {"merchant met", [](StateRig& r) { r->SetHasFirstTalkedToMerchant(); }, true},
        {"no skill owned", [](StateRig& r) { r->RemoveSkill(SkillType::GroundPound); }, true},
        {"cancel tip", [](StateRig& r) { EndRunAndReturn(r, 3, 0, {HitSourceType::SmallEnemy, 0, nullptr});
                                         r->SetHasFirstRevived(); }, true},
    };
    for (const Case& c : cases) {
        StateRig rig;
        // The silencing comes before the set-up, so a case may undo part of it, as "no skill
        // owned" does by removing the skill just given.
        SilenceHub(*rig);
        c.Setup(rig);
        EXPECT_EQ(rig->CanHubNPCTalk(), c.Talks) << c.What;
    }
}

TEST(Progress, BossTipsAfterADeathToThatBoss) {
    // The tip needs a second attempt and a death to boss id 2, the third boss counted from zero.
    // The other two cases change one of these each.
    struct Case { int Attempts; int BossId; bool Boss3; };
    for (Case c : {Case{2, 2, true}, Case{1, 2, false}, Case{2, 1, false}}) {
        StateRig rig;
        EndRunAndReturn(rig, c.Attempts, 3, {HitSourceType::Boss, c.BossId, nullptr});
        EXPECT_EQ(rig->CanBoss3Tips(), c.Boss3) << c.Attempts << " attempts, boss " << c.BossId;
        if (c.Boss3) {
            EXPECT_TRUE(rig->CanHubNPCTalk());
            // Reading the tip uses it up, although the death that offered it is still the latest
            // one.
            rig->SetHasReadBoss3Tips();
            EXPECT_FALSE(rig->CanBoss3Tips());
        }
    }
    StateRig later;  // a second reset in the hub is no longer right after the run
    EndRunAndReturn(later, 2, 3, {HitSourceType::Boss, 2, nullptr});
    later->Reset(true);
    EXPECT_FALSE(later->CanBoss3Tips());
}

// Tileset 5 is world 4 here, because the hub takes number 1 among the tilesets. A death to a boss
// does not count for the world tip, nor does a first attempt.
TEST(Progress, WorldTipsAfterADeathInThatWorld) {
    struct Case { HitSourceType Hit; int Attempts; bool World4; };
    for (Case c : {Case{HitSourceType::MediumEnemy, 2, true}, Case{HitSourceType::Boss, 2, false},
                   Case{HitSourceType::MediumEnemy, 1, false}}) {
        StateRig rig;
        EndRunAndReturn(rig, c.Attempts, 5, {c.Hit, 3, nullptr});
        EXPECT_EQ(rig->CanWorld4Tips(), c.World4);
        // The tip must match the world of the death, so the neighbouring world stays silent in all
        // three cases.
        EXPECT_FALSE(rig->CanWorld3Tips());
    }
}

// In tileset 7 the merchant speaks only after the greed boss is beaten, and the special shop picks
// the flag that silences him: Cursed looks at the second merchant's, Weapon at the third's, Normal
// has no talk.
TEST(Progress, MerchantTalkInWorld6AndAfterTheGreedBoss) {
    struct Case { bool GreedBeaten; ShopType Special; bool Heard2, Heard3; bool Talks; };
    const Case cases[] = {
        {false, ShopType::Cursed, false, false, false},
        {true, ShopType::Cursed, false, false, true},
        {true, ShopType::Cursed, true, false, false},
        {true, ShopType::Weapon, true, false, true},
        {true, ShopType::Normal, false, true, false},
    };
    for (const Case& c : cases) {
        StateRig rig;
        FillCatalogs(rig.Catalogs);
        rig->InitBestiary();
        // The introduction is marked as heard, since an unmet merchant talks anyway and would hide
        // the greed boss rule.
        rig->SetHasFirstTalkedToMerchant();
        if (c.GreedBeaten) BeatBosses(*rig, {6});
        if (c.Heard2) rig->SetHasTalkedToMerchant2AboutNoGreed();
        if (c.Heard3) rig->SetHasTalkedToMerchant3AboutNoGreed();
        rig.World.SpecialShop = c.Special;
        rig->SetIsPostGame(true);
        rig.GoToTileset(7);
        EXPECT_EQ(rig->CanMerchantNPCTalk(), c.Talks) << "greed " << c.GreedBeaten << " shop " << int(c.Special);
    }
}

// The steps build on one another: each talk is opened by a boss or a flag, checked, then closed by
// its own flag, so their order cannot be changed freely.
TEST(Progress, MerchantAndHelperTalkRules) {
    StateRig rig;
    FillCatalogs(rig.Catalogs);
    rig->InitBestiary();
    EXPECT_TRUE(rig->CanMerchantNPCTalk());
    EXPECT_TRUE(rig->CanMerchant2NPCTalk());
    rig->SetHasFirstTalkedToMerchant();
    rig->SetHasFirstTalkedToMerchant2();
    EXPECT_FALSE(rig->CanMerchantNPCTalk());
    EXPECT_FALSE(rig->CanMerchant2NPCTalk());
    BeatBosses(*rig, {4});
    EXPECT_TRUE(rig->CanMerchantNPCTalk()) << "the ending talk after the fifth boss";
    rig->SetHasTalkedToMerchantAboutEnding();
    EXPECT_FALSE(rig->CanMerchantNPCTalk());

    EXPECT_FALSE(rig->CanHelpNPCTalk());
    // The helper has nothing to say until the merchant has mentioned help.
    rig->SetHasTalkedToMerchantAboutHelp();
    EXPECT_TRUE(rig->CanHelpNPCTalk());
    rig->SetHasTalkedToHelpAboutGreed2();
    EXPECT_FALSE(rig->CanHelpNPCTalk());
    // Beating the greed boss gives new talk to the helper and the second merchant, both silent
    // until now.
    BeatBosses(*rig, {6});
    EXPECT_TRUE(rig->CanHelpNPCTalk());
    EXPECT_TRUE(rig->CanMerchant2NPCTalk());
}

TEST(Progress, SinkRequirementAndFilling) {
    for (int32_t seed = 0; seed < 200; ++seed) {
        StateRig rig;
        // The requirement is drawn from the rig's random source, so reseeding before the reset
        // makes each of the 200 draws repeatable.
        rig.Random.Reseed(seed);
        rig->ResetSink();
        ASSERT_GE(rig->SinkRequirement(), 30);
        ASSERT_LE(rig->SinkRequirement(), 119);
    }
    StateRig rig;
    int requirement = rig->SinkRequirement();
    // 500 is above the largest requirement, 119, so the value must stop at the requirement. With a
    // requirement of 88 it would read 88, then 83 after the -5.
    rig->AddToSink(500);
    EXPECT_EQ(rig->CurrentSinkValue(), requirement);
    rig->AddToSink(-5);
    EXPECT_EQ(rig->CurrentSinkValue(), requirement - 5);
}

TEST(Progress, HiddenSequenceSwitchesTheStartingWeapon) {
    StateRig rig;
    const auto& code = GameStates::PizzaCodeSequence;
    // Every input but the last must answer false; true is returned only by the one that completes
    // the sequence.
    for (size_t i = 0; i + 1 < code.size(); ++i) EXPECT_FALSE(rig->UpdatePizzaCode(code[i]));
    EXPECT_TRUE(rig->UpdatePizzaCode(code.back()));
    EXPECT_TRUE(rig->HasPizzaCode());
    EXPECT_EQ(rig.Sound.Played, std::vector<StateSound>{StateSound::ComputerOpen});
    // The weapon changes when a new run starts, not when the sequence is completed.
    rig->Reset(true);
    EXPECT_EQ(rig->PlayerWeapon(), DropWeaponType::PizzaGun);

    // Entering the whole sequence again turns the switch off.
    for (int input : code) rig->UpdatePizzaCode(input);
    EXPECT_FALSE(rig->HasPizzaCode());

    // A wrong input in the middle restarts the count.
    for (size_t i = 0; i < 5; ++i) rig->UpdatePizzaCode(code[i]);
    rig->UpdatePizzaCode(4);
    // The rest of the sequence follows the wrong input. If the five right inputs before it still
    // counted, the last one here would complete it.
    for (size_t i = 5; i < code.size(); ++i) EXPECT_FALSE(rig->UpdatePizzaCode(code[i]));
    EXPECT_FALSE(rig->HasPizzaCode());
    // A wrong input that is the sequence's first one starts a new attempt at once.
    ASSERT_NE(code[3], code[0]);
    for (size_t i = 0; i < 3; ++i) rig->UpdatePizzaCode(code[i]);
    rig->UpdatePizzaCode(code[0]);
    // Starts at 1 because the wrong input just sent already counts as the first of the new
    // attempt.
    for (size_t i = 1; i + 1 < code.size(); ++i) rig->UpdatePizzaCode(code[i]);
    EXPECT_TRUE(rig->UpdatePizzaCode(code.back()));
    EXPECT_TRUE(rig->HasPizzaCode());
    rig->WipeSave();
    EXPECT_TRUE(rig->HasPizzaCode()) << "not part of the save";
}

TEST(Progress, CheckAchievementsMarksWhatTheRecordsEarn) {
    StateRig rig;
    FillCatalogs(rig.Catalogs);
    rig->InitBestiary();
    for (int bit = 0; bit < 14; ++bit) rig->GiveSkill(SkillType(1u << bit));  // all seven fake branches
    // The second log set is complete but log 5 is missing from the first, so achievement 25 is
    // expected and 24 is not.
    GiveLogs(*rig, {1, 2, 3, 4, 6, 7, 8, 9, 10});
    BeatBosses(*rig, {1});
    // Giving skills, logs and bosses can unlock achievements directly. The fake's record is
    // emptied so that the last check sees only what CheckAchievements does.
    rig.Achievements.Unlocked.clear();
    rig->CheckAchievements();
    // The flags are indexed by the enum's value; failure messages print that value plus one.
    const auto& flags = rig->AcquiredAchievements();
    for (Achievement a : {Achievement::QV_ACHIEVEMENT_4, Achievement::QV_ACHIEVEMENT_5, Achievement::QV_ACHIEVEMENT_6,
                          Achievement::QV_ACHIEVEMENT_7, Achievement::QV_ACHIEVEMENT_22, Achievement::QV_ACHIEVEMENT_29,
                          Achievement::QV_ACHIEVEMENT_32, Achievement::QV_ACHIEVEMENT_25, Achievement::QV_ACHIEVEMENT_11})
        EXPECT_EQ(flags[size_t(a)], 1) << int(a) + 1;
    for (Achievement a : {Achievement::QV_ACHIEVEMENT_24, Achievement::QV_ACHIEVEMENT_26, Achievement::QV_ACHIEVEMENT_10,
                          Achievement::QV_ACHIEVEMENT_34, Achievement::QV_ACHIEVEMENT_41})
        EXPECT_EQ(flags[size_t(a)], 0) << int(a) + 1;
    EXPECT_TRUE(rig.Achievements.Unlocked.empty()) << "a re-check shows no toast and calls no store";
}
