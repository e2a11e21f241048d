/*
 * Implements one node of the tree of parts that makes up a boss. A part owns its weapons,
 * emitters, colliders, animations and sub-parts, and most operations handle the part itself and
 * then recurse into the children. Visit reads or writes the whole tree, and Copy duplicates it for
 * another boss. The count methods give the sizes of the flat lists that the Init methods then fill
 * with non-owning pointers. In each frame UpdateAnimation has to run before UpdateTransformations,
 * which turns the animated pose into the positions used by Draw and the colliders.
 */
#include "bosses/BossPart.h"

#include <cmath>

#include "app/Vector2Extensions.h"
#include "bosses/Boss.h"
#include "bosses/BossRecordItems.h"
#include "gfx/TextureManager.h"
#include "platform/Graphics.h"

namespace qv {

namespace {

// Skips null entries just as the Init methods do; if the two disagreed, a list sized from the
// counts would have the wrong length.
template <class T> int32_t NonNull(const std::vector<std::unique_ptr<T>>& list) {
    int32_t n = 0;
    for (const auto& item : list) n += item ? 1 : 0;
    return n;
}

// The copy is not attached to a part yet; BossPart::Copy does that once the new owner exists.
std::unique_ptr<ParticleEmitter> CopyEmitter(const ParticleEmitter& e) {
    return std::make_unique<ParticleEmitter>(e.EmitterModelId, e.ParticleTime, e.ParticleCount, e.RelativePosition,
                                             e.Randomness, e.RelativeRotation, e.ScreenshakeDirection,
                                             e.ScreenshakeForce, e.ScreenshakeDuration, e.Name);
}

}  // namespace

void BossPart::SetLook(std::string name, int32_t textureId, Rectangle source, Vector2 rotationCenter) {
    _name = std::move(name);
    _textureId = textureId;
    _source = source;
    _rotationCenter = rotationCenter;
}

void BossPart::SetPlacement(Vector2 relativePosition, float relativeRotation, int32_t drawingPriority, bool isFixed) {
    _relativePosition = relativePosition;
    _relativeRotation = relativeRotation;
    _drawingPriority = drawingPriority;
    _isFixed = isFixed;
}

// One body serves both directions, so the order of the calls is the record layout: moving or
// adding a field here changes reading and writing together and no longer fits existing records.
template <class IO> void BossPart::Visit(IO& io, Boss& parent, int depth) {
    io.String(_name);
    io.Int(_textureId);
    io.Int(_source.X);
    io.Int(_source.Y);
    io.Int(_source.Width);
    io.Int(_source.Height);
    io.Vec(_rotationCenter);
    io.Vec(_relativePosition);
    io.Float(_relativeRotation);
    io.Int(_drawingPriority);
    io.Bool(_isFixed);
    bossrecord::VisitWeapons(io, _weapons, parent.GetHitSource());
    bossrecord::VisitEmitters(io, _particleEmitters);
    bossrecord::VisitColliders(io, _weakSpotColliders, BossColliderType::WeakSpot);
    bossrecord::VisitColliders(io, _attackColliders, BossColliderType::Attack);
    if constexpr (IO::Reading) {
        // The back pointers are not part of the record, so they are set again after reading.
        for (auto& weapon : _weapons) weapon->AttachBossPart(this);
        for (auto& emitter : _particleEmitters) emitter->AttachBossPart(this);
    }
    const size_t parts = io.Count(_subParts.size(), MinRecordBytes, BossRecordLimits::Objects, "sub-part");
    // Depth counts from the value given for the root. With a limit of 8 and a root at 0, a part at
    // depth 7 may have no sub-parts. The check stands before the children are created, which
    // bounds the recursion.
    if (parts > 0 && depth + 1 >= BossRecordLimits::PartDepth)
        io.Fail("parts nest deeper than " + std::to_string(BossRecordLimits::PartDepth) + " levels");
    if constexpr (IO::Reading) {
        _subParts.clear();
        for (size_t i = 0; i < parts; ++i) _subParts.push_back(std::make_unique<BossPart>());
    }
    for (auto& part : _subParts) part->Visit(io, parent, depth + 1);
    const size_t animations =
        io.Count(_animations.size(), Animation::MinRecordBytes, BossRecordLimits::Animations, "part animation");
    if constexpr (IO::Reading) _animations.assign(animations, Animation());
    for (Animation& animation : _animations) animation.Visit(io);
}

// The template body lives in this source file, so the reader and writer versions must be
// instantiated here for other files to link against them.
template void BossPart::Visit(BossRecordReader&, Boss&, int);
template void BossPart::Visit(BossRecordWriter&, Boss&, int);

// Copies the definition but not the running state, such as the current animation, drawn pose and
// part depth. Null entries are dropped, and the weapons take their hit source from the new parent
// instead of the old one.
std::unique_ptr<BossPart> BossPart::Copy(Boss& parent) const {
    auto copy = std::make_unique<BossPart>();
    copy->SetLook(_name, _textureId, _source, _rotationCenter);
    copy->SetPlacement(_relativePosition, _relativeRotation, _drawingPriority, _isFixed);
    for (const auto& w : _weapons) {
        if (!w) continue;
        copy->_weapons.push_back(std::make_unique<BossWeapon>(w->EmitterModelId, w->RelativePosition,
                                                              w->RelativeRotation, w->Name, parent.GetHitSource()));
        // The raw pointer stays valid after the return, because moving the unique_ptr does not
        // move the part it owns.
        copy->_weapons.back()->AttachBossPart(copy.get());
    }
    for (const auto& e : _particleEmitters) {
        if (!e) continue;
        copy->_particleEmitters.push_back(CopyEmitter(*e));
        copy->_particleEmitters.back()->AttachBossPart(copy.get());
    }
    for (const auto& c : _weakSpotColliders)
        if (c) copy->_weakSpotColliders.push_back(std::make_unique<BossCollider>(c->Copy()));
    for (const auto& c : _attackColliders)
        if (c) copy->_attackColliders.push_back(std::make_unique<BossCollider>(c->Copy()));
    for (const auto& part : _subParts)
        if (part) copy->_subParts.push_back(part->Copy(parent));
    for (const Animation& animation : _animations) copy->_animations.push_back(animation.Copy());
    return copy;
}

void BossPart::LoadAssets() const {
    if (TextureManager::HasSlot(_textureId, TextureType::Bosses))  // a texture the family lacks is none
        TextureManager::Instance().LoadTexture(_textureId, TextureType::Bosses);
    for (const auto& part : _subParts)
        if (part) part->LoadAssets();
}

// Leaves out the part itself: one with two children, of which one has a child of its own, gives 3.
int32_t BossPart::SubPartsCount() const {
    int32_t n = 0;
    for (const auto& part : _subParts)
        if (part) n += 1 + part->SubPartsCount();
    return n;
}

int32_t BossPart::WeaponsCount() const {
    int32_t n = NonNull(_weapons);
    for (const auto& part : _subParts)
        if (part) n += part->WeaponsCount();
    return n;
}

int32_t BossPart::ParticleEmittersCount() const {
    int32_t n = NonNull(_particleEmitters);
    for (const auto& part : _subParts)
        if (part) n += part->ParticleEmittersCount();
    return n;
}

int32_t BossPart::CollidersCount() const {
    int32_t n = NonNull(_weakSpotColliders) + NonNull(_attackColliders);
    for (const auto& part : _subParts)
        if (part) n += part->CollidersCount();
    return n;
}

// Numbers the parts below this one, each parent before its children, and returns the next free
// index. Children A, with its own child A1, and B starting from 0 get 0, 1 and 2, and the result
// is 3. The list must already have room, since entries are written by index.
int32_t BossPart::InitPartIds(std::vector<BossPart*>& parts, int32_t currentPart, int32_t currentDepth) {
    for (const auto& part : _subParts) {
        if (!part) continue;
        parts[size_t(currentPart)] = part.get();
        part->_partDepth = currentDepth;
        currentPart = part->InitPartIds(parts, currentPart + 1, currentDepth + 1);
    }
    return currentPart;
}

// The part's own weapons come first, then those of each sub-part in turn. The index is the
// weapon's id, so reordering the lists changes the ids.
int32_t BossPart::InitWeaponIds(std::vector<BossWeapon*>& weapons, int32_t currentWeapon) {
    for (const auto& w : _weapons)
        if (w) weapons[size_t(currentWeapon++)] = w.get();
    for (const auto& part : _subParts)
        if (part) currentWeapon = part->InitWeaponIds(weapons, currentWeapon);
    return currentWeapon;
}

int32_t BossPart::InitParticleEmitterIds(std::vector<ParticleEmitter*>& particleEmitters, int32_t currentParticle) {
    for (const auto& e : _particleEmitters)
        if (e) particleEmitters[size_t(currentParticle++)] = e.get();
    for (const auto& part : _subParts)
        if (part) currentParticle = part->InitParticleEmitterIds(particleEmitters, currentParticle);
    return currentParticle;
}

// Weak spots come before attack colliders within each part, and both before the sub-parts. No null
// pointer enters the list, which Boss::IsVulnerable relies on when it walks the colliders.
int32_t BossPart::InitColliderIds(std::vector<BossCollider*>& colliders, int32_t currentCollider) {
    for (const auto& c : _weakSpotColliders)
        if (c) colliders[size_t(currentCollider++)] = c.get();
    for (const auto& c : _attackColliders)
        if (c) colliders[size_t(currentCollider++)] = c.get();
    for (const auto& part : _subParts)
        if (part) currentCollider = part->InitColliderIds(colliders, currentCollider);
    return currentCollider;
}

// The same id goes to the whole tree, and each part checks it against its own list, so some parts
// may animate while others rest. A valid id only rewinds the animation; the pose fields change at
// the next UpdateAnimation.
void BossPart::PlayAnimation(int32_t id) {
    if (id >= 0 && size_t(id) < _animations.size()) {
        _currentAnimation = id;
        _animations[size_t(id)].SetFrame(0);
    } else {
        // No animation for this id: the part keeps its rest pose.
        _currentAnimation = -1;
        _animationRotation = 0;
        _animationTranslation = {};
        _animationSprite = 0;
    }
    for (const auto& part : _subParts)
        if (part) part->PlayAnimation(id);
}

bool BossPart::UpdateAnimation(float gameTime) {
    bool ended = false;
    if (_currentAnimation >= 0 && size_t(_currentAnimation) < _animations.size()) {
        Animation& animation = _animations[size_t(_currentAnimation)];
        ended = animation.Update(gameTime);
        _animationRotation = animation.Rotation();
        _animationTranslation = animation.Translation();
        _animationSprite = animation.Sprite();
    } else {
        _animationRotation = 0;
        _animationTranslation = {};
        _animationSprite = 0;
    }
    // The child's update is called before its result is merged. Testing ended first would skip the
    // remaining children once one animation had finished.
    for (const auto& part : _subParts)
        if (part && part->UpdateAnimation(gameTime)) ended = true;
    return ended;
}

// The offset turns with the parent's rotation, while the part's own rotation affects only its
// image, colliders and children. With a parent at (100, 50) turned half round, an offset of (10,
// 0) lands at (90, 50).
void BossPart::UpdateTransformations(Vector2 parentPosition, float parentRotation) {
    const Vector2 local = _relativePosition + _animationTranslation;
    _drawingPosition = Vector2Extensions::Rotate(local, parentRotation) + parentPosition;
    _drawingRotation = _relativeRotation + parentRotation + _animationRotation;
    _drawingSprite = _animationSprite;
    for (const auto& part : _subParts)
        if (part) part->UpdateTransformations(_drawingPosition, _drawingRotation);
    auto place = [&](const std::vector<std::unique_ptr<BossCollider>>& colliders) {
        for (const auto& c : colliders) {
            if (!c) continue;
            // Saves the place from the previous call before it is overwritten, so a second call in
            // the same frame would lose the movement between frames.
            c->PreviousTransformedPosition = c->TransformedPosition;
            c->TransformedPosition = _drawingPosition + Vector2Extensions::Rotate(c->Position, _drawingRotation);
        }
    };
    place(_weakSpotColliders);
    place(_attackColliders);
}

Rectangle BossPart::SourceCell(int textureWidth, int32_t blinkFrame) const {
    Rectangle source = _source;
    if (_drawingSprite > 0 && _source.Width > 0) {
        // At least one column is assumed, so a source wider than the texture cannot cause a
        // division by zero below.
        const int32_t columns = std::max(1, textureWidth / _source.Width);
        const int32_t row = _drawingSprite / columns, column = _drawingSprite % columns;
        source.X += column * _source.Width;
        // Each row of sprites takes three cell heights: the normal image and two blink frames
        // beneath it. With a 64 by 32 source at (0, 0) in a texture 256 wide, sprite 5 falls in
        // row 1, column 1, at (64, 96); blink frame 1 moves it to (64, 128).
        source.Y += row * 3 * _source.Height;
    }
    if (blinkFrame > 0) source.Y += blinkFrame * _source.Height;
    return source;
}

// Draws this part alone and does not descend into the sub-parts. A missing texture draws nothing,
// and a fixed part ignores the shake.
void BossPart::Draw(SpriteBatch& spriteBatch, int32_t blinkFrame, Vector2 scenePosition, Vector2 shake) const {
    const Texture2D* texture = TextureManager::Instance().Find(_textureId, TextureType::Bosses);
    if (!texture) return;
    Vector2 p = _drawingPosition + scenePosition;
    if (!_isFixed) p = p + shake;
    const Rectangle destination(int(std::trunc(p.X)), int(std::trunc(p.Y)), _source.Width, _source.Height);
    spriteBatch.Draw(*texture, destination, SourceCell(texture->Width(), blinkFrame), Color::White(),
                     _drawingRotation, _rotationCenter, SpriteEffects::None, 0);
}

}  // namespace qv
