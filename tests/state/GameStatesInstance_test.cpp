#include <gtest/gtest.h>

#include "state/GameStates.h"

using namespace qv;

// The process-wide state unlocks through the achievement helper, which records the unlock back in the save data.
TEST(GameStatesInstance, UnlocksReachTheSavedFlags) {
    GameStates& s = GameStates::Instance();
    EXPECT_EQ(&s, &GameStates::Instance());
    s.SetAcquiredCucumber();
    EXPECT_EQ(s.AcquiredAchievements()[size_t(Achievement::QV_ACHIEVEMENT_8)], 1);
    s.WipeSave();
}
