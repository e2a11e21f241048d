// The bullet sources: the shipped models (the default, a shot per weapon, the enemy shot kinds) and each broken
// rule failing the build with the file and the model named.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "projectiles/BulletSprites.h"
#include "qvcontent/BulletStep.h"
#include "tuning/DropTypes.h"

using namespace qv;
using namespace qv::tools;
using nlohmann::json;

namespace {

const BulletModel* Named(const std::vector<BulletModel>& models, const std::string& name) {
    auto m = std::find_if(models.begin(), models.end(), [&](const BulletModel& b) { return b.Name == name; });
    return m == models.end() ? nullptr : &*m;
}

}  // namespace

TEST(BulletSources, ShippedModelsCoverEveryWeaponAndEnemyShotKind) {
    const std::vector<BulletModel> models =
        ParseBulletSources(std::filesystem::path(QV_SOURCE_DIR) / "content" / "bullets");
    ASSERT_FALSE(models.empty());
    EXPECT_EQ(models[0].Name, "Default");
    for (const char* weapon : {"BasicShotgun", "StraightShotgun", "DoubleShotgun", "SurgeShotgun", "MachineGun",
                               "MiniGun", "TripleMachineGun", "DoubleMinigun", "PulseLaser", "HeavyLaser",
                               "RapidLaser", "DoubleHeavyLaser", "RocketLauncher", "MiniNuke", "MultiLauncher",
                               "DoubleHeavyRocket", "BasicRevolver", "MasterRevolver", "DoubleGun", "AssaultRifle",
                               "PizzaGun"})
        EXPECT_NE(Named(models, weapon), nullptr) << weapon;
    const BulletModel* aimed = Named(models, "EnemyAimed");
    ASSERT_NE(aimed, nullptr);
    ASSERT_FALSE(aimed->Actions.empty());
    EXPECT_TRUE(aimed->Actions[0].FollowPlayer);
    EXPECT_NE(Named(models, "EnemyPlain"), nullptr);
    EXPECT_EQ(Named(models, "EnemyLaser")->Properties.LaserType, LaserType::Instant);
    EXPECT_GT(Named(models, "EnemyExplosive")->Properties.ExplosionRange, 0);
    const BulletModel* cluster = Named(models, "EnemyClusterBomb");
    EXPECT_EQ(models[size_t(cluster->Properties.ClusterBulletId)].Name, "EnemyShard");
    EXPECT_NE(Named(models, "EnemyMoneyBag"), nullptr);
    // Every picture is one of the band's.
    for (const BulletModel& m : models) {
        const bool painted = std::any_of(BulletSprites.begin(), BulletSprites.end(), [&](const BulletSprite& s) {
            return s.FirstFrame == m.Properties.SourceRectangle && m.Properties.TextureId == BulletSpriteTextureId;
        });
        EXPECT_TRUE(painted) << m.Name;
    }
}

TEST(BulletSources, ValuesNamesAndActionsCompileAsWritten) {
    auto models = ParseBulletSource(json::parse(R"({ "Models": [
        { "Id": 0, "Name": "a", "Velocity": 50, "IsSmashable": "Smashable", "ClusterBullet": "b", "Clustering": 2,
          "Actions": [ { "ActivationTime": 0.5, "GoToAction": 0, "Values": { "Velocity": 5, "Damage": 3 } } ] },
        { "Id": 1, "Name": "b", "Sprite": "EnemyShard", "LaserType": 1 } ] })"),
                                    "x.json");
    ASSERT_EQ(models.size(), 2u);
    const BulletModel& a = models[0].second;
    EXPECT_EQ(a.Properties.IsSmashable, BulletSmashType::Smashable);
    EXPECT_EQ(a.Properties.ClusterBulletId, 1);
    EXPECT_EQ(a.Properties.WallContactParticle, -1);
    EXPECT_EQ(a.Properties.Scale, 1);
    // An action that adds starts its motion values at 0 and its other values at the model's.
    EXPECT_EQ(a.Actions[0].RefValues.Velocity, 5);
    EXPECT_EQ(a.Actions[0].RefValues.Scale, 0);
    EXPECT_EQ(a.Actions[0].RefValues.IsSmashable, BulletSmashType::Smashable);
    EXPECT_EQ(a.Actions[0].RefValues.Damage, 3);
    const BulletModel& b = models[1].second;
    EXPECT_EQ(b.Properties.LaserType, LaserType::Instant);
    EXPECT_EQ(b.Properties.TextureId, BulletSpriteTextureId);
}

TEST(BulletSources, BrokenRulesNameTheFileAndTheModel) {
    struct Case {
        const char* source;
        const char* named;
    } cases[] = {
        {R"({ "Models": [ { "Id": 0, "Name": "a", "Speed": 1 } ] })", "model a/Speed: not a bullet value"},
        {R"({ "Models": [ { "Id": 0, "Name": "a", "Sprite": "Nope" } ] })", "model a/Sprite: no sprite"},
        {R"({ "Models": [ { "Id": 0, "Name": "a", "ClusterBullet": "c" } ] })", "model a/ClusterBullet: no model"},
        {R"({ "Models": [ { "Id": 0, "Name": "a", "LaserType": "Beam" } ] })", "model a/LaserType"},
        {R"({ "Models": [ { "Name": "a" } ] })", "every model needs"},
        {R"({ "Models": [ { "Id": 0, "Name": "a", "Actions": [ { "Wait": 1 } ] } ] })", "Actions/0/Wait"},
    };
    for (const Case& c : cases) {
        try {
            ParseBulletSource(json::parse(c.source), "bad.json");
            ADD_FAILURE() << c.source;
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find("bad.json"), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.named), std::string::npos) << e.what();
        }
    }
}

TEST(BulletSources, IdsRunFromZeroAndTheLoadersChecksHold) {
    const std::filesystem::path folder = std::filesystem::path(testing::TempDir()) / "bullet_sources";
    auto tryFolder = [&](const std::string& text) -> std::string {
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        std::ofstream(folder / "a.json") << text;
        try {
            ParseBulletSources(folder);
            return "";
        } catch (const std::runtime_error& e) {
            return e.what();
        }
    };
    EXPECT_NE(tryFolder(R"({ "Models": [ { "Id": 1, "Name": "a" } ] })").find("id 0 is missing"), std::string::npos);
    EXPECT_NE(tryFolder(R"({ "Models": [ { "Id": 0, "Name": "a", "Clustering": 400 } ] })").find("Clustering"),
              std::string::npos);
    // A particle id points into another family's catalog: the reference check names its file and line.
    EXPECT_EQ(tryFolder(R"({ "Models": [ { "Id": 0, "Name": "a", "TrailParticle": 300 } ] })"), "");
    EXPECT_NE(tryFolder(R"({ "Models": [ { "Id": 0, "Name": "a" }, { "Id": 1, "Name": "a" } ] })").find("named a"),
              std::string::npos);
    EXPECT_EQ(tryFolder(R"({ "Models": [ { "Id": 0, "Name": "a" } ] })"), "");
    std::filesystem::remove_all(folder);
}
