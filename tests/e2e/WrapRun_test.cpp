// A fighter flung across a wrapping room's edge, in the real game, headless on the recording back end: a new run
// of world 5, and its span (a glass causeway over nothing, where the room falls out of the floor and back in
// through the ceiling; under the floor's two shoulders a low strip is open only to the bottom edge) put into the
// level with a door on every side and entered by the west door. Once the room wakes, the world's Colossus is
// brought in just under the ceiling above the west shoulder and smashed straight up, as the player's smash sends
// it. A step of that flight carries it well over a cell: out over the top edge and back in at the bottom, where the
// shoulder's wall lies a few pixels in. On every step for two seconds from the smash, its body must stand clear of
// every cell that stops it, and it must have come back in at the bottom. Stepped, one fixed step per frame.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "BodyCells.h"
#include "Rig.h"
#include "WorldProbe.h"
#include "app/QuillvaneGame.h"
#include "app/Randomizer.h"
#include "app/TransitionManager.h"
#include "enemies/ActiveEnemyPool.h"
#include "enemies/Enemy.h"
#include "enemies/EnemyCatalog.h"
#include "gfx/TextRenderer.h"
#include "gfx/TextureManager.h"
#include "input/InputManager.h"
#include "platform/RecordingBackend.h"
#include "rooms/Room.h"
#include "screens/TitleScreenManager.h"
#include "state/GameStates.h"
#include "state/UserPreferences.h"
#include "support/WrittenDevices.h"
#include "world/LevelPlayer.h"
#include "world/RoomCatalog.h"
#include "world/WorldManager.h"

namespace qv {

namespace {

constexpr int BackBufferWidth = 1280, BackBufferHeight = 720;
constexpr int Second = test::StepsPerSecond;
constexpr int World5Tileset = 6, SpanId = 20, ColossusId = 5;
// Above the west shoulder, whose wall spans x 0 to 112 at y 192 to 208, so high that the smash's slowed first
// steps and then its full ones leave the body's middle a third of a pixel under the top edge: the next step, of
// 1000 / 60 px, takes it out over the edge and, with no more than the wrap, 16.3 px back in at the bottom, where
// a body 32 px high lies in the shoulder's wall once it is more than 16 px in.
constexpr Vector2 FlingSpot{64, 53.67f};
constexpr Vector2 PlayerSpot{100, 128};   // the feet's middle, on the west ledge
constexpr int FlightLimit = 2 * Second;   // the smash, and the drift it leaves after a wrap, are over well within
constexpr int ArrivalLimit = 60 * Second;
constexpr float RoomHeight = 240;
constexpr float PlayersSmash = std::numeric_limits<float>::max();  // the energy a smash of the player's own carries

test::WrittenDevices& Devices() {
    static test::WrittenDevices devices;
    return devices;
}

enum class Phase { Arriving, Entering, Flying, Done };

class WrapGame final : public QuillvaneGame {
public:
    WrapGame() { SetKeyboardSource(Devices()); }

    bool Placed = false, Woke = false, Smashed = false, CameBackIn = false;
    int JudgedSteps = 0, ClearSteps = 0;
    float LongestStep = 0;  // the longest step of its flight, across the edge counted as the flight goes on
    std::string FirstFault;
    Vector2 PlainLanding;
    std::string PlainCells;  // where that landing would lie in what stops it
    test::Trail Trail;

protected:
    void Update(const GameTime& time) override {
        if (!InputManager::Instance().PlayerDevice()) InputManager::Instance().CheckEngagement();
        QuillvaneGame::Update(time);
        ++_frames;
        ++_phaseFrames;
        Devices().Keyboard = {};
        if (!InputManager::Instance().PlayerDevice() && _frames % 2 == 0) Devices().Keyboard.SetKey(Keys::Enter, true);
        Step();
    }

    void Draw(const GameTime& time) override {
        QuillvaneGame::Draw(time);
        if (RecordingBackend* recorder = Recorder()) recorder->Reset();  // nobody reads them back
    }

private:
    WorldManager& World() { return WorldManager::Instance(); }

    void Next(Phase p) {
        _phase = p;
        _phaseFrames = 0;
        Trail.Mark(_frames, "phase " + std::to_string(int(p)));
    }
    void Stop() {
        Next(Phase::Done);
        Exit();
    }

    bool Playing() {
        WorldManager& world = World();
        if (!world.IsInitialised() || !TransitionManager::Instance().IsShowingScene() ||
            !dynamic_cast<LevelPlayer*>(world.Player()) || !InputManager::Instance().PlayerDevice())
            return false;
        if (world.IsPaused() || world.IsShowingUI()) {
            if (_phaseFrames % 30 == 0) Devices().Keyboard.SetKey(Keys::Escape, true);
            return false;
        }
        return true;
    }

    void Step() {
        if (World().IsInitialised() && WorldManagerProbe{World()}.ShowingMessage() && _frames % 20 == 0)
            Devices().Keyboard.SetKey(Keys::Enter, true);
        switch (_phase) {
            case Phase::Arriving:
                if (_frames > ArrivalLimit) return Stop();
                if (Playing() && _phaseFrames >= Second / 2) Enter();
                return;
            case Phase::Entering:
                if (_phaseFrames > 10 * Second) return Stop();
                if (WorldManagerProbe{World()}.ChangingRoom() || World().Room() != _room) return;
                Woke = true;
                Fling();
                return;
            case Phase::Flying: Fly(); return;
            case Phase::Done: return;
        }
    }

    void Enter() {
        const Room* span = RoomCatalog::Instance().Get(World5Tileset, SpanId);
        Point cell;
        if (!span || !WorldManagerProbe{World()}.PutNextWithEveryDoor(*span, cell)) return Stop();
        Placed = true;
        _room = World().Level()->At(cell.X, cell.Y).get();
        World().GoToNextRoom(DoorType::East, false);
        Next(Phase::Entering);
    }

    // The Colossus brought into play as the room's own are, and smashed straight up at once.
    void Fling() {
        LevelPlayer* body = dynamic_cast<LevelPlayer*>(World().Player());
        if (!body) return Stop();
        const RectangleCollider p = body->Model().Collider();
        body->InitRoom(Vector2(PlayerSpot.X - p.X - p.Width / 2, PlayerSpot.Y - p.Y - p.Height), *_room, DoorType::None);
        std::shared_ptr<IEnemy> made = EnemyCatalog::Instance().CopyEnemy(EnemySize::Large, ColossusId, FlingSpot, false);
        auto colossus = std::dynamic_pointer_cast<Enemy>(made);
        if (!colossus) return Stop();
        const EnemyRecord* record = &colossus->Record();
        colossus->LoadAssets();
        ActiveEnemyPool::Instance().AddEnemy(colossus, *_room, false);
        const std::string inTheWay = test::CellsInTheWay(_room->Collisions(), colossus->Position(), record->MoveCollider, 0);
        if (!inTheWay.empty()) {
            FirstFault = "the spot it is smashed from is blocked:" + inTheWay;
            return Stop();
        }
        colossus->HitBySmash({0, -1}, Vector2::Zero(), 1, PlayersSmash);
        Smashed = true;
        _colossus = colossus;
        _last = _beforeLast = colossus->Position();
        const RectangleCollider& c = record->MoveCollider;
        char line[96];
        std::snprintf(line, sizeof line, "body (%g, %g, %g, %g)", c.X, c.Y, c.Width, c.Height);
        Trail.Mark(_frames, "Colossus smashed up from " + test::At(_last) + ", " + line);
        Next(Phase::Flying);
    }

    void Fly() {
        const std::shared_ptr<Enemy> c = _colossus.lock();
        if (!c || !c->IsAlive() || _phaseFrames > FlightLimit) return Stop();
        ++JudgedSteps;
        const Vector2 now = c->Position();
        // A step over an edge shows as a jump of nearly the room's height: up past the top edge, a jump down.
        float down = now.Y - _last.Y;
        if (down > Room::Center.Y) {
            down -= RoomHeight;
            if (!CameBackIn) {
                // Where the wrap alone would have put it: as far in as the step before carried it.
                const Vector2 plain{now.X, _last.Y - (_beforeLast.Y - _last.Y) + RoomHeight};
                PlainLanding = plain;
                PlainCells = test::CellsInTheWay(_room->Collisions(), plain, c->Record().MoveCollider, 0);
                Trail.Mark(_frames, "came back in at " + test::At(now) + ", the wrap alone would be at " + test::At(plain));
            }
            CameBackIn = true;
        } else if (down < -Room::Center.Y) {
            down += RoomHeight;
        }
        LongestStep = std::max(LongestStep, std::abs(down));
        if (_phaseFrames <= 20) Trail.Add(_frames, "at " + test::At(now));
        _beforeLast = _last;
        _last = now;
        const std::string inTheWay = test::CellsInTheWay(_room->Collisions(), now, c->Record().MoveCollider, 0);
        if (inTheWay.empty()) ++ClearSteps;
        else if (FirstFault.empty())
            FirstFault = "at " + test::At(now) + ", " + std::to_string(_phaseFrames) +
                         " steps after the smash, its body lies in the cells" + inTheWay;
    }

    Phase _phase = Phase::Arriving;
    int64_t _frames = 0;
    int _phaseFrames = 0;
    Room* _room = nullptr;
    std::weak_ptr<Enemy> _colossus;
    Vector2 _last, _beforeLast;
};

}  // namespace
}  // namespace qv

using namespace qv;

TEST(WrapRun, ASmashedColossusFlungOutOverTheTopComesBackInClearOfTheWallBelow) {
    InputManager::UseDevicesForInstance(Devices());
    GraphicsAdapter::SetDefaultAdapter(GraphicsAdapter({{BackBufferWidth, BackBufferHeight}}, {BackBufferWidth, BackBufferHeight}));
    GameStates& states = GameStates::Instance();
    states.SetIsPostGame(false);
    test::PrepareNewRun();
    UserPreferences::Instance().SetHPAssist(HPAssistType::Invulnerability);
    UserPreferences::Instance().Save();
    GameStates::DebugStartingTileset = World5Tileset;
    Randomizer::Instance().Reseed(test::StepRun::Seed);
    const auto wait = [](std::function<void()> task) { std::thread(std::move(task)).join(); };
    WrapGame game;
    test::NewGameTitle title;
    game.SetScreens({&title, &WorldManager::Instance(), nullptr, nullptr, nullptr});
    game.SetSavePoint([](bool, bool) {});
    game.SetLoadingRunner([&](std::function<void()> task) {
        wait(std::move(task));
        return std::thread();
    });
    TitleScreenManager::Instance().SetLoadingRunner(wait);
    game.RunHeadless(std::vector<HeadlessFrame>(size_t(ArrivalLimit + 20 * Second), HeadlessFrame{QuillvaneGame::TargetFrameTime}),
                     BackBufferWidth, BackBufferHeight);
    TextureManager::Instance().Unload(true);
    TextRenderer::Instance().Flush();
    GameStates::DebugStartingTileset = 0;
    UserPreferences::Instance().SetHPAssist(HPAssistType::None);
    UserPreferences::Instance().Save();

    game.Trail.ShowIfAsked();
    ASSERT_TRUE(game.Placed) << "no cell of world 5's level took the span\n" << game.Trail.Text();
    ASSERT_TRUE(game.Woke) << "the span never woke\n" << game.Trail.Text();
    ASSERT_TRUE(game.Smashed) << game.FirstFault << "\n" << game.Trail.Text();
    EXPECT_TRUE(game.CameBackIn) << "the Colossus never came back in at the bottom edge\n" << game.Trail.Text();
    EXPECT_GT(game.LongestStep, 8) << "a flight of a cell or less a step is not the one this watches\n" << game.Trail.Text();
    EXPECT_FALSE(game.PlainCells.empty()) << "the wrap alone would have put it clear at " << test::At(game.PlainLanding)
                                          << ": this flight does not reach the wall it is to meet\n" << game.Trail.Text();
    std::printf("the Colossus stood clear %d of %d steps of its flight (its longest step %.1f px)\n", game.ClearSteps,
                game.JudgedSteps, game.LongestStep);
    EXPECT_EQ(game.JudgedSteps, FlightLimit) << game.Trail.Text();
    EXPECT_EQ(game.ClearSteps, game.JudgedSteps) << game.FirstFault << "\n" << game.Trail.Text();
}
