#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

// Each test process runs in a home folder of its own (tests/support/TestHome.cpp); with one process per test
// case, a run makes a thousand of them, so each must be gone when its process ends.

TEST(TestHome, IsAFreshFolderOfItsOwn) {
    const char* home = std::getenv("HOME");
    ASSERT_NE(home, nullptr);
    EXPECT_TRUE(std::string(home).starts_with("/tmp/quillvane-test-home-")) << home;
    std::filesystem::create_directories(std::filesystem::path(home) / ".quillvane");
    std::ofstream(std::filesystem::path(home) / ".quillvane" / "settings.ini") << "Language=FR\n";
    std::printf("home=%s\n", home);
}

TEST(TestHome, IsRemovedWhenItsProcessEnds) {
    const std::string command = "/proc/" + std::to_string(::getpid()) +
                                "/exe --gtest_filter=TestHome.IsAFreshFolderOfItsOwn 2>&1";
    FILE* child = ::popen(command.c_str(), "r");
    ASSERT_NE(child, nullptr);
    std::string output;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, child)) output += buffer;
    ASSERT_EQ(::pclose(child), 0) << output;
    const size_t at = output.find("home=");
    ASSERT_NE(at, std::string::npos) << output;
    const std::string home = output.substr(at + 5, output.find('\n', at) - at - 5);
    EXPECT_NE(home, std::getenv("HOME"));
    EXPECT_FALSE(std::filesystem::exists(home)) << home << " was left behind";
}
