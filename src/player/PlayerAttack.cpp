// Attack resolution and aim assist: one attack circle against the room's fighters, the enemies' bullets, the door
// seals, the tiles and the drops; and the scoring that picks the slash's lock, the gun's automatic aim and the
// dash and smash snapping targets.
//
// In the wrapping worlds every position is compared with copies one room width or height away. The four places
// that walk those copies each keep their own order on purpose: ties go to the strictly better candidate, so the
// order decides which copy wins a tie.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "app/MathHelper.h"
#include "app/Randomizer.h"
#include "app/Vector2Extensions.h"
#include "player/Player.h"

#include <algorithm>
#include "player/PlayerAttackType.h"
#include "projectiles/ParticleType.h"
#include "rooms/ColliderHelper.h"
#include "rooms/Room.h"
#include "state/GameStates.h"
#include "tuning/GameSettings.h"

namespace qv {

namespace {

constexpr float Pi = std::numbers::pi_v<float>;
// The wrap period of the copy tables below: a copy shifted by W or H stands where the fighter
// appears once the room repeats on that side.
constexpr float W = Player::RoomWidth, H = Player::RoomHeight;

// The warped copy nearest to the player: the position itself first, so that it wins a tie.
constexpr Vector2 NearestCopyOffsets[] = {{0, 0}, {0, H}, {W, H}, {W, 0}, {W, -H}, {0, -H}, {-W, -H}, {-W, 0}, {-W, H}};
// The copies a slash lock may hold through.
constexpr Vector2 LockCopyOffsets[] = {{0, H}, {-W, -H}, {0, -H}, {W, -H}, {W, 0}, {W, H}, {-W, H}, {-W, 0}};

constexpr float SlashAssistReach = 64;
constexpr float SlashAssistHalfCone = Player::_slashAimAssistMaxAngle / 2;  // the table holds full cone widths
constexpr float AimHalfCone = Player::_aimAngleAssistSensitivity / 2;
constexpr float DashSnapHalfCone = Player::_dashAngleAssistSensitivity / 2;
constexpr float SmashSnapHalfCone = Player::_smashAngleAssistSensitivity / 2;
// Dash snapping looks half as far again as the dash carries: a reach of 60 accepts fighters up to
// 90 away.
constexpr float DashSnapReachFactor = 1.5f;
constexpr float SmashAnticipationWarning = 0.2f;
constexpr float SlashThroughScale = 0.5f;
// Scale of the torque burst is base plus share: an ExtremeTorqueDamage of 0 gives 0.45, and 1
// gives full size.
constexpr float TorqueBaseScale = 0.45f, TorqueDamageScale = 0.55f;
constexpr float SmashResistSparkSpeed = 50, SmashResistSparkSpread = 150;
constexpr int SmashResistSparks = 10;
constexpr float SlashTileDamage = 3, SmashTileDamage = 1, DashTileDamage = 3;

float Angle(Vector2 v) { return MathHelper::Atan2(v.Y, v.X); }

// |acos| of the dot product, kept in acos's domain so that rounding never gives NaN.
float AngleBetween(Vector2 unit, Vector2 v) {
    // A zero vector is left alone because normalizing it would divide by zero. Its dot product is
    // 0, so a fighter exactly on the player counts as a right angle off the aim. The first
    // argument must already have unit length.
    const Vector2 n = v == Vector2::Zero() ? v : Vector2::Normalize(v);
    const float dot = std::clamp(Vector2::Dot(unit, n), -1.0f, 1.0f);
    return std::fabs(std::acos(dot));
}

int32_t SlashThroughParticle(const IPlayerTarget& enemy) {
    return int32_t(enemy.Family() == TargetFamily::Construct ? ParticleType::SlashThroughSpark
                                                              : ParticleType::SlashThroughBlood);
}

}  // namespace

float Player::SlashDamageModifier() const { return _services.State->SlashDamageModifier(); }

bool Player::IsWarpWorld() const {
    const int32_t tileset = _services.State->Tileset();
    return tileset == GameSettings::WarpTileset || tileset == GameSettings::DoubleBackgroundTileset;
}

std::span<IPlayerTarget* const> Player::Targets() const { return _services.Combat->Enemies(); }

// Runs one attack circle in a fixed order: fighters through ResolveAttack, then bullets for a
// smash, then door seals and tiles. The result is true when a fighter took the hit or a bullet was
// smashed; what happens to doors and tiles doesn't change it.
bool Player::Attack(Vector2 attackPosition, Vector2 attackDirection, float attackRadius, PlayerAttackType attack,
                    Room* room, Vector2 snappedTargetPosition, uint32_t attackID) {
    // Remembered before the kind is overwritten: from here on a SmashDash resolves as a plain
    // Smash, and only CheckSmash is still told the difference.
    const bool smashDash = attack == PlayerAttackType::SmashDash;
    if (smashDash) attack = PlayerAttackType::Smash;
    Randomizer& random = Randomizer::Instance();
    bool hit = false;
    float torque = 0;
    for (IPlayerTarget* enemy : Targets()) {
        if (!enemy || !enemy->IsAlive() || !enemy->IsVulnerable()) continue;
        // Sent ahead of the circle test, so living, vulnerable fighters outside the attack's reach
        // get the warning too.
        if (attack == PlayerAttackType::SmashAnticipation)
            enemy->CheckSmashAnticipationDelay(SmashAnticipationWarning, attackID);
        if (!enemy->IsBoss()) {
            // The hit box is relative to the fighter, so it is moved to the fighter's position
            // before it meets the circle, which is in room coordinates.
            const RectangleCollider box = enemy->HitCollider();
            const Vector2 at = enemy->Position();
            const RectangleCollider placed{box.X + at.X, box.Y + at.Y, box.Width, box.Height};
            if (!ColliderHelper::CollideCircle(attackPosition, attackRadius, placed)) continue;
            // Two points go along: a random one inside the box, which scatters the particles of
            // repeated hits, and the centre, which the smash effects and the resist push use.
            const float px = placed.X + placed.Width * random.NextFloat();
            const float py = placed.Y + placed.Height * random.NextFloat();
            const Vector2 centre(placed.X + placed.Width * 0.5f, placed.Y + placed.Height * 0.5f);
            hit |= ResolveAttack(*enemy, nullptr, Vector2(px, py), centre, attackDirection, attack,
                                 snappedTargetPosition, attackID);
            // Keeps the highest progress among the fighters the circle reached, read after
            // ResolveAttack so that this hit is included.
            torque = std::max(torque, enemy->ExtremeTorqueProgress());
            continue;
        }
        // A boss has no single box here: each active weak spot is a circle of its own, and the
        // spot is passed on so that a slash lock can follow that part of the body.
        for (const TargetCollider& spot : enemy->BossColliders()) {
            if (spot.Type != TargetColliderType::WeakSpot || !spot.IsActive) continue;
            if (ColliderHelper::CollideCircle(attackPosition, attackRadius, spot.TransformedPosition, spot.Radius)) {
                // Random point in the square around the weak spot: with a centre at 100 and a
                // radius of 8, x falls between 92 and 108.
                const float px = spot.TransformedPosition.X - spot.Radius + 2 * spot.Radius * random.NextFloat();
                const float py = spot.TransformedPosition.Y - spot.Radius + 2 * spot.Radius * random.NextFloat();
                hit |= ResolveAttack(*enemy, &spot, Vector2(px, py), spot.TransformedPosition, attackDirection,
                                     attack, snappedTargetPosition, attackID);
                torque = std::max(torque, enemy->ExtremeTorqueProgress());
            }
            if (hit) break;  // one weak spot per attack once anything was hit
        }
    }
    GameStates& state = *_services.State;
    // Must stay ahead of the bullet check, which also sets the hit flag: smashing only a bullet
    // would otherwise start the torque sound.
    if (hit && attack == PlayerAttackType::Smash && state.HasExtremeTorque()) {
        const EventInstance sound = _services.Sound->Play(SoundEvent::PlayerExtremeTorque);
        _services.Combat->SetTorque(sound, torque * 0.5f);
    }
    if (attack == PlayerAttackType::Smash) {
        IPlayerCombat& combat = *_services.Combat;
        const PlayerSmashedBullets bullets =
            combat.CheckSmash(attackPosition, attackDirection, attackRadius, snappedTargetPosition, smashDash);
        if (bullets != PlayerSmashedBullets::None) {
            if (bullets == PlayerSmashedBullets::Smash) {
                combat.Freeze(PlayerFreeze::Long);
                _services.Sound->Play(SoundEvent::PlayerReflectBullet);
                // Only a full Smash result grants this invulnerability; the other non-empty
                // results get just the short freeze.
                if (state.HasBulletBending()) _currentInvulnerabilityTime = GameSettings::BulletBendingTime;
            } else {
                combat.Freeze(PlayerFreeze::Short);
            }
            _canDoubleJump = true;
            hit = true;
            // A second bullet just ahead may be caught in the same frame.
            combat.CheckSmash(attackPosition + attackDirection * _smashDeflectForwardDistance, attackDirection,
                              attackRadius, snappedTargetPosition, smashDash);
            combat.ShakeDoorSeals();
        }
    }
    // The room may be null, which skips doors and tiles. The anticipation is only a warning and
    // must not damage them.
    if (room && attack != PlayerAttackType::SmashAnticipation) {
        const float modifier = state.SlashDamageModifier();
        // Slash values are the default, so a PoundSlash uses them as well. The slash modifier
        // scales the smash and dash damage too.
        float damage = SlashTileDamage * modifier;
        CollisionAttackType kind = CollisionAttackType::CloseRangeSlash;
        if (attack == PlayerAttackType::Smash) {
            damage = SmashTileDamage * modifier;
            kind = CollisionAttackType::CloseRangeSmash;
        } else if (attack == PlayerAttackType::Dash) {
            damage = DashTileDamage * modifier;
            kind = CollisionAttackType::CloseRangeOther;
        }
        room->CheckDoorCollision(attackPosition, attackRadius, attack, damage);
        ColliderHelper::CollideCircle(attackPosition, Vector2::Zero(), attackRadius, *room, attackDirection, kind,
                                      damage, attackID);
    }
    return hit;
}

// Offers the hit to one fighter, whose own HitBy method decides whether it lands; particles and
// rewards follow only if it does. The bookkeeping at both ends, last fighter, slash lock and air
// jump, runs even for a refused hit. The collider is null for a fighter that is not a boss.
bool Player::ResolveAttack(IPlayerTarget& enemy, const TargetCollider* bossCollider, Vector2 particlePosition,
                           Vector2 enemyCenter, Vector2 attackDirection, PlayerAttackType attack,
                           Vector2 snappedTargetPosition, uint32_t attackID) {
    bool newTarget = false;
    // Striking the same fighter again while the timer runs neither counts as a new target nor
    // restarts the timer. Only the slash's particle angle depends on this.
    if (&enemy != _lastHitEnemy || _currentLastHitEnemyTime <= 0) {
        _lastHitEnemy = &enemy;
        _currentLastHitEnemyTime = _lastHitEnemyTime;
        newTarget = true;
    }
    Randomizer& random = Randomizer::Instance();
    IPlayerParticles& particles = *_services.Particles;
    GameStates& state = *_services.State;
    bool result = false;
    switch (attack) {
    case PlayerAttackType::Dash: {
        // Distance the dash still has to cover, in proportion to its time left: with a distance of
        // 80, a time of 0.2 and 0.05 left, it is 20. A zero dash time would divide by zero, hence
        // the test.
        const float remaining = _dashTime > 0 ? _dashDistance * _currentDashTime / _dashTime : 0;
        if (enemy.HitByDash(_position, attackDirection, remaining, _currentDashTime, attackID)) {
            PlayerParticle p{SlashThroughParticle(enemy), particlePosition,
                             Angle(attackDirection) + random.NextFloat() * Pi / 8};
            p.Scale = SlashThroughScale;
            particles.AddCommon(p);
            // Read after HitByDash, so a dead fighter here means this dash killed it. The
            // tolerance set below also widens the reach in UpdateAimingAssist while it lasts.
            if (state.HasChainDash() && !enemy.IsAlive()) {
                _currentLongDashTolerance = _longDashTolerance;
                particles.AddFollowingPlayer(int32_t(ParticleType::ChainDash));
                _services.Sound->Play(SoundEvent::PlayerDashKill);
            }
            result = true;
        }
        break;
    }
    case PlayerAttackType::PoundSlash:
        if (enemy.HitByPoundSlash(_position, attackID)) {
            PlayerParticle p{SlashThroughParticle(enemy), particlePosition, random.NextFloat() * 2 * Pi};
            p.Scale = SlashThroughScale;
            particles.AddCommon(p);
            result = true;
        }
        break;
    case PlayerAttackType::Slash: {
        float rotation = random.NextFloat() * 2 * Pi;
        // The first slash on a new target draws its particle along the swing, turned by at most
        // 22.5 degrees; repeated slashes keep the fully random angle.
        if (newTarget) rotation = Angle(attackDirection) + random.NextFloat() * Pi / 8;
        if (enemy.HitBySlash(_position, attackID)) {
            PlayerParticle p{SlashThroughParticle(enemy), particlePosition, rotation};
            p.Scale = SlashThroughScale + SlashThroughScale * enemy.ExtremeTorqueDamage();
            particles.AddCommon(p);
            result = true;
        }
        break;
    }
    case PlayerAttackType::Smash: {
        const TargetSmashResult r =
            enemy.HitBySmash(attackDirection, snappedTargetPosition, attackID, std::numeric_limits<float>::max());
        if (r == TargetSmashResult::NoHit) break;
        const float angle = Angle(attackDirection);
        // Shared by two cases: a boss gets these effects only on a perfect hit, other fighters on
        // any smash that lands.
        auto torqueAndThrough = [&] {
            if (state.HasExtremeTorque()) {
                PlayerParticle p{int32_t(enemy.Family() == TargetFamily::Construct ? ParticleType::ExtremeTorqueSpark
                                                                                   : ParticleType::ExtremeTorqueBlood),
                                 enemyCenter, angle};
                p.Scale = TorqueBaseScale + TorqueDamageScale * enemy.ExtremeTorqueDamage();
                particles.AddCommon(p);
            }
            particles.AddCommon({int32_t(ParticleType::SmashThrough), enemyCenter, angle});
        };
        if (r == TargetSmashResult::PerfectHit) {
            particles.AddCommon({int32_t(ParticleType::PerfectSmash), enemyCenter, angle});
            if (enemy.IsBoss()) torqueAndThrough();
            _services.Combat->ShakeDoorSeals();
        }
        if (!enemy.IsBoss()) torqueAndThrough();
        result = true;
        if (r == TargetSmashResult::ResistHit) {
            _currentSmashResistTime = _smashResistTime;
            // Points from the fighter to the player. If both stand at the same spot it stays zero,
            // since normalizing would fail.
            _smashResistDirection = _position - enemyCenter;
            if (_smashResistDirection != Vector2::Zero())
                _smashResistDirection = Vector2::Normalize(_smashResistDirection);
            const float a = Angle(_smashResistDirection);
            for (int i = 0; i < SmashResistSparks; ++i) {
                // The sparks fan out over 60 degrees, 30 to each side of the push direction. Each
                // flies along its own turn at a speed from 50 to 200.
                const float turn = a - Pi / 6 + Pi / 3 * random.NextFloat();
                const Vector2 push(SmashResistSparkSpeed + SmashResistSparkSpread * random.NextFloat(), 0);
                PlayerParticle p{int32_t(ParticleType::SmashResistSpark), particlePosition, turn};
                p.Inertia = Vector2Extensions::Rotate(push, turn);
                particles.AddCommon(p);
            }
        }
        break;
    }
    // SmashAnticipation ends here: no hit is reported, though the lock and air jump below still
    // apply.
    default:
        break;
    }
    // Tested after the hit, so a fighter it killed is never locked. A held lock is not replaced; a
    // new one goes to the best candidate of UpdateSlashAssist, or to whichever fighter is touched
    // first when there is none.
    if (enemy.IsAlive() && !_slashAimAssistLockedEnemy &&
        (&enemy == _slashAimAssistBestEnemy || !_slashAimAssistBestEnemy)) {
        _slashAimAssistLockedEnemy = &enemy;
        _slashAimAssistLockedBoss = bossCollider;
    }
    _canDoubleJump = true;  // touching a fighter gives the air jump back, even when it refused the hit
    return result;
}

// Weighs one candidate against the best so far, so the best angles must be reset before a new
// round of calls. The comparisons are strict: at equal angles the earlier candidate stays.
void Player::UpdateSlashAssist(Vector2 currentEnemyPosition, const IPlayerTarget& enemy,
                               const TargetCollider* bossCollider) {
    const Vector2 v = currentEnemyPosition - _position;
    const float distance = v.Length();
    const float angle = AngleBetween(_lastNonZeroMoveAimDirection, v);
    if (distance > SlashAssistReach) return;
    if (angle < SlashAssistHalfCone && _bestSlashAssistAngle > angle) {
        _slashAimAssistBestEnemy = &enemy;
        _slashAimAssistBestBoss = bossCollider;
        _bestSlashAssistAngle = angle;
    } else if (_bestBackSlashAssistAngle > angle) {
        // Reached by fighters outside the front cone, but also by those inside it that did not
        // beat the front candidate.
        _slashBackAimAssistBestEnemy = &enemy;
        _slashBackAimAssistBestBoss = bossCollider;
        _bestBackSlashAssistAngle = angle;
    }
}

// Feeds four choices from one candidate: visible aim, non-visible aim, dash snap and smash snap.
// Each keeps its own smallest angle, so one fighter may win several of them.
void Player::UpdateAimingAssist(Vector2 currentEnemyPosition, bool isVisibleToPlayer, const IPlayerTarget& enemy,
                                const TargetCollider* bossCollider) {
    const Vector2 v = currentEnemyPosition - _position;
    const float distance = v.Length();
    float angle = AngleBetween(_lastNonZeroMoveAimDirection, v);
    // Distance counts as extra angle beyond this range: at twice the range, 10 degrees weigh as
    // 20. The snapping tests below use the weighted angle too.
    if (distance > _aimDistantWeight) angle = angle * distance / _aimDistantWeight;
    if (isVisibleToPlayer && angle < AimHalfCone && _bestVisibleAngle > angle) {
        _bestVisibleAngle = angle;
        _autoAimVisibleDirection = v;
        _foundVisibleEnemy = true;
    } else if (_bestNonVisibleAngle > angle) {
        // Visible fighters land here as well when they are outside the aim cone or no better than
        // the visible best.
        _bestNonVisibleAngle = angle;
        _autoAimNonVisibleDirection = v;
        _foundNonVisibleEnemy = true;
    }
    if (!isVisibleToPlayer) return;
    const float reach = _currentLongDashTolerance > 0 ? _longDashDistance : _dashDefaultDistance;
    if (distance <= reach * DashSnapReachFactor && angle < DashSnapHalfCone && _bestDashSnappingAngle > angle) {
        _bestDashSnappingAngle = angle;
        _dashSnappedEnemy = &enemy;
        _dashSnappedEnemyPosition = currentEnemyPosition;
    }
    // Comes after the dash test on purpose of order: a fighter that can't be touched is barred
    // from the smash snap only.
    if (enemy.CantBeTouched() || angle >= SmashSnapHalfCone || _bestSmashSnappingAngle <= angle) return;
    // An enemy already inside the smash circle needs no snapping.
    const bool larger = _services.State->HasLargerSmash();
    // One less than the real radius, so a fighter that barely grazes the smash circle still counts
    // as outside and can be snapped to.
    const float radius = (larger ? _bigSmashColliderRadius : _smashColliderRadius) - 1;
    const Vector2 centre = _position + _lockedSmashDirection * _smashColliderDistance;
    bool inside;
    if (bossCollider) {
        inside = ColliderHelper::CollideCircle(centre, radius, currentEnemyPosition, bossCollider->Radius);
    } else {
        const RectangleCollider box = enemy.HitCollider();
        inside = ColliderHelper::CollideCircle(
            centre, radius,
            RectangleCollider{box.X + currentEnemyPosition.X, box.Y + currentEnemyPosition.Y, box.Width, box.Height});
    }
    // Leaves the smash candidate found earlier untouched.
    if (inside) return;
    _bestSmashSnappingAngle = angle;
    _smashSnappedEnemy = &enemy;
    _smashSnappedEnemyPosition = currentEnemyPosition;
}

// With the player at x = 10 and a fighter at W - 10, the copy at -10 is only 20 away and is
// returned. Squared distances are enough, since they are only compared.
Vector2 Player::GetBestWarpedEnemyPosition(Vector2 position) const {
    if (!IsWarpWorld()) return position;
    Vector2 best = position;
    float bestDistance = Vector2::DistanceSquared(_position, position);
    for (Vector2 offset : NearestCopyOffsets) {
        const float d = Vector2::DistanceSquared(_position, position + offset);
        if (d < bestDistance) {
            bestDistance = d;
            best = position + offset;
        }
    }
    return best;
}

bool Player::CheckAssistLock(Vector2 enemyPos, float outOfRange) const {
    if (Vector2::Distance(_position, enemyPos) > outOfRange) return false;
    // During a wall slide, a target on the side away from the jumping direction can't hold the
    // lock: with direction -1 and the player at x = 100, a fighter at 120 is refused. An equal x
    // passes.
    if (_physicsState == PlayerState::WallSliding &&
        ((_jumpingDirection < 0 && enemyPos.X > _position.X) || (_jumpingDirection > 0 && enemyPos.X < _position.X)))
        return false;
    return true;
}

// Drops the slash lock once its fighter is out of play, dead or out of range; otherwise leaves it
// as it is.
void Player::TryUnlockEnemy() {
    if (!_slashAimAssistLockedEnemy) return;
    // A fighter that has left play is gone with its target view (a boss's view goes with the boss): the lock is
    // only read while the fighter is still among those in play.
    const std::span<IPlayerTarget* const> inPlay = Targets();
    // Compares pointers only. It has to come before the first call through the locked pointer,
    // which may no longer point to a living object.
    const bool stillInPlay = std::find(inPlay.begin(), inPlay.end(), _slashAimAssistLockedEnemy) != inPlay.end();
    if (!stillInPlay || !_slashAimAssistLockedEnemy->IsAlive()) {
        _slashAimAssistLockedEnemy = nullptr;
        _slashAimAssistLockedBoss = nullptr;
        return;
    }
    Vector2 position = _slashAimAssistLockedEnemy->Position();
    float range = _slashAimAssistOutOfRangeDistance;
    if (_slashAimAssistLockedEnemy->IsBoss() && _slashAimAssistLockedBoss) {
        position = _slashAimAssistLockedBoss->TransformedPosition;
        range = _slashAimAssistBossOutOfRangeDistance;
    }
    // One copy that passes is enough to keep the lock, so a fighter just across the room's edge
    // still holds it.
    if (IsWarpWorld()) {
        for (Vector2 offset : LockCopyOffsets)
            if (CheckAssistLock(position + offset, range)) return;
    }
    if (CheckAssistLock(position, range)) return;
    // Both are cleared together, because the weak spot belongs to the locked boss and means
    // nothing without it.
    _slashAimAssistLockedEnemy = nullptr;
    _slashAimAssistLockedBoss = nullptr;
}

}  // namespace qv
