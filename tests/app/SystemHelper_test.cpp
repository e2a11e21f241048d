/*
 * Checks how SystemHelper names the operating system, picks the folder for the game's files and
 * filters links before opening them. The naming functions take version strings and file contents
 * as arguments, so the tables cover Windows, Linux and macOS on whatever machine runs them; one
 * further test asks for the real machine's name. Links end in an opener set through
 * SetUrlOpenerForTests, which records what got past the filter and answers with a result the test
 * chooses.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/SystemHelper.h"
#include "platform/FileSystem.h"
#include "platform/Url.h"

using namespace qv;
namespace fs = std::filesystem;

namespace {

TEST(SystemName, WindowsVersionTable) {
    struct Case { const char* Version; bool Is64; const char* Name; };
    // A listed Windows 10 build gets its version name (19041 gives 2004), an unlisted one such as
    // 19045 gets "Unknown version", and an unknown system such as NT 5.0 keeps its whole version
    // text. The bit suffix is added in each case.
    for (Case c : {
             Case{"Microsoft Windows NT 6.1.7601 Service Pack 1", true, "Windows 7 (SP1) 64bit"},
             Case{"Microsoft Windows NT 10.0.19045.0", true, "Windows 10 (Unknown version) 64bit"},
             Case{"Microsoft Windows NT 10.0.19041.0", true, "Windows 10 Version 2004 (May 2020 Update) 64bit"},
             Case{"Microsoft Windows NT 10.0.10240.0", false, "Windows 10 Version 1507 32bit"},
             Case{"Microsoft Windows NT 5.0.2195.0", false, "Microsoft Windows NT 5.0.2195.0 32bit"},
             Case{"Microsoft Windows NT 5.1.2600 Service Pack 3", false, "Windows XP 32 Bits (SP3) 32bit"},
             Case{"Microsoft Windows NT 5.2.3790 Service Pack 2", true, "Windows XP 64 Bits (SP2) 64bit"},
             Case{"Microsoft Windows NT 6.0.6002 Service Pack 2", false, "Windows Vista (SP2) 32bit"},
             Case{"Microsoft Windows NT 6.3.9600.0", true, "Windows 8.1 64bit"},
             // Double blanks are halved in one pass, so three become two; the ends are trimmed.
             Case{"  Microsoft   Windows  NT 5.0.2195.0 ", false, "Microsoft  Windows NT 5.0.2195.0 32bit"},
         }) {
        EXPECT_EQ(SystemHelper::WindowsName(c.Version, c.Is64), c.Name) << c.Version;
    }
}

// The build number stands before the product version, so taking the first string would give 22F66
// instead of 13.4; the value has to be found by its key.
const char* Plist = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0">
<dict>
	<key>ProductBuildVersion</key>
	<string>22F66</string>
	<key>ProductVersion</key>
	<string>13.4</string>
</dict>
</plist>
)";

TEST(SystemName, UnixTable) {
    struct Case { const char* Kernel; const char* OsRelease; const char* Plist; const char* Name; };
    // The key must match in full, so MY_PRETTY_NAME and PRETTY_NAME_EXTRA give nothing. Quotes are
    // optional and may be single or double. The release text counts for Linux alone: the FreeBSD
    // row has a name in it and still yields an empty string.
    for (Case c : {
             Case{"Linux", "NAME=\"Debian GNU/Linux\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\nID=debian\n", "",
                  "Debian GNU/Linux 12 (bookworm)"},
             Case{"Linux", "PRETTY_NAME=Arch\n", "", "Arch"},
             Case{"Linux", "# comment\nPRETTY_NAME='Some Linux 1.0'\n", "", "Some Linux 1.0"},
             Case{"Linux", "PRETTY_NAME=\"Quoted \\\"Edition\\\" \\\\ 2\"\n", "", "Quoted \"Edition\" \\ 2"},
             Case{"Linux", "PRETTY_NAME=\"  Padded \t\"", "", "Padded"},
             Case{"Linux", "MY_PRETTY_NAME=x\nPRETTY_NAME_EXTRA=y\n", "", ""},
             Case{"Linux", "", "", ""},
             Case{"Darwin", "", Plist, "MacOS 13.4"},
             Case{"Darwin", "", "", "MacOS"},
             Case{"FreeBSD", "PRETTY_NAME=\"FreeBSD 14\"\n", "", ""},
             Case{"", "", "", ""},
         }) {
        EXPECT_EQ(SystemHelper::UnixName(c.Kernel, c.OsRelease, c.Plist), c.Name) << c.Kernel << " / " << c.OsRelease;
    }
}

TEST(SystemName, ThisLinuxMachineIsNamedFromItsReleaseFile) {
    auto bytes = TryReadAllBytes("/etc/os-release");
    if (!bytes) GTEST_SKIP() << "no /etc/os-release here";
    std::string text(bytes->begin(), bytes->end());
    // The key counts only at the start of a line, which is either after a newline or at the very
    // start of the text.
    if (text.find("\nPRETTY_NAME=") == std::string::npos && !text.starts_with("PRETTY_NAME=")) GTEST_SKIP();
    EXPECT_FALSE(SystemHelper::IsWindows());
    EXPECT_FALSE(SystemHelper::IsMac());
    EXPECT_FALSE(SystemHelper::Name().empty());
}

TEST(FilesLocation, OnlyAMacBundleLooksBesideTheProgram) {
    // Must stay a modifiable string, because mkdtemp writes the generated name over the X
    // characters in place.
    std::string pattern = (fs::temp_directory_path() / "qv-files-XXXXXX").string();
    fs::path root = ::mkdtemp(pattern.data());
    fs::path program = root / "MacOS";
    fs::create_directories(program);
    EXPECT_EQ(SystemHelper::FilesLocationFor(program, true), program);  // no Resources folder yet
    fs::create_directories(root / "Resources");
    // Both sides are made canonical so that a different spelling of the same folder, through ".."
    // or a symbolic link, still compares equal. This needs the folder to exist.
    EXPECT_EQ(fs::canonical(SystemHelper::FilesLocationFor(program, true)), fs::canonical(root / "Resources"));
    EXPECT_EQ(SystemHelper::FilesLocationFor(program, false), program);
    fs::remove_all(root);
}

class OpenUrlTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetUrlOpenerForTests([this](const std::string& url) {
            _opened.push_back(url);
            // Read at the time of the call, so a test can change the answer after SetUp.
            return _succeeds;
        });
    }
    // The opener captures this fixture and must not stay installed once the fixture is gone.
    void TearDown() override { SetUrlOpenerForTests(nullptr); }
    std::vector<std::string> _opened;
    bool _succeeds = true;
};

TEST_F(OpenUrlTest, OnlyPlainSecureLinksReachTheBrowser) {
    struct Case { const char* Url; bool Opened; };
    for (Case c : {
             Case{"https://example.org/invite/AbC-12_x?ref=title&lang=en#top", true},
             Case{"https://example.org", true},
             Case{"http://example.org/", false},
             Case{"HTTPS://example.org/", false},
             Case{"https://", false},
             Case{"https:///etc/passwd", false},
             Case{"file:///etc/passwd", false},
             Case{"javascript:alert(1)", false},
             Case{" https://example.org/", false},
             Case{"https://example.org/a b", false},
             Case{"https://example.org/\n--help", false},
             Case{"https://example.org/\"&calc", false},
             Case{"https://example.org/$(reboot)", false},
             Case{"https://example.org/`id`", false},
             Case{"https://example.org/\\..\\", false},
             Case{"", false},
         }) {
        _opened.clear();
        EXPECT_EQ(SystemHelper::OpenUrl(c.Url), c.Opened) << c.Url;
        // Also checks that an accepted link is passed on once and unchanged.
        EXPECT_EQ(_opened, c.Opened ? std::vector<std::string>{c.Url} : std::vector<std::string>{}) << c.Url;
    }
}

TEST_F(OpenUrlTest, BrowserFailureIsReported) {
    // The link itself is acceptable, so the false result can only come from the opener.
    _succeeds = false;
    EXPECT_FALSE(SystemHelper::OpenUrl("https://example.org/"));
}

}  // namespace
