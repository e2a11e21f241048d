// The every-room run's judge of the fighters: every designed spawn entry (wave, timed, reinforcement) comes into
// play with its body clear of the cells that stop it (as the game's own placing tests a body), and one of a kind
// that keeps moving (along its wall, or bouncing) moves; a Large fighter, whose death cancels pending arrivals, is
// killed only once the rest of its wave is in and down; a caller is dealt the share of blows that makes it call,
// and lives until its reinforcements came; a glider is sent to its second weapon and must reach the centre clear;
// a corner-and-centre kind's fixed spots and any place a fighter is set in one step must be clear; a boss is not
// drawn over its room's walls. Each is then killed through the game's own damage path. A level plays one band of a
// room's waves: the run enters the room again with other waves until each designed wave has been played once; a
// wave or an entry never played fails.
#pragma once

#include <nlohmann/json.hpp>

#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "AllRooms.h"
#include "bosses/Boss.h"
#include "bosses/BossPart.h"
#include "enemies/ActiveEnemyPool.h"
#include "enemies/Enemy.h"
#include "enemies/EnemyCatalog.h"
#include "gfx/TextureManager.h"
#include "platform/ContentManager.h"

namespace qv::allrooms {

inline constexpr float MovedReach = 4;         // a fighter that moves goes this far within its watch
inline constexpr int MoverWatch = 3 * Second;  // the longest a fighter of a moving kind is watched for its first move
inline constexpr int CrawlWatch = 8 * Second;  // the longest a crawler on its wall is watched for its first move
inline constexpr int StillWatch = Second / 5;  // the shortest any fighter is watched before it is killed
inline constexpr int GlideLimit = 12 * Second;  // a glider sent to its second weapon is at the centre by then
inline constexpr int CallLimit = 12 * Second;  // a caller dealt its share of blows has called its reinforcements by then
inline constexpr int BossWatch = 40 * Second;  // a boss is watched this long through its fight before it is killed
inline constexpr float SetReach = 12;          // a fighter that goes farther in one step was set there, not moved
inline constexpr const char* MoveKinds[] = {"FollowingPlayer", "FollowingEnemy", "NotMoving", "Teleporting",
                                            "RandomlyMoving", "StayingOnWall", "Bouncing", "FollowingAllWalls"};

// How a room's source places a fighter of `size` and `id` at `at`.
inline std::string PlacementText(EnemySize size, int id, Vector2 at) {
    const int s = int(size);
    return "\"Enemy\": \"" + std::string(s >= 0 && s < 4 ? Sizes[s] : "?") + "\", \"Id\": " + std::to_string(id) +
           ", \"At\": [" + std::to_string(int(at.X)) + ", " + std::to_string(int(at.Y)) + "]";
}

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
inline const std::map<std::pair<std::string, int>, std::string>& EnemyNames() {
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

inline std::string Describe(const Enemy& e) {
    const int size = int(e.Size()), move = int(e.Record().MoveType);
    const std::string group = size >= 0 && size < 4 ? Sizes[size] : "?";
    const auto name = EnemyNames().find({group, e.CatalogID()});
    return (name != EnemyNames().end() ? name->second + " " : std::string()) + "(" + group + " " +
           std::to_string(e.CatalogID()) + ", " + (move >= 0 && move < 8 ? MoveKinds[move] : "?") + ")";
}

class FighterJudge {
public:
    explicit FighterJudge(RoomRun& run) : _run(run) {}

    // What a room designs, counted from the catalog whether or not the run gets to it.
    static void Design(RoomRun& run, const Room& room) {
        run.Designed("wave entries", int(room.BaseWaveSpawnSequences().size()));
        run.Designed("timed entries", int(room.TimedSpawnSequences().size()));
        run.Designed("reinforcements", int(room.ReinforcementSequences().size()));
        for (const auto* list : {&room.BaseWaveSpawnSequences(), &room.TimedSpawnSequences(), &room.ReinforcementSequences()})
            for (const SpawnSequence& spawn : *list)
                if (const EnemyRecord* r = EnemyCatalog::Instance().Template(spawn.Size, spawn.Id)) {
                    if (r->DualWeaponBehavior == MiniBossBehavior::FreeMovingAndCenter) run.Designed("gliders");
                    if (r->DualWeaponBehavior == MiniBossBehavior::CornerAndCenter ||
                        r->DualWeaponBehavior == MiniBossBehavior::CornerAndCenterBis)
                        run.Designed("corner-and-centre fighters");
                }
        if (room.Type() == RoomType::Boss && !room.BossPhaseSequences().empty()) run.Designed("boss rooms' bosses");
    }

    // The room's first entry: none of its entries has come into play yet.
    void FirstEntry() {
        _entries = {std::vector<char>(_run.Current->BaseWaveSpawnSequences().size()),
                    std::vector<char>(_run.Current->TimedSpawnSequences().size()),
                    std::vector<char>(_run.Current->ReinforcementSequences().size())};
    }
    // Each entry of the room: the fighters of the last are gone.
    void Woke() {
        _bossJudged = _bossFailed = false;
        _fighters.clear();
    }

    // ---- The waves a level leaves out ------------------------------------------------------------------------
    // A room's fight plays one band of its designed waves (normal, harder or easier), less one of a full band,
    // as the level decides. The room is entered again, with the waves of another draw, until every designed
    // entry has come into play once: its fighters are built and brought in by the room as in any fight.

    // The designed waves with an entry that has not come into play yet.
    std::vector<int> Unplayed() const {
        std::vector<int> left;
        if (_run.Current->Type() == RoomType::Boss) return left;  // it plays its phases
        const auto& base = _run.Current->BaseWaveSpawnSequences();
        for (size_t i = 0; i < base.size() && i < _entries[0].size(); ++i)
            if (!_entries[0][i] && std::find(left.begin(), left.end(), base[i].Wave) == left.end())
                left.push_back(base[i].Wave);
        return left;
    }

    // The designed entries a slot of the drawn waves stands for. A challenge renumbers the waves it draws into
    // slots of its own: there a slot stands for every designed entry that puts the same kind at the same place.
    std::vector<size_t> SlotEntries(size_t slot) const {
        const auto& base = _run.Current->BaseWaveSpawnSequences();
        if (_run.Current->Type() != RoomType::Challenge) return slot < base.size() ? std::vector<size_t>{slot} : std::vector<size_t>{};
        std::vector<size_t> entries;
        const auto& current = _run.Current->CurrentWaveSpawnSequences();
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
            _run.Current->InitEnemyDifficulty(band);
            bool fresh = false;
            const auto& enemies = _run.Current->WaveSpawnEnemies();
            for (size_t i = 0; i < enemies.size(); ++i)
                if (enemies[i])
                    for (size_t j : SlotEntries(i)) fresh |= j < _entries[0].size() && !_entries[0][j];
            if (fresh) break;
        }
        _run.Current->LoadAssets();
    }

    // Every designed entry must have come into play with its body judged.
    void JudgeEntries() {
        const char* names[] = {"wave entries", "timed entries", "reinforcements"};
        const std::vector<SpawnSequence>* lists[] = {&_run.Current->BaseWaveSpawnSequences(), &_run.Current->TimedSpawnSequences(),
                                                      &_run.Current->ReinforcementSequences()};
        for (size_t l = 0; l < 3; ++l)
            for (size_t i = 0; i < lists[l]->size() && i < _entries[l].size(); ++i) {
                const SpawnSequence& spawn = (*lists[l])[i];
                if (_entries[l][i]) {
                    _run.Judged(names[l]);
                    continue;
                }
                const int size = int(spawn.Size);
                const std::string entry = std::string(size >= 0 && size < 4 ? Sizes[size] : "?") + " " +
                                          std::to_string(spawn.Id) + " at " + At(spawn.Position);
                _run.Fail(_run.Source().Where(PlacementText(spawn.Size, spawn.Id, spawn.Position)),
                     std::string(l == 0 ? "wave " + std::to_string(spawn.Wave) + "'s " : l == 1 ? "the timed " : "the reinforcement ") +
                         entry + " never came into play" + (l == 2 && !HasCaller() ? ": no fighter the room designs calls reinforcements" : ""));
            }
    }

    // The designed entries a fighter in play stands for.
    std::vector<EntryRef> EntriesOf(const IEnemy& e) const {
        std::vector<EntryRef> refs;
        const auto& waves = _run.Current->WaveSpawnEnemies();
        for (size_t i = 0; i < waves.size(); ++i) {
            if (waves[i].get() != &e) continue;
            for (size_t j : SlotEntries(i)) refs.push_back({SpawnList::Waves, j});
        }
        const auto& timed = _run.Current->TimedSpawnEnemies();
        for (size_t i = 0; i < timed.size(); ++i)
            if (timed[i].get() == &e) refs.push_back({SpawnList::Timed, i});
        const auto& reinforcements = _run.Current->ReinforcementEnemies();
        for (size_t i = 0; i < reinforcements.size(); ++i)
            if (reinforcements[i].get() == &e) refs.push_back({SpawnList::Reinforcements, i});
        return refs;
    }

    bool HasCaller() const {
        for (const auto* list : {&_run.Current->BaseWaveSpawnSequences(), &_run.Current->TimedSpawnSequences()})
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


    void WatchFighters(bool holdForTiles) {
        const ActiveEnemyPool& pool = ActiveEnemyPool::Instance();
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
                if (const std::string blocked = _run.Blocked(e->Position(), enemy->Record().MoveCollider); !blocked.empty())
                    _run.Fail(SpawnLine(w, *e), w.Kind + " was set at " + At(e->Position()) + " from " + At(w.Last) + blocked);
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
                _run.Fail(SpawnLine(w, *e), w.Kind + " appeared at " + At(w.Start) +
                                             " with no wall, floor or ceiling within reach of its body, and moved " +
                                             std::to_string(int(w.Moved)) + " px in " + std::to_string(w.Watch / Second) +
                                             " s");
            else if (w.Mover && w.KillFrames == 0 && w.Moved < MovedReach)
                _run.Fail(SpawnLine(w, *e), w.Kind + " appeared at " + At(w.Start) + " and moved " +
                                             std::to_string(int(w.Moved)) + " px in " +
                                             std::to_string(w.Watch / Second) + " s");
            if (w.Caller && w.KillFrames == 0 && !ReinforcementsAllCame())
                _run.Fail(SpawnLine(w, *e), w.Kind + " never called the room's reinforcements in " +
                                             std::to_string(CallLimit / Second) + " s after it was dealt " +
                                             (w.Provoked ? "its share of blows" : "no blow"));
            Kill(w);
        }
    }

private:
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
            _run.Fail(_run.Here(), std::string("the boss's picture could not be read: ") + e.what());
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
            const ColliderGrid& cells = _run.Current->Collisions();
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
            if (_run.Trace && walls > 0 && w.OverWall % 10 == 1)
                std::fprintf(stderr, "%s: boss at %s animation %d over the walls (%d px, x %d to %d, y %d to %d), the player at %s\n",
                             _run.Here().c_str(), At(boss->Position()).c_str(), boss->CurrentAnimation(), walls * 4, int(left),
                             int(right), int(top), int(bottom), At(RoomRun::Body()->Position()).c_str());
            if (walls > w.MostWalls) {
                w.MostWalls = walls;
                w.Drawn = {left, top, right, bottom};
            }
        }
        if (w.Seen + 1 < BossWatch) return;
        // A boss room may bring its boss in more than once (its phases): the room's boss counts once.
        if (!_bossJudged) _run.Judged("boss rooms' bosses");
        const bool told = _bossJudged && _bossFailed;
        _bossJudged = true;
        _bossFailed |= w.OverWall > 0;
        if (w.OverWall > 0 && !told)
            _run.Fail(_run.Here(), "the boss was drawn over the room's walls in " + std::to_string(w.OverWall) + " of " +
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
            _run.Judged("gliders", std::max<int>(1, int(w.Entries.size())));
            if (const std::string blocked = _run.Blocked(e.Position(), e.Record().MoveCollider); !blocked.empty())
                _run.Fail(where, w.Kind + " glides to the centre " + At(e.Position()) + blocked);
            return;
        }
        if (w.Seen < GlideLimit) return;
        w.Glided = true;
        w.Gliding = false;
        _run.Fail(where, w.Kind + " never glided to the centre " + At(Room::Center) + " in " + std::to_string(GlideLimit / Second) +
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
        const std::vector<SpawnSequence>* lists[] = {&_run.Current->BaseWaveSpawnSequences(), &_run.Current->TimedSpawnSequences(),
                                                      &_run.Current->ReinforcementSequences()};
        std::vector<std::string> placements;
        for (const EntryRef& ref : w.Entries)
            if (const auto& list = *lists[size_t(ref.List)]; ref.Index < list.size())
                placements.push_back(PlacementText(list[ref.Index].Size, list[ref.Index].Id, list[ref.Index].Position));
        if (placements.empty()) placements.push_back(PlacementText(e.Size(), e.CatalogID(), w.Start));
        return _run.Source().Where(placements);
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
        ++_run.Counts.Fighters;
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
            w.Caller = (r.AlertDamageThreshold > 0 || r.MaxReinforcementsTime > 0) && !_run.Current->ReinforcementSequences().empty();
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
            if (crawler && ColliderHelper::GetFollowedWall(e.Position(), r.MoveCollider, _run.Current->Collisions(),
                                                           r.FramesOf(EnemyAnimationState::WallIdle).empty()) ==
                               FollowedWall::None)
                w.Wallless = true;
            w.Kind = Describe(*enemy);
            // A kind that wakes a while after it appears starts moving only then.
            w.Watch = std::max(MoverWatch, int((r.MaxTimeBeforeActivation + 2) * Second));
            // A crawler on its wall may wait a while between its moves.
            if (crawler) w.Watch = std::max(w.Watch, CrawlWatch);
            if (const std::string blocked = _run.Blocked(e.Position(), r.MoveCollider); !blocked.empty())
                _run.Fail(SpawnLine(w, e), describe(e) + " appears at " + At(e.Position()) + blocked);
        }
        _fighters.push_back(w);
    }

    // The fixed spots a corner-and-centre kind is put at without the wall test, each against its body.
    void CornerSpots(const WatchedFighter& w, const Enemy& e) {
        const EnemyRecord& r = e.Record();
        const RectangleCollider& c = r.MoveCollider;
        // The centre for its first weapon; the corners for its second, where it starts on it (always, or on a draw) or
        // teleports. One with no second weapon keeps to the centre.
        const bool corners = r.AltEmitterModelId >= 0 &&
                             (r.MoveType == AIMoveType::Teleporting || r.DualWeaponDefault != MiniBossWeapon::Base);
        std::vector<Vector2> spots;
        if (r.DualWeaponBehavior == MiniBossBehavior::CornerAndCenter) {
            spots = {{168, 120}};
            if (corners)
                spots.insert(spots.end(), {{24 - c.X, 24 - c.Y}, {312 - c.Width - c.X, 24 - c.Y}});
            if (corners && r.MoveType == AIMoveType::Teleporting)
                spots.insert(spots.end(), {{24 - c.X, 216 - c.Height - c.Y}, {312 - c.Width - c.X, 216 - c.Height - c.Y}});
        } else {
            spots = {{168, 136}};
            if (corners) spots.insert(spots.end(), {{48, 44}, {288, 192}});
        }
        for (Vector2 spot : spots)
            if (const std::string blocked = _run.Blocked(spot, c); !blocked.empty())
                _run.Fail(SpawnLine(w, e), Describe(e) + " is put at its fixed spot " + At(spot) + blocked);
        _run.Judged("corner-and-centre fighters", std::max<int>(1, int(w.Entries.size())));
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


    RoomRun& _run;
    std::vector<WatchedFighter> _fighters;
    std::array<std::vector<char>, 3> _entries;  // the room's designed spawn entries whose fighter came clear into play
    bool _bossJudged = false, _bossFailed = false;
    ContentManager _bossArt;  // the bosses' pictures, read again with their ink on the CPU
    std::map<int, std::pair<int, std::vector<uint32_t>>> _bossPictures;  // width and pixels
    std::map<std::tuple<int, int, int, int, int>, std::vector<Vector2>> _inks;
};

}  // namespace qv::allrooms
