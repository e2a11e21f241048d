// The cross-reference check of the content sources (what it follows is listed in ReferenceStep.h).
#include "qvcontent/ReferenceStep.h"

#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "audio/SoundEvent.h"
#include "bosses/Boss.h"
#include "enemies/EnemyTypes.h"
#include "platform/FileSystem.h"
#include "projectiles/ParticleType.h"
#include "qvcontent/AtlasSheets.h"
#include "qvcontent/ContentStep.h"
#include "qvcontent/SourceLines.h"
#include "rooms/ColliderGridMath.h"
#include "rooms/ColliderHelper.h"
#include "rooms/Room.h"
#include "tuning/GameSettings.h"

namespace qv::tools {

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Room folders in tileset order, and the boss each world's Boss rooms hold (-1: no world of its own).
constexpr std::array<const char*, 8> TilesetFolders{"world1", "hub",      "world2", "world3",
                                                    "tutorial", "world4", "world5", "world6"};
constexpr std::array<int, 8> WorldBoss{0, -1, 1, 2, -1, 3, 4, 5};
constexpr int LastTileset = GameSettings::WarpTilesetBis, FirstTileset = 0;

constexpr std::array<const char*, 3> EnemyGroups{"Small", "Medium", "Large"};
constexpr std::array<const char*, EnemyAnimationCount> AnimationNames{
    "Idle", "WallIdle", "Walking", "WallWalking", "Turning", "WallTurning", "IdleAlt", "Appearing", "Disappearing",
    "LockedAnimation", "Charging", "AltCharging", "WallCharging", "AltWallCharging", "ChargeBlinking",
    "AltChargeBlinking", "WallChargeBlinking", "AltWallChargeBlinking", "Firing", "AltFiring", "WallFiring",
    "AltWallFiring", "StoppingFire", "AltStoppingFire", "WallStoppingFire", "AltWallStoppingFire", "Smashed",
    "WallSmashed"};

// One parsed source and where its values stand.
struct Source {
    std::string File;  // "content/rooms/world1/03-hall.room"
    json Value;
    SourceLines Lines;
};

class Report {
public:
    void At(const Source& s, const std::string& pointer, const std::string& what) {
        _errors.push_back(s.File + ":" + std::to_string(s.Lines.LineOf(pointer)) + ": " + what);
    }
    void Folder(const std::string& folder, const std::string& what) { _errors.push_back(folder + ": " + what); }
    std::vector<std::string> Take() { return std::move(_errors); }

private:
    std::vector<std::string> _errors;
};

std::string Relative(const fs::path& root, const fs::path& path) {
    return "content/" + path.lexically_relative(root).generic_string();
}

// The JSON of `text` with its lines from `firstLine`, or nothing when it is not JSON (its own step says so).
std::optional<Source> Parse(const std::string& file, const std::string& text, int firstLine = 1) {
    json value = json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (value.is_discarded()) return std::nullopt;
    return Source{file, std::move(value), SourceLines(text, firstLine)};
}

std::vector<Source> LoadFamily(const fs::path& root, const char* family) {
    std::vector<Source> sources;
    for (const fs::path& path : ListSourceFiles(root / family, ".json")) {
        const std::vector<uint8_t> bytes = ReadAllBytes(path);
        if (auto s = Parse(Relative(root, path), std::string(bytes.begin(), bytes.end()))) sources.push_back(std::move(*s));
    }
    return sources;
}

std::string Key(const std::string& pointer, const std::string& key) { return pointer + "/" + key; }
std::string Index(const std::string& pointer, size_t i) { return pointer + "/" + std::to_string(i); }

// Whole numbers given as such; anything else is its family's own step's business.
std::optional<int64_t> WholeAt(const json& object, const char* key) {
    if (!object.is_object() || !object.contains(key) || !object[key].is_number_integer()) return std::nullopt;
    return object[key].get<int64_t>();
}
std::optional<std::string> TextAt(const json& object, const char* key) {
    if (!object.is_object() || !object.contains(key) || !object[key].is_string()) return std::nullopt;
    return object[key].get<std::string>();
}
std::optional<double> NumberAt(const json& object, const char* key) {
    if (!object.is_object() || !object.contains(key) || !object[key].is_number()) return std::nullopt;
    return object[key].get<double>();
}
const json& ListAt(const json& object, const char* key) {
    static const json none = json::array();
    if (!object.is_object() || !object.contains(key) || !object[key].is_array()) return none;
    return object[key];
}

// --- What the sources define ------------------------------------------------------------------------------

// A two-weapon fighter that the game itself puts down at fixed spots of the room, whatever the room holds there.
struct FixedSpots {
    MiniBossBehavior Behavior = MiniBossBehavior::None;
    MiniBossWeapon Default = MiniBossWeapon::Random;
    bool HasAlt = false;     // an alternative weapon to swap to
    bool Teleports = false;  // its appearances go through the corner-and-centre landing too
    RectangleCollider Body;  // its move collider
};

// How a fighter stands in a room at its spawn: its move collider and how it moves from there.
struct Fighter {
    RectangleCollider Body;
    AIMoveType Move = AIMoveType::FollowingPlayer;
    bool WallPose = false;  // it has frames for clinging to a side wall, so side walls are among those it finds

    // It moves only along the wall, floor or ceiling it finds at its spawn.
    bool Crawls() const { return Move == AIMoveType::StayingOnWall || Move == AIMoveType::FollowingAllWalls; }
};

struct Catalogs {
    std::set<std::pair<int, int64_t>> Enemies;  // (group, id)
    std::map<std::pair<int, int64_t>, Fighter> Fighters;  // those whose body is known
    std::map<std::pair<int, int64_t>, FixedSpots> Placed;  // the enemies among them set down at fixed spots
    std::map<std::pair<int, int64_t>, RectangleCollider> Gliders;  // and those that glide to the centre: their bodies
    std::map<std::pair<int, int64_t>, std::vector<std::pair<int64_t, int64_t>>> Callers;  // the reinforcement
                                                                                          // groups each calls in
    std::set<std::pair<int, int64_t>> HiddenEnemies;
    std::map<int64_t, bool> Emitters;  // id -> fires something (a pattern with an origin and a fire)
    std::set<int64_t> Bosses;
    std::set<std::string> Bullets;
    std::set<std::string> SpecialTileKinds;
    std::set<std::string> TrapKinds;  // those that hurt on their frames or fire: armed only while a fight runs

    bool HasEnemy(int group, int64_t id) const { return Enemies.contains({group, id}); }
};

int GroupOf(const json& v) {
    if (v.is_string())
        for (size_t g = 0; g < EnemyGroups.size(); ++g)
            if (v.get<std::string>() == EnemyGroups[g]) return int(g);
    if (v.is_number_integer() && v.get<int>() >= 0 && v.get<int>() < int(EnemyGroups.size())) return v.get<int>();
    return -1;
}

// An enumeration value given by member name or number, as the enemy step reads it; nothing when neither.
std::optional<int> MemberAt(const json& object, const char* key, std::initializer_list<const char*> names) {
    if (!object.is_object() || !object.contains(key)) return std::nullopt;
    const json& v = object[key];
    if (v.is_number_integer()) return v.get<int>();
    int i = 0;
    for (const char* name : names) {
        if (v.is_string() && v.get<std::string>() == name) return i;
        ++i;
    }
    return std::nullopt;
}

// The move collider, which follows from the sprite's side unless given; nothing when neither is known.
std::optional<RectangleCollider> BodyOf(const json& enemy) {
    const json values = enemy.value("Values", json::object());
    const json& given = values.is_object() && values.contains("MoveCollider") ? values["MoveCollider"] : json();
    if (given.is_array() && given.size() == 4 && std::all_of(given.begin(), given.end(), [](const json& v) { return v.is_number(); }))
        return RectangleCollider(given[0].get<float>(), given[1].get<float>(), given[2].get<float>(), given[3].get<float>());
    if (const auto size = WholeAt(enemy, "Size"))
        return RectangleCollider(-float(*size) / 4, -float(*size) / 4, float(*size) / 2, float(*size) / 2);
    return std::nullopt;
}

// What an enemy's values say of its fixed spots; nothing for a fighter that keeps where it spawns, or whose values
// are the enemy step's to refuse.
std::optional<FixedSpots> FixedSpotsOf(const json& enemy) {
    const json values = enemy.value("Values", json::object());
    const auto behavior = MemberAt(values, "DualWeaponBehavior",
                                   {"None", "CornerAndCenter", "CornerAndCenterBis", "FreeMovingAndCenter", "FreeMoving"});
    if (!behavior || (*behavior != int(MiniBossBehavior::CornerAndCenter) &&
                      *behavior != int(MiniBossBehavior::CornerAndCenterBis)))
        return std::nullopt;
    FixedSpots f;
    f.Behavior = MiniBossBehavior(*behavior);
    f.Default = MiniBossWeapon(MemberAt(values, "DualWeaponDefault", {"Random", "Base", "Alt"}).value_or(0));
    f.HasAlt = WholeAt(values, "AltEmitterModelId").value_or(-1) >= 0;
    f.Teleports = MemberAt(values, "MoveType", {"FollowingPlayer", "FollowingEnemy", "NotMoving", "Teleporting"}) ==
                  int(AIMoveType::Teleporting);
    const auto body = BodyOf(enemy);
    if (!body) return std::nullopt;
    f.Body = *body;
    return f;
}

// The move collider of a wanderer that, whenever it takes up its second weapon, glides to the room's centre eased
// straight through whatever lies between, with no wall test on the way or at the end; nothing for any other.
std::optional<RectangleCollider> GliderBodyOf(const json& enemy) {
    const json values = enemy.value("Values", json::object());
    const auto behavior = MemberAt(values, "DualWeaponBehavior",
                                   {"None", "CornerAndCenter", "CornerAndCenterBis", "FreeMovingAndCenter", "FreeMoving"});
    const auto move = MemberAt(values, "MoveType", {"FollowingPlayer", "FollowingEnemy", "NotMoving", "Teleporting",
                                                    "RandomlyMoving", "StayingOnWall", "Bouncing", "FollowingAllWalls"});
    if (behavior != int(MiniBossBehavior::FreeMovingAndCenter) || move != int(AIMoveType::RandomlyMoving) ||
        WholeAt(values, "AltEmitterModelId").value_or(-1) < 0)
        return std::nullopt;
    return BodyOf(enemy);
}

// The ranges of reinforcement groups a fighter calls in, as it does in the fight: on a timer, or once it has taken
// its alert's share of its life since it last attacked (a share of a whole life or more it never lives to take).
std::vector<std::pair<int64_t, int64_t>> CalledGroupsOf(const json& enemy) {
    const json values = enemy.value("Values", json::object());
    std::vector<std::pair<int64_t, int64_t>> groups;
    if (NumberAt(values, "MaxReinforcementsTime").value_or(0) > 0 ||
        NumberAt(values, "InitialReinforcementsTime").value_or(0) > 0)
        groups.emplace_back(WholeAt(values, "MinReinforcementsWave").value_or(0),
                            WholeAt(values, "MaxReinforcementsWave").value_or(0));
    if (const double alert = NumberAt(values, "AlertDamageThreshold").value_or(0); alert > 0 && alert < 1)
        groups.emplace_back(WholeAt(values, "MinAlertWave").value_or(0), WholeAt(values, "MaxAlertWave").value_or(0));
    return groups;
}

std::optional<Fighter> FighterOf(const json& enemy) {
    const auto body = BodyOf(enemy);
    if (!body) return std::nullopt;
    const json values = enemy.value("Values", json::object());
    Fighter f;
    f.Body = *body;
    f.Move = AIMoveType(MemberAt(values, "MoveType", {"FollowingPlayer", "FollowingEnemy", "NotMoving", "Teleporting",
                                                      "RandomlyMoving", "StayingOnWall", "Bouncing", "FollowingAllWalls"})
                            .value_or(0));
    const json animations = enemy.value("Animations", json::object());
    f.WallPose = animations.is_object() && animations.contains("WallIdle");
    return f;
}

Catalogs Collect(const fs::path& root, const std::vector<Source>& enemies, const std::vector<Source>& emitters,
                 const std::vector<Source>& bosses, const std::vector<Source>& bullets,
                 const std::vector<Source>& specialTiles) {
    Catalogs c;
    for (const Source& s : enemies)
        for (const json& e : ListAt(s.Value, "Enemies")) {
            const auto id = WholeAt(e, "Id");
            const int group = e.is_object() && e.contains("Group") ? GroupOf(e["Group"]) : -1;
            if (!id || group < 0) continue;
            c.Enemies.insert({group, *id});
            const json values = e.value("Values", json::object());
            if (values.is_object() && values.value("HideFromBestiary", false) == true) c.HiddenEnemies.insert({group, *id});
            if (const auto spots = FixedSpotsOf(e)) c.Placed[{group, *id}] = *spots;
            if (const auto fighter = FighterOf(e)) c.Fighters[{group, *id}] = *fighter;
            if (const auto body = GliderBodyOf(e)) c.Gliders[{group, *id}] = *body;
            if (auto groups = CalledGroupsOf(e); !groups.empty()) c.Callers[{group, *id}] = std::move(groups);
        }
    for (const Source& s : emitters)
        for (const json& p : ListAt(s.Value, "Patterns"))
            if (const auto id = WholeAt(p, "Id"))
                c.Emitters[*id] = !ListAt(p, "Origins").empty() && !ListAt(p, "Fires").empty();
    for (const Source& s : bosses)
        if (const auto id = WholeAt(s.Value, "Id")) c.Bosses.insert(*id);
    for (const Source& s : bullets)
        for (const json& m : ListAt(s.Value, "Models"))
            if (const auto name = TextAt(m, "Name")) c.Bullets.insert(*name);
    for (const fs::path& path : ListSourceFiles(root / "specialtiles", ".json")) c.SpecialTileKinds.insert(path.stem().string());
    // As the special-tile step reads them: a damage frame or a weapon of -1 is none.
    for (const Source& s : specialTiles) {
        const json properties = s.Value.is_object() ? s.Value.value("Properties", json::object()) : json::object();
        constexpr std::array<const char*, 3> arming{"WeaponId", "DamageStart", "DamageEnd"};
        if (std::any_of(arming.begin(), arming.end(),
                        [&](const char* field) { return WholeAt(properties, field).value_or(-1) >= 0; }))
            c.TrapKinds.insert(fs::path(s.File).stem().string());
    }
    return c;
}

bool IsParticleName(const std::string& name) {
    return std::find(ParticleTypeNames.begin(), ParticleTypeNames.end(), name) != ParticleTypeNames.end();
}
bool IsSoundPath(const std::string& path) {
    return path.empty() || std::find(SoundEventPaths.begin() + 1, SoundEventPaths.end(), path) != SoundEventPaths.end();
}

// An emitter id field: -1 (or any negative) is none; anything else must be a pattern that fires.
void CheckEmitter(Report& report, const Catalogs& c, const Source& s, const std::string& pointer,
                  const std::string& field, int64_t id) {
    if (id < 0) return;
    const auto found = c.Emitters.find(id);
    if (found == c.Emitters.end())
        report.At(s, pointer, field + " " + std::to_string(id) + " is not in the emitter catalog");
    else if (!found->second)
        report.At(s, pointer, field + " " + std::to_string(id) + " is an emitter without origins or fires: it fires nothing");
}

void CheckParticleNumber(Report& report, const Source& s, const std::string& pointer, const std::string& field,
                         int64_t id) {
    if (id >= ParticleTypeCount)
        report.At(s, pointer, field + " " + std::to_string(id) + " is not a particle (0 to " +
                                  std::to_string(ParticleTypeCount - 1) + ")");
}

// --- Rooms ------------------------------------------------------------------------------------------------

struct RoomSource {
    Source Header;
    int Id = -1;
    std::string Type;
    bool Exported = true;
    std::optional<ColliderGrid> Cells;  // none when the grid is not whole (the room step says why)
};

// The "== collisions" section of a room source's lines, when it has its 30 rows of 42 known cells.
std::optional<ColliderGrid> CellsOf(const std::vector<std::string>& lines) {
    ColliderGrid cells{};
    bool inGrid = false;
    int row = 0;
    for (const std::string& line : lines) {
        if (line.starts_with("==")) {
            inGrid = line.find("collisions") != std::string::npos;
            continue;
        }
        if (!inGrid || line.empty()) continue;
        if (row >= ColliderGridHeight || line.size() != size_t(ColliderGridWidth)) return std::nullopt;
        for (int column = 0; column < ColliderGridWidth; ++column) {
            ColliderType& cell = cells[size_t(row * ColliderGridWidth + column)];
            switch (line[size_t(column)]) {
                case '.': cell = ColliderType::Empty; break;
                case '#': cell = ColliderType::Wall; break;
                case '=': cell = ColliderType::Platform; break;
                case '-': cell = ColliderType::SoftPlatform; break;
                case '+': cell = ColliderType::SoftWall; break;
                default: return std::nullopt;
            }
        }
        ++row;
    }
    if (row != ColliderGridHeight) return std::nullopt;
    return cells;
}

std::optional<RoomSource> ReadRoom(const fs::path& root, const fs::path& path) {
    std::string stem = path.stem().string();
    const size_t digits = stem.find_first_not_of("0123456789");
    // A name the room step refuses is its business.
    if (path.extension() != ".room" || digits == 0 || digits > 4 || digits == std::string::npos) return std::nullopt;
    const std::vector<uint8_t> bytes = ReadAllBytes(path);
    std::istringstream in(std::string(bytes.begin(), bytes.end()));
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    std::string header;
    size_t grid = 0;
    for (; grid < lines.size() && !lines[grid].starts_with("=="); ++grid) header += lines[grid] + "\n";
    auto parsed = Parse(Relative(root, path), header);
    if (!parsed || !parsed->Value.is_object()) return std::nullopt;
    RoomSource room{std::move(*parsed), std::stoi(stem.substr(0, digits)), "", true, std::nullopt};
    room.Type = TextAt(room.Header.Value, "Type").value_or("");
    room.Exported = room.Header.Value.value("DontExport", false) != true;
    room.Cells = CellsOf({lines.begin() + long(grid), lines.end()});
    return room;
}

// Where the game itself sets such a fighter down, with the reason. It starts at the centre with its base weapon and
// in a top corner with its alternative one; a teleporting one lands, at every appearance, at the centre or any
// corner its behaviour has.
struct Spot {
    Vector2 At;
    const char* Why;
};

std::vector<Spot> SpotsOf(const FixedSpots& f) {
    std::vector<Spot> spots;
    const RectangleCollider& c = f.Body;
    const float left = 24 - c.X, right = 312 - c.Width - c.X, top = 24 - c.Y, bottom = 216 - c.Height - c.Y;
    const bool bis = f.Behavior == MiniBossBehavior::CornerAndCenterBis;
    const Vector2 centre = bis ? Vector2(168, 136) : Vector2(168, 120);
    const std::vector<Vector2> starts = bis ? std::vector<Vector2>{{48, 44}, {288, 192}}
                                            : std::vector<Vector2>{{left, top}, {right, top}};
    const std::vector<Vector2> landings = bis ? starts
                                              : std::vector<Vector2>{{left, top}, {right, top}, {left, bottom}, {right, bottom}};
    const bool startsBase = f.Default != MiniBossWeapon::Alt || !f.HasAlt;
    const bool startsAlt = f.Default != MiniBossWeapon::Base && f.HasAlt;
    if (startsBase) spots.push_back({centre, "the centre it starts at"});
    if (startsAlt)
        for (Vector2 p : starts) spots.push_back({p, "a corner it starts in"});
    if (f.Teleports) {
        spots.push_back({centre, "the centre it lands at"});
        if (f.HasAlt)
            for (Vector2 p : landings) spots.push_back({p, "a corner it lands in"});
    }
    return spots;
}

// The first cell under the body at `at` that stops it: walls, and one-way floors too, which hold an enemy back
// from every side. One that never moves off its spawn, a turret or a crawler that steps back from every blocked
// step, would stay stuck in it for good.
std::optional<std::pair<int, int>> CellInTheWay(const ColliderGrid& cells, Vector2 at, const RectangleCollider& body) {
    const grid::CellSpan span = grid::Clamped(grid::Cells(grid::Placed(body, at)));
    for (int r = span.T; r <= span.B; ++r)
        for (int c = span.L; c <= span.R; ++c)
            if (grid::At(cells, c, r) != ColliderType::Empty) return std::pair{c, r};
    return std::nullopt;
}

const char* WallName(FollowedWall wall) {
    switch (wall) {
        case FollowedWall::North: return "ceiling";
        case FollowedWall::South: return "floor";
        default: return "wall";
    }
}

// A bouncing fighter that comes into play against a wall, floor or ceiling sets off straight away from it, and
// turns back at the next cell that stops it: with one against the other side of its body too it turns back and
// forth where it stands and never moves.
void CheckRoomToBounce(Report& report, const Source& s, const std::string& pointer, const std::string& what,
                       const ColliderGrid& cells, Vector2 at, const Fighter& f) {
    const FollowedWall wall = ColliderHelper::GetFollowedWall(at, f.Body, cells, !f.WallPose);
    if (wall == FollowedWall::None) return;  // it sets off slantwise, and finds its way out
    const grid::CellSpan span = grid::Cells(grid::Placed(f.Body, at));
    const bool across = wall == FollowedWall::North || wall == FollowedWall::South;
    const int line = wall == FollowedWall::North ? span.B + 1
                     : wall == FollowedWall::South ? span.T - 1
                     : wall == FollowedWall::West  ? span.R + 1
                                                   : span.L - 1;
    const int from = across ? span.L : span.T, to = across ? span.R : span.B;
    for (int k = from; k <= to; ++k) {
        const int column = across ? k : line, row = across ? line : k;
        if (grid::OrWall(cells, column, row) == ColliderType::Empty) continue;
        report.At(s, pointer, what + " bounces, yet its body is held between the " + WallName(wall) +
                                  " it sets off from and cell (" + std::to_string(column) + ", " +
                                  std::to_string(row) + ") on its other side: it turns back where it stands and "
                                  "never moves");
        return;
    }
}

void CheckWhereItStands(Report& report, const Source& s, const std::string& pointer, const std::string& name,
                        const ColliderGrid& cells, const json& entry, const Fighter& f) {
    const json& given = entry["At"];
    if (!given.is_array() || given.size() != 2 || !given[0].is_number() || !given[1].is_number()) return;
    const Vector2 at(given[0].get<float>(), given[1].get<float>());
    const std::string place = "(" + std::to_string(int(at.X)) + ", " + std::to_string(int(at.Y)) + ")";
    if (const auto cell = CellInTheWay(cells, at, f.Body)) {
        const ColliderType type = grid::At(cells, cell->first, cell->second);
        const std::string at = " at cell (" + std::to_string(cell->first) + ", " + std::to_string(cell->second) + ")";
        report.At(s, pointer, name + " at " + place + " starts with its body in " +
                                  (grid::IsWall(type) ? "a wall" + at : "a one-way floor" + at + ", which stops an enemy as a wall does") +
                                  ": set it clear of every cell that stops it");
        return;
    }
    if (f.Move == AIMoveType::Bouncing) {
        CheckRoomToBounce(report, s, pointer, name + " at " + place, cells, at, f);
        return;
    }
    if (!f.Crawls()) return;
    // The game looks for the wall to crawl along where the crawler stands, just beyond its body's edges.
    const FollowedWall wall = ColliderHelper::GetFollowedWall(at, f.Body, cells, !f.WallPose);
    if (wall == FollowedWall::None)
        report.At(s, pointer, name + " at " + place + " crawls along walls, yet no " +
                                  (f.WallPose ? "wall, floor or ceiling" : "floor or ceiling") +
                                  " touches its body there: it would hang in the air and never move");
    // One that keeps to its wall steps back from every step that would leave it, and so from every step of a
    // spawn overhanging the wall's end.
    else if (f.Move == AIMoveType::StayingOnWall && ColliderHelper::IsFallingOff(at, f.Body, cells, wall))
        report.At(s, pointer, name + " at " + place + " keeps to the " + WallName(wall) +
                                  " it finds there, yet its body overhangs that one's end: it steps back from every "
                                  "step and never moves");
}

// A glider stands wherever its glide leaves it, at the room's centre, until it walks off again: its body there must
// be clear on whole cells of everything that stops it, one-way floors too, which would pin it as a wall does. The
// glide's last step may leave it short of the centre, by less than a pixel (the easing's last fraction of its
// step), on the side it came from: a cell that the body at the centre only touches counts.
void CheckGlideTarget(Report& report, const Source& s, const std::string& pointer, const std::string& name,
                      const ColliderGrid& cells, const RectangleCollider& body) {
    constexpr float Short = 1;
    const RectangleCollider reach(body.X - Short, body.Y - Short, body.Width + 2 * Short, body.Height + 2 * Short);
    const auto cell = CellInTheWay(cells, Room::Center, reach);
    if (!cell) return;
    const bool wall = grid::IsWall(grid::At(cells, cell->first, cell->second));
    report.At(s, pointer, name + " glides to the room's centre (" + std::to_string(int(Room::Center.X)) + ", " +
                              std::to_string(int(Room::Center.Y)) + ") when it takes up its second weapon, where its " +
                              "body, within a pixel, would " + (wall ? "stand in a wall" : "lie across a one-way floor") +
                              " at cell (" + std::to_string(cell->first) + ", " + std::to_string(cell->second) +
                              "): clear the centre of every cell that stops it");
}

// A wrapping room's edges. A fighter whose middle steps out over one is moved a room's width or height back in at
// the other, with no wall test there. The move that takes it out is tested against the edge's own cells (the grid
// reads its last column or row beyond it), so it crosses wherever its body fits through the edge; it then stands
// with its body just inside the other edge, carried in by as much as its step took it out: a cell at most, far
// more than a fighter's own step at its speed. A smash can fling one farther in a step, which only a run sees.
struct Crossing {
    const char* Out;   // the edge it leaves by
    const char* In;    // and the one it comes back in at
    bool Across;       // through a side wall (its rows matter) rather than the ceiling or floor (its columns)
    float Limit;       // the room's width or height
    bool Forward;      // out over the far edge (east or south)
};
constexpr Crossing Crossings[] = {{"east", "west", true, 336, true}, {"west", "east", true, 336, false},
                                  {"south", "north", false, 240, true}, {"north", "south", false, 240, false}};
constexpr float WrapStep = 8;

// The cells a span of pixels covers along one axis, kept to the grid as the collision routines read it.
std::pair<int, int> CellsAlong(float from, float to, int count) {
    return {std::clamp(grid::FloorCell(from), 0, count - 1), std::clamp(grid::CeilCell(to) - 1, 0, count - 1)};
}

struct WrapFault {
    const Crossing* Way;
    std::pair<int, int> Band;  // the rows or columns it crosses in
    std::pair<int, int> Cell;  // the first that stops it where it comes back in
};

std::optional<WrapFault> WrapLandingInTheWay(const ColliderGrid& cells, const RectangleCollider& body) {
    for (const Crossing& way : Crossings) {
        const float offset = way.Across ? body.X : body.Y, size = way.Across ? body.Width : body.Height;
        const float sideOffset = way.Across ? body.Y : body.X, side = way.Across ? body.Height : body.Width;
        const int count = way.Across ? ColliderGridWidth : ColliderGridHeight;
        const int sideCount = way.Across ? ColliderGridHeight : ColliderGridWidth;
        const float sideLimit = way.Across ? 240 : 336;
        // Just over the edge it leaves by, and just inside the one it comes back in at.
        const auto out = way.Forward ? CellsAlong(way.Limit + offset, way.Limit + offset + size + WrapStep, count)
                                     : CellsAlong(offset - WrapStep, offset + size, count);
        const auto in = way.Forward ? CellsAlong(offset, offset + size + WrapStep, count)
                                    : CellsAlong(way.Limit + offset - WrapStep, way.Limit + offset + size, count);
        auto at = [&](int along, int across) {
            return way.Across ? grid::At(cells, along, across) : grid::At(cells, across, along);
        };
        for (float middle = 0; middle < sideLimit; middle += 0.5f) {
            const auto band = CellsAlong(middle + sideOffset, middle + sideOffset + side, sideCount);
            auto open = [&](std::pair<int, int> span) -> std::optional<std::pair<int, int>> {
                for (int b = band.first; b <= band.second; ++b)
                    for (int a = span.first; a <= span.second; ++a)
                        if (at(a, b) != ColliderType::Empty)
                            return way.Across ? std::pair{a, b} : std::pair{b, a};
                return std::nullopt;
            };
            if (open(out)) continue;  // it cannot pass there
            if (const auto cell = open(in)) return WrapFault{&way, band, *cell};
        }
    }
    return std::nullopt;
}

void CheckWrapLanding(Report& report, const Source& s, const std::string& pointer, const std::string& name,
                      const ColliderGrid& cells, const RectangleCollider& body) {
    const auto fault = WrapLandingInTheWay(cells, body);
    if (!fault) return;
    const bool wall = grid::IsWall(grid::At(cells, fault->Cell.first, fault->Cell.second));
    const std::string band = std::string(fault->Way->Across ? "rows " : "columns ") + std::to_string(fault->Band.first) +
                             " to " + std::to_string(fault->Band.second);
    report.At(s, pointer, name + " fits through the room's " + fault->Way->Out + " edge at " + band +
                              ", and the room wraps it back in at the " + fault->Way->In + " edge, where its body " +
                              "would " + (wall ? "stand in a wall" : "lie across a one-way floor") + " at cell (" +
                              std::to_string(fault->Cell.first) + ", " + std::to_string(fault->Cell.second) +
                              "): open the same " + (fault->Way->Across ? "rows" : "columns") + " at both edges");
}

// Reinforcements come only when a fighter of the room calls their group in: one of its waves or timed arrivals,
// its boss, or a reinforcement of a group already called. A group nobody calls never comes.
void CheckReinforcementsCalled(Report& report, const Catalogs& c, const Source& s, const json& spawns) {
    const json& reinforcements = ListAt(spawns, "Reinforcements");
    if (reinforcements.empty()) return;
    std::vector<std::pair<int64_t, int64_t>> called;
    auto calls = [&](const json& entry) {
        const auto id = WholeAt(entry, "Id");
        const int group = entry.is_object() && entry.contains("Enemy") ? GroupOf(entry["Enemy"]) : -1;
        if (!id || group < 0) return;
        if (const auto caller = c.Callers.find({group, *id}); caller != c.Callers.end())
            called.insert(called.end(), caller->second.begin(), caller->second.end());
    };
    for (const char* list : {"Waves", "Timed"})
        for (const json& entry : ListAt(spawns, list)) calls(entry);
    if (!ListAt(spawns, "Boss").empty()) called.emplace_back(0, Boss::MaxReinforcementsGroup);
    auto isCalled = [&](const json& entry) {
        const int64_t group = WholeAt(entry, "Wave").value_or(0);
        return std::any_of(called.begin(), called.end(),
                           [&](const auto& range) { return range.first <= group && group <= range.second; });
    };
    // A called group's own callers may call more: followed until no new group is called.
    std::vector<bool> followed(reinforcements.size(), false);
    for (bool more = true; more;) {
        more = false;
        for (size_t i = 0; i < reinforcements.size(); ++i)
            if (!followed[i] && isCalled(reinforcements[i])) {
                followed[i] = more = true;
                calls(reinforcements[i]);
            }
    }
    for (size_t i = 0; i < reinforcements.size(); ++i) {
        if (followed[i]) continue;
        const std::string group = std::to_string(WholeAt(reinforcements[i], "Wave").value_or(0));
        report.At(s, Index("/Spawns/Reinforcements", i),
                  "reinforcement group " + group + " is never called in: no fighter of the room calls that group " +
                      "(a caller calls on a timer or when hurt); give the room a caller in its waves or drop the "
                      "entry");
    }
}

void CheckRoomSpawns(Report& report, const Catalogs& c, const RoomSource& room, int tileset) {
    const Source& s = room.Header;
    const json spawns = s.Value.value("Spawns", json::object());
    if (!spawns.is_object()) return;
    const bool wrapping = tileset == GameSettings::WarpTileset || tileset == GameSettings::WarpTilesetBis;
    std::set<std::pair<int, int64_t>> wrapped;  // the kinds whose way through the edges is judged, once a room
    for (const char* list : {"Waves", "Timed", "Reinforcements", "Boss"}) {
        const json& entries = ListAt(spawns, list);
        const bool bossList = std::string(list) == "Boss";
        for (size_t i = 0; i < entries.size(); ++i) {
            const std::string at = Index(Key("/Spawns", list), i);
            const auto enemy = TextAt(entries[i], "Enemy");
            const auto id = WholeAt(entries[i], "Id");
            if (!enemy || !id) continue;
            if (bossList != (*enemy == "Boss")) {
                report.At(s, Key(at, "Enemy"), bossList ? "the Boss list spawns bosses, not a " + *enemy + " enemy"
                                                        : "a boss spawns only from the Boss list");
                continue;
            }
            if (bossList) {
                if (!c.Bosses.contains(*id)) {
                    report.At(s, Key(at, "Id"), "boss " + std::to_string(*id) + " is not in the boss catalog");
                } else if (room.Type != "Boss") {
                    report.At(s, at, "only a Boss room spawns a boss: beating it elsewhere counts for nothing");
                } else {
                    const bool greed = tileset == LastTileset && room.Id == GameSettings::GreedBossRoomId;
                    const int expected = greed ? GameSettings::GreedCatalogID : WorldBoss[size_t(tileset)];
                    if (expected >= 0 && *id != expected)
                        report.At(s, Key(at, "Id"),
                                  "boss " + std::to_string(*id) + " is not " +
                                      (greed ? "the greed boss" : "this world's boss") + " (boss " +
                                      std::to_string(expected) + ")");
                }
                continue;
            }
            const int group = GroupOf(entries[i]["Enemy"]);
            if (group < 0) continue;  // the room step names the unknown group
            const std::string name = "enemy " + *enemy + " " + std::to_string(*id);
            if (!c.HasEnemy(group, *id))
                report.At(s, Key(at, "Id"), name + " is not in the enemy catalog");
            else if (room.Exported && c.HiddenEnemies.contains({group, *id}))
                report.At(s, Key(at, "Id"),
                          name + " is hidden from the bestiary, which leaves the room out of every level "
                                 "(mark the room \"DontExport\" if that is meant)");
            if (const auto glider = c.Gliders.find({group, *id}); glider != c.Gliders.end() && room.Cells)
                CheckGlideTarget(report, s, at, name, *room.Cells, glider->second);
            if (const auto fighter = c.Fighters.find({group, *id});
                wrapping && fighter != c.Fighters.end() && room.Cells && wrapped.insert({group, *id}).second)
                CheckWrapLanding(report, s, at, name, *room.Cells, fighter->second.Body);
            const auto placed = c.Placed.find({group, *id});
            if (placed == c.Placed.end()) {
                const auto fighter = c.Fighters.find({group, *id});
                if (fighter != c.Fighters.end() && room.Cells)
                    CheckWhereItStands(report, s, Key(at, "At"), name, *room.Cells, entries[i], fighter->second);
                continue;
            }
            if (!room.Cells) continue;
            // The spot the room gives it is not where it stands: each of the game's own must be open.
            // A one-way floor across its body holds it back from every sideways step: it can only drift straight up
            // or down until it is clear of it, pinned where the room would have it roam.
            for (const Spot& spot : SpotsOf(placed->second))
                if (const auto cell = CellInTheWay(*room.Cells, spot.At, placed->second.Body)) {
                    const bool wall = grid::IsWall(grid::At(*room.Cells, cell->first, cell->second));
                    report.At(s, at, name + " is set down at (" + std::to_string(int(spot.At.X)) + ", " +
                                         std::to_string(int(spot.At.Y)) + "), " + spot.Why + ", where its body would " +
                                         (wall ? "stand in the room's walls"
                                               : "lie across a one-way floor at cell (" + std::to_string(cell->first) +
                                                     ", " + std::to_string(cell->second) +
                                                     "), which pins it there as a wall does"));
                    break;
                }
        }
    }
    CheckReinforcementsCalled(report, c, s, spawns);
    if (room.Type == "Boss" && room.Exported && ListAt(spawns, "Boss").empty())
        report.At(s, "/Type", "a Boss room needs a boss in its \"Boss\" spawns");
    if (room.Type == "MiniBoss") {
        const json& waves = ListAt(spawns, "Waves");
        if (std::none_of(waves.begin(), waves.end(), [](const json& e) { return TextAt(e, "Enemy") == "Large"; }))
            report.At(s, "/Type", "a MiniBoss room needs a Large enemy in its waves: it is the room's mini-boss");
    }
    // A trap is armed while an enemy of the room's fight lives; without waves, timed spawns or a boss no fight
    // ever starts (reinforcements are only called in by a fighter already there).
    const bool fights = !ListAt(spawns, "Waves").empty() || !ListAt(spawns, "Timed").empty() || !ListAt(spawns, "Boss").empty();
    const json& tiles = ListAt(s.Value, "SpecialTiles");
    for (size_t i = 0; i < tiles.size(); ++i) {
        const auto kind = TextAt(tiles[i], "Kind");
        if (kind && !c.SpecialTileKinds.contains(*kind))
            report.At(s, Key(Index("/SpecialTiles", i), "Kind"),
                      "special tile \"" + *kind + "\" is not in content/specialtiles");
        else if (kind && !fights && c.TrapKinds.contains(*kind))
            report.At(s, Key(Index("/SpecialTiles", i), "Kind"),
                      "the " + *kind + " is armed only while the room's fight runs, and this room has none: it would "
                      "never hurt or fire; draw it as scenery or give the room a fight");
    }
}

// The kinds the level generator places in a world; without a template of its kind a cell gets an ordinary room.
void CheckWorldKinds(Report& report, const std::string& folder, int tileset, const std::vector<RoomSource>& rooms) {
    std::vector<const char*> kinds{"Spawn", "PreBoss", "Boss", "MiniBoss", "Shop", "Secret", "Challenge"};
    if (tileset != LastTileset) kinds.push_back("Upgrade");
    if (tileset == FirstTileset) kinds.push_back("Sink");
    for (const char* kind : kinds)
        if (std::none_of(rooms.begin(), rooms.end(), [&](const RoomSource& r) { return r.Exported && r.Type == kind; }))
            report.Folder(folder, std::string("no ") + kind + " room, which the level generator places in this world");
    if (tileset != LastTileset) return;
    // The generator takes the first Boss room for the world's boss and the second for the greed encounter, which
    // the game knows by its id.
    std::vector<const RoomSource*> bosses;
    for (const RoomSource& r : rooms)
        if (r.Exported && r.Type == "Boss") bosses.push_back(&r);
    std::sort(bosses.begin(), bosses.end(), [](const RoomSource* a, const RoomSource* b) { return a->Id < b->Id; });
    const std::string greed = std::to_string(GameSettings::GreedBossRoomId);
    if (bosses.size() < 2)
        report.Folder(folder, "this world needs two Boss rooms: its boss's first, then the greed encounter, room " + greed);
    else if (bosses[1]->Id != GameSettings::GreedBossRoomId)
        report.At(bosses[1]->Header, "/Type",
                  "the second Boss room of this world holds the greed encounter, which must be room " + greed);
    if (bosses.size() > 2)
        report.At(bosses[2]->Header, "/Type", "this world's level generator uses only its first two Boss rooms");
}

void CheckRooms(Report& report, const fs::path& root, const Catalogs& c) {
    for (int t = 0; t < int(TilesetFolders.size()); ++t) {
        const fs::path folder = root / "rooms" / TilesetFolders[size_t(t)];
        std::vector<RoomSource> rooms;
        for (const fs::path& path : ListSourceFiles(folder, ".room"))
            if (auto room = ReadRoom(root, path)) rooms.push_back(std::move(*room));
        for (const RoomSource& room : rooms) CheckRoomSpawns(report, c, room, t);
        if (WorldBoss[size_t(t)] >= 0 && !rooms.empty()) CheckWorldKinds(report, Relative(root, folder), t, rooms);
    }
}

// --- Enemies ----------------------------------------------------------------------------------------------

std::optional<int> AnimationOf(const json& v) {
    if (v.is_number_integer()) return v.get<int>();
    if (v.is_string())
        for (size_t a = 0; a < AnimationNames.size(); ++a)
            if (v.get<std::string>() == AnimationNames[a]) return int(a);
    return std::nullopt;
}

void CheckEnemies(Report& report, const Catalogs& c, const std::vector<Source>& sources) {
    const std::span<const int> textures = EnemyArtTextures();
    constexpr const char* particles[] = {"ExplosionParticle", "ContactExplosionParticle", "IdleParticle",
                                         "ChargingParticle", "AltChargingParticle"};
    // A pose the enemy starts or dies in must have frames; one it only passes through is skipped when empty.
    constexpr std::pair<const char*, bool> poses[] = {{"DefaultAnimation", true}, {"GameoverAnimation", true},
                                                      {"ActivationAnimation", false}, {"FootstepAnimation", false}};
    for (const Source& s : sources) {
        if (const auto texture = WholeAt(s.Value, "Texture");
            texture && std::find(textures.begin(), textures.end(), *texture) == textures.end()) {
            std::string list;
            for (int t : textures) list += (list.empty() ? "" : ", ") + std::to_string(t);
            report.At(s, "/Texture", "texture " + std::to_string(*texture) +
                                         " is not one set aside for enemies' frames (" + list + ")");
        }
        const json& enemies = ListAt(s.Value, "Enemies");
        for (size_t i = 0; i < enemies.size(); ++i) {
            const json& e = enemies[i];
            if (!e.is_object() || !e.contains("Values") || !e["Values"].is_object()) continue;
            const json& values = e["Values"];
            const std::string at = Key(Index("/Enemies", i), "Values");
            for (const char* field : {"EmitterModelId", "AltEmitterModelId"})
                if (const auto id = WholeAt(values, field)) CheckEmitter(report, c, s, Key(at, field), field, *id);
            for (const char* field : particles)
                if (const auto id = WholeAt(values, field)) CheckParticleNumber(report, s, Key(at, field), field, *id);
            for (const auto& [key, value] : values.items())
                if (key.ends_with("Sound") && value.is_number_integer() &&
                    (value.get<int64_t>() < 0 || value.get<int64_t>() >= int64_t(SoundEvent::Count)))
                    report.At(s, Key(at, key), key + " " + value.dump() + " is not a sound event");
            const json animations = e.value("Animations", json::object());
            for (const auto& [field, required] : poses) {
                if (!values.contains(field)) continue;
                const auto pose = AnimationOf(values[field]);
                if (!pose || *pose < 0 || *pose >= EnemyAnimationCount) continue;  // None, or the enemy step's
                if (required && *pose == int(EnemyAnimationState::Walking)) continue;
                if (!animations.is_object() || !animations.contains(AnimationNames[size_t(*pose)]))
                    report.At(s, Key(at, field), std::string(field) + " " + AnimationNames[size_t(*pose)] +
                                                     " has no frames in the enemy's \"Animations\"");
            }
        }
    }
}

// --- Bullets, emitters, special tiles --------------------------------------------------------------------

void CheckBullets(Report& report, const Catalogs& c, const std::vector<Source>& sources) {
    for (const Source& s : sources) {
        const json& models = ListAt(s.Value, "Models");
        for (size_t i = 0; i < models.size(); ++i) {
            const json& m = models[i];
            for (const auto& [key, value] : m.items())
                if ((key.ends_with("Particle") || key == "MuzzleFlash") && value.is_number_integer())
                    CheckParticleNumber(report, s, Key(Index("/Models", i), key), key, value.get<int64_t>());
            const auto count = WholeAt(m, "EnemySpawnCount"), max = WholeAt(m, "MaxEnemySpawn");
            if (!count || !max || *count < 1 || *max <= 0) continue;  // releases nothing
            const int group = m.contains("EnemySpawnSize") ? GroupOf(m["EnemySpawnSize"]) : 0;
            const int64_t id = WholeAt(m, "EnemySpawnId").value_or(0);
            if (group >= 0 && !c.HasEnemy(group, id))
                report.At(s, Key(Index("/Models", i), m.contains("EnemySpawnId") ? "EnemySpawnId" : "EnemySpawnCount"),
                          std::string("the enemy it releases, ") + EnemyGroups[size_t(group)] + " " + std::to_string(id) +
                              ", is not in the enemy catalog");
        }
    }
}

void CheckEmitterSources(Report& report, const Catalogs& c, const std::vector<Source>& sources) {
    for (const Source& s : sources) {
        const json& patterns = ListAt(s.Value, "Patterns");
        for (size_t p = 0; p < patterns.size(); ++p) {
            const std::string at = Index("/Patterns", p);
            if (const auto sound = TextAt(patterns[p], "ReloadSound"); sound && !IsSoundPath(*sound))
                report.At(s, Key(at, "ReloadSound"), "sound \"" + *sound + "\" is not a sound event");
            const json& fires = ListAt(patterns[p], "Fires");
            for (size_t f = 0; f < fires.size(); ++f) {
                const std::string fire = Index(Key(at, "Fires"), f);
                if (const auto flash = TextAt(fires[f], "MuzzleFlashParticle"); flash && !IsParticleName(*flash))
                    report.At(s, Key(fire, "MuzzleFlashParticle"), "particle \"" + *flash + "\" is not a particle");
                if (const auto sound = TextAt(fires[f], "FireSound"); sound && !IsSoundPath(*sound))
                    report.At(s, Key(fire, "FireSound"), "sound \"" + *sound + "\" is not a sound event");
                const json& bullets = ListAt(fires[f], "Bullets");
                for (size_t b = 0; b < bullets.size(); ++b)
                    if (const auto bullet = TextAt(bullets[b], "Bullet"); bullet && !c.Bullets.contains(*bullet))
                        report.At(s, Key(Index(Key(fire, "Bullets"), b), "Bullet"),
                                  "bullet \"" + *bullet + "\" is not in the bullet catalog");
            }
        }
    }
}

void CheckSpecialTiles(Report& report, const Catalogs& c, const std::vector<Source>& sources) {
    for (const Source& s : sources) {
        if (!s.Value.is_object() || !s.Value.contains("Properties")) continue;
        const json& p = s.Value["Properties"];
        if (const auto weapon = WholeAt(p, "WeaponId")) CheckEmitter(report, c, s, "/Properties/WeaponId", "WeaponId", *weapon);
        for (const char* field : {"DestroyParticle", "IdleParticle", "ChargeParticle", "TouchParticle"})
            if (const auto id = WholeAt(p, field)) CheckParticleNumber(report, s, Key("/Properties", field), field, *id);
    }
}

// --- Bosses -----------------------------------------------------------------------------------------------

class BossReferences {
public:
    BossReferences(Report& report, const Catalogs& c, const Source& s) : _report(report), _c(c), _s(s) {
        const json& animations = ListAt(s.Value, "Animations");
        for (const json& a : animations)
            if (const auto name = TextAt(a, "Name")) _animations.insert(*name);
    }

    void Check() {
        const json& b = _s.Value;
        for (const char* field : {"Intro", "Outro", "Stun", "AltStun", "PhaseTransition"})
            if (const auto name = TextAt(b, field)) Animation(*name, Key("", field));
        for (const char* field : {"HitSound", "HpWarningSound"})
            if (const auto sound = TextAt(b, field)) Sound(*sound, Key("", field));
        const json& sounds = ListAt(b, "Sounds");
        for (size_t i = 0; i < sounds.size(); ++i) {
            if (const auto sound = TextAt(sounds[i], "Event")) Sound(*sound, Key(Index("/Sounds", i), "Event"));
            if (const auto name = TextAt(sounds[i], "Name")) _objects.insert(*name);
        }
        const json& animations = ListAt(b, "Animations");
        for (size_t i = 0; i < animations.size(); ++i)
            if (const auto to = TextAt(animations[i], "Transition")) Animation(*to, Key(Index("/Animations", i), "Transition"));
        Objects(b, "");
        Parts(b, "");
        if (b.is_object() && b.contains("Timelines") && b["Timelines"].is_object())
            for (const auto& [object, timeline] : b["Timelines"].items()) {
                const std::string at = Key("/Timelines", object);
                if (!_objects.contains(object)) _report.At(_s, at, "the timeline's \"" + object + "\" is no object of this boss");
                if (timeline.is_object())
                    for (const auto& [animation, items] : timeline.items()) Animation(animation, Key(at, animation));
            }
        if (b.is_object() && b.contains("Smashable") && b["Smashable"].is_object())
            for (const auto& [animation, items] : b["Smashable"].items()) Animation(animation, Key("/Smashable", animation));
        for (const char* table : {"Attacks", "AltAttacks"}) {
            const json& rows = ListAt(b, table);
            for (size_t r = 0; r < rows.size(); ++r) {
                const json& attacks = ListAt(rows[r], "Attacks");
                for (size_t a = 0; a < attacks.size(); ++a)
                    if (attacks[a].is_array() && !attacks[a].empty() && attacks[a][0].is_string())
                        Animation(attacks[a][0].get<std::string>(), Index(Key(Index(Key("", table), r), "Attacks"), a));
            }
        }
    }

private:
    void Animation(const std::string& name, const std::string& at) {
        if (!_animations.contains(name)) _report.At(_s, at, "animation \"" + name + "\" is not one of this boss's");
    }
    void Sound(const std::string& path, const std::string& at) {
        if (!IsSoundPath(path)) _report.At(_s, at, "sound \"" + path + "\" is not a sound event");
    }
    // The weapons, particle emitters and colliders of the boss or of one part.
    void Objects(const json& o, const std::string& at) {
        const json& weapons = ListAt(o, "Weapons");
        for (size_t i = 0; i < weapons.size(); ++i) {
            const std::string here = Index(Key(at, "Weapons"), i);
            if (const auto id = WholeAt(weapons[i], "Emitter")) CheckEmitter(_report, _c, _s, Key(here, "Emitter"), "weapon emitter", *id);
            if (const auto name = TextAt(weapons[i], "Name")) _objects.insert(*name);
        }
        const json& emitters = ListAt(o, "Emitters");
        for (size_t i = 0; i < emitters.size(); ++i) {
            const std::string here = Index(Key(at, "Emitters"), i);
            if (const auto particle = TextAt(emitters[i], "Particle"); particle && !IsParticleName(*particle))
                _report.At(_s, Key(here, "Particle"), "particle \"" + *particle + "\" is not a particle");
            if (const auto name = TextAt(emitters[i], "Name")) _objects.insert(*name);
        }
        for (const char* list : {"WeakSpots", "AttackColliders"})
            for (const json& collider : ListAt(o, list))
                if (const auto name = TextAt(collider, "Name")) _objects.insert(*name);
    }
    void Parts(const json& o, const std::string& at) {
        const json& parts = ListAt(o, "Parts");
        for (size_t i = 0; i < parts.size(); ++i) {
            const std::string here = Index(Key(at, "Parts"), i);
            Objects(parts[i], here);
            if (parts[i].is_object() && parts[i].contains("Animations") && parts[i]["Animations"].is_object())
                for (const auto& [animation, value] : parts[i]["Animations"].items())
                    Animation(animation, Key(Key(here, "Animations"), animation));
            Parts(parts[i], here);
        }
    }

    Report& _report;
    const Catalogs& _c;
    const Source& _s;
    std::set<std::string> _animations, _objects;
};

// --- The step ---------------------------------------------------------------------------------------------

void Build(const ContentStepContext& ctx) {
    const std::vector<std::string> broken = FindBrokenReferences(ctx.Source);
    if (broken.empty()) return;
    std::string message = std::to_string(broken.size()) + " broken reference" + (broken.size() > 1 ? "s" : "") + ":";
    for (const std::string& line : broken) message += "\n" + line;
    throw std::runtime_error(message);
}

ContentStepRegistration registration("References", &Build);

}  // namespace

std::vector<std::string> FindBrokenReferences(const std::filesystem::path& contentRoot) {
    const std::vector<Source> enemies = LoadFamily(contentRoot, "enemies"), emitters = LoadFamily(contentRoot, "emitters"),
                              bosses = LoadFamily(contentRoot, "bosses"), bullets = LoadFamily(contentRoot, "bullets"),
                              specialTiles = LoadFamily(contentRoot, "specialtiles");
    const Catalogs catalogs = Collect(contentRoot, enemies, emitters, bosses, bullets, specialTiles);
    Report report;
    CheckRooms(report, contentRoot, catalogs);
    CheckEnemies(report, catalogs, enemies);
    CheckBullets(report, catalogs, bullets);
    CheckEmitterSources(report, catalogs, emitters);
    CheckSpecialTiles(report, catalogs, specialTiles);
    for (const Source& boss : bosses) BossReferences(report, catalogs, boss).Check();
    return report.Take();
}

}  // namespace qv::tools
