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

std::vector<BulletModel> ShippedBullets() {
    return ParseBulletSources(std::filesystem::path(QV_SOURCE_DIR) / "content" / "bullets");
}

}  // namespace

TEST(EmitterSources, ShippedPatternsArmEveryWeaponAndTheEnemyShotKinds) {
    const std::vector<BulletModel> bullets = ShippedBullets();
    const std::vector<EmitterModel> models =
        ParseEmitterSources(std::filesystem::path(QV_SOURCE_DIR) / "content" / "emitters", bullets);
    for (int32_t id : GameSettings::Instance().PlayerCompatibleWeapons()) {
        ASSERT_LT(size_t(id), models.size());
        const EmitterModel& m = models[size_t(id)];
        EXPECT_NE(m.Name, "Unused") << id;
        EXPECT_GE(m.MagazineCapacity, 1) << m.Name;
        EXPECT_GE(m.BulletPerReload, 1) << m.Name;
        // The weapon fires the shot of its own name.
        EXPECT_EQ(bullets[size_t(m.Fires[0].Properties[0].BulletModelId)].Name, m.Name) << id;
    }
    bool burst = false, rotating = false, laser = false, spread = false;
    for (const EmitterModel& m : models) {
        burst |= m.BurstCooldownTime > 0 && m.Name.rfind("Enemy", 0) == 0;
        rotating |= m.RotationSpeed != 0;
        laser |= bullets[size_t(m.Fires[0].Properties[0].BulletModelId)].Properties.LaserType != LaserType::None &&
                 m.Name.rfind("Enemy", 0) == 0;
        spread |= m.Fires[0].Spread > 0 && m.Name.rfind("Enemy", 0) == 0;
    }
    EXPECT_TRUE(burst && rotating && laser && spread);
}

TEST(EmitterSources, BrokenRulesNameTheFileAndThePattern) {
    struct Case {
        const char* Source;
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
    const std::vector<BulletModel> bullets = ShippedBullets();
    const auto folder = std::filesystem::temp_directory_path() / "qv-emitter-sources";
    for (const Case& c : cases) {
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        std::ofstream(folder / "broken.json") << c.Source;
        try {
            ParseEmitterSources(folder, bullets);
            ADD_FAILURE() << "built: " << c.Source;
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.Named), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("broken.json"), std::string::npos) << e.what();
        }
    }
    // Without the player's weapons the catalog is no game's.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "only.json") << "{ \"Patterns\": [ " << ok << " ] }";
    EXPECT_THROW(ParseEmitterSources(folder, bullets), std::runtime_error);
    std::filesystem::remove_all(folder);
}
