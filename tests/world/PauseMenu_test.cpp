// The pause menu's navigation where entries are hidden (hub, before the hub), its confirmation and what each
// choice does to the paused level.
#include <gtest/gtest.h>

#include "screens/ISlideshow.h"
#include "world/PauseMenu.h"
#include "world/WorldStepRig.h"

namespace qv::test {
namespace {

class RecordingOptions final : public ITitleOptions {
public:
    void Reset() override { ++Resets; }
    bool InputSelect(bool) override { return CloseOnSelect; }
    bool InputCancel() override { return true; }
    void InputOption() override {}
    void InputUp() override { ++Ups; }
    void InputDown() override {}
    void InputLeft() override {}
    void InputRight() override {}
    void InputTabLeft() override {}
    void InputTabRight() override {}
    int Resets = 0, Ups = 0;
    bool CloseOnSelect = false;
};

enum class Where { BeforeHub, Hub, WorldAfterHub };

struct MenuRig : StepRig {
    RecordingOptions Options;
    qv::PauseMenu Menu{[this] { return World.get(); }, Options};

    explicit MenuRig(Where where) {
        if (where != Where::BeforeHub) {
            States.SetHasReachedTheHub();
            States.ToNextLevel(true);
            if (where == Where::WorldAfterHub) States.ToNextLevel(false);
        }
        Level();
        Probe.Paused() = true;
    }
    PauseOption Selected() { return Probe.SelectedPauseOption(); }
    bool Confirming() { return Probe.Confirming(); }
    bool ConfirmYes() { return Probe.ConfirmationSelection(); }
    bool InOptions() { return Probe.InOptions(); }
    void Select(PauseOption option) {
        for (int i = 0; i < 8 && Selected() != option; ++i) Menu.InputPauseDown();
        ASSERT_EQ(Selected(), option);
    }
};

TEST(PauseMenu, MovesSkipTheEntriesHiddenWhereThePlayerIs) {
    struct Case {
        const char* Name;
        Where At;
        std::vector<PauseOption> Down;  // the selection after each Down from Resume
        std::vector<PauseOption> Up;    // the selection after each Up from Resume
    };
    using P = PauseOption;
    const Case cases[] = {
        {"hub", Where::Hub, {P::Settings, P::Exit, P::Resume}, {P::Exit, P::Settings, P::Resume}},
        {"before the hub", Where::BeforeHub, {P::Settings, P::Restart, P::Exit, P::Resume},
         {P::Exit, P::Restart, P::Settings, P::Resume}},
        {"world after the hub", Where::WorldAfterHub, {P::Settings, P::Restart, P::ReturnToHub, P::Exit, P::Resume},
         {P::Exit, P::ReturnToHub, P::Restart, P::Settings, P::Resume}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        MenuRig down(c.At);
        for (PauseOption expected : c.Down) {
            down.Menu.InputPauseDown();
            EXPECT_EQ(down.Selected(), expected);
        }
        MenuRig up(c.At);
        for (PauseOption expected : c.Up) {
            up.Menu.InputPauseUp();
            EXPECT_EQ(up.Selected(), expected);
        }
    }
}

TEST(PauseMenu, ResumeAndCancelUnpauseAndLatchTheirButton) {
    MenuRig rig(Where::WorldAfterHub);
    rig.Menu.InputPauseSelect(false);
    EXPECT_FALSE(rig.Probe.Paused());
    EXPECT_TRUE(rig.Probe.MustReleaseSelect());
    EXPECT_NE(rig.Calls.Find("Player.ResumeSounds"), nullptr);
    EXPECT_NE(rig.Calls.Find("Sound.Play(" + std::to_string(int(SoundEvent::UIUnpause)) + ")"), nullptr);

    MenuRig cancel(Where::WorldAfterHub);
    cancel.Menu.InputPauseCancel(false);
    EXPECT_FALSE(cancel.Probe.Paused());
    EXPECT_TRUE(cancel.Probe.MustReleaseBack());
}

TEST(PauseMenu, SettingsOpensTheOptionsWhichForwardTheirInputsUntilTheyClose) {
    MenuRig rig(Where::Hub);
    rig.Select(PauseOption::Settings);
    rig.Menu.InputPauseSelect(false);
    EXPECT_TRUE(rig.InOptions());
    EXPECT_EQ(rig.Options.Resets, 1);
    rig.Menu.InputPauseUp();
    EXPECT_EQ(rig.Options.Ups, 1);
    EXPECT_EQ(rig.Selected(), PauseOption::Settings);
    rig.Menu.InputPauseSelect(false);
    EXPECT_TRUE(rig.InOptions());  // the options did not ask to close
    rig.Menu.InputPauseCancel(false);
    EXPECT_FALSE(rig.InOptions());
    EXPECT_TRUE(rig.Probe.Paused());
}

TEST(PauseMenu, TheConfirmationStartsOnNoAndNoOrCancelReturnToTheSameEntry) {
    MenuRig rig(Where::WorldAfterHub);
    rig.Select(PauseOption::ReturnToHub);
    for (int round = 0; round < 2; ++round) {
        rig.Menu.InputPauseSelect(false);
        ASSERT_TRUE(rig.Confirming());
        EXPECT_FALSE(rig.ConfirmYes());
        rig.Menu.InputPauseUp();  // ignored while confirming
        EXPECT_EQ(rig.Selected(), PauseOption::ReturnToHub);
        rig.Menu.InputPauseLeft();
        EXPECT_TRUE(rig.ConfirmYes());
        rig.Menu.InputPauseRight();
        if (round == 0) rig.Menu.InputPauseSelect(false);  // No
        else rig.Menu.InputPauseCancel(false);
        EXPECT_FALSE(rig.Confirming());
        EXPECT_EQ(rig.Selected(), PauseOption::ReturnToHub);
        EXPECT_TRUE(rig.Probe.Paused());
        EXPECT_EQ(rig.World->ExitDestination(), PauseOption::Resume);
    }
}

TEST(PauseMenu, YesEndsTheLevelWithTheChosenDestination) {
    for (PauseOption option : {PauseOption::Restart, PauseOption::ReturnToHub, PauseOption::Exit}) {
        SCOPED_TRACE(int(option));
        MenuRig rig(Where::WorldAfterHub);
        rig.States.SetPlayerHP(5);
        rig.Select(option);
        rig.Menu.InputPauseSelect(false);
        rig.Menu.InputPauseLeft();
        rig.Menu.InputPauseSelect(false);
        EXPECT_FALSE(rig.Probe.Paused());
        EXPECT_TRUE(rig.Probe.MustReleaseSelect());
        EXPECT_EQ(rig.World->ExitDestination(), option);
    }
}

}  // namespace
}  // namespace qv::test
