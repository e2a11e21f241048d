// Every test process gets a fresh, empty home folder before anything runs, so that singletons which
// create the save folder on first use never touch the real one. The process that made it removes it when it
// ends normally; a child forked by a death test shares it and leaves it to its parent.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

struct TestHome {
    TestHome() {
        char pattern[] = "/tmp/quillvane-test-home-XXXXXX";
        if (const char* dir = mkdtemp(pattern)) {
            Folder = dir;
            setenv("HOME", dir, 1);
        }
    }
    ~TestHome() {
        if (Folder.empty() || getpid() != Owner) return;
        std::error_code ignored;
        std::filesystem::remove_all(Folder, ignored);
    }
    std::string Folder;
    pid_t Owner = getpid();
};

const TestHome testHome;

}  // namespace
