#include "soak/SoakPolicy.h"

#include <algorithm>
#include <cmath>

namespace qv {

void SoakPolicy::Step(const SoakView& view, SoakDevices& devices) {
    if (view.Where != SoakView::Screen::Loading) ++_step;  // loads last as long as the machine makes them
    switch (view.Where) {
        case SoakView::Screen::Title: Title(devices, view); break;
        case SoakView::Screen::Play:
            if (view.Paused || view.ShowingPanel) Menu(devices, view.Paused, view.ShowingMap);
            else Play(view, devices);
            break;
        default:
            // Loads and wipes: hands off, so that the first press after them is a fresh one.
            devices.Keyboard = {};
            devices.Mouse.LeftButton = devices.Mouse.RightButton = ButtonState::Released;
            break;
    }
    devices.Mouse.X = std::clamp(devices.Mouse.X, 0, view.BackBufferWidth - 1);
    devices.Mouse.Y = std::clamp(devices.Mouse.Y, 0, view.BackBufferHeight - 1);
}

int SoakPolicy::PickDoor(int roomKey, int openDoors) {
    if (openDoors <= 0) return 0;
    if (roomKey != _doorRoomKey) {
        _doorRoomKey = roomKey;
        _doorChoice = Between(0, 1 << 20);
    }
    return _doorChoice % openDoors;
}

// Return pressed and released in turns: the engagement, the menu's first entry (New Game), the notices and the
// slides all answer to it. Now and then Escape closes whatever overlay a stray press opened. Away from the menu's
// first entry (a title come back to from a run may keep its choice on Options, or the community link beside the
// menu, which Return leaves as it is), Up or Left brings the choice back: never Up from the first entry, which
// wraps round to Exit. In the settings, Escape mostly: each Return there opens a page or a key to rebind, and a
// rare Escape never climbs back out of them. The pointer rests in the window's corner, off every entry.
void SoakPolicy::Title(SoakDevices& devices, const SoakView& view) {
    devices.Keyboard = {};
    devices.Mouse.LeftButton = devices.Mouse.RightButton = ButtonState::Released;
    devices.Mouse.X = devices.Mouse.Y = 0;
    const int phase = _step % 24;
    if (phase >= 4) return;
    if (phase == 0) _titleChoice = Between(0, 99);
    if (view.TitleOverlay) {
        devices.Keyboard.SetKey(_titleChoice < 60 ? Keys::Escape : _titleChoice < 80 ? Keys::Down : Keys::Enter, true);
        return;
    }
    if (view.TitleEntry == SoakView::Entry::Community) devices.Keyboard.SetKey(Keys::Left, true);
    else if (view.TitleEntry == SoakView::Entry::Other && _titleChoice < 50) devices.Keyboard.SetKey(Keys::Up, true);
    else devices.Keyboard.SetKey(_titleChoice < 3 ? Keys::Escape : Keys::Enter, true);
}

// A panel, a conversation or the pause menu: a fresh Return, click or Escape now and then, and a menu move.
void SoakPolicy::Menu(SoakDevices& devices, bool paused, bool map) {
    devices.Keyboard = {};
    devices.Mouse.LeftButton = devices.Mouse.RightButton = ButtonState::Released;
    const int phase = _step % 20;
    if (phase >= 4) return;
    if (phase == 0) _menuChoice = Between(0, 99);
    const int choice = _menuChoice;
    if (paused && choice < 70) devices.Keyboard.SetKey(Keys::Escape, true);  // mostly back to the game
    else if (map && !paused && choice < 60) devices.Keyboard.SetKey(Keys::Tab, true);
    else if (choice < 50) devices.Keyboard.SetKey(Keys::Enter, true);
    else if (choice < 75) devices.Mouse.LeftButton = ButtonState::Pressed;
    else if (choice < 85) devices.Keyboard.SetKey(Keys::Escape, true);
    else if (choice < 90) devices.Keyboard.SetKey(Keys::Left, true);
    else if (choice < 95) devices.Keyboard.SetKey(Keys::Right, true);
    else devices.Keyboard.SetKey(Keys::Down, true);
}

void SoakPolicy::Play(const SoakView& view, SoakDevices& devices) {
    // A new random choice of keys every few steps.
    if (--_holdSteps <= 0) {
        _holdSteps = Between(4, 40);
        _held = {};
        const int move = Between(0, 99);
        if (move < 35) _held.SetKey(Keys::D, true);
        else if (move < 70) _held.SetKey(Keys::A, true);
        else if (move < 78) _held.SetKey(Keys::W, true);
        else if (move < 84) _held.SetKey(Keys::S, true);
        if (Chance(0.10)) _held.SetKey(Keys::LeftShift, true);  // dash
        if (Chance(0.08)) _held.SetKey(Keys::E, true);          // smash
        if (Chance(0.04)) _held.SetKey(Keys::Q, true);          // special
        if (Chance(0.03)) _held.SetKey(Keys::V, true);          // hold position
        if (Chance(0.01)) _held.SetKey(Keys::Tab, true);        // the map
        if (Chance(0.002)) _held.SetKey(Keys::Escape, true);    // pause
        if (Chance(0.02)) _held.SetKey(Keys::Enter, true);
        _slash = Chance(0.5);
        _fire = Chance(0.3);
        _ranged = Chance(0.75);
        devices.Mouse.X = Between(0, view.BackBufferWidth - 1);
        devices.Mouse.Y = Between(0, view.BackBufferHeight - 1);
    }
    KeyboardState keys = _held;

    // Set down somewhere else at a stroke (beside a fighter by the soak's guide, by the map's teleport, in another
    // room): a wander that looked for a way round from the old place, or a drop, leads nowhere from the new one.
    if (std::fabs(view.Player.X - _lastPlayer.X) + std::fabs(view.Player.Y - _lastPlayer.Y) > 48) {
        _wanderSteps = _noProgressSteps = _dropSteps = 0;
        _dropLeftFloor = false;
        _bestDistance = 1e30f;
    }

    // Somewhere to go: the nearest enemy in a fight (most of the time), the picked door once the room is clear.
    bool wantsJump = Chance(0.02);
    const bool hasTarget = view.HasPlayer && ((view.Fighting && view.HasEnemy && _step % 600 < 420) ||
                                              (!view.Fighting && view.HasDoor));
    if (hasTarget) {
        const Vector2 target = view.Fighting ? view.Enemy : view.Door;
        const float dx = target.X - view.Player.X, dy = target.Y - view.Player.Y;
        const bool along = !view.Fighting && view.HasWay;
        const float distance = along ? view.WayLength : std::fabs(dx) + std::fabs(dy);
        if (std::fabs(target.X - _lastTarget.X) + std::fabs(target.Y - _lastTarget.Y) > 48) _bestDistance = 1e30f;
        _lastTarget = target;
        if (view.UnderOtherDoor && _stuckSteps > 20 && _wanderSteps <= 0) {
            // Held against a wall under a door the player is not heading for, where a jump over the wall would
            // rise out by that door: round the other way instead, down where the target lies below.
            _wanderSteps = Between(60, 240);
            _noProgressSteps = _stuckSteps = 0;
            _bestDistance = 1e30f;
            _wander = {};
            _wander.SetKey(dx > 0 ? Keys::A : Keys::D, true);
            if (dy > 16) _wander.SetKey(Keys::S, true);
        } else if (distance < _bestDistance - 4) _bestDistance = distance, _noProgressSteps = 0;
        else if (++_noProgressSteps > 180 && _wanderSteps <= 0) {
            // Three seconds without getting closer: somewhere else for a while, down when the target is below.
            _wanderSteps = Between(60, 240);
            _noProgressSteps = 0;
            _bestDistance = 1e30f;
            _wander = {};
            _wander.SetKey(Chance(0.5) ? Keys::A : Keys::D, true);
            if (dy > 16 && Chance(0.6)) _wander.SetKey(Keys::S, true);
        }
    }
    if (hasTarget && _wanderSteps > 0) {
        --_wanderSteps;
        keys = _wander;
        if (_wanderSteps % 90 == 0) {  // turn round now and then
            const bool left = keys.IsKeyDown(Keys::A);
            keys.SetKey(Keys::A, !left);
            keys.SetKey(Keys::D, left);
            _wander = keys;
        }
        wantsJump = !keys.IsKeyDown(Keys::S) ? Chance(0.1) : Chance(0.03);
    } else if (hasTarget) {
        const Vector2 target = view.Fighting ? view.Enemy : view.Door;
        const float dx = target.X - view.Player.X, dy = target.Y - view.Player.Y;
        keys.SetKey(Keys::A, false);
        keys.SetKey(Keys::D, false);
        keys.SetKey(Keys::S, false);
        keys.SetKey(Keys::V, false);
        if (!view.Fighting) {
            // Along the way through the room while its end is far; where it leads down, close over it: a shaft
            // may be barely wider than the body.
            const Vector2 toward = view.HasWay ? view.Way : target;
            const float wx = toward.X - view.Player.X, wy = toward.Y - view.Player.Y;
            const float slack = wy > 8 ? 2 : 6;
            if (wx > slack) keys.SetKey(Keys::D, true);
            else if (wx < -slack) keys.SetKey(Keys::A, true);
            if (wy < -24) wantsJump |= Chance(0.2);
            // The way goes straight down from where the player stands: only through the platform underfoot (a
            // solid floor would have turned the way aside). Down through it at once, once a stand, before the
            // stuck player's jump takes it up instead.
            if (view.HasWay && wy > 8 && std::fabs(wx) <= slack && view.OnGround && _dropSteps == 0 && !_dropTried)
                _dropSteps = 1, _dropTried = true;
            if (!view.HasWay && view.DoorIsNorth && std::fabs(dx) < 16) keys.SetKey(Keys::W, true), wantsJump = true;
            if (!view.HasWay && view.DoorIsSouth && std::fabs(dx) < 16) keys.SetKey(Keys::S, true);
            if (view.Talk && std::fabs(dx) < 12) _slash = true;  // the action button speaks
        } else if (_ranged && view.HasAmmo) {
            // At a distance, the gun while it holds bullets: keep between 60 and 140 pixels away on the enemy's level.
            if (std::fabs(dx) < 60) keys.SetKey(dx > 0 ? Keys::A : Keys::D, true);
            else if (std::fabs(dx) > 140) keys.SetKey(dx > 0 ? Keys::D : Keys::A, true);
            if (dy < -32) wantsJump |= Chance(0.1);
            _fire = true;
        } else {
            // Close in and swing.
            if (dx > 16) keys.SetKey(Keys::D, true);
            else if (dx < -16) keys.SetKey(Keys::A, true);
            if (dy < -24) wantsJump |= Chance(0.2);
            if (std::fabs(dx) + std::fabs(dy) < 48) _slash = true;
        }
        // Well below, standing on a floor of platforms: drop through it now and then, or a fighter under a lattice
        // of them is only ever shot at from above; at once when held still over it, where a jump only rises. A
        // door low beside a wall is the same, once per hold: a drop from a solid floor goes nowhere, and the
        // jump over the wall comes next.
        const bool dropNow = view.Fighting ? _stuckSteps > 20 || Chance(0.02) : _stuckSteps > 20 && !_dropTried;
        if (dy > 40 && view.OnGround && _dropSteps == 0 && dropNow) _dropSteps = 1, _dropTried = true;
        if (view.Fighting) {
            // The pointer on the enemy: the input layer aims from the player towards it.
            const Rectangle& v = view.Viewport;
            if (v.Width > 0 && v.Height > 0) {
                devices.Mouse.X = v.X + int((view.SceneX + target.X) * float(v.Width) / float(view.CanvasWidth));
                devices.Mouse.Y = v.Y + int((view.SceneY + target.Y) * float(v.Height) / float(view.CanvasHeight));
            }
        }
    }
    // A door that is not the way on, a few steps ahead: back the other way (the wander too), and where the
    // target lies below, a try at dropping through the floor on the way.
    if (hasTarget && view.OtherDoorSide != 0) {
        const Keys toward = view.OtherDoorSide < 0 ? Keys::A : Keys::D;
        const Keys away = view.OtherDoorSide < 0 ? Keys::D : Keys::A;
        if (keys.IsKeyDown(toward)) {
            keys.SetKey(toward, false);
            keys.SetKey(away, true);
            if (_wanderSteps > 0) _wander.SetKey(toward, false), _wander.SetKey(away, true);
        }
        if (keys.IsKeyDown(Keys::S)) wantsJump = true;
    }
    // Held against a wall or a ledge: jump over it.
    const float moved = std::fabs(view.Player.X - _lastPlayer.X) + std::fabs(view.Player.Y - _lastPlayer.Y);
    _stuckSteps = moved < 0.1f ? _stuckSteps + 1 : 0;
    if (_stuckSteps == 0) _dropTried = false;
    _lastPlayer = view.Player;
    if (_stuckSteps > 20) wantsJump = true;
    if (_dropSteps > 0) {
        Drop(view, keys);
        _jumpSteps = _jumpRest = 0;
        devices.Keyboard = keys;
        devices.Mouse.LeftButton = devices.Mouse.RightButton = ButtonState::Released;
        return;
    }
    // Under a door that is not the way on, only a drop through the floor: a jump would leave by that door.
    if (view.UnderOtherDoor && !keys.IsKeyDown(Keys::S)) wantsJump = false, _jumpSteps = 0;

    if (_jumpSteps > 0) {
        --_jumpSteps;
        keys.SetKey(Keys::Space, true);
        if (_jumpSteps == 0) _jumpRest = Between(2, 10);
    } else if (_jumpRest > 0) {
        --_jumpRest;
    } else if (wantsJump) {
        _jumpSteps = Between(3, 24);
        keys.SetKey(Keys::Space, true);
    }
    devices.Keyboard = keys;
    // Attacks are tapped: a held button swings once.
    const bool swing = _slash && _step % 8 < 2;
    devices.Mouse.LeftButton = swing ? ButtonState::Pressed : ButtonState::Released;
    devices.Mouse.RightButton = _fire ? ButtonState::Pressed : ButtonState::Released;
}

// A drop through the floor holds the keys alone. Down, with no swing, smash, dash or shot until the last of their
// effects has died away: any of them slows the fall so much that the body is still in the platform when the
// game stops letting it through, and it stands on the platform again. Then down and jump until the feet leave
// the floor, and down until they land: a jump pressed in the air is a double jump back up.
void SoakPolicy::Drop(const SoakView& view, KeyboardState& keys) {
    constexpr int QuietSteps = 24, LongestSteps = 120;
    keys = {};
    keys.SetKey(Keys::S, true);
    const bool landed = _dropLeftFloor && view.OnGround;
    if (landed || ++_dropSteps > LongestSteps) {  // and the next drop starts afresh
        _dropSteps = 0;
        _dropLeftFloor = false;
        return;
    }
    if (_dropSteps <= QuietSteps) return;
    if (!view.OnGround) _dropLeftFloor = true;
    if (!_dropLeftFloor) keys.SetKey(Keys::Space, true);
}

}  // namespace qv
