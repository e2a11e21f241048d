// The shipped enemy sources: each world's own fighters on a texture of its own, the rooms of each world naming only
// its own fighters, bestiary orders without gaps, every animation a behaviour reaches, weapons that fire, names
// and descriptions where the bestiary and the end-of-run screen look, and difficulty rising world by world.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "enemies/ActiveEnemyPool.h"
#include "gfx/StringKeys.h"
#include "platform/FileSystem.h"
#include "qvcontent/BulletStep.h"
#include "qvcontent/EmitterStep.h"
#include "qvcontent/EnemyStep.h"
#include "qvcontent/RoomStep.h"
#include "screens/GameoverKiller.h"
#include "ui/BestiaryText.h"

using namespace qv;
using namespace qv::tools;
namespace fs = std::filesystem;
using State = EnemyAnimationState;

namespace {

const fs::path Content = fs::path(QV_SOURCE_DIR) / "content";

// The enemy files by world folder, as the rooms' folders name the worlds, with the tileset each stands for.
struct World {
    const char* Folder;
    int Tileset;
};
constexpr World Worlds[] = {{"world1", 0}, {"world2", 2}, {"world3", 3}, {"world4", 5}, {"world5", 6}, {"world6", 7}};
// The textures a later world's enemies may take: the common textures with the enemies' shared cells.
constexpr int EnemyTextures[] = {4, 5, 7, 8, 9, 10, 12};

using Key = std::pair<EnemySize, int>;

struct WorldFile {
    int Texture = -1;
    std::vector<Key> Enemies;  // in file order
};

std::map<std::string, WorldFile> ReadWorldFiles() {
    static const std::map<std::string, EnemySize> groups{
        {"Small", EnemySize::Small}, {"Medium", EnemySize::Medium}, {"Large", EnemySize::Large}};
    std::map<std::string, WorldFile> files;
    for (const World& w : Worlds) {
        std::ifstream in(Content / "enemies" / (std::string(w.Folder) + ".json"));
        if (!in) continue;
        const nlohmann::json file = nlohmann::json::parse(in);
        WorldFile& f = files[w.Folder];
        f.Texture = file.at("Texture").get<int>();
        for (const auto& e : file.at("Enemies"))
            f.Enemies.emplace_back(groups.at(e.at("Group").get<std::string>()), e.at("Id").get<int>());
    }
    return files;
}

struct ShippedEnemies : ::testing::Test {
    // The cases only read the sources and the rooms: they share one reading of each.
    static const std::vector<EnemySource>& Sources() {
        static const std::vector<EnemySource> read = LoadEnemySources(Content);
        return read;
    }
    static const std::map<std::string, WorldFile>& Files() {
        static const std::map<std::string, WorldFile> read = ReadWorldFiles();
        return read;
    }
    static const RoomCatalogRecords& Rooms() {
        static const RoomCatalogRecords read = [] {
            std::vector<uint8_t> bytes = ReadAllBytes(fs::path(QV_CONTENT_DIR) / SpecialTileSamplesFile);
            const auto kinds = ReadSpecialTileSamples(bytes, SpecialTileSamplesFile, {INT32_MAX, INT32_MAX});
            return LoadRoomSources(Content / "rooms", kinds);
        }();
        return read;
    }
    const std::vector<EnemySource>& sources = Sources();
    const std::map<std::string, WorldFile>& files = Files();

    const EnemySource& Source(Key key) const {
        for (const EnemySource& s : sources)
            if (s.Group == key.first && s.Id == key.second) return s;
        throw std::runtime_error("no enemy " + std::to_string(int(key.first)) + "/" + std::to_string(key.second));
    }
};

bool Has(const EnemyRecord& r, State s) { return !r.Animations->Frames[size_t(s)].empty(); }

}  // namespace

TEST_F(ShippedEnemies, EveryWorldHasItsOwnMixedFightersOnATextureOfItsOwn) {
    std::set<int> textures;
    for (const World& w : Worlds) {
        SCOPED_TRACE(w.Folder);
        ASSERT_TRUE(files.contains(w.Folder)) << "content/enemies/" << w.Folder << ".json is missing";
        const WorldFile& f = files.at(w.Folder);
        EXPECT_TRUE(std::ranges::find(EnemyTextures, f.Texture) != std::end(EnemyTextures))
            << "texture " << f.Texture << " holds no enemy cells";
        EXPECT_TRUE(textures.insert(f.Texture).second) << "texture " << f.Texture << " is another world's";

        std::set<AIMoveType> moves;
        int regular = 0, miniBosses = 0;
        for (Key k : f.Enemies) {
            const EnemyRecord& r = Source(k).Record;
            EXPECT_EQ(r.TextureId, f.Texture);
            moves.insert(r.MoveType);
            if (k.first == EnemySize::Large) {
                const bool twoWeapons = r.DualWeaponBehavior != MiniBossBehavior::None && r.EmitterModelId >= 0 &&
                                        r.AltEmitterModelId >= 0;
                EXPECT_TRUE(twoWeapons) << Source(k).Name << " is a mini-boss without two weapons";
                EXPECT_EQ(r.Animations->Frames[size_t(State::Idle)].at(0).Width, 64) << Source(k).Name;
                ++miniBosses;
            } else {
                ++regular;
            }
        }
        EXPECT_GE(regular, 6);
        EXPECT_GE(miniBosses, 1);
        EXPECT_GE(moves.size(), 4u) << "the world's fighters move in too few ways";
    }
}

// A room of a world spawns only that world's fighters: another world's would load another texture into the level.
TEST_F(ShippedEnemies, EachWorldsRoomsNameOnlyItsOwnFighters) {
    const RoomCatalogRecords& rooms = Rooms();
    for (const World& w : Worlds) {
        ASSERT_TRUE(files.contains(w.Folder));
        const std::vector<Key>& own = files.at(w.Folder).Enemies;
        int spawns = 0;
        for (size_t id = 0; id < rooms[size_t(w.Tileset)].size(); ++id) {
            const RoomRecord& room = rooms[size_t(w.Tileset)][id];
            for (const auto* list : {&room.BaseWaves, &room.Timed, &room.Reinforcements})
                for (const SpawnSequence& s : *list) {
                    if (s.Size == EnemySize::Boss) continue;
                    ++spawns;
                    EXPECT_TRUE(std::ranges::find(own, Key{s.Size, s.Id}) != own.end())
                        << w.Folder << " room " << id << " spawns group " << int(s.Size) << " id " << s.Id
                        << ", which is not one of " << w.Folder << ".json's";
                }
        }
        EXPECT_GT(spawns, 0) << w.Folder << "'s rooms spawn nobody";
    }
}

// The pool holds 30 fighters; one a room's spawns cannot place waits for a slot, and the room's doors stay shut
// until it has fought. Counted generously: the largest wave with every timed spawn and reinforcement beside it.
TEST_F(ShippedEnemies, NoRoomNeedsMoreFightersAtOnceThanThePoolHolds) {
    const RoomCatalogRecords& rooms = Rooms();
    for (const World& w : Worlds)
        for (size_t id = 0; id < rooms[size_t(w.Tileset)].size(); ++id) {
            const RoomRecord& room = rooms[size_t(w.Tileset)][id];
            std::map<int, int> perWave;
            for (const SpawnSequence& s : room.BaseWaves) ++perWave[s.Wave];
            int largest = 0;
            for (auto [wave, count] : perWave) largest = std::max(largest, count);
            EXPECT_LE(largest + int(room.Timed.size() + room.Reinforcements.size()), ActiveEnemyPool::MaxEnemies)
                << w.Folder << " room " << id;
        }
}

TEST_F(ShippedEnemies, BestiaryOrdersRunFromZeroWithoutGapsInEachGroup) {
    std::map<EnemySize, std::vector<int>> orders;
    for (const EnemySource& s : sources) orders[s.Group].push_back(s.Record.BestiaryOrder);
    for (auto& [group, list] : orders) {
        std::ranges::sort(list);
        for (size_t i = 0; i < list.size(); ++i) EXPECT_EQ(list[i], int(i)) << "group " << int(group);
    }
}

// Every state the behaviour reaches has frames: the frame clock of a state without any has nothing to show.
TEST_F(ShippedEnemies, EveryAnimationABehaviourReachesHasFrames) {
    const std::map<State, State> wallVariant{
        {State::Idle, State::WallIdle},         {State::Walking, State::WallWalking},
        {State::Turning, State::WallTurning},   {State::Charging, State::WallCharging},
        {State::ChargeBlinking, State::WallChargeBlinking}, {State::Firing, State::WallFiring},
        {State::StoppingFire, State::WallStoppingFire},     {State::Smashed, State::WallSmashed}};
    for (const EnemySource& s : sources) {
        SCOPED_TRACE(s.Name);
        const EnemyRecord& r = s.Record;
        std::vector<State> needed{State::Idle, State::Smashed};
        switch (r.MoveType) {
            case AIMoveType::Teleporting: needed.insert(needed.end(), {State::Appearing, State::Disappearing}); break;
            case AIMoveType::FollowingAllWalls: needed.insert(needed.end(), {State::Walking, State::Turning}); break;
            case AIMoveType::NotMoving:
            case AIMoveType::FollowingEnemy: break;
            default: needed.push_back(State::Walking); break;
        }
        switch (r.AttackType) {
            case AIAttackType::FiringRandomly:
            case AIAttackType::FiringOnSight:
                needed.insert(needed.end(), {State::Charging, State::ChargeBlinking, State::Firing, State::StoppingFire});
                break;
            case AIAttackType::ExplodingOnSight:
                needed.insert(needed.end(), {State::Charging, State::ChargeBlinking, State::Firing});
                break;
            case AIAttackType::AttackOnContact:
                needed.insert(needed.end(), {State::Charging, State::ChargeBlinking, State::StoppingFire});
                break;
            case AIAttackType::ExplodingOnContact:
                needed.insert(needed.end(), {State::Charging, State::ChargeBlinking});
                break;
            case AIAttackType::NotAttacking: break;
        }
        for (State state : needed) EXPECT_TRUE(Has(r, state)) << "no frames for state " << int(state);
        // A crawler that clings to side walls shows the wall list of every state it shows on a floor.
        const bool crawler = r.MoveType == AIMoveType::StayingOnWall || r.MoveType == AIMoveType::FollowingAllWalls;
        if (crawler && Has(r, State::WallIdle))
            for (auto [floor, wall] : wallVariant)
                if (Has(r, floor)) {
                    EXPECT_TRUE(Has(r, wall)) << "state " << int(floor) << " has no wall frames";
                }
        if (s.Group == EnemySize::Large) {
            EXPECT_TRUE(Has(r, State::AltCharging) && Has(r, State::AltFiring));
        }
    }
}

// A weapon id that lands in a gap of the pattern catalog is an inert pattern: the enemy would charge and fire nothing.
TEST_F(ShippedEnemies, EveryWeaponNamesAPatternThatFires) {
    const std::vector<EmitterModel> patterns =
        ParseEmitterSources(Content / "emitters", ParseBulletSources(Content / "bullets"));
    auto fires = [&](int id) {
        return id >= 0 && size_t(id) < patterns.size() && !patterns[size_t(id)].Origins.empty() &&
               !patterns[size_t(id)].Fires.empty();
    };
    for (const EnemySource& s : sources) {
        const EnemyRecord& r = s.Record;
        const bool shoots = r.AttackType == AIAttackType::FiringRandomly || r.AttackType == AIAttackType::FiringOnSight ||
                            r.AttackType == AIAttackType::ExplodingOnSight;
        if (shoots) {
            EXPECT_TRUE(fires(r.EmitterModelId)) << s.Name << ": weapon " << r.EmitterModelId;
        }
        if (r.DualWeaponBehavior != MiniBossBehavior::None) {
            EXPECT_TRUE(fires(r.AltEmitterModelId)) << s.Name << ": second weapon " << r.AltEmitterModelId;
        }
    }
}

// The bestiary and the end-of-run screen find a fighter's texts by its group and id; both must reach a key the
// English table fills, or the screen shows the not-loaded text.
TEST_F(ShippedEnemies, EveryFighterHasANameAndADescriptionInEnglish) {
    std::ifstream in(Content / "strings" / "EN.json");
    const nlohmann::json table = nlohmann::json::parse(in).at("GAMEPLAY");
    auto text = [&](GameplayString key) -> std::string {
        if (int(key) < 0 || key >= GameplayString::Count) return "";
        const std::string_view name = GameplayStringNames[size_t(key)];
        if (name.empty() || !table.contains(std::string(name))) return "";
        return table.at(std::string(name)).get<std::string>();
    };
    for (const EnemySource& s : sources) {
        SCOPED_TRACE(s.Name);
        EXPECT_EQ(text(BestiaryNameKey(s.Group, s.Id, false)), s.Name);
        EXPECT_NE(text(BestiaryDescriptionKey(s.Group, s.Id)), "");
        GameoverKiller killer{.Enemy = &s.Record, .Size = s.Group, .CatalogID = s.Id};
        GameplayString name{}, description{};
        ASSERT_TRUE(killer.TextKeys(name, description));
        EXPECT_EQ(text(name), s.Name);
        EXPECT_NE(text(description), "");
    }
}

// World by world, each role (the n-th fighter of a group in its world's file) gets tougher.
TEST_F(ShippedEnemies, EachRoleGetsTougherWorldByWorld) {
    std::map<std::pair<EnemySize, size_t>, float> previous;
    for (const World& w : Worlds) {
        if (!files.contains(w.Folder)) continue;
        std::map<EnemySize, size_t> slot;
        for (Key k : files.at(w.Folder).Enemies) {
            const EnemySource& s = Source(k);
            const auto role = std::pair{k.first, slot[k.first]++};
            if (previous.contains(role)) {
                EXPECT_GT(s.Record.InitialHP, previous[role]) << w.Folder << ": " << s.Name << " is no tougher";
            }
            previous[role] = s.Record.InitialHP;
        }
    }
}

// Each refusal names the file and the line of the value it refuses, or of its record when the value is absent.
TEST(EnemySourceRefusals, EachNamesTheLineOfItsValue) {
    const std::string head = "{ \"Texture\": 4, \"Enemies\": [\n";
    struct Case {
        std::string Source;
        int Line;
        const char* Named;
    } cases[] = {
        {head + "  { \"Name\": \"a\", \"Id\": 0, \"Size\": 32,\n    \"Group\": \"Huge\", \"Animations\": {} } ] }", 3,
         "Group must be"},
        {head + "  { \"Name\": \"a\", \"Group\": \"Small\", \"Id\": 0,\n\n    \"Size\": 4, \"Animations\": {} } ] }", 4,
         "Size must be"},
        {head + "  { \"Name\": \"a\", \"Group\": \"Small\", \"Id\": 0, \"Size\": 32,\n    \"Colour\": 1 } ] }", 3,
         "unknown field Colour"},
        {head + "  { \"Name\": \"a\", \"Group\": \"Small\", \"Id\": 0, \"Size\": 32, \"Values\": {\n    \"Speed\": 1 } } ] }",
         3, "unknown value Speed"},
        {head + "  { \"Name\": \"a\", \"Group\": \"Small\", \"Id\": 0, \"Size\": 32, \"Animations\": {\n"
                "    \"Idle\": [4, 0.1],\n    \"Dance\": [2, 0.1] } } ] }",
         4, "unknown animation Dance"},
        {head + "  { \"Name\": \"a\", \"Group\": \"Small\", \"Id\": 0, \"Size\": 32, \"Animations\": {\n"
                "    \"Idle\": [0, 0.1] } } ] }",
         3, "1 to 64 frames"},
        {head + "  { \"Name\": \"a\", \"Group\": \"Small\",\n    \"Size\": 32, \"Animations\": {} } ] }", 2, "Id"},
        {"{\n  \"Enemies\": [] }", 1, "Texture"},
    };
    const fs::path root = fs::path(testing::TempDir()) / "enemy_lines";
    for (const Case& c : cases) {
        fs::remove_all(root);
        fs::create_directories(root / "enemies");
        std::ofstream(root / "enemies" / "bad.json") << c.Source;
        try {
            LoadEnemySources(root);
            ADD_FAILURE() << c.Source;
        } catch (const std::runtime_error& e) {
            const std::string what = e.what();
            const std::string at = (root / "enemies" / "bad.json").string() + ":" + std::to_string(c.Line) + ": ";
            EXPECT_EQ(what.rfind(at, 0), 0u) << what << "\n  expected it to start " << at;
            EXPECT_NE(what.find(c.Named), std::string::npos) << what;
        }
    }
    fs::remove_all(root);
}

// An id taken twice or one that leaves a gap shows only across the folder: the refusal names the file and line of
// the id that breaks the run.
TEST(EnemySourceRefusals, AnIdGapOrRepeatNamesTheLineOfThatId) {
    const auto enemy = [](const char* name, int id) {
        return std::string("  { \"Name\": \"") + name + "\", \"Group\": \"Small\", \"Size\": 32, \"Animations\": {},\n"
               "    \"Id\": " + std::to_string(id) + " }";
    };
    struct Case {
        std::string First, Second;
        const char* File;
        int Line;
        const char* Named;
    } cases[] = {
        {enemy("a", 0), enemy("b", 0), "b.json", 3, "id 0 is taken twice"},
        {enemy("a", 0), enemy("b", 2), "b.json", 3, "id 2 leaves a gap"},
        {enemy("a", 1) + ",\n" + enemy("c", 2), enemy("b", 3), "a.json", 3, "id 1 leaves a gap"},
        {enemy("a", 0) + ",\n" + enemy("c", 1), enemy("b", 1), "b.json", 3, "id 1 is taken twice"},
    };
    const fs::path root = fs::path(testing::TempDir()) / "enemy_id_lines";
    for (const Case& c : cases) {
        fs::remove_all(root);
        fs::create_directories(root / "enemies");
        std::ofstream(root / "enemies" / "a.json") << "{ \"Texture\": 4, \"Enemies\": [\n" << c.First << " ] }";
        std::ofstream(root / "enemies" / "b.json") << "{ \"Texture\": 5, \"Enemies\": [\n" << c.Second << " ] }";
        try {
            LoadEnemySources(root);
            ADD_FAILURE() << c.Named;
        } catch (const std::runtime_error& e) {
            const std::string what = e.what();
            const std::string at = (root / "enemies" / c.File).string() + ":" + std::to_string(c.Line) + ": ";
            EXPECT_EQ(what.rfind(at, 0), 0u) << what << "\n  expected it to start " << at;
            EXPECT_NE(what.find(c.Named), std::string::npos) << what;
        }
    }
    fs::remove_all(root);
}

// The piercing mod lowers the chance that a fighter turns a bullet aside: some fighters must have that chance, or
// the mod a player pays for does nothing. Bullets still get through most of the time.
TEST_F(ShippedEnemies, SomeFightersTurnBulletsAsideAndNoneMostOfThem) {
    int resisting = 0;
    for (const EnemySource& s : sources) {
        SCOPED_TRACE(s.Name);
        EXPECT_GE(s.Record.BulletResistance, 0.0f);
        EXPECT_LE(s.Record.BulletResistance, 0.3f);
        if (s.Record.BulletResistance > 0) ++resisting;
    }
    EXPECT_GE(resisting, 3);
}
