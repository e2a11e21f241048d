// The tutorial played as a player plays it, with keys and the mouse queued in the run's script: each room's way to its
// exit door (walks, jumps, double jumps, the climb up a wall, the drop through a ledge, the dash over the spikes),
// what each lesson asks (its conversation read, its enemies fought with the slash, the smash and the gun), the
// altar's offer taken and the walk into the portal that ends the tutorial. The driver only reads the game (the
// player's place, the script's state, the room, the enemies) to choose the keys; it never moves the player or
// changes the script.
//
// One action at a time: a whole press (keys down, held, up) is queued at once; the next decision waits until the
// script has played it and a few frames more, so that the step that follows has seen it.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <utility>

#include "RoadDrivers.h"
#include "app/QuillvaneGame.h"
#include "enemies/ActiveEnemyPool.h"
#include "enemies/Enemy.h"
#include "player/Player.h"
#include "rooms/Room.h"
#include "state/GameStates.h"
#include "story/DialogManager.h"
#include "story/TutorialManager.h"
#include "world/LevelPlayer.h"
#include "world/WorldManager.h"

namespace qv::test {

class TutorialDriver {
public:
    // A platform's top as the player stands on it: from Left to Right at height Top (room pixels).
    struct Ledge {
        float Left, Right, Top;
    };

    std::string Trail;   // each room with its frames, for a failure message
    int Actions = 0;     // the presses sent
    int Rooms = 0;       // the rooms entered after the first

    // The player's place and the script's state, for a failure message.
    static std::string Where() {
        std::string s = "room (" + std::to_string(WorldManager::Instance().CurrentRoomX()) + ", " +
                        std::to_string(WorldManager::Instance().CurrentRoomY()) + "), script state " +
                        std::to_string(int(TutorialManager::Instance().State()));
        if (const Player* model = LevelModel())
            s += ", player at (" + std::to_string(int(model->Position().X)) + ", " +
                 std::to_string(int(model->Position().Y)) + ") in state " + std::to_string(int(model->PhysicsState())) +
                 " moving (" + std::to_string(int(model->Speed().X)) + ", " + std::to_string(int(model->Speed().Y)) +
                 "), upgrade state " + std::to_string(int(model->UpgradeState())) + ", dash " +
                 std::to_string(model->CurrentDashTime()) + ", smash " + std::to_string(model->CurrentSmashAnticipation()) +
                 "/" + std::to_string(model->CurrentSmashRecovery()) + ", slashes " +
                 std::to_string(model->Slashes().Count()) + (WorldManager::Instance().IsPaused() ? ", paused" : "") +
                 (WorldManager::Instance().IsShowingUI() ? ", a panel open" : "");
        const GameStates& states = GameStates::Instance();
        s += ", HP " + std::to_string(states.PlayerHP()) + ", ammunition " + std::to_string(states.PlayerAmmo()) +
             ", fury " + std::to_string(states.PlayerFury()) + ", enemies";
        ActiveEnemyPool& pool = ActiveEnemyPool::Instance();
        for (int i = 0; i < pool.Count(); ++i)
            if (const auto* enemy = dynamic_cast<const Enemy*>(pool.Enemy(i)); enemy && enemy->IsAlive())
                s += " (" + std::to_string(int(enemy->Position().X)) + ", " + std::to_string(int(enemy->Position().Y)) +
                     (enemy->IsVulnerable() ? ")" : " shielded)");
        return s;
    }

    // The last presses, oldest first.
    std::string Recent() const {
        std::string s = "  script states in this room (state@frame):" + _states + "\n";
        for (size_t i = 0; i < _recent.size(); ++i) {
            const std::string& a = _recent[(size_t(Actions) + i) % _recent.size()];
            if (!a.empty()) s += "  " + a + "\n";
        }
        return s;
    }

    // Frames spent in the room being played.
    int RoomFrames() const { return _roomFrames; }

    // One frame of the tutorial level while it is shown and playable: the next press when the last one is over.
    void Step(WorldManager& world, LevelPlayer& body) {
        ++_roomFrames;
        const int x = world.CurrentRoomX(), y = world.CurrentRoomY();
        if (x != _roomX || y != _roomY) {
            if (_roomX >= 0) {
                Trail += "room (" + std::to_string(_roomX) + ", " + std::to_string(_roomY) + ") left after " +
                         std::to_string(_roomFrames) + " frames (HP " +
                         std::to_string(GameStates::Instance().PlayerHP()) + ", script states" + _states + "); ";
                ++Rooms;
            }
            _roomX = x;
            _roomY = y;
            _roomFrames = 0;
            _states.clear();
            _shortestPress = 0.1f;
            _lastWalk = 0;
        }
        // When each script state began, in the room's frames.
        const TutorialState state = TutorialManager::Instance().State();
        if (state != _state) {
            _state = state;
            _states += " " + std::to_string(int(state)) + "@" + std::to_string(_roomFrames);
        }
        if (!Idle()) return;
        const std::string action = Decide(world, body);
        if (!action.empty()) Run(action);
    }

    // Releases whatever a press left held.
    void ReleaseAll() { Send("xdotool keyup a d w s e space Shift_L; xdotool mouseup 1; xdotool mouseup 3"); }

private:
    using S = TutorialState;

    // ---- Presses --------------------------------------------------------------------------------------------

    bool Idle() {
        if (StepRun::Busy()) {
            _idleFrames = 0;
            return false;
        }
        return ++_idleFrames > 3;
    }

    void Run(const std::string& action) {
        // The last presses with where they started, for a failure message.
        if (const Player* model = LevelModel()) {
            _recent[size_t(Actions) % _recent.size()] = "(" + std::to_string(int(model->Position().X)) + ", " +
                                                         std::to_string(int(model->Position().Y)) + ") " + action;
        }
        Send(action);
        ++Actions;
    }

    static std::string Seconds(float s) {
        char text[16];
        std::snprintf(text, sizeof text, "%.2f", double(s));
        return text;
    }
    static const char* Side(float direction) { return direction < 0 ? "a" : "d"; }

    static std::string Walk(float direction, float seconds) {
        const std::string key = Side(direction);
        return "xdotool keydown " + key + "; sleep " + Seconds(seconds) + "; xdotool keyup " + key;
    }
    // A jump (and a second one in the air when asked) with a direction held for `hold` seconds from the start.
    static std::string Jump(float direction, float hold, bool twice) {
        std::string a;
        const std::string key = direction == 0 ? "" : Side(direction);
        if (!key.empty()) a += "xdotool keydown " + key + "; ";
        a += "xdotool keydown space; sleep 0.2; xdotool keyup space";
        float spent = 0.2f;
        if (twice) {
            // The gap between the presses is long enough for a slow step to see the key up.
            a += "; sleep 0.15; xdotool keydown space; sleep 0.2; xdotool keyup space";
            spent += 0.55f;
        }
        if (!key.empty()) a += "; sleep " + Seconds(std::max(0.0f, hold - spent)) + "; xdotool keyup " + key;
        return a + "; sleep 0.3";
    }
    // The pointer on a room point, as the player aims.
    static std::string Point(Vector2 at) {
        const Rectangle view = QuillvaneGame::Viewport;
        const float scale = view.Width > 0 ? float(view.Width) / float(QuillvaneGame::VirtualResolutionWidth) : 1.0f;
        const int px = view.X + int((float(QuillvaneGame::SceneX) + at.X) * scale);
        const int py = view.Y + int((float(QuillvaneGame::SceneY) + at.Y) * scale);
        return "xdotool mousemove --window $w " + std::to_string(px) + " " + std::to_string(py);
    }
    static std::string Click(Vector2 at, int button) {
        const std::string b = std::to_string(button);
        return Point(at) + "; xdotool mousedown " + b + "; sleep 0.2; xdotool mouseup " + b;
    }
    static std::string Press(const std::string& key) {
        return "xdotool keydown " + key + "; sleep 0.2; xdotool keyup " + key;
    }

    // ---- What to do ----------------------------------------------------------------------------------------

    struct Seen {
        Vector2 At;
        float Feet;
        bool Ground, Wall;
        TutorialState State;
    };

    std::string Decide(WorldManager& world, LevelPlayer& body) {
        const Player& model = body.Model();
        const TutorialManager& script = TutorialManager::Instance();
        const Seen me{model.Position(), model.Position().Y + 8, body.IsOnGround(),
                      model.PhysicsState() == PlayerState::WallSliding, script.State()};
        // A conversation or the altar's offer waits for a click.
        if (!DialogManager::Instance().IsHidden() || world.IsShowingUI())
            return "xdotool mousedown 1; sleep 0.2; xdotool mouseup 1; sleep 0.3";
        if (model.UpgradeState() != PlayerUpgradeState::None) return {};
        // Held up somewhere in the air for seconds (on an edge the room's rules do not know): a jump off it.
        if (!me.Ground && Vector2::Distance(me.At, _lastAt) < 1) {
            if (++_stillFrames > 240) {
                _stillFrames = 0;
                return Jump(me.At.X < 168 ? 1 : -1, 0.3f, false);
            }
        } else {
            _stillFrames = 0;
        }
        _lastAt = me.At;
        switch (_roomY * 10 + _roomX) {
            case 30: return Walk(1, 0.4f);
            case 31: return JumpingRoom(me);
            case 32: return WallRoom(me);
            case 22: return SlashingRoom(world, me);
            case 23: return DashingRoom(world, me);
            case 13: return SmashingRoom(world, me);
            case 3: return BlastingRoom(world, me);
            case 2: return AltarRoom(me);
            case 1: return PortalRoom(world, me);
            default: return {};
        }
    }

    static bool OnFloor(const Seen& me) { return me.Ground && me.Feet >= 188 && me.Feet <= 196; }
    static bool Near(float a, float b, float tolerance = 4) { return std::fabs(a - b) <= tolerance; }

    // Toward x along a floor, in a press as long as the way. A short walk that turns back (the last one went past
    // x) makes the shortest press shorter: a fixed shortest press can swing across a narrow spot for ever.
    std::string WalkTo(const Seen& me, float x) {
        const float dx = x - me.At.X;
        if (std::fabs(dx) < 40 && _lastWalk != 0 && (dx < 0) != (_lastWalk < 0))
            _shortestPress = std::max(0.02f, _shortestPress * 0.6f);
        _lastWalk = dx;
        return Walk(dx, std::clamp(std::fabs(dx) / 150.0f, _shortestPress, 0.4f));
    }

    // Up the ledges of a room to its north door (a ledge above the ceiling): onto the nearest ledge above, first
    // along the floor under it, then a double jump straight up through it or toward it.
    std::string Climb(const Seen& me, std::initializer_list<Ledge> ledges) {
        if (!me.Ground) return {};
        const Ledge* next = nullptr;
        float nextGap = 0;
        for (const Ledge& l : ledges) {
            const float rise = me.Feet - l.Top;
            if (rise < 10 || rise > 100) continue;  // not above, or out of a double jump's reach
            const float gap = std::max({l.Left - me.At.X, me.At.X - l.Right, 0.0f});
            if (!next || l.Top > next->Top + 1 || (std::fabs(l.Top - next->Top) <= 1 && gap < nextGap)) {
                next = &l;
                nextGap = gap;
            }
        }
        if (!next) return {};
        const float middle = (next->Left + next->Right) / 2, dx = middle - me.At.X;
        if (me.At.X > next->Left + 6 && me.At.X < next->Right - 6) return Jump(0, 0, true);
        if (nextGap > 60) return WalkTo(me, middle);
        return Jump(dx, std::clamp(std::fabs(dx) / 200.0f, 0.15f, 0.4f), true);
    }

    // In a pit under the floor: out of it toward a side.
    static std::string OutOfPit(float toward) { return Jump(toward, 0.5f, true); }

    // The nearest enemy fought: close in along the floor, jump at one above, and slash (or smash, or shoot) it.
    std::string Fight(const Seen& me, bool smash, bool shoot) {
        const Enemy* enemy = NearestVulnerableEnemy(me.At);
        if (!enemy) return {};
        const Vector2 to = enemy->Position() - me.At;
        if (shoot && GameStates::Instance().PlayerAmmo() > 0) return Click(enemy->Position(), 3) + "; sleep 0.15";
        // One below, out of the sword's reach: down through the ledge, or off its side when the drop does not
        // take (a solid floor, or a press lost).
        if (to.Y > 36 && me.Ground) {
            if (Vector2::Distance(me.At, _dropFrom) < 1) return Walk(to.X, 0.35f);
            _dropFrom = me.At;
            return "xdotool keydown s; " + Press("space") + "; xdotool keyup s; sleep 0.2";
        }
        if (std::fabs(to.X) > 26 && me.Ground) {
            // A walk that left the player where it stood met a step or a wall: over it with a jump.
            if (Vector2::Distance(me.At, _walkFrom) < 1) return Jump(to.X, 0.4f, true);
            _walkFrom = me.At;
            return Walk(to.X, std::clamp((std::fabs(to.X) - 16) / 150.0f, 0.1f, 0.35f));
        }
        // One above: a jump (a second one when it is high) and the slash at the top of it.
        if (to.Y < -28 && me.Ground) {
            std::string a = "xdotool keydown space; sleep 0.2; xdotool keyup space; ";
            if (to.Y < -60) a += "sleep 0.15; xdotool keydown space; sleep 0.2; xdotool keyup space; ";
            return a + Click(enemy->Position(), 1);
        }
        if (smash && (++_blows % 2) == 0) return Point(enemy->Position()) + "; " + Press("e") + "; sleep 0.2";
        return Click(enemy->Position(), 1) + "; sleep 0.1";
    }

    std::string JumpingRoom(const Seen& me) {
        if (!me.Ground) return {};
        // The jump onto the first ledge needs a run-up: flush against its side it only goes straight up.
        if (OnFloor(me) && me.At.X < 112) return me.At.X < 80 || me.At.X > 98 ? WalkTo(me, 90) : Jump(1, 1.0f, true);
        if (Near(me.Feet, 128, 6)) return me.At.X > 140 ? WalkTo(me, 128) : Jump(1, 0.5f, false);
        if (Near(me.Feet, 96, 6) && me.At.X > 192) return "xdotool keydown s; " + Press("space") + "; xdotool keyup s";
        return Walk(1, 0.4f);
    }

    std::string WallRoom(const Seen& me) {
        if (me.Wall) return "xdotool keydown a w; sleep 1.0; xdotool keyup w a";
        if (!me.Ground) return {};
        if (OnFloor(me)) return me.At.X < 256 || me.At.X > 282 ? WalkTo(me, 268) : Jump(0, 0, false);
        if (Near(me.Feet, 144, 6))
            return me.At.X < 258 ? WalkTo(me, 270)
                                 : "xdotool keydown a space; sleep 0.2; xdotool keyup space; xdotool keydown w; "
                                   "sleep 1.6; xdotool keyup w a";
        return WalkTo(me, 268);
    }

    std::string SlashingRoom(WorldManager& world, const Seen& me) {
        const Enemy* enemy = NearestVulnerableEnemy(me.At);
        if (me.Ground && me.Feet > 198) return OutOfPit(enemy ? enemy->Position().X - me.At.X : 1);
        if (LiveEnemyCount() > 0) return me.State >= S::SlashingFinished ? Fight(me, false, false) : std::string();
        if (me.State < S::SlashingFinished || world.Room()->IsLocked() || !me.Ground) return {};
        return Walk(1, 0.4f);
    }

    std::string DashingRoom(WorldManager& world, const Seen& me) {
        if (!me.Ground) return {};
        if (me.Feet > 198) return OutOfPit(1);
        if (me.At.X < 96) {
            if (me.State < S::DashingCombat) return {};
            if (me.At.X < 70) return WalkTo(me, 80);
            return "xdotool keydown d space; sleep 0.2; xdotool keyup space; sleep 0.05; xdotool keydown Shift_L; "
                   "sleep 0.2; xdotool keyup Shift_L; sleep 0.2; xdotool keyup d; sleep 0.2";
        }
        if (LiveEnemyCount() > 0) return Fight(me, false, false);
        if (me.State < S::DashingFinished || world.Room()->IsLocked()) return {};
        return Climb(me, {{208, 272, 144}, {240, 304, 96}, {176, 256, 56}, {196, 236, -40}});
    }

    std::string SmashingRoom(WorldManager& world, const Seen& me) {
        const Enemy* enemy = NearestVulnerableEnemy(me.At);
        if (me.Ground && me.Feet > 198) return OutOfPit(enemy ? enemy->Position().X - me.At.X : -1);
        if (LiveEnemyCount() > 0) return me.State >= S::SmashingFinish ? Fight(me, true, false) : std::string();
        if (me.State < S::SmashingFinish || world.Room()->IsLocked()) return {};
        return Climb(me, {{48, 112, 144}, {224, 288, 144}, {96, 144, 96}, {192, 240, 96}, {128, 208, 56},
                          {148, 188, -40}});
    }

    std::string BlastingRoom(WorldManager& world, const Seen& me) {
        const Enemy* enemy = NearestVulnerableEnemy(me.At);
        if (me.Ground && me.Feet > 198) return OutOfPit(enemy ? enemy->Position().X - me.At.X : -1);
        if (LiveEnemyCount() > 0) {
            if (me.State == S::BlastingCombat || me.State >= S::BlastingFinished) return Fight(me, false, true);
            return {};
        }
        if (me.State < S::BlastingFinished || world.Room()->IsLocked() || !me.Ground) return {};
        if (OnFloor(me) && me.At.X > 96 && me.At.X < 116) return Jump(-1, 0.45f, false);
        return Walk(-1, 0.3f);
    }

    std::string AltarRoom(const Seen& me) {
        if (!me.Ground) return {};
        if (me.State >= S::AltarFinished) return Walk(-1, 0.4f);
        if (Near(me.Feet, 128, 6)) return WalkTo(me, 172);
        return Climb(me, {{80, 144, 160}, {200, 264, 160}, {150, 196, 128}});
    }

    std::string PortalRoom(WorldManager& world, const Seen& me) {
        if (LiveEnemyCount() > 0) return Fight(me, false, false);
        if (world.Room()->PortalState() != BossPortalState::Idle || !me.Ground) return {};
        if (me.At.X < BossPortalLeft + 2 || me.At.X > BossPortalRight - 2) return WalkTo(me, 168);
        return Jump(0, 0, true);
    }

    std::array<std::string, 8> _recent;
    Vector2 _lastAt, _dropFrom{-100, -100}, _walkFrom{-100, -100};
    TutorialState _state = TutorialState::ArrivalWaiting;
    std::string _states;
    int _stillFrames = 0;
    float _shortestPress = 0.1f, _lastWalk = 0;
    int _idleFrames = 0, _roomFrames = 0, _roomX = -1, _roomY = -1, _blows = 0;
};

}  // namespace qv::test
