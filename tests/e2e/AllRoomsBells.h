// The every-room run's judge of the bells: each has a place that holds the player's body with its centre in its
// cells, and rings under a body set there (a hub's bell with the skill it answers to owned).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "AllRooms.h"
#include "state/GameStates.h"
#include "tuning/GameSettings.h"

namespace qv::allrooms {

class BellJudge {
public:
    explicit BellJudge(RoomRun& run) : _run(run) {}

    void Design(const RoomSource& source) {
        for (const DesignedTile& t : source.Tiles)
            if (t.Kind == "bell") _run.Designed(BellKind());
    }

    void Clear() {
        _bells.clear();
        _bell = _steps = 0;
    }
    void Place(const PlacedTile& t) { _bells.push_back(t); }

    // Each bell rings under the player's body passing over it: set in the air with its centre in the bell's
    // cells, the player touches it. A bell of the hub answers to the skill whose place in the skill order it
    // stands at: it is rung with that skill owned, given for it and taken back after.

    // The hub's bells are counted on their own line, for what ringing them takes.
    const char* BellKind() const {
        return _run.Tileset == WorldManager::HubTileset ? "the hub's bells, each rung with its skill owned" : "bells";
    }

    // The place in the skill order of the skill a hub's bell answers to, -1 when it answers to none.
    int BellSkill(const PlacedTile& bell) const {
        if (_run.Current->Type() != RoomType::Hub) return -1;
        const auto& places = GameSettings::Instance().SkillBellPositions();
        const auto& order = GameSettings::Instance().SkillOrder();
        for (size_t i = 0; i < places.size() && i < order.size(); ++i)
            if (places[i].X * Room::TileSize >= bell.Box.X && places[i].X * Room::TileSize < bell.Box.Right() &&
                places[i].Y * Room::TileSize >= bell.Box.Y && places[i].Y * Room::TileSize < bell.Box.Bottom())
                return int(i);
        return -1;
    }

    // One step of the bells' turn; true once every bell has had its turn.
    bool Step() {
        ++_steps;
        if (_bell >= int(_bells.size())) return true;
        const PlacedTile& bell = _bells[size_t(_bell)];
        const std::string where = _run.Source().WhereCell(bell.Column, bell.Row);
        const int skill = BellSkill(bell);
        const std::string name = "the bell at [" + std::to_string(bell.Column) + "," + std::to_string(bell.Row) + "]" +
                                 (skill >= 0 ? " (its skill, number " + std::to_string(skill) + " of the skill order, owned)" : "");
        if (_steps == 1) {
            const std::optional<Vector2> at = _run.CentreFits(bell);
            if (!at) {
                _run.Fail(where, name + " is never touched: no place with the player's body centre in its cells holds the body");
                NextBell();
                return false;
            }
            _run.Judged(BellKind());
            const bool standing =
                ColliderHelper::CollideRectangle({at->X, at->Y + 1}, RoomRun::Body()->Model().Collider(), _run.Current->Collisions(), false);
            if (standing) {
                if (_run.Trace) std::fprintf(stderr, "%s: %s holds the body only standing: not rung\n", where.c_str(), name.c_str());
                NextBell();
                return false;
            }
            if (skill >= 0) Own(GameSettings::Instance().SkillOrder()[size_t(skill)]);
            RoomRun::Body()->InitRoom(*at, *_run.Current, DoorType::None);
            return false;
        }
        if (bell.Properties->CurrentFrame() != 0) {
            if (_run.Trace) std::fprintf(stderr, "%s: %s rang\n", where.c_str(), name.c_str());
            NextBell();
            return false;
        }
        if (_steps < Second / 4) return false;
        _run.Fail(where, name + " never rang under the player's body set at " + At(RoomRun::Body()->Position()));
        NextBell();
        return false;
    }

private:

    // The player owns `skill` for one bell, as the skill tree gives it: the hub's bells follow at once.
    void Own(SkillType skill) {
        GameStates& states = GameStates::Instance();
        if (Any(states.Skills() & skill)) return;
        states.GiveSkill(skill);
        _lentSkill = skill;
        _run.Current->InitHubBells();
    }

    void NextBell() {
        if (_lentSkill != SkillType::None) {
            GameStates::Instance().RemoveSkill(_lentSkill);
            _lentSkill = SkillType::None;
            _run.Current->InitHubBells();
        }
        ++_bell;
        _steps = 0;
    }

    RoomRun& _run;
    std::vector<PlacedTile> _bells;
    int _bell = 0, _steps = 0;
    SkillType _lentSkill = SkillType::None;  // given for the hub's bell being rung
};

}  // namespace qv::allrooms
