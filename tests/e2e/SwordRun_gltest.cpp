// The sword in the real game: a new run's first room, the slash, smash and dash keys queued in the run's script as a player presses them, and the scene read back while each effect is live. A stepped run: needs a display (Xvfb in the test run).
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

#include "RoadDrivers.h"
#include "Rig.h"
#include "app/QuillvaneGame.h"
#include "app/SystemHelper.h"
#include "app/TransitionManager.h"
#include "input/InputManager.h"
#include "platform/GlBackend.h"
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
using test::Send;

enum class Phase { Arriving, Slash, Smash, Dash, Done };

class SwordGame : public test::WorldRunGame {
public:
    SwordGame() : WorldRunGame(90) {}
    int ShownFrames = 0;
    int PhaseFrames = 0;
    std::string Action;  // what the current phase waits on, sent again when it is lost
    void Next(Phase p, std::string action = {}) {
        Now = p;
        Action = std::move(action);
        if (!Action.empty()) Send(Action);
        PhaseFrames = 0;
    }
    Phase Now = Phase::Arriving;
    Picture Before, Slashing, Smashing, Dashing;
    uint32_t SlashId = 0, SmashId = 0, DashId = 0;

protected:
    void Draw(const GameTime& time) override {
        QuillvaneGame::Draw(time);
        // The window must hold the focus before the level shows: play pauses itself in an inactive window.
        WorldManager& world = WorldManager::Instance();
        LevelPlayer* level = ShownLevel();
        if (!level) return;
        Player* player = &level->Model();
        ++ShownFrames;
        ++PhaseFrames;
        // A key lost under load is sent again; after that the next phase still runs and the checks say which failed.
        const bool late = PhaseFrames > 720;
        if (Now != Phase::Arriving && PhaseFrames % 180 == 0 && !Action.empty()) Send(Action);
        switch (Now) {
        case Phase::Arriving:
            // Without a window manager the focus may come late; a pause taken meanwhile is closed with Escape.
            if (!test::ReadyToPlay(*this, world, PhaseFrames)) return;
            if (ShownFrames < 60) return;
            Before = DrawScene();
            Next(Phase::Slash, "xdotool mousedown 1; sleep 0.3; xdotool mouseup 1");
            return;
        case Phase::Slash:
            if (!late && (player->SlashId() == 0 || player->Slashes().Count() == 0)) return;
            SlashId = player->SlashId();
            Slashing = DrawScene();
            Next(Phase::Smash, "sleep 0.5; xdotool keydown e; sleep 0.5; xdotool keyup e");
            return;
        case Phase::Smash:
            // The strike's arc: a recovery runs once the wind-up is over.
            if (!late && (player->SmashId() == 0 || player->CurrentSmashRecovery() <= 0 || player->Slashes().Count() == 0))
                return;
            SmashId = player->SmashId();
            Smashing = DrawScene();
            Next(Phase::Dash, "sleep 0.8; xdotool keydown Shift_L; sleep 0.3; xdotool keyup Shift_L");
            return;
        case Phase::Dash:
            if (!late && (player->DashId() == 0 || player->Slashes().Count() == 0)) return;
            DashId = player->DashId();
            Dashing = DrawScene();
            Next(Phase::Done);
            Exit();
            return;
        case Phase::Done:
            return;
        }
    }
};

void SaveForPeople(const Picture& picture, const std::string& suffix) { test::SavePicture("QV_SWORD_SCREENSHOT", picture, suffix); }

}  // namespace

TEST(SwordRun, ThePlayerSlashesSmashesAndDashesInTheFirstRoom) {
    test::PrepareNewRun();
    SwordGame game;
    test::PlayNewRun(game);

    SaveForPeople(game.Before, ".before");
    SaveForPeople(game.Slashing, ".slash");
    SaveForPeople(game.Smashing, ".smash");
    SaveForPeople(game.Dashing, ".dash");
    ASSERT_NE(game.Before.Width, 0) << "the first room was never shown";
    EXPECT_GT(game.SlashId, 0u) << "the slash key did not slash";
    EXPECT_GT(game.SmashId, 0u) << "the smash key did not smash";
    EXPECT_GT(game.DashId, 0u) << "the dash key did not dash";
    // Each effect changes the picture around the player: the arc is drawn, not only counted.
    EXPECT_GT(Changed(game.Before, game.Slashing), 60) << "no slash arc on the screen";
    EXPECT_GT(Changed(game.Before, game.Smashing), 60) << "no smash arc on the screen";
    EXPECT_GT(Changed(game.Before, game.Dashing), 60) << "no dash arc on the screen";
}
