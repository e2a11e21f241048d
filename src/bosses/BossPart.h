// One node of a boss's figure: a sprite cut from the boss texture, placed relative to its parent by a fixed
// offset and rotation plus its own animation, carrying weapons, particle emitters and circle colliders that
// move with it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bosses/Animation.h"
#include "bosses/BossCollider.h"
#include "bosses/BossWeapon.h"
#include "platform/MathTypes.h"
#include "projectiles/ParticleEmitter.h"

namespace qv {

class Boss;
class SpriteBatch;

class BossPart : public IParticleEmitterMount {
public:
    static constexpr size_t MinRecordBytes = 1 + 4 + 16 + 8 + 8 + 4 + 4 + 1 + 6 * 4;

    BossPart() = default;
    BossPart(const BossPart&) = delete;
    BossPart& operator=(const BossPart&) = delete;

    // The part record and its subtree; depth is this part's nesting (0 for a top-level part).
    template <class IO> void Visit(IO& io, Boss& parent, int depth);
    std::unique_ptr<BossPart> Copy(Boss& parent) const;
    void LoadAssets() const;

    int32_t SubPartsCount() const;
    int32_t WeaponsCount() const;
    int32_t ParticleEmittersCount() const;
    int32_t CollidersCount() const;

    int32_t InitPartIds(std::vector<BossPart*>& parts, int32_t currentPart, int32_t currentDepth);
    int32_t InitWeaponIds(std::vector<BossWeapon*>& weapons, int32_t currentWeapon);
    int32_t InitParticleEmitterIds(std::vector<ParticleEmitter*>& particleEmitters, int32_t currentParticle);
    int32_t InitColliderIds(std::vector<BossCollider*>& colliders, int32_t currentCollider);

    void PlayAnimation(int32_t id);
    bool UpdateAnimation(float gameTime);  // true when an animation of the subtree ended in this step
    void UpdateTransformations(Vector2 parentPosition, float parentRotation);
    // The cell drawn this step on a texture textureWidth pixels wide: cells run in rows three cells tall (the
    // normal cell, then the two blink cells below it).
    Rectangle SourceCell(int textureWidth, int32_t blinkFrame) const;
    void Draw(SpriteBatch& spriteBatch, int32_t blinkFrame, Vector2 scenePosition, Vector2 shake) const;

    const std::string& Name() const { return _name; }
    bool IsFixed() const { return _isFixed; }
    int32_t Depth() const { return _partDepth; }
    void SetDepth(int32_t depth) { _partDepth = depth; }
    const std::vector<std::unique_ptr<BossPart>>& SubParts() const { return _subParts; }
    int32_t DrawingPriority() const { return _drawingPriority; }
    float DrawingRotation() const override { return _drawingRotation; }
    Vector2 DrawingPosition() const override { return _drawingPosition; }
    int32_t DrawingSprite() const { return _drawingSprite; }
    int32_t TextureId() const { return _textureId; }
    Rectangle Source() const { return _source; }
    Vector2 RotationCenter() const { return _rotationCenter; }
    const std::vector<Animation>& Animations() const { return _animations; }
    const std::vector<std::unique_ptr<BossWeapon>>& Weapons() const { return _weapons; }
    const std::vector<std::unique_ptr<ParticleEmitter>>& ParticleEmitters() const { return _particleEmitters; }
    const std::vector<std::unique_ptr<BossCollider>>& WeakSpotColliders() const { return _weakSpotColliders; }
    const std::vector<std::unique_ptr<BossCollider>>& AttackColliders() const { return _attackColliders; }

    // Building a part in code (the content build and tests).
    void SetLook(std::string name, int32_t textureId, Rectangle source, Vector2 rotationCenter);
    void SetPlacement(Vector2 relativePosition, float relativeRotation, int32_t drawingPriority, bool isFixed);
    std::vector<std::unique_ptr<BossPart>>& SubParts() { return _subParts; }
    std::vector<Animation>& Animations() { return _animations; }
    std::vector<std::unique_ptr<BossWeapon>>& Weapons() { return _weapons; }
    std::vector<std::unique_ptr<ParticleEmitter>>& ParticleEmitters() { return _particleEmitters; }
    std::vector<std::unique_ptr<BossCollider>>& WeakSpotColliders() { return _weakSpotColliders; }
    std::vector<std::unique_ptr<BossCollider>>& AttackColliders() { return _attackColliders; }

private:
    std::string _name;
    int32_t _textureId = 0;
    Rectangle _source;
    Vector2 _rotationCenter;
    float _relativeRotation = 0;
    Vector2 _relativePosition;
    bool _isFixed = false;
    float _drawingRotation = 0;
    Vector2 _drawingPosition;
    int32_t _drawingSprite = 0;
    int32_t _drawingPriority = 0;
    int32_t _partDepth = 0;
    std::vector<std::unique_ptr<BossPart>> _subParts;
    std::vector<Animation> _animations;
    int32_t _currentAnimation = -1;
    float _animationRotation = 0;
    Vector2 _animationTranslation;
    int32_t _animationSprite = 0;
    std::vector<std::unique_ptr<BossWeapon>> _weapons;
    std::vector<std::unique_ptr<ParticleEmitter>> _particleEmitters;
    std::vector<std::unique_ptr<BossCollider>> _weakSpotColliders;
    std::vector<std::unique_ptr<BossCollider>> _attackColliders;
};

}  // namespace qv
