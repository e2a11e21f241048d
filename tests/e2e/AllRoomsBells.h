// The every-room run's judge of the bells: each has a place in the air that holds the player's body with its
// centre in its cells, and rings under a body set there. A bell of the main hub answers to one skill of the skill
// tree: with that skill not owned it is neither drawn, reacts to the body nor sounds; with it owned it rings, heard
// through the game's own sound service.
#pragma once

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "AllRooms.h"
#include "audio/SoundHelper.h"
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

// The game's sound service for the main hub's bells: brought up mixing offline over the shipped banks, the music
// silenced and the effects at full volume, and mixed one step's worth each step, so that what the mix holds is what
// the room plays. The run is otherwise played with no sound.
class BellEar {
public:
    static constexpr float Heard = 0.01f;  // a bell's ring peaks far above this in its first step

    BellEar() = default;
    BellEar(const BellEar&) = delete;
    BellEar& operator=(const BellEar&) = delete;
    ~BellEar() { Close(); }

    // Empty once the banks are in; else why the service could not listen.
    std::string Open() {
        const std::filesystem::path content = QV_CONTENT_DIR;
        if (!std::filesystem::exists(content / "Sounds/Master.bank"))
            return "the content build made no sound banks at " + (content / "Sounds").string();
        SoundHelper& sound = SoundHelper::Instance();
        sound.SetFilesLocation(content.parent_path());
        sound.SetOffline(true);
        sound.SetPreferences(&_preferences);
        _open = true;
        if (!sound.Initialize()) return "the sound service did not start mixing offline";
        sound.LoadBank(SoundBank::Master);
        for (int i = 0; i < 10000 && sound.IsLoading(); ++i) {
            sound.Update();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        if (sound.IsLoading()) return "the shipped sound banks were still loading after 10 s";
        // A bank the service could not read leaves it silent, mixing nothing.
        _frames.assign(2 * size_t(std::max(sound.System().SampleRate(), 0) / Second), 0.0f);
        if (_frames.empty() || sound.System().RenderOffline(_frames) != AudioResult::Ok)
            return "the sound service fell silent loading the shipped banks";
        return {};
    }

    // The loudest sample of the next step's mix.
    float Step() {
        if (SoundHelper::Instance().System().RenderOffline(_frames) != AudioResult::Ok) return -1;
        float peak = 0;
        for (float v : _frames) peak = std::max(peak, std::abs(v));
        return peak;
    }

    // The service silent again, as the run found it.
    void Close() {
        if (!_open) return;
        SoundHelper& sound = SoundHelper::Instance();
        sound.Dispose();
        sound.SetPreferences(nullptr);
        sound.SetFilesLocation({});
        sound.SetOffline(false);
        _open = false;
    }

private:
    class Preferences final : public SoundPreferences {
    public:
        int MusicVolume() const override { return 0; }
        int SfxVolume() const override { return 10; }
        MusicStyleType MusicStyle() const override { return MusicStyleType::Dynamic; }
    };

    Preferences _preferences;
    std::vector<float> _frames;
    bool _open = false;
};

class BellJudge {
public:
    static constexpr int RingWatch = Second / 4;  // a touched bell shows its reaction and sounds by then
    static constexpr int HushLimit = 3 * Second;  // a bell's ring has died away by then, and the hub is silent

    explicit BellJudge(RoomRun& run) : _run(run) {}

    void Design(const RoomSource& source) {
        for (const DesignedTile& t : source.Tiles)
            if (t.Kind == "bell") _run.Designed(BellKind());
    }

    void Clear() {
        _bells.clear();
        _bell = _steps = 0;
        _stage = Stage::Place;
        _listening = false;
        _ear.Close();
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
        if (_bell == 0 && _steps == 1 && MainHub() && !_bells.empty()) {
            if (const std::string why = _ear.Open(); why.empty()) _listening = true;
            else _run.Fail(_run.Here(), "the hub's bells cannot be heard: " + why);
        }
        if (_bell >= int(_bells.size())) {
            _ear.Close();
            _listening = false;
            return true;
        }
        const float loudness = _listening ? _ear.Step() : 0;
        const PlacedTile& bell = _bells[size_t(_bell)];
        const std::string where = _run.WhereCell(bell);
        const int skill = Skill(bell);
        const std::string name = "the bell at " + bell.Cell() +
                                 (skill >= 0 ? " (skill number " + std::to_string(skill) + " of the skill order)" : "");
        switch (_stage) {
            case Stage::Place: {
                // The bell before has died away, and nothing else sounds: whatever is heard next is this bell's.
                if (_listening && loudness != 0) {
                    if (_steps < HushLimit) return false;
                    _run.Fail(where, "the hub never fell silent in " + Seconds(HushLimit) + " s before " + name +
                                         " was tried: the mix peaked at " + std::to_string(loudness));
                    return NextBell();
                }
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
                Hold();
                if (bell.Properties->Frame() >= 0 || bell.Properties->CurrentFrame() != _frame || loudness != 0) {
                    const std::string what = bell.Properties->Frame() >= 0 ? " is drawn"
                                             : loudness != 0 ? " sounds under the player's body (the mix peaked at " +
                                                                   std::to_string(loudness) + ")"
                                                             : " reacts to the player's body";
                    _run.Fail(where, name + what + " with its skill not owned");
                    return NextBell();
                }
                if (_steps < RingWatch) return false;
                Lend(HubBells[size_t(skill)].Skill, true);
                _stage = Stage::Ring;
                Set();
                return false;
            case Stage::Ring:
                Hold();
                _reacted |= bell.Properties->CurrentFrame() != _frame && bell.Properties->Frame() >= 0;
                _loudest = std::max(_loudest, loudness);
                if (_reacted && (!_listening || _loudest >= BellEar::Heard)) {
                    if (_run.Trace) std::fprintf(stderr, "%s: %s rang\n", where.c_str(), name.c_str());
                    return NextBell();
                }
                if (_steps < RingWatch) return false;
                _run.Fail(where, name + " never rang under the player's body set at " + At(_at) +
                                     (skill >= 0 ? " with its skill owned" : "") +
                                     (_reacted ? ": it reacted, but the mix peaked at " + std::to_string(_loudest) : ""));
                return NextBell();
        }
        return false;
    }

private:
    enum class Stage { Place, Dark, Ring };

    // The hub's bells are counted on their own line, for what ringing them takes.
    const char* BellKind() const {
        return _run.Tileset == WorldManager::HubTileset
                   ? "the hub's bells, each dark, still and silent without its skill and rung and heard with it"
                   : "bells";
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
        _reacted = false;
        _loudest = 0;
    }

    // The body held where it was set: let fall, it would land, and its landing is heard; or fall into another bell.
    void Hold() const { RoomRun::Body()->InitRoom(_at, *_run.Current, DoorType::None); }

    // Every skill of the hub's bells.
    static SkillType BellSkills() {
        SkillType all = SkillType::None;
        for (const HubBell& b : HubBells) all |= b.Skill;
        return all;
    }

    // For one bell the player owns, of the hub's bells' skills, `skill` alone or none, as the skill tree gives and
    // takes them: the hub's bells follow at once, and every other bell is dark, so that a body falling into a
    // neighbour is neither seen nor heard as this bell. What the player owned before is given back after the bell.
    void Lend(SkillType skill, bool owned) {
        GameStates& states = GameStates::Instance();
        if (!_restore) _restore = Owned{states.Skills() & BellSkills(), states.EnabledSkills() & BellSkills()};
        states.RemoveSkill(BellSkills());
        if (owned) states.GiveSkill(skill);
        _run.Current->InitHubBells();
    }

    bool NextBell() {
        if (_restore) {
            GameStates& states = GameStates::Instance();
            states.RemoveSkill(BellSkills());
            if (Any(_restore->Skills)) states.GiveSkill(_restore->Skills);
            // Owned but switched off stays so.
            if (const SkillType off = _restore->Skills & ~_restore->Enabled; Any(off)) states.SwitchSkill(off);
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
    struct Owned {
        SkillType Skills, Enabled;
    };
    std::optional<Owned> _restore;  // what the player owned of the hub's bells' skills, and had switched on
    bool _reacted = false;  // the bell rung: its frame moved, drawn
    float _loudest = 0;     // the loudest sample mixed since the body was set
    BellEar _ear;
    bool _listening = false;  // the main hub's bells are heard
};

}  // namespace qv::allrooms
