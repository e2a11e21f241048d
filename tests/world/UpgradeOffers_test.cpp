// The altar's choice driven through the world step: the highlight, the HP-paid reroll, taking an offer, and the
// tutorial's one-time skill point.
#include "InteractRig.h"

#include "tuning/GameSettings.h"

namespace qv::test {
namespace {

// Three different upgrades, so a position in the list identifies the offer: after {A, B, C} is
// replaced by {C, A, B}, slot 0 alone shows the change.
constexpr UpgradeType A = UpgradeType::FusionCore, B = UpgradeType::HardSkin, C = UpgradeType::KeenEye;

// The altar woke up and the room opened the choice, as the room does.
void OpenAltar(InteractRig& rig) {
    // Cases fill Rules.Offers before calling this, because opening the choice draws the offers and
    // picks the highlight.
    rig.World->ActivateUpgrade();
    rig.World->PopUpgradeUI(false);
}

// One step with the button down and one with it up, so each call is a single fresh press and the
// next call counts as a new one. The member pointer lets one helper serve every button.
void Press(InteractRig& rig, bool GameplayInputs::*button) {
    rig.Held().*button = true;
    rig.Step();
    rig.Held().*button = false;
    rig.Step();
}

// Returns the stick to the centre for a step, so that repeated calls are separate moves and not
// one long hold.
void Push(InteractRig& rig, float x) {
    rig.Held().MoveDirection = Vector2(x, 0);
    rig.Step();
    rig.Held().MoveDirection = Vector2::Zero();
    rig.Step();
}

TEST(UpgradeOffers, TheHighlightStartsOnARandomOfferAndStopsAtBothEnds) {
    std::set<int> starts;
    // The seeds are fixed, so the test gives the same result on every run; twelve of them are
    // enough to see all three starting places.
    for (uint32_t seed = 1; seed <= 12; ++seed) {
        InteractRig rig(0, RoomType::Upgrade);
        // Has to come before the altar opens, since the starting highlight is drawn at that
        // moment.
        rig.Base.Random.Reseed(int32_t(seed));
        rig.Rules.Offers = {A, B, C};
        OpenAltar(rig);
        ASSERT_FALSE(rig.Panels.Selected.empty());
        starts.insert(rig.World->SelectedUpgrade());
        EXPECT_EQ(rig.Panels.Selected.back(), rig.World->SelectedUpgrade());

        // Two moves cross the whole list, so four are sure to push against the end. A highlight
        // that wrapped round would give itself away: from 2 it would go 1, 0, 2, 1 and not rest on
        // 0.
        for (int i = 0; i < 4; ++i) Push(rig, -1);
        EXPECT_EQ(rig.World->SelectedUpgrade(), 0);
        for (int i = 0; i < 4; ++i) Push(rig, 1);
        EXPECT_EQ(rig.World->SelectedUpgrade(), 2);
        EXPECT_TRUE(rig.World->IsShowingUpgrades()) << "moving never takes an offer";
    }
    EXPECT_EQ(starts, (std::set<int>{0, 1, 2}));
}

TEST(UpgradeOffers, OpeningStopsTheMusicAndStartsTheMenuLoopOnce) {
    InteractRig rig(0, RoomType::Upgrade);
    rig.Rules.Offers = {A, B, C};
    OpenAltar(rig);
    // The log names a sound by its number, so the expected line is built from the enum value.
    const std::string loop = "Sound.PlayInstance(" + std::to_string(int(SoundEvent::AltarMenuLoop)) + ")";
    EXPECT_EQ(rig.Logged(loop), 1);
    EXPECT_EQ(rig.Logged("Sound.StopMusic"), 1);
    EXPECT_EQ(rig.Rules.Draws, 1);
}

// A reroll is paid only from more HP than it costs: it never takes the player's last HP.
TEST(UpgradeOffers, ARerollIsRefusedAtHPEqualToItsCostAndPaidAboveIt) {
    const int cost = GameSettings::LetsRollCost;
    // The two sides of the limit: HP equal to the cost is refused and stays as it was, and one
    // more is paid and leaves exactly 1.
    for (int hp : {cost, cost + 1}) {
        SCOPED_TRACE(hp);
        InteractRig rig(0, RoomType::Upgrade);
        GameStates& states = rig.Base.States;
        states.GiveSkill(SkillType::LetsRoll);
        ASSERT_TRUE(states.HasLetsRoll());
        // The maximum is raised first, so that the HP set on the next line fits under it in both
        // rounds.
        states.SetPlayerMaxHP(std::max(states.PlayerMaxHP(), cost + 1));
        states.SetPlayerHP(hp);
        rig.Rules.Offers = {A, B, C};
        rig.Rules.Rerolled = {C, A, B};
        OpenAltar(rig);

        Press(rig, &GameplayInputs::Option);
        // Every expectation below follows from this one condition: a refusal plays the no-money
        // sound and keeps A in front, a payment plays the hit sound and brings C there.
        const bool paid = hp > cost;
        EXPECT_EQ(rig.Rules.Rerolls, paid ? 1 : 0);
        EXPECT_EQ(states.PlayerHP(), paid ? hp - cost : hp);
        EXPECT_GE(states.PlayerHP(), 1);
        EXPECT_EQ(rig.Played(SoundEvent::ItemNoMoney), paid ? 0 : 1);
        EXPECT_EQ(rig.Played(SoundEvent::PlayerGetHit), paid ? 1 : 0);
        EXPECT_EQ(rig.Panels.Count("PopUpgradeUI(reroll)"), paid ? 1 : 0);
        EXPECT_TRUE(rig.World->IsShowingUpgrades()) << "the choice stays open either way";
        auto offers = rig.World->AvailableUpgrades();
        EXPECT_EQ(offers[0], paid ? C : A);
        // A reroll neither restarts the menu loop nor stops the music again.
        EXPECT_EQ(rig.Logged("Sound.PlayInstance(" + std::to_string(int(SoundEvent::AltarMenuLoop)) + ")"), 1);
        EXPECT_EQ(rig.Logged("Sound.StopMusic"), 1);
    }
}

TEST(UpgradeOffers, WithoutTheSkillTheOptionButtonDoesNothing) {
    InteractRig rig(0, RoomType::Upgrade);
    rig.Rules.Offers = {A, B, C};
    OpenAltar(rig);
    Press(rig, &GameplayInputs::Option);
    EXPECT_EQ(rig.Rules.Rerolls, 0);
    // No refusal sound either, which separates lacking the skill from having it and being unable
    // to pay.
    EXPECT_EQ(rig.Played(SoundEvent::ItemNoMoney), 0);
}

TEST(UpgradeOffers, HoldingSelectAfterAMouseRerollDoesNotTakeAnOffer) {
    InteractRig rig(0, RoomType::Upgrade);
    GameStates& states = rig.Base.States;
    states.GiveSkill(SkillType::LetsRoll);
    states.SetPlayerMaxHP(std::max(states.PlayerMaxHP(), 10));
    states.SetPlayerHP(10);
    rig.Rules.Offers = {A, B, C};
    OpenAltar(rig);

    rig.Panels.RerollHighlighted = true;
    // A click needs both flags: the button is down, and the mouse is what pressed it.
    rig.Held().Select = rig.Held().SelectFromMouse = true;
    rig.Step();
    EXPECT_EQ(rig.Rules.Rerolls, 1);
    rig.Panels.RerollHighlighted = false;  // the pointer moved onto an offer, the button still down
    // Five more steps with the button held must count as the same click, although the pointer now
    // rests on an offer.
    rig.Step(5);
    EXPECT_TRUE(rig.World->IsShowingUpgrades());
    EXPECT_EQ(rig.Rules.Rerolls, 1);

    // Only a step with the button up makes the next one a new press.
    rig.Held().Select = false;
    rig.Step();
    rig.Held().Select = true;
    rig.Step();
    EXPECT_FALSE(rig.World->IsShowingUpgrades()) << "a new click takes the offer";
    // The highlight is random here, so the check asks for some upgrade and not a particular one.
    EXPECT_TRUE(Any(states.Upgrades()));
}

TEST(UpgradeOffers, TakingAnOfferGivesItFlashesAndBringsTheMusicBack) {
    InteractRig rig(0, RoomType::Upgrade);
    rig.Rules.Offers = {A, B, C};
    OpenAltar(rig);
    // Read before the press, while the choice is still open; the same index then finds the
    // expected upgrade in a list ordered like Offers.
    const int chosen = rig.World->SelectedUpgrade();
    Press(rig, &GameplayInputs::Select);
    EXPECT_FALSE(rig.World->IsShowingUpgrades());
    EXPECT_TRUE(rig.Base.States.HasUpgrade(std::vector<UpgradeType>{A, B, C}[size_t(chosen)]));
    EXPECT_EQ(rig.Played(SoundEvent::AltarMenuSelect), 1);
    EXPECT_EQ(rig.Logged("Battle.Flash(light)"), 1);
    EXPECT_EQ(rig.Played(SoundEvent::MusicWorld1), 1);
    EXPECT_EQ(rig.Current->UpgradeState(), UpgradeTowerState::Deactivating);
}

TEST(UpgradeOffers, TakingAnInstantGiftRearmsTheCashIn) {
    // With a single offer the highlight can only be on it, so no seed is needed to know what is
    // taken. The ordinary upgrade is the control: it must leave the flag true.
    for (UpgradeType offer : {UpgradeType::InstantGift, A}) {
        SCOPED_TRACE(int64_t(offer));
        InteractRig rig(0, RoomType::Upgrade);
        rig.Rules.Offers = {offer};
        OpenAltar(rig);
        // Set by hand as if the cash-in had been used, so that a false afterwards can only come
        // from taking the gift.
        rig.Probe->HasCashedIn() = true;
        rig.Held().Select = true;
        rig.Step();
        EXPECT_EQ(rig.Probe->HasCashedIn(), offer != UpgradeType::InstantGift);
    }
}

TEST(UpgradeOffers, TheTutorialAltarGivesItsSkillPointOncePerSave) {
    // The tileset, not the room type, makes this the tutorial: the room is a normal one.
    InteractRig rig(WorldManager::TutorialTileset, RoomType::Normal);
    ASSERT_EQ(rig.Base.States.Tileset(), WorldManager::TutorialTileset);
    rig.Rules.Offers = {A, B, C};
    OpenAltar(rig);
    const int start = rig.World->SelectedUpgrade();
    // One move left and two right do not cancel out: a free highlight starting on 1 would go 0, 1,
    // 2.
    Push(rig, -1);
    Push(rig, 1);
    Push(rig, 1);
    EXPECT_EQ(rig.World->SelectedUpgrade(), start) << "the tutorial's highlight does not move";
    Press(rig, &GameplayInputs::Option);
    EXPECT_EQ(rig.Rules.Rerolls, 0);

    rig.Probe->HasCashedIn() = true;
    Press(rig, &GameplayInputs::Select);
    EXPECT_FALSE(rig.World->IsShowingUpgrades());
    EXPECT_EQ(rig.Logged("TutorialManager.FinishCombat"), 1);
    const auto& thrown = rig.Base.Money.Coins.Thrown;
    // One skill point and then 8 to 11 coins, hence 9 to 12 pieces in all. This is an assertion
    // because the first piece is read by index below.
    ASSERT_GE(thrown.size(), 9u);
    EXPECT_LE(thrown.size(), 12u);
    EXPECT_EQ(thrown[0].Kind, 4) << "the skill point";
    for (size_t i = 1; i < thrown.size(); ++i) EXPECT_EQ(thrown[i].Kind, 0);
    // Y grows downward on the screen, so a negative value points up.
    for (const auto& coin : thrown) EXPECT_LT(coin.Direction.Y, 0) << "the coins fly upward";
    // It was set to true just before the press, so taking the tutorial's offer cleared it.
    EXPECT_FALSE(rig.Probe->HasCashedIn());
    EXPECT_TRUE(rig.Base.States.HasFreeSkillPoint());
    EXPECT_FALSE(Any(rig.Base.States.Upgrades())) << "the tutorial gives no upgrade";

    OpenAltar(rig);
    Press(rig, &GameplayInputs::Select);
    EXPECT_EQ(rig.Base.Money.Coins.Thrown.size(), thrown.size()) << "the skill point is given once";
}

}  // namespace
}  // namespace qv::test
