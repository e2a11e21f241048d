/*
 * Drives the dialogue box one small time step at a time and checks its frames, typing, paging,
 * sounds, story events, speakers and the table of conversations behind it. A DialogRig holds the
 * box, the game states and fake services that supply texts by key and count or store what the box
 * asks of them. A test starts a conversation, usually lets the box open, then confirms with Skip:
 * the first Skip completes the typing, the next turns the page, moves to the next line or closes
 * the box. The box's state and the fakes' records are then compared.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "platform/Graphics.h"
#include "platform/RecordingBackend.h"
#include "story/StoryFakes.h"

namespace qv::test {
namespace {

using C = DialogConversation;
using D = DialogsString;

// ---- Opening, typing, confirming, closing ----------------------------------------------------------------

TEST(DialogBox, OneShortLineOpensTypesAndCloses) {
    DialogRig rig;
    rig.Services.Texts[D::Tutorial_Entrance] = "Hello.";  // 6 characters
    rig.Box.StartTutorial(TutorialRoom::Entrance, false);
    EXPECT_FALSE(rig.Box.IsHidden());
    EXPECT_EQ(rig.Services.CountOf(SoundEvent::DialogueBoxAppear), 1);

    // A confirm is sent in each of the five opening frames, 0 to 4. Had one been kept, the text
    // would be complete on opening and the IsTyping check further down would fail.
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(rig.Box.CurrentFrame(), i);
        rig.Box.Skip();  // lost while the box opens
        rig.Box.Update(0.05f);
    }
    EXPECT_EQ(rig.Box.CurrentFrame(), DialogManager::_visibleFrame);  // open after 0.25 s
    EXPECT_EQ(rig.Box.TextTime(), 0);

    // A letter takes 0.025 s, so six letters need at least 0.15 s. A step of 0.03 s starts the
    // typing but cannot finish it, which leaves something for the next Skip to complete.
    rig.Box.Update(0.03f);
    ASSERT_TRUE(rig.Box.IsTyping());
    rig.Box.Skip();  // completes the typing
    EXPECT_FALSE(rig.Box.IsTyping());
    EXPECT_EQ(rig.Box.CurrentFrame(), DialogManager::_visibleFrame);

    rig.Box.Skip();  // closes
    // The confirm itself moves the box to its first closing frame, before any time passes. The box
    // still counts as shown for two more steps of 0.05 s, and the third hides it.
    EXPECT_EQ(rig.Box.CurrentFrame(), 6);
    EXPECT_EQ(rig.Services.CountOf(SoundEvent::DialogueBoxDisappear), 1);
    rig.Box.Update(0.05f);
    rig.Box.Update(0.05f);
    EXPECT_FALSE(rig.Box.IsHidden());
    rig.Box.Update(0.05f);
    EXPECT_TRUE(rig.Box.IsHidden());  // 0.15 s after the last confirm
}

TEST(DialogBox, TheVoiceBlipsOncePerLetterAndFourLettersPastTheLast) {
    DialogRig rig;
    rig.Services.Texts[D::Hub_Thinking] = "0123456789";
    rig.Box.Pop(C::HubThinking);
    // Opening takes 0.25 s and the fourteen letter times 0.35 s, so the voice is done after about
    // 0.6 s. The rest of the 1.3 s must be silent: a voice that never stopped would blip about 42
    // times. The bounds allow one blip either way around 14.
    rig.Run(1.3f);
    const int blips = rig.Services.CountOf(rig.Box.VoiceBlip());
    EXPECT_GE(blips, 13);  // (10 + 4) letter times of 0.025 s, the first at once
    EXPECT_LE(blips, 15);
    EXPECT_FALSE(rig.Box.IsTyping());
}

TEST(DialogBox, ALongLinePagesThreeTextLinesAtATime) {
    DialogRig rig;
    // The text is an exact multiple of the fake's line width, so pages end on known characters:
    // six text lines make two pages of three.
    const std::string sixLines(6 * FakeDialogServices::CharsPerLine, 'a');
    rig.Services.Texts[D::Tutorial_DashingMore1] = sixLines;
    rig.Services.Texts[D::Tutorial_DashingMore2] = "Next.";
    rig.Box.StartTutorial(TutorialRoom::Dashing, true);
    rig.Open();
    EXPECT_EQ(rig.Box.MaxChars(), 3 * FakeDialogServices::CharsPerLine);  // the first page only
    rig.Run(3.0f);
    // Typing stops at the end of the page although half of the line is still unread. The box waits
    // there for a confirm and does not scroll on by itself.
    ASSERT_FALSE(rig.Box.IsTyping());

    rig.Box.Skip();  // the second page
    EXPECT_EQ(rig.Box.Line(), 0);
    EXPECT_EQ(rig.Box.Scroll(), 3 * FakeDialogServices::Line);
    // MaxChars counts from the start of the whole line, not of the page, so it grows from three
    // text lines to six.
    EXPECT_EQ(rig.Box.MaxChars(), 6 * FakeDialogServices::CharsPerLine);
    EXPECT_TRUE(rig.Box.IsTyping());  // types on from the end of the first page
    // The clock starts at the time the first page's characters would have taken. From 0, the
    // second page would stay blank while the letters already read were counted again.
    EXPECT_FLOAT_EQ(rig.Box.TextTime(), 3 * FakeDialogServices::CharsPerLine * DialogManager::_soundCharTime);

    rig.Box.Skip();  // shows the second page at once
    EXPECT_FALSE(rig.Box.IsTyping());
    EXPECT_EQ(rig.Box.Line(), 0);
    rig.Box.Skip();  // the next line
    EXPECT_EQ(rig.Box.Line(), 1);
    EXPECT_EQ(rig.Box.Scroll(), 0);
    EXPECT_EQ(rig.Box.TextTime(), 0);
}

TEST(DialogBox, PopDuringTheClosingAnimationReopensFromTheFirstFrame) {
    DialogRig rig;
    rig.Box.Pop(C::HubComeAgain);
    rig.ReadToEnd();
    rig.Box.Pop(C::HubThinking);
    rig.Open();
    // One confirm completes the typing, the second starts closing at frame 6, and one step leads
    // to frame 7. The Pop below must drop that animation, or the new conversation would be hidden
    // with the old one.
    rig.Box.Skip();
    rig.Box.Skip();
    rig.Box.Update(0.05f);
    ASSERT_EQ(rig.Box.CurrentFrame(), 7);
    rig.Box.Pop(C::HubComeAgain);
    EXPECT_EQ(rig.Box.CurrentFrame(), 0);
    EXPECT_EQ(rig.Box.Dialog(), C::HubComeAgain);
    EXPECT_EQ(rig.Box.Line(), 0);
}

TEST(DialogBox, ChangingTheLanguageRetypesTheOpenLineFromItsFirstPage) {
    DialogRig rig;
    // Nine text lines make three pages, so the third page is scrolled down by six lines. Reaching
    // it takes two confirms for each page left behind.
    rig.Services.Texts[D::Hub_TreeExplain] = std::string(9 * FakeDialogServices::CharsPerLine, 'a');
    rig.Box.Pop(C::HubTreeExplain);
    rig.Open();
    rig.Box.Skip();
    rig.Box.Skip();  // second page
    rig.Box.Skip();
    rig.Box.Skip();  // third page
    ASSERT_EQ(rig.Box.Scroll(), 6 * FakeDialogServices::Line);

    // Swapping the text under the same key plays the part of a new language. The new text has five
    // characters on a single line, so keeping the old scroll of six lines would show nothing.
    rig.Services.Texts[D::Hub_TreeExplain] = "Kurz.";
    rig.Box.ChangeLanguage();
    EXPECT_EQ(rig.Box.Scroll(), 0);
    EXPECT_EQ(rig.Box.TextTime(), 0);
    EXPECT_EQ(rig.Box.MaxChars(), 5);
    EXPECT_EQ(rig.Box.Dialog(), C::HubTreeExplain);
    EXPECT_EQ(rig.Box.CurrentFrame(), DialogManager::_visibleFrame);

    DialogRig hidden;
    hidden.Box.ChangeLanguage();  // nothing to retype
    EXPECT_TRUE(hidden.Box.IsHidden());
}

// ---- Story events tied to lines -----------------------------------------------------------------------

TEST(DialogBox, ReachingATriggerLineFiresItsEventOnce) {
    {
        DialogRig rig;
        rig.Box.TalkToMerchantNPC();  // the introduction
        ASSERT_EQ(rig.Box.Dialog(), C::MerchantIntro);
        rig.Open();
        for (int line = 0; line < 3; ++line) {
            EXPECT_FALSE(rig.States.HasFirstTalkedToMerchant()) << line;
            rig.Box.Skip();
            rig.Box.Skip();
        }
        EXPECT_EQ(rig.Box.Line(), 3);
        EXPECT_TRUE(rig.States.HasFirstTalkedToMerchant());
    }
    {
        DialogRig rig;
        rig.Box.TalkToHubNPC(nullptr);
        ASSERT_EQ(rig.Box.Dialog(), C::HubFirstMeeting);
        rig.ReadToEnd();
        EXPECT_TRUE(rig.States.HasFirstTalkedToHub());
    }
    {
        DialogRig rig;
        rig.Box.Pop(C::HelpFirstMeeting);
        rig.ReadToEnd();
        EXPECT_EQ(rig.Services.HelpItemsSpawned, 1);
    }
    {
        // A new rig for each block starts the gift counter at zero again, so the count from the
        // block before cannot leak into this one.
        DialogRig rig;  // starts on the gift line: no event for the first line
        rig.Box.Pop(C::HelpFirstMeetingShort);
        rig.ReadToEnd();
        EXPECT_EQ(rig.Services.HelpItemsSpawned, 0);
    }
    {
        DialogRig rig;
        rig.Box.Pop(C::HelpFirstMeetingSpeedrun);
        rig.ReadToEnd();
        EXPECT_EQ(rig.Services.HelpItemsSpawned, 1);
    }
    {
        DialogRig rig;
        rig.Box.TalkToMerchant3NPC();
        rig.Open();
        rig.Box.Skip();
        rig.Box.Skip();  // line 1
        EXPECT_FALSE(rig.States.HasFirstTalkedToMerchant3());
        rig.Box.Skip();
        rig.Box.Skip();  // line 2, the third
        EXPECT_TRUE(rig.States.HasFirstTalkedToMerchant3());
    }
}

// Only closing a greed conversation (read to its end) frees the encounter; hiding it or opening another
// conversation over it does not (the keeper can be spoken to again), and other conversations never do.
TEST(DialogBox, OnlyClosingAGreedTalkReleasesTheEncounter) {
    // Leave is the way the conversation ends, and Releases is how often the encounter must then
    // have been freed.
    struct Case {
        const char* Name;
        C Conversation;
        void (*Leave)(DialogRig&);
        int Releases;
    };
    const Case cases[] = {
        {"closed", C::MerchantFight, [](DialogRig& r) { r.ReadToEnd(); }, 1},
        {"hidden", C::MerchantFight, [](DialogRig& r) { r.Box.Hide(); }, 0},
        {"hidden while opening", C::MerchantRevelation, [](DialogRig& r) { r.Box.Hide(); }, 0},
        {"replaced", C::MerchantComeback, [](DialogRig& r) { r.Box.Pop(C::TutorialBossDoor); }, 0},
        {"replaced while opening", C::MerchantRevelation, [](DialogRig& r) { r.Box.Pop(C::HubComeAgain); }, 0},
        {"replaced, the other read to its end", C::MerchantFight,
         [](DialogRig& r) {
             r.Box.Pop(C::HubComeAgain);
             r.Open();
             r.ReadToEnd();
         },
         0},
        {"replaced by a greed talk, that one closed", C::MerchantRevelation,
         [](DialogRig& r) {
             // The first greed talk is replaced while it is still opening and must not release
             // anything. The release expected here comes from closing the second one.
             r.Box.Pop(C::MerchantFight);
             r.Open();
             r.ReadToEnd();
         },
         1},
        {"other closed", C::HubComeAgain, [](DialogRig& r) { r.ReadToEnd(); }, 0},
        {"other hidden", C::MerchantRandom2, [](DialogRig& r) { r.Box.Hide(); }, 0},
    };
    for (const Case& c : cases) {
        DialogRig rig;
        rig.Box.Pop(c.Conversation);
        // The MerchantRevelation cases are left during the opening animation, so the box is not
        // opened for them.
        if (c.Conversation != C::MerchantRevelation) rig.Open();
        c.Leave(rig);
        // Zero is checked exactly, as one stray release would free the encounter too early.
        // Otherwise the number is a lower bound.
        if (c.Releases == 0) {
            EXPECT_EQ(rig.Services.GreedReleases, 0) << c.Name;
        } else {
            EXPECT_GE(rig.Services.GreedReleases, c.Releases) << c.Name;
        }
    }
    DialogRig idle;
    idle.Box.Hide();  // nothing open: nothing to release
    EXPECT_EQ(idle.Services.GreedReleases, 0);
}

// ---- Speakers, colours and voices ----------------------------------------------------------------------

TEST(DialogBox, AnExpeditionLogShowsItsPagesInTheTerminalColourAndVoice) {
    DialogRig rig;
    rig.Box.TalkToDrone(C::ExpeditionLog3);  // introduction, two pages, closing line
    rig.Open();
    // The entries are in line order, so the index is the line number. The introduction and the
    // closing line keep the ordinary colour and voice, and the pages between them switch to the
    // terminal's.
    const struct {
        Color Colour;
        SoundEvent Voice;
    } lines[] = {{DialogManager::_textColor, SoundEvent::DialogueLog},
                 {DialogManager::_logTextColor, SoundEvent::ComputerTextAppear},
                 {DialogManager::_logTextColor, SoundEvent::ComputerTextAppear},
                 {DialogManager::_textColor, SoundEvent::DialogueLog}};
    for (int line = 0; line < 4; ++line) {
        ASSERT_EQ(rig.Box.Line(), line);
        EXPECT_EQ(rig.Box.LineColor(), lines[line].Colour) << line;
        EXPECT_EQ(rig.Box.VoiceBlip(), lines[line].Voice) << line;
        rig.Box.Skip();
        rig.Box.Skip();
    }
}

TEST(DialogBox, SpeakersShowTheirPortraitAndHideTheirNameUntilIntroduced) {
    DialogRig rig;
    rig.Box.Pop(C::TutorialDashingMore);
    EXPECT_EQ(rig.Box.LineColor(), DialogManager::_warningTextColor);  // the warning line

    rig.States.SetHubNPCState(HubNPCState::Sleeping);
    rig.Box.TalkToHubNPC(nullptr);
    EXPECT_EQ(rig.Box.Portrait(), DialogPortrait::HubDudeSleeping);
    EXPECT_EQ(rig.Box.VoiceBlip(), SoundEvent::DialogueCosy);

    rig.Box.TalkToMerchant3NPC();
    rig.Open();
    for (int line = 0; line < 6; ++line) {
        EXPECT_EQ(rig.Box.ShowsName(), line >= 5) << line;
        EXPECT_EQ(rig.Box.Portrait(), DialogPortrait::Merchant3);
        rig.Box.Skip();
        rig.Box.Skip();
    }
}

// The speaker's name sits on its plate across the box's top edge: its line (10 rows in either font) centred on
// the plate's rows, and within the box's picture, whose dark lies under it all round.
TEST(DialogBox, TheSpeakersNameIsCentredOnItsPlate) {
    DialogRig rig;
    auto art = Texture2D::SolidColor(2048, 2048, Color::White(), "box");
    // The fake is given a plain pointer, so the texture has to outlive the Draw call below.
    rig.Services.Art = art.get();
    GraphicsDevice device(std::make_unique<RecordingBackend>(1280, 720));
    rig.Box.Pop(C::TutorialDashingMore);
    rig.Open();
    ASSERT_TRUE(rig.Box.ShowsName());
    SpriteBatch batch(device);
    batch.Begin();
    rig.Box.Draw(batch);
    batch.End();
    const std::string name = rig.Services.Text(rig.Box.NameKey());
    // Drawn pairs each text with its position. The name is found by its text, and the check that
    // it was found must come before the iterator is read.
    const auto drawn = std::find_if(rig.Services.Drawn.begin(), rig.Services.Drawn.end(),
                                    [&](const auto& d) { return d.first == name; });
    ASSERT_NE(drawn, rig.Services.Drawn.end());
    constexpr float line = 10;
    // With a plate 10 rows high the middle would be BoxY + 8, so a 10-row name may start from BoxY
    // + 2 to BoxY + 4. The one-row tolerance also covers an odd height, whose middle falls on half
    // a row.
    const float plateTop = float(DialogManager::BoxY + 3), plateMiddle = plateTop + float(DialogManager::_masks[1].Height) / 2;
    EXPECT_GE(drawn->second.Y, float(DialogManager::BoxY)) << "the name's top stands above the box, over the room";
    EXPECT_LE(std::abs(drawn->second.Y + line / 2 - plateMiddle), 1.0f) << "the name is not centred on its plate";
}

// ---- The table and the logs ------------------------------------------------------------------------------

TEST(DialogTable, EveryConversationSpeaksAndNoneUsesTheKeysOfOtherScreens) {
    std::set<D> used;
    for (size_t c = 0; c < DialogTable.size(); ++c) {
        EXPECT_GE(DialogTable[c].Count(), 1) << c;
        for (D key : DialogTable[c].Lines()) used.insert(key);
    }
    // Both ends are included and the keys between them are taken by number, so the order of the
    // DialogsString enum matters: a key inserted inside a range is checked as well.
    auto unused = [&](D first, D last) {
        for (int k = int(first); k <= int(last); ++k) EXPECT_FALSE(used.contains(D(k))) << k;
    };
    unused(D::Hub_NPC_Name, D::Merchant3_NPC_Name);
    unused(D::Intro_1, D::Intro_PROCEED);
    unused(D::Expedition_Locked_Title, D::Expedition_15_Type);
    unused(D::Message_Challenge, D::Ending_Choice2);
    unused(D::Message_StelaContinue, D::Message_Stela5);
    unused(D::EndingA_1, D::Source_Enough);
    unused(D::Tutorial_Altar, D::Tutorial_Altar);
    // A key known to be spoken shows that the set was really filled; with an empty set every range
    // above would pass.
    EXPECT_TRUE(used.contains(D::Hub_Cancel));
    EXPECT_EQ(DialogTable[size_t(C::HelpFirstMeetingSpeedrun)].Count(), 7);
}

TEST(DialogTable, LogPagesLeaveOutTheIntroductionAndTheClosingLine) {
    DialogRig rig;
    rig.Services.Texts[D::Expedition_8_1] = "Lanterns lit.";
    // Logs and pages are counted from 0 while the keys count from 1: log 7, page 0 is
    // Expedition_8_1, and log 14 is the last one.
    EXPECT_EQ(rig.Box.GetLogPageCount(7), 1);
    EXPECT_EQ(rig.Box.GetLogText(7, 0), "Lanterns lit.");
    EXPECT_EQ(rig.Box.GetLogPageCount(4), 5);
    EXPECT_EQ(rig.Box.GetLogText(14, 0), rig.Services.Text(D::Expedition_15_1));
    // Outside the logs or their pages: nothing, never a neighbour's text.
    EXPECT_EQ(rig.Box.GetLogPageCount(15), 0);
    EXPECT_EQ(rig.Box.GetLogPageCount(-1), 0);
    // Log 7 has a single page. Stepping over the introduction without a range check would return
    // the closing line for page 1, and the introduction itself for page -1.
    EXPECT_EQ(rig.Box.GetLogText(7, 1), "");
    EXPECT_EQ(rig.Box.GetLogText(0, -1), "");
}

}  // namespace
}  // namespace qv::test
