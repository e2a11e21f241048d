/*
 * Runs one door of a room, from checking its placement through its animation and collision cells
 * to drawing it. The constructor turns a tile position into pixel areas, and tile (0, 0) stands
 * for no door. Close, Open and Unlock set the state, and Update then advances the frames, moves on
 * to the next state when an animation ends, and writes the opening into the room's collider grid.
 * A seal is kept apart from the state as hit points: while any remain, the door neither opens nor
 * unlocks. Boss doors hand their locks, opening and pictures to a separate gate object.
 */
#include "rooms/Door.h"

#include "app/Randomizer.h"
#include "app/ScreenShaker.h"
#include "audio/SoundHelper.h"
#include "gfx/TextureManager.h"
#include "rooms/IDoorRoom.h"
#include "state/GameStates.h"

namespace qv {

namespace {

constexpr int TileSize = 16;
constexpr int RoomTileWidth = ColliderGridWidth / 2;    // 21
constexpr int RoomTileHeight = ColliderGridHeight / 2;  // 15
constexpr int SealSmokeParticle = 171;                  // also the puff of a seal that holds a hit
constexpr int SealBreakParticle = 170;
constexpr int FirstSealDebrisParticle = 166;            // 166 to 169

const WorldAtlas& Atlas() { return TextureManager::Instance(); }

// Cells outside the grid are skipped: a door record is checked at load, this keeps a bad one from writing
// over memory anyway.
void SetCell(ColliderGrid& collisions, int column, int row, ColliderType value) {
    if (column < 0 || column >= ColliderGridWidth || row < 0 || row >= ColliderGridHeight) return;
    collisions[size_t(row * ColliderGridWidth + column)] = value;
}

const char* SideName(DoorType side) {
    switch (side) {
        case DoorType::West: return "west";
        case DoorType::East: return "east";
        case DoorType::North: return "north";
        case DoorType::South: return "south";
        default: return "sideless";
    }
}

std::string TileText(Point p) { return "(" + std::to_string(p.X) + ", " + std::to_string(p.Y) + ")"; }

}  // namespace

std::optional<std::string> Door::PlacementError(DoorType side, Point position) {
    // Tile (0, 0) means there is no door, and it is accepted before the side is looked at, so an
    // absent door may carry any type.
    if (position == Point::Zero()) return std::nullopt;
    std::string door = std::string("The ") + SideName(side) + " door at tile " + TileText(position);
    bool vertical = side == DoorType::West || side == DoorType::East;
    if (!vertical && side != DoorType::North && side != DoorType::South)
        return door + " is not on one side of the room.";
    // This test comes first so that the two below need only consider the door's length.
    if (position.X < 0 || position.X >= RoomTileWidth || position.Y < 0 || position.Y >= RoomTileHeight)
        return door + " lies outside the room's 21 x 15 tiles.";
    // Three tiles long: the last one must still be in the room.
    if (!vertical && position.X > RoomTileWidth - DoorTileHeight)
        return door + " runs past the room's right edge (its first tile may be at most 18).";
    // A first tile of 12 covers rows 12, 13 and 14, the last of the 15.
    if (vertical && position.Y > RoomTileHeight - DoorTileHeight)
        return door + " runs past the room's bottom edge (its first tile may be at most 12).";
    return std::nullopt;
}

std::optional<std::string> Door::BossDoorError(DoorType side) {
    // A side is valid exactly when the gate has a placement for it, the same lookup that
    // SetBossLock relies on.
    if (BossDoor::PlacementOf(side)) return std::nullopt;
    return std::string("The boss door cannot be on the ") + SideName(side) +
           " side: only a west, east or north boss door has a place and a picture.";
}

// A present door starts out closing and locked. A west door at tile (1, 6) gets a collider at (16,
// 96) of 16 by 48 pixels, an exit zone at (-16, 88) of 32 by 64, and an overlay at (0, 96), one
// tile further out. At tile (0, 0) the two outer areas keep their defaults.
Door::Door(DoorType type, Point pos)
    : Position(pos), State(pos == Point::Zero() ? DoorState::None : DoorState::ClosingBlinkingRed), Type(type) {
    int x = pos.X * TileSize, y = pos.Y * TileSize;
    int w = IsVertical() ? TileSize : TileSize * DoorTileHeight;
    int h = IsVertical() ? TileSize * DoorTileHeight : TileSize;
    Collider = RectangleCollider(float(x), float(y), float(w), float(h));
    if (pos != Point::Zero()) {
        switch (type) {
            case DoorType::West:
                ExitZone = {x - 32, y - 8, w + 16, h + 16};
                Overlay = {x - TileSize, y, w, h};
                break;
            case DoorType::East:
                ExitZone = {x + TileSize, y - 8, w + 16, h + 16};
                Overlay = {x + TileSize, y, w, h};
                break;
            case DoorType::North:
                ExitZone = {x - 8, y - 32, w + 16, h + 16};
                Overlay = {x, y - TileSize, w, h};
                break;
            case DoorType::South:
                ExitZone = {x - 8, y + TileSize, w + 16, h + 16};
                Overlay = {x, y + TileSize, w, h};
                break;
            default: break;
        }
    }
    // The first puff already waits for a random interval, which Seal may shorten, so this must be
    // set before Seal is called.
    _currentSealedSmokeTime = NextSmokeInterval();
}

// Either sign is enough. SetBossLock can give a position to a door built without one, and its
// state None still keeps it absent.
bool Door::IsAbsent() const { return State == DoorState::None || Position == Point::Zero(); }

float Door::NextSmokeInterval() const {
    return _sealedSmokeMinTime + (_sealedSmokedMaxTime - _sealedSmokeMinTime) * Randomizer::Instance().NextFloat();
}

void Door::Seal() {
    _sealHP = BaseSealHP;
    // In this tileset a sealed door smokes more often as a hint. The wait already running is
    // shortened here, and Smoke shortens the later ones.
    if (GameStates::Instance().Tileset() == 0) {
        _sealedHint = true;
        _currentSealedSmokeTime /= _sealedHintFactor;
    }
}

// Only the seal goes. The state stays as it was, so a door that was red underneath is now reported
// as locked.
void Door::Unseal() { _sealHP = 0; }

bool Door::IsSealed() const { return !IsAbsent() && _sealHP > 0; }

// A seal takes precedence: a sealed door is not reported as locked, even while its state is red.
bool Door::IsLocked() const {
    return _sealHP <= 0 && (State == DoorState::ClosedRed || State == DoorState::ClosingBlinkingRed);
}

// Takes collider cells, not tiles. The door is two cells across and six along: a west door at tile
// (1, 6) covers columns 2 and 3 of rows 12 to 17.
bool Door::IsInDoor(int x, int y) const {
    if (IsAbsent()) return false;
    int c = 2 * Position.X, r = 2 * Position.Y;
    if (IsVertical()) return (x == c || x == c + 1) && y >= r && y <= r + 5;
    return x >= c && x <= c + 5 && (y == r || y == r + 1);
}

void Door::Close(bool locked, bool immediate, ColliderGrid& collisions) {
    if (IsAbsent()) return;
    // Frames are indexed per state, so each change of state restarts at 0; a leftover index could
    // lie past the new state's last frame.
    _currentDoorFrame = 0;
    _currentDoorFrameTime = 0;
    if (immediate) State = locked ? DoorState::ClosedRed : DoorState::ClosedGreen;
    else State = locked ? DoorState::ClosingBlinkingRed : DoorState::ClosingBlinkingGreen;
    // Forced, because a closed door has no opened cells and the write would otherwise be skipped,
    // leaving the passage open. For a boss door the gate's own opening still decides which cells
    // become walls.
    UpdateColliders(collisions, true);
}

void Door::Open(bool immediate) {
    // A sealed door refuses even an immediate opening; the seal has to be broken or removed first.
    if (IsAbsent() || IsSealed()) return;
    if (immediate) State = DoorState::Opened;
    else if (State == DoorState::ClosedGreen || State == DoorState::ClosingBlinkingGreen) State = DoorState::Opening;
    else return;
    _currentDoorFrame = 0;
    _currentDoorFrameTime = 0;
}

bool Door::Unlock() {
    if (IsSealed() || (State != DoorState::ClosedRed && State != DoorState::ClosingBlinkingRed)) return false;
    _currentDoorFrame = 0;
    _currentDoorFrameTime = 0;
    // Unlocking also leads to opening: when this blinking animation ends, AnimateDoor moves on to
    // Opening and then to Opened.
    State = DoorState::ClosedBlinkingGreen;
    return true;
}

// How many of the six cells along the door are passable. They grow with the opening animation
// through 2 and 4 to 6, so the way clears together with the picture.
int Door::OpenedColliders() const {
    if (IsBossDoor) return _boss.OpenedColliders();
    if (State == DoorState::Opened) return 6;
    if (State != DoorState::Opening) return 0;
    if (_currentDoorFrame >= 4) return 6;
    if (_currentDoorFrame == 3) return 4;
    if (_currentDoorFrame == 2) return 2;
    return 0;
}

// Index i runs along the door; each index owns the door's two cells across it, the boss gate's extra one
// inside the room, and the cells between the door and the room's edge. An open south door keeps a one-way
// floor in its top row to stand on.
void Door::UpdateColliders(ColliderGrid& collisions, bool force) const {
    int n = OpenedColliders();
    // A closed door leaves the grid alone on ordinary updates, as Close has already written its
    // walls.
    if (n == 0 && !force) return;
    int X = Position.X, Y = Position.Y, c = 2 * X, r = 2 * Y;
    for (int i = 0; i < 6; ++i) {
        // The opening widens from the middle: 2 frees indices 2 and 3, and 4 frees 1 to 4. The
        // remaining indices are written as walls each time.
        bool open = n == 6 || (n == 4 && i >= 1 && i <= 4) || (n == 2 && i >= 2 && i <= 3);
        ColliderType v = open ? ColliderType::Empty : ColliderType::Wall;
        switch (Type) {
            case DoorType::North:
                for (int row : {r, r + 1}) SetCell(collisions, c + i, row, v);
                if (IsBossDoor) SetCell(collisions, c + i, r + 2, v);
                // These two lines cover up to two tiles between the door and the edge. With Y at 1
                // only rows 0 and 1 are written; with Y at 2, rows 2 and 3 and then 0 and 1.
                if (Y > 0) for (int row : {r - 2, r - 1}) SetCell(collisions, c + i, row, v);
                if (Y > 1) for (int row : {r - 4, r - 3}) SetCell(collisions, c + i, row, v);
                break;
            case DoorType::South:
                SetCell(collisions, c + i, r, open ? ColliderType::Platform : v);
                SetCell(collisions, c + i, r + 1, v);
                // The same reach toward the bottom edge: with Y at 13, r is 26 and rows 28 and 29
                // are written.
                if (Y < 14) for (int row : {r + 2, r + 3}) SetCell(collisions, c + i, row, v);
                if (Y < 13) for (int row : {r + 4, r + 5}) SetCell(collisions, c + i, row, v);
                break;
            case DoorType::West:
                for (int column : {c, c + 1}) SetCell(collisions, column, r + i, v);
                if (IsBossDoor) SetCell(collisions, c + 2, r + i, v);
                if (X > 0) for (int column : {c - 2, c - 1}) SetCell(collisions, column, r + i, v);
                if (X > 1) for (int column : {c - 4, c - 3}) SetCell(collisions, column, r + i, v);
                break;
            case DoorType::East:
                for (int column : {c, c + 1}) SetCell(collisions, column, r + i, v);
                // The room lies to the left of an east door, so the gate's extra column is c - 1,
                // where a west door uses c + 2.
                if (IsBossDoor) SetCell(collisions, c - 1, r + i, v);
                if (X < 20) for (int column : {c + 2, c + 3}) SetCell(collisions, column, r + i, v);
                if (X < 19) for (int column : {c + 4, c + 5}) SetCell(collisions, column, r + i, v);
                break;
            default: return;
        }
    }
}

// The frame in use sets the area the smoke comes from: a random point of it, x drawn before y.
Vector2 Door::RandomSmokePoint() const {
    const Rectangle frame = Atlas().GetDoorRectangles(Type, State)[size_t(_currentDoorFrame)];
    Randomizer& random = Randomizer::Instance();
    float x = float(Position.X * TileSize) + float(frame.Width) * random.NextFloat();
    float y = float(Position.Y * TileSize) + float(frame.Height) * random.NextFloat();
    return {x, y};
}

bool Door::TakeDamage(PlayerAttackType attack, float damage, IDoorRoom& room) {
    // Only a blast harms a seal. Once it is broken, further blasts end here, so a seal reports its
    // breaking once.
    if (IsAbsent() || IsBossDoor || _sealHP <= 0 || attack != PlayerAttackType::Blast) return false;
    _sealHP -= damage;  // not capped: one big enough blast breaks a fresh seal
    SoundHelper::Instance().Play(SoundEvent::PropsSecretHit);
    ScreenShaker::Instance().ShakeScreen(ScreenShakeForce::MediumForce, ScreenShakeDuration::ShortDuration,
                                         ScreenShakeType::GameplayScene, Vector2::Zero(), nullptr);
    // The upper bound is exclusive, so this makes 3 to 6 effects.
    int n = Randomizer::Instance().Next(3, 7);
    for (int k = 0; k < n; ++k) {
        Vector2 p = RandomSmokePoint();
        // The damage is already subtracted, so this tells a seal that held, which gives smoke,
        // from one that just broke, which gives debris.
        if (_sealHP > 0) room.AddParticle(SealSmokeParticle, p, SpriteEffects::None);
        else AddDebris(p, room);
    }
    if (_sealHP > 0) return false;
    SoundHelper::Instance().Play(SoundEvent::PropsSecretReveal);
    // True goes only to the blow that breaks the seal. The door's state is not changed, so it can
    // still be locked afterwards.
    return true;
}

// Debris falls outward: mirrored for an east door, never for a west one, either way for north and south. A
// mirrored piece moves left so that it stays where the unmirrored one would have been drawn.
void Door::AddDebris(Vector2 p, IDoorRoom& room) const {
    Randomizer& random = Randomizer::Instance();
    int model = random.Next(FirstSealDebrisParticle, FirstSealDebrisParticle + 4);
    // The random choice is drawn only for north and south doors, since the side settles it for the
    // other two.
    bool mirrored = Type == DoorType::East || (Type != DoorType::West && random.NextBool());
    if (mirrored) {
        // The shift is zero when the rotation centre lies in the middle of the frame. A frame 10
        // wide with its centre at 3 gives 10 - 6 = 4 pixels.
        float shift = float(room.ParticleFirstFrame(model).Width) - 2.0f * room.ParticleRotationCenter(model).X;
        room.AddParticle(model, {p.X - shift, p.Y}, SpriteEffects::FlipHorizontally);
    } else {
        room.AddParticle(model, p, SpriteEffects::None);
    }
    room.AddParticle(SealBreakParticle, p, SpriteEffects::None);
}

// Gives the smoke of a blow that the seal withstands, without sound, shaking or damage.
void Door::ShakeSeal(IDoorRoom& room) {
    if (IsAbsent() || IsBossDoor || _sealHP <= 0) return;
    int n = Randomizer::Instance().Next(3, 7);
    for (int k = 0; k < n; ++k) room.AddParticle(SealSmokeParticle, RandomSmokePoint(), SpriteEffects::None);
}

void Door::Update(float gameTime, ColliderGrid& collisions, int beatenBossCount, IDoorRoom& room) {
    // An opened door has nothing left to animate. The arrow is updated regardless, because its own
    // method resets it while the door is not open.
    if (!IsAbsent() && State != DoorState::Opened) AnimateDoor(gameTime);
    AnimateArrow(gameTime);
    if (IsAbsent()) return;
    if (_sealHP > 0) Smoke(gameTime, room);
    // The gate must be updated before the colliders, since they ask it how many cells are open.
    if (IsBossDoor) _boss.Update(gameTime, Type, beatenBossCount, room);
    UpdateColliders(collisions, false);
}

void Door::AnimateDoor(float gameTime) {
    _currentDoorFrameTime += gameTime;
    if (_currentDoorFrameTime < _doorFrameTime) return;
    // The surplus time is carried over to the next frame, so the pace does not depend on the
    // update rate. One call advances by at most one frame.
    _currentDoorFrameTime -= _doorFrameTime;
    ++_currentDoorFrame;
    int count = Atlas().GetDoorRectanglesCount(State);
    if (_currentDoorFrame < count) return;
    // The index has just reached count, so this makes it 0 and the next state starts with its
    // first frame.
    _currentDoorFrame %= count;
    switch (State) {
        // Each passing state leads to a lasting one, except that the green blinking after Unlock
        // goes through Opening first.
        case DoorState::ClosedBlinkingGreen: State = DoorState::Opening; break;
        case DoorState::ClosingBlinkingGreen: State = DoorState::ClosedGreen; break;
        case DoorState::ClosingBlinkingRed: State = DoorState::ClosedRed; break;
        case DoorState::Opening: State = DoorState::Opened; break;
        default: break;  // the closed states loop
    }
}

void Door::AnimateArrow(float gameTime) {
    // While the door is shut the arrow is held at its first frame, so it starts from there at each
    // opening.
    if (State != DoorState::Opened && !_boss.IsOpen()) {
        _currentArrowFrame = 0;
        _currentArrowFrameTime = 0;
        return;
    }
    _currentArrowFrameTime += gameTime;
    if (_currentArrowFrameTime < _arrowFrameTime) return;
    _currentArrowFrameTime -= _arrowFrameTime;
    _currentArrowFrame = (_currentArrowFrame + 1) % WorldAtlas::DoorArrawFrames;
}

// A new interval is drawn at each puff, not added to what is left: the puffs never bunch up.
void Door::Smoke(float gameTime, IDoorRoom& room) {
    _currentSealedSmokeTime -= gameTime;
    if (_currentSealedSmokeTime > 0) return;
    _currentSealedSmokeTime = NextSmokeInterval();
    // The hint takes precedence: a door that gives one keeps its shortened interval even while
    // enemies are active.
    if (_sealedHint) _currentSealedSmokeTime /= _sealedHintFactor;
    else if (room.ActiveEnemyCount() > 0) _currentSealedSmokeTime *= _battleSmokeFactor;
    room.AddParticle(SealSmokeParticle, RandomSmokePoint(), SpriteEffects::None);
}

const Texture2D* Door::DoorTexture(int textureId) const {
    return TextureManager::Instance().Find(textureId, TextureType::Doors);  // a room's number may name none
}

void Door::Draw(SpriteBatch& spriteBatch, Vector2 scenePosition, int textureId) const {
    if (IsAbsent()) return;
    const Texture2D* texture = DoorTexture(textureId);
    if (!texture) return;
    // The scene offset is cut to whole pixels, so the door, arrow and overlay stay aligned with
    // one another.
    Point scene(int(scenePosition.X), int(scenePosition.Y));
    if (IsBossDoor) {
        _boss.Draw(spriteBatch, *texture, Type, scene);
        if (_boss.IsOpen()) DrawArrow(spriteBatch, *texture, scene);
        return;
    }
    // A sealed door shows no door picture; only the smoke marks the place.
    if (!IsSealed()) {
        Rectangle frame = Atlas().GetDoorRectangles(Type, State)[size_t(_currentDoorFrame)];
        Vector2 at(float(Position.X * TileSize + scene.X), float(Position.Y * TileSize + scene.Y));
        spriteBatch.Draw(*texture, at, frame, Color::White());
    }
    if (State == DoorState::Opened) DrawArrow(spriteBatch, *texture, scene);
}

// The arrow sits on the door's middle tile and points out of the room.
void Door::DrawArrow(SpriteBatch& spriteBatch, const Texture2D& texture, Point scene) const {
    // The position names the first of the three tiles, so the middle one is one step along the
    // door: (1, 6) becomes (1, 7) for a west door.
    Point tile = IsVertical() ? Point(Position.X, Position.Y + 1) : Point(Position.X + 1, Position.Y);
    SpriteEffects effects = Type == DoorType::West    ? SpriteEffects::FlipHorizontally
                            : Type == DoorType::North ? SpriteEffects::FlipVertically
                                                      : SpriteEffects::None;
    Rectangle frame = Atlas().GetDoorArrowRectangles(Type)[size_t(_currentArrowFrame)];
    Vector2 at(float(tile.X * TileSize + scene.X), float(tile.Y * TileSize + scene.Y));
    spriteBatch.Draw(texture, at, frame, Color::White(), 0.0f, Vector2::Zero(), 1.0f, effects, 0.0f);
}

void Door::DrawOverlay(SpriteBatch& spriteBatch, Vector2 scenePosition, int textureId) const {
    if (Position == Point::Zero()) return;
    // An ordinary door needs the overlay only while its passage is at least partly open. It paints
    // the strip just outside the door in the background colour, covering what was drawn there
    // before.
    bool ordinaryOpen = !IsBossDoor && (State == DoorState::Opening || State == DoorState::Opened);
    if (!IsBossDoor && !ordinaryOpen) return;
    const Texture2D* texture = DoorTexture(textureId);
    if (!texture) return;
    Point scene(int(scenePosition.X), int(scenePosition.Y));
    if (IsBossDoor) {
        _boss.DrawOverlay(spriteBatch, *texture, Type, scene);
        return;
    }
    // Offset changes the rectangle in place, so it works on a copy and the stored area stays
    // relative to the room.
    Rectangle area = Overlay;
    area.Offset(scene);
    spriteBatch.Draw(*texture, area, TextureManager::DoorWhitePixel(), TextureManager::BackgroundColor());
}

// IsBossDoor must be set beforehand, or the call does nothing. The gate's fixed place then
// replaces the position, exit zone and collider that the constructor derived from the tile.
void Door::SetBossLock(int miniBossCount, ColliderGrid& collisions) {
    if (!IsBossDoor) return;
    _boss.SetLocks(miniBossCount);
    std::optional<BossDoor::Placement> place = BossDoor::PlacementOf(Type);
    if (!place) return;  // a south boss door has no place of its own: it stays where it is
    Position = place->Position;
    ExitZone = place->ExitZone;
    Collider = place->Collider;
    // The walls are written at once, because an Update with a shut gate would not write them.
    BossDoor::WriteWalls(Type, collisions);
}

void Door::Hit() {
    // Hits matter only to a boss gate here. An ordinary door's seal is damaged through TakeDamage,
    // which in turn ignores boss doors.
    if (IsBossDoor) _boss.Hit();
}

}  // namespace qv
