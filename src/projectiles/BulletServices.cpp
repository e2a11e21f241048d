// The game's wiring of the bullets' seams: every one reaches the real service.
#include "app/Freezer.h"
#include "app/Randomizer.h"
#include "app/ScreenShaker.h"
#include "audio/SoundHelper.h"
#include "drops/MoneyManager.h"
#include "enemies/ActiveEnemyPool.h"
#include "projectiles/BulletCatalog.h"
#include "projectiles/ParticleCatalog.h"
#include "projectiles/BulletSeams.h"
#include "state/GameStates.h"
#include "state/UserPreferences.h"
#include "world/WorldManager.h"
#include "world/WorldSeams.h"

namespace qv {

namespace {

class GameBulletSound final : public BulletSoundSeam {
public:
    void Play(SoundEvent evt) override {
        if (evt != SoundEvent::None) SoundHelper::Instance().Play(evt);
    }
};

// The combat manager's fighters as the bullets hit them.
class GameEnemiesForBullets final : public BulletEnemyPoolSeam {
public:
    int32_t Count() const override { return ActiveEnemyPool::Instance().Count(); }
    BulletEnemySeam* Enemy(int32_t i) override {
        IEnemy* enemy = ActiveEnemyPool::Instance().Enemy(i);
        return enemy ? enemy->AsBulletTarget() : nullptr;
    }
    void AddEnemy(std::shared_ptr<IEnemy> enemy, Room* room, bool fromSpawner) override {
        ActiveEnemyPool::Instance().AddEnemy(std::move(enemy), room, fromSpawner);
    }
};

// Coins an enemy or a bullet drops fly in the game's coin pool and are credited where they land.
class GameCoins final : public BulletMoneySeam {
public:
    void Add(int32_t type, Vector2 position, Vector2 direction) override {
        MoneyManager::Instance().Pool().Add(type, position, direction);
    }
};

// The particle catalog's models. An id the catalog does not hold, or a model without frames, has no shape: an
// explosion then places none of that picture (a width of 0 gives no particle to place).
class CatalogParticleShapes final : public BulletParticleShapes {
public:
    int32_t FrameWidth(int32_t particleId) const override {
        const ParticleModel* model = Model(particleId);
        if (!model || model->Frames.front().empty()) return 0;
        return model->Frames.front().front().Width;
    }
    float PlannedTTL(int32_t particleId) const override {
        const ParticleModel* model = Model(particleId);
        return model ? model->PlannedTTL() : 0;
    }

private:
    static const ParticleModel* Model(int32_t particleId) {
        const ParticleCatalog& catalog = ParticleCatalog::Instance();
        if (particleId < 0 || particleId >= catalog.Count()) return nullptr;
        const ParticleModel& model = catalog[particleId];
        return model.HasFrames() ? &model : nullptr;
    }
};

// The world manager's room and player. The world's player object is the bullets' target when it also
// implements the bullets' player seam; until the level's player is built there is none.
class GameBulletWorld final : public BulletWorldSeam {
public:
    Room* CurrentRoom() override { return WorldManager::Instance().Room(); }
    BulletPlayerSeam* Player() override { return dynamic_cast<BulletPlayerSeam*>(WorldManager::Instance().Player()); }
    bool RoomsWrap() const override {
        const int tileset = GameStates::Instance().Tileset();
        return tileset == 6 || tileset == 7;
    }
};

}  // namespace

const BulletServices& BulletServices::Game() {
    static GameBulletSound sound;
    static GameEnemiesForBullets enemies;
    static GameCoins money;
    static CatalogParticleShapes shapes;
    static GameBulletWorld world;
    static const BulletServices services = [] {
        BulletServices s;
        s.States = &GameStates::Instance();
        s.Preferences = &UserPreferences::Instance();
        s.Random = &Randomizer::Instance();
        s.HitStop = &Freezer::Instance();
        s.Shaker = &ScreenShaker::Instance();
        s.Sound = &sound;
        s.Particles = WorldLinks::Game().Particles;
        s.ParticleShapes = &shapes;
        s.Catalog = &BulletCatalog::Instance();
        s.Enemies = &enemies;
        s.Money = &money;
        s.World = &world;
        return s;
    }();
    return services;
}

}  // namespace qv
