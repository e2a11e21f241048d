#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include <SDL.h>

#include "platform/DeviceErrors.h"
#include "platform/DisplayProbe.h"
#include "platform/GlBackend.h"

using namespace qv;
using namespace std::chrono_literals;

namespace {

// A stand-in for an X server's local socket: made (bound) at once, listening only when told.
class FakeServerSocket {
public:
    FakeServerSocket() : _number(4000 + int(::getpid() % 20000)) {
        std::filesystem::create_directories("/tmp/.X11-unix");
        _path = "/tmp/.X11-unix/X" + std::to_string(_number);
        std::filesystem::remove(_path);
        _fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, _path.c_str(), _path.size() + 1);
        if (::bind(_fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) _fd = -1;
    }
    ~FakeServerSocket() {
        for (int client : _clients) ::close(client);
        if (_fd >= 0) ::close(_fd);
        std::filesystem::remove(_path);
    }
    FakeServerSocket(const FakeServerSocket&) = delete;
    FakeServerSocket& operator=(const FakeServerSocket&) = delete;

    bool Made() const { return _fd >= 0; }
    std::string Display() const { return ":" + std::to_string(_number); }
    void Listen(int backlog = 16) { ::listen(_fd, backlog); }
    // Connects clients that nobody accepts until the queue is full, as a server too busy to answer leaves it.
    void FillBacklog() {
        for (int i = 0; i < 64; ++i) {
            const int client = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            std::memcpy(address.sun_path, _path.c_str(), _path.size() + 1);
            const bool queued = ::connect(client, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
            if (!queued) {
                ::close(client);
                return;
            }
            _clients.push_back(client);
        }
    }
    void AcceptAll() {
        for (size_t i = 0; i < _clients.size(); ++i) {
            const int taken = ::accept(_fd, nullptr, nullptr);
            if (taken >= 0) ::close(taken);
        }
    }

private:
    int _number;
    std::string _path;
    int _fd = -1;
    std::vector<int> _clients;
};

double SecondsOf(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Sets an environment variable for one scope (unset when `value` is null) and puts the old value back.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const char* value) : _name(name) {
        if (const char* old = std::getenv(name)) _old = old;
        if (value) ::setenv(name, value, 1);
        else ::unsetenv(name);
    }
    ~ScopedVariable() {
        if (_old) ::setenv(_name, _old->c_str(), 1);
        else ::unsetenv(_name);
    }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    const char* _name;
    std::optional<std::string> _old;
};

}  // namespace

TEST(DisplayProbe, AListeningServerAccepts) {
    FakeServerSocket server;
    ASSERT_TRUE(server.Made());
    server.Listen();
    for (const std::string& name : {server.Display(), server.Display() + ".0", "unix" + server.Display()})
        EXPECT_EQ(ProbeXDisplay(name, 1000ms).Answer, DisplayAnswer::Accepts) << name;
}

// What waiting cannot mend is said at once: no socket at all, or a name that is not an X display's.
TEST(DisplayProbe, NoServerOrNoDisplayNameRefusesAtOnce) {
    for (const char* name : {":5999", "nonsense", ":", ":x", ":1x"}) {
        DisplayProbe probe{DisplayAnswer::Accepts, {}};
        EXPECT_LT(SecondsOf([&] { probe = WaitForXDisplay(name, 5000ms); }), 2.0) << name;
        EXPECT_EQ(probe.Answer, DisplayAnswer::Refuses) << name;
        EXPECT_FALSE(probe.Reason.empty()) << name;
    }
}

// A server whose socket is made but that does not listen yet, or whose queue is full: not yet, and the wait
// goes on until it takes the connection.
TEST(DisplayProbe, ASlowServerIsWaitedFor) {
    {
        FakeServerSocket starting;
        ASSERT_TRUE(starting.Made());
        EXPECT_EQ(ProbeXDisplay(starting.Display(), 500ms).Answer, DisplayAnswer::NotYet);
        std::thread later([&] {
            std::this_thread::sleep_for(700ms);
            starting.Listen();
        });
        const DisplayProbe probe = WaitForXDisplay(starting.Display(), 20000ms);
        later.join();
        EXPECT_EQ(probe.Answer, DisplayAnswer::Accepts) << probe.Reason;
    }
    {
        FakeServerSocket busy;
        ASSERT_TRUE(busy.Made());
        busy.Listen(0);
        busy.FillBacklog();
        EXPECT_EQ(ProbeXDisplay(busy.Display(), 500ms).Answer, DisplayAnswer::NotYet);
        std::thread later([&] {
            std::this_thread::sleep_for(700ms);
            busy.AcceptAll();
        });
        const DisplayProbe probe = WaitForXDisplay(busy.Display(), 20000ms);
        later.join();
        EXPECT_EQ(probe.Answer, DisplayAnswer::Accepts) << probe.Reason;
    }
}

// A server that never comes up is given up on when the patience is spent, not before and not much after.
TEST(DisplayProbe, PatienceIsBounded) {
    FakeServerSocket stale;
    ASSERT_TRUE(stale.Made());
    DisplayProbe probe{DisplayAnswer::Accepts, {}};
    const double seconds = SecondsOf([&] { probe = WaitForXDisplay(stale.Display(), 600ms); });
    EXPECT_EQ(probe.Answer, DisplayAnswer::NotYet);
    EXPECT_GE(seconds, 0.3);
    EXPECT_LT(seconds, 3.0);
}

// The game asks the desktop's size, then opens its window: a display that never takes the game is given up on
// once the one patience is spent, not once for each of the two starts.
TEST(VideoSystemStart, AStartAfterOneThatGaveUpOnTheDisplayWaitsOnlyForWhatIsLeft) {
    FakeServerSocket stale;
    ASSERT_TRUE(stale.Made());
    const ScopedVariable display("DISPLAY", stale.Display().c_str()), wayland("WAYLAND_DISPLAY", nullptr),
        driver("SDL_VIDEODRIVER", nullptr);
    auto start = [] {
        try {
            StartVideoSystem(1500ms);
        } catch (const NoDisplayException& e) {
            return std::string(e.what());
        }
        return std::string("started");
    };
    std::string first, second;
    const double firstSeconds = SecondsOf([&] { first = start(); });
    const double secondSeconds = SecondsOf([&] { second = start(); });
    std::printf("the first start gave up after %.1f s, the second after %.1f s more\n", firstSeconds, secondSeconds);
    EXPECT_NE(first.find("cannot be reached"), std::string::npos) << first;
    EXPECT_NE(second.find("cannot be reached"), std::string::npos) << second;
    EXPECT_GE(firstSeconds, 1.0);
    EXPECT_LT(firstSeconds + secondSeconds, 2.5) << "the two starts waited a patience each";
    // A start that reaches a display (here the driver without windows, asked for by name) gives the next start a
    // patience of its own again, for the cases after this one.
    const ScopedVariable windowless("SDL_VIDEODRIVER", "dummy");
    EXPECT_EQ(start(), "started");
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
