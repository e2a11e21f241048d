/*
 * Runs the two halves of a room change on three separate clocks: the wipe with its state, the door
 * beam and the teleport bolt. Disappear and Appear set up all three, Update moves them on, and a
 * frame of -1 means that the beam or bolt is not playing. The scene counts as hidden or as clear
 * only when beam and bolt have ended as well as the wipe. Draw reads these fields without changing
 * them, using sprite rectangles laid out once in the constructor.
 */
#include "world/RoomTransitionManager.h"

#include <algorithm>
#include <cmath>

#include "app/ScreenShaker.h"
#include "audio/SoundHelper.h"
#include "gfx/TextureManager.h"
#include "rooms/Room.h"
#include "state/GameStates.h"
#include "world/WorldManager.h"

namespace qv {

namespace {

// Door index of the tables: West 0, East 1, North 2, South 3; -1 for anything that is not one side.
int SideIndex(DoorType side) {
    switch (side) {
        case DoorType::West: return 0;
        case DoorType::East: return 1;
        case DoorType::North: return 2;
        case DoorType::South: return 3;
        default: return -1;
    }
}

// A move through no single side (or a mix of flags) is a teleport: there is no door to sweep from.
DoorType SingleSide(DoorType side) { return SideIndex(side) < 0 ? DoorType::None : side; }

// Whole pixels, toward zero; a value that is not finite, or absurdly far, cannot reach an int cast.
int Whole(float value) {
    if (!std::isfinite(value)) return 0;
    return int(std::clamp(value, -1.0e6f, 1.0e6f));
}

// Where the wipe's edge starts and ends, by the half being played and the door.
struct WipeTravel {
    int Start, End;
};
// Positions of the edge's left or top side, in SideIndex order. A door value sweeps the same way
// in both halves: West runs right to left, from 336 to -48 while covering and from 320 to -64
// while uncovering.
constexpr WipeTravel DisappearTravel[4] = {{336, -48}, {-64, 320}, {240, -48}, {-64, 224}};
constexpr WipeTravel AppearTravel[4] = {{320, -64}, {-48, 336}, {224, -64}, {-48, 240}};

// The fills are twice the field's size (672 = 2 x 336, 480 = 2 x 240), so wherever the edge stands
// they reach past the field's far border.
constexpr int VerticalEdgeWidth = 64, VerticalFillWidth = 672;
constexpr int HorizontalEdgeHeight = 64, HorizontalFillHeight = 480;

}  // namespace

RoomTransitionServices RoomTransitionServices::Game() {
    RoomTransitionServices s;
    s.PlaySound = [](SoundEvent evt) { SoundHelper::Instance().Play(evt); };
    s.Shaker = &ScreenShaker::Instance();
    s.States = &GameStates::Instance();
    s.Textures = &TextureManager::Instance();
    // World stays a call, so the world manager is looked up when a bolt lands and not while the
    // services are being built.
    s.World = [] { return &WorldManager::Instance(); };
    return s;
}

RoomTransitionManager& RoomTransitionManager::Instance() {
    static RoomTransitionManager instance(RoomTransitionServices::Game());
    return instance;
}

RoomTransitionManager::RoomTransitionManager(RoomTransitionServices services) : _services(std::move(services)) {
    // In order: the edge and the fill of a North or South wipe, then the edge and the fill of a
    // West or East wipe. The last one also serves as the full cover.
    _rectangles = {Rectangle(0, 1088, 336, 64), Rectangle(0, 1092, 336, 8), Rectangle(1984, 0, 64, 240),
                   Rectangle(2036, 0, 8, 240)};
    for (int d = 0; d < 4; ++d)
        for (int t = 0; t < 2; ++t) {
            const bool horizontalDoor = d < 2;  // West and East doors: the beam runs across
            // Opposite doors share a row of frames and differ only by the flip below. West and
            // East use row 416 going out and 512 coming in, North and South 464 and 560; frame 5
            // starts at x = 1696 + 240 = 1936.
            const int y = t == int(TransitionType::Out) ? (horizontalDoor ? 416 : 464) : (horizontalDoor ? 512 : 560);
            for (int f = 0; f < _beamFrames; ++f)
                _beamRectangles[size_t(d)][size_t(t)][size_t(f)] = Rectangle(1696 + 48 * f, y, 48, 48);
        }
    // One line per door in SideIndex order, Out before In to match TransitionType. The arriving
    // beam has the opposite flip to the leaving one.
    _beamOrientation = {{
        {SpriteEffects::None, SpriteEffects::FlipHorizontally},
        {SpriteEffects::FlipHorizontally, SpriteEffects::None},
        {SpriteEffects::None, SpriteEffects::FlipVertically},
        {SpriteEffects::FlipVertically, SpriteEffects::None},
    }};
    for (int j = 0; j < _teleportFrames; ++j) _teleportRectangles[size_t(j)] = Rectangle(400 + 64 * j, 1568, 64, 240);
}

// --- Starting the halves -------------------------------------------------------------------------------------

void RoomTransitionManager::Disappear(DoorType whereTo, Point doorPosition, float playerDistanceFromDoor) {
    whereTo = SingleSide(whereTo);
    _state = TransitionState::Disappearing;
    _doorOrigin = whereTo;
    _currentTransitionTime = 0;
    _doorPosition = doorPosition;
    _playerDistanceFromDoor = playerDistanceFromDoor;
    _beamType = TransitionType::Out;
    _currentBeamFrame = 0;
    _currentBeamFrameTime = 0;
    // Stops a bolt that may still be playing from the last arrival; IsHidingScene would otherwise
    // wait for it.
    _currentTeleportFrame = -1;
    if (whereTo == DoorType::None) {
        // A teleport covers the field at once; the rooms swap once that cover has been shown for a step.
        _currentBeamFrame = -1;
        _state = TransitionState::ForcedOccluding;
        _coverShown = false;
    }
}

void RoomTransitionManager::Appear(DoorType whereFrom, Point doorPosition, float playerDistanceFromDoor) {
    whereFrom = SingleSide(whereFrom);
    _state = TransitionState::Appearing;
    _doorOrigin = whereFrom;
    _currentTransitionTime = 0;
    _doorPosition = doorPosition;
    _playerDistanceFromDoor = playerDistanceFromDoor;
    _beamType = TransitionType::In;
    _currentBeamFrame = 0;
    _currentBeamFrameTime = 0;
    _currentTeleportFrame = 0;
    _currentTeleportFrameTime = 0;
    _coverShown = false;
    if (whereFrom == DoorType::None) {
        // No wipe: the bolt alone, and in the tutorial not even that.
        _currentBeamFrame = -1;
        // The wipe is done from the start, but the bolt's frame 0 keeps IsShowingScene false, so
        // Draw still shows it. Without the bolt the scene counts as clear at once.
        _state = TransitionState::None;
        if (InTileset(WorldManager::TutorialTileset)) _currentTeleportFrame = -1;
    } else {
        // A door arrival has the beam instead; this takes back the bolt started above.
        _currentTeleportFrame = -1;
    }
}

// --- Update --------------------------------------------------------------------------------------------------

void RoomTransitionManager::Update(float gameTime) {
    if (!(gameTime > 0)) return;  // a hit-stop holds everything, and a broken clock moves nothing
    UpdateWipe(gameTime);
    UpdateBeam(gameTime);
    UpdateTeleport(gameTime);
    // Must come after UpdateWipe, which needs the value from the step before. After a teleport's
    // Disappear the first update only sets the flag, and the second moves on to Occluding, so the
    // cover can be drawn between the two. A finished wipe passes through the same two steps.
    _coverShown = _state == TransitionState::ForcedOccluding || _state == TransitionState::Occluding;
}

void RoomTransitionManager::UpdateWipe(float dt) {
    if (_state == TransitionState::Appearing || _state == TransitionState::Disappearing) {
        _currentTransitionTime += dt;
        // Time beyond the end is dropped. The state changes in the same update, so DrawWipe never
        // gets a position past the end of the travel.
        if (_currentTransitionTime >= _transitionTime)
            _state = _state == TransitionState::Appearing ? TransitionState::None : TransitionState::ForcedOccluding;
    } else if (_state == TransitionState::ForcedOccluding && _coverShown) {
        _state = TransitionState::Occluding;
    }
}

// One frame at most per update, so that no frame's effect is ever skipped.
void RoomTransitionManager::UpdateBeam(float dt) {
    if (_currentBeamFrame < 0) return;
    _currentBeamFrameTime += dt;
    if (_currentBeamFrameTime < _beamFrameTime) return;
    // Keeps the remainder: a step of 0.1 s leaves 0.02 s toward the next frame. After a long step
    // the surplus is worked off one frame per update.
    _currentBeamFrameTime -= _beamFrameTime;
    if (++_currentBeamFrame >= _beamFrames) _currentBeamFrame = -1;
}

void RoomTransitionManager::UpdateTeleport(float dt) {
    if (_currentTeleportFrame < 0) return;
    _currentTeleportFrameTime += dt;
    if (_currentTeleportFrameTime < _teleportFrameTime) return;
    _currentTeleportFrameTime -= _teleportFrameTime;
    // Frames advance one at a time, so the landing frame is reached exactly once per bolt, about
    // 0.1 s after Appear. Teleporting still holds then, and goes on until frame 6.
    if (++_currentTeleportFrame == _teleportLandingFrame) Land();
    if (_currentTeleportFrame >= _teleportFrames) _currentTeleportFrame = -1;
}

// The bolt reaches the ground: the player lands from it as from a ground pound.
void RoomTransitionManager::Land() {
    // Sound and shake need no level; they happen even when there is no world to land in.
    if (_services.PlaySound) _services.PlaySound(SoundEvent::MapTeleport);
    if (_services.Shaker)
        _services.Shaker->ShakeScreen(ScreenShakeForce::MediumForce, ScreenShakeDuration::ShortDuration,
                                      ScreenShakeType::GameplayScene, Vector2(0, 1), nullptr);
    WorldManager* world = _services.World ? _services.World() : nullptr;
    if (!world) return;
    world->TouchAllSpecialTiles();
    PlayerSeam* player = world->Player();
    qv::Room* room = world->Room();
    if (player && room) player->Land(true, false, room->Collisions(), room);
}

bool RoomTransitionManager::IsHidingScene() const {
    // In a door move the beam is what the swap waits for: its 6 frames of 0.08 s take about 0.48
    // s, the wipe only 0.225 s.
    return _state == TransitionState::Occluding && _currentBeamFrame < 0 && _currentTeleportFrame < 0;
}

bool RoomTransitionManager::IsShowingScene() const {
    return _state == TransitionState::None && _currentBeamFrame < 0 && _currentTeleportFrame < 0;
}

bool RoomTransitionManager::Teleporting() const {
    return _currentTeleportFrame >= 0 && _currentTeleportFrame < _teleportingFrames;
}

bool RoomTransitionManager::InTileset(int tileset) const {
    // Without game states no tileset matches, so the hub and tutorial exceptions are off.
    return _services.States && _services.States->Tileset() == tileset;
}

// --- Draw ----------------------------------------------------------------------------------------------------

void RoomTransitionManager::Draw(SpriteBatch& spriteBatch, Vector2 scenePosition) {
    if (IsShowingScene() || !_services.Textures) return;
    const Texture2D* texture = _services.Textures->Get(_textureId, TextureType::Common);
    if (!texture) return;
    // One whole-pixel scene offset is shared by all the pieces, so edge, fill and beam keep their
    // distances while the scene moves.
    const int sx = Whole(scenePosition.X), sy = Whole(scenePosition.Y);
    const bool hub = InTileset(WorldManager::HubTileset);

    if (_state == TransitionState::Occluding || _state == TransitionState::ForcedOccluding)
        DrawCover(spriteBatch, *texture, sx, sy, hub);
    else if (_state == TransitionState::Appearing || _state == TransitionState::Disappearing)
        DrawWipe(spriteBatch, *texture, sx, sy, hub);

    // The hub shows no beam, yet its frames still count down in Update, so the timing of a door
    // move is the same there. Beam and bolt never play together, because each start sets at least
    // one of them to -1.
    if (_currentBeamFrame >= 0 && !hub) {
        DrawBeam(spriteBatch, *texture, sx, sy);
    } else if (_currentTeleportFrame >= 0) {
        // The sprite's origin is the bolt's foot, so the foot stands on this point and the bolt
        // rises above it.
        const Vector2 at(float(sx + _doorPosition.X), float(sy + _doorPosition.Y));
        spriteBatch.Draw(*texture, at, _teleportRectangles[size_t(_currentTeleportFrame)], Color::White(), 0,
                         _teleportOrigin, 1.0f, SpriteEffects::None, 0);
    }
}

// The hub's field scrolls sideways: its cover reaches one screen to each side.
void RoomTransitionManager::DrawCover(SpriteBatch& sb, const Texture2D& texture, int sx, int sy, bool hub) const {
    sb.Draw(texture, Rectangle(sx, sy, FieldWidth, FieldHeight), _rectangles[3], Color::White());
    if (!hub) return;
    sb.Draw(texture, Rectangle(sx - FieldWidth, sy, FieldWidth, FieldHeight), _rectangles[3], Color::White());
    sb.Draw(texture, Rectangle(sx + FieldWidth, sy, FieldWidth, FieldHeight), _rectangles[3], Color::White());
}

// The edge sweeps in the direction of travel; the fill behind it covers what it has passed.
void RoomTransitionManager::DrawWipe(SpriteBatch& sb, const Texture2D& texture, int sx, int sy, bool hub) const {
    const int side = SideIndex(_doorOrigin);
    if (side < 0) return;
    const bool disappearing = _state == TransitionState::Disappearing;
    const WipeTravel& travel = disappearing ? DisappearTravel[side] : AppearTravel[side];
    // Moves evenly from Start to End. Leaving West at half time gives about 336 - 384 / 2 = 144.
    // For East the difference is negative, so the same formula counts upward, to about -64 + 192 =
    // 128.
    const int p = travel.Start - int(float(travel.Start - travel.End) * _currentTransitionTime / _transitionTime);

    if (_doorOrigin == DoorType::West || _doorOrigin == DoorType::East) {
        // Mirrored means the fill lies left of the edge: when covering toward the East, and when
        // uncovering toward the West.
        const bool mirrored = disappearing ? _doorOrigin == DoorType::East : _doorOrigin == DoorType::West;
        const SpriteEffects effects = mirrored ? SpriteEffects::FlipHorizontally : SpriteEffects::None;
        sb.Draw(texture, Rectangle(sx + p, sy, VerticalEdgeWidth, FieldHeight), _rectangles[2], Color::White(), 0,
                Vector2(), effects, 0);
        // The fill overlaps the edge sprite so that no gap opens between them. On the left it ends
        // at p + 1, one pixel into the edge; on the right it starts 49 pixels into the edge's 64.
        // At the end of a West cover (p = -48) the edge spans -48 to 16 and the fill starts at 1,
        // which leaves no column of the field open.
        const int f = mirrored ? p - (VerticalFillWidth - 1) : p + 49;
        sb.Draw(texture, Rectangle(sx + f, sy, VerticalFillWidth, FieldHeight), _rectangles[3], Color::White());
        return;
    }

    const bool mirrored = disappearing ? _doorOrigin == DoorType::North : _doorOrigin == DoorType::South;
    const SpriteEffects effects = mirrored ? SpriteEffects::FlipVertically : SpriteEffects::None;
    // Same overlaps as above, but here mirrored means the fill lies below the edge.
    const int f = mirrored ? p + 49 : p - (HorizontalFillHeight - 1);
    // The field itself comes first, so outside the hub a count of 1 draws just that one.
    const int xs[3] = {sx, sx - FieldWidth, sx + FieldWidth};
    const int copies = hub ? 3 : 1;
    for (int i = 0; i < copies; ++i)
        sb.Draw(texture, Rectangle(xs[i], sy + p, FieldWidth, HorizontalEdgeHeight), _rectangles[0], Color::White(),
                0, Vector2(), effects, 0);
    for (int i = 0; i < copies; ++i)
        sb.Draw(texture, Rectangle(xs[i], sy + f, FieldWidth, HorizontalFillHeight), _rectangles[1], Color::White());
}

// The first frames stand at the door's start; later ones slide to where the player crosses it.
void RoomTransitionManager::DrawBeam(SpriteBatch& sb, const Texture2D& texture, int sx, int sy) const {
    const int side = SideIndex(_doorOrigin);
    if (side < 0) return;
    const bool in = _beamType == TransitionType::In;
    // Subtracting 24, half of the 48-pixel frame, centres the beam on the crossing point: a
    // distance of 40 puts its corner 16 pixels along the door.
    const int o = _currentBeamFrame < _beamFixedFrames ? 0 : Whole(_playerDistanceFromDoor) - 24;
    const Point door = _doorPosition;
    Point at;
    switch (_doorOrigin) {
        // A leaving beam starts at the door's x for West, an arriving one 32 pixels further left.
        // East swaps the two, and North and South do the same with y.
        case DoorType::West: at = Point(door.X - (in ? 32 : 0), door.Y + o); break;
        case DoorType::East: at = Point(door.X - (in ? 0 : 32), door.Y + o); break;
        case DoorType::North: at = Point(door.X + o, door.Y - (in ? 32 : 0)); break;
        default: at = Point(door.X + o, door.Y - (in ? 0 : 32)); break;  // South
    }
    const size_t type = size_t(_beamType);
    sb.Draw(texture, Vector2(float(sx + at.X), float(sy + at.Y)),
            _beamRectangles[size_t(side)][type][size_t(_currentBeamFrame)], Color::White(), 0, Vector2(), 1.0f,
            _beamOrientation[size_t(side)][type], 0);
}

}  // namespace qv
