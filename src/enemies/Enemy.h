// A regular enemy or mini-boss in play: a live copy of a catalog template (EnemyRecord), prepared for a fight by
// InitGameplay, stepped once a frame by the combat manager and drawn by it. The class spreads over several files:
// Enemy.cpp (copy, start of play, read-only members), EnemyUpdate.cpp (the frame step), EnemyAnimation.cpp
// (frame clock and drawing), EnemyDamage.cpp (hits, damage, death and coins), EnemyKnockBack.cpp (the
// knock-back, hit shake and mini-boss death steps of the frame), EnemyEffects.cpp (the weapon-mod glows,
// reinforcements and alerts, special-tile touches, facing the aim, blood and idle particles) and
// EnemyTargets.cpp (the enemy as the player's sword and the bullets reach it).
//
// The frame step reaches moving, attacking and the knock-back's rebounds through EnemyBehaviour: the game's
// hands each call back to this object (EnemyMovement.cpp, EnemyAttack.cpp, EnemyBounce.cpp); tests may script
// them instead.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "enemies/EnemyHitLinks.h"
#include "enemies/EnemyRecord.h"
#include "enemies/EnemyTargets.h"
#include "enemies/EnemyWeapon.h"
#include "enemies/SmashBounceTarget.h"
#include "player/PlayerAttackType.h"
#include "platform/AudioEngine.h"
#include "platform/Graphics.h"
#include "projectiles/IAttachable.h"
#include "rooms/ColliderHelper.h"
#include "rooms/RoomEnemySeams.h"

namespace qv {

class ActiveEnemyPool;
class Enemy;
class Particle;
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
    virtual void Teleport(Enemy& enemy, Vector2 playerPosition, Room& room) = 0;
    virtual void Explode(Enemy& enemy) = 0;  // a weapon-explosion death goes off now

    // What a hit asks of the attacks. An enemy that never attacks has nothing to push back or break.
    // Pushes a charging attack back, or breaks a smashable one that fires; true when broken.
    virtual bool DelayAttack(Enemy& enemy, PlayerAttackType attackType, float additionalTime) = 0;
    virtual void CheckSwapWeapon(Enemy& enemy, bool forceFromStun) = 0;
    // Both weapons rewind their patterns, the maintained fire ends and a charge glow in flight is let go.
    virtual void CancelAttacks(Enemy& enemy) = 0;
    virtual bool IsMaintainingFire(const Enemy& enemy) const = 0;
    // The base weapon hands the enemy's money on to what it fires (a thrown bomb carries the coins).
    virtual bool WeaponTransfersMoney(const Enemy& enemy) const = 0;
    virtual void CheckSmashAnticipationDelay(Enemy& enemy, float delay, uint32_t smashId) = 0;
    // Attacks at once toward `direction` (an enemy that explodes when it dies by a knock-back).
    virtual void AttackNow(Enemy& enemy, Vector2 direction) = 0;
    // The knock-back's share of a move, owned with the hits: a knocked-back enemy that met a wall, ceiling or
    // floor rebounds off it; a fast smashed one bounces off the others; one that wrapped across a warp level's
    // edge keeps drifting; a knocked-back wall clinger held at the end of its wall takes its delayed damage.
    virtual void ReboundOffWall(Enemy& enemy, const Collision& collision, Room& room) = 0;
    virtual void BounceOffEnemies(Enemy& enemy) = 0;
    virtual void CheckWarpingInertia(Enemy& enemy) = 0;
    virtual void ApplyDelayedDamage(Enemy& enemy) = 0;

    // The game's: each call goes to the enemy's own movement, attacks and hits.
    static EnemyBehaviour& Game();
};

// The services a live enemy uses; the game's by default, tests bring their own.
struct EnemyServices {
    EnemyBehaviour* Behaviour = nullptr;
    Randomizer* Random = nullptr;
    std::function<void(SoundEvent)> Play;  // one-shot sounds
    std::function<int(Vector2)> DistanceToPlayer;  // distance-field steps, 32767 when unreachable
    EnemyHitLinks* Hits = nullptr;  // required: an enemy is refused without them
    const PlayerDistanceManager* Distance = nullptr;  // the field's directions; none: enemies do not chase
    const ActiveEnemyPool* Fighters = nullptr;         // the room's fighters, for flocking; none: no flocking
    // An enemy's weapon from an emitter model id; none (the default) leaves enemies without bullets.
    std::function<std::unique_ptr<EnemyWeapon>(int32_t modelId, HitSource source)> MakeWeapon{};
    // The tutorial's say in its own world: whether its lesson lets enemies move and attack, and whether the smash
    // lesson is in its last part (attacks go on even against a player near death). None: nothing holds them.
    std::function<bool()> TutorialLetsEnemiesMove{};
    std::function<bool()> TutorialFinishingSmash{};
    static const EnemyServices& Game();
};

class Enemy final : public IEnemy, public IAttachable, public SmashBounceHolder {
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
    const std::string& Name() const override;
    // An enemy is never the room's boss: no second phase, no life bar, no music of its own.
    bool IsBoss() const override { return false; }
    bool IsAltPhase() const override { return false; }
    float TimeBeforeBossUIAppears() const override { return 0; }
    float MusicStartTime() const override { return 0; }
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
    void CheckSoundInstance() override;
    void ReactToExplosion() override;
    IPlayerTarget* AsPlayerTarget() override { return &_asPlayerTarget; }
    BulletEnemySeam* AsBulletTarget() override { return &_asBulletTarget; }
    SmashBounceTarget* AsBounceTarget() override { return &_asBounceTarget; }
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
    bool IsExploding() const { return _isExplodingFromWeapon; }
    bool HasBeenSmashedWhileExploding() const { return _hasBeenSmashedWhileExploding; }
    bool CanBeForceHit() const;
    // How far the Extreme Torque stack has built, 0 to 1 as the player reads it for every target (the boss's too):
    // the slash particles and the torque sound scale with them.
    float ExtremeTorqueProgress() const;
    float ExtremeTorqueDamage() const;

    // --- Hits, damage and death (EnemyDamage.cpp) -------------------------------------------------------------
    static constexpr float SlashDamage = 3, DashDamage = 3, PoundSlashDamage = 1, SmashDamage = 1;
    static constexpr float SpecialDamage = 5.5f, FuryPerHit = 0.5f;
    static constexpr float ForcedHitTimeSlash = 0.1f, ForcedHitSpeedSlash = 100, MoveLockTime = 0.5f;
    static constexpr float AntiSlashBorderDistance = 40, AntiSlashBorderRatio = 0.5f;
    static constexpr float ShakeHitTime = 0.65f, ShakeHitForce = 10.5f;
    static constexpr float HitBlinkTime = 0.2f, TimeBeforeNextBlink = 0.4f, LaserHitCooldown = 0.1f;
    static constexpr float BulletRecoilTimeThresholdFactor = 1.0f / 3, BulletRecoilReboundFactor = 0.5f;
    static constexpr float BulletDamageDampenerPerHit = 0.875f;
    static constexpr float MiniBossExplosionDelay = 1.25f, MiniBossMoneyTime = 0.05f;
    static constexpr float MoneySpreadAngle = 2.792527f;  // 160 degrees around the hit direction
    static constexpr float DelayedDamageTimeThreshold = 0.35f;
    static constexpr uint32_t NoHitId = 0xFFFFFFFFu;  // the player's attack counter never takes it

    bool HitBySlash(Vector2 hitPosition, uint32_t slashId);
    bool HitByPoundSlash(Vector2 hitPosition, uint32_t poundSlashId);
    bool HitByDash(Vector2 hitPosition, Vector2 dashDirection, float remainingDashDistance, float remainingDashTime,
                   uint32_t dashId);
    SmashResult HitBySmash(Vector2 smashDirection, Vector2 snappedTargetPosition, uint32_t smashId,
                           float energyTransfer);
    void HitByBullet(float damage, float recoil, float recoilTime, Vector2 hitDirection, bool isExplosion,
                     bool smashed, float smashForce, uint32_t fireID);
    bool HitByLaser(float damage, float recoil, float recoilTime, Vector2 hitDirection);
    void PrepareSpecial();
    void HitBySpecial();
    void FinishSpecial(float delayDamage);
    // True when this call killed the enemy.
    bool TakeDamage(float damage, Vector2 hitDirection, PlayerAttackType attackType);
    // True when the damage would kill and was held back until the knock-back ends.
    bool TakeDelayedDamage(float damage, Vector2 hitDirection, PlayerAttackType attackType);
    // Coins of at most `moneyAmount` (all the money when below 1), largest first, then the empty coins.
    void DropMoney(Vector2 direction, int32_t moneyAmount);
    void ShakeHit() { _currentShakeHitTime = ShakeHitTime; }
    void Blink();
    void Concussion();
    bool HasBouncedOffBoss() const { return _bouncedOffBoss; }
    void BounceOffFromBoss() { _bouncedOffBoss = true; }
    float DelayedDamage() const { return _delayedDamage; }
    Vector2 ShakeOffset() const { return _currentShakeHit; }
    float KnockBackTime() const { return _currentForcedHitPlayerTime; }
    Vector2 KnockBackDirection() const { return _forcedHitPlayerDirection; }
    float KnockBackSpeed() const { return _forcedHitPlayerSpeed; }
    float BulletRecoilTime() const { return _currentForcedHitBulletTime; }
    bool IsMiniBossDying() const { return _currentMiniBossExplosionDelay > 0; }

    // --- The hit state's share of the frame step (EnemyKnockBack.cpp) ------------------------------------------
    // The three knock-back motions and the held-back damage; a running knock-back replaces the enemy's own move.
    void UpdateKnockBack(float gameTime, Vector2& moveDirection, float& moveSpeed);
    void UpdateSlashHitCount(float gameTime);  // the Extreme Torque stack fades
    void UpdateHitShake(float gameTime);
    void UpdateMiniBossDeath(float gameTime);
    // The damage held back during a knock-back lands now (a wall met, the knock-back over).
    void ApplyDelayedDamage();

    // --- Rebounds of a knocked-back enemy (EnemyBounce.cpp) -----------------------------------------------------
    static constexpr float WarpInertiaTrigger = 150, WarpInertiaForce = 200, WarpInertiaDuration = 0.8f;
    static constexpr float WarpInertiaRebound = 0.3f, DoorSealDamage = 11;
    // Off a wall, ceiling or floor met during a knock-back: the pushes turn back, slowed.
    void ReboundOffWall(const Collision& collision, Room& room);
    // A fast smashed enemy passes its smash on to the fighters it meets.
    void BounceOffEnemies();
    // One swept circle test against another fighter's circle and, on contact, the exchange of pushes.
    bool BounceOffEnemy(SmashBounceTarget& other, Vector2 enemyCenter, Vector2 prevEnemyCenter,
                        float localColliderRadius, Vector2 otherEnemyCenter, Vector2 prevOtherEnemyCenter,
                        float otherColliderRadius);
    // After a wrap across a warp level's edge, a fading smash becomes a steady drift.
    void CheckWarpingInertia();
    float WeaponRecoilTime() const { return _currentForcedHitWeaponTime; }
    Vector2 WeaponRecoilDirection() const { return _forcedHitWeaponDirection; }
    float WeaponRecoilSpeed() const { return _forcedHitWeaponSpeed; }
    float WeaponRecoilSpeedThreshold() const { return _weaponRecoilSpeedThreshold; }
    float WeaponRecoilTimeThreshold() const { return _weaponRecoilTimeThreshold; }
    float WeaponRecoilReboundFactor() const { return _weaponRecoilReboundFactor; }
    Vector2 BulletRecoilDirection() const { return _forcedHitBulletDirection; }
    float BulletRecoilSpeed() const { return _forcedHitBulletSpeed; }
    float RemainingSmashTime() const { return _remainingSmashTime; }
    // A smash knock-back as a smash starts it, for the bounces' callers.
    void StartSmashKnockBack(Vector2 direction, float speed) {
        _forcedHitPlayerDirection = direction;
        _forcedHitPlayerSpeed = speed;
        _currentForcedHitPlayerTime = _record.ForcedHitTimeSmash;
        _forceHitFromSmash = true;
        _bouncedOffBoss = false;
    }
    void StartWeaponRecoil(Vector2 direction, float speed, float time, float reboundFactor) {
        _forcedHitWeaponDirection = direction;
        _forcedHitWeaponSpeed = speed;
        _currentForcedHitWeaponTime = _weaponRecoilTime = time;
        _weaponRecoilReboundFactor = reboundFactor;
    }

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
    // A mini-boss's glide to the room centre, in the frame step: no knock-back holds it back.
    void GoToCenter();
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
    // While charging or firing, an enemy that faces its aim turns toward the player, or the nearest copy of the
    // player it sees in a warp level, else toward its locked aim.
    void FaceAttackDirection(Vector2 playerPosition);
    // The eight copies of the player one play field away in warp levels, in the order N, NE, E, SE, S, SW, W, NW.
    static constexpr Vector2 WarpCopyOffsets[8] = {{0, -240}, {336, -240}, {336, 0},   {336, 240},
                                                   {0, 240},  {-336, 240}, {-336, 0}, {-336, -240}};
    bool IsVisibleToPlayerCopy(int copy) const { return _isVisibleToPlayerCopy[size_t(copy)]; }

    // --- What the enemy leaves around it each step (EnemyEffects.cpp) -------------------------------------------
    static constexpr float ModGlowTime = 0.08f, ModParticleTime = 0.3f, TranquilizedFrameTime = 0.05f;
    // Blood from 90 % of the life down: every 0.8 s at full life, every 0.15 s at none.
    static constexpr float BloodThreshold = 0.9f, MinBloodTime = 0.8f, MaxBloodTime = 0.15f;
    // The glow of a weapon mod on the enemy ping-pongs over its frames; the sword mod sheds its particle.
    void UpdateModEffects(float gameTime);
    // The enemy calls in the room's reinforcements on its timer, and an alert wave once hurt enough since it
    // last attacked; neither while the previous reinforcements are still about.
    void UpdateReinforcements(float gameTime, const IEnemyPlayer& player, Room& room);
    // A moving enemy touches the special-tile object it stands on, once per tile of the object.
    void TouchSpecialTiles(Room& room);
    void UpdateParticles(float gameTime);  // blood of a hurt enemy and the idle particle
    int GlowFrame() const { return _currentGlowFrame; }
    int TranquilizedFrame() const { return _currentTranquilizedFrame; }
    float ReinforcementsTime() const { return _currentReinforcementsTime; }
    float DamageTakenSinceLastAttack() const { return _damageTakenSinceLastAttack; }
    float BloodParticleTime() const { return _currentBloodParticleTime; }
    void SetLockedAimingDirection(Vector2 direction) { _lockedAimingDirection = direction; }
    void SetLastWarpedLockedPosition(Vector2 position) { _lastWarpedLockedPosition = position; }
    void SetOrientation(SpriteEffects orientation) { _orientation = orientation; }
    void SetWeaponMods(float swordDamageModTime, float tranquilizingTime) {
        _currentSwordDamageModTime = swordDamageModTime;
        _currentTranquilizingTime = tranquilizingTime;
    }

    // --- Attacks (EnemyAttack.cpp) ------------------------------------------------------------------------------
    // One attack step; hit handlers pass no player nor room, a zero time and the blow's direction.
    void Attack(float gameTime, const IEnemyPlayer* player, Room* room, Vector2 forcedAttackDirection);
    // Pushes a charging attack back, or breaks a smashable one (true when broken).
    bool DelayAttack(PlayerAttackType attackType, float addionalTime);
    void CancelAttacks();  // both weapons rewind, the maintained fire ends
    void CheckSmashAnticipationDelay(float delay, uint32_t smashId);
    void Explode();  // the end of a weapon-explosion death
    float MaintainFireTime() const { return _currentMaintainFireTime; }
    void SetTimeUntilFire(float time) { _currentTimeUntilFire = time; }
    void SetActivated(bool activated) { _hasActivated = activated; }
    void SetDistanceFromPlayer(float distance) { _distanceFromPlayer = distance; }
    bool IsExplodingFromWeapon() const { return _isExplodingFromWeapon; }
    void SetExplodingFromWeapon(bool exploding) { _isExplodingFromWeapon = exploding; }
    bool HasWeapon() const { return _weapon != nullptr; }
    bool BaseWeaponTransfersMoney() const { return _weapon && _weapon->TransferMoney(); }
    static constexpr float WarningLaserColliderRadius = 4, WarningLaserMinLength = 32;
    static constexpr float WarningLaserTotalBlinkingTime = 0.5f, WarningLaserBlinkingTime = 0.05f;
    static constexpr float WarningLaserProbe = 355;
    // The warning beams of a laser weapon, one per origin of its pattern: zero where none shows.
    size_t WarningLaserCount() const { return _warningLaserLength.size(); }
    Vector2 WarningLaserDirection(size_t i) const { return _warningLaserDirection[i]; }
    float WarningLaserLength(size_t i) const { return _warningLaserLength[i]; }
    bool WarningLaserBlinking() const { return _currentWarningLaserBlinking; }
    float WarningLaserTime() const { return _currentWarningLaserTime; }
    bool HasChargeSound() const { return _chargeSoundInstance.IsValid(); }
    bool HasMaintainSound() const { return _maintainAttackSoundInstance.IsValid(); }
    const Particle* ChargingParticle() const { return _chargingParticleInstance; }

private:
    EnemyHitLinks& Links() const;
    float FamilyFactor() const;
    Vector2 KnockBackDirectionRule(Vector2 direction);
    void ExtremeTorque(float& damageFactor, float* forceFactor);
    void StartStun();
    void ShowSmashedPose();
    void Recoil(float recoil, float recoilTime, Vector2 hitDirection);
    float WeaponModsOfPlainHit(float damage);
    void StopMaintainedSound();
    void RestartChargeSound();
    void AddChargingParticle();
    void DropChargingParticle();
    // Stretches the frames the charge glow has left so that it lasts `extra` seconds longer.
    void StretchChargingParticle(float extra, bool lifetimeToo);
    void UpdateWarningLasers(const EnemyWeapon& weapon, Vector2 aim, const IEnemyPlayer* player, Room* room,
                             Vector2 weaponPosition, float gameTime);
    void StartFiringRecoil(const EnemyWeaponResult& result, const EnemyWeapon& weapon);
    bool TutorialHoldsStill() const;
    bool TutorialHoldsFire() const;
    void ReboundOnAxis(bool horizontal, const Collision& collision, Room& room);
    void StartWeaponExplosionDeath();
    void StartMiniBossDeath();
    Vector2 CoinDirection(Vector2 direction, float length);
    float MaxLife() const { return _record.InitialHP * PostGameHPFactor(); }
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
    Collision WrapIntoRoom(Vector2 start, Room& room, bool& wrapped);
    Collision HoldInsideEdges(Vector2 start, bool flight, Room& room);
    void MeetObstacle(const Collision& collision, Room& room, bool rebounds, bool turnsDrift);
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
    PlayerAttackType _delayedDamageType = PlayerAttackType::SmashDelay;
    uint32_t _lastSlashHitId = NoHitId, _lastPoundSlashHitId = NoHitId, _lastDashHitId = NoHitId,
             _lastSmashHitId = NoHitId, _lastExplosionId = NoHitId;
    Vector2 _forcedHitPlayerDirection, _forcedHitBulletDirection, _forcedHitWeaponDirection;
    float _forcedHitPlayerSpeed = 0, _forcedHitBulletSpeed = 0, _forcedHitWeaponSpeed = 0;
    float _bulletRecoilTime = 0, _bulletRecoilReboundFactor = 0, _bulletRecoilTimeThreshold = 0,
          _bulletRecoilSpeedThreshold = 0;
    float _weaponRecoilTime = 0, _weaponRecoilReboundFactor = 0, _weaponRecoilTimeThreshold = 0,
          _weaponRecoilSpeedThreshold = 0;
    float _currentMiniBossMoneyTime = 0;
    float _currentHitBlinkTime = 0, _currentHitBlinkFrameTime = 0, _currentTimeBeforeNextBlink = 0;
    int _currentHitBlinkFrame = 0;
    float _currentLaserHitCooldown = 0;
    float _currentMarkTime = 0, _currentMarkFrameTime = 0;
    int _currentMarkFrame = 0;
    float _currentSwordDamageModTime = 0, _currentTranquilizingTime = 0;
    float _currentBulletDamageDampener = 0;  // a new enemy takes bullets at full damage only after 0.5 s
    float _slashHitCount = 0, _extremeTorqueDamageModifier = 1, _extrmeTorqueProgress = 0;
    float _currentShakeHitTime = 0;
    int _currentGlowFrame = 0, _currentTranquilizedFrame = 0;
    float _currentGlowTime = 0, _currentModParticleTime = 0, _currentTranquilizedFrameTime = 0;
    bool _currentGlowDirection = false;  // false: the frames go up
    float _currentIdleParticleTime = 0;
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

    EnemyPlayerTarget _asPlayerTarget{*this};
    EnemyBulletTarget _asBulletTarget{*this};
    EnemyBounceTarget _asBounceTarget{*this};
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
    Particle* _chargingParticleInstance = nullptr;  // the charge glow in flight; checked against its hook before use
    std::vector<Vector2> _warningLaserDirection;      // one slot per origin of the larger weapon pattern
    std::vector<float> _warningLaserLength;
    float _currentWarningLaserTime = 0, _currentWarningLaserBlinkingTime = WarningLaserBlinkingTime;
    bool _currentWarningLaserBlinking = true;
};

}  // namespace qv
