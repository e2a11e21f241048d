/*
 * Connects the room's drop interfaces to the running game. One adapter passes each tuning question
 * on to GameSettings, the other looks up models in the particle catalog and adds particles to the
 * common pool. Neither adapter holds data of its own, so answers come from the singletons at the
 * moment of the call. RoomDropServices::Game() builds one shared set on its first call and returns
 * that same set afterwards.
 */
#include "rooms/RoomDropSeams.h"

#include "drops/Drop.h"
#include "drops/MoneyManager.h"
#include "projectiles/ParticleCatalog.h"
#include "projectiles/ParticleManager.h"
#include "tuning/GameSettings.h"

namespace qv {

namespace {

// The tuning table itself: its rules draw from the game's random source, like the room.
class GameDropTuning final : public IDropTuning {
public:
    DropItemType GetItemDrop(RoomType roomType, DropItemFamily itemFamily, std::span<const int32_t> alreadyDropped,
                             int32_t upgrades, DropItemType rerolled, DropItemType rerolled2) override {
        return GameSettings::Instance().GetItemDrop(roomType, itemFamily, alreadyDropped, upgrades, rerolled,
                                                    rerolled2);
    }
    DropWeaponType GetWeaponDrop(RoomType roomType, DropWeaponType alreadyDropped,
                                 DropWeaponType alreadyDropped2) override {
        return GameSettings::Instance().GetWeaponDrop(roomType, alreadyDropped, alreadyDropped2);
    }
    int32_t GetChallengeMoney() const override { return GameSettings::Instance().GetChallengeMoney(); }
    float RandomDropChance() const override { return GameSettings::RandomDropChance; }
    float RandomDropWeaponChance() const override { return GameSettings::RandomDropWeaponChance; }
    float LuckyCharmBonus() const override { return GameSettings::LuckyCharmBonus; }
    float SecretHealthChance() const override { return GameSettings::SecretHealthChance; }
    float SecretModCheck() const override { return GameSettings::SecretModCheck; }
    float SecretUtilityCheck() const override { return GameSettings::SecretUtilityCheck; }
};

// The particle catalog and the common pool themselves.
class GameDoorParticles final : public IDoorParticles {
public:
    void Add(int32_t modelId, Vector2 position, SpriteEffects effects) override {
        ParticleManager::Instance().CommonPool().Add(modelId, position, 0, effects, false, 0, 0);
    }
    // The tests run left to right, so Frames[0][0] is read only for a found model that reports
    // frames and whose first list is not empty. Otherwise the caller gets a default rectangle.
    Rectangle FirstFrame(int32_t modelId) const override {
        const ParticleModel* model = ParticleCatalog::Instance().Find(modelId);
        return model && model->HasFrames() && !model->Frames[0].empty() ? model->Frames[0][0] : Rectangle{};
    }
    // An unknown model yields a default vector instead of a null access.
    Vector2 RotationCenter(int32_t modelId) const override {
        const ParticleModel* model = ParticleCatalog::Instance().Find(modelId);
        return model ? model->RotationCenter : Vector2{};
    }
};

}  // namespace

// Statics are built in order of declaration, so the objects exist before `services` stores their
// addresses. They last until the program ends, so the returned reference may be kept.
const RoomDropServices& RoomDropServices::Game() {
    static DropFactory drops(DropLinks::Game());
    static GameDropTuning tuning;
    static GameDoorParticles particles;
    static const RoomDropServices services{&drops, &MoneyManager::Instance().Pool(), &tuning, &particles};
    return services;
}

}  // namespace qv
