/*
 * Runs the content step named SpecialTiles on small JSON sources and checks what it writes or how
 * it refuses them. Each test has a temporary folder of its own: Put writes a source into it, Build
 * runs the step over the whole folder, and the test then reads the output back or catches the
 * exception. A source must therefore be in place before Build is called. The refusal tests write
 * their sources under one name, so that each replaces the one before and only a single broken file
 * is there at a time.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

#include "platform/FileSystem.h"
#include "qvcontent/ContentStep.h"
#include "rooms/SpecialTileRecord.h"

using namespace qv;
using namespace qv::tools;
namespace fs = std::filesystem;

namespace {

// Holds the content folder the step reads and the path it writes to. SetUp makes only the source
// side; the output path is merely handed to the step.
class SpecialTileStepTest : public testing::Test {
protected:
    void SetUp() override {
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        // The process id and the test's name keep tests that run at the same time out of each
        // other's folders. Clearing the folder first removes what a crashed run with the same id
        // may have left.
        _dir = fs::temp_directory_path() / ("qv-specialtiles-" + std::to_string(::getpid()) + "-" + info->name());
        fs::remove_all(_dir);
        fs::create_directories(_dir / "content" / "specialtiles");
    }
    void TearDown() override { fs::remove_all(_dir); }
    // A failed write ends this helper but not the test that called it, which then goes on to
    // Build.
    void Put(const std::string& name, const std::string& text) {
        ASSERT_TRUE(WriteFileAtomic(_dir / "content" / "specialtiles" / name, text));
    }
    // Only this step: the others (art, fonts) take long and read nothing here.
    void Build() {
        // The return leaves the loop at the first step of that name, so the failure below is
        // reached only when none is registered. Exceptions from the step are let through, because
        // the refusal tests catch them.
        for (const ContentStep& step : RegisteredContentSteps())
            if (step.Name == "SpecialTiles") return step.Build({_dir / "content", _dir / "out"});
        FAIL() << "no SpecialTiles step";
    }

    fs::path _dir;
};

}  // namespace

TEST_F(SpecialTileStepTest, AKindBecomesOneGroupWithATilePerCell) {
    Put("gate.json", R"({"Properties": {"ObjectWidth": 2, "ObjectHeight": 2, "FrameCount": 1, "TilesPerRow": 16,
                          "BaseHP": 5, "DestroySound": "event:/Props/SecretHit"},
                         "Objects": [{"Column": 3, "Row": 4, "StartTile": 20}]})");
    Build();
    auto samples = ReadSpecialTileSamples(ReadAllBytes(_dir / "out" / SpecialTileSamplesFile), "SpecialTiles", {1, 1});
    ASSERT_EQ(samples.size(), 1u);
    EXPECT_EQ(samples[0].Name, "gate");
    const SpecialTileRecord& p = samples[0].Group.Properties;
    EXPECT_EQ(p.DestroySound, SoundEvent::PropsSecretHit);
    EXPECT_EQ(p.WeaponId, -1);  // absent ids mean none
    EXPECT_EQ(p.DamageStart, -1);
    EXPECT_EQ(p.IdleParticle, -1);
    // Cells come row by row, left to right, each with its column, row, tile and offset within the
    // object. A step right adds 1 to the tile and a step down adds TilesPerRow: from 20 the top
    // row takes 20 and 21, the lower one 20 + 16 = 36 and 37.
    EXPECT_EQ(samples[0].Group.Tiles, (std::vector<SpecialTilePlacement>{
                                          {3, 4, 20, 0, 0}, {4, 4, 21, 1, 0}, {3, 5, 36, 0, 1}, {4, 5, 37, 1, 1}}));
}

TEST_F(SpecialTileStepTest, ProblemsNameTheSourceFile) {
    // Each source breaks one rule and is otherwise complete, so the refusal can come from nothing
    // else. Several have an empty object list: bad properties are refused even when no object uses
    // them.
    const char* sources[] = {
        R"({"Properties": {"ObjectWidth": 1, "ObjectHeight": 1, "FrameCount": 1, "TilesPerRow": 8, "Colour": 3}, "Objects": []})",
        R"({"Properties": {"ObjectWidth": 1, "ObjectHeight": 1, "FrameCount": 1, "TilesPerRow": 8, "ChargeSound": "event:/Nope"}, "Objects": []})",
        R"({"Properties": {"ObjectWidth": 1, "ObjectHeight": 1, "FrameCount": 1, "TilesPerRow": 8, "BaseHP": "lots"}, "Objects": []})",
        R"({"Properties": {"ObjectWidth": 0, "ObjectHeight": 1, "FrameCount": 1, "TilesPerRow": 8}, "Objects": []})",
        // Cells that the game would still place, by their index, at the start of the next row or the end of the
        // one before: an object across the room's edge.
        R"({"Properties": {"ObjectWidth": 2, "ObjectHeight": 1, "FrameCount": 1, "TilesPerRow": 8}, "Objects": [{"Column": 20, "Row": 0, "StartTile": 0}]})",
        R"({"Properties": {"ObjectWidth": 1, "ObjectHeight": 1, "FrameCount": 1, "TilesPerRow": 8}, "Objects": [{"Column": -1, "Row": 3, "StartTile": 0}]})",
        R"({"Properties": {"ObjectWidth": 1, "ObjectHeight": 2, "FrameCount": 1, "TilesPerRow": 8}, "Objects": [{"Column": 0, "Row": 14, "StartTile": 0}]})",
        R"({"Properties": {"ObjectWidth": 1, "ObjectHeight": 1, "FrameCount": 1, "TilesPerRow": 8}})",
    };
    for (const char* source : sources) {
        Put("broken.json", source);
        try {
            Build();
            ADD_FAILURE() << "accepted: " << source;
        } catch (const std::runtime_error& e) {
            // Only the file's name is asked for here, anywhere in the message. An exception of
            // another type is not caught and fails the test at once.
            EXPECT_NE(std::string(e.what()).find("broken.json"), std::string::npos) << e.what();
        }
    }
}

// Each refusal names the file and the line of the value it refuses, or of the record holding a value left out.
TEST_F(SpecialTileStepTest, EachRefusalNamesTheLineOfItsValue) {
    const std::string size = "  \"ObjectWidth\": 1, \"ObjectHeight\": 1, \"FrameCount\": 1, \"TilesPerRow\": 8";
    struct Case {
        std::string Source;
        int Line;
        const char* Named;
    } cases[] = {
        {"{\"Properties\": {\n" + size + ",\n  \"Colour\": 3},\n \"Objects\": []}", 3, "unknown property \"Colour\""},
        {"{\"Properties\": {\n" + size + ",\n\n  \"ChargeSound\": \"event:/Nope\"},\n \"Objects\": []}", 4,
         "unknown sound event"},
        {"{\"Properties\": {\n" + size + ",\n  \"BaseHP\": \"lots\"},\n \"Objects\": []}", 3, "Properties.BaseHP"},
        {"{\n \"Properties\": [],\n \"Objects\": []}", 2, "is not an object"},
        {"{\n\n \"Properties\": {\"ObjectWidth\": 0, \"ObjectHeight\": 1, \"FrameCount\": 1, \"TilesPerRow\": 8},\n"
         " \"Objects\": []}",
         3, "object width 0"},
        {"{\"Properties\": {\n" + size + "},\n\n \"Objects\": {}}", 4, "\"Objects\" is not a list"},
        {"{\"Properties\": {\n" + size + "},\n \"Objects\": [],\n \"Extra\": 1}", 4, "unknown key \"Extra\""},
        {"{\"Properties\": {\n" + size + "},\n \"Objects\": [\n  {\"Column\": 0, \"Row\": 0, \"StartTile\": 0},\n"
                                         "  {\"Column\": -1, \"Row\": 3, \"StartTile\": 0}]}",
         5, "object 1: its cells"},
        {"{\"Properties\": {\n" + size + "},\n \"Objects\": [\n\n  {\"Column\": 0, \"StartTile\": 0}]}", 5,
         "object 0 needs a whole number \"Row\""},
    };
    for (const Case& c : cases) {
        Put("broken.json", c.Source);
        try {
            Build();
            ADD_FAILURE() << "accepted: " << c.Source;
        } catch (const std::runtime_error& e) {
            const std::string what = e.what();
            const std::string at = (_dir / "content" / "specialtiles" / "broken.json").string() + ":" +
                                   std::to_string(c.Line) + ": ";
            EXPECT_EQ(what.rfind(at, 0), 0u) << what << "\n  expected it to start " << at;
            EXPECT_NE(what.find(c.Named), std::string::npos) << what;
        }
    }
}
