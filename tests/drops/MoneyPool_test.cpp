// The coin ring: every pick-up is credited exactly once (collected, cleaned, or pushed out of a full ring), empty
// coins pay nothing, skill points count one skill point, and homing reaches the player.
#include <gtest/gtest.h>

#include "app/Randomizer.h"
#include "drops/MoneyManager.h"
#include "state/GameStates.h"
#include "support/IdleStateLinks.h"
#include "DropFakes.h"

namespace qv::test {
namespace {

constexpr float Step = 1.0f / 60.0f;
const Vector2 Far{1000, 1000};

struct PoolRig {
    IdleStateLinks Neighbours;
    GameStates States{Neighbours.Plug()};
    Randomizer Random{5};
    RecordingFeedback Feedback;
    MoneyPool Pool{MoneyPoolLinks{&Feedback, &States, &Random, nullptr}};

    // Runs the pool until it is empty or `seconds` have passed.
    void Run(Vector2 player, float seconds) {
        for (float t = 0; t < seconds && Pool.Count() > 0; t += Step) Pool.Update(Step, player);
    }
};

TEST(MoneyPool, AFullRingPaysOutItsOldestOnceAndMovesItsStart) {
    PoolRig rig;
    rig.Pool.Add(3, {10, 10}, {1, 0});  // the oldest: worth 4
    for (int i = 1; i < MoneyPool::MaxMoneys; ++i) rig.Pool.Add(1, {10, 10}, {1, 0});
    ASSERT_EQ(rig.Pool.Count(), MoneyPool::MaxMoneys);
    EXPECT_EQ(rig.States.PlayerPendingMoney(), 0);

    rig.Pool.Add(2, {10, 10}, {1, 0});
    EXPECT_EQ(rig.Pool.Count(), MoneyPool::MaxMoneys);
    EXPECT_EQ(rig.Pool.StartMoney(), 1);
    EXPECT_EQ(rig.States.PlayerPendingMoney(), 4);
    EXPECT_EQ(rig.Pool.At(MoneyPool::MaxMoneys - 1).Type(), 2);  // the newest sits at the end of the ring

    rig.Pool.Clean();  // 399 coins of 1 and the coin of 2, each once
    EXPECT_EQ(rig.Pool.Count(), 0);
    EXPECT_EQ(rig.States.PlayerPendingMoney(), 4 + 399 + 2);
}

TEST(MoneyPool, EachKindOfPickUpCreditsItsOwnWorth) {
    struct Case {
        int Type;
        Vector2 Player;
        int Money, SkillPoints;
        SoundEvent Sound;
    };
    const Case cases[] = {
        {0, {10, 10}, 0, 0, SoundEvent::Count},  // empty: gone at the end of its spread, even at the player
        {0, Far, 0, 0, SoundEvent::Count},
        {1, {10, 10}, 1, 0, SoundEvent::PlayerCollectBlood},
        {2, {60, 40}, 2, 0, SoundEvent::PlayerCollectBlood},
        {3, {-50, 10}, 4, 0, SoundEvent::PlayerCollectBlood},
        {4, {10, 10}, 0, 1, SoundEvent::PlayerCollectSkillPoint},  // never the marker value as money
    };
    for (const Case& c : cases) {
        PoolRig rig;
        rig.Pool.Add(c.Type, {10, 10}, {0, -1});
        rig.Run(c.Player, 3.0f);
        EXPECT_EQ(rig.Pool.Count(), 0) << "type " << c.Type;
        EXPECT_EQ(rig.States.PlayerPendingMoney(), c.Money) << "type " << c.Type;
        EXPECT_EQ(rig.States.PlayerPendingSkillPoints(), c.SkillPoints) << "type " << c.Type;
        if (c.Sound != SoundEvent::Count) EXPECT_TRUE(rig.Feedback.Played(c.Sound)) << "type " << c.Type;
        else EXPECT_TRUE(rig.Feedback.Sounds.empty()) << "type " << c.Type;
    }
}

TEST(MoneyPool, AFinishedPickUpInTheMiddleLeavesTheOthersRunning) {
    PoolRig rig;
    for (int type : {1, 0, 1, 0, 1}) rig.Pool.Add(type, {10, 10}, {1, 0});
    rig.Run(Far, 0.7f);  // every spread is over; the coins home in on a far player
    EXPECT_EQ(rig.Pool.Count(), 3);
    for (int i = 0; i < rig.Pool.Count(); ++i) EXPECT_EQ(rig.Pool.At(i).Type(), 1);
    EXPECT_EQ(rig.States.PlayerPendingMoney(), 0);
}

TEST(MoneyPool, ACoinWhoseSpreadEndsAtThePlayerIsTakenOnTheNextStep) {
    PoolRig rig;
    rig.Pool.Add(1, {10, 10}, {0, 0});  // no spread: it stays where it burst
    const float spread = rig.Pool.At(0).ExpandTime();
    rig.Pool.Update(spread, {10, 10});
    EXPECT_EQ(rig.Pool.Count(), 1);
    rig.Pool.Update(Step, {10, 10});
    EXPECT_EQ(rig.Pool.Count(), 0);
    EXPECT_EQ(rig.States.PlayerPendingMoney(), 1);
}

TEST(MoneyPool, HomingAcceleratesToItsTopSpeedWithAFiveStepTrail) {
    PoolRig rig;
    rig.Pool.Add(1, {0, 0}, {0, 0});
    rig.Pool.Update(1.0f, Far);  // the spread is over
    const Money& coin = rig.Pool.At(0);
    rig.Pool.Update(0.125f, {0, 5000});
    EXPECT_FLOAT_EQ(coin.TrackingSpeed(), 100.0f);
    EXPECT_NEAR(coin.TrailOffset().Y, -2.5f, 1e-4f);  // half length at half of 200
    rig.Pool.Update(0.125f, {0, 5000});
    EXPECT_FLOAT_EQ(coin.TrackingSpeed(), 200.0f);
    EXPECT_NEAR(coin.TrailOffset().Y, -5.0f, 1e-4f);
    rig.Pool.Update(0.25f, {0, 5000});
    EXPECT_FLOAT_EQ(coin.TrackingSpeed(), 400.0f);  // 0.5 s of homing
    rig.Pool.Update(0.25f, {0, 5000});
    EXPECT_FLOAT_EQ(coin.TrackingSpeed(), 400.0f);
    EXPECT_NEAR(coin.TrailOffset().Y, -5.0f, 1e-4f);
}

TEST(MoneyPool, CleaningAnEmptyRingChangesNothingAndPendingMoneyStaysCapped) {
    PoolRig rig;
    rig.Pool.Clean();
    EXPECT_EQ(rig.Pool.Count(), 0);
    EXPECT_EQ(rig.States.PlayerPendingMoney(), 0);

    rig.States.SetPlayerPendingMoney(99998);
    for (int i = 0; i < 10; ++i) rig.Pool.Add(3, {0, 0}, {1, 0});
    rig.Pool.Clean();
    EXPECT_EQ(rig.States.PlayerPendingMoney(), 99999);
}

TEST(MoneyManager, ValuesAndFramesByCoinType) {
    EXPECT_EQ(MoneyManager::MoneyValue[0], 0);
    EXPECT_EQ(MoneyManager::MoneyValue[3], 4);
    EXPECT_EQ(MoneyManager::GetFrame(0).size(), 1u);
    ASSERT_EQ(MoneyManager::GetFrame(4).size(), 7u);
    EXPECT_EQ(MoneyManager::GetFrame(4)[0], Rectangle(1648, 144, 16, 16));
    EXPECT_EQ(MoneyManager::GetFrame(2)[1], Rectangle(1696, 128, 16, 16));
    EXPECT_EQ(MoneyManager::GetFrame(9).size(), 1u);  // no such coin: the empty one's single frame
}

}  // namespace
}  // namespace qv::test
