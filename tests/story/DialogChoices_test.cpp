/*
 * Checks which conversation the dialog box picks when the player talks to a character or a lesson
 * starts. Each test builds its own DialogRig, sets progress flags on its GameStates, calls a talk
 * method of the box and reads back Dialog() and Speaker(). The choice rests on those flags and,
 * when no story is due, on the rig's seeded Randomizer. A talk can itself set flags, so the order
 * of calls within a test matters.
 */
#include <gtest/gtest.h>

#include <set>

#include "story/StoryFakes.h"

namespace qv::test {
namespace {

using C = DialogConversation;

// Takes the talk method as a member pointer, so one helper serves different characters. The box is
// neither read on nor hidden between talks, and the set drops repeats and order.
std::set<C> Draws(DialogRig& rig, void (DialogManager::*talk)(), int times) {
    std::set<C> seen;
    for (int i = 0; i < times; ++i) {
        (rig.Box.*talk)();
        seen.insert(rig.Box.Dialog());
    }
    return seen;
}

TEST(DialogChoices, TheMerchantNeverSpeaksOfTheHubBeforeItWasReached) {
    DialogRig rig;
    // Without this flag each talk would give MerchantIntro and no random remark would be drawn.
    rig.States.SetHasFirstTalkedToMerchant();
    // With eight equally likely remarks, the chance that 400 draws miss a given one is (7/8)^400,
    // about 10^-23.
    std::set<C> before = Draws(rig, &DialogManager::TalkToMerchantNPC, 400);
    EXPECT_FALSE(before.contains(C::MerchantRandom3));
    EXPECT_TRUE(before.contains(C::MerchantRandom4));
    // Together with the range check below, this shows that the remarks other than MerchantRandom3
    // all came up: nine in the range less one makes eight.
    EXPECT_EQ(before.size(), 8u);
    for (C c : before) EXPECT_TRUE(c >= C::MerchantRandom1 && c <= C::MerchantRandom9);
    EXPECT_EQ(rig.Box.Speaker(), DialogType::Merchant);

    rig.States.SetHasReachedTheHub();
    EXPECT_TRUE(Draws(rig, &DialogManager::TalkToMerchantNPC, 400).contains(C::MerchantRandom3));
}

TEST(DialogChoices, TheMerchantTellsEachStoryOnceInItsOrder) {
    DialogRig rig;
    rig.Box.TalkToMerchantNPC();
    EXPECT_EQ(rig.Box.Dialog(), C::MerchantIntro);
    rig.Box.TalkToMerchantNPC();
    EXPECT_EQ(rig.Box.Dialog(), C::MerchantIntro);  // met only once its fourth line showed
    rig.States.SetHasFirstTalkedToMerchant();
    rig.States.SetHasFirstTalkedToHelp();
    rig.Box.TalkToMerchantNPC();
    EXPECT_EQ(rig.Box.Dialog(), C::MerchantMeetHelp);
    // The talk itself sets this flag, before any line is read, and that keeps the story from being
    // told again below.
    EXPECT_TRUE(rig.States.HasTalkedToMerchantAboutHelp());
    rig.Box.TalkToMerchantNPC();
    EXPECT_NE(rig.Box.Dialog(), C::MerchantMeetHelp);
}

TEST(DialogChoices, TheSecondAndThirdMerchantsCountTheirIntroductionDifferently) {
    DialogRig rig;
    rig.Box.TalkToMerchant2NPC();
    EXPECT_EQ(rig.Box.Dialog(), C::Merchant2Intro);
    EXPECT_TRUE(rig.States.HasFirstTalkedToMerchant2());  // at once
    rig.Box.TalkToMerchant2NPC();
    // One draw can give any of the remarks, so only the range is checked; this relies on the enum
    // listing them in a row.
    EXPECT_GE(rig.Box.Dialog(), C::Merchant2Random1);
    EXPECT_LE(rig.Box.Dialog(), C::Merchant2Random6);

    rig.Box.TalkToMerchant3NPC();
    EXPECT_EQ(rig.Box.Dialog(), C::Merchant3Intro);
    rig.Box.Hide();  // broken off before its third line
    rig.Box.TalkToMerchant3NPC();
    EXPECT_EQ(rig.Box.Dialog(), C::Merchant3Intro);
    EXPECT_EQ(rig.Box.Speaker(), DialogType::Merchant3);
}

TEST(DialogChoices, TheGreedBossRevealsOnceThenFights) {
    DialogRig rig;
    rig.Box.TalkToBossNPC();
    EXPECT_EQ(rig.Box.Dialog(), C::MerchantRevelation);
    // Set as the conversation opens, so the second talk goes to the fight although nothing was
    // read.
    EXPECT_TRUE(rig.States.HasMetGreedBoss());
    rig.Box.TalkToBossNPC();
    EXPECT_EQ(rig.Box.Dialog(), C::MerchantFight);
    EXPECT_EQ(rig.Box.Speaker(), DialogType::Merchant);
}

TEST(DialogChoices, TheHubResidentFollowsItsRulesInOrder) {
    DialogRig rig;
    GameStates& s = rig.States;
    auto talk = [&] {
        rig.Box.TalkToHubNPC(nullptr);
        return rig.Box.Dialog();
    };
    EXPECT_EQ(talk(), C::HubFirstMeeting);
    EXPECT_EQ(talk(), C::HubFirstMeeting);  // until its last line showed
    s.SetHasFirstTalkedToHub();
    EXPECT_EQ(talk(), C::HubTreeExplain);
    EXPECT_EQ(talk(), C::HubTreeExplain);  // read, but no skill bought yet
    // Owning a skill is what ends the tree explanation; until then the stela talks below would not
    // be reached.
    s.GiveSkill(SkillType::GroundPound);

    // Three stelae found: one talk each, in stela order, one per visit.
    s.SetStelaFound(9);
    s.SetStelaFound(10);
    s.SetStelaFound(11);
    EXPECT_EQ(talk(), C::HubStella1);
    EXPECT_EQ(talk(), C::HubStella2);
    EXPECT_EQ(talk(), C::HubStella3);

    s.SetHasAcquiredComputer();
    EXPECT_EQ(talk(), C::HubAcquiredComputer);
    rig.Services.Computer = true;
    // The service now reports a computer for whatever room it is asked about, so the null room
    // alone holds the instructions back.
    Room* noRoom = nullptr;
    rig.Box.TalkToHubNPC(noRoom);  // the instructions need the room with the terminal
    EXPECT_NE(rig.Box.Dialog(), C::HubInstalledComputer);
    s.SetHasReadComputerInstruction();
    EXPECT_EQ(talk(), C::HubUseComputer);
    EXPECT_EQ(talk(), C::HubUseComputer);  // until the terminal is used
    s.SetHasUsedComputer();

    s.SetHasFirstTalkedToMerchant();
    EXPECT_EQ(talk(), C::HubMeetGreed);
    std::set<C> musings;
    for (int i = 0; i < 200; ++i) musings.insert(talk());
    // Comparing the whole set shows two things: each musing comes up, and none of the earlier
    // rules fires again once its flag is settled.
    EXPECT_EQ(musings, (std::set<C>{C::HubThinking, C::HubThinking2, C::HubThinking3, C::HubThinking4,
                                    C::HubComeAgain}));
}

TEST(DialogChoices, HelpThatIsNotDueGivesNothing) {
    DialogRig rig;
    ASSERT_FALSE(rig.States.ShouldHelpPlayer());
    rig.Box.TalkToHelpNPC();
    EXPECT_GE(rig.Box.Dialog(), C::HelpRandom1);
    EXPECT_LE(rig.Box.Dialog(), C::HelpRandom5);
    EXPECT_EQ(rig.Services.HelpItemsSpawned, 0);
    // The talk must not make help due either.
    EXPECT_FALSE(rig.States.ShouldHelpPlayer());

    // The same flag that the merchant's MerchantMeetHelp talk sets, so his story opens this one.
    rig.States.SetHasTalkedToMerchantAboutHelp();
    rig.Box.TalkToHelpNPC();
    EXPECT_EQ(rig.Box.Dialog(), C::HelpAboutGreed);
    EXPECT_EQ(rig.Box.Speaker(), DialogType::Help);
}

TEST(DialogChoices, LessonsAndTheDroneSpeakInTheDronesVoice) {
    DialogRig rig;
    // More picks the second conversation of a room that has two: Dashing goes on to
    // TutorialDashingMore, while Blasting starts with the reload lesson and then gives
    // TutorialBlasting. Jumping and Altar fall back to TutorialEntrance.
    const struct {
        TutorialRoom Room;
        bool More;
        C Expected;
    } lessons[] = {
        {TutorialRoom::Entrance, false, C::TutorialEntrance}, {TutorialRoom::Slashing, false, C::TutorialSlashing},
        {TutorialRoom::Dashing, false, C::TutorialDashing},   {TutorialRoom::Dashing, true, C::TutorialDashingMore},
        {TutorialRoom::Smashing, true, C::TutorialSmashing},  {TutorialRoom::Blasting, false, C::TutorialBlastingReload},
        {TutorialRoom::Blasting, true, C::TutorialBlasting},  {TutorialRoom::Portal, false, C::TutorialPortal},
        {TutorialRoom::Jumping, false, C::TutorialEntrance},  {TutorialRoom::Altar, true, C::TutorialEntrance},
    };
    for (const auto& lesson : lessons) {
        rig.Box.StartTutorial(lesson.Room, lesson.More);
        EXPECT_EQ(rig.Box.Dialog(), lesson.Expected) << int(lesson.Room) << lesson.More;
        EXPECT_EQ(rig.Box.Speaker(), DialogType::Drone);
        // Each lesson replaces the one still open and must start again at its first line.
        EXPECT_EQ(rig.Box.Line(), 0);
    }
    rig.Box.TalkToDrone(C::TutorialMiniBoss);
    EXPECT_EQ(rig.Box.Dialog(), C::TutorialMiniBoss);
    rig.Box.TalkToDrone(C::Count);  // not a conversation: nothing opens over the last one
    EXPECT_EQ(rig.Box.Dialog(), C::TutorialMiniBoss);
}

}  // namespace
}  // namespace qv::test
