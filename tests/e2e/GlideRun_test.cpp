// A mini-boss that glides to the room's centre with its second weapon, in the real game, headless on the recording
// back end: a new run of world 5, and its seam (a tunnel through both walls, between the two halves of a glass
// pillar) put into the level with a door on every side and entered by the west door. Once the room wakes, the
// world's Colossus is brought in where the seam's own wave sets it down, and takes up its second weapon; it glides
// to the centre, eased straight through whatever lies between, with no wall test on the way or at its end. On every
// step from its arrival, through its use of that weapon, until it walks off or twelve seconds have passed, its body
// must stand clear of every cell that stops it, as the game's own placing tests a body. The player stands
// invulnerable on a ledge of the tunnel, in the Colossus's sight (it fires only at a player it sees). Stepped, one
// fixed step per frame.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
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
constexpr int World5Tileset = 6, SeamId = 1, ColossusId = 5;
constexpr Vector2 SeamColossusSpawn{100, 200};  // where the seam's wave sets its Colossus down
constexpr Vector2 PlayerSpot{40, 144};          // the feet's middle, on the west ledge under the tunnel
constexpr int GlideLimit = 12 * Second;         // it takes up the weapon, waits and glides well within this
constexpr int StandLimit = 12 * Second;         // watched this long after its arrival: it fires well within it
constexpr int ArrivalLimit = 60 * Second;
// The glide's last step may leave it a float's rounding short of the centre: a body closer to a cell than this
// is not in it.
constexpr float Hair = 1.0f / 64;

test::WrittenDevices& Devices() {
    static test::WrittenDevices devices;
    return devices;
}

enum class Phase { Arriving, Entering, Gliding, Standing, Done };

class GlideGame final : public QuillvaneGame {
public:
    GlideGame() { SetKeyboardSource(Devices()); }

    bool Placed = false, Woke = false, Brought = false, Glided = false, UsedWeapon = false;
    int JudgedSteps = 0, ClearSteps = 0;
    Vector2 Arrival;
    std::string FirstFault;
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
                Bring();
                return;
            case Phase::Gliding: Glide(); return;
            case Phase::Standing: Stand(); return;
            case Phase::Done: return;
        }
    }

    void Enter() {
        const Room* seam = RoomCatalog::Instance().Get(World5Tileset, SeamId);
        Point cell;
        if (!seam || !WorldManagerProbe{World()}.PutNextWithEveryDoor(*seam, cell)) return Stop();
        Placed = true;
        _room = World().Level()->At(cell.X, cell.Y).get();
        World().GoToNextRoom(DoorType::East, false);
        Next(Phase::Entering);
    }

    // The Colossus where the seam's wave puts it, brought straight into play as the room's own are; the player
    // stands where the Colossus at the centre sees it along the tunnel (it fires only at a player it sees).
    void Bring() {
        LevelPlayer* body = dynamic_cast<LevelPlayer*>(World().Player());
        if (!body) return Stop();
        const RectangleCollider p = body->Model().Collider();
        body->InitRoom(Vector2(PlayerSpot.X - p.X - p.Width / 2, PlayerSpot.Y - p.Y - p.Height), *_room, DoorType::None);
        std::shared_ptr<IEnemy> made = EnemyCatalog::Instance().CopyEnemy(EnemySize::Large, ColossusId, SeamColossusSpawn, false);
        auto colossus = std::dynamic_pointer_cast<Enemy>(made);
        if (!colossus) return Stop();
        colossus->LoadAssets();
        ActiveEnemyPool::Instance().AddEnemy(colossus, *_room, false);
        colossus->UseAltWeapon();
        _colossus = colossus;
        Brought = true;
        Trail.Mark(_frames, "Colossus in at " + test::At(colossus->Position()));
        Next(Phase::Gliding);
    }

    void Glide() {
        const std::shared_ptr<Enemy> c = _colossus.lock();
        if (!c || !c->IsAlive() || _phaseFrames > GlideLimit) return Stop();
        if (c->MoveState() == AIMoveState::MovingToCenter) {
            Glided = true;
            return;
        }
        if (!Glided) return;
        Arrival = c->Position();
        Trail.Mark(_frames, "arrived at " + test::At(Arrival));
        Next(Phase::Standing);
        Stand();
    }

    // Every step from its arrival until it has fired the weapon and set off again.
    void Stand() {
        const std::shared_ptr<Enemy> c = _colossus.lock();
        if (!c || !c->IsAlive() || _phaseFrames > StandLimit) return Stop();
        ++JudgedSteps;
        if (_phaseFrames % Second == 1) {
            char line[128];
            std::snprintf(line, sizeof line, "at %s, fires in %.2f s, sees the player %d, second weapon %d, animation %d",
                          test::At(c->Position()).c_str(), c->TimeUntilFire(), c->IsSeeingPlayer(), c->UsingAltWeapon(),
                          int(c->AnimationState()));
            Trail.Add(_frames, line);
        }
        const std::string inTheWay = test::CellsInTheWay(_room->Collisions(), c->Position(), c->Record().MoveCollider, Hair);
        if (inTheWay.empty()) ++ClearSteps;
        else if (FirstFault.empty())
            FirstFault = "at " + test::At(c->Position()) + ", " + std::to_string(_phaseFrames) +
                         " steps after its arrival, its body lies in the cells" + inTheWay;
        // Its attack over, the game picks the next weapon, which ends the glide's hold on it.
        if (!c->UsingAltWeapon() || !c->IsGoingToCenter()) UsedWeapon = true;
        if (UsedWeapon && Vector2::Distance(c->Position(), Arrival) > 2) {
            Trail.Mark(_frames, "walked off to " + test::At(c->Position()));
            Stop();
        }
    }

    Phase _phase = Phase::Arriving;
    int64_t _frames = 0;
    int _phaseFrames = 0;
    Room* _room = nullptr;
    std::weak_ptr<Enemy> _colossus;
};

}  // namespace
}  // namespace qv

using namespace qv;

TEST(GlideRun, TheSeamsColossusStandsClearAtTheCentreItGlidesTo) {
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
    GlideGame game;
    test::NewGameTitle title;
    game.SetScreens({&title, &WorldManager::Instance(), nullptr, nullptr, nullptr});
    game.SetSavePoint([](bool, bool) {});
    game.SetLoadingRunner([&](std::function<void()> task) {
        wait(std::move(task));
        return std::thread();
    });
    TitleScreenManager::Instance().SetLoadingRunner(wait);
    game.RunHeadless(std::vector<HeadlessFrame>(size_t(ArrivalLimit + 40 * Second), HeadlessFrame{QuillvaneGame::TargetFrameTime}),
                     BackBufferWidth, BackBufferHeight);
    TextureManager::Instance().Unload(true);
    TextRenderer::Instance().Flush();
    GameStates::DebugStartingTileset = 0;
    UserPreferences::Instance().SetHPAssist(HPAssistType::None);
    UserPreferences::Instance().Save();

    game.Trail.ShowIfAsked();
    ASSERT_TRUE(game.Placed) << "no cell of world 5's level took the seam\n" << game.Trail.Text();
    ASSERT_TRUE(game.Woke) << "the seam never woke\n" << game.Trail.Text();
    ASSERT_TRUE(game.Brought) << "no Colossus was brought in\n" << game.Trail.Text();
    ASSERT_TRUE(game.Glided) << "the Colossus never glided with its second weapon\n" << game.Trail.Text();
    EXPECT_NEAR(game.Arrival.X, Room::Center.X, 0.01f) << game.Trail.Text();
    EXPECT_NEAR(game.Arrival.Y, Room::Center.Y, 0.01f) << game.Trail.Text();
    EXPECT_TRUE(game.UsedWeapon) << "the Colossus never used its second weapon\n" << game.Trail.Text();
    std::printf("the Colossus stood clear %d of %d steps from its arrival at %s\n", game.ClearSteps, game.JudgedSteps,
                test::At(game.Arrival).c_str());
    EXPECT_GT(game.JudgedSteps, 0);
    EXPECT_EQ(game.ClearSteps, game.JudgedSteps) << game.FirstFault << "\n" << game.Trail.Text();
}
