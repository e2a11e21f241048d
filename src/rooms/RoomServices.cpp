/*
 * Connects the narrow interfaces that rooms call to the game's singletons, through small adapters
 * that forward each call. Apart from a turret's emitter, the adapters hold no state: they look
 * their manager up on each call, so a room sees the player and level of that moment.
 * RoomServices::Game() builds one of each and hands out a table of pointers to them.
 */
#include "rooms/RoomServices.h"

#include <limits>

#include "app/Randomizer.h"
#include "audio/SoundHelper.h"
#include "enemies/ActiveEnemyPool.h"
#include "enemies/EnemyCatalog.h"
#include "projectiles/ParticleCatalog.h"
#include "projectiles/ParticleManager.h"
#include "projectiles/BulletEmitter.h"
#include "projectiles/BulletEmitterCatalog.h"
#include "projectiles/BulletWorldLink.h"
#include "rooms/RoomEnemySeams.h"
#include "rooms/RoomDropSeams.h"
#include "rooms/RoomUpdateSeams.h"
#include "ui/UIManager.h"
#include "world/WorldManager.h"

namespace qv {

namespace {

// The common particle pool; ids are checked against the particle catalog, which the initial load reads before
// the rooms.
class GameParticlePool final : public IParticlePool {
public:
    void Add(int32_t modelId, Vector2 position, float rotation, float scale) override {
        // The pool's Add takes no scale, so it is written afterwards to the particle that Add
        // returns.
        ParticleManager::Instance().CommonPool().Add(modelId, position, rotation, SpriteEffects::None, false, 0, 0)
            .Scale = scale;
    }
    int32_t ModelCount() const override { return ParticleCatalog::Instance().Count(); }
};

// A turret's weapon: the real emitter over the emitter catalog, firing into the enemies' bullet pool.
class GameEmitter final : public IBulletEmitter {
public:
    GameEmitter(int32_t id, HitSource hitSource) : _emitter(id, hitSource) {}
    void Update(bool firing, Vector2 position, Vector2 safePosition, Vector2 direction, Vector2 playerPosition,
                float gameTime) override {
        // The bullet pool is passed on each update rather than kept, so building an emitter needs
        // only its id and hit source.
        _emitter.Update(firing, position, safePosition, direction, playerPosition, gameTime,
                        BulletManager::Instance().EnemiesPool(), nullptr, 0, BulletAutoSmashType::None, false);
    }
    bool IsFiring() const override { return _emitter.IsFiring(); }
    void CancelAttack() override { _emitter.CancelAttack(); }

private:
    BulletEmitter _emitter;
};

class GameEmitterFactory final : public IBulletEmitterFactory {
public:
    // Can run on the loading task, so it only looks the id up in the catalog and builds the
    // emitter; the bullet pool is first reached in Update.
    std::unique_ptr<IBulletEmitter> Create(int32_t id, HitSource hitSource) const override {
        if (!BulletEmitterCatalog::Instance().Contains(id)) return nullptr;  // no such pattern: no weapon
        return std::make_unique<GameEmitter>(id, hitSource);
    }
    // With 40 patterns this gives 40, so ids 0 to 39 pass a range check; with none it gives
    // 2147483647 rather than 0, which would refuse every id. Create still checks the id itself.
    int32_t ModelCount() const override {
        const int32_t n = BulletEmitterCatalog::Instance().Count();
        return n > 0 ? n : std::numeric_limits<int32_t>::max();  // nothing loaded: nothing to check against
    }
};

// The level's player as the world manager holds it: none before the first level is built.
class GamePlayer final : public IRoomPlayer {
public:
    bool Exists() const override { return WorldManager::Instance().Player() != nullptr; }
    // Dereferences the player without a test, so ask Exists() first, as
    // RoomServices::PlayerPosition() does; that returns zero when there is none.
    Vector2 Position() const override { return WorldManager::Instance().Player()->Position(); }
};

class GameSound final : public ITileSound {
public:
    // The instance goes back to the caller, who must keep it to set its parameters or stop it
    // later; nothing is remembered here.
    EventInstance Play(SoundEvent evt) override { return SoundHelper::Instance().Play(evt); }
    bool IsValid(const EventInstance& instance) const override { return instance.IsValid(); }
    void SetHubBellImpact(EventInstance instance, float impact) override {
        SoundHelper::Instance().SetHubBellImpact(instance, impact);
    }
    void SetRamp(EventInstance instance, float ramp) override { SoundHelper::Instance().SetRamp(instance, ramp); }
    void Stop(EventInstance instance, bool immediate) override { SoundHelper::Instance().Stop(instance, immediate); }
};

// The world manager as a room reaches it.
class GameWorld final : public IRoomWorld {
public:
    bool CanUnlockDoor() const override { return WorldManager::Instance().CanUnlockDoor(); }
    void StartBattle() override { WorldManager::Instance().StartBattle(); }
    void RevealSecretRoom(DoorType side) override { WorldManager::Instance().RevealSecretRoom(side); }
    bool IsGreedBlocking() const override { return WorldManager::Instance().IsGreedBlocking(); }
    ShopType CurrentSpecialShop() const override { return WorldManager::Instance().CurrentSpecialShop(); }
    void ShowEndMessage(bool trueEnding) override { WorldManager::Instance().ShowEndMessage(trueEnding); }
    void PopUpgradeUI(bool reroll) override { WorldManager::Instance().PopUpgradeUI(reroll); }
    void ActivateUpgrade() override { WorldManager::Instance().ActivateUpgrade(); }
    void ShouldCashIn() override { WorldManager::Instance().ShouldCashIn(); }
    IRoomUpdatePlayer* Player() override {
        // The cast gives null both when there is no player and when the player does not implement
        // IRoomUpdatePlayer, so callers test the result before using it.
        return dynamic_cast<IRoomUpdatePlayer*>(WorldManager::Instance().Player());
    }
};

class GameInterface final : public ILiveRoomInterface {
public:
    void LoadSkillTutorial() override { UIManager::Instance().LoadSkillTutorial(); }
};

}  // namespace

// Function-local statics are built once even when two threads arrive together, and they outlive
// the rooms' use of their addresses. The Game() calls made while building the table must not call
// back into this function, since re-entering a static's initialization is undefined.
const RoomServices& RoomServices::Game() {
    static GameParticlePool particles;
    static GameEmitterFactory emitters;
    static GameSound sound;
    static GamePlayer player;
    static RoomBulletPoolLink enemiesBullets(BulletPoolType::Enemy), playerBullets(BulletPoolType::Player);
    static GameWorld world;
    static GameInterface ui;
    // Filled by position: the enemies' link comes before the player's, and both have the same
    // type, so keep this order in step with the struct.
    static const LiveRoomSeams live{&EnemyCatalog::Instance(), &ActiveEnemyPool::Instance(), &enemiesBullets, &playerBullets, &world, &ui};
    static const RoomServices services{&particles, &emitters, &sound, &player, &Randomizer::Instance(),
                                       &live, &RoomDropServices::Game(), &RoomUpdateSeams::Game()};
    return services;
}

}  // namespace qv
