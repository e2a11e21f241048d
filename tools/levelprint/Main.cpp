// Prints the topology of a generated level as ASCII, for people working on levels and the level catalog.
//
//   levelprint <tileset> <seed> [--size N] [--minibosses N] [--challenge] [--altshop] [--merchant] [--postgame]
//              [--content DIR] [--layouts]
//
// --layouts also assembles the level the game would play from that seed (its own draws, so its map may differ
// from the one printed above it) and says how often each room layout is used in it: an ordinary layout repeats
// only once every layout with the doors a cell needs has been used.
//
// The parameters come from DIR/MapCatalog (default: the Content folder beside this program); the seed restarts
// the random source, so a seed and the same options always print the same level. The hub (1) and the tutorial
// (4) print their fixed layouts.
#include <cstdio>
#include <cstdlib>
#include <map>
#include <exception>
#include <string>
#include <vector>

#include "platform/ContentManager.h"
#include "projectiles/ParticleCatalog.h"
#include "rooms/Room.h"
#include "tuning/GameRunBinding.h"
#include "tuning/GameSettings.h"
#include "support/IdleStateLinks.h"
#include "world/MapGenerator.h"

namespace {

using namespace qv;

constexpr const char* Legend =
    "S spawn  o room  P pre-boss  B boss  m mini-boss  U upgrade  $ shop  W weapon shop  X cursed shop\n"
    "C challenge  K sink  ? secret  - | doors of the walk  = : the boss door\n";

char KindChar(RoomType kind) {
    switch (kind) {
        case RoomType::Normal: return 'o';
        case RoomType::Spawn: return 'S';
        case RoomType::MiniBoss: return 'm';
        case RoomType::Boss: return 'B';
        case RoomType::PreBoss: return 'P';
        case RoomType::Shop: return '$';
        case RoomType::Upgrade: return 'U';
        case RoomType::Hub: return 'H';
        case RoomType::Challenge: return 'C';
        case RoomType::Secret: return '?';
        case RoomType::Sink: return 'K';
        case RoomType::ShopWeapon: return 'W';
        case RoomType::ShopCursed: return 'X';
        default: return ' ';
    }
}

bool Has(DoorType set, DoorType door) { return (int32_t(set) & int32_t(door)) != 0; }

bool BossLink(RoomType a, RoomType b) {
    return (a == RoomType::PreBoss && b == RoomType::Boss) || (a == RoomType::Boss && b == RoomType::PreBoss);
}

// Cells two characters apart, the doors between them.
void PrintGrid(const Grid<RoomType>& kinds, const Grid<DoorType>& doors) {
    for (int y = 0; y < kinds.Height(); ++y) {
        std::string row, below;
        for (int x = 0; x < kinds.Width(); ++x) {
            const RoomType k = kinds.At(x, y);
            row += KindChar(k);
            const bool east = x + 1 < kinds.Width();
            const bool south = y + 1 < kinds.Height();
            row += east && BossLink(k, kinds.At(x + 1, y)) ? '=' : Has(doors.At(x, y), DoorType::East) ? '-' : ' ';
            below += south && BossLink(k, kinds.At(x, y + 1)) ? ':' : Has(doors.At(x, y), DoorType::South) ? '|' : ' ';
            below += ' ';
        }
        std::printf("%s\n%s\n", row.c_str(), below.c_str());
    }
}

template <size_t N>
void PrintFixed(const std::array<FixedLayoutRoom, N>& layout, int width, int height, RoomType kind) {
    Grid<RoomType> kinds(width, height);
    Grid<DoorType> doors(width, height);
    for (int x = 0; x < width; ++x)
        for (int y = 0; y < height; ++y) kinds.At(x, y) = RoomType::Empty;
    for (const FixedLayoutRoom& room : layout) {
        kinds.At(room.X, room.Y) = kind;
        doors.At(room.X, room.Y) = room.Doors;
    }
    PrintGrid(kinds, doors);
}

// How often each layout is used in the level the seed assembles, ordinary rooms first.
void PrintLayouts(const std::filesystem::path& content, int tileset, int seed, int size, int miniBosses,
                  bool merchant, bool postGame) {
    BindGameRunView();
    ParticleCatalog::Instance().Load();  // the rooms' particle ids are checked against it
    Randomizer random(seed < 0 ? -seed : seed);
    test::IdleStateLinks neighbours;  // no level, interface or sound: the generator reads the run's flags alone
    GameStates states(neighbours.Plug());
    if (merchant) states.SetHasFirstTalkedToMerchant();
    states.SetIsPostGame(postGame);
    RoomCatalog rooms(content);
    rooms.Load();
    MapGenerator generator(content, random, states, rooms);
    generator.Load();
    const auto level = generator.GenerateLevel(tileset, size, miniBosses);
    std::map<std::pair<bool, int>, int> uses;  // (special, template id) -> rooms
    int normalRooms = 0;
    for (int x = 0; x < level.Width(); ++x)
        for (int y = 0; y < level.Height(); ++y)
            if (const Room* room = level.At(x, y).get()) {
                const bool normal = room->Type() == RoomType::Normal;
                ++uses[{!normal, room->Id()}];
                normalRooms += normal ? 1 : 0;
            }
    int normalLayouts = 0;
    for (const auto& slot : rooms.GetTilesetRooms(tileset))
        if (slot && slot->Type() == RoomType::Normal) ++normalLayouts;
    std::printf("\nlayouts of the assembled level: %d ordinary rooms from %d ordinary layouts\n", normalRooms,
                normalLayouts);
    for (const auto& [key, count] : uses)
        std::printf("  %s room %02d: %d%s\n", key.first ? "special " : "ordinary", key.second, count,
                    count > 1 ? " (repeated)" : "");
}

int Usage() {
    std::fprintf(stderr,
                 "usage: levelprint <tileset 0-7> <seed> [--size N] [--minibosses N] [--challenge] [--altshop]\n"
                 "                  [--merchant] [--postgame] [--content DIR] [--layouts]\n");
    return 2;
}

int Run(int argc, char** argv) {
    if (argc < 3) return Usage();
    const int tileset = std::atoi(argv[1]);
    const int seed = std::atoi(argv[2]);
    int size = 15, miniBosses = 1;
    bool challenge = false, altShop = false, merchant = false, postGame = false, layouts = false;
    std::filesystem::path content = ContentManager::TitleDirectory() / "Content";
    for (int i = 3; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--size" && hasValue) size = std::atoi(argv[++i]);
        else if (arg == "--minibosses" && hasValue) miniBosses = std::atoi(argv[++i]);
        else if (arg == "--content" && hasValue) content = argv[++i];
        else if (arg == "--challenge") challenge = true;
        else if (arg == "--altshop") altShop = true;
        else if (arg == "--merchant") merchant = true;
        else if (arg == "--postgame") postGame = true;
        else if (arg == "--layouts") layouts = true;
        else return Usage();
    }
    if (tileset < 0 || tileset >= TilesetCount) return Usage();
    if (tileset == GameSettings::HubTileset) {
        PrintFixed(MapGenerator::HubLayout, MapGenerator::HubWidth, MapGenerator::HubHeight, RoomType::Hub);
        return 0;
    }
    if (tileset == GameSettings::TutorialTileset) {
        PrintFixed(MapGenerator::TutorialLayout, MapGenerator::TutorialWidth, MapGenerator::TutorialHeight,
                   RoomType::Normal);
        return 0;
    }

    Randomizer random(seed < 0 ? -seed : seed);
    test::IdleStateLinks neighbours;  // no level, interface or sound: the generator reads the run's flags alone
    GameStates states(neighbours.Plug());
    if (merchant) states.SetHasFirstTalkedToMerchant();
    states.SetIsPostGame(postGame);
    RoomCatalog rooms(content);
    MapGenerator generator(content, random, states, rooms);
    generator.Load();
    const Grid<RoomType> kinds = generator.GenerateTopology(tileset, size, miniBosses, challenge, altShop);
    Grid<DoorType> doors(kinds.Width(), kinds.Height());
    for (int x = 0; x < kinds.Width(); ++x)
        for (int y = 0; y < kinds.Height(); ++y) doors.At(x, y) = generator.Connections(x, y);
    std::printf("tileset %d, seed %d, size %d, mini-bosses %d%s%s\n\n", tileset, seed, size, miniBosses,
                challenge ? ", challenge room" : "", altShop ? ", alternative shop" : "");
    PrintGrid(kinds, doors);
    std::printf("%s", Legend);
    if (layouts) PrintLayouts(content, tileset, seed, size, miniBosses, merchant, postGame);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return Run(argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "levelprint: %s\n", e.what());
        return 1;
    }
}
