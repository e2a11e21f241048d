// The first world's boss in the real game, played with keys and the mouse queued in the run's script: a new
// run, a jump into the level's boss room (walking the level is another test's road), then the fight as a player
// plays it: walk up to the boss's open weak spot with W A S D, aim the pointer at it, click to slash, press E while
// it can be smashed. Before the first slash the drone gun alone (the right button, the pointer on the boss) must
// bring its life down; after its death the room's loot must be thrown. The scene is read back at the intro (the
// spelled name, then the bar), at the phase change and during the outro, and each picture is checked for what it
// must show. A stepped run: needs a display (Xvfb).
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "Rig.h"
#include "RoadDrivers.h"
#include "WorldProbe.h"
#include "app/QuillvaneGame.h"
#include "app/SystemHelper.h"
#include "app/TransitionManager.h"
#include "bosses/Boss.h"
#include "drops/Drop.h"
#include "enemies/ActiveEnemyPool.h"
#include "input/InputManager.h"
#include "platform/GlBackend.h"
#include "player/Player.h"
#include "projectiles/BulletManager.h"
#include "rooms/Room.h"
#include "state/GameStates.h"
#include "state/UserPreferences.h"
#include "tuning/GameRunBinding.h"
#include "tuning/GameSettings.h"
#include "ui/UIManager.h"
#include "world/LevelPlayer.h"
#include "world/WorldManager.h"

namespace qv {

namespace {

using test::Changed;
using test::NewGameTitle;
using test::Picture;
using test::Send;

const int FightLimitSeconds = std::getenv("QV_BOSS_LIMIT") ? std::atoi(std::getenv("QV_BOSS_LIMIT")) : 170;

constexpr int BotHP = 40;

enum class Phase { Arriving, Jumping, Intro, Shooting, Fighting, Looting, Done };

using test::FightingBoss;

Player* Model() { return test::LevelModel(); }

// Pixels of exactly one colour inside a box of the picture.
int CountColour(const Picture& p, Rectangle box, Color c) {
    int n = 0;
    for (int y = std::max(0, box.Y); y < std::min(p.Height, box.Bottom()); ++y)
        for (int x = std::max(0, box.X); x < std::min(p.Width, box.Right()); ++x) {
            const Color o = p.At(x, y);
            n += o.R == c.R && o.G == c.G && o.B == c.B;
        }
    return n;
}

// Pixels white in both pictures inside a box: the letters' own places, whatever else turns white around them.
int StillWhite(const Picture& before, const Picture& after, Rectangle box) {
    int n = 0;
    const auto white = [](Color o) { return o.R == 255 && o.G == 255 && o.B == 255; };
    for (int y = std::max(0, box.Y); y < std::min({before.Height, after.Height, box.Bottom()}); ++y)
        for (int x = std::max(0, box.X); x < std::min({before.Width, after.Width, box.Right()}); ++x)
            n += white(before.At(x, y)) && white(after.At(x, y));
    return n;
}

// The play field's top band, where the letters and the bar stand (with room for the scene's shake).
constexpr Rectangle LetterBand{72, 0, 336, 50};
constexpr Rectangle BarBand{72 + 50, 10, 240, 24};

class BossGame : public QuillvaneGame {
public:
    int64_t FightStarted = 0;
    double FightSeconds = 0;
    Phase Now = Phase::Arriving;
    int PhaseFrames = 0, ShownFrames = 0, Slashes = 0, Smashes = 0;
    bool FoundBossRoom = false, SawBoss = false, Won = false, PlayerDied = false;
    float LowestLife = 1;
    // The drone gun's part: the boss's life before the first shot and once the shots had hurt it, and the most
    // of the player's bullets in flight at once.
    float LifeBeforeShots = -1, LifeAfterShots = -1;
    int MostShots = 0;
    int LootThrown = 0, LootWaiting = 0;  // the boss room's drops once the fight is over
    Picture Letters, Bar, PhaseChange, PhaseBar, Outro, After, Loot;

protected:
    void Update(const GameTime& time) override {
        QuillvaneGame::Update(time);
        // The real title installs the player's device on the first press; this one stands in for it.
        if (!InputManager::Instance().PlayerDevice()) InputManager::Instance().CheckEngagement();
        if (test::StepRun::Frame() > (FightLimitSeconds + 60) * test::StepsPerSecond) Finish();
    }

    void Draw(const GameTime& time) override {
        QuillvaneGame::Draw(time);
        WorldManager& world = WorldManager::Instance();
        if (!world.IsInitialised() || !TransitionManager::Instance().IsShowingScene()) return;
        ++PhaseFrames;
        switch (Now) {
        case Phase::Arriving: Arrive(world); return;
        case Phase::Jumping:
            if (world.Room() && world.Room()->Type() == RoomType::Boss && FightingBoss()) {
                SawBoss = true;
                Next(Phase::Intro);
            } else if (PhaseFrames > 600) {
                Finish();
            }
            return;
        case Phase::Intro: Intro(world); return;
        case Phase::Shooting: Shoot(); return;
        case Phase::Fighting: Fight(world); return;
        case Phase::Looting: WatchLoot(world); return;
        case Phase::Done: return;
        }
    }

private:
    void Next(Phase p) {
        Now = p;
        PhaseFrames = 0;
    }
    void Finish() {
        Release();
        Next(Phase::Done);
        Exit();
    }

    // Without a window manager the focus may come late, and a pause taken meanwhile is closed with Escape.
    void Arrive(WorldManager& world) {
        if (!test::ReadyToPlay(*this, world, PhaseFrames)) return;
        if (++ShownFrames < 30) return;
        Jump(world);
    }

    void Jump(WorldManager& world) {
        Next(Phase::Jumping);
        FoundBossRoom = test::JumpToBossRoom(world);
    }

    // The spelled name once all its letters are in, then the bar once it has grown; the fight starts after.
    void Intro(WorldManager& world) {
        const float t = WorldManagerProbe{world}.BossUITime();
        if (Letters.Width == 0 && t > 0.8f && t < 1.5f) Letters = DrawScene();
        if (Bar.Width == 0 && t > 2.6f) {
            Bar = DrawScene();
            // The bot does not dodge as a player does: it enters the fight with a deeper health pool, so that what
            // the run shows is the fight's own course to its end, not the bot's limits.
            GameStates::Instance().SetPlayerMaxHP(BotHP);
            GameStates::Instance().SetPlayerHP(BotHP);
            FightStarted = test::StepRun::Frame();
            Next(Phase::Shooting);
        }
        if (PhaseFrames > 900) {  // the checks say what was missing
            FightStarted = test::StepRun::Frame();
            Next(Phase::Shooting);
        }
    }

    // The drone gun alone: the player stands, the pointer follows the boss's open weak spot (its body while none
    // is open) and the fire button is pressed, until the boss's life has come down or fifteen seconds have passed. No
    // slash or smash is made, so whatever it loses here the bullets took.
    void Shoot() {
        Boss* boss = FightingBoss();
        if (!boss) {
            Next(Phase::Fighting);
            return;
        }
        if (LifeBeforeShots < 0) LifeBeforeShots = boss->Life();
        MostShots = std::max(MostShots, BulletManager::Instance().PlayerPool().Count());
        if (boss->Life() < LifeBeforeShots || PhaseFrames > 15 * test::StepsPerSecond) {
            LifeAfterShots = boss->Life();
            Send("xdotool mouseup 3");
            Next(Phase::Fighting);
            return;
        }
        // Pressed again and again, as a player fires a gun that shoots once per press (an automatic one fires as
        // well), and only while the boss is down near the player's height: a boss up in a corner is behind the
        // room's ledges, and the magazine is small.
        const PlayerSeam* player = WorldManager::Instance().Player();
        // The run comes in up the south door's pit, whose rim hides the boss from the gun: the player first jumps
        // out of it onto the floor (its top at 192) toward the boss.
        if (player && player->Position().Y > 192) {
            if (PhaseFrames % 40 == 1) {
                const std::string key = player->Position().X < boss->Position().X ? "d" : "a";
                Send("xdotool keydown " + key + " space; sleep 0.3; xdotool keyup space; sleep 0.2; xdotool keyup " +
                     key);
            }
            return;
        }
        const bool inSight = player && std::abs(Aim(*boss).Y - player->Position().Y) < 64;
        if (PhaseFrames % 8 == 1 && inSight) Send(PointAt(*boss) + "; xdotool mousedown 3");
        else if (PhaseFrames % 8 == 5) Send("xdotool mouseup 3");
        else if (PhaseFrames % 4 == 3) Send(PointAt(*boss));
    }

    static Vector2 Aim(const Boss& boss) {
        Vector2 at = boss.Position();
        for (const BossCollider* c : boss.BossColliders())
            if (c->Type == BossColliderType::WeakSpot && c->IsActive) at = c->TransformedPosition;
        return at;
    }

    static std::string PointAt(const Boss& boss) {
        const Vector2 at = Aim(boss);
        const Rectangle& view = QuillvaneGame::Viewport;
        const float scale = view.Width > 0 ? float(view.Width) / float(QuillvaneGame::VirtualResolutionWidth) : 1.0f;
        const int x = int(float(view.X) + (at.X + float(QuillvaneGame::SceneX)) * scale);
        const int y = int(float(view.Y) + (at.Y + float(QuillvaneGame::SceneY)) * scale);
        return "xdotool mousemove --window $w " + std::to_string(x) + " " + std::to_string(y);
    }

    // After the boss: its room's loot, thrown from where it fell, lying on the floor within three seconds.
    void WatchLoot(WorldManager& world) {
        LootThrown = LootWaiting = 0;
        if (const Room* room = world.Room(); room && room->HasDropList())
            for (const auto& drop : room->GetDrops()) {
                if (!drop) continue;
                LootThrown += drop->IsDropped();
                LootWaiting += drop->Droppable();
            }
        if ((LootThrown > 0 && LootWaiting == 0 && PhaseFrames > 60) || PhaseFrames > 3 * test::StepsPerSecond) {
            Loot = DrawScene();
            Finish();
        }
    }

    void Fight(WorldManager& world) {
        Boss* boss = FightingBoss();
        Player* player = Model();
        if (boss) LowestLife = std::min(LowestLife, boss->Life());
        if (boss && boss->IsAltPhase()) {
            if (PhaseChange.Width == 0) PhaseChange = DrawScene();
            if (PhaseBar.Width == 0 && WorldManagerProbe{world}.BossUITime() > 2.4f) PhaseBar = DrawScene();
        }
        if (boss && boss->IsExploding() && Outro.Width == 0) {
            Outro = DrawScene();
            FightSeconds = double(test::StepRun::Frame() - FightStarted) / test::StepsPerSecond;
            Release();
        }
        if (world.IsGameover() || (player && GameStates::Instance().PlayerHP() <= 0)) {
            PlayerDied = true;
            Finish();
            return;
        }
        if (!boss && Outro.Width != 0 && PhaseFrames > 30) {
            Won = true;
            After = DrawScene();
            Next(Phase::Looting);
            return;
        }
        if (test::StepRun::Frame() - FightStarted > FightLimitSeconds * test::StepsPerSecond) {
            Finish();
            return;
        }
        if (boss && player && !boss->IsExploding() && PhaseFrames % 4 == 0) Play(*boss, *player);
    }

    void Play(const Boss& boss, const Player& player) {
        Send(_fighter.Decide(boss, player));
        Slashes = _fighter.Slashes;
        Smashes = _fighter.Smashes;
        if (std::getenv("QV_BOSS_TRACE") && PhaseFrames % 60 == 0)
            std::fprintf(stderr, "me %.0f,%.0f keys%s hp %d life %.2f\n", player.Position().X, player.Position().Y,
                         _fighter.Keys.c_str(), GameStates::Instance().PlayerHP(), double(boss.Life()));
    }

    void Release() { Send(test::BossFighter::ReleaseAll); }


    Picture DrawScene() { return test::DrawWorldScene(*Device()); }

    test::BossFighter _fighter;
};

void SaveForPeople(const Picture& picture, const std::string& suffix) {
    test::SavePicture("QV_BOSS_SCREENSHOT", picture, suffix);
}

}  // namespace

TEST(BossRun, TheFirstWorldBossIsBeatenWithKeys) {
    test::PrepareNewRun();
    BossGame game;
    test::PlayNewRun(game);
    const double seconds = double(test::StepRun::Frame()) / test::StepsPerSecond;

    SaveForPeople(game.Letters, ".letters");
    SaveForPeople(game.Bar, ".bar");
    SaveForPeople(game.PhaseChange, ".phase");
    SaveForPeople(game.PhaseBar, ".phasebar");
    SaveForPeople(game.Outro, ".outro");
    SaveForPeople(game.After, ".after");
    SaveForPeople(game.Loot, ".loot");
    std::printf("drone gun: boss life %.2f -> %.2f, %d shots in flight at most; loot: %d thrown, %d waiting\n",
                double(game.LifeBeforeShots), double(game.LifeAfterShots), game.MostShots, game.LootThrown,
                game.LootWaiting);
    std::printf("boss fight: %.1f s of fighting, %.1f s from the title; %d clicks, %d smashes; boss life down to "
                "%.2f; %d of %d HP left\n", game.FightSeconds, seconds, game.Slashes, game.Smashes,
                double(game.LowestLife), GameStates::Instance().PlayerHP(), GameStates::Instance().PlayerMaxHP());
    ASSERT_TRUE(game.FoundBossRoom) << "the first world's level has no boss room";
    ASSERT_TRUE(game.SawBoss) << "the boss room holds no boss";
    // The intro: white letters over the top of the play field, then the red life bar.
    ASSERT_NE(game.Letters.Width, 0) << "the spelled name was never on screen";
    EXPECT_GT(CountColour(game.Letters, LetterBand, Color::White()), 150) << "no letters spelled";
    EXPECT_EQ(CountColour(game.Letters, BarBand, UIManager::_lifeBarColor), 0) << "the bar came with the letters";
    ASSERT_NE(game.Bar.Width, 0) << "the bar was never on screen";
    EXPECT_GT(CountColour(game.Bar, BarBand, UIManager::_lifeBarColor), 300) << "no full life bar";
    EXPECT_LT(StillWhite(game.Letters, game.Bar, LetterBand), 40) << "the letters stayed";
    // The drone gun hurts the boss on its own.
    EXPECT_GT(game.MostShots, 0) << "the fire button fired nothing at the boss";
    EXPECT_GT(game.LifeBeforeShots, 0) << "no boss to shoot at";
    EXPECT_LT(game.LifeAfterShots, game.LifeBeforeShots) << "the drone gun's bullets left the boss's life whole";
    EXPECT_FALSE(game.PlayerDied) << "the player died; the boss's life came down to " << game.LowestLife;
    EXPECT_NE(game.PhaseChange.Width, 0) << "no second phase";
    EXPECT_NE(game.PhaseBar.Width, 0) << "no bar in the second phase";
    if (game.PhaseBar.Width != 0) {
        EXPECT_GT(CountColour(game.PhaseBar, BarBand, UIManager::_lifeBarColor), 100) << "the second phase's bar";
    }
    EXPECT_NE(game.Outro.Width, 0) << "no outro";
    EXPECT_TRUE(game.Won) << "the boss was still there after " << game.FightSeconds << " s";
    if (game.Won) {
        EXPECT_GT(Changed(game.Bar, game.After), 400) << "the boss is still drawn";
        EXPECT_EQ(CountColour(game.After, BarBand, UIManager::_lifeBarColor), 0) << "a dead boss's bar";
        // Its loot is thrown into the room.
        EXPECT_GT(game.LootThrown, 0) << "the boss's death threw no loot";
        EXPECT_EQ(game.LootWaiting, 0) << "some of the boss room's loot was never thrown";
    }
}

}  // namespace qv
