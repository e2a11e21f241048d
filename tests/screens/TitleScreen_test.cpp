/*
 * Drives the title screen step by step through TitleRig and checks its states, save files, sounds
 * and music levels. A test either writes a save and engages the player with a key press, or calls
 * Reset, after which the menu takes inputs without any press. Inputs called on the title act at
 * once, while wipes, slideshow loading and music layers move on only as Run steps the title and
 * then the wipe. So tests compare RequestedState right after an input, but wait with RunUntil
 * before they expect State to change. Helpers that use ASSERT return only from themselves when it
 * fails, and the calling test goes on.
 */
#include <gtest/gtest.h>

#include "TitleRig.h"

using namespace qv;
using namespace qv::test;
namespace fs = std::filesystem;


// ---- The press-a-key screen ------------------------------------------------------------------------------

TEST(TitleScreen, FirstPressReadsTheSaveOnceBeforeTheMenu) {
    TitleRig rig;
    rig.WriteSave(StartedSave());
    // 29 steps of 1/60 s make 0.483 s, just short of the half second; the single step further down
    // brings it to 0.5 s.
    rig.Run(29);
    EXPECT_EQ(rig->State(), TitleState::Engagement);
    EXPECT_FALSE(rig->EngagementTick()) << "the text first shows 0.5 s in";
    rig.Run(1);
    EXPECT_TRUE(rig->EngagementTick());
    EXPECT_EQ(rig.State->PlayerSkillPoints(), 0) << "nothing is read before the first press";
    EXPECT_EQ(rig.Input.PlayerDevice(), nullptr);

    rig.PressAKey();
    EXPECT_NE(rig.Input.PlayerDevice(), nullptr);
    EXPECT_EQ(rig.State->PlayerSkillPoints(), 42) << "read on the press";
    EXPECT_EQ(rig->State(), TitleState::Engagement) << "the menu waits for the wipe";
    EXPECT_EQ(rig->RequestedState(), TitleState::MainMenu);
    ASSERT_GT(rig.RunUntil([&] { return rig->State() == TitleState::MainMenu; }), 0);

    // Later returns to the title go straight to the menu and never read the file again.
    fs::remove(rig.Folder.File());
    // Three bytes are no readable save. A second read would set the file aside as 0.sav.damaged
    // and lose the 42 points, so the checks below would both notice it.
    rig.Folder.Write({1, 2, 3});
    rig->Reset();
    rig.Run(120);
    EXPECT_EQ(rig->State(), TitleState::MainMenu);
    EXPECT_EQ(rig.State->PlayerSkillPoints(), 42);
    EXPECT_FALSE(fs::exists(rig.Folder.File("0.sav.damaged")));
}

// A title taken through a whole start (the menu, the Exit entry's music, New Game and its slideshow) and restarted
// is the title a new process builds: the press-a-key screen, whose first press reads the save again.
TEST(TitleScreen, RestartBringsBackThePressAKeyScreenOfANewTitle) {
    TitleRig rig;
    rig.WriteSave(StartedSave());
    rig.SetReplayIntro(ReplayIntroType::Always);
    rig.Engage();
    // Up from New Game wraps to Exit, the last entry. At 0.1 per second the 60 steps lift its
    // layer to about 0.1, enough to leave something behind for Restart to clear.
    rig->InputUp();  // Exit: its music layer rises
    rig.Run(60);
    ASSERT_GT(rig->MusicExit(), 0.0f);
    rig->InputDown();
    // The save is in the current format and its notice has been read, so no prompt stands between
    // this confirm and the slideshow.
    rig->InputSelect(false);
    ASSERT_GT(rig.RunUntil([&] { return rig->State() == TitleState::Introduction; }), 0);
    // The fake never finishes by itself. The title polls HasFinished in its update, so one more
    // step is needed before the new game is requested.
    rig.Intro.Finished = true;
    rig.Run();
    ASSERT_TRUE(rig->ResquestNewGame());

    // The file now holds 7 points while the state in memory still holds 42, which tells a fresh
    // read from a leftover value. Restart leaves the 42 in place until the press.
    SaveImage later = StartedSave();
    later.PlayerSkillPoints = 7;
    rig.WriteSave(later);
    rig.Input.Reset();
    rig->Restart();
    EXPECT_EQ(rig->State(), TitleState::Engagement);
    EXPECT_EQ(rig->RequestedState(), TitleState::None);
    EXPECT_FALSE(rig->ResquestNewGame());
    EXPECT_EQ(rig->SelectedMenuItem(), Entry::NewGame);
    EXPECT_EQ(rig->MusicExit(), 0.0f);
    rig.Run(29);
    EXPECT_FALSE(rig->EngagementTick()) << "the text first shows 0.5 s in, as on a new title";
    rig.Run(1);
    EXPECT_TRUE(rig->EngagementTick());
    EXPECT_EQ(rig->MusicExit(), 0.0f) << "no layer moves towards a target left from before";
    EXPECT_EQ(rig->MusicMenu(), 0.0f);
    EXPECT_EQ(rig.State->PlayerSkillPoints(), 42) << "nothing is read before the first press";

    rig.PressAKey();
    EXPECT_NE(rig.Input.PlayerDevice(), nullptr);
    EXPECT_EQ(rig.State->PlayerSkillPoints(), 7) << "the first press reads the save again";
    ASSERT_GT(rig.RunUntil([&] { return rig->State() == TitleState::MainMenu && rig.Wipe.IsShowingScene(); }), 0);
    EXPECT_FALSE(rig->ResquestNewGame());
}

// A slideshow's load failure belongs to the start it ended: the restarted title runs on.
TEST(TitleScreen, RestartForgetsAnEarlierLoadFailure) {
    TitleRig rig;
    rig.NewGameWithAFailingSlideshow();
    // The condition is never true, so the rig steps until the failure comes out of an update, or
    // for 600 steps (10 s) if none does.
    EXPECT_THROW(rig.RunUntil([] { return false; }), std::runtime_error);
    rig->Restart();
    EXPECT_NO_THROW(rig.Run(60));
    EXPECT_EQ(rig->State(), TitleState::Engagement);
}

TEST(TitleScreen, DamagedSaveIsKeptAsideAndTheMenuStillComes) {
    TitleRig rig;
    // Engage itself asserts that the menu is reached, so a title stuck on the bad file fails
    // there, before the checks below.
    rig.Folder.Write({29, 0, 0});
    rig.Engage();
    EXPECT_TRUE(fs::exists(rig.Folder.File("0.sav.damaged")));
    EXPECT_FALSE(rig.State->HasStartedGame());
    EXPECT_EQ(rig->SelectedMenuItem(), Entry::NewGame);
}

// ---- The menu ------------------------------------------------------------------------------------------

TEST(TitleScreen, MenuMovesWrapAndTheCommunityEntrySitsAside) {
    struct Case {
        const char* Path;  // inputs from New Game: U D L R
        Entry Expected;
    };
    // The column runs New Game, Settings, Credits, Exit and wraps at both ends. Community lies to
    // its right, ignores up and down, and left from it leads to New Game, not to the entry it was
    // entered from: DDRL goes Settings, Credits, Community, New Game.
    const Case cases[] = {
        {"U", Entry::Exit}, {"D", Entry::Settings}, {"DD", Entry::Credits}, {"DDD", Entry::Exit},
        {"DDDD", Entry::NewGame}, {"UU", Entry::Credits}, {"L", Entry::NewGame}, {"R", Entry::Community},
        {"DDR", Entry::Community}, {"RU", Entry::Community}, {"RD", Entry::Community}, {"RR", Entry::Community},
        {"DDRL", Entry::NewGame}, {"DL", Entry::Settings},
    };
    for (const Case& c : cases) {
        // A new rig per path, so that each one starts on New Game whatever the path before it
        // selected.
        TitleRig rig;
        rig->Reset();
        for (const char* p = c.Path; *p; ++p) {
            switch (*p) {
                case 'U': rig->InputUp(); break;
                case 'D': rig->InputDown(); break;
                case 'L': rig->InputLeft(); break;
                case 'R': rig->InputRight(); break;
            }
        }
        EXPECT_EQ(rig->SelectedMenuItem(), c.Expected) << c.Path;
    }
}

TEST(TitleScreen, InputsWaitForTheWipe) {
    TitleRig rig;
    rig->Reset();
    // The wipe starts to cover the scene, and no step follows. Each input would leave its own
    // trace if it got through: Down would select Settings, and Select on New Game would open the
    // notice of a first game.
    rig.Wipe.Disappear(false);
    rig->InputDown();
    rig->InputSelect(false);
    EXPECT_EQ(rig->SelectedMenuItem(), Entry::NewGame);
    EXPECT_FALSE(rig->IsDifficultOpen());
}

TEST(TitleScreen, ExitAndCommunityEntries) {
    TitleRig none;
    none->Reset();
    none->InputRight();
    none->InputSelect(false);
    EXPECT_TRUE(none.Urls.empty()) << "a build without a community link does nothing";
    EXPECT_EQ(none.FullscreenExits, 0);

    TitleRig rig("https://community.example/quillvane");
    rig->Reset();
    rig->InputRight();
    rig->InputSelect(false);
    EXPECT_EQ(rig.Urls, std::vector<std::string>{"https://community.example/quillvane"});
    EXPECT_EQ(rig.FullscreenExits, 1);
    // Left returns from Community to New Game, and up wraps from there to Exit.
    rig->InputLeft();
    rig->InputUp();
    rig->InputSelect(false);
    EXPECT_EQ(rig.Exits, 1);
    EXPECT_TRUE(rig.Sounds.empty() || !rig.Played(SoundEvent::UIStartGame));
}

TEST(TitleScreen, HiddenSequenceConsumesOnlyItsSelect) {
    TitleRig rig;
    rig->Reset();
    // The code is compared with its earlier value, not with true, so the test asks only that the
    // sequence changes it.
    const bool before = rig.State->HasPizzaCode();
    for (int input : GameStates::PizzaCodeSequence) {
        switch (input) {
            case 0: rig->InputUp(); break;
            case 1: rig->InputDown(); break;
            case 2: rig->InputLeft(); break;
            case 3: rig->InputRight(); break;
            case 4: rig->InputCancel(); break;
            case 5: rig->InputSelect(false); break;
        }
    }
    EXPECT_NE(rig.State->HasPizzaCode(), before);
    // The moves of the sequence moved the selection as usual; the completing Select acted on nothing.
    const Entry expected = [&] {
        // A second title gets only the moves, without Cancel and Select. The expected entry thus
        // follows from the sequence itself and stays right if the sequence is changed.
        TitleRig replay;
        replay->Reset();
        for (int input : GameStates::PizzaCodeSequence) {
            if (input == 0) replay->InputUp();
            if (input == 1) replay->InputDown();
            if (input == 2) replay->InputLeft();
            if (input == 3) replay->InputRight();
        }
        return replay->SelectedMenuItem();
    }();
    EXPECT_EQ(rig->SelectedMenuItem(), expected);
    // One check for each thing a Select could have set off, since the entry it fell on depends on
    // the sequence: Exit, New Game's notice, Settings, Credits and a start of the game.
    EXPECT_EQ(rig.Exits, 0);
    EXPECT_FALSE(rig->IsDifficultOpen());
    EXPECT_FALSE(rig->InOptions());
    EXPECT_FALSE(rig->InCredits());
    EXPECT_EQ(rig->RequestedState(), TitleState::None);
}

// ---- New Game ----------------------------------------------------------------------------------------

namespace {

// An outdated save whose player never read the difficulty notice, engaged and with New Game chosen.
void OpenBothPrompts(TitleRig& rig) {
    SaveImage image = MakeFullImage();
    image.HasReadDifficultyNotice = false;
    // Format version 19 is what makes the loaded state outdated. One confirm on New Game then
    // opens both prompts, and the difficulty notice takes the inputs first.
    rig.WriteSave(image, 19);
    rig.Engage();
    ASSERT_TRUE(rig.State->IsOutdated());
    rig->InputSelect(false);
    ASSERT_TRUE(rig->IsDifficultOpen());
    ASSERT_TRUE(rig->IsOutdatedOpen());
    EXPECT_TRUE(rig.Played(SoundEvent::UISelect));
}

}  // namespace

TEST(TitleScreen, StartAfreshKeepsTheOldProgressInTheBackup) {
    TitleRig rig;
    OpenBothPrompts(rig);
    rig->InputSelect(false);  // answered in the step that opened it
    EXPECT_FALSE(rig->IsDifficultOpen());
    EXPECT_TRUE(rig.State->HasReadDifficultyNotice());
    ASSERT_TRUE(rig->IsOutdatedOpen()) << "the first confirm only closes the notice";
    EXPECT_FALSE(fs::exists(rig.Folder.File("0.sav.bak")));
    rig->InputSelect(false);
    EXPECT_FALSE(rig->IsOutdatedOpen());

    // Both files are read back from disk, so the checks cover what was written and not just the
    // state in memory.
    const SaveImage backup = ReadSaveImage(rig.Folder.Read("0.sav.bak"), "bak", nullptr);
    EXPECT_EQ(backup.PlayerSkillPoints, 42);
    EXPECT_EQ(backup.Version, 19) << "the backup is the old file as it was written";
    const SaveImage fresh = ReadSaveImage(rig.Folder.Read(), "sav", nullptr);
    EXPECT_EQ(fresh.PlayerSkillPoints, 0);
    EXPECT_FALSE(fresh.HasStartedGame);
    EXPECT_FALSE(fresh.HasReadDifficultyNotice) << "the fresh save is fresh in everything";
    EXPECT_FALSE(rig.State->IsOutdated());
    EXPECT_EQ(rig->RequestedState(), TitleState::Introduction) << "a first game opens with the slideshow";
    EXPECT_TRUE(rig.Played(SoundEvent::UIStartGame));
}

TEST(TitleScreen, KeepingTheProgressRewritesItInTheCurrentFormat) {
    TitleRig rig;
    OpenBothPrompts(rig);
    rig->InputCancel();  // accepts the notice
    ASSERT_TRUE(rig->IsOutdatedOpen());
    rig->InputSelect(true);  // a click on neither button
    EXPECT_TRUE(rig->IsOutdatedOpen());
    // On this prompt back means keep: the progress is written again at once under the current
    // version, and as nothing is thrown away no backup is made.
    rig->InputCancel();
    EXPECT_FALSE(rig->IsOutdatedOpen());
    EXPECT_FALSE(fs::exists(rig.Folder.File("0.sav.bak")));
    const SaveImage kept = ReadSaveImage(rig.Folder.Read(), "sav", nullptr);
    EXPECT_EQ(kept.PlayerSkillPoints, 42);
    EXPECT_EQ(kept.Version, SaveFormatVersion);
    EXPECT_FALSE(rig.State->IsOutdated()) << "the next New Game asks nothing";
}

TEST(TitleScreen, StartGameWithAndWithoutTheSlideshow) {
    struct Case {
        ReplayIntroType Replay;
        bool Started;
        bool Slideshow;
    };
    // A player who has started before gets the slideshow under Once and Always but not under
    // Never. The last case shows that a first game plays it even under Never.
    for (Case c : {Case{ReplayIntroType::Never, true, false}, Case{ReplayIntroType::Once, true, true},
                   Case{ReplayIntroType::Always, true, true}, Case{ReplayIntroType::Never, false, true}}) {
        TitleRig rig;
        SaveImage image = StartedSave();
        image.HasStartedGame = c.Started;
        rig.WriteSave(image);
        rig.SetReplayIntro(c.Replay);
        rig.Engage();
        rig->InputSelect(false);
        EXPECT_TRUE(rig.Played(SoundEvent::UIStartGame));
        if (!c.Slideshow) {
            // Without a slideshow the confirm itself raises the request and stops the music; no
            // step has run in between.
            EXPECT_TRUE(rig->ResquestNewGame());
            EXPECT_EQ(rig.MusicStops, 1);
            EXPECT_EQ(rig.Intro.Loads, 0);
            continue;
        }
        EXPECT_FALSE(rig->ResquestNewGame());
        EXPECT_EQ(rig->RequestedState(), TitleState::Introduction);
        ASSERT_GT(rig.RunUntil([&] { return rig->State() == TitleState::Introduction; }), 0);
        EXPECT_EQ(rig.Intro.Resets, 1);
        EXPECT_EQ(rig.Intro.Prepared, 1);
        EXPECT_EQ(rig.Intro.Loads, 1);
        rig.Run(60);
        EXPECT_GT(rig.Intro.Updates, 0);
        // During the slideshow confirm and back both arrive as Proceed, hence the two. Proceeding
        // does not end it; only HasFinished does.
        rig->InputSelect(false);
        rig->InputCancel();
        EXPECT_EQ(rig.Intro.Proceeds, 2);
        EXPECT_FALSE(rig->ResquestNewGame()) << "the slideshow is still running";
        rig.Intro.Finished = true;
        rig.Run();
        EXPECT_TRUE(rig->ResquestNewGame());
        EXPECT_EQ(rig.MusicStops, 1);
        EXPECT_GT(rig.RunUntil([&] { return rig.Wipe.IsHidingScreen(); }), 0) << "the loop starts the run then";
    }
}

TEST(TitleScreen, SlideshowLoadFailureEndsTheNextStep) {
    TitleRig rig;
    rig.NewGameWithAFailingSlideshow();
    // The two confirms only ask for the slideshow. Its load runs later, during the steps below, so
    // the failure can come only from there.
    ASSERT_EQ(rig->RequestedState(), TitleState::Introduction);
    try {
        rig.RunUntil([] { return false; });
        FAIL() << "the failure was not raised";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Loading exception");
        try {
            // rethrow_if_nested simply returns when the exception carries no inner one, so
            // reaching the FAIL means the cause was lost on the way.
            std::rethrow_if_nested(e);
            FAIL() << "no inner failure";
        } catch (const std::runtime_error& inner) {
            EXPECT_STREQ(inner.what(), "common_11 is damaged");
        }
    }
}

// ---- Overlays and music --------------------------------------------------------------------------------

namespace {

// Steps until the value reaches its target; the step count.
template <class Get> int StepsToReach(TitleRig& rig, Get value, float target) {
    // The exact comparison relies on a layer landing on its target without passing it. If it is
    // not there after 1000 steps the result is -1, which fails the callers' checks.
    return rig.RunUntil([&] { return value() == target; }, 1000);
}

}  // namespace

TEST(TitleScreen, MusicLayersMoveAtTheirRates) {
    TitleRig rig;
    rig->Reset();
    rig->InputUp();  // Exit
    // From 0 to 0.5 at 0.1 per second takes 5 s, or 300 steps of 1/60 s. The tolerance of one step
    // allows for float rounding.
    const int exitSteps = StepsToReach(rig, [&] { return rig->MusicExit(); }, 0.5f);
    EXPECT_NEAR(exitSteps, 300, 1) << "0.1 per second";

    rig->InputUp();  // Credits: the Exit layer falls back, the Credits layer rises
    EXPECT_NEAR(StepsToReach(rig, [&] { return rig->MusicCredits(); }, 0.5f), 300, 1);
    EXPECT_EQ(rig->MusicExit(), 0.0f);
    rig->InputSelect(false);
    ASSERT_TRUE(rig->InCredits());
    // Open credits raise the target from 0.5 to 1.0, again 300 steps; closing them brings it back
    // to 0.5 at the same rate.
    EXPECT_NEAR(StepsToReach(rig, [&] { return rig->MusicCredits(); }, 1.0f), 300, 1);
    EXPECT_GT(rig.Credits.Updates, 0);
    rig->InputCancel();
    EXPECT_FALSE(rig->InCredits());
    EXPECT_TRUE(rig.Played(SoundEvent::UIGoBack));
    EXPECT_NEAR(StepsToReach(rig, [&] { return rig->MusicCredits(); }, 0.5f), 300, 1);

    rig->InputUp();  // Settings
    EXPECT_NEAR(StepsToReach(rig, [&] { return rig->MusicMenu(); }, 0.2f), 300, 1) << "0.04 per second";
    rig->InputSelect(false);
    ASSERT_TRUE(rig->InOptions());
    // Open options lift the menu layer from 0.2 to 0.51: 0.31 at 0.062 per second is 5 s once
    // more.
    EXPECT_NEAR(StepsToReach(rig, [&] { return rig->MusicMenu(); }, 0.51f), 300, 2) << "0.062 per second";
    rig->InputCancel();  // the stand-in options screen closes on back
    EXPECT_FALSE(rig->InOptions());
    EXPECT_GT(StepsToReach(rig, [&] { return rig->MusicMenu(); }, 0.2f), 0);
}

// A layer asked back to the value it still has stays there: credits opened and closed within one step leave the
// Credits layer where it rests.
TEST(TitleScreen, AMusicLayerAskedForItsOwnValueStays) {
    TitleRig rig;
    rig->Reset();
    rig->InputUp();
    rig->InputUp();  // Credits
    ASSERT_GT(StepsToReach(rig, [&] { return rig->MusicCredits(); }, 0.5f), 0);
    // Opening sets the target to 1.0 and closing sets it back to 0.5 before any step has moved the
    // layer.
    rig->InputSelect(false);
    rig->InputCancel();
    ASSERT_FALSE(rig->InCredits());
    // A full move of 0.5 takes 300 steps, so 400 leave time for a wrongly started one to show.
    rig.Run(400);
    EXPECT_EQ(rig->MusicCredits(), 0.5f);
}

// The player's device delivers the menu inputs: fresh presses only, and nothing while the window is in the
// background.
TEST(TitleScreen, TheDeviceDrivesTheMenu) {
    TitleRig rig;
    rig.Engage();
    // Steps the title directly because Run always passes an active window. The second step, with
    // the key up, makes the next tap a fresh press.
    auto tap = [&](Keys key, bool active = true) {
        rig.Devices.Keyboard = KeyboardState{key};
        rig->Update(Step, active);
        rig.Wipe.Update(Step);
        rig.Devices.Keyboard = KeyboardState{};
        rig->Update(Step, active);
        rig.Wipe.Update(Step);
    };
    tap(Keys::Down);
    EXPECT_EQ(rig->SelectedMenuItem(), Entry::Settings);
    tap(Keys::Down, false);
    EXPECT_EQ(rig->SelectedMenuItem(), Entry::Settings) << "a key pressed in another window";
    // One move up from Settings gives New Game. A move on each of the ten steps would wrap round
    // the four entries and end on Exit.
    rig.Devices.Keyboard = KeyboardState{Keys::Up};
    rig.Run(10);
    EXPECT_EQ(rig->SelectedMenuItem(), Entry::NewGame) << "a held key moves once";
}
