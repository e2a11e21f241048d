#include "player/Player.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <utility>

#include "app/MathHelper.h"
#include "rooms/ColliderHelper.h"
#include "rooms/Room.h"
#include "state/GameStates.h"
#include "tuning/GameSettings.h"

namespace qv {

namespace {

constexpr int32_t World1Tileset = 0;
constexpr int32_t HubTileset = GameSettings::HubTileset;
constexpr int32_t TutorialTileset = GameSettings::TutorialTileset;
constexpr int32_t MainHubRoomId = 0;  // the hub's room above the water; the others lie under it

// A sink's basin spans these x: water splashes stop at its walls.
constexpr float SinkLeft = 112, SinkRight = 224;

bool IsSink(const Room* room) { return room && room->Type() == RoomType::Sink; }

// Every neighbour is reached without a check: a player made without one is a wiring mistake, said at once.
void RequireLinks(const PlayerServices& s) {
    const std::pair<const void*, const char*> links[] = {
        {s.State, "game state"}, {s.Sound, "sound"},    {s.Particles, "particles"}, {s.Gun, "gun"},
        {s.Combo, "combo meter"}, {s.Interface, "HUD"}, {s.Tutorial, "tutorial"},   {s.Textures, "textures"},
        {s.World, "world"},       {s.Combat, "combat"}, {s.Damage, "damage world"}};
    for (const auto& [link, name] : links)
        if (!link) throw std::invalid_argument(std::string("a player needs its ") + name);
}

}  // namespace

// --- Construction ---------------------------------------------------------------------------------------

Player::Player(Vector2 position, const PlayerServices& services) : _services(services) {
    RequireLinks(_services);
    bool newWeapon = false;
    StartOrResumeRun(newWeapon);
    GameStates& state = *_services.State;
    _services.Interface->SetHP(state.PlayerHP(), state.PlayerMaxHP());
    EquipForLevel(newWeapon);
    _services.Combo->SetLimitProgress(0);
    _services.Combo->Reset();
    InitRoom(position, nullptr, DoorType::None);
}

// A stored suspended run comes back whatever the level; otherwise world 1, the hub and the tutorial start a new
// run with a fresh weapon, and the later worlds carry the run on.
void Player::StartOrResumeRun(bool& newWeapon) {
    GameStates& state = *_services.State;
    if (state.HasRunState()) {
        state.RestoreRunState();
        return;
    }
    const int32_t tileset = state.Tileset();
    if (tileset == World1Tileset || tileset == HubTileset || tileset == TutorialTileset) {
        state.Reset(true);
        newWeapon = true;
    }
}

// The tutorial teaches the gun later: it starts with an empty magazine and no fury.
void Player::EquipForLevel(bool newWeapon) {
    GameStates& state = *_services.State;
    SetPlayerWeapon(state.PlayerWeapon(), newWeapon, false);
    if (IsTileset(TutorialTileset)) {
        state.SetPlayerAmmo(0);
        state.SetPlayerFury(0);
    }
}

void Player::LoadAssets() { _services.Textures->LoadCommonTexture(_textureId); }

// --- Room entry -----------------------------------------------------------------------------------------

void Player::InitRoom(Vector2 position, const Room* room, DoorType entrance) {
    StopWallSliding();
    PlaceAt(position);
    ClearRoomEffects();
    ContinueDashDown(position, room, entrance);
    ForgetTouches();
    if (room && IsTileset(HubTileset)) EnterHubRoom(*room, entrance);
}

// The wall held belongs to the room left behind.
void Player::StopWallSliding() {
    if (_physicsState == PlayerState::WallSliding) {
        _wallJumpDirection = 0;
        _physicsState = PlayerState::Falling;
    }
    if (_previousPhysicsState == PlayerState::WallSliding) _previousPhysicsState = PlayerState::Falling;
}

void Player::PlaceAt(Vector2 position) {
    _position = position;
    _previousPosition = position;
    const bool facingLeft = _orientation == SpriteEffects::FlipHorizontally;
    _dronePreferredOffset = Vector2(facingLeft ? -_dronePreferredOffsetX : _dronePreferredOffsetX,
                                    _dronePreferredOffsetY);
    _droneCurrentPosition = position + _dronePreferredOffset;
}

void Player::ClearRoomEffects() {
    _slashPool.Clear();
    _poundSlashPool.Clear();
    _services.Gun->Reset();
    _upgradeState = PlayerUpgradeState::None;
}

// A dash straight down through the floor goes on to the next room's floor, at the dash's speed of 80 pixels per
// 0.1 s, and never shorter than a whole dash.
void Player::ContinueDashDown(Vector2 position, const Room* room, DoorType entrance) {
    if (_currentDashTime <= 0 || _dashDirection.Y < 1 || entrance != DoorType::North || !room) return;
    const float floorDistance = ColliderHelper::GetFloorDistance(position, _collider, room->Collisions(), false);
    _dashDistance = std::max(floorDistance, _dashDefaultDistance);
    _dashTime = _dashDistance / _dashDefaultDistance * _dashDefaultTime;
    _currentDashTime = _dashTime;
}

void Player::ForgetTouches() {
    _touchingSkillStone = _touchingLogComputer = _touchingStela = _touchingChest = _touchingShopNPC = false;
    _touchingHubNPC = _touchingHelpNPC = _touchingBossNPC = _touchingSink = false;
    _currentPostGameFloorTime = 0;
    _currentAutoUnsealTime = 0;
    _currentFloatVelocityTime = 0;
    _hasDived = false;
    _lastNonZeroFloatingDirection = Vector2::Zero();
    _previousTouchedDrop = nullptr;
    // The fighters the sword's aim assist holds belong to the room left behind, which frees them.
    _slashAimAssistLockedEnemy = _slashAimAssistBestEnemy = nullptr;
    _slashAimAssistLockedBoss = nullptr;
}

// The rooms under the hub are entered swimming down from the top; coming back up through a door of the main
// room puts the player on the water's floor with a splash.
void Player::EnterHubRoom(const Room& room, DoorType entrance) {
    if (room.Id() > MainHubRoomId) {
        _lastNonZeroFloatingDirection = Vector2(0, 1);
        _currentFloatVelocityTime = 2;  // past the ramp: full swimming speed at once
        _position.Y = HubSwimInY;
        _position.X = MathHelper::Clamp(_position.X, 0.0f, RoomWidth);
        return;
    }
    if (room.Id() != MainHubRoomId || entrance == DoorType::None) return;
    _physicsState = PlayerState::OnGround;
    _previousPhysicsState = PlayerState::OnGround;
    const float level = float(ColliderHelper::GetFloorLevel(room.Collisions()));
    _position.Y = level - _collider.Height - _collider.Y;
    _position.X = MathHelper::Clamp(_position.X, 0.0f, RoomWidth);
    _services.Particles->Add(player_particles::HubLanding, Vector2(_position.X, level - 4));
    _services.Sound->Play(SoundEvent::HubExitUnderwater);
}

// --- Snapping and landing -------------------------------------------------------------------------------

// The floor distance is measured from the hitbox's bottom; 32 brings it back to the sprite's centre.
void Player::Ground(const ColliderGrid& collisions) {
    _position.Y = std::trunc(_position.Y);
    _position.Y += ColliderHelper::GetFloorDistance(_position, _collider, collisions, false) - 32;
    _droneCurrentPosition = _position + _dronePreferredOffset;
}

void Player::Land(bool groundPound, bool normalPound, const ColliderGrid& collisions, const Room* room) {
    const bool sink = IsSink(room);
    const bool watery = IsTileset(HubTileset) || sink;
    float waterLevel = 0;
    bool inWater = false;
    if (watery) {
        waterLevel = float(ColliderHelper::GetFloorLevel(collisions) - 4);
        inWater = _position.Y + _collider.Y + _collider.Height >= waterLevel;
    }
    IPlayerSound& sound = *_services.Sound;
    if (groundPound) {
        if (watery && inWater) {
            AddWaterParticle(player_particles::HubGroundPound, waterLevel, sink);
            ApplyDiveRule(room);
            sound.Play(_hasDived ? SoundEvent::HubGoUnderwater : SoundEvent::PlayerDashIntoWater);
        } else {
            _services.Particles->Add(player_particles::GroundPound, _position);
            sound.Play(SoundEvent::PlayerDashGround);
        }
        return;
    }
    if (watery && inWater) {
        AddWaterParticle(player_particles::HubLanding, waterLevel, sink);
        sound.Play(SoundEvent::PlayerLandedWater);
        if (normalPound) ApplyDiveRule(room);
    } else {
        _services.Particles->Add(player_particles::Landing, _position);
        sound.Play(SoundEvent::PlayerLanded);
        if (!watery && IsTileset(TutorialTileset)) AdvanceTutorial();
    }
    if (IsTileset(HubTileset) && inWater && _hasDived) sound.Play(SoundEvent::HubGoUnderwater);
}

// With the Ascension skill, a pound into the main hub room's water takes the player down to the rooms below.
void Player::ApplyDiveRule(const Room* room) {
    if (!room || room->Id() != MainHubRoomId || !_services.State->HasAscension() || IsSink(room)) return;
    _hasDived = true;
    _currentBubbleParticleTime = _bubbleParticleTime;
}

void Player::AddWaterParticle(int32_t particleId, float waterLevel, bool cropped) {
    const Vector2 at(_position.X, waterLevel);
    if (cropped) _services.Particles->AddCropped(particleId, at, SinkLeft, SinkRight);
    else _services.Particles->Add(particleId, at);
}

// The tutorial's checkpoints are places in its rooms where the player comes down.
void Player::AdvanceTutorial() {
    IPlayerTutorial& tutorial = *_services.Tutorial;
    if (_position.X >= 200 && _position.Y >= 160) tutorial.EnterLowerRightRoom();
    else if (_position.Y <= 90) tutorial.EnterRightRoom();
    else if (_position.Y <= 128) tutorial.EnterUpperRoom();
}

void Player::AvoidOutOfBound() {
    _position.X = std::max(_position.X, 0.0f);
    _position.Y = std::max(_position.Y, 0.0f);
}

// --- Sounds ---------------------------------------------------------------------------------------------

void Player::CheckSoundInstances() {
    _slidingSound.Check(*_services.Sound);
    _smashSound.Check(*_services.Sound);
}

void Player::PauseSounds() {
    _slidingSound.Pause(*_services.Sound);
    _smashSound.Pause(*_services.Sound);
}

void Player::ResumeSounds() {
    _slidingSound.Resume(*_services.Sound);
    _smashSound.Resume(*_services.Sound);
}

// --- Small operations -----------------------------------------------------------------------------------

void Player::DialogCooldown() {
    _currentSlashCooldown = _slashDialogCooldown;
    _dontBufferSlash = true;
    _bufferedSlash = false;
}

void Player::DroneReloadFeedback() {
    _currentDroneFeedbackFrame = 0;
    _currentDroneFeedbackFrameTime = 0;
}

// A reload or an empty click already showing is left to finish.
void Player::DroneEmptyFeedback() {
    if (_currentDroneFeedbackFrame != -1) return;
    _currentDroneFeedbackFrame = _droneFeedbackReloadFrameCount;
    _currentDroneFeedbackFrameTime = 0;
    _services.Sound->Play(SoundEvent::WeaponEmpty);
}

void Player::SetPlayerWeapon(DropWeaponType weapon, bool newWeapon, bool reloadSound) {
    _weaponIconId = static_cast<int32_t>(weapon);
    _services.Gun->Equip(weapon, newWeapon);
    UpdateWeapon(reloadSound);
}

bool Player::IsTileset(int32_t tileset) const { return _services.State->Tileset() == tileset; }

}  // namespace qv
