// The tuning rules' view of the run, read from the game state, the world manager and the preferences.
#pragma once

#include "state/GameStates.h"
#include "tuning/TuningServices.h"

namespace qv {

// What the world manager and the preferences tell the rules.
class TuningWorldView {
public:
    virtual ~TuningWorldView() = default;
    virtual bool HasRoom() const = 0;
    virtual ShopType RoomShopType() const = 0;
    virtual bool HasPlayer() const = 0;
    virtual int32_t PlayerWeaponId() const = 0;  // the player's bullet-emitter catalog id; -1 without a player
    virtual float Revealed() const = 0;          // share of the level's rooms shown on the map
    virtual bool AdaptiveDifficulty() const = 0;
};

// An adapter without data of its own: each query is passed on at call time, so the rules see the
// current state and nothing has to be refreshed after a change. GameSettings::BindServices accepts
// it as a TuningRunView.
class GameStatesRunView final : public TuningRunView {
public:
    // Stores references, not copies. Both objects have to outlive this view, and since const
    // references also bind to temporaries, passing one would leave the view referring to a
    // destroyed object.
    GameStatesRunView(const GameStates& state, const TuningWorldView& world) : _state(state), _world(world) {}

    int32_t Tileset() const override { return _state.Tileset(); }
    bool IsPostGame() const override { return _state.IsPostGame(); }
    PostGameOptionType PostGameHP() const override { return _state.PostGameHP(); }
    PostGameOptionType PostGameMoney() const override { return _state.PostGameMoney(); }
    PostGameOptionType PostGameDifficulty() const override { return _state.PostGameDifficulty(); }
    PostGameOptionType PostGameRooms() const override { return _state.PostGameRooms(); }
    bool ShouldSpawnEasyRooms() const override { return _state.ShouldSpawnEasyRooms(); }
    // The one query here that has to choose, as the state offers a separate getter for each world
    // instead of an indexed one.
    int32_t WorldDifficulty(int32_t world) const override;
    PlayerWeaponMod PlayerWeaponMod1() const override { return _state.PlayerWeaponMod1(); }
    PlayerWeaponMod PlayerWeaponMod2() const override { return _state.PlayerWeaponMod2(); }
    PlayerWeaponMod PlayerWeaponMod3() const override { return _state.PlayerWeaponMod3(); }
    bool IsPlayerSpecialFull() const override { return _state.IsPlayerSpecialFull(); }
    bool HasReadWeaponMod(PlayerWeaponMod mod) const override { return _state.HasReadWeaponMod(mod); }
    int32_t PlayerHP() const override { return _state.PlayerHP(); }
    int32_t PlayerMaxHP() const override { return _state.PlayerMaxHP(); }
    int32_t CursedUpgradeTileset() const override { return _state.CursedUpgradeTileset(); }
    // UpgradePool clears these bits from the altar's pool, so an upgrade reported here is not
    // drawn from it again.
    UpgradeType Upgrades() const override { return _state.Upgrades(); }
    // Outside upgrade rooms, a value other than None takes the place of the whole altar offer in
    // GetDroppableUpgrades.
    UpgradeType PersistantBlessing() const override { return _state.PersistantBlessing(); }
    bool HasCombo() const override { return _state.HasCombo(); }
    bool HasSuperFury() const override { return _state.HasSuperFury(); }
    bool HasQualityLooter() const override { return _state.HasQualityLooter(); }
    bool HasMercifulShop() const override { return _state.HasMercifulShop(); }
    bool HasAccursed() const override { return _state.HasAccursed(); }
    bool HasDyingHard() const override { return _state.HasDyingHard(); }
    bool HasLethalClub() const override { return _state.HasLethalClub(); }
    bool HasBet() const override { return _state.HasBet(); }
    bool HasSmashDash() const override { return _state.HasSmashDash(); }
    bool HasGenerousAltar() const override { return _state.HasGenerousAltar(); }
    bool HasAcquiredCucumber() const override { return _state.HasAcquiredCucumber(); }
    float ShopDiscount() const override { return _state.ShopDiscount(); }
    bool HasBeatFirstBoss() const override { return _state.HasBeatFirstBoss(); }
    bool HasBeatSecondBoss() const override { return _state.HasBeatSecondBoss(); }
    bool HasBeatThirdBoss() const override { return _state.HasBeatThirdBoss(); }
    bool HasBeatFourthBoss() const override { return _state.HasBeatFourthBoss(); }
    LogEntry Logs() const override { return _state.Logs(); }
    // From here on the answers come from the world view and not from the game state.
    bool AdaptiveDifficulty() const override { return _world.AdaptiveDifficulty(); }
    bool HasRoom() const override { return _world.HasRoom(); }
    ShopType RoomShopType() const override { return _world.RoomShopType(); }
    bool HasPlayer() const override { return _world.HasPlayer(); }
    int32_t PlayerWeaponId() const override { return _world.PlayerWeaponId(); }
    float Revealed() const override { return _world.Revealed(); }

private:
    // Reference members are bound once in the constructor, so a different state or world needs a
    // new view.
    const GameStates& _state;
    const TuningWorldView& _world;
};

// Takes the world number that WorldOf in LevelRules.cpp produces, not a tileset id: tileset 5 is
// world 4. Defined in a header outside the class body, it needs inline so that several source
// files may include it.
inline int32_t GameStatesRunView::WorldDifficulty(int32_t world) const {
    switch (world) {
        case 1: return _state.World1Difficulty();
        case 2: return _state.World2Difficulty();
        case 3: return _state.World3Difficulty();
        case 4: return _state.World4Difficulty();
        case 5: return _state.World5Difficulty();
        // Zero can also be the real difficulty of worlds 1 to 5, so the result alone does not tell
        // an unknown world apart. The level rules test the world for 0 before they ask.
        default: return 0;
    }
}

}  // namespace qv
