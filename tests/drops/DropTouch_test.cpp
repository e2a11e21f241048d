// Taking, buying, betting, gambling and breaking drops, and the coins a broken drop scatters.
#include <gtest/gtest.h>

#include "DropFakes.h"
#include "rooms/RoomFixtures.h"

namespace qv::test {
namespace {

// Checks what touching a drop does to money, life, coins and the drop itself. The rig joins a
// room, an empty drop list and fixed prices to the fakes of its base, then hands out drops either
// on offer or lying on the ground. A test sets up the player first, strikes the drop through Touch
// with a slash to take or buy, or a smash to bet, gamble or knock, and reads the outcome from the
// drop, the player's states and the calls the fakes recorded. Tuning values are shared statics
// that outlive a rig, so tests that change a chance or a conversion put it back.
struct TouchRig : DropRig {
    TestServices Services;
    // Built from Services, so it must stay declared after it: members are constructed in
    // declaration order.
    TestRoom Room{Services.Services};
    DropList None;

    TouchRig() {
        Room.Fill(0, 27, 41, 29, ColliderType::Wall);
        // Prices known to the test: base 43 sells for 60, base 29 for 40 in the first worlds.
        GameSettingsTestAccess::SetItemPrice(DropItemType::Plus1HP, 43, 2);
        GameSettingsTestAccess::SetItemPrice(DropItemType::Plus2HP, 29, 2);
    }
    // The drop starts as NotPurchaseable and ShowOffer brings it on sale, so the offer tests begin
    // from an offer that has appeared rather than from a state set by hand.
    std::unique_ptr<Drop> Offer(DropItemType type, DropPriceType price = DropPriceType::Money) {
        auto offer = Make(type, DropState::NotPurchaseable, price);
        ShowOffer(*offer, Room, None);
        return offer;
    }
    // Skips the launch and the wait that SpawnDrop brings, so the drop can be touched at once. The
    // type is a plain integer, as Type() returns it, hence the casts at the callers.
    std::unique_ptr<Drop> Lying(int32_t type) {
        auto drop = Make(type, DropState::Dropped);
        drop->SetTouchByPlayer(true);
        return drop;
    }
};

TEST(DropBuy, MoneyOffersArePaidFromPendingMoneyFirst) {
    struct Case {
        DropItemType Item;
        int Banked, Pending;
        bool Bought;
        int PendingAfter;
    };
    // Both purses count towards the price, but the whole price leaves the pending one: 30 + 50
    // covers 60 and leaves 50 - 60 = -10, while 10 + 49 = 59 is one short and changes neither.
    const Case cases[] = {
        {DropItemType::Plus1HP, 30, 50, true, -10},  // the cash-in takes the 10 left from the banked 30
        {DropItemType::Plus2HP, 0, 100, true, 60},
        {DropItemType::Plus1HP, 0, 60, true, 0},
        {DropItemType::Plus1HP, 59, 0, false, 0},
        {DropItemType::Plus1HP, 10, 49, false, 49},
    };
    for (const Case& c : cases) {
        // A new rig for each case, since the checks below expect counters such as MoneyBlinks to
        // start at zero.
        TouchRig rig;
        // The amounts in the table only make sense at prices of 60 and 40, so the test stops here
        // if the price rule gives anything else.
        ASSERT_EQ(rig.Make(c.Item, DropState::Purchaseable)->Price(), c.Item == DropItemType::Plus1HP ? 60 : 40);
        rig.States().SetPlayerMoney(c.Banked);
        rig.States().SetPlayerPendingMoney(c.Pending);
        // Low enough that healing shows as a gain once the item is bought.
        rig.States().SetPlayerHP(1);
        auto offer = rig.Offer(c.Item);
        // Touch returns false for a purchase and for a refusal alike, so only IsAcquired tells
        // them apart.
        EXPECT_FALSE(offer->Touch({0, -1}, CollisionAttackType::CloseRangeSlash));
        EXPECT_EQ(offer->IsAcquired(), c.Bought) << c.Banked << "+" << c.Pending;
        EXPECT_EQ(rig.States().PlayerPendingMoney(), c.PendingAfter) << c.Banked << "+" << c.Pending;
        EXPECT_EQ(rig.States().PlayerMoney(), c.Banked);  // banked money only moves at the cash-in
        EXPECT_EQ(rig.World.PendingComboApplied, c.Bought ? 1 : 0);
        if (c.Bought) {
            EXPECT_TRUE(rig.Feedback.Played(SoundEvent::ItemPurchase));
            EXPECT_GT(rig.States().PlayerHP(), 1);  // the item's effect
        } else {
            EXPECT_EQ(offer->AnimationState(), DropAnimationState::NoMoney);
            EXPECT_EQ(rig.World.MoneyBlinks, 1);
            EXPECT_TRUE(rig.Feedback.Shook(ScreenShakeType::Money));
            EXPECT_TRUE(rig.Feedback.Played(SoundEvent::ItemNoMoney));
        }
    }
}

TEST(DropBuy, LifeOffersAlwaysLeaveOneLifePoint) {
    // The offer costs 2 life points: 3 - 2 leaves the one point that must remain, while 2 - 2
    // would leave none and is refused.
    for (int hp : {3, 2}) {
        TouchRig rig;
        rig.States().SetPlayerHP(hp);
        auto offer = rig.Offer(DropItemType::Max1HP, DropPriceType::HP);
        GameSettingsTestAccess::SetItemPrice(DropItemType::Max1HP, 40, 2);
        offer->Touch({0, -1}, CollisionAttackType::CloseRangeSlash);
        const bool bought = hp == 3;
        EXPECT_EQ(offer->IsAcquired(), bought) << hp;
        if (bought) {
            EXPECT_EQ(rig.States().PlayerHP(), 1);  // a cursed raise of the maximum does not heal
            EXPECT_TRUE(rig.Feedback.Played(SoundEvent::PlayerGetHit));
            EXPECT_EQ(rig.World.HitFeedbacks, 1);
        } else {
            EXPECT_EQ(rig.States().PlayerHP(), 2);
            // A refused life offer must not blink the money display, unlike a refused money offer.
            EXPECT_EQ(rig.World.MoneyBlinks, 0);
        }
        // The life bar shakes on both outcomes, so this check stands outside the branch.
        EXPECT_TRUE(rig.Feedback.Shook(ScreenShakeType::LifeBar)) << hp;
    }
}

TEST(DropBuy, EmptyingANormalShopUnlocksItsAchievement) {
    TouchRig rig;
    // Far above the price of 40, so the purchase goes through and only the empty shop decides the
    // achievement.
    rig.States().SetPlayerPendingMoney(500);
    rig.World.ShopEmpty = true;
    auto offer = rig.Offer(DropItemType::Plus2HP);
    offer->Touch({0, -1}, CollisionAttackType::CloseRangeSlash);
    ASSERT_EQ(rig.World.Achievements.size(), 1u);
    EXPECT_EQ(rig.World.Achievements[0], Achievement::QV_ACHIEVEMENT_9);
}

TEST(DropTake, AModItemNeedsASlotUnlessTheSlotChoiceIsOpen) {
    struct Case {
        std::array<PlayerWeaponMod, 3> Slots;
        int Choice;
        bool Taken;
    };
    using M = PlayerWeaponMod;
    // A choice of -1 means no slot choice is open. Three full slots then refuse the mod, and
    // choice 1 lets the same slots accept it. A free slot is not enough when the mod is already
    // installed.
    const Case cases[] = {
        {{M::Bleeding, M::Phasing, M::Stunning}, -1, false},
        {{M::Bleeding, M::Phasing, M::Stunning}, 1, true},
        {{M::Bleeding, M::FreeSlot, M::None}, -1, true},
        {{M::Piercing, M::FreeSlot, M::None}, -1, false},  // already installed
    };
    for (const Case& c : cases) {
        TouchRig rig;
        rig.States().SetPlayerWeapon(DropWeaponType::BasicShotgun, c.Slots[0], c.Slots[1], c.Slots[2]);
        rig.World.ModChoice = c.Choice;
        auto mod = rig.Lying(int32_t(DropItemType::PiercingMod));
        // The touch reports true even when the mod is refused, unlike a refused purchase.
        EXPECT_TRUE(mod->Touch({0, -1}, CollisionAttackType::CloseRangeSlash));
        EXPECT_EQ(mod->IsAcquired(), c.Taken);
        if (!c.Taken) {
            // A refusal bumps all three slots, in order.
            EXPECT_EQ(rig.World.Bumped, (std::vector<int>{0, 1, 2}));
            EXPECT_TRUE(rig.Feedback.Shook(ScreenShakeType::SkillDescription));
            EXPECT_TRUE(rig.Feedback.Played(SoundEvent::ItemNoMoney));
        }
    }
}

TEST(DropTake, TouchesDuringTheUntouchableTimeOnlyShake) {
    TouchRig rig;
    auto drop = rig.Make(DropItemType::Plus1HP, DropState::NotDropped);
    drop->SpawnDrop({100, 100}, {0, -1}, 0);
    drop->Update(0.5f, rig.Room, rig.None);
    EXPECT_FALSE(drop->Touch({0, -1}, CollisionAttackType::CloseRangeSlash));
    EXPECT_FALSE(drop->IsAcquired());
    // Brings the total to 1.1 s after the spawn. The touch at 0.5 s fell inside the wait and this
    // one falls after it.
    drop->Update(0.6f, rig.Room, rig.None);
    EXPECT_TRUE(drop->Touch({0, -1}, CollisionAttackType::CloseRangeSlash));
    EXPECT_TRUE(drop->IsAcquired());
}

TEST(DropBet, ThreeBetsComeBackToTheFirstOfferAtAHigherPrice) {
    TouchRig rig;
    rig.States().GiveSkill(SkillType::Bet);
    ASSERT_TRUE(rig.States().HasBet());
    auto offer = rig.Offer(DropItemType::Plus1HP);
    const int first = offer->Type();
    std::optional<std::vector<int32_t>> rotation;
    for (int bet = 1; bet <= 3; ++bet) {
        EXPECT_FALSE(offer->Touch({0, -1}, CollisionAttackType::CloseRangeSmash));
        EXPECT_EQ(offer->State(), DropState::Purchaseable);
        // The position wraps after three bets, going 1, 2, 0, while the price modifier keeps
        // rising up to its cap.
        EXPECT_EQ(offer->CurrentShopRotation(), bet % 3);
        EXPECT_EQ(offer->PriceModifier(), std::min(bet, GameSettings::BetMaxModifier));
        EXPECT_EQ(offer->MoneyFrameState(), -1);  // the price tag shows again once the offer has appeared
        // Kept from the first bet, so later rounds can show that the list is not drawn again.
        if (!rotation) rotation = offer->ShopRotation();
        EXPECT_EQ(offer->ShopRotation(), rotation);  // built once
        offer->Update(0.3f, rig.Room, rig.None);     // past the untouchable time again
    }
    EXPECT_EQ(offer->Type(), first);
    // Stops the test before the next line reads through an empty optional.
    ASSERT_TRUE(rotation.has_value());
    EXPECT_EQ((*rotation)[0], first);
}

TEST(DropBet, RollingBetsCostNothingAndNoBetWithoutTheSkill) {
    TouchRig rig;
    auto plain = rig.Offer(DropItemType::Plus1HP);
    plain->Touch({0, -1}, CollisionAttackType::CloseRangeSmash);
    EXPECT_EQ(plain->CurrentShopRotation(), 0);
    EXPECT_FALSE(plain->ShopRotation().has_value());

    // Given only after the plain offer was struck, because both halves share one rig and its
    // player.
    rig.States().GiveSkill(SkillType::Bet);
    ScopedRun::GiveUpgrade(UpgradeType::Rolling);
    auto rolling = rig.Offer(DropItemType::Plus1HP);
    rolling->Touch({0, -1}, CollisionAttackType::CloseRangeSmash);
    EXPECT_EQ(rolling->CurrentShopRotation(), 1);
    // The offer did move on to position 1, so a modifier of 0 shows the bet itself was free.
    EXPECT_EQ(rolling->PriceModifier(), 0);
}

TEST(DropGamble, TheComputerAndItsLogsAreKnockedOrBroken) {
    struct Case {
        DropItemType Item;
        float Chance;  // 1: the upgrade roll always wins; -1: it always loses
        bool Broken;
    };
    // A winning roll only knocks the computer and its log away, with their type unchanged. A
    // losing roll breaks the log just as it breaks an ordinary item.
    const Case cases[] = {
        {DropItemType::ComputerLog, 1.0f, false},
        {DropItemType::Computer, 1.0f, false},
        {DropItemType::ComputerLog, -1.0f, true},
        {DropItemType::Plus1HP, -1.0f, true},
    };
    const float saved = GameSettings::LivingDangerouslyChance;
    for (const Case& c : cases) {
        TouchRig rig;
        rig.States().GiveSkill(SkillType::LivingDangerously);
        // Has to follow the rig, because building the tuning table would write the default over
        // it.
        GameSettings::LivingDangerouslyChance = c.Chance;
        auto drop = rig.Lying(int32_t(c.Item));
        EXPECT_TRUE(drop->Touch({1, 0}, CollisionAttackType::CloseRangeSmash));
        EXPECT_EQ(drop->IsAcquired(), c.Broken) << int(c.Item);
        EXPECT_EQ(drop->Type(), int32_t(c.Item));
        if (c.Broken) {
            EXPECT_FALSE(rig.Money.Coins.empty());
            EXPECT_EQ(rig.World.CashIns, 1);
            EXPECT_TRUE(rig.Feedback.Played(SoundEvent::ItemBreak));
        } else {
            // The knock is 300 along the direction of the hit, here {1, 0}.
            EXPECT_EQ(drop->Speed(), Vector2(300, 0));
        }
    }
    GameSettings::LivingDangerouslyChance = saved;
}

TEST(DropGamble, AWinningRollUpgradesTheItemAndRelaunchesIt) {
    TouchRig rig;  // the tuning table is built first: building it sets every value to its default
    const float saved = GameSettings::LivingDangerouslyChance;
    GameSettings::LivingDangerouslyChance = 1.0f;
    rig.States().GiveSkill(SkillType::LivingDangerously);
    auto drop = rig.Lying(int32_t(DropItemType::Plus1HP));
    const int32_t up = int32_t(GameSettings::Instance().GetUpgradedVersion(DropItemType::Plus1HP));
    // If the item had no better version, the type check below would pass without any upgrade.
    ASSERT_NE(up, int32_t(DropItemType::Plus1HP));
    drop->Touch({0, -1}, CollisionAttackType::CloseRangeSmash);
    EXPECT_EQ(drop->Type(), up);
    EXPECT_EQ(drop->State(), DropState::Dropped);
    EXPECT_TRUE(rig.Feedback.Played(SoundEvent::ItemAppear));
    GameSettings::LivingDangerouslyChance = saved;
}

TEST(DropSmash, AKnockWithoutTheSkillGoesOnToTheNextDrop) {
    TouchRig rig;
    auto drop = rig.Lying(int32_t(DropItemType::Plus1HP));
    // False here, where a gamble with the skill returns true: a mere knock does not use up the
    // hit.
    EXPECT_FALSE(drop->Touch({0, -1}, CollisionAttackType::CloseRangeSmash));
    EXPECT_EQ(drop->Speed(), Vector2(0, -300));
    EXPECT_FLOAT_EQ(drop->TimeBeforeLoot(), 0.25f);
    EXPECT_TRUE(drop->HasPhysics());
}

TEST(DropMoney, SplitsTheAmountLargestCoinFirstWithFourToSevenEmptyCoins) {
    struct Case {
        int Money;
        std::vector<int> Coins;
    };
    // Types 3, 2 and 1 are worth 4, 2 and 1, so 7 splits into 4 + 2 + 1 and 11 into 4 + 4 + 2 + 1.
    // Zero and negative amounts give no paying coin, yet the empty ones still scatter.
    const Case cases[] = {
        {7, {3, 2, 1}}, {8, {3, 3}}, {1, {1}}, {0, {}}, {-5, {}}, {11, {3, 3, 2, 1}},
    };
    for (const Case& c : cases) {
        TouchRig rig;
        auto drop = rig.Lying(int32_t(DropItemType::Plus1HP));
        drop->DropMoney(c.Money, {1, 0});
        std::vector<int> coins, empties;
        // Type 0 is the empty coin. Sorting into two lists keeps the order of adding, so the
        // comparison also checks that the largest come first.
        for (const CoinAdd& add : rig.Money.Coins) (add.Type ? coins : empties).push_back(add.Type);
        EXPECT_EQ(coins, c.Coins) << c.Money;
        EXPECT_GE(empties.size(), 4u);
        EXPECT_LE(empties.size(), 7u);
        for (const CoinAdd& add : rig.Money.Coins) EXPECT_EQ(add.Position, drop->Position());
    }
}

TEST(DropDestroy, ABrokenDropPaysAtLeastOneCoin) {
    TouchRig rig;
    const float saved = GameSettings::LivingDangerouslyMoneyConversion;
    // So small that the item's worth converts to less than one coin, which brings the minimum into
    // play.
    GameSettings::LivingDangerouslyMoneyConversion = 0.001f;
    auto drop = rig.Lying(int32_t(DropItemType::Plus1HP));
    drop->Destroy({0, 0});
    GameSettings::LivingDangerouslyMoneyConversion = saved;
    int paid = 0;
    // Adds up worth rather than counting coins, so the empty ones scattered alongside add nothing.
    for (const CoinAdd& add : rig.Money.Coins) paid += rig.Money.MoneyValue(add.Type);
    EXPECT_EQ(paid, 1);
    EXPECT_TRUE(drop->IsAcquired());
}

}  // namespace
}  // namespace qv::test
