// The shared state of one placed special-tile object: its type data (the record) and everything that changes
// while it lives: animation, pauses, touch reaction, hit points and blinks, trap arming, the flippable
// switch-off, the turret's emitter and timers, particles and the looping maintain sound. Every tile of the
// object holds the same instance, so each operation acts on the whole object whichever tile is addressed.
//
// The kinds are not an enumeration: an object is touchable (ReactToTouch), destructible (BaseHP > 0), a trap
// (DamageStart >= 0), flippable (FlippableTrap), a turret (WeaponId >= 0), or several of these at once.
//
// Threads: Load runs on the loading task that reads the room catalog, Copy on the level-loading task; both
// read only the template's record, which nothing changes after Load, and draw from the guarded Randomizer.
// Everything else runs on the game thread.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/AudioEngine.h"
#include "platform/BinaryIO.h"
#include "platform/MathTypes.h"
#include "rooms/Collision.h"
#include "rooms/RoomServices.h"
#include "rooms/SpecialTileRecord.h"
#include "state/NeighbourTypes.h"

namespace qv {

class SpecialTileProperties {
public:
    static constexpr float _hitBlinkTime = 0.2f;
    static constexpr float _timeBeforeNextBlink = 0.4f;
    static constexpr float _maxAutoBlinkTime = 1.5f;  // damage-blink period at full hit points
    static constexpr float _touchDuration = 0.75f;    // a touch reaction that does not loop
    static constexpr float _enablingTrapBlinkTime = 0.3f;  // warnings at twice and once this before a trap returns
    static constexpr float _laserHitCooldown = 0.1f;
    static constexpr float _rampSpeed = 0.3f;  // seconds for the Ramp parameter to move by 1

    explicit SpecialTileProperties(const RoomServices& services = RoomServices::Game());
    SpecialTileProperties(const SpecialTileRecord& record, const RoomServices& services);
    ~SpecialTileProperties();
    SpecialTileProperties(const SpecialTileProperties&) = delete;
    SpecialTileProperties& operator=(const SpecialTileProperties&) = delete;

    // Reads and checks one properties record; ids are checked against the services' catalogs.
    void Load(BinaryReader& reader);
    // A fresh instance of the same type with a newly drawn pause and an emitter of its own; no run-time state.
    std::unique_ptr<SpecialTileProperties> Copy() const;

    const SpecialTileRecord& Record() const { return _record; }
    int32_t ID() const { return _record.Id; }
    int32_t ObjectWidth() const { return _record.ObjectWidth; }
    int32_t ObjectHeight() const { return _record.ObjectHeight; }
    int32_t FrameCount() const { return _record.FrameCount; }
    void SetFrameCount(int32_t frameCount) { _record.FrameCount = frameCount; }
    bool OverrideTiles() const { return _record.OverrideTiles; }
    bool DestroyColliders() const { return _record.DestroyColliders; }
    HitSource GetHitSource() const { return {HitSourceType::SpecialTile, _record.Id, nullptr}; }
    bool IsTouchable() const { return _record.ReactToTouch; }
    bool IsDestructible() const { return _hp > 0; }
    bool IsTrap() const { return _record.WeaponId >= 0 || _record.DamageStart >= 0 || _record.DamageEnd >= 0; }
    void SetIsEnabled(bool enabled) { _isBellEnabled = enabled; }

    // Behaviour.
    void Touch(Vector2 objectCenter, CollisionAttackType fromAttack);
    bool TakeDamage(float damage, uint32_t attackId, Vector2 objectCenter, bool isLaser);  // true when it destroys
    void Blink();
    void ResetAnimation();
    void StopSounds();
    void Update(float gameTime, bool isRoomCleared, Vector2 objectCenter, bool updateTickTock);
    int32_t Frame() const;  // tile offset to draw; -1 (or any offset below 0) for nothing
    bool IsHarmful() const;

    // Read-outs for tests and drawing.
    int32_t CurrentFrame() const { return _currentFrame; }
    float HP() const { return _hp; }
    bool IsTrapEnabled() const { return _trapEnabled; }
    bool IsDestroyed() const { return _record.BaseHP > 0 && _hp <= 0; }
    float WaitTime() const { return _waitTime; }
    float CurrentRamp() const { return _currentRamp; }
    const IBulletEmitter* Weapon() const { return _weapon.get(); }

private:
    void ApplyRecord();
    void DrawPause();
    void CreateWeapon();
    void StartTouchReaction(Vector2 objectCenter, CollisionAttackType fromAttack);
    void JumpToFrame(int64_t frameIndex);
    void UpdateFlippable(float gameTime, Vector2 objectCenter);
    void UpdateAnimation(float gameTime, float frameTime, int64_t frameCount);
    void UpdateTurret(float gameTime, float frameTime, Vector2 objectCenter);
    void UpdateParticles(float gameTime, Vector2 objectCenter);
    void UpdateBlinks(float gameTime);
    void UpdateRamp(float gameTime);
    int32_t FrameIndex() const { return _currentFrame / _record.ObjectWidth; }
    void Advance();  // one frame on

    const RoomServices* _services;
    SpecialTileRecord _record;
    int32_t _currentFrame = 0;
    float _hp = 0;
    float _currentHitBlinkTime = 0;
    float _currentTimeBeforeNextBlink = 0;
    float _autoBlinkTime = 0;
    float _currentAutoBlinkTime = 0;
    float _currentFrameTime = 0;
    float _currentTouchDuration = 0;
    float _waitTime = 0, _currentWaitTime = 0;
    float _currentDisableTrapTime = 0;
    float _currentLaserHitCooldown = 0;
    uint32_t _lastAttackId = 0xFFFFFFFFu;
    bool _trapEnabled = false;
    float _currentIdleParticleTime = 0;
    float _currentChargeParticleTime = 0;
    std::unique_ptr<IBulletEmitter> _weapon;
    float _currentWeaponAttackTime = 0, _currentWeaponMaintainTime = 0;
    bool _isBellEnabled = true;
    EventInstance _maintainSoundInstance;
    float _targetRamp = 0, _currentRamp = 0;
    bool _updateTickTock = false;
};

}  // namespace qv
