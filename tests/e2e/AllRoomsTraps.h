// The every-room run's judge of the traps that fire nothing: each has a place that holds the player's body with its
// centre in its cells, and arms while its room's fight runs (a trap in a room with no fight never does).
#pragma once

#include <string>
#include <vector>

#include "AllRooms.h"

namespace qv::allrooms {

class TrapJudge {
public:
    explicit TrapJudge(RoomRun& run) : _run(run) {}

    static void Design(RoomRun& run, const RoomSource& source) {
        for (const DesignedTile& t : source.Tiles)
            if (t.Kind == "trap" || t.Kind == "flippable-trap") run.Designed("traps that can hurt");
    }

    void Clear() { _traps.clear(); }
    int Count() const { return int(_traps.size()); }

    // A trap hurts a player whose body's centre is in one of its cells: some place there must hold the body.
    void Place(const PlacedTile& t) {
        _traps.push_back({t});
        _run.Judged("traps that can hurt");
        if (!_run.CentreFits(t).has_value())
            _run.Fail(_run.WhereCell(t), "the trap at " + t.Cell() +
                                             " can never hurt: no place with the player's body centre in its cells holds the body");
    }

    void NoFight() {
        for (const Trap& t : _traps)
            _run.Fail(_run.WhereCell(t.At), "the trap at " + t.At.Cell() + " can never arm: the room has no fight");
    }

    void WatchFight() {
        for (Trap& t : _traps) t.Armed |= t.At.Properties->IsTrapEnabled();
    }

    bool Done() const {
        for (const Trap& t : _traps)
            if (!t.Armed) return false;
        return true;
    }

    void FightOver() {
        for (const Trap& t : _traps)
            if (!t.Armed) _run.Fail(_run.WhereCell(t.At), "the trap at " + t.At.Cell() + " never armed in the fight");
    }

private:
    struct Trap {
        PlacedTile At;
        bool Armed = false;
    };

    RoomRun& _run;
    std::vector<Trap> _traps;
};

}  // namespace qv::allrooms
