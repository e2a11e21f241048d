#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "platform/DisplayProbe.h"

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
