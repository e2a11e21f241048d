// A shop offer in the real game: a new run's first room gets a money offer beside the player from the game's
// own drop factory, the offer shows with its price tag and, while the player stands at it, its tooltip; the slash
// button queued in the run's script buys it, which takes the price from the money and heals the player.
// A stepped run: needs a display (Xvfb in the test run).
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "Rig.h"
#include "RoadDrivers.h"
#include "app/QuillvaneGame.h"
#include "app/SystemHelper.h"
#include "app/TransitionManager.h"
#include "input/InputManager.h"
#include "drops/Drop.h"
#include "platform/GlBackend.h"
#include "rooms/Room.h"
#include "state/GameStates.h"
#include "state/UserPreferences.h"
#include "tuning/GameRunBinding.h"
#include "tuning/GameSettings.h"
#include "world/LevelPlayer.h"
#include "world/WorldManager.h"

using namespace qv;

namespace {

using test::Changed;
using test::Picture;
using test::EngagingTitle;
using test::Send;

enum class Phase { Arriving, Shown, Touched, Buying, Done };

class ShopGame : public test::WorldRunGame {
public:
    ShopGame() : WorldRunGame(90, false) {}
    Phase Now = Phase::Arriving;
    int PhaseFrames = 0, ShownFrames = 0;
    Picture Before, WithOffer, WithTooltip, AfterBuying;
    Drop* Offer = nullptr;
    int PendingBefore = 0, HPBefore = 0, PendingAfter = 0, HPAfter = 0, Price = 0;
    bool Bought = false, Touched = false;
    uint32_t SlashId = 0;
    bool Buy = true;  // false: only the offer and its tooltip are looked at

protected:
    void Draw(const GameTime& time) override {
        QuillvaneGame::Draw(time);
        WorldManager& world = WorldManager::Instance();
        LevelPlayer* level = ShownLevel();
        Room* room = world.Room();
        if (!level || !room) return;
        ++ShownFrames;
        ++PhaseFrames;
        GameStates& states = GameStates::Instance();
        switch (Now) {
            case Phase::Arriving: {
                if (!InPlay(PhaseFrames)) return;
                if (ShownFrames < 60 || !level->IsOnGround()) return;
                Before = DrawScene();
                // An offer beside the player, made by the room's own factory, and money to pay for it.
                DropList offers;
                offers.push_back(RoomDropServices::Game().Drops->Create(
                    int32_t(DropItemType::Plus2HP), level->Position() + Vector2(14, -4), DropState::NotPurchaseable,
                    DropPriceType::Money, false));
                Offer = dynamic_cast<Drop*>(offers[0].get());
                room->AppendDrops(std::move(offers));
                Offer->SpawnShop(0);
                states.SetPlayerHP(1);
                Price = Offer->Price();
                states.SetPlayerPendingMoney(Price + 5);
                PendingBefore = states.PlayerPendingMoney();
                HPBefore = states.PlayerHP();
                Now = Phase::Shown;
                PhaseFrames = 0;
                return;
            }
            case Phase::Shown:
                // The player stands at the offer: its tooltip opens and grows in.
                if ((Offer->MoneyFrameState() < 3 || !Offer->IsTouchByPlayer() || Offer->TooltipFrame() < 3) &&
                    PhaseFrames < 180)
                    return;
                WithTooltip = DrawScene();
                Touched = Offer->IsTouchByPlayer();
                Offer->SetTouchByPlayer(false);  // for this one picture only: the player's next step touches again
                WithOffer = DrawScene();
                Offer->SetTouchByPlayer(Touched);
                Now = Phase::Touched;
                PhaseFrames = 0;
                return;
            case Phase::Touched:
                if (!Buy) {
                    Exit();
                    return;
                }
                Send("xdotool mousedown 1; sleep 0.2; xdotool mouseup 1");
                Now = Phase::Buying;
                PhaseFrames = 0;
                return;
            case Phase::Buying:
                if (!Offer->IsAcquired() && PhaseFrames < 300) {
                    if (PhaseFrames % 90 == 0) Send("xdotool mousedown 1; sleep 0.2; xdotool mouseup 1");
                    return;
                }
                Bought = Offer->IsAcquired();
                SlashId = level->Model().SlashId();
                PendingAfter = states.PlayerPendingMoney();
                HPAfter = states.PlayerHP();
                AfterBuying = DrawScene();
                Now = Phase::Done;
                Exit();
                return;
            case Phase::Done: return;
        }
    }
};

void SaveForPeople(const Picture& picture, const std::string& suffix) { test::SavePicture("QV_SHOP_SCREENSHOT", picture, suffix); }

}  // namespace

namespace {

void Play(ShopGame& game) {
    EngagingTitle engaging;
    test::PlayNewRun(game, {.Title = game.Buy ? &engaging : nullptr});
    SaveForPeople(game.Before, ".before");
    SaveForPeople(game.WithOffer, ".offer");
    SaveForPeople(game.WithTooltip, ".tooltip");
    SaveForPeople(game.AfterBuying, ".bought");
}

}  // namespace

TEST(ShopRun, AnOfferShowsItsPriceTagAndItsTooltipWhileThePlayerStandsAtIt) {
    test::PrepareNewRun();
    ShopGame game;
    game.Buy = false;
    Play(game);
    ASSERT_NE(game.Before.Width, 0) << "the first room was never shown";
    ASSERT_NE(game.WithOffer.Width, 0) << "the offer never finished appearing";
    EXPECT_GT(Changed(game.Before, game.WithOffer), 200) << "no offer and price tag on the screen";
    EXPECT_TRUE(game.Touched) << "the player standing at the offer does not touch it";
    EXPECT_GT(Changed(game.WithOffer, game.WithTooltip), 200) << "no tooltip on the screen";
}

// The keyboard and mouse become the player's device only with a key pressed on the title, as in the real game.
TEST(ShopRun, TheSlashButtonBuysTheOffer) {
    test::PrepareNewRun();
    ShopGame game;
    Play(game);
    ASSERT_NE(game.WithTooltip.Width, 0) << "the player never stood at the offer (phase " << int(game.Now)
                                         << ", " << game.ShownFrames << " frames shown)";
    EXPECT_GT(game.SlashId, 0u) << "the slash button did not slash";
    EXPECT_TRUE(game.Bought) << "the slash did not buy the offer";
    EXPECT_EQ(game.PendingAfter, game.PendingBefore - game.Price);
    EXPECT_EQ(game.HPAfter, game.HPBefore + 2);
    EXPECT_GT(Changed(game.WithTooltip, game.AfterBuying), 200) << "the bought offer is still drawn";
}
