#include <gtest/gtest.h>

#include <array>

#include "app/SystemHelper.h"
#include "state/GameStates.h"
#include "tuning/GameRunBinding.h"
#include "tuning/GameSettings.h"

using namespace qv;

namespace {

// The process-wide tables and game state, bound the way Program binds them at start-up. Each test puts the game
// state back the way it found it.
struct ProcessWideRules : ::testing::Test {
    void SetUp() override {
        GameSettings::Initialize(SystemHelper::FilesLocation());
        BindGameRunView();
        GameStates::Instance().WipeSave();
    }
    void TearDown() override {
        GameStates& state = GameStates::Instance();
        if (state.HasPizzaCode())
            for (int input : GameStates::PizzaCodeSequence) state.UpdatePizzaCode(input);
        state.SetIsPostGame(false);
        state.WipeSave();
        state.Reset(true);
    }
};

bool IsRealMod(PlayerWeaponMod mod) { return mod != PlayerWeaponMod::None && mod != PlayerWeaponMod::FreeSlot; }

}  // namespace

// A run started after the hidden title sequence, and the instant upgrade, ask the tables for weapon mods; in the
// game binary they stopped with "used before BindServices".
TEST_F(ProcessWideRules, GameStateCallsReachTheBoundRules) {
    GameStates& state = GameStates::Instance();
    for (int input : GameStates::PizzaCodeSequence) state.UpdatePizzaCode(input);
    ASSERT_TRUE(state.HasPizzaCode());
    ASSERT_NO_THROW(state.Reset(true));
    EXPECT_EQ(state.PlayerWeapon(), GameSettings::PizzaPlayerWeapon);
    EXPECT_EQ(state.PlayerWeaponMod1(), PlayerWeaponMod::FreeSlot);  // no mod read yet: none can be handed out

    for (int mod = int(PlayerWeaponMod::Bleeding); mod < int(PlayerWeaponMod::Count); ++mod)
        state.SetReadWeaponMod(PlayerWeaponMod(mod));
    state.Reset(true);
    EXPECT_TRUE(IsRealMod(state.PlayerWeaponMod1()));
    EXPECT_TRUE(IsRealMod(state.PlayerWeaponMod2()));
    EXPECT_TRUE(IsRealMod(state.PlayerWeaponMod3()));

    for (int input : GameStates::PizzaCodeSequence) state.UpdatePizzaCode(input);  // off again
    state.Reset(true);
    ASSERT_NO_THROW(state.GiveUpgrade(UpgradeType::InstantUpgrade, nullptr, nullptr, nullptr, true));
    EXPECT_TRUE(IsRealMod(state.PlayerWeaponMod1()));
}

// Level generation and the altar read the run through the view: what the game state holds now is what they see.
TEST_F(ProcessWideRules, LevelAndOfferRulesReadTheLiveGameState) {
    GameStates& state = GameStates::Instance();
    GameSettings& settings = GameSettings::Instance();
    const int32_t normalSize = settings.GetSuggestedLevelSize(0);
    EXPECT_EQ(normalSize, 19);

    state.SetIsPostGame(true);
    state.SwitchPostGame(RootElementType::Rooms);  // Enabled
    EXPECT_EQ(settings.GetSuggestedLevelSize(0), GameSettings::PostGameRoomsBig - 1);

    std::array<UpgradeType, 4> offer{};
    ASSERT_NO_THROW(settings.GetDroppableUpgrades(offer, false, true));
    EXPECT_NE(offer[0], UpgradeType::None);
    EXPECT_NO_THROW(settings.GetItemDrop(RoomType::Normal, DropItemFamily::Health, {}, 0, DropItemType::Count,
                                         DropItemType::Count));
}
