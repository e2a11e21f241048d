/*
 * Runs one ring of bullets: adds them, steps them, tests them against the player, enemies, smashes
 * and blasts, moves them to the opposing ring and draws them. A walk counts i from _startBullet to
 * End() and finds the object through Slot(i). Removing an entry puts the last one in its place, so
 * SwapPool and Destroy return an index that the walk must store in i before going on. Each slot
 * keeps an object, active or not, so moves trade pointers. A bullet is pinned while its own step
 * runs, so that a full ring cannot reuse it.
 */
#include "projectiles/BulletPool.h"

#include <numbers>
#include <utility>

#include "app/MathHelper.h"
#include "app/Randomizer.h"
#include "app/Vector2Extensions.h"
#include "gfx/TextureManager.h"
#include "platform/Graphics.h"
#include "projectiles/BulletManager.h"
#include "rooms/ColliderHelper.h"
#include "rooms/Room.h"
#include "state/GameStates.h"
#include "tuning/GameSettings.h"
#include "world/WorldSeams.h"

namespace qv {

namespace {

// A bullet whose fragments split again within the same step (content with a tiny split time) would keep a
// walk going for ever: a pass visits at most this many entries, the rest move on at the next step.
constexpr int32_t MaxVisitsPerWalk = 4 * BulletPool::_maxBullets;

float AngleOf(Vector2 v) { return MathHelper::Atan2(v.Y, v.X); }
// Normalizing a zero vector would divide by its length of zero, so the caller names what to use
// instead.
Vector2 NormalizedOr(Vector2 v, Vector2 fallback) { return v == Vector2::Zero() ? fallback : Vector2::Normalize(v); }

RectangleCollider Moved(RectangleCollider r, Vector2 by) {
    r.X += by.X;
    r.Y += by.Y;
    return r;
}

}  // namespace

BulletPool::BulletPool(BulletPoolType type, BulletManager& manager, const BulletServices& services,
                       std::array<Bullet*, _maxBullets> objects)
    : _bullets(objects), _type(type), _manager(manager), _services(services) {}

BulletPool& BulletPool::OtherPool() const {
    return _type == BulletPoolType::Enemy ? _manager.PlayerPool() : _manager.EnemiesPool();
}

// --- The ring ------------------------------------------------------------------------------------------------

Bullet* BulletPool::TakeNextSlot(Bullet* incoming) {
    // In a full ring Slot(End()) is the oldest entry's slot: with 350 bullets from index 3, End()
    // is 353 and falls on slot 3 again. That entry must give way, so if it is pinned the add fails
    // before anything has changed.
    const bool full = _activeBullets == _maxBullets;
    if (full && _bullets[Slot(_startBullet)]->IsPinned()) return nullptr;
    const int32_t slot = Slot(End());
    Bullet* previous = _bullets[slot];
    if (full) previous->EndLife();  // the oldest entry vanishes, without any end effect
    _bullets[slot] = incoming;
    // Past 350 the count goes back and the start moves on by one, so the new entry is the youngest
    // and the one after the overwritten entry the oldest.
    if (++_activeBullets > _maxBullets) {
        _activeBullets = _maxBullets;
        ++_startBullet;
    }
    return previous;
}

// id is an array slot, not a walk index. The removed object ends up just past the last active
// entry, where a later add can reuse it; the youngest entry moves into the gap, so the ring does
// not stay in order of age.
void BulletPool::RemoveAt(int32_t id) {
    const int32_t last = Slot(End() - 1);
    std::swap(_bullets[size_t(id)], _bullets[size_t(last)]);
    --_activeBullets;
}

Bullet* BulletPool::Add(const BulletModel& model, Vector2 position, Vector2 direction, BulletEmitterSeam* emitter,
                        bool smashed, uint32_t fireID, int32_t money, BulletAutoSmashType autoSmash,
                        bool tranquilized) {
    const BulletProperties& p = model.Properties;
    // This comes before the tests below, so the flash shows even if the spawn check or a full ring
    // then keeps the bullet out.
    if (p.LaserType != LaserType::Sustainable && p.MuzzleFlash >= 0)
        _services.Particles->WeaponPool().Add(ParticleType(p.MuzzleFlash), position, AngleOf(direction),
                                              SpriteEffects::None, smashed, 0, 0);
    // Each bullet in flight with the same size and id takes one from the emitter's count. With a
    // spawn count of 1 and three enemies in the emitter, two such bullets leave 3 - 2 = 1 and
    // another is added; with three in flight 0 < 1 holds and none is. Without an emitter the test
    // is skipped.
    if (p.EnemySpawnCount > 0 && emitter &&
        emitter->CountSpawn(p.EnemySpawnSize, p.EnemySpawnId) - CountSpawn(p.EnemySpawnSize, p.EnemySpawnId) <
            p.EnemySpawnCount)
        return nullptr;
    const int32_t slot = Slot(End());
    Bullet* bullet = _bullets[slot];
    if (!TakeNextSlot(bullet)) return nullptr;  // full, and the oldest is the bullet whose step is running
    bullet->Init(position, direction, model, emitter, smashed, money, autoSmash, tranquilized, fireID);
    if (_type == BulletPoolType::Player && _services.States->HasBouncing()) bullet->MakeBouncy();
    // A bullet with a negative TTL ends where it starts. It is added and initialised first because
    // Destroy works on an entry of the ring, here the youngest at End() - 1.
    if (model.TTL < 0) {
        Destroy(slot, End() - 1, BulletContactType::Air, _services.World ? _services.World->Player() : nullptr,
                nullptr, false);
        return nullptr;
    }
    // Only a laser is handed back, so null does not tell whether a plain bullet was added.
    return p.LaserType != LaserType::None ? bullet : nullptr;
}

// Returns the object that stood in the taken slot, for the sender to put into its own ring, or
// null when this ring is full and its oldest entry is pinned.
Bullet* BulletPool::AddForSwap(Bullet* bullet) { return TakeNextSlot(bullet); }

// Trades objects so that both rings keep 350: the bullet goes over, the object it displaced takes
// its slot, and RemoveAt then moves that object behind the active entries. The result is i - 1, so
// that the loop's ++i comes back to i, where the former last entry now stands unvisited.
int64_t BulletPool::SwapPool(int32_t id, int64_t i) {
    Bullet* moving = _bullets[size_t(id)];
    Bullet* exchanged = OtherPool().AddForSwap(moving);
    if (exchanged) {
        _bullets[size_t(id)] = exchanged;
    } else {
        moving->EndLife();  // the other ring is full and holds on to its oldest: the bullet is lost, as in a full ring
    }
    RemoveAt(id);
    return i - 1;
}

void BulletPool::Clean() {
    for (int32_t k = 0; k < _activeBullets; ++k) At(k).EndLife();
    _activeBullets = 0;
}

// --- Walks ---------------------------------------------------------------------------------------------------

int32_t BulletPool::CountSpawn(EnemySize size, int32_t id) const {
    int32_t n = 0;
    for (int32_t k = 0; k < _activeBullets; ++k) {
        const BulletProperties& p = At(k).Properties;
        if (p.EnemySpawnSize == size && p.EnemySpawnId == id) ++n;
    }
    return n;
}

bool BulletPool::HasMoneyOrEnemy() const {
    for (int32_t k = 0; k < _activeBullets; ++k)
        if (At(k).Money > 0 || At(k).WillSpawn()) return true;
    return false;
}

void BulletPool::Update(float gameTime, Room* room, BulletPlayerSeam* player) {
    if (_services.States->HasStillTime() && _type == BulletPoolType::Enemy && player && player->IsStill())
        gameTime *= GameSettings::StillTimeModifier;
    int32_t visits = 0;
    // End() is read afresh each time, so bullets added to this ring during the walk are stepped in
    // it too, until the visit bound stops it.
    for (int64_t i = _startBullet; i < End() && visits < MaxVisitsPerWalk; ++i, ++visits) {
        const int32_t slot = Slot(i);
        Bullet& b = *_bullets[slot];
        // The step may add bullets to this ring, and in a full ring an add ends the oldest entry,
        // which can be b itself. The pin makes TakeNextSlot refuse instead.
        b.Pin();
        const bool finished = b.Update(gameTime, room, player, _type);
        b.Unpin();
        if (finished) {
            if (_type == BulletPoolType::Player && room)
                room->CheckDoorCollision(b.Position, b.CollisionRadius(), PlayerAttackType::Blast,
                                         b.Properties.Damage);
            i = Destroy(slot, i, b.OutOfTTL() ? BulletContactType::Air : BulletContactType::Wall, player, nullptr,
                        false);
        } else if (b.Properties.LaserType != LaserType::None && room) {
            // A beam that goes on tests the doors with its far end at each step, in either ring; a
            // player's plain bullet does so only when it ends.
            room->CheckDoorCollision(b.LaserEnd(), b.CollisionRadius(), PlayerAttackType::Blast, b.Properties.Damage);
        }
    }
}

// Sends back or destroys the bullets inside the smash circle. Sending back needs the lethal club
// without the absorbing smash and a bullet marked exactly Smashable; the others that are not None
// are destroyed. Smash outranks Cancel in the result, whatever the order of the bullets.
BulletSmashResult BulletPool::CheckSmash(Vector2 position, Vector2 direction, float radius,
                                         Vector2 snappedTargetPosition, bool isSmashDash) {
    GameStates& states = *_services.States;
    BulletSmashResult result = BulletSmashResult::None;
    for (int64_t i = _startBullet; i < End(); ++i) {
        const int32_t slot = Slot(i);
        Bullet& b = *_bullets[slot];
        const BulletSmashType smashable = b.Properties.IsSmashable;
        if (smashable == BulletSmashType::None ||
            !ColliderHelper::CollideCircle(position, radius, b.Position, b.CollisionRadius()))
            continue;
        if (states.HasLethalClub() && !states.HasAbsorbingSmash() && smashable == BulletSmashType::Smashable) {
            // A snapped target comes first, unless this is a dash without the rising strike: each
            // bullet then flies from its own place towards it. Otherwise a dash turns its
            // direction to one side, and a plain smash keeps it.
            Vector2 d = direction;
            if ((!isSmashDash || states.HasRisingStrike()) && snappedTargetPosition != Vector2::Zero()) {
                d = NormalizedOr(snappedTargetPosition - b.Position, Vector2::Zero());
            } else if (isSmashDash && direction != Vector2::Zero()) {
                const Vector2 t = b.Position - position;
                // The sign of this cross product tells on which side of the dash line the bullet
                // lies. For a dash along (1, 0) and a bullet at offset (0, 5), s = 5 * 1 - 0 * 0 =
                // 5 and the turn is +pi/4; at (0, -5), or exactly on the line, it is -pi/4.
                const float s = t.Y * direction.X - t.X * direction.Y;
                d = Vector2Extensions::Rotate(direction, (s > 0 ? 1 : -1) * std::numbers::pi_v<float> / 4);
            }
            b.Smash(d);
            i = SwapPool(slot, i);
            result = BulletSmashResult::Smash;
            states.AddFury(GameSettings::LethalClubFuryPerHit);
            continue;
        }
        if (b.Properties.AirContactParticle >= 0)
            _services.Particles->CommonPool().Add(ParticleType(b.Properties.AirContactParticle), b.Position, 0,
                                                  SpriteEffects::None, b.HasBeenSmashed, 0, 0);
        i = Destroy(slot, i, BulletContactType::Air, nullptr, nullptr, true);
        if (result == BulletSmashResult::None) result = BulletSmashResult::Cancel;
        if (states.HasAbsorbingSmash())
            states.AddFury(GameSettings::AbsorbingSmashFuryPerHit *
                           (states.HasHeavyHitter() ? GameSettings::HeavyHitterDamageModifier : 1.0f));
    }
    return result;
}

// Turns the bullets of this ring that lie within the blast's range away from its centre and gives
// them to the other ring. One exactly at the centre has no such direction and takes the source
// bullet's.
void BulletPool::CheckExplosionRepell(const Bullet& sourceBullet) {
    const float range = float(sourceBullet.Properties.ExplosionRange);
    for (int64_t i = _startBullet; i < End(); ++i) {
        const int32_t slot = Slot(i);
        Bullet& b = *_bullets[slot];
        if (b.Properties.IsSmashable == BulletSmashType::None ||
            !ColliderHelper::CollideCircle(sourceBullet.Position, range, b.Position, b.CollisionRadius()))
            continue;
        b.Smash(NormalizedOr(b.Position - sourceBullet.Position, sourceBullet.Direction));
        // A player's shot turned by an enemy's blast hurts the player as the blast's owner's: the player's own gun
        // names no one, and a hit from no one passes the assist, the shield and the second wind.
        if (_type == BulletPoolType::Player && sourceBullet.Emitter()) b.SetEmitter(sourceBullet.Emitter());
        i = SwapPool(slot, i);
    }
}

// --- Hit tests -----------------------------------------------------------------------------------------------

namespace {
struct Projection {
    bool OnNow = false, OnPrev = false;
    Vector2 Proj, ProjPrev;
};
// Projects the target's present place on the present beam and its previous place on the previous
// beam. The moving tests run between the two points, so a beam that sweeps over a target within
// one step can still touch it.
Projection ProjectOnLaser(const Bullet& b, Vector2 now, Vector2 previous) {
    Projection r;
    r.OnNow = ColliderHelper::ProjectionOnLine(b.Position, b.LaserEnd(), now, r.Proj);
    r.OnPrev = ColliderHelper::ProjectionOnLine(
        b.PreviousPosition, b.PreviousPosition + b.PreviousDirection * b.LaserLenght, previous, r.ProjPrev);
    return r;
}
}  // namespace

bool BulletPool::CheckHit(BulletPlayerSeam& player) {
    bool result = false;
    for (int64_t i = _startBullet; i < End(); ++i) {
        const int32_t slot = Slot(i);
        Bullet& b = *_bullets[slot];
        if (b.Properties.Damage <= 0) continue;
        const RectangleCollider rect = Moved(player.Collider(), player.Position());
        const float radius = b.CollisionRadius();
        const HitSource source = b.GetHitSource();
        const bool direct = b.Properties.ExplosionRange == 0;  // an exploding bullet hurts through its blast
        if (b.Properties.LaserType == LaserType::None) {
            // A fast bullet can pass the player between two steps: going from x = 0 to 40 with
            // radius 4, it overlaps a target of radius 8 at x = 20 at neither end. The moving test
            // covers that path and gives the contact point; a plain overlap keeps the bullet's own
            // position.
            Vector2 contact = b.Position;
            if (!ColliderHelper::CollideCircle(b.Position, radius, rect) &&
                !ColliderHelper::CollideMovingObjects(player.Position(), player.PreviousPosition(),
                                                      rect.ClosestRadius(), b.Position, b.PreviousPosition, radius,
                                                      contact))
                continue;
            // Set before Destroy, so that the bullet ends at the point of contact and not where
            // its step took it.
            b.Position = contact;
            i = Destroy(slot, i, BulletContactType::Enemy, &player, nullptr, false);
            if (direct) player.Hit(source);
            result = true;
            continue;
        }
        if (!b.DoesLaserDamage()) continue;
        Projection pr = ProjectOnLaser(b, player.Position(), player.PreviousPosition());
        Vector2 contact = pr.Proj;
        const bool touched =
            (pr.OnNow && ColliderHelper::CollideCircle(pr.Proj, radius, rect)) ||
            (pr.OnPrev && ColliderHelper::CollideMovingObjects(player.Position(), player.PreviousPosition(),
                                                               rect.ClosestRadius(), pr.Proj, pr.ProjPrev, radius,
                                                               contact));
        if (!touched) continue;
        // A hit does not take the beam out of the ring, so i stays as it is and a later call can
        // find the beam again.
        if (direct) player.Hit(source);
        result = true;
        LaserHitParticles(b, contact, nullptr);
    }
    return result;
}

void BulletPool::LaserHitParticles(const Bullet& b, Vector2 contact, const BulletEnemySeam* enemy) {
    ParticlePoolSeam& weapon = _services.Particles->WeaponPool();
    const float rotation = AngleOf(b.Direction);
    const int32_t body =
        enemy && enemy->Family() == EnemyFamily::Construct ? EnemySparkContactParticle : EnemyBloodContactParticle;
    weapon.Add(ParticleType(body), contact, rotation, SpriteEffects::None, false, 0, 0);
    if (b.Properties.EnemyContactParticle >= 0)
        weapon.Add(ParticleType(b.Properties.EnemyContactParticle), contact, rotation, SpriteEffects::None,
                   b.HasBeenSmashed, 0, 0);
}

bool BulletPool::Resists(const Bullet& b, const BulletEnemySeam& enemy) {
    float r = enemy.BulletResistance();
    if (_services.States->HasPiercing()) r *= _services.States->PiercingModifier();
    // A smashed bullet is never resisted, and r > 0 keeps a resistance of zero from meeting a draw
    // of 0. A resistance of 0.4 with a piercing modifier of 0.5 gives r = 0.2, so draws up to 0.2
    // resist.
    return !b.HasBeenSmashed && r > 0 && _services.Random->NextFloat() <= r;
}

void BulletPool::HitEnemy(const Bullet& b, BulletEnemySeam& enemy, Vector2 direction, bool isExplosion) {
    GameStates& states = *_services.States;
    const bool stun = states.HasStunning() && states.StunningModifier() >= _services.Random->NextFloat();
    const BulletProperties& p = b.Properties;
    // The drone damage modifier is read at the hit, not at the fire, so a change during the flight
    // counts. A smashed bullet stuns whatever its CanStun says.
    enemy.HitByBullet(p.Damage * states.DroneDamageModifier(), p.ContactRecoil, p.ContactRecoilTime, direction,
                      isExplosion, (b.HasBeenSmashed ? true : p.CanStun) || stun, p.StunForce, b.FireID);
}

// A plain bullet that touched the enemy at `contact`: bounced off, or destroyed with the hit.
void BulletPool::PlainHit(Bullet& b, int32_t slot, int64_t& i, BulletEnemySeam& enemy, Vector2 contact) {
    b.Position = contact;
    // A resisted bullet stays in the ring, so i is not touched; it is pinned while Resist runs, as
    // in Update.
    if (Resists(b, enemy)) {
        b.Pin();
        b.Resist(&enemy, _type, contact);
        b.Unpin();
        return;
    }
    const bool direct = b.Properties.ExplosionRange == 0;
    // i is CheckHit's own loop index, passed down by reference; storing Destroy's answer here
    // keeps that walk in step with the changed ring.
    i = Destroy(slot, i, BulletContactType::Enemy, nullptr, &enemy, false);
    // Destroy leaves the object readable until the next destruction.
    if (direct) HitEnemy(b, enemy, b.Direction, false);
}

bool BulletPool::CheckHitRectangle(Bullet& b, int32_t slot, int64_t& i, BulletEnemySeam& enemy, bool& result) {
    const RectangleCollider rect = Moved(enemy.HitCollider(), enemy.Position());
    const float radius = b.CollisionRadius();
    if (b.Properties.LaserType == LaserType::None) {
        Vector2 contact = b.Position;
        if (!ColliderHelper::CollideCircle(b.Position, radius, rect) &&
            !ColliderHelper::CollideMovingObjects(enemy.Position(), enemy.PreviousPosition(), rect.ClosestRadius(),
                                                  b.Position, b.PreviousPosition, radius, contact))
            return false;
        result = true;
        PlainHit(b, slot, i, enemy, contact);
        return true;
    }
    if (!b.DoesLaserDamage()) return false;
    Projection pr = ProjectOnLaser(b, enemy.Position(), enemy.PreviousPosition());
    Vector2 contact = pr.Proj;
    const bool touched =
        (pr.OnNow && ColliderHelper::CollideCircle(pr.Proj, radius, rect)) ||
        (pr.OnNow && pr.OnPrev &&
         ColliderHelper::CollideMovingObjects(enemy.Position(), enemy.PreviousPosition(), rect.ClosestRadius(),
                                              pr.Proj, pr.ProjPrev, radius, contact));
    if (!touched) return false;
    const BulletProperties& p = b.Properties;
    // The answer of HitByLaser decides only about the particles; result is set either way.
    if (enemy.HitByLaser(p.Damage * _services.States->DroneDamageModifier(), p.ContactRecoil, p.ContactRecoilTime,
                         b.Direction))
        LaserHitParticles(b, contact, &enemy);
    result = true;
    return true;
}

bool BulletPool::CheckHitBoss(Bullet& b, int32_t slot, int64_t& i, BulletEnemySeam& enemy, bool& result) {
    const float radius = b.CollisionRadius();
    for (const BulletBossCollider& c : enemy.BossColliders()) {
        if (!c.IsActive || c.Type != BossColliderType::WeakSpot) continue;
        if (b.Properties.LaserType == LaserType::None) {
            Vector2 contact = b.Position;
            if (!ColliderHelper::CollideCircle(b.Position, radius, c.TransformedPosition, c.Radius) &&
                !ColliderHelper::CollideMovingObjects(c.TransformedPosition, c.PreviousTransformedPosition, c.Radius,
                                                      b.Position, b.PreviousPosition, radius, contact))
                continue;
            result = true;
            PlainHit(b, slot, i, enemy, contact);
            return true;  // the first weak spot touched decides
        }
        if (!b.DoesLaserDamage()) return false;
        Projection pr = ProjectOnLaser(b, c.TransformedPosition, c.PreviousTransformedPosition);
        Vector2 contact = pr.Proj;
        const bool touched =
            (pr.OnNow && ColliderHelper::CollideCircle(pr.Proj, radius, c.TransformedPosition, c.Radius)) ||
            (pr.OnNow && pr.OnPrev &&
             ColliderHelper::CollideMovingObjects(c.TransformedPosition, c.PreviousTransformedPosition, c.Radius,
                                                  pr.Proj, pr.ProjPrev, radius, contact));
        if (!touched) continue;
        const BulletProperties& p = b.Properties;
        if (enemy.HitByLaser(p.Damage * _services.States->DroneDamageModifier(), p.ContactRecoil,
                             p.ContactRecoilTime, b.Direction))
            LaserHitParticles(b, contact, &enemy);
        // No return here: the beam goes on to the other weak spots, so one beam across two of them
        // calls HitByLaser twice.
        result = true;
    }
    return result;
}

bool BulletPool::CheckHit(BulletEnemySeam& enemy) {
    bool result = false;
    for (int64_t i = _startBullet; i < End(); ++i) {
        // Tested again before each bullet, since a hit earlier in the same walk can kill the
        // enemy.
        if (!enemy.IsVulnerable() || !enemy.IsAlive()) return false;
        const int32_t slot = Slot(i);
        Bullet& b = *_bullets[slot];
        if (b.Properties.Damage <= 0 || enemy.HasBeenSmashedWhileExploding() || b.HasResisted(&enemy)) continue;
        if (enemy.IsBoss()) CheckHitBoss(b, slot, i, enemy, result);
        else CheckHitRectangle(b, slot, i, enemy, result);
    }
    return result;
}

// --- Bulk removals and drawing ----------------------------------------------------------------------------

void BulletPool::CleanRoom() {
    for (int64_t i = _startBullet; i < End(); ++i) {
        const int32_t slot = Slot(i);
        Bullet& b = *_bullets[slot];
        if (!b.Properties.CleanedAfterRoom) continue;
        // Cleared before Destroy, so that the bullet goes without a blast.
        b.Properties.ExplosionRange = 0;
        i = Destroy(slot, i, BulletContactType::Air, nullptr, nullptr, true);
    }
}

int32_t BulletPool::DestroyAll(bool cleanSpawnBullets) {
    int32_t destroyed = 0;
    for (int64_t i = _startBullet; i < End(); ++i) {
        const int32_t slot = Slot(i);
        Bullet& b = *_bullets[slot];
        // Bullets that will spawn an enemy stay, and stay uncounted, unless the caller asks for
        // them too.
        if (!cleanSpawnBullets && b.WillSpawn()) continue;
        b.Properties.ExplosionRange = 0;
        i = Destroy(slot, i, BulletContactType::Special, nullptr, nullptr, false);
        ++destroyed;
    }
    return destroyed;
}

void BulletPool::Draw(SpriteBatch& spriteBatch, Vector2 scenePosition) const {
    for (int32_t k = 0; k < _activeBullets; ++k) {
        const Bullet& b = At(k);
        const BulletProperties& p = b.Properties;
        const Texture2D* texture = TextureManager::Instance().Find(p.TextureId, TextureType::Common);  // any id
        if (!texture) continue;
        const Vector2 at(float(int(b.Position.X + scenePosition.X)), float(int(b.Position.Y + scenePosition.Y)));
        Vector2 scale(p.Scale, p.Scale);
        // A beam's texture is stretched along X to its length. An instant laser thins with the
        // time it has left: 0.2 of 0.5 draws it at 0.4 of its scale. The test for a StartingTTL of
        // 0 keeps the division below from dividing by zero.
        if (p.LaserType != LaserType::None && b.StartingTTL != 0) {
            scale.X = b.LaserLenght;
            scale.Y *= p.LaserType == LaserType::Instant ? b.CurrentTTL / b.StartingTTL
                                                          : b.LaserAppearTime / b.StartingTTL;
        }
        Rectangle source = p.SourceRectangle;
        // The frames lie side by side: a width of 16 and frame 2 move the source 32 pixels to the
        // right.
        if (b.CurrentFrame > 0) source.X += source.Width * b.CurrentFrame;
        const bool tinted = b.HasBeenSmashed && b.Money <= 0 && !b.WillSpawn();
        spriteBatch.Draw(*texture, at, source, tinted ? _smashedColor : Color::White(), p.Rotation, p.RotationCenter,
                         scale, SpriteEffects::None, 0);
    }
}

}  // namespace qv
