// The room's four doors taken together: which exist, closing them for a battle and unlocking them after it, the
// boss room's portal and ending prompt, attacks on doors and seals, leaving through an exit zone and where the
// player starts in the next room. Unless a rule says otherwise the doors are visited north, south, east, west.
#include <algorithm>
#include <utility>

#include "rooms/ColliderHelper.h"
#include "rooms/Room.h"
#include "state/GameStates.h"
#include "tuning/GameSettings.h"

namespace qv {

namespace {

constexpr DoorType Sides[] = {DoorType::North, DoorType::South, DoorType::East, DoorType::West};

bool IsPresent(const Door& door) { return door.Position != Point::Zero() && door.State != DoorState::None; }

DoorType operator|(DoorType a, DoorType b) { return DoorType(int32_t(a) | int32_t(b)); }
bool Includes(DoorType set, DoorType side) { return (int32_t(set) & int32_t(side)) != 0; }

}  // namespace

std::array<Door*, 4> Room::DoorsInOrder() { return {&_northDoor, &_southDoor, &_eastDoor, &_westDoor}; }

std::array<const Door*, 4> Room::DoorsInOrder() const {
    return {&_northDoor, &_southDoor, &_eastDoor, &_westDoor};
}

Door* Room::DoorOn(DoorType side) { return const_cast<Door*>(std::as_const(*this).DoorOn(side)); }

const Door* Room::DoorOn(DoorType side) const {
    switch (side) {
        case DoorType::North: return &_northDoor;
        case DoorType::South: return &_southDoor;
        case DoorType::East: return &_eastDoor;
        case DoorType::West: return &_westDoor;
        default: return nullptr;  // no side, or several
    }
}

// North and south doors run along a row, east and west doors down a column.
void Room::ClearDoorTiles(const Door& door) {
    const bool vertical = door.Type == DoorType::East || door.Type == DoorType::West;
    for (int i = 0; i < Door::DoorTileHeight; ++i) {
        const int x = door.Position.X + (vertical ? 0 : i);
        const int y = door.Position.Y + (vertical ? i : 0);
        if (x >= 0 && x < RoomTileWidth && y >= 0 && y < RoomTileHeight) _tiles[size_t(y * RoomTileWidth + x)] = -1;
    }
}

DoorType Room::GetDoorType() const {
    DoorType doors = DoorType::None;
    for (DoorType side : Sides) {
        const Door& door = *DoorOn(side);
        if (IsPresent(door) && door.Type == side) doors = doors | side;
    }
    return doors;
}

DoorType Room::BossDoorType() const {
    for (DoorType side : Sides)
        if (DoorOn(side)->IsBossDoor) return side;
    return DoorType::None;
}

void Room::InitBossDoor(int miniBossCount) {
    for (Door* door : DoorsInOrder())
        if (door->IsBossDoor) door->SetBossLock(miniBossCount, _collisions);
}

void Room::CloseDoors(DoorType entrance, bool locked) {
    for (DoorType side : Sides) {
        // The door the player came through closes behind them; the others are shut already.
        const bool immediate = !Includes(entrance, side) && entrance != DoorType::None;
        DoorOn(side)->Close(locked, immediate, _collisions);
    }
    _services->Sound->Play(SoundEvent::PropWorld1DoorClose);
}

void Room::UnlockDoors() {
    const bool lastWorld = _textureId == GameSettings::WarpTilesetBis;
    if (_type == RoomType::Boss && !lastWorld) {
        OpenPortal();
        return;
    }
    if (_type == RoomType::Boss && _roomId != GameSettings::GreedBossRoomId) {
        // The last world's final rooms ask whether to end the run, once.
        if (_hasAskedEnding) return;
        _currentTimeBeforeEnding = _timeBeforeEnding;
        _hasAskedEnding = true;
        return;
    }
    // The battle manager calls again every step, so the doors open one after the other.
    UnlockNextDoor();
}

void Room::UnlockNextDoor() {
    for (Door* door : DoorsInOrder()) {
        if (door->Unlock()) {
            _services->Sound->Play(SoundEvent::PropWorld1DoorOpen);
            return;
        }
    }
}

void Room::OpenPortal() {
    if (_portalState != BossPortalState::Hidden) return;
    _portalState = BossPortalState::PreAppearing;
    _currentPortalFrame = 0;
    _currentPortalFrameTime = 0;
}

bool Room::IsLocked() const {
    if (GameStates::Instance().Tileset() == GameSettings::TutorialTileset && UpdateSeams().Tutorial->CanDisplayMap())
        return false;
    for (const Door* door : DoorsInOrder())
        if (door->IsLocked()) return true;
    return false;
}

bool Room::IsInDoor(int32_t x, int32_t y) const {
    for (const Door* door : DoorsInOrder())
        if (door->IsInDoor(x, y)) return true;
    return false;
}

bool Room::IsInDoor(const IExitPlayer& player) const {
    RectangleCollider body = player.Collider();
    const Vector2 at = player.Position();
    body = RectangleCollider(body.X + at.X, body.Y + at.Y, body.Width, body.Height);
    for (const Door* door : DoorsInOrder())
        if (body.Intersects(door->Collider)) return true;
    return false;
}

void Room::ShakeDoorSeal() {
    for (Door* door : DoorsInOrder()) door->ShakeSeal(*this);
}

void Room::CheckDoorCollision(Vector2 position, float radius, PlayerAttackType attack, float damage) {
    for (DoorType side : Sides) {
        Door& door = *DoorOn(side);
        if (!ColliderHelper::CollideCircle(position, radius, door.Collider)) continue;
        if (door.IsBossDoor) door.Hit();
        else door.Open(false);  // a closed green door opens to the touch
        if (!door.TakeDamage(attack, damage, *this)) continue;
        Live().World->RevealSecretRoom(side);
        ClearDoorTiles(door);  // the broken seal leaves a gap
    }
}

// The player leaves when they have just crossed the zone's inner edge and stand inside it.
bool Room::CheckExit(DoorType door, Vector2 playerPosition, Vector2 previousPlayerPosition) const {
    const Door* d = DoorOn(door);
    if (!d) return false;
    const Rectangle zone = d->ExitZone;
    const Vector2 now = playerPosition, before = previousPlayerPosition;
    bool crossed = false;
    switch (door) {
        case DoorType::West: crossed = before.X >= float(zone.Right()) && now.X <= float(zone.Right()); break;
        case DoorType::East: crossed = before.X <= float(zone.Left()) && now.X >= float(zone.Left()); break;
        case DoorType::North: crossed = before.Y >= float(zone.Bottom()) && now.Y <= float(zone.Bottom()); break;
        case DoorType::South: crossed = before.Y <= float(zone.Top()) && now.Y >= float(zone.Top()); break;
        default: break;
    }
    return crossed && zone.Contains(playerPosition);
}

Point Room::GetDoorPosition(DoorType door) const {
    const Door* d = DoorOn(door);
    return d ? Point(d->Position.X * TileSize, d->Position.Y * TileSize) : Point::Zero();
}

float Room::GetExitDistance(DoorType exit, const IExitPlayer& player) const {
    const Door* d = DoorOn(exit);
    if (!d) return 0;
    if (exit == DoorType::West || exit == DoorType::East) return player.Position().Y - float(TileSize * d->Position.Y);
    return player.Position().X - float(TileSize * d->Position.X);
}

// The collider ends up against the inner side of a west, east or south door; below a north door it ends four
// pixels lower, the collider's top being 4 pixels above the player's position. Along the door the offset the
// player left the last room with is kept, but never past the doorway: a door's exit zone reaches 8 pixels beyond
// it, and a room may be open beside its door where the next one has a wall.
Vector2 Room::GetEntranceDistance(DoorType entrance, const IExitPlayer& player, float lastDistance) const {
    const Door* d = DoorOn(entrance);
    if (!d) return Vector2::Zero();
    const RectangleCollider c = player.Collider();
    const float doorX = float(TileSize * d->Position.X), doorY = float(TileSize * d->Position.Y);
    const float span = float(TileSize * Door::DoorTileHeight);
    if (d->IsBossDoor) {
        // A boss door has a place and a size of its own.
    } else if (entrance == DoorType::West || entrance == DoorType::East) {
        lastDistance = std::clamp(lastDistance, -c.Y, std::max(span - (c.Y + c.Height), -c.Y));
    } else {
        lastDistance = std::clamp(lastDistance, -c.X, std::max(span - (c.X + c.Width), -c.X));
    }
    switch (entrance) {
        case DoorType::West: return {doorX + TileSize + c.X + c.Width, doorY + lastDistance};
        case DoorType::East: return {doorX - (c.Width + c.X), doorY + lastDistance};
        case DoorType::North: return {doorX + lastDistance, doorY + TileSize + c.Y + c.Height};
        default: return {doorX + lastDistance, doorY - (c.Y + c.Height)};  // south
    }
}

// An object of several tiles is touched once per tile, at the object's centre each time.
void Room::TouchAllSpecialTiles() {
    for (int32_t i = 0; i < SpecialTileCount; ++i) {
        const auto& tile = _specialTiles[size_t(i)];
        if (!tile) continue;
        const int32_t column = i % SpecialTileColumns, row = i / SpecialTileColumns;
        const Rectangle r = tile->Range();
        const Vector2 center((float(column) + float(r.X) + float(r.Width) * 0.5f) * TileSize,
                             (float(row) + float(r.Y) + float(r.Height) * 0.5f) * TileSize);
        tile->Properties()->Touch(center, CollisionAttackType::CloseRangeOther);
    }
    for (const auto& drop : GetDrops())
        if (drop && drop->IsAlive()) drop->Touch(Vector2::Zero(), CollisionAttackType::None);
}

void Room::StopSounds() {
    for (const auto& tile : _specialTiles)
        if (tile) tile->Properties()->StopSounds();
}

int Room::ActiveEnemyCount() const { return Live().ActivePool->Count(); }

int32_t Room::Tileset() const { return GameStates::Instance().Tileset(); }

void Room::AddParticle(int modelId, Vector2 position, SpriteEffects effects) {
    DropSide().DoorParticles->Add(modelId, position, effects);
}

Rectangle Room::ParticleFirstFrame(int modelId) const { return DropSide().DoorParticles->FirstFrame(modelId); }

Vector2 Room::ParticleRotationCenter(int modelId) const { return DropSide().DoorParticles->RotationCenter(modelId); }

}  // namespace qv
