// Firing patterns built in place, an emitter catalog over the bullet rig's catalog, and enemy templates the
// tests describe: what the emitter tests share.
#pragma once

#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "projectiles/BulletEmitter.h"
#include "projectiles/BulletEmitterCatalog.h"
#include "projectiles/BulletFixtures.h"
#include "projectiles/EmitterPatterns.h"

namespace qv::test {

// A parked enemy the emitter keeps for its bullets.
class ParkedEnemy final : public QuietEnemy {
public:
    ParkedEnemy(EnemySize size, int32_t id) : _size(size), _id(id) {}
    bool Alive = false;
    bool IsAlive() const override { return Alive; }
    void SetPosition(Vector2) override {}
    // Only the alive flag is kept, so a test can see whether the enemy was woken. The room and the
    // last flag are ignored.
    void InitGameplay(bool alive, Room*, bool) override { Alive = alive; }
    void LoadAssets() override {}
    int32_t CatalogID() const override { return _id; }
    EnemySize Size() const override { return _size; }

private:
    EnemySize _size;
    int32_t _id;
};

// Enemy templates by (size, id) with their two weapons.
class FakeTemplates final : public EmitterEnemyTemplates {
public:
    std::map<std::pair<EnemySize, int32_t>, std::pair<int32_t, int32_t>> Weapons;
    bool Exists(EnemySize size, int32_t id) const override { return Weapons.count({size, id}) > 0; }
    // The lookup throws for a template that was not entered in Weapons, so a test must add the
    // pair before anything asks for its emitters.
    int32_t EmitterModelId(EnemySize size, int32_t id) const override { return Weapons.at({size, id}).first; }
    int32_t AltEmitterModelId(EnemySize size, int32_t id) const override { return Weapons.at({size, id}).second; }
    // Makes a new enemy on each call and does not consult Weapons, so it also answers for
    // templates that Exists denies.
    std::shared_ptr<IEnemy> ParkedCopy(EnemySize size, int32_t id) const override {
        return std::make_shared<ParkedEnemy>(size, id);
    }
};

// BulletRig is a base class so that its Catalog exists before Emitters is built over it. EServices
// points at members of this same object, so a rig must stay where it was built: a copy would still
// point into the old one.
struct PatternRig : BulletRig {
    BulletEmitterCatalog Emitters{"", Catalog};
    FakeTemplates Templates;
    EmitterServices EServices;
    static constexpr float Step60 = 1.0f / 60.0f;

    explicit PatternRig(std::vector<EmitterModel> patterns, std::vector<BulletModel> bullets = {Plain()})
        : BulletRig(std::move(bullets)) {
        Emitters.SetModels(std::move(patterns));
        EServices = {&Services, &Emitters, &Templates};
    }

    // The emitter gets pointers into this rig, so it must be destroyed before the rig.
    std::unique_ptr<BulletEmitter> Make(int32_t id = 0) {
        return std::make_unique<BulletEmitter>(id, HitSource{HitSourceType::SmallEnemy, 1, nullptr}, EServices);
    }
    // Advances the emitter by one update at the fixed position (100, 100). By default that is a
    // sixtieth of a second, aiming right, with no room and no money.
    EmitterResult Step(BulletEmitter& e, bool firing, float dt = Step60, Vector2 direction = {1, 0},
                       Vector2 player = {}, int32_t money = 0, Vector2 safe = {}, Room* room = nullptr) {
        return e.Update(firing, {100, 100}, safe, direction, player, dt, PlayerPool(), room, money,
                        BulletAutoSmashType::None, false);
    }
};

}  // namespace qv::test
