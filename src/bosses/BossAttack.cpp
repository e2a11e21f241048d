// Between attacks: idle loops, the eased move to the next attack's start, the stun loop, the choice of the next
// attack from the phase's table by remaining life, and following the player during an attack.
#include <algorithm>

#include "bosses/Boss.h"
#include "bosses/BossWorld.h"
#include "rooms/Room.h"
#include "state/GameStates.h"
#include "tuning/GameSettings.h"

namespace qv {

namespace {

// Duration passed to the quintic ease in ChooseNextAttack, where the counter of attacks without a
// smashable window is the time.
constexpr float MaxNonStunnableAnimations = 7;

// A null list or an index past its end gives the fallback, so the parallel lists of a table row
// may be missing or shorter than AnimationID.
template <class T> T At(const std::shared_ptr<const std::vector<T>>& list, size_t i, T fallback) {
    return list && i < list->size() ? (*list)[i] : fallback;
}

Vector2 CenterOf(const Rectangle& r) {
    const Point c = r.Center();  // integer centre
    return {float(c.X), float(c.Y)};
}

// AnimationID alone sets how many attacks a row has; a null list counts as none.
size_t AttackCount(const BossAttackTable& row) { return row.AnimationID ? row.AnimationID->size() : 0; }

}  // namespace

// The sign is tested before the cast, because a negative id turned into size_t would become a huge
// index.
bool Boss::HasSmashableWindow(int32_t animation) const {
    return animation >= 0 && size_t(animation) < _smashableSequences.size() &&
           _smashableSequences[size_t(animation)].HasActiveFrames();
}

// While an attack is pending, the first block runs idle repeats, then the eased move, then
// StartAttack, and returns in each case. With nothing pending, a wrap either replays the stun or
// picks the next attack; otherwise the running attack may follow the player.
void Boss::UpdateAttackStep(float dt, Vector2 playerPosition, bool wrapped) {
    const int32_t stun = PhaseStunAnimation();
    if (_nextAttackAnimation >= 0 && _currentAnimation != _nextAttackAnimation) {
        // Each wrap uses up one idle repeat, and the transition clock stands still until they are
        // gone. With 2 left, the current animation is replayed twice before the move begins.
        if (_remainingIdleRepeatCount > 0) {
            if (wrapped) {
                --_remainingIdleRepeatCount;
                PlayAnimation(_currentAnimation);
            }
            return;
        }
        _currentAnimationTransitionTime += dt;
        if (_currentAnimationTransitionTime < _nextAnimationTransitionTime) {
            // Eases from the saved start, not from _position, which is overwritten here every
            // step.
            const Vector2 from = _previousAnimationPosition, change = _nextAnimationPosition - from;
            _position = {EasingHelper::Cubic::InOut(_currentAnimationTransitionTime, from.X, change.X, _nextAnimationTransitionTime),
                         EasingHelper::Cubic::InOut(_currentAnimationTransitionTime, from.Y, change.Y, _nextAnimationTransitionTime)};
            if (wrapped) PlayAnimation(_currentAnimation);
            return;
        }
        // Once the move time is up, the attack still waits for the current animation to wrap,
        // unless that animation is breakable and may be cut short.
        const bool breakable = _currentAnimation >= 0 && size_t(_currentAnimation) < _animations.size() &&
                               _animations[size_t(_currentAnimation)].IsBreakable();
        if (wrapped || breakable) StartAttack(playerPosition);
        return;
    }
    // Must come before the choice of an attack: as long as stun time remains, a wrap replays the
    // stun instead of ending it.
    if (wrapped && stun >= 0 && size_t(stun) < _animations.size() && _currentAnimation == stun && _currentStunTime > 0) {
        PlayAnimation(stun);
        return;
    }
    // ChooseNextAttack sets _nextAttackAnimation and StartTransition reads it, so the order
    // matters.
    if (_nextAttackAnimation < 0 && wrapped) {
        ChooseNextAttack(playerPosition);
        StartTransition(playerPosition);
        return;
    }
    if (_currentAnimation < 0 || size_t(_currentAnimation) >= _animations.size()) return;
    const Animation& animation = _animations[size_t(_currentAnimation)];
    if (animation.KeepFollowingPlayerFor() <= 0 || _playerFollowTime >= animation.KeepFollowingPlayerFor()) return;
    // The distance is measured from the drawn position, while the movement is applied to
    // _position.
    Vector2 d = playerPosition - _drawingPosition;
    switch (animation.FollowingType()) {
        case AnimationFollowingType::X: d.Y = 0; break;
        case AnimationFollowingType::Y: d.X = 0; break;
        case AnimationFollowingType::None: d = Vector2::Zero(); break;
        default: break;
    }
    // Within 8 units the boss stays put, which also keeps a zero vector, as left by None, away
    // from Normalize.
    if (d.Length() >= 8) _position += Vector2::Normalize(d) * dt * float(animation.PlayerFollowingSpeed());
    // Time runs even when the boss did not move, so following ends after a fixed time, not on
    // reaching the player.
    _playerFollowTime += dt;
}

void Boss::StartAttack(Vector2 playerPosition) {
    const int32_t next = _nextAttackAnimation;
    // An id outside the list is treated as AnimationBased, which puts the boss at the room centre.
    const AnimationAlignmentType alignment = next >= 0 && size_t(next) < _animations.size()
                                                 ? _animations[size_t(next)].AlignmentType()
                                                 : AnimationAlignmentType::AnimationBased;
    switch (alignment) {
        case AnimationAlignmentType::AnimationBased: _position = Room::Center; break;
        case AnimationAlignmentType::HorizontallyToPlayer:
        case AnimationAlignmentType::VerticallyToPlayer: {
            const Vector2 p = GetAnimationStartingPosition(next, playerPosition, false);
            // p is the attack's default position plus the room centre, so this amounts to
            // _position minus the default position. The lines below then put one axis back on the
            // centre, so only the axis matched to the player keeps its value.
            _position = Room::Center - (p - _position);
            if (alignment == AnimationAlignmentType::HorizontallyToPlayer) _position.X = Room::Center.X;
            else _position.Y = Room::Center.Y;
            break;
        }
        default: _position = _drawingPosition; break;
    }
    PlayAnimation(next);
    // No pending attack means one is running: UpdateAttackStep now goes on to following and
    // chooses again at the next wrap.
    _nextAttackAnimation = -1;
    _playerFollowTime = 0;
}

void Boss::ChooseNextAttack(Vector2) {
    BossWorld& world = World();
    auto randomAttack = [&]() {
        return _attackAnimationID.empty() ? -1 : _attackAnimationID[size_t(world.Next(0, int32_t(_attackAnimationID.size())))];
    };
    const std::vector<BossAttackTable>& table = _isAltPhase ? _altAttackTable : _attackTable;
    // Without a table the pick is uniform, and the repeat, idle and stunnable counters are left
    // untouched.
    if (table.empty()) {
        _nextAttackAnimation = randomAttack();
        return;
    }
    const float lifePercent = LifeShare(_hp) * 100;
    int32_t rowIndex = -1;
    // Searching from the back finds the last row whose threshold still covers the remaining life.
    // With thresholds 100, 60 and 30, a boss at 45 percent gets the 60 row. If no row fits, the
    // random pick near the end applies.
    for (int32_t r = int32_t(table.size()) - 1; r >= 0; --r)
        if (table[size_t(r)].HPThreshold >= lifePercent) {
            rowIndex = r;
            break;
        }

    int32_t candidate = -1;
    if (rowIndex >= 0) {
        const BossAttackTable& row = table[size_t(rowIndex)];
        const size_t n = AttackCount(row);
        auto take = [&](size_t i) {
            candidate = At(row.AnimationID, i, -1);
            _remainingRepeatedAnimationCount = At(row.AttackRepeat, i, 1);
            _nextRemainingIdleRepeatCount = At(row.PostAttackIdleRepeat, i, 0);
        };
        // Repeats skip the roll. AttackRepeat 3 gives three plays: the count is lowered once per
        // choice, the first included, and a new roll comes at 0.
        if (_remainingRepeatedAnimationCount >= 1 && _currentRepeatedAnimation >= 0) {
            candidate = _currentRepeatedAnimation;
        } else {
            // Loads the idle loops of the attack just finished; this must happen before take()
            // stores those of the new one.
            _remainingIdleRepeatCount = _nextRemainingIdleRepeatCount;
            const float roll = 100 * world.NextFloat();
            // Starts run downwards, each band reaching to the next start and the last to 0: 100,
            // 60, 25 gives 100-60, 60-25 and 25-0.
            auto start = [&](size_t i) { return i < n ? At(row.AnimationChanceStart, i, 0.0f) : 0.0f; };
            // Bars the previous attack and, until a first attack has been chosen from a row, those
            // with a smashable window.
            auto excluded = [&](size_t i) {
                const int32_t id = At(row.AnimationID, i, -1);
                return id == _previousAttackAnimation || (!_hasFirstAttacked && HasSmashableWindow(id));
            };
            // Only the first excluded attack's band is shared out among the others.
            float e = 0;
            if (_previousAttackAnimation >= 0 && row.AnimationChanceStart && row.AnimationChanceStart->size() > 1)
                for (size_t j = 0; j < n; ++j)
                    if (excluded(j)) {
                        e = (start(j) - start(j + 1)) / 100;
                        break;
                    }
            float cursor = 100;
            const int32_t lastId = n > 0 ? At(row.AnimationID, n - 1, -1) : -1;
            for (size_t i = 0; i < n; ++i) {
                if (excluded(i)) continue;
                float lower = start(i + 1);
                float width = start(i) - lower;
                if (e > 0) {
                    // With starts 100, 60, 25 and the middle attack excluded, e is 0.35: the first
                    // band grows from 40 to about 61.5 and the last from 25 to about 38.5, filling
                    // 100 again. The lower edge comes from cursor because the original edges no
                    // longer fit.
                    width = width / (1 - e);
                    lower = cursor - width;
                }
                // The last band that can be picked is stretched to 0, so rounding cannot leave a
                // low roll without an attack.
                if (i == n - 1 || (i + 2 == n && lastId == _previousAttackAnimation)) lower = 0;
                if (cursor >= roll && roll >= lower) {
                    take(i);
                    break;
                }
                cursor -= width;
            }
        }
        _hasFirstAttacked = true;
        // Reached when no band took the roll, for example in a row whose only attack was also the
        // previous one. The pick here ignores the exclusions, so that attack simply plays again.
        if (candidate < 0) {
            if (n == 0) {
                candidate = randomAttack();
                _remainingRepeatedAnimationCount = 1;
                _nextRemainingIdleRepeatCount = 0;
            } else {
                take(size_t(world.Next(0, int32_t(n))));
            }
        }
        // The chance of forcing a smashable attack climbs steeply: about 1 percent after 3 attacks
        // without one, about 46 percent after 6, and certain from 7.
        const float count = float(_animationsSinceLastStunnable);
        const float p = _animationsSinceLastStunnable > 6
                            ? 1.0f
                            : EasingHelper::Quint::In(count, 0, 1, MaxNonStunnableAnimations);
        if (world.NextFloat() <= p)
            for (size_t i = 0; i < n; ++i)
                if (HasSmashableWindow(At(row.AnimationID, i, -1))) {
                    // Replaces even a running repeat, with the first smashable attack in the row;
                    // a row without one keeps its candidate.
                    take(i);
                    break;
                }
    }
    if (candidate < 0) {
        candidate = randomAttack();
        _remainingRepeatedAnimationCount = 1;
        _nextRemainingIdleRepeatCount = 0;
    }
    // One value serves as the pending attack, the one to repeat and the one to exclude from the
    // next roll.
    _nextAttackAnimation = _currentRepeatedAnimation = _previousAttackAnimation = candidate;
    --_remainingRepeatedAnimationCount;
    _animationsSinceLastStunnable = HasSmashableWindow(candidate) ? 0 : _animationsSinceLastStunnable + 1;
}

void Boss::StartTransition(Vector2 playerPosition) {
    const int32_t next = _nextAttackAnimation;
    if (next < 0 || size_t(next) >= _animations.size()) {
        _nextAttackAnimation = -1;  // nothing to attack with: the current animation loops on
        return;
    }
    const Animation& attack = _animations[size_t(next)];
    const int32_t trans = attack.TransitionAnimation();
    // Taken before _position changes below, since a DontMove attack uses the current _position as
    // its target.
    _nextAnimationPosition = GetAnimationStartingPosition(next, playerPosition, true);
    // An attack whose transition is no animation would leave the boss frozen waiting for its end: it starts
    // straight away instead.
    if (trans < 0 || size_t(trans) >= _animations.size()) {
        // Set before StartAttack, which reads _position for attacks aligned to the player.
        _position = _nextAnimationPosition;
        StartAttack(playerPosition);
        return;
    }
    Vector2 base = _drawingPosition;
    switch (_animations[size_t(trans)].AlignmentType()) {
        case AnimationAlignmentType::AnimationBased:
        case AnimationAlignmentType::HorizontallyToPlayer:
        case AnimationAlignmentType::VerticallyToPlayer: {
            const Vector2 from = GetAnimationStartingPosition(trans, playerPosition, false);
            base = Room::Center - (from - GetAnimationStartingPosition(next, playerPosition, true));
            break;
        }
        default: break;
    }
    _position = base;
    // Speed turns distance into duration: 600 units at speed 300 take 2 units of dt.
    float speed = float(attack.TransitionMoveSpeed());
    const GameStates& states = World().States();
    if (states.IsPostGame() && states.PostGameEnemy() == PostGameOptionType::EvenMoreEnabled)
        speed *= GameSettings::PostGameEnemyBossTransitionSpeed;
    // A move without speed takes no time (the content build rejects it; a file may still hold it).
    _nextAnimationTransitionTime = speed > 0 ? (_nextAnimationPosition - base).Length() / speed : 0;
    // Start point and clock are reset together, as UpdateAttackStep eases between the two saved
    // positions by this clock.
    _previousAnimationPosition = base;
    _currentAnimationTransitionTime = 0;
    PlayAnimation(trans);
}

// Without considerAlignment this is just the default position offset from the room centre. With
// it, zoned types draw random numbers and may reorder a zone or change the last random pick, so a
// repeated call can give another point.
Vector2 Boss::GetAnimationStartingPosition(int32_t id, Vector2 playerPosition, bool considerAlignment) {
    if (id < 0 || size_t(id) >= _animations.size()) return Room::Center;
    const Animation& animation = _animations[size_t(id)];
    const Vector2 base = animation.DefaultPosition() + Room::Center;
    if (!considerAlignment) return base;
    switch (animation.AlignmentType()) {
        case AnimationAlignmentType::AnimationBased: return base;
        case AnimationAlignmentType::DontMove: return _position;
        case AnimationAlignmentType::HorizontallyToPlayer: return {base.X, playerPosition.Y};
        case AnimationAlignmentType::VerticallyToPlayer: return {playerPosition.X, base.Y};
        default: break;
    }
    const int32_t z = animation.TransitionZone();
    if (z < 0 || size_t(z) >= _zoningRectangles.size() || _zoningRectangles[size_t(z)].empty()) return base;
    std::vector<Rectangle>& zone = _zoningRectangles[size_t(z)];
    BossWorld& world = World();
    const int32_t count = int32_t(zone.size());
    int32_t index = 0;
    switch (animation.AlignmentType()) {
        case AnimationAlignmentType::ZoningAvoidPlayer: {
            // This draw stands only if the player is inside every rectangle of the zone.
            index = world.Next(0, count);
            int32_t outside = 0;
            for (const Rectangle& r : zone) outside += r.Contains(playerPosition) ? 0 : 1;
            if (outside > 0) {
                // Picks evenly among rectangles without the player by counting down k. With four
                // rectangles, the player in the second and k = 2, the third is chosen.
                int32_t k = world.Next(0, outside) + 1;
                for (int32_t i = 0; i < count; ++i)
                    if (!zone[size_t(i)].Contains(playerPosition) && --k == 0) {
                        index = i;
                        break;
                    }
            }
            break;
        }
        case AnimationAlignmentType::ZoningTowardPlayer:
            // In place: the nearest-first order stays with the boss for later calls.
            std::stable_sort(zone.begin(), zone.end(), [&](const Rectangle& a, const Rectangle& b) {
                return Vector2::DistanceSquared(CenterOf(a), playerPosition) <
                       Vector2::DistanceSquared(CenterOf(b), playerPosition);
            });
            index = 0;
            break;
        default:
            index = world.Next(0, count);
            // Steps to the next rectangle rather than using the same one twice running, wrapping
            // from the last to the first. A zone with one rectangle has to reuse it.
            if (z == _lastRandomZoningID && index == _lastRandomZoningZoneID) index = (index + 1) % count;
            _lastRandomZoningID = z;
            _lastRandomZoningZoneID = index;
            break;
    }
    const Rectangle& r = zone[size_t(index)];
    const int32_t x = r.X + world.Next(0, r.Width);
    const int32_t y = r.Y + world.Next(0, r.Height);
    return {float(x), float(y)};
}

}  // namespace qv
