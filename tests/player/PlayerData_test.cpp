// The player's numbers and sprite tables, spot-checked once against their source: a row from each table, the
// ends of each strip, and the start values a new player shows.
#include <gtest/gtest.h>

#include "PlayerFixtures.h"
#include "player/PlayerFrames.h"

using namespace qv;
using namespace qv::test;
namespace pf = qv::player_frames;

// Compares the player's constants, frame tables and slash models with literal values, then builds
// one player and reads its starting state. The first four tests need no player; the last builds
// one through PlayerRig and runs no update on it. Float comparisons are exact, so changing even
// one digit of a checked constant fails here until the expected value changes with it.
TEST(PlayerData, TuningConstantsSpotChecked) {
    EXPECT_EQ(Player::SlashDamage, 3.0f);
    EXPECT_EQ(Player::SpecialDamage, 5.5f);
    EXPECT_EQ(Player::FuryPerSlash, 0.5f);
    EXPECT_EQ(Player::_maxFallingSpeed, 285.0f);
    EXPECT_EQ(Player::_jumpSavingTime, 0.15f);
    EXPECT_EQ(Player::_slashDialogCooldown, 0.5f);
    EXPECT_EQ(Player::_slashAimAssistMaxAngle, 3.1415927f);
    EXPECT_EQ(Player::_dashAngleAssistSensitivity, 1.0471976f);
    EXPECT_EQ(Player::_aimAngleAssistSensitivity, 1.5707964f);
    EXPECT_EQ(Player::_longDashDistance, 240.0f);
    EXPECT_EQ(Player::_dashParticleDelay, -0.016f);
    EXPECT_EQ(Player::_bigSmashColliderRadius, 48.0f);
    EXPECT_EQ(Player::_specialSlashCooldown, 0.017f);
    EXPECT_EQ(Player::_droneWaveSpeed, 8.5f);
    EXPECT_EQ(Player::_droneFireOffsetAmount, -2.0f);
    EXPECT_EQ(Player::_droneFeedbackReloadFrameCount + Player::_droneFeedbackEmptyFrameCount,
              Player::_droneFeedbackFrames.Count);
    EXPECT_EQ(Player::_upgradeSpinningActivationFrame, 11);
    EXPECT_EQ(Player::_updradeSpinningActivationTime, 1.2f);
}

TEST(PlayerData, BodyAnimationsFollowTheSheet) {
    // The table is indexed by the state's number, so its size must match the state count before a
    // row is looked up.
    ASSERT_EQ(pf::BodyAnimations.size(), size_t(PlayerStateCount));
    struct Row {
        PlayerState State;
        int32_t Count, X, Y;
    };
    for (Row row : {Row{PlayerState::OnGround, 6, 0, 0}, Row{PlayerState::Falling, 2, 1024, 0},
                    Row{PlayerState::WallSliding, 0, 0, 0}, Row{PlayerState::WallPushing, 8, 1088, 0},
                    Row{PlayerState::SmashingDown, 4, 1760, 0}, Row{PlayerState::AirSlash1, 2, 0, 400},
                    Row{PlayerState::RunSlash2, 2, 320, 400}, Row{PlayerState::Floatting, 8, 1296, 96}}) {
        const auto& animation = Player::_frames[size_t(row.State)];
        SCOPED_TRACE(int(row.State));
        ASSERT_EQ(animation.Count, row.Count);
        // An empty strip has no first or last frame to read; WallSliding takes this path.
        if (row.Count == 0) continue;
        EXPECT_EQ(animation[0], Rectangle(row.X, row.Y, 32, 32));
        // Frames lie side by side, 32 apart: WallPushing has 8 from x 1088, so its last is at 1088
        // + 32 * 7 = 1312.
        EXPECT_EQ(animation[row.Count - 1], Rectangle(row.X + 32 * (row.Count - 1), row.Y, 32, 32));
    }
}

TEST(PlayerData, DroneAndTowerFrames) {
    EXPECT_EQ(pf::Drone.Count, 32);
    // Indices 15 and 16 sit on either side of a row change: x goes back from 432 to 192 and y
    // moves down from 192 to 208.
    EXPECT_EQ(pf::Drone[15], Rectangle(432, 192, 16, 16));
    EXPECT_EQ(pf::Drone[16], Rectangle(192, 208, 16, 16));  // the lit ring
    EXPECT_EQ(pf::DroneFeedback[11], Rectangle(2016, 656, 16, 64));
    // From index 11 to 12 the frames change from 16 by 64 to 16 by 16; 1840 + 16 * 7 = 1952 then
    // places index 19.
    EXPECT_EQ(pf::DroneFeedback[12], Rectangle(1840, 720, 16, 16));
    EXPECT_EQ(pf::DroneFeedback[19], Rectangle(1952, 720, 16, 16));
    EXPECT_EQ(pf::UpgradeSpinning.Count, 15);
    EXPECT_EQ(pf::UpgradeSpinning[14], Rectangle(672, 800, 48, 48));
    EXPECT_EQ(pf::UpgradeDroneSpinning.Count, 14);
    EXPECT_EQ(pf::UpgradeDroneSpinning[13], Rectangle(1072, 1520, 48, 32));
}

TEST(PlayerData, SlashModels) {
    EXPECT_EQ(Player::_baseSlash[1]->SourceRectangles().size(), 3u);
    EXPECT_EQ(Player::_baseSlash[1]->Frames[0], Rectangle(1072, 96, 48, 32));
    EXPECT_EQ(Player::_dashSlash.Frames[2], Rectangle(304, 96, 48, 32));
    EXPECT_EQ(Player::_poundSlash.Frames[2], Rectangle(1472, 142, 32, 16));
    EXPECT_EQ(Player::_poundSlash.FrameTime, 0.0667f);
    // The centre is half the frame size: 32 by 16 gives (16, 8), and the 96 by 96 frame below
    // gives (48, 48).
    EXPECT_EQ(Player::_poundSlash.RotationCenter, Vector2(16, 8));
    EXPECT_EQ(Player::_bigSmashDownSlash.SourceRectangles().size(), 2u);
    EXPECT_EQ(Player::_bigSmashDownSlash.Frames[1], Rectangle(576, 1152, 96, 96));
    EXPECT_EQ(Player::_bigSmashDownSlash.RotationCenter, Vector2(48, 48));
    EXPECT_EQ(Player::_smashDashUpSlash.Frames[1], Rectangle(320, 1248, 64, 64));
    EXPECT_EQ(Player::_smashDashUpSlash.TextureId, 0);
}

TEST(PlayerData, ANewPlayerStartsAtTheTableValues) {
    PlayerRig rig;
    auto player = rig.Build({100, 100});
    // The box is relative to the player's position: at (100, 100) it covers x 95 to 105 and y 96
    // to 108.
    EXPECT_EQ(player->Collider(), RectangleCollider(-5, -4, 10, 12));
    EXPECT_EQ(player->PhysicsState(), PlayerState::OnGround);
    EXPECT_EQ(player->Orientation(), SpriteEffects::None);
    EXPECT_EQ(player->DashDistance(), 80.0f);
    EXPECT_EQ(player->DashTime(), 0.1f);
    EXPECT_EQ(player->CurrentDroneFeedbackFrame(), -1);
    EXPECT_EQ(player->DronePreferredOffset(), Vector2(8, -8));
    EXPECT_EQ(player->UpgradeState(), PlayerUpgradeState::None);
    EXPECT_FALSE(player->IsHit());
    EXPECT_FALSE(player->IsInvulnerable());
    EXPECT_FALSE(player->IsSpecialAttacking());
    EXPECT_TRUE(player->IsStill());
    EXPECT_EQ(player->Slashes().Count(), 0);
    EXPECT_EQ(player->PoundSlashes().Count(), 0);
}
