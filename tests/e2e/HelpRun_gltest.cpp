// The help character in the real game, in the way in of the thicket and of the glass hall: a player who has met
// the merchant clears the world before in good time, and the next world's run begins with the help offered (the
// game's own rule sets the flag as the level is left). In the way in the help character stands at its world's
// place; the player walks and jumps to it with keys, stands under it on the floor there (not a pixel over the lip
// of a floor beside it) and presses the action button: the conversation box opens. Where no floor is under the
// character, the player falls past it and never touches it. A stepped run: needs a display (Xvfb).
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "PhasedRun.h"
#include "Rig.h"
#include "RoadDrivers.h"
#include "app/QuillvaneGame.h"
#include "input/InputManager.h"
#include "rooms/FixedPlaces.h"
#include "rooms/Room.h"
#include "state/GameStates.h"
#include "story/DialogManager.h"
#include "world/LevelPlayer.h"
#include "world/WorldManager.h"

namespace qv {

namespace {

using test::Picture;
using test::Send;

constexpr int SecondsPerRun = 60;

// Keys toward standing on a floor at `x`: walk, jump where a wall stands in the way or where the floor is overhead,
// and let the jump go once the feet are over the floor's top (a one-way floor is crossed rising and stood on
// falling); when one jump does not lift the feet high enough, the air jump follows from its top.
class Climber {
public:
    // The keys to hold this frame, as the set that changed since the last: xdotool's words, or "" for none.
    std::string Decide(Vector2 at, bool grounded, float x, float floorTop) {
        const float feet = at.Y + Player::_bodyCollider.Y + Player::_bodyCollider.Height;
        const float dx = x - at.X;
        const bool under = std::fabs(dx) < 6, below = feet > floorTop + 1;
        _still = grounded && std::fabs(at.X - _lastX) < 0.1f ? _still + 1 : 0;
        const bool rising = at.Y < _lastY;
        _lastX = at.X;
        _lastY = at.Y;
        std::set<std::string> keys;
        if (dx > 2) keys.insert("d");
        if (dx < -2) keys.insert("a");
        switch (_jump) {
            case Jump::None:
                if (grounded && ((under && below) || (std::fabs(dx) > 6 && _still > 6))) _jump = Jump::First;
                break;
            case Jump::First:
            case Jump::Second:
                if (grounded && _held > 10) _jump = Jump::None;  // landed: a new jump is a new press
                else if (std::fabs(dx) < 12 && feet < floorTop - 6) _jump = Jump::Over;
                else if (!rising && _held > 4) _jump = _jump == Jump::First ? Jump::Gap : Jump::Over;
                break;
            case Jump::Gap: _jump = Jump::Second; break;  // a frame let go, so the air jump is a new press
            case Jump::Over:
                if (grounded) _jump = Jump::None;
                break;
        }
        _held = _jump == Jump::First || _jump == Jump::Second ? _held + 1 : 0;
        if (_jump == Jump::First || _jump == Jump::Second) keys.insert("space");
        std::string action;
        for (const std::string& k : _keys)
            if (!keys.contains(k)) action += "xdotool keyup " + k + "; ";
        for (const std::string& k : keys)
            if (!_keys.contains(k)) action += "xdotool keydown " + k + "; ";
        _keys = keys;
        return action;
    }
    std::string ReleaseAll() {
        std::string action;
        for (const std::string& k : _keys) action += "xdotool keyup " + k + "; ";
        _keys.clear();
        _jump = Jump::None;
        return action;
    }

private:
    enum class Jump { None, First, Gap, Second, Over };
    Jump _jump = Jump::None;
    int _held = 0, _still = 0;
    float _lastX = -1000, _lastY = -1000;
    std::set<std::string> _keys;
};

enum class Phase { Arriving, Climbing, Talking, Done };

class HelpGame : public test::PhasedRunGame<Phase> {
public:
    explicit HelpGame(int tileset) : PhasedRunGame(SecondsPerRun), _tileset(tileset) {}
    bool InWayIn = false, HelpShown = false, Touched = false, Talked = false;
    Picture AtHelp, Talking;

protected:
    void Draw(const GameTime& time) override {
        QuillvaneGame::Draw(time);
        WorldManager& world = WorldManager::Instance();
        LevelPlayer* level = ShownLevel();
        if (!level || !world.Room()) return;
        ++ShownFrames;
        ++PhaseFrames;
        const Room& room = *world.Room();
        const FixedPlaces::NpcPlaces& place = FixedPlaces::In(_tileset);
        const Vector2 at = level->Position();
        if (ShownFrames % 30 == 0)
            Trail.Add(test::StepRun::Frame(), test::At(at) + (level->IsOnGround() ? " ground" : ""));
        switch (Now) {
            case Phase::Arriving:
                if (!test::ReadyToPlay(*this, world, PhaseFrames) || ShownFrames < 60 || !level->IsOnGround()) return;
                InWayIn = GameStates::Instance().Tileset() == _tileset && room.Type() == RoomType::Spawn;
                HelpShown = room.HasHelpNPC();
                if (!InWayIn || !HelpShown) {
                    Exit();
                    return;
                }
                Next(Phase::Climbing);
                return;
            case Phase::Climbing: {
                // The floor under the character's box, and its middle.
                const float x = float(place.HelpX) + FixedPlaces::NPCSize / 2;
                const float floorTop = float(place.HelpY) + FixedPlaces::NPCSize;
                // Under the character, not a pixel over the lip of a floor beside it.
                if (level->Model().IsTouchingHelpNPC() && std::fabs(at.X - x) < 6) {
                    Send(_climber.ReleaseAll());
                    Touched = true;
                    AtHelp = test::ReadWindow(*Device());
                    Next(Phase::Talking);
                    return;
                }
                const std::string keys = _climber.Decide(at, level->IsOnGround(), x, floorTop);
                if (!keys.empty()) Send(keys);
                return;
            }
            case Phase::Talking: {
                DialogManager& box = DialogManager::Instance();
                if (box.IsHidden()) {
                    if (PhaseFrames % 60 == 20) Send("xdotool mousedown 1; sleep 0.2; xdotool mouseup 1");
                    if (PhaseFrames > 600) Exit();
                    return;
                }
                // The box opens and types its first line: the picture once the typing is over.
                if (box.IsTyping() && PhaseFrames < 400) return;
                Talked = true;
                Talking = test::ReadWindow(*Device());
                Next(Phase::Done);
                Exit();
                return;
            }
            case Phase::Done: return;
        }
    }

private:
    int _tileset;
    Climber _climber;
};

// The world before `tileset` cleared quickly by a player who has met the merchant, as the game leaves it: the
// next run is `tileset`'s, and it offers help.
bool LeaveTheWorldBefore(int before, int tileset) {
    GameStates& states = GameStates::Instance();
    GameStates::DebugStartingTileset = before;
    states.SetNewGame(false);
    states.SetHasFirstTalkedToMerchant();
    states.ToNextLevel(false);
    GameStates::DebugStartingTileset = tileset;  // New Game goes on in the world reached
    return states.Tileset() == tileset && states.ShouldHelpPlayer();
}

}  // namespace
}  // namespace qv

using namespace qv;

TEST(HelpRun, TheHelpCharacterOfTheThicketAndTheGlassHallTalksFromItsFloor) {
    struct Case {
        const char* name;
        int before, tileset;
    } cases[] = {
        {"the thicket", 3, 5},
        {"the glass hall", 5, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::PrepareNewRun();
        ASSERT_TRUE(LeaveTheWorldBefore(c.before, c.tileset)) << "the help was not offered on leaving the world before";
        HelpGame game(c.tileset);
        test::PlayNewRun(game);
        game.Trail.ShowIfAsked();
        test::SavePicture("QV_HELP_SCREENSHOT", game.Talking, std::string(".") + std::to_string(c.tileset));
        GameStates::DebugStartingTileset = 0;

        EXPECT_TRUE(game.InWayIn) << "the run did not begin in the world's way in\n" << game.Trail.Text();
        EXPECT_TRUE(game.HelpShown) << "no help character in the way in\n" << game.Trail.Text();
        EXPECT_TRUE(game.Touched) << "the player never stood by the help character\n" << game.Trail.Text();
        EXPECT_TRUE(game.Talked) << "the action button opened no conversation\n" << game.Trail.Text();
        if (!game.Talked) continue;
        // The conversation box with its portrait and text covers a good part of the screen's top.
        EXPECT_GT(test::Changed(game.AtHelp, game.Talking), 5000) << "no conversation box on the screen";
    }
}
