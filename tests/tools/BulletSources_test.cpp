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

// Checks how bullet sources become BulletModels and how broken ones are refused with a
// std::runtime_error. ParseBulletSource takes the text of one file and a name to use in messages;
// ParseBulletSources reads a whole folder and also applies the checks that need the finished list,
// such as ids that run from 0 without a gap. The shipped folder is tested first, then short JSON
// texts, some parsed directly and some written to a temporary folder. Named returns a pointer into
// the list it is given, so that list must outlive it, or null when no model has the name.
const BulletModel* Named(const std::vector<BulletModel>& models, const std::string& name) {
    auto m = std::find_if(models.begin(), models.end(), [&](const BulletModel& b) { return b.Name == name; });
    return m == models.end() ? nullptr : &*m;
}

}  // namespace

TEST(BulletSources, ShippedModelsCoverEveryWeaponAndEnemyShotKind) {
    const std::vector<BulletModel> models =
        ParseBulletSources(std::filesystem::path(QV_SOURCE_DIR) / "content" / "bullets");
    // Stops the test here, since the next line reads the first element.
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
    // The action list must hold something before its first entry is read below.
    ASSERT_FALSE(aimed->Actions.empty());
    EXPECT_TRUE(aimed->Actions[0].FollowPlayer);
    EXPECT_NE(Named(models, "EnemyPlain"), nullptr);
    EXPECT_EQ(Named(models, "EnemyLaser")->Properties.LaserType, LaserType::Instant);
    EXPECT_GT(Named(models, "EnemyExplosive")->Properties.ExplosionRange, 0);
    const BulletModel* cluster = Named(models, "EnemyClusterBomb");
    // The cluster id serves directly as an index, which works because a model's place in the list
    // equals its id.
    EXPECT_EQ(models[size_t(cluster->Properties.ClusterBulletId)].Name, "EnemyShard");
    EXPECT_NE(Named(models, "EnemyMoneyBag"), nullptr);
    // Every picture is one of the band's.
    for (const BulletModel& m : models) {
        // The rectangle and the texture must both match: the same rectangle on another texture
        // would be a different picture.
        const bool painted = std::any_of(BulletSprites.begin(), BulletSprites.end(), [&](const BulletSprite& s) {
            return s.FirstFrame == m.Properties.SourceRectangle && m.Properties.TextureId == BulletSpriteTextureId;
        });
        EXPECT_TRUE(painted) << m.Name;
    }
}

TEST(BulletSources, ValuesNamesAndActionsCompileAsWritten) {
    // Model a refers to b, which stands after it, so names must resolve whatever the order in the
    // file. Enum values are written both ways here: "Smashable" by name and LaserType by number,
    // where 1 must come out as Instant.
    auto models = ParseBulletSource(R"({ "Models": [
        { "Id": 0, "Name": "a", "Velocity": 50, "IsSmashable": "Smashable", "ClusterBullet": "b", "Clustering": 2,
          "Actions": [ { "ActivationTime": 0.5, "GoToAction": 0, "Values": { "Velocity": 5, "Damage": 3 } } ] },
        { "Id": 1, "Name": "b", "Sprite": "EnemyShard", "LaserType": 1 } ] })",
                                    "x.json");
    ASSERT_EQ(models.size(), 2u);
    const BulletModel& a = models[0].second;
    EXPECT_EQ(a.Properties.IsSmashable, BulletSmashType::Smashable);
    EXPECT_EQ(a.Properties.ClusterBulletId, 1);
    // Neither value is written in the source: a particle left out becomes -1, meaning none, and
    // the scale becomes 1.
    EXPECT_EQ(a.Properties.WallContactParticle, -1);
    EXPECT_EQ(a.Properties.Scale, 1);
    // An action that adds starts its motion values at 0 and its other values at the model's.
    EXPECT_EQ(a.Actions[0].RefValues.Velocity, 5);
    // The model's own scale is 1, yet the action holds 0, so adding the action's values leaves the
    // size unchanged.
    EXPECT_EQ(a.Actions[0].RefValues.Scale, 0);
    EXPECT_EQ(a.Actions[0].RefValues.IsSmashable, BulletSmashType::Smashable);
    EXPECT_EQ(a.Actions[0].RefValues.Damage, 3);
    const BulletModel& b = models[1].second;
    EXPECT_EQ(b.Properties.LaserType, LaserType::Instant);
    // The source gives a sprite name and no texture; the name alone has to set the texture id.
    EXPECT_EQ(b.Properties.TextureId, BulletSpriteTextureId);
}

TEST(BulletSources, BrokenRulesNameTheFileAndTheModel) {
    // The second field is a part of the expected message. It gives the path to the value, and a
    // place in a list counts from 0, so "Actions/0/Wait" lies in the first action.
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
            ParseBulletSource(c.source, "bad.json");
            ADD_FAILURE() << c.source;
        } catch (const std::runtime_error& e) {
            // The name passed to the parser must come back in the message, although no such file
            // exists on disk.
            EXPECT_NE(std::string(e.what()).find("bad.json"), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.named), std::string::npos) << e.what();
        }
    }
}

TEST(BulletSources, IdsRunFromZeroAndTheLoadersChecksHold) {
    const std::filesystem::path folder = std::filesystem::path(testing::TempDir()) / "bullet_sources";
    // Writes the text as the one file of an emptied folder and returns the refusal's message, or
    // an empty string when the folder is accepted.
    auto tryFolder = [&](const std::string& text) -> std::string {
        // Clears what an earlier call or an interrupted run left behind, as each file in the
        // folder could add models. A folder that doesn't exist is no error.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        // The temporary stream is closed at the end of this statement, so the parser reads the
        // complete text.
        std::ofstream(folder / "a.json") << text;
        try {
            ParseBulletSources(folder);
            return "";
        } catch (const std::runtime_error& e) {
            return e.what();
        }
    };
    // The single model has id 1, which leaves a gap at 0.
    EXPECT_NE(tryFolder(R"({ "Models": [ { "Id": 1, "Name": "a" } ] })").find("id 0 is missing"), std::string::npos);
    EXPECT_NE(tryFolder(R"({ "Models": [ { "Id": 0, "Name": "a", "Clustering": 400 } ] })").find("Clustering"),
              std::string::npos);
    // A particle id points into another family's catalog: the reference check names its file and line.
    EXPECT_EQ(tryFolder(R"({ "Models": [ { "Id": 0, "Name": "a", "TrailParticle": 300 } ] })"), "");
    // The ids 0 and 1 are in order, so the repeated name is the one thing left to refuse.
    EXPECT_NE(tryFolder(R"({ "Models": [ { "Id": 0, "Name": "a" }, { "Id": 1, "Name": "a" } ] })").find("named a"),
              std::string::npos);
    // An id and a name are enough for a valid model, which shows that the refusals above come from
    // the values added to it.
    EXPECT_EQ(tryFolder(R"({ "Models": [ { "Id": 0, "Name": "a" } ] })"), "");
    std::filesystem::remove_all(folder);
}

// Each refusal names the file and the line of the value it refuses, or of its record when the value is absent, so
// that the author finds it in a long file.
TEST(BulletSources, EachRefusalNamesTheLineOfItsValue) {
    struct Case {
        const char* source;
        int line;
        const char* named;
    } cases[] = {
        {"{ \"Models\": [\n  { \"Id\": 0, \"Name\": \"a\",\n    \"Speed\": 1 } ] }", 3, "Speed: not a bullet value"},
        {"{ \"Models\": [\n  { \"Id\": 0, \"Name\": \"a\",\n\n    \"Sprite\": \"Nope\" } ] }", 4, "no sprite"},
        {"{ \"Models\": [\n  { \"Id\": 0, \"Name\": \"a\",\n    \"ClusterBullet\": \"c\" } ] }", 3, "no model"},
        {"{ \"Models\": [\n  { \"Id\": 0, \"Name\": \"a\",\n    \"Velocity\": true } ] }", 3, "Velocity: expected"},
        {"{ \"Models\": [\n  { \"Id\": 0, \"Name\": \"a\", \"Actions\": [\n    {},\n    { \"Wait\": 1 } ] } ] }", 4,
         "Actions/1/Wait"},
        {"{ \"Models\": [\n  { \"Id\": 0, \"Name\": \"a\", \"Actions\": [\n    { \"Values\": {\n      \"Damage\": "
         "\"x\" } } ] } ] }",
         4, "Values/Damage"},
        {"{ \"Models\": [\n  { \"Id\": 0, \"Name\": \"a\" },\n  { \"Name\": \"b\" } ] }", 3, "every model needs"},
        {"{ \"Models\": [\n  { \"Id\": 0, \"Name\": \"a\" },\n  { \"Id\": 1,\n    \"Name\": \"a\" } ] }", 4,
         "a second model is named a"},
        {"{ \"Models\": [\n  { \"Id\": 0, \"Name\": \"a\" },\n  { \"Name\": \"b\",\n    \"Id\": 0 } ] }", 4,
         "id 0 is repeated"},
        {"{ \"Note\": \"x\",\n  \"Stray\": 1, \"Models\": [] }", 2, "is not expected"},
        // The loader's own checks, after the whole folder is read.
        {"{ \"Models\": [\n  { \"Id\": 0, \"Name\": \"a\",\n    \"MaxEnemySpawn\": 31 } ] }", 3, "MaxEnemySpawn"},
        {"{ \"Models\": [\n  { \"Id\": 0, \"Name\": \"a\" },\n  { \"Id\": 1, \"Name\": \"b\", \"Actions\": [ {\n"
         "    \"Values\": {\n      \"Clustering\": 400 } } ] } ] }",
         5, "Clustering"},
        {"{ \"Models\": [\n  { \"Id\": 0, \"Name\": \"a\" },\n  { \"Id\": 1, \"Name\": \"b\",\n    \"FrameCount\": 2 } ] }",
         3, "FrameTime"},
    };
    const std::filesystem::path folder = std::filesystem::path(testing::TempDir()) / "bullet_lines";
    for (const Case& c : cases) {
        // Each case starts from an empty folder, so bad.json is the only source read.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        std::ofstream(folder / "bad.json") << c.source;
        try {
            // Reads through the folder, not the single text, because the later cases break checks
            // that run after all files are read.
            ParseBulletSources(folder);
            ADD_FAILURE() << c.source;
        } catch (const std::runtime_error& e) {
            // The message must begin with the file's full path in the temporary folder, then the
            // line number between colons.
            const std::string what = e.what(), at = (folder / "bad.json").string() + ":" + std::to_string(c.line) + ": ";
            EXPECT_EQ(what.rfind(at, 0), 0u) << what << "\n  expected it to start " << at;
            EXPECT_NE(what.find(c.named), std::string::npos) << what;
        }
    }
    // Reached even when a case fails, because the checks above record a failure and let the test
    // go on.
    std::filesystem::remove_all(folder);
}
