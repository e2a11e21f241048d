// The sword's arcs and the ground-pound waves: their rings, animation, travel and drawing.
#include "player/SlashPool.h"

#include <cmath>

#include "player/Player.h"
#include "player/PlayerAttackType.h"
#include "player/PlayerSeams.h"
#include "projectiles/ParticleType.h"
#include "rooms/ColliderHelper.h"
#include "rooms/Room.h"
#include "state/GameStates.h"

namespace qv {

namespace {

// Keeps the live sword arcs and ground-pound waves in two fixed rings, each described by a start
// index and a count. Add writes behind the last live entry, or over the first when the ring is
// full; Update advances each entry and removes those that report their end. An arc only plays its
// frames and is drawn at the position passed in, while a wave has its own position, attacks
// through the player and probes the room for walls and floor. Entries point to their SlashModel,
// which must outlive them.
constexpr float QuarterTurn = 1.57f;

// Rounds down before adding the scene offset, so a position of -0.5 becomes -1 and sprites move in
// even steps across zero.
Vector2 WholePixels(Vector2 position, Vector2 scenePosition) {
    return Vector2(std::floor(position.X) + scenePosition.X, std::floor(position.Y) + scenePosition.Y);
}

}  // namespace

// --- Slash -----------------------------------------------------------------------------------------------------

void Slash::Init(float rotation, const SlashModel& model) {
    Model = &model;
    Rotation = rotation;
    // Turned by more than a quarter, the sprite would appear upside down, and the vertical flip
    // rights it: a rotation of 3.14 is flipped, one of 1 is not.
    Orientation = rotation > QuarterTurn || rotation < -QuarterTurn ? SpriteEffects::FlipVertically
                                                                     : SpriteEffects::None;
    CurrentFrame = 0;
    CurrentFrameTime = 0;
}

// Returns true when the arc is over. A missing model, or one without frames or frame time, counts
// as over, so the pool drops it at once.
bool Slash::Update(float gameTime) {
    if (!Model || Model->FrameCount <= 0 || Model->FrameTime <= 0) return true;
    CurrentFrameTime += gameTime;
    // With 0.05 seconds per frame, a step of 0.12 advances two frames and carries 0.02 over.
    while (CurrentFrameTime >= Model->FrameTime && CurrentFrame < Model->FrameCount) {
        CurrentFrameTime -= Model->FrameTime;
        ++CurrentFrame;
    }
    return CurrentFrame >= Model->FrameCount;
}

void SlashPool::Add(const SlashModel& model, float rotation) {
    // In a full ring the sum wraps to the start index itself. If Size were 4, with start 1 and 4
    // live, the index would be (1 + 4) % 4 = 1, and the start then moves to 2.
    _slashes[size_t((_startSlash + _activeSlashes) % Size)].Init(rotation, model);
    if (_activeSlashes < Size) ++_activeSlashes;
    else _startSlash = (_startSlash + 1) % Size;  // the oldest was replaced
}

void SlashPool::Update(float gameTime) {
    for (int32_t i = 0; i < _activeSlashes;) {
        Slash& slash = _slashes[size_t((_startSlash + i) % Size)];
        // The index advances only past a live arc. After a removal the entry swapped in has not
        // been updated yet, so the same index is visited again.
        if (!slash.Update(gameTime)) {
            ++i;
            continue;
        }
        std::swap(slash, _slashes[size_t((_startSlash + _activeSlashes - 1) % Size)]);
        --_activeSlashes;  // the same ring position holds the last live one now
    }
}

void SlashPool::Draw(SpriteBatch& spriteBatch, const IPlayerTextures& textures, Vector2 position,
                     Vector2 scenePosition) const {
    const Vector2 at = WholePixels(position, scenePosition);
    for (int32_t i = 0; i < _activeSlashes; ++i) {
        const Slash& slash = _slashes[size_t((_startSlash + i) % Size)];
        if (!slash.Model || slash.CurrentFrame < 0 || slash.CurrentFrame >= slash.Model->FrameCount) continue;
        const Texture2D* texture = textures.Common(slash.Model->TextureId);
        if (!texture) continue;
        spriteBatch.Draw(*texture, at, slash.Model->Frames[size_t(slash.CurrentFrame)], Color::White(), slash.Rotation,
                         slash.Model->RotationCenter, 1.0f, slash.Orientation, 0);
    }
}

// --- PoundSlash ------------------------------------------------------------------------------------------------

void PoundSlash::RegisterNewAttack() { _sharedPointId = uint32_t((uint64_t(_sharedPointId) + 1) % 4294967295u); }

void PoundSlash::Init(const SlashModel& model, SpriteEffects orientation, Vector2 position) {
    _model = &model;
    _orientation = orientation;
    _position = position;
    _startX = position.X;
    // Waves started between two calls of RegisterNewAttack share one id and pass it on with their
    // hits, so that call has to come before the waves of a new pound are added.
    _poundId = _sharedPointId;
    _currentFrameTime = 0;
    _currentFrame = 0;
    _currentParticleTime = 0;
}

// Moves first, then attacks, and only then looks for its end, so a wave also strikes at the place
// where it stops.
bool PoundSlash::Update(float gameTime, Room& room, Player& player) {
    const float direction = _orientation == SpriteEffects::FlipHorizontally ? 1.0f : -1.0f;
    _position.X += direction * Speed * gameTime;
    player.Attack(_position, Vector2::Zero(), ColliderRadius, PlayerAttackType::PoundSlash, nullptr, Vector2::Zero(),
                  _poundId);
    // The loop below would never end with a frame time of zero, and the modulo needs at least one
    // frame. Unlike an arc, the animation starts over; only the room or the distance ends a wave.
    if (_model && _model->FrameCount > 0 && _model->FrameTime > 0) {
        _currentFrameTime += gameTime;
        while (_currentFrameTime >= _model->FrameTime) {
            _currentFrameTime -= _model->FrameTime;
            _currentFrame = (_currentFrame + 1) % _model->FrameCount;
        }
    }
    IPlayerParticles& particles = player.Particles();
    const PlayerParticle trail{int32_t(ParticleType::GroundPoundTrail), _position, 0, _orientation};
    _currentParticleTime += gameTime;
    if (_currentParticleTime >= _particleTime) {
        _currentParticleTime -= _particleTime;
        particles.AddCommon(trail);
    }
    const float damage = player.SlashDamageModifier() * Player::PoundSlashDamage;
    // The wall probe is raised above the wave, while the floor probe below stays at the wave's own
    // height.
    bool ends = ColliderHelper::CollideCircle(Vector2(_position.X, _position.Y - WallProbeLift), Vector2::Zero(),
                                              ColliderRadius, room, Vector2::Zero(), CollisionAttackType::CloseRangeOther,
                                              damage, _poundId) != CollisionDirection::None;
    if (!ends) {
        // Looks ahead in the direction of travel, so the wave stops before it runs out over an
        // edge.
        const Vector2 ahead(_position.X + direction * FloorProbeAhead, _position.Y);
        const bool floor = ColliderHelper::CollideCircle(ahead, Vector2::Zero(), ColliderRadius, room, Vector2::Zero(),
                                                         CollisionAttackType::CloseRangeOther, damage, _poundId) !=
                           CollisionDirection::None;
        ends = !floor || std::fabs(_position.X - _startX) > MaxTravel;
    }
    // Added even when no trail was due, so each wave leaves a particle where it ends.
    if (ends) particles.AddCommon(trail);
    return ends;
}

void PoundSlash::Draw(SpriteBatch& spriteBatch, const Texture2D& texture, Vector2 scenePosition) const {
    if (!_model || _currentFrame < 0 || _currentFrame >= _model->FrameCount) return;
    const Rectangle frame = _model->Frames[size_t(_currentFrame)];
    const Vector2 at = WholePixels(_position, scenePosition);
    // The target rectangle takes the frame's own width and height, so the wave is drawn unscaled.
    spriteBatch.Draw(texture, Rectangle(int(at.X), int(at.Y), frame.Width, frame.Height), frame, Color::White(), 0,
                     _model->RotationCenter, _orientation, 0);
}

void PoundSlashPool::Add(const SlashModel& model, Vector2 position, SpriteEffects orientation) {
    _poundSlashes[size_t((_startPoundSlash + _activePoundSlashes) % Size)].Init(model, orientation, position);
    if (_activePoundSlashes < Size) ++_activePoundSlashes;
    else _startPoundSlash = (_startPoundSlash + 1) % Size;
}

void PoundSlashPool::Update(float gameTime, Room& room, Player& player) {
    for (int32_t i = 0; i < _activePoundSlashes;) {
        PoundSlash& wave = _poundSlashes[size_t((_startPoundSlash + i) % Size)];
        // Removal works as for the arcs: the last live wave takes the freed place and gets its
        // update in the same pass.
        if (!wave.Update(gameTime, room, player)) {
            ++i;
            continue;
        }
        std::swap(wave, _poundSlashes[size_t((_startPoundSlash + _activePoundSlashes - 1) % Size)]);
        --_activePoundSlashes;
    }
}

void PoundSlashPool::Draw(SpriteBatch& spriteBatch, const IPlayerTextures& textures, Vector2 scenePosition) const {
    for (int32_t i = 0; i < _activePoundSlashes; ++i) {
        const PoundSlash& wave = _poundSlashes[size_t((_startPoundSlash + i) % Size)];
        if (const Texture2D* texture = textures.Common(wave.TextureId())) wave.Draw(spriteBatch, *texture, scenePosition);
    }
}

}  // namespace qv
