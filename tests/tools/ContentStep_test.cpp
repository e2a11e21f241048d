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

// Steps of the test program only. The probe runs after "Version", so it finds that step's file. The early probe
// runs before every step of the game's and fails on request, to show how a failure is reported without building
// the whole folder first.
void ProbeBuild(const ContentStepContext& ctx) {
    std::string seen = fs::exists(ctx.Output / ".version") ? "after Version\n" : "before Version\n";
    for (const auto& f : ListSourceFiles(ctx.Source, "")) seen += f.filename().string() + "\n";
    WriteOutput(ctx, "Probe/seen.txt", seen);
}

void EarlyProbe(const ContentStepContext& ctx) {
    if (fs::exists(ctx.Source / "fail")) throw std::runtime_error("asked to fail");
}

ContentStepRegistration probe("ZProbe", &ProbeBuild);
ContentStepRegistration early("AEarlyProbe", &EarlyProbe);

// Every picture the game draws must have art, or the atlas step refuses the content, and the art sources name the
// other sources: the runs here build the game's own folders beside the test's files.
void LinkGameSources(const fs::path& content) {
    fs::create_directories(content);
    for (const auto& e : fs::directory_iterator(fs::path(QV_SOURCE_DIR) / "content"))
        if (e.is_directory()) fs::create_directory_symlink(e.path(), content / e.path().filename());
}

void PutFile(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    ASSERT_TRUE(WriteFileAtomic(path, text));
}

class ContentStepTest : public testing::Test {
protected:
    // A whole build of the game's sources takes a while (minutes under the sanitizers): the cases share one,
    // made by the first that asks, from the game's folders and three files created out of name order.
    static void TearDownTestSuite() {
        if (!_shared.empty()) fs::remove_all(_shared);
        _shared.clear();
    }
    static const fs::path& SharedBuild() {
        if (_shared.empty()) {
            _shared = fs::temp_directory_path() / ("qv-content-" + std::to_string(::getpid()) + "-shared");
            fs::remove_all(_shared);
            LinkGameSources(_shared / "content");
            for (const char* name : {"c.txt", "a.txt", "b.txt"}) PutFile(_shared / "content" / name, name);
            RunContentSteps({_shared / "content", _shared / "out"});
        }
        return _shared;
    }

    void SetUp() override {
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        _dir = fs::temp_directory_path() / ("qv-content-" + std::to_string(::getpid()) + "-" + info->name());
        fs::remove_all(_dir);
        LinkGameSources(_dir / "content");
    }
    void TearDown() override { fs::remove_all(_dir); }

    void Put(const fs::path& relative, const std::string& text) { PutFile(_dir / relative, text); }
    // Every file under `folder`, by relative path.
    static std::map<std::string, std::vector<uint8_t>> Tree(const fs::path& folder) {
        std::map<std::string, std::vector<uint8_t>> files;
        for (const auto& e : fs::recursive_directory_iterator(folder))
            if (e.is_regular_file()) files[fs::relative(e.path(), folder).string()] = ReadAllBytes(e.path());
        return files;
    }
    fs::path _dir;
    static inline fs::path _shared;
};

}  // namespace

TEST_F(ContentStepTest, StepsRunInNameOrder) {
    auto steps = RegisteredContentSteps();
    ASSERT_GE(steps.size(), 2u);
    for (size_t i = 1; i < steps.size(); ++i) EXPECT_LT(steps[i - 1].Name, steps[i].Name);
    auto seen = ReadAllBytes(SharedBuild() / "out" / "Probe" / "seen.txt");
    EXPECT_EQ(std::string(seen.begin(), seen.end()).substr(0, 14), "after Version\n");
}

TEST_F(ContentStepTest, SameSourcesGiveTheSameFolder) {
    // The shared build's sources were created out of name order, so a step that listed folders unsorted would show.
    const fs::path& shared = SharedBuild();
    RunContentSteps({shared / "content", _dir / "two"});
    auto one = Tree(shared / "out");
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
        EXPECT_EQ(std::string(e.what()), "step AEarlyProbe: asked to fail");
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
