// Level assembly: the grid of live rooms a level is played in, fitted to a generated topology (or a fixed
// layout for the hub and the tutorial). Runs on the level-loading task, drawing from the shared random source in
// a fixed order: a resumed run draws the same extra-room chances as a new one.
#include <algorithm>
#include <string>

#include "tuning/GameSettings.h"
#include "world/CatalogContainer.h"
#include "world/MapGenerator.h"

namespace qv {

namespace {

constexpr int HubTileset = 1, TutorialTileset = 4;
constexpr int MaskCount = 16;  // lists 0 to 15: Normal templates by the doors they must have
constexpr int ListCount = 26;  // after them one list per room type from Spawn to Sink, at KindList(type)

constexpr bool Has(DoorType set, DoorType door) { return (int32_t(set) & int32_t(door)) != 0; }
constexpr DoorType With(DoorType set, DoorType door) { return DoorType(int32_t(set) | int32_t(door)); }
// A type of value 1 lands on list 16, the first after the door masks, and one of value 10 on list
// 25, the last. Adding a type in the range means raising ListCount too.
constexpr int KindList(RoomType kind) { return MaskCount - 1 + int(kind); }
// Guards KindList: a kind outside this range has no list, so test it before using the index.
constexpr bool IsSpecialKind(RoomType kind) { return kind >= RoomType::Spawn && kind <= RoomType::Sink; }

// Does not return, so callers use the pointer or index they have just tested without an else
// branch.
[[noreturn]] void MissingTemplate(int tileset, const std::string& what) {
    throw CatalogError(CatalogSourceName(RoomCatalog::FileName) + ": tileset " + std::to_string(tileset) +
                       " has no " + what);
}

// West and North together give "doors west, north"; an empty set gives "no doors".
std::string DoorNames(DoorType doors) {
    std::string names;
    for (auto [door, name] : {std::pair{DoorType::West, "west"}, std::pair{DoorType::East, "east"},
                              std::pair{DoorType::North, "north"}, std::pair{DoorType::South, "south"}}) {
        if (!Has(doors, door)) continue;
        if (!names.empty()) names += ", ";
        names += name;
    }
    return names.empty() ? "no doors" : "doors " + names;
}

}  // namespace

// Both arrays use the same list numbers. A Normal template stands in several mask lists at once,
// so a pick has to be moved in each of them. The pointers are borrowed from the room catalog,
// which must outlive the assembly.
struct MapGenerator::Candidates {
    std::array<std::vector<const Room*>, ListCount> Available, Used;
};

bool MapGenerator::IsExported(const Room& room) const {
    return _enemies ? !room.DontExport(*_enemies) : !room.IsMarkedDontExport();
}

// The fixed tilesets return early, without a topology. Otherwise the topology gives each cell its
// kind, ChooseTemplate finds a template for it and Copy makes the live room. Features come back
// cell by cell from a resumed run, or are spread at the end of a new one.
Grid<std::unique_ptr<Room>> MapGenerator::GenerateLevel(int tileset, int size, int miniBossCount) {
    CheckTileset(tileset);
    if (tileset == TutorialTileset) return BuildFixedLayout(tileset, TutorialLayout, TutorialWidth, TutorialHeight);
    if (tileset == HubTileset) {
        Grid<std::unique_ptr<Room>> hub = BuildFixedLayout(tileset, HubLayout, HubWidth, HubHeight);
        hub.At(0, 0)->FitComputer();
        return hub;
    }

    // 1. Both chances are drawn only when their condition holds, the challenge first, resumed run or not.
    const bool challengeRoom = _states->HasBeatFirstBoss() && _random->NextFloat() <= GameSettings::ChallengeRoomChance;
    const bool altShop = _states->HasFirstTalkedToMerchant() && _random->NextFloat() <= GameSettings::AltShopChance;
    // 2.
    const Grid<RoomType> topology = GenerateTopology(tileset, size, miniBossCount, challengeRoom, altShop);
    // The topology has a border one cell wide: 9 by 7 there is a level of 7 by 5, and level cell
    // x, y is topology cell x + 1, y + 1. The border lets the neighbour look-ups below go without
    // bounds checks.
    const int width = std::max(0, topology.Width() - 2), height = std::max(0, topology.Height() - 2);
    Grid<std::unique_ptr<Room>> level(width, height);
    // 3.
    Candidates lists = ListTemplates(tileset);
    // Borrowed pointers: moving a unique_ptr into the grid leaves the Room itself in place, so
    // they stay valid while the level holds it.
    std::vector<Room*> normalRooms;
    const bool resumed = _states->HasRunState();
    auto kindAt = [&](int x, int y) { return topology.At(x, y); };

    // 4. Columns outer, rows inner: the order of the draws.
    for (int x = 0; x < width; ++x) {
        for (int y = 0; y < height; ++y) {
            RoomType kind = kindAt(x + 1, y + 1);
            ShopType shopType = ShopType::Normal;
            // Both variants draw from the Shop list; the variant is remembered here and set on the
            // copy.
            if (kind == RoomType::ShopCursed) kind = RoomType::Shop, shopType = ShopType::Cursed;
            else if (kind == RoomType::ShopWeapon) kind = RoomType::Shop, shopType = ShopType::Weapon;
            if (kind == RoomType::Empty) continue;

            // Offsets are from the cell's own topology position x + 1, y + 1, and y grows
            // southward.
            const std::array<std::pair<DoorType, RoomType>, 4> neighbours{{{DoorType::West, kindAt(x, y + 1)},
                                                                           {DoorType::East, kindAt(x + 2, y + 1)},
                                                                           {DoorType::South, kindAt(x + 1, y + 2)},
                                                                           {DoorType::North, kindAt(x + 1, y)}}};
            DoorType required = DoorType::None, sealed = DoorType::None, bossDoor = DoorType::None;
            for (auto [side, next] : neighbours) {
                // With a Normal room to the west, a Secret one to the east and the Boss to the
                // south, required becomes West and East, and sealed East.
                if (next != RoomType::Empty && next != RoomType::Boss) required = With(required, side);
                if (next == RoomType::Secret) sealed = With(sealed, side);
            }
            // The boss room opens only toward the pre-boss room, and that door is the pre-boss room's boss door.
            if (kind == RoomType::PreBoss || kind == RoomType::Boss) {
                // Drops the doors gathered above, so an ordinary room beside the boss gets no way
                // in; a pre-boss room keeps its own and adds the one to the boss.
                if (kind == RoomType::Boss) required = DoorType::None;
                for (auto [side, next] : neighbours) {
                    if (next != RoomType::PreBoss && next != RoomType::Boss) continue;
                    required = With(required, side);
                    if (kind == RoomType::PreBoss) bossDoor = side;
                }
            }

            const Room& chosen = ChooseTemplate(tileset, kind, required, x, y, lists);
            // The template's type may differ from the cell's kind: with no PreBoss template
            // listed, an ordinary room stands in and must not get a boss door.
            if (chosen.Type() != RoomType::PreBoss) bossDoor = DoorType::None;  // 5
            // The template is shared and const; doors and all later changes go to the copy, so one
            // template can serve several cells.
            std::unique_ptr<Room> room = chosen.Copy(required, sealed, bossDoor);  // 6
            if (room->Type() == RoomType::Shop && shopType != ShopType::Normal) room->SetShopType(shopType);  // 7
            if (room->Type() == RoomType::Normal) normalRooms.push_back(room.get());  // 8
            if (room->Type() == RoomType::Spawn && tileset == 0 && _states->HasPersistantBlessing() &&  // 9
                _states->PersistantBlessing() != UpgradeType::None)
                room->SpawnMiniUpgrade();
            if (resumed) RestoreSavedFeatures(*room, x, y);  // 10
            // The move empties the local pointer, so every change made through it has to come
            // earlier.
            level.At(x, y) = std::move(room);
        }
    }
    // Waits for the loop's end because normalRooms is complete only then.
    if (!resumed) SpreadFeatures(tileset, size, normalRooms);  // 5
    return level;
}

Grid<std::unique_ptr<Room>> MapGenerator::BuildFixedLayout(int tileset, std::span<const FixedLayoutRoom> layout,
                                                           int width, int height) {
    Grid<std::unique_ptr<Room>> level(width, height);
    for (const FixedLayoutRoom& cell : layout) {
        // Looked up by id, without the export filter of ListTemplates, so a layout may name a room
        // that filter leaves out.
        const Room* room = _rooms->Get(tileset, cell.TemplateId);
        if (room == nullptr) MissingTemplate(tileset, "room " + std::to_string(cell.TemplateId) + " of its fixed layout");
        level.At(cell.X, cell.Y) = room->Copy(cell.Doors, DoorType::None, DoorType::None);
    }
    return level;
}

MapGenerator::Candidates MapGenerator::ListTemplates(int tileset) const {
    Candidates lists;
    for (const std::unique_ptr<Room>& slot : _rooms->GetTilesetRooms(tileset)) {
        if (!slot || !IsExported(*slot)) continue;
        const Room* room = slot.get();
        if (room->Type() == RoomType::Normal) {
            const int doors = int(room->GetDoorType());
            // A template joins each list whose doors it has: door bits 5 go into lists 0, 1, 4 and
            // 5. Looking up the exact required mask then finds every room with at least those
            // doors.
            for (int m = 0; m < MaskCount; ++m)
                if ((doors & m) == m) lists.Available[size_t(m)].push_back(room);
        } else if (IsSpecialKind(room->Type())) {
            // Leaves out mini-bosses the states already record as spawned; ChooseTemplate makes
            // that record through SpawnMiniBoss.
            if (room->Type() == RoomType::MiniBoss && _states->HasMiniBossSpawned(room->GetMiniBossID())) continue;
            lists.Available[size_t(KindList(room->Type()))].push_back(room);
        }
    }
    return lists;
}

// The saved template when a run is resumed, else one of the cell's kind, else an ordinary room for its doors.
// `kind` may change: in the last world the greed encounter takes the mini-boss cell.
const Room& MapGenerator::ChooseTemplate(int tileset, RoomType& kind, DoorType requiredDoors, int x, int y,
                                         Candidates& lists) {
    if (_states->HasRunState()) {
        const RunState& run = _states->GetRunState();
        // Without a saved grid, or outside it, the id is -1, which ends in the error below and not
        // in a substitute room.
        const int32_t id = run.Level && run.Level->Contains(x, y) ? run.Level->At(x, y) : -1;
        const Room* saved = id >= 0 ? _rooms->Get(tileset, id) : nullptr;
        if (saved == nullptr) MissingTemplate(tileset, "room " + std::to_string(id) + " the saved run names");
        return *saved;
    }
    // Special kinds are picked without regard to requiredDoors. An empty list falls through to the
    // ordinary rooms.
    if (IsSpecialKind(kind) && !lists.Available[size_t(KindList(kind))].empty()) {
        int count = int(lists.Available[size_t(KindList(kind))].size());
        // Until their world's boss falls, worlds 1 and 2 always show the first room of each kind; the draw
        // still happens.
        if ((tileset == 0 && !_states->HasBeatFirstBoss()) || (tileset == 2 && !_states->HasBeatSecondBoss()))
            count = 1;
        int k = _random->Next(count);
        if (tileset == LastTileset) {
            // Once the greed boss is beaten, a sink value of 30 against a requirement of 30 brings
            // the encounter back, and 29 does not.
            const bool greed = !_states->HasBeatGreedBoss() || _states->CurrentSinkValue() >= _states->SinkRequirement();
            if (kind == RoomType::MiniBoss && greed) {
                kind = RoomType::Boss;
                // The order of the Boss list matters in the last world: entry 1 is the greed
                // encounter and entry 0 the room for the boss cell, whatever was drawn.
                k = 1;
            } else if (kind == RoomType::Boss) {
                k = 0;
            }
        }
        // Looked up again because kind may now be Boss. If that list holds one room, k = 1 is past
        // its end and the check below reports room 2 as missing.
        std::vector<const Room*>& list = lists.Available[size_t(KindList(kind))];
        if (k >= int(list.size())) MissingTemplate(tileset, "room " + std::to_string(k + 1) + " of its boss rooms");
        const Room& chosen = *list[size_t(k)];
        if (chosen.Type() == RoomType::MiniBoss) {
            // The record keeps this mini-boss out of later ListTemplates calls, the erase out of
            // this level's remaining cells. The reference names the Room, not the list slot, so it
            // survives the erase.
            _states->SpawnMiniBoss(chosen.GetMiniBossID());
            list.erase(list.begin() + k);
        }
        return chosen;
    }
    return ChooseNormalTemplate(tileset, requiredDoors, lists);
}

// No ordinary room repeats in a level until every one that fits the doors has been used.
const Room& MapGenerator::ChooseNormalTemplate(int tileset, DoorType requiredDoors, Candidates& lists) {
    const size_t m = size_t(requiredDoors) & size_t(MaskCount - 1);
    std::vector<const Room*>& available = lists.Available[m];
    std::vector<const Room*>& used = lists.Used[m];
    if (available.empty()) {
        // Refills this mask's list alone, in reverse: used A, B, C return as C, B, A. The order
        // decides which room a given draw picks, so changing it changes the levels.
        while (!used.empty()) {
            available.push_back(used.back());
            used.pop_back();
        }
    }
    if (available.empty()) MissingTemplate(tileset, "Normal room with " + DoorNames(requiredDoors));
    const Room* chosen = available[size_t(_random->Next(int32_t(available.size())))];
    // Takes the pick out of each list that still offers it, so a room used for West is not offered
    // next for West and East. Lists where it is already used are skipped, which keeps it from
    // entering Used twice.
    for (size_t i = 0; i < size_t(ListCount); ++i) {
        std::vector<const Room*>& list = lists.Available[i];
        auto at = std::find(list.begin(), list.end(), chosen);
        if (at == list.end()) continue;
        list.erase(at);
        lists.Used[i].push_back(chosen);
    }
    return *chosen;
}

// Makes no choice of its own: the snapshot says which cell has the computer and which the stela. A
// saved cell of -1, -1 matches no room, so that feature stays absent.
void MapGenerator::RestoreSavedFeatures(Room& room, int x, int y) const {
    const RunState& run = _states->GetRunState();
    if (run.Difficulty && run.Difficulty->Contains(x, y)) room.InitEnemyDifficulty(run.Difficulty->At(x, y));
    if (x == run.ComputerX && y == run.ComputerY) {
        room.FitComputer();
        room.SetComputerPosition(run.ComputerPosX, run.ComputerPosY);
        if (run.ComputerDestoryed) room.ForceDestoryComputer();
    }
    if (x == run.StelaX && y == run.StelaY) {
        room.FitStela();
        room.SetStelaPosition(run.StelaPosX, run.StelaPosY);
    }
}

// Each feature walks the ordinary rooms from a random one and stops at the first that takes it.
void MapGenerator::SpreadFeatures(int tileset, int size, std::span<Room* const> normalRooms) {
    const GameSettings& settings = GameSettings::Instance();
    const int n = int(normalRooms.size());
    // One draw per call, whether or not a room accepts. With 5 rooms and start 3 the walk is 3, 4,
    // 0, 1, 2. The callback must return true only when it has changed the room, since that ends
    // the walk.
    auto firstFrom = [&](auto&& takes) {
        const int start = _random->Next(n);
        for (int i = 0; i < n; ++i)
            if (takes(*normalRooms[size_t((start + i) % n)])) return;
    };
    if (_states->CanDropLog() && _random->NextFloat() <= settings.ComputerLogChance())
        firstFrom([](Room& room) { return room.FitComputer(); });
    // Follows the computer because the test reads HasComputer, which keeps the stela out of the
    // room that took it.
    if (tileset != LastTileset && _random->NextFloat() <= settings.StelaChance())
        firstFrom([](Room& room) { return !room.HasComputer() && room.FitStela(); });
    for (int i = 0, harder = settings.GetSuggestedHarderRooms(size); i < harder; ++i) {
        firstFrom([](Room& room) {
            if (!room.HasHarderWaves()) return false;
            room.InitEnemyDifficulty(RoomDifficulty::Harder);
            return true;
        });
    }
    // Runs after the harder rooms are set, since it passes over rooms that report harder enemies.
    for (int i = 0, easier = settings.GetSuggestedEasierRooms(); i < easier; ++i) {
        firstFrom([](Room& room) {
            if (!room.HasEasierWaves() || room.HasHarderEnemies()) return false;
            room.InitEnemyDifficulty(RoomDifficulty::Easier);
            return true;
        });
    }
}

}  // namespace qv
