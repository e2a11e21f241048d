// How the end-to-end runs play a stretch of the road with keys: the boss fight's decisions, the short walking taps
// along a floor, an enemy's blow, and the window's picture. One stretch's run uses them, and the whole road uses
// them all in turn.
#pragma once

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "Rig.h"
#include "WorldProbe.h"
#include "app/QuillvaneGame.h"
#include "bosses/Boss.h"
#include "enemies/ActiveEnemyPool.h"
#include "enemies/Enemy.h"
#include "input/InputManager.h"
#include "platform/GlBackend.h"
#include "player/Player.h"
#include "rooms/Room.h"
#include "state/GameStates.h"
#include "world/LevelPlayer.h"
#include "world/WorldManager.h"

namespace qv::test {

// Where the player stands under a portal: the hub's (its box from x 160 to 174, over a step) and the one a beaten
// boss leaves (its box from x 161 to 175).
constexpr float HubPortalLeft = 159, HubPortalRight = 175;
constexpr float BossPortalLeft = 161, BossPortalRight = 175;

// A place as "x,y" in whole pixels, for a trail.
inline std::string At(Vector2 p) {
    return std::to_string(int(std::lround(p.X))) + "," + std::to_string(int(std::lround(p.Y)));
}

inline Boss* FightingBoss() {
    ActiveEnemyPool& pool = ActiveEnemyPool::Instance();
    for (int i = 0; i < pool.Count(); ++i)
        if (auto* boss = dynamic_cast<Boss*>(pool.Enemy(i))) return boss;
    return nullptr;
}

inline LevelPlayer* LevelBody() { return dynamic_cast<LevelPlayer*>(WorldManager::Instance().Player()); }

inline Player* LevelModel() {
    LevelPlayer* level = LevelBody();
    return level ? &level->Model() : nullptr;
}

// A boss fought as a player fights it. One decision: which keys to hold, where the pointer goes, whether to click
// or smash. The room is seen from the side: the player walks under the core along the floor, jumps toward it, and
// slashes at it in reach. The keys are sent as the whole set to hold, so a late command is mended by the next one.
class BossFighter {
public:
    int Slashes = 0, Smashes = 0;

    static constexpr const char* ReleaseAll = "xdotool keyup w a s d e space; xdotool mouseup 1";

    std::string Decide(const Boss& boss, const Player& player) {
        const BossCollider* spot = nullptr;
        for (const BossCollider* c : boss.BossColliders())
            if (c->Type == BossColliderType::WeakSpot && c->IsActive) spot = c;
        const Vector2 core = spot ? spot->TransformedPosition : boss.Position();
        const Vector2 me = player.Position();
        const float dx = core.X - me.X, dy = core.Y - me.Y;
        // Out of reach overhead, the boss only rains blows: the player keeps away (to the wider side of the room)
        // and closes in when it comes down or lies stunned.
        const bool reachable = dy > -75 || boss.IsSmashed();
        const float goal =
            reachable ? core.X : core.X > 168 ? std::max(24.0f, core.X - 120) : std::min(312.0f, core.X + 120);
        const float gx = goal - me.X;
        std::string keys;
        if (gx > 6) keys += " d";
        if (gx < -6) keys += " a";
        // A jump is held for a few decisions, then let go so the next one is a new press.
        if (_jumpTicks > 0) --_jumpTicks;
        else if ((reachable && std::fabs(dx) < 24 && dy < -30) || me.Y > 200) _jumpTicks = 6;  // or out of the door's dip
        if (_jumpTicks > 2) keys += " space";

        const Rectangle& view = QuillvaneGame::Viewport;
        const float scale = view.Width > 0 ? float(view.Width) / float(QuillvaneGame::VirtualResolutionWidth) : 1.0f;
        const int px = int(float(view.X) + (core.X + float(QuillvaneGame::SceneX)) * scale);
        const int py = int(float(view.Y) + (core.Y + float(QuillvaneGame::SceneY)) * scale);

        const bool near = std::sqrt(dx * dx + dy * dy) < 56;
        std::string action = "xdotool keyup w a s d e space";
        if (!keys.empty()) action += "; xdotool keydown" + keys;
        action += "; xdotool mousemove --window $w " + std::to_string(px) + " " + std::to_string(py);
        _mouseDown = !_mouseDown && near && spot;
        if (_mouseDown) ++Slashes;
        action += _mouseDown ? "; xdotool mousedown 1" : "; xdotool mouseup 1";
        if (boss.IsSmashable() && std::sqrt(dx * dx + dy * dy) < 90 && ++_smashTicks % 2 == 1) {
            ++Smashes;
            action += "; xdotool keydown e";
        }
        Keys = keys;
        return action;
    }

    std::string Keys;  // the keys held by the last decision, for a trace

private:
    bool _mouseDown = false;
    int _smashTicks = 0, _jumpTicks = 0;
};

// Short taps along a floor toward a stretch [left, right] of it.
class FloorWalker {
public:
    int LastTap = -1000;  // the frame of the last tap

    // True while still walking or while a tap may still move the player.
    bool Walk(int frame, float x, float left, float right, const LevelPlayer& level) {
        const bool settled = frame - LastTap > 30;
        if (x >= left && x <= right) return !settled;
        if (settled && level.IsOnGround()) {
            LastTap = frame;
            const bool far = x < left - 40 || x > right + 40;
            const std::string key = x < left ? "d" : "a";
            Send("xdotool keydown " + key + (far ? " sleep 0.2" : " sleep 0.05") + " keyup " + key);
        }
        return true;
    }
};

// Sends the player into the level's room number `index` of a kind (counted column by column) through the side of
// one of its doors, so that the player stands in the doorway as after a walk in (walking the level is another
// stretch's road). False when the level has fewer.
inline bool JumpToRoom(WorldManager& world, RoomType type, int index) {
    const auto* level = world.Level();
    if (!level) return false;
    int seen = 0;
    for (int x = 0; x < level->Width(); ++x)
        for (int y = 0; y < level->Height(); ++y) {
            const Room* room = level->At(x, y).get();
            if (!room || room->Type() != type || seen++ < index) continue;
            WorldManagerProbe{world}.EnterByItsDoor(x, y);
            return true;
        }
    return false;
}

inline bool JumpToBossRoom(WorldManager& world) { return JumpToRoom(world, RoomType::Boss, 0); }
inline bool JumpToNormalRoom(WorldManager& world, int index) { return JumpToRoom(world, RoomType::Normal, index); }

// The level's next normal room after the one numbered `index` (the first after the last); the number entered, or
// -1 when the level has none.
inline int JumpToNextNormalRoom(WorldManager& world, int index) {
    if (JumpToNormalRoom(world, index + 1)) return index + 1;
    return JumpToNormalRoom(world, 0) ? 0 : -1;
}

// A small enemy's blow, as an enemy deals it, once the last one's invulnerability has passed. True when it hurt.
inline bool SmallEnemyBlow(LevelPlayer& player) {
    player.Model().ResetInvulnerability();
    return player.Hit(HitSource{HitSourceType::SmallEnemy, 0, nullptr});
}

// The play field alone, as the world draws it onto the canvas, read back: what a check looks at without the
// window's scaling or the interface layers.
inline const Enemy* NearestVulnerableEnemy(Vector2 from) {
    ActiveEnemyPool& pool = ActiveEnemyPool::Instance();
    const Enemy* best = nullptr;
    float bestDistance = 1e9f;
    for (int i = 0; i < pool.Count(); ++i) {
        const auto* enemy = dynamic_cast<const Enemy*>(pool.Enemy(i));
        if (!enemy || !enemy->IsAlive() || !enemy->IsVulnerable()) continue;
        const float d = Vector2::Distance(enemy->Position(), from);
        if (d < bestDistance) bestDistance = d, best = enemy;
    }
    return best;
}

inline int LiveEnemyCount() {
    ActiveEnemyPool& pool = ActiveEnemyPool::Instance();
    int n = 0;
    for (int i = 0; i < pool.Count(); ++i)
        if (pool.Enemy(i) && pool.Enemy(i)->IsAlive()) ++n;
    return n;
}

// Whether the player has stood still through the last few blows: a step or a wall between it and the enemy, which
// only a jump gets over.
class StandingWatch {
public:
    bool Stuck(Vector2 at) {
        _still = Vector2::Distance(at, _last) < 1 ? _still + 1 : 0;
        _last = at;
        return _still >= 3;
    }

private:
    Vector2 _last{-1000, -1000};
    int _still = 0;
};

// One blow at an enemy, as presses for the rig's Send: the pointer on it, a short walk toward it when it
// is far (a double jump while walking when the player is stuck), a full jump when it is well above (or near and the
// player stuck), the slash button, and a dash at it when asked. Empty while the window's place on the screen is not
// known yet.
inline std::string BlowAt(Vector2 player, Vector2 enemy, bool dash, bool stuck = false) {
    const Rectangle viewport = QuillvaneGame::Viewport;
    if (viewport.Width <= 0) return {};
    const float scale = float(viewport.Width) / float(QuillvaneGame::VirtualResolutionWidth);
    const int x = viewport.X + int((float(QuillvaneGame::SceneX) + enemy.X) * scale);
    const int y = viewport.Y + int((float(QuillvaneGame::SceneY) + enemy.Y) * scale);
    const Vector2 to = enemy - player;
    std::string action = "xdotool mousemove --window $w " + std::to_string(x) + " " + std::to_string(y);
    const std::string key = to.X < 0 ? "a" : "d";
    const bool far = std::fabs(to.X) > 20;
    if (far && stuck)
        action += "; xdotool keydown " + key + " space; sleep 0.2; xdotool keyup space; sleep 0.1; "
                  "xdotool keydown space; sleep 0.2; xdotool keyup space; sleep 0.2; xdotool keyup " + key;
    else if (far)
        action += "; xdotool keydown " + key + "; sleep 0.12; xdotool keyup " + key;
    if (to.Y < -24 || (stuck && !far)) action += "; xdotool keydown space; sleep 0.25; xdotool keyup space";
    action += "; xdotool click 1";
    if (dash) action += "; xdotool keydown Shift_L; sleep 0.1; xdotool keyup Shift_L";
    return action;
}

// A blow as a trail's line: the focus, the player's place and life, the enemy's, how many are left, and the keys
// (without the pointer's move).
inline std::string BlowLine(bool focused, Vector2 player, Vector2 enemy, const std::string& action) {
    const size_t keys = action.find(';');
    return std::string(focused ? "" : "(no focus) ") + "player " + At(player) + " hp " +
           std::to_string(GameStates::Instance().PlayerHP()) + ", enemy " + At(enemy) + " of " +
           std::to_string(LiveEnemyCount()) + ": " + (keys == std::string::npos ? "" : action.substr(keys + 2));
}

// Whether a run just shown can be played: the window has the focus, a device is engaged, the game is not paused.
// Until then it nudges once a second (focus, a key to engage the keyboard, Escape to resume) and answers false.
inline bool ReadyToPlay(const QuillvaneGame& game, const WorldManager& world, int frames) {
    const bool nudge = frames % 60 == 1;
    if (!game.IsActive()) {
        if (nudge) Send("xdotool windowfocus $w");
        return false;
    }
    if (!InputManager::Instance().PlayerDevice()) {
        if (nudge) Send("xdotool key x");
        return false;
    }
    if (world.IsPaused()) {
        if (nudge) Send("xdotool key Escape");
        return false;
    }
    return true;
}

}  // namespace qv::test
