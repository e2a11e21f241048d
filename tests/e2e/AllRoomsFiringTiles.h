// The every-room run's judge of the tiles that fire, lasers and turrets: each sends a shot at least a tile away
// from where it fires it while its room's fight runs, a laser's beam crosses at least two tiles where the player's
// body can be, and from the clear on each reads disarmed on every step watched, no beam starts or stands on and no
// turret fires. The watch lasts until at least one whole firing cycle after the doors are open.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "AllRooms.h"
#include "projectiles/Bullet.h"
#include "projectiles/BulletManager.h"

namespace qv::allrooms {

class FiringTileJudge {
public:
    static constexpr int AfterWatch = 4 * Second;  // a cleared room's firing tiles are watched at least this long once
                                                   // its doors unlock
    static constexpr int StayingBeam = 5 * Second / 2;  // a beam that stands this long unbroken stays: no pulse lasts
                                                        // so long
    static constexpr float BeamReach = LaserLeastReach;  // the content build refuses a beam that sweeps less

    explicit FiringTileJudge(RoomRun& run) : _run(run) {}

    static void Design(RoomRun& run, const RoomSource& source) {
        for (const DesignedTile& t : source.Tiles) {
            if (t.Kind == "laser") run.Designed("lasers' reach"), run.Designed("lasers after the clear");
            if (t.Kind == "turret") run.Designed("turrets after the clear");
            if (t.Kind == "laser" || t.Kind == "turret")
                run.Designed("firing tiles' shots"), run.Designed("firing tiles disarmed after the clear");
        }
    }

    void Clear() {
        _tiles.clear();
        _shots.clear();
    }
    void Place(const PlacedTile& t) {
        FiringTile tile;
        tile.At = t;
        _tiles.push_back(tile);
    }
    int Count() const { return int(_tiles.size()); }
    bool Empty() const { return _tiles.empty(); }

    // A room with no fight: nothing can ever fire its tiles.
    void NoFight() {
        for (const FiringTile& t : _tiles)
            _run.Fail(_run.WhereCell(t.At), "the firing tile at " + t.At.Cell() + " can never fire: the room has no fight");
    }

    // Every step of the fight.
    void WatchFight() {
        for (FiringTile& t : _tiles) t.Armed |= t.At.Properties->IsTrapEnabled();
        WatchShots(-1);
    }

    // Each has sent a shot out of its tile: the fight need not be held for them.
    bool Done() const {
        for (const FiringTile& t : _tiles)
            if (t.Farthest < TileReach) return false;
        return true;
    }

    void FightOver() {
        for (const FiringTile& t : _tiles) {
            if (t.At.Kind != "laser") continue;
            _run.Judged("lasers' reach");
            if (const float stretch = BeamStretch(t); t.Farthest >= TileReach && stretch < BeamReach)
                _run.Fail(_run.WhereCell(t.At), "the laser at " + t.At.Cell() + " reaches " + std::to_string(int(t.Farthest)) +
                                                     " px from " + At(t.At.Centre) + ", over " +
                                                     std::to_string(int(stretch)) + " px of them where the player's body can be");
        }
        _run.Judged("firing tiles' shots", int(_tiles.size()));
        for (const FiringTile& t : _tiles)
            if (t.Farthest < TileReach)
                _run.Fail(_run.WhereCell(t.At), "the firing tile at " + t.At.Cell() + " fired " + std::to_string(t.Shots) +
                                                     " shots in the fight, the farthest " + std::to_string(int(t.Farthest)) +
                                                     " px from its centre " + At(t.At.Centre) + (t.Armed ? "" : " (never armed)"));
    }

    // Each step from the clear to the end of the watch, `sinceClear` steps after the clear (the doors' opening
    // among them).
    void WatchAfter(int64_t sinceClear) {
        WatchShots(sinceClear);
        for (FiringTile& t : _tiles)
            if (t.At.Properties->IsTrapEnabled() && t.StepsArmedAfter++ == 0) t.FirstArmedAfter = int(sinceClear);
        // A laser's beam stands while the beam it started from its centre is out.
        std::vector<char> on(_tiles.size());
        const BulletPool& pool = BulletManager::Instance().EnemiesPool();
        for (int32_t k = 0; k < pool.Count(); ++k) {
            const Bullet& b = pool.At(k);
            if (b.Properties.LaserType == LaserType::None) continue;
            if (const auto it = _shots.find(&b); it != _shots.end() && it->second.Tile >= 0) on[size_t(it->second.Tile)] = 1;
        }
        for (size_t t = 0; t < _tiles.size(); ++t) {
            FiringTile& tile = _tiles[t];
            if (tile.At.Kind != "laser") continue;
            tile.BeamRun = on[t] ? tile.BeamRun + 1 : 0;
            tile.LongestBeam = std::max(tile.LongestBeam, tile.BeamRun);
        }
    }

    // The longest whole firing cycle of the room's tiles: the wait out of its attack time and its firing.
    int CycleSteps() const {
        float cycle = 0;
        for (const FiringTile& t : _tiles)
            cycle = std::max(cycle, t.At.Properties->Record().WeaponAttackTime + t.At.Properties->Record().WeaponMaintainTime);
        return int(std::ceil(cycle * float(Second)));
    }

    // The watch after the clear is over, `watched` steps of it.
    void AfterOver(int watched) {
        for (const FiringTile& t : _tiles) {
            const std::string where = _run.WhereCell(t.At), name = t.At.Cell();
            _run.Judged("firing tiles disarmed after the clear");
            if (t.StepsArmedAfter > 0)
                _run.Fail(where, "the " + t.At.Kind + " at " + name + " read armed on " + std::to_string(t.StepsArmedAfter) +
                                     " of the " + std::to_string(watched) + " steps watched after the clear, the first " +
                                     Seconds(t.FirstArmedAfter) + " s after it");
            if (t.At.Kind == "laser") {
                _run.Judged("lasers after the clear");
                if (t.BeamsAfter > 0)
                    _run.Fail(where, "the laser at " + name + " started " + std::to_string(t.BeamsAfter) +
                                         (t.BeamsAfter == 1 ? " beam" : " beams") + " after the room was cleared, the first " +
                                         Seconds(t.FirstBeamAfter) + " s after the clear");
                else if (t.LongestBeam >= StayingBeam)
                    _run.Fail(where, "the laser at " + name + " shone on after the room was cleared: its beam stood " +
                                         Seconds(t.LongestBeam) + " s unbroken in the " + Seconds(watched) + " s watched");
            } else if (t.At.Kind == "turret") {
                _run.Judged("turrets after the clear");
                if (t.ShotsAfter > 0)
                    _run.Fail(where, "the turret at " + name + " fired " + std::to_string(t.ShotsAfter) +
                                         " shots in the " + Seconds(watched) + " s watched after the room was cleared, the first " +
                                         Seconds(t.FirstShotAfter) + " s after the clear");
            }
        }
    }

private:
    struct FiringTile {
        PlacedTile At;
        // The shots seen and the farthest one went from the centre.
        int Shots = 0;
        float Farthest = 0;
        bool Armed = false;
        Vector2 Aim;  // a beam's way out of its tile
        // After the clear: the steps its beam has stood without a break, the longest such, the shots fired and the
        // steps from the clear to the first, and the steps it read armed and the first of them.
        int BeamRun = 0, LongestBeam = 0, ShotsAfter = 0, FirstShotAfter = 0, StepsArmedAfter = 0, FirstArmedAfter = 0;
        // The beams it started once the room was cleared (one already out then may fade, but none may start), and
        // the steps from the clear to the first of them.
        int BeamsAfter = 0, FirstBeamAfter = 0;
    };

    struct TrackedShot {
        BulletLink Life;
        int Tile = -1;  // the firing tile it left, -1 when none
    };

    // The shots of the firing tiles: a bullet first seen at a firing tile's centre is that tile's shot.
    // `sinceClear` counts the steps since the fight was over, -1 before.
    void WatchShots(int64_t sinceClear) {
        const BulletPool& pool = BulletManager::Instance().EnemiesPool();
        for (int32_t k = 0; k < pool.Count(); ++k) {
            Bullet& b = pool.At(k);
            auto it = _shots.find(&b);
            if (it == _shots.end() || it->second.Life.Get() != &b) {
                TrackedShot shot{BulletLink(&b), -1};
                for (size_t t = 0; t < _tiles.size(); ++t)
                    if (Vector2::Distance(b.Position, _tiles[t].At.Centre) <= 3 &&
                        (b.Properties.LaserType == LaserType::None || b.LaserSegmentId() == 0)) {
                        shot.Tile = int(t);
                        ++_tiles[t].Shots;
                        if (b.Properties.LaserType != LaserType::None) _tiles[t].Aim = b.Direction;
                        if (sinceClear >= 0 && _tiles[t].ShotsAfter++ == 0) _tiles[t].FirstShotAfter = int(sinceClear);
                        if (sinceClear >= 0 && b.Properties.LaserType != LaserType::None && _tiles[t].BeamsAfter++ == 0)
                            _tiles[t].FirstBeamAfter = int(sinceClear);
                        break;
                    }
                it = _shots.insert_or_assign(&b, shot).first;
            }
            if (it->second.Tile < 0) continue;
            FiringTile& tile = _tiles[size_t(it->second.Tile)];
            const float travelled = b.Properties.LaserType != LaserType::None ? b.LaserLenght
                                                                              : Vector2::Distance(b.Position, tile.At.Centre);
            tile.Farthest = std::max(tile.Farthest, travelled);
        }
    }

    // The stretch of a beam, in pixels, over which the player's body fits somewhere across its line.
    float BeamStretch(const FiringTile& t) const {
        if (t.Aim == Vector2::Zero()) return 0;
        const RectangleCollider c = RoomRun::Body()->Model().Collider();
        float stretch = 0;
        for (float d = 0; d <= t.Farthest; d += 2) {
            const Vector2 q = t.At.Centre + t.Aim * d;
            bool fits = false;
            for (float dy = 1; dy < c.Height && !fits; dy += 3)
                for (float dx = 1; dx < c.Width && !fits; dx += 3) fits = _run.Fits({q.X - c.X - dx, q.Y - c.Y - dy});
            if (fits) stretch += 2;
        }
        return stretch;
    }

    RoomRun& _run;
    std::vector<FiringTile> _tiles;
    std::map<const Bullet*, TrackedShot> _shots;
};

}  // namespace qv::allrooms
