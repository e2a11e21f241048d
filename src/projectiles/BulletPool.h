// One of the two rings of live bullets: the player's (and enemy bullets smashed back) or the enemies' (and
// player bullets repelled by an enemy explosion). 350 slots over objects the bullet manager built once.
//
// The ring: the k-th live entry sits in slot (start + k) mod 350. Adding takes slot (start + count) mod 350; a
// full ring replaces its oldest entry without any end effect. A walk runs a position i from start while
// i < start + count, re-reading count on every pass; removing the entry of slot s while the walk stands at i
// moves the last live entry into s and returns i - 1, so the walk tests the moved entry next. Start is kept as
// an ever-growing position (the slot is its remainder), so a walk never loses its place when the oldest entry
// is replaced under it.
//
// Re-entrancy: ending a bullet can add bullets (fragments, laser segments), move bullets between the rings
// (repel) and end other bullets (a fragment that ends where it is born). So a bullet being destroyed leaves its
// ring before any effect runs, trading places with one of the manager's spare objects, and stays readable by
// the caller until the next destruction; a bullet whose step or hit test runs is pinned, and a full ring then
// refuses a newcomer rather than overwrite it.
#pragma once

#include <array>
#include <cstdint>

#include "platform/MathTypes.h"
#include "projectiles/Bullet.h"

namespace qv {

class BulletManager;
class Room;
class SpriteBatch;

enum class BulletSmashResult : int32_t { None = 0, Cancel = 1, Smash = 2 };
enum class BulletContactType : int32_t { Wall = 0, Enemy = 1, Air = 2, Special = 3 };

class BulletPool {
public:
    static constexpr int32_t _maxBullets = 350;
    static constexpr Color _smashedColor{252, 249, 96, 255};
    static constexpr int32_t EnemyBloodContactParticle = 107, EnemySparkContactParticle = 121;
    static constexpr int32_t FlameExplosionParticle = 101;

    BulletPool(BulletPoolType type, BulletManager& manager, const BulletServices& services,
               std::array<Bullet*, _maxBullets> objects);
    BulletPool(const BulletPool&) = delete;
    BulletPool& operator=(const BulletPool&) = delete;

    BulletPoolType Type() const { return _type; }
    bool HasBullets() const { return _activeBullets > 0; }
    int32_t Count() const { return _activeBullets; }
    int32_t StartIndex() const { return int32_t(_startBullet % _maxBullets); }
    Bullet& At(int32_t k) const { return *_bullets[Slot(_startBullet + k)]; }  // the k-th live entry

    void Clean();  // count 0, no end effect; links to the bullets that were live read as empty
    void CleanRoom();
    // The new bullet when it is a laser (its emitter steers it), else null; null too when nothing was fired.
    Bullet* Add(const BulletModel& model, Vector2 position, Vector2 direction, BulletEmitterSeam* emitter,
                bool smashed, uint32_t fireID, int32_t money, BulletAutoSmashType autoSmash, bool tranquilized);
    // Puts the object into this ring's next slot and hands back the object that slot held; null (nothing done)
    // when the ring is full and its oldest bullet is pinned.
    Bullet* AddForSwap(Bullet* bullet);
    int64_t SwapPool(int32_t id, int64_t i);
    int32_t CountSpawn(EnemySize size, int32_t id) const;
    bool HasMoneyOrEnemy() const;

    void Update(float gameTime, Room* room, BulletPlayerSeam* player);
    BulletSmashResult CheckSmash(Vector2 position, Vector2 direction, float radius, Vector2 snappedTargetPosition,
                                 bool isSmashDash);
    void CheckExplosionRepell(const Bullet& sourceBullet);
    bool CheckHit(BulletPlayerSeam& player);
    bool CheckHit(BulletEnemySeam& enemy);
    int32_t DestroyAll(bool cleanSpawnBullets);
    void Draw(SpriteBatch& spriteBatch, Vector2 scenePosition) const;

    // Ends the bullet of slot id with all its effects; the caller's walk stands at i. Returns i - 1.
    int64_t Destroy(int32_t id, int64_t i, BulletContactType contactType, BulletPlayerSeam* player,
                    BulletEnemySeam* hitEnemy, bool cancelled);

private:
    static int32_t Slot(int64_t position) { return int32_t(position % _maxBullets); }
    int64_t End() const { return _startBullet + _activeBullets; }
    Bullet* TakeNextSlot(Bullet* incoming);  // the ring insert; null when refused
    void RemoveAt(int32_t id);                // the last live entry moves into id; count - 1
    BulletPool& OtherPool() const;

    // Destruction, split at its steps (BulletDestroy.cpp).
    void ExplosionPictures(const Bullet& b, int32_t contactParticle);
    void SmokeRing(const Bullet& b, int32_t particle, float spanLow, float spanHigh);
    void BlastFill(const Bullet& b, int32_t contactParticle);
    void Flames(const Bullet& b);
    void ContactParticles(const Bullet& b, BulletContactType contactType, BulletPlayerSeam* player,
                          BulletEnemySeam* hitEnemy, int32_t particle, float speed);
    void ExplosionEffects(Bullet& b, BulletPlayerSeam* player);
    bool Resists(const Bullet& b, const BulletEnemySeam& enemy);
    void HitEnemy(const Bullet& b, BulletEnemySeam& enemy, Vector2 direction, bool isExplosion);
    bool CheckHitRectangle(Bullet& b, int32_t slot, int64_t& i, BulletEnemySeam& enemy, bool& result);
    bool CheckHitBoss(Bullet& b, int32_t slot, int64_t& i, BulletEnemySeam& enemy, bool& result);
    void PlainHit(Bullet& b, int32_t slot, int64_t& i, BulletEnemySeam& enemy, Vector2 contact);
    void LaserHitParticles(const Bullet& b, Vector2 contact, const BulletEnemySeam* enemy);

    std::array<Bullet*, _maxBullets> _bullets;
    int32_t _activeBullets = 0;
    int64_t _startBullet = 0;
    BulletPoolType _type;
    BulletManager& _manager;
    const BulletServices& _services;
};

}  // namespace qv
