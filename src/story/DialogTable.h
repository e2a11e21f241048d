// The 116 conversations, each an ordered list of line keys into the dialogue string table, in conversation
// order. Most lists are runs of consecutive keys; a row joins at most three runs.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "gfx/StringKeys.h"
#include "story/DialogTypes.h"

namespace qv {

// A fixed-size list of line keys that can be built entirely at compile time, which is what lets
// the whole table be a constant. It grows only through Append, so the count always matches the
// filled slots and never passes MaxLines.
class ConversationLines {
public:
    static constexpr int MaxLines = 8;

    constexpr ConversationLines() = default;
    // The keys from `first` to `last`, both included.
    constexpr ConversationLines(DialogsString first, DialogsString last) { Append(first, last); }
    // Works on a copy and returns it, so runs can be chained in one expression without changing
    // the list they start from.
    constexpr ConversationLines Then(DialogsString first, DialogsString last) const {
        ConversationLines joined = *this;
        joined.Append(first, last);
        return joined;
    }
    constexpr ConversationLines Then(DialogsString only) const { return Then(only, only); }

    constexpr int Count() const { return _count; }
    // Does not check the line against the count: a slot past it holds the zero key, which looks
    // like any other key. Callers keep the line from 0 to Count() - 1.
    constexpr DialogsString operator[](int line) const { return _lines[size_t(line)]; }
    // The span points into this object and is valid only as long as the object lives; cut to the
    // count, it leaves out the unused slots.
    constexpr std::span<const DialogsString> Lines() const { return {_lines.data(), size_t(_count)}; }

private:
    constexpr void Append(DialogsString first, DialogsString last) {
        // Keys beyond the eighth are dropped without notice, so a longer conversation needs a
        // larger MaxLines. The fifth log, with 5 pages, an introduction and a closing line, takes
        // 7. If last comes before first, nothing is added.
        for (int32_t k = int32_t(first); k <= int32_t(last) && _count < MaxLines; ++k) _lines[size_t(_count++)] = DialogsString(k);
    }
    std::array<DialogsString, MaxLines> _lines{};
    int _count = 0;
};

namespace dialog_table_detail {

using D = DialogsString;
constexpr ConversationLines One(D key) { return {key, key}; }
constexpr ConversationLines Run(D first, D last) { return {first, last}; }
constexpr ConversationLines OneOf(D first, int n) { return One(D(int32_t(first) + n)); }

// The pages of expedition log l (0 to 14) start at these keys; the page counts follow.
constexpr std::array<int, 15> LogPageCounts{4, 4, 2, 2, 5, 2, 2, 1, 2, 3, 1, 1, 1, 2, 1};
// Adds up the page counts of the logs before this one, so the page keys of all logs must follow
// each other without gaps in log order. For log 2 that is 4 + 4, so its first page is 8 keys after
// Expedition_1_1. Changing one count shifts every later log.
constexpr D LogFirstPage(int log) {
    int32_t key = int32_t(D::Expedition_1_1);
    for (int l = 0; l < log; ++l) key += LogPageCounts[size_t(l)];
    return D(key);
}
// Joins introduction, pages and closing line, the layout that IsLogPage and GetLogPageCount in
// DialogManager count on. Log 2 has 2 pages, 8 and 9 keys after Expedition_1_1, so it gets 4
// lines. The introductions need consecutive keys too, while the closing line is shared by all
// logs.
constexpr ConversationLines Log(int log) {
    const D first = LogFirstPage(log);
    return One(D(int32_t(D::Expedition_1_Intro) + log))
        .Then(first, D(int32_t(first) + LogPageCounts[size_t(log)] - 1))
        .Then(D::Expedition_Outro);
}

// Rows are addressed by conversation, so the order of the assignments does not matter. A row left
// out would stay an empty list with a count of 0.
constexpr std::array<ConversationLines, size_t(DialogConversation::Count)> BuildTable() {
    std::array<ConversationLines, size_t(DialogConversation::Count)> t{};
    auto at = [&t](DialogConversation c) -> ConversationLines& { return t[size_t(c)]; };
    using C = DialogConversation;
    at(C::MerchantIntro) = Run(D::Merchant_INTRO1, D::Merchant_INTRO6);
    // Loops like this step the conversation and the key together, so both enums must keep these
    // entries consecutive and in the same order. Inserting a value into just one of them pairs
    // conversations with the wrong text.
    for (int i = 0; i < 9; ++i) at(C::MerchantRandom1 + i) = OneOf(D::Merchant_Random1, i);
    at(C::HubFirstMeeting) = Run(D::Hub_FirtMeeting1, D::Hub_FirtMeeting5);
    at(C::HubTreeExplain) = One(D::Hub_TreeExplain);
    for (int i = 0; i < 5; ++i) at(C::HubThinking + i) = OneOf(D::Hub_Thinking, i);  // ... and Hub_ComeAgain
    at(C::HubMeetGreed) = Run(D::Hub_MeetGreed1, D::Hub_MeetGreed3);
    for (int i = 0; i < 5; ++i) at(C::HubSleeping1 + i) = OneOf(D::Hub_ZZZ1, i);
    at(C::TutorialEntrance) = One(D::Tutorial_Entrance);
    at(C::TutorialSlashing) = One(D::Tutorial_Slashing);
    at(C::TutorialDashing) = One(D::Tutorial_Dashing);
    at(C::TutorialDashingMore) = Run(D::Tutorial_DashingMore1, D::Tutorial_DashingMore2);
    at(C::TutorialSmashing) = One(D::Tutorial_Smashing);
    at(C::TutorialBlastingReload) = Run(D::Tutorial_BlastingReload1, D::Tutorial_BlastingReload2);
    at(C::TutorialBlasting) = One(D::Tutorial_Blasting);
    at(C::TutorialPortal) = Run(D::Tutorial_Portal1, D::Tutorial_Portal2);
    at(C::TutorialArriving) = One(D::Tutorial_Arriving);
    at(C::TutorialBossDoor) = One(D::Tutorial_BossDoor);
    at(C::TutorialMiniBoss) = One(D::Tutorial_MiniBoss);
    at(C::TutorialLevelComplete) = One(D::Tutorial_LevelComplete);
    at(C::HubFirstRevive) = Run(D::Hub_FirstRevive_1, D::Hub_FirstRevive_3);
    at(C::HubAcquiredComputer) = Run(D::Hub_AcquiredComputer_1, D::Hub_AcquiredComputer_4);
    at(C::HubInstalledComputer) = Run(D::Hub_InstalledComputer_1, D::Hub_InstalledComputer_2);
    at(C::HubUseComputer) = One(D::Hub_InstalledComputer_3);
    // Each conversation takes two keys, hence the step of 2: for i = 2 the run goes from
    // Hub_Boss1_1 + 4 to Hub_Boss1_2 + 4. The fifth has three lines and is set apart.
    for (int i = 0; i < 4; ++i)
        at(C::HubBoss1 + i) = Run(D(int32_t(D::Hub_Boss1_1) + 2 * i), D(int32_t(D::Hub_Boss1_2) + 2 * i));
    at(C::HubBoss5) = Run(D::Hub_Boss5_1, D::Hub_Boss5_3);
    at(C::HelpFirstMeeting) = Run(D::Help_FirstMeeting1, D::Help_FirstMeeting6);
    // Starts at the fourth line of the full meeting, leaving out the three before it.
    at(C::HelpFirstMeetingShort) = Run(D::Help_FirstMeeting4, D::Help_FirstMeeting6);
    // Shares its three opening lines with the normal meeting and then branches to the alternative
    // ones, 7 lines in all.
    at(C::HelpFirstMeetingSpeedrun) =
        Run(D::Help_FirstMeeting1, D::Help_FirstMeeting3).Then(D::Help_FirstMeetingAlt4, D::Help_FirstMeetingAlt7);
    at(C::HelpFirstMeetingSpeedrunShort) = Run(D::Help_FirstMeetingAlt4, D::Help_FirstMeetingAlt7);
    for (int i = 0; i < 5; ++i) at(C::HelpGiveAway1 + i) = OneOf(D::Help_GiveAway1, i);
    for (int i = 0; i < 4; ++i) at(C::HelpGiveAwayAlt1 + i) = OneOf(D::Help_GiveAwayAlt1, i);
    for (int i = 0; i < 5; ++i) at(C::HelpRandom1 + i) = OneOf(D::Help_Random1, i);
    at(C::HubMeetHelp) = Run(D::Hub_TalkedToHelp1, D::Hub_TalkedToHelp2);
    at(C::MerchantMeetHelp) = One(D::Merchant_TalkedToHelp);
    at(C::ExpeditionFirstTime) = One(D::Expedition_FirstTime);
    // The 15 here, the size of LogPageCounts and the limit in GetLogPageCount have to change
    // together.
    for (int l = 0; l < 15; ++l) at(C::ExpeditionLog1 + l) = Log(l);
    at(C::HubNoGreed) = Run(D::Hub_NoGreed1, D::Hub_NoGreed2);
    at(C::HelpNoGreed) = Run(D::Help_NoGreed1, D::Help_NoGreed2);
    at(C::Merchant2NoGreed) = Run(D::Merchant2_NoGreed1, D::Merchant2_NoGreed4);
    at(C::Merchant3NoGreed) = Run(D::Merchant3_NoGreed1, D::Merchant3_NoGreed2);
    at(C::HubEnding) = Run(D::Hub_Ending1, D::Hub_Ending4);
    at(C::MerchantEnding) = Run(D::Merchant_Ending1, D::Merchant_Ending4);
    // Pairs of keys again, as with the boss conversations, here for five in a row.
    for (int i = 0; i < 5; ++i)
        at(C::HubWorld2 + i) = Run(D(int32_t(D::Hub_World2_1) + 2 * i), D(int32_t(D::Hub_World2_2) + 2 * i));
    for (int i = 0; i < 6; ++i) at(C::Merchant2Random1 + i) = OneOf(D::Merchant2_Random1, i);
    for (int i = 0; i < 6; ++i) at(C::Merchant3Random1 + i) = OneOf(D::Merchant3_Random1, i);
    at(C::Merchant2Intro) = Run(D::Merchant2_Intro1, D::Merchant2_Intro5);
    at(C::Merchant3Intro) = Run(D::Merchant3_Intro1, D::Merchant3_Intro6);
    at(C::MerchantSubstitueIntro) = One(D::MerchantSubstitute_Intro);
    at(C::HelpAboutGreed) = Run(D::Help_AboutGreed1, D::Help_AboutGreed2);
    at(C::HubStella1) = Run(D::Hub_Stela1_1, D::Hub_Stela1_2);
    at(C::HubStella2) = One(D::Hub_Stela2_1);
    at(C::HubStella3) = One(D::Hub_Stela3_1);
    at(C::HubStella4) = Run(D::Hub_Stela4_1, D::Hub_Stela4_2);
    at(C::HubStella5) = Run(D::Hub_Stela5_1, D::Hub_Stela5_3);
    at(C::MerchantRevelation) = Run(D::Merchant_Revelation1, D::Merchant_Revelation6);
    at(C::MerchantFight) = One(D::Merchant_Fight1);
    at(C::MerchantComeback) = Run(D::Merchant_Comeback1, D::Merchant_Comeback3);
    at(C::HubCancel) = One(D::Hub_Cancel);
    return t;
}

}  // namespace dialog_table_detail

// Built at compile time and shared by every source that includes it, so it can be read at any
// point of start-up. Indexing is unchecked; Pop refuses conversations outside the table before
// they become the current one.
inline constexpr std::array<ConversationLines, size_t(DialogConversation::Count)> DialogTable =
    dialog_table_detail::BuildTable();

}  // namespace qv
