// The emitter sources: the shipped patterns (every player weapon at its table id, the enemy shot kinds) and each
// broken rule failing the build with the file and the pattern named.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "qvcontent/BulletStep.h"
#include "qvcontent/EmitterStep.h"
#include "tuning/GameSettings.h"

using namespace qv;
using namespace qv::tools;
using nlohmann::json;

namespace {

// Emitter sources name their bullets, so this list must exist before they can be parsed. A parsed
// BulletModelId is an index into this same list, which is why the callers keep it and pass it on.
std::vector<BulletModel> ShippedBullets() {
    return ParseBulletSources(std::filesystem::path(QV_SOURCE_DIR) / "content" / "bullets");
}

}  // namespace

TEST(EmitterSources, ShippedPatternsArmEveryWeaponAndTheEnemyShotKinds) {
    const std::vector<BulletModel> bullets = ShippedBullets();
    const std::vector<EmitterModel> models =
        ParseEmitterSources(std::filesystem::path(QV_SOURCE_DIR) / "content" / "emitters", bullets);
    // The weapon id is itself the index into the models. Casting to size_t turns a negative id
    // into a huge number, so the one ASSERT_LT below catches both ends before the lookup.
    for (int32_t id : GameSettings::Instance().PlayerCompatibleWeapons()) {
        ASSERT_LT(size_t(id), models.size());
        const EmitterModel& m = models[size_t(id)];
        EXPECT_NE(m.Name, "Unused") << id;
        EXPECT_GE(m.MagazineCapacity, 1) << m.Name;
        EXPECT_GE(m.BulletPerReload, 1) << m.Name;
        // The weapon fires the shot of its own name.
        EXPECT_EQ(bullets[size_t(m.Fires[0].Properties[0].BulletModelId)].Name, m.Name) << id;
    }
    // Each flag gathers over the whole catalog, so four different patterns may set them. Three
    // accept only names starting with "Enemy", while rotation counts in any pattern.
    bool burst = false, rotating = false, laser = false, spread = false;
    for (const EmitterModel& m : models) {
        // rfind with position 0 can match only at the start of the name, so "EnemyX" counts and
        // "BigEnemy" does not.
        burst |= m.BurstCooldownTime > 0 && m.Name.rfind("Enemy", 0) == 0;
        rotating |= m.RotationSpeed != 0;
        laser |= bullets[size_t(m.Fires[0].Properties[0].BulletModelId)].Properties.LaserType != LaserType::None &&
                 m.Name.rfind("Enemy", 0) == 0;
        spread |= m.Fires[0].Spread > 0 && m.Name.rfind("Enemy", 0) == 0;
    }
    EXPECT_TRUE(burst && rotating && laser && spread);
}

// Each source carries one fault and is parsed alone in a temporary folder. The last part parses a
// catalog whose single pattern is well formed, which must be refused as well.
TEST(EmitterSources, BrokenRulesNameTheFileAndThePattern) {
    struct Case {
        const char* Source;
        // The text the message must contain: an unknown value ("Nope"), an unknown field
        // ("Colour") or a field left out. BurstCooldownTime without BurstCycle is the last kind.
        const char* Named;
    };
    const char* fire = R"("Fires": [ { "Bullets": [ { "Bullet": "Default" } ] } ])";
    const std::string ok = std::string(R"({ "Id": 0, "Name": "a", "Origins": [[0, 0]], )") + fire + " }";
    const Case cases[] = {
        {R"({ "Patterns": [ { "Id": 0, "Name": "a", "Origins": [], "Fires": [ { "Bullets": [ { "Bullet": "Nope" } ] } ] } ] })",
         "Nope"},
        {R"({ "Patterns": [ { "Id": 0, "Name": "a", "Colour": 3, "Origins": [], "Fires": [] } ] })", "Colour"},
        {R"({ "Patterns": [ { "Id": 0, "Name": "a", "Origins": [], "BurstCooldownTime": 1, "Fires": [ { "Bullets": [ { "Bullet": "Default" } ] } ] } ] })",
         "BurstCycle"},
        {R"({ "Patterns": [ { "Id": 0, "Name": "a", "Origins": [], "Fires": [ { "FireSound": "event:/Nope", "Bullets": [ { "Bullet": "Default" } ] } ] } ] })",
         "event:/Nope"},
    };
    // The shipped bullets are needed here so that "Default" resolves and "Nope" does not.
    const std::vector<BulletModel> bullets = ShippedBullets();
    const auto folder = std::filesystem::temp_directory_path() / "qv-emitter-sources";
    for (const Case& c : cases) {
        // The parser is given a folder, not a file, so whatever an earlier case or a run cut short
        // left there must go first.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before the parser opens it.
        std::ofstream(folder / "broken.json") << c.Source;
        try {
            ParseEmitterSources(folder, bullets);
            // ADD_FAILURE records the failure without throwing, so the catch below is not entered
            // and the remaining cases still run.
            ADD_FAILURE() << "built: " << c.Source;
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.Named), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("broken.json"), std::string::npos) << e.what();
        }
    }
    // Without the player's weapons the catalog is no game's.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    // The file reads { "Patterns": [ { "Id": 0, "Name": "a", ... } ] }, so the refusal has to come
    // from the catalog as a whole and not from a fault in the pattern.
    std::ofstream(folder / "only.json") << "{ \"Patterns\": [ " << ok << " ] }";
    EXPECT_THROW(ParseEmitterSources(folder, bullets), std::runtime_error);
    std::filesystem::remove_all(folder);
}

// Each refusal names the file and the line of the value it refuses, or of its record when the value is absent.
TEST(EmitterSources, EachRefusalNamesTheLineOfItsValue) {
    struct Case {
        const char* Source;
        // Lines count from 1, so the expected number is one more than the count of \n before the
        // refused value. Moving a line break in a source means changing this number too.
        int Line;
        const char* Named;
    };
    const Case cases[] = {
        {"{ \"Patterns\": [ { \"Id\": 0, \"Name\": \"a\", \"Origins\": [], \"Fires\": [ { \"Bullets\": [\n"
         "  { \"Bullet\": \"Nope\" } ] } ] } ] }",
         2, "Nope"},
        {"{ \"Patterns\": [ { \"Id\": 0, \"Name\": \"a\",\n  \"Colour\": 3, \"Origins\": [], \"Fires\": [] } ] }", 2,
         "Colour"},
        {"{ \"Patterns\": [\n  { \"Id\": 0, \"Name\": \"a\", \"Origins\": [], \"BurstCooldownTime\": 1, \"Fires\": [ "
         "{ \"Bullets\": [ { \"Bullet\": \"Default\" } ] } ] } ] }",
         2, "BurstCycle"},
        {"{ \"Patterns\": [ { \"Id\": 0, \"Name\": \"a\", \"Origins\": [], \"Fires\": [ {\n\n  \"FireSound\": "
         "\"event:/Nope\", \"Bullets\": [ { \"Bullet\": \"Default\" } ] } ] } ] }",
         3, "event:/Nope"},
        {"{ \"Patterns\": [ { \"Id\": 0, \"Name\": \"a\",\n  \"Origins\": [ [0, 0],\n    [1] ], \"Fires\": [] } ] }", 3,
         "Origins/1"},
        {"{ \"Patterns\": [ { \"Id\": 0, \"Name\": \"a\", \"Origins\": [],\n  \"MagazineCapacity\": 1.5 } ] }", 2,
         "MagazineCapacity"},
        {"{ \"Patterns\": [ { \"Id\": 0, \"Name\": \"a\", \"Origins\": [],\n  \"Fires\": [] } ] }", 2, "Fires"},
        {"{ \"Patterns\": [\n  { \"Name\": \"a\" } ] }", 2, "every pattern needs"},
        {"{ \"Patterns\": [\n  { \"Id\": -1, \"Name\": \"a\" } ] }", 2, "negative id"},
        {"{ \"Patterns\": [ { \"Id\": 0, \"Name\": \"a\", \"Origins\": [], \"Fires\": [ { \"Bullets\": [ { \"Bullet\": "
         "\"Default\" } ] } ] },\n  { \"Id\": 1,\n    \"Name\": \"a\", \"Origins\": [], \"Fires\": [ { \"Bullets\": [ { "
         "\"Bullet\": \"Default\" } ] } ] } ] }",
         3, "a second pattern is named a"},
        {"{ \"Patterns\": [ { \"Id\": 0, \"Name\": \"a\", \"Origins\": [], \"Fires\": [ { \"Bullets\": [ { \"Bullet\": "
         "\"Default\" } ] } ] },\n  { \"Id\": 0, \"Name\": \"b\", \"Origins\": [], \"Fires\": [ { \"Bullets\": [ { "
         "\"Bullet\": \"Default\" } ] } ] } ] }",
         2, "a second pattern has id 0"},
    };
    const std::vector<BulletModel> bullets = ShippedBullets();
    // A folder name other than the one in the test above keeps the two tests from deleting each
    // other's files.
    const auto folder = std::filesystem::temp_directory_path() / "qv-emitter-lines";
    for (const Case& c : cases) {
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        std::ofstream(folder / "broken.json") << c.Source;
        try {
            ParseEmitterSources(folder, bullets);
            ADD_FAILURE() << "built: " << c.Source;
        } catch (const std::runtime_error& e) {
            const std::string what = e.what();
            const std::string at = (folder / "broken.json").string() + ":" + std::to_string(c.Line) + ": ";
            // A result of 0 means the message begins with the location; the same text further in
            // gives npos and fails.
            EXPECT_EQ(what.rfind(at, 0), 0u) << what << "\n  expected it to start " << at;
            EXPECT_NE(what.find(c.Named), std::string::npos) << what;
        }
    }
    std::filesystem::remove_all(folder);
}
