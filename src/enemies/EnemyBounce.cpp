// What a knocked-back enemy does when its flight meets something: a wall, ceiling or floor turns the pushes back
// (slower, with a spark and a thud; a smashed body thrown at a door seal cracks it); a fast smashed body passes
// its smash on to the fighters it flies into; and one that wraps across a warp level's edge while its smash fades
// keeps drifting at a steady speed rather than stopping right at the edge.
#include <cmath>
#include <numbers>

#include "app/EasingHelper.h"
#include "app/Randomizer.h"
#include "app/Vector2Extensions.h"
#include "enemies/ActiveEnemyPool.h"
#include "enemies/Enemy.h"
#include "projectiles/ParticleType.h"
#include "rooms/Room.h"

namespace qv {

namespace {

constexpr float Pi = std::numbers::pi_v<float>;

// A zero vector has no direction, and dividing it by its length would give NaN, so it passes
// through unchanged.
Vector2 NormalizedOrZero(Vector2 v) { return v == Vector2::Zero() ? v : Vector2::Normalize(v); }

}  // namespace

// Works out new directions for two colliding bodies from how each moved since its previous
// position. Only directions go in, not speeds. The results are not kept at unit length and can be
// zero, so BounceOffEnemy normalises both before use.
void ExchangeBounceDirections(Vector2 center, Vector2 previousCenter, Vector2 otherCenter, Vector2 otherPreviousCenter,
                              const std::function<float()>& randomTurn, Vector2& own, Vector2& other, float& angle) {
    const Vector2 v1 = NormalizedOrZero(center - previousCenter);
    Vector2 v2 = otherCenter - otherPreviousCenter;
    // A body standing still gets a random unit direction. Left at zero it would make b zero, and
    // own, which is built from b alone, would always be zero too.
    v2 = v2 == Vector2::Zero() ? Vector2Extensions::Rotate(Vector2::UnitX(), 2 * Pi * randomTurn()) : Vector2::Normalize(v2);
    const float phi = std::atan2(otherCenter.Y - center.Y, otherCenter.X - center.X);
    const float theta1 = std::atan2(v1.Y, v1.X), theta2 = std::atan2(v2.Y, v2.X);
    const float l1 = v1.Length(), l2 = v2.Length();
    // Turning both directions by -phi puts the line between the two centres on the X axis, so a.X
    // and b.X are the parts of the motion along that line and the Y values the parts across it.
    const Vector2 a{l1 * std::cos(theta1 - phi), l1 * std::sin(theta1 - phi)};
    const Vector2 b{l2 * std::cos(theta2 - phi), l2 * std::sin(theta2 - phi)};
    const Vector2 u1{b.X, b.X}, u2{a.X, a.Y};
    const float cs = std::cos(phi), sn = std::sin(phi);
    own = {cs * u1.X - sn * u1.Y, sn * u1.X - cs * u1.Y};
    other = {cs * u2.X - sn * u2.Y, sn * u2.X - cs * u2.Y};
    angle = phi;
}

// Handles one axis of an impact: settles pending effects, mirrors the pushes, slows those that are
// running, then places the spark and picks the sound. A corner hit calls it twice in one step.
void Enemy::ReboundOnAxis(bool horizontal, const Collision& collision, Room& room) {
    EnemyHitLinks& links = Links();
    if (_delayedDamage > 0) ApplyDelayedDamage();
    Concussion();
    if (_isExplodingFromWeapon && _hasBeenSmashedWhileExploding) _currentTimeUntilFire = 0;
    // All three directions are mirrored whether or not their push is running; only the speeds
    // further down depend on that. One component changes sign, so (0.6, 0.8) against a wall
    // becomes (-0.6, 0.8).
    for (Vector2* direction : {&_forcedHitPlayerDirection, &_forcedHitWeaponDirection, &_forcedHitBulletDirection}) {
        if (horizontal) direction->X = -direction->X;
        else direction->Y = -direction->Y;
    }
    const RectangleCollider& box = _record.MoveCollider;
    if (_forceHitFromSmash) {
        _forcedHitPlayerSpeed *= _record.ForceHitReboundFactorSmash;
        Blink();
        // The circle tested against doors is one unit larger than the body's closest radius, so it
        // reaches slightly beyond the body.
        room.CheckDoorCollision(collision.Position, box.ClosestRadius() + 1, PlayerAttackType::Blast, DoorSealDamage);
    }
    // Remembered because it decides two things: whether the recoil speed is scaled here and which
    // sound plays at the end. The drift started by CheckWarpingInertia uses the same timer, so it
    // counts as recoil too.
    const bool weaponRecoil = _currentForcedHitWeaponTime > 0;
    if (weaponRecoil) _forcedHitWeaponSpeed *= _weaponRecoilReboundFactor;
    if (_currentForcedHitBulletTime > 0) _forcedHitBulletSpeed *= _bulletRecoilReboundFactor;

    Vector2 at;
    float rotation;
    if (horizontal) {
        // A negative wall jump direction points left, away from a wall on the right. With the
        // position at 100, box.X at -10 and a width of 20, the spark sits at 110 for a right wall
        // and at 90 for a left one.
        const bool wallOnRight = collision.WallJumpDirection < 0;
        at = {_position.X + box.X + (wallOnRight ? box.Width : 0), _position.Y};
        rotation = wallOnRight ? Pi : 0;
    } else {
        // Y grows downwards, so the floor side is the box's top plus its height. The rotation
        // turns the spark away from the surface: up from a floor, down from a ceiling.
        const bool floor = collision.FloorCollision;
        at = {_position.X, _position.Y + box.Y + (floor ? box.Height : 0)};
        rotation = floor ? 3 * Pi / 2 : Pi / 2;
    }
    links.AddParticle(int32_t(ParticleType::SmashRebound), at, rotation);
    links.Play(weaponRecoil ? _record.CollideSound : SoundEvent::EnemyWallBounce);
}

void Enemy::ReboundOffWall(const Collision& collision, Room& room) {
    // A corner turns both axes in the same step.
    if (collision.WallCollision) ReboundOnAxis(true, collision, room);
    // In a corner the speed factor applies once per axis: a smash speed of 400 with a factor of
    // 0.5 leaves at 100, not 200.
    if (collision.CeilingCollision || collision.FloorCollision) ReboundOnAxis(false, collision, room);
}

// Sweeps this body's circle from its previous to its current position against every other fighter
// in the pool. The sweep is not recomputed after a hit, so one call can strike several fighters.
void Enemy::BounceOffEnemies() {
    const ActiveEnemyPool* pool = _services->Fighters;
    if (!pool) return;
    const RectangleCollider& hit = _record.HitCollider;
    const Vector2 c = hit.Center() + _position, p = hit.Center() + _previousPosition;
    const float r = hit.ClosestRadius();
    for (int i = 0; i < pool->Count(); ++i) {
        IEnemy* fighter = pool->Enemy(i);
        if (!fighter || fighter == this) continue;
        auto* holder = dynamic_cast<SmashBounceHolder*>(fighter);
        SmashBounceTarget* other = holder ? holder->AsBounceTarget() : nullptr;
        // Fighters that are already smashed are left out, so two flying bodies do not keep handing
        // the smash to each other.
        if (!other || !other->IsVulnerable() || other->IsSmashed()) continue;
        if (other->IsBoss() && _bouncedOffBoss) continue;  // one bounce off a boss per smash
        BounceCircle circle;
        for (int k = 0; k < other->BounceCircleCount(); ++k) {
            if (!other->BounceCircleAt(k, circle)) continue;
            // Stopping at the first circle that touches keeps a fighter made of several circles
            // from being hit more than once per call.
            if (BounceOffEnemy(*other, c, p, r, circle.Center, circle.PreviousCenter, circle.Radius)) break;
        }
    }
}

// Returns false with nothing changed when the two moving circles do not meet. On contact it
// redirects this body, smashes the other and slows this one.
bool Enemy::BounceOffEnemy(SmashBounceTarget& other, Vector2 enemyCenter, Vector2 prevEnemyCenter,
                           float localColliderRadius, Vector2 otherEnemyCenter, Vector2 prevOtherEnemyCenter,
                           float otherColliderRadius) {
    Vector2 contact;
    if (!ColliderHelper::CollideMovingObjects(enemyCenter, prevEnemyCenter, localColliderRadius, otherEnemyCenter,
                                              prevOtherEnemyCenter, otherColliderRadius, contact))
        return false;
    // Weapon and bullet recoil end here, so they no longer add to the direction the bounce sets
    // below.
    _currentForcedHitWeaponTime = 0;
    _currentForcedHitBulletTime = 0;
    Concussion();
    if (_isExplodingFromWeapon && _hasBeenSmashedWhileExploding) _currentTimeUntilFire = 0;

    Vector2 own, theirs;
    float phi = 0;
    ExchangeBounceDirections(enemyCenter, prevEnemyCenter, otherEnemyCenter, prevOtherEnemyCenter,
                             [this] { return _services->Random->NextFloat(); }, own, theirs, phi);

    // A body that cannot be pushed gets no direction of its own and only shakes, but the other
    // fighter is still smashed below.
    if (!CanBeForceHit()) {
        own = Vector2::Zero();
        ShakeHit();
    }
    // Normalising comes before the wall limit, so a clinger keeps only the part along its wall:
    // (0.6, 0.8) on a north wall becomes (0.6, 0), not a full unit.
    own = NormalizedOrZero(own);
    // A wall clinger keeps to its wall.
    if (_followedWall == FollowedWall::North || _followedWall == FollowedWall::South) own.Y = 0;
    else if (_followedWall == FollowedWall::East || _followedWall == FollowedWall::West) own.X = 0;
    _forcedHitPlayerDirection = own;
    if (other.IsBoss()) BounceOffFromBoss();

    theirs = NormalizedOrZero(theirs);
    // A smash time of zero has no share left to pass on.
    const float t = _record.ForcedHitTimeSmash;
    // The other fighter receives the fraction of smash time this body has left: 0.3 of 0.4 seconds
    // passes on 0.75, so a late hit hands over less.
    const float share = t > 0 ? _currentForcedHitPlayerTime / t : 0;
    other.HitBySmash(theirs, Vector2::Zero(), 0, share);
    other.Concussion();

    Links().AddParticle(int32_t(ParticleType::MiniSmashBullet), contact, phi);
    _forcedHitPlayerSpeed *= _record.ForceHitReboundFactorSmash;
    Blink();
    return true;
}

// Acts only on an ungrounded enemy whose smash push is still running, and only once that push has
// become slow.
void Enemy::CheckWarpingInertia() {
    if (_currentForcedHitPlayerTime <= 0 || !_forceHitFromSmash || _record.IsGrounded) return;
    const float t = _record.ForcedHitTimeSmash;
    // The eased part already spent is taken from the full speed. With a linear curve, a speed of
    // 300 and 0.1 of 0.5 seconds left, 240 is spent and 60 remains.
    const float current = _forcedHitPlayerSpeed - EasingHelper::All::Ease(t - _currentForcedHitPlayerTime, 0,
                                                                          _forcedHitPlayerSpeed, t,
                                                                          _record.ForceHitEasingSmash,
                                                                          _record.ForceHitEasingTypeSmash);
    if (current > WarpInertiaTrigger) return;
    // The drift borrows the weapon recoil fields, replacing any recoil in progress. Without a
    // direction the timer is not started, since a zero vector cannot be normalised.
    _forcedHitWeaponDirection = _forcedHitPlayerDirection;
    if (_forcedHitWeaponDirection != Vector2::Zero()) {
        _forcedHitWeaponDirection.Normalize();
        _weaponRecoilTime = WarpInertiaDuration;
        _weaponRecoilReboundFactor = WarpInertiaRebound;
        _currentForcedHitWeaponTime = WarpInertiaDuration;
    }
    _forcedHitWeaponSpeed = WarpInertiaForce;
    _weaponRecoilSpeedThreshold = 0;  // the drift does not stop early
}

}  // namespace qv
