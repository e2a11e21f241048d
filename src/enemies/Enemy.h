// A regular enemy or mini-boss in play: a live copy of a catalog template (EnemyRecord), prepared for a fight by
// InitGameplay, stepped once a frame by the combat manager and drawn by it. The class spreads over several files:
// Enemy.cpp (copy, start of play, read-only members), EnemyUpdate.cpp (the frame step), EnemyAnimation.cpp
// (frame clock and drawing).
//
// Moving, attacking and taking damage are not this object's own yet: the frame step reaches them through
// EnemyBehaviour, whose game wiring leaves an enemy standing where it was placed, never firing and never hurt.
#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>

#include "enemies/EnemyRecord.h"
#include "player/PlayerAttackType.h"
#include "platform/AudioEngine.h"
#include "platform/Graphics.h"
#include "projectiles/IAttachable.h"
#include "rooms/ColliderHelper.h"
#include "rooms/RoomEnemySeams.h"

namespace qv {

class Enemy;
class Randomizer;

// What the frame step calls of movement, attacks and damage.
class EnemyBehaviour {
public:
    virtual ~EnemyBehaviour() = default;
    // Picks the next move state and adds the next action time to the move-action timer.
    virtual void NextMoveAction(Enemy& enemy, int distanceFromGoal) = 0;
    // The wanted direction and speed for this step.
    virtual void GetDirectionAndSpeed(Enemy& enemy, int distance, Vector2 playerPosition, float gameTime,
                                      Vector2& moveDirection, Vector2& bestCornerDirection, float& moveSpeed) = 0;
    virtual void Move(Enemy& enemy, Vector2 moveDirection, Vector2 bestCornerDirection, float moveSpeed, Room& room,
                      float gameTime) = 0;
    virtual void Attack(Enemy& enemy, float gameTime, const IEnemyPlayer& player, Room& room) = 0;
    virtual void TakeDamage(Enemy& enemy, float damage, Vector2 hitDirection, PlayerAttackType attackType) = 0;
    virtual void Teleport(Enemy& enemy, Vector2 playerPosition, Room& room) = 0;
    virtual void Explode(Enemy& enemy) = 0;  // a weapon-explosion death goes off now

    // The game's: the enemy stays put, holds its fire, and a forced kill is the only damage it takes.
    static EnemyBehaviour& Game();
};

// The services a live enemy uses; the game's by default, tests bring their own.
struct EnemyServices {
    EnemyBehaviour* Behaviour = nullptr;
    Randomizer* Random = nullptr;
    std::function<void(SoundEvent)> Play;  // one-shot sounds
    std::function<int(Vector2)> DistanceToPlayer;  // distance-field steps, 32767 when unreachable
    static const EnemyServices& Game();
};

class Enemy final : public IEnemy, public IAttachable {
public:
    static constexpr int SmallSize = 32, MediumSize = 48, LargeSize = 64;
    static constexpr float HitBlinkFrameTime = 0.1f, TargetFrameTime = 0.05f, AntiTeleportLockingTime = 5.0f;
    static constexpr float StunFrameTime = 0.08f, MarkFrameTime = 0.05f, WarningFrameTime = 0.08f;
    static constexpr float BulletDamageDampenerReloadSpeed = 2.0f;
    static constexpr int StunFrameCount = 11, TargetFrameCount = 6;

    Enemy(const EnemyRecord& record, int32_t catalogId, const EnemyServices& services = EnemyServices::Game());
    ~Enemy() override = default;

    // A live copy of a template at `position`; its money only when asked.
    static std::shared_ptr<Enemy> Copy(const EnemyRecord& record, int32_t catalogId, Vector2 position, bool hasMoney,
                                       const EnemyServices& services = EnemyServices::Game());

    // --- IEnemy as the rooms and the combat manager see it ---------------------------------------------------
    bool IsAlive() const override;
    void SetPosition(Vector2 position) override { _position = position; }
    void InitGameplay(bool alive, Room* room, bool fromSpawner) override;
    void LoadAssets() override;
    Vector2 Position() const override { return _position; }
    int32_t CatalogID() const override { return _catalogId; }
    EnemySize Size() const override { return _record.Size(); }
    float Life() const override;
    int32_t Money() const override { return _money; }
    bool HasExploded() const override { return _hp <= 0 && _currentMiniBossExplosionDelay <= 0; }
    bool IsDisposed() const override { return _hp <= 0 && _currentMiniBossExplosionDelay <= 0 && !_isExplodingFromWeapon; }
    bool IsHiding() const override { return IsAlive() && _aiMoveState == AIMoveState::Hiding; }
    void ForceAppear() override;
    void Mark() override;
    void ForceDestroy() override;
    void StopSounds() override;
    void Update(float gameTime, const IEnemyPlayer& player, Room& room) override;
    void Draw(SpriteBatch& spriteBatch, Vector2 scenePosition) const override;
    void DrawWarning(SpriteBatch& spriteBatch, Vector2 scenePosition) const override;
    void DrawSpecialTarget(SpriteBatch& spriteBatch, Vector2 scenePosition, Vector2 playerAiming,
                           Vector2 playerPosition) const override;

    // --- Read-only members -------------------------------------------------------------------------------------
    const EnemyRecord& Record() const { return _record; }
    int32_t BestiaryOrder() const { return _record.BestiaryOrder; }
    bool HideFromBestiary() const { return _record.HideFromBestiary; }
    EnemyFamily Family() const { return _record.Family; }
    float BulletResistance() const { return _record.BulletResistance; }
    Vector2 PreviousPosition() const { return _previousPosition; }
    HitSource GetHitSource();
    bool IsVulnerable() const;
    bool IsFixedOnWall() const;
    bool CantBeTouched() const;
    float HP() const { return _hp; }

    // --- Animation (EnemyAnimation.cpp) -------------------------------------------------------------------------
    bool HasAnimation(EnemyAnimationState state) const { return !_record.FramesOf(state).empty(); }
    // (frames - 1) x frame time: the time from the first frame to the start of the last.
    float AnimationDuration(EnemyAnimationState state) const;
    void SetAnimation(EnemyAnimationState state);
    EnemyAnimationState RealAnimationState() const;
    bool HasLockedAnimation() const;
    void UpdateAnimation(float gameTime);
    EnemyAnimationState AnimationState() const { return _animationState; }
    int CurrentFrame() const { return _currentFrame; }
    int WarningFrame() const { return _currentWarningFrame; }
    int MarkFrame() const { return _currentMarkFrame; }
    SpriteEffects Orientation() const { return _orientation; }

    // --- State the behaviour and the tests reach ------------------------------------------------------------------
    AIMoveState MoveState() const { return _aiMoveState; }
    void SetMoveState(AIMoveState state) { _aiMoveState = state; }
    float MoveActionTime() const { return _currentAIMoveActionTime; }
    void AddMoveActionTime(float time) { _currentAIMoveActionTime += time; }
    float TimeUntilFire() const { return _currentTimeUntilFire; }
    bool HasActivated() const { return _hasActivated; }
    FollowedWall Wall() const { return _followedWall; }
    void SetWall(FollowedWall wall) { _followedWall = wall; }
    Vector2 FloattingDirection() const { return _floattingDirection; }
    void SetFloattingDirection(Vector2 direction) { _floattingDirection = direction; }
    bool UsingAltWeapon() const { return _usingAltWeapon; }
    void UseBaseWeapon();
    void UseAltWeapon();
    bool IsSmashableNow() const { return _actualIsSmashable; }
    void SetHP(float hp) { _hp = hp; }
    void Stun(float time) { _currentStunDelay += time; }
    float StunDelay() const { return _currentStunDelay; }
    void SetMoveLock(float time) { _currentMoveLockTime = time; }
    void SetSmash(float remaining, bool fromSmash) { _remainingSmashTime = remaining; _forceHitFromSmash = fromSmash; }
    bool IsSmashed() const { return _currentForcedHitPlayerTime > 0 && _forceHitFromSmash; }
    bool ForceHitFromSmash() const { return _forceHitFromSmash; }
    float MarkTime() const { return _currentMarkTime; }
    void StartHitBlink(float time) { _currentHitBlinkTime += time; }
    int HitBlinkFrame() const { return _currentHitBlinkFrame; }
    void QueueSpecialDamage(float damage, float delay) { _specialAttackDamage = damage; _specialDamageTime = delay; }

private:
    void DrawInternal(SpriteBatch& spriteBatch, Vector2 scenePosition) const;
    void AdvanceClock(float gameTime, EnemyAnimationState real);
    float PostGameHPFactor() const;

    const EnemyServices* _services;
    EnemyRecord _record;  // the template's values; the frame tables are shared, never copied
    int32_t _catalogId = -1;
    Vector2 _position, _previousPosition;
    float _hp = 9;
    int32_t _money = 0;

    // Movement.
    AIMoveState _aiMoveState = AIMoveState::Waiting;
    float _currentAIMoveActionTime = 1;
    float _currentDirectionUpdateCooldown = 0;
    Vector2 _lastDirectionUpdate, _lastBestCornerUpdate;
    bool _hasActivated = false;
    FollowedWall _followedWall = FollowedWall::None;
    Vector2 _floattingDirection;
    float _currentAntiTeleportLockingTime = 0, _currentMoveLockTime = 0;
    bool _shouldTeleport = false;

    // Weapons.
    float _currentTimeUntilFire = 0;
    float _actualFireWarningTime = 0.3f, _actualMaintainFireTime = 0, _actualFiringMoveFactor = 0;
    bool _actualIsSmashable = false, _usingAltWeapon = false;
    int _currentAttackCount = 0, _currentAltAttackCount = 0;
    bool _isGoingToCenter = false, _isExplodingFromWeapon = false, _hasBeenSmashedWhileExploding = false;
    EventInstance _maintainAttackSoundInstance, _chargeSoundInstance;

    // Hits, stun, knock-back.
    float _currentStunDelay = 0, _currentStunFrameTime = 0;
    int _currentStunFrame = 0;
    bool _hasConcussion = false, _hasRoundSlap = false;
    float _remainingSmashTime = 0, _currentForcedHitPlayerTime = 0, _currentForcedHitWeaponTime = 0,
          _currentForcedHitBulletTime = 0;
    bool _forceHitFromSmash = false, _skipOneSmashHitForceFrame = false, _bouncedOffBoss = false;
    float _delayedDamage = 0;
    float _currentHitBlinkTime = 0, _currentHitBlinkFrameTime = 0, _currentTimeBeforeNextBlink = 0;
    int _currentHitBlinkFrame = 0;
    float _currentLaserHitCooldown = 0;
    float _currentMarkTime = 0, _currentMarkFrameTime = 0;
    int _currentMarkFrame = 0;
    float _currentSwordDamageModTime = 0, _currentTranquilizingTime = 0;
    float _currentBulletDamageDampener = 0;
    float _slashHitCount = 0, _extremeTorqueDamageModifier = 1, _extrmeTorqueProgress = 0;
    float _currentShakeHitTime = 0;
    Vector2 _currentShakeHit;
    float _currentMiniBossExplosionDelay = 0;
    Point _miniBossExplosionShake;
    float _currentBloodParticleTime = 0, _damageTakenSinceLastAttack = 0, _currentReinforcementsTime = 0;
    float _specialDamageTime = 0, _specialAttackDamage = 0;
    float _currentTargetFrameTime = 0;
    int _currentTargetFrame = 0;
    float _distanceFromPlayer = std::numeric_limits<float>::max();

    // Animation.
    EnemyAnimationState _animationState = EnemyAnimationState::Idle;
    int _currentFrame = 0;
    float _currentFrameTime = 0;
    SpriteEffects _orientation = SpriteEffects::None;
    float _rotation = 0;
    int _currentWarningFrame = -1;
    float _currentWarningFrameTime = 0;
    float _currentFootstepSoundTime = 0;
};

}  // namespace qv
