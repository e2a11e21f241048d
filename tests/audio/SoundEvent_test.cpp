/*
 * Guards the pairing of the sound event enum with its path table, in which a member's number is
 * the index of its row. One test pins chosen members to literal numbers and paths, the other
 * checks the form and uniqueness of the whole table. Together they catch a member added, removed
 * or moved on one side alone.
 */
#include <gtest/gtest.h>

#include <set>

#include "audio/SoundEvent.h"

using namespace qv;

// The rows are spread over the enum so that a shift shows where it begins: a member inserted just
// after UIScroll leaves 24 correct and turns HubBell1 from 30 into 31.
TEST(SoundEvent, SpotRowsHaveTheirNumberAndPath) {
    struct Row { SoundEvent Member; int Value; std::string_view Path; };
    const Row rows[] = {
        {SoundEvent::MusicMainMenu, 1, "event:/Music/MusicMenu"},
        {SoundEvent::MusicWorld5BossP1, 14, "event:/Music/MusicWorld5BossP1"},
        {SoundEvent::OutroDestruction, 21, "event:/Music/OutroDestruction"},
        {SoundEvent::MusicToBattle, 23, "event:/Music/MusicToBattle"},
        {SoundEvent::UIScroll, 24, "event:/UI/Scroll"},
        {SoundEvent::HubBell1, 30, "event:/Hub/Bell1"},
        {SoundEvent::HubPortalFlash, 58, "event:/Hub/PortalFlash"},
        {SoundEvent::HubRootPortalFlash, 61, "event:/Hub/RootPortalFlash"},
        {SoundEvent::Intro1, 66, "event:/Intro/1"},
        {SoundEvent::WorldTitleW6, 79, "event:/WorldTitle/W6"},
        {SoundEvent::TutorialArrival, 89, "event:/Arrival/Arrival"},
        {SoundEvent::DeathScreenDeathScreen, 90, "event:/DeathScreen/DeathScreen"},
        {SoundEvent::AltarMenuLoop, 110, "event:/Altar/AltarMenuLoop"},
        {SoundEvent::PropWorld1DoorOpen, 122, "event:/Props/World1DoorOpen"},
        {SoundEvent::PropsGasTrap, 132, "event:/Props/GasTrap"},
        {SoundEvent::PropsSecretHit, 139, "event:/Props/SecretHit"},
        {SoundEvent::SteleOpen, 145, "event:/Stele/Open"},
        {SoundEvent::ChallengePrompt, 160, "event:/Challenge/Prompt"},
        {SoundEvent::PlayerSlash, 169, "event:/Player/AttackSlash"},
        {SoundEvent::PlayerDashGround, 172, "event:/Player/AttackDashGround"},
        {SoundEvent::EnemyWallBounce, 191, "event:/Enemy/WallBounce"},
        {SoundEvent::PlayerExtremeTorque, 196, "event:/Player/ExtremeTorque"},
        {SoundEvent::WeaponShotgunFire, 198, "event:/Weapon/Shotgun/Fire"},
        {SoundEvent::WeaponRevolverReload, 219, "event:/Weapon/Revolver/Reload"},
        {SoundEvent::WeaponDoubleGunReload, 243, "event:/Weapon/DoubleGun/Reload"},
        {SoundEvent::W5BulletCollideEachother, 262, "event:/Enemy/W5BulletCollideEachother"},
        {SoundEvent::SpawnLoop, 263, "event:/Enemy/Spawn/SpawnLoop"},
        {SoundEvent::SpawnSwirl, 264, "event:/Enemy/Spawn/Swirl"},
        {SoundEvent::DevilCharge, 266, "event:/Enemy/Devil/Charge"},
        {SoundEvent::KingBombAttack, 568, "event:/MiniBoss/Bomb/Attack"},
        {SoundEvent::KingRedDevilAttack, 580, "event:/MiniBoss/RedDevil/Attack"},
        {SoundEvent::KingWallcrabAttack, 615, "event:/MiniBoss/KingWallcrab/Attack"},
        {SoundEvent::BodyboulderNameAppear, 633, "event:/Boss/Bodyboulder/NameAppear"},
        {SoundEvent::GreedSmallBallSpawnFromBigBall, 757, "event:/Boss/Greed/SmallBallSpawnFromBigBall"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.Path);
        EXPECT_EQ(int(r.Member), r.Value);
        // Looked up by the literal number, not by the member, so the table is checked even when
        // the enum has shifted.
        EXPECT_EQ(SoundEventPaths[size_t(r.Value)], r.Path);
    }
}

TEST(SoundEvent, TableHasOneDistinctEventPathPerMember) {
    // Count is one past the last member, 757, and so equals the number of rows including row 0.
    EXPECT_EQ(int(SoundEvent::Count), 758);
    ASSERT_EQ(SoundEventPaths.size(), 758u);
    EXPECT_EQ(SoundEventPaths[0], "NotAnEvent");
    std::set<std::string_view> seen;
    for (size_t n = 1; n < SoundEventPaths.size(); ++n) {
        std::string_view p = SoundEventPaths[n];
        EXPECT_TRUE(p.starts_with("event:/")) << n;
        // The slash of the prefix is at index 6, so a later last slash proves a folder:
        // "event:/Intro/1" has it at 12, while "event:/Scroll" would give 6.
        EXPECT_GT(p.rfind('/'), 6u) << "no folder in row " << n;
        // The insertion reports false when the path is already in the set, which would mean two
        // members sharing one sound.
        EXPECT_TRUE(seen.insert(p).second) << "duplicate path " << p;
    }
}
