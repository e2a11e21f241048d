/*
 * Eases, advances and serialises keyframe tracks. SetFrame puts the three tracks back on their
 * first key with a time offset; each Update moves them through AdvanceTrack, which finds the
 * current key and has it ease the value. One ended flag passes through rotation, translation and
 * sprite in that order, so an end reached by one track affects those after it. A single Visit
 * serves reading and writing, which keeps their field order the same.
 */
#include "bosses/Animation.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "app/CubicBezier.h"
#include "bosses/BossRecordIO.h"

namespace qv {

namespace {

// float → int dropping the fraction; values a file could make absurd saturate instead of overflowing.
int32_t TruncToInt(double v) {
    // NaN is unequal to itself; clamp would let it through, and converting it to an integer is
    // undefined.
    if (!(v == v)) return 0;
    v = std::clamp(v, double(std::numeric_limits<int32_t>::min()), double(std::numeric_limits<int32_t>::max()));
    return int32_t(v);
}

float Ease(float time, float from, float change, float duration, EasingHelper::Easing easing,
           EasingHelper::EasingType type) {
    return EasingHelper::All::Ease(time, from, change, duration, easing, type);
}

}  // namespace

template <class T> float AnimationStep<T>::GetStepTime(const AnimationStep& next, int32_t highestFrame) const {
    // With keys on frames 0 and 10 and a highest frame of 20, key 0 lasts 10 * 0.05 = 0.5 s; key
    // 10 is followed by key 0, so it runs to frame 20, again 0.5 s. The 64-bit subtraction keeps
    // extreme frames from overflowing.
    const int32_t end = next._frame > _frame ? next._frame : highestFrame;
    return float(int64_t(end) - int64_t(_frame)) * Animation::FrameTime;
}

template <class T> T AnimationStep<T>::Animate(float stepTime, const AnimationStep& next, int32_t highestFrame) const {
    const float duration = GetStepTime(next, highestFrame);
    // A last key on the highest frame has no segment to ease over and holds its own value.
    if (duration == 0) return _value;
    if constexpr (std::is_same_v<T, float>) {
        return Ease(stepTime, _value, next._value - _value, duration, _easing, _easingType);
    } else if constexpr (std::is_same_v<T, int32_t>) {
        const float change = float(int64_t(next._value) - int64_t(_value));
        return TruncToInt(Ease(stepTime, float(_value), change, duration, _easing, _easingType));
    } else {
        // Without offsets both axes ease alike along a straight line. Otherwise the easing gives
        // progress from 0 to 1 along the curve, and the end offset is taken from the next key's
        // value.
        if (_beginControlOffset == Vector2() && _endControlOffset == Vector2())
            return {Ease(stepTime, _value.X, next._value.X - _value.X, duration, _easing, _easingType),
                    Ease(stepTime, _value.Y, next._value.Y - _value.Y, duration, _easing, _easingType)};
        const float t = Ease(stepTime, 0, 1, duration, _easing, _easingType);
        return CubicBezier::Sample(t, _value, _value + _beginControlOffset, next._value,
                                   next._value + _endControlOffset);
    }
}

// A vector key is 4 + 3 * 8 + 2 * 4 = 36 bytes and a scalar key 4 * 4 = 16; VectorKeyBytes and
// ScalarKeyBytes must follow any change here.
template <class T> template <class IO> void AnimationStep<T>::Visit(IO& io) {
    io.Int(_frame);
    if constexpr (std::is_same_v<T, Vector2>) {
        io.Vec(_value);
        io.Vec(_beginControlOffset);
        io.Vec(_endControlOffset);
    } else if constexpr (std::is_same_v<T, float>) {
        io.Float(_value);
    } else {
        io.Int(_value);
    }
    io.Enum(_easing);
    io.Enum(_easingType);
}

template class AnimationStep<float>;
template class AnimationStep<int32_t>;
template class AnimationStep<Vector2>;

namespace {

template <class IO, class T> void VisitTrack(IO& io, std::vector<AnimationStep<T>>& keys, size_t keyBytes) {
    const size_t n = io.Count(keys.size(), keyBytes, BossRecordLimits::Keys, "animation key");
    if constexpr (IO::Reading) keys.assign(n, AnimationStep<T>());
    for (AnimationStep<T>& key : keys) key.Visit(io);
}

}  // namespace

template <class IO> void Animation::Visit(IO& io) {
    io.String(_name);
    io.Int(_maxFrame);
    io.Enum(_alignmentType);
    io.Int(_transitionZone);
    io.Int(_transitionAnimation);  // stored before the movement speed
    io.Int(_transitionMovementSpeed);
    io.Enum(_followingType);
    io.Float(_keepFollowingPlayerFor);
    io.Int(_playerFollowingSpeed);
    io.Bool(_isBreakable);
    VisitTrack(io, _translations, VectorKeyBytes);
    VisitTrack(io, _rotations, ScalarKeyBytes);
    VisitTrack(io, _sprites, ScalarKeyBytes);
}

template void Animation::Visit(BossRecordReader&);
template void Animation::Visit(BossRecordWriter&);

// Playback steps, times and current values keep their defaults. A new setting has to be added here
// as well.
Animation Animation::Copy() const {
    Animation copy;
    copy._name = _name;
    copy._translations = _translations;
    copy._rotations = _rotations;
    copy._sprites = _sprites;
    copy._maxFrame = _maxFrame;
    copy._alignmentType = _alignmentType;
    copy._transitionZone = _transitionZone;
    copy._transitionMovementSpeed = _transitionMovementSpeed;
    copy._transitionAnimation = _transitionAnimation;
    copy._isBreakable = _isBreakable;
    copy._followingType = _followingType;
    copy._keepFollowingPlayerFor = _keepFollowingPlayerFor;
    copy._playerFollowingSpeed = _playerFollowingSpeed;
    return copy;
}

void Animation::SetSettings(AnimationAlignmentType alignment, int32_t zone, int32_t moveSpeed,
                            int32_t transitionAnimation, bool breakable, AnimationFollowingType following,
                            float followFor, int32_t followSpeed) {
    _alignmentType = alignment;
    _transitionZone = zone;
    _transitionMovementSpeed = moveSpeed;
    _transitionAnimation = transitionAnimation;
    _isBreakable = breakable;
    _followingType = following;
    _keepFollowingPlayerFor = followFor;
    _playerFollowingSpeed = followSpeed;
}

// The next Update spreads this time over the keys; until then the current values stay as they
// were. With keys on 0, 10 and 20, frame 15 sets 0.75 s, and Update(0) lands 0.25 s into the
// second key.
void Animation::SetFrame(int32_t frame) {
    frame = std::min(frame, _maxFrame);
    const float time = float(frame) * FrameTime;
    _currentRotationStep = _currentTranslationStep = _currentSpriteStep = 0;
    _currentRotationTime = _currentTranslationTime = _currentSpriteTime = time;
}

// Time left over at the end of a segment carries into the next, so one long step can cross several
// keys. An empty track yields a zero value and never sets ended.
template <class T>
void Animation::AdvanceTrack(const std::vector<AnimationStep<T>>& keys, float& time, int32_t& step, bool& ended,
                             float gameTime, T& output) const {
    const int32_t n = int32_t(keys.size());
    if (n == 0) {
        output = T{};
        return;
    }
    auto next = [&](int32_t i) -> const AnimationStep<T>& { return keys[size_t((i + 1) % n)]; };
    int32_t i = std::clamp(step, 0, n - 1);
    time += gameTime;
    float duration = keys[size_t(i)].GetStepTime(next(i), _maxFrame);
    // At most one pass round the ring: reaching key 0 ends the animation, which leaves the loop.
    while (time >= duration) {
        time -= duration;
        i = (i + 1) % n;
        if (i == 0) ended = true;
        // The flag may already be set by an earlier track, which sends this one straight to its
        // last key.
        if (ended) i = n - 1;
        duration = keys[size_t(i)].GetStepTime(next(i), _maxFrame);
        if (ended) break;
    }
    // For the last key, full duration means arriving back at the first key's value. Time stays at
    // that limit, so later Updates report the end again until SetFrame rewinds.
    if (ended) time = duration;
    step = i;
    output = keys[size_t(i)].Animate(time, next(i), _maxFrame);
}

bool Animation::Update(float gameTime) {
    bool ended = false;
    AdvanceTrack(_rotations, _currentRotationTime, _currentRotationStep, ended, gameTime, _currentRotation);
    AdvanceTrack(_translations, _currentTranslationTime, _currentTranslationStep, ended, gameTime,
                 _currentTranslation);
    AdvanceTrack(_sprites, _currentSpriteTime, _currentSpriteStep, ended, gameTime, _currentSprite);
    return ended;
}

Vector2 Animation::DefaultPosition() const { return _translations.empty() ? Vector2() : _translations.front().Value(); }

// A last key before _maxFrame eases back to the first, so the animation ends where it began; one
// on _maxFrame has no segment left and keeps its place.
Vector2 Animation::EndPosition() const {
    if (_translations.empty()) return {};
    return _translations.back().Frame() == _maxFrame ? _translations.back().Value() : _translations.front().Value();
}

// The track with the most keys decides; ties favour sprites, then rotations. Key frame 10 plus
// 0.12 s gives 10 + 2 = 12. The last return never meets an empty track, since translations alone
// have already returned.
int32_t Animation::CurrentFrame() const {
    auto at = [](const auto& keys, int32_t step, float time) {
        const int64_t frame = int64_t(keys[size_t(step)].Frame()) + TruncToInt(time / FrameTime);
        return int32_t(std::clamp<int64_t>(frame, std::numeric_limits<int32_t>::min(),
                                           std::numeric_limits<int32_t>::max()));
    };
    const size_t t = _translations.size(), r = _rotations.size(), s = _sprites.size();
    if (t == 0 && r == 0) return 0;
    if (t > r && t > s) return at(_translations, _currentTranslationStep, _currentTranslationTime);
    if (r > s) return at(_rotations, _currentRotationStep, _currentRotationTime);
    return at(_sprites, _currentSpriteStep, _currentSpriteTime);
}

}  // namespace qv
