// What each character says: the first rule that holds decides, random picks come from the shared source, and
// the flags a talk sets are saved with the game.
#include "app/Randomizer.h"
#include "state/GameStates.h"
#include "story/DialogManager.h"

namespace qv {

namespace {

// Chooses the conversation for a talk and passes it with its speaker to Open. The talk methods
// test progress flags in the shared GameStates in priority order. A one-time line usually sets its
// own flag before it opens, so the next talk falls through to a later rule; where no story line is
// due, merchants, helper and hub draw a random one. Flags also link the characters: meeting the
// helper unlocks a merchant line, and that line unlocks one of the helper's. Reordering rules
// therefore changes which news is told first.
constexpr int World6Tileset = 7, FirstWorldTileset = 0;

}  // namespace

// Victory is tested before the earlier meeting, because a beaten boss may also count as met and
// would otherwise keep giving MerchantFight. With neither flag set, the revelation plays and marks
// the meeting, so the next talk before a victory gives MerchantFight.
void DialogManager::TalkToBossNPC() {
    using C = DialogConversation;
    C conversation = C::MerchantRevelation;
    if (_states.HasBeatGreedBoss()) {
        conversation = C::MerchantComeback;
    } else if (_states.HasMetGreedBoss()) {
        conversation = C::MerchantFight;
    } else {
        _states.SetHasMetGreedBoss();
    }
    Open(DialogType::Merchant, conversation);
}

void DialogManager::TalkToMerchantNPC() {
    using C = DialogConversation;
    GameStates& s = _states;
    // Either condition replaces the usual merchant with a substitute, so the rules further down
    // run only outside world 6 and before the victory.
    if (s.Tileset() == World6Tileset || s.HasBeatGreedBoss()) {
        const DialogType speaker =
            _services.CurrentSpecialShop() == ShopType::Cursed ? DialogType::Merchant2 : DialogType::Merchant3;
        C conversation = C::MerchantSubstitueIntro;
        // The victory is tested again because the tileset alone can lead here. The flag is shared
        // with TalkToMerchant2NPC, so whichever talk comes first uses up this line for both;
        // Merchant3 works the same way.
        if (speaker == DialogType::Merchant2 && !s.HasTalkedToMerchant2AboutNoGreed() && s.HasBeatGreedBoss()) {
            conversation = C::Merchant2NoGreed;
            s.SetHasTalkedToMerchant2AboutNoGreed();
        } else if (speaker == DialogType::Merchant3 && !s.HasTalkedToMerchant3AboutNoGreed() && s.HasBeatGreedBoss()) {
            conversation = C::Merchant3NoGreed;
            s.SetHasTalkedToMerchant3AboutNoGreed();
        }
        Open(speaker, conversation);
        return;
    }
    C conversation;
    // Nothing here sets this flag, so the intro is chosen again on every talk until it is set
    // elsewhere.
    if (!s.HasFirstTalkedToMerchant()) {
        conversation = C::MerchantIntro;
    } else if (!s.HasTalkedToMerchantAboutEnding() && s.HasBeatFifthBoss()) {
        conversation = C::MerchantEnding;
        s.SetHasTalkedToMerchantAboutEnding();
    } else if (s.HasFirstTalkedToHelp() && !s.HasTalkedToMerchantAboutHelp()) {
        conversation = C::MerchantMeetHelp;
        s.SetHasTalkedToMerchantAboutHelp();
    } else {
        // The upper bound is exclusive, so n runs from 1 to 9. Before the hub is reached, a 3
        // becomes 4 and opens MerchantRandom1 + 3, which makes that line come up for two of the
        // nine draws.
        int n = _random.Next(1, 10);
        if (n == 3 && !s.HasReachedHub()) n = 4;  // that line speaks of the hub
        conversation = C::MerchantRandom1 + (n - 1);
    }
    Open(DialogType::Merchant, conversation);
}

void DialogManager::TalkToMerchant2NPC() {
    using C = DialogConversation;
    GameStates& s = _states;
    C conversation;
    if (!s.HasFirstTalkedToMerchant2()) {
        conversation = C::Merchant2Intro;
        s.SetHasFirstTalkedToMerchant2();
    } else if (!s.HasTalkedToMerchant2AboutNoGreed() && s.HasBeatGreedBoss()) {
        conversation = C::Merchant2NoGreed;
        s.SetHasTalkedToMerchant2AboutNoGreed();
    } else {
        // The + 1 includes the last line in the draw. The range relies on Random1 to Random6 being
        // consecutive in the enum; the other random picks by first and last name need the same.
        conversation = C(_random.Next(int32_t(C::Merchant2Random1), int32_t(C::Merchant2Random6) + 1));
    }
    Open(DialogType::Merchant2, conversation);
}

void DialogManager::TalkToMerchant3NPC() {
    using C = DialogConversation;
    GameStates& s = _states;
    C conversation;
    if (!s.HasFirstTalkedToMerchant3()) {
        conversation = C::Merchant3Intro;  // counts as met once its third line shows
    } else if (!s.HasTalkedToMerchant3AboutNoGreed() && s.HasBeatGreedBoss()) {
        conversation = C::Merchant3NoGreed;
        s.SetHasTalkedToMerchant3AboutNoGreed();
    } else {
        conversation = C(_random.Next(int32_t(C::Merchant3Random1), int32_t(C::Merchant3Random6) + 1));
    }
    Open(DialogType::Merchant3, conversation);
}

void DialogManager::TalkToHelpNPC() {
    using C = DialogConversation;
    GameStates& s = _states;
    const bool firstWorld = s.Tileset() == FirstWorldTileset;
    // Drawn before it is known whether the line will be used, and drawn a second time outside the
    // first world. Moving these draws would shift the sequence that other users of the shared
    // random source get.
    C giveAway = C(_random.Next(int32_t(C::HelpGiveAway1), int32_t(C::HelpGiveAway5) + 1));
    if (!firstWorld) giveAway = C(_random.Next(int32_t(C::HelpGiveAwayAlt1), int32_t(C::HelpGiveAwayAlt4) + 1));

    // Without help due, the helper only talks: no items are spawned and the help is not marked as
    // received.
    if (!s.ShouldHelpPlayer()) {
        C conversation;
        // Becomes due only after the merchant has spoken about the helper, which in turn needs a
        // first meeting with the helper.
        if (!s.HasTalkedToHelpAboutGreed2() && s.HasTalkedToMerchantAboutHelp()) {
            conversation = C::HelpAboutGreed;
            s.SetHasTalkedToHelpAboutGreed2();
        } else if (!s.HasTalkedToHelpAboutNoGreed() && s.HasBeatGreedBoss()) {
            conversation = C::HelpNoGreed;
            s.SetHasTalkedToHelpAboutNoGreed();
        } else {
            conversation = C(_random.Next(int32_t(C::HelpRandom1), int32_t(C::HelpRandom5) + 1));
        }
        Open(DialogType::Help, conversation);
        return;
    }

    C conversation = giveAway;
    bool spawnNow = false;
    if (firstWorld && !s.HasFirstTalkedToHelp()) {
        conversation = C::HelpFirstMeeting;  // the gifts come with its fourth line
        s.SetHasFirstTalkedToHelp();
        s.SetHasFirstTalkedToHelpStart();
    } else if (firstWorld && !s.HasFirstTalkedToHelpStart()) {
        // Reached when the first meeting took place in another world: HasFirstTalkedToHelp is set
        // by then, but the first-world flag is not. The mirrored case, met first in the first
        // world and later elsewhere, ends in HelpFirstMeetingSpeedrunShort.
        conversation = C::HelpFirstMeetingShort;
        s.SetHasFirstTalkedToHelpStart();
        spawnNow = true;
    } else if (!firstWorld && !s.HasFirstTalkedToHelp()) {
        conversation = C::HelpFirstMeetingSpeedrun;
        s.SetHasFirstTalkedToHelp();
        s.SetHasFirstTalkedToHelpSpeedrun();
    } else if (!firstWorld && !s.HasFirstTalkedToHelpSpeedrun()) {
        conversation = C::HelpFirstMeetingSpeedrunShort;
        s.SetHasFirstTalkedToHelpSpeedrun();
    } else {
        spawnNow = true;
    }
    if (spawnNow) _services.SpawnHelpItems();
    s.SetHasReceivedHelp();
    Open(DialogType::Help, conversation);
}

void DialogManager::TalkToHubNPC(const Room* room) {
    using C = DialogConversation;
    GameStates& s = _states;
    // Returns nothing, so "return open(...)" can end a rule in a single statement.
    auto open = [this](C conversation) { Open(DialogType::Hub, conversation); };

    // Tested first and sets no flag, so news that is due waits until the hub character is awake.
    if (s.GetHubNPCState() == HubNPCState::Sleeping)
        return open(C(_random.Next(int32_t(C::HubSleeping1), int32_t(C::HubSleeping5) + 1)));
    if (!s.HasFirstTalkedToHub()) return open(C::HubFirstMeeting);
    // As long as no skill is owned this explanation repeats, even once read, and holds back every
    // rule below.
    if (!s.HasReadTreeExplaination() || s.Skills() == SkillType::None) {
        s.SetHasReadTreeExplaination();
        return open(C::HubTreeExplain);
    }
    if (s.CanFirstRevive()) {
        s.SetHasFirstRevived();
        return open(C::HubFirstRevive);
    }
    if (s.CanTalkAboutCancel()) {
        s.SetHasTalkedAboutCancel();
        return open(C::HubCancel);
    }
    // One stela talk per visit, in stela order.
    for (int k = 1; k <= 5; ++k) {
        // Finds the lowest stela that is found but not yet discussed. With 3 found and 1 talked
        // about, k = 1 fails because 1 > 0, and k = 2 passes and opens HubStella2; the third waits
        // for a later talk.
        if (s.StelaFound() >= k && s.StelaTalked() <= k - 1) {
            s.IncreaseStelaTalked();
            return open(C::HubStella1 + (k - 1));
        }
    }
    if (s.HasAcquiredComputer() && !s.HasInstalledComputer()) {
        s.SetHasInstalledComputer();
        return open(C::HubAcquiredComputer);
    }
    // A null room, or one without the computer, skips this step without setting the flag, so the
    // instruction stays due while later rules may speak.
    if (s.HasInstalledComputer() && !s.HasReadComputerInstruction() && room && _services.RoomHasComputer(*room)) {
        s.SetHasReadComputerInstruction();
        return open(C::HubInstalledComputer);
    }
    // Sets no flag: the reminder returns on every talk until the computer has been used, and the
    // rules below wait meanwhile.
    if (s.HasReadComputerInstruction() && !s.HasUsedComputer()) return open(C::HubUseComputer);
    if (s.HasFirstTalkedToMerchant() && !s.HasTalkedToHubAboutMerchant()) {
        s.SetHasTalkedToHubAboutMerchant();
        return open(C::HubMeetGreed);
    }
    if (!s.HasTalkedToHubAboutNoGreed() && s.HasBeatGreedBoss()) {
        s.SetHasTalkedToHubAboutNoGreed();
        return open(C::HubNoGreed);
    }
    if (s.HasFirstTalkedToHelp() && !s.HasTalkedToHubAboutHelp()) {
        s.SetHasTalkedToHubAboutHelp();
        return open(C::HubMeetHelp);
    }
    // One row per one-time tip, as pointers to GameStates members: already told, now due, and the
    // setter that records it.
    struct Tip {
        bool (GameStates::*Told)() const;
        bool (GameStates::*Due)() const;
        void (GameStates::*Record)();
        C Conversation;
    };
    // Row order is priority: if the world 2 tip is told, worlds 3 to 6 are not due and boss 1 is,
    // HubBoss1 opens. A new tip needs only a row, placed by its urgency.
    static constexpr Tip tips[] = {
        {&GameStates::HasTalkedToHubAboutWorld2, &GameStates::CanWorld2Tips, &GameStates::SetHasTalkedToHubAboutWorld2, C::HubWorld2},
        {&GameStates::HasTalkedToHubAboutWorld3, &GameStates::CanWorld3Tips, &GameStates::SetHasTalkedToHubAboutWorld3, C::HubWorld3},
        {&GameStates::HasTalkedToHubAboutWorld4, &GameStates::CanWorld4Tips, &GameStates::SetHasTalkedToHubAboutWorld4, C::HubWorld4},
        {&GameStates::HasTalkedToHubAboutWorld5, &GameStates::CanWorld5Tips, &GameStates::SetHasTalkedToHubAboutWorld5, C::HubWorld5},
        {&GameStates::HasTalkedToHubAboutWorld6, &GameStates::CanWorld6Tips, &GameStates::SetHasTalkedToHubAboutWorld6, C::HubWorld6},
        {&GameStates::HasReadBoss1Tips, &GameStates::CanBoss1Tips, &GameStates::SetHasReadBoss1Tips, C::HubBoss1},
        {&GameStates::HasReadBoss2Tips, &GameStates::CanBoss2Tips, &GameStates::SetHasReadBoss2Tips, C::HubBoss2},
        {&GameStates::HasReadBoss3Tips, &GameStates::CanBoss3Tips, &GameStates::SetHasReadBoss3Tips, C::HubBoss3},
        {&GameStates::HasReadBoss4Tips, &GameStates::CanBoss4Tips, &GameStates::SetHasReadBoss4Tips, C::HubBoss4},
        {&GameStates::HasReadBoss5Tips, &GameStates::CanBoss5Tips, &GameStates::SetHasReadBoss5Tips, C::HubBoss5},
        {&GameStates::HasTalkedToHubAboutEnding, &GameStates::HasBeatFifthBoss, &GameStates::SetHasTalkedToHubAboutEnding, C::HubEnding},
    };
    for (const Tip& tip : tips) {
        if ((s.*tip.Told)() || !(s.*tip.Due)()) continue;
        (s.*tip.Record)();
        return open(tip.Conversation);
    }
    open(C(_random.Next(int32_t(C::HubThinking), int32_t(C::HubComeAgain) + 1)));
}

// The flag "more" matters only for the dashing and blasting rooms; a room without its own case
// gets the entrance text.
void DialogManager::StartTutorial(TutorialRoom room, bool more) {
    using C = DialogConversation;
    C conversation = C::TutorialEntrance;
    switch (room) {
        case TutorialRoom::Slashing: conversation = C::TutorialSlashing; break;
        case TutorialRoom::Dashing: conversation = more ? C::TutorialDashingMore : C::TutorialDashing; break;
        case TutorialRoom::Smashing: conversation = C::TutorialSmashing; break;
        case TutorialRoom::Blasting: conversation = more ? C::TutorialBlasting : C::TutorialBlastingReload; break;
        case TutorialRoom::Portal: conversation = C::TutorialPortal; break;
        default: break;
    }
    Open(DialogType::Drone, conversation);
}

// The caller picks the line here; no progress flag is read or set.
void DialogManager::TalkToDrone(DialogConversation conversation) { Open(DialogType::Drone, conversation); }

}  // namespace qv
