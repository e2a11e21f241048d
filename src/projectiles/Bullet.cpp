/*
 * Runs one bullet, or one straight segment of a laser beam, from Init to the step on which Update
 * returns true. Init copies the model's properties into the object, and from then on movement,
 * bounces, timed actions and smashing change that copy. Plain bullets sweep their path against
 * walls, while lasers measure a length and chain further Bullet objects through _nextLaserSegment
 * for rebounds, deflections and wrapped edges. Bullet objects are re-used, so each Init raises a
 * life count and BulletLink checks it before handing out a pointer.
 */
#include "projectiles/Bullet.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "app/MathHelper.h"
#include "app/Randomizer.h"
#include "app/Vector2Extensions.h"
#include "projectiles/BulletManager.h"
#include "rooms/ColliderHelper.h"
#include "rooms/Room.h"
#include "state/GameStates.h"
#include "state/UserPreferences.h"
#include "tuning/GameSettings.h"
#include "world/WorldSeams.h"

namespace qv {

namespace {

constexpr float Pi = std::numbers::pi_v<float>;
// Caps the wall tests in one step. A move of 1024 pixels or less is tested at most a pixel apart,
// while one of 2048 pixels is tested every two.
constexpr float MaxSubSteps = 1024;

float AngleOf(Vector2 v) { return MathHelper::Atan2(v.Y, v.X); }

// A zero vector has no length to divide by, so it passes through unchanged and stands for "no
// heading".
Vector2 NormalizedOrZero(Vector2 v) { return v == Vector2::Zero() ? v : Vector2::Normalize(v); }

// Coin values by type: a decoration, three coins and the skill point, which money never buys.
constexpr int32_t MoneyValue[] = {0, 1, 2, 4, std::numeric_limits<int32_t>::max()};

}  // namespace

// The life count is noted together with the pointer; a null bullet gets life 0, which Get never
// compares because it checks the pointer first.
BulletLink::BulletLink(Bullet* bullet) : _bullet(bullet), _life(bullet ? bullet->Life() : 0) {}

// Init raises the life count, so a link made before the object was re-used yields null instead of
// an unrelated new bullet.
Bullet* BulletLink::Get() const { return _bullet && _bullet->Life() == _life ? _bullet : nullptr; }

float Bullet::NextFloat() { return _services->Random->NextFloat(); }

void Bullet::PlaySound(SoundEvent evt) {
    if (evt != SoundEvent::None) _services->Sound->Play(evt);
}

// Keeps the drawn angle equal to the heading for the Auto type. Call it after changing Direction,
// or the sprite points the old way.
void Bullet::FollowRotation() {
    if (Properties.RotationType == RotationType::Auto) Properties.Rotation = AngleOf(Direction);
}

// A negative id means that the model has no such particle, so callers pass their ids unchecked.
void Bullet::AddWeaponParticle(int32_t id, Vector2 at, float rotation, bool smashed) {
    if (id < 0) return;
    _services->Particles->WeaponPool().Add(ParticleType(id), at, rotation, SpriteEffects::None, smashed, 0, 0);
}

// --- Life ---------------------------------------------------------------------------------------------------

void Bullet::Init(Vector2 position, Vector2 direction, const BulletModel& model, BulletEmitterSeam* emitter,
                  bool smashed, int32_t money, BulletAutoSmashType autoSmash, bool tranquilized, uint32_t fireID) {
    // Must change on every re-use: links held by other laser segments go stale through this count.
    ++_life;
    CurrentActionTime = 0;
    CurrentAction = 0;
    CurrentFrame = 0;
    CurrentFrameTime = 0;
    FireID = fireID;
    CurrentTTL = StartingTTL = model.TTL;
    HasBeenSmashed = smashed;
    CanSmashAction = false;
    Tranquilized = tranquilized && model.Properties.SupportMods;
    Position = position;
    Direction = direction;
    // A copy, not a reference: everything below changes this bullet alone and leaves the shared
    // model as it is.
    Properties = model.Properties;
    BulletProperties& p = Properties;
    CurrentTrailParticleTime = p.TrailParticleTime;
    _clusterAutoTime = p.ClusterAutoTime;
    // The random part is centred on the model's speed. With a randomness of 40, a draw of 0.25
    // adds 10 - 20 = -10.
    if (p.VelocityRandomness != 0) p.Velocity += NextFloat() * p.VelocityRandomness - p.VelocityRandomness * 0.5f;
    // The model's angle first serves as an offset to the firing direction. This has to come before
    // the Auto and Random types overwrite it below.
    if (p.Rotation != 0) Direction = Vector2Extensions::Rotate(Direction, p.Rotation);
    Direction = NormalizedOrZero(Direction);
    if (p.RotationType == RotationType::Auto) p.Rotation = AngleOf(Direction);
    else if (p.RotationType == RotationType::Random) p.Rotation = float(_services->Random->Next(4)) * Pi * 0.5f;
    // Two separate draws, so the turning speed and its acceleration can end up with opposite
    // signs.
    if (p.RandomAngularSign) {
        if (NextFloat() < 0.5f) p.AngularAcceleration = -p.AngularAcceleration;
        if (NextFloat() < 0.5f) p.AngularVelocity = -p.AngularVelocity;
    }
    // A negative speed becomes a positive one along the opposite heading, which is the same
    // motion. Velocity -100 with acceleration 50 turns into 100 with -50, so the bullet still
    // stops after two seconds, and Integrate, which looks for a fall from above zero, sees the
    // reversal.
    if (p.AutoReverse && p.Velocity < 0) {
        p.Acceleration = -p.Acceleration;
        p.Velocity = -p.Velocity;
        Direction = -Direction;
        FollowRotation();
    }
    Actions = model.Actions;
    LaserLenght = 0;
    LaserCollision = CollisionDirection::None;
    LaserAppearTime = 0;
    // Starts full, so the first LaserSparks call emits at once instead of waiting one interval.
    _currentLaserMuzzleContactTime = _laserMuzzleContactTime;
    // An instant beam loses no TTL on its first step. LaserStep recognises that step by CurrentTTL
    // still being equal to StartingTTL, and measures the beam there.
    _laserShouldSkipTTL = p.LaserType == LaserType::Instant;
    _currentLaserRotationDiff = 0;
    _currentLaserDamageTime = _laserDamageTime;
    _currentAngularSwitchTime = 0;
    _universalTTL = _universalTTLStart;
    _outOfTTL = false;
    _emitter = emitter;
    _model = &model;
    _currentSmashedTrailTime = 0;
    _nextLaserSegment.Reset();
    _laserSegmentId = 0;
    _lastResistedEnemy = nullptr;
    // Scales the damage of the copy. Smash sets Damage afresh, so a bullet smashed automatically
    // below does not carry this factor.
    if (emitter) {
        if (emitter->UnsettlingState() == UnsettlingState::High) p.Damage *= GameSettings::WeaponModUnsettlingBonus;
        else if (emitter->UnsettlingState() == UnsettlingState::Low) p.Damage *= GameSettings::WeaponModUnsettlingMalus;
    }
    Money = money;
    _currentPhysicsSpeed = Vector2::Zero();
    if (p.PhysicsBased) InitPhysics();
    PreviousPosition = Position;
    PreviousDirection = Direction;
    _currentWarpPossible = _maxWarpPossible;
    // Comes after the set-up because Smash overrides speed, damage, physics and rebounds. TintOnly
    // sets just the two flags, and CanSmashAction lets such a bullet go on running its actions.
    if (autoSmash == BulletAutoSmashType::Auto) Smash(Direction);
    else if (autoSmash == BulletAutoSmashType::TintOnly) HasBeenSmashed = CanSmashAction = true;
    // Lasers keep their full step time whatever the caller asked for.
    if (p.LaserType != LaserType::None) Tranquilized = false;
}

// Kept as the game has always had it: the mod gives one rebound to a bullet without any, and takes every
// rebound from a bullet that already has some.
void Bullet::MakeBouncy() {
    if (HasBeenSmashed || !Properties.SupportMods) return;
    Properties.Rebounds = Properties.Rebounds == 0 ? 1 : 0;
}

HitSource Bullet::GetHitSource() const { return _emitter ? _emitter->GetHitSource() : HitSource{}; }

// The emitter must be able to supply the whole group: with a count of 3 wanted and 2 available,
// the answer is false. The trails use this to leave such a bullet untinted.
bool Bullet::WillSpawn() const {
    return Properties.EnemySpawnCount >= 1 && _emitter &&
           _emitter->CountSpawn(Properties.EnemySpawnSize, Properties.EnemySpawnId) >= Properties.EnemySpawnCount;
}

bool Bullet::CanPlayAirContact() const { return !_emitter || _emitter->CanPlayAirContact(); }

// --- The step -----------------------------------------------------------------------------------------------

float Bullet::StepTime(float gameTime, BulletPoolType bulletType) const {
    // The two factors multiply, and the speed preference touches enemy bullets only.
    float dt = gameTime;
    if (Tranquilized) dt *= GameSettings::WeaponModTranquilizingModifier;
    if (bulletType == BulletPoolType::Enemy) {
        const int32_t speed = _services->Preferences->BulletsSpeed();
        // The preference is in tenths: 10 leaves the step alone, 15 makes it half as long again, 5
        // halves it.
        if (speed != 10) dt *= float(speed) / 10.0f;
    }
    return dt;
}

// Items 2 to 5 of the step: true when the bullet's time is over.
bool Bullet::CountDownLife(float gameTime, float dt) {
    // A sustained beam does not age at all; for it StartingTTL only bounds how long it takes to
    // appear. Once CancelLaser turns it into an instant one, it starts counting down here.
    const bool sustained = Properties.LaserType == LaserType::Sustainable;
    if (!sustained) {
        // A second clock that runs even when the model has no TTL, so a bullet that never meets
        // anything still ends.
        _universalTTL -= dt;
        if (_universalTTL <= 0) return _outOfTTL = true;
        // Plain bullets age in scaled time and lasers in real time. An enemy bullet with a TTL of
        // 2 at speed preference 5 therefore lives 4 seconds and, at constant speed, covers the
        // same distance as at 10.
        if (!_laserShouldSkipTTL && StartingTTL > 0) {
            if (Properties.LaserType == LaserType::None) {
                CurrentTTL -= dt;
            } else {
                CurrentTTL -= gameTime;
                if (_currentLaserDamageTime > 0) _currentLaserDamageTime -= gameTime;
            }
        }
        _laserShouldSkipTTL = false;
    } else if (LaserAppearTime < StartingTTL) {
        LaserAppearTime = std::min(LaserAppearTime + gameTime, StartingTTL);
    }
    // A StartingTTL of zero or less means no limit, not an immediate end.
    if (StartingTTL > 0 && CurrentTTL <= 0) return _outOfTTL = true;
    return false;
}

bool Bullet::Integrate(float dt) {
    BulletProperties& p = Properties;
    // The old speed is kept so that the moment of stopping can be told from a bullet that was
    // already still or moving backwards.
    const float before = p.Velocity;
    // For physics bullets Acceleration is the downward pull that Move applies, so it must not be
    // added to Velocity as well.
    if (!p.PhysicsBased) p.Velocity += p.Acceleration * dt;
    p.AngularVelocity += p.AngularAcceleration * dt;
    p.Scale += p.ScaleAcceleration * dt;
    // True only on the step where the speed falls from above zero. Velocity 10 with acceleration
    // -200 and a step of 0.1 gives -10; AutoReverse makes that 10 with 200 along the flipped
    // heading, and the bullet speeds away again.
    if (before > 0 && p.Velocity <= 0) {
        if (p.AutoReverse) {
            p.Acceleration = -p.Acceleration;
            p.Velocity = -p.Velocity;
            Direction = -Direction;
            FollowRotation();
        }
        if (p.InvertionSound != SoundEvent::None && (!_emitter || _emitter->CanPlayInvertion()))
            PlaySound(p.InvertionSound);
        // Without a TTL, coming to a stop is what ends the bullet, even if it has just been
        // reversed above.
        if (StartingTTL <= 0) {
            p.Velocity = 0;
            return _outOfTTL = true;
        }
    }
    return false;
}

void Bullet::ZigZag(float dt) {
    // Init leaves the timer at zero, so the first step already flips the turn. Each later interval
    // is drawn afresh between zero and AngularSwitchTime; speed and acceleration flip together so
    // that the curve is mirrored.
    BulletProperties& p = Properties;
    if (!(p.AngularSwitchTime > 0) || (p.AngularVelocity == 0 && p.AngularAcceleration == 0)) return;
    _currentAngularSwitchTime -= dt;
    if (_currentAngularSwitchTime <= 0) {
        _currentAngularSwitchTime = NextFloat() * p.AngularSwitchTime;
        p.AngularVelocity = -p.AngularVelocity;
        p.AngularAcceleration = -p.AngularAcceleration;
    }
}

void Bullet::Turn(float dt) {
    // Laser segments after the first take their heading from the segment before them, so turning
    // them here as well would count the turn twice.
    if (Properties.AngularVelocity == 0 || _laserSegmentId != 0) return;
    const float a = Properties.AngularVelocity * dt;
    if (Properties.RotationType == RotationType::Auto) Properties.Rotation += a;
    Direction = Vector2Extensions::Rotate(Direction, a);
    // UpdateLaser replaces the heading with the one it is given. The sum of all turns so far is
    // kept so that it can be put back on top, or a sweeping beam would snap back.
    if (Properties.LaserType == LaserType::Sustainable) _currentLaserRotationDiff += a;
}

void Bullet::Move(float dt) {
    BulletProperties& p = Properties;
    if (!p.PhysicsBased) {
        Position += Direction * p.Velocity * dt;
        return;
    }
    // The pull acts along positive Y, which is down. At a fall speed of 100, a pull of 200 and a
    // step of 0.1, the bullet drops 10 + 1 = 11 pixels.
    const Vector2 g(0, p.Acceleration);
    Position += _currentPhysicsSpeed * dt + g * 0.5f * dt * dt;
    // Only after the position is moved, since the formula above needs the speed from the start of
    // the step.
    _currentPhysicsSpeed += g * dt;
    // Friction slows sideways motion only. With friction 2 and a step of 0.1, 80 percent of the X
    // speed is left.
    _currentPhysicsSpeed.X -= _currentPhysicsSpeed.X * p.PhysicsFriction * dt;
    // The heading follows the flight, so wall tests and effects that read Direction match the
    // curve.
    if (p.RotationType == RotationType::Auto) {
        p.Rotation = AngleOf(_currentPhysicsSpeed);
        Direction = Vector2(MathHelper::Cos(p.Rotation), MathHelper::Sin(p.Rotation));
    }
}

void Bullet::Animate(float dt) {
    // The check also keeps the modulo below away from zero. One frame at most is advanced per
    // step, and the time left over is carried on.
    if (Properties.FrameCount <= 0) return;
    CurrentFrameTime += dt;
    if (CurrentFrameTime >= Properties.FrameTime) {
        CurrentFrameTime -= Properties.FrameTime;
        CurrentFrame = (CurrentFrame + 1) % Properties.FrameCount;
    }
}

void Bullet::AutoCluster(float dt, BulletPoolType bulletType) {
    // Both the running timer and the property must be positive, so an action that sets
    // ClusterAutoTime to zero stops further splits.
    if (!(_clusterAutoTime > 0) || Properties.Clustering < 1 || !(Properties.ClusterAutoTime > 0)) return;
    _clusterAutoTime -= dt;
    if (_clusterAutoTime <= 0) {
        PlaySound(Properties.SpawnSound);
        Cluster(bulletType, false);
        _clusterAutoTime = Properties.ClusterAutoTime;
    }
}

// The order matters: age and speed first, then movement, then contacts at the new place, and
// effects last. A bullet that ends returns at once and so runs no trail or action on that step.
bool Bullet::Update(float gameTime, Room* room, BulletPlayerSeam* player, BulletPoolType bulletType) {
    const float dt = StepTime(gameTime, bulletType);
    if (CountDownLife(gameTime, dt)) return true;
    if (Integrate(dt)) return true;
    // Saved before turning and moving, so the collision sweeps cover exactly this step's motion.
    PreviousPosition = Position;
    PreviousDirection = Direction;
    ZigZag(dt);
    Turn(dt);
    Move(dt);
    Animate(dt);
    AutoCluster(dt, bulletType);
    if (Properties.LaserType == LaserType::None) {
        if (room && WallContact(*room)) return true;
    } else if (_currentLaserDamageTime > 0) {
        LaserStep(room, player, bulletType);
    }
    // Runs after the wall test, which needs the old and new positions on the same side of the
    // room.
    if (_services->World && _services->World->RoomsWrap() && Wrap()) return true;
    if (Properties.LaserType == LaserType::Sustainable) LaserSparks(gameTime);
    SmashedTrail(dt);
    Trail(dt);
    if (room && Properties.LaserType != LaserType::None) LaserTouchesRoom(*room);
    // Last, so a changed speed, size or laser type takes effect from the next step.
    RunActions(dt, player);
    return false;
}

// --- Walls ----------------------------------------------------------------------------------------------

// True when the bullet ends against the wall.
bool Bullet::WallContact(Room& room) {
    const float radius = CollisionRadius();
    const Vector2 d = Position - PreviousPosition;
    const float length = d.Length();
    // A move shorter than both 8 pixels and the radius cannot jump past a wall, so one test at its
    // end will do. Radius 4 with a 3-pixel move takes this way; radius 2 with the same move goes
    // on to sub-steps.
    if (length < 8 && length < radius) {
        CollisionDirection c = ColliderHelper::CollideCircle(Position, PreviousPosition, radius, room, Direction,
                                                             CollisionAttackType::Bullet, Properties.Damage, 0);
        return c != CollisionDirection::None && Bounce(room, Position, PreviousPosition, c);
    }
    // Sub-steps of at most a pixel; a move longer than the room is crossed in as many as its length allows.
    const int n = length <= MaxSubSteps ? std::max(1, int(std::ceil(length))) : int(MaxSubSteps);
    // A move of 5.5 pixels makes 6 steps of about 0.92. The count is at least 1, so a bullet
    // standing still with no radius does not divide by zero.
    const Vector2 step = d / float(n);
    for (int k = 1; k <= n; ++k) {
        // The last test uses Position itself rather than a sum of steps, so rounding cannot leave
        // the real end untested.
        const Vector2 p = k == n ? Position : PreviousPosition + step * float(k);
        CollisionDirection c = ColliderHelper::CollideCircle(p, PreviousPosition, radius, room, Direction,
                                                             CollisionAttackType::Bullet, Properties.Damage, 0);
        if (c == CollisionDirection::None) continue;
        Position = p;  // a bullet that ends, ends at the wall
        // The place to step back to is one sub-step earlier, which was found free or is where the
        // move began. What was left of the move is dropped.
        return Bounce(room, p, p - step, c);
    }
    return false;
}

// A wall at `tested`: true when no rebound is left, else the bullet steps back to `back` and bounces.
bool Bullet::Bounce(Room& room, Vector2 tested, Vector2 back, CollisionDirection axis) {
    BulletProperties& p = Properties;
    if (p.Rebounds <= 0) return true;
    --p.Rebounds;
    PlaySound(p.ReboundSound);
    // The door is tested where the bullet touched, so this must come before it steps back.
    room.CheckDoorCollision(tested, CollisionRadius(), PlayerAttackType::Blast, p.Damage);
    Position = back;
    // Any axis other than X counts as Y. Restitution damps the vertical speed alone: at 0.6, a
    // fall of 200 becomes a rise of 120.
    if (axis == CollisionDirection::X) {
        Direction.X = -Direction.X;
        _currentPhysicsSpeed.X = -_currentPhysicsSpeed.X;
    } else {
        Direction.Y = -Direction.Y;
        _currentPhysicsSpeed.Y = -_currentPhysicsSpeed.Y * p.ReboundsPhysicsRestitution;
    }
    // A spread of 0.4 turns the bullet by up to 0.2 radians either way. Heading and physics speed
    // share one angle, so they stay together.
    if (p.ReboundSpread != 0) {
        const float a = NextFloat() * p.ReboundSpread - p.ReboundSpread * 0.5f;
        const Vector2 bounced = Direction;
        Direction = Vector2Extensions::Rotate(Direction, a);
        _currentPhysicsSpeed = Vector2Extensions::Rotate(_currentPhysicsSpeed, a);
        // The spread never undoes the bounce.
        if ((Direction.X < 0) != (bounced.X < 0) && bounced.X != 0) Direction.X = -Direction.X;
        // A part that was exactly zero has no side to keep, so a bullet flying level may be tilted
        // up or down.
        if ((Direction.Y < 0) != (bounced.Y < 0) && bounced.Y != 0) Direction.Y = -Direction.Y;
    }
    FollowRotation();
    // Emitted after the step back and the turn, so it shows the new heading.
    AddWeaponParticle(p.ReboundContactParticle, Position, AngleOf(Direction), HasBeenSmashed);
    return false;
}

// Wrapping rooms: true when the bullet must cross an edge with no crossing left.
bool Bullet::Wrap() {
    // Taking the axis as a member pointer lets one body serve X and Y. It returns false only when
    // a crossing is needed and none is left.
    auto cross = [&](float Vector2::*axis, float size) {
        // Being exactly on an edge is not a crossing. With a size of 320, -3 moves to 317 and 322
        // moves to 2.
        float shift = Position.*axis < 0 ? size : (Position.*axis > size ? -size : 0);
        if (shift == 0) return true;
        if (_currentWarpPossible <= 0) return false;
        --_currentWarpPossible;
        Position.*axis += shift;
        // The previous position moves along, or the next sweep between the two would span the
        // whole room.
        PreviousPosition.*axis += shift;
        return true;
    };
    // Leaving through a corner uses up two crossings, one for each axis.
    return !cross(&Vector2::X, RoomWidth) || !cross(&Vector2::Y, RoomHeight);
}

// --- Lasers ----------------------------------------------------------------------------------------------

void Bullet::LaserStep(Room* room, BulletPlayerSeam* player, BulletPoolType bulletType) {
    // A sustained beam is measured on every step. An instant one is measured only while its TTL is
    // untouched and keeps that length afterwards.
    const bool measuring = Properties.LaserType == LaserType::Sustainable || CurrentTTL == StartingTTL;
    bool stopped = false;  // cut or resisted
    if (measuring) {
        if (room) {
            RaycastResult r = ColliderHelper::RaycastObstacle(Position, Position + Direction * LaserRayLength,
                                                              room->Collisions(), true, false);
            LaserLenght = r.Distance;
            LaserCollision = r.Collision;
        } else {
            LaserLenght = LaserRayLength;
            LaserCollision = CollisionDirection::None;
        }
        // Player beams look for enemies, and beams from other pools look for the player. Both run
        // after the raycast, because they replace the wall distance with the distance to the
        // target.
        if (bulletType == BulletPoolType::Player) stopped = CutLaserByEnemies(bulletType);
        else if (!Properties.IsGoingThroughEnemies && player) stopped = CutLaserByPlayer(*player);
    }
    // A beam stopped by a target does not reach the wall, and the stopping code has already dealt
    // with the next segment.
    if (!stopped && room) {
        const Vector2 e = LaserEnd();
        CollisionDirection c = ColliderHelper::CollideCircle(e, Vector2::Zero(), CollisionRadius(), *room, Direction,
                                                             CollisionAttackType::Laser, Properties.Damage, 0);
        if (c != CollisionDirection::None) {
            // With 2 rebounds, segments 0 and 1 each reflect into another, while segment 2 ends at
            // the wall and cancels whatever still follows it.
            if (_laserSegmentId < Properties.Rebounds) {
                UpdateNextSegment(e, bulletType, LaserCollision, Vector2::Zero());
            } else if (Bullet* next = _nextLaserSegment.Get()) {
                next->CancelLaser();
                _nextLaserSegment.Reset();
            }
        } else if (measuring) {
            // The end touches nothing. With no axis and no deflection given, a new segment results
            // only in a world whose rooms wrap.
            UpdateNextSegment(e, bulletType, CollisionDirection::None, Vector2::Zero());
        }
    }
    // The contact effect of an instant beam appears on its opening step only; LaserSparks repeats
    // it for sustained ones.
    if (Properties.LaserType == LaserType::Instant && CurrentTTL == StartingTTL && LaserLenght > 0)
        AddWeaponParticle(Properties.WallContactParticle, LaserEnd(), Properties.Rotation, HasBeenSmashed);
}

// A laser against the point p's projection on its present and previous segments.
namespace {
struct LaserProjection {
    bool OnNow = false, OnPrev = false;
    Vector2 Proj, ProjPrev;
};
// No earlier length is stored, so the previous beam is rebuilt with the present one. The
// comparison shows how the beam moved and turned, not how its length changed.
LaserProjection Project(const Bullet& b, Vector2 now, Vector2 previous) {
    LaserProjection r;
    r.OnNow = ColliderHelper::ProjectionOnLine(b.Position, b.LaserEnd(), now, r.Proj);
    r.OnPrev = ColliderHelper::ProjectionOnLine(b.PreviousPosition,
                                                b.PreviousPosition + b.PreviousDirection * b.LaserLenght, previous,
                                                r.ProjPrev);
    return r;
}
}  // namespace

// Tries the enemies in pool order and returns true at the first that resists or stops the beam. A
// beam that goes through enemies is stopped here only by resistance. Nothing is hurt in this
// method; it settles length and chaining.
bool Bullet::CutLaserByEnemies(BulletPoolType bulletType) {
    BulletEnemyPoolSeam& enemies = *_services->Enemies;
    const float radius = CollisionRadius();
    for (int32_t i = 0; i < enemies.Count(); ++i) {
        BulletEnemySeam* enemy = enemies.Enemy(i);
        if (!enemy || !enemy->IsAlive() || !enemy->IsVulnerable()) continue;
        // Two tests: does the target overlap the beam now, and if not, did target and beam sweep
        // through each other during the step? The second catches a fast target that would
        // otherwise pass over the beam between steps.
        auto touches = [&](Vector2 now, Vector2 prev, auto circleTest, float targetRadius, Vector2 fallback,
                           Vector2& contact) {
            LaserProjection pr = Project(*this, now, prev);
            contact = fallback;
            if (pr.OnNow && circleTest(pr.Proj)) return true;
            return pr.OnNow && pr.OnPrev &&
                   ColliderHelper::CollideMovingObjects(now, prev, targetRadius, pr.Proj, pr.ProjPrev, radius,
                                                        contact);
        };
        Vector2 contact;
        bool touched = false;
        if (enemy->IsBoss()) {
            for (const BulletBossCollider& c : enemy->BossColliders()) {
                // Only an active weak spot stops a beam; other parts of a boss let it pass.
                if (!c.IsActive || c.Type != BossColliderType::WeakSpot) continue;
                auto circle = [&](Vector2 proj) {
                    return ColliderHelper::CollideCircle(proj, radius, c.TransformedPosition, c.Radius);
                };
                if (touches(c.TransformedPosition, c.PreviousTransformedPosition, circle, c.Radius,
                            c.TransformedPosition, contact)) {
                    touched = true;
                    break;
                }
            }
        } else {
            // The collider is relative to the enemy, so this local copy is shifted into room
            // pixels.
            RectangleCollider rect = enemy->HitCollider();
            rect.X += enemy->Position().X;
            rect.Y += enemy->Position().Y;
            auto circle = [&](Vector2 proj) { return ColliderHelper::CollideCircle(proj, radius, rect); };
            touched = touches(enemy->Position(), enemy->PreviousPosition(), circle, rect.ClosestRadius(),
                              enemy->Position(), contact);
        }
        if (!touched) continue;
        // Piercing scales the chance: a resistance of 0.3 with a modifier of 0.5 leaves 0.15.
        float r = enemy->BulletResistance();
        if (_services->States->HasPiercing()) r *= _services->States->PiercingModifier();
        // An instant beam rolls while its TTL is untouched, but a sustained one rolls at each
        // measurement, as its TTL does not run down. The test for r above zero matters: a draw of
        // exactly 0 would otherwise count as resisted.
        if (!HasBeenSmashed && CurrentTTL == StartingTTL && r > 0 && NextFloat() <= r) {
            Resist(enemy, bulletType, contact);
            return true;
        }
        if (!Properties.IsGoingThroughEnemies) {
            CutLaserAt(contact);
            return true;
        }
    }
    return false;
}

// Uses the same two tests as for enemies. When the present overlap decides, the contact point is
// the player's position; the sweep may supply a closer one.
bool Bullet::CutLaserByPlayer(BulletPlayerSeam& player) {
    RectangleCollider rect = player.Collider();
    rect.X += player.Position().X;
    rect.Y += player.Position().Y;
    LaserProjection pr = Project(*this, player.Position(), player.PreviousPosition());
    Vector2 contact = player.Position();
    const float radius = CollisionRadius();
    bool touched = pr.OnNow && ColliderHelper::CollideCircle(pr.Proj, radius, rect);
    if (!touched)
        touched = pr.OnNow && pr.OnPrev &&
                  ColliderHelper::CollideMovingObjects(player.Position(), player.PreviousPosition(),
                                                       rect.ClosestRadius(), pr.Proj, pr.ProjPrev, radius, contact);
    if (touched) CutLaserAt(contact);
    return touched;
}

// The contact may lie beside the beam; only its distance counts, so a beam at (0, 0) cut at (30,
// 40) gets length 50. The axis is cleared so that the cut end is not taken for a wall, and the
// segments beyond it are let go.
void Bullet::CutLaserAt(Vector2 contact) {
    LaserLenght = Vector2::Distance(Position, contact);
    LaserCollision = CollisionDirection::None;
    if (Bullet* next = _nextLaserSegment.Get()) next->CancelLaser();
    _nextLaserSegment.Reset();
}

// Moves an existing segment instead of firing a new one. The turn gathered so far is laid over the
// given direction: three steps of 0.1 radians add 0.3.
void Bullet::UpdateLaser(Vector2 position, Vector2 direction) {
    Position = position;
    Direction = _currentLaserRotationDiff != 0 ? Vector2Extensions::Rotate(direction, _currentLaserRotationDiff)
                                               : direction;
    Properties.Rotation = AngleOf(Direction);
}

// As an instant beam, the segment counts its TTL down and fades out rather than vanishing. The
// call passes down the whole chain, and each link is dropped on the way.
void Bullet::CancelLaser() {
    Properties.LaserType = LaserType::Instant;
    if (Bullet* next = _nextLaserSegment.Get()) next->CancelLaser();
    _nextLaserSegment.Reset();
}

// Works out where the following segment starts and points, and returns false when the beam simply
// ends. The cases exclude one another in order: wrapping past an edge, reflecting off a wall, and
// being turned back by a resisting enemy.
bool Bullet::NextLaserSegment(Vector2 end, Vector2 direction, CollisionDirection collision, int32_t segmentId,
                              int32_t rebounds, float colliderRadius, bool wrapping, Vector2 resistDirection,
                              LaserTurn& next) {
    if (wrapping && collision == CollisionDirection::None && segmentId < _maxLaserSegments - 1) {
        // An end within 8 pixels of an edge restarts on the opposite one with the same heading, so
        // an X of 5 becomes RoomWidth. The segment limit keeps a wrapping beam from circling
        // forever.
        next.Start = end;
        if (next.Start.X < 8) next.Start.X = RoomWidth;
        else if (next.Start.X > RoomWidth - 8) next.Start.X = 0;
        if (next.Start.Y < 8) next.Start.Y = RoomHeight;
        else if (next.Start.Y > RoomHeight - 8) next.Start.Y = 0;
        next.Direction = direction;
    } else if (collision != CollisionDirection::None && segmentId < rebounds) {
        next.Direction = direction;
        if (collision == CollisionDirection::X) next.Direction.X = -next.Direction.X;
        else next.Direction.Y = -next.Direction.Y;
        // The start is moved out by the radius so that the new segment does not begin inside the
        // wall. Ending at (100, 50) heading right with radius 4, it starts at (96, 50) heading
        // left.
        next.Start = end + next.Direction * colliderRadius;
    } else if (collision == CollisionDirection::None && segmentId <= 1 && resistDirection != Vector2::Zero()) {
        // Only the first two segments can be turned back, which bounds how often one beam is
        // thrown between resisting enemies.
        next.Direction = resistDirection;
        next.Start = end + resistDirection * colliderRadius;
    } else {
        return false;
    }
    return true;
}

void Bullet::UpdateNextSegment(Vector2 laserEndPosition, BulletPoolType bulletType, CollisionDirection collision,
                               Vector2 resistDirection) {
    // Null if nothing was fired yet or if that object has since been re-used; in either case a new
    // segment may be added below.
    Bullet* next = _nextLaserSegment.Get();
    if (next) next->_lastResistedEnemy = _lastResistedEnemy;
    LaserTurn turn;
    const bool wrapping = _services->World && _services->World->RoomsWrap();
    if (!NextLaserSegment(laserEndPosition, Direction, collision, _laserSegmentId, Properties.Rebounds,
                          Properties.ColliderRadius, wrapping, resistDirection, turn))
        return;
    const Vector2 start = turn.Start, direction = turn.Direction;
    // A live segment is moved along, so a sustained beam keeps one object per segment instead of
    // adding one each step.
    if (next) {
        next->UpdateLaser(start, direction);
        return;
    }
    // The chain never grows past its last segment, whatever the model's rebounds say.
    if (_laserSegmentId + 1 >= _maxLaserSegments) return;
    // A sustained laser let go still hurts for a moment, and is measured again on a step that a hit-stop holds at
    // no time; a segment it fired then would be a sustained one that no one lets go, a beam that never ends.
    if (_model->Properties.LaserType == LaserType::Sustainable && Properties.LaserType != LaserType::Sustainable)
        return;
    Bullet* added = _manager->Pool(bulletType).Add(*_model, start, direction, _emitter, HasBeenSmashed, FireID, 0,
                                                   BulletAutoSmashType::None, false);
    if (added) {
        // Init clears the id to 0, so the number can only be set once the bullet has been added.
        // It is what stops Turn and limits the chain.
        added->_laserSegmentId = _laserSegmentId + 1;
        _nextLaserSegment = BulletLink(added);
    }
}

void Bullet::LaserSparks(float gameTime) {
    // The remainder is carried over, which keeps the rhythm steady, but at most one pair of
    // effects appears per step.
    _currentLaserMuzzleContactTime += gameTime;
    if (_currentLaserMuzzleContactTime < _laserMuzzleContactTime) return;
    _currentLaserMuzzleContactTime -= _laserMuzzleContactTime;
    AddWeaponParticle(Properties.MuzzleFlash, Position, Properties.Rotation, HasBeenSmashed);
    if (LaserLenght > 0)
        AddWeaponParticle(Properties.WallContactParticle, LaserEnd(), Properties.Rotation, HasBeenSmashed);
}

void Bullet::LaserTouchesRoom(Room& room) {
    // Walks circles along the beam with zero damage and ignores the results. Length 100 and radius
    // 8 give 12 gaps of 8.33 and so 13 circles. The spacing stays below twice the radius, so they
    // overlap; without a radius just the two ends are tested.
    const float radius = CollisionRadius();
    const int n = std::max(1, radius > 0 ? int(LaserLenght / radius) : 1);
    const float s = LaserLenght / float(n);
    for (int k = 0; k <= n; ++k)
        ColliderHelper::CollideCircle(Position + Direction * (float(k) * s), Vector2::Zero(), radius, room, Direction,
                                      CollisionAttackType::Laser, 0, 0);
}

// --- Trails and actions ------------------------------------------------------------------------------------

void Bullet::SmashedTrail(float dt) {
    if (!HasBeenSmashed || Properties.IsSmashable != BulletSmashType::Smashable || Money > 0 || WillSpawn()) return;
    _currentSmashedTrailTime += dt;
    // Unlike Trail, this catches up: a long step emits every particle it owes, all at the present
    // position.
    while (_currentSmashedTrailTime >= _smashedTrailTime) {
        _currentSmashedTrailTime -= _smashedTrailTime;
        AddWeaponParticle(SmashedTrailParticle, Position, Properties.Rotation, false);
    }
}

void Bullet::Trail(float dt) {
    const BulletProperties& p = Properties;
    if (p.TrailParticle < 0) return;
    // Init starts this timer full, so the first step already emits. Later at most one burst comes
    // per step, with the rest of the time carried on.
    CurrentTrailParticleTime += dt;
    if (CurrentTrailParticleTime < p.TrailParticleTime) return;
    CurrentTrailParticleTime -= p.TrailParticleTime;
    if (p.LaserType == LaserType::None) {
        const bool tinted = HasBeenSmashed && Money <= 0 && !WillSpawn();
        for (int32_t k = 0; k < p.TrailParticleDensity; ++k)
            AddWeaponParticle(p.TrailParticle, Position, p.Rotation, tinted);
    } else if (p.TrailParticleDensity > 0) {
        // One gap for each full 32 pixels, times the density: length 100 with density 2 gives 3 *
        // 2 = 6 gaps and 7 particles. A short beam still gets one gap.
        const int n = std::max(1, int(LaserLenght * 0.03125f) * p.TrailParticleDensity);
        const float s = LaserLenght / float(n);
        for (int k = 0; k <= n; ++k) {
            // Shifts each particle by up to a quarter of the gap either way. With a gap of 16, the
            // second lands between 12 and 20, and the first may fall slightly behind the muzzle.
            const float along = float(k) * s - s * 0.25f + NextFloat() * s * 0.5f;
            AddWeaponParticle(p.TrailParticle, Position + Direction * along, NextFloat() * 2 * Pi, HasBeenSmashed);
        }
    }
}

void Bullet::RunActions(float dt, const BulletPlayerSeam* player) {
    // An index of -1 ends the list for good. A smashed bullet drops its remaining actions unless
    // CanSmashAction was set.
    if (Actions.empty() || (HasBeenSmashed && !CanSmashAction)) CurrentAction = -1;
    if (CurrentAction < 0 || size_t(CurrentAction) >= Actions.size()) return;
    CurrentActionTime += dt;
    const BulletAction& a = Actions[size_t(CurrentAction)];
    if (CurrentActionTime < a.ActivationTime) return;
    CurrentActionTime -= a.ActivationTime;
    // The next index is set before Execute, because a GoToAction there has to override it.
    CurrentAction = size_t(CurrentAction) + 1 < Actions.size() ? CurrentAction + 1 : -1;
    a.Execute(*this, player);
}

// The values down to the rebounds are copied outright, while speeds, turning and scale are
// replaced or added to. Heading and angle come last because they depend on the results.
void BulletAction::Execute(Bullet& bullet, const BulletPlayerSeam* player) const {
    const BulletProperties& r = RefValues;
    BulletProperties& b = bullet.Properties;
    // Must be compared before the copies below make both sides equal. The animation restarts only
    // if the picture area and the frame count both differ.
    if (r.SourceRectangle != b.SourceRectangle && r.FrameCount != b.FrameCount) {
        bullet.CurrentFrame = 0;
        bullet.CurrentFrameTime = 0;
    }
    b.SourceRectangle = r.SourceRectangle;
    b.RotationCenter = r.RotationCenter;
    b.TextureId = r.TextureId;
    b.IsSmashable = r.IsSmashable;
    b.ColliderRadius = r.ColliderRadius;
    b.LaserType = r.LaserType;
    b.IsGoingThroughEnemies = r.IsGoingThroughEnemies;
    b.ExplosionBulletRepel = r.ExplosionBulletRepel;
    b.ExplosionFlames = r.ExplosionFlames;
    b.Damage = r.Damage;
    b.DamageFromSmash = r.DamageFromSmash;
    b.ExplosionRange = r.ExplosionRange;
    b.ContactRecoil = r.ContactRecoil;
    b.ContactRecoilTime = r.ContactRecoilTime;
    b.CanStun = r.CanStun;
    b.AvoidSmashCluster = r.AvoidSmashCluster;
    b.StunForce = r.StunForce;
    b.CleanedAfterRoom = r.CleanedAfterRoom;
    b.MuzzleFlash = r.MuzzleFlash;
    b.RotationType = r.RotationType;
    b.AutoReverse = r.AutoReverse;
    b.WallContactSound = r.WallContactSound;
    b.EnemyContactSound = r.EnemyContactSound;
    b.AirContactSound = r.AirContactSound;
    b.EnemySpawnSound = r.EnemySpawnSound;
    b.InvertionSound = r.InvertionSound;
    b.ReboundSound = r.ReboundSound;
    b.SpawnSound = r.SpawnSound;
    b.Clustering = r.Clustering;
    b.ClusterBulletId = r.ClusterBulletId;
    b.ClusterAngle = r.ClusterAngle;
    b.ClusterShiftingAngle = r.ClusterShiftingAngle;
    b.ClusterSpread = r.ClusterSpread;
    b.ClusterPreserveRotation = r.ClusterPreserveRotation;
    b.ClusterAutoTime = r.ClusterAutoTime;
    b.PhysicsBased = r.PhysicsBased;
    b.PhysicsFriction = r.PhysicsFriction;
    if (b.PhysicsBased) bullet.InitPhysics();
    b.EnemySpawnId = r.EnemySpawnId;
    b.EnemySpawnSize = r.EnemySpawnSize;
    b.EnemySpawnCount = r.EnemySpawnCount;
    b.MaxEnemySpawn = r.MaxEnemySpawn;
    b.ShouldSpawnWhenSmashed = r.ShouldSpawnWhenSmashed;
    b.SupportMods = r.SupportMods;
    b.RandomAngularSign = r.RandomAngularSign;
    b.AngularSwitchTime = r.AngularSwitchTime;
    b.Rebounds = r.Rebounds;
    b.ReboundSpread = r.ReboundSpread;
    b.ReboundsPhysicsRestitution = r.ReboundsPhysicsRestitution;
    // Here -1 means no jump; the step that RunActions chose then stands.
    if (GoToAction != -1) bullet.CurrentAction = GoToAction;
    // With a bullet at speed 100 and an action value of 50, Replace gives 50 and adding gives 150.
    if (Replace) {
        b.Velocity = r.Velocity;
        b.VelocityRandomness = r.VelocityRandomness;
        b.Acceleration = r.Acceleration;
        b.AngularVelocity = r.AngularVelocity;
        b.AngularAcceleration = r.AngularAcceleration;
        b.Scale = r.Scale;
        b.ScaleAcceleration = r.ScaleAcceleration;
        if (!PreserveRotation) b.Rotation = r.Rotation;
    } else {
        b.Velocity += r.Velocity;
        b.VelocityRandomness += r.VelocityRandomness;
        b.Acceleration += r.Acceleration;
        b.AngularVelocity += r.AngularVelocity;
        b.AngularAcceleration += r.AngularAcceleration;
        b.Scale += r.Scale;
        b.ScaleAcceleration += r.ScaleAcceleration;
        if (!PreserveRotation) b.Rotation += r.Rotation;
    }
    // Rolled again whenever the resulting randomness is not zero, so an adding action also
    // re-rolls a bullet whose own randomness it leaves unchanged.
    if (b.VelocityRandomness != 0) b.Velocity += bullet.NextFloat() * b.VelocityRandomness - b.VelocityRandomness * 0.5f;
    // Needs the angle updated above. PreserveRotation leaves both the angle and the heading alone.
    if (!PreserveRotation) bullet.Direction = Vector2(MathHelper::Cos(b.Rotation), MathHelper::Sin(b.Rotation));
    // Overrides the heading from the angle. A bullet exactly on the player gets a zero heading.
    if (FollowPlayer && player) bullet.Direction = NormalizedOrZero(player->Position() - bullet.Position);
    bullet.FollowRotation();
}

// --- Smash, resist, split, carried enemies and money -------------------------------------------------------

void Bullet::Smash(Vector2 direction) {
    // Turns the bullet into a fast straight one: its own damage, speed, recoil, curves and
    // rebounds are all overwritten, and the next wall ends it. The edge crossings are refilled.
    BulletProperties& p = Properties;
    HasBeenSmashed = true;
    _currentWarpPossible = _maxWarpPossible;
    // With physics off, Move goes by Direction and Velocity again, which are the values set here.
    p.PhysicsBased = false;
    p.Damage = p.DamageFromSmash;
    if (_services->States->HasHeavyHitter()) p.Damage *= GameSettings::HeavyHitterDamageModifier;
    p.Velocity = _smashedVelocity;
    p.Acceleration = _smashedAcceleration;
    p.ContactRecoil = _smashedRecoil;
    p.ContactRecoilTime = _smashedRecoilTime;
    p.AngularVelocity = p.AngularAcceleration = p.AngularSwitchTime = 0;
    p.Rebounds = 0;
    // The draw is spread evenly to both sides, up to _smashedSpread each way.
    Direction = Vector2Extensions::Rotate(direction, NextFloat() * _smashedSpread * 2 - _smashedSpread);
    FollowRotation();
    const float angle = AngleOf(Direction);
    ParticlePoolSeam& common = _services->Particles->CommonPool();
    common.Add(ParticleType(SmashThroughParticle), Position, angle, SpriteEffects::None, false, 0, 0);
    common.Add(ParticleType(MiniSmashBulletParticle), Position, angle, SpriteEffects::None, false, 0, 0);
}

// Picks a heading within 60 degrees of straight back: turn around, go 60 degrees one way, then 0
// to 120 the other. A draw of 0.5 gives exactly the reverse.
Vector2 Bullet::TurnBack() {
    Vector2 back = Vector2Extensions::Rotate(-Direction, -Pi / 3);
    return Vector2Extensions::Rotate(back, NextFloat() * 2 * Pi / 3);
}

// Throws the sparks in a cone of 30 degrees to each side, at speeds from 50 to 200.
void Bullet::StartSparks(Vector2 at, Vector2 direction, int count) {
    ParticlePoolSeam& common = _services->Particles->CommonPool();
    for (int k = 0; k < count; ++k) {
        const float speed = 50 + NextFloat() * 150;
        const float a = AngleOf(direction) - Pi / 6 + NextFloat() * Pi / 3;
        common.Add(ParticleType(SmashResistSparkParticle), at, Vector2Extensions::Rotate(Vector2(speed, 0), a), false,
                   a, SpriteEffects::None, 0);
    }
}

void Bullet::Resist(const BulletEnemySeam* resistedEnemy, BulletPoolType bulletType, Vector2 collisionPosition) {
    // UpdateNextSegment hands this on to a following segment that already exists.
    _lastResistedEnemy = resistedEnemy;
    // Place and heading are noted before the branches below change the heading.
    const Vector2 at = Position;
    Vector2 sparks = Direction;
    if (Properties.LaserType != LaserType::None) {
        // The beam is shortened first, because the deflected segment starts from LaserEnd.
        LaserLenght = Vector2::Distance(Position, collisionPosition);
        Properties.IsGoingThroughEnemies = false;
        const Vector2 deflected = TurnBack();
        UpdateNextSegment(LaserEnd(), bulletType, CollisionDirection::None, deflected);
        StartSparks(collisionPosition, deflected, 10);
    } else if (Properties.PhysicsBased) {
        // A physics bullet is only turned around sideways; its rise or fall goes on, and the
        // sparks keep the old heading.
        Direction.X = -Direction.X;
        _currentPhysicsSpeed.X = -_currentPhysicsSpeed.X;
    } else {
        Direction = TurnBack();
        sparks = Direction;  // a plain bullet's sparks follow it on its way back
    }
    StartSparks(at, sparks, 6);
    FollowRotation();
    PlaySound(SoundEvent::WeaponBulletRicochet);
}

void Bullet::Cluster(BulletPoolType bulletType, bool collision) {
    const BulletProperties& p = Properties;
    // A smashed bullet may be barred from splitting, and a count of zero or less means that it
    // never does.
    if ((HasBeenSmashed && p.AvoidSmashCluster) || p.Clustering <= 0) return;
    const BulletCatalog& catalog = *_services->Catalog;
    if (!catalog.Contains(p.ClusterBulletId)) return;  // a catalog loaded with checks never gets here
    const BulletModel& child = catalog[p.ClusterBulletId];
    // Without ClusterPreserveRotation the fan starts from a fixed direction to the right, however
    // the bullet was flying.
    Vector2 base = p.ClusterPreserveRotation ? Direction : Vector2(1, 0);
    if (p.ClusterShiftingAngle != 0) base = Vector2Extensions::Rotate(base, p.ClusterShiftingAngle);
    // Copied first: a fragment that ends where it is born may start a chain that re-uses this object.
    const Vector2 start = collision ? PreviousPosition : Position;
    const int32_t count = p.Clustering;
    const float spread = p.ClusterSpread, angle = p.ClusterAngle;
    BulletEmitterSeam* emitter = _emitter;
    const bool smashed = HasBeenSmashed, tranquilized = Tranquilized;
    const uint32_t fireID = FireID;
    BulletPool& pool = _manager->Pool(bulletType);
    for (int32_t k = 0; k < count; ++k) {
        Vector2 d = base;
        // The scatter applies to this fragment only; the base direction stays exact, so errors do
        // not build up around the fan.
        if (spread != 0) d = Vector2Extensions::Rotate(d, NextFloat() * spread - spread * 0.5f);
        // Fragments carry on the parent's emitter, smashed state, fire number and slowing, but
        // never its money.
        pool.Add(child, start, d, emitter, smashed, fireID, 0, BulletAutoSmashType::None, tranquilized);
        // Four fragments at an angle of a quarter turn leave at 0, 90, 180 and 270 degrees from
        // the base.
        base = Vector2Extensions::Rotate(base, angle);
    }
}

void Bullet::SpawnEnemies(bool wallCollision, Room* room) {
    const BulletProperties& p = Properties;
    // Without an emitter there is nothing to draw enemies from.
    if ((HasBeenSmashed && !p.ShouldSpawnWhenSmashed) || !_emitter) return;
    for (int32_t k = 0; k < p.EnemySpawnCount; ++k) {
        std::shared_ptr<IEnemy> enemy = _emitter->GetSpawnable(p.EnemySpawnSize, p.EnemySpawnId);
        // The emitter may run out partway; the other places in the group are still tried.
        if (!enemy) continue;
        Vector2 at = Position;
        // Steps back by one radius so that the enemy does not appear inside the wall.
        if (wallCollision) at -= Direction * CollisionRadius();
        enemy->SetPosition(at);
        _services->Enemies->AddEnemy(std::move(enemy), room, true);
    }
}

void Bullet::DropMoney() {
    const Vector2 back = -Direction;
    auto throwCoin = [&](int32_t type, Vector2 fallback) {
        // Coins fly within 80 degrees of straight back. A bullet with no heading throws them all
        // around instead, with the fallback setting their strength.
        Vector2 d;
        if (back == Vector2::Zero()) d = Vector2Extensions::Rotate(fallback, NextFloat() * 2 * Pi);
        else d = Vector2Extensions::Rotate(back, NextFloat() * 2.7925270f - 1.3962635f);
        _services->Money->Add(type, Position, d);
    };
    // Pays the largest coin that still fits: 11 becomes 4, 4, 2 and 1. The last coin is worth 1,
    // so Money reaches exactly zero.
    for (int32_t k = 4; Money > 0 && k > 0;) {
        if (MoneyValue[k] <= Money) {
            throwCoin(k, Vector2(1, 0));
            Money -= MoneyValue[k];
        } else {
            --k;
        }
    }
    // The decorations are thrown even when the bullet carried no money.
    const int32_t decorations = _services->Random->Next(4, 8);
    for (int32_t k = 0; k < decorations; ++k) throwCoin(0, Vector2(0.75f, 0));
}

}  // namespace qv
