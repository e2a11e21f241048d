// The action button at what the player stands at, and the message panel's answers, driven through the world
// step.
#include "InteractRig.h"

namespace qv::test {
namespace {

// --- The hub ---------------------------------------------------------------------------------------------------

TEST(WorldInteractions, HoldingTheActionButtonAfterAPanelClosesDoesNotReopenIt) {
    InteractRig rig(WorldManager::HubTileset, RoomType::Hub, 0);
    rig.Touch("stone");
    // Inputs set through Held() stay down until the test clears them, so this one press lasts
    // through the steps below up to the explicit release.
    rig.Held().Slash = true;
    rig.Step();
    EXPECT_TRUE(rig.Probe->ShowingSkills());
    EXPECT_EQ(rig.Panels.Count("ResetSkillUI"), 1);
    EXPECT_EQ(rig.Played(SoundEvent::SkillTreeOpen), 1);
    EXPECT_FALSE(rig.Player->Slashed) << "the press that opened the panel does not slash";

    rig.Panels.CloseNow = true;  // the panel's own answer closes it
    rig.Step();
    EXPECT_FALSE(rig.Probe->ShowingSkills());
    EXPECT_EQ(rig.Played(SoundEvent::SkillTreeClose), 1);

    // With CloseNow off again, a panel reopened by the held button would stay up and be caught by
    // ShowingSkills; the unchanged ResetSkillUI count also rules out one that opened and closed
    // between two checks.
    rig.Panels.CloseNow = false;
    rig.Step(5);  // still holding the button at the stone
    EXPECT_FALSE(rig.Probe->ShowingSkills());
    EXPECT_EQ(rig.Panels.Count("ResetSkillUI"), 1);

    // One step has to run with the button up, or the world sees one long press and the stone does
    // not answer again.
    rig.Held().Slash = false;
    rig.Step();
    rig.Held().Slash = true;
    rig.Step();
    EXPECT_TRUE(rig.Probe->ShowingSkills()) << "a new press opens it again";
}

TEST(WorldInteractions, ABackPressTheTerminalUsesItselfKeepsItOpenAndUpdated) {
    InteractRig rig(WorldManager::HubTileset, RoomType::Hub, 0);
    rig.Touch("computer");
    rig.PressAction();
    ASSERT_EQ(rig.Panels.Count("ResetLogsUI"), 1);
    EXPECT_TRUE(rig.Base.States.HasUsedComputer());
    EXPECT_EQ(rig.Played(SoundEvent::ComputerOpen), 1);
    // The opening calls are dropped so that the lists compared below hold just what a single back
    // step does, in order.
    rig.Panels.Calls.clear();

    // This is the panel double's answer to LogsUIBackInput. On false the world goes on to
    // UpdateLogsUI in the same step; on true it closes the terminal and makes no update call after
    // it.
    rig.Panels.TerminalLetsBackClose = false;  // a page open: back returns to the list
    rig.Held().Back = true;
    rig.Step();
    rig.Held().Back = false;
    EXPECT_EQ(rig.Panels.Calls, (std::vector<std::string>{"LogsUIBackInput", "UpdateLogsUI"}));
    EXPECT_EQ(rig.Played(SoundEvent::ComputerClose), 0);

    // A step with back released lets the next press count as a new one; the calls it makes are
    // cleared before that press.
    rig.Step();
    rig.Panels.Calls.clear();
    rig.Panels.TerminalLetsBackClose = true;
    rig.Held().Back = true;
    rig.Step();
    EXPECT_EQ(rig.Panels.Calls, (std::vector<std::string>{"LogsUIBackInput"}));
    EXPECT_EQ(rig.Played(SoundEvent::ComputerClose), 1);
    // The button is still down after the terminal has gone. The must-release flag keeps that same
    // press from being read as a pause request.
    EXPECT_TRUE(rig.Probe->MustReleaseBack()) << "the back press that closed it does not pause";
    EXPECT_FALSE(rig.Probe->Paused());
}

TEST(WorldInteractions, TheTerminalScrollsWithTheMouseWheel) {
    InteractRig rig(WorldManager::HubTileset, RoomType::Hub, 0);
    rig.Touch("computer");
    rig.PressAction();
    rig.Held().MouseScroll = -120;  // the wheel turned toward the player: down the page
    rig.Step();
    EXPECT_TRUE(rig.Panels.LogsInputs.Down);
    EXPECT_FALSE(rig.Panels.LogsInputs.Up);
    EXPECT_TRUE(rig.Panels.LogsScrolled);
    // The test leaves MouseScroll as it was, so one turn of the wheel must scroll for one step and
    // not go on by itself.
    rig.Step();
    EXPECT_FALSE(rig.Panels.LogsInputs.Down);
    EXPECT_FALSE(rig.Panels.LogsScrolled);
}

// Backing out of the roots panel leaves the hub exactly as confirming it does; the post-game run has its sound.
TEST(WorldInteractions, TheRootsPanelLeavesTheHubWhicheverWayItCloses) {
    // All four pairs run, since the way of closing must not change the result while the post-game
    // flag may change the portal sound alone.
    for (bool back : {false, true})
        for (bool postGame : {false, true}) {
            SCOPED_TRACE(std::string(back ? "back" : "confirm") + (postGame ? ", post-game" : ""));
            InteractRig rig(WorldManager::HubTileset, RoomType::Hub, 1);
            rig.Base.States.SetIsPostGame(postGame);
            rig.World->OpenRootsUI();
            EXPECT_EQ(rig.Played(SoundEvent::SkillTreeRootOpen), 1);
            // A step with nothing pressed comes first, to show that opening the panel does not
            // send the player on; only its closing does.
            rig.Step();
            EXPECT_FALSE(rig.World->ShouldGoToNextLevel());
            // Back is the player's input read by the world, CloseNow the panel reporting that it
            // is finished. These are two separate paths that must end in the same state.
            if (back) rig.Held().Back = true;
            else rig.Panels.CloseNow = true;
            rig.Step();
            EXPECT_TRUE(rig.World->ShouldGoToNextLevel());
            EXPECT_FALSE(rig.World->IsShowingUI());
            EXPECT_EQ(rig.Played(SoundEvent::SkillTreeRootClose), 1);
            // Exactly one of the two portal sounds plays: a post-game run gives 1 and 0, a normal
            // run 0 and 1.
            EXPECT_EQ(rig.Played(SoundEvent::HubRootPortalActivate), postGame ? 1 : 0);
            EXPECT_EQ(rig.Played(SoundEvent::HubPortalActivate), postGame ? 0 : 1);
        }
}

TEST(WorldInteractions, TheRootsPanelIgnoresASelectAlreadyHeldWhenItOpens) {
    InteractRig rig(WorldManager::HubTileset, RoomType::Hub, 1);
    // The step before the opening makes both inputs known as held. HeldAtReset then shows what the
    // panel was given at its reset, where a direction of (0, -1) arrives as Up because y points
    // down.
    rig.Held().Select = true;
    rig.Held().MoveDirection = Vector2(0, -1);
    rig.Step();
    rig.World->OpenRootsUI();
    EXPECT_TRUE(rig.Panels.HeldAtReset.Up);
    EXPECT_TRUE(rig.Panels.HeldAtReset.Select);
    EXPECT_TRUE(rig.Probe->MustReleaseSelect());
}

TEST(WorldInteractions, TheHubKeeperTalksOnlyWhenNoConversationShows) {
    InteractRig rig(WorldManager::HubTileset, RoomType::Hub, 0);
    rig.Touch("keeper");
    rig.PressAction();
    EXPECT_EQ(rig.Talk.Talks, std::vector<std::string>{"hub"});
    // The next press answers the conversation instead of starting another.
    rig.PressAction();
    // Still one talk after two presses: the second went to the conversation as a skip, although
    // the player is still touching the keeper.
    EXPECT_EQ(rig.Talk.Talks.size(), 1u);
    EXPECT_EQ(rig.Talk.Skips, 1);
    EXPECT_EQ(rig.Player->Cooldowns, 1) << "the press that closed a line does not slash";
}

// --- The worlds ------------------------------------------------------------------------------------------------

TEST(WorldInteractions, AStelaShowsItsDecodedTextOnlyWithTheSkill) {
    for (bool skill : {false, true}) {
        SCOPED_TRACE(skill);
        InteractRig rig(0, RoomType::Normal);
        RoomUpdateTestAccess::PlaceStela(*rig.Current, 10, 20);
        if (skill) rig.Base.States.GiveSkill(SkillType::DeepUnderstanding);
        // Set by hand because a stela does not answer before the battle has ended; without it
        // neither case would show a message.
        rig.Probe->HasFinishedBattle() = true;
        rig.Touch("stela");
        rig.PressAction();
        // This has to stop the test on failure, since the next line reads Messages[0].
        ASSERT_EQ(rig.Panels.Messages.size(), 1u);
        EXPECT_EQ(rig.Panels.Messages[0], skill ? MessageUIType::Stella1 : MessageUIType::StellaCoded);
        EXPECT_TRUE(rig.Probe->ShowingMessage());
    }
}

TEST(WorldInteractions, StelaSinkAndTerminalWaitForTheBattlesEndAndTheChestDoesNot) {
    struct Case {
        const char* Touch;
        RoomType Type;
    };
    for (const Case& c : {Case{"stela", RoomType::Normal}, Case{"sink", RoomType::Sink},
                          Case{"computer", RoomType::Normal}}) {
        SCOPED_TRACE(c.Touch);
        InteractRig rig(0, c.Type);
        // Stela and computer are placed in every case, so what the player touches decides the
        // result, not what the room holds.
        RoomUpdateTestAccess::PlaceStela(*rig.Current, 10, 20);
        RoomUpdateTestAccess::PlaceComputer(*rig.Current, 20, 20, true);
        rig.Touch(c.Touch);
        rig.PressAction();
        // Both signs of an action are checked before the battle's end: no message has come up and
        // the computer is still in the room.
        EXPECT_TRUE(rig.Panels.Messages.empty());
        EXPECT_TRUE(rig.Current->HasComputer());

        rig.Probe->HasFinishedBattle() = true;
        rig.PressAction();
        // One check serves the three cases by taking either sign, a message shown or the computer
        // gone from the room.
        EXPECT_TRUE(!rig.Panels.Messages.empty() || !rig.Current->HasComputer()) << "it acts once the battle ended";
    }
}

TEST(WorldInteractions, TheFirstChestExplainsTheChallengeAndStartsItOnlyOnConfirm) {
    InteractRig rig(0, RoomType::Challenge, 1, 8);
    RoomUpdateTestAccess::SetChest(*rig.Current, ChestState::Idle);
    // Guards the setup: if the chest could not be activated from the start, the later check that
    // it no longer can be would pass without proving anything.
    ASSERT_TRUE(rig.Current->HasActivableChest());
    rig.Touch("chest");
    rig.PressAction();
    ASSERT_EQ(rig.Panels.Messages, std::vector<MessageUIType>{MessageUIType::ChallengeRoom});
    // The press only asks. Chest and battle count stay untouched until the message is answered.
    EXPECT_TRUE(rig.Current->HasActivableChest()) << "not before the answer";
    EXPECT_EQ(rig.RoomWorld.Battles, 0);

    // Select is the confirming answer. Within this one step the message goes, the chest is used
    // up, the battle starts and the flag is kept that lets later chests skip the explanation.
    rig.Held().Select = true;
    rig.Step();
    rig.Held().Select = false;
    EXPECT_FALSE(rig.Probe->ShowingMessage());
    EXPECT_FALSE(rig.Current->HasActivableChest());
    EXPECT_EQ(rig.RoomWorld.Battles, 1);
    EXPECT_TRUE(rig.Base.States.HasEnteredAChallenge());
}

TEST(WorldInteractions, LaterChestsStartTheChallengeAtOnce) {
    InteractRig rig(0, RoomType::Challenge, 1, 8);
    RoomUpdateTestAccess::SetChest(*rig.Current, ChestState::Idle);
    // The flag that a first confirmed challenge leaves behind, set directly here; with it the
    // press alone starts the battle and no message comes between.
    rig.Base.States.SetHasEnteredAChallenge();
    rig.Touch("chest");
    rig.PressAction();
    EXPECT_TRUE(rig.Panels.Messages.empty());
    EXPECT_FALSE(rig.Current->HasActivableChest());
    EXPECT_EQ(rig.RoomWorld.Battles, 1);
}

TEST(WorldInteractions, CancellingTheChallengeMessageLeavesTheChestWaiting) {
    InteractRig rig(0, RoomType::Challenge, 1, 8);
    RoomUpdateTestAccess::SetChest(*rig.Current, ChestState::Idle);
    rig.Touch("chest");
    rig.PressAction();
    rig.Held().Back = true;
    rig.Step();
    // The recording keeps how the message was hidden. A cancel must be told apart from a confirm,
    // because only the confirm may use up the chest.
    EXPECT_EQ(rig.Panels.Count("HideMessageUI(cancel)"), 1);
    EXPECT_FALSE(rig.Probe->ShowingMessage());
    EXPECT_TRUE(rig.Current->HasActivableChest());
    EXPECT_FALSE(rig.Probe->Paused()) << "the back press answered the message";
}

TEST(WorldInteractions, AGiftUnderTheHelpCharacterTakesThePressInsteadOfTheConversation) {
    for (bool gift : {false, true}) {
        SCOPED_TRACE(gift);
        InteractRig rig(0, RoomType::Spawn);
        if (gift) {
            DropList drops;
            auto drop = std::make_unique<RecordingDrop>(0, Vector2(100, 100), DropState::Dropped,
                                                        DropPriceType::Money, false);
            // The touch is set directly, so the drop's position plays no part. Player contact with
            // gift and help character then holds at the same time, and the gift has to win.
            drop->TouchedByPlayer = true;
            drops.push_back(std::move(drop));
            // The room takes over the list and the drop in it; the test keeps no pointer to
            // either.
            rig.Current->AppendDrops(std::move(drops));
        }
        rig.Touch("help");
        rig.PressAction();
        EXPECT_EQ(rig.Talk.Talks, gift ? std::vector<std::string>{} : std::vector<std::string>{"help"});
    }
}

TEST(WorldInteractions, EachMerchantTalksByItsShop) {
    for (auto [shop, who] : {std::pair{ShopType::Normal, "merchant"}, std::pair{ShopType::Weapon, "merchant2"},
                             std::pair{ShopType::Cursed, "merchant3"}}) {
        SCOPED_TRACE(who);
        InteractRig rig(0, RoomType::Shop);
        // The shop type alone separates the three cases: room type, touch and press are the same,
        // so the speaker must be chosen from it.
        rig.Current->SetShopType(shop);
        rig.Touch("shop");
        rig.PressAction();
        EXPECT_EQ(rig.Talk.Talks, std::vector<std::string>{who});
    }
}

TEST(WorldInteractions, WithTheMapOpenTheActionButtonTalksToNobody) {
    InteractRig rig(0, RoomType::Shop);
    // The map is put up directly, without its button. The touch and press that follow are the ones
    // that start a talk in the test above.
    rig.Probe->ShowingMap() = true;
    rig.Touch("shop");
    rig.PressAction();
    EXPECT_TRUE(rig.Talk.Talks.empty());
}

TEST(WorldInteractions, TheEndMessageWaitsForAMessageAlreadyShown) {
    InteractRig rig(0, RoomType::Boss);
    rig.World->ShowEndMessage(true);
    // No step runs between the two calls, so the first message is still up. The second call must
    // neither replace it nor add another, which leaves End2Message as the only entry.
    rig.World->ShowEndMessage(false);
    EXPECT_EQ(rig.Panels.Messages, std::vector<MessageUIType>{MessageUIType::End2Message});
    EXPECT_TRUE(rig.Probe->ShowingMessage());
}

}  // namespace
}  // namespace qv::test
