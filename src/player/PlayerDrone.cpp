// The drone and its gun: where the drone wants to be and how it flies there, the fury reload, firing and the
// ammunition, the muzzle light and recoil, and the drone's reload and empty-magazine feedback.
//
// Ammunition: one unit per sequence the gun starts (for a bursting weapon, per burst). A weapon whose burst is a
// single pass reports that pass as a finished burst and never as a started one; counting the sequence's start
// rather than the burst's second pass keeps such a weapon from firing for free.
#include <algorithm>
#include <cmath>

#include "app/MathHelper.h"
#include "player/Player.h"
#include "rooms/ColliderHelper.h"
#include "rooms/Room.h"
#include "state/GameStates.h"
#include "tuning/GameSettings.h"

namespace qv {

namespace {

constexpr float TwoPi = 6.2831855f;
constexpr float FiringSpeedThreshold = 102.4f;  // the drone closes in ten times faster while shooting
constexpr float StickAimingReach = 355;
constexpr Vector2 UpgradeRoomTowerSpot{172, 112};
constexpr Vector2 OtherRoomTowerSpot{92, 184};
constexpr float TowerSpinDistance = 8;
constexpr float DroneFacingDistanceSquared = 49;

}  // namespace

// --- Operations ------------------------------------------------------------------------------------------------

void Player::UpdateWeapon(bool reload) {
    if (reload) _services.Sound->Play(_services.Gun->ReloadSound());
    _services.Interface->SetWeapon(reload, MagazineCapacity(), BulletPerReload(), FuryToReload());
}

void Player::ReloadWeapon() {
    _services.State->SetPlayerAmmo(MagazineCapacity());
    _services.State->SetPlayerFury(FuryToReload());
    UpdateWeapon(true);
}

float Player::WeaponCooldown() const {
    const IPlayerGun& gun = *_services.Gun;
    if (gun.Cooldown() == 0 || gun.CurrentCooldown() >= gun.Cooldown()) return 1;
    if (gun.CurrentCooldown() <= 0) return 0;
    return gun.CurrentCooldown() / gun.Cooldown();
}

int32_t Player::WeaponId() const { return _services.Gun->WeaponId(); }

// --- Where the drone wants to be ---------------------------------------------------------------------------------

// Beside the player's head on the side it faces, or on the open side of the wall it slides on.
void Player::PlaceDrone(float gameTime, bool stickAiming) {
    float x = _orientation == SpriteEffects::FlipHorizontally ? -_dronePreferredOffsetX : _dronePreferredOffsetX;
    if (_physicsState == PlayerState::WallSliding) x = _wallJumpDirection > 0 ? _dronePreferredOffsetX : -_dronePreferredOffsetX;
    _dronePreferredOffset = Vector2(x, _dronePreferredOffsetY);
    _droneCurrentFrame = x < 0 ? _droneFrames.Count / 4 : 0;
    if (IsStill() && !stickAiming) _currentStandingStillTime += gameTime;
    else _currentStandingStillTime = 0;
    if (_currentStandingStillTime < GameSettings::GyroscopicCompassTime) return;
    // Standing still long enough in a finished room, the compass skill points the drone the way to the boss.
    _currentStandingStillTime = GameSettings::GyroscopicCompassTime;
    const IPlayerWorld& world = *_services.World;
    const Vector2 boss = world.NextBossDirection();
    if (!_services.State->HasGyroscopicCompass() || boss == Vector2::Zero() || !world.HasFinishedBattle()) return;
    _dronePreferredOffset = boss * _dronePreferredBossDirectionOffset;
    _droneCurrentFrame = MathHelper::Vector2ToSlice(boss, _droneFrames.Count / 2);
}

// The idle altar draws the drone to its spot, where it spins.
bool Player::HoldDroneAtTower(float gameTime, const Room& room) {
    if (room.UpgradeState() != UpgradeTowerState::Idle || _upgradeState != PlayerUpgradeState::None) {
        _currentUpgradeDroneSpinningFrame = -1;
        return false;
    }
    const Vector2 target = room.Type() == RoomType::Upgrade ? UpgradeRoomTowerSpot : OtherRoomTowerSpot;
    _dronePreferredOffset = target - _position;
    _currentStandingStillTime = 0;
    if (Vector2::Distance(_droneCurrentPosition, target) > TowerSpinDistance) {
        _currentUpgradeDroneSpinningFrame = -1;
        return true;
    }
    if (_currentUpgradeDroneSpinningFrame < 0) {
        _currentUpgradeDroneSpinningFrame = 0;
        _currentUpgradeDroneSpinningFrameTime = 0;
    }
    _currentUpgradeDroneSpinningFrameTime += gameTime;
    while (_currentUpgradeDroneSpinningFrameTime >= _upgradeSpinningFrameTime) {
        _currentUpgradeDroneSpinningFrameTime -= _upgradeSpinningFrameTime;
        _currentUpgradeDroneSpinningFrame =
            (_currentUpgradeDroneSpinningFrame + 1) % _upgradeDroneSpinningFrames.Count;
    }
    return true;
}

// --- The gun's phase ----------------------------------------------------------------------------------------------

void Player::UpdateDroneAndGun(float gameTime, const StepValues& step, bool firing,
                               Room& room) {
    const bool stickAiming = step.StickAiming;
    const bool towerHolds = HoldDroneAtTower(gameTime, room);
    if (_currentSpecialAnticipationTime > 0 || step.Blocked) firing = false;
    const bool shooting = firing && _services.State->PlayerAmmo() >= 1;
    if ((shooting || stickAiming) && !step.AtShopItem) {
        _dronePreferredOffset = _lastNonZeroAimingDirection * _dronePreferredFireOffset;
        _currentStandingStillTime = 0;
    }
    FlyDrone(gameTime, shooting, stickAiming, step.AtShopItem || towerHolds, room);
    FuryReload(gameTime, firing);
    FireGun(gameTime, firing, room);
    AdvanceDroneFeedback(gameTime);
}

void Player::FlyDrone(float gameTime, bool shooting, bool stickAiming, bool heldAway,
                      const Room& room) {
    const Vector2 d = _position + _dronePreferredOffset - _droneCurrentPosition;
    const float q = d.LengthSquared();
    float k = 1;
    if (d != Vector2::Zero()) {
        const float v = std::min(q / (shooting ? FiringSpeedThreshold : _droneMaxSpeedThreshold), 1.0f);
        k = 1 - v;
        _droneCurrentPosition += Vector2::Normalize(d) * _droneMaxSpeed * v * gameTime;
        const Vector2 away = _droneCurrentPosition - _position;
        if (!heldAway && away.LengthSquared() > _droneMaxDistance * _droneMaxDistance)
            _droneCurrentPosition = _position + Vector2::Normalize(away) * _droneMaxDistance;
    }
    _currentDroneWave = std::fmod(_currentDroneWave + _droneWaveSpeed * gameTime, TwoPi);
    if (!shooting) _droneWaveOffset.Y = std::sin(_currentDroneWave) * _droneWaveAmplitude * k;
    // The aim line's direction and fade are the aim's (the target search); its length stops at the first wall.
    if (stickAiming) {
        const Vector2 o = _droneCurrentPosition + _droneFireOffset + _droneWaveOffset;
        _stickAimingLenght = ColliderHelper::RaycastObstacle(o, o + _stickAimingDirection * StickAimingReach,
                                                             room.Collisions(), true, false)
                                 .Distance;
    }
    const int32_t half = _droneFrames.Count / 2;
    if (q > DroneFacingDistanceSquared) _droneCurrentFrame = MathHelper::Vector2ToSlice(Vector2::Normalize(d), half);
    if (shooting || stickAiming) _droneCurrentFrame = MathHelper::Vector2ToSlice(_lastNonZeroAimingDirection, half);
    if (_droneCurrentFireLightTime > 0) {
        _droneCurrentFireLightTime -= gameTime;
        _droneCurrentFrame += half;  // the lit half
    }
}

// Fury refills the magazine a packet at a time once the packet fits, at most one packet each 0.2 s, never during
// a burst or while a manual weapon waits for the button's release.
void Player::FuryReload(float gameTime, bool& firing) {
    if (!firing) _shouldReleaseFiring = false;
    GameStates& state = *_services.State;
    const bool possible = MagazineCapacity() >= state.PlayerAmmo() + BulletPerReload() && !_services.Gun->IsFiring() &&
                          state.PlayerFury() >= FuryToReload();
    if (possible && _currentReloadCooldownTime > 0) _currentReloadCooldownTime -= gameTime;
    if (!possible || _currentReloadCooldownTime > 0 || _shouldReleaseFiring) return;
    state.SetPlayerFury(0);
    state.SetPlayerAmmo(std::min(state.PlayerAmmo() + BulletPerReload(), MagazineCapacity()));
    _currentReloadCooldownTime = _reloadCooldownTime;
    firing = false;
    _services.Sound->Play(_services.Gun->ReloadSound());
    DroneReloadFeedback();
}

void Player::FireGun(float gameTime, bool firing, Room& room) {
    GameStates& state = *_services.State;
    if (firing && !_previousFiring && state.PlayerAmmo() == 0) DroneEmptyFeedback();
    const bool shot = firing && state.PlayerAmmo() >= 1 && !_shouldReleaseFiring;
    const Vector2 safe = _position + Vector2(float(_collider.X) + float(_collider.Width) * 0.5f,
                                             float(_collider.Y) + float(_collider.Height) * 0.5f);
    const PlayerShot r =
        _services.Gun->Fire(shot, _droneCurrentPosition, safe, _lastNonZeroAimingDirection, gameTime, &room);
    if (r.Type != PlayerShotType::NoEvent && r.NewSequence) SpendAmmunition();
    if (r.Type != PlayerShotType::NoEvent) {
        _droneCurrentFireLightTime = _droneFireLightTime;
        _services.World->Vibrate(0.6f, 0.25f);
    }
    _droneFireOffset = _droneCurrentFireLightTime > 0 ? _lastNonZeroAimingDirection * _droneFireOffsetAmount
                                                       : Vector2::Zero();
    _previousFiring = firing;
}

void Player::SpendAmmunition() {
    GameStates& state = *_services.State;
    state.SetPlayerAmmo(state.PlayerAmmo() - 1);
    if (state.HasBloodBullet()) {
        state.SetPlayerPendingMoney(state.PlayerPendingMoney() - GameSettings::BloodBulletRequired);
        _services.World->RearmCashIn();
    }
    if (_services.Gun->IsManual()) _shouldReleaseFiring = true;
    if (state.PlayerAmmo() == 0 && FuryToReload() > state.PlayerFury()) DroneEmptyFeedback();
}

void Player::AdvanceDroneFeedback(float gameTime) {
    if (_currentDroneFeedbackFrame < 0) return;
    _currentDroneFeedbackFrameTime += gameTime;
    while (_currentDroneFeedbackFrame >= 0 && _currentDroneFeedbackFrameTime >= _droneFeedbackFrameTime) {
        _currentDroneFeedbackFrameTime -= _droneFeedbackFrameTime;
        ++_currentDroneFeedbackFrame;
        if (_currentDroneFeedbackFrame == _droneFeedbackReloadFrameCount ||
            _currentDroneFeedbackFrame >= _droneFeedbackReloadFrameCount + _droneFeedbackEmptyFrameCount)
            _currentDroneFeedbackFrame = -1;
    }
}

}  // namespace qv
