// The whole tutorial played with keys and the mouse in the real game, from a fresh home folder: the title's New
// Game, the arrival and the greeting, then every room to its exit door as a player goes (the jumps and the ledge,
// the climb up the shaft, the slash, the dash over the spikes, the smash, the gun, the altar's offer, the last
// fight) and the portal into world 1, whose first room must be on screen. Nothing moves the player, changes rooms
// or finishes the script but the keys pressed; the game's invulnerability assist is on. A stepped run: needs a
// display (Xvfb).
//
// QV_TUTORIAL_SCREENSHOT=<prefix> keeps a picture of each room as it was entered.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "Rig.h"
#include "RoadDrivers.h"
#include "TutorialDriver.h"
#include "app/Program.h"
#include "app/QuillvaneGame.h"
#include "app/SystemHelper.h"
#include "app/TransitionManager.h"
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

constexpr int World1Tileset = 0;
constexpr int RunLimitFrames = 60 * 900;  // a guard: the rooms' frame limits fail first
constexpr int RoomLimitFrames = 60 * 150;  // one room, its talks and its fight
constexpr int TutorialRooms = 9;

enum class Leg { Title, Arrival, Rooms, World1, Done };
constexpr const char* LegNames[] = {"title", "arrival", "tutorial rooms", "world 1", "done"};

class TutorialGame : public QuillvaneGame {
public:
    Leg Now = Leg::Title;
    Picture Tutorial, World1, LastSeen;
    int SeenTileset = -1, TutorialSeenRooms = 0;
    RoomType World1Type = RoomType::Empty;
    bool SawStatistics = false;
    std::string Trail;
    test::TutorialDriver Driver;

protected:
    void Update(const GameTime& time) override {
        QuillvaneGame::Update(time);
        if (++_frames > RunLimitFrames) Fail("out of steps");
    }

    void Draw(const GameTime& time) override {
        QuillvaneGame::Draw(time);
        ++_legFrames;
        const int hp = GameStates::Instance().PlayerHP();
        if (hp < _lastHP && CurrentScreen() == ScreenType::Gameplay)
            Trail += "HP " + std::to_string(hp) + " (hit by kind " +
                     std::to_string(int(GameStates::Instance().LastHit().Type)) + "); ";
        _lastHP = hp;
        if (Now == Leg::Done) return;
        // The end of the tutorial leads to world 1, never to the end-of-run statistics.
        if (CurrentScreen() == ScreenType::Gameover) {
            SawStatistics = true;
            Fail("the end-of-run statistics came up");
            return;
        }
        if (Now == Leg::Title) return OnTitle();
        WorldManager& world = WorldManager::Instance();
        LevelPlayer* body = test::LevelBody();
        if (CurrentScreen() != ScreenType::Gameplay || !body || !world.Room() || !world.IsInitialised() ||
            !TransitionManager::Instance().IsShowingScene())
            return;
        if (!test::ReadyToPlay(*this, world, _legFrames)) return;
        switch (Now) {
            case Leg::Arrival: return OnArrival();
            case Leg::Rooms: return OnRooms(world, *body);
            case Leg::World1: return OnWorld1(world, *body);
            default: return;
        }
    }

private:
    void Next(Leg leg) {
        Trail += std::string(LegNames[int(leg)]) + " after " + std::to_string(_legFrames) + " frames; ";
        Now = leg;
        _legFrames = 0;
    }
    void Fail(const std::string& why) {
        if (Now == Leg::Done) return;
        const TransitionManager& wipe = TransitionManager::Instance();
        Trail += "in " + std::string(LegNames[int(Now)]) + ": " + why + "; screen " +
                 std::to_string(int(CurrentScreen())) + (IsActive() ? ", focused" : ", not focused") +
                 (wipe.IsLoading() ? ", loading" : "") + (wipe.IsShowingScene() ? ", scene shown" : "") + "; " +
                 test::TutorialDriver::Where() +
                 "; the last presses:\n" + Driver.Recent();
        if (Device()) LastSeen = test::ReadWindow(*Device());
        Driver.ReleaseAll();
        Now = Leg::Done;
        Exit();
    }

    // The real title: a key engages the keyboard, the menu's first entry is New Game, its notice is confirmed and
    // the opening slideshow skipped.
    void OnTitle() {
        if (CurrentScreen() == ScreenType::Gameplay) {
            Next(Leg::Arrival);
            return;
        }
        if (CurrentScreen() == ScreenType::Title && TransitionManager::Instance().IsShowingScene() &&
            _legFrames % 40 == 0)
            Send("xdotool keydown Return; sleep 0.25; xdotool keyup Return");
        if (_legFrames > 60 * 150) Fail("New Game never reached the tutorial");
    }

    // The arrival plays out; the first room is read back before the drone's greeting covers its top.
    void OnArrival() {
        if (GameStates::Instance().Tileset() != WorldManager::TutorialTileset) {
            Fail("New Game did not start in the tutorial");
            return;
        }
        const TutorialManager& script = TutorialManager::Instance();
        if (script.State() == TutorialState::EntranceWaiting && Tutorial.Width == 0 && _legFrames > 30 &&
            DialogManager::Instance().IsHidden())
            Shoot(Tutorial, "room-0-3");
        if (script.State() >= TutorialState::EntranceDialog) {
            if (Tutorial.Width == 0) Shoot(Tutorial, "room-0-3");
            _roomX = 0, _roomY = 3;
            Next(Leg::Rooms);
            return;
        }
        if (_legFrames > 60 * 60) Fail("the greeting never came");
    }

    void OnRooms(WorldManager& world, LevelPlayer& body) {
        if (GameStates::Instance().Tileset() != WorldManager::TutorialTileset || world.ShouldGoToNextLevel()) {
            Driver.ReleaseAll();
            Next(Leg::World1);
            return;
        }
        if (world.CurrentRoomX() != _roomX || world.CurrentRoomY() != _roomY) {
            _roomX = world.CurrentRoomX();
            _roomY = world.CurrentRoomY();
            _shotPending = true;
        }
        // Each room's picture once the walk in has settled.
        if (_shotPending && Driver.RoomFrames() > 30 && !WorldManagerProbe{world}.ChangingRoom()) {
            _shotPending = false;
            Picture p;
            Shoot(p, "room-" + std::to_string(_roomX) + "-" + std::to_string(_roomY));
        }
        Driver.Step(world, body);
        if (Driver.RoomFrames() > RoomLimitFrames) Fail("stuck in the room");
    }

    void OnWorld1(WorldManager& world, LevelPlayer& body) {
        if (GameStates::Instance().Tileset() == WorldManager::TutorialTileset) {
            if (_legFrames > 60 * 60) Fail("the portal never led on");
            return;
        }
        // The new player's first world greets with the drone's talk: it is read first.
        if (!DialogManager::Instance().IsHidden()) {
            if (_legFrames % 40 == 0) Send("xdotool mousedown 1; sleep 0.2; xdotool mouseup 1");
            return;
        }
        if (_arrival < 0) _arrival = _legFrames;
        if (_legFrames - _arrival < 90 || !body.IsOnGround() || world.IsShowingUI()) {
            if (_legFrames > 60 * 60) Fail("world 1's first room never settled");
            return;
        }
        Shoot(World1, "world1");
        SeenTileset = GameStates::Instance().Tileset();
        World1Type = world.Room()->Type();
        TutorialSeenRooms = Driver.Rooms + 1;
        Next(Leg::Done);
        Exit();
    }

    void Shoot(Picture& into, const std::string& name) {
        into = test::ReadWindow(*Device());
        test::SavePicture("QV_TUTORIAL_SCREENSHOT", into, "." + name);
    }

    int _lastHP = 0, _legFrames = 0, _roomX = -1, _roomY = -1, _arrival = -1, _frames = 0;
    bool _shotPending = false;
};

int Colours(const Picture& p) {
    std::set<uint32_t> seen;
    for (const Color& c : p.Pixels) {
        seen.insert(uint32_t(c.R) << 16 | uint32_t(c.G) << 8 | uint32_t(c.B));
        if (seen.size() > 200) break;
    }
    return int(seen.size());
}

int CommonestShare(const Picture& p) {
    std::map<uint32_t, int> counts;
    for (const Color& c : p.Pixels) ++counts[uint32_t(c.R) << 16 | uint32_t(c.G) << 8 | uint32_t(c.B)];
    int most = 0;
    for (const auto& [colour, n] : counts) most = std::max(most, n);
    return p.Pixels.empty() ? 100 : int(int64_t(most) * 100 / int64_t(p.Pixels.size()));
}

}  // namespace

TEST(TutorialRun, ANewPlayerPlaysEveryTutorialRoomWithKeysAndArrivesInWorldOne) {
    const std::filesystem::path home = test::FreshHome("qv-tutorial");
    ASSERT_FALSE(home.empty()) << "no home folder could be made";

    test::PrepareFreshPlayer();
    ASSERT_FALSE(GameStates::Instance().HasStartedGame()) << "a fresh home has never started a game";
    // The player option that keeps the player's life: the tutorial lets a player die (its traps and the enemies'
    // touch go on hurting), and this run is about the way through, not about dodging.
    UserPreferences::Instance().SetHPAssist(HPAssistType::Invulnerability);

    TutorialGame game;
    Program::SetUpScreens(game);
    test::StepRun::Play(game);

    test::SavePicture("QV_TUTORIAL_SCREENSHOT", game.LastSeen, ".failed");
    std::printf("tutorial run: %d presses, world 1 checksum %016llx; %s%s\n", game.Driver.Actions,
                static_cast<unsigned long long>(game.World1.Checksum()), game.Trail.c_str(), game.Driver.Trail.c_str());
    std::error_code ignored;
    std::filesystem::remove_all(home, ignored);

    ASSERT_EQ(game.Now, Leg::Done) << game.Trail << game.Driver.Trail;
    EXPECT_FALSE(game.SawStatistics);
    EXPECT_EQ(game.TutorialSeenRooms, TutorialRooms) << game.Driver.Trail;
    EXPECT_EQ(game.SeenTileset, World1Tileset);
    EXPECT_EQ(game.World1Type, RoomType::Spawn);
    // World 1's first room on screen: tiles, a background, the player, and another picture than the tutorial's.
    ASSERT_GT(game.World1.Width, 0);
    EXPECT_GT(Colours(game.World1), 12) << "a blank or half-drawn window";
    EXPECT_LT(CommonestShare(game.World1), 80) << "one colour fills the window";
    EXPECT_GT(test::Changed(game.Tutorial, game.World1), game.World1.Width * game.World1.Height / 5)
        << "world 1 looks like the tutorial";
}
