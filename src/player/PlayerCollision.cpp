// The step's collision against the room: the grid, the hub's floor line and horizontal wrap, the wrapping rooms
// of the last worlds, and what walls, floors and ceilings do to the player's state.
#include <algorithm>
#include <cmath>

#include "player/Player.h"
#include "rooms/ColliderHelper.h"
#include "rooms/Room.h"
#include "state/GameStates.h"
#include "tuning/GameSettings.h"

namespace qv {

namespace {

constexpr int32_t MainHubRoomId = 0;
constexpr float HubWrapLeft = -72, HubWrapRight = 408;  // the hub wraps this far beyond its sides
constexpr int32_t FirstWrappingTileset = 6, LastWrappingTileset = 7;
constexpr float PoundSlashSpread = 10;
constexpr float PadPoundForce = 0.7f, PadPoundTime = 0.35f;

}  // namespace

void Player::CollideWithRoom(const StepValues& step, Room& room) {
    CollideWithGrid(step, room);
    if (IsTileset(GameSettings::HubTileset)) KeepInHub(room);
    const int32_t tileset = _services.State->Tileset();
    if (tileset >= FirstWrappingTileset && tileset <= LastWrappingTileset) WrapRoom(room);

    if (_lastCollision.WallCollision) {
        HitWall();
    } else if (_previousPhysicsState == PlayerState::WallSliding && _position.X != _wallSlideX) {
        if (_subState == PlayerState::ClimbingUp) {  // climbed past the wall's top
            _subState = PlayerState::None;
            _physicsState = PlayerState::Falling;
        } else {
            _position.X = _wallSlideX;
        }
    }
    if (_lastCollision.FloorCollision) HitFloor(room);
    else if (_lastCollision.CeilingCollision) HitCeiling();
}

// A long move is tested pixel by pixel, each probe from the step's start, and stops at the first probe the grid
// pushes back: a dash never passes through a thin wall or platform.
void Player::CollideWithGrid(const StepValues& step, const Room& room) {
    const CollisionType type =
        _currentIgnoreLightFloorTime > 0 ? CollisionType::PlayerIgnoringFloor : CollisionType::Player;
    const Vector2 start = step.StartPosition;
    const Vector2 move = _position - start;
    const float length = move.Length();
    if (length >= 8 || length >= _collider.ClosestRadius()) {
        const int32_t steps = std::max(1, int32_t(std::ceil(length)));
        const Vector2 stride = move / float(steps);
        Vector2 probe = start;
        for (int32_t i = 1; i <= steps; ++i) {
            probe = i == steps ? _position : probe + stride;
            _lastCollision = ColliderHelper::CollideAndCorrectMovement(probe, start, _collider, room, type);
            if (_lastCollision.Position != probe) {
                _position = _lastCollision.Position;
                break;
            }
        }
    } else {
        _lastCollision = ColliderHelper::CollideAndCorrectMovement(_position, start, _collider, room, type);
        _position = _lastCollision.Position;
    }
}

// The hub's first room holds the player on its floor line even where it has no collision cells, and the hub
// wraps horizontally well beyond the room's sides; the drone keeps its place beside the player.
void Player::KeepInHub(const Room& room) {
    const float level = float(ColliderHelper::GetFloorLevel(room.Collisions()));
    if (_position.Y + _collider.Y + _collider.Height >= level && room.Id() == MainHubRoomId) {
        _position.Y = level - _collider.Height - _collider.Y;
        _lastCollision.FloorCollision = true;
    }
    const Vector2 drone = _droneCurrentPosition - _position;
    if (_position.X < HubWrapLeft) {
        _position.X = HubWrapRight;
        _droneCurrentPosition = _position + drone;
    } else if (_position.X > HubWrapRight) {
        _position.X = HubWrapLeft;
        _droneCurrentPosition = _position + drone;
    }
}

// Leaving a side without taking its exit brings the player in at the opposite side; every wrap gives the air
// jump back.
void Player::WrapRoom(const Room& room) {
    const Vector2 drone = _droneCurrentPosition - _position;
    auto wrapped = [&] {
        if (_currentUpgradeDroneSpinningFrame < 0) _droneCurrentPosition = _position + drone;
        _canDoubleJump = true;
    };
    if (_position.X < 0 && !room.CheckExit(DoorType::West, _position, _previousPosition)) {
        _position.X += RoomWidth;
        _previousPosition.X += RoomWidth;
        wrapped();
    } else if (_position.X > RoomWidth && !room.CheckExit(DoorType::East, _position, _previousPosition)) {
        _position.X -= RoomWidth;
        _previousPosition.X -= RoomWidth;
        wrapped();
    }
    if (_position.Y < 0 && !room.CheckExit(DoorType::North, _position, _previousPosition)) {
        _position.Y += RoomHeight;
        _previousPosition.Y += RoomHeight;
        wrapped();
    } else if (_position.Y > RoomHeight && !room.CheckExit(DoorType::South, _position, _previousPosition)) {
        _position.Y -= RoomHeight;
        _previousPosition.Y -= RoomHeight;
        wrapped();
    }
}

// A rising jump that has travelled less than 8 pixels sideways bumps a wall without grabbing it.
void Player::HitWall() {
    _speed.X = 0;
    const float travelled = std::abs(_jumpDistanceTraveled);
    _jumpDistanceTraveled = 0;
    const bool grabs = travelled >= _minimumJumpDistanceToSlide || _physicsState == PlayerState::Falling;
    if (_previousPhysicsState != PlayerState::WallSliding && grabs) {
        _speed.Y = 0;
        _currentTimeBeforeSlidingOff = _timeBeforeSlidingOff;  // cling a moment before sliding
    }
    if (grabs) _physicsState = PlayerState::WallSliding;
    _airControl = false;
    _wallJumpDirection = _lastCollision.WallJumpDirection;
    _wallSlideX = _position.X;
    _canDoubleJump = true;
    _currentJumpPinnacleFreezeTime = 0;
}

void Player::HitFloor(Room& room) {
    _speed.Y = 0;
    const bool fromAir = _previousPhysicsState != PlayerState::OnGround;
    if (_currentDashTime > 0 && fromAir) {  // a dash that comes down from the air ends on the floor
        _currentDashTime = 0;
        _currentPostDashAirContorlTime = 0;
        _isSmashDashing = false;
        if (_services.State->HasGroundPound()) GroundPound(room);
        else Land(false, true, room.Collisions(), &room);
    } else if (fromAir) {
        Land(false, false, room.Collisions(), &room);
    }
    _physicsState = PlayerState::OnGround;
    _services.State->SetUpgradeJugglerCount(0);
    _jumpDistanceTraveled = 0;
    _airControl = false;
    _wallJumpDirection = 0;
    _canDoubleJump = true;
    _currentJumpPinnacleFreezeTime = 0;
    if (_lastCollision.WallCollision && _subState == PlayerState::Running) _subState = PlayerState::WallPushing;
}

// Two waves run out along the floor, one each way, and the player stays crouched while the landing plays.
void Player::GroundPound(Room& room) {
    Land(true, false, room.Collisions(), &room);
    IPlayerWorld& world = *_services.World;
    world.ShakeGroundPound(_poundSlashScreenshakeDirection);
    PoundSlash::RegisterNewAttack();
    const float halfWidth = _collider.Width * 0.5f;
    _poundSlashPool.Add(_poundSlash, Vector2(_position.X - PoundSlashSpread + halfWidth, _position.Y),
                        SpriteEffects::None);
    _poundSlashPool.Add(_poundSlash, Vector2(_position.X + PoundSlashSpread - halfWidth, _position.Y),
                        SpriteEffects::FlipHorizontally);
    _currentPoundSlashLandingTime =
        float(_frames[size_t(PlayerState::CrouchLanding)].Count - 1) * _frameDuration;
    room.TouchAllSpecialTiles();
    world.ReactToExplosion();
    world.Vibrate(PadPoundForce, PadPoundTime);
}

void Player::HitCeiling() {
    _speed.Y = 0;
    if (_physicsState != PlayerState::WallSliding) {
        _physicsState = PlayerState::Falling;
        _wallJumpDirection = 0;
    }
    _currentJumpPinnacleFreezeTime = 0;
}

}  // namespace qv
