#include "tuning/GameRunBinding.h"

#include "rooms/Room.h"
#include "state/GameStates.h"
#include "state/UserPreferences.h"
#include "tuning/GameSettings.h"
#include "tuning/GameStatesRunView.h"
#include "world/LevelPlayer.h"
#include "world/WorldManager.h"

namespace qv {

namespace {

// Asked at each rule call: the player may switch adaptive difficulty in the settings at any time. The level's
// room, player and map are read on the thread that builds or plays the level; a level load makes its player
// before its rooms draw their drops, so the weapon in hand is known to them.
class GameWorldView final : public TuningWorldView {
public:
    bool HasRoom() const override { return WorldManager::Instance().Room() != nullptr; }
    ShopType RoomShopType() const override {
        const Room* room = WorldManager::Instance().Room();
        return room ? room->GetShopType() : ShopType::Normal;
    }
    bool HasPlayer() const override { return Model() != nullptr; }
    int32_t PlayerWeaponId() const override {
        const Player* player = Model();
        return player ? player->WeaponId() : -1;
    }
    float Revealed() const override { return WorldManager::Instance().Revealed(); }
    bool AdaptiveDifficulty() const override { return UserPreferences::Instance().AdaptiveDifficulty(); }

private:
    static const Player* Model() {
        const auto* level = dynamic_cast<const LevelPlayer*>(WorldManager::Instance().Player());
        return level ? &level->Model() : nullptr;
    }
};

}  // namespace

void BindGameRunView() {
    static GameWorldView world;
    static GameStatesRunView view(GameStates::Instance(), world);
    GameSettings::Instance().BindServices(&view, nullptr);
}

}  // namespace qv
