#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "app/SaveDirectoryHelper.h"
#include "platform/FileSystem.h"
#include "state/GameStates.h"
#include "state/SaveFile.h"
#include "SaveFixtures.h"
#include "bosses/BossCatalog.h"
#include "enemies/EnemyCatalog.h"
#include "projectiles/BulletCatalog.h"
#include "projectiles/BulletEmitterCatalog.h"
#include "projectiles/ParticleCatalog.h"
#include "tuning/GameSettings.h"
#include "world/RoomCatalog.h"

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
    // The catalogs cannot be unloaded: once a case of this process has loaded them, the premise is gone (the same
    // rule on a state of its own is in SaveGolden's cases).
    if (EnemyCatalog::Instance().IsLoaded() && BossCatalog::Instance().Count() > 0)
        GTEST_SKIP() << "an earlier case of this process loaded the catalogs";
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

// Once the game's catalogs are loaded as at start-up, the process-wide state answers from them: the bestiary takes
// the catalogs' sizes, the weapon mods read the equipped gun's fire rate, and a stored run naming a room the
// content does not have is not offered for resuming.
TEST(GameStatesInstance, AnswersFromTheLoadedCatalogs) {
    ParticleCatalog::Instance().Load();
    BulletCatalog::Instance().Load();
    BulletEmitterCatalog::Instance().Load();
    EnemyCatalog::Instance().Load();
    RoomCatalog::Instance().Load();
    BossCatalog::Instance().Load();
    GameStates& s = GameStates::Instance();
    s.WipeSave();
    s.InitBestiary();
    ASSERT_EQ(s.BestiarySmallEnemies().size(), size_t(EnemyCatalog::Instance().Count(EnemySize::Small)));
    EXPECT_EQ(s.BestiaryLargeEnemies().size(), size_t(EnemyCatalog::Instance().Count(EnemySize::Large)));
    EXPECT_EQ(s.BestiaryBosses().size(), size_t(BossCatalog::Instance().Count()));
    s.RegisterToBestiary(EnemySize::Small, 0, BestiaryState::Full);
    EXPECT_EQ(s.BestiarySmallEnemies()[0], BestiaryState::Full);

    // The starting gun fires through an emitter of the catalog: its rate shapes the piercing strength.
    const int emitter = GameSettings::Instance().PlayerCompatibleWeapons()[size_t(GameSettings::DefaultPlayerWeapon)];
    ASSERT_TRUE(BulletEmitterCatalog::Instance().Contains(emitter));
    const float rate = std::clamp(BulletEmitterCatalog::Instance()[emitter].FireRate(), 1.0f, 40.0f);
    s.Reset(true);
    EXPECT_FLOAT_EQ(s.PiercingModifier(), GameSettings::WeaponModPiercingModifier / rate);

    const std::filesystem::path file = SaveDirectoryHelper::Instance().Path() / GameStates::_statesFile;
    std::filesystem::create_directories(file.parent_path());
    for (const auto& [roomId, resumable] : {std::pair{10, true}, std::pair{4000, false}}) {
        SaveImage image;
        image.HasStartedGame = true;
        image.HasRunState = true;
        image.Run = test::MakeSnapshot();  // a level of world 2
        image.Run.Level->At(0, 0) = roomId;
        ASSERT_TRUE(WriteFileAtomic(file, WriteSaveImage(image, SaveFormatVersion)));
        s.WipeSave();
        s.LoadStates();
        EXPECT_EQ(s.HasRunStateWithoutOption(), resumable) << "room " << roomId;
    }
    std::filesystem::remove(file);
    s.WipeSave();
}
