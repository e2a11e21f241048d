// The content build's cross-reference check: today's content holds together, and each kind of broken link is
// named with its file and the line an author looks at.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/FileSystem.h"
#include "qvcontent/ReferenceStep.h"
#include "qvcontent/SourceLines.h"

using namespace qv;
using namespace qv::tools;
namespace fs = std::filesystem;

namespace {

std::string Text(const fs::path& path) {
    const std::vector<uint8_t> bytes = ReadAllBytes(path);
    return std::string(bytes.begin(), bytes.end());
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string all;
    for (const std::string& l : lines) all += l + "\n";
    return all;
}

// The collisions of an open room: a wall two cells thick all round, and one cell, if any, made `cell`.
std::string OpenRoomGrid(int changedRow = -1, int changedColumn = -1, char cell = '.') {
    std::string grid;
    for (int row = 0; row < 30; ++row) {
        for (int column = 0; column < 42; ++column)
            grid += row == changedRow && column == changedColumn             ? cell
                    : row < 2 || row >= 28 || column < 2 || column >= 40 ? '#'
                                                                           : '.';
        grid += '\n';
    }
    return grid;
}

// Each case's room refused with just the error `expected` gives it, or held when the case expects none, and no
// other room refused.
template <typename Case, size_t N>
void ExpectEachRoomsError(const std::vector<std::string>& broken, const std::vector<std::string>& rooms,
                          const Case (&cases)[N], const std::function<std::string(size_t)>& expected) {
    for (size_t i = 0; i < N; ++i) {
        SCOPED_TRACE(cases[i].Name);
        const std::string prefix = "content/" + rooms[i] + ":";
        const auto found = std::find_if(broken.begin(), broken.end(),
                                        [&](const std::string& e) { return e.starts_with(prefix); });
        if (!cases[i].Expected) {
            EXPECT_EQ(found, broken.end()) << *found;
            continue;
        }
        ASSERT_NE(found, broken.end()) << Joined(broken);
        EXPECT_EQ(*found, prefix + expected(i));
    }
    EXPECT_EQ(broken.size(), size_t(std::count_if(std::begin(cases), std::end(cases),
                                                  [](const Case& c) { return c.Expected != nullptr; })))
        << Joined(broken);
}

TEST(ContentReferences, TodaysContentHoldsTogether) {
    const std::vector<std::string> broken = FindBrokenReferences(fs::path(QV_SOURCE_DIR) / "content");
    EXPECT_TRUE(broken.empty()) << Joined(broken);
}

TEST(ContentReferences, ValuesAreFoundOnTheirLines) {
    const std::string text = "{\n"
                             "  \"A\": 1,\n"
                             "  \"B\": {\"C\": [10,\n"
                             "    \"x,]}\", {\"D\": true}],\n"
                             "    \"E\": null},\n"
                             "  \"F\": []\n"
                             "}\n";
    const SourceLines lines(text);
    const std::pair<const char*, int> cases[] = {
        {"", 1},        {"/A", 2},     {"/B", 3},          {"/B/C", 3},   {"/B/C/0", 3},
        {"/B/C/1", 4},  {"/B/C/2/D", 4},  // a string holding , ] } does not end the list
        {"/B/E", 5},    {"/F", 6},
        {"/B/C/9", 3},  // no such item: the list's line
        {"/G/H", 1},    // no such key anywhere: the whole text's
    };
    for (auto [pointer, line] : cases) EXPECT_EQ(lines.LineOf(pointer), line) << pointer;
    EXPECT_EQ(SourceLines().LineOf("/A"), 0) << "nothing known: line 0, never a guess";
    EXPECT_EQ(SourceLines("{\"A\": 1}", 7).LineOf("/A"), 7) << "a header counted from its first line";
}

// A copy of the real sources, each case breaking one link in it.
class BrokenReferences : public testing::Test {
protected:
    void SetUp() override {
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        _root = fs::temp_directory_path() / ("qv-references-" + std::to_string(::getpid()) + "-" + info->name()) / "content";
        fs::remove_all(_root.parent_path());
        fs::create_directories(_root);
        for (const char* family : {"rooms", "enemies", "emitters", "bosses", "bullets", "specialtiles"})
            fs::copy(fs::path(QV_SOURCE_DIR) / "content" / family, _root / family, fs::copy_options::recursive);
    }
    void TearDown() override { fs::remove_all(_root.parent_path()); }

    fs::path _root;
};

struct BrokenCase {
    const char* File;     // under content/
    const char* Find;     // replaced by Replace at its first place; null: Replace is a new file
    const char* Replace;
    const char* Marker;   // text on the line the error must name; null: a rule about a whole folder
    const char* Message;
};

// Each row breaks one kind of reference; most add a line or a file, so they hold while the content grows.
constexpr BrokenCase Cases[] = {
    // room -> enemy catalog
    {"rooms/world2/03-stairwell.room", "\"Waves\": [",
     "\"Waves\": [\n      {\"Wave\": 0, \"Enemy\": \"Small\", \"Id\": 99, \"At\": [100, 100]},", "\"Id\": 99",
     "enemy Small 99 is not in the enemy catalog"},
    {"rooms/world1/03-hall.room", "\"Waves\": [",
     "\"Waves\": [\n      {\"Wave\": 0, \"Enemy\": \"Large\", \"Id\": 40, \"At\": [100, 100]},", "\"Id\": 40",
     "enemy Large 40 is not in the enemy catalog"},
    {"rooms/world1/03-hall.room", "\"Waves\": [",
     "\"Waves\": [\n      {\"Wave\": 0, \"Enemy\": \"Boss\", \"Id\": 0, \"At\": [100, 100]},", "\"Enemy\": \"Boss\"",
     "a boss spawns only from the Boss list"},
    // room -> boss catalog, each world's boss, the greed boss
    {"rooms/world1/13-boss.room", "\"Boss\": [",
     "\"Boss\": [\n      {\"Wave\": 1, \"Enemy\": \"Boss\", \"Id\": 9, \"At\": [168, 112]},", "\"Id\": 9",
     "boss 9 is not in the boss catalog"},
    {"rooms/world2/27-lair.room", "\"Boss\": [",
     "\"Boss\": [\n      {\"Wave\": 1, \"Enemy\": \"Boss\", \"Id\": 0, \"At\": [168, 112]},", "\"Wave\": 1",
     "boss 0 is not this world's boss (boss 1)"},
    {"rooms/world6/29-greed.room", "\"Boss\": [",
     "\"Boss\": [\n      {\"Wave\": 1, \"Enemy\": \"Boss\", \"Id\": 5, \"At\": [168, 112]},", "\"Wave\": 1",
     "boss 5 is not the greed boss (boss 6)"},
    {"rooms/world6/29-greed.room", "\"Boss\": [",
     "\"Boss\": [\n      {\"Wave\": 1, \"Enemy\": \"Small\", \"Id\": 0, \"At\": [168, 112]},", "\"Wave\": 1",
     "the Boss list spawns bosses, not a Small enemy"},
    // room -> special-tile kinds
    {"rooms/world1/03-hall.room", "\"SpecialTiles\": [",
     "\"SpecialTiles\": [\n    {\"Kind\": \"geyser\", \"At\": [1, 1], \"StartTile\": 0},", "geyser",
     "special tile \"geyser\" is not in content/specialtiles"},
    // world -> the rooms the level generator places
    {"rooms/world3/29-shop.room", "\"Type\": \"Shop\"", "\"DontExport\": true, \"Type\": \"Shop\"", nullptr,
     "no Shop room, which the level generator places in this world"},
    {"rooms/world6/29-greed.room", "\"Type\": \"Boss\"", "\"DontExport\": true, \"Type\": \"Boss\"", nullptr,
     "this world needs two Boss rooms: its boss's first, then the greed encounter, room 29"},
    // enemy -> texture, emitters, particles, sounds, animations
    {"enemies/zz-broken.json", nullptr, "{\"Texture\": 6,\n \"Enemies\": []}", "\"Texture\"",
     "texture 6 is not one set aside for enemies' frames (4, 5, 7, 8, 9, 10, 12)"},
    {"enemies/zz-broken.json", nullptr,
     "{\"Texture\": 4, \"Enemies\": [\n{\"Group\": \"Small\", \"Id\": 0, \"Values\": {\n"
     "\"EmitterModelId\": 250}}]}",
     "250", "EmitterModelId 250 is not in the emitter catalog"},
    {"enemies/zz-broken.json", nullptr,
     "{\"Texture\": 4, \"Enemies\": [\n{\"Group\": \"Small\", \"Id\": 0, \"Values\": {\n"
     "\"ExplosionParticle\": 500}}]}",
     "500", "ExplosionParticle 500 is not a particle (0 to 171)"},
    {"enemies/zz-broken.json", nullptr,
     "{\"Texture\": 4, \"Enemies\": [\n{\"Group\": \"Small\", \"Id\": 0, \"Values\": {\n"
     "\"DeathSound\": 99999}}]}",
     "99999", "DeathSound 99999 is not a sound event"},
    {"enemies/zz-broken.json", nullptr,
     "{\"Texture\": 4, \"Enemies\": [\n{\"Group\": \"Small\", \"Id\": 0, \"Animations\": {\"Idle\": [1, 0.1]},\n"
     "\"Values\": {\"ActivationAnimation\": \"Appearing\"}}]}",
     "Appearing", "ActivationAnimation Appearing has no frames in the enemy's \"Animations\""},
    // bullet -> the enemy it releases
    {"bullets/zz-broken.json", nullptr,
     "{\"Models\": [\n{\"Id\": 900, \"Name\": \"Hatcher\", \"EnemySpawnSize\": \"Medium\",\n"
     "\"EnemySpawnId\": 77, \"EnemySpawnCount\": 1, \"MaxEnemySpawn\": 2}]}",
     "77", "the enemy it releases, Medium 77, is not in the enemy catalog"},
    {"bullets/zz-broken.json", nullptr, "{\"Models\": [{\"Id\": 900, \"Name\": \"Sparkler\",\n\"TrailParticle\": 300}]}",
     "300", "TrailParticle 300 is not a particle (0 to 171)"},
    // emitter -> bullets, particles, sounds
    {"emitters/zz-broken.json", nullptr,
     "{\"Patterns\": [{\"Id\": 901, \"Origins\": [[0, 0]], \"Fires\": [{\n"
     "\"Bullets\": [{\"Bullet\": \"NoSuchBullet\", \"Origin\": 0}]}]}]}",
     "NoSuchBullet", "bullet \"NoSuchBullet\" is not in the bullet catalog"},
    {"emitters/zz-broken.json", nullptr,
     "{\"Patterns\": [{\"Id\": 901, \"Origins\": [[0, 0]], \"Fires\": [{\n"
     "\"MuzzleFlashParticle\": \"NoSuchFlash\"}]}]}",
     "NoSuchFlash", "particle \"NoSuchFlash\" is not a particle"},
    {"emitters/zz-broken.json", nullptr,
     "{\"Patterns\": [{\"Id\": 901, \"Origins\": [[0, 0]], \"Fires\": [{}],\n"
     "\"ReloadSound\": \"event:/Nowhere\"}]}",
     "Nowhere", "sound \"event:/Nowhere\" is not a sound event"},
    // special tile -> its weapon's emitter, particles
    {"specialtiles/zz-broken.json", nullptr, "{\"Properties\": {\"Id\": 99,\n\"WeaponId\": 999}}", "999",
     "WeaponId 999 is not in the emitter catalog"},
    {"specialtiles/zz-broken.json", nullptr,
     "{\"Properties\": {\"Id\": 99, \"WeaponId\": -1,\n\"TouchParticle\": 172}}", "172",
     "TouchParticle 172 is not a particle (0 to 171)"},
    // boss -> emitters, particles, sounds, animations, timeline objects
    {"bosses/zz-broken.json", nullptr,
     "{\"Id\": 7, \"Animations\": [{\"Name\": \"Idle\"}], \"Parts\": [{\"Name\": \"Arm\", \"Parts\": [{\n"
     "\"Weapons\": [{\"Name\": \"Gun\", \"Emitter\": 998}]}]}]}",
     "998", "weapon emitter 998 is not in the emitter catalog"},
    {"bosses/zz-broken.json", nullptr,
     "{\"Id\": 7, \"Animations\": [{\"Name\": \"Idle\"}],\n"
     "\"Emitters\": [{\"Name\": \"Smoke\", \"Particle\": \"NoSuchSmoke\"}]}",
     "NoSuchSmoke", "particle \"NoSuchSmoke\" is not a particle"},
    {"bosses/zz-broken.json", nullptr,
     "{\"Id\": 7, \"Animations\": [{\"Name\": \"Idle\"}],\n"
     "\"Sounds\": [{\"Name\": \"Roar\", \"Event\": \"event:/Nowhere/Roar\"}]}",
     "Roar\"}", "sound \"event:/Nowhere/Roar\" is not a sound event"},
    {"bosses/zz-broken.json", nullptr,
     "{\"Id\": 7, \"Animations\": [{\"Name\": \"Idle\"}],\n\"Intro\": \"Idle\",\n"
     "\"Attacks\": [{\"Threshold\": 100, \"Attacks\": [[\"Idle\", 50, 1, 0],\n[\"Sweep\", 100, 1, 0]]}]}",
     "Sweep", "animation \"Sweep\" is not one of this boss's"},
    {"bosses/zz-broken.json", nullptr,
     "{\"Id\": 7, \"Animations\": [{\"Name\": \"Idle\"}],\n"
     "\"Timelines\": {\"Cannon\": {\"Idle\": [[0, \"Start\"]]}}}",
     "Cannon", "the timeline's \"Cannon\" is no object of this boss"},
};

TEST_F(BrokenReferences, EachIsNamedWithItsFileAndLine) {
    for (const BrokenCase& c : Cases) {
        SCOPED_TRACE(std::string(c.File) + ": " + c.Message);
        SetUp();
        const fs::path path = _root / c.File;
        std::string text = c.Find ? Text(path) : "";
        if (c.Find) {
            const size_t at = text.find(c.Find);
            ASSERT_NE(at, std::string::npos) << "the fixture no longer has " << c.Find;
            text.replace(at, std::string(c.Find).size(), c.Replace);
        } else {
            text = c.Replace;
        }
        ASSERT_TRUE(WriteFileAtomic(path, text));

        std::string expected;
        if (c.Marker) {
            // The line is found by reading the text, not by the code under test.
            const size_t marker = text.find(c.Marker);
            ASSERT_NE(marker, std::string::npos);
            const long line = 1 + std::count(text.begin(), text.begin() + long(marker), '\n');
            expected = "content/" + std::string(c.File) + ":" + std::to_string(line) + ": " + c.Message;
        } else {
            expected = "content/" + fs::path(c.File).parent_path().generic_string() + ": " + c.Message;
        }
        const std::vector<std::string> broken = FindBrokenReferences(_root);
        ASSERT_EQ(broken.size(), 1u) << Joined(broken);
        EXPECT_EQ(broken[0].rfind(expected, 0), 0u) << broken[0] << "\nexpected: " << expected;
        TearDown();
    }
}

// The line of the first place `marker` stands in `text`.
long LineOf(const std::string& text, const std::string& marker) {
    const size_t at = text.find(marker);
    return at == std::string::npos ? -1 : 1 + std::count(text.begin(), text.begin() + long(at), '\n');
}

// Adds `entries` (lines of spawns) at the top of the room's waves and returns the new text.
std::string WithWaves(const fs::path& room, const std::string& entries) {
    std::string text = Text(room);
    const size_t at = text.find("\"Waves\": [");
    if (at != std::string::npos) text.insert(at + 10, "\n" + entries);
    EXPECT_TRUE(WriteFileAtomic(room, text));
    return text;
}

TEST_F(BrokenReferences, EveryBrokenLinkIsListedNotOnlyTheFirst) {
    const std::string text = WithWaves(_root / "rooms/world2/03-stairwell.room",
                                       "{\"Wave\": 0, \"Enemy\": \"Small\", \"Id\": 98, \"At\": [1, 1]},\n"
                                       "{\"Wave\": 0, \"Enemy\": \"Medium\", \"Id\": 97, \"At\": [1, 1]},");
    ASSERT_TRUE(WriteFileAtomic(_root / "bosses/zz-broken.json", "{\"Id\": 7, \"Intro\": \"Nothing\"}"));
    const std::string all = Joined(FindBrokenReferences(_root));
    for (auto [id, what] : {std::pair{"98", "enemy Small 98"}, {"97", "enemy Medium 97"}})
        EXPECT_NE(all.find("03-stairwell.room:" + std::to_string(LineOf(text, std::string("\"Id\": ") + id)) + ": " + what),
                  std::string::npos)
            << all;
    EXPECT_NE(all.find("zz-broken.json:1: animation \"Nothing\""), std::string::npos) << all;
}

// A pattern without origins or fires is what fills a gap in the emitter ids: an enemy armed with it never shoots.
TEST_F(BrokenReferences, AnEnemyArmedWithAPatternThatFiresNothing) {
    ASSERT_TRUE(WriteFileAtomic(_root / "emitters/zz-idle.json",
                                "{\"Patterns\": [{\"Id\": 902, \"Name\": \"Idle\", \"Origins\": [], \"Fires\": []}]}"));
    ASSERT_TRUE(WriteFileAtomic(_root / "enemies/zz-idle.json",
                                "{\"Texture\": 4, \"Enemies\": [{\"Group\": \"Small\", \"Id\": 0,\n"
                                "\"Values\": {\"AltEmitterModelId\": 902}}]}"));
    const std::vector<std::string> broken = FindBrokenReferences(_root);
    ASSERT_EQ(broken.size(), 1u) << Joined(broken);
    EXPECT_EQ(broken[0], "content/enemies/zz-idle.json:2: AltEmitterModelId 902 is an emitter without origins or "
                         "fires: it fires nothing");
}

// The game knows the greed encounter by its id alone, and its level generator takes the last world's second
// Boss room for it: any other id would leave the encounter a plain boss fight against the greed boss.
TEST_F(BrokenReferences, TheGreedRoomIsRoom29) {
    const fs::path world6 = _root / "rooms/world6";
    fs::rename(world6 / "29-greed.room", world6 / "30-greed.room");
    const std::string text = Text(world6 / "30-greed.room");
    const std::string file = "content/rooms/world6/30-greed.room:";
    const std::vector<std::string> broken = FindBrokenReferences(_root);
    ASSERT_EQ(broken.size(), 2u) << Joined(broken);
    EXPECT_EQ(broken[0], file + std::to_string(LineOf(text, "\"Id\": 6")) +
                             ": boss 6 is not this world's boss (boss 5)");
    EXPECT_EQ(broken[1], file + std::to_string(LineOf(text, "\"Type\"")) +
                             ": the second Boss room of this world holds the greed encounter, which must be room 29");
}

TEST_F(BrokenReferences, AHiddenEnemyDropsOnlyARoomTheGeneratorWouldUse) {
    ASSERT_TRUE(WriteFileAtomic(_root / "enemies/zz-hidden.json",
                                "{\"Texture\": 4, \"Enemies\": [{\"Group\": \"Small\", \"Id\": 96, "
                                "\"Values\": {\"HideFromBestiary\": true}}]}"));
    const fs::path hall = _root / "rooms/world1/03-hall.room";
    std::string text = WithWaves(hall, "{\"Wave\": 0, \"Enemy\": \"Small\", \"Id\": 96, \"At\": [1, 1]},");
    const std::vector<std::string> broken = FindBrokenReferences(_root);
    ASSERT_EQ(broken.size(), 1u) << Joined(broken);
    const std::string expected = "content/rooms/world1/03-hall.room:" + std::to_string(LineOf(text, "\"Id\": 96")) +
                                 ": enemy Small 96 is hidden from the bestiary";
    EXPECT_EQ(broken[0].rfind(expected, 0), 0u) << broken[0];

    text.replace(text.find("\"Type\""), 6, "\"DontExport\": true, \"Type\"");
    ASSERT_TRUE(WriteFileAtomic(hall, text));
    EXPECT_TRUE(FindBrokenReferences(_root).empty()) << "a room kept out of levels may hold it";
}

// A fighter of the corner-and-centre kind is set down by the game at the room's centre or corners, whatever spot
// the room gives it, and a wanderer that glides to the centre with its second weapon stands there when it arrives:
// each room it is spawned in must leave those spots out of its walls.
TEST_F(BrokenReferences, AFighterSetDownAtFixedSpotsFindsThemOpen) {
    struct Case {
        const char* Name;
        const char* Values;  // of a 64-pixel Large fighter
        int Row, Column;     // the one cell changed in an open room
        char Cell;
        const char* Expected;  // the error's end, or null when the room holds it
    } cases[] = {
        {"a wall in the top-left corner it may start in",
         R"("DualWeaponBehavior": "CornerAndCenter", "AltEmitterModelId": 6)", 4, 4, '#',
         "is set down at (40, 40), a corner it starts in, where its body would stand in the room's walls"},
        {"a soft wall at the centre it may start at",
         R"("DualWeaponBehavior": "CornerAndCenter", "AltEmitterModelId": 6)", 16, 20, '+',
         "is set down at (168, 120), the centre it starts at, where its body would stand in the room's walls"},
        {"a wall in a bottom corner, where only a teleporting one lands", R"("DualWeaponBehavior": 1,
         "AltEmitterModelId": 6)", 24, 4, '#', nullptr},
        {"the same wall for a teleporting one",
         R"("DualWeaponBehavior": "CornerAndCenter", "AltEmitterModelId": 6, "MoveType": "Teleporting")", 24, 4, '#',
         "is set down at (40, 200), a corner it lands in, where its body would stand in the room's walls"},
        {"a platform across a corner it starts in",
         R"("DualWeaponBehavior": "CornerAndCenter", "AltEmitterModelId": 6)", 4, 4, '=',
         "is set down at (40, 40), a corner it starts in, where its body would lie across a one-way floor at cell "
         "(4, 4), which pins it there as a wall does"},
        {"a soft platform across the centre it starts at", R"("DualWeaponBehavior": "CornerAndCenter")", 14, 21, '-',
         "is set down at (168, 120), the centre it starts at, where its body would lie across a one-way floor at "
         "cell (21, 14), which pins it there as a wall does"},
        {"a platform just under the centre it starts at", R"("DualWeaponBehavior": "CornerAndCenter")", 17, 20, '=',
         nullptr},
        {"a wall at the second kind's centre", R"("DualWeaponBehavior": "CornerAndCenterBis", "DualWeaponDefault": "Base",
         "AltEmitterModelId": 6)", 16, 20, '#',
         "is set down at (168, 136), the centre it starts at, where its body would stand in the room's walls"},
        {"a wall in its corner, which its base weapon never takes it to",
         R"("DualWeaponBehavior": "CornerAndCenterBis", "DualWeaponDefault": "Base", "AltEmitterModelId": 6)", 5, 5,
         '#', nullptr},
        {"without a second weapon it keeps to the centre",
         R"("DualWeaponBehavior": "CornerAndCenter")", 4, 4, '#', nullptr},
        {"a fighter that keeps where it spawns", R"("DualWeaponBehavior": "FreeMoving", "AltEmitterModelId": 6)", 16,
         20, '#', nullptr},
        {"a wall at the centre a wanderer glides to with its second weapon",
         R"("DualWeaponBehavior": "FreeMovingAndCenter", "AltEmitterModelId": 6, "MoveType": "RandomlyMoving")", 13, 22,
         '#', "glides to the room's centre (168, 120) when it takes up its second weapon, where its body, within a "
              "pixel, would stand in a wall at cell (22, 13): clear the centre of every cell that stops it"},
        {"a one-way floor across that centre",
         R"("DualWeaponBehavior": "FreeMovingAndCenter", "AltEmitterModelId": 6, "MoveType": 4)", 16, 19, '-',
         "glides to the room's centre (168, 120) when it takes up its second weapon, where its body, within a pixel, "
         "would lie across a one-way floor at cell (19, 16): clear the centre of every cell that stops it"},
        {"a wall the glider's body at the centre touches at a corner, which a glide a hair short enters",
         R"("DualWeaponBehavior": "FreeMovingAndCenter", "AltEmitterModelId": 6, "MoveType": "RandomlyMoving")", 12, 18,
         '#', "glides to the room's centre (168, 120) when it takes up its second weapon, where its body, within a "
              "pixel, would stand in a wall at cell (18, 12): clear the centre of every cell that stops it"},
        {"a wall a cell beyond what the glider's body at the centre touches",
         R"("DualWeaponBehavior": "FreeMovingAndCenter", "AltEmitterModelId": 6, "MoveType": "RandomlyMoving")", 18, 20,
         '#', nullptr},
        {"a glider without a second weapon stays off the centre",
         R"("DualWeaponBehavior": "FreeMovingAndCenter", "MoveType": "RandomlyMoving")", 16, 20, '#', nullptr},
        {"a second weapon's glide is a wanderer's alone",
         R"("DualWeaponBehavior": "FreeMovingAndCenter", "AltEmitterModelId": 6, "MoveType": "FollowingPlayer")", 16,
         20, '#', nullptr},
    };
    std::string enemies = "{\"Texture\": 4, \"Enemies\": [";
    for (size_t i = 0; i < std::size(cases); ++i)
        enemies += std::string(i ? ",\n" : "\n") + "{\"Group\": \"Large\", \"Id\": " + std::to_string(90 + i) +
                   ", \"Size\": 64, \"Values\": {" + cases[i].Values + "}}";
    ASSERT_TRUE(WriteFileAtomic(_root / "enemies/zz-placed.json", enemies + "]}"));
    std::vector<std::string> rooms;
    for (size_t i = 0; i < std::size(cases); ++i) {
        const std::string grid = OpenRoomGrid(cases[i].Row, cases[i].Column, cases[i].Cell);
        const std::string file = "rooms/world3/9" + std::to_string(i) + "-spots.room";
        rooms.push_back(file);
        ASSERT_TRUE(WriteFileAtomic(_root / file, "{\"Type\": \"Normal\", \"Spawns\": {\"Waves\": [\n"
                                                  "  {\"Wave\": 0, \"Enemy\": \"Small\", \"Id\": 8, \"At\": [100, 100]},\n"
                                                  "  {\"Wave\": 1, \"Enemy\": \"Large\", \"Id\": " +
                                                      std::to_string(90 + i) +
                                                      ", \"At\": [100, 100]}\n]}}\n== collisions\n" + grid));
    }
    // The spawn's own line: the third of the file.
    ExpectEachRoomsError(FindBrokenReferences(_root), rooms, cases, [&](size_t i) {
        return "3: enemy Large " + std::to_string(90 + i) + " " + cases[i].Expected;
    });
}

// Where a room spawns a fighter (in a wave, as a timed arrival, or as a reinforcement another calls in, each set
// down at its own spot with no wall test) its whole body must be clear of the cells that stop it, one-way floors
// included: they stop an enemy from every side, and one that never moves off its spawn would stay stuck in them. A fighter
// that crawls along walls finds its wall once, just beyond its body's edges (side walls only with a pose for them),
// and without one hangs in the air; one that keeps to its wall never moves from a spawn overhanging the wall's
// end. Each fixture is an open room with the floor's top at y = 224.
TEST_F(BrokenReferences, AFighterStartsClearOfWhatStopsItAndACrawlerOnItsWall) {
    // Reinforcements come in when the first world's Warden, hurt, calls their group 0.
    const std::string Caller = ", \"Waves\": [{\"Wave\": 0, \"Enemy\": \"Large\", \"Id\": 0, \"At\": [168, 120]}]";
    struct Case {
        const char* Name;
        const char* Move;  // of a 32-pixel Small fighter, whose body is 16 x 16 about its spot
        bool WallPose;
        int X, Y;
        int Row = -1, Column = -1;  // one cell made a one-way floor, if any
        const char* Expected = nullptr;  // the error's end, or null when the room holds it
        const char* List = "Waves";      // the spawn list it comes from: each sets it down at its own spot
    } cases[] = {
        {"a walker standing on the floor", "FollowingPlayer", false, 100, 216},
        {"a walker sunk into the floor", "FollowingPlayer", false, 100, 220, -1, -1,
         "starts with its body in a wall at cell (11, 28): set it clear of every cell that stops it"},
        {"a flyer inside the west wall", "RandomlyMoving", false, 20, 100, -1, -1,
         "starts with its body in a wall at cell (1, 11): set it clear of every cell that stops it"},
        {"a turret sunk into a one-way floor", "NotMoving", false, 100, 100, 13, 12,
         "starts with its body in a one-way floor at cell (12, 13), which stops an enemy as a wall does: set it "
         "clear of every cell that stops it"},
        {"a flyer just over a one-way floor", "RandomlyMoving", false, 100, 100, 14, 12},
        {"a crawler in the open air", "StayingOnWall", true, 100, 100, -1, -1,
         "crawls along walls, yet no wall, floor or ceiling touches its body there: it would hang in the air and "
         "never move"},
        {"a crawler on the floor", "StayingOnWall", true, 100, 216},
        {"a crawler a pixel over the floor", "FollowingAllWalls", true, 100, 215},
        {"a crawler two pixels over the floor", "FollowingAllWalls", true, 100, 214, -1, -1,
         "crawls along walls, yet no wall, floor or ceiling touches its body there: it would hang in the air and "
         "never move"},
        {"a crawler under a one-way floor", "FollowingAllWalls", true, 100, 128, 14, 12},
        {"a crawler keeping to a one-way floor a cell wide, overhanging its ends", "StayingOnWall", true, 100, 104, 14,
         12, "keeps to the floor it finds there, yet its body overhangs that one's end: it steps back from every step "
             "and never moves"},
        {"a crawler turning round the ends of that floor", "FollowingAllWalls", true, 100, 104, 14, 12},
        {"a crawler against the west wall", "FollowingAllWalls", true, 24, 100},
        {"a crawler with no pose for side walls against the west wall", "FollowingAllWalls", false, 24, 100, -1, -1,
         "crawls along walls, yet no floor or ceiling touches its body there: it would hang in the air and never "
         "move"},
        {"a bouncer in the open air", "Bouncing", false, 100, 100},
        {"a bouncer against the ceiling", "Bouncing", false, 100, 24},
        {"a bouncer held between the ceiling and a one-way floor under it", "Bouncing", false, 100, 24, 4, 12,
         "bounces, yet its body is held between the ceiling it sets off from and cell (12, 4) on its other side: it "
         "turns back where it stands and never moves"},
        {"a bouncer against the west wall with the room's floor a cell away", "Bouncing", true, 24, 212},
        {"a reinforcement called in inside the west wall", "RandomlyMoving", false, 20, 100, -1, -1,
         "starts with its body in a wall at cell (1, 11): set it clear of every cell that stops it", "Reinforcements"},
        {"a reinforcement called in just clear of it", "RandomlyMoving", false, 24, 100, -1, -1, nullptr,
         "Reinforcements"},
        {"a timed arrival sunk into the floor", "FollowingPlayer", false, 100, 220, -1, -1,
         "starts with its body in a wall at cell (11, 28): set it clear of every cell that stops it", "Timed"},
    };
    std::string enemies = "{\"Texture\": 4, \"Enemies\": [";
    for (size_t i = 0; i < std::size(cases); ++i)
        enemies += std::string(i ? ",\n" : "\n") + "{\"Group\": \"Small\", \"Id\": " + std::to_string(90 + i) +
                   ", \"Size\": 32, \"Values\": {\"MoveType\": \"" + cases[i].Move + "\"}, \"Animations\": {\"Idle\": [1, 0.1]" +
                   (cases[i].WallPose ? ", \"WallIdle\": [1, 0.1]" : "") + "}}";
    ASSERT_TRUE(WriteFileAtomic(_root / "enemies/zz-standing.json", enemies + "]}"));
    std::vector<std::string> rooms;
    for (size_t i = 0; i < std::size(cases); ++i) {
        const std::string grid = OpenRoomGrid(cases[i].Row, cases[i].Column, '=');
        const std::string file = "rooms/world3/9" + std::to_string(i) + "-standing.room";
        rooms.push_back(file);
        ASSERT_TRUE(WriteFileAtomic(_root / file, "{\"Type\": \"Normal\", \"Spawns\": {\"" + std::string(cases[i].List) +
                                                      "\": [\n"
                                                      "  {\"Wave\": 0, \"Enemy\": \"Small\", \"Id\": " +
                                                      std::to_string(90 + i) + ", \"At\": [" +
                                                      std::to_string(cases[i].X) + ", " + std::to_string(cases[i].Y) +
                                                      "]}\n]" +
                                                      (std::string(cases[i].List) == "Reinforcements" ? Caller : "") +
                                                      "}}\n== collisions\n" + grid));
    }
    // The spawn's own line: the second of the file.
    ExpectEachRoomsError(FindBrokenReferences(_root), rooms, cases, [&](size_t i) {
        return "2: enemy Small " + std::to_string(90 + i) + " at (" + std::to_string(cases[i].X) + ", " +
               std::to_string(cases[i].Y) + ") " + cases[i].Expected;
    });
}

// A wrapping room sets a fighter that steps out over one edge back in at the other, with no wall test there: where
// its body fits through one edge, it must come back in clear of the other's cells. Each fixture is an open room,
// with a tunnel through both side walls at rows 14 to 17 or a hole through floor and ceiling at columns 20 to 23,
// and one cell changed; a 32-pixel fighter, whose body is 16 x 16 about its spot, wanders in it.
TEST_F(BrokenReferences, AFighterWrappedAcrossAnEdgeComesBackInClear) {
    struct Case {
        const char* Name;
        const char* World;
        bool Tunnel, Hole;
        int Row = -1, Column = -1;
        char Cell = '.';
        const char* Expected = nullptr;  // the error's end, or null when the room holds it
    } cases[] = {
        {"a tunnel open at both side walls", "world5", true, false},
        {"a wall just inside the west wall's mouth", "world5", true, false, 15, 1, '#',
         "fits through the room's east edge at rows 14 to 15, and the room wraps it back in at the west edge, where "
         "its body would stand in a wall at cell (1, 15): open the same rows at both edges"},
        {"a one-way floor in the east wall's mouth", "world6", true, false, 14, 40, '=',
         "fits through the room's west edge at rows 14 to 15, and the room wraps it back in at the east edge, where "
         "its body would lie across a one-way floor at cell (40, 14): open the same rows at both edges"},
        {"a wall two cells in from the west edge, beyond where a body comes back in", "world5", true, false, 15, 2, '#'},
        {"a hole open through floor and ceiling", "world5", false, true},
        {"a wall in the ceiling's hole", "world6", false, true, 1, 21, '#',
         "fits through the room's south edge at columns 20 to 21, and the room wraps it back in at the north edge, "
         "where its body would stand in a wall at cell (21, 1): open the same columns at both edges"},
        {"a wall two cells under the ceiling's hole", "world5", false, true, 2, 21, '#'},
        {"a wall in the floor's hole, where what leaves by the ceiling comes back in", "world5", false, true, 29, 20,
         '#', "fits through the room's north edge at columns 20 to 21, and the room wraps it back in at the south "
              "edge, where its body would stand in a wall at cell (20, 29): open the same columns at both edges"},
        {"the same wall in a room that does not wrap", "world3", true, false, 15, 1, '#'},
    };
    std::string enemies = "{\"Texture\": 4, \"Enemies\": [";
    for (size_t i = 0; i < std::size(cases); ++i)
        enemies += std::string(i ? ",\n" : "\n") + "{\"Group\": \"Small\", \"Id\": " + std::to_string(90 + i) +
                   ", \"Size\": 32, \"Values\": {\"MoveType\": \"RandomlyMoving\"}}";
    ASSERT_TRUE(WriteFileAtomic(_root / "enemies/zz-wrapping.json", enemies + "]}"));
    std::vector<std::string> rooms;
    for (size_t i = 0; i < std::size(cases); ++i) {
        std::string grid = OpenRoomGrid();
        const auto cell = [&](int row, int column) -> char& { return grid[size_t(row * 43 + column)]; };
        for (int k = 0; k < 4; ++k)
            for (int edge : {0, 1}) {
                if (cases[i].Tunnel) cell(14 + k, edge ? 40 : 0) = cell(14 + k, edge ? 41 : 1) = '.';
                if (cases[i].Hole) cell(edge ? 28 : 0, 20 + k) = cell(edge ? 29 : 1, 20 + k) = '.';
            }
        if (cases[i].Row >= 0) cell(cases[i].Row, cases[i].Column) = cases[i].Cell;
        const std::string file = std::string("rooms/") + cases[i].World + "/9" + std::to_string(i) + "-wrap.room";
        rooms.push_back(file);
        ASSERT_TRUE(WriteFileAtomic(_root / file, "{\"Type\": \"Normal\", \"Spawns\": {\"Waves\": [\n"
                                                  "  {\"Wave\": 0, \"Enemy\": \"Small\", \"Id\": " +
                                                      std::to_string(90 + i) + ", \"At\": [100, 100]}\n]}}\n== collisions\n" +
                                                      grid));
    }
    // The spawn's own line: the second of the file.
    ExpectEachRoomsError(FindBrokenReferences(_root), rooms, cases,
                         [&](size_t i) { return "2: enemy Small " + std::to_string(90 + i) + " " + cases[i].Expected; });
}

// Reinforcements come only when a fighter of the room calls their group in: on a timer, or hurt by its alert's share
// of its life since it last attacked. The callers are the room's waves, its timed arrivals, its boss (groups 0 to
// 2), and the reinforcements of a group already called. Each fixture's caller is a Small fighter of its own; the
// called-in fighter is Small 8, which calls nobody, or Small 89, which calls group 1 on a timer.
TEST_F(BrokenReferences, ReinforcementsComeOnlyWhenAFighterOfTheRoomCallsThem) {
    struct Case {
        const char* Name;
        const char* Values;  // of the caller's kind
        const char* List;    // where the caller stands
        const char* Called;  // the reinforcement entries, one a line: the first on the room's third line
        const char* Expected = nullptr;  // the group never called in, or null when every group is called
    } cases[] = {
        {"hurt, it calls group 0", R"("AlertDamageThreshold": 0.34, "MinAlertWave": 0, "MaxAlertWave": 0)", "Waves",
         R"({"Wave": 0, "Enemy": "Small", "Id": 8, "At": [100, 100]})"},
        {"hurt, it calls group 0, and the entry is of group 1",
         R"("AlertDamageThreshold": 0.34, "MinAlertWave": 0, "MaxAlertWave": 0)", "Waves",
         R"({"Wave": 1, "Enemy": "Small", "Id": 8, "At": [100, 100]})",
         "group 1"},
        {"an alert of its whole life, which it never lives to take",
         R"("AlertDamageThreshold": 1, "MinAlertWave": 0, "MaxAlertWave": 0)", "Waves",
         R"({"Wave": 0, "Enemy": "Small", "Id": 8, "At": [100, 100]})",
         "group 0"},
        {"a timed arrival calling groups 0 to 2 on a timer",
         R"("MinReinforcementsTime": 2, "MaxReinforcementsTime": 4, "MinReinforcementsWave": 0, )"
         R"("MaxReinforcementsWave": 2)",
         "Timed", R"({"Wave": 2, "Enemy": "Small", "Id": 8, "At": [100, 100]})"},
        {"one first call on a timer, group 0", R"("InitialReinforcementsTime": 3)", "Waves",
         R"({"Wave": 0, "Enemy": "Small", "Id": 8, "At": [100, 100]})"},
        {"a fighter that calls nobody", R"("MoveType": "RandomlyMoving")", "Waves",
         R"({"Wave": 0, "Enemy": "Small", "Id": 8, "At": [100, 100]})",
         "group 0"},
        {"a called-in fighter calls the next group",
         R"("AlertDamageThreshold": 0.34, "MinAlertWave": 0, "MaxAlertWave": 0)", "Waves",
         "{\"Wave\": 1, \"Enemy\": \"Small\", \"Id\": 8, \"At\": [100, 100]},\n"
         "  {\"Wave\": 0, \"Enemy\": \"Small\", \"Id\": 89, \"At\": [200, 100]}"},
        {"a fighter that calls, itself only among the reinforcements", R"("MoveType": "RandomlyMoving")", "Waves",
         R"({"Wave": 0, "Enemy": "Small", "Id": 89, "At": [100, 100]})",
         "group 0"},
    };
    std::string enemies = "{\"Texture\": 4, \"Enemies\": [\n{\"Group\": \"Small\", \"Id\": 89, \"Size\": 32, "
                          "\"Values\": {\"MaxReinforcementsTime\": 4, \"MinReinforcementsWave\": 1, "
                          "\"MaxReinforcementsWave\": 1}}";
    for (size_t i = 0; i < std::size(cases); ++i)
        enemies += ",\n{\"Group\": \"Small\", \"Id\": " + std::to_string(90 + i) + ", \"Size\": 32, \"Values\": {" +
                   cases[i].Values + "}}";
    ASSERT_TRUE(WriteFileAtomic(_root / "enemies/zz-callers.json", enemies + "]}"));
    std::vector<std::string> rooms;
    for (size_t i = 0; i < std::size(cases); ++i) {
        const std::string file = "rooms/world3/9" + std::to_string(i) + "-called.room";
        rooms.push_back(file);
        const bool timed = std::string(cases[i].List) == "Timed";
        const std::string caller = std::string("\"") + cases[i].List + "\": [{" +
                                   (timed ? "\"Time\": 1" : "\"Wave\": 0") + ", \"Enemy\": \"Small\", \"Id\": " +
                                   std::to_string(90 + i) + ", \"At\": [168, 120]}]";
        ASSERT_TRUE(WriteFileAtomic(_root / file, "{\"Type\": \"Normal\", \"Spawns\": {" + caller +
                                                      ",\n \"Reinforcements\": [\n  " + cases[i].Called +
                                                      "\n]}}\n== collisions\n" + OpenRoomGrid()));
    }
    ExpectEachRoomsError(FindBrokenReferences(_root), rooms, cases,
                         [&](size_t i) {
                             return "3: reinforcement " + std::string(cases[i].Expected) +
                                    " is never called in: no fighter of the room calls that group (a caller calls on a "
                                    "timer or when hurt); give the room a caller in its waves or drop the entry";
                         });
}

// A boss calls reinforcement groups 0 to 2; above them nobody does.
TEST_F(BrokenReferences, ABossCallsTheFirstThreeReinforcementGroups) {
    for (const int group : {0, 2, 3}) {
        SCOPED_TRACE(group);
        const std::string file = "rooms/world3/90-boss.room";
        ASSERT_TRUE(WriteFileAtomic(_root / file, "{\"Type\": \"Boss\", \"DontExport\": true, \"Spawns\": "
                                                  "{\"Boss\": [{\"Wave\": 0, \"Enemy\": \"Boss\", \"Id\": 2, "
                                                  "\"At\": [168, 120]}],\n"
                                                  " \"Reinforcements\": [\n  {\"Wave\": " + std::to_string(group) +
                                                      ", \"Enemy\": \"Small\", \"Id\": 8, \"At\": [100, 100]}\n]}}\n"
                                                      "== collisions\n" + OpenRoomGrid()));
        const std::vector<std::string> broken = FindBrokenReferences(_root);
        if (group <= 2) {
            EXPECT_TRUE(broken.empty()) << Joined(broken);
        } else {
            ASSERT_EQ(broken.size(), 1u) << Joined(broken);
            EXPECT_TRUE(broken[0].starts_with("content/" + file + ":3: reinforcement group 3 is never called in"))
                << broken[0];
        }
    }
}

// A trap is armed only while the room's fight runs: in a room whose spawns never start one it would never hurt or
// fire. Reinforcements alone start nothing: only a fighter already there calls them in.
TEST_F(BrokenReferences, ATrapStandsOnlyWhereAFightCanArmIt) {
    struct Case {
        const char* Name;
        const char* Kind;
        const char* Spawns;  // the room's "Spawns" object
        bool Refused;
        const char* Also = nullptr;  // another error the room's spawns earn on line 1, if any
    } cases[] = {
        {"spikes in a room with no spawns", "trap", "{}", true},
        {"a turret in a room with no spawns", "turret", "{}", true},
        {"a laser in a room with reinforcements only", "laser",
         R"({"Reinforcements": [{"Wave": 0, "Enemy": "Small", "Id": 8, "At": [100, 100]}]})", true,
         "reinforcement group 0 is never called in"},
        {"a bell, which is no trap, in a room with no spawns", "bell", "{}", false},
        {"spikes in a room with a wave", "trap", R"({"Waves": [{"Wave": 0, "Enemy": "Small", "Id": 8, "At": [100, 100]}]})",
         false},
        {"spikes in a room with a timed spawn", "trap",
         R"({"Timed": [{"Time": 2, "Enemy": "Small", "Id": 8, "At": [100, 100]}]})", false},
    };
    const std::string grid = OpenRoomGrid();
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].Name);
        const std::string file = "rooms/world3/9" + std::to_string(i) + "-armed.room";
        ASSERT_TRUE(WriteFileAtomic(_root / file, std::string("{\"Type\": \"Normal\", \"Spawns\": ") + cases[i].Spawns +
                                                      ",\n \"SpecialTiles\": [\n  {\"Kind\": \"" + cases[i].Kind +
                                                      "\", \"At\": [5, 13], \"StartTile\": 0}]}\n== collisions\n" + grid));
        const std::vector<std::string> broken = FindBrokenReferences(_root);
        if (!cases[i].Refused) {
            EXPECT_TRUE(broken.empty()) << Joined(broken);
        } else {
            ASSERT_EQ(broken.size(), cases[i].Also ? 2u : 1u) << Joined(broken);
            EXPECT_EQ(broken.back(), "content/" + file + ":3: the " + cases[i].Kind +
                                         " is armed only while the room's fight runs, and this room has none: it "
                                         "would never hurt or fire; draw it as scenery or give the room a fight");
            if (cases[i].Also) {
                EXPECT_TRUE(broken[0].starts_with("content/" + file + ":1: " + cases[i].Also)) << broken[0];
            }
        }
        fs::remove(_root / file);
    }
}

}  // namespace
