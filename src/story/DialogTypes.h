// The vocabulary of the conversation box and the tutorial: who speaks, with which portrait, the conversations
// by number (saved progress and other subsystems refer to them by these values), and the tutorial's lessons.
#pragma once

#include <cstdint>

namespace qv {

enum class DialogType : int32_t { Merchant = 0, Hub, Drone, Help, Merchant2, Merchant3, Count };

// Numbered apart from DialogType, so casting one to the other can pick the wrong entry: Help is 3
// there but 4 here, because the hub character takes two portraits, 1 and 3.
enum class DialogPortrait : int32_t { Merchant = 0, HubDudeSleeping, Drone, HubDude, Help, Merchant2, Merchant3, Count };

// Groups start at a written number and count up from it, so a name added in the middle shifts its
// followers into the next group. Put one after HubThinking and HubComeAgain moves from 16 to 17,
// the value of HubMeetGreed; the compiler accepts such duplicates, and saved numbers would then
// mean another conversation.
enum class DialogConversation : int32_t {
    MerchantIntro = 0,
    MerchantRandom1, MerchantRandom2, MerchantRandom3, MerchantRandom4, MerchantRandom5, MerchantRandom6,
    MerchantRandom7, MerchantRandom8, MerchantRandom9,
    HubFirstMeeting = 10, HubTreeExplain, HubThinking, HubThinking2, HubThinking3, HubThinking4, HubComeAgain,
    HubMeetGreed = 17, HubSleeping1, HubSleeping2, HubSleeping3, HubSleeping4, HubSleeping5,
    TutorialEntrance = 23, TutorialSlashing, TutorialDashing, TutorialDashingMore, TutorialSmashing,
    TutorialBlastingReload, TutorialBlasting, TutorialPortal, TutorialArriving, TutorialBossDoor, TutorialMiniBoss,
    TutorialLevelComplete = 34,
    HubFirstRevive = 35, HubAcquiredComputer, HubInstalledComputer, HubUseComputer,
    HubBoss1 = 39, HubBoss2, HubBoss3, HubBoss4, HubBoss5,
    HelpFirstMeeting = 44, HelpFirstMeetingShort, HelpFirstMeetingSpeedrun, HelpFirstMeetingSpeedrunShort,
    HelpGiveAway1 = 48, HelpGiveAway2, HelpGiveAway3, HelpGiveAway4, HelpGiveAway5,
    HelpGiveAwayAlt1 = 53, HelpGiveAwayAlt2, HelpGiveAwayAlt3, HelpGiveAwayAlt4,
    HelpRandom1 = 57, HelpRandom2, HelpRandom3, HelpRandom4, HelpRandom5,
    // ExpeditionFirstTime is 64, one below the first log, and so stays outside IsExpeditionLog.
    HubMeetHelp = 62, MerchantMeetHelp, ExpeditionFirstTime,
    ExpeditionLog1 = 65, ExpeditionLog2, ExpeditionLog3, ExpeditionLog4, ExpeditionLog5, ExpeditionLog6,
    ExpeditionLog7, ExpeditionLog8, ExpeditionLog9, ExpeditionLog10, ExpeditionLog11, ExpeditionLog12,
    ExpeditionLog13, ExpeditionLog14, ExpeditionLog15 = 79,
    HubNoGreed = 80, HelpNoGreed, Merchant2NoGreed, Merchant3NoGreed, HubEnding, MerchantEnding,
    HubWorld2 = 86, HubWorld3, HubWorld4, HubWorld5, HubWorld6,
    Merchant2Random1 = 91, Merchant2Random2, Merchant2Random3, Merchant2Random4, Merchant2Random5, Merchant2Random6,
    Merchant3Random1 = 97, Merchant3Random2, Merchant3Random3, Merchant3Random4, Merchant3Random5, Merchant3Random6,
    Merchant2Intro = 103, Merchant3Intro, MerchantSubstitueIntro, HelpAboutGreed,
    HubStella1 = 107, HubStella2, HubStella3, HubStella4, HubStella5,
    MerchantRevelation = 112, MerchantFight, MerchantComeback, HubCancel,
    // Written by hand as one past HubCancel (115). A conversation appended before it has to raise
    // it too, or both share a value.
    Count = 116
};

// The lesson whose drone conversation the tutorial opens.
enum class TutorialRoom : int32_t { Entrance = 0, Jumping, WallJumping, Slashing, Dashing, Smashing, Blasting, Altar, Portal };

// Steps through a numbered series: MerchantRandom1 + 3 is MerchantRandom4. The result is not
// checked, so the caller keeps n inside the group; HelpGiveAway1 + 5 is already HelpGiveAwayAlt1.
constexpr DialogConversation operator+(DialogConversation c, int n) { return DialogConversation(int32_t(c) + n); }

constexpr bool IsExpeditionLog(DialogConversation c) {
    // Relies on the 15 logs staying contiguous, 65 to 79, with no other conversation numbered
    // among them.
    return c >= DialogConversation::ExpeditionLog1 && c <= DialogConversation::ExpeditionLog15;
}

// The greed encounter holds the game while one of these is open.
constexpr bool IsGreedConversation(DialogConversation c) {
    return c == DialogConversation::MerchantRevelation || c == DialogConversation::MerchantFight ||
           c == DialogConversation::MerchantComeback;
}

}  // namespace qv
