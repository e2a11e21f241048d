// The player character of the current level: every number of its feel, its sprite frames and sword effects, and
// the live state of movement, attacks, damage, the drone gun, the special attack and the upgrade tower. One is
// built per level by the world manager and kept until the next level. Values that outlive a level (life, shield,
// ammunition, fury, weapon, money) live in the game state, not here.
//
// Units: room pixels (a room is 336 x 240), pixels per second, pixels per second squared, seconds, radians.
// _position is the centre of the 32 x 32 sprite.
//
// This file is grouped by concern; each group is filled by the work that builds it: the data model, construction,
// room entry, snapping and landing, the sound loops, the small operations and the properties (here); the step,
// movement, contact and animation; damage; attacks and aim assist; the drone gun; drawing.
#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <numbers>
#include <span>

#include "platform/Graphics.h"
#include "platform/MathTypes.h"
#include "player/BonusFeedbackItem.h"
#include "player/BonusFeedbackType.h"
#include "player/PlayerAttackType.h"
#include "player/PlayerFrames.h"
#include "player/PlayerLoopSound.h"
#include "player/PlayerSeams.h"
#include "player/PlayerState.h"
#include "player/PlayerTargets.h"
#include "player/SlashModel.h"
#include "player/SlashPool.h"
#include "rooms/Collision.h"
#include "rooms/DoorTypes.h"
#include "state/GameStateLinks.h"

namespace qv {

class Room;
class IRoomDrop;
class PlayerProbe;
class SpriteBatch;

class Player final : public IStatePlayer {
public:
    // --- Damage dealt and slash scaling (each multiplied by the game state's slash damage modifier) ------------
    static constexpr float SlashDamage = 3;
    static constexpr float SmashDamage = 1;
    static constexpr float DashDamage = 3;
    static constexpr float SpecialDamage = 5.5f;
    static constexpr float PoundSlashDamage = 1;
    static constexpr float FuryPerSlash = 0.5f;          // per enemy hit by a special-attack slash
    static constexpr float BaseSlashThroughScale = 0.5f;

    // --- Construction and level set-up ------------------------------------------------------------------
    // Builds the level's player at `position`: decides between a resumed, a new and a continued run, equips the
    // weapon, empties the combo meter and enters the first room.
    explicit Player(Vector2 position, const PlayerServices& services = PlayerServices::Game());
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    void LoadAssets();  // the sprite sheet, Common texture 0
    // Places the player in a newly entered room; room is null for the level's first placement.
    void InitRoom(Vector2 position, const Room* room, DoorType entrance);
    // Snaps the player onto the floor below it and puts the drone at its rest place.
    void Ground(const ColliderGrid& collisions);
    // The landing's dust, splash and sound; a dive into the hub's water. room may be null.
    void Land(bool groundPound, bool normalPound, const ColliderGrid& collisions, const Room* room);
    void AvoidOutOfBound();  // no negative coordinate; no upper clamp

    // --- The step (PlayerUpdate.cpp, PlayerCollision.cpp, PlayerAnimation.cpp) -------------------------------
    // One gameplay step. gameTime is frozen by the hit-stop (0 while it holds), nonFreezedGameTime is not;
    // directions are -1..1 per axis (x right, y down); the buttons are held states.
    void Update(float gameTime, float nonFreezedGameTime, Vector2 moveDirection, Vector2 moveAimDirection,
                Vector2 aimingDirection, bool firing, bool jumping, bool slashing, bool smashing, bool dashing,
                bool blockingMovement, bool specialAttacking, Room& room);

    // --- Attacks and aim assist (PlayerAttack.cpp) ----------------------------------------------------------
    // One attack circle against the room's fighters, the enemies' bullets (smashes only) and, when room is given,
    // the door seals, tiles and drops; true when a fighter took the hit or a bullet was smashed.
    bool Attack(Vector2 attackPosition, Vector2 attackDirection, float attackRadius, PlayerAttackType attack,
                Room* room, Vector2 snappedTargetPosition, uint32_t attackID);
    bool ResolveAttack(IPlayerTarget& enemy, const TargetCollider* bossCollider, Vector2 particlePosition,
                       Vector2 enemyCenter, Vector2 attackDirection, PlayerAttackType attack,
                       Vector2 snappedTargetPosition, uint32_t attackID);
    void UpdateSlashAssist(Vector2 currentEnemyPosition, const IPlayerTarget& enemy, const TargetCollider* bossCollider);
    void UpdateAimingAssist(Vector2 currentEnemyPosition, bool isVisibleToPlayer, const IPlayerTarget& enemy,
                            const TargetCollider* bossCollider);
    Vector2 GetBestWarpedEnemyPosition(Vector2 position) const;
    void TryUnlockEnemy();
    bool CheckAssistLock(Vector2 enemyPos, float outOfRange) const;
    // (id + 1) modulo 4294967295: the counter never takes the largest 32-bit value.
    static uint32_t NextAttackId(uint32_t id);

    // --- Damage (PlayerDamage.cpp) ----------------------------------------------------------------------------
    // One hit from `source`; true when it counted (even for nothing), false when refused (invulnerable or dead).
    bool Hit(HitSource source);
    void ResetInvulnerability() { _currentInvulnerabilityTime = 0; }  // the next hit counts at once
    // Touching a firing contact weapon or a boss's attack part hurts (PlayerEnemyContact.cpp).
    void TouchEnemies();
    float InvulnerabilityTime() const { return _invulnerabilityTime; }
    float CurrentInvulnerabilityTime() const { return _currentInvulnerabilityTime; }

    // --- Drawing (PlayerDraw.cpp) ------------------------------------------------------------------------------
    // scenePosition is the play field's corner on the canvas, shake included.
    void Draw(SpriteBatch& spriteBatch, Vector2 scenePosition) const;
    void DrawSuperAttackRange(SpriteBatch& spriteBatch, Vector2 scenePosition) const;
    // A new icon goes first; the oldest of five drops out.
    void AddBonusFeedback(BonusFeedbackType type);

    // --- Sounds -------------------------------------------------------------------------------------------
    void CheckSoundInstances();  // forgets loops the engine ended
    void PauseSounds();
    void ResumeSounds();

    // --- Small operations -----------------------------------------------------------------------------------
    void StartUpgrade() { _upgradeState = PlayerUpgradeState::Upgrading; }
    void FinishUpgrade() { _upgradeState = PlayerUpgradeState::None; }
    // The press that closed a conversation line neither slashes nor stays buffered.
    void DialogCooldown();
    void DroneReloadFeedback();
    void DroneEmptyFeedback();  // only when no feedback plays; clicks
    void SetPlayerWeapon(DropWeaponType weapon, bool newWeapon, bool reloadSound) override;
    // The drone gun (PlayerDrone.cpp): the reload sound when asked; a full magazine and the fury to match.
    void UpdateWeapon(bool reload);
    void ReloadWeapon();

    // --- Properties ---------------------------------------------------------------------------------------
    RectangleCollider Collider() const { return _collider; }  // offsets: the reader adds Position
    Vector2 Position() const override { return _position; }
    Vector2 PreviousPosition() const { return _previousPosition; }
    Vector2 SpecialAim() const { return _previousSpecialDirection; }
    bool IsHit() const { return _currentHitFeedbackFrame >= 0; }
    bool HasDived() const { return _hasDived; }
    bool IsInvulnerable() const { return _currentInvulnerabilityTime > 0 || _currentSpecialSlashRemaining > 0; }
    bool IsStill() const { return _physicsState == PlayerState::OnGround && _subState == PlayerState::None; }
    bool IsOnGround() const { return _physicsState == PlayerState::OnGround; }
    bool IsSpecialAttacking() const { return _currentSpecialSlashRemaining > 0 || _currentSpecialAnticipationTime > 0; }
    bool IsUpgrading() const { return _upgradeState != PlayerUpgradeState::None; }
    bool IsTouchingSkillStone() const { return _touchingSkillStone; }
    bool IsTouchingLogComputer() const { return _touchingLogComputer; }
    bool IsTouchingStela() const { return _touchingStela; }
    bool IsTouchingChest() const { return _touchingChest; }
    bool IsTouchingSink() const { return _touchingSink; }
    bool IsTouchingShopNPC() const { return _touchingShopNPC; }
    bool IsTouchingBossNPC() const { return _touchingBossNPC; }
    bool IsTouchingHubNPC() const { return _touchingHubNPC; }
    bool IsTouchingHelpNPC() const { return _touchingHelpNPC; }
    int32_t SpecialSlashRemaining() const { return _currentSpecialSlashRemaining; }
    int32_t WeaponIconId() const { return _weaponIconId; }
    int32_t WeaponId() const;         // the emitter catalog id of the equipped gun
    float WeaponCooldown() const;     // the HUD's gauge: 0 just fired .. 1 ready
    // The equipped weapon's values with the run's bonuses.
    int MagazineCapacity() const override { return _services.Gun->MagazineCapacity(); }
    int BulletPerReload() const override { return _services.Gun->BulletPerReload(); }
    float FuryToReload() const override { return _services.Gun->FuryToReload(); }

    // Read-only views of the life-cycle state, for the world manager's checks and the tests.
    PlayerState PhysicsState() const { return _physicsState; }
    PlayerState PreviousPhysicsState() const { return _previousPhysicsState; }
    PlayerUpgradeState UpgradeState() const { return _upgradeState; }
    float WallJumpDirection() const { return _wallJumpDirection; }
    Vector2 DroneCurrentPosition() const { return _droneCurrentPosition; }
    Vector2 DronePreferredOffset() const { return _dronePreferredOffset; }
    SpriteEffects Orientation() const { return _orientation; }
    int32_t CurrentDroneFeedbackFrame() const { return _currentDroneFeedbackFrame; }
    PlayerState SubState() const { return _subState; }
    PlayerState AnimationState() const { return _animationState; }
    int32_t CurrentFrame() const { return _currentFrame; }
    Vector2 Speed() const { return _speed; }
    bool CanDoubleJump() const { return _canDoubleJump; }
    float CurrentJumpSavingTime() const { return _currentJumpSavingTime; }
    float CurrentIgnoreLightFloorTime() const { return _currentIgnoreLightFloorTime; }
    float CurrentTimeBeforeSlidingOff() const { return _currentTimeBeforeSlidingOff; }
    float WallSlideX() const { return _wallSlideX; }
    const Collision& LastCollision() const { return _lastCollision; }
    int32_t CurrentBonusFeedbackItems() const { return _currentBonusFeedbackItems; }
    const BonusFeedbackItem& BonusFeedback(int32_t i) const { return _bonusFeedbackItems[size_t(i)]; }
    float CurrentSlashCooldown() const { return _currentSlashCooldown; }
    bool BufferedSlash() const { return _bufferedSlash; }
    bool DontBufferSlash() const { return _dontBufferSlash; }
    float CurrentDashTime() const { return _currentDashTime; }
    float DashTime() const { return _dashTime; }
    float DashDistance() const { return _dashDistance; }
    float CurrentFloatVelocityTime() const { return _currentFloatVelocityTime; }
    Vector2 LastNonZeroFloatingDirection() const { return _lastNonZeroFloatingDirection; }
    float CurrentBubbleParticleTime() const { return _currentBubbleParticleTime; }
    const SlashPool& Slashes() const { return _slashPool; }
    IPlayerParticles& Particles() const { return *_services.Particles; }
    float SlashDamageModifier() const;
    Vector2 LastNonZeroMoveAimDirection() const { return _lastNonZeroMoveAimDirection; }
    Vector2 LastNonZeroAimingDirection() const { return _lastNonZeroAimingDirection; }
    Vector2 DashDirection() const { return _dashDirection; }
    bool IsSmashDashing() const { return _isSmashDashing; }
    float CurrentSmashAnticipation() const { return _currentSmashAnticipation; }
    float CurrentSmashRecovery() const { return _currentSmashRecovery; }
    float CurrentSmashCooldown() const { return _currentSmashCooldown; }
    Vector2 LockedSmashDirection() const { return _lockedSmashDirection; }
    int32_t BaseSlashId() const { return _baseSlashId; }
    uint32_t SlashId() const { return _slashId; }
    uint32_t SmashId() const { return _smashId; }
    uint32_t DashId() const { return _dashId; }
    const PoundSlashPool& PoundSlashes() const { return _poundSlashPool; }

    // The sprite sheet and the sword effects (tables of PlayerFrames.h).
    static constexpr int32_t _textureId = 0;  // Common texture
    static constexpr const auto& _frames = player_frames::BodyAnimations;
    static constexpr const auto& _droneFrames = player_frames::Drone;
    static constexpr const auto& _droneFeedbackFrames = player_frames::DroneFeedback;
    static constexpr const auto& _upgradeSpinningFrames = player_frames::UpgradeSpinning;
    static constexpr const auto& _upgradeDroneSpinningFrames = player_frames::UpgradeDroneSpinning;
    static constexpr std::array<const SlashModel*, 2> _baseSlash = {&player_frames::BaseSlashFirst,
                                                                    &player_frames::BaseSlashSecond};
    static constexpr const SlashModel& _poundSlash = player_frames::PoundSlash;
    static constexpr const SlashModel& _dashSlash = player_frames::DashSlash;
    static constexpr const SlashModel& _smashUpSlash = player_frames::SmashUpSlash;
    static constexpr const SlashModel& _smashDownSlash = player_frames::SmashDownSlash;
    static constexpr const SlashModel& _bigSmashUpSlash = player_frames::BigSmashUpSlash;
    static constexpr const SlashModel& _bigSmashDownSlash = player_frames::BigSmashDownSlash;
    static constexpr const SlashModel& _smashDashUpSlash = player_frames::SmashDashUpSlash;
    static constexpr const SlashModel& _smashDashDownSlash = player_frames::SmashDashDownSlash;

    // --- Tuning constants, by concern, in declaration order ------------------------------------------------
    // Drone gun firing and reload
    static constexpr float _reloadCooldownTime = 0.2f;
    // Body, sprite and animation
    static constexpr int32_t _maxBonusFeedbackItems = 5;
    static constexpr float _frameDuration = 0.1f;
    // Gravity, falling and swimming (vertical accelerations, also read by the content build's reach check)
    static constexpr float _jumpingGravityY = 600;
    static constexpr float _fallingGravityY = 1000;
    static constexpr float _wallSlidingGravityY = 200;
    static constexpr float _airActionGravityY = 200;
    static constexpr float _maxFallingSpeed = 285;
    static constexpr float _floatSpeed = 64;
    static constexpr float _maxFloatVelocityTime = 1;
    static constexpr float _bubbleParticleTime = 0.16f;
    static constexpr float _bubbleSoundTime = 0.6f;
    // Walking, jumping and walls
    static constexpr float _jumpForceY = -17000;
    static constexpr float _wallJumpPushSpeed = 150;  // away from the wall, while the jump's direction is forced
    static constexpr float _walkingSpeed = 150;
    static constexpr float _climbingSpeed = 100;
    static constexpr float _walkParticleTime = 0.2f;
    static constexpr float _jumpSavingTime = 0.15f;
    static constexpr float _jumpPinnacleFreezeTime = 0.05f;
    static constexpr float _ignoreLightFloorTime = 0.2f;
    static constexpr float _ignoreLightFloorDashTime = 0.05f;
    static constexpr float _airControlDelay = 0.15f;
    static constexpr float _timeBeforeSlidingOff = 0.125f;
    static constexpr float _minimumJumpDistanceToSlide = 8;
    static constexpr float _wallSlidingParticleTime = 0.1f;
    static constexpr float _wallClimbingParticleTime = 0.1f;
    static constexpr float _forceJumpDirectionTime = 0.1f;
    // Sword slash
    static constexpr float _baseSlashComboResetTime = 0.5f;
    static constexpr float _slashColliderRadius = 16;
    static constexpr float _slashColliderDistance = 16;
    static constexpr float _dashColliderDistance = 8;
    static constexpr float _slashCooldown = 0.2f;
    static constexpr float _slashDialogCooldown = 0.5f;
    static constexpr float _slashAnimationTime = 0.2f;
    static constexpr float _slashHitForcedDirectionTime = 0.05f;
    static constexpr float _lastHitEnemyTime = 1;
    // Aim assist and target snapping
    static constexpr float _slashAimAssistMaxAngle = std::numbers::pi_v<float>;
    static constexpr float _slashAimAssistAggroDistance = 32;
    static constexpr float _slashAimAssistOutOfRangeDistance = 32;
    static constexpr float _slashAimAssistBossMaxAngle = std::numbers::pi_v<float>;
    static constexpr float _slashAimAssistBossAggroDistance = 64;
    static constexpr float _slashAimAssistBossOutOfRangeDistance = 64;
    static constexpr float _dashAngleAssistSensitivity = std::numbers::pi_v<float> / 3;
    static constexpr float _smashAngleAssistSensitivity = std::numbers::pi_v<float> / 3;
    static constexpr float _smashAimAssistMinDistance = 32;
    static constexpr float _aimAngleAssistSensitivity = std::numbers::pi_v<float> / 2;
    static constexpr float _aimDistantWeight = 168;
    // Dash
    static constexpr float _dashDefaultDistance = 80;
    static constexpr float _dashDefaultTime = 0.1f;
    static constexpr float _dashInertia = 100;
    static constexpr float _groundXFriction = 300;
    static constexpr float _dashCooldown = 0.5f;
    static constexpr float _postDashAirControlTime = 0.15f;
    static constexpr float _longDashTolerance = 0.5f;
    static constexpr float _longDashDistance = 240;
    static constexpr float _smashDashingTolerance = 0.1f;
    static constexpr float _dashParticleTime = 0.016f;
    static constexpr float _dashParticleDelay = -0.016f;
    // Pound slash, hair and smash
    static constexpr float _hairParticleTime = 0.15f;
    static constexpr float _smashDashHairParticleTime = 0.075f;
    static constexpr float _smashColliderDistance = 16;
    static constexpr float _smashColliderRadius = 32;
    static constexpr float _bigSmashColliderDistance = 16;
    static constexpr float _bigSmashColliderRadius = 48;
    static constexpr float _smashDashColliderRadius = 24;
    static constexpr float _smashDeflectForwardDistance = 12;
    static constexpr float _smashHitForcedDirectionTime = 0.03f;
    static constexpr float _smashHitForcedAmplification = 1.3f;
    static constexpr float _smashCooldown = 0.5f;
    static constexpr float _smashAnticipation = 0.2f;
    static constexpr float _smashRecovery = 0.2f;
    static constexpr float _lockedSmashTime = 0.125f;
    static constexpr float _smashResistTime = 0.25f;
    static constexpr float _smashResistForce = 350;
    // Damage taken
    static constexpr float _baseInvulnerabilityTime = 0.75f;
    static constexpr float _hitBlinkTime = 0.3f;
    static constexpr float _invulnerabilityBlinkTime = 0.1f;
    static constexpr float _hitFeedbackFrameTime = 0.05f;
    // Special attack
    static constexpr float _specialAnticipationTime = 0.1f;
    static constexpr float _specialSlashCooldown = 0.017f;
    static constexpr float _specialAimBumpTime = 0.1f;
    static constexpr float _specialAutoSlashCooldown = 0.2f;
    // Drone
    static constexpr float _dronePreferredOffsetX = 8;
    static constexpr float _dronePreferredOffsetY = -8;
    static constexpr float _droneMaxSpeed = 300;
    static constexpr float _droneMaxSpeedThreshold = 1024;
    static constexpr float _droneMaxDistance = 64;
    static constexpr float _droneWaveSpeed = 8.5f;
    static constexpr float _droneWaveAmplitude = 2;
    static constexpr float _droneFireLightTime = 0.1f;
    static constexpr float _dronePreferredFireOffset = 8;
    static constexpr float _dronePreferredBossDirectionOffset = 18;
    static constexpr float _droneFireOffsetAmount = -2;
    static constexpr float _droneFeedbackFrameTime = 0.05f;
    static constexpr int32_t _droneFeedbackReloadFrameCount = 12;  // frames 0 to 11
    static constexpr int32_t _droneFeedbackEmptyFrameCount = 8;    // frames 12 to 19
    // Stick aiming, timing and sounds
    static constexpr float _stickAimingAppearTime = 0.15f;
    static constexpr float _footstepTime = 0.3f;
    static constexpr float _wallFootstepTime = 0.25f;
    // Upgrade tower
    static constexpr float _upgradeTransitionSpeed = 32;
    static constexpr int32_t _upgradeSpinningActivationFrame = 11;
    static constexpr float _updradeSpinningActivationTime = 1.2f;
    static constexpr float _upgradeSpinningFrameTime = 0.08f;

    static constexpr RectangleCollider _bodyCollider{-5, -4, 10, 12};  // left -5 to +5, top -4 to bottom +8

    // Room geometry the life cycle clamps to.
    static constexpr float RoomWidth = 336;
    static constexpr float RoomHeight = 240;
    static constexpr float HubSwimInY = 20;  // an underwater hub room is entered from the top

private:
    friend class PlayerProbe;  // tests put the player mid-action, a state only the step reaches

    static constexpr float LargestFloat = std::numeric_limits<float>::max();

    // Construction, split at its steps.
    void StartOrResumeRun(bool& newWeapon);
    void EquipForLevel(bool newWeapon);
    // InitRoom, split at its steps.
    void StopWallSliding();
    void PlaceAt(Vector2 position);
    void ClearRoomEffects();
    void ContinueDashDown(Vector2 position, const Room* room, DoorType entrance);
    void ForgetTouches();
    void EnterHubRoom(const Room& room, DoorType entrance);
    // Land, split at its cases.
    void ApplyDiveRule(const Room* room);
    void AddWaterParticle(int32_t particleId, float waterLevel, bool cropped);
    void AdvanceTutorial();

    bool IsTileset(int32_t tileset) const;

    // What one step keeps between its phases.
    struct StepValues {
        Vector2 StartPosition;
        float FrameRatio = 1;
        Vector2 Gravity;
        bool Blocked = false;
        bool BlockingMovement = false;
        bool WallJumped = false;
        float WallJumpedDirection = 0;
        Vector2 MoveDirection;
        bool Jumping = false, JumpPressed = false;
        bool SlashPressed = false, SmashPressed = false, SpecialPressed = false;
        Vector2 DashAim{1, 0};     // the attack direction before a shop item turned it upward
        bool AtShopItem = false;   // standing at a drop for sale
        bool StickAiming = false;  // the right stick draws an aim line this step
    };

    // The step's phases, in order (PlayerUpdate.cpp).
    void UpdateHitFeedback(float nonFreezedGameTime, Room& room);
    void CountDownTimers(float gameTime, StepValues& step, Room& room);
    void ContinueDash(float gameTime);
    void RechargeSmashDash(float gameTime);
    void ChooseGravity(float gameTime, StepValues& step);
    void Swim(float gameTime, StepValues& step, const Room& room);
    void BlockForSpecialOrUpgrade(StepValues& step);
    void Move(float gameTime, StepValues& step, const Room& room);
    void MoveFreely(float gameTime, StepValues& step, const Room& room);
    bool DropThroughPlatform(StepValues& step, const Room& room);
    void WallJump(StepValues& step);
    void Jump(StepValues& step, const Room& room);
    void StartJumpValues(StepValues& step);
    void AddWallJumpParticle();
    void WallControl(float gameTime, const StepValues& step);
    void WalkOnGround(float gameTime, const StepValues& step);
    void ClingOrSteer(float gameTime, StepValues& step);
    void Integrate(float gameTime, const StepValues& step);
    void PushBySmashResistance(float gameTime);
    void ReleaseJump(float gameTime, const StepValues& step);
    void TriggerSpecial(StepValues& step);
    // The drone and its gun (PlayerDrone.cpp).
    void PlaceDrone(float gameTime, bool stickAiming);
    bool HoldDroneAtTower(float gameTime, const Room& room);
    void UpdateDroneAndGun(float gameTime, const StepValues& step, bool firing, Room& room);
    void FlyDrone(float gameTime, bool shooting, bool stickAiming, bool heldAway,
                  const Room& room);
    void FuryReload(float gameTime, bool& firing);
    void FireGun(float gameTime, bool firing, Room& room);
    void SpendAmmunition();
    void AdvanceDroneFeedback(float gameTime);
    // The special attack's wind-up and series of slashes (PlayerSpecial.cpp).
    void SpecialAttack(float gameTime, bool slashing, Vector2 moveAimDirection);
    void EndSpecialWindUp();
    void StrikeSpecial(float gameTime, bool slashing, Vector2 moveAimDirection);
    IPlayerTarget* ChooseSpecialTarget(std::span<IPlayerTarget* const> enemies, Vector2 moveAimDirection);
    void SpecialEffects(IPlayerTarget& target);
    void FinishSpecialSeries(std::span<IPlayerTarget* const> enemies);
    // Aim, target search and the sword (PlayerAttack.cpp, PlayerSword.cpp).
    bool IsWarpWorld() const;
    std::span<IPlayerTarget* const> Targets() const;
    void SearchTargets(StepValues& step, float gameTime, Vector2 moveAimDirection, Vector2 aimingDirection);
    void SwordAttacks(float gameTime, const StepValues& step, bool slashing, bool smashing, bool dashing,
                      bool specialAttacking, Room& room);
    bool AttackWithCopies(Vector2 position, Vector2 direction, float radius, PlayerAttackType attack, Room& room,
                          Vector2 snappedTargetPosition, uint32_t attackID, bool copiesTouchRoom);
    float SmashRadius() const;
    void StartSmashDash();
    void SmashStep(float gameTime, const StepValues& step, bool smashing, bool dashing, Room& room);
    void SmashStrike(const StepValues& step, Room& room);
    void FaceAlong(Vector2 direction);
    void SlashStep(const StepValues& step, bool slashing, Room& room);
    void DashStep(const StepValues& step, bool smashing, bool dashing, Room& room);
    void StartDash(const StepValues& step, bool smashSideSmashDash, Room& room);
    void DashDust(float angle, const Room& room);
    // Contact with the world (PlayerContact.cpp).
    void TakeFloorChallenge(float gameTime, Room& room);
    void TouchSpecialTiles(const StepValues& step, Room& room);
    void TouchDrops(StepValues& step, Room& room);
    // The room's characters, props, portals and upgrade tower (PlayerTouching.cpp).
    void TouchObjects(float gameTime, Room& room);
    void TouchPortals(Room& room);
    void UpdateUpgradeSequence(float gameTime, Room& room);
    void AdvanceUpgradeSpinning(float gameTime, bool canActivate, Room& room);
    // Collision and wrap (PlayerCollision.cpp).
    void CollideWithRoom(const StepValues& step, Room& room);
    void CollideWithGrid(const StepValues& step, const Room& room);
    void KeepInHub(const Room& room);
    void WrapRoom(const Room& room);
    void HitWall();
    void HitFloor(Room& room);
    void GroundPound(Room& room);
    void HitCeiling();
    // Presentation (PlayerAnimation.cpp).
    void Animate(float gameTime, const StepValues& step, const Room* room);
    PlayerState ChooseAnimation(const StepValues& step) const;
    void ChangeAnimation();
    void AdvanceFrame(float gameTime);
    void AddWallDust(float gameTime);
    void RunDust(float gameTime, const Room* room);
    void EmitHair(float gameTime);
    void AgeBonusIcons(float gameTime);
    bool IsWading(const Room* room, float& waterLevel) const;  // in the hub or a sink, feet in the water
    // Drawing (PlayerDraw.cpp).
    void DrawBody(SpriteBatch& spriteBatch, const Texture2D& texture, Vector2 scenePosition) const;
    void DrawDrone(SpriteBatch& spriteBatch, const Texture2D& texture, Vector2 scenePosition) const;

    PlayerServices _services;
    Collision _lastCollision;  // the last step's, for the post-game floor challenge

    // Drone gun firing and reload
    bool _previousFiring = false;
    bool _shouldReleaseFiring = false;
    float _currentReloadCooldownTime = 0.2f;
    int32_t _weaponIconId = 0;  // the gun's emitter itself is the services' Gun, replaced at each Equip

    // Body, sprite and animation
    Vector2 _position;
    Vector2 _previousPosition;
    Vector2 _rotationCenter{16, 16};
    RectangleCollider _collider{_bodyCollider};
    std::array<BonusFeedbackItem, _maxBonusFeedbackItems> _bonusFeedbackItems{};
    int32_t _currentBonusFeedbackItems = 0;
    int32_t _currentFrame = 0;
    SpriteEffects _orientation = SpriteEffects::None;  // FlipHorizontally when facing left
    float _currentFrameTime = 0;
    Vector2 _lastNonZeroAimingDirection{1, 0};
    Vector2 _lastNonZeroMoveAimDirection{1, 0};
    PlayerState _physicsState = PlayerState::OnGround;
    PlayerState _previousPhysicsState = PlayerState::OnGround;
    PlayerState _subState = PlayerState::None;
    PlayerState _animationState = PlayerState::OnGround;
    PlayerState _previousAnimationState = PlayerState::OnGround;

    // Gravity, falling and swimming
    Vector2 _jumpingGravity{0, _jumpingGravityY};
    Vector2 _fallingGravity{0, _fallingGravityY};
    Vector2 _wallSlidingGravity{0, _wallSlidingGravityY};
    Vector2 _airActionGravity{0, _airActionGravityY};  // air slash, smash wind-up, just after a dash
    Vector2 _speed;
    bool _hasDived = false;
    float _currentFloatVelocityTime = 0;
    Vector2 _lastNonZeroFloatingDirection;
    float _currentBubbleParticleTime = 0;
    float _currentBubbleSoundTime = 0;

    // Walking, jumping and walls
    float _currentWalkParticleTime = 0;
    bool _walkParticleTickTock = false;
    // A jump adds it to its step's acceleration scaled by (1/60) / step time: 17000 / 60 px/s up at any step.
    Vector2 _jumpForce{0, _jumpForceY};
    float _jumpingDirection = 0;  // -1, 0 or 1
    bool _previousJumping = false;
    float _currentJumpSavingTime = 0;
    bool _bufferedJump = false;
    float _currentJumpPinnacleFreezeTime = 0;
    float _currentIgnoreLightFloorTime = 0;
    bool _fallingFromLightFloor = false;
    bool _airControl = false;
    float _controlSpeed = 75;
    float _currentAirControlDelay = 0;
    float _currentTimeBeforeSlidingOff = 0;
    float _jumpDistanceTraveled = 0;
    float _wallSlideX = 0;
    float _currentWallSlidingParticleTime = 0;
    bool _wallSlidingParticleTickTock = false;
    float _currentWallClimbingParticleTime = 0;
    bool _wallClimbingParticleTickTock = false;
    float _wallJumpDirection = 0;  // away from the wall held: -1 or 1; 0 when none
    float _currentForceJumpDirectionTime = 0;
    bool _canDoubleJump = false;

    // Sword slash
    bool _previousSlashing = false;
    bool _bufferedSlash = false;
    int32_t _baseSlashId = 0;
    float _currentBaseSlashComboResetTime = 0;
    SlashPool _slashPool;
    Vector2 _slashOrigin{16, 19};  // from the sprite's top-left corner
    Vector2 _slashPosition;
    float _currentSlashCooldown = 0;
    bool _dontBufferSlash = false;
    float _currentSlashAnimationTime = 0;
    bool _slashAnimationTick = false;
    uint32_t _slashId = 0;
    float _currentSlashHitForcedDirectionTime = 0;
    Vector2 _slashHitForcedDirection;
    const IPlayerTarget* _lastHitEnemy = nullptr;
    float _currentLastHitEnemyTime = 0;

    // Aim assist and target snapping
    const IPlayerTarget* _slashAimAssistBestEnemy = nullptr;
    const IPlayerTarget* _slashAimAssistLockedEnemy = nullptr;
    const IPlayerTarget* _slashBackAimAssistBestEnemy = nullptr;
    const TargetCollider* _slashBackAimAssistBestBoss = nullptr;
    float _bestSlashAssistAngle = LargestFloat;
    float _bestBackSlashAssistAngle = LargestFloat;
    const TargetCollider* _slashAimAssistBestBoss = nullptr;
    const TargetCollider* _slashAimAssistLockedBoss = nullptr;
    float _bestVisibleAngle = LargestFloat;
    bool _foundVisibleEnemy = false;
    Vector2 _autoAimVisibleDirection;
    float _bestNonVisibleAngle = LargestFloat;
    bool _foundNonVisibleEnemy = false;
    Vector2 _autoAimNonVisibleDirection;
    float _bestDashSnappingAngle = LargestFloat;
    Vector2 _dashSnappedEnemyPosition;
    const IPlayerTarget* _dashSnappedEnemy = nullptr;
    float _bestSmashSnappingAngle = LargestFloat;
    Vector2 _smashSnappedEnemyPosition;
    const IPlayerTarget* _smashSnappedEnemy = nullptr;

    // Dash
    bool _previousDashing = false;
    Vector2 _dashDirection;
    float _dashDistance = 80;
    float _dashTime = 0.1f;
    float _currentDashTime = 0;
    float _currentDashCooldown = 0;
    uint32_t _dashId = 0;
    bool _bufferedDash = false;
    float _currentPostDashAirContorlTime = 0;
    float _currentLongDashTolerance = 0;
    bool _isSmashDashing = false;
    float _currentSmashDashCooldown = 0;
    float _currentDashParticleTime = 0;

    // Pound slash, hair and smash
    PoundSlashPool _poundSlashPool;
    float _currentPoundSlashLandingTime = 0;
    Vector2 _poundSlashScreenshakeDirection{0, 1};
    float _currentHairParticleTime = 0;
    int32_t _currentHairParticlePosition = 0;  // cycles 0, 1, 2
    bool _previousSmashing = false;
    float _currentSmashCooldown = 0;
    float _currentSmashAnticipation = 0;
    float _currentSmashRecovery = 0;
    bool _smashUp = false;
    Vector2 _lockedSmashDirection;
    float _currentSmashBlockedTime = 0;
    bool _bufferedSmash = false;
    uint32_t _smashId = 0;
    float _currentSmashResistTime = 0;
    Vector2 _smashResistDirection;

    // Damage taken
    float _invulnerabilityTime = 0.75f;
    float _currentInvulnerabilityTime = 0;
    bool _invulnerabilityBlink = true;
    float _currentInvulnerabilityBlinkTime = 0;
    int32_t _currentHitFeedbackFrame = -1;  // -1: none
    float _currentHitFeedbackFrameTime = 0;

    // Special attack
    bool _previousSpecial = false;
    float _currentSpecialAnticipationTime = 0;
    int32_t _currentSpecialSlashRemaining = 0;
    float _currentSpecialSlashCooldown = 0;
    const IPlayerTarget* _lastSpecialHit = nullptr;
    bool _bufferedSpecial = false;
    float _currentSpecialCooldown = 0;
    float _currentAutoUnsealTime = 0;
    Vector2 _previousSpecialDirection;
    float _currentSpecialAimBumpTime = 0;
    float _currentSpecialAutoSlashCooldown = 0;

    // World objects touched this step
    bool _touchingSkillStone = false;
    bool _touchingLogComputer = false;
    bool _touchingStela = false;
    bool _touchingChest = false;
    bool _touchingShopNPC = false;
    bool _touchingHubNPC = false;
    bool _touchingHelpNPC = false;
    bool _touchingBossNPC = false;
    bool _touchingSink = false;
    const IRoomDrop* _previousTouchedDrop = nullptr;

    // Drone
    Vector2 _droneRotationCenter{8, 8};
    int32_t _droneCurrentFrame = 0;
    Vector2 _dronePreferredOffset{_dronePreferredOffsetX, _dronePreferredOffsetY};  // x mirrored facing left
    Vector2 _droneCurrentPosition;
    float _currentDroneWave = 0;
    Vector2 _droneWaveOffset;
    float _droneCurrentFireLightTime = 0;
    Vector2 _droneFireOffset;
    std::array<Vector2, 2> _droneFeedbackRotationCenters = {Vector2{8, 48}, Vector2{8, 24}};  // reload, empty
    float _currentDroneFeedbackFrameTime = 0;
    int32_t _currentDroneFeedbackFrame = -1;  // -1: none

    // Stick aiming, timing and sounds
    float _currentStandingStillTime = 0;
    float _currentStickAimTime = 0;
    Vector2 _stickAimingDirection;
    Color _stickAimingColor{204, 65, 142, 255};
    float _stickAimingLenght = 0;
    float _lastNonZeroGameTime = 1.0f / 60.0f;
    PlayerLoopSound _slidingSound;
    PlayerLoopSound _smashSound;
    float _currentFootstepTime = 0;
    float _currentWallFootstepTime = 0;
    float _currentPostGameFloorTime = 0;

    // Upgrade tower
    PlayerUpgradeState _upgradeState = PlayerUpgradeState::None;
    Vector2 _upgradeTransitionOrigin;
    Vector2 _upgradeTransitionDiff;
    float _upgradeTransitionTime = 0;  // the move's length / 32
    float _currentUpgradeTransitionTime = 0;
    Vector2 _upgradeSpinningCenter{24, 24};
    float _currentUpgradeSpinningFrameTime = 0;
    int32_t _currentUpgradeSpinningFrame = 0;
    float _currentUpgradeDroneSpinningFrameTime = 0;
    int32_t _currentUpgradeDroneSpinningFrame = 0;  // -1 while the drone does not spin (set by the step)
};

}  // namespace qv
