// Keyframe animation of a boss or of one boss part: three looping tracks of keys on whole frames of 0.05 s
// (translation, rotation, sprite cell), each easing from a key toward the next and after its last key back
// toward its first, plus the settings the fight reads to place and move the boss during the animation.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/EasingHelper.h"
#include "platform/MathTypes.h"

namespace qv {

class BossRecordReader;
class BossRecordWriter;

enum class AnimationAlignmentType : int32_t {
    AnimationBased = 0, DontMove, HorizontallyToPlayer, VerticallyToPlayer, ZoningAvoidPlayer, ZoningTowardPlayer,
    ZoningRandom
};

enum class AnimationFollowingType : int32_t { None = 0, X, Y, XAndY };

// One key of a track. The key after the last is the first: tracks are rings, held as arrays, so the next key
// is passed in rather than pointed to (a copied track needs no relinking).
template <class T> class AnimationStep {
public:
    AnimationStep() = default;
    AnimationStep(int32_t frame, T value, EasingHelper::Easing easing = EasingHelper::Easing::Linear,
                  EasingHelper::EasingType easingType = EasingHelper::EasingType::In)
        : _frame(frame), _value(value), _easing(easing), _easingType(easingType) {}

    int32_t Frame() const { return _frame; }
    T Value() const { return _value; }
    EasingHelper::Easing Easing() const { return _easing; }
    EasingHelper::EasingType EasingType() const { return _easingType; }
    Vector2 BeginControlOffset() const { return _beginControlOffset; }
    Vector2 EndControlOffset() const { return _endControlOffset; }
    // Both Bézier offsets belong to the key that starts the segment (vector keys only).
    void SetControlOffsets(Vector2 begin, Vector2 end) { _beginControlOffset = begin; _endControlOffset = end; }

    // Seconds from this key to `next`, or to highestFrame when next does not lie later.
    float GetStepTime(const AnimationStep& next, int32_t highestFrame) const;
    // The value stepTime seconds into that segment.
    T Animate(float stepTime, const AnimationStep& next, int32_t highestFrame) const;

    template <class IO> void Visit(IO& io);

private:
    int32_t _frame = 0;
    T _value{};
    Vector2 _beginControlOffset;
    Vector2 _endControlOffset;
    EasingHelper::Easing _easing = EasingHelper::Easing::None;
    EasingHelper::EasingType _easingType = EasingHelper::EasingType::In;
};

using FloatAnimationStep = AnimationStep<float>;
using IntAnimationStep = AnimationStep<int32_t>;
using Vector2AnimationStep = AnimationStep<Vector2>;

class Animation {
public:
    static constexpr float FrameTime = 0.05f;
    static constexpr size_t VectorKeyBytes = 36, ScalarKeyBytes = 16;
    static constexpr size_t MinRecordBytes = 1 + 8 * 4 + 1 + 3 * 4;  // empty name, no keys

    Animation() = default;

    template <class IO> void Visit(IO& io);  // the catalog record
    Animation Copy() const;                  // same keys and settings, fresh playback

    void SetFrame(int32_t frame);
    bool Update(float gameTime);  // true once a track has run past its last key

    int32_t MaxFrame() const { return _maxFrame; }
    AnimationAlignmentType AlignmentType() const { return _alignmentType; }
    int32_t TransitionZone() const { return _transitionZone; }
    AnimationFollowingType FollowingType() const { return _followingType; }
    int32_t TransitionAnimation() const { return _transitionAnimation; }
    int32_t TransitionMoveSpeed() const { return _transitionMovementSpeed; }
    bool IsBreakable() const { return _isBreakable; }
    float KeepFollowingPlayerFor() const { return _keepFollowingPlayerFor; }
    int32_t PlayerFollowingSpeed() const { return _playerFollowingSpeed; }
    float Rotation() const { return _currentRotation; }
    Vector2 Translation() const { return _currentTranslation; }
    int32_t Sprite() const { return _currentSprite; }
    const std::string& Name() const { return _name; }

    Vector2 DefaultPosition() const;
    Vector2 EndPosition() const;
    int32_t CurrentFrame() const;

    // Building an animation in code (the content build and tests).
    void SetName(std::string name) { _name = std::move(name); }
    void SetMaxFrame(int32_t maxFrame) { _maxFrame = maxFrame; }
    void SetSettings(AnimationAlignmentType alignment, int32_t zone, int32_t moveSpeed, int32_t transitionAnimation,
                     bool breakable, AnimationFollowingType following, float followFor, int32_t followSpeed);
    std::vector<Vector2AnimationStep>& Translations() { return _translations; }
    std::vector<FloatAnimationStep>& Rotations() { return _rotations; }
    std::vector<IntAnimationStep>& Sprites() { return _sprites; }
    const std::vector<Vector2AnimationStep>& Translations() const { return _translations; }
    const std::vector<FloatAnimationStep>& Rotations() const { return _rotations; }
    const std::vector<IntAnimationStep>& Sprites() const { return _sprites; }

private:
    template <class T>
    void AdvanceTrack(const std::vector<AnimationStep<T>>& keys, float& time, int32_t& step, bool& ended,
                      float gameTime, T& output) const;

    std::string _name = "NEW ANIMATION";
    std::vector<Vector2AnimationStep> _translations;
    std::vector<FloatAnimationStep> _rotations;
    std::vector<IntAnimationStep> _sprites;
    int32_t _maxFrame = 0;
    AnimationAlignmentType _alignmentType = AnimationAlignmentType::AnimationBased;
    int32_t _transitionZone = 0;
    int32_t _transitionMovementSpeed = 32;  // pixels per second
    int32_t _transitionAnimation = 0;       // below 0: never an attack
    bool _isBreakable = false;
    AnimationFollowingType _followingType = AnimationFollowingType::None;
    float _keepFollowingPlayerFor = 0;
    int32_t _playerFollowingSpeed = 32;
    float _currentRotationTime = 0;
    int32_t _currentRotationStep = 0;
    float _currentTranslationTime = 0;
    int32_t _currentTranslationStep = 0;
    float _currentSpriteTime = 0;
    int32_t _currentSpriteStep = 0;
    float _currentRotation = 0;
    Vector2 _currentTranslation;
    int32_t _currentSprite = 0;
};

}  // namespace qv
