// The every-room run's judge of the traps that fire nothing: each has a place that holds the player's body with its
// centre in its cells, and is seen harmful while its room's fight runs (a trap in a room with no fight never is):
// the fight is held until each has reached its damaging frames armed. From the clear on, every trap reads disarmed
// and harmless on every step watched.
#pragma once

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "AllRooms.h"

namespace qv::allrooms {

class TrapJudge {
public:
    explicit TrapJudge(RoomRun& run) : _run(run) {}

    static void Design(RoomRun& run, const RoomSource& source) {
        for (const DesignedTile& t : source.Tiles)
            if (t.Kind == "trap" || t.Kind == "flippable-trap")
                run.Designed("traps that can hurt"), run.Designed("traps harmless after the clear");
    }

    void Clear() { _traps.clear(); }
    int Count() const { return int(_traps.size()); }

    bool Empty() const { return _traps.empty(); }

    // A trap hurts a player whose body's centre is in one of its cells: some place there must hold the body.
    void Place(const PlacedTile& t) {
        Trap trap;
        trap.At = t;
        _traps.push_back(trap);
        if (!_run.CentreFits(t).has_value())
            _run.Fail(_run.WhereCell(t), "the trap at " + t.Cell() +
                                             " can never hurt: no place with the player's body centre in its cells holds the body");
    }

    void NoFight() {
        for (const Trap& t : _traps)
            _run.Fail(_run.WhereCell(t.At), "the trap at " + t.At.Cell() + " can never arm: the room has no fight");
    }

    // Every step of the fight.
    void WatchFight() {
        for (Trap& t : _traps) {
            t.Armed |= t.At.Properties->IsTrapEnabled();
            t.Harmful |= t.At.Properties->IsHarmful();
        }
    }

    // Each has been seen harmful: the fight need not be held for them.
    bool Done() const {
        for (const Trap& t : _traps)
            if (!t.Harmful) return false;
        return true;
    }

    // How long the fight is held for the traps at the most: a whole cycle of the slowest, its longest pause and its
    // frames, and a second more.
    int HoldSteps() const {
        float cycle = 0;
        for (const Trap& t : _traps) cycle = std::max(cycle, Cycle(t));
        return std::max(TileWatch, int(std::ceil(cycle * float(Second))) + Second);
    }

    void FightOver() {
        for (const Trap& t : _traps) {
            _run.Judged("traps that can hurt");
            if (!t.Harmful)
                _run.Fail(_run.WhereCell(t.At), "the trap at " + t.At.Cell() + " was never harmful in the fight" +
                                                     (t.Armed ? " though armed" : ", never armed") + ", the fight held for it up to " +
                                                     Seconds(HoldSteps()) + " s");
        }
    }

    // Each step from the clear to the end of the watch after it, `sinceClear` steps after the clear.
    void WatchAfter(int64_t sinceClear) {
        for (Trap& t : _traps) {
            const bool armed = t.At.Properties->IsTrapEnabled(), harmful = t.At.Properties->IsHarmful();
            if (!armed && !harmful) continue;
            if (t.StepsArmedAfter++ == 0) t.FirstArmedAfter = int(sinceClear);
            t.HarmfulAfter |= harmful;
        }
    }

    // Long enough for a trap left armed to reach its damaging frames again.
    int WatchSteps() const {
        float cycle = 0;
        for (const Trap& t : _traps) cycle = std::max(cycle, Cycle(t));
        return int(std::ceil(cycle * float(Second))) + Second;
    }

    void AfterOver(int watched) {
        for (const Trap& t : _traps) {
            _run.Judged("traps harmless after the clear");
            if (t.StepsArmedAfter > 0)
                _run.Fail(_run.WhereCell(t.At), "the trap at " + t.At.Cell() + " read armed" +
                                                     (t.HarmfulAfter ? " and harmful" : "") + " on " +
                                                     std::to_string(t.StepsArmedAfter) + " of the " +
                                                     std::to_string(watched) + " steps watched after the clear, the first " +
                                                     Seconds(t.FirstArmedAfter) + " s after it");
        }
    }

private:
    struct Trap {
        PlacedTile At;
        bool Armed = false, Harmful = false;  // in the fight
        // After the clear: the steps it read armed or harmful, the first of them, and whether it was harmful.
        int StepsArmedAfter = 0, FirstArmedAfter = 0;
        bool HarmfulAfter = false;
    };

    static float Cycle(const Trap& t) {
        const SpecialTileRecord& r = t.At.Properties->Record();
        return r.MaxWaitTime + float(r.FrameCount) * r.FrameTime;
    }

    RoomRun& _run;
    std::vector<Trap> _traps;
};

}  // namespace qv::allrooms
