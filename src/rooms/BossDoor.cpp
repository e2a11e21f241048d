/*
 * Runs the boss gate as three lock state machines and one for the leaf, and takes the gate's
 * place, walls and picture from a table by side. In a step the beaten count may start one lock
 * opening, then the locks advance; when the open ones match the lock count and the leaf rests,
 * access is granted and the leaf follows. A state that plays once ends when its frame index runs
 * past its picture, so the atlas decides how long it lasts. SetLocks has to come before the first
 * step, since a new gate has no locks and would open.
 */
#include "rooms/BossDoor.h"

#include <algorithm>

#include "app/ScreenShaker.h"
#include "audio/SoundHelper.h"
#include "gfx/TextureManager.h"
#include "input/InputManager.h"
#include "rooms/IDoorRoom.h"

namespace qv {

namespace {

using enum BossDoorLockState;

// Where each part of the gate is drawn, in room pixels: the background at Base, everything else at Base plus
// its offset. Locks are in lock order: 0 is the top lock, 1 the left, 2 the right.
struct Layout {
    Point Base;
    std::array<Point, 2> Runes;
    std::array<Point, 3> Locks;
    Point Leaf;
};

// Counted in 8-pixel collider cells, unlike the pixels of Layout, with both ends included: {8, 9,
// 8, 11} is 2 columns by 4 rows.
struct CellSpan {
    int FirstColumn, LastColumn, FirstRow, LastRow;  // inclusive
};

struct Side {
    DoorType Type;
    BossDoor::Placement Place;
    Layout Picture;
    std::array<CellSpan, 4> Walls;
};

// East's walls mirror West's on the 42 columns, column c becoming 41 - c: 0 to 7 turns into 34 to
// 41. Left and right locks are those of someone facing the door, so lock 1 is the lower one on the
// west side (y 112) and the upper one on the east side (y 16).
constexpr std::array<Side, 3> Sides{{
    {DoorType::West,
     {{3, 7}, {16, 104, 32, 64}, {48, 64, 32, 144}},
     {{0, 48}, {{{16, 0}, {16, 160}}}, {{{0, 64}, {16, 112}, {16, 16}}}, {48, 48}},
     {{{0, 7, 6, 27}, {8, 9, 8, 11}, {8, 9, 22, 25}, {8, 8, 12, 21}}}},
    {DoorType::East,
     {{17, 7}, {288, 104, 32, 64}, {256, 64, 32, 144}},
     {{256, 48}, {{{32, 0}, {32, 160}}}, {{{32, 64}, {0, 16}, {0, 112}}}, {0, 48}},
     {{{34, 41, 6, 27}, {32, 33, 8, 11}, {32, 33, 22, 25}, {33, 33, 12, 21}}}},
    {DoorType::North,
     {{9, 3}, {136, 16, 64, 32}, {96, 48, 144, 32}},
     {{80, 0}, {{{0, 16}, {160, 16}}}, {{{64, 0}, {16, 16}, {112, 16}}}, {48, 48}},
     {{{10, 31, 0, 7}, {12, 15, 8, 9}, {26, 29, 8, 9}, {16, 25, 8, 8}}}},
}};

// South has no entry, so it gives null here. Callers take that as a gate without place, walls or
// picture.
const Side* SideOf(DoorType type) {
    for (const Side& s : Sides)
        if (s.Type == type) return &s;
    return nullptr;
}

const WorldAtlas& Atlas() { return TextureManager::Instance(); }

// The frames of a part in a state; null when the part has no picture there.
const FrameList* Frames(DoorType side, BossDoorPart part, BossDoorLockState state) {
    // An empty list is turned into null too, so callers can take a frame index modulo the size
    // without dividing by zero.
    const FrameList* frames = Atlas().GetBossDoorRectangle(side, part, state);
    return frames && !frames->empty() ? frames : nullptr;
}

// Used for touches: it relies on the enum numbering LockedHit, NoLockHit and UnlockedHit directly
// after Locked, NoLock and Unlocked. Reordering those states would break Hit.
BossDoorLockState Next(BossDoorLockState s) { return BossDoorLockState(int(s) + 1); }

void DrawPart(SpriteBatch& spriteBatch, const Texture2D& texture, DoorType side, BossDoorPart part,
              BossDoorLockState state, int frame, Point at) {
    const FrameList* frames = Frames(side, part, state);
    // A part without a picture in this state, or a frame beyond its list, draws nothing. Draw can
    // therefore pass the current states without checking them first.
    if (!frames || frame < 0 || size_t(frame) >= frames->size()) return;
    spriteBatch.Draw(texture, at.ToVector2(), (*frames)[size_t(frame)], Color::White());
}

}  // namespace

std::optional<BossDoor::Placement> BossDoor::PlacementOf(DoorType side) {
    if (const Side* s = SideOf(side)) return s->Place;
    return std::nullopt;
}

void BossDoor::WriteWalls(DoorType side, ColliderGrid& collisions) {
    const Side* s = SideOf(side);
    if (!s) return;
    // Cells are stored row by row, 42 to a row, so the west gate's first cell, row 6 and column 0,
    // is index 252. There is no bounds check: spans in the table must stay within 42 x 30.
    for (const CellSpan& span : s->Walls)
        for (int r = span.FirstRow; r <= span.LastRow; ++r)
            for (int c = span.FirstColumn; c <= span.LastColumn; ++c)
                collisions[size_t(r * ColliderGridWidth + c)] = ColliderType::Wall;
}

BossDoor::BossDoor() { _lockStates.fill(NoLock); }

void BossDoor::SetLocks(int miniBossCount) {
    // A level with no mini-boss gets a gate with no lock, which opens at once; one with more than the three
    // locks there are opens once all three are open.
    _lockCount = std::clamp(miniBossCount, 0, _maxLockCount);
    // One lock takes the top slot and two take left and right, leaving the top empty. Lock indices
    // thus don't start at 0 for two locks, and code that handles locks goes by state rather than
    // by count.
    switch (_lockCount) {
        case 0: _lockStates = {NoLock, NoLock, NoLock}; break;
        case 1: _lockStates = {Locked, NoLock, NoLock}; break;
        case 2: _lockStates = {NoLock, Locked, Locked}; break;
        default: _lockStates = {Locked, Locked, Locked}; break;
    }
    _lockFrames.fill(0);
    _currerntLockFramesTime.fill(0);
    SetLeaf(Locked);
    // Starting from zero means that mini-bosses already beaten replay their unlocks, one by one,
    // over the following steps.
    _previousBeatenBossCount = 0;
}

bool BossDoor::IsAnyLockMoving() const {
    return std::any_of(_lockStates.begin(), _lockStates.end(), [](BossDoorLockState s) {
        return s == Unlocking || s == Opening || s == LockedHit || s == NoLockHit || s == UnlockedHit;
    });
}

void BossDoor::Hit() {
    // Past this check the leaf can only be Locked and the locks at rest, which is what makes the
    // step to the next state valid for all four.
    if (_currentHitTime > 0 || _bossDoorState == LockedHit || _bossDoorState == Opening || _bossDoorState == Open ||
        IsAnyLockMoving())
        return;
    _currentHitTime = _hitTime;
    SetLeaf(Next(_bossDoorState));
    for (int k = 0; k < _maxLockCount; ++k) SetLock(k, Next(_lockStates[size_t(k)]));
    _runeFrame = 0;
    _runeTime = 0;
    SoundHelper::Instance().Play(SoundEvent::PropBossDoorLocked);
}

// The order matters: GrantAccess needs the count AnimateLocks has just made, and runes or a leaf
// it starts already receive this step's time. It runs once per opening, because locks in Opening
// aren't counted as Unlocked and, when they return to Unlocked, the leaf is no longer Locked.
void BossDoor::Update(float gameTime, DoorType side, int beatenBossCount, IDoorRoom& room) {
    if (_currentHitTime > 0) _currentHitTime -= gameTime;
    OpenNextLock(gameTime, beatenBossCount);
    int unlocked = AnimateLocks(gameTime, side);
    if (_bossDoorState == Locked && unlocked == _lockCount) GrantAccess(room);
    AnimateRunes(gameTime, side);
    AnimateLeaf(gameTime, side);
}

// A mini-boss beaten opens the next lock a second later; several beaten at once open 0.2 s apart.
void BossDoor::OpenNextLock(float gameTime, int beatenBossCount) {
    if (_previousBeatenBossCount == beatenBossCount) {
        _currentBossDoorTime = 0;
        return;
    }
    _currentBossDoorTime += gameTime;
    _currentTimeBeforeNextUnlock -= gameTime;
    // With two beaten at once, the first lock starts when the delay has passed 1 s and the second
    // 0.2 s later, as the counts still differ and the delay isn't reset between them. A touch
    // being played holds both back.
    if (_currentBossDoorTime <= _bossDoorTriggerTime || _currentTimeBeforeNextUnlock > 0 || _currentHitTime > 0)
        return;
    auto lock = std::find(_lockStates.begin(), _lockStates.end(), Locked);
    // No lock rests in Locked, for instance because they still show a touch. The opened count
    // stays as it is, so the search is repeated on the next step.
    if (lock == _lockStates.end()) return;
    SetLock(int(lock - _lockStates.begin()), Unlocking);
    SoundHelper::Instance().Play(SoundEvent::PropBossDoorLockSlotOpen);
    _currentTimeBeforeNextUnlock = _timeBeforeNextUnlock;
    if (_previousBeatenBossCount < beatenBossCount) ++_previousBeatenBossCount;
}

int BossDoor::AnimateLocks(float gameTime, DoorType side) {
    int unlocked = 0;
    for (int k = 0; k < _maxLockCount; ++k) {
        size_t i = size_t(k);
        _currerntLockFramesTime[i] += gameTime;
        if (_currerntLockFramesTime[i] >= _bossDoorFrameTime) {
            // Taking off one frame time instead of clearing keeps the remainder, so the speed
            // doesn't drift with the step length. A long step still advances one frame and leaves
            // the rest for later steps.
            _currerntLockFramesTime[i] -= _bossDoorFrameTime;
            ++_lockFrames[i];
            const FrameList* frames = Frames(side, BossDoorPart(k + 1), _lockStates[i]);
            if (!frames) {
                _lockFrames[i] = 0;
            } else if (size_t(_lockFrames[i]) >= frames->size()) {
                _lockFrames[i] %= int(frames->size());
                switch (_lockStates[i]) {
                    case Unlocking: SetLock(k, Unlocked); break;
                    case Opening:
                        // The leaf waits for the swinging lock. Locks granted together start at
                        // frame 0 together, so those with equally long pictures finish in the same
                        // step and restart the leaf at frame 0 without a visible jump.
                        SetLeaf(Opening);
                        SetLock(k, Unlocked);
                        break;
                    case LockedHit: SetLock(k, Locked); break;
                    case NoLockHit: SetLock(k, NoLock); break;
                    case UnlockedHit: SetLock(k, Unlocked); break;
                    default: break;
                }
            }
        }
        if (_lockStates[i] == Unlocked) ++unlocked;
    }
    return unlocked;
}

// Every open lock swings open with its own shake, touch, zap and rumble: three locks give three of each, all in
// this step. A gate without locks opens its leaf at once, with one round of them.
void BossDoor::GrantAccess(IDoorRoom& room) {
    auto swing = [&](int lock) {
        ScreenShaker::Instance().ShakeScreen(ScreenShakeForce::MediumForce, ScreenShakeDuration::MediumDuration,
                                             ScreenShakeType::GameplayScene, Vector2::Zero(), nullptr);
        room.TouchAllSpecialTiles();
        if (lock >= 0) SetLock(lock, Opening);
        else SetLeaf(Opening);  // no lock animation to wait for
        _runeFrame = 0;
        _runeTime = 0;
        SoundHelper::Instance().Play(SoundEvent::PropBossDoorZap);
        SoundHelper::Instance().Play(SoundEvent::PropBossDoorAccessGranted);
        if (IInputHandler* device = InputManager::Instance().PlayerDevice()) device->Vibrate(1.0f, 0.5f);
    };
    if (_lockCount == 0) return swing(-1);
    for (int k = 0; k < _maxLockCount; ++k)
        if (_lockStates[size_t(k)] == Unlocked) swing(k);
}

void BossDoor::AnimateRunes(float gameTime, DoorType side) {
    if (_runeFrame < 0) return;
    _runeTime += gameTime;
    if (_runeTime < _bossDoorFrameTime) return;
    _runeTime -= _bossDoorFrameTime;
    ++_runeFrame;
    const FrameList* frames = Frames(side, BossDoorPart::Runes, NoLock);
    // The flash plays through once and then hides itself; Hit and GrantAccess start it again at
    // frame 0.
    if (!frames || size_t(_runeFrame) >= frames->size()) _runeFrame = -1;
}

void BossDoor::AnimateLeaf(float gameTime, DoorType side) {
    _currentBossDoorFrameTime += gameTime;
    if (_currentBossDoorFrameTime < _bossDoorFrameTime) return;
    _currentBossDoorFrameTime -= _bossDoorFrameTime;
    ++_bossDoorFrame;
    // Frame 3 comes about 0.15 s into the opening. The index passes it once, as the leaf goes on
    // to Open instead of looping, so the sound isn't repeated.
    if (_bossDoorState == Opening && _bossDoorFrame == 3) SoundHelper::Instance().Play(SoundEvent::PropBossDoorOpen);
    const FrameList* frames = Frames(side, BossDoorPart::Door, _bossDoorState);
    if (!frames) {
        _bossDoorFrame = 0;
    } else if (size_t(_bossDoorFrame) >= frames->size()) {
        _bossDoorFrame %= int(frames->size());
        if (_bossDoorState == Opening) SetLeaf(Open);
        else if (_bossDoorState == LockedHit) SetLeaf(Locked);
    }
}

void BossDoor::SetLock(int lock, BossDoorLockState state) {
    _lockStates[size_t(lock)] = state;
    _lockFrames[size_t(lock)] = 0;
    _currerntLockFramesTime[size_t(lock)] = 0;
}

void BossDoor::SetLeaf(BossDoorLockState state) {
    _bossDoorState = state;
    _bossDoorFrame = 0;
    _currentBossDoorFrameTime = 0;
}

// The leaf opens its middle two cells first, then four, then all six.
int BossDoor::OpenedColliders() const {
    if (_bossDoorState == Open) return 6;
    if (_bossDoorState != Opening) return 0;
    // At 0.05 s a frame, two cells open after about 0.35 s, four after 0.45 s and six after 0.5 s,
    // so the passage widens before the animation is over.
    if (_bossDoorFrame >= 10) return 6;
    if (_bossDoorFrame == 9) return 4;
    if (_bossDoorFrame >= 7) return 2;
    return 0;
}

// Later parts cover earlier ones: background, runes, locks, leaf. The scene offset is added to the
// base once and moves the whole gate.
void BossDoor::Draw(SpriteBatch& spriteBatch, const Texture2D& texture, DoorType side, Point scene) const {
    const Side* s = SideOf(side);
    if (!s) return;
    const Layout& at = s->Picture;
    Point base = at.Base + scene;
    DrawPart(spriteBatch, texture, side, BossDoorPart::Background, NoLock, 0, base);
    if (_runeFrame >= 0)
        for (Point rune : at.Runes) DrawPart(spriteBatch, texture, side, BossDoorPart::Runes, NoLock, _runeFrame, base + rune);
    for (int k : {1, 2, 0})  // left, right, then top
        DrawPart(spriteBatch, texture, side, BossDoorPart(k + 1), _lockStates[size_t(k)], _lockFrames[size_t(k)],
                 base + at.Locks[size_t(k)]);
    DrawPart(spriteBatch, texture, side, BossDoorPart::Door, _bossDoorState, _bossDoorFrame, base + at.Leaf);
    // The opening leaf shows all three lock slots; a gate with fewer locks covers the empty ones.
    if (_bossDoorState == Opening && _bossDoorFrame == 2 && _lockCount < _maxLockCount)
        DrawPart(spriteBatch, texture, side, BossDoorPart::Door, _lockCount == 1 ? SingleLockOverlay : TwoLocksOverlay,
                 0, base + at.Leaf);
}

// The top lock stands in front of whoever walks through the opening gate.
void BossDoor::DrawOverlay(SpriteBatch& spriteBatch, const Texture2D& texture, DoorType side, Point scene) const {
    const Side* s = SideOf(side);
    if (!s || (_bossDoorState != Open && _bossDoorState != Opening)) return;
    DrawPart(spriteBatch, texture, side, BossDoorPart::Top, _lockStates[0], _lockFrames[0],
             s->Picture.Base + s->Picture.Locks[0] + scene);
}

}  // namespace qv
