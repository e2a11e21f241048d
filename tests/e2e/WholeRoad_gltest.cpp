// The whole road a new player takes, in the real game from a fresh home folder, with keys and the mouse sent
// queued in the run's script: the title's menu and New Game, the tutorial to its end, world 1, a death there and the
// end-of-run statistics, the hub, its portal back to world 1, world 1's boss beaten, and the boss's portal into
// world 2. The first room of each world is read back from the window and must show that world's room.
//
// Assists, so that the road ends in bounded time: the tutorial's rooms after the first are entered through the
// world's own room change (the walk between them is the tutorial runs' road), and the tutorial is left the way its
// portal leaves it; the player's death in world 1 comes from enemy blows dealt as an enemy deals them; world 1's
// boss room is entered as the boss run enters it; and the tutorial and the boss fight are played with the game's
// invulnerability assist on. A stepped run: needs a display (Xvfb).
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "Rig.h"
#include "RoadDrivers.h"
#include "WorldProbe.h"
#include "app/Program.h"
#include "app/QuillvaneGame.h"
#include "app/SystemHelper.h"
#include "app/TransitionManager.h"
#include "input/InputManager.h"
#include "rooms/Room.h"
#include "screens/GameoverManager.h"
#include "screens/OutroManager.h"
#include "screens/SettingsManager.h"
#include "screens/TitleScreenManager.h"
#include "state/GameStates.h"
#include "state/UserPreferences.h"
#include "story/DialogManager.h"
#include "story/TutorialManager.h"
#include "tuning/GameRunBinding.h"
#include "tuning/GameSettings.h"
#include "world/LevelPlayer.h"
#include "world/WorldManager.h"

using namespace qv;

namespace {

using test::Picture;
using test::Send;

constexpr int World1Tileset = 0, World2Tileset = 2;
constexpr int RoadLimitSeconds = 480;
constexpr int BossFightLimitSeconds = 200;

enum class Leg {
    Title, TutorialArrival, TutorialFirstDoor, TutorialRooms, TutorialPortal, World1, Dying, Statistics, Hub,
    HubPortal, World1Again, BossRoom, BossIntro, BossFight, BossPortal, World2, Done
};

constexpr const char* LegNames[] = {"title", "tutorial arrival", "tutorial's first door", "tutorial rooms",
                                    "tutorial portal", "world 1", "dying", "statistics", "hub", "hub portal",
                                    "world 1 again", "boss room", "boss intro", "boss fight", "boss portal",
                                    "world 2", "done"};

// The tutorial's winding path after its first room: each room's cell and the side it is left through.
struct PathStep {
    int X, Y;
    DoorType Exit;  // the side of the room before it that leads here
};
constexpr PathStep TutorialPath[] = {{2, 3, DoorType::East},  {2, 2, DoorType::North}, {3, 2, DoorType::East},
                                     {3, 1, DoorType::North}, {3, 0, DoorType::North}, {2, 0, DoorType::West},
                                     {1, 0, DoorType::West}};

// A first room as it was seen, for the checks.
struct RoomShot {
    Picture Window;
    int Tileset = -1;
    RoomType Type = RoomType::Empty;
    bool Taken() const { return Window.Width != 0; }
};

class RoadGame : public QuillvaneGame {
public:
    Leg Now = Leg::Title;
    RoomShot Tutorial, World1, Hub, World1Again, World2;
    Picture Statistics, LastSeen;
    bool BossBeaten = false, PlayerDiedInFight = false;
    int Blows = 0;
    double BossFightSeconds = 0;
    std::string Trail;  // what happened, for the failure messages

protected:
    void Update(const GameTime& time) override {
        QuillvaneGame::Update(time);
        if (test::StepRun::Frame() > RoadLimitSeconds * test::StepsPerSecond) Fail("out of time");
    }

    void Draw(const GameTime& time) override {
        QuillvaneGame::Draw(time);
        ++_frames;
        ++_legFrames;
        // Each loss of life, with what dealt it, for the failure messages.
        const int hp = GameStates::Instance().PlayerHP();
        if (hp < _lastHP && CurrentScreen() == ScreenType::Gameplay)
            Trail += "HP " + std::to_string(hp) + " (hit by kind " +
                     std::to_string(int(GameStates::Instance().LastHit().Type)) + "); ";
        _lastHP = hp;
        if (Now == Leg::Done) return;
        if (!IsActive()) {
            if (_legFrames % 60 == 0) Send("true");
            return;
        }
        // The death ends the level: the statistics (when the player keeps them on) or the hub come next.
        if (Now == Leg::Dying && (CurrentScreen() != ScreenType::Gameplay ||
                                  GameStates::Instance().Tileset() == WorldManager::HubTileset))
            Next(Leg::Statistics);
        switch (Now) {
            case Leg::Title: return OnTitle();
            case Leg::Statistics: return OnStatistics();
            default: break;
        }
        WorldManager& world = WorldManager::Instance();
        LevelPlayer* body = test::LevelBody();
        if (CurrentScreen() != ScreenType::Gameplay || !body || !world.Room() || !world.IsInitialised() ||
            !TransitionManager::Instance().IsShowingScene())
            return;
        ++_shownFrames;
        // A pause taken while the focus came late is closed again.
        if (world.IsPaused()) {
            if (_legFrames % 60 == 0) Send("xdotool key Escape");
            return;
        }
        switch (Now) {
            case Leg::TutorialArrival: return OnTutorialArrival(world);
            case Leg::TutorialFirstDoor: return OnTutorialFirstDoor(world);
            case Leg::TutorialRooms: return OnTutorialRooms(world);
            case Leg::TutorialPortal: return OnTutorialPortal(world, *body);
            case Leg::World1: return OnWorld1(world);
            case Leg::Dying: return OnDying(world, *body);
            case Leg::Hub: return OnHub(world, *body);
            case Leg::HubPortal: return OnHubPortal(world, *body);
            case Leg::World1Again: return OnWorld1Again(world);
            case Leg::BossRoom: return OnBossRoom(world);
            case Leg::BossIntro: return OnBossIntro(world);
            case Leg::BossFight: return OnBossFight(world);
            case Leg::BossPortal: return OnBossPortal(world, *body);
            case Leg::World2: return OnWorld2(world);
            default: return;
        }
    }

private:
    void Next(Leg leg) {
        Trail += std::string(LegNames[int(leg)]) + " after " + std::to_string(_legFrames) + " frames (HP " +
                 std::to_string(GameStates::Instance().PlayerHP()) + "); ";
        Now = leg;
        _legFrames = 0;
    }
    void Fail(const std::string& why) {
        if (Now == Leg::Done) return;
        Trail += "in " + std::string(LegNames[int(Now)]) + ": " + why + "; ";
        if (Player* model = test::LevelModel())
            Trail += "the player at (" + std::to_string(int(model->Position().X)) + ", " +
                     std::to_string(int(model->Position().Y)) + "); ";
        if (Device()) LastSeen = test::ReadWindow(*Device());
        Send(test::BossFighter::ReleaseAll);
        Now = Leg::Done;
        Exit();
    }
    void Finish() {
        Send(test::BossFighter::ReleaseAll);
        Next(Leg::Done);
        Exit();
    }
    void TimeOut(int frames, const std::string& what) {
        if (_legFrames > frames) Fail(what);
    }
    // A conversation box up: the click completes its line, the next one goes on. True while one shows.
    bool Talking() {
        if (DialogManager::Instance().IsHidden()) return false;
        if (_legFrames % 40 == 0) Send("xdotool mousedown 1; sleep 0.2; xdotool mouseup 1");
        return true;
    }
    RoomShot Shoot() {
        return {test::ReadWindow(*Device()), GameStates::Instance().Tileset(), WorldManager::Instance().Room()->Type()};
    }

    // The real title: a key engages the keyboard, the menu's first entry is New Game, its difficulty notice is
    // confirmed, and the opening slideshow is skipped picture by picture. A key lost on a loaded machine is sent
    // again, and each is held long enough for a slow step to see it down.
    void OnTitle() {
        if (CurrentScreen() == ScreenType::Gameplay) {
            Next(Leg::TutorialArrival);
            return;
        }
        if (CurrentScreen() == ScreenType::Title && TransitionManager::Instance().IsShowingScene() &&
            _legFrames % 60 == 0)
            Send("xdotool keydown Return; sleep 0.25; xdotool keyup Return");  // held for a step under load
        TimeOut(60 * 150, "New Game never reached the tutorial");
    }

    // The arrival plays out; the first room is read back before the drone's greeting covers its top.
    void OnTutorialArrival(WorldManager& world) {
        if (GameStates::Instance().Tileset() != WorldManager::TutorialTileset) {
            Fail("New Game did not start in the tutorial");
            return;
        }
        const TutorialManager& script = TutorialManager::Instance();
        if (script.State() == TutorialState::EntranceWaiting && !Tutorial.Taken() && _legFrames > 30 &&
            DialogManager::Instance().IsHidden())
            Tutorial = Shoot();
        if (Talking() || script.State() < TutorialState::EntranceFinished) {
            TimeOut(60 * 60, "the greeting never closed");
            return;
        }
        if (!Tutorial.Taken()) Tutorial = Shoot();
        (void)world;
        Next(Leg::TutorialFirstDoor);
    }

    // East through the first room's door with the key held, as a player walks out of it.
    void OnTutorialFirstDoor(WorldManager& world) {
        if (world.CurrentRoomX() == 1 && world.CurrentRoomY() == 3) {
            Send("xdotool keyup d");
            _pathStep = 0;
            Next(Leg::TutorialRooms);
            return;
        }
        if (Talking()) return;
        if (_legFrames % 60 == 1) Send("xdotool keyup d; xdotool keydown d");
        TimeOut(60 * 40, "never walked through the first room's door");
    }

    // The rest of the path, room after room through the world's room change; each room's lesson talk is read.
    void OnTutorialRooms(WorldManager& world) {
        if (Talking()) return;
        if (_pathStep > 0) {
            const PathStep& at = TutorialPath[_pathStep - 1];
            if (world.CurrentRoomX() != at.X || world.CurrentRoomY() != at.Y) {
                TimeOut(60 * 20, "the room change did not arrive");
                return;
            }
        }
        if (_legFrames < 60) return;  // the lesson's talk starts after a moment
        if (_pathStep == int(std::size(TutorialPath))) {
            Next(Leg::TutorialPortal);
            return;
        }
        const PathStep& next = TutorialPath[_pathStep++];
        WorldManagerProbe{world}.SetNext(next.X, next.Y);
        world.GoToNextRoom(next.Exit, true);
        _legFrames = 0;
    }

    // The last room: left the way its portal leaves the tutorial once touched.
    void OnTutorialPortal(WorldManager& world, LevelPlayer& body) {
        if (Talking()) return;
        if (!world.ShouldGoToNextLevel()) {
            world.GoToNextLevel();
            TransitionManager::Instance().DisappearToNextLevel(body.Position());
        }
        Next(Leg::World1);
    }

    void OnWorld1(WorldManager& world) {
        if (GameStates::Instance().Tileset() == WorldManager::TutorialTileset) {
            TimeOut(60 * 60, "the tutorial's end never led on");
            return;
        }
        // A new player's first world greets with the drone's talk: it is read first.
        if (Talking() || !ArrivedAndSettled(world) || _legFrames < 240) return;
        World1 = Shoot();
        // The death that takes a new player to the hub: blows as an enemy deals them, with no assist.
        UserPreferences::Instance().SetHPAssist(HPAssistType::None);
        Next(Leg::Dying);
    }

    void OnDying(WorldManager& world, LevelPlayer& body) {
        (void)world;
        if (GameStates::Instance().PlayerHP() >= 1 && _legFrames % 10 == 0 && test::SmallEnemyBlow(body)) ++Blows;
        TimeOut(60 * 30, "the player never fell");
    }

    // The end-of-run statistics (when the player keeps them on) are confirmed; the hub comes next.
    void OnStatistics() {
        if (CurrentScreen() == ScreenType::Gameplay) {
            if (GameStates::Instance().Tileset() == WorldManager::HubTileset) Next(Leg::Hub);
            return;
        }
        if (CurrentScreen() == ScreenType::Gameover && TransitionManager::Instance().IsShowingScene()) {
            if (Statistics.Width == 0 && _legFrames > 60) Statistics = test::ReadWindow(*Device());
            if (_legFrames > 60 && _legFrames % 120 == 0) Send("xdotool key Return");
        }
        TimeOut(60 * 60, "the statistics never led to the hub");
    }

    void OnHub(WorldManager& world, LevelPlayer& body) {
        (void)body;
        if (!ArrivedAndSettled(world)) return;
        if (!Hub.Taken()) Hub = Shoot();
        UserPreferences::Instance().SetHPAssist(HPAssistType::Invulnerability);
        Next(Leg::HubPortal);
    }

    // Along the floor to the step under the portal, onto the step and into the portal, as the hub run goes.
    void OnHubPortal(WorldManager& world, LevelPlayer& body) {
        if (world.ShouldGoToNextLevel() || GameStates::Instance().Tileset() != WorldManager::HubTileset) {
            Next(Leg::World1Again);
            return;
        }
        TimeOut(60 * 60, "never reached the hub's portal");
        if (Talking()) return;
        if (_walker.Walk(_shownFrames, body.Position().X, test::HubPortalLeft, test::HubPortalRight, body)) return;
        if (body.IsOnGround() && _shownFrames - _walker.LastTap > 45) {
            _walker.LastTap = _shownFrames;
            Send("xdotool keydown space; sleep 0.4; xdotool keyup space");
        }
    }

    void OnWorld1Again(WorldManager& world) {
        if (GameStates::Instance().Tileset() == WorldManager::HubTileset) {
            TimeOut(60 * 60, "the hub's portal never led on");
            return;
        }
        if (!ArrivedAndSettled(world)) return;
        World1Again = Shoot();
        Next(Leg::BossRoom);
        if (!test::JumpToBossRoom(world)) Fail("world 1's level has no boss room");
    }

    void OnBossRoom(WorldManager& world) {
        if (world.Room()->Type() == RoomType::Boss && test::FightingBoss()) {
            Next(Leg::BossIntro);
            return;
        }
        TimeOut(60 * 20, "the boss room holds no boss");
    }

    void OnBossIntro(WorldManager& world) {
        if (WorldManagerProbe{world}.BossUITime() < 2.6f && _legFrames < 900) return;
        _fightStarted = test::StepRun::Frame();
        Next(Leg::BossFight);
    }

    void OnBossFight(WorldManager& world) {
        Boss* boss = test::FightingBoss();
        Player* player = test::LevelModel();
        if (world.IsGameover()) {
            PlayerDiedInFight = true;
            Fail("the player fell to the boss");
            return;
        }
        if (!boss) {
            BossFightSeconds = double(test::StepRun::Frame() - _fightStarted) / test::StepsPerSecond;
            BossBeaten = true;
            Send(test::BossFighter::ReleaseAll);
            Next(Leg::BossPortal);
            return;
        }
        if (test::StepRun::Frame() - _fightStarted > BossFightLimitSeconds * test::StepsPerSecond) {
            Fail("the boss still stood, its life at " + std::to_string(boss->Life()));
            return;
        }
        if (boss->IsExploding()) {
            Send(test::BossFighter::ReleaseAll);
            return;
        }
        if (player && _legFrames % 4 == 0) Send(_fighter.Decide(*boss, *player));
    }

    // The portal opens where the boss stood: under it, and a jump (and a second one in the air) into it.
    void OnBossPortal(WorldManager& world, LevelPlayer& body) {
        if (world.ShouldGoToNextLevel() || GameStates::Instance().Tileset() != World1Tileset) {
            Next(Leg::World2);
            return;
        }
        TimeOut(60 * 90, "never went through the boss's portal");
        if (Talking()) return;
        if (world.Room()->PortalState() != BossPortalState::Idle) return;
        IntoPortal(body);
    }

    // Under the portal the beaten boss leaves, and a jump (and a second one in the air) into it.
    void IntoPortal(LevelPlayer& body) {
        // A fight may end with the player down the south door's pit, whose walls stop a walk: a jump toward the
        // portal climbs out onto the floor (its top at 192) first.
        if (body.Position().Y > 192) {
            if (body.IsOnGround() && _shownFrames - _walker.LastTap > 40) {
                _walker.LastTap = _shownFrames;
                const std::string key = body.Position().X < test::BossPortalLeft ? "d" : "a";
                Send("xdotool keydown " + key + " space; sleep 0.3; xdotool keyup space; sleep 0.2; xdotool keyup " +
                     key);
            }
            return;
        }
        if (_walker.Walk(_shownFrames, body.Position().X, test::BossPortalLeft, test::BossPortalRight, body)) return;
        if (body.IsOnGround() && _shownFrames - _walker.LastTap > 60) {
            _walker.LastTap = _shownFrames;
            Send("xdotool keydown space; sleep 0.35; xdotool keyup space; sleep 0.1; xdotool keydown space; "
                 "sleep 0.35; xdotool keyup space");
        }
    }

    void OnWorld2(WorldManager& world) {
        if (GameStates::Instance().Tileset() == World1Tileset) {
            TimeOut(60 * 60, "the boss's portal never led on");
            return;
        }
        if (!ArrivedAndSettled(world)) return;
        World2 = Shoot();
        Finish();
    }

    // A level's first room once its arrival has played out and the player stands on its floor.
    bool ArrivedAndSettled(WorldManager& world) {
        if (_arrivalFrame < 0) _arrivalFrame = _shownFrames;
        LevelPlayer* body = test::LevelBody();
        const bool settled = _shownFrames - _arrivalFrame > 90 && body && body->IsOnGround() && !world.IsShowingUI();
        if (!settled) return false;
        _arrivalFrame = -1;
        return true;
    }

    int64_t _fightStarted = 0;
    int _lastHP = 0, _frames = 0, _legFrames = 0, _shownFrames = 0, _pathStep = 0, _arrivalFrame = -1;
    test::BossFighter _fighter;
    test::FloorWalker _walker;
};

// How many different colours a picture holds: a blank or half-drawn window holds a handful.
int Colours(const Picture& p) {
    std::set<uint32_t> seen;
    for (const Color& c : p.Pixels) {
        seen.insert(uint32_t(c.R) << 16 | uint32_t(c.G) << 8 | uint32_t(c.B));
        if (seen.size() > 200) break;
    }
    return int(seen.size());
}

// The share of the window, in percent, that has the picture's most common colour.
int CommonestShare(const Picture& p) {
    std::map<uint32_t, int> counts;
    for (const Color& c : p.Pixels) ++counts[uint32_t(c.R) << 16 | uint32_t(c.G) << 8 | uint32_t(c.B)];
    int most = 0;
    for (const auto& [colour, n] : counts) most = std::max(most, n);
    return p.Pixels.empty() ? 100 : int(int64_t(most) * 100 / int64_t(p.Pixels.size()));
}

void ExpectFirstRoom(const RoomShot& shot, int tileset, RoomType type, const char* name) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(shot.Taken()) << name << "'s first room was never on screen";
    EXPECT_EQ(shot.Tileset, tileset);
    EXPECT_EQ(shot.Type, type);
    // A room is tiles, a background, the player and the frame around the field: many colours, none filling it.
    EXPECT_GT(Colours(shot.Window), 12) << "a blank or half-drawn window";
    EXPECT_LT(CommonestShare(shot.Window), 80) << "one colour fills the window";
}

}  // namespace

TEST(WholeRoad, ANewPlayerGoesFromTheTitleThroughTheTutorialAndTheHubToWorldTwo) {
    // A fresh home: no save, no settings, as a new player starts.
    const std::filesystem::path home = test::FreshHome("qv-road");
    ASSERT_FALSE(home.empty()) << "no home folder could be made";

    test::PrepareFreshPlayer();
    ASSERT_FALSE(GameStates::Instance().HasStartedGame()) << "a fresh home has never started a game";
    UserPreferences::Instance().SetHPAssist(HPAssistType::Invulnerability);

    // The screens as the program builds them.
    RoadGame game;
    Program::SetUpScreens(game);
    test::StepRun::Play(game);
    const double seconds = double(test::StepRun::Frame()) / test::StepsPerSecond;

    test::SavePicture("QV_ROAD_SCREENSHOT", game.Tutorial.Window, ".tutorial");
    test::SavePicture("QV_ROAD_SCREENSHOT", game.World1.Window, ".world1");
    test::SavePicture("QV_ROAD_SCREENSHOT", game.Statistics, ".statistics");
    test::SavePicture("QV_ROAD_SCREENSHOT", game.Hub.Window, ".hub");
    test::SavePicture("QV_ROAD_SCREENSHOT", game.World1Again.Window, ".world1-again");
    test::SavePicture("QV_ROAD_SCREENSHOT", game.World2.Window, ".world2");
    test::SavePicture("QV_ROAD_SCREENSHOT", game.LastSeen, ".failed");
    std::printf("road: %.0f s from the title to world 2; boss fight %.0f s; %s\n", seconds, game.BossFightSeconds,
                game.Trail.c_str());
    std::error_code ignored;
    std::filesystem::remove_all(home, ignored);

    ExpectFirstRoom(game.Tutorial, WorldManager::TutorialTileset, RoomType::Spawn, "the tutorial");
    ExpectFirstRoom(game.World1, World1Tileset, RoomType::Spawn, "world 1");
    ExpectFirstRoom(game.Hub, WorldManager::HubTileset, RoomType::Hub, "the hub");
    ExpectFirstRoom(game.World1Again, World1Tileset, RoomType::Spawn, "world 1 after the hub");
    ExpectFirstRoom(game.World2, World2Tileset, RoomType::Spawn, "world 2");
    EXPECT_GT(game.Blows, 0);
    EXPECT_TRUE(game.BossBeaten) << game.Trail;
    EXPECT_FALSE(game.PlayerDiedInFight);
    ASSERT_EQ(game.Now, Leg::Done) << game.Trail;
    // Each world looks like itself: its first room is another picture than the last world's.
    const int field = game.World1.Window.Width * game.World1.Window.Height;
    EXPECT_GT(test::Changed(game.Tutorial.Window, game.World1.Window), field / 5) << "world 1 looks like the tutorial";
    EXPECT_GT(test::Changed(game.World1.Window, game.Hub.Window), field / 5) << "the hub looks like world 1";
    EXPECT_GT(test::Changed(game.Hub.Window, game.World1Again.Window), field / 5) << "world 1 looks like the hub";
    EXPECT_GT(test::Changed(game.World1Again.Window, game.World2.Window), field / 5) << "world 2 looks like world 1";
}
