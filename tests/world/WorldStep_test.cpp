// The world manager's gameplay step: which stages run in which order in each situation, which clock each
// consumer gets, the input latches and automatic pauses, the room exits and the room swap. The step runs
// over the real hit-stop, shaker, screen wipe, game state, preferences and rooms; the objects not built yet
// (player, enemies, pools, interface, panels...) are recording doubles that write one line per call.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "app/QuillvaneGame.h"
#include "input/FakeInput.h"
#include "input/MouseKeyboardInputHandler.h"
#include "tuning/GameSettings.h"
#include "world/WorldStepRig.h"

namespace qv {

using namespace test;

namespace {

// The stages of one step in a world room still to clear, nothing open, a device present.
const std::vector<std::string> NormalStep = {
    "Device.HandleIngameInputs",
    "Music.UpdateMusicTransition",
    "Map.CloseMapBySelect",
    "Map.UpdateMapButton",
    "Interactions.UpdateRoomInteractions",
    "Map.UpdateMapCursor",
    "Player.Update",
    "ActiveEnemyPool.Update",
    "ComboManager.Update",
    "UIManager.UpdateIngameUI",
    "PlayerPool.Update",
    "EnemiesPool.Update",
    "HairPool.Update",
    "CommonPool.Update",
    "EnvironmentPool.Update",
    "WeaponPool.Update",
    "MoneyPool.Update",
    "EnemiesPool.CheckHit",
    "Room.Update",
    "PlayerDistanceManager.Update",
    "DialogManager.Update",
    "RoomTransitionManager.Update",
};

// Each removal takes out only the first match and reports a test failure when the name is absent,
// so a misspelt or renamed stage cannot silently leave an expectation unchanged. The list is taken
// by value, which keeps NormalStep intact and lets calls to Without and With be nested.
std::vector<std::string> Without(std::vector<std::string> names, std::initializer_list<const char*> removed) {
    for (const char* r : removed) {
        auto at = std::find(names.begin(), names.end(), r);
        if (at == names.end()) ADD_FAILURE() << r << " is not a stage";
        else names.erase(at);
    }
    return names;
}

// Inserts the block right after the first occurrence of the given name, or at the very front when
// the name is null. A name that is given has to be in the list already, so when calls are chained,
// a stage used as an anchor must be added before it is referred to.
std::vector<std::string> With(std::vector<std::string> names, const char* after, std::vector<std::string> added) {
    auto at = after ? std::find(names.begin(), names.end(), after) + 1 : names.begin();
    names.insert(at, added.begin(), added.end());
    return names;
}

}  // namespace

// --- Situations: which stages run, in which order ------------------------------------------------------------

TEST(WorldStep, EachSituationRunsItsStagesInOrder) {
    // The recorder writes a sound as its enum value in parentheses. Building the text from the
    // enum keeps the expectation right if the events are renumbered.
    const std::string pause = "Sound.Play(" + std::to_string(int(SoundEvent::UIPause)) + ")";
    // Setup runs after the level is built and the device attached, so a case can override either.
    // Expected is the complete list of one step, not a subset.
    struct Case {
        const char* Name;
        std::function<void(StepRig&)> Setup;
        std::vector<std::string> Expected;
    };
    // Expectations are written as differences from NormalStep, so a stage added to the step is
    // entered once there and reaches the cases derived from it. The cases that stop early spell
    // out their short lists.
    const Case cases[] = {
        {"normal", [](StepRig&) {}, NormalStep},
        {"not initialised", [](StepRig& r) { r.Probe.Initialised() = false; }, {}},
        {"paused: the pause menu's input only", [](StepRig& r) { r.Probe.Paused() = true; },
         {"Device.HandlePauseInputs"}},
        {"pause pressed: pauses and stops at once",
         [](StepRig& r) { r.Pad.Held.Pause = true; },
         {"Device.HandleIngameInputs", pause, "Player.PauseSounds"}},
        {"hit-stop: the enemies are not updated",
         [](StepRig& r) { r.HitStop.Freeze(FreezerParam::Long, FreezerParam::Long, true); },
         Without(NormalStep, {"ActiveEnemyPool.Update"})},
        {"room transition: the player stands still, the enemies get no time",
         [](StepRig& r) { r.Probe.Transition() = GameplayTransitionState::ToNextRoom; },
         Without(NormalStep, {"Player.Update"})},
        {"teleport running", [](StepRig& r) { r.Transition.Teleport = true; }, Without(NormalStep, {"Player.Update"})},
        {"special attack: bullets and the room are held",
         [](StepRig& r) { r.Player->SpecialAttacking = true; },
         Without(NormalStep, {"PlayerPool.Update", "EnemiesPool.Update", "Room.Update"})},
        {"screen wipe: bullets, the room and the enemies are held",
         [](StepRig& r) { r.Wipe.SetState(TransitionState::Occluding); },
         Without(NormalStep, {"ActiveEnemyPool.Update", "PlayerPool.Update", "EnemiesPool.Update", "Room.Update"})},
        {"run over: the player is not updated", [](StepRig& r) { r.States.SetPlayerHP(0); },
         Without(NormalStep, {"Player.Update"})},
        {"level being left", [](StepRig& r) { r.Probe.ToNextLevel() = true; }, Without(NormalStep, {"Player.Update"})},
        {"invulnerable player: no enemy bullet hits", [](StepRig& r) { r.Player->Invulnerable = true; },
         Without(NormalStep, {"EnemiesPool.CheckHit"})},
        {"message panel open",
         [](StepRig& r) { r.Probe.ShowingMessage() = true; },
         With(With(NormalStep, "Music.UpdateMusicTransition", {"Interactions.UpdateMessageInput"}),
              "UIManager.UpdateIngameUI", {"UIManager.UpdateMessageUI"})},
        {"map closed by select: no room interactions", [](StepRig& r) { r.Map.ClosesBySelect = true; },
         Without(NormalStep, {"Map.UpdateMapButton", "Interactions.UpdateRoomInteractions"})},
        {"a doorway crossed",
         [](StepRig& r) { r.Rooms.Exits = {DoorType::East}; },
         With(NormalStep, "DialogManager.Update", {"Entry.GoToNextRoom(2)"})},
    };
    // A new rig for each case keeps latches, pauses and recorded calls of one situation from
    // leaking into the next.
    for (const Case& c : cases) {
        StepRig rig;
        rig.Level();
        rig.Device = &rig.Pad;
        c.Setup(rig);
        // Comparing whole lists catches a missing, an extra and a moved stage alike. Only names
        // are compared here: in the room transition case the enemy update is still expected, and
        // the zero time it receives is checked in the room change test further down.
        EXPECT_EQ(rig.StepNames(), c.Expected) << c.Name;
    }
}

// Three special worlds, each in its own block with its own rig. The tileset is reached through the
// real game state and then asserted, because each expectation only makes sense for that tileset: 1
// for the hub, 4 for the tutorial, 2 for the snow.
TEST(WorldStep, HubTutorialAndSnowWorldStages) {
    {  // the hub: hub interactions instead of the map and room objects; the roots music fades
        StepRig rig;
        rig.States.ToNextLevel(true);
        ASSERT_EQ(rig.States.Tileset(), 1);
        rig.Level(RoomType::Hub, 0);
        rig.Device = &rig.Pad;
        auto expected = Without(NormalStep, {"Map.UpdateMapButton", "Interactions.UpdateRoomInteractions"});
        // The two insertions have different anchors, so the expected start is device inputs, music
        // transition, music root, map closing, hub interactions, then the map cursor.
        expected = With(expected, "Music.UpdateMusicTransition", {"Sound.SetMusicRoot"});
        expected = With(expected, "Map.CloseMapBySelect", {"Interactions.UpdateHubInteractions"});
        EXPECT_EQ(rig.StepNames(), expected);
    }
    {  // the tutorial: its script runs on the frozen clock; a closed exit keeps the player in
        StepRig rig;
        rig.States.SetNewGame(false);
        ASSERT_EQ(rig.States.Tileset(), 4);
        rig.Level();
        rig.Device = &rig.Pad;
        // With the script refusing the exit, crossing the east door must record
        // Player.AvoidOutOfBound and no Entry.GoToNextRoom. Since the whole list is compared, the
        // absence of the room change is checked too.
        rig.Script.Gates = false;
        rig.Rooms.Exits = {DoorType::East};
        auto expected = With(NormalStep, "Device.HandleIngameInputs", {"TutorialManager.Update"});
        expected = With(expected, "DialogManager.Update", {"Player.AvoidOutOfBound"});
        EXPECT_EQ(rig.StepNames(), expected);
    }
    {  // world 2: 0.08 s of snow per flake, into the environment pool before the pools are stepped
        StepRig rig;
        rig.States.ToNextLevel(false);
        ASSERT_EQ(rig.States.Tileset(), 2);
        rig.Level();
        rig.Run(4);  // 4/60 s: not yet 0.08 s
        EXPECT_EQ(rig.Calls.Find("EnvironmentPool.Add(49)"), nullptr);
        // Dropping the first four steps leaves one step in the record, so the positions compared
        // below belong to the same step.
        rig.Calls.Calls.clear();
        rig.Run(1);  // 5/60 s
        auto names = rig.Calls.Names();
        auto flake = std::find(names.begin(), names.end(), "EnvironmentPool.Add(49)");
        ASSERT_NE(flake, names.end());
        // HairPool.Update comes before EnvironmentPool.Update in the step, so a flake recorded
        // ahead of it is also ahead of its own pool's update and is stepped in the frame it was
        // added.
        EXPECT_LT(flake - names.begin(), std::find(names.begin(), names.end(), "HairPool.Update") - names.begin());
    }
}

// The swap is triggered by hand: a transition to the next room is under way and the wipe reports
// that it hides the scene. One step must then clean up the old room, enter the new one and arm the
// activation delay.
TEST(WorldStep, TheRoomSwapWhenTheWipeHidesTheScene) {
    // These calls open every swap, whatever the way in. The pending money is cashed before
    // MoneyManager.Clean, an order the comparison enforces.
    const std::vector<std::string> cleanUp = {"ActiveEnemyPool.CashPendingMoney", "Music.StopSounds",
                                              "ParticleManager.Clean", "BulletManager.Clean", "MoneyManager.Clean"};
    auto then = [&](std::vector<std::string> rest) {
        std::vector<std::string> all = cleanUp;
        all.insert(all.end(), rest.begin(), rest.end());
        return all;
    };
    struct Case {
        const char* Name;
        // CashedIn false means money is still owed, and the swap must then apply the pending combo
        // before the new room is initialised. NextCleared selects the short delay, 0.1 s instead
        // of 0.5 s.
        bool Teleport, NextCleared, CashedIn;
        std::vector<std::string> Swap;
        float Delay;
    };
    const Case cases[] = {
        {"through the east door into a room to clear", false, false, true,
         then({"Entry.InitRoom(1)", "Player.InitRoom", "RoomTransitionManager.Appear(2)", "Map.HideMap"}), 0.5f},
        {"into a cleared room, money still pending", false, true, false,
         then({"UIManager.ApplyPendingCombo", "Entry.InitRoom(1)", "Player.InitRoom",
               "RoomTransitionManager.Appear(2)"}),
         0.1f},
        {"by teleport, the map open", true, true, true,
         then({"Entry.InitRoom(1)", "Player.InitRoom", "RoomTransitionManager.Appear(0)",
               "UIManager.SetMapSelection"}),
         0.1f},
    };
    for (const Case& c : cases) {
        StepRig rig;
        rig.Level();
        rig.Probe.Transition() = GameplayTransitionState::ToNextRoom;
        rig.Probe.LastExit() = DoorType::East;
        // Only the column of the destination is set; the row stays as the level left it, and the
        // room expected below is the one at (2, 1).
        rig.Probe.NextX() = 2;
        rig.Probe.FromTeleportation() = c.Teleport;
        // The map is open only in the teleport case, where the swap refreshes its selection.
        // Arriving in a room still to clear hides the map, while the cleared room entered by its
        // door does neither.
        rig.Probe.ShowingMap() = c.Teleport;
        rig.Probe.HasCashedIn() = c.CashedIn;
        rig.Transition.Hiding = true;
        if (c.NextCleared) rig.Rooms.Cleared[rig.Probe.RoomAt(2, 1)] = true;
        rig.Run();
        // The swap closes the step, after the wipe's own update.
        const auto names = rig.Calls.Names();
        // Everything recorded after the wipe's update is taken as the swap, so a swap call made
        // earlier in the step would be missing from the compared list and fail the case.
        auto from = std::find(names.begin(), names.end(), "RoomTransitionManager.Update");
        ASSERT_NE(from, names.end()) << c.Name;
        EXPECT_EQ(std::vector<std::string>(from + 1, names.end()), c.Swap) << c.Name;
        EXPECT_EQ(rig.World->Room(), rig.Probe.RoomAt(2, 1)) << c.Name;
        EXPECT_EQ(rig.Probe.Transition(), GameplayTransitionState::FromPreviousRoom) << c.Name;
        EXPECT_FLOAT_EQ(rig.Probe.ActivationDelay(), c.Delay) << c.Name;
        EXPECT_EQ(rig.World->LastPlayerPosition(), Vector2(40, 50)) << c.Name;  // where the entrance put it
    }
}

// --- Clocks ------------------------------------------------------------------------------------------------

TEST(WorldStep, EachConsumerGetsItsClock) {
    // Scaled time follows the game speed only. Frozen time is the scaled time with the hit-stop
    // applied on top, so it drops to zero in a stop and to a fifth in the slow motion after it.
    enum Clock { Scaled, Frozen };
    struct Consumer {
        const char* Name;
        // Index into the times recorded for the call. Player, ComboManager and Room receive both
        // clocks, the frozen one first, so swapping the two arguments shows up in the cases where
        // the clocks differ.
        size_t Argument;
        Clock Time;
    };
    const Consumer consumers[] = {
        {"Music.UpdateMusicTransition", 0, Scaled}, {"Player.Update", 0, Frozen},  {"Player.Update", 1, Scaled},
        {"ComboManager.Update", 0, Frozen},         {"ComboManager.Update", 1, Scaled},
        {"UIManager.UpdateIngameUI", 0, Scaled},    {"PlayerPool.Update", 0, Frozen}, {"EnemiesPool.Update", 0, Frozen},
        {"CommonPool.Update", 0, Frozen},           {"MoneyPool.Update", 0, Frozen},  {"Room.Update", 0, Frozen},
        {"Room.Update", 1, Scaled},                 {"DialogManager.Update", 0, Frozen},
        {"RoomTransitionManager.Update", 0, Frozen}, {"ActiveEnemyPool.Update", 0, Frozen},
    };
    struct Case {
        const char* Name;
        int GameSpeed;
        FreezerParam Stop, Slow;
        float ScaledTime, FrozenTime;
    };
    // The first three cases change both clocks together and cannot tell them apart; the last three
    // separate them. At half speed during a stop, for example, the scaled time is 0.5 of a step
    // while the frozen time is 0.
    const Case cases[] = {
        {"normal", 10, FreezerParam::None, FreezerParam::None, Step, Step},
        {"half speed", 5, FreezerParam::None, FreezerParam::None, 0.5f * Step, 0.5f * Step},
        {"fastest", 15, FreezerParam::None, FreezerParam::None, 1.5f * Step, 1.5f * Step},
        {"hit-stop", 10, FreezerParam::Long, FreezerParam::Long, Step, 0},
        {"hit-stop at half speed", 5, FreezerParam::Long, FreezerParam::Long, 0.5f * Step, 0},
        {"slow motion after the stop", 10, FreezerParam::None, FreezerParam::Long, Step, 0.2f * Step},
    };
    for (const Case& c : cases) {
        StepRig rig;
        rig.Level();
        // The setting counts in tenths: 5 gives a factor of 0.5, 10 gives 1 and 15 gives 1.5.
        rig.Preferences.SetGameSpeed(c.GameSpeed);
        if (c.Stop != FreezerParam::None || c.Slow != FreezerParam::None) rig.HitStop.Freeze(c.Stop, c.Slow, true);
        rig.Run();
        for (const Consumer& consumer : consumers) {
            const Call* call = rig.Calls.Find(consumer.Name);
            // A frozen time of zero skips the enemy update altogether, so there is no call whose
            // argument could be read. The other consumers on the frozen clock are still called and
            // receive 0.
            if (c.FrozenTime == 0 && std::string(consumer.Name) == "ActiveEnemyPool.Update") {
                EXPECT_EQ(call, nullptr) << c.Name << ": the enemies are not updated during a stop";
                continue;
            }
            ASSERT_NE(call, nullptr) << c.Name << ": " << consumer.Name;
            // Guards the index on the next lines. A failed ASSERT leaves the whole test, so the
            // remaining cases are then not reported.
            ASSERT_GT(call->Times.size(), consumer.Argument);
            const float expected = consumer.Time == Scaled ? c.ScaledTime : c.FrozenTime;
            EXPECT_FLOAT_EQ(call->Times[consumer.Argument], expected) << c.Name << ": " << consumer.Name;
        }
    }
}

TEST(WorldStep, ThePauseMenuAnimatesOnTheRawStepAndPlayTimeCountsThePause) {
    StepRig rig;
    rig.Level();
    rig.Preferences.SetGameSpeed(5);  // would halve the animation if it ran on the scaled clock
    rig.Device = &rig.Pad;
    rig.Pad.Held.Pause = true;
    rig.Run();  // pauses: frame 1
    ASSERT_TRUE(rig.World->IsPaused());
    EXPECT_EQ(rig.Probe.PauseFrame(), 1);
    rig.Run(3);  // 3/60 s of raw time: one frame of 0.05 s
    EXPECT_EQ(rig.Probe.PauseFrame(), 2);
    rig.Run(6);  // then frame 3, then rest
    EXPECT_EQ(rig.Probe.PauseFrame(), 0);

    // Two seconds paused at half speed: one second of play time with pauses, none of plain play time.
    const float before = rig.States.CurrentTilesetTime();
    // From here the record holds paused steps only, which is what the three absence checks at the
    // end rely on.
    rig.Calls.Calls.clear();
    rig.Run(120);
    EXPECT_EQ(rig.States.CurrentPausedGameTime().Seconds, 1);
    // An exact comparison is intended: while paused, nothing at all may be added to the plain play
    // time, not even a rounding error.
    EXPECT_EQ(rig.States.CurrentTilesetTime(), before);
    EXPECT_EQ(rig.Calls.Find("Player.Update"), nullptr);
    EXPECT_EQ(rig.Calls.Find("ActiveEnemyPool.Update"), nullptr);
    EXPECT_EQ(rig.Calls.Find("CommonPool.Update"), nullptr);
}

// Hit feedback runs on two clocks. The sprite starts on the scaled clock and holds from frame 2
// while the world is stopped, whereas the music envelope advances through the stop.
TEST(WorldStep, TheHitSpriteHoldsOnlyFromItsThirdFrameAndTheMusicEnvelopeIgnoresTheStop) {
    StepRig rig;
    rig.Level();
    rig.World->Update(0, true);  // settle
    // The stop has to outlast the six steps below, otherwise the sprite would move on from frame 2
    // and the hold would not be tested.
    rig.HitStop.Freeze(FreezerParam::VeryLong, FreezerParam::None, true);
    rig.Calls.Calls.clear();
    rig.Probe.StartHitFeedback();
    rig.Run(6);  // 0.1 s frozen: frames 0 and 1 run on the scaled clock, then the sprite holds at frame 2
    EXPECT_EQ(rig.Probe.HitFrame(), 2);
    const Call* envelope = rig.Calls.Find("Sound.SetMusicGetHit");
    ASSERT_NE(envelope, nullptr);
    // The loop keeps the value of the latest call, which is the envelope after the sixth step. The
    // initial -1 differs from the expected 1.
    float last = -1;
    for (const Call& c : rig.Calls.Calls)
        if (c.Name == "Sound.SetMusicGetHit") last = c.Times[0];
    EXPECT_FLOAT_EQ(last, 1.0f);  // 0.1 s of attack done while the world was stopped
    EXPECT_NE(rig.Calls.Find("UIManager.UpdateIngameUI"), nullptr);
}

// --- Input ---------------------------------------------------------------------------------------------------

// The latches over the real mouse-and-keyboard device: a press a panel consumed stays out of gameplay, by
// the action on the same physical button, until the button is let go.
TEST(WorldStep, LatchedButtonsStayOutOfGameplayUntilReleased) {
    // The viewport is a static shared by every test in the process, so it is saved here and put
    // back at the end. The test uses only EXPECT checks, which do not return early, so the
    // restoring line is reached even when a case fails.
    const Rectangle savedViewport = QuillvaneGame::Viewport;
    QuillvaneGame::Viewport = {0, 0, 1920, 1080};
    struct Case {
        const char* Name;
        // The accessor returns a reference, so the same member pointer serves to set the latch and
        // to read it back.
        bool& (WorldManagerProbe::*Latch)();
        std::function<void(testing::FakeInputDevices&, bool)> Hold;
        // The gameplay action bound to the same physical button as the panel's action. It is read
        // from the inputs the player double last received.
        bool PlayerInputs::*Action;
    };
    const Case cases[] = {
        {"select: the left button is also slash", &WorldManagerProbe::MustReleaseSelect,
         [](testing::FakeInputDevices& d, bool down) { d.Mouse.LeftButton = down ? testing::Down : testing::Up; },
         &PlayerInputs::Slash},
        {"back: the right button is also fire", &WorldManagerProbe::MustReleaseBack,
         [](testing::FakeInputDevices& d, bool down) { d.Mouse.RightButton = down ? testing::Down : testing::Up; },
         &PlayerInputs::Fire},
        {"option: space is also jump", &WorldManagerProbe::MustReleaseOption,
         [](testing::FakeInputDevices& d, bool down) {
             d.Keyboard = down ? KeyboardState({Keys::Space}) : KeyboardState();
         },
         &PlayerInputs::Jump},
    };
    for (const Case& c : cases) {
        StepRig rig;
        rig.Level();
        testing::InputRig input;
        MouseKeyboardInputHandler device(input.Services());
        device.UpdateMapping();
        rig.Device = &device;

        (rig.Probe.*c.Latch)() = true;  // a panel consumed the press
        c.Hold(input.Devices, true);
        rig.Run();
        EXPECT_FALSE(rig.Player->Last.*c.Action) << c.Name << ": held after the panel took it";
        EXPECT_TRUE((rig.Probe.*c.Latch)()) << c.Name;

        c.Hold(input.Devices, false);
        rig.Run();
        EXPECT_FALSE((rig.Probe.*c.Latch)()) << c.Name << ": released";

        c.Hold(input.Devices, true);
        rig.Run();
        EXPECT_TRUE(rig.Player->Last.*c.Action) << c.Name << ": a new press plays";
    }
    QuillvaneGame::Viewport = savedViewport;
}

TEST(WorldStep, DirectionsThatAreNotFiniteAreRefused) {
    StepRig rig;
    rig.Level();
    // A valid direction goes in first, so the check can tell a refused value, which leaves (1, 0)
    // in place, from one that resets the vector to zero.
    rig.World->MoveDirection({1, 0});
    rig.World->MoveDirection({std::numeric_limits<float>::quiet_NaN(), 0});
    rig.World->AimingDirection({0, std::numeric_limits<float>::infinity()});
    EXPECT_EQ(rig.World->Inputs().MoveDirection, Vector2(1, 0));
    EXPECT_EQ(rig.World->Inputs().AimingDirection, Vector2(0, 0));

    // From the device: the step's cleared (zero) vector stays.
    rig.Device = &rig.Pad;
    rig.Pad.Held.MoveDirection = {std::numeric_limits<float>::infinity(), 1};
    // A finite vector read in the same step as the infinite one must still arrive, since the
    // refusal applies to each vector separately.
    rig.Pad.Held.MoveAimDirection = {0.5f, 0.5f};
    rig.Run();
    EXPECT_EQ(rig.Player->Last.Move, Vector2(0, 0));
    EXPECT_EQ(rig.Player->Last.MoveAim, Vector2(0.5f, 0.5f));
}

TEST(WorldStep, WithoutADeviceTheInputsStayAndNothingPausesByItself) {
    StepRig rig;
    rig.Level();
    rig.World->Jump(true);
    rig.World->MoveDirection({-1, 0});
    // Jump and the direction are set once and still reach the player after three steps, so without
    // a device the step neither clears the inputs nor reacts to the lost focus.
    rig.Run(3, false);  // the window has no focus
    EXPECT_FALSE(rig.World->IsPaused());
    EXPECT_TRUE(rig.Player->Last.Jump);
    EXPECT_EQ(rig.Player->Last.Move, Vector2(-1, 0));
}

TEST(WorldStep, AutomaticPauses) {
    struct Case {
        const char* Name;
        InputHandlerTypes Priority;
        // Active and Connected describe the second step only; the first always runs focused and
        // connected. RunOver suppresses both kinds of pause.
        bool Active, Connected, RunOver;
        bool Pauses;
    };
    const Case cases[] = {
        {"focus lost, mouse and keyboard", InputHandlerTypes::MouseKeyboard, false, true, false, true},
        {"focus lost, gamepad", InputHandlerTypes::GamePad, false, true, false, false},
        {"focus lost, run over", InputHandlerTypes::MouseKeyboard, false, true, true, false},
        {"gamepad unplugged", InputHandlerTypes::GamePad, true, false, false, true},
        {"gamepad unplugged, run over", InputHandlerTypes::GamePad, true, false, true, false},
    };
    for (const Case& c : cases) {
        StepRig rig;
        rig.Level();
        rig.Device = &rig.Pad;
        rig.Pad.Priority = c.Priority;
        // This step lets the world see a connected pad, so that the following step is the moment
        // of unplugging rather than a pad that was never there.
        rig.Run();  // connected and focused
        if (c.RunOver) rig.States.SetPlayerHP(0);
        rig.Pad.GamepadConnected = c.Connected;
        rig.Run(1, c.Active);
        EXPECT_EQ(rig.World->IsPaused(), c.Pauses) << c.Name;
        // The check below is about resuming, so cases that never paused have nothing left to test.
        if (!c.Pauses) continue;
        rig.Probe.Paused() = false;  // resumed through the menu; the pad is still out, the window still away
        // This step has the focus again, so what it probes is the pad that is still out: the same
        // disconnection must not pause a second time.
        rig.Run(1, true);
        EXPECT_FALSE(rig.World->IsPaused()) << c.Name << ": pauses once";
    }
}

TEST(WorldStep, BackClosesAnOpenPanelInsteadOfPausing) {
    // The same two inputs are held in both rounds and only the open panel differs. With a panel,
    // back takes the press and no pause follows; without one, the press pauses.
    for (bool panel : {false, true}) {
        StepRig rig;
        rig.Level();
        rig.Device = &rig.Pad;
        rig.Probe.ShowingSkills() = panel;
        rig.Pad.Held.Pause = rig.Pad.Held.Back = true;  // one key that is both
        rig.Run();
        EXPECT_EQ(rig.World->IsPaused(), !panel) << panel;
    }
}

// --- Exits, snapshot, activation and cash-in ---------------------------------------------------------------

TEST(WorldStep, ExitsAreAskedWestNorthEastSouthAndTheLaterSideWins) {
    struct Case {
        std::vector<DoorType> Crossed;
        DoorType Leaves;
        int NextX, NextY;
    };
    // The level starts in room (1, 1), so west leads to x 0, east to x 2 and south to y 2. The
    // last case lists south before west and still leaves by the south, which shows that the asking
    // order decides and not the order in the list.
    const Case cases[] = {
        {{DoorType::West}, DoorType::West, 0, 1},
        {{DoorType::West, DoorType::East}, DoorType::East, 2, 1},
        {{DoorType::North, DoorType::South}, DoorType::South, 1, 2},
        {{DoorType::South, DoorType::West}, DoorType::South, 1, 2},
    };
    for (const Case& c : cases) {
        StepRig rig;
        rig.Level();
        rig.Rooms.Exits = c.Crossed;
        rig.Run();
        const std::string go = "Entry.GoToNextRoom(" + std::to_string(int(c.Leaves)) + ")";
        EXPECT_NE(rig.Calls.Find(go), nullptr) << go;
        EXPECT_EQ(rig.Probe.NextX(), c.NextX);
        EXPECT_EQ(rig.Probe.NextY(), c.NextY);
    }
}

// A snapshot needs both conditions, a cleared room and a world other than the hub or the tutorial.
// The cases break one condition at a time.
TEST(WorldStep, LeavingAClearedWorldRoomSnapshotsTheRun) {
    struct Case {
        const char* Name;
        int Tileset;
        bool Cleared;
        bool Snapshot;
    };
    const Case cases[] = {
        {"cleared world room", 0, true, true},
        {"room still to clear", 0, false, false},
        {"the hub", 1, true, false},
        {"the tutorial", 4, true, false},
    };
    for (const Case& c : cases) {
        StepRig rig;
        if (c.Tileset == 1) rig.States.ToNextLevel(true);
        if (c.Tileset == 4) rig.States.SetNewGame(false);
        ASSERT_EQ(rig.States.Tileset(), c.Tileset);
        rig.Level();
        rig.Rooms.Cleared[rig.Current] = c.Cleared;
        rig.Rooms.Exits = {DoorType::East};
        rig.Run();
        EXPECT_EQ(rig.Snapshots.Taken, c.Snapshot ? 1 : 0) << c.Name;
        // The exit goes through in every case: the snapshot accompanies leaving and is no
        // condition for it.
        EXPECT_NE(rig.Calls.Find("Entry.GoToNextRoom(2)"), nullptr) << c.Name;
    }
}

TEST(WorldStep, AWayOutIntoNoRoomIsIgnored) {
    StepRig rig;
    rig.Level();
    rig.Probe.NextX() = 0;
    rig.Calls.Calls.clear();
    // From the east room (2, 1) eastward there is nothing.
    rig.Probe.SetCurrent(2, 1);
    rig.Rooms.Exits = {DoorType::East};
    rig.Run();
    EXPECT_EQ(rig.Calls.Find("Entry.GoToNextRoom(2)"), nullptr);
    EXPECT_EQ(rig.World->CurrentRoomX(), 2);
}

TEST(WorldStep, DivingInTheHub) {
    // The two hub rooms dive in opposite directions: id 0 leads to row 2 and id 5 to row 0, each
    // with its own exit number.
    for (int id : {0, 5}) {
        StepRig rig;
        rig.States.ToNextLevel(true);
        rig.Level(RoomType::Hub, id);
        rig.Player->Dived = true;
        // Any value other than zero would do; it makes the reset checked below visible.
        rig.Probe.MusicRootTime() = 3;
        rig.Run();
        EXPECT_NE(rig.Calls.Find(id == 0 ? "Entry.GoToNextRoom(8)" : "Entry.GoToNextRoom(4)"), nullptr) << id;
        EXPECT_EQ(rig.Probe.NextY(), id == 0 ? 2 : 0) << id;
        EXPECT_EQ(rig.Probe.MusicRootTime(), 0) << id << ": the roots music fades again";
    }
}

TEST(WorldStep, TheRoomBecomesActiveAfterItsDelay) {
    for (float delay : {0.5f, 0.1f}) {
        for (int tileset : {0, 4}) {
            StepRig rig;
            if (tileset == 4) rig.States.SetNewGame(false);
            rig.Level();
            rig.Probe.Transition() = GameplayTransitionState::FromPreviousRoom;
            rig.Probe.ActivationDelay() = delay;
            int steps = 0;
            // The bound of 100 steps ends the loop if the room never becomes active. The expected
            // counts are far lower, about 30 steps for 0.5 s and 6 for 0.1 s.
            while (rig.Probe.Transition() != GameplayTransitionState::None && steps < 100) {
                // Checked before each step, so it covers the steps already done in the waiting
                // state. The step that activates the room ends the loop and is not covered.
                EXPECT_EQ(rig.Calls.Find("Player.Update"), nullptr) << "the player waits";
                rig.Run();
                ++steps;
            }
            EXPECT_NEAR(float(steps) * Step, delay, 1.01f * Step) << delay;  // float steps may need one more
            // The music starts with the room in an ordinary world but not in the tutorial, tileset
            // 4.
            EXPECT_EQ(rig.Calls.Find("Music.StartMusic") != nullptr, tileset != 4) << delay << " " << tileset;
        }
    }
}

TEST(WorldStep, PendingMoneyIsCashedInOncePerArming) {
    StepRig rig;
    rig.Level();
    // A finished battle arms the cash-in, but the money is held back until no coin is in flight.
    rig.Probe.HasFinishedBattle() = true;
    rig.Money.Coins.InFlight = 3;
    rig.Run(2);
    EXPECT_EQ(rig.Calls.Find("UIManager.ApplyPendingCombo"), nullptr) << "coins still flying";
    rig.Money.Coins.InFlight = 0;
    // Several steps rather than one, because a cash-in that failed to disarm itself would repeat
    // in each of them.
    rig.Run(3);
    int cashIns = 0;
    for (const Call& c : rig.Calls.Calls) cashIns += c.Name == "UIManager.ApplyPendingCombo";
    EXPECT_EQ(cashIns, 1);
    rig.World->ShouldCashIn();  // armed again
    rig.Run();
    cashIns = 0;
    for (const Call& c : rig.Calls.Calls) cashIns += c.Name == "UIManager.ApplyPendingCombo";
    // The record was not cleared in between, so 2 means the first cash-in plus exactly one more
    // after rearming.
    EXPECT_EQ(cashIns, 2);
}

TEST(WorldStep, DroneRemarksWhenTheirDelaysRunOut) {
    StepRig rig;
    rig.Level();
    // Two steps make 0.033 s, past the first delay of 0.02 but short of 0.05; four make 0.067 s,
    // past both. The third delay is zero, which means not running, so its flag must still be false
    // at the end.
    rig.Probe.DroneDelays(0.02f, 0.05f, 0);
    rig.Run(2);
    EXPECT_NE(rig.Calls.Find("DialogManager.TalkToDrone(33)"), nullptr);
    EXPECT_TRUE(rig.States.HasBeatMiniBoss());
    EXPECT_EQ(rig.Calls.Find("DialogManager.TalkToDrone(32)"), nullptr);
    rig.Run(2);
    EXPECT_NE(rig.Calls.Find("DialogManager.TalkToDrone(32)"), nullptr);
    EXPECT_TRUE(rig.States.HasReachedBossDoor());
    EXPECT_FALSE(rig.States.HasClearedALevel());
}

TEST(WorldStep, DuringARoomChangeTheEnemiesGetNoTimeAndTheGreedBlockStopsThemEntirely) {
    for (bool greed : {false, true}) {
        StepRig rig;
        rig.Level();
        rig.Probe.Transition() = GameplayTransitionState::FromPreviousRoom;
        // A delay of one second keeps the room change going through the single step that is
        // examined.
        rig.Probe.ActivationDelay() = 1;
        rig.Probe.GreedBlocking() = greed;
        rig.Run();
        const Call* enemies = rig.Calls.Find("ActiveEnemyPool.Update");
        if (greed) {
            EXPECT_EQ(enemies, nullptr);
        } else {
            ASSERT_NE(enemies, nullptr);
            // The update is still called, but with zero time, unlike the greed block, where no
            // call is made.
            EXPECT_EQ(enemies->Times[0], 0.0f);
        }
    }
}

// The gauge's particle starts when the time left falls to the particle's life; the full gauge is marked once.
TEST(WorldStep, TheSpecialGaugeRechargesByItself) {
    const std::string started = "CommonPool.AddHooked(" + std::to_string(int(ParticleType::FuryCooldown)) + ")";
    const std::string full = "CommonPool.Add(" + std::to_string(int(ParticleType::FuryCooldown2)) + ")";
    const std::string sound = "Sound.Play(" + std::to_string(int(SoundEvent::PlayerFuryRecharged)) + ")";
    struct Case {
        const char* Name;
        // At 100 points in 60 s, 50 leaves 30 s to go. 59.49 s of charge leaves 0.51 s, and one
        // step of 1/60 s brings that to about 0.493 s, crossing the particle's life of 0.5 s. At
        // 99.99 only 0.006 s are left, less than a step, so the gauge fills; the particle does not
        // start there because its threshold was passed earlier.
        float Progress;  // of 100, over 60 s
        bool Started, Full;
    };
    const Case cases[] = {
        {"far from full", 50, false, false},
        {"0.51 s left: the particle starts", 59.49f / 60 * 100, true, false},
        {"one step left: full", 100 - 0.01f, false, true},
        {"already full", 100, false, false},
    };
    for (const Case& c : cases) {
        StepRig rig;
        rig.States.GiveSkill(SkillType::SuperFury);
        rig.Level();
        rig.Catalog.TTL = 0.5f;
        rig.States.SetPlayerSpecialProgress(c.Progress);
        rig.Run();
        EXPECT_EQ(rig.Calls.Find(started) != nullptr, c.Started) << c.Name;
        EXPECT_EQ(rig.Calls.Find(full) != nullptr, c.Full) << c.Name;
        EXPECT_EQ(rig.Calls.Find(sound) != nullptr, c.Full) << c.Name;
    }
}

// A recharge time of zero (tuning, or cooldown bonuses that add up to it) fills the gauge at once instead of
// dividing by zero, and marks it full once.
TEST(WorldStep, ARechargeTimeOfZeroFillsTheGaugeAtOnce) {
    // The tuning value is a static shared with the other tests, so it is restored right after the
    // steps, before anything is checked.
    const float saved = GameSettings::SpecialRechargeTime;
    GameSettings::SpecialRechargeTime = 0;
    StepRig rig;
    rig.States.GiveSkill(SkillType::SuperFury);
    rig.Level();
    rig.States.SetPlayerSpecialProgress(10);
    // The first step fills the gauge; the further ones show that a full gauge is not marked again.
    rig.Run(3);
    GameSettings::SpecialRechargeTime = saved;
    // The comparison is exact, so a NaN or an infinity from a division by zero would fail it.
    EXPECT_EQ(rig.States.PlayerSpecialProgress(), rig.States.PlayerSpecialFull());
    const std::string recharged = "Sound.Play(" + std::to_string(int(SoundEvent::PlayerFuryRecharged)) + ")";
    int marks = 0;
    for (const Call& c : rig.Calls.Calls) marks += c.Name == recharged;
    EXPECT_EQ(marks, 1);
}

TEST(WorldStep, PrepareLoadingClearsTheEnemiesThenTheirSpawners) {
    StepRig rig;
    rig.World->PrepareLoading();
    // No level is built beforehand, so these two calls must be the entire record, in this order.
    const std::vector<std::string> expected = {"ActiveEnemyPool.ClearEnemies", "ActiveEnemyPool.ClearSpawners"};
    EXPECT_EQ(rig.Calls.Names(), expected);
}

}  // namespace qv
