/*
 * Works out what a firing pattern implies beyond its stored fields. Derive runs once the bullet
 * catalog is known and caches the laser flag and the fire rate, the latter built on CycleTime. The
 * bonus methods recompute the magazine values from upgrade counts at each call and change nothing
 * in the model. BuildSpawnable walks the fires' bullets and their fragments and gathers parked
 * enemy copies through CheckSpawnable, which asks UsesBulletModel to stop enemies from feeding
 * their own release. GetOriginDirection turns an origin into a unit heading, or zero where there
 * is none.
 */
#include "projectiles/EmitterModel.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "app/MathHelper.h"
#include "app/Vector2Extensions.h"
#include "enemies/EnemyCatalog.h"
#include "projectiles/BulletCatalog.h"
#include "projectiles/BulletEmitterCatalog.h"
#include "rooms/RoomEnemySeams.h"
#include "tuning/GameSettings.h"

namespace qv {

namespace {

constexpr float ManualCycleTime = 0.25f;

// A zero vector has no direction, and dividing by its length would yield no usable number, so it
// passes through unchanged.
Vector2 NormalizedOrZero(Vector2 v) { return v == Vector2::Zero() ? v : Vector2::Normalize(v); }

float Angle(Vector2 v) { return MathHelper::Atan2(v.Y, v.X); }

// count + nearest(bonus x step x count) in single precision, half to even; kept inside int32 whatever the bonus.
int64_t WithBonus(int32_t count, int32_t bonus, float step) {
    // With a step of 0.25, one bonus on a count of 10 gives 2.5, which rounds to the even 2, so
    // the result is 12.
    const float product = float(bonus) * step * float(count);
    const float rounded = std::nearbyint(product);
    if (!(rounded == rounded)) return count;  // NaN: no bonus
    // Converting an out-of-range float to an integer is undefined, so the value is pinned to ±2^31
    // first; the 64-bit sum then cannot overflow and callers clamp it to their own range.
    const float limit = 2147483648.0f;
    const int64_t extra = rounded >= limit ? int64_t(limit) : rounded <= -limit ? -int64_t(limit) : int64_t(rounded);
    return int64_t(count) + extra;
}

// Adapts the enemy catalog to the interface the patterns use; a template that is not found reads
// as -1, the same as one without a weapon.
class GameEnemyTemplates final : public EmitterEnemyTemplates {
public:
    bool Exists(EnemySize size, int32_t id) const override { return EnemyCatalog::Instance().Template(size, id); }
    int32_t EmitterModelId(EnemySize size, int32_t id) const override {
        const EnemyRecord* r = EnemyCatalog::Instance().Template(size, id);
        return r ? r->EmitterModelId : -1;
    }
    int32_t AltEmitterModelId(EnemySize size, int32_t id) const override {
        const EnemyRecord* r = EnemyCatalog::Instance().Template(size, id);
        return r ? r->AltEmitterModelId : -1;
    }
    std::shared_ptr<IEnemy> ParkedCopy(EnemySize size, int32_t id) const override {
        std::shared_ptr<IEnemy> copy = EnemyCatalog::Instance().CopyEnemy(size, id, Vector2::Zero(), false);
        // Parks the copy before anyone holds it; a failed copy stays null and CheckSpawnable
        // leaves it out.
        if (copy) copy->InitGameplay(false, nullptr, false);
        return copy;
    }
};

}  // namespace

const EmitterEnemyTemplates& EmitterEnemyTemplates::Game() {
    static GameEnemyTemplates templates;
    return templates;
}

// --- Derived values --------------------------------------------------------------------------------------------

float EmitterModel::CycleTime() const {
    // The burst test comes before the manual one, so a pattern whose first wait is 0 still gets
    // burst timing. The first pass skips the first fire's wait: a pause of 2, two passes and waits
    // of 0.5 and 0.1 give 2 + 0.1 + 0.6 = 2.7 seconds.
    if (BurstCooldownTime > 0) {
        float t = BurstCooldownTime;
        for (int32_t c = 0; c < BurstCycle; ++c)
            for (size_t i = c == 0 ? 1 : 0; i < Fires.size(); ++i) t += Fires[i].ActivationTime;
        return t;
    }
    if (!IsManual()) {
        float t = 0;
        for (const EmitterFire& f : Fires) t += f.ActivationTime;
        return t;
    }
    // A manual pattern has no wait to sum, so this fixed quarter second stands in: one fire of two
    // bullets rates as 8 per second.
    return ManualCycleTime;
}

void EmitterModel::Derive(const BulletCatalog& bullets) {
    // Only the first bullet of the first fire decides the laser flag; an id absent from the
    // catalog leaves it false.
    _isLaser = false;
    if (!Fires.empty() && !Fires[0].Properties.empty() && bullets.Contains(Fires[0].Properties[0].BulletModelId))
        _isLaser = bullets[Fires[0].Properties[0].BulletModelId].Properties.LaserType != LaserType::None;
    const float t = CycleTime();
    float b = 0;
    for (const EmitterFire& f : Fires) b += float(f.Properties.size());  // bursts do not multiply it
    _fireRate = t > 0 ? b / t : b;
    // Written as a negated comparison so that NaN is caught along with zero and negative rates;
    // the stored rate is therefore positive after Derive.
    if (!(_fireRate > 0)) _fireRate = ManualCycleTime;
}

int32_t EmitterModel::MagazineCapacityWithBonus(int32_t playerMaxAmmoBonus) const {
    const int64_t n = WithBonus(MagazineCapacity, playerMaxAmmoBonus, GameSettings::BonusAmmoStep);
    // A capacity of 24 with 6 extra rounds stops at 26, and a negative result becomes 0.
    return int32_t(std::clamp<int64_t>(n, 0, MagazineHardCap));
}

int32_t EmitterModel::BulletPerReloadWithBonus(int32_t playerMaxAmmoBonus) const {
    const int64_t n = WithBonus(BulletPerReload, playerMaxAmmoBonus, GameSettings::BonusAmmoStep);
    // The upper bound uses the same bonus and is itself at least 0, which keeps the clamp's limits
    // in order.
    return int32_t(std::clamp<int64_t>(n, 0, MagazineCapacityWithBonus(playerMaxAmmoBonus)));
}

float EmitterModel::FuryToReloadWithBonus(int32_t playerReloadBonus) const {
    if (playerReloadBonus <= 0) return FuryToReload;
    // Each upgrade takes its share of the base value, without compounding: at a step of 0.1, three
    // upgrades bring 100 down to about 70.
    return FuryToReload - float(playerReloadBonus) * GameSettings::BonusReloadStep * FuryToReload;
}

// --- Released enemies --------------------------------------------------------------------------------------------

bool EmitterModel::UsesBulletModel(int32_t bulletModelId, const BulletCatalog& bullets) const {
    for (const EmitterFire& f : Fires)
        for (const EmitterFireProperties& p : f.Properties) {
            // Compared before the catalog lookup, so an id matches even when the catalog lacks it.
            // Fragments are followed one level down only.
            if (p.BulletModelId == bulletModelId) return true;
            if (!bullets.Contains(p.BulletModelId)) continue;
            const BulletProperties& m = bullets[p.BulletModelId].Properties;
            if (m.Clustering >= 1 && m.ClusterBulletId == bulletModelId) return true;
        }
    return false;
}

std::vector<std::shared_ptr<IEnemy>> EmitterModel::BuildSpawnable(const BulletCatalog& bullets,
                                                                   const BulletEmitterCatalog& emitters,
                                                                   const EmitterEnemyTemplates& enemies) const {
    std::vector<std::shared_ptr<IEnemy>> r;
    for (const EmitterFire& f : Fires)
        for (const EmitterFireProperties& p : f.Properties) {
            if (p.BulletModelId < 0 || !bullets.Contains(p.BulletModelId)) continue;
            const BulletProperties& m = bullets[p.BulletModelId].Properties;
            if (m.Clustering >= 1 && m.ClusterBulletId >= 0 && bullets.Contains(m.ClusterBulletId)) {
                const BulletProperties& c = bullets[m.ClusterBulletId].Properties;
                // Here the fragment is the bullet that releases the enemy, so its id, not the
                // parent's, goes into the self-release test.
                if (c.EnemySpawnCount >= 1 && c.MaxEnemySpawn > 0)
                    r = CheckSpawnable(std::move(r), c.EnemySpawnSize, c.EnemySpawnId, c.MaxEnemySpawn,
                                       m.ClusterBulletId, bullets, emitters, enemies);
            }
            if (m.EnemySpawnCount >= 1 && m.MaxEnemySpawn > 0)
                r = CheckSpawnable(std::move(r), m.EnemySpawnSize, m.EnemySpawnId, m.MaxEnemySpawn, p.BulletModelId,
                                   bullets, emitters, enemies);
        }
    return r;
}

std::vector<std::shared_ptr<IEnemy>> EmitterModel::CheckSpawnable(
    std::vector<std::shared_ptr<IEnemy>> spawnable, EnemySize size, int32_t id, int32_t max, int32_t bulletModelId,
    const BulletCatalog& bullets, const BulletEmitterCatalog& emitters, const EmitterEnemyTemplates& enemies) const {
    if (!enemies.Exists(size, id)) return spawnable;
    // An enemy that fires the very bullet that releases it gets no copies: the chain of copies stops there.
    auto fires = [&](int32_t weapon) {
        return weapon >= 0 && emitters.Contains(weapon) && emitters[weapon].UsesBulletModel(bulletModelId, bullets);
    };
    if (fires(enemies.EmitterModelId(size, id)) || fires(enemies.AltEmitterModelId(size, id))) return spawnable;
    // Copies already gathered for this kind count toward the limit, so bullets releasing the same
    // enemy share them: with 3 present and a limit of 5, two are added.
    int32_t have = 0;
    for (const auto& e : spawnable)
        if (e && e->CatalogID() == id && e->Size() == size) ++have;
    // No more of one kind are ever alive together than a bullet lets out at once; a larger count from the file
    // would only build copies that never play.
    for (int32_t k = std::min(max, MaxCarriedEnemies) - have; k > 0; --k)
        if (std::shared_ptr<IEnemy> copy = enemies.ParkedCopy(size, id)) spawnable.push_back(std::move(copy));
    return spawnable;
}

// --- Facing --------------------------------------------------------------------------------------------------------

Vector2 EmitterModel::GetOriginDirection(int32_t id, Vector2 direction, Vector2 playerPosition,
                                         Vector2 position) const {
    if (id < 0) throw std::out_of_range("no origin " + std::to_string(id));
    if (Fires.empty() || size_t(id) >= Origins.size()) return Vector2::Zero();
    const Vector2 o = Origins[size_t(id)];
    Vector2 r;
    switch (Fires[0].Direction) {
    case EmitterFireDirection::Unidirectional: r = direction; break;
    case EmitterFireDirection::Omnidirectional: r = Vector2Extensions::Rotate(o, Angle(direction)); break;
    case EmitterFireDirection::PlayerDirection:
        // Aims from the rotated origin, not the shooter's centre: facing (1, 0) at (100, 50) with
        // origin (8, 0), a player at (108, 80) gives (0, 30), normalized to (0, 1).
        r = playerPosition - (position + Vector2Extensions::Rotate(o, Angle(direction)));
        break;
    case EmitterFireDirection::StaticOmnidirectional: r = o; break;
    case EmitterFireDirection::ForcedPlayerDirection: r = Vector2::Zero(); break;
    case EmitterFireDirection::StaticUnidirectional:
        r = Vector2Extensions::Rotate(Vector2(1, 0), Fires[0].StaticUnidirectionalDirection);
        break;
    }
    return NormalizedOrZero(r);
}

}  // namespace qv
