// Environment variables set (or, with a null value, cleared) for one test and put back afterwards.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>

namespace qv::testing {

class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : _name(name) {
        if (const char* old = std::getenv(name)) _old = old;
        if (value) setenv(name, value, 1);
        else unsetenv(name);
    }
    ~ScopedEnv() {
        if (_old) setenv(_name, _old->c_str(), 1);
        else unsetenv(_name);
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* _name;
    std::optional<std::string> _old;
};

// SDL asks D-Bus for a real-time audio thread; the machine's bus is none of the test's business (and its
// connection outlives SDL_Quit), so the tests that open a device point D-Bus nowhere.
struct NoDBus {
    ScopedEnv System{"DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/qv-test"};
    ScopedEnv Session{"DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/qv-test"};
};

}  // namespace qv::testing
