// How a bullet ends: its contact particle and sound, its explosion's pictures and effects, its fragments, the
// enemies it carries, its money, the hit-stop and the shake; then it leaves its ring.
#include <cmath>
#include <numbers>

#include "app/Freezer.h"
#include "app/MathHelper.h"
#include "app/Randomizer.h"
#include "app/ScreenShaker.h"
#include "app/Vector2Extensions.h"
#include "projectiles/BulletManager.h"
#include "projectiles/BulletPool.h"
#include "rooms/ColliderHelper.h"
#include "rooms/Room.h"
#include "state/GameStates.h"
#include "world/WorldSeams.h"

namespace qv {

namespace {

constexpr float Pi = std::numbers::pi_v<float>;
// A flame needs a wall within 0.8 of the blast's range, so this ray length only becomes the limit
// for ranges above 443 (355 / 0.8 = 443.75).
constexpr float FlameRayLength = 355;

float AngleOf(Vector2 v) { return MathHelper::Atan2(v.Y, v.X); }

// Colliders are kept relative to their owner's position. The rectangle is taken by value, so
// shifting it leaves the owner's collider as it was.
RectangleCollider Moved(RectangleCollider r, Vector2 by) {
    r.X += by.X;
    r.Y += by.Y;
    return r;
}

}  // namespace

// Ends bullet `id` and runs everything its end causes, in a fixed order: sound, pictures,
// fragments, carried enemies, money, blast, hit-stop, shake. The result is i - 1 so that a loop
// which then increments i comes to the same position again: i = 4 returns 3, and the next pass
// looks at 4.
int64_t BulletPool::Destroy(int32_t id, int64_t i, BulletContactType contactType, BulletPlayerSeam* player,
                            BulletEnemySeam* hitEnemy, bool cancelled) {
    // Out of the ring first: the effects below may add, move and end other bullets of either ring.
    Bullet& b = *_bullets[size_t(id)];
    // The reference b names the bullet object and not its slot, so it stays good after the
    // removal.
    RemoveAt(id);
    // The slot at End() gets a spare object, so that a bullet added by the effects below is not
    // built in b while b is still being read.
    _bullets[size_t(Slot(End()))] = _manager.TakeSpare();
    b.EndLife();

    const BulletProperties& p = b.Properties;
    // The enemy particle and the contact speed are the defaults. A wall sets the speed to 0, so
    // its particle stays in place, while air and special contacts change the particle but keep the
    // speed.
    int32_t particle = p.EnemyContactParticle;
    float speed = p.ContactParticleSpeed;
    switch (contactType) {
        case BulletContactType::Wall:
            particle = p.WallContactParticle;
            speed = 0;
            _services.Sound->Play(p.WallContactSound);
            break;
        case BulletContactType::Air:
        case BulletContactType::Special:
            particle = p.AirContactParticle;
            if (b.CanPlayAirContact()) _services.Sound->Play(p.AirContactSound);
            break;
        case BulletContactType::Enemy: _services.Sound->Play(p.EnemyContactSound); break;
    }
    // Comes after the switch because the width of the chosen contact particle sets the inner edge
    // of the blast's fill.
    if (p.ExplosionRange > 0) ExplosionPictures(b, particle);
    // A laser of either kind shows no contact particle, and no blood or sparks from the body it
    // hits.
    if (p.LaserType == LaserType::None) ContactParticles(b, contactType, player, hitEnemy, particle, speed);
    // A cancelled bullet makes no fragments, yet its enemies, money and blast below still follow.
    // A special contact stops both the fragments and the enemies.
    if (p.Clustering > 0 && contactType != BulletContactType::Special && !cancelled)
        b.Cluster(_type, contactType == BulletContactType::Wall || contactType == BulletContactType::Enemy);
    if (p.EnemySpawnCount > 0 && contactType != BulletContactType::Special)
        b.SpawnEnemies(contactType == BulletContactType::Wall, _services.World ? _services.World->CurrentRoom() : nullptr);
    if (b.Money > 0) b.DropMoney();
    // A blast without damage is only a picture: it hits nobody, repels no bullets and leaves doors
    // alone.
    if (p.ExplosionRange > 0 && p.Damage > 0) ExplosionEffects(b, player);
    // Either time is enough to ask for the hit-stop, whereas the shake below needs both a force
    // and a duration.
    if (p.FreezeTime != FreezerParam::None || p.SlowTime != FreezerParam::None)
        _services.HitStop->Freeze(p.FreezeTime, p.SlowTime, false);
    if (p.ShakeForce != ScreenShakeForce::None && p.ShakeDuration != ScreenShakeDuration::None)
        _services.Shaker->ShakeScreen(p.ShakeForce, p.ShakeDuration, ScreenShakeType::GameplayScene, Vector2::Zero(),
                                      nullptr);
    _manager.GiveSpare(&b);  // readable by the caller until the next destruction takes it
    return i - 1;
}

// --- Pictures -------------------------------------------------------------------------------------------------

void BulletPool::ExplosionPictures(const Bullet& b, int32_t contactParticle) {
    const BulletProperties& p = b.Properties;
    // With NextFloat between 0 and 1, the light smoke travels 0.8 to 2.8 times the ring's radius,
    // well past the blast, and the other smoke 0.2 to 1.0 times, inside it. A negative particle id
    // skips its layer.
    if (p.ExplosionSmokeLightParticle >= 0) SmokeRing(b, p.ExplosionSmokeLightParticle, 2.0f, 0.8f);
    if (p.ExplosionSmokeParticle >= 0) SmokeRing(b, p.ExplosionSmokeParticle, 0.8f, 0.2f);
    if (p.ExplosionParticle >= 0) BlastFill(b, contactParticle);
    if (p.ExplosionFlames) Flames(b);
}

// Particles that fly out from the centre over their animation, to (R - w / 2) x (scale x NextFloat + offset).
void BulletPool::SmokeRing(const Bullet& b, int32_t particle, float scale, float offset) {
    const float r = float(b.Properties.ExplosionRange);
    const int32_t w = _services.ParticleShapes->FrameWidth(particle);
    const float travel = _services.ParticleShapes->PlannedTTL(particle);
    if (w <= 0 || !(travel > 0)) return;  // a model without frames shows nothing and has no speed
    // As many particles as fit side by side round the circumference: range 100 and width 20 give
    // 628.3 / 20, cut to 31.
    const int n = int(r * 2 * Pi / float(w));
    Randomizer& random = *_services.Random;
    for (int k = 0; k < n; ++k) {
        const float a = random.NextFloat() * 2 * Pi;
        // Dividing the distance by the planned life makes the particle arrive just as it ends.
        // Range 100, width 20, scale 0.8, offset 0.2 and a draw of 0.5 give 90 x 0.6 = 54; a life
        // of 0.5 then needs a speed of 108.
        const float d = (r - float(w) * 0.5f) * (scale * random.NextFloat() + offset);
        const Vector2 inertia = Vector2(MathHelper::Cos(a), MathHelper::Sin(a)) * (d / travel);
        _services.Particles->WeaponPool().Add(ParticleType(particle), b.Position, inertia, b.HasBeenSmashed, 0,
                                              SpriteEffects::None, 0);
    }
}

// Scatters still pictures between a quarter of the contact particle's width and a quarter of a
// picture's width short of the range. Range 90, width 30 and contact width 16 give distances from
// 4 to 82.5.
void BulletPool::BlastFill(const Bullet& b, int32_t contactParticle) {
    const BulletProperties& p = b.Properties;
    const int32_t w = _services.ParticleShapes->FrameWidth(p.ExplosionParticle);
    const int32_t w0 = contactParticle >= 0 ? _services.ParticleShapes->FrameWidth(contactParticle) : 0;
    const float inner = float(w0) * 0.25f;
    const float span = float(p.ExplosionRange) - float(w) * 0.25f - inner;
    if (w <= 0 || !(span > 0)) return;
    // The square is taken in 64 bits because a range above 46340 would overflow 32. Pi cancels in
    // the count, which is the blast's area over that of a disc with radius w / 3: range 90 and
    // width 30 give 8100 / 100 = 81.
    const int64_t area = int64_t(p.ExplosionRange) * p.ExplosionRange;
    const double third = double(w) / 3.0;
    const int n = int(double(area) * std::numbers::pi / (third * third * std::numbers::pi));
    Randomizer& random = *_services.Random;
    for (int k = 0; k < n; ++k) {
        const float a = random.NextFloat() * 2 * Pi;
        // The draw is even along the radius and not over the area, so the pictures crowd towards
        // the centre.
        const float distance = inner + random.NextFloat() * span;
        _services.Particles->WeaponPool().Add(ParticleType(p.ExplosionParticle),
                                              b.Position + Vector2Extensions::Rotate(Vector2(distance, 0), a), 0,
                                              SpriteEffects::None, b.HasBeenSmashed, 0, 0);
    }
}

// Flames only where a wall lies close: a ray that meets nothing reports no distance, and no flame goes there.
void BulletPool::Flames(const Bullet& b) {
    Room* room = _services.World ? _services.World->CurrentRoom() : nullptr;
    if (!room) return;
    const float r = float(b.Properties.ExplosionRange);
    const int32_t w = _services.ParticleShapes->FrameWidth(FlameExplosionParticle);
    if (w <= 0) return;
    // A third of a full ring of flames is tried: range 100 and width 20 give 31 / 3 = 10 rays, and
    // those that find no near wall are not replaced.
    const int n = int(r * 2 * Pi / float(w)) / 3;
    Randomizer& random = *_services.Random;
    for (int k = 0; k < n; ++k) {
        const Vector2 u = Vector2Extensions::Rotate(Vector2(1, 0), random.NextFloat() * 2 * Pi);
        const RaycastResult hit =
            ColliderHelper::RaycastObstacle(b.Position, b.Position + u * FlameRayLength, room->Collisions(), true, false);
        if (hit.Distance < 0 || hit.Distance > r * 0.8f) continue;
        // The flame is set up to half its width beyond the point of contact, so that it overlaps
        // the wall.
        const Vector2 at = b.Position + u * (hit.Distance + float(w) * 0.5f * random.NextFloat());
        const float lifetime = 1.0f + 2.0f * random.NextFloat();
        _services.Particles->WeaponPool().Add(ParticleType(FlameExplosionParticle), at, 0, SpriteEffects::None,
                                              b.HasBeenSmashed, lifetime, 0);
    }
}

void BulletPool::ContactParticles(const Bullet& b, BulletContactType contactType, BulletPlayerSeam* player,
                                  BulletEnemySeam* hitEnemy, int32_t particle, float speed) {
    ParticlePoolSeam& weapon = _services.Particles->WeaponPool();
    const float rotation = AngleOf(b.Direction);
    // The body's own particle comes on top of the bullet's. Without a hit enemy it is the player
    // who was struck, and that shows blood, as does any enemy that is not a construct.
    if (contactType == BulletContactType::Enemy && (hitEnemy || player)) {
        const int32_t body = hitEnemy && hitEnemy->Family() == EnemyFamily::Construct ? EnemySparkContactParticle
                                                                                       : EnemyBloodContactParticle;
        weapon.Add(ParticleType(body), b.Position, rotation, SpriteEffects::None, false, 0, 0);
    }
    if (particle < 0) return;
    // With a speed the particle drifts along the bullet's direction; without one it stands still,
    // turned to that direction, and is given the explosion range.
    if (speed > 0)
        weapon.Add(ParticleType(particle), b.Position, b.Direction * speed, b.HasBeenSmashed, 0, SpriteEffects::None, 0);
    else
        weapon.Add(ParticleType(particle), b.Position, rotation, SpriteEffects::None, b.HasBeenSmashed, 0,
                   b.Properties.ExplosionRange);
}

// --- The blast's effects ------------------------------------------------------------------------------------

void BulletPool::ExplosionEffects(Bullet& b, BulletPlayerSeam* player) {
    const BulletProperties& p = b.Properties;
    const Vector2 at = b.Position;
    const float r = float(p.ExplosionRange);
    // The pool tells the sides apart: a blast from the player's pool reaches enemies only, one
    // from the other pool only the player.
    if (_type == BulletPoolType::Player) {
        BulletEnemyPoolSeam& enemies = *_services.Enemies;
        for (int32_t k = 0; k < enemies.Count(); ++k) {
            BulletEnemySeam* enemy = enemies.Enemy(k);
            if (!enemy || !enemy->IsAlive() || !enemy->IsVulnerable()) continue;
            bool touched = false;
            // The bullet's own direction stands when the blast lies exactly on the target's
            // centre, since a zero vector cannot be normalized.
            Vector2 direction = b.Direction;
            if (!enemy->IsBoss()) {
                const RectangleCollider rect = Moved(enemy->HitCollider(), enemy->Position());
                if ((touched = ColliderHelper::CollideCircle(at, r, rect)) && rect.Center() != at)
                    direction = Vector2::Normalize(rect.Center() - at);
            } else {
                // A boss is touched only through an active weak spot. The first one in reach gives
                // the direction and ends the search, so one blast hits a boss once however many
                // spots it covers.
                for (const BulletBossCollider& c : enemy->BossColliders()) {
                    if (!c.IsActive || c.Type != BossColliderType::WeakSpot ||
                        !ColliderHelper::CollideCircle(at, r, c.TransformedPosition, c.Radius))
                        continue;
                    touched = true;
                    if (c.TransformedPosition != at) direction = Vector2::Normalize(c.TransformedPosition - at);
                    break;
                }
            }
            if (!touched || Resists(b, *enemy)) continue;
            HitEnemy(b, *enemy, direction, true);
        }
    } else if (player && ColliderHelper::CollideCircle(at, r, Moved(player->Collider(), player->Position()))) {
        player->Hit(b.GetHitSource());
    }
    // Doors, room and repelled bullets are served for both pools, after the bodies have been hit.
    if (p.ExplosionBulletRepel) OtherPool().CheckExplosionRepell(b);
    if (Room* room = _services.World ? _services.World->CurrentRoom() : nullptr) {
        room->CheckDoorCollision(at, r, PlayerAttackType::Blast, p.Damage);
        ColliderHelper::CollideCircle(at, Vector2::Zero(), r, *room, b.Direction, CollisionAttackType::Bullet, p.Damage,
                                      0);
    }
}

}  // namespace qv
