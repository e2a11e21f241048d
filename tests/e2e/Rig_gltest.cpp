// The state a new player's run starts from, whatever an earlier run of this process left. Needs a display (the
// input devices open on it).
#include <gtest/gtest.h>

#include <filesystem>

#include "Rig.h"
#include "screens/TitleScreenManager.h"
#include "state/GameStates.h"
#include "state/UserPreferences.h"
#include "support/TestLanguage.h"

using namespace qv;
using TitleState = TitleScreenManager::TitleScreenState;

// The title outlives a game of this process; a new player meets its press-a-key screen, as in a process that has
// just started, and not the menu a return to the title leaves.
TEST(FreshPlayer, MeetsThePressAKeyScreenWhereverTheLastRunLeftTheTitle) {
    const std::filesystem::path home = test::FreshHome("qv-fresh");
    ASSERT_FALSE(home.empty()) << "no home folder could be made";
    TitleScreenManager& title = TitleScreenManager::Instance();
    title.Reset();
    ASSERT_EQ(title.State(), TitleState::MainMenu);

    test::PrepareFreshPlayer();
    EXPECT_EQ(title.State(), TitleState::Engagement);
    EXPECT_EQ(title.RequestedState(), TitleState::None);
    EXPECT_FALSE(title.ResquestNewGame());
    std::error_code ignored;
    std::filesystem::remove_all(home, ignored);
}

// A run that started in another world, kept the player's life or chose another language leaves none of them to
// the next one; nor does the machine's locale choose the language of a player with no settings.
TEST(FreshPlayer, EveryRunStartsInWorldOneInEnglishWithBlowsCounting) {
    const std::filesystem::path home = test::FreshHome("qv-fresh");
    ASSERT_FALSE(home.empty()) << "no home folder could be made";
    struct Case {
        const char* Name;
        void (*Prepare)();
    };
    for (const Case& c : {Case{"new run", test::PrepareNewRun}, Case{"fresh player", test::PrepareFreshPlayer}}) {
        GameStates::DebugStartingTileset = 3;
        UserPreferences::Instance().SetHPAssist(HPAssistType::Invulnerability);
        test::UseLanguage(Language::JP);
        c.Prepare();
        EXPECT_EQ(GameStates::DebugStartingTileset, 0) << c.Name;
        EXPECT_EQ(UserPreferences::Instance().HPAssist(), HPAssistType::None) << c.Name;
        EXPECT_EQ(UserPreferences::Instance().Language(), Language::EN) << c.Name;
    }
    std::error_code ignored;
    std::filesystem::remove_all(home, ignored);
}
