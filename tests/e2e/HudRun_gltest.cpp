// The HUD in the real game: a new run's first room with the health bar, the ammunition column, the money counter
// and the combo meter drawn around the play field, and the same HUD after the player is hurt, coins are cashed
// in and a hit scores.
// Needs a display (Xvfb in the test run).
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "Rig.h"
#include "WorldProbe.h"
#include "app/QuillvaneGame.h"
#include "app/SystemHelper.h"
#include "app/TransitionManager.h"
#include "gfx/TextureManager.h"
#include "platform/GlBackend.h"
#include "player/ComboManager.h"
#include "state/GameStates.h"
#include "state/UserPreferences.h"
#include "tuning/GameRunBinding.h"
#include "tuning/GameSettings.h"
#include "ui/UIManager.h"
#include "world/LevelPlayer.h"
#include "world/WorldManager.h"

using namespace qv;

namespace {

using test::Picture;
using test::Changed;
using test::Count;
using test::Same;

// Gives the window the focus: play pauses itself in an inactive window.
void Focus() { test::Send("xdotool windowfocus $w"); }

enum class Phase { Arriving, Hurt, Cashing, Choosing, Done };

class HudGame : public test::WorldRunGame {
public:
    HudGame() : WorldRunGame(60, false) {}
    Phase Now = Phase::Arriving;
    int PhaseFrames = 0, PausedFrames = 0;
    int HPBefore = 0, HPAfter = 0, MoneyBefore = 0, MoneyAfter = 0;
    Picture Before, Hurt, Cashed, Choice;

protected:
    void Draw(const GameTime& time) override {
        QuillvaneGame::Draw(time);
        WorldManager& world = WorldManager::Instance();
        LevelPlayer* player = ShownLevel();
        if (!player) return;
        if (world.IsPaused()) {
            if (++PausedFrames % 60 == 1) Focus();
            return;
        }
        GameStates& state = GameStates::Instance();
        ++PhaseFrames;
        switch (Now) {
            case Phase::Arriving:
                if (PhaseFrames < 60) return;
                Before = DrawScene();
                HPBefore = state.PlayerHP();
                player->Model().ResetInvulnerability();
                player->Hit(HitSource{HitSourceType::SpecialTile, 0, nullptr});
                Now = Phase::Hurt, PhaseFrames = 0;
                return;
            case Phase::Hurt:
                if (PhaseFrames < 10) return;
                Hurt = DrawScene();
                HPAfter = state.PlayerHP();
                // Coins landed during a fight, a scoring hit, and the fight's end arming the cash-in.
                MoneyBefore = state.PlayerMoney() + state.PlayerPendingMoney();
                state.GiveSkill(SkillType::Combo);
                ComboManager::Instance().AddCombo(PlayerAttackType::Slash, false);
                state.SetPlayerPendingMoney(state.PlayerPendingMoney() + 17);
                UIManager::Instance().ApplyPendingCombo(false);
                Now = Phase::Cashing, PhaseFrames = 0;
                return;
            case Phase::Cashing:
                if (PhaseFrames < 120) return;
                Cashed = DrawScene(true);
                MoneyAfter = state.PlayerMoney();
                WorldManagerProbe::OpenUpgrades(world, {UpgradeType::DodgeRoll, UpgradeType::FusionCore, UpgradeType::TurboLoot}, 1);
                Now = Phase::Choosing, PhaseFrames = 0;
                return;
            case Phase::Choosing:
                if (PhaseFrames < 60) return;
                Choice = DrawScene(true);
                Now = Phase::Done;
                Exit();
                return;
            case Phase::Done: return;
        }
    }
};

void SaveForPeople(const Picture& picture, const std::string& suffix) { test::SavePicture("QV_HUD_SCREENSHOT", picture, suffix); }


}  // namespace

TEST(HudRun, TheHudShowsAndFollowsDamageCoinsAndCombo) {
    test::PrepareNewRun();
    HudGame game;
    test::PlayNewRun(game);

    SaveForPeople(game.Before, ".before");
    SaveForPeople(game.Hurt, ".hurt");
    SaveForPeople(game.Cashed, ".cashed");
    SaveForPeople(game.Choice, ".choice");
    ASSERT_NE(game.Before.Width, 0) << "the first room was never shown (paused " << game.PausedFrames << " frames)";
    ASSERT_NE(game.Cashed.Width, 0) << "the run stopped before the cash-in (paused " << game.PausedFrames << " frames)";

    // The health bar's fill in the full-life colour (the numbers and the shield icon stand over a part of it),
    // and the panels around the play field.
    const Rectangle bar{UIManager::_lifeBarX + 6, UIManager::_lifeBarY + 5, UIManager::_lifeBarWidth, 7};
    const int filled = Count(game.Before, bar, UIManager::_lifeBarColors[0]);
    EXPECT_GT(filled, 80) << "no health bar in the full-life colour";
    // The ammunition column of the weapon in hand rises in the left panel below the upgrades.
    EXPECT_LT(Count(game.Before, {0, 120, 72, 60}, TextureManager::BackgroundColor()), 72 * 60 - 150)
        << "no ammunition column in the left panel";

    // Hurt: fewer HP, and the bar shows it.
    EXPECT_LT(game.HPAfter, game.HPBefore) << "the hit did not count";
    EXPECT_GT(Changed(game.Before, game.Hurt, bar), 7) << "the health bar did not follow the damage";

    // Cashed in: 17 more money, shown by the counter; the combo meter appeared with the scoring hit.
    EXPECT_EQ(game.MoneyAfter, game.MoneyBefore + 17);
    EXPECT_GT(Changed(game.Hurt, game.Cashed, {400, 228, 70, 16}), 10) << "the money counter did not change";
    EXPECT_GT(Changed(game.Hurt, game.Cashed, {430, 190, 45, 42}), 20) << "no combo meter";

    // The upgrade choice over the dimmed game: the backdrop covers the field, three icons stand in the row.
    ASSERT_NE(game.Choice.Width, 0) << "the run stopped before the upgrade choice";
    EXPECT_GT(Changed(game.Cashed, game.Choice, {80, 20, 60, 60}), 60 * 60 * 9 / 10) << "no backdrop";
    for (int x : {190, 240, 290})
        EXPECT_GT(Changed(game.Cashed, game.Choice, {x - 20, 105, 40, 60}), 600) << "no upgrade icon at x " << x;
}
