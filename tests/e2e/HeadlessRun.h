// How a headless run plays a world of the real game: built as the program builds it, on the recording back end,
// and played one fixed step per frame, the loading tasks waited for, the random source seeded, the player's keyboard
// and mouse written by the run before each step. A new run of the world starts from the title's New Game with the
// player invulnerable; a press engages the keyboard as the player's device, a message the game puts up is
// confirmed as a player reads it, and a pause is closed. One kind of run plays in one catalog room of the world,
// put into the level with a door on every side and entered by its west door.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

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
#include "platform/InputStates.h"
#include "platform/RecordingBackend.h"
#include "rooms/Room.h"
#include "screens/TitleScreenManager.h"
#include "state/GameStates.h"
#include "state/UserPreferences.h"
#include "support/WrittenDevices.h"
#include "world/LevelPlayer.h"
#include "world/RoomCatalog.h"
#include "world/WorldManager.h"

namespace qv::test {

inline constexpr int HeadlessWidth = 1280, HeadlessHeight = 720;
inline constexpr int ArrivalSteps = 60 * StepsPerSecond;  // a new run's level is up well within this
inline constexpr int EntrySteps = 10 * StepsPerSecond;    // the wipe into the next room and its waking take less

// Before a test's runs: the game reads the run's devices, and its window is the back buffer's size.
inline void UseHeadlessDevices(WrittenDevices& devices) {
    InputManager::UseDevicesForInstance(devices);
    const DisplayMode size{HeadlessWidth, HeadlessHeight};
    GraphicsAdapter::SetDefaultAdapter(GraphicsAdapter({size}, size));
}

// A player the game has decided to help, as it decides: runs whose damage stopped growing, then games over since,
// each as far as the last, so that the new game the title starts decides the same again.
inline void MakeHelpedPlayer(GameStates& states) {
    for (float damage : {0.0f, 800.0f, 800.0f}) {
        states.Reset(true);
        states.DealDamage(damage);
        states.SetGameover();
    }
    states.Reset(true);
    states.DealDamage(800);
    for (int game = 0; game < 4; ++game) states.SetGameover();
}

// A new run of `tileset`'s world for an invulnerable player, the random source seeded; `player`, when given, first
// sets what else this player has done. Build the run's game after it: the seed counts from here.
inline void PrepareWorldRun(int tileset, const std::function<void(GameStates&)>& player = {}) {
    GameStates& states = GameStates::Instance();
    states.SetIsPostGame(false);  // whatever the roots' portal of an earlier world's run chose
    PrepareNewRun();
    if (player) player(states);
    UserPreferences::Instance().SetHPAssist(HPAssistType::Invulnerability);
    UserPreferences::Instance().Save();
    GameStates::DebugStartingTileset = tileset;
    Randomizer::Instance().Reseed(StepRun::Seed);
}

// Plays `game` headless from a New Game title for `steps` steps at the most (the run ends it sooner with Exit),
// the game's and the title's loading tasks waited for and no save written; then lets go of what it drew, and puts
// back world 1 and no life assist for whatever runs next in the process.
inline void PlayHeadless(QuillvaneGame& game, size_t steps) {
    NewGameTitle title;
    game.SetScreens({&title, &WorldManager::Instance(), nullptr, nullptr, nullptr});
    game.SetSavePoint([](bool, bool) {});
    const auto wait = [](std::function<void()> task) { std::thread(std::move(task)).join(); };
    game.SetLoadingRunner([wait](std::function<void()> task) {
        wait(std::move(task));
        return std::thread();
    });
    TitleScreenManager::Instance().SetLoadingRunner(wait);
    game.RunHeadless(std::vector<HeadlessFrame>(steps, HeadlessFrame{QuillvaneGame::TargetFrameTime}), HeadlessWidth,
                     HeadlessHeight);
    TextureManager::Instance().Unload(true);
    TextRenderer::Instance().Flush();
    GameStates::DebugStartingTileset = 0;
    UserPreferences::Instance().SetHPAssist(HPAssistType::None);
    UserPreferences::Instance().Save();
}

// The game of a headless run. Before each of the run's steps (Step) the devices are let go, then written: Return
// every other step until the keyboard is engaged as the player's device, and every twentieth while the game shows
// a message. The recorded drawing is dropped after each frame, once the run has looked at it (Drew).
class HeadlessRunGame : public QuillvaneGame {
public:
    explicit HeadlessRunGame(WrittenDevices& devices) : _devices(devices) { SetKeyboardSource(devices); }

    int64_t Frames = 0;  // steps run

protected:
    int PhaseFrames = 0;  // steps since the run's phase began: the run sets it back

    virtual void Step() = 0;

    void Update(const GameTime& time) override {
        // A press engages the keyboard and the mouse as the player's device, as the title's first press does.
        if (!InputManager::Instance().PlayerDevice()) InputManager::Instance().CheckEngagement();
        QuillvaneGame::Update(time);
        ++Frames;
        ++PhaseFrames;
        _devices.Keyboard = {};
        _devices.Mouse.LeftButton = ButtonState::Released;
        if (!InputManager::Instance().PlayerDevice() && Frames % 2 == 0) _devices.Keyboard.SetKey(Keys::Enter, true);
        // A message the game puts up (a challenge's first explanation, a word before a fight) is confirmed, as a
        // player reads and confirms it.
        if (World().IsInitialised() && WorldManagerProbe{World()}.ShowingMessage() && Frames % 20 == 0)
            _devices.Keyboard.SetKey(Keys::Enter, true);
        Step();
    }

    void Draw(const GameTime& time) override {
        QuillvaneGame::Draw(time);
        if (RecordingBackend* recorder = Recorder()) {
            Drew(*recorder);
            recorder->Reset();
        }
    }

    // The frame just drawn, as the recording back end holds it before it is dropped.
    virtual void Drew(const RecordingBackend&) {}

    static WorldManager& World() { return WorldManager::Instance(); }
    static LevelPlayer* Body() { return dynamic_cast<LevelPlayer*>(World().Player()); }

    // Whether the level is up and can be played; a pause or a menu in the way is closed with Escape, once in 30
    // steps of the phase.
    bool Playing() {
        WorldManager& world = World();
        if (!world.IsInitialised() || !TransitionManager::Instance().IsShowingScene() || !Body()) return false;
        if (!InputManager::Instance().PlayerDevice()) return false;
        if (world.IsPaused() || world.IsShowingUI()) {
            if (PhaseFrames % 30 == 0) _devices.Keyboard.SetKey(Keys::Escape, true);
            return false;
        }
        return true;
    }

private:
    WrittenDevices& _devices;
};

// A run in one catalog room of the world. Half a second after the level can be played, the room is put into it
// with a door on every side and entered by its west door; once it wakes, Woken sets the run's pieces in place, and
// each later step of a phase of the run's own is Play's. A stage that never comes ends the run, its flags unset.
// The phases: Arriving and Entering first, Done last, the run's own between.
template <typename PhaseT>
class OneRoomGame : public HeadlessRunGame {
public:
    OneRoomGame(WrittenDevices& devices, int tileset, int roomId)
        : HeadlessRunGame(devices), _tileset(tileset), _roomId(roomId) {}

    bool Placed = false, Woke = false;  // the room was put into the level; it woke with the player in it
    test::Trail Trail;

protected:
    virtual void Woken() = 0;
    virtual void Play(PhaseT phase) = 0;

    void Step() final {
        switch (_phase) {
            case PhaseT::Arriving:
                if (Frames > ArrivalSteps) return Stop();
                if (Playing() && PhaseFrames >= StepsPerSecond / 2) Enter();
                return;
            case PhaseT::Entering:
                if (PhaseFrames > EntrySteps) return Stop();
                if (WorldManagerProbe{World()}.ChangingRoom() || World().Room() != Entered) return;
                Woke = true;
                Woken();
                return;
            case PhaseT::Done: return;
            default: Play(_phase); return;
        }
    }

    void Next(PhaseT p) {
        _phase = p;
        PhaseFrames = 0;
        Trail.Mark(Frames, "phase " + std::to_string(int(p)));
    }
    void Stop() {
        Next(PhaseT::Done);
        Exit();
    }

    // The player's body set down in the room with the middle of its feet at `feet`; false when there is none.
    bool SetPlayerDown(Vector2 feet) {
        LevelPlayer* body = Body();
        if (!body) return false;
        const RectangleCollider p = body->Model().Collider();
        body->InitRoom(Vector2(feet.X - p.X - p.Width / 2, feet.Y - p.Y - p.Height), *Entered, DoorType::None);
        return true;
    }

    // A fighter of the catalog at `at`, brought straight into play as the room's own are; null when the catalog
    // has no such fighter.
    std::shared_ptr<Enemy> BringIn(EnemySize size, int id, Vector2 at) {
        auto fighter = std::dynamic_pointer_cast<Enemy>(EnemyCatalog::Instance().CopyEnemy(size, id, at, false));
        if (!fighter) return nullptr;
        fighter->LoadAssets();
        ActiveEnemyPool::Instance().AddEnemy(fighter, *Entered, false);
        return fighter;
    }

    Room* Entered = nullptr;  // the run's room, once put into the level

private:
    void Enter() {
        const Room* source = RoomCatalog::Instance().Get(_tileset, _roomId);
        Point cell;
        if (!source || !WorldManagerProbe{World()}.PutNextWithEveryDoor(*source, cell)) return Stop();
        Placed = true;
        Entered = World().Level()->At(cell.X, cell.Y).get();
        World().GoToNextRoom(DoorType::East, false);
        Next(PhaseT::Entering);
    }

    const int _tileset, _roomId;
    PhaseT _phase = PhaseT::Arriving;
};

}  // namespace qv::test
