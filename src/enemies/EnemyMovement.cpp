// Where a live enemy goes: the move state it picks when its move-action timer runs out, the direction and speed
// of each step (through the distance field toward or away from the player, wandering, crawling along a wall,
// flocking with its own kind), the move itself through the room's collider grid, and the teleporters' landing.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "app/EasingHelper.h"
#include "app/Randomizer.h"
#include "enemies/ActiveEnemyPool.h"
#include "enemies/Enemy.h"
#include "enemies/PlayerDistanceManager.h"
#include "rooms/ColliderGridMath.h"
#include "rooms/Room.h"
#include "state/GameStates.h"
#include "tuning/GameSettings.h"

namespace qv {

namespace {

using S = EnemyAnimationState;
// One fixed room size in pixels. The border margins, the wrap at the edges and the teleport bounds
// in this code all measure against it.
constexpr float RoomWidth = 336, RoomHeight = 240;
constexpr int16_t Unreached = PlayerDistanceManager::Unreached;

bool IsWarpTileset() {
    const int tileset = GameStates::Instance().Tileset();
    return tileset == GameSettings::WarpTileset || tileset == GameSettings::WarpTilesetBis;
}

// Both conditions must hold. The result is read afresh at each use and scales the walking speed
// and the random part of a teleporter's delay before its first shot.
bool HardestPostGame() {
    const GameStates& states = GameStates::Instance();
    return states.IsPostGame() && states.PostGameEnemy() == PostGameOptionType::EvenMoreEnabled;
}

// The collider's X and Y are offsets from the enemy's position. With X -6 and width 12, an enemy
// at 100 covers 94 to 106.
RectangleCollider Placed(const RectangleCollider& c, Vector2 position) {
    return {position.X + c.X, position.Y + c.Y, c.Width, c.Height};
}

// Whether a body placed there covers a cell that stops a fighter's move: walls, and one-way floors, which stop
// fighters from every side. Cells are read clamped to the grid, as the move reads them.
bool BodyStopped(const RectangleCollider& c, Vector2 position, const ColliderGrid& cells) {
    const grid::CellSpan s = grid::Clamped(grid::Cells(Placed(c, position)));
    for (int32_t y = s.T; y <= s.B; ++y)
        for (int32_t x = s.L; x <= s.R; ++x) {
            const ColliderType v = grid::At(cells, x, y);
            if (grid::IsWall(v) || grid::IsFloor(v)) return true;
        }
    return false;
}

}  // namespace

// An even draw between the two limits: with 1 and 3 seconds, a roll of 0.25 gives 1.5.
float Enemy::ActionTime() {
    return _record.MinMoveActionTime + _services->Random->NextFloat() * (_record.MaxMoveActionTime - _record.MinMoveActionTime);
}

// This is the speed for following, avoiding and the glide to the centre. A drifting enemy in the
// Moving state takes FloattingSpeed instead, which the post-game factor does not touch.
float Enemy::MoveSpeed() const {
    return HardestPostGame() ? _record.MoveSpeed * GameSettings::PostGameEnemyMoveSpeed : _record.MoveSpeed;
}

// Most branches add to the action timer, so time by which it overran is taken off the next action.
// Branches timed by an animation or by the centre glide assign it, because their length must match
// exactly. GetDirectionAndSpeed can also call this before the timer has run out, and the new
// action time then comes on top of what was left.
void Enemy::NextMoveAction(int16_t distanceFromGoal) {
    if (_hp <= 0 || TutorialHoldsStill()) return;
    Randomizer& random = *_services->Random;
    auto play = [this](SoundEvent evt) {
        if (_services->Play) _services->Play(evt);
    };
    switch (_record.MoveType) {
        case AIMoveType::NotMoving: _aiMoveState = AIMoveState::Waiting; break;
        case AIMoveType::RandomlyMoving:
            if (_record.DualWeaponBehavior == MiniBossBehavior::FreeMovingAndCenter && _usingAltWeapon) {
                // The glide starts once, when the flag is still off. A charging enemy waits one
                // action time and tries again, as the flag stays unset. Once the flag is on, later
                // choices with the alternate weapon end in waiting.
                if (!_isGoingToCenter && _animationState != S::Charging && _animationState != S::ChargeBlinking) {
                    _isGoingToCenter = true;
                    _goingToCenterStartPosition = _position;
                    // A mini-boss that cannot walk arrives at once rather than in an endless glide.
                    const float speed = MoveSpeed();
                    _goingToCenterTotalTime = speed > 0 ? (Room::Center - _position).Length() / speed : 0;
                    // Assigned, not added: GoToCenter reads the elapsed time as total minus this
                    // timer, so a leftover would start the glide part-way along its curve or
                    // before its beginning.
                    _currentAIMoveActionTime = _goingToCenterTotalTime;
                    _aiMoveState = AIMoveState::MovingToCenter;
                    // The next shot is put off until after the arrival. A glide of 2 seconds with
                    // a warning of 0.5 gives 2.6.
                    _currentTimeUntilFire = _goingToCenterTotalTime + _actualFireWarningTime + 0.1f;
                } else {
                    _aiMoveState = AIMoveState::Waiting;
                    _currentAIMoveActionTime += ActionTime();
                }
            } else {
                MoveOrWait();
            }
            break;
        // The order of the tests matters. With a band of 4 to 10, a player at 3 who is out of
        // sight is followed, because that test comes first; at 3 and in sight he is avoided; at 7
        // and in sight the enemy wanders or waits. An Unreached distance is not followed, as the
        // field has no way to offer.
        case AIMoveType::FollowingPlayer: {
            const float r = random.NextFloat();
            if (r < _record.ChanceToIdleWhileFollowing) {
                MoveOrWait();
            } else if ((distanceFromGoal >= _record.TargetDistanceMax || !_isSeeingPlayer) && distanceFromGoal < Unreached) {
                _aiMoveState = AIMoveState::Following;
                _currentAIMoveActionTime += ActionTime();
            } else if (distanceFromGoal < _record.TargetDistanceMin) {
                _aiMoveState = AIMoveState::Avoiding;
                _currentAIMoveActionTime += ActionTime();
            } else {
                MoveOrWait();
            }
            break;
        }
        case AIMoveType::StayingOnWall:
            // The timer is left as it is here. This is also how a follower that Move parked in
            // Waiting at the end of its wall gets back to Following.
            if (_record.FollowsPlayer) {
                _aiMoveState = AIMoveState::Following;
            } else if (_record.ChanceToWait > 0 && random.NextFloat() <= _record.ChanceToWait) {
                _currentAIMoveActionTime += ActionTime();
                _aiMoveState = AIMoveState::Waiting;
            } else {
                _currentAIMoveActionTime += ActionTime();
                // The drift runs along the wall, one axis being zero. Across it, the next step
                // would collide or leave the wall, and Move would undo it.
                if (_followedWall == FollowedWall::North || _followedWall == FollowedWall::South)
                    _floattingDirection = {random.NextBool() ? 1.0f : -1.0f, 0};
                else if (_followedWall == FollowedWall::East || _followedWall == FollowedWall::West)
                    _floattingDirection = {0, random.NextBool() ? 1.0f : -1.0f};
                _aiMoveState = AIMoveState::Moving;
            }
            break;
        // Turning takes two choices. The first enters Turning for the length of its animation; the
        // second finds that state, reverses the drift and walks on. Since the roll is skipped
        // while Turning, two turns cannot follow each other directly.
        case AIMoveType::FollowingAllWalls:
            if (HasLockedAnimation()) {
                _currentAIMoveActionTime += LockedRetryTime;
            } else if (_aiMoveState != AIMoveState::Turning && _currentMoveLockTime <= 0 &&
                       random.NextFloat() < WallTurnChance) {
                _aiMoveState = AIMoveState::Turning;
                SetAnimation(S::Turning);
                _currentAIMoveActionTime = AnimationDuration(S::Turning);
                play(_record.FootstepSound);
            } else {
                _currentAIMoveActionTime += ActionTime();
                // Read before the state is overwritten below, since both the reversal and the
                // return to the walking animation depend on it.
                const bool turning = _aiMoveState == AIMoveState::Turning;
                if (_followedWall == FollowedWall::North || _followedWall == FollowedWall::South) {
                    // A walker without a drift along this wall gets a random one first, so that
                    // the reversal below has something to turn.
                    if (_floattingDirection.X == 0) _floattingDirection.X = random.NextBool() ? 1.0f : -1.0f;
                    if (turning) _floattingDirection.X = -_floattingDirection.X;
                    // A leftover part across the wall, for example from before a corner, would
                    // push the walker into the wall or off it.
                    _floattingDirection.Y = 0;
                } else if (_followedWall == FollowedWall::East || _followedWall == FollowedWall::West) {
                    if (_floattingDirection.Y == 0) _floattingDirection.Y = random.NextBool() ? 1.0f : -1.0f;
                    if (turning) _floattingDirection.Y = -_floattingDirection.Y;
                    _floattingDirection.X = 0;
                }
                if (turning) {
                    SetAnimation(S::Walking);
                    _currentFootstepSoundTime = 0;
                }
                _aiMoveState = AIMoveState::Moving;
            }
            break;
        case AIMoveType::Teleporting: {
            // A locked animation other than Smashed must not be cut short by the cycle. The state
            // stays, and with the timer at zero the same step is due again at the next choice.
            if (HasLockedAnimation() && _animationState != S::Smashed) {
                _currentAIMoveActionTime = 0;
                break;
            }
            // Shared by the normal end of hiding, which asks for a new place, and by the default
            // case, which appears on the spot. The position does not change here: the flag leaves
            // that to Teleport, which clears it.
            auto appear = [&](bool teleport) {
                _aiMoveState = AIMoveState::Appearing;
                SetAnimation(S::Appearing);
                _currentAIMoveActionTime = AnimationDuration(S::Appearing);
                if (teleport) _shouldTeleport = true;
                // An alternate sound equal to the default-constructed event counts as not set, and
                // the ordinary one plays.
                const bool alt = _usingAltWeapon && _record.AltAppearSound != SoundEvent{};
                play(alt ? _record.AltAppearSound : _record.AppearSound);
            };
            // The cycle is Waiting, Disappearing, Hiding, Appearing and back to Waiting. Each call
            // takes one step, so the timer set in a case is how long the state just entered lasts.
            switch (_aiMoveState) {
                case AIMoveState::Waiting:
                    _aiMoveState = AIMoveState::Disappearing;
                    SetAnimation(S::Disappearing);
                    _currentAIMoveActionTime = AnimationDuration(S::Disappearing);
                    play(_record.DisappearSound);
                    break;
                case AIMoveState::Disappearing:
                    _aiMoveState = AIMoveState::Hiding;
                    SetAnimation(S::Idle);
                    _currentAIMoveActionTime += ActionTime() * _record.HideTimeFactor;
                    break;
                case AIMoveState::Hiding: appear(true); break;
                case AIMoveState::Appearing: {
                    _aiMoveState = AIMoveState::Waiting;
                    SetAnimation(S::Idle);
                    _currentAIMoveActionTime += ActionTime();
                    const float f = HardestPostGame() ? GameSettings::PostGameEnemyAttackTime : 1.0f;
                    // The factor shortens the random part and leaves the minimum whole. With
                    // limits of 1 and 3 seconds, a roll of 0.5 and a factor of 0.5, the shot comes
                    // after 1.5 seconds instead of 2.
                    _currentTimeUntilFire = _record.MinAttackActionTime +
                                            random.NextFloat() * (_record.MaxAttackActionTime - _record.MinAttackActionTime) * f;
                    break;
                }
                // Any state outside the cycle, such as a first choice made while Moving, joins it
                // by appearing in place.
                default: appear(false); break;
            }
            break;
        }
        // No timer and no direction are set: a bouncer keeps its drift, and Move and MeetObstacle
        // turn it at walls and edges.
        case AIMoveType::Bouncing: _aiMoveState = AIMoveState::Moving; break;
        case AIMoveType::FollowingEnemy: break;
    }
}

// Places the enemy on the curve from the time left on the action timer instead of adding up steps,
// and tests no colliders on the way. The glide overrides any push, so the recoil and move-lock
// timers are cleared at each call.
void Enemy::GoToCenter() {
    // Held-back damage is normally paid as the push runs down. It has to be paid before those
    // timers are cleared, while the hit it belongs to is still in force.
    if (_delayedDamage > 0) _services->Behaviour->ApplyDelayedDamage(*this);
    _currentForcedHitPlayerTime = _currentForcedHitWeaponTime = _currentForcedHitBulletTime = _currentMoveLockTime = 0;
    _forceHitFromSmash = false;
    // A total of zero would divide by zero in the easing. A timer below zero would put the time
    // past the end, where this curve turns back away from the centre.
    if (_goingToCenterTotalTime <= 0 || _currentAIMoveActionTime < 0) return;
    const float t = _goingToCenterTotalTime - _currentAIMoveActionTime;
    const Vector2 start = _goingToCenterStartPosition, change = Room::Center - start;
    // The quartic ease-out covers most of the way early: halfway through the time, 1 - 0.5^4 or
    // about 94 percent of the distance is done.
    _position = {EasingHelper::Quart::Out(t, start.X, change.X, _goingToCenterTotalTime),
                 EasingHelper::Quart::Out(t, start.Y, change.Y, _goingToCenterTotalTime)};
}

void Enemy::MoveOrWait() {
    Randomizer& random = *_services->Random;
    // The test for a chance above zero is needed because of the <=: a roll of exactly 0 would
    // otherwise make an enemy wait that is set not to.
    if (_record.ChanceToWait > 0 && random.NextFloat() <= _record.ChanceToWait) {
        _aiMoveState = AIMoveState::Waiting;
        _currentAIMoveActionTime += ActionTime();
        return;
    }
    _aiMoveState = AIMoveState::Moving;
    _currentAIMoveActionTime += ActionTime();
    // A random angle gives a direction of length 1, so the drift speed is the same whichever way
    // it points.
    const float a = random.NextFloat() * 2 * std::numbers::pi_v<float>;
    _floattingDirection = {std::cos(a), std::sin(a)};
    const int32_t b = _record.BorderAvoid;
    // Near a border, a drift that points outward is mirrored and one that points inward is kept.
    // BorderAvoid counts units of 8 pixels: at 2, a body whose left side is at 10 is inside the
    // 16-pixel margin, and a drift of -0.6 becomes 0.6. This is checked when the drift is chosen,
    // not during the move.
    if (_record.MoveType == AIMoveType::RandomlyMoving && b > 0) {
        const RectangleCollider box = Placed(_record.MoveCollider, _position);
        const float margin = 8.0f * float(b);
        if ((box.Left() < margin && _floattingDirection.X < 0) || (box.Right() > RoomWidth - margin && _floattingDirection.X > 0))
            _floattingDirection.X = -_floattingDirection.X;
        if ((box.Top() < margin && _floattingDirection.Y < 0) || (box.Bottom() > RoomHeight - margin && _floattingDirection.Y > 0))
            _floattingDirection.Y = -_floattingDirection.Y;
    }
}

// The results are reset first, so every early way out hands back a defined direction. The stored
// direction, the cooldowns and the move state change here as well, so this should run once per
// step.
void Enemy::GetDirectionAndSpeed(int16_t playerDistance, Vector2 playerPosition, float gameTime,
                                 Vector2& moveDirection, Vector2& bestCornerDirection, float& moveSpeed) {
    moveDirection = bestCornerDirection = Vector2::Zero();
    moveSpeed = MoveSpeed();
    if (_currentStunDelay > 0 || (_hp <= 0 && !_isExplodingFromWeapon)) return;

    switch (_aiMoveState) {
        case AIMoveState::Following:
        case AIMoveState::Avoiding:
            if (_record.MoveType == AIMoveType::StayingOnWall) {
                Vector2 d;
                if (_followedWall == FollowedWall::North || _followedWall == FollowedWall::South) {
                    // Within 8 pixels of the player the axis stays at zero. Without this gap a
                    // follower would keep stepping past him and back.
                    if (std::abs(playerPosition.X - _position.X) > 8) d.X = playerPosition.X < _position.X ? -1.0f : 1.0f;
                } else if (_followedWall == FollowedWall::East || _followedWall == FollowedWall::West) {
                    if (std::abs(playerPosition.Y - _position.Y) > 8) d.Y = playerPosition.Y < _position.Y ? -1.0f : 1.0f;
                }
                _floattingDirection = d;
                moveDirection = d;
            } else {
                // A quarter is cut from both ends of the distance band so that the enemy settles
                // well inside it and not on its rim. With a band of 4 to 12 the quarter is 2, and
                // distances 7 to 10 count as arrived.
                const int q = (int(_record.TargetDistanceMax) - int(_record.TargetDistanceMin)) / 4;
                if (_record.TargetDistanceMin + q < playerDistance && playerDistance <= _record.TargetDistanceMax - q &&
                    _isSeeingPlayer) {
                    // The new state steers from the next step on. In this one the direction stays
                    // zero unless the flocking below supplies one.
                    NextMoveAction(playerDistance);  // the middle of the band is reached
                } else if (_aiMoveState == AIMoveState::Avoiding && playerDistance > _record.TargetDistanceMax) {
                    // The arrival test needs sight of the player, so an enemy that backed away out
                    // of sight would keep fleeing without this second way out.
                    NextMoveAction(playerDistance);
                } else {
                    // The distance field is asked at intervals and the last answer is reused in
                    // between. If there is no field, the stored directions simply stay.
                    _currentDirectionUpdateCooldown -= gameTime;
                    if (_currentDirectionUpdateCooldown <= 0) {
                        _currentDirectionUpdateCooldown = DirectionUpdateCooldown;
                        if (const PlayerDistanceManager* field = _services->Distance) {
                            if (_aiMoveState == AIMoveState::Following)
                                field->GetDirection(_position, _record.MoveCollider, _lastDirectionUpdate, _lastBestCornerUpdate);
                            else
                                field->GetAntiDirection(_position, _record.MoveCollider, _lastDirectionUpdate,
                                                        _lastBestCornerUpdate);
                        }
                    }
                    moveDirection = _lastDirectionUpdate;
                    // Move falls back on this second direction when the main one does not get the
                    // body off the spot.
                    bestCornerDirection = _lastBestCornerUpdate;
                }
            }
            break;
        case AIMoveState::Moving:
            moveDirection = _floattingDirection;
            moveSpeed = _record.FloattingSpeed;
            break;
        // GoToCenter sets the position itself, so an ordinary step on top of it would pull the
        // enemy off the curve.
        case AIMoveState::MovingToCenter: moveSpeed = 0; break;
        default: break;
    }

    if (_record.FleeDistance <= 0 && _record.SteerDistance <= 0) return;
    // After meeting an obstacle the neighbours are ignored for a while, or they could press the
    // enemy straight back into it. The time counts down here, so it stands still while the enemy
    // is stunned.
    if (_currentIgnoreFlockingTime > 0) {
        _currentIgnoreFlockingTime -= gameTime;
        return;
    }
    const ActiveEnemyPool* fighters = _services->Fighters;
    if (!fighters) return;
    Vector2 fleeSum, steerSum;
    int fleeCount = 0, steerCount = 0;
    for (int i = 0; i < fighters->Count(); ++i) {
        const IEnemy* other = fighters->Enemy(i);
        if (!other || other == this || !other->IsAlive() || other->CatalogID() != _catalogId) continue;
        const float d = Vector2::Distance(_position, other->Position());
        // Each neighbour counts once: too close is tested first, and the wider steering distance
        // takes in the rest.
        if (_record.FleeDistance > 0 && d <= _record.FleeDistance) {
            fleeSum += other->Position();
            ++fleeCount;
        } else if (_record.SteerDistance > 0 && d <= _record.SteerDistance) {
            steerSum += other->Position();
            ++steerCount;
        }
    }
    // Half the old direction and half the pull, brought back to length 1: (1, 0) with a pull of
    // (0, 1) becomes about (0.71, 0.71). If the two cancel out, the old direction stays. If there
    // was no direction, the pull becomes the whole of it.
    auto blend = [&](Vector2 toward) {
        if (toward == Vector2::Zero()) return;
        const Vector2 mixed = moveDirection * 0.5f + Vector2::Normalize(toward) * 0.5f;
        if (mixed != Vector2::Zero()) moveDirection = Vector2::Normalize(mixed);
    };
    // Keeping apart goes before gathering, so steering applies when nobody is too close. Two
    // neighbours at (40, 50) and (60, 50) average to (50, 50), and an enemy at (50, 60) is sent
    // straight down, away from them.
    if (fleeCount > 0 && fleeSum != Vector2::Zero()) blend(_position - fleeSum / float(fleeCount));
    else if (steerCount > 0 && steerSum != Vector2::Zero()) blend(steerSum / float(steerCount) - _position);
}

// The caller first writes the wanted position into _position and passes where the move began. The
// corrected position is written back there and also comes with the returned collision.
Collision Enemy::CollideMove(Vector2 start, Room& room) {
    const RectangleCollider& c = _record.MoveCollider;
    const Vector2 target = _position, delta = target - start;
    const float len = delta.Length();
    if (!std::isfinite(len)) {  // a broken speed or time must not throw the enemy out of the room
        _position = start;
        return ColliderHelper::CollideAndCorrectMovement(start, start, c, room, CollisionType::Enemy);
    }
    if (len >= 8 || len >= c.ClosestRadius()) {
        // Long moves go pixel by pixel so a fast knock-back cannot pass through a thin wall.
        const int n = std::max(1, int(std::ceil(len)));
        Collision collision;
        // A move of 10.4 pixels is tried at 11 points, each under a pixel apart. The last point is
        // the target itself, so rounding cannot shift the end of a free move.
        for (int k = 1; k <= n; ++k) {
            const Vector2 p = k == n ? target : start + delta * (float(k) / float(n));
            collision = ColliderHelper::CollideAndCorrectMovement(p, start, c, room, CollisionType::Enemy);
            // An unchanged position means that point was free. The first correction ends the move,
            // and the rest of its length is dropped.
            if (collision.Position != p) {
                _position = collision.Position;
                return collision;
            }
        }
        _position = target;
        return collision;
    }
    const Collision collision = ColliderHelper::CollideAndCorrectMovement(target, start, c, room, CollisionType::Enemy);
    _position = collision.Position;
    return collision;
}

// The move out over an edge was tested against the edge's own cells only (the grid reads them beyond it), so a
// flight that carries a body farther than a cell in one step, as a smash can, would come back in with no test of
// what lies behind the other edge. The flight goes on from the other edge instead and stops at what it meets
// there. An ordinary crossing meets nothing and lands where the wrap alone would put it.
Collision Enemy::WrapIntoRoom(Vector2 start, Room& room, bool& wrapped) {
    wrapped = false;
    Vector2 shift, entry = _position;
    // The shift is the jump of a whole room, and entry is the point on the opposite edge. In a
    // room 336 wide, x 340 gives a shift of -336 and an entry at 0, and the flight then runs from
    // 0 to 4. A body exactly on the edge has not crossed it.
    if (_position.X < 0) shift.X = RoomWidth, entry.X = RoomWidth;
    else if (_position.X > RoomWidth) shift.X = -RoomWidth, entry.X = 0;
    if (_position.Y < 0) shift.Y = RoomHeight, entry.Y = RoomHeight;
    else if (_position.Y > RoomHeight) shift.Y = -RoomHeight, entry.Y = 0;
    // The empty collision reports no contact, so MeetObstacle does nothing with it.
    if (shift == Vector2::Zero()) return {};
    if (shift.X == 0) entry.X = _position.X;
    if (shift.Y == 0) entry.Y = _position.Y;

    const RectangleCollider& c = _record.MoveCollider;
    const ColliderGrid& cells = room.Collisions();
    if (!BodyStopped(c, entry, cells)) {
        // CollideMove reads its target from _position, so the shift must come before the call.
        _position += shift;
        const Collision collision = CollideMove(entry, room);
        // The landing place is tested with the same rule as the entry, since a corrected position
        // may still overlap a cell that stops the body. If it does, the crossing as a whole is
        // refused.
        if (!BodyStopped(c, _position, cells)) {
            // The remembered position moves along, so the difference between it and the new one
            // stays a normal step and not a jump across the room.
            _previousPosition += shift;
            wrapped = true;
            return collision;
        }
    }
    // Where the way back in is closed, the edge is a wall to the flight: the body stays where this step began.
    _position = start;
    // Built by hand in the form a real wall would give, so that MeetObstacle turns a drift or a
    // knock-back at the closed edge in the same way.
    Collision edge;
    edge.Position = start;
    if (shift.X != 0) {
        edge.WallCollision = true;
        edge.WallJumpDirection = shift.X < 0 ? -1.0f : 1.0f;  // out over the east edge: the wall is on its right
    }
    // A negative shift means the body left through the bottom, as Y grows downward, so the edge
    // acts as a floor.
    if (shift.Y < 0) edge.FloorCollision = true;
    else if (shift.Y > 0) edge.CeilingCollision = true;
    return edge;
}

// A body that reflects off a wrapping room's edges turns only its own drift there; a knock-back flight is not
// steered by that drift, so without a wall at the edge it would sail on out of the room and never come back.
// The edges stop such a flight as walls do. A drifting body may overlap an edge by its last step (it has turned
// already), but its position never lies outside the room.
Collision Enemy::HoldInsideEdges(Vector2 start, bool flight, Room& room) {
    const RectangleCollider& c = _record.MoveCollider;
    const RectangleCollider box = Placed(c, _position);
    Vector2 in = _position;
    // A flight is pushed back by the part of its box that sticks out: a left side at -3 moves it 3
    // pixels to the right. A drifting body skips this and has just its position clamped.
    if (flight) {
        if (box.Left() < 0) in.X -= box.Left();
        else if (box.Right() > RoomWidth) in.X += RoomWidth - box.Right();
        if (box.Top() < 0) in.Y -= box.Top();
        else if (box.Bottom() > RoomHeight) in.Y += RoomHeight - box.Bottom();
    }
    in.X = std::clamp(in.X, 0.0f, RoomWidth);
    in.Y = std::clamp(in.Y, 0.0f, RoomHeight);
    if (in == _position) return {};
    Collision edge;
    if (in.X != _position.X) {
        edge.WallCollision = true;
        edge.WallJumpDirection = in.X < _position.X ? -1.0f : 1.0f;  // pushed back west: the wall is on its right
    }
    if (in.Y < _position.Y) edge.FloorCollision = true;
    else if (in.Y > _position.Y) edge.CeilingCollision = true;
    // Where the edge holds a wall the way in was already tested up to, the body stays where this step began.
    _position = BodyStopped(c, in, room.Collisions()) ? start : in;
    edge.Position = _position;
    return edge;
}

// What meeting something does to a fighter, wherever in its move it meets it: flocking pauses, a knock-back turns
// back off it, and a bouncer's drift turns.
void Enemy::MeetObstacle(const Collision& collision, Room& room, bool rebounds, bool turnsDrift) {
    // Without contact nothing changes, so the results of moves that ran freely can be passed in as
    // they are.
    if (!collision.HasCollision()) return;
    _currentIgnoreFlockingTime = IgnoreFlockingTime;
    if (rebounds) _services->Behaviour->ReboundOffWall(*this, collision, room);
    if (turnsDrift && _record.MoveType == AIMoveType::Bouncing) {
        // Walls turn the horizontal part and floors or ceilings the vertical one. A corner that
        // reports both sends the bouncer back the way it came.
        if (collision.WallCollision) _floattingDirection.X = -_floattingDirection.X;
        if (collision.FloorCollision || collision.CeilingCollision) _floattingDirection.Y = -_floattingDirection.Y;
    }
}

void Enemy::Move(Vector2 moveDirection, Vector2 bestCornerDirection, float moveSpeed, Room& room, float gameTime) {
    // A step without time would end where it began, and the code below would take that for being
    // stuck.
    if (gameTime <= 0) return;
    EnemyBehaviour& behaviour = *_services->Behaviour;
    const Vector2 start = _position;
    // Noted before the collision is handled, because a rebound or a wall may end these pushes
    // while the later branches still need to know how the step began.
    const bool knockedBack = _currentForcedHitPlayerTime > 0 || _currentForcedHitWeaponTime > 0 || _currentForcedHitBulletTime > 0;
    const bool smashKnockBack = _currentForcedHitPlayerTime > 0 && _forceHitFromSmash;
    const ColliderGrid& grid = room.Collisions();

    _position = start + moveDirection * moveSpeed * gameTime;
    Collision collision = CollideMove(start, room);
    // This runs after the wall correction, so other enemies are met from where the smashed body
    // really ended up.
    if (GameStates::Instance().HasStrikingSmash() && smashKnockBack && moveSpeed > SmashSpeedThreshold)
        behaviour.BounceOffEnemies(*this);
    // Read again at each meeting: a rebound may end the blow's push.
    const auto rebounds = [&] { return smashKnockBack || _currentForcedHitWeaponTime > 0 || _currentForcedHitBulletTime > 0; };
    MeetObstacle(collision, room, rebounds(), true);

    if (_record.MoveType == AIMoveType::FollowingAllWalls) {
        const bool horizontalWall = _followedWall == FollowedWall::North || _followedWall == FollowedWall::South;
        const bool verticalWall = _followedWall == FollowedWall::East || _followedWall == FollowedWall::West;
        if (knockedBack) {
            // Losing the wall takes back the whole step and counts as hitting something, so the
            // damage the blow held back falls due.
            if (ColliderHelper::IsFallingOff(_position, _record.MoveCollider, grid, _followedWall)) {
                _position = start;  // a knocked-back walker never leaves its wall
                behaviour.ApplyDelayedDamage(*this);
            }
        } else if (collision.HasCollision() && horizontalWall && moveDirection.X < 0 && collision.WallCollision &&
                   collision.WallJumpDirection > 0) {
            // An inner corner on the left: the walker changes to the west wall and heads away from
            // the wall it came along, down from the north wall and up from the south wall.
            // Position and speed stay as they are.
            _floattingDirection = {0, _followedWall == FollowedWall::North ? 1.0f : -1.0f};
            _followedWall = FollowedWall::West;
        } else if (collision.HasCollision() && horizontalWall && moveDirection.X > 0 && collision.WallCollision &&
                   collision.WallJumpDirection < 0) {
            _floattingDirection = {0, _followedWall == FollowedWall::North ? 1.0f : -1.0f};
            _followedWall = FollowedWall::East;
        } else if (collision.HasCollision() && verticalWall && collision.CeilingCollision) {
            // At the top of a side wall the walker goes on under the ceiling, away from the wall
            // it climbed: east from the west wall, west from the east wall.
            _floattingDirection = {_followedWall == FollowedWall::West ? 1.0f : -1.0f, 0};
            _followedWall = FollowedWall::North;
        } else if (collision.HasCollision() && verticalWall && collision.FloorCollision) {
            _floattingDirection = {_followedWall == FollowedWall::West ? 1.0f : -1.0f, 0};
            _followedWall = FollowedWall::South;
        } else {
            // Steps that met no such corner end here, the ordinary ones included, so the wall
            // underfoot is checked each time.
            ColliderHelper::FalloffAndTurnAround(_position, _floattingDirection, _record.MoveCollider, grid, _followedWall);
        }
    }

    if (_record.MoveType == AIMoveType::StayingOnWall &&
        (collision.HasCollision() || ColliderHelper::IsFallingOff(_position, _record.MoveCollider, grid, _followedWall))) {
        // An enemy tied to one wall must not slide round a corner or off its end, so the whole
        // step is undone. A wanderer then turns round; a follower rests briefly, as its direction
        // is set by the player's place and would lead it to the same end again.
        _position = start;
        if (knockedBack) {
            behaviour.ApplyDelayedDamage(*this);
        } else if (!_record.FollowsPlayer) {
            _floattingDirection = -_floattingDirection;
        } else {
            _aiMoveState = AIMoveState::Waiting;
            _currentAIMoveActionTime = LockedRetryTime;
        }
    }

    // The first step got nowhere, most likely caught on a corner, so the same length is tried
    // toward the corner direction from the distance field. Wall dwellers are left out, since this
    // would take them off their wall.
    if (!IsFixedOnWall() && _position == start && bestCornerDirection != Vector2::Zero()) {
        _position = start + Vector2::Normalize(bestCornerDirection) * moveSpeed * gameTime;
        collision = CollideMove(start, room);
    }

    // The facing comes from the movement really made, and a purely vertical step keeps it. This
    // has to happen before the wrap: a step from 335 to 340 faces right, but after wrapping to 4
    // it would look like a move to the left.
    if (_record.IsFlippable != FlippableType::None && _animationState != S::Smashed) {
        if (start.X > _position.X) _orientation = SpriteEffects::FlipHorizontally;
        else if (start.X < _position.X) _orientation = SpriteEffects::None;
    }

    if (IsWarpTileset()) {
        if (_record.MoveType == AIMoveType::Bouncing && _record.WarpBounce) {
            const RectangleCollider box = Placed(_record.MoveCollider, _position);
            // The drift turns as soon as the box touches the edge. The call below therefore passes
            // false for turning the drift, as a second turn would cancel this one.
            if (box.Left() <= 0 || box.Right() >= RoomWidth) _floattingDirection.X = -_floattingDirection.X;
            if (box.Top() <= 0 || box.Bottom() >= RoomHeight) _floattingDirection.Y = -_floattingDirection.Y;
            // Its drift has turned at the edge already.
            MeetObstacle(HoldInsideEdges(start, knockedBack, room), room, rebounds(), false);
        } else {
            bool wrapped = false;
            MeetObstacle(WrapIntoRoom(start, room, wrapped), room, rebounds(), true);
            // Checked last, when the body stands at its final place on the other side.
            if (wrapped) behaviour.CheckWarpingInertia(*this);
        }
    }
}

// Tries spots one step apart for the length of the window and takes the first that fits. If none
// does, the position is untouched, which lets Teleport try one scan after another.
bool Enemy::TeleportScan(Vector2 base, float startOffset, float sign, bool vertical, Room& room) {
    const RectangleCollider& c = _record.MoveCollider;
    const ColliderGrid& grid = room.Collisions();
    const RectangleCollider bounds{0, 0, RoomWidth, RoomHeight};
    float o = startOffset;
    for (float counter = 0; counter <= TeleportWindow; counter += TeleportStep) {
        // The vertical scan keeps the enemy's own X, so a flyer takes its column from the earlier
        // horizontal scan and its height from this one.
        Vector2 candidate = vertical ? Vector2{_position.X, base.Y + o} : Vector2{base.X + o, base.Y};
        if (!vertical && _record.IsGrounded) {
            // A grounded enemy is set on the first obstacle below the spot. From y 100 with an
            // obstacle 60 lower, a box of height 16 and offset -8 gives y 152, and its underside
            // is at 160.
            const float d = ColliderHelper::RaycastObstacle(candidate, {candidate.X, RoomHeight}, grid, false, false).Distance;
            candidate.Y += d - c.Height - c.Y;
        }
        // A blocked spot, or one that would leave the enemy partly outside the room, is passed over.
        if (bounds.Contains(Placed(c, candidate)) && !ColliderHelper::CollideRectangle(candidate, c, grid, _record.IsGrounded)) {
            _position = candidate;
            return true;
        }
        // Past the end of the window the offset starts over near zero: with a window of 96 and a
        // step of 8, 92 goes to 4. The remainder keeps its sign, so negative offsets wrap the same
        // way.
        o = std::fmod(o + TeleportStep * sign, TeleportWindow);
    }
    return false;
}

// The two mini-boss patterns use fixed places without a scan. Other teleporters look for a free
// spot around the player and stay where they are if every scan fails.
void Enemy::Teleport(Vector2 playerPosition, Room& room) {
    _shouldTeleport = false;
    Randomizer& random = *_services->Random;
    const RectangleCollider& c = _record.MoveCollider;
    if (_record.DualWeaponBehavior == MiniBossBehavior::CornerAndCenter) {
        // This must come before the choice of place, because the weapon in use decides between
        // corner and centre.
        CheckSwapWeapon(false);
        if (_usingAltWeapon) {
            // The collider's offset and size are taken out so that its sides stand 24 pixels from
            // the room's edges: the right side at 312 of 336, the underside at 216 of 240.
            _position.X = random.NextBool() ? 24 - c.X : 312 - c.Width - c.X;
            _position.Y = random.NextBool() ? 24 - c.Y : 216 - c.Height - c.Y;
        } else {
            _position = {168, 120};
        }
        return;
    }
    if (_record.DualWeaponBehavior == MiniBossBehavior::CornerAndCenterBis) {
        CheckSwapWeapon(false);
        if (_usingAltWeapon) _position = random.NextBool() ? Vector2{48, 44} : Vector2{288, 192};
        else _position = {168, 136};
        return;
    }
    // The random sign picks the end of the window where the base lies. The offsets then run from
    // there toward the player and past him, so either sign covers his surroundings.
    float s = random.NextBool() ? 1.0f : -1.0f;
    const float o0 = TeleportWindow * random.NextFloat() * s;
    const Vector2 baseX{playerPosition.X - s * TeleportHalfWindow, playerPosition.Y};
    if (!TeleportScan(baseX, o0, s, false, room)) {
        s = -s;
        // Same base and starting offset, but stepping the other way: the offsets fall through zero
        // and reach places on the far side of the base.
        TeleportScan(baseX, o0, s, false, room);
    }
    // The horizontal scan has already put a grounded enemy on its floor, and a search in height
    // would lift it off again.
    if (_record.IsGrounded) return;
    const float o1 = TeleportWindow * random.NextFloat() * s;
    const Vector2 baseY{playerPosition.X, playerPosition.Y - s * TeleportHalfWindow};
    if (!TeleportScan(baseY, o1, s, true, room)) TeleportScan(baseY, o1, -s, true, room);
}

}  // namespace qv
