// The every-room run's judge of a cleared room entered again: the player leaves the room once its fight is over
// and comes back into the same room (the level keeps it, cleared), and for a while after it wakes every trap and
// firing tile of it reads disarmed and harmless on every step, no door of it is locked, and the doors stand open.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "AllRooms.h"
#include "rooms/Room.h"
#include "rooms/SpecialTileObject.h"

namespace qv::allrooms {

class ReentryJudge {
public:
    static constexpr int Watch = 2 * Second;  // the room is watched this long after it wakes again

    explicit ReentryJudge(RoomRun& run) : _run(run) {}

    // Every room with a fight is entered again once it is cleared.
    static void Design(RoomRun& run, const Room& room) {
        if (!room.BaseWaveSpawnSequences().empty() || !room.TimedSpawnSequences().empty() ||
            !room.BossPhaseSequences().empty())
            run.Designed("cleared rooms entered again");
    }

    // The room woke again, cleared: its traps and firing tiles, to watch.
    void Woke() {
        _tiles.clear();
        _steps = 0;
        _locked.clear();
        _cleared = true;
        const SpecialTileGrid& grid = *_run.Current->SpecialTiles();
        for (int row = 0; row < Room::RoomTileHeight; ++row)
            for (int column = 0; column < Room::RoomTileWidth; ++column) {
                const SpecialTileObject* tile = grid[size_t(row * Room::RoomTileWidth + column)].get();
                if (!tile || !tile->Properties() || !tile->Properties()->IsTrap()) continue;
                const SpecialTileProperties* p = tile->Properties().get();
                if (std::find_if(_tiles.begin(), _tiles.end(), [&](const Watched& w) { return w.Properties == p; }) != _tiles.end())
                    continue;
                const Rectangle range = tile->Range();
                _tiles.push_back({p, column + range.X, row + range.Y, 0, 0});
            }
    }

    // One step of the watch; true once it is over.
    bool Step() {
        ++_steps;
        const Room& room = *_run.Current;
        _cleared &= room.IsRoomCleared();
        for (Watched& w : _tiles)
            if ((w.Properties->IsTrapEnabled() || w.Properties->IsHarmful()) && w.Steps++ == 0) w.First = _steps;
        // The tutorial's doors open when its script has taught the room's lesson, which this run does not play; a
        // beaten boss's room leaves by its portal.
        const bool doors = _run.Tileset != WorldManager::TutorialTileset && room.Type() != RoomType::Boss;
        for (const Door* d : {&room.WestDoor(), &room.EastDoor(), &room.NorthDoor(), &room.SouthDoor()})
            if (doors && d->State != DoorState::None && d->Position != Point::Zero() && d->IsLocked() &&
                std::find(_locked.begin(), _locked.end(), int(d->Type)) == _locked.end())
                _locked.push_back(int(d->Type));
        if (_steps < Watch) return false;
        _run.Judged("cleared rooms entered again");
        const std::string again = " when the cleared room was entered again";
        if (!_cleared) _run.Fail(_run.Here(), "the room's fight began again" + again);
        for (const Watched& w : _tiles)
            if (w.Steps > 0)
                _run.Fail(_run.Source().WhereCell(w.Column, w.Row),
                          "the " + Kind(w) + " at [" + std::to_string(w.Column) + "," + std::to_string(w.Row) +
                              "] read armed on " + std::to_string(w.Steps) + " of the " + std::to_string(Watch) +
                              " steps watched" + again + ", the first " + Seconds(w.First) + " s after it woke");
        std::string shut;
        for (const Door* d : {&room.WestDoor(), &room.EastDoor(), &room.NorthDoor(), &room.SouthDoor()})
            if (doors && d->State != DoorState::None && d->Position != Point::Zero() && !d->IsBossDoor &&
                d->State != DoorState::Opened)
                shut += " " + std::to_string(int(d->Type));
        std::string locked;
        for (int side : _locked) locked += " " + std::to_string(side);
        if (!locked.empty()) _run.Fail(_run.Here(), "the doors of sides" + locked + " were locked" + again);
        if (!shut.empty())
            _run.Fail(_run.Here(), "the doors of sides" + shut + " did not stand open " + Seconds(Watch) + " s" + again);
        return true;
    }

private:
    struct Watched {
        const SpecialTileProperties* Properties;
        int Column, Row;
        int Steps, First;  // the steps it read armed or harmful, and the first of them
    };

    std::string Kind(const Watched& w) const {
        const std::string kind = _run.Source().KindAt(w.Column, w.Row);
        return kind.empty() ? "tile" : kind;
    }

    RoomRun& _run;
    std::vector<Watched> _tiles;
    int _steps = 0;
    bool _cleared = true;
    std::vector<int> _locked;  // the sides whose doors were seen locked
};

}  // namespace qv::allrooms
