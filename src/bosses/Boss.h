// One boss: a figure made of a tree of parts, moved as a whole by its own keyframe animations and piece by
// piece by the parts' animations, armed with weapons, particle emitters and circle colliders that timelines
// switch per animation, with sounds, two phases' attack tables and the settings of its hits, stun and outro.
//
// Every boss exists twice: the catalog's template, read once and never played, and the live boss that Copy
// makes from it for a boss room, which shares nothing with the template but the attack rows' lists.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/EasingHelper.h"
#include "audio/SoundEvent.h"
#include "bosses/Animation.h"
#include "bosses/BossBounceTarget.h"
#include "bosses/BossBulletTarget.h"
#include "bosses/BossCollider.h"
#include "bosses/BossPart.h"
#include "bosses/BossSequence.h"
#include "bosses/BossSound.h"
#include "bosses/BossTarget.h"
#include "bosses/BossWeapon.h"
#include "enemies/EnemyTypes.h"
#include "player/PlayerAttackType.h"
#include "platform/MathTypes.h"
#include "projectiles/BulletSeams.h"
#include "projectiles/ParticleEmitter.h"
#include "rooms/RoomEnemySeams.h"
#include "state/NeighbourTypes.h"

namespace qv {

class BossWorld;
class Room;
class SpriteBatch;

// One row of an attack table. The four lists are only read, so a live boss shares its template's.
struct BossAttackTable {
    float HPThreshold = 0;  // life percentage up to which the row applies
    std::shared_ptr<const std::vector<int32_t>> AnimationID;
    std::shared_ptr<const std::vector<float>> AnimationChanceStart;
    std::shared_ptr<const std::vector<int32_t>> AttackRepeat;
    std::shared_ptr<const std::vector<int32_t>> PostAttackIdleRepeat;

    template <class IO> void Visit(IO& io);
};

// Per animation id, one timeline per weapon, emitter, collider or sound in id order.
using BossTimelineTable = std::vector<std::vector<BossSequence>>;

class Boss final : public IEnemy, public IParticleEmitterMount, public SmashBounceHolder {
public:
    static constexpr int32_t IconSize = 48;
    static constexpr int32_t GreedBossId = 6;
    // A boss calls in the reinforcement groups 0 to this (the hardest post-game setting only).
    static constexpr int32_t MaxReinforcementsGroup = 2;
    static constexpr size_t MinRecordBytes = 219;  // empty name, lists and tables

    Boss() = default;
    Boss(const Boss&) = delete;
    Boss& operator=(const Boss&) = delete;

    // The catalog record; reading ends with InitIds.
    template <class IO> void Visit(IO& io, int32_t catalogId);
    std::unique_ptr<Boss> Copy() const;
    void InitIds();
    void InitAttackID();
    void LoadAssets() override;

    int32_t WeaponsCount() const;
    int32_t ParticleEmittersCount() const;
    int32_t CollidersCount() const;
    int32_t PartsCount() const;

    // What the rest of the game asks of any fighter.
    int32_t CatalogID() const override { return _catalogId; }
    bool IsAltPhase() const override { return _isAltPhase; }
    int32_t BestiaryOrder() const { return _bestiaryOrder; }
    bool HideFromBestiary() const { return false; }
    const std::string& Name() const override { return _name; }
    bool IsBoss() const override { return true; }  // the room's boss: its life bar, phases and music
    EnemyFamily Family() const { return _family; }
    float Life() const override;
    float BulletResistance() const { return 0; }
    float ExtremeTorqueDamage() const;
    float ExtremeTorqueProgress() const;
    float TimeBeforeBossUIAppears() const override {
        return _isAltPhase ? _altTimeBeforeUIAppears : _timeBeforeUIAppears;
    }
    float MusicStartTime() const override { return _isAltPhase ? _altMusicStartTime : _musicStartTime; }
    EnemySize Size() const override { return EnemySize::Boss; }
    HitSource GetHitSource() { return {HitSourceType::Boss, _catalogId, this}; }
    int32_t Money() const override { return _money; }
    float Fury() const { return 0; }
    void ReactToExplosion() override {}  // an explosion wakes dormant enemies; a boss is never dormant
    void ForceAppear() override {}       // a boss never hides
    // The player's attacks reach a boss through its circles, never as one body.
    IPlayerTarget* AsPlayerTarget() override { return &_asPlayerTarget; }
    Vector2 Position() const override { return _drawingPosition; }
    void SetPosition(Vector2 v) override { _drawingPosition = v; _position = v - _animationTranslation; }
    Vector2 PreviousPosition() const { return _previousPosition; }

    // --- The fight (BossFight.cpp) -------------------------------------------------------------------------
    // The services of the fight; the game's unless a test brings its own. A copy keeps its template's.
    void SetWorld(BossWorld* world) { _world = world; }
    void InitGameplay(bool alive, Room* room, bool fromSpawner) override;
    void Update(float gameTime, const IEnemyPlayer& player, Room& room) override;
    // One step with the room optional (no wall test, no reinforcements, colliders see nothing without it).
    void Step(float gameTime, Vector2 playerPosition, bool playerSpecialAttacking, Room* room);
    void PlayAnimation(int32_t id);
    bool UpdateAnimation(float gameTime);
    void UpdateTransformations();
    void DropMoney(Vector2 direction, int32_t moneyAmount);
    void CancelAttack();
    void StopSounds() override;
    void CheckSoundInstance() override;
    void PrepareSpecial();
    void FinishSpecial(float delayDamage);
    float FullLife() const;  // the phase's full life, with the post-game factors
    // `hp` as a share of FullLife; 0 for a phase the catalog gives no life, which no share can be taken of.
    float LifeShare(float hp) const;
    Vector2 BasePosition() const { return _position; }
    int32_t CurrentAnimation() const { return _currentAnimation; }

    // --- Attack choice and movement (BossAttack.cpp) -------------------------------------------------------
    Vector2 GetAnimationStartingPosition(int32_t id, Vector2 playerPosition, bool considerAlignment);
    void ChooseNextAttack(Vector2 playerPosition);
    int32_t NextAttackAnimation() const { return _nextAttackAnimation; }
    int32_t PreviousAttackAnimation() const { return _previousAttackAnimation; }
    int32_t AnimationsSinceLastStunnable() const { return _animationsSinceLastStunnable; }
    int32_t RemainingRepeatedAnimationCount() const { return _remainingRepeatedAnimationCount; }
    int32_t RemainingIdleRepeatCount() const { return _remainingIdleRepeatCount; }
    int32_t NextRemainingIdleRepeatCount() const { return _nextRemainingIdleRepeatCount; }
    bool HasFirstAttacked() const { return _hasFirstAttacked; }
    void SetChoiceState(int32_t previousAttack, int32_t sinceLastStunnable, bool hasFirstAttacked) {
        _previousAttackAnimation = previousAttack;
        _animationsSinceLastStunnable = sinceLastStunnable;
        _hasFirstAttacked = hasFirstAttacked;
    }

    // --- Hits and damage (BossHits.cpp) ----------------------------------------------------------------------
    bool TakeDamage(float damage, Vector2 hitDirection, PlayerAttackType attackType);
    bool HitBySlash(Vector2 hitPosition, uint32_t slashId);
    bool HitByPoundSlash(Vector2 hitPosition, uint32_t poundSlashId);
    bool HitByDash(Vector2 hitPosition, Vector2 dashDirection, float remainingDashDistance, float remainingDashTime,
                   uint32_t dashId);
    SmashResult HitBySmash(Vector2 smashDirection, Vector2 snappedTargetPosition, uint32_t smashId,
                           float energyTransfer);
    void HitBySpecial();
    void HitByBullet(float damage, float recoil, float recoilTime, Vector2 hitDirection, bool isExplosion,
                     bool smashed, float smashForce, uint32_t fireID);
    bool HitByLaser(float damage, float recoil, float recoilTime, Vector2 hitDirection);
    void Concussion();
    void Mark() override;
    void ShakeHit();
    void Blink();
    void BounceOffFromBoss() { _bouncedOffBoss = true; }
    void ForceDestroy() override;
    bool IsAlive() const override { return _hp > 0; }
    bool IsSmashed() const { return _currentStunTime > 0; }
    bool HasBouncedOffBoss() const { return _bouncedOffBoss; }
    // The boss as a smashed enemy flying into it meets it.
    SmashBounceTarget* AsBounceTarget() override { return &_asBounceTarget; }
    // The boss as the player's bullets, lasers and explosions meet it.
    BulletEnemySeam* AsBulletTarget() override { return &_asBulletTarget; }
    // With the Striking Smash skill a fast-pushed boss passes its smash on to the fighters its smash circles meet.
    void BounceOffEnemies();
    bool BounceOffEnemy(SmashBounceTarget& other, Vector2 enemyCenter, Vector2 prevEnemyCenter, float localColliderRadius,
                        Vector2 otherEnemyCenter, Vector2 prevOtherEnemyCenter, float otherColliderRadius);
    bool IsExploding() const;
    bool HasExploded() const override { return _hasExploded; }
    bool IsDisposed() const override { return _hp <= 0 && _currentAnimation < 0; }
    bool IsVulnerable() const;
    bool IsHiding() const override { return false; }  // a boss has no hiding move
    bool CantBeTouched() const { return false; }
    bool HasBeenSmashedWhileExploding() const { return false; }
    const std::vector<BossCollider*>& BossColliders() const { return _collidersById; }
    // A boss is hit through its circles only.
    [[noreturn]] RectangleCollider HitCollider() const;
    bool IsSmashable() const { return _smashable; }
    float StunTime() const { return _currentStunTime; }
    float MarkTime() const { return _currentMarkTime; }
    float SwordDamageModTime() const { return _currentSwordDamageModTime; }
    float TranquilizingTime() const { return _currentTranquilizingTime; }
    float BulletDamageDampener() const { return _currentBulletDamageDampener; }
    float LaserHitCooldown() const { return _currentLaserHitCooldown; }
    void SetLaserHitCooldown(float time) { _currentLaserHitCooldown = time; }
    float ForcedHitTime() const { return _currentForcedHitDirectionTime; }
    Vector2 ForcedHitDirection() const { return _forcedHitDirection; }
    float ForcedHitSpeed() const { return _forcedHitSpeed; }
    float SpecialAttackDamage() const { return _specialAttackDamage; }
    int32_t HitBlinkFrame() const { return _currentHitBlinkFrame; }
    int32_t WarningFrame() const { return _currentWarningFrame; }

    // --- Drawing (BossDraw.cpp) ------------------------------------------------------------------------------
    void Draw(SpriteBatch& spriteBatch, Vector2 scenePosition) const override;
    void DrawWarning(SpriteBatch& spriteBatch, Vector2 scenePosition) const override;
    void DrawSpecialTarget(SpriteBatch& spriteBatch, Vector2 scenePosition, Vector2 playerAiming,
                           Vector2 playerPosition) const override;
    void DrawGameover(SpriteBatch& spriteBatch, Vector2 position) const;
    void UpdateGameover(float) {}
    Vector2 DrawingPosition() const override { return _drawingPosition; }
    float DrawingRotation() const override { return _drawingRotation; }

    const std::vector<std::unique_ptr<BossPart>>& Parts() const { return _parts; }
    const std::vector<BossPart*>& PartsById() const { return _partsById; }
    const std::vector<BossPart*>& PartsByDrawingOrder() const { return _partsByDrawingOrder; }
    const std::vector<BossWeapon*>& WeaponsById() const { return _weaponsById; }
    const std::vector<ParticleEmitter*>& ParticleEmittersById() const { return _particleEmittersById; }
    const std::vector<BossCollider*>& CollidersById() const { return _collidersById; }
    const std::vector<BossSound>& Sounds() const { return _sounds; }
    const std::vector<Animation>& Animations() const { return _animations; }
    const std::vector<int32_t>& AttackAnimationID() const { return _attackAnimationID; }
    const std::vector<BossAttackTable>& AttackTable() const { return _attackTable; }
    const std::vector<BossAttackTable>& AltAttackTable() const { return _altAttackTable; }
    const BossTimelineTable& FireSequences() const { return _fireSequences; }
    const BossTimelineTable& ParticleSequences() const { return _particleSequences; }
    const BossTimelineTable& ColliderSequences() const { return _colliderSequences; }
    const BossTimelineTable& SoundSequences() const { return _soundSequences; }
    const std::vector<BossSequence>& SmashableSequences() const { return _smashableSequences; }
    const std::vector<std::vector<Rectangle>>& ZoningRectangles() const { return _zoningRectangles; }
    int32_t OutroSprayFrames() const { return _outroSprayFrames; }
    int32_t TextureId() const { return _textureId; }
    Rectangle Icon() const { return _icon; }
    int32_t IntroAnimation() const { return _introAnimation; }
    int32_t OutroAnimation() const { return _outroAnimation; }
    int32_t StunAnimation() const { return _stunAnimation; }
    int32_t AltStunAnimation() const { return _altStunAnimation; }
    int32_t PhaseTransitionAnimation() const { return _phaseTransitionAnimation; }
    int32_t InitialHP() const { return _initialHP; }
    int32_t AltInitialHP() const { return _altInitialHP; }
    float HP() const { return _hp; }
    void SetHP(float hp) { _hp = hp; }
    bool SmashResist() const { return _smashResist; }
    bool AltSmashResist() const { return _altSmashResist; }
    RectangleCollider WallCollider() const { return _wallCollider; }
    Vector2 CurrentShakeHit() const { return _currentShakeHit; }  // the hit shake every part but a fixed one is drawn with
    SoundEvent GetHitSound() const { return _getHitSound; }
    SoundEvent HpWarningSound() const { return _hpWarningSound; }
    int32_t BestiaryOffsetX() const { return _bestiaryOffsetX; }
    int32_t BestiaryOffsetY() const { return _bestiaryOffsetY; }

    // Everything the record holds, for the content build and tests to fill before writing.
    struct Settings {
        std::string Name;
        int32_t TextureId = 0, BestiaryOrder = 0;
        Rectangle Icon;
        float TimeBeforeUIAppears = 0, MusicStartTime = 0, AltTimeBeforeUIAppears = 0, AltMusicStartTime = 0;
        int32_t OutroSprayFrames = 0, InitialHP = 9, AltInitialHP = 9, Money = 0;
        EnemyFamily Family = EnemyFamily::Construct;
        bool SmashResist = false, AltSmashResist = false;
        float ForcedHitTimeSmash = 0.8f, ForcedHitSpeedSmash = 700;
        EasingHelper::Easing ForceHitEasingSmash = EasingHelper::Easing::Quart;
        EasingHelper::EasingType ForceHitEasingTypeSmash = EasingHelper::EasingType::Out;
        float ForceHitReboundFactorSmash = 0.5f;
        Vector2 StunEffectPosition;
        float BaseStunTime = 3, AltBaseStunTime = 3;
        Vector2 WarningPosition;
        RectangleCollider WallCollider;
        int32_t IntroAnimation = -1, OutroAnimation = -1, StunAnimation = -1, AltStunAnimation = -1,
                PhaseTransitionAnimation = -1;
        SoundEvent GetHitSound = SoundEvent::None, HpWarningSound = SoundEvent::None;
        int32_t BestiaryOffsetX = 0, BestiaryOffsetY = 0;
    };
    Settings GetSettings() const;
    void SetSettings(const Settings& s);
    std::vector<std::unique_ptr<BossWeapon>>& Weapons() { return _weapons; }
    std::vector<std::unique_ptr<ParticleEmitter>>& ParticleEmitters() { return _particleEmitters; }
    std::vector<std::unique_ptr<BossCollider>>& WeakSpotColliders() { return _weakSpotColliders; }
    std::vector<std::unique_ptr<BossCollider>>& AttackColliders() { return _attackColliders; }
    std::vector<std::unique_ptr<BossPart>>& Parts() { return _parts; }
    std::vector<Animation>& Animations() { return _animations; }
    BossTimelineTable& FireSequences() { return _fireSequences; }
    BossTimelineTable& ParticleSequences() { return _particleSequences; }
    BossTimelineTable& ColliderSequences() { return _colliderSequences; }
    BossTimelineTable& SoundSequences() { return _soundSequences; }
    std::vector<BossSequence>& SmashableSequences() { return _smashableSequences; }
    std::vector<std::vector<Rectangle>>& ZoningRectangles() { return _zoningRectangles; }
    std::vector<BossAttackTable>& AttackTable() { return _attackTable; }
    std::vector<BossAttackTable>& AltAttackTable() { return _altAttackTable; }
    std::vector<BossSound>& Sounds() { return _sounds; }
    void AttachAll();  // attaches the boss's own weapons and emitters to it (after filling them in code)

private:
    BossWorld& World() const;
    float SwordDamage(float base) const;  // × the family's weapon-mod factor while the mod glows
    void StartStun(bool passedOn, bool withAchievement);
    void UpdateTimelines(float gameTime, Vector2 playerPosition, Room* room, bool wrapped);
    void UpdateSmashWindow(float gameTime, bool wrapped);
    bool UpdateOutro(float gameTime, bool wrapped);
    void UpdateAttackStep(float gameTime, Vector2 playerPosition, bool wrapped);
    void StartAttack(Vector2 playerPosition);
    void StartTransition(Vector2 playerPosition);
    void UpdateEffects(float gameTime);
    void UpdatePush(float gameTime, Room* room);
    void UpdateReinforcements(float gameTime, Vector2 playerPosition, Room* room);
    void AddBlood(float gameTime, float fullLife);
    Vector2 RandomPointInWall();
    bool HasSmashableWindow(int32_t animation) const;
    float PhaseBaseStunTime() const { return _isAltPhase ? _altBaseStunTime : _baseStunTime; }
    int32_t PhaseStunAnimation() const { return _isAltPhase ? _altStunAnimation : _stunAnimation; }
    void DrawFigure(SpriteBatch& spriteBatch, Vector2 scenePosition) const;

    // identity and presentation
    std::string _name;
    int32_t _catalogId = -1;
    Rectangle _icon;
    int32_t _textureId = 0;
    int32_t _bestiaryOrder = 0;
    float _timeBeforeUIAppears = 0;
    float _musicStartTime = 0;
    int32_t _outroSprayFrames = 0;
    float _altTimeBeforeUIAppears = 0;
    float _altMusicStartTime = 0;
    // base transform
    Vector2 _position;
    float _rotation = 0;
    Vector2 _previousPosition;
    // part tree and boss-level animation
    std::vector<std::unique_ptr<BossPart>> _parts;
    std::vector<BossPart*> _partsById;
    std::vector<BossPart*> _partsByDrawingOrder;
    std::vector<Animation> _animations;
    int32_t _currentAnimation = 0;
    float _animationRotation = 0;
    Vector2 _animationTranslation;
    float _drawingRotation = 0;
    Vector2 _drawingPosition;
    // weapons, emitters, colliders, zoning and sounds with their timelines
    std::vector<std::unique_ptr<BossWeapon>> _weapons;
    std::vector<BossWeapon*> _weaponsById;
    BossTimelineTable _fireSequences;
    std::vector<std::unique_ptr<ParticleEmitter>> _particleEmitters;
    std::vector<ParticleEmitter*> _particleEmittersById;
    BossTimelineTable _particleSequences;
    std::vector<std::unique_ptr<BossCollider>> _weakSpotColliders;
    std::vector<std::unique_ptr<BossCollider>> _attackColliders;
    std::vector<BossCollider*> _collidersById;
    BossTimelineTable _colliderSequences;
    RectangleCollider _wallCollider;
    std::vector<std::vector<Rectangle>> _zoningRectangles;
    std::vector<BossSequence> _smashableSequences;
    std::vector<BossSound> _sounds;
    BossTimelineTable _soundSequences;
    SoundEvent _getHitSound = SoundEvent::None;
    SoundEvent _hpWarningSound = SoundEvent::None;  // kept and copied, never started
    // special animations and the attack choice
    int32_t _introAnimation = -1;  // -1: animation 0
    int32_t _outroAnimation = -1;  // -1 for each of these: none
    int32_t _stunAnimation = -1;
    int32_t _altStunAnimation = -1;
    int32_t _phaseTransitionAnimation = -1;  // none: the boss has one phase
    std::vector<BossAttackTable> _attackTable;
    std::vector<BossAttackTable> _altAttackTable;
    std::vector<int32_t> _attackAnimationID;
    // life and money
    int32_t _initialHP = 9;
    int32_t _altInitialHP = 9;
    float _hp = 9;
    bool _hasExploded = false;
    EnemyFamily _family = EnemyFamily::Construct;
    int32_t _money = 0;
    bool _smashResist = false;
    bool _altSmashResist = false;
    // phase, smash movement, stun, warning
    bool _isAltPhase = false;
    float _forcedHitTimeSmash = 0.8f;
    float _forcedHitSpeedSmash = 700;
    EasingHelper::Easing _forceHitEasingSmash = EasingHelper::Easing::Quart;
    EasingHelper::EasingType _forceHitEasingTypeSmash = EasingHelper::EasingType::Out;
    float _forceHitReboundFactorSmash = 0.5f;
    Vector2 _stunEffectPosition;
    float _baseStunTime = 3;
    float _altBaseStunTime = 3;
    Vector2 _warningPosition;
    float _specialAttackDamage = 0;
    float _extremeTorqueDamageModifier = 1;
    float _extrmeTorqueProgress = 0;
    // state of play (BossFight.cpp, BossAttack.cpp, BossHits.cpp)
    BossWorld* _world = nullptr;
    float _currentSwordDamageModTime = 0, _currentTranquilizingTime = 0;
    int32_t _currentGlowFrame = 0;
    float _currentGlowTime = 0;
    bool _currentGlowDirection = false;
    float _currentModParticleTime = 0, _currentTranquilizedFrameTime = 0;
    int32_t _currentTranquilizedFrame = 0;
    int32_t _lastRandomZoningID = 0, _lastRandomZoningZoneID = 0;
    int32_t _nextAttackAnimation = 0, _previousAttackAnimation = 0, _animationsSinceLastStunnable = 0;
    int32_t _currentRepeatedAnimation = 0, _remainingRepeatedAnimationCount = 0;
    int32_t _remainingIdleRepeatCount = 0, _nextRemainingIdleRepeatCount = 0;
    Vector2 _nextAnimationPosition, _previousAnimationPosition;
    float _nextAnimationTransitionTime = 0, _currentAnimationTransitionTime = 0;
    bool _hasFirstAttacked = false;
    float _playerFollowTime = 0;
    float _currentShakeHitTime = 0;
    Vector2 _currentShakeHit;
    float _currentHitBlinkTime = 0, _currentHitBlinkFrameTime = 0, _currentTimeBeforeNextBlink = 0;
    int32_t _currentHitBlinkFrame = 0;
    uint32_t _lastSlashHitId = 0xFFFFFFFFu, _lastPoundSlashHitId = 0xFFFFFFFFu, _lastDashHitId = 0xFFFFFFFFu,
             _lastSmashHitId = 0xFFFFFFFFu, _lastExplosionId = 0xFFFFFFFFu;
    float _currentLaserHitCooldown = 0;
    float _currentForcedHitDirectionTime = 0;
    Vector2 _forcedHitDirection;
    float _forcedHitSpeed = 0;
    bool _skipOneSmashHitForceFrame = false;
    float _currentStunFrameTime = 0, _currentStunTime = 0;
    int32_t _currentStunFrame = 0;
    bool _smashable = false, _hasConcussion = false, _hasRoundSlap = false, _bouncedOffBoss = false;
    float _currentMarkTime = 0, _currentMarkFrameTime = 0;
    int32_t _currentMarkFrame = 0;
    int32_t _currentWarningFrame = -1;
    float _currentWarningFrameTime = 0;
    float _currentTargetFrameTime = 0;
    int32_t _currentTargetFrame = 0;
    float _specialDamageTime = 0;
    float _currentBossMoneyTime = 0;
    float _slashHitCount = 0;
    float _currentBulletDamageDampener = 0;
    float _currentBloodParticleTime = 0;
    float _currentReinforcementsTime = 0;
    // picture offsets
    int32_t _bestiaryOffsetX = 0;
    int32_t _bestiaryOffsetY = 0;
    BossBounceTarget _asBounceTarget{*this};
    BossBulletTarget _asBulletTarget{*this};
    BossTarget _asPlayerTarget{*this};
};

}  // namespace qv
