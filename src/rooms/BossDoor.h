// The gate to a level's boss room: up to three locks, one per mini-boss of the level, a rune flash and a door
// leaf. Each mini-boss beaten opens one more lock; once every lock is open the gate grants access and opens.
// It lives inside the `Door` flagged as the boss door, which places it, runs it and draws it.
#pragma once

#include <array>
#include <optional>

#include "platform/Graphics.h"
#include "rooms/Collision.h"
#include "rooms/DoorTypes.h"

namespace qv {

class IDoorRoom;

class BossDoor {
public:
    // Where the gate stands on its side of the room. Only the west, east and north sides have a place and a
    // picture; a south boss door has neither.
    struct Placement {
        Point Position;               // tiles
        Rectangle ExitZone;           // room pixels
        RectangleCollider Collider;   // room pixels
    };
    static std::optional<Placement> PlacementOf(DoorType side);
    static void WriteWalls(DoorType side, ColliderGrid& collisions);  // the gate's masonry; nothing for south

    BossDoor();

    // Gives the gate its locks: one per mini-boss, at most three. With none the gate opens on its next step.
    void SetLocks(int miniBossCount);
    void Hit();  // the locked feedback of a touch; ignored while it plays or while a lock moves
    // One step, after the door's own animation. beatenBossCount: the level's mini-bosses beaten so far.
    void Update(float gameTime, DoorType side, int beatenBossCount, IDoorRoom& room);
    int OpenedColliders() const;  // how many of the six cells along the door are open (0, 2, 4 or 6)

    void Draw(SpriteBatch& spriteBatch, const Texture2D& texture, DoorType side, Point scene) const;
    void DrawOverlay(SpriteBatch& spriteBatch, const Texture2D& texture, DoorType side, Point scene) const;

    BossDoorLockState LockState(int lock) const { return _lockStates[size_t(lock)]; }  // 0 top, 1 left, 2 right
    BossDoorLockState LeafState() const { return _bossDoorState; }
    int LeafFrame() const { return _bossDoorFrame; }
    int LockCount() const { return _lockCount; }
    bool IsOpen() const { return _bossDoorState == BossDoorLockState::Open; }

private:
    static constexpr int _maxLockCount = 3;
    static constexpr float _bossDoorTriggerTime = 1.0f;   // after a mini-boss falls, before its lock opens
    static constexpr float _bossDoorFrameTime = 0.05f;    // locks, runes and leaf
    static constexpr float _timeBeforeNextUnlock = 0.2f;  // between two locks opening
    static constexpr float _hitTime = 0.5f;

    void OpenNextLock(float gameTime, int beatenBossCount);
    int AnimateLocks(float gameTime, DoorType side);  // returns how many locks are Unlocked afterwards
    void GrantAccess(IDoorRoom& room);
    void AnimateRunes(float gameTime, DoorType side);
    void AnimateLeaf(float gameTime, DoorType side);
    void SetLock(int lock, BossDoorLockState state);
    void SetLeaf(BossDoorLockState state);
    bool IsAnyLockMoving() const;

    std::array<BossDoorLockState, _maxLockCount> _lockStates;
    BossDoorLockState _bossDoorState = BossDoorLockState::Locked;
    std::array<int, _maxLockCount> _lockFrames{};
    std::array<float, _maxLockCount> _currerntLockFramesTime{};
    int _bossDoorFrame = 0;
    float _currentBossDoorFrameTime = 0;
    int _previousBeatenBossCount = 0;   // beaten mini-bosses that have already opened a lock
    float _currentBossDoorTime = 0;     // since the beaten count went ahead of the opened locks
    int _lockCount = 0;
    float _currentTimeBeforeNextUnlock = 0;
    float _currentHitTime = 0;
    int _runeFrame = -1;                // −1 while the runes are not shown
    float _runeTime = 0;
};

}  // namespace qv
