#include "soak/SoakRun.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "app/QuillvaneGame.h"
#include "app/Randomizer.h"
#include "app/StoreHelper.h"
#include "app/SystemHelper.h"
#include "app/TransitionManager.h"
#include "enemies/ActiveEnemyPool.h"
#include "input/InputManager.h"
#include "platform/RecordingBackend.h"
#include "rooms/Room.h"
#include "screens/OutroManager.h"
#include "screens/SettingsManager.h"
#include "screens/TitleScreenManager.h"
#include "soak/SoakPolicy.h"
#include "state/GameStates.h"
#include "state/UserPreferences.h"
#include "story/DialogManager.h"
#include "tuning/GameRunBinding.h"
#include "tuning/GameSettings.h"
#include "world/WorldManager.h"

namespace qv {

namespace {

using Clock = std::chrono::steady_clock;

constexpr int BackBufferWidth = 1280, BackBufferHeight = 720;
constexpr double StepSeconds = QuillvaneGame::TargetFrameTime;

bool Finite(Vector2 v) { return std::isfinite(v.X) && std::isfinite(v.Y); }

std::string Text(Vector2 v) {
    std::ostringstream out;
    out << '(' << v.X << ", " << v.Y << ')';
    return out.str();
}

// Where to walk to leave by a door, in play-field pixels: into the zone beyond it, else its middle.
Vector2 DoorCentre(const Door& door) {
    const Rectangle& zone = door.ExitZone;
    if (zone.Width > 0 && zone.Height > 0) return Vector2(zone.X + zone.Width / 2.0f, zone.Y + zone.Height / 2.0f);
    const float x = float(door.Position.X * Room::TileSize), y = float(door.Position.Y * Room::TileSize);
    const bool vertical = door.Type == DoorType::West || door.Type == DoorType::East;
    return vertical ? Vector2(x + Room::TileSize / 2.0f, y + Room::TileSize * 1.5f)
                    : Vector2(x + Room::TileSize * 1.5f, y + Room::TileSize / 2.0f);
}

bool Passable(const Door& door) {
    return door.State != DoorState::None && door.Position != Point::Zero() && !door.IsSealed() && !door.IsLocked();
}

class SoakGame final : public QuillvaneGame {
public:
    SoakGame(SoakDevices& devices, uint32_t seed, const SoakBudget& budget, SoakOutcome& outcome)
        : _devices(devices), _policy(seed), _budget(budget), _outcome(outcome) {
        SetKeyboardSource(_devices);
    }

protected:
    void Update(const GameTime& time) override {
        if (Clock::now() >= _budget.Deadline || _outcome.GameSeconds >= _budget.GameSeconds) {
            Exit();
            return;
        }
        const SoakView view = Look();
        _policy.Step(view, _devices);
        const int level = _levels;
        const auto started = Clock::now();
        QuillvaneGame::Update(time);
        const double seconds = std::chrono::duration<double>(Clock::now() - started).count();
        ++_outcome.Steps;
        _outcome.GameSeconds += StepSeconds;
        // A gameplay step: the level playing before and after it (a step that ends the level starts the next load,
        // which waits for the last load's task: not a step's cost).
        const bool timed = view.Where == SoakView::Screen::Play && !view.Paused && Where() == SoakView::Screen::Play &&
                           !TransitionManager::Instance().IsLoading() && level == _levels;
        if (timed) {
            SoakStepTimes& times = _outcome.StepTimes[GameStates::Instance().Tileset()];
            times.Seconds += seconds;
            times.MaxSeconds = std::max(times.MaxSeconds, seconds);
            times.OverBudget += seconds > 1e-3;
            ++times.Steps;
        }
        Check(view);
        if (_trace && _outcome.Steps % 30 == 0) Trace(view);
        // A level load ends before the next step, whatever the machine's speed: the steps, and so the presses and
        // the random draws of the game thread, come in the same order every time a seed is played.
        const auto waitUntil = Clock::now() + std::chrono::seconds(60);
        while (TransitionManager::Instance().IsLoading() && Clock::now() < waitUntil)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        if (CurrentScreen() == ScreenType::InitialLoading) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

    void Draw(const GameTime& time) override {
        QuillvaneGame::Draw(time);
        if (RecordingBackend* recorder = Recorder()) recorder->Reset();  // nobody reads them back: keep memory flat
    }

private:
    SoakView::Screen Where() const {
        switch (CurrentScreen()) {
            case ScreenType::Title: return SoakView::Screen::Title;
            case ScreenType::Gameplay:
                return WorldManager::Instance().IsInitialised() && TransitionManager::Instance().IsShowingScene()
                           ? SoakView::Screen::Play
                           : SoakView::Screen::Loading;
            case ScreenType::Gameover:
            case ScreenType::Outro: return SoakView::Screen::Title;  // Return moves them on too
            default: return SoakView::Screen::Loading;
        }
    }

    SoakView Look() {
        SoakView view;
        view.BackBufferWidth = BackBufferWidth;
        view.BackBufferHeight = BackBufferHeight;
        view.Viewport = QuillvaneGame::Viewport;
        view.CanvasWidth = QuillvaneGame::VirtualResolutionWidth;
        view.CanvasHeight = QuillvaneGame::VirtualResolutionHeight;
        view.SceneX = QuillvaneGame::SceneX;
        view.SceneY = QuillvaneGame::SceneY;
        WorldManager& world = WorldManager::Instance();
        view.Where = Where();
        if (view.Where != SoakView::Screen::Play) return view;
        const DialogManager* talk = DialogManager::Existing();
        view.Paused = world.IsPaused();
        view.ShowingPanel = world.IsShowingUI() || (talk && !talk->IsHidden());
        const Room* room = world.Room();
        PlayerSeam* player = world.Player();
        if (!room || !player) return view;
        view.HasPlayer = true;
        view.Player = player->Position();
        view.RoomKey = _levels * 4096 + world.CurrentRoomX() * 64 + world.CurrentRoomY();
        view.Fighting = !room->IsRoomCleared();
        const ActiveEnemyPool& enemies = ActiveEnemyPool::Instance();
        float nearest = 1e30f;
        for (int i = 0; i < enemies.Count(); ++i) {
            const IEnemy* enemy = enemies.Enemy(i);
            if (!enemy || !enemy->IsAlive()) continue;
            const Vector2 p = enemy->Position();
            const float d = std::fabs(p.X - view.Player.X) + std::fabs(p.Y - view.Player.Y);
            if (d < nearest) nearest = d, view.HasEnemy = true, view.Enemy = p;
        }
        if (!view.Fighting) {
            // The doors into rooms not visited yet first (the level gets explored, its boss found), else any.
            const Door* open[4];
            const Door* fresh[4];
            int count = 0, freshCount = 0;
            const Grid<MapRoomState>* map = world.MapState();
            for (const Door* door : {&room->WestDoor(), &room->EastDoor(), &room->NorthDoor(), &room->SouthDoor()}) {
                if (!Passable(*door)) continue;
                open[count++] = door;
                const int x = world.CurrentRoomX() + (door->Type == DoorType::West ? -1 : door->Type == DoorType::East);
                const int y = world.CurrentRoomY() + (door->Type == DoorType::North ? -1 : door->Type == DoorType::South);
                if (map && x >= 0 && y >= 0 && x < map->Width() && y < map->Height() &&
                    map->At(x, y) != MapRoomState::Visited)
                    fresh[freshCount++] = door;
            }
            // A door that does not lead on (a boss door still barred, say) is given up after half a minute.
            const int key = view.RoomKey * 64 + int(_clearedSeconds / 30);
            if (freshCount > 0 && _clearedSeconds < 30) {
                const Door& door = *fresh[_policy.PickDoor(key, freshCount)];
                view.HasDoor = true;
                view.Door = DoorCentre(door);
                view.DoorIsNorth = door.Type == DoorType::North;
                view.DoorIsSouth = door.Type == DoorType::South;
            } else if (count > 0) {
                const Door& door = *open[_policy.PickDoor(key, count)];
                view.HasDoor = true;
                view.Door = DoorCentre(door);
                view.DoorIsNorth = door.Type == DoorType::North;
                view.DoorIsSouth = door.Type == DoorType::South;
            }
        }
        return view;
    }

    // QV_SOAK_TRACE set: a line every two seconds of game time, for following a run that went wrong.
    void Trace(const SoakView& view) const {
        WorldManager& world = WorldManager::Instance();
        std::string keys;
        for (Keys key : _devices.Keyboard.GetPressedKeys()) keys += std::to_string(int(key)) + ' ';
        std::fprintf(stderr,
                     "%6.0f s screen %d view %d paused %d panel %d tileset %d room %d,%d type %d player %s fight %d "
                     "enemy %d %s door %d %s keys [%s] mouse %d%d hp %d\n",
                     _outcome.GameSeconds, int(CurrentScreen()), int(view.Where), view.Paused, view.ShowingPanel,
                     GameStates::Instance().Tileset(), world.CurrentRoomX(), world.CurrentRoomY(),
                     world.Room() ? int(world.Room()->Type()) : -1,
                     Text(view.Player).c_str(), view.Fighting, view.HasEnemy, Text(view.Enemy).c_str(), view.HasDoor,
                     Text(view.Door).c_str(), keys.c_str(), int(_devices.Mouse.LeftButton),
                     int(_devices.Mouse.RightButton), GameStates::Instance().PlayerHP());
    }

    void Fail(SoakOutcome::Kind kind, const std::string& finding) {
        if (_outcome.Result != SoakOutcome::Kind::Finished) return;
        _outcome.Result = kind;
        std::ostringstream where;
        const GameStates& state = GameStates::Instance();
        WorldManager& world = WorldManager::Instance();
        where << finding << " [step " << _outcome.Steps << ", game time " << int(_outcome.GameSeconds) << " s, tileset "
              << state.Tileset() << ", room " << world.CurrentRoomX() << ',' << world.CurrentRoomY() << ']';
        _outcome.Finding = where.str();
        Exit();
    }

    void Check(const SoakView& before) {
        const GameStates& state = GameStates::Instance();
        if (state.PlayerMaxHP() > GameSettings::MaxHP || state.PlayerHP() < 0 || state.PlayerHP() > state.PlayerMaxHP())
            Fail(SoakOutcome::Kind::Failure, "HP " + std::to_string(state.PlayerHP()) + " of " +
                                                 std::to_string(state.PlayerMaxHP()) + " (limit " +
                                                 std::to_string(GameSettings::MaxHP) + ")");
        if (state.PlayerMoney() < 0 || state.PlayerMoney() > GameSettings::MaxMoney || state.PlayerPendingMoney() < 0)
            Fail(SoakOutcome::Kind::Failure, "money " + std::to_string(state.PlayerMoney()) + " (pending " +
                                                 std::to_string(state.PlayerPendingMoney()) + ")");

        WorldManager& world = WorldManager::Instance();
        const bool playing = CurrentScreen() == ScreenType::Gameplay && world.IsInitialised();
        if (playing && !_wasPlaying) {
            ++_levels;
            _outcome.Levels.push_back(state.Tileset());
        }
        _wasPlaying = playing;

        if (before.Where != SoakView::Screen::Play || !playing) {
            _offPlaySeconds += StepSeconds;
            if (_offPlaySeconds > _budget.StuckScreenSeconds)
                Fail(SoakOutcome::Kind::SoftLock, "no play for " + std::to_string(int(_offPlaySeconds)) +
                                                      " s on screen " + std::to_string(int(CurrentScreen())));
            return;
        }
        _offPlaySeconds = 0;
        _hubSeconds = state.Tileset() == WorldManager::HubTileset ? _hubSeconds + StepSeconds : 0;
        if (_hubSeconds > _budget.HubSeconds && _outcome.Note.empty()) {
            _outcome.Note = "stayed in the hub for " + std::to_string(int(_hubSeconds)) + " s";
            Exit();
        }
        if (PlayerSeam* player = world.Player(); player && !Finite(player->Position()))
            Fail(SoakOutcome::Kind::Failure, "player position " + Text(player->Position()));
        const ActiveEnemyPool& enemies = ActiveEnemyPool::Instance();
        for (int i = 0; i < enemies.Count(); ++i)
            if (const IEnemy* enemy = enemies.Enemy(i); enemy && enemy->IsAlive() && !Finite(enemy->Position()))
                Fail(SoakOutcome::Kind::Failure, "enemy " + std::to_string(enemy->CatalogID()) + " position " +
                                                     Text(enemy->Position()));

        const Room* room = world.Room();
        const int roomKey = _levels * 4096 + world.CurrentRoomX() * 64 + world.CurrentRoomY();
        if (roomKey != _roomKey) {
            _roomKey = roomKey;
            ++_outcome.RoomsEntered;
            _unclearedSeconds = _clearedSeconds = 0;
        }
        if (room && !room->IsRoomCleared()) {
            _clearedSeconds = 0;
            if (!world.IsPaused()) _unclearedSeconds += StepSeconds;
            if (_unclearedSeconds > _budget.SoftLockSeconds)
                Fail(SoakOutcome::Kind::SoftLock, "room type " + std::to_string(int(room->Type())) + " uncleared for " +
                                                      std::to_string(int(_unclearedSeconds)) + " s with " +
                                                      std::to_string(enemies.Count()) + " enemies in play");
        } else {
            _unclearedSeconds = 0;
            _clearedSeconds += StepSeconds;
            _deadEndSeconds = before.HasDoor || state.Tileset() == WorldManager::HubTileset ? 0 : _deadEndSeconds + StepSeconds;
            if (_deadEndSeconds > _budget.DeadEndSeconds && _outcome.Note.empty() && room) {
                _outcome.Note = "no open door for " + std::to_string(int(_deadEndSeconds)) + " s in room type " +
                                std::to_string(int(room->Type())) + " of tileset " + std::to_string(state.Tileset());
                Exit();
            }
        }
    }

    SoakDevices& _devices;
    const bool _trace = std::getenv("QV_SOAK_TRACE") != nullptr;
    SoakPolicy _policy;
    const SoakBudget& _budget;
    SoakOutcome& _outcome;
    bool _wasPlaying = false;
    int _levels = 0;
    int _roomKey = -1;
    double _unclearedSeconds = 0, _clearedSeconds = 0, _offPlaySeconds = 0, _hubSeconds = 0, _deadEndSeconds = 0;
};

}  // namespace

std::string SoakOutcome::Summary(uint32_t seed) const {
    std::ostringstream out;
    out << "seed " << seed << (Returning ? " (returning player)" : "") << (Invulnerable ? " (invulnerable)" : "") << ": "
        << (Result == Kind::Finished ? "ok" : Result == Kind::Failure ? "FAILURE" : "SUSPECTED SOFT-LOCK") << ", "
        << int(GameSeconds) << " s of game time, " << RoomsEntered << " rooms, levels";
    for (int tileset : Levels) out << ' ' << tileset;
    if (!Finding.empty()) out << " -- " << Finding;
    else if (!Note.empty()) out << " (" << Note << ')';
    return out.str();
}

SoakOutcome RunSoak(uint32_t seed, const SoakBudget& budget) {
    SoakOutcome outcome;
    outcome.Returning = budget.ReturningPlayer;
    outcome.Invulnerable = budget.Invulnerable;
    // Made before the input manager that reads them, so they outlive it.
    static SoakDevices devices;
    InputManager::UseDevicesForInstance(devices);
    try {
        GraphicsAdapter::SetDefaultAdapter(GraphicsAdapter({{BackBufferWidth, BackBufferHeight}},
                                                           {BackBufferWidth, BackBufferHeight}));
        QuillvaneGame::NoSound = true;
        Randomizer::Instance().Reseed(int32_t(seed & 0x3fffffff));
        // As the program starts the game.
        StoreHelper::Instance().Init();
        GameSettings::Initialize(SystemHelper::FilesLocation());
        BindGameRunView();
        if (budget.Invulnerable) {
            UserPreferences::Instance().SetHPAssist(HPAssistType::Invulnerability);
            UserPreferences::Instance().Save();  // the game object reads the preferences again from the file
        }
        if (budget.ReturningPlayer) {
            GameStates::Instance().SetHasStartedGame();
            if (!GameStates::Instance().SaveStates(false, false)) throw std::runtime_error("the soak's save was not written");
        }
        auto game = std::make_unique<SoakGame>(devices, seed, budget, outcome);
        GameScreens screens = game->Screens();
        screens.Outro = &OutroManager::Instance();
        screens.Title = &TitleScreenManager::Instance();
        screens.Settings = &SettingsManager::Instance();
        game->SetScreens(screens);
        const auto frames = size_t(budget.GameSeconds / StepSeconds) + 600;
        game->RunHeadless(std::vector<HeadlessFrame>(frames, HeadlessFrame{StepSeconds}), BackBufferWidth,
                          BackBufferHeight);
    } catch (const std::exception& e) {
        outcome.Result = SoakOutcome::Kind::Failure;
        outcome.Finding = std::string("exception: ") + e.what() + " [step " + std::to_string(outcome.Steps) + "]";
        try {
            std::rethrow_if_nested(e);
        } catch (const std::exception& inner) {
            outcome.Finding += std::string(" <- ") + inner.what();
        } catch (...) {
        }
    } catch (...) {
        outcome.Result = SoakOutcome::Kind::Failure;
        outcome.Finding = "an exception of an unknown type [step " + std::to_string(outcome.Steps) + "]";
    }
    return outcome;
}

}  // namespace qv
