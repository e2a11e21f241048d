// The hub in the real game, played with keys and the mouse queued in the run's script: a save that has
// reached the hub starts there; the player walks to the keeper and talks to it with the action button (the
// conversation box opens with its text), reads the conversation to its end, walks to the
// terminal, opens it and its first page with the action and confirm keys and backs out of it, walks to the step
// under the exit portal, jumps into the portal (lifted away in its light) and arrives in world 1. A stepped run: needs a display (Xvfb in the test run).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "Rig.h"
#include "RoadDrivers.h"
#include "app/QuillvaneGame.h"
#include "app/SystemHelper.h"
#include "app/TransitionManager.h"
#include "input/InputManager.h"
#include "platform/GlBackend.h"
#include "rooms/Room.h"
#include "state/GameStates.h"
#include "state/UserPreferences.h"
#include "story/DialogManager.h"
#include "tuning/GameRunBinding.h"
#include "tuning/GameSettings.h"
#include "world/LevelPlayer.h"
#include "world/WorldManager.h"

using namespace qv;

namespace {

using test::Changed;
using test::Picture;
using test::EngagingTitle;
using test::Send;

enum class HubPhase { Arriving, ToKeeper, Talking, Reading, ToTerminal, Terminal, ToPortal, Leaving, InWorld1, Done };

constexpr float KeeperLeft = 256, KeeperRight = 286;  // standing here touches the keeper (box x 256 to 288)
constexpr float TerminalLeft = 300, TerminalRight = 320;  // standing here touches the terminal (box x 288 to 336)

class HubGame : public test::WorldRunGame {
public:
    HubGame() : WorldRunGame(150, false) {}
    HubPhase Now = HubPhase::Arriving;
    int PhaseFrames = 0, ShownFrames = 0;
    bool UsedTerminal = false, ClosedTerminal = false, PageShown = false;
    bool StartedInHub = false, TouchedKeeper = false, Talked = false, ConversationEnded = false, Left = false;
    bool ArrivedInWorld1 = false;
    Picture AtKeeper, Talking, TerminalList, TerminalPage, Departing, InWorld1, LastSeen;
    Vector2 DepartedFrom;  // the player's position in the room when the departure was read
    std::string Trail;     // what happened, for the failure message

    // A rectangle of the 480×270 canvas in the window's picture.
    static Rectangle InWindow(Rectangle canvas) {
        const Rectangle v = Viewport;
        return {v.X + canvas.X * v.Width / 480, v.Y + canvas.Y * v.Height / 270, canvas.Width * v.Width / 480,
                canvas.Height * v.Height / 270};
    }

protected:
    void Draw(const GameTime& time) override {
        QuillvaneGame::Draw(time);
        WorldManager& world = WorldManager::Instance();
        // Leaving through the portal: turned to light and lifting off, before the flash.
        if (TransitionManager::Instance().ToNextLevelFrame() == 10 && Departing.Width == 0 && world.Player()) {
            Departing = Window();
            DepartedFrom = world.Player()->Position();
        }
        LevelPlayer* level = ShownLevel();
        if (!level || !world.Room()) return;
        ++ShownFrames;
        ++PhaseFrames;
        const int tileset = GameStates::Instance().Tileset();
        const Vector2 at = level->Position();
        DialogManager& box = DialogManager::Instance();
        switch (Now) {
            case HubPhase::Arriving:
                if (!InPlay(PhaseFrames)) return;
                if (ShownFrames < 60 || !level->IsOnGround()) return;
                StartedInHub = tileset == WorldManager::HubTileset && world.Room()->Id() == 0;
                if (!StartedInHub) {
                    Trail += "not in the hub's main room; ";
                    Exit();
                    return;
                }
                Next(HubPhase::ToKeeper);
                return;
            case HubPhase::ToKeeper:
                if (Walk(at.X, KeeperLeft, KeeperRight, *level)) return;
                if (!level->Model().IsTouchingHubNPC()) {
                    if (PhaseFrames > 900) Fail("never touched the keeper");
                    return;
                }
                TouchedKeeper = true;
                AtKeeper = Window();
                Send("xdotool mousedown 1; sleep 0.2; xdotool mouseup 1");
                Next(HubPhase::Talking);
                return;
            case HubPhase::Talking:
                if (box.IsHidden() && !level->Model().IsTouchingHubNPC()) {
                    Next(HubPhase::ToKeeper);  // a late step took the player past the keeper
                    return;
                }
                if (box.IsHidden()) {
                    if (PhaseFrames % 90 == 0) Send("xdotool mousedown 1; sleep 0.2; xdotool mouseup 1");
                    if (PhaseFrames > 600) Fail("the keeper never talked");
                    return;
                }
                // The box opens and types its first line: wait until the typing is over.
                if (box.IsTyping() && PhaseFrames < 400) return;
                Talked = true;
                Talking = Window();
                Next(HubPhase::Reading);
                return;
            case HubPhase::Reading:
                if (!box.IsHidden()) {
                    if (PhaseFrames % 40 == 0) Send("xdotool mousedown 1; sleep 0.2; xdotool mouseup 1");
                    if (PhaseFrames > 3000) Fail("the conversation never ended");
                    return;
                }
                ConversationEnded = true;
                Next(HubPhase::ToTerminal);
                return;
            case HubPhase::ToTerminal:
                if (Walk(at.X, TerminalLeft, TerminalRight, *level)) return;
                if (world.IsShowingUI()) {
                    UsedTerminal = true;
                    Next(HubPhase::Terminal);
                    return;
                }
                if (!level->Model().IsTouchingLogComputer()) {
                    if (PhaseFrames > 900) Fail("never touched the terminal");
                    return;
                }
                if (PhaseFrames % 90 == 0) Send("xdotool mousedown 1; sleep 0.2; xdotool mouseup 1");
                return;
            case HubPhase::Terminal:
                // The option list, then the first page opened with the confirm key, then back out twice.
                if (!world.IsShowingUI()) {
                    ClosedTerminal = true;
                    Next(HubPhase::ToPortal);
                    return;
                }
                // A key sent while the machine is loaded can be lost: confirm again until the page shows.
                if (PhaseFrames == 60) {
                    TerminalList = Window();
                    Send("xdotool key Return");
                } else if (PhaseFrames > 60 && !PageShown && PhaseFrames % 60 == 0) {
                    TerminalPage = Window();
                    PageShown = Changed(TerminalList, TerminalPage) > 2000;
                    if (!PageShown && PhaseFrames < 600) Send("xdotool key Return");
                } else if ((PageShown || PhaseFrames > 600) && PhaseFrames % 60 == 30) {
                    Send("xdotool key Escape");
                }
                if (PhaseFrames > 1200) Fail("the terminal never closed");
                return;
            case HubPhase::ToPortal:
                // The wipe hides the scene while the level is left: the next level may be the first thing seen.
                if (world.ShouldGoToNextLevel() || tileset != WorldManager::HubTileset) {
                    Left = true;
                    Next(HubPhase::Leaving);
                    return;
                }
                if (PhaseFrames % 120 == 0)
                    Trail += "(" + std::to_string(int(at.X)) + "," + std::to_string(int(at.Y)) +
                             (level->IsOnGround() ? " ground) " : ") ");
                if (PhaseFrames > 1800) {
                    Fail("never reached the portal");
                    return;
                }
                if (!box.IsHidden()) {
                    // A click sent while the last line closed spoke to the keeper again: read that one too.
                    if (PhaseFrames % 40 == 0) Send("xdotool mousedown 1; sleep 0.2; xdotool mouseup 1");
                    return;
                }
                if (Walk(at.X, test::HubPortalLeft, test::HubPortalRight, *level)) return;
                // Under the portal: jump onto its step, and from the step into the portal.
                if (level->IsOnGround() && ShownFrames - _walker.LastTap > 45) {
                    _walker.LastTap = ShownFrames;
                    Send("xdotool keydown space; sleep 0.4; xdotool keyup space");
                }
                return;
            case HubPhase::Leaving:
                if (tileset != 0) {
                    if (PhaseFrames > 1200) Fail("never arrived in world 1");
                    return;
                }
                Next(HubPhase::InWorld1);
                return;
            case HubPhase::InWorld1:
                if (PhaseFrames < 60) return;  // the arrival has played out
                ArrivedInWorld1 = world.Room()->Type() == RoomType::Spawn;
                InWorld1 = Window();
                Now = HubPhase::Done;
                Exit();
                return;
            case HubPhase::Done: return;
        }
    }

private:
    void Next(HubPhase phase) {
        Trail += "phase " + std::to_string(int(phase)) + " after " + std::to_string(PhaseFrames) + " frames; ";
        Now = phase;
        PhaseFrames = 0;
    }
    void Fail(const std::string& why) {
        Trail += why + "; ";
        if (auto* level = dynamic_cast<LevelPlayer*>(WorldManager::Instance().Player()))
            Trail += "the player at (" + std::to_string(level->Position().X) + ", " +
                     std::to_string(level->Position().Y) + "); ";
        LastSeen = Window();
        Exit();
    }
    bool Walk(float x, float left, float right, const LevelPlayer& level) {
        return _walker.Walk(ShownFrames, x, left, right, level);
    }
    Picture Window() { return test::ReadWindow(*Device()); }
    test::FloorWalker _walker;
};

}  // namespace

TEST(HubRun, TheKeeperTalksAndThePortalLeadsToWorldOne) {
    // A save that has been through the tutorial and reached the hub, with no run under way: New Game is the hub.
    test::PrepareNewRun();
    GameStates::Instance().SetHasReachedTheHub();
    GameStates::Instance().SetHasInstalledComputer();  // the terminal stands in the hub

    EngagingTitle title;
    HubGame game;
    test::PlayNewRun(game, {.Title = &title});
    test::SavePicture("QV_HUB_SCREENSHOT", game.AtKeeper, ".keeper");
    test::SavePicture("QV_HUB_SCREENSHOT", game.Talking, ".talking");
    test::SavePicture("QV_HUB_SCREENSHOT", game.TerminalList, ".terminal");
    test::SavePicture("QV_HUB_SCREENSHOT", game.TerminalPage, ".terminal-page");
    test::SavePicture("QV_HUB_SCREENSHOT", game.Departing, ".departing");
    test::SavePicture("QV_HUB_SCREENSHOT", game.InWorld1, ".world1");
    test::SavePicture("QV_HUB_SCREENSHOT", game.LastSeen, ".failed");

    ASSERT_TRUE(game.StartedInHub) << game.Trail;
    ASSERT_TRUE(game.TouchedKeeper) << game.Trail;
    ASSERT_TRUE(game.Talked) << game.Trail;
    // The conversation box with its portrait and text covers a good part of the screen's top.
    EXPECT_GT(Changed(game.AtKeeper, game.Talking), 5000) << "no conversation box on the screen";
    // The keeper's face beside its words: the green of its hat on the portrait's plate.
    const Rectangle portrait = HubGame::InWindow({DialogManager::BoxX + 23, DialogManager::BoxY + 11, 48, 42});
    EXPECT_GT(test::Count(game.Talking, portrait, Color(90, 138, 90)), 200) << "no keeper in the conversation box";
    EXPECT_TRUE(game.ConversationEnded) << game.Trail;
    ASSERT_TRUE(game.UsedTerminal) << game.Trail;
    // The terminal's panel covers the room; its first page is another picture than the option list.
    EXPECT_GT(Changed(game.Talking, game.TerminalList), 20000) << "no terminal panel on the screen";
    EXPECT_GT(Changed(game.TerminalList, game.TerminalPage), 2000) << "the confirm key opened no page";
    EXPECT_TRUE(game.ClosedTerminal) << game.Trail;
    EXPECT_TRUE(game.Left) << game.Trail;
    // The player lifted into the portal's light where it stood (the room lies 72, 15 into the canvas): the
    // lit figure's cyan edge round it.
    ASSERT_NE(game.Departing.Width, 0) << "the departure was never seen";
    const Rectangle lifted = HubGame::InWindow(
        {int(game.DepartedFrom.X) + 72 - 20, int(game.DepartedFrom.Y) + 15 - 24, 40, 40});
    EXPECT_GT(test::Count(game.Departing, lifted, Color(80, 232, 255)), 100) << "no light round the departing player";
    EXPECT_TRUE(game.ArrivedInWorld1) << game.Trail;
    EXPECT_EQ(GameStates::Instance().Tileset(), 0);
    EXPECT_GT(Changed(game.Talking, game.InWorld1), 20000) << "world 1 does not look like the hub";
}
