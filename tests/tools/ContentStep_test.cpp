#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <unistd.h>

#include "platform/FileSystem.h"
#include "qvcontent/ContentStep.h"
#include "qvcontent/Json.h"

using namespace qv;
using namespace qv::tools;
namespace fs = std::filesystem;

namespace {

// A step of the test program only. It runs after "Version", so it finds that step's file; it fails on
// request, to show how a failure is reported.
void ProbeBuild(const ContentStepContext& ctx) {
    if (fs::exists(ctx.Source / "fail")) throw std::runtime_error("asked to fail");
    std::string seen = fs::exists(ctx.Output / ".version") ? "after Version\n" : "before Version\n";
    for (const auto& f : ListSourceFiles(ctx.Source, "")) seen += f.filename().string() + "\n";
    WriteOutput(ctx, "Probe/seen.txt", seen);
}

ContentStepRegistration probe("ZProbe", &ProbeBuild);

class ContentStepTest : public testing::Test {
protected:
    void SetUp() override {
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        _dir = fs::temp_directory_path() / ("qv-content-" + std::to_string(::getpid()) + "-" + info->name());
        fs::remove_all(_dir);
        fs::create_directories(_dir / "content");
        // Every picture the game draws must have art, or the atlas step refuses the content, and the art sources
        // name the other sources: the runs here build the game's own folders beside this test's files.
        for (const auto& e : fs::directory_iterator(fs::path(QV_SOURCE_DIR) / "content"))
            if (e.is_directory()) fs::create_directory_symlink(e.path(), _dir / "content" / e.path().filename());
    }
    void TearDown() override { fs::remove_all(_dir); }

    void Put(const fs::path& relative, const std::string& text) {
        fs::create_directories((_dir / relative).parent_path());
        ASSERT_TRUE(WriteFileAtomic(_dir / relative, text));
    }
    // Every file under `folder`, by relative path.
    static std::map<std::string, std::vector<uint8_t>> Tree(const fs::path& folder) {
        std::map<std::string, std::vector<uint8_t>> files;
        for (const auto& e : fs::recursive_directory_iterator(folder))
            if (e.is_regular_file()) files[fs::relative(e.path(), folder).string()] = ReadAllBytes(e.path());
        return files;
    }
    fs::path _dir;
};

}  // namespace

TEST_F(ContentStepTest, StepsRunInNameOrder) {
    auto steps = RegisteredContentSteps();
    ASSERT_GE(steps.size(), 2u);
    for (size_t i = 1; i < steps.size(); ++i) EXPECT_LT(steps[i - 1].Name, steps[i].Name);
    RunContentSteps({_dir / "content", _dir / "out"});
    auto seen = ReadAllBytes(_dir / "out" / "Probe" / "seen.txt");
    EXPECT_EQ(std::string(seen.begin(), seen.end()).substr(0, 14), "after Version\n");
}

TEST_F(ContentStepTest, SameSourcesGiveTheSameFolder) {
    // Created out of name order, so a step that listed folders unsorted would show it.
    for (const char* name : {"content/c.txt", "content/a.txt", "content/b.txt"}) Put(name, name);
    RunContentSteps({_dir / "content", _dir / "one"});
    RunContentSteps({_dir / "content", _dir / "two"});
    auto one = Tree(_dir / "one");
    EXPECT_EQ(one, Tree(_dir / "two"));
    ASSERT_TRUE(one.count(".version"));
    EXPECT_EQ(std::string(one[".version"].begin(), one[".version"].end()).rfind("Quillvane content ", 0), 0u);
    std::string seen(one["Probe/seen.txt"].begin(), one["Probe/seen.txt"].end());
    EXPECT_EQ(seen, "after Version\na.txt\nb.txt\nc.txt\n");
}

TEST_F(ContentStepTest, AFailingStepIsNamed) {
    Put("content/fail", "");
    try {
        RunContentSteps({_dir / "content", _dir / "out"});
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), "step ZProbe: asked to fail");
    }
}

TEST_F(ContentStepTest, SourceListingsAreSortedAndFiltered) {
    for (const char* name : {"content/b.json", "content/a.json", "content/c.txt", "content/sub/d.json"})
        Put(name, "{}");
    auto files = ListSourceFiles(_dir / "content", ".json");
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[0].filename(), "a.json");
    EXPECT_EQ(files[1].filename(), "b.json");
    EXPECT_TRUE(ListSourceFiles(_dir / "absent", ".json").empty());
}

TEST_F(ContentStepTest, JsonErrorsNameTheFile) {
    Put("content/good.json", R"({"rooms": [1, 2, 3]})");
    EXPECT_EQ(LoadJson(_dir / "content/good.json")["rooms"][2], 3);
    Put("content/bad.json", R"({"rooms": [1, 2,)");
    for (const char* name : {"content/bad.json", "content/missing.json"}) {
        try {
            LoadJson(_dir / name);
            ADD_FAILURE() << "no error for " << name;
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find((_dir / name).string()), std::string::npos) << e.what();
        }
    }
}
