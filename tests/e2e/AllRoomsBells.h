// The every-room run's judge of the bells: each has a place in the air that holds the player's body with its
// centre in its cells, and rings under a body set there. A bell of the main hub answers to one skill of the skill
// tree: with that skill not owned it is neither drawn nor reacts to the body; with it owned it rings.
#pragma once

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "AllRooms.h"
#include "state/GameStates.h"
#include "state/UpgradeTypes.h"

namespace qv::allrooms {

// The main hub's bells, in the skill tree's order: the skill each answers to and the tile it hangs at. Written
// here as the game is designed, not read back from the game's tables, so that a bell moved or two bells swapped
// there are found.
struct HubBell {
    SkillType Skill;
    int Column, Row;
};
inline constexpr std::array<HubBell, 29> HubBells = {{
    {SkillType::Thornhide, 6, 8},          {SkillType::GroundPound, 5, 8},       {SkillType::Resilient, 3, 8},
    {SkillType::DirtyTrick, 1, 8},         {SkillType::LightningTravel, 14, 7},  {SkillType::Combo, 15, 7},
    {SkillType::DeadlyCombo, 16, 7},       {SkillType::DeepBreath, 18, 7},       {SkillType::LethalClub, 7, 6},
    {SkillType::Crystallization, 5, 6},    {SkillType::SuperFury, 4, 6},         {SkillType::ManualOverride, 2, 5},
    {SkillType::ChargingFury, 0, 5},       {SkillType::StrikingSmash, 13, 5},    {SkillType::Bet, 15, 5},
    {SkillType::RoundTripSlap, 16, 5},     {SkillType::LivingDangerously, 18, 5}, {SkillType::LetsRoll, 20, 5},
    {SkillType::GyroscopicCompass, 8, 3},  {SkillType::ExtremeTorque, 7, 4},     {SkillType::Concussion, 5, 3},
    {SkillType::SmashDash, 3, 3},          {SkillType::StartingPackage, 12, 3},  {SkillType::ChainDash, 14, 2},
    {SkillType::DyingHard, 16, 2},         {SkillType::PersistantBlessing, 17, 3}, {SkillType::Ascension, 9, 1},
    {SkillType::DeepUnderstanding, 12, 1}, {SkillType::Accursed, 8, 1},
}};

class BellJudge {
public:
    static constexpr int RingWatch = Second / 4;  // a touched bell shows its reaction by then

    explicit BellJudge(RoomRun& run) : _run(run) {}

    void Design(const RoomSource& source) {
        for (const DesignedTile& t : source.Tiles)
            if (t.Kind == "bell") _run.Designed(BellKind());
    }

    void Clear() {
        _bells.clear();
        _bell = _steps = 0;
        _stage = Stage::Place;
    }
    void Place(const PlacedTile& t) { _bells.push_back(t); }

    // The main hub's room: every bell of the design hangs in it.
    void Placed() {
        if (!MainHub()) return;
        for (size_t i = 0; i < HubBells.size(); ++i) {
            const HubBell& b = HubBells[i];
            const bool hangs = std::any_of(_bells.begin(), _bells.end(), [&](const PlacedTile& t) { return Holds(t, b); });
            if (!hangs)
                _run.Fail(_run.Here(), "no bell hangs at [" + std::to_string(b.Column) + "," + std::to_string(b.Row) +
                                           "], where skill number " + std::to_string(i) + " of the skill order has its bell");
        }
    }

    // One step of the bells' turn; true once every bell has had its turn.
    bool Step() {
        ++_steps;
        if (_bell >= int(_bells.size())) return true;
        const PlacedTile& bell = _bells[size_t(_bell)];
        const std::string where = _run.WhereCell(bell);
        const int skill = Skill(bell);
        const std::string name = "the bell at " + bell.Cell() +
                                 (skill >= 0 ? " (skill number " + std::to_string(skill) + " of the skill order)" : "");
        switch (_stage) {
            case Stage::Place: {
                if (MainHub() && skill < 0) {
                    _run.Fail(where, name + " hangs where no skill of the skill tree has its bell");
                    return NextBell();
                }
                const std::optional<Vector2> at = _run.CentreFits(bell);
                if (!at) {
                    _run.Fail(where, name + " is never touched: no place with the player's body centre in its cells holds the body");
                    return NextBell();
                }
                if (_run.Standing(*at)) {
                    _run.Fail(where, name + " is never touched: the player's body holds with its centre in its cells only "
                                            "standing at " + At(*at) + ", and a body standing still does not touch it");
                    return NextBell();
                }
                _at = *at;
                _run.Judged(BellKind());
                if (skill >= 0) {
                    // Its skill not owned first: the bell is dark and still under the body.
                    Lend(HubBells[size_t(skill)].Skill, false);
                    _frame = bell.Properties->CurrentFrame();
                    _stage = Stage::Dark;
                } else {
                    _stage = Stage::Ring;
                }
                Set();
                return false;
            }
            case Stage::Dark:
                if (bell.Properties->Frame() >= 0 || bell.Properties->CurrentFrame() != _frame) {
                    _run.Fail(where, name + (bell.Properties->Frame() >= 0 ? " is drawn" : " reacts to the player's body") +
                                         " with its skill not owned");
                    return NextBell();
                }
                if (_steps < RingWatch) return false;
                Lend(HubBells[size_t(skill)].Skill, true);
                _stage = Stage::Ring;
                Set();
                return false;
            case Stage::Ring:
                if (bell.Properties->CurrentFrame() != _frame && bell.Properties->Frame() >= 0) {
                    if (_run.Trace) std::fprintf(stderr, "%s: %s rang\n", where.c_str(), name.c_str());
                    return NextBell();
                }
                if (_steps < RingWatch) return false;
                _run.Fail(where, name + " never rang under the player's body set at " + At(_at) +
                                     (skill >= 0 ? " with its skill owned" : ""));
                return NextBell();
        }
        return false;
    }

private:
    enum class Stage { Place, Dark, Ring };

    // The hub's bells are counted on their own line, for what ringing them takes.
    const char* BellKind() const {
        return _run.Tileset == WorldManager::HubTileset
                   ? "the hub's bells, each dark without its skill and rung with it" : "bells";
    }

    bool MainHub() const { return _run.Current->Type() == RoomType::Hub && _run.Id == 0; }

    static bool Holds(const PlacedTile& t, const HubBell& b) {
        return b.Column * Room::TileSize >= t.Box.X && b.Column * Room::TileSize < t.Box.Right() &&
               b.Row * Room::TileSize >= t.Box.Y && b.Row * Room::TileSize < t.Box.Bottom();
    }

    // The place in the skill order of the skill a main hub's bell answers to, -1 when it answers to none.
    int Skill(const PlacedTile& bell) const {
        if (!MainHub()) return -1;
        for (size_t i = 0; i < HubBells.size(); ++i)
            if (Holds(bell, HubBells[i])) return int(i);
        return -1;
    }

    // The body set in the air at the bell's place; the bell's frame then, to see it react.
    void Set() {
        RoomRun::Body()->InitRoom(_at, *_run.Current, DoorType::None);
        _frame = _bells[size_t(_bell)].Properties->CurrentFrame();
        _steps = 1;
    }

    // The player owns `skill`, or not, for one bell, as the skill tree gives and takes it: the hub's bells follow at
    // once. What the player owned before is given back after the bell.
    void Lend(SkillType skill, bool owned) {
        GameStates& states = GameStates::Instance();
        if (!_restore) _restore = Any(states.Skills() & skill) ? std::optional(skill) : std::optional(SkillType::None);
        if (owned) states.GiveSkill(skill);
        else states.RemoveSkill(skill);
        _lent = skill;
        _run.Current->InitHubBells();
    }

    bool NextBell() {
        if (_restore) {
            GameStates& states = GameStates::Instance();
            states.RemoveSkill(_lent);
            if (*_restore != SkillType::None) states.GiveSkill(*_restore);
            _restore.reset();
            _run.Current->InitHubBells();
        }
        ++_bell;
        _steps = 0;
        _stage = Stage::Place;
        return false;
    }

    RoomRun& _run;
    std::vector<PlacedTile> _bells;
    int _bell = 0, _steps = 0;
    Stage _stage = Stage::Place;
    Vector2 _at;
    int32_t _frame = 0;
    SkillType _lent = SkillType::None;
    std::optional<SkillType> _restore;  // what the player owned of the lent skill: itself, or None
};

}  // namespace qv::allrooms
