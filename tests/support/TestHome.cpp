// Every test process gets a fresh, empty home folder before anything runs, so that singletons which
// create the save folder on first use never touch the real one.
#include <cstdlib>
#include <string>

namespace {

struct TestHome {
    TestHome() {
        char pattern[] = "/tmp/quillvane-test-home-XXXXXX";
        if (const char* dir = mkdtemp(pattern)) setenv("HOME", dir, 1);
    }
};

const TestHome testHome;

}  // namespace
