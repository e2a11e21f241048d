/*
 * Checks where the save folder lies on each system, that constructing the helper creates it, and
 * how the home folder is found. The system is passed in as two flags, so all three layouts run on
 * any host, under a temporary home that is made and removed around each test.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "app/SaveDirectoryHelper.h"
#include "platform/FileSystem.h"

using namespace qv;
namespace fs = std::filesystem;

namespace {

class SaveFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the final name over the six X's in place, so it needs a writable string,
        // not a literal.
        std::string pattern = (fs::temp_directory_path() / "qv-home-XXXXXX").string();
        _home = ::mkdtemp(pattern.data());
    }
    void TearDown() override { fs::remove_all(_home); }
    fs::path _home;
};

TEST_F(SaveFolderTest, FolderForEachSystem) {
    struct Case { bool Mac, Windows; fs::path Relative; };
    for (const Case& c : {Case{false, false, ".quillvane"},
                          Case{true, false, fs::path("Library") / "Application Support" / "Brenmoor Games" / "Quillvane"},
                          Case{false, true, fs::path("AppData") / "LocalLow" / "Brenmoor Games" / "Quillvane"}}) {
        EXPECT_EQ(SaveDirectoryHelper::FolderFor(_home, c.Mac, c.Windows), _home / c.Relative);
    }
}

TEST_F(SaveFolderTest, CreatedWithItsMissingParentsAndReusedWhenPresent) {
    SaveDirectoryHelper first(_home, true, false);
    EXPECT_TRUE(fs::is_directory(first.Path()));
    // The marker file would be gone if the second construction recreated the folder instead of
    // reusing it.
    ASSERT_TRUE(WriteFileAtomic(first.Path() / "keep", std::string("x")));
    SaveDirectoryHelper second(_home, true, false);
    EXPECT_EQ(second.Path(), first.Path());
    EXPECT_TRUE(fs::exists(second.Path() / "keep"));
}

TEST_F(SaveFolderTest, FolderThatCannotBeCreatedThrows) {
    ASSERT_TRUE(WriteFileAtomic(_home / ".quillvane", std::string("a file in the folder's place")));
    EXPECT_THROW(SaveDirectoryHelper(_home, false, false), fs::filesystem_error);
}

TEST_F(SaveFolderTest, HomeComesFromTheEnvironmentFirst) {
    std::optional<std::string> saved;
    // Copied into a string because the pointer from getenv may not survive the setenv calls below.
    if (const char* v = std::getenv("HOME")) saved = v;
    ::setenv("HOME", _home.c_str(), 1);
    EXPECT_EQ(SaveDirectoryHelper::HomeFolder(), _home);
    ::setenv("HOME", "", 1);
    EXPECT_FALSE(SaveDirectoryHelper::HomeFolder().empty());  // the account's home folder
    saved ? ::setenv("HOME", saved->c_str(), 1) : ::unsetenv("HOME");
}

}  // namespace
