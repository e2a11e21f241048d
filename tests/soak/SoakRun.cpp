#include "soak/SoakRun.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <functional>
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
#include "rooms/ColliderGridMath.h"
#include "rooms/Room.h"
#include "screens/OutroManager.h"
#include "screens/SettingsManager.h"
#include "screens/TitleScreenManager.h"
#include "soak/SoakPolicy.h"
#include "soak/SoakWay.h"
#include "state/GameStates.h"
#include "state/UserPreferences.h"
#include "story/DialogManager.h"
#include "tuning/GameRunBinding.h"
#include "tuning/GameSettings.h"
#include "world/WorldManager.h"

namespace qv {

// Which of the world's panels is open, for the policy and the trace.
struct WorldManagerProbe {
    static bool ShowingMap(const WorldManager& world) { return world._showingMap; }
    static bool MiniBossesBeaten(const WorldManager& world) { return world._beatenMiniBoss >= world._totalMiniBoss; }
    static int Panels(const WorldManager& world) {
        return world._showingUpgrades | world._showingMessage << 1 | world._showingMap << 2 | world._showingSkills << 3 |
               world._showingRoots << 4 | world._showingLogs << 5;
    }
};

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

// The door's opening in collider cells: three tiles along the wall, one across it.
Rectangle DoorCells(const Door& door) {
    constexpr int PerTile = Room::TileSize / 8;
    const bool vertical = door.Type == DoorType::West || door.Type == DoorType::East;
    return Rectangle(door.Position.X * PerTile, door.Position.Y * PerTile, (vertical ? 1 : 3) * PerTile,
                     (vertical ? 3 : 1) * PerTile);
}

class SoakGame final : public QuillvaneGame {
public:
    SoakGame(SoakDevices& devices, uint32_t seed, const SoakBudget& budget, SoakOutcome& outcome,
             SoakProgress& progress)
        : _devices(devices), _policy(seed), _budget(budget), _outcome(outcome), _progress(progress) {
        SetKeyboardSource(_devices);
        // A loading task draws from the game's one random source: run beside the steps, its draws would fall between
        // theirs in whatever order the machine's scheduler gives. The step that starts it waits for it instead.
        SetLoadingRunner([this](std::function<void()> task) { return RunLoad(std::move(task)); });
        TitleScreenManager::Instance().SetLoadingRunner([](std::function<void()> task) { RunAndWait(std::move(task)); });
    }

    // Whether the loop ended because the soak ended it (its budget spent, a finding), not the game on its own.
    bool EndedByTheSoak() const { return _endedByTheSoak; }

protected:
    void Update(const GameTime& time) override {
        const bool spent = _outcome.GameSeconds >= _budget.GameSeconds;
        const std::string unsettled = spent ? Unsettled() : std::string();
        if (Clock::now() >= _budget.Deadline || (spent && unsettled.empty())) {
            if ((!spent || !unsettled.empty()) && _outcome.Note.empty()) _outcome.Note = SoakOutcome::CutShortNote;
            End();
            return;
        }
        if (spent && _outcome.PlayedOnFor.empty()) {
            _outcome.PlayedOnFrom = _outcome.GameSeconds;
            _outcome.PlayedOnFor = unsettled;
        }
        if (_outcome.Steps == _budget.StallAtStep)
            for (;;) std::this_thread::sleep_for(std::chrono::seconds(1));
        if (_outcome.Steps == _budget.ExitAtStep) QuillvaneGame::ShouldExitGame = true;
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
        Fold(view);
        if (_trace && _outcome.Steps % 30 == 0) Trace(view);
        // A level load ends before the next step, whatever the machine's speed: the steps, and so the presses and
        // the random draws of the game thread, come in the same order every time a seed is played.
        // A load that never ends is the watch's to tell.
        _progress.Loading = true;
        while (TransitionManager::Instance().IsLoading()) std::this_thread::sleep_for(std::chrono::microseconds(200));
        _progress.Loading = false;
        if (CurrentScreen() == ScreenType::InitialLoading) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        _progress.Tileset = GameStates::Instance().Tileset();
        _progress.GameSeconds = _outcome.GameSeconds;
        ++_progress.Steps;
    }

    void Draw(const GameTime& time) override {
        QuillvaneGame::Draw(time);
        if (RecordingBackend* recorder = Recorder()) recorder->Reset();  // nobody reads them back: keep memory flat
    }

private:
    void End() {
        _endedByTheSoak = true;
        Exit();
    }

    // What a run whose game time is spent must still play out, or empty: a timer past a third of the limit that
    // reports it (a room first entered late in the run never reaches that limit before the run ends), or play
    // stopped, which may be only a load between two levels or a stop without end.
    std::string Unsettled() const {
        if (_offPlaySeconds > 0) return "play stopped";
        if (_unclearedSeconds > _budget.SoftLockSeconds / 3)
            return "a room uncleared for " + std::to_string(int(_unclearedSeconds)) + " s";
        if (_hubSeconds > _budget.HubSeconds / 3) return "in the hub for " + std::to_string(int(_hubSeconds)) + " s";
        if (_deadEndSeconds > _budget.DeadEndSeconds / 3)
            return "no open door for " + std::to_string(int(_deadEndSeconds)) + " s";
        return "";
    }

    // A load started from the gameplay screen is a level's (a portal to the next world never leaves that screen):
    // counted here, so that every level's rooms have keys of their own.
    std::thread RunLoad(std::function<void()> task) {
        const bool level = CurrentScreen() == ScreenType::Gameplay;
        _progress.Loading = true;
        RunAndWait(std::move(task));
        _progress.Loading = false;
        if (level) {
            ++_levels;
            _outcome.Levels.push_back(GameStates::Instance().Tileset());
        }
        return {};
    }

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
        if (view.Where == SoakView::Screen::Title) {
            const TitleScreenManager& title = TitleScreenManager::Instance();
            view.TitleOverlay = title.InOptions();
            const auto entry = title.SelectedMenuItem();
            view.TitleEntry = entry == TitleScreenManager::MainMenuInput::NewGame     ? SoakView::Entry::First
                              : entry == TitleScreenManager::MainMenuInput::Community ? SoakView::Entry::Community
                                                                                        : SoakView::Entry::Other;
        }
        if (view.Where != SoakView::Screen::Play) return view;
        const DialogManager* talk = DialogManager::Existing();
        view.Paused = world.IsPaused();
        view.ShowingPanel = world.IsShowingUI() || (talk && !talk->IsHidden());
        view.ShowingMap = WorldManagerProbe::ShowingMap(world);
        const Room* room = world.Room();
        PlayerSeam* player = world.Player();
        if (!room || !player) return view;
        view.HasPlayer = true;
        view.Player = player->Position();
        view.OnGround = player->IsOnGround();
        view.RoomKey = _levels * 4096 + world.CurrentRoomX() * 64 + world.CurrentRoomY();
        view.Fighting = !room->IsRoomCleared();
        view.HasAmmo = GameStates::Instance().PlayerAmmo() > 0;
        const ActiveEnemyPool& enemies = ActiveEnemyPool::Instance();
        float nearest = 1e30f;
        for (int i = 0; i < enemies.Count(); ++i) {
            const IEnemy* enemy = enemies.Enemy(i);
            if (!enemy || !enemy->IsAlive()) continue;
            const Vector2 p = enemy->Position();
            const float d = std::fabs(p.X - view.Player.X) + std::fabs(p.Y - view.Player.Y);
            if (d < nearest) nearest = d, view.HasEnemy = true, view.Enemy = p;
        }
        const Door* picked = nullptr;  // the door headed for, when the target is one
        if (world.IsGreedBlocking()) {
            // The greed encounter's character holds the room until it has been spoken to: to it, then talk.
            view.Fighting = false;
            view.HasDoor = view.Talk = true;
            view.Door = Vector2(Room::BossNPCX + Room::BossNPCSize / 2.0f, float(Room::BossNPCY() + Room::BossNPCSize / 2));
        } else if (!view.Fighting && room->PortalState() == BossPortalState::Idle) {
            // A beaten boss's portal: into it, to the next world.
            view.HasDoor = true;
            view.Door = Vector2(Room::BossPortalX + Room::BossPortalWidth / 2.0f,
                                float(room->BossPortalY()) + Room::BossPortalHeight / 2.0f);
        } else if (!view.Fighting && room->Type() == RoomType::Hub) {
            // The hub's portal: on to the next run.
            view.HasDoor = true;
            view.Door = Vector2(float(Room::HubPortalX), float(room->HubPortalY()));
        } else if (!view.Fighting) {
            // The way to the nearest room not visited yet (the level gets explored, its mini-bosses found), or to
            // the boss once the boss door opens. A way the player does not manage to take in 45 s is left for a
            // random open door, another every half minute.
            const Door* door = _clearedSeconds < 45 ? RouteDoor(world, *room) : nullptr;
            if (!door) {
                const Door* open[4];
                int count = 0;
                for (const Door* d : {&room->WestDoor(), &room->EastDoor(), &room->NorthDoor(), &room->SouthDoor()})
                    if (Passable(*d)) open[count++] = d;
                if (count > 0) door = open[_policy.PickDoor(view.RoomKey * 64 + int(_clearedSeconds / 30), count)];
            }
            if (door) {
                view.HasDoor = true;
                view.Door = DoorCentre(*door);
                view.DoorIsNorth = door->Type == DoorType::North;
                view.DoorIsSouth = door->Type == DoorType::South;
                const SoakWay way = FindWay(room->Collisions(), DoorCells(*door), view.Player);
                if (way.Found && !way.NearDoor) view.HasWay = true, view.Way = way.Steer, view.WayLength = way.Length;
            } else if (const SoakAltar altar = IdleAltar(room->UpgradeState(), room->Type()); altar.Found) {
                // Every door shut and the altar idle: onto its tower, which opens the way on.
                view.HasDoor = true;
                view.Door = altar.Stand;
                const SoakWay way = FindWay(room->Collisions(), altar.Cells, view.Player);
                if (way.Found && !way.NearDoor) view.HasWay = true, view.Way = way.Steer, view.WayLength = way.Length;
            }
            picked = door;
        }
        view.UnderOtherDoor = picked != &room->NorthDoor() && Under(room->NorthDoor(), view.Player);
        if (picked != &room->WestDoor() && Beside(room->WestDoor(), view.Player)) view.OtherDoorSide = -1;
        if (picked != &room->EastDoor() && Beside(room->EastDoor(), view.Player)) view.OtherDoorSide = 1;
        return view;
    }

    // Whether a jump from `player` rises out by the open north door: the body under the zone beyond it, whose
    // bottom edge the player leaves by, and no farther below it than a jump and a double jump lift the feet.
    static bool Under(const Door& north, Vector2 player) {
        constexpr float JumpReach = 160;
        if (north.Type != DoorType::North || !Passable(north)) return false;
        const Rectangle& zone = north.ExitZone;
        return player.X + 5 > float(zone.Left()) && player.X - 5 < float(zone.Right()) && player.Y < JumpReach;
    }

    // Whether a few more steps that way take `player` out by the open west or east door: level with the zone
    // beyond it, a short walk from the zone's inner edge, which the player leaves by.
    static bool Beside(const Door& door, Vector2 player) {
        constexpr float Margin = 24;
        if ((door.Type != DoorType::West && door.Type != DoorType::East) || !Passable(door)) return false;
        const Rectangle& zone = door.ExitZone;
        if (player.Y < float(zone.Top()) || player.Y > float(zone.Bottom())) return false;
        return door.Type == DoorType::West ? player.X - float(zone.Right()) < Margin
                                           : float(zone.Left()) - player.X < Margin;
    }

    // The current room's door that starts the shortest way through the level to the goal, by the map the game
    // keeps: the boss room once every mini-boss is beaten (its door opens then), else the nearest room not visited
    // yet. Sealed doors hide secret rooms and are not taken. Null when no way leads anywhere new.
    static const Door* RouteDoor(const WorldManager& world, const Room& here) {
        const Grid<std::unique_ptr<Room>>* level = world.Level();
        const Grid<MapRoomState>* map = world.MapState();
        if (!level || !map || map->Width() != level->Width() || map->Height() != level->Height()) return nullptr;
        const int width = level->Width(), height = level->Height();
        const bool bossOpen = WorldManagerProbe::MiniBossesBeaten(world);
        const int start = world.CurrentRoomY() * width + world.CurrentRoomX();
        if (!level->Contains(world.CurrentRoomX(), world.CurrentRoomY())) return nullptr;
        std::vector<int> first(size_t(width * height), -1);  // per room: the side of the first door towards it
        std::vector<int> queue{start};
        first[size_t(start)] = 4;
        int goal = -1, bossGoal = -1;
        for (size_t head = 0; head < queue.size(); ++head) {
            const int cell = queue[head], x = cell % width, y = cell / width;
            const Room* room = cell == start ? &here : level->At(x, y).get();
            if (!room) continue;
            if (cell != start && map->At(x, y) != MapRoomState::Visited && goal < 0) goal = cell;
            // A boss already beaten (the last world's greed encounter, say) is no goal: the way on is past it.
            if (cell != start && room->Type() == RoomType::Boss && !room->IsRoomCleared() && bossGoal < 0)
                bossGoal = cell;
            constexpr DoorType Sides[] = {DoorType::West, DoorType::East, DoorType::North, DoorType::South};
            for (int side = 0; side < 4; ++side) {
                const Door& door = side == 0 ? room->WestDoor() : side == 1 ? room->EastDoor()
                                 : side == 2 ? room->NorthDoor() : room->SouthDoor();
                if (door.Type != Sides[side] || door.Position == Point::Zero() || door.State == DoorState::None ||
                    door.IsSealed())
                    continue;
                if (cell == start ? !Passable(door) : door.IsBossDoor && !bossOpen) continue;
                const int nx = x + (side == 0 ? -1 : side == 1), ny = y + (side == 2 ? -1 : side == 3);
                if (nx < 0 || ny < 0 || nx >= width || ny >= height || !level->At(nx, ny)) continue;
                const int next = ny * width + nx;
                if (first[size_t(next)] != -1) continue;
                first[size_t(next)] = cell == start ? side : first[size_t(cell)];
                queue.push_back(next);
            }
        }
        if (bossOpen && bossGoal >= 0) goal = bossGoal;
        if (goal < 0) return nullptr;
        switch (first[size_t(goal)]) {
            case 0: return &here.WestDoor();
            case 1: return &here.EastDoor();
            case 2: return &here.NorthDoor();
            case 3: return &here.SouthDoor();
            default: return nullptr;
        }
    }

    static std::thread RunAndWait(std::function<void()> task) {
        std::thread worker(std::move(task));
        worker.join();
        return {};
    }

    // The step into the run's trail.
    void Fold(const SoakView& view) {
        auto mix = [this](uint64_t v) {
            for (int i = 0; i < 8; ++i, v >>= 8) _fold = (_fold ^ (v & 0xff)) * 0x100000001b3ull;  // FNV-1a
        };
        auto mixFloat = [&](float f) {
            uint32_t bits = 0;
            std::memcpy(&bits, &f, sizeof bits);
            mix(bits);
        };
        mix(uint64_t(CurrentScreen()));
        for (Keys key : _devices.Keyboard.GetPressedKeys()) mix(uint64_t(key));
        mix(uint64_t(_devices.Mouse.LeftButton) | uint64_t(_devices.Mouse.RightButton) << 8);
        const GameStates& state = GameStates::Instance();
        mix(uint64_t(uint32_t(state.PlayerHP())) | uint64_t(uint32_t(state.PlayerMoney())) << 32);
        mix(uint64_t(uint32_t(view.RoomKey)));
        if (PlayerSeam* player = WorldManager::Instance().Player(); player && view.HasPlayer) {
            mixFloat(player->Position().X);
            mixFloat(player->Position().Y);
        }
        const ActiveEnemyPool& enemies = ActiveEnemyPool::Instance();
        for (int i = 0; i < enemies.Count(); ++i)
            if (const IEnemy* enemy = enemies.Enemy(i); enemy && enemy->IsAlive()) {
                mix(uint64_t(uint32_t(enemy->CatalogID())));
                mixFloat(enemy->Position().X);
                mixFloat(enemy->Position().Y);
            }
        if (_outcome.Steps % 60 == 0) _outcome.Trail.push_back(_fold);
    }

    // QV_SOAK_TRACE set: a line every two seconds of game time, for following a run that went wrong.
    void Trace(const SoakView& view) const {
        WorldManager& world = WorldManager::Instance();
        std::string keys;
        for (Keys key : _devices.Keyboard.GetPressedKeys()) keys += std::to_string(int(key)) + ' ';
        std::fprintf(stderr,
                     "%6.0f s screen %d view %d paused %d panel %d tileset %d room %d,%d type %d player %s fight %d "
                     "enemy %d %s door %d %s keys [%s] mouse %d%d hp %d ui %d talk %d/%d\n",
                     _outcome.GameSeconds, int(CurrentScreen()), int(view.Where), view.Paused, view.ShowingPanel,
                     GameStates::Instance().Tileset(), world.CurrentRoomX(), world.CurrentRoomY(),
                     world.Room() ? int(world.Room()->Type()) : -1,
                     Text(view.Player).c_str(), view.Fighting, view.HasEnemy, Text(view.Enemy).c_str(), view.HasDoor,
                     Text(view.Door).c_str(), keys.c_str(), int(_devices.Mouse.LeftButton),
                     int(_devices.Mouse.RightButton), GameStates::Instance().PlayerHP(), WorldManagerProbe::Panels(world),
                     DialogManager::Existing() ? DialogManager::Existing()->CurrentFrame() : -2,
                     DialogManager::Existing() ? DialogManager::Existing()->Line() : -2);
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
        if (_trace) TraceRoom();
        End();
    }

    // With the trace, the rooms a finding names: their layouts, their doors and their cells as they stand.
    void TraceRoom() const {
        WorldManager& world = WorldManager::Instance();
        TraceRoom(world.Room(), world.CurrentRoomX(), world.CurrentRoomY());
        const Grid<std::unique_ptr<Room>>* level = world.Level();
        // A shuttle is found as the player comes in, before the keys move on: the other room is the one just left.
        const int here = _levels * 4096 + world.CurrentRoomX() * 64 + world.CurrentRoomY();
        const int x = _roomKey % 4096 / 64, y = _roomKey % 64;
        if (level && _roomKey >= 0 && _roomKey != here && level->Contains(x, y))
            TraceRoom(level->At(x, y).get(), x, y);
    }

    static void TraceRoom(const Room* room, int x, int y) {
        if (!room) return;
        std::fprintf(stderr, "room %d,%d: layout %d type %d\n", x, y, room->Id(), int(room->Type()));
        for (const Door* d : {&room->WestDoor(), &room->EastDoor(), &room->NorthDoor(), &room->SouthDoor()})
            std::fprintf(stderr, "door %d at %d,%d state %d sealed %d boss %d\n", int(d->Type), d->Position.X,
                         d->Position.Y, int(d->State), d->IsSealed(), d->IsBossDoor);
        const ColliderGrid& cells = room->Collisions();
        for (int row = 0; row < ColliderGridHeight; ++row) {
            std::string line;
            for (int column = 0; column < ColliderGridWidth; ++column)
                switch (cells[size_t(row * ColliderGridWidth + column)]) {
                    case ColliderType::Empty: line += '.'; break;
                    case ColliderType::Wall: line += '#'; break;
                    case ColliderType::Platform: line += '='; break;
                    case ColliderType::SoftPlatform: line += '-'; break;
                    case ColliderType::SoftWall: line += '+'; break;
                }
            std::fprintf(stderr, "%s\n", line.c_str());
        }
    }

    void Check(const SoakView& before) {
        const GameStates& state = GameStates::Instance();
        if (state.PlayerMaxHP() > GameSettings::MaxHP || state.PlayerHP() < 0 || state.PlayerHP() > state.PlayerMaxHP())
            Fail(SoakOutcome::Kind::Failure, "HP " + std::to_string(state.PlayerHP()) + " of " +
                                                 std::to_string(state.PlayerMaxHP()) + " (limit " +
                                                 std::to_string(GameSettings::MaxHP) + ")");
        // A purchase may take the pending money below zero (the cash-in takes the rest from the banked money), but
        // never below what the player holds.
        if (state.PlayerMoney() < 0 || state.PlayerMoney() > GameSettings::MaxMoney ||
            int64_t(state.PlayerMoney()) + state.PlayerPendingMoney() < 0)
            Fail(SoakOutcome::Kind::Failure, "money " + std::to_string(state.PlayerMoney()) + " (pending " +
                                                 std::to_string(state.PlayerPendingMoney()) + ")");

        WorldManager& world = WorldManager::Instance();
        const bool playing = CurrentScreen() == ScreenType::Gameplay && world.IsInitialised();
        if (before.Where != SoakView::Screen::Play || !playing || world.IsPaused()) {
            _offPlaySeconds += StepSeconds;
            if (_offPlaySeconds > _budget.StuckScreenSeconds)
                Fail(SoakOutcome::Kind::SoftLock, "no play for " + std::to_string(int(_offPlaySeconds)) +
                                                      " s on screen " + std::to_string(int(CurrentScreen())) +
                                                      (world.IsPaused() ? " (paused)" : "") + TitleText());
            return;
        }
        _offPlaySeconds = 0;
        _hubSeconds = state.Tileset() == WorldManager::HubTileset ? _hubSeconds + StepSeconds : 0;
        if (_hubSeconds > _budget.HubSeconds)
            Fail(SoakOutcome::Kind::DeadEnd, "stayed in the hub for " + std::to_string(int(_hubSeconds)) + " s");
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
            // Back into the room before the last, again and again: the player found no way on, and a run that only
            // walks between two rooms tests nothing more.
            _shuttles = roomKey == _previousRoomKey ? _shuttles + 1 : 0;
            if (_shuttles >= _budget.ShuttleEntries)
                Fail(SoakOutcome::Kind::SoftLock, "the player went back and forth between the same two rooms " +
                                                      std::to_string(_shuttles) + " times");
            _previousRoomKey = _roomKey;
            _roomKey = roomKey;
            ++_outcome.RoomsEntered;
            _unclearedSeconds = _clearedSeconds = 0;
            _nextGuide = _budget.GuideSeconds;
            _fought = _lootChecked = false;
        }
        if (room) CheckLoot(*room, world);
        if (room && !room->IsRoomCleared()) {
            _clearedSeconds = 0;
            if (!world.IsPaused()) _unclearedSeconds += StepSeconds;
            if (_unclearedSeconds >= _nextGuide) {
                _nextGuide += _budget.GuideSeconds;
                if (Room* live = world.Room()) Guide(*live, world, enemies);
            }
            if (_unclearedSeconds > _budget.SoftLockSeconds)
                Fail(SoakOutcome::Kind::SoftLock, "room " + std::to_string(room->Id()) + " (type " +
                                                      std::to_string(int(room->Type())) + ") uncleared for " +
                                                      std::to_string(int(_unclearedSeconds)) + " s with " +
                                                      std::to_string(enemies.Count()) + " enemies in play" +
                                                      Remaining(enemies));
        } else {
            _unclearedSeconds = 0;
            _nextGuide = _budget.GuideSeconds;
            _clearedSeconds += StepSeconds;
            _deadEndSeconds = before.HasDoor || state.Tileset() == WorldManager::HubTileset ? 0 : _deadEndSeconds + StepSeconds;
            if (_deadEndSeconds > _budget.DeadEndSeconds && room)
                Fail(SoakOutcome::Kind::DeadEnd, "no open door for " + std::to_string(int(_deadEndSeconds)) +
                                                     " s in room " + std::to_string(room->Id()) + " (type " +
                                                     std::to_string(int(room->Type())) + ")");
        }
    }

    // The player set down in open cells beside the nearest live fighter, in rings of growing size round it.
    static void Guide(Room& room, WorldManager& world, const ActiveEnemyPool& enemies) {
        PlayerSeam* player = world.Player();
        if (!player) return;
        const IEnemy* nearest = nullptr;
        float best = 1e30f;
        for (int i = 0; i < enemies.Count(); ++i) {
            const IEnemy* enemy = enemies.Enemy(i);
            if (!enemy || !enemy->IsAlive() || !Finite(enemy->Position())) continue;
            const float d = Vector2::DistanceSquared(enemy->Position(), player->Position());
            if (d < best) best = d, nearest = enemy;
        }
        if (!nearest) return;
        const Vector2 at = nearest->Position();
        const ColliderGrid& cells = room.Collisions();
        // The body spans 10 x 12 pixels from 5 left and 4 up of its position: every cell it touches is open.
        auto fits = [&](Vector2 p) {
            for (int row = int(std::floor((p.Y - 4) / 8)); row <= int(std::floor((p.Y + 7) / 8)); ++row)
                for (int column = int(std::floor((p.X - 5) / 8)); column <= int(std::floor((p.X + 4) / 8)); ++column)
                    if (grid::IsWall(grid::OrWall(cells, column, row))) return false;
            return true;
        };
        for (int ring = 3; ring <= 12; ++ring)
            for (int k = 0; k < 8 * ring; ++k) {
                const float angle = 6.2831853f * float(k) / float(8 * ring);
                const Vector2 p(at.X + float(ring * 8) * std::cos(angle), at.Y + float(ring * 8) * std::sin(angle));
                if (!fits(p)) continue;
                player->InitRoom(p, room, DoorType::None);
                return;
            }
    }

    // What the title shows over its menu, when the title is where the run stopped.
    std::string TitleText() const {
        if (CurrentScreen() != ScreenType::Title) return "";
        const TitleScreenManager& t = TitleScreenManager::Instance();
        return " (title state " + std::to_string(int(t.State())) + ", entry " +
               std::to_string(int(t.SelectedMenuItem())) + (t.InOptions() ? ", settings" : "") +
               (t.InCredits() ? ", credits" : "") + (t.IsOutdatedOpen() ? ", outdated notice" : "") +
               (t.IsDifficultOpen() ? ", difficulty notice" : "") + ")";
    }

    // Who holds the room, and where: the first thing to look at in a soft-lock.
    static std::string Remaining(const ActiveEnemyPool& enemies) {
        std::string text;
        for (int i = 0; i < enemies.Count(); ++i) {
            const IEnemy* enemy = enemies.Enemy(i);
            if (!enemy || !enemy->IsAlive()) continue;
            text += (text.empty() ? " (enemy " : ", enemy ") + std::to_string(enemy->CatalogID()) + " at " +
                    Text(enemy->Position()) + " life " + std::to_string(int(enemy->Life() * 100)) + "%" +
                    (enemy->IsHiding() ? " hiding" : "");
        }
        return text.empty() ? text : text + ")";
    }

    // A boss's or a mini-boss's death throws the room's loot: when the fight of this visit ends, no drop still
    // waits to be thrown.
    void CheckLoot(const Room& room, const WorldManager& world) {
        const bool boss = room.Type() == RoomType::Boss;
        if (!boss && room.Type() != RoomType::MiniBoss) return;
        if (!world.HasFinishedBattle()) {
            _fought = _fought || !room.IsRoomCleared();
            return;
        }
        if (!_fought || _lootChecked) return;
        _lootChecked = true;
        const int waiting = WaitingLoot(room);
        if (waiting != 0)
            Fail(SoakOutcome::Kind::Failure, std::string(boss ? "a boss" : "a mini-boss") + " died and " +
                                                 std::to_string(waiting) + " of its room's drops were never thrown");
    }

    static int WaitingLoot(const Room& room) {
        if (!room.HasDropList()) return 0;
        int waiting = 0;
        for (const auto& drop : room.GetDrops()) waiting += drop && drop->Droppable() && !drop->IsDropped();
        return waiting;
    }

    SoakDevices& _devices;
    const bool _trace = std::getenv("QV_SOAK_TRACE") != nullptr;
    SoakPolicy _policy;
    const SoakBudget& _budget;
    SoakOutcome& _outcome;
    SoakProgress& _progress;
    bool _endedByTheSoak = false;
    uint64_t _fold = 0xcbf29ce484222325ull;
    int _levels = 0;
    int _roomKey = -1, _previousRoomKey = -1;
    int _shuttles = 0;  // room entries in a row, each into the room before the last
    bool _fought = false, _lootChecked = false;  // the current room's boss or mini-boss fight
    double _nextGuide = 0;
    double _unclearedSeconds = 0, _clearedSeconds = 0, _offPlaySeconds = 0, _hubSeconds = 0, _deadEndSeconds = 0;
};

}  // namespace

std::string SoakOutcome::Summary(uint32_t seed) const {
    std::ostringstream out;
    out << "seed " << seed << (Returning ? " (returning player, from tileset " + std::to_string(StartTileset) + ")" : "")
        << (PostGame ? " (post-game)" : "") << (Invulnerable ? " (invulnerable)" : "") << ": "
        << (Result == Kind::Finished  ? "ok"
            : Result == Kind::Failure ? "FAILURE"
            : Result == Kind::DeadEnd ? "DEAD END"
                                      : "SUSPECTED SOFT-LOCK")
        << ", "
        << int(GameSeconds) << " s of game time, " << RoomsEntered << " rooms, levels";
    for (int tileset : Levels) out << ' ' << tileset;
    if (!PlayedOnFor.empty())
        out << " (played on from " << int(PlayedOnFrom) << " s: " << PlayedOnFor << ')';
    if (!Finding.empty()) out << " -- " << Finding;
    else if (!Note.empty()) out << " (" << Note << ')';
    return out.str();
}

SoakOutcome RunSoak(uint32_t seed, const SoakBudget& budget, SoakProgress& progress) {
    SoakOutcome outcome;
    outcome.Returning = budget.ReturningPlayer;
    outcome.Invulnerable = budget.Invulnerable;
    outcome.StartTileset = budget.StartTileset;
    outcome.PostGame = budget.PostGame;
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
        GameStates::DebugStartingTileset = budget.StartTileset;
        if (budget.PostGame) GameStates::Instance().SetIsPostGame(true);
        if (budget.ReturningPlayer) {
            GameStates::Instance().SetHasStartedGame();
            if (!GameStates::Instance().SaveStates(false, false)) throw std::runtime_error("the soak's save was not written");
        }
        auto game = std::make_unique<SoakGame>(devices, seed, budget, outcome, progress);
        GameScreens screens = game->Screens();
        screens.Outro = &OutroManager::Instance();
        screens.Title = &TitleScreenManager::Instance();
        screens.Settings = &SettingsManager::Instance();
        game->SetScreens(screens);
        // Room for the longest play past the budget, which one of the limits ends.
        const double longest = std::max({budget.SoftLockSeconds, budget.StuckScreenSeconds, budget.HubSeconds,
                                         budget.DeadEndSeconds});
        const auto frames = size_t((budget.GameSeconds + longest) / StepSeconds) + 600;
        game->RunHeadless(std::vector<HeadlessFrame>(frames, HeadlessFrame{StepSeconds}), BackBufferWidth,
                          BackBufferHeight);
        if (outcome.Result == SoakOutcome::Kind::Finished && !game->EndedByTheSoak()) {
            // The game left its own loop (an exit it chose, a window it lost): less was played than was asked.
            outcome.Result = SoakOutcome::Kind::Failure;
            outcome.Finding = "the game ended its own loop after " + std::to_string(int(outcome.GameSeconds)) +
                              " s of game time [step " + std::to_string(outcome.Steps) + ", screen " +
                              std::to_string(int(game->CurrentScreen())) + ", tileset " +
                              std::to_string(GameStates::Instance().Tileset()) + "]";
        }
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
