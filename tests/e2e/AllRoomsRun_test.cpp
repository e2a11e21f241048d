// Every shipped room in the real game, headless on the recording back end: for each world a new run, and each of
// its catalog rooms in turn put into that world's own level (so the level's wrapping is the world's) with a door
// on every side, entered by the west door and played stepped, one fixed step per frame. The boss rooms come last:
// the last world's final boss ends the run when it falls.
//
// In each room the player stands invulnerable while the room shows what its pieces are there for:
//   - every tile that fires sends a shot at least a tile away from where the tile fires it;
//   - every trap of a fight room arms while the fight runs (a trap in a room with no fight never does);
//   - every designed spawn entry (wave, timed, reinforcement) comes into play with its body clear of the cells
//     that stop it (as the game's own placing tests a body), and one of a kind that keeps moving (along its wall,
//     or bouncing) moves; a Large fighter, whose death cancels pending arrivals, is killed only once the rest of
//     its wave is in and down; a caller is dealt the share of blows that makes it call, and lives until its
//     reinforcements came; a glider is sent to its second weapon and must reach the centre clear; a corner-and-
//     centre kind's fixed spots and any place a fighter is set in one step must be clear. Each is then killed
//     through the game's own damage path, and once the last is down the fight ends and the doors open. A level
//     plays one band of a room's waves: the room is entered again with other waves until each designed wave has
//     been played once; a wave or an entry never played fails;
//   - a cleared room's lasers and turrets are watched through a whole cycle of its tiles: no beam starts once the
//     fight is over (one already out may fade) or stands on, no turret keeps firing;
//   - a laser's beam crosses at least two tiles where the player's body can be; a trap and a bell have a place
//     that holds the player's body with its centre in their cells, and a bell rings under a body set there (a
//     hub's bell with the skill it answers to owned, which the hub's line of the counts says);
//   - every breakable block breaks under the player's own slash, swung at it from a place beside it;
//   - every fixed character or prop the player talks to or uses (the help character, the merchant, the chest,
//     the altar, the hub's keeper and skill stone, the greed encounter's character) is touched by the player's
//     own body, let fall onto whatever is under the character's place until it stands.
// One run reports every failing room and check at once, with the room's file, the lines it names and the numbers,
// and for each kind of piece how many it judged of how many the rooms design ("N of N"): short of it fails.
// QV_TRAIL prints a line a second and the seconds spent in each phase; QV_ALLROOMS_WORLD=<tileset> plays one
// world alone.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "HeadlessRun.h"
#include "Rig.h"
#include "WorldProbe.h"
#include "app/QuillvaneGame.h"
#include "app/Randomizer.h"
#include "app/TransitionManager.h"
#include "bosses/Boss.h"
#include "bosses/BossPart.h"
#include "enemies/ActiveEnemyPool.h"
#include "enemies/Enemy.h"
#include "enemies/EnemyCatalog.h"
#include "gfx/TextRenderer.h"
#include "gfx/TextureManager.h"
#include "input/InputManager.h"
#include "platform/ContentManager.h"
#include "platform/InputStates.h"
#include "platform/RecordingBackend.h"
#include "player/Player.h"
#include "projectiles/Bullet.h"
#include "projectiles/BulletManager.h"
#include "rooms/ColliderGridMath.h"
#include "rooms/ColliderHelper.h"
#include "rooms/Room.h"
#include "rooms/SpecialTileObject.h"
#include "support/WrittenDevices.h"
#include "screens/TitleScreenManager.h"
#include "state/GameStates.h"
#include "tuning/GameSettings.h"
#include "story/DialogTypes.h"
#include "state/UserPreferences.h"
#include "world/LevelPlayer.h"
#include "world/RoomCatalog.h"
#include "world/WorldManager.h"

namespace qv {

namespace {

constexpr int Second = test::StepsPerSecond;
constexpr float TileReach = 16;           // a shot that goes no farther than this never leaves its tile's cell
constexpr float MovedReach = 4;           // a fighter that moves goes this far within its watch
constexpr int MoverWatch = 3 * Second;    // the longest a fighter of a moving kind is watched for its first move
constexpr int CrawlWatch = 8 * Second;    // the longest a crawler on its wall is watched for its first move
constexpr int StillWatch = Second / 5;    // the shortest any fighter is watched before it is killed
constexpr int TileWatch = 6 * Second;     // the fight is held at most this long for the tiles to fire (the
                                          // slowest, a laser, fires first 2 s in, then every 4 s)
constexpr int FightLimit = 120 * Second;  // a fight that has not ended by then never will
constexpr int DoorWait = 6 * Second;      // the doors open one by one once the fight is over, after the
                                          // drone's word on a beaten mini-boss
constexpr int SlashGap = 16;              // steps between two slashes
constexpr int FallLimit = 2 * Second;     // a player let fall stands by then
constexpr int PortalLimit = 8 * Second;   // a beaten boss's portal has risen by then
constexpr int GreedLimit = 30 * Second;   // the greed encounter's talk is read through by then
constexpr int MaxPasses = 6;              // entries of one room for the waves its first fight left out
constexpr int GlideLimit = 12 * Second;   // a glider sent to its second weapon is at the centre by then
constexpr int CallLimit = 12 * Second;    // a caller dealt its share of blows has called its reinforcements by then
constexpr int BossWatch = 40 * Second;    // a boss is watched this long through its fight before it is killed
constexpr int AfterWatch = 4 * Second;    // a cleared room's firing tiles are watched at least this long, and a
                                          // second past the longest whole cycle of its tiles (the doors may
                                          // have held the clock a while)
constexpr int StayingBeam = 5 * Second / 2;  // a beam that stands this long unbroken stays: no pulse lasts so long
constexpr int LateShot = Second;          // a turret winds down within this after the clear
constexpr float BeamReach = LaserLeastReach;  // the content build refuses a beam that sweeps less
constexpr float SetReach = 12;            // a fighter that goes farther in one step was set there, not moved
constexpr const char* Sizes[] = {"Small", "Medium", "Large", "Boss"};
constexpr const char* MoveKinds[] = {"FollowingPlayer", "FollowingEnemy", "NotMoving", "Teleporting",
                                     "RandomlyMoving", "StayingOnWall", "Bouncing", "FollowingAllWalls"};

constexpr const char* Folders[TilesetCount] = {"world1", "hub", "world2", "world3", "tutorial", "world4", "world5", "world6"};

// The player's keyboard and mouse, written by the run before each step.
test::WrittenDevices& Devices() {
    static test::WrittenDevices devices;  // made before the input manager that reads them, so they outlive it
    return devices;
}

// Steps as seconds, to a tenth.
std::string Seconds(int steps) {
    char text[24];
    std::snprintf(text, sizeof text, "%.1f", double(steps) / Second);
    return text;
}

std::string At(Vector2 p) {
    char text[48];
    std::snprintf(text, sizeof text, "(%.0f, %.0f)", p.X, p.Y);
    return text;
}

// A special tile as its room's source places it: its kind and its first tile.
struct DesignedTile {
    std::string Kind;  // "laser", "turret", "trap", "flippable-trap", "bell", "destructible"
    int Column = 0, Row = 0;
};

// The source files of a tileset's rooms, in id order, and the lines of each.
struct RoomSource {
    std::string File;  // "world1/09-corner.room"
    std::vector<std::string> Lines;
    std::vector<DesignedTile> Tiles;
    bool Chest = false;

    std::string KindAt(int column, int row) const {
        for (const DesignedTile& t : Tiles)
            if (t.Column == column && t.Row == row) return t.Kind;
        return {};
    }

    // The lines holding any of `texts`, as "file:line" or "file:line,line" (spawns of several waves may share a
    // place), or the file alone when none does.
    std::string Where(const std::vector<std::string>& texts) const {
        std::string lines;
        for (size_t i = 0; i < Lines.size(); ++i)
            if (std::any_of(texts.begin(), texts.end(), [&](const std::string& t) { return Lines[i].find(t) != std::string::npos; }))
                lines += (lines.empty() ? ":" : ",") + std::to_string(i + 1);
        return File + lines;
    }
    std::string Where(const std::string& text) const { return Where(std::vector<std::string>{text}); }
    std::string WhereCell(int column, int row) const {
        return Where("[" + std::to_string(column) + ", " + std::to_string(row) + "]");
    }
};

// How a room's source places a fighter of `size` and `id` at `at`.
std::string PlacementText(EnemySize size, int id, Vector2 at) {
    const int s = int(size);
    return "\"Enemy\": \"" + std::string(s >= 0 && s < 4 ? Sizes[s] : "?") + "\", \"Id\": " + std::to_string(id) +
           ", \"At\": [" + std::to_string(int(at.X)) + ", " + std::to_string(int(at.Y)) + "]";
}

std::vector<RoomSource> Sources(int tileset) {
    // QV_ALLROOMS_SOURCE names another content folder, for a trial on a copy of the content built beside a copy of
    // this program.
    const char* other = std::getenv("QV_ALLROOMS_SOURCE");
    const std::filesystem::path content = other && *other ? std::filesystem::path(other) : std::filesystem::path(QV_SOURCE_DIR) / "content";
    const std::filesystem::path folder = content / "rooms" / Folders[tileset];
    std::vector<std::filesystem::path> paths;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().extension() == ".room") paths.push_back(entry.path());
    std::sort(paths.begin(), paths.end());
    std::vector<RoomSource> sources;
    for (const auto& path : paths) {
        RoomSource source;
        source.File = std::string(Folders[tileset]) + "/" + path.filename().string();
        std::ifstream in(path);
        std::string header;
        bool inHeader = true;
        for (std::string line; std::getline(in, line);) {
            source.Lines.push_back(line);
            if (line.rfind("== ", 0) == 0) inHeader = false;
            if (inHeader) header += line + "\n";
        }
        const nlohmann::json room = nlohmann::json::parse(header, nullptr, false);
        source.Chest = room.is_object() && room.contains("Chest");
        if (room.is_object() && room.contains("SpecialTiles") && room["SpecialTiles"].is_array())
            for (const auto& tile : room["SpecialTiles"])
                if (tile.contains("Kind") && tile.contains("At") && tile["At"].is_array() && tile["At"].size() == 2)
                    source.Tiles.push_back({tile["Kind"].get<std::string>(), tile["At"][0].get<int>(), tile["At"][1].get<int>()});
        sources.push_back(std::move(source));
    }
    return sources;
}

// What the run checked, and what failed.
struct Tally {
    int Rooms = 0, Fights = 0, FiringTiles = 0, Traps = 0, Fighters = 0, Blocks = 0, Characters = 0;
    std::vector<std::string> Failures;
    // For each kind of piece, how many the run judged and how many the rooms design.
    std::map<std::string, std::array<int, 2>> Judged;
    std::array<int64_t, 10> PhaseFrames{};  // steps spent in each phase of a room, for whoever weighs the run's cost
};

// One placed special-tile object: its first tile and its centre.
struct PlacedTile {
    int Column = 0, Row = 0;
    const SpecialTileProperties* Properties = nullptr;
    Vector2 Centre;
    Rectangle Box;  // pixels
    // Firing tiles: the shots seen and the farthest one went from the centre.
    int Shots = 0;
    float Farthest = 0;
    bool Armed = false;
    std::string Kind;    // as the source names it
    Vector2 Aim;         // a beam's way out of its tile
    // After the clear: the steps its beam has stood without a break, the longest such, and the shots fired.
    int BeamRun = 0, LongestBeam = 0, ShotsAfter = 0;
    // The beams it started once the room was cleared (one already out then may fade, but none may start), and the
    // steps from the clear to the first of them.
    int BeamsAfter = 0, FirstBeamAfter = 0;
};

// Where a spawn entry stands in its room's lists.
enum class SpawnList { Waves, Timed, Reinforcements };
struct EntryRef {
    SpawnList List;
    size_t Index;
};

struct WatchedFighter {
    IEnemy* Enemy = nullptr;
    Vector2 Start;
    float Moved = 0;
    int Seen = 0;            // frames in play
    bool Mover = false;      // of a kind that moves
    bool Wallless = false;   // a wall crawler with no wall within reach
    int KillFrames = 0;      // frames since the first blow that should have killed it
    std::string Kind;        // its name, size, id and move kind, as the sources name them
    int Watch = MoverWatch;  // frames it has to make its first move
    std::vector<EntryRef> Entries;  // the designed entries it stands for
    Vector2 Last;            // where it stood a step ago
    bool Large = false;      // its death clears the room's pending arrivals: killed last
    bool Caller = false;     // it calls the room's reinforcements
    bool Provoked = false;   // dealt the share of its life that makes it call
    bool Glider = false;     // it glides to the room's centre for its second weapon
    bool Glided = false;     // and has been seen there, or judged never to get there
    bool Gliding = false;
    bool Boss = false;
    std::array<float, 4> Drawn{};  // where a boss's pixels over the walls lay (left, top, right, bottom), at the most
    int MostWalls = 0;       // those pixels (one in four sampled)
    int OverWall = 0;        // the looks it was drawn over any
};

// The enemies' names by group and id, from their sources.
const std::map<std::pair<std::string, int>, std::string>& EnemyNames() {
    static const std::map<std::pair<std::string, int>, std::string> names = [] {
        std::map<std::pair<std::string, int>, std::string> read;
        for (int world = 1; world <= 6; ++world) {
            std::ifstream in(std::filesystem::path(QV_SOURCE_DIR) / "content" / "enemies" /
                             ("world" + std::to_string(world) + ".json"));
            const nlohmann::json source = nlohmann::json::parse(in, nullptr, false);
            if (!source.is_object() || !source.contains("Enemies")) continue;
            for (const auto& enemy : source["Enemies"])
                if (enemy.contains("Group") && enemy.contains("Id") && enemy.contains("Name"))
                    read[{enemy["Group"].get<std::string>(), enemy["Id"].get<int>()}] = enemy["Name"].get<std::string>();
        }
        return read;
    }();
    return names;
}

std::string Describe(const Enemy& e) {
    const int size = int(e.Size()), move = int(e.Record().MoveType);
    const std::string group = size >= 0 && size < 4 ? Sizes[size] : "?";
    const auto name = EnemyNames().find({group, e.CatalogID()});
    return (name != EnemyNames().end() ? name->second + " " : std::string()) + "(" + group + " " +
           std::to_string(e.CatalogID()) + ", " + (move >= 0 && move < 8 ? MoveKinds[move] : "?") + ")";
}

struct TrackedShot {
    BulletLink Life;
    int Tile = -1;  // the firing tile it left, -1 when none
};

// A fixed character or prop: its box, the question the game asks whether the player touches it.
struct Character {
    std::string Name;
    RectangleCollider Box;
    std::function<bool()> Touched;
};

enum class Phase { Arriving, Entering, Challenge, Fighting, Opening, AfterClear, Blocks, Bells, Characters, Done };

class AllRoomsGame final : public test::HeadlessRunGame {
public:
    AllRoomsGame(int tileset, Tally& tally)
        : HeadlessRunGame(Devices()), _tileset(tileset), _sources(Sources(tileset)), _tally(tally) {}

    int Visited = 0;

protected:
    void Update(const GameTime& time) override {
        HeadlessRunGame::Update(time);
        ++_tally.PhaseFrames[size_t(_phase)];
        if (_trace && Frames % 60 == 0)
            std::fprintf(stderr, "%lld step screen %d phase %d room %d init %d showing %d body %d device %d paused %d changing %d\n",
                         (long long)Frames, int(CurrentScreen()), int(_phase), RoomId(), World().IsInitialised(),
                         TransitionManager::Instance().IsShowingScene(), Body() != nullptr,
                         InputManager::Instance().PlayerDevice() != nullptr, World().IsPaused(),
                         World().IsInitialised() && WorldManagerProbe{World()}.ChangingRoom());
        if (_phase == Phase::Arriving && _next == 0 && Frames > test::ArrivalSteps) {
            Fail(Folders[_tileset], "the world's level was never played in " + std::to_string(test::ArrivalSteps / Second) + " s");
            Exit();
        } else if (_phase == Phase::Entering && PhaseFrames > test::EntrySteps) {
            Fail(Here(), "the room never woke in " + std::to_string(test::EntrySteps / Second) + " s after the player left by the east door of the room before");
            NextRoom();
        }
    }

private:
    int RoomId() const { return _next < int(_order.size()) ? _order[size_t(_next)] : -1; }
    const std::string& Here() const { return _sources[size_t(std::clamp(RoomId(), 0, int(_sources.size()) - 1))].File; }
    const RoomSource& Source() const { return _sources[size_t(RoomId())]; }

    // The rooms in id order, but the rooms whose portal leaves the level last (the boss rooms, the main hub):
    // the last world's final boss ends the run when it falls, and the greed encounter, whose fall does not,
    // comes before it.
    void Order() {
        const auto rooms = RoomCatalog::Instance().GetTilesetRooms(_tileset);
        std::vector<int> bosses;
        for (int id = 0; id < int(rooms.size()); ++id) {
            const Room* room = rooms[size_t(id)].get();
            const bool last = room && (room->Type() == RoomType::Boss || (room->Type() == RoomType::Hub && id == 0));
            (last ? bosses : _order).push_back(id);
        }
        std::sort(bosses.rbegin(), bosses.rend());
        _order.insert(_order.end(), bosses.begin(), bosses.end());
        Design(rooms);
    }

    // What the world's rooms design, counted from the catalog and the sources whether or not the run gets to it.
    template <class Rooms>
    void Design(const Rooms& rooms) {
        for (size_t id = 0; id < rooms.size(); ++id) {
            const Room* room = rooms[id].get();
            if (!room) continue;
            Designed("wave entries", int(room->BaseWaveSpawnSequences().size()));
            Designed("timed entries", int(room->TimedSpawnSequences().size()));
            Designed("reinforcements", int(room->ReinforcementSequences().size()));
            for (const auto* list : {&room->BaseWaveSpawnSequences(), &room->TimedSpawnSequences(), &room->ReinforcementSequences()})
                for (const SpawnSequence& spawn : *list)
                    if (const EnemyRecord* r = EnemyCatalog::Instance().Template(spawn.Size, spawn.Id)) {
                        if (r->DualWeaponBehavior == MiniBossBehavior::FreeMovingAndCenter) Designed("gliders");
                        if (r->DualWeaponBehavior == MiniBossBehavior::CornerAndCenter ||
                            r->DualWeaponBehavior == MiniBossBehavior::CornerAndCenterBis)
                            Designed("corner-and-centre fighters");
                    }
            if (_tileset == WorldManager::TutorialTileset && id == size_t(TutorialRoom::Portal))
                Designed("the tutorial's exit portal");
            if (room->Type() == RoomType::Boss && !room->BossPhaseSequences().empty()) Designed("boss rooms' bosses");
            if (id >= _sources.size()) continue;
            if (_sources[id].Chest) Designed("chests standing on their floor");
            for (const DesignedTile& t : _sources[id].Tiles) {
                if (t.Kind == "bell") Designed(BellKind());
                if (t.Kind == "laser") Designed("lasers' reach"), Designed("lasers after the clear");
                if (t.Kind == "turret") Designed("turrets after the clear");
                if (t.Kind == "laser" || t.Kind == "turret") Designed("firing tiles' shots");
                if (t.Kind == "destructible") Designed("breakable blocks");
                if (t.Kind == "trap" || t.Kind == "flippable-trap") Designed("traps that can hurt");
            }
        }
    }

    void Designed(const std::string& kind, int n = 1) { _tally.Judged[kind][1] += n; }
    void Judged(const std::string& kind, int n = 1) { _tally.Judged[kind][0] += n; }

    void Fail(const std::string& where, const std::string& what) {
        const std::string line = where + ": " + what;
        if (std::find(_tally.Failures.begin(), _tally.Failures.end(), line) == _tally.Failures.end())
            _tally.Failures.push_back(line);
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
                if (World().Room() != _room) {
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
            case Phase::Bells: Ring(); return;
            case Phase::Blocks: Break(); return;
            case Phase::Characters: Touch(); return;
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
        const Room* source = RoomCatalog::Instance().Get(_tileset, RoomId());
        Point cell;
        if (!source || !WorldManagerProbe{World()}.PutNextWithEveryDoor(*source, cell)) {
            Fail(Here(), "no cell of the level took the room");
            NextRoom();
            return;
        }
        _room = World().Level()->At(cell.X, cell.Y).get();
        // The hub's terminal stands where the level puts it, once the player has installed it.
        if (_room->Type() == RoomType::Hub && RoomId() == 0) _room->FitComputer();
        if (_pass == 0) {
            _entries = {std::vector<char>(_room->BaseWaveSpawnSequences().size()),
                        std::vector<char>(_room->TimedSpawnSequences().size()),
                        std::vector<char>(_room->ReinforcementSequences().size())};
        } else {
            DrawWaves();
        }
        World().GoToNextRoom(DoorType::East, false);
        Next(Phase::Entering);
    }

    void NextRoom() {
        ++_next;
        _pass = 0;
        Next(Phase::Arriving);
        PhaseFrames = Second / 2;  // the level is up: no wait before the next room
    }

    // ---- The waves a level leaves out ------------------------------------------------------------------------
    // A room's fight plays one band of its designed waves (normal, harder or easier), less one of a full band,
    // as the level decides. The room is entered again, with the waves of another draw, until every designed
    // entry has come into play once: its fighters are built and brought in by the room as in any fight.

    // The designed waves with an entry that has not come into play yet.
    std::vector<int> Unplayed() const {
        std::vector<int> left;
        if (_room->Type() == RoomType::Boss) return left;  // it plays its phases
        const auto& base = _room->BaseWaveSpawnSequences();
        for (size_t i = 0; i < base.size() && i < _entries[0].size(); ++i)
            if (!_entries[0][i] && std::find(left.begin(), left.end(), base[i].Wave) == left.end())
                left.push_back(base[i].Wave);
        return left;
    }

    // The designed entries a slot of the drawn waves stands for. A challenge renumbers the waves it draws into
    // slots of its own: there a slot stands for every designed entry that puts the same kind at the same place.
    std::vector<size_t> SlotEntries(size_t slot) const {
        const auto& base = _room->BaseWaveSpawnSequences();
        if (_room->Type() != RoomType::Challenge) return slot < base.size() ? std::vector<size_t>{slot} : std::vector<size_t>{};
        std::vector<size_t> entries;
        const auto& current = _room->CurrentWaveSpawnSequences();
        if (slot >= current.size()) return entries;
        for (size_t j = 0; j < base.size(); ++j)
            if (base[j].Size == current[slot].Size && base[j].Id == current[slot].Id && base[j].Position == current[slot].Position)
                entries.push_back(j);
        return entries;
    }

    // The fresh copy's waves (a challenge draws its own whatever the band): the band of the first wave with an
    // entry not played yet (all the designed ones at once where that is the normal band, so that a first-world
    // room's last normal wave, held back until the second boss, comes too), drawn again until such an entry is
    // among them.
    void DrawWaves() {
        const std::vector<int> left = Unplayed();
        if (left.empty()) return;
        const int first = *std::min_element(left.begin(), left.end());
        const RoomDifficulty band = first < 6 ? RoomDifficulty::All : RoomDifficulty::Easier;
        for (int draw = 0; draw < 16; ++draw) {
            _room->InitEnemyDifficulty(band);
            bool fresh = false;
            const auto& enemies = _room->WaveSpawnEnemies();
            for (size_t i = 0; i < enemies.size(); ++i)
                if (enemies[i])
                    for (size_t j : SlotEntries(i)) fresh |= j < _entries[0].size() && !_entries[0][j];
            if (fresh) break;
        }
        _room->LoadAssets();
    }

    // After a room's pass: another for the waves still to play, else the next room.
    void PassOver() {
        const std::vector<int> left = Unplayed();
        if (!left.empty() && _pass < MaxPasses) {
            ++_pass;
            Next(Phase::Arriving);
            PhaseFrames = Second / 2;
            return;
        }
        for (int w : left) Fail(Here(), "designed wave " + std::to_string(w) + " was never played in " + std::to_string(_pass + 1) + " entries of the room");
        JudgeEntries();
        NextRoom();
    }

    // Every designed entry must have come into play with its body judged.
    void JudgeEntries() {
        const char* names[] = {"wave entries", "timed entries", "reinforcements"};
        const std::vector<SpawnSequence>* lists[] = {&_room->BaseWaveSpawnSequences(), &_room->TimedSpawnSequences(),
                                                      &_room->ReinforcementSequences()};
        for (size_t l = 0; l < 3; ++l)
            for (size_t i = 0; i < lists[l]->size() && i < _entries[l].size(); ++i) {
                const SpawnSequence& spawn = (*lists[l])[i];
                if (_entries[l][i]) {
                    Judged(names[l]);
                    continue;
                }
                const int size = int(spawn.Size);
                const std::string entry = std::string(size >= 0 && size < 4 ? Sizes[size] : "?") + " " +
                                          std::to_string(spawn.Id) + " at " + At(spawn.Position);
                Fail(Source().Where(PlacementText(spawn.Size, spawn.Id, spawn.Position)),
                     std::string(l == 0 ? "wave " + std::to_string(spawn.Wave) + "'s " : l == 1 ? "the timed " : "the reinforcement ") +
                         entry + " never came into play" + (l == 2 && !HasCaller() ? ": no fighter the room designs calls reinforcements" : ""));
            }
    }

    // The designed entries a fighter in play stands for.
    std::vector<EntryRef> EntriesOf(const IEnemy& e) const {
        std::vector<EntryRef> refs;
        const auto& waves = _room->WaveSpawnEnemies();
        for (size_t i = 0; i < waves.size(); ++i) {
            if (waves[i].get() != &e) continue;
            for (size_t j : SlotEntries(i)) refs.push_back({SpawnList::Waves, j});
        }
        const auto& timed = _room->TimedSpawnEnemies();
        for (size_t i = 0; i < timed.size(); ++i)
            if (timed[i].get() == &e) refs.push_back({SpawnList::Timed, i});
        const auto& reinforcements = _room->ReinforcementEnemies();
        for (size_t i = 0; i < reinforcements.size(); ++i)
            if (reinforcements[i].get() == &e) refs.push_back({SpawnList::Reinforcements, i});
        return refs;
    }

    bool TutorialPortalRoom() const {
        return _tileset == WorldManager::TutorialTileset && RoomId() == int(TutorialRoom::Portal);
    }

    bool HasCaller() const {
        for (const auto* list : {&_room->BaseWaveSpawnSequences(), &_room->TimedSpawnSequences()})
            for (const SpawnSequence& spawn : *list)
                if (const EnemyRecord* r = EnemyCatalog::Instance().Template(spawn.Size, spawn.Id);
                    r && (r->AlertDamageThreshold > 0 || r->MaxReinforcementsTime > 0))
                    return true;
        return false;
    }

    bool ReinforcementsAllCame() const {
        const auto& came = _entries[size_t(SpawnList::Reinforcements)];
        return std::all_of(came.begin(), came.end(), [](char c) { return c != 0; });
    }

    void Woke() {
        _bossJudged = _bossFailed = false;
        _clearedAt = -1;
        _greedFrames = _portalFrames = 0;
        _greedTouched = false;
        if (_pass > 0) {
            // Only the fight again: its tiles, blocks and characters were seen on the first pass.
            _tiles.clear();
            _traps.clear();
            _fighters.clear();
            _shots.clear();
            if (_room->Type() == RoomType::Challenge && _room->HasActivableChest()) Next(Phase::Challenge);
            else if (_room->IsRoomCleared()) PassOver();
            else Next(Phase::Fighting);
            return;
        }
        ++Visited;
        ++_tally.Rooms;
        _tiles.clear();
        _traps.clear();
        _blocks.clear();
        _bells.clear();
        _fighters.clear();
        _shots.clear();
        const SpecialTileGrid& grid = *_room->SpecialTiles();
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
                placed.Kind = Source().KindAt(placed.Column, placed.Row);
                if (p->Weapon()) _tiles.push_back(placed);
                else if (p->IsTrap()) _traps.push_back(placed);
                if (p->IsDestructible()) _blocks.push_back(placed);
                if (placed.Kind == "bell") _bells.push_back(placed);
            }
        // A trap hurts a player whose body's centre is in one of its cells: some place there must hold the body.
        for (const PlacedTile& t : _traps) {
            Judged("traps that can hurt");
            if (!CentreFits(t).has_value())
                Fail(Source().WhereCell(t.Column, t.Row),
                     "the trap at [" + std::to_string(t.Column) + "," + std::to_string(t.Row) +
                         "] can never hurt: no place with the player's body centre in its cells holds the body");
        }
        _tally.FiringTiles += int(_tiles.size());
        _tally.Traps += int(_traps.size());
        if (_room->HasActivableChest()) {
            Judged("chests standing on their floor");
            if (const std::string fault = Stands({float(_room->ChestX() * 16), float(_room->ChestY() * 16), 48, 32}); !fault.empty())
                Fail(Source().Where("\"Chest\""), "the chest at [" + std::to_string(_room->ChestX()) + ", " +
                                                       std::to_string(_room->ChestY()) + "]" + fault);
        }
        if (_room->Type() == RoomType::Challenge && _room->HasActivableChest()) {
            // A challenge's fight starts at its chest: the player stands at it and presses the action button.
            Next(Phase::Challenge);
            return;
        }
        Judge();
    }

    void Judge() {
        if (_pass > 0 && _room->IsRoomCleared()) {
            PassOver();
            return;
        }
        if (_room->IsRoomCleared()) {
            // No fight: nothing can ever arm its traps or fire its turrets.
            for (const PlacedTile& t : _tiles)
                Fail(Source().WhereCell(t.Column, t.Row),
                     "the firing tile at [" + std::to_string(t.Column) + "," + std::to_string(t.Row) +
                         "] can never fire: the room has no fight");
            for (const PlacedTile& t : _traps)
                Fail(Source().WhereCell(t.Column, t.Row),
                     "the trap at [" + std::to_string(t.Column) + "," + std::to_string(t.Row) +
                         "] can never arm: the room has no fight");
            Next(Phase::Blocks);
            return;
        }
        ++_tally.Fights;
        Next(Phase::Fighting);
    }

    void Challenge() {
        if (!_room->HasActivableChest() || !_room->IsRoomCleared()) {
            Judge();
            return;
        }
        if (PhaseFrames > FallLimit) {
            Fail(Here(), "the challenge's chest never started the fight: the player let fall over it stands at " +
                             At(Body()->Position()));
            Judge();
            return;
        }
        const Vector2 chest(float(_room->ChestX() * 16 + 24), float(_room->ChestY() * 16));
        if (PhaseFrames == 1) {
            const RectangleCollider c = Body()->Model().Collider();
            for (float feet = chest.Y + 32; feet >= chest.Y - 16; feet -= 2)
                if (const Vector2 p(chest.X - c.X - c.Width / 2, feet - c.Y - c.Height); Fits(p)) {
                    Body()->InitRoom(p, *_room, DoorType::None);
                    break;
                }
        }
        if (PhaseFrames % 10 == 5) Devices().Mouse.LeftButton = ButtonState::Pressed;
    }

    // ---- The fight -------------------------------------------------------------------------------------------

    bool TilesDone() const {
        for (const PlacedTile& t : _tiles)
            if (t.Farthest < TileReach) return false;
        for (const PlacedTile& t : _traps)
            if (!t.Armed) return false;
        return true;
    }

    void Fight() {
        if (World().IsGreedBlocking()) {
            TalkToGreed();
            return;
        }
        for (PlacedTile& t : _traps) t.Armed |= t.Properties->IsTrapEnabled();
        for (PlacedTile& t : _tiles) t.Armed |= t.Properties->IsTrapEnabled();
        WatchShots();
        WatchFighters();
        const ActiveEnemyPool& pool = ActiveEnemyPool::Instance();
        if (_room->IsRoomCleared() && pool.Count() == 0 && pool.IsReallyCleared() && World().HasFinishedBattle()) {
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
        Fail(Here(), "the fight never ended in " + std::to_string(FightLimit / Second) + " s; in play:" +
                         (left.empty() ? std::string(" none (spawners pending)") : left));
        FightOver();
        if (_pass > 0) PassOver();
        else Next(Phase::Blocks);
    }

    // The last world's greed encounter holds its fight until its character has been spoken to: the player let
    // fall over it talks with the action button and reads on with it.
    void TalkToGreed() {
        const RectangleCollider box{float(Room::BossNPCX), float(Room::BossNPCY()), 32, 32};
        if (_greedFrames++ == 0) {
            ++_tally.Characters;
            if (!DropOver(box, box.X + box.Width / 2)) _greedFrames = GreedLimit;
        }
        _greedTouched |= World().Player()->OnScene()->IsTouchingBossNPC();
        if (_greedFrames % 20 == 10) Devices().Mouse.LeftButton = ButtonState::Pressed;
        if (_greedFrames < GreedLimit) return;
        Fail(Here(), std::string("the boss room's character holds the fight for good: ") +
                         (_greedTouched ? "touched, its talk never ended" : "never touched; the player stands at ") +
                         (_greedTouched ? "" : At(Body()->Position())));
        World().ClearGreedBlocking();
    }

    // The player set down over a box, at `x`, in the lowest place over the box's bottom where its body fits.
    bool DropOver(RectangleCollider box, float x) {
        const RectangleCollider body = Body()->Model().Collider();
        for (float feet = box.Bottom(); feet >= box.Y - 16; feet -= 2) {
            const Vector2 p(x - body.X - body.Width / 2, feet - body.Y - body.Height);
            if (!Fits(p)) continue;
            Body()->InitRoom(p, *_room, DoorType::None);
            _dropFrom = p;
            return true;
        }
        _dropFrom = Vector2(-1, -1);
        return false;
    }

    // The shots of the firing tiles: a bullet first seen at a firing tile's centre is that tile's shot.
    void WatchShots() {
        const BulletPool& pool = BulletManager::Instance().EnemiesPool();
        for (int32_t k = 0; k < pool.Count(); ++k) {
            Bullet& b = pool.At(k);
            auto it = _shots.find(&b);
            if (it == _shots.end() || it->second.Life.Get() != &b) {
                TrackedShot shot{BulletLink(&b), -1};
                for (size_t t = 0; t < _tiles.size(); ++t)
                    if (Vector2::Distance(b.Position, _tiles[t].Centre) <= 3 &&
                        (b.Properties.LaserType == LaserType::None || b.LaserSegmentId() == 0)) {
                        shot.Tile = int(t);
                        ++_tiles[t].Shots;
                        if (b.Properties.LaserType != LaserType::None) _tiles[t].Aim = b.Direction;
                        if (_phase == Phase::AfterClear && PhaseFrames > LateShot) ++_tiles[t].ShotsAfter;
                        if (_clearedAt >= 0 && b.Properties.LaserType != LaserType::None && _tiles[t].BeamsAfter++ == 0)
                            _tiles[t].FirstBeamAfter = int(Frames - _clearedAt);
                        break;
                    }
                it = _shots.insert_or_assign(&b, shot).first;
            }
            if (it->second.Tile < 0) continue;
            PlacedTile& tile = _tiles[size_t(it->second.Tile)];
            const float travelled = b.Properties.LaserType != LaserType::None ? b.LaserLenght
                                                                              : Vector2::Distance(b.Position, tile.Centre);
            tile.Farthest = std::max(tile.Farthest, travelled);
        }
    }

    void WatchFighters() {
        const ActiveEnemyPool& pool = ActiveEnemyPool::Instance();
        const bool holdForTiles = !TilesDone() && PhaseFrames < TileWatch;
        // A Large fighter's death cancels the arrivals still pending: it waits for the rest of its wave.
        bool others = pool.SpawnerCount() > 0 || pool.WaitingCount() > 0;
        for (int i = 0; i < pool.Count() && !others; ++i)
            if (const auto* e = dynamic_cast<const Enemy*>(pool.Enemy(i)); e && e->IsAlive() && e->Size() != EnemySize::Large)
                others = true;
        for (int i = 0; i < pool.Count(); ++i) {
            IEnemy* e = pool.Enemy(i);
            if (!e || !e->IsAlive()) continue;
            auto it = std::find_if(_fighters.begin(), _fighters.end(), [&](const WatchedFighter& w) { return w.Enemy == e; });
            if (it == _fighters.end()) {
                Appeared(*e);
                continue;
            }
            WatchedFighter& w = *it;
            ++w.Seen;
            w.Moved = std::max(w.Moved, Vector2::Distance(e->Position(), w.Start));
            auto* enemy = dynamic_cast<Enemy*>(e);
            // Set somewhere in one step (a teleport, a corner spot): it must land clear.
            if (enemy && w.KillFrames == 0 && !w.Gliding && Vector2::Distance(e->Position(), w.Last) > SetReach)
                if (const std::string blocked = Blocked(e->Position(), enemy->Record().MoveCollider); !blocked.empty())
                    Fail(SpawnLine(w, *e), w.Kind + " was set at " + At(e->Position()) + " from " + At(w.Last) + blocked);
            w.Last = e->Position();
            if (w.Boss && w.KillFrames == 0) WatchBoss(w);

            if (enemy && w.Glider && !w.Glided && w.KillFrames == 0) Glide(w, *enemy);
            const bool watched = w.Seen >= StillWatch && (!w.Mover || w.Moved >= MovedReach || w.Seen >= w.Watch);
            if (!watched || holdForTiles) continue;
            if (w.KillFrames == 0) {
                if (w.Boss && w.Seen < BossWatch) continue;
                if (w.Glider && !w.Glided) continue;
                if (enemy && w.Caller && !ReinforcementsAllCame() && w.Seen < CallLimit) {
                    Provoke(w, *enemy);
                    continue;
                }
                if (w.Large && others && w.Seen < FightLimit / 2) continue;
            }
            if (w.Wallless && w.KillFrames == 0)
                Fail(SpawnLine(w, *e), w.Kind + " appeared at " + At(w.Start) +
                                             " with no wall, floor or ceiling within reach of its body, and moved " +
                                             std::to_string(int(w.Moved)) + " px in " + std::to_string(w.Watch / Second) +
                                             " s");
            else if (w.Mover && w.KillFrames == 0 && w.Moved < MovedReach)
                Fail(SpawnLine(w, *e), w.Kind + " appeared at " + At(w.Start) + " and moved " +
                                             std::to_string(int(w.Moved)) + " px in " +
                                             std::to_string(w.Watch / Second) + " s");
            if (w.Caller && w.KillFrames == 0 && !ReinforcementsAllCame())
                Fail(SpawnLine(w, *e), w.Kind + " never called the room's reinforcements in " +
                                             std::to_string(CallLimit / Second) + " s after it was dealt " +
                                             (w.Provoked ? "its share of blows" : "no blow"));
            Kill(w);
        }
    }

    // The inked pixels of a cell of a boss's picture, every other one each way, from the cell's corner; read from
    // the picture file itself, as the game's own copy goes to the device.
    const std::vector<Vector2>& Ink(int textureId, Rectangle cell) {
        const auto key = std::make_tuple(textureId, cell.X, cell.Y, cell.Width, cell.Height);
        if (const auto it = _inks.find(key); it != _inks.end()) return it->second;
        const auto& picture = Picture(textureId);
        std::vector<Vector2> ink;
        const int width = picture.first, height = width > 0 ? int(picture.second.size()) / width : 0;
        for (int y = 0; y < cell.Height; y += 2)
            for (int x = 0; x < cell.Width; x += 2) {
                const int px = cell.X + x, py = cell.Y + y;
                if (px >= 0 && py >= 0 && px < width && py < height && (picture.second[size_t(py * width + px)] >> 24) != 0)
                    ink.push_back({float(x) + 0.5f, float(y) + 0.5f});
            }
        return _inks[key] = std::move(ink);
    }

    const std::pair<int, std::vector<uint32_t>>& Picture(int textureId) {
        auto& picture = _bossPictures[textureId];
        if (!picture.second.empty()) return picture;
        try {
            const std::shared_ptr<Texture2D> texture = _bossArt.LoadTexture("Bosses/boss_" + std::to_string(textureId));
            picture = {texture->Width(), texture->Pixels()};
        } catch (const std::exception& e) {
            Fail(Here(), std::string("the boss's picture could not be read: ") + e.what());
        }
        if (picture.second.empty()) picture = {1, {0}};
        return picture;
    }

    // A boss as it is drawn: each part's inked pixels where the part puts them (turned about its centre), against
    // the room's wall cells (the ceiling too: it comes down into the room, not through the masonry), every fourth
    // step of its watch.
    void WatchBoss(WatchedFighter& w) {
        const auto* boss = dynamic_cast<const Boss*>(w.Enemy);
        if (!boss) return;
        if (w.Seen % 4 == 0) {
            const ColliderGrid& cells = _room->Collisions();
            int walls = 0;
            float left = 1e9f, top = 1e9f, right = -1e9f, bottom = -1e9f;
            for (const BossPart* part : boss->PartsByDrawingOrder()) {
                if (part->Source().Width <= 0 || part->Source().Height <= 0) continue;
                const std::vector<Vector2>& ink = Ink(part->TextureId(), part->SourceCell(Picture(part->TextureId()).first, 0));
                const Vector2 at(std::trunc(part->DrawingPosition().X), std::trunc(part->DrawingPosition().Y));
                const Vector2 origin = part->RotationCenter();
                const float cos = std::cos(part->DrawingRotation()), sin = std::sin(part->DrawingRotation());
                for (Vector2 pixel : ink) {
                    const Vector2 d = pixel - origin;
                    const float x = at.X + d.X * cos - d.Y * sin, y = at.Y + d.X * sin + d.Y * cos;
                    if (!grid::IsWall(grid::OrWall(cells, int(std::floor(x / 8)), int(std::floor(y / 8))))) continue;
                    ++walls;
                    left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
                }
            }
            if (walls > 0) ++w.OverWall;
            if (_trace && walls > 0 && w.OverWall % 10 == 1)
                std::fprintf(stderr, "%s: boss at %s animation %d over the walls (%d px, x %d to %d, y %d to %d), the player at %s\n",
                             Here().c_str(), At(boss->Position()).c_str(), boss->CurrentAnimation(), walls * 4, int(left),
                             int(right), int(top), int(bottom), At(Body()->Position()).c_str());
            if (walls > w.MostWalls) {
                w.MostWalls = walls;
                w.Drawn = {left, top, right, bottom};
            }
        }
        if (w.Seen + 1 < BossWatch) return;
        // A boss room may bring its boss in more than once (its phases): the room's boss counts once.
        if (!_bossJudged) Judged("boss rooms' bosses");
        const bool told = _bossJudged && _bossFailed;
        _bossJudged = true;
        _bossFailed |= w.OverWall > 0;
        if (w.OverWall > 0 && !told)
            Fail(Here(), "the boss was drawn over the room's walls in " + std::to_string(w.OverWall) + " of " +
                             std::to_string(BossWatch / 4) + " looks, at most " + std::to_string(w.MostWalls * 4) +
                             " of its pixels, from x " + std::to_string(int(w.Drawn[0])) + " to " +
                             std::to_string(int(w.Drawn[2])) + ", y " + std::to_string(int(w.Drawn[1])) + " to " +
                             std::to_string(int(w.Drawn[3])));
    }

    // A caller calls its reinforcements by the game's own rule: on a timer, or once dealt a share of its life
    // since it last attacked. It is dealt that share, short of its death, and given time to call.
    void Provoke(WatchedFighter& w, Enemy& e) {
        if (w.Provoked) return;
        w.Provoked = true;
        const float threshold = e.Record().AlertDamageThreshold;
        if (threshold <= 0) return;
        const float blow = std::min(e.HP() - 1, e.Record().InitialHP * threshold + 1);
        if (blow > 0) e.TakeDamage(blow, Vector2(1, 0), PlayerAttackType::Slash);
    }

    // A glider sent to its second weapon, as a stun sends it, glides to the centre: there its body must be clear.
    void Glide(WatchedFighter& w, Enemy& e) {
        if (!e.HasActivated()) return;
        if (!e.UsingAltWeapon() && !w.Gliding) e.CheckSwapWeapon(true);
        w.Gliding |= e.IsGoingToCenter();
        const std::string where = SpawnLine(w, e);
        // Judged where the glide ends: at the centre, or where it stopped short of it.
        // One that stands on the centre already has nowhere to glide: it is judged where it stands.
        const float off = Vector2::Distance(e.Position(), Room::Center);
        if ((w.Gliding && (off < 0.1f || !e.IsGoingToCenter())) || (off < 1 && e.UsingAltWeapon())) {
            w.Glided = true;
            w.Gliding = false;
            Judged("gliders", std::max<int>(1, int(w.Entries.size())));
            if (const std::string blocked = Blocked(e.Position(), e.Record().MoveCollider); !blocked.empty())
                Fail(where, w.Kind + " glides to the centre " + At(e.Position()) + blocked);
            return;
        }
        if (w.Seen < GlideLimit) return;
        w.Glided = true;
        w.Gliding = false;
        Fail(where, w.Kind + " never glided to the centre " + At(Room::Center) + " in " + std::to_string(GlideLimit / Second) +
                        " s on its second weapon; it stands at " + At(e.Position()));
    }

    // A fighter whose designed entries all came into play before: only to be killed.
    bool SeenBefore(const IEnemy& e) const {
        const std::vector<EntryRef> refs = EntriesOf(e);
        return !refs.empty() && std::all_of(refs.begin(), refs.end(), [&](const EntryRef& r) {
            return r.Index < _entries[size_t(r.List)].size() && _entries[size_t(r.List)][r.Index];
        });
    }

    // The spawn lines of the designed entries a fighter stands for, by the places they give: a fighter may be
    // elsewhere by the time it is first seen (a corner-and-centre kind is put at its spot at once). One that
    // stands for none is looked up by its group and id where it appeared.
    std::string SpawnLine(const WatchedFighter& w, const IEnemy& e) const {
        const std::vector<SpawnSequence>* lists[] = {&_room->BaseWaveSpawnSequences(), &_room->TimedSpawnSequences(),
                                                      &_room->ReinforcementSequences()};
        std::vector<std::string> placements;
        for (const EntryRef& ref : w.Entries)
            if (const auto& list = *lists[size_t(ref.List)]; ref.Index < list.size())
                placements.push_back(PlacementText(list[ref.Index].Size, list[ref.Index].Id, list[ref.Index].Position));
        if (placements.empty()) placements.push_back(PlacementText(e.Size(), e.CatalogID(), w.Start));
        return Source().Where(placements);
    }

    // A fighter comes into play: its body against the cells that stop it, as the game's own placing asks.
    void Appeared(IEnemy& e) {
        if (SeenBefore(e)) {
            WatchedFighter w;  // only to be killed
            w.Enemy = &e;
            w.Start = w.Last = e.Position();
            w.Seen = StillWatch;
            if (const auto* enemy = dynamic_cast<const Enemy*>(&e)) w.Large = enemy->Size() == EnemySize::Large;
            _fighters.push_back(w);
            return;
        }
        auto describe = [](const IEnemy& any) {
            const auto* enemy = dynamic_cast<const Enemy*>(&any);
            return enemy ? Describe(*enemy) : std::string("the boss");
        };
        ++_tally.Fighters;
        WatchedFighter w;
        w.Enemy = &e;
        w.Start = w.Last = e.Position();
        w.Entries = EntriesOf(e);
        for (const EntryRef& ref : w.Entries)
            if (ref.Index < _entries[size_t(ref.List)].size()) _entries[size_t(ref.List)][ref.Index] = 1;
        w.Boss = dynamic_cast<const Boss*>(&e) != nullptr;
        const auto* enemy = dynamic_cast<const Enemy*>(&e);
        if (enemy) {
            const EnemyRecord& r = enemy->Record();
            w.Large = enemy->Size() == EnemySize::Large;
            w.Caller = (r.AlertDamageThreshold > 0 || r.MaxReinforcementsTime > 0) && !_room->ReinforcementSequences().empty();
            w.Glider = r.DualWeaponBehavior == MiniBossBehavior::FreeMovingAndCenter;
            if (r.DualWeaponBehavior == MiniBossBehavior::CornerAndCenter ||
                r.DualWeaponBehavior == MiniBossBehavior::CornerAndCenterBis)
                CornerSpots(w, *enemy);
            // A bouncing kind keeps moving whatever the player does. A wall crawler moves along the wall, floor or
            // ceiling it finds within reach of its body, as it looks for one when it comes into play (it may wait
            // between its moves, so it is watched longer); one that finds none hangs where it is. A crawler that
            // follows the player along its wall, and the other kinds, wait, idle or follow a player they may not
            // see yet.
            const bool crawler = (r.MoveType == AIMoveType::StayingOnWall || r.MoveType == AIMoveType::FollowingAllWalls) &&
                                 r.MoveSpeed > 0;
            w.Mover = (r.MoveType == AIMoveType::Bouncing && r.FloattingSpeed > 0) || (crawler && !r.FollowsPlayer);
            if (crawler && ColliderHelper::GetFollowedWall(e.Position(), r.MoveCollider, _room->Collisions(),
                                                           r.FramesOf(EnemyAnimationState::WallIdle).empty()) ==
                               FollowedWall::None)
                w.Wallless = true;
            w.Kind = Describe(*enemy);
            // A kind that wakes a while after it appears starts moving only then.
            w.Watch = std::max(MoverWatch, int((r.MaxTimeBeforeActivation + 2) * Second));
            // A crawler on its wall may wait a while between its moves.
            if (crawler) w.Watch = std::max(w.Watch, CrawlWatch);
            if (const std::string blocked = Blocked(e.Position(), r.MoveCollider); !blocked.empty())
                Fail(SpawnLine(w, e), describe(e) + " appears at " + At(e.Position()) + blocked);
        }
        _fighters.push_back(w);
    }

    // How a body at `p` covers the cells that stop it, as the game's own placing tests it; empty when clear.
    std::string Blocked(Vector2 p, RectangleCollider body) const {
        const ColliderGrid& cells = _room->Collisions();
        if (!ColliderHelper::CollideRectangle(p, body, cells, false)) return {};
        int walls = 0, floors = 0, covered = 0;
        const float left = p.X + body.X, top = p.Y + body.Y;
        for (int row = int(std::floor(top / 8)); row < int(std::ceil((top + body.Height) / 8)); ++row)
            for (int col = int(std::floor(left / 8)); col < int(std::ceil((left + body.Width) / 8)); ++col) {
                ++covered;
                const ColliderType c = grid::OrWall(cells, col, row);
                walls += grid::IsWall(c);
                floors += grid::IsFloor(c);
            }
        return " with its body in " + std::to_string(walls) + " wall and " + std::to_string(floors) +
               " platform cells of " + std::to_string(covered);
    }

    // The fixed spots a corner-and-centre kind is put at without the wall test, each against its body.
    void CornerSpots(const WatchedFighter& w, const Enemy& e) {
        const EnemyRecord& r = e.Record();
        const RectangleCollider& c = r.MoveCollider;
        // The centre for its first weapon; the corners for its second, where it starts on it or teleports.
        const bool corners = r.MoveType == AIMoveType::Teleporting || r.DualWeaponDefault == MiniBossWeapon::Alt;
        std::vector<Vector2> spots;
        if (r.DualWeaponBehavior == MiniBossBehavior::CornerAndCenter) {
            spots = {{168, 120}};
            if (corners)
                spots.insert(spots.end(), {{24 - c.X, 24 - c.Y}, {312 - c.Width - c.X, 24 - c.Y}});
            if (r.MoveType == AIMoveType::Teleporting)
                spots.insert(spots.end(), {{24 - c.X, 216 - c.Height - c.Y}, {312 - c.Width - c.X, 216 - c.Height - c.Y}});
        } else {
            spots = {{168, 136}};
            if (corners) spots.insert(spots.end(), {{48, 44}, {288, 192}});
        }
        for (Vector2 spot : spots)
            if (const std::string blocked = Blocked(spot, c); !blocked.empty())
                Fail(SpawnLine(w, e), Describe(e) + " is put at its fixed spot " + At(spot) + blocked);
        Judged("corner-and-centre fighters", std::max<int>(1, int(w.Entries.size())));
    }

    // Through the game's own damage path: a blow that takes all its life. A fighter that outlives it for two
    // seconds (a boss's phases) is destroyed outright.
    void Kill(WatchedFighter& w) {
        if (auto* enemy = dynamic_cast<Enemy*>(w.Enemy)) {
            if (w.KillFrames == 0 || w.KillFrames % 30 == 0)
                enemy->TakeDamage(std::max(enemy->HP(), 1.0f) + 1, Vector2(1, 0), PlayerAttackType::Slash);
        }
        if (++w.KillFrames > 2 * Second && w.Enemy->IsAlive()) w.Enemy->ForceDestroy();
    }

    // A fixed prop's picture stands on its floor: no stopping cell inside it, and one under it.
    std::string Stands(RectangleCollider box) const {
        const ColliderGrid& cells = _room->Collisions();
        int inside = 0, under = 0;
        const int left = int(box.X) / 8, right = int(std::ceil((box.X + box.Width) / 8)), bottom = int(std::ceil((box.Y + box.Height) / 8));
        for (int col = left; col < right; ++col) {
            for (int row = int(box.Y) / 8; row < bottom; ++row) inside += grid::OrWall(cells, col, row) != ColliderType::Empty;
            under += grid::OrWall(cells, col, bottom) != ColliderType::Empty;
        }
        if (inside > 0) return " is drawn over " + std::to_string(inside) + " wall or floor cells: it stands in its floor";
        if (under == 0) return " stands on nothing";
        return {};
    }

    // A place for the player's body with its centre (the position the game tests tiles at) in the tile's cells,
    // one in the air first: standing still on a tile does not touch it.
    std::optional<Vector2> CentreFits(const PlacedTile& t) {
        std::optional<Vector2> standing;
        for (float y = float(t.Box.Y) + 1; y < float(t.Box.Bottom()); y += 2)
            for (float x = float(t.Box.X) + 1; x < float(t.Box.Right()); x += 2)
                if (Fits({x, y})) {
                    if (!ColliderHelper::CollideRectangle({x, y + 1}, Body()->Model().Collider(), _room->Collisions(), false))
                        return Vector2(x, y);
                    if (!standing) standing = Vector2(x, y);
                }
        return standing;
    }

    // The stretch of a beam, in pixels, over which the player's body fits somewhere across its line.
    float BeamStretch(const PlacedTile& t) {
        if (t.Aim == Vector2::Zero()) return 0;
        const RectangleCollider c = Body()->Model().Collider();
        float stretch = 0;
        for (float d = 0; d <= t.Farthest; d += 2) {
            const Vector2 q = t.Centre + t.Aim * d;
            bool fits = false;
            for (float dy = 1; dy < c.Height && !fits; dy += 3)
                for (float dx = 1; dx < c.Width && !fits; dx += 3) fits = Fits({q.X - c.X - dx, q.Y - c.Y - dy});
            if (fits) stretch += 2;
        }
        return stretch;
    }

    void FightOver() {
        for (const PlacedTile& t : _tiles) {
            if (t.Kind != "laser") continue;
            Judged("lasers' reach");
            if (const float stretch = BeamStretch(t); t.Farthest >= TileReach && stretch < BeamReach)
                Fail(Source().WhereCell(t.Column, t.Row),
                     "the laser at [" + std::to_string(t.Column) + "," + std::to_string(t.Row) + "] reaches " +
                         std::to_string(int(t.Farthest)) + " px from " + At(t.Centre) + ", over " +
                         std::to_string(int(stretch)) + " px of them where the player's body can be");
        }
        Judged("firing tiles' shots", int(_tiles.size()));
        for (const PlacedTile& t : _tiles)
            if (t.Farthest < TileReach)
                Fail(Source().WhereCell(t.Column, t.Row),
                     "the firing tile at [" + std::to_string(t.Column) + "," + std::to_string(t.Row) + "] fired " +
                         std::to_string(t.Shots) + " shots in the fight, the farthest " +
                         std::to_string(int(t.Farthest)) + " px from its centre " + At(t.Centre) + (t.Armed ? "" : " (never armed)"));
        for (const PlacedTile& t : _traps)
            if (!t.Armed)
                Fail(Source().WhereCell(t.Column, t.Row),
                     "the trap at [" + std::to_string(t.Column) + "," + std::to_string(t.Row) + "] never armed in the fight");
    }

    // ---- The doors -------------------------------------------------------------------------------------------

    // Every door unlocks (its opening may still be drawn) once the fight is over. Checked on the room's first
    // entry; a later entry only plays more of its waves.
    void Open() {
        WatchShots();  // a beam the tiles start while the doors open is one after the clear too
        if (_pass > 0) {
            PassOver();
            return;
        }
        std::string locked;
        for (const Door* d : {&_room->WestDoor(), &_room->EastDoor(), &_room->NorthDoor(), &_room->SouthDoor()})
            if (d->State != DoorState::None && d->Position != Point::Zero() && d->IsLocked())
                locked += " " + std::to_string(int(d->Type));
        const bool boss = _room->Type() == RoomType::Boss;
        // The tutorial's doors open when its script has taught the room's lesson, which this run does not play.
        if (_tileset == WorldManager::TutorialTileset) locked.clear();
        // A boss room opens its portal instead, or in the last world asks whether to end the run.
        const bool bossWayOn = boss && (_room->PortalState() != BossPortalState::Hidden || _room->HasAskedEnding());
        if (!locked.empty() && !bossWayOn) {
            // The drone may have a word once the fight is over: the action button reads on.
            if (PhaseFrames % 20 == 10) Devices().Mouse.LeftButton = ButtonState::Pressed;
            if (PhaseFrames < DoorWait) return;
            Fail(Here(), "the fight ended and the doors of sides" + locked + " stayed shut for " +
                             std::to_string(DoorWait / Second) + " s");
        }
        if (_pass > 0) PassOver();
        else Next(Phase::AfterClear);
    }

    // ---- After the clear -------------------------------------------------------------------------------------
    // A cleared room's lasers and turrets are watched for a while: a beam already out may fade, but none starts
    // again or stands on, and a turret winds down.
    void AfterClear() {
        if (_tiles.empty()) {
            Next(Phase::Blocks);
            return;
        }
        WatchShots();
        // The fighters are gone: a beam in the enemies' pool, any segment of it, is one of the room's lasers'.
        bool on = false;
        const BulletPool& pool = BulletManager::Instance().EnemiesPool();
        for (int32_t k = 0; k < pool.Count(); ++k)
            if (pool.At(k).Properties.LaserType != LaserType::None) on = true;
        for (PlacedTile& tile : _tiles) {
            if (tile.Kind != "laser") continue;
            tile.BeamRun = on ? tile.BeamRun + 1 : 0;
            tile.LongestBeam = std::max(tile.LongestBeam, tile.BeamRun);
        }
        const int watch = AfterWatchSteps();
        if (PhaseFrames < watch) return;
        for (const PlacedTile& t : _tiles) {
            const std::string name = "[" + std::to_string(t.Column) + "," + std::to_string(t.Row) + "]";
            if (t.Kind == "laser") {
                Judged("lasers after the clear");
                if (t.BeamsAfter > 0)
                    Fail(Source().WhereCell(t.Column, t.Row),
                         "the laser at " + name + " started " + std::to_string(t.BeamsAfter) +
                             (t.BeamsAfter == 1 ? " beam" : " beams") + " after the room was cleared, the first " +
                             Seconds(t.FirstBeamAfter) + " s after the clear");
                else if (t.LongestBeam >= StayingBeam)
                    Fail(Source().WhereCell(t.Column, t.Row),
                         "the laser at " + name + " shone on after the room was cleared: its beam stood " +
                             Seconds(t.LongestBeam) + " s unbroken in the " + Seconds(watch) + " s watched");
            } else if (t.Kind == "turret") {
                Judged("turrets after the clear");
                if (t.ShotsAfter > 0)
                    Fail(Source().WhereCell(t.Column, t.Row),
                         "the turret at " + name + " fired " + std::to_string(t.ShotsAfter) + " shots from " +
                             std::to_string(LateShot / Second) + " s to " + Seconds(watch) +
                             " s after the room was cleared");
            }
        }
        Next(Phase::Blocks);
    }

    // Long enough for a tile left armed to start firing again: it waits out its attack time after each firing.
    int AfterWatchSteps() const {
        float cycle = 0;
        for (const PlacedTile& t : _tiles)
            cycle = std::max(cycle, t.Properties->Record().WeaponAttackTime + t.Properties->Record().WeaponMaintainTime);
        return std::max(AfterWatch, int(std::ceil(cycle * float(Second))) + Second);
    }

    // ---- Blocks ----------------------------------------------------------------------------------------------

    bool Fits(Vector2 p) {
        const RectangleCollider c = Body()->Model().Collider();
        return !ColliderHelper::CollideRectangle(p, c, _room->Collisions(), false) && p.X > 8 && p.X < 328 &&
               p.Y > 8 && p.Y < 232;
    }

    // The places beside the block (left, right, above, below; close, a step off, a jump off) where the
    // player's body fits: a block the player can only reach from above is swung at from the air over it.
    std::vector<Vector2> Beside(const PlacedTile& block) {
        const RectangleCollider c = Body()->Model().Collider();
        const float cx = float(block.Box.X) + float(block.Box.Width) / 2, cy = float(block.Box.Y) + float(block.Box.Height) / 2;
        std::vector<Vector2> places;
        for (float gap : {2.0f, 10.0f, 20.0f}) {
            const Vector2 candidates[] = {
                {float(block.Box.X) - c.X - c.Width - gap, cy - c.Y - c.Height / 2},
                {float(block.Box.Right()) - c.X + gap, cy - c.Y - c.Height / 2},
                {cx - c.X - c.Width / 2, float(block.Box.Y) - c.Y - c.Height - gap},
                {cx - c.X - c.Width / 2, float(block.Box.Bottom()) - c.Y + gap},
            };
            for (Vector2 p : candidates)
                if (Fits(p)) places.push_back(p);
        }
        return places;
    }

    // A place where the player's body overlaps the block's picture and fits, as the game tests a body against the
    // cells: none where every cell of the block is solid.
    bool Inside(const PlacedTile& block, Vector2& at) {
        const RectangleCollider c = Body()->Model().Collider();
        for (float y = float(block.Box.Y) - c.Y - c.Height + 4; y <= float(block.Box.Bottom()) - c.Y - 4; y += 2)
            for (float x = float(block.Box.X) - c.X - c.Width + 4; x <= float(block.Box.Right()) - c.X - 4; x += 2)
                if (Fits({x, y})) {
                    at = {x, y};
                    return true;
                }
        return false;
    }

    void Aim(Vector2 target) {
        const Rectangle& v = QuillvaneGame::Viewport;
        if (v.Width <= 0 || v.Height <= 0) return;
        Devices().Mouse.X = v.X + int((float(QuillvaneGame::SceneX) + target.X) * float(v.Width) /
                                      float(QuillvaneGame::VirtualResolutionWidth));
        Devices().Mouse.Y = v.Y + int((float(QuillvaneGame::SceneY) + target.Y) * float(v.Height) /
                                      float(QuillvaneGame::VirtualResolutionHeight));
    }

    void Break() {
        if (_block >= int(_blocks.size())) {
            _block = 0;
            _bell = 0;
            Next(Phase::Bells);
            return;
        }
        const PlacedTile& block = _blocks[size_t(_block)];
        const std::string where = Source().WhereCell(block.Column, block.Row);
        const std::string name = "the block at [" + std::to_string(block.Column) + "," + std::to_string(block.Row) + "]";
        if (PhaseFrames == 1 && _place == 0) {
            ++_tally.Blocks;
            Judged("breakable blocks");
            // Its cells go with it, so a broken block would read as a picture the player walks through.
            if (block.Properties->IsDestroyed()) {
                Fail(where, name + " was broken in the fight before the player could strike it: shots fired in the "
                                   "room wore it down");
                NextBlock();
                return;
            }
            if (Vector2 inside; Inside(block, inside))
                Fail(where, name + " has room for the player's body in its picture, at " + At(inside) +
                                ": the player walks through it");
            _places = Beside(block);
            if (_places.empty()) {
                Fail(where, name + " has no open place beside it for the player to slash from");
                NextBlock();
                return;
            }
        }
        if (block.Properties->IsDestroyed()) {
            NextBlock();
            return;
        }
        // Twice the blows its hit points take from each place, for the swings that land while the sword is busy.
        const int slashes = 2 * int(std::ceil(float(block.Properties->Record().BaseHP) / 3)) + 4;
        if (PhaseFrames > slashes * SlashGap) {
            if (++_place < int(_places.size())) {
                PhaseFrames = 0;
                return;
            }
            std::string from;
            for (Vector2 p : _places) from += " " + At(p);
            Fail(where, name + " holds " + std::to_string(int(block.Properties->HP())) + " of " +
                            std::to_string(int(block.Properties->Record().BaseHP)) + " HP after " +
                            std::to_string(slashes) + " slashes from each of" + from);
            NextBlock();
            return;
        }
        // Set down at the place again before each swing (it falls between them), the pointer on the block's centre.
        const Vector2 at = _places[size_t(_place)];
        if (PhaseFrames % SlashGap == 1) Body()->InitRoom(at, *_room, DoorType::None);
        Aim(block.Centre);
        if (PhaseFrames % SlashGap == 2) Devices().Mouse.LeftButton = ButtonState::Pressed;
    }

    void NextBlock() {
        ++_block;
        _place = 0;
        PhaseFrames = 0;
    }

    // ---- Bells -----------------------------------------------------------------------------------------------
    // Each bell rings under the player's body passing over it: set in the air with its centre in the bell's
    // cells, the player touches it. A bell of the hub answers to the skill whose place in the skill order it
    // stands at: it is rung with that skill owned, given for it and taken back after.

    // The hub's bells are counted on their own line, for what ringing them takes.
    const char* BellKind() const {
        return _tileset == WorldManager::HubTileset ? "the hub's bells, each rung with its skill owned" : "bells";
    }

    // The place in the skill order of the skill a hub's bell answers to, -1 when it answers to none.
    int BellSkill(const PlacedTile& bell) const {
        if (_room->Type() != RoomType::Hub) return -1;
        const auto& places = GameSettings::Instance().SkillBellPositions();
        const auto& order = GameSettings::Instance().SkillOrder();
        for (size_t i = 0; i < places.size() && i < order.size(); ++i)
            if (places[i].X * Room::TileSize >= bell.Box.X && places[i].X * Room::TileSize < bell.Box.Right() &&
                places[i].Y * Room::TileSize >= bell.Box.Y && places[i].Y * Room::TileSize < bell.Box.Bottom())
                return int(i);
        return -1;
    }

    void Ring() {
        if (_bell >= int(_bells.size())) {
            StartCharacters();
            return;
        }
        const PlacedTile& bell = _bells[size_t(_bell)];
        const std::string where = Source().WhereCell(bell.Column, bell.Row);
        const int skill = BellSkill(bell);
        const std::string name = "the bell at [" + std::to_string(bell.Column) + "," + std::to_string(bell.Row) + "]" +
                                 (skill >= 0 ? " (its skill, number " + std::to_string(skill) + " of the skill order, owned)" : "");
        if (PhaseFrames == 1) {
            const std::optional<Vector2> at = CentreFits(bell);
            if (!at) {
                Fail(where, name + " is never touched: no place with the player's body centre in its cells holds the body");
                NextBell();
                return;
            }
            Judged(BellKind());
            const bool standing =
                ColliderHelper::CollideRectangle({at->X, at->Y + 1}, Body()->Model().Collider(), _room->Collisions(), false);
            if (standing) {
                if (_trace) std::fprintf(stderr, "%s: %s holds the body only standing: not rung\n", where.c_str(), name.c_str());
                NextBell();
                return;
            }
            if (skill >= 0) Own(GameSettings::Instance().SkillOrder()[size_t(skill)]);
            Body()->InitRoom(*at, *_room, DoorType::None);
            return;
        }
        if (bell.Properties->CurrentFrame() != 0) {
            if (_trace) std::fprintf(stderr, "%s: %s rang\n", where.c_str(), name.c_str());
            NextBell();
            return;
        }
        if (PhaseFrames < Second / 4) return;
        Fail(where, name + " never rang under the player's body set at " + At(Body()->Position()));
        NextBell();
    }

    // The player owns `skill` for one bell, as the skill tree gives it: the hub's bells follow at once.
    void Own(SkillType skill) {
        GameStates& states = GameStates::Instance();
        if (Any(states.Skills() & skill)) return;
        states.GiveSkill(skill);
        _lentSkill = skill;
        _room->InitHubBells();
    }

    void NextBell() {
        if (_lentSkill != SkillType::None) {
            GameStates::Instance().RemoveSkill(_lentSkill);
            _lentSkill = SkillType::None;
            _room->InitHubBells();
        }
        ++_bell;
        PhaseFrames = 0;
    }

    // ---- Characters ------------------------------------------------------------------------------------------

    void StartCharacters() {
        _characters.clear();
        _character = 0;
        const Room& room = *_room;
        const ScenePlayerSeam* scene = World().Player()->OnScene();
        auto add = [&](const std::string& name, RectangleCollider box, std::function<bool()> touched) {
            _characters.push_back({name, box, std::move(touched)});
        };
        const RoomType type = room.Type();
        if (type == RoomType::Shop)
            add("the merchant", {float(Room::ShopNPCX), float(room.ShopNPCY()), 32, 32},
                [scene] { return scene->IsTouchingShopNPC(); });
        // The run's player is one the game helps: a spawn room without its help character means the run set it up
        // wrong, and would otherwise check nothing there.
        if (type == RoomType::Spawn && !room.HasHelpNPC())
            Fail(Here(), "the help character never appeared: the game did not decide to help the run's player");
        if (type == RoomType::Spawn && room.HasHelpNPC())
            add("the help character", {float(room.SpawnHelpNPCX()), float(room.SpawnHelpNPCY()), 32, 32},
                [scene] { return scene->IsTouchingHelpNPC(); });
        if (type == RoomType::Boss && World().IsGreedBlocking())
            add("the boss room's character", {float(Room::BossNPCX), float(Room::BossNPCY()), 32, 32},
                [scene] { return scene->IsTouchingBossNPC(); });
        if (type == RoomType::Hub && room.Id() == 0) {
            add("the hub's keeper", {float(Room::HubNPCX), float(Room::HubNPCY), 32, 32},
                [scene] { return scene->IsTouchingHubNPC(); });
            add("the skill stone", {float(Room::HubSkillStoneX), float(Room::HubSkillStoneY), 32, 32},
                [scene] { return scene->IsTouchingSkillStone(); });
        }
        if (room.HasActivableChest())
            add("the chest", {float(room.ChestX() * 16), float(room.ChestY() * 16), 48, 32},
                [scene] { return scene->IsTouchingChest(); });
        if (room.HasComputer())
            add("the terminal", {float(room.ComputerX() * 8), float(room.ComputerY() * 8), 48, 32},
                [scene] { return scene->IsTouchingLogComputer(); });
        if (room.HasStela())
            add("the stela", {float(room.StelaX() * 8), float(room.StelaY() * 8), 48, 48},
                [scene] { return scene->IsTouchingStela(); });
        if (room.UpgradeState() == UpgradeTowerState::Idle) {
            const bool upgradeRoom = type == RoomType::Upgrade;
            add("the altar", upgradeRoom ? RectangleCollider{166, 112, 12, 16} : RectangleCollider{86, 184, 12, 16},
                [this] { return Body()->Model().IsUpgrading() || _room->UpgradeState() != UpgradeTowerState::Idle; });
        }
        // The sink's two standing places, its rim and its floor, span the middle of the room.
        if (type == RoomType::Sink)
            add("the sink", {112, 148, 112, 72}, [scene] { return scene->IsTouchingSink(); });
        // The portals last: the hub's leads out of the level (the roots' one opens the roots panel), as does a
        // beaten boss's, which rises once the boss is down. Touched, they need not be stood on.
        if (type == RoomType::Hub) {
            const bool roots = room.Id() != 0;
            add(roots ? "the roots' portal" : "the hub's portal", {160, float(room.HubPortalY()) - 7, 14, 14},
                [roots] { return roots ? World().IsShowingUI() : World().ShouldGoToNextLevel(); });
        }
        if (type == RoomType::Boss && room.PortalState() != BossPortalState::Hidden)
            add("the boss's portal", {161, float(room.BossPortalY()) + 64 - 7, 14, 14},
                [] { return World().ShouldGoToNextLevel(); });
        if (TutorialPortalRoom()) {
            // The tutorial's script raises its portal at the end of this room's fight once it has taught the rest
            // (its own run plays that); here it is raised as the script raises it, and the player leaves by it.
            _room->OpenPortal();
            add("the tutorial's portal", {161, float(room.BossPortalY()) + 64 - 7, 14, 14}, [this] {
                const bool left = World().ShouldGoToNextLevel();
                if (left) Judged("the tutorial's exit portal");
                return left;
            });
        }
        _tally.Characters += int(_characters.size());
        _drop = 0;
        Next(Phase::Characters);
    }

    // The player let fall from over the character's box, at its middle and a step to either side: it must come
    // to stand touching the box.
    void Touch() {
        if (_character >= int(_characters.size())) {
            PassOver();
            return;
        }
        const Character& c = _characters[size_t(_character)];
        if ((c.Name == "the boss's portal" || c.Name == "the tutorial's portal") &&
            _room->PortalState() != BossPortalState::Idle && _portalFrames++ < PortalLimit) {
            PhaseFrames = 0;
            return;
        }
        const float middle = c.Box.X + c.Box.Width / 2;
        const float xs[] = {middle, middle - 8, middle + 8};
        if (PhaseFrames == 1) DropOver(c.Box, xs[_drop]);
        if (_dropFrom.X >= 0 && PhaseFrames > 1 && c.Touched()) {
            if (_trace) std::fprintf(stderr, "%s: %s touched at %s\n", Here().c_str(), c.Name.c_str(), At(Body()->Position()).c_str());
            // Through a portal the level ends: nothing more of it can be played.
            if (World().ShouldGoToNextLevel()) {
                JudgeEntries();
                Next(Phase::Done);
                Exit();
                return;
            }
            ++_character;
            _drop = 0;
            PhaseFrames = 0;
            return;
        }
        if (_dropFrom.X >= 0 && PhaseFrames < FallLimit) return;
        if (++_drop < 3) {
            PhaseFrames = 0;
            return;
        }
        const Vector2 landed = Body()->Position();
        Fail(Here(), c.Name + " (box " + At({c.Box.X, c.Box.Y}) + " " + std::to_string(int(c.Box.Width)) + "x" +
                         std::to_string(int(c.Box.Height)) + ") is never touched: a player let fall over it from " +
                         (_dropFrom.X >= 0 ? At(_dropFrom) : std::string("nowhere it fits")) + " comes to " +
                         At(landed) + (Body()->IsOnGround() ? " on the ground" : " in the air"));
        ++_character;
        _drop = 0;
        PhaseFrames = 0;
    }

    const bool _trace = std::getenv("QV_TRAIL") != nullptr;
    const int _tileset;
    const std::vector<RoomSource> _sources;
    Tally& _tally;
    Phase _phase = Phase::Arriving;
    std::vector<int> _order;  // the catalog's ids in the order they are played
    int _next = 0;            // the room being played, in that order
    Room* _room = nullptr;
    std::vector<PlacedTile> _tiles, _traps, _blocks, _bells;
    std::vector<WatchedFighter> _fighters;
    std::map<const Bullet*, TrackedShot> _shots;
    std::vector<Character> _characters;
    int _block = 0, _place = 0, _character = 0, _drop = 0, _bell = 0;
    int _greedFrames = 0, _portalFrames = 0;
    bool _greedTouched = false;
    int _pass = 0;              // entries of the room so far, the first with the level's own waves
    std::array<std::vector<char>, 3> _entries;
    bool _bossJudged = false, _bossFailed = false;
    int64_t _clearedAt = -1;  // the step the room's fight was seen over, -1 before
    SkillType _lentSkill = SkillType::None;  // given for the hub's bell being rung
    ContentManager _bossArt;  // the bosses' pictures, read again with their ink on the CPU
    std::map<int, std::pair<int, std::vector<uint32_t>>> _bossPictures;  // width and pixels
    std::map<std::tuple<int, int, int, int, int>, std::vector<Vector2>> _inks;  // the room's designed spawn entries whose fighter came clear into play
    std::vector<Vector2> _places;  // beside the block being broken
    Vector2 _dropFrom;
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
