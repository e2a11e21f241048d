#include <gtest/gtest.h>

#include <filesystem>

#include "app/SaveDirectoryHelper.h"
#include "platform/FileSystem.h"
#include "state/GameStates.h"
#include "state/SaveFile.h"

using namespace qv;

// The process-wide state unlocks through the achievement helper, which records the unlock back in the save data.
TEST(GameStatesInstance, UnlocksReachTheSavedFlags) {
    GameStates& s = GameStates::Instance();
    EXPECT_EQ(&s, &GameStates::Instance());
    s.SetAcquiredCucumber();
    EXPECT_EQ(s.AcquiredAchievements()[size_t(Achievement::QV_ACHIEVEMENT_8)], 1);
    s.WipeSave();
}

// The game has no enemy or boss catalog yet. Its bestiary arrays came out empty, so the first save after a load
// wrote the player's bestiary as empty lists.
TEST(GameStatesInstance, BestiaryOutlivesALoadAndASaveWithoutTheCatalogs) {
    GameStates& s = GameStates::Instance();
    s.InitBestiary();
    const std::filesystem::path file = SaveDirectoryHelper::Instance().Path() / GameStates::_statesFile;
    std::filesystem::create_directories(file.parent_path());
    SaveImage image;
    image.BestiarySmall = {2, 1, 0, 2};
    image.BestiaryBosses = {2, 0};
    const std::vector<uint8_t> bytes = WriteSaveImage(image, SaveFormatVersion);
    ASSERT_TRUE(WriteFileAtomic(file, bytes));

    s.WipeSave();
    s.LoadStates();
    EXPECT_EQ(s.BestiarySmallEnemies().size(), 4u);
    EXPECT_TRUE(s.HasBeatFirstBoss());
    s.SaveStates(false, false);
    const SaveImage saved = ReadSaveImage(ReadAllBytes(file), file.string(), nullptr);
    EXPECT_EQ(saved.BestiarySmall, image.BestiarySmall);
    EXPECT_TRUE(saved.BestiaryMedium.empty());
    EXPECT_EQ(saved.BestiaryBosses, image.BestiaryBosses);

    std::filesystem::remove(file);
    s.WipeSave();
}
