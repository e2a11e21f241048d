// Every shipped room in the real game, headless on the recording back end: for each world a new run, and each of
// its catalog rooms in turn put into that world's own level (so the level's wrapping is the world's) with a door
// on every side, entered by the west door and played stepped, one fixed step per frame. The boss rooms come last:
// the last world's final boss ends the run when it falls.
//
// In each room the player stands invulnerable while the room shows what its pieces are there for; each kind of
// piece has its judge beside this run (AllRooms*.h): the tiles that fire, the traps, the fighters, the breakable
// blocks, the bells, the characters and props the player uses, and the cleared room entered again. This run walks
// the rooms: it enters each, holds its fight until its tiles and traps have shown themselves, waits for the doors,
// watches the cleared room a while, leaves it and comes back into it, then gives the blocks, the bells and the
// characters their turns. A level plays one band of a room's waves: the room is entered again, a fresh copy, with
// other waves until each designed wave has been played once.
// One run reports every failing room and check at once, with the room's file, the lines it names and the numbers,
// and for each kind of piece how many it judged of how many the rooms design ("N of N"): short of it fails.
// QV_TRAIL prints a line a second and the seconds spent in each phase; QV_ALLROOMS_WORLD=<tileset> plays one
// world alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "AllRooms.h"
#include "AllRoomsBells.h"
#include "AllRoomsBlocks.h"
#include "AllRoomsCharacters.h"
#include "AllRoomsFighters.h"
#include "AllRoomsFiringTiles.h"
#include "AllRoomsReentry.h"
#include "AllRoomsTraps.h"
#include "HeadlessRun.h"
#include "WorldProbe.h"
#include "app/TransitionManager.h"
#include "enemies/ActiveEnemyPool.h"
#include "input/InputManager.h"
#include "rooms/Room.h"
#include "rooms/SpecialTileObject.h"
#include "state/GameStates.h"
#include "world/RoomCatalog.h"
#include "world/WorldManager.h"

namespace qv {

namespace {

using namespace allrooms;

constexpr int DoorWait = 6 * Second;  // the doors open one by one once the fight is over, after the drone's word on
                                      // a beaten mini-boss
constexpr int MaxPasses = 6;          // entries of one room for the waves its first fight left out

enum class Phase {
    Arriving, Entering, Challenge, Fighting, Opening, AfterClear, Leaving, Again, Blocks, Bells, Characters, Done
};

class AllRoomsGame final : public test::HeadlessRunGame {
public:
    AllRoomsGame(int tileset, Tally& tally)
        : HeadlessRunGame(Devices()), _run(tileset, tally), _tiles(_run), _traps(_run), _fighters(_run),
          _blocks(_run), _bells(_run), _characters(_run), _reentry(_run) {}

    int Visited = 0;

protected:
    void Update(const GameTime& time) override {
        HeadlessRunGame::Update(time);
        ++_run.Counts.PhaseFrames[size_t(_phase)];
        if (_run.Trace && Frames % 60 == 0)
            std::fprintf(stderr, "%lld step screen %d phase %d room %d init %d showing %d body %d device %d paused %d changing %d\n",
                         (long long)Frames, int(CurrentScreen()), int(_phase), RoomId(), World().IsInitialised(),
                         TransitionManager::Instance().IsShowingScene(), Body() != nullptr,
                         InputManager::Instance().PlayerDevice() != nullptr, World().IsPaused(),
                         World().IsInitialised() && WorldManagerProbe{World()}.ChangingRoom());
        if (_phase == Phase::Arriving && _next == 0 && Frames > test::ArrivalSteps) {
            _run.Fail(Folders[_run.Tileset], "the world's level was never played in " + std::to_string(test::ArrivalSteps / Second) + " s");
            Exit();
        } else if (_phase == Phase::Entering && PhaseFrames > test::EntrySteps) {
            _run.Fail(_run.Here(), "the room never woke in " + std::to_string(test::EntrySteps / Second) + " s after the player left by the east door of the room before");
            NextRoom();
        }
    }

    void Drew(const RecordingBackend& recorder) override { _characters.Drew(recorder); }

private:
    int RoomId() const { return _next < int(_order.size()) ? _order[size_t(_next)] : -1; }

    // The rooms in id order, but the rooms whose portal leaves the level last (the boss rooms, the main hub):
    // the last world's final boss ends the run when it falls, and the greed encounter, whose fall does not,
    // comes before it.
    void Order() {
        const auto rooms = RoomCatalog::Instance().GetTilesetRooms(_run.Tileset);
        std::vector<int> bosses;
        for (int id = 0; id < int(rooms.size()); ++id) {
            const Room* room = rooms[size_t(id)].get();
            const bool last = room && (room->Type() == RoomType::Boss || (room->Type() == RoomType::Hub && id == 0));
            (last ? bosses : _order).push_back(id);
        }
        std::sort(bosses.rbegin(), bosses.rend());
        _order.insert(_order.end(), bosses.begin(), bosses.end());
        // What the world's rooms design, counted from the catalog and the sources whether or not the run gets to it.
        for (size_t id = 0; id < rooms.size(); ++id) {
            const Room* room = rooms[id].get();
            if (!room) continue;
            FighterJudge::Design(_run, *room);
            ReentryJudge::Design(_run, *room);
            if (id >= _run.Sources.size()) continue;
            const RoomSource& source = _run.Sources[id];
            CharacterJudge::Design(_run, source, int(id));
            FiringTileJudge::Design(_run, source);
            TrapJudge::Design(_run, source);
            BlockJudge::Design(_run, source);
            _bells.Design(source);
        }
        _run.Id = RoomId();
    }

    void Next(Phase phase) {
        _phase = phase;
        PhaseFrames = 0;
    }

    void Step() override {
        switch (_phase) {
            case Phase::Arriving:
                if (!Playing() || PhaseFrames < Second / 2) return;
                Enter();
                return;
            case Phase::Entering:
                if (WorldManagerProbe{World()}.ChangingRoom()) return;
                if (World().Room() != _run.Current) {
                    // The way out is not open yet (the tutorial's arrival holds the player): again a second later.
                    if (PhaseFrames % Second == 0) World().GoToNextRoom(DoorType::East, false);
                    return;
                }
                Woke();
                return;
            case Phase::Challenge: Challenge(); return;
            case Phase::Fighting: Fight(); return;
            case Phase::Opening: Open(); return;
            case Phase::AfterClear: AfterClear(); return;
            case Phase::Leaving: Leave(); return;
            case Phase::Again:
                if (_reentry.Step()) Next(Phase::Blocks);
                return;
            case Phase::Blocks:
                if (_blocks.Step()) Next(Phase::Bells);
                return;
            case Phase::Bells:
                if (!_bells.Step()) return;
                _characters.Start();
                Next(Phase::Characters);
                return;
            case Phase::Characters:
                switch (_characters.Step()) {
                    case CharacterJudge::Turn::On: return;
                    case CharacterJudge::Turn::Done: PassOver(); return;
                    case CharacterJudge::Turn::LeftLevel:
                        // Through a portal the level ends: nothing more of it can be played.
                        _fighters.JudgeEntries();
                        Next(Phase::Done);
                        Exit();
                        return;
                }
                return;
            case Phase::Done: return;
        }
    }

    // ---- Entering ------------------------------------------------------------------------------------------

    void Enter() {
        if (_order.empty() && _next == 0) Order();
        if (_next >= int(_order.size())) {
            Next(Phase::Done);
            Exit();
            return;
        }
        const Room* source = RoomCatalog::Instance().Get(_run.Tileset, RoomId());
        Point cell;
        if (!source || !WorldManagerProbe{World()}.PutNextWithEveryDoor(*source, cell)) {
            _run.Fail(_run.Here(), "no cell of the level took the room");
            NextRoom();
            return;
        }
        _run.Current = World().Level()->At(cell.X, cell.Y).get();
        _cell = cell;
        // The hub's terminal stands where the level puts it, once the player has installed it.
        if (_run.Current->Type() == RoomType::Hub && RoomId() == 0) _run.Current->FitComputer();
        if (_pass == 0) _fighters.FirstEntry();
        else _fighters.DrawWaves();
        World().GoToNextRoom(DoorType::East, false);
        Next(Phase::Entering);
    }

    void NextRoom() {
        ++_next;
        _run.Id = RoomId();
        _pass = 0;
        Next(Phase::Arriving);
        PhaseFrames = Second / 2;  // the level is up: no wait before the next room
    }

    // After a room's pass: another for the waves still to play, else the next room.
    void PassOver() {
        const std::vector<int> left = _fighters.Unplayed();
        if (!left.empty() && _pass < MaxPasses) {
            ++_pass;
            Next(Phase::Arriving);
            PhaseFrames = Second / 2;
            return;
        }
        for (int w : left)
            _run.Fail(_run.Here(), "designed wave " + std::to_string(w) + " was never played in " + std::to_string(_pass + 1) + " entries of the room");
        _fighters.JudgeEntries();
        NextRoom();
    }

    void Woke() {
        _clearedAt = _doorsOpenAt = -1;
        _fighters.Woke();
        _characters.Woke();
        _tiles.Clear();
        _traps.Clear();
        if (_pass > 0) {
            // Only the fight again: its tiles, blocks and characters were seen on the first pass.
            if (_run.Current->Type() == RoomType::Challenge && _run.Current->HasActivableChest()) Next(Phase::Challenge);
            else if (_run.Current->IsRoomCleared()) PassOver();
            else Next(Phase::Fighting);
            return;
        }
        ++Visited;
        ++_run.Counts.Rooms;
        _blocks.Clear();
        _bells.Clear();
        const SpecialTileGrid& grid = *_run.Current->SpecialTiles();
        std::vector<const SpecialTileProperties*> seen;
        for (int row = 0; row < Room::RoomTileHeight; ++row)
            for (int column = 0; column < Room::RoomTileWidth; ++column) {
                const SpecialTileObject* tile = grid[size_t(row * Room::RoomTileWidth + column)].get();
                if (!tile || !tile->Properties()) continue;
                const SpecialTileProperties* p = tile->Properties().get();
                if (std::find(seen.begin(), seen.end(), p) != seen.end()) continue;
                seen.push_back(p);
                const Rectangle range = tile->Range();
                PlacedTile placed;
                placed.Column = column + range.X;
                placed.Row = row + range.Y;
                placed.Properties = p;
                placed.Centre = SpecialTileObjectCenter(column, row, range);
                placed.Box = Rectangle(placed.Column * Room::TileSize, placed.Row * Room::TileSize,
                                       range.Width * Room::TileSize, range.Height * Room::TileSize);
                placed.Kind = _run.Source().KindAt(placed.Column, placed.Row);
                if (p->Weapon()) _tiles.Place(placed);
                else if (p->IsTrap()) _traps.Place(placed);
                if (p->IsDestructible()) _blocks.Place(placed);
                if (placed.Kind == "bell") _bells.Place(placed);
            }
        _bells.Placed();
        _run.Counts.FiringTiles += _tiles.Count();
        _run.Counts.Traps += _traps.Count();
        _characters.FirstEntry();
        if (_run.Current->Type() == RoomType::Challenge && _run.Current->HasActivableChest()) {
            // A challenge's fight starts at its chest: the player stands at it and presses the action button.
            Next(Phase::Challenge);
            return;
        }
        Judge();
    }

    void Judge() {
        if (_pass > 0 && _run.Current->IsRoomCleared()) {
            PassOver();
            return;
        }
        if (_run.Current->IsRoomCleared()) {
            // No fight: nothing can ever arm its traps or fire its turrets.
            _tiles.NoFight();
            _traps.NoFight();
            Next(Phase::Blocks);
            return;
        }
        ++_run.Counts.Fights;
        Next(Phase::Fighting);
    }

    void Challenge() {
        Room& room = *_run.Current;
        if (!room.HasActivableChest() || !room.IsRoomCleared()) {
            Judge();
            return;
        }
        if (PhaseFrames > FallLimit) {
            _run.Fail(_run.Here(), "the challenge's chest never started the fight: the player let fall over it stands at " +
                                       At(Body()->Position()));
            Judge();
            return;
        }
        const Vector2 chest(float(room.ChestX() * 16 + 24), float(room.ChestY() * 16));
        if (PhaseFrames == 1) {
            const RectangleCollider c = Body()->Model().Collider();
            for (float feet = chest.Y + 32; feet >= chest.Y - 16; feet -= 2)
                if (const Vector2 p(chest.X - c.X - c.Width / 2, feet - c.Y - c.Height); _run.Fits(p)) {
                    Body()->InitRoom(p, room, DoorType::None);
                    break;
                }
        }
        if (PhaseFrames % 10 == 5) Devices().Mouse.LeftButton = ButtonState::Pressed;
    }

    // ---- The fight -------------------------------------------------------------------------------------------

    void Fight() {
        if (World().IsGreedBlocking()) {
            _characters.TalkToGreed();
            return;
        }
        _traps.WatchFight();
        _tiles.WatchFight();
        _fighters.WatchFighters((!_tiles.Done() && PhaseFrames < TileWatch) || (!_traps.Done() && PhaseFrames < _traps.HoldSteps()));
        const ActiveEnemyPool& pool = ActiveEnemyPool::Instance();
        if (_run.Current->IsRoomCleared() && pool.Count() == 0 && pool.IsReallyCleared() && World().HasFinishedBattle()) {
            FightOver();
            _clearedAt = Frames;
            Next(Phase::Opening);
            return;
        }
        if (PhaseFrames < FightLimit) return;
        std::string left;
        for (int i = 0; i < pool.Count(); ++i)
            if (const IEnemy* e = pool.Enemy(i); e && e->IsAlive())
                left += " " + e->Name() + " at " + At(e->Position()) + " life " + std::to_string(int(e->Life() * 100)) + "%";
        _run.Fail(_run.Here(), "the fight never ended in " + std::to_string(FightLimit / Second) + " s; in play:" +
                                   (left.empty() ? std::string(" none (spawners pending)") : left));
        FightOver();
        if (_pass > 0) PassOver();
        else Next(Phase::Blocks);
    }

    void FightOver() {
        _tiles.FightOver();
        _traps.FightOver();
    }

    // ---- The doors -------------------------------------------------------------------------------------------

    // Every door unlocks (its opening may still be drawn) once the fight is over. Checked on the room's first
    // entry; a later entry only plays more of its waves.
    void Open() {
        _tiles.WatchAfter(Frames - _clearedAt);
        _traps.WatchAfter(Frames - _clearedAt);
        if (_pass > 0) {
            PassOver();
            return;
        }
        const Room& room = *_run.Current;
        std::string locked;
        for (const Door* d : {&room.WestDoor(), &room.EastDoor(), &room.NorthDoor(), &room.SouthDoor()})
            if (d->State != DoorState::None && d->Position != Point::Zero() && d->IsLocked())
                locked += " " + std::to_string(int(d->Type));
        const bool boss = room.Type() == RoomType::Boss;
        // The tutorial's doors open when its script has taught the room's lesson, which this run does not play.
        if (_run.Tileset == WorldManager::TutorialTileset) locked.clear();
        // A boss room opens its portal instead, or in the last world asks whether to end the run.
        const bool bossWayOn = boss && (room.PortalState() != BossPortalState::Hidden || room.HasAskedEnding());
        if (!locked.empty() && !bossWayOn) {
            // The drone may have a word once the fight is over: the action button reads on.
            if (PhaseFrames % 20 == 10) Devices().Mouse.LeftButton = ButtonState::Pressed;
            if (PhaseFrames < DoorWait) return;
            _run.Fail(_run.Here(), "the fight ended and the doors of sides" + locked + " stayed shut for " +
                                       std::to_string(DoorWait / Second) + " s");
        }
        if (_pass > 0) PassOver();
        else Next(Phase::AfterClear);
    }

    // ---- After the clear -------------------------------------------------------------------------------------
    // A cleared room's lasers, turrets and traps are watched from the clear on: a beam already out may fade, but
    // none starts again or stands on, no turret fires, and nothing arms. The watch goes on at least a while after
    // the doors unlock, and a whole firing cycle of the room's tiles after they stand open, so that a tile left
    // armed would fire within it.

    // Every door of the room stands open, its opening drawn through.
    bool DoorsOpen() const {
        const Room& room = *_run.Current;
        for (const Door* d : {&room.WestDoor(), &room.EastDoor(), &room.NorthDoor(), &room.SouthDoor()})
            if (d->State != DoorState::None && d->Position != Point::Zero() &&
                (d->IsBossDoor ? d->IsLocked() : d->State != DoorState::Opened))
                return false;
        return true;
    }

    void AfterClear() {
        if (_tiles.Empty() && _traps.Empty()) {
            Next(Phase::Leaving);
            return;
        }
        const int64_t since = Frames - _clearedAt;
        _tiles.WatchAfter(since);
        _traps.WatchAfter(since);
        // The tutorial's doors and a beaten boss's stay as its script and its portal have them: the watch counts
        // from the unlocking there.
        const bool held = _run.Tileset == WorldManager::TutorialTileset || _run.Current->Type() == RoomType::Boss;
        if (_doorsOpenAt < 0 && (held || DoorsOpen() || PhaseFrames >= DoorWait)) {
            if (!held && !DoorsOpen())
                _run.Fail(_run.Here(), "the doors unlocked and never stood open in " + std::to_string(DoorWait / Second) + " s");
            _doorsOpenAt = Frames;
        }
        const int least = std::max(_tiles.Empty() ? 0 : FiringTileJudge::AfterWatch, _traps.Empty() ? 0 : _traps.WatchSteps());
        if (PhaseFrames < least || _doorsOpenAt < 0 || Frames - _doorsOpenAt < _tiles.CycleSteps() + Second) return;
        if (!_tiles.Empty()) _tiles.AfterOver(int(since));
        _traps.AfterOver(int(since));
        Next(Phase::Leaving);
    }

    // ---- Entered again ---------------------------------------------------------------------------------------
    // The player leaves the cleared room by its east door and comes back into it: the level keeps the room as the
    // fight left it.
    void Leave() {
        if (PhaseFrames == 1) {
            _left = false;
            WorldManagerProbe{World()}.SetNext(_cell.X, _cell.Y);
            World().GoToNextRoom(DoorType::East, false);
        }
        if (WorldManagerProbe{World()}.ChangingRoom()) {
            _left = true;
            return;
        }
        if (_left && World().Room() == _run.Current) {
            _reentry.Woke();
            Next(Phase::Again);
            return;
        }
        if (PhaseFrames < test::EntrySteps) return;
        _run.Fail(_run.Here(), "the cleared room never woke again in " + std::to_string(test::EntrySteps / Second) +
                                   " s after the player left it by its east door to come back");
        Next(Phase::Blocks);
    }

    RoomRun _run;
    FiringTileJudge _tiles;
    TrapJudge _traps;
    FighterJudge _fighters;
    BlockJudge _blocks;
    BellJudge _bells;
    CharacterJudge _characters;
    ReentryJudge _reentry;
    Phase _phase = Phase::Arriving;
    std::vector<int> _order;  // the catalog's ids in the order they are played
    int _next = 0;            // the room being played, in that order
    Point _cell;              // the level's cell it was put in
    bool _left = false;       // the player has left it to come back
    int _pass = 0;            // entries of the room so far, the first with the level's own waves
    int64_t _clearedAt = -1;  // the step the room's fight was seen over, -1 before
    int64_t _doorsOpenAt = -1;  // the step the cleared room's doors were first seen open, -1 before
};

// A new run of `tileset`'s world, every room of it played in turn.
int PlayWorld(int tileset, Tally& tally, int64_t& frames) {
    test::PrepareWorldRun(tileset, [](GameStates& states) {
        states.SetHasFirstTalkedToMerchant();
        test::MakeHelpedPlayer(states);
        states.SetHasEnteredAChallenge();  // the chest's first explanation is not what the run looks at
        states.SetHasInstalledComputer();  // the hub's terminal stands
    });
    AllRoomsGame game(tileset, tally);
    test::PlayHeadless(game, 400ull * 60 * 60);
    frames = game.Frames;
    return game.Visited;
}

}  // namespace
}  // namespace qv

using namespace qv;

TEST(AllRoomsRun, EveryShippedRoomDoesWhatItsPiecesAreThereFor) {
    test::UseHeadlessDevices(Devices());
    Tally tally;
    std::string visits;
    int catalogued = 0;
    // QV_ALLROOMS_WORLD=<tileset> plays that world alone, for whoever follows one.
    const char* only = std::getenv("QV_ALLROOMS_WORLD");
    // The hub last: a run that leaves it by its portal leaves the game's state as a hub visit does, and the next
    // new game would not decide to help the player as it does after games over.
    for (int tileset : {0, 2, 3, 4, 5, 6, 7, 1}) {
        if (only && std::atoi(only) != tileset) continue;
        int64_t frames = 0;
        const int visited = PlayWorld(tileset, tally, frames);
        const int rooms = int(RoomCatalog::Instance().GetTilesetRooms(tileset).size());
        catalogued += rooms;
        visits += std::string(" ") + Folders[tileset] + " " + std::to_string(visited) + "/" + std::to_string(rooms) +
                  " (" + std::to_string(frames / Second) + " s)";
        EXPECT_EQ(visited, rooms) << Folders[tileset] << ": rooms played of the catalog's";
    }
    std::printf("played%s: %d rooms, %d fights, %d firing tiles, %d traps, %d fighters, %d blocks, %d characters\n",
                visits.c_str(), tally.Rooms, tally.Fights, tally.FiringTiles, tally.Traps, tally.Fighters, tally.Blocks,
                tally.Characters);
    if (!only) {
        EXPECT_EQ(tally.Rooms, catalogued);
    }
    // Each kind of piece: how many the run judged of how many the rooms design. A piece short of its count was
    // never looked at, and is a fault of its own.
    for (const auto& [kind, counts] : tally.Judged) {
        std::printf("%s: judged %d of %d designed\n", kind.c_str(), counts[0], counts[1]);
        EXPECT_EQ(counts[0], counts[1]) << kind << ": judged of designed";
    }
    if (std::getenv("QV_TRAIL")) {
        std::printf("seconds by phase:");
        for (int64_t f : tally.PhaseFrames) std::printf(" %lld", static_cast<long long>(f / Second));
        std::printf("\n");
    }
    std::string report;
    for (const std::string& f : tally.Failures) report += "\n  " + f;
    EXPECT_TRUE(tally.Failures.empty()) << tally.Failures.size() << " faults in the shipped rooms:" << report;
}
