// A regular enemy or mini-boss in play: a live copy of a catalog template (EnemyRecord), prepared for a fight by
// InitGameplay, stepped once a frame by the combat manager and drawn by it. The class spreads over several files:
// Enemy.cpp (copy, start of play, read-only members), EnemyUpdate.cpp (the frame step), EnemyAnimation.cpp
// (frame clock and drawing).
//
// Moving, attacking and taking damage are not this object's own yet: the frame step reaches them through
// EnemyBehaviour, whose game wiring leaves an enemy standing where it was placed, never firing and never hurt.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>

#include "enemies/EnemyRecord.h"
#include "enemies/EnemyWeapon.h"
#include "player/PlayerAttackType.h"
#include "platform/AudioEngine.h"
#include "platform/Graphics.h"
#include "projectiles/IAttachable.h"
#include "rooms/ColliderHelper.h"
#include "rooms/RoomEnemySeams.h"

namespace qv {

class ActiveEnemyPool;
class Enemy;
class PlayerDistanceManager;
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

    // The knock-back's share of a move, owned with the hits: a knocked-back enemy that met a wall, ceiling or
    // floor rebounds off it; a fast smashed one bounces off the others; one that wrapped across a warp level's
    // edge keeps drifting; a knocked-back wall clinger held at the end of its wall takes its delayed damage.
    // Until the hits land an enemy is never knocked back, so none of these is reached.
    virtual void ReboundOffWall(Enemy& /*enemy*/, const Collision& /*collision*/, Room& /*room*/) {}
    virtual void BounceOffEnemies(Enemy& /*enemy*/) {}
    virtual void CheckWarpingInertia(Enemy& /*enemy*/) {}
    virtual void ApplyDelayedDamage(Enemy& /*enemy*/) {}

    // The game's: the enemy stays put, holds its fire, and a forced kill is the only damage it takes.
    static EnemyBehaviour& Game();
};

// The services a live enemy uses; the game's by default, tests bring their own.
struct EnemyServices {
    EnemyBehaviour* Behaviour = nullptr;
    Randomizer* Random = nullptr;
    std::function<void(SoundEvent)> Play;  // one-shot sounds
    std::function<int(Vector2)> DistanceToPlayer;  // distance-field steps, 32767 when unreachable
    const PlayerDistanceManager* Distance = nullptr;  // the field's directions; none: enemies do not chase
    const ActiveEnemyPool* Fighters = nullptr;         // the room's fighters, for flocking; none: no flocking
    // An enemy's weapon from an emitter model id; none (the default) leaves enemies without bullets.
    std::function<std::unique_ptr<EnemyWeapon>(int32_t modelId, HitSource source)> MakeWeapon{};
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
    // Stops the maintained-fire sound and picks the weapon of the next attack (EnemyAttack.cpp).
    void CheckSwapWeapon(bool forceFromStun);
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

    // --- Movement (EnemyMovement.cpp) -------------------------------------------------------------------------
    static constexpr float DirectionUpdateCooldown = 0.3f, IgnoreFlockingTime = 0.25f, SmashSpeedThreshold = 32.0f;
    static constexpr float WallTurnChance = 0.25f, LockedRetryTime = 0.1f;
    static constexpr float TeleportHalfWindow = 37.5f, TeleportWindow = 75.0f, TeleportStep = 8.0f;
    void NextMoveAction(int16_t distanceFromGoal);
    void MoveOrWait();
    void GetDirectionAndSpeed(int16_t playerDistance, Vector2 playerPosition, float gameTime, Vector2& moveDirection,
                              Vector2& bestCornerDirection, float& moveSpeed);
    void Move(Vector2 moveDirection, Vector2 bestCornerDirection, float moveSpeed, Room& room, float gameTime);
    void Teleport(Vector2 playerPosition, Room& room);
    bool IsSeeingPlayer() const { return _isSeeingPlayer; }
    void SetSeeingPlayer(bool seeing) { _isSeeingPlayer = seeing; }
    bool IsVisibleToPlayer() const { return _isVisibleToPlayer; }
    bool IsGoingToCenter() const { return _isGoingToCenter; }
    bool ShouldTeleport() const { return _shouldTeleport; }
    float IgnoreFlockingTimeLeft() const { return _currentIgnoreFlockingTime; }
    void SetKnockBack(float playerTime, float weaponTime, float bulletTime) {
        _currentForcedHitPlayerTime = playerTime;
        _currentForcedHitWeaponTime = weaponTime;
        _currentForcedHitBulletTime = bulletTime;
    }
    // Line of sight to the player and the seeing time, after the move (EnemySight.cpp).
    void UpdateSight(Vector2 playerPosition, const ColliderGrid& collisions, float gameTime);
    // The eight copies of the player one play field away in warp levels, in the order N, NE, E, SE, S, SW, W, NW.
    static constexpr Vector2 WarpCopyOffsets[8] = {{0, -240}, {336, -240}, {336, 0},   {336, 240},
                                                   {0, 240},  {-336, 240}, {-336, 0}, {-336, -240}};
    bool IsVisibleToPlayerCopy(int copy) const { return _isVisibleToPlayerCopy[size_t(copy)]; }

    // --- Attacks (EnemyAttack.cpp) ------------------------------------------------------------------------------
    // One attack step; hit handlers pass no player nor room, a zero time and the blow's direction.
    void Attack(float gameTime, const IEnemyPlayer* player, Room* room, Vector2 forcedAttackDirection);
    // Pushes a charging attack back, or breaks a smashable one (true when broken).
    bool DelayAttack(PlayerAttackType attackType, float addionalTime);
    void CheckSmashAnticipationDelay(float delay, uint32_t smashId);
    void Explode();  // the end of a weapon-explosion death
    float MaintainFireTime() const { return _currentMaintainFireTime; }
    void SetTimeUntilFire(float time) { _currentTimeUntilFire = time; }
    void SetActivated(bool activated) { _hasActivated = activated; }
    void SetDistanceFromPlayer(float distance) { _distanceFromPlayer = distance; }
    bool IsExplodingFromWeapon() const { return _isExplodingFromWeapon; }
    void SetExplodingFromWeapon(bool exploding) { _isExplodingFromWeapon = exploding; }
    bool HasWeapon() const { return _weapon != nullptr; }

private:
    void BeginWarning();
    void BeginContactCharge();
    void NextAttackTime();
    void Blast(const IEnemyPlayer* player, Vector2 weaponPosition, bool selfDestruct);
    void Fire(bool& fireFlag);
    void WallAim(Vector2& aim) const;
    bool LevelWithPlayer(Vector2 weaponPosition, Vector2 playerPosition) const;
    void EndAttack();
    float ActionTime();
    float MoveSpeed() const;  // the walking speed, raised in the hardest post-game
    Collision CollideMove(Vector2 start, Room& room);
    bool TeleportScan(Vector2 base, float startOffset, float sign, bool vertical, Room& room);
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

    // Movement and sight.
    float _currentIgnoreFlockingTime = 0;
    Vector2 _goingToCenterStartPosition;
    float _goingToCenterTotalTime = 0;
    bool _isSeeingPlayer = false, _isVisibleToPlayer = false;
    std::array<bool, 8> _isVisibleToPlayerCopy{};
    float _currentSeeingPlayerTime = 0;

    // Attacks.
    std::shared_ptr<EnemyWeapon> _weapon, _altWeapon;
    float _currentMaintainFireTime = 0;
    Vector2 _lockedAimingDirection, _lastLockedAimDirection, _lastOnSightAimingDirection, _lastWarpedLockedPosition;
    uint32_t _lastSmashAnticipationId = 0;
};

}  // namespace qv
