#include "platform/DisplayProbe.h"

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <netdb.h>
#include <optional>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace qv {

namespace {

struct DisplayName {
    std::string Host;  // empty (or "unix"): the local server's socket
    int Number = 0;
};

// "[host]:number[.screen]"; nothing for a name X does not use (a path, a missing number).
std::optional<DisplayName> ParseDisplay(std::string_view display) {
    const size_t colon = display.rfind(':');
    if (colon == std::string_view::npos || colon + 1 >= display.size()) return std::nullopt;
    DisplayName name{std::string(display.substr(0, colon)), 0};
    size_t at = colon + 1;
    if (display[at] < '0' || display[at] > '9') return std::nullopt;
    for (; at < display.size() && display[at] >= '0' && display[at] <= '9'; ++at) {
        name.Number = name.Number * 10 + (display[at] - '0');
        if (name.Number > 65535 - 6000) return std::nullopt;
    }
    if (at < display.size() && display[at] != '.') return std::nullopt;
    if (name.Host == "unix") name.Host.clear();
    return name;
}

// The errors that a server still starting (its socket made, not yet listening), or too busy to take one more
// client, gives. A missing socket is no server at all: a server makes it before it says it is ready.
bool MeansNotYet(int error) {
    return error == ECONNREFUSED || error == EAGAIN || error == ETIMEDOUT || error == EINTR;
}

DisplayProbe Failed(int error) {
    return {MeansNotYet(error) ? DisplayAnswer::NotYet : DisplayAnswer::Refuses,
            std::error_code(error, std::generic_category()).message()};
}

// Connects without blocking, then waits for the answer up to `timeout`; 0 when connected, else the error.
int ConnectWithin(int fd, const sockaddr* address, socklen_t length, std::chrono::milliseconds timeout) {
    if (::connect(fd, address, length) == 0) return 0;
    if (errno != EINPROGRESS) return errno;
    pollfd waiting{fd, POLLOUT, 0};
    const int ready = ::poll(&waiting, 1, int(timeout.count()));
    if (ready == 0) return ETIMEDOUT;
    if (ready < 0) return errno;
    int error = 0;
    socklen_t size = sizeof error;
    if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) != 0) return errno;
    return error;
}

int ConnectTo(int family, const sockaddr* address, socklen_t length, std::chrono::milliseconds timeout) {
    const int fd = ::socket(family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return errno;
    const int error = ConnectWithin(fd, address, length, timeout);
    ::close(fd);
    return error;
}

// The local server listens on a socket file and, on Linux, on the same name in the abstract namespace.
DisplayProbe ProbeLocal(int number, std::chrono::milliseconds timeout) {
    const std::string path = "/tmp/.X11-unix/X" + std::to_string(number);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    int error = ConnectTo(AF_UNIX, reinterpret_cast<const sockaddr*>(&address), sizeof address, timeout);
    if (error == 0) return {DisplayAnswer::Accepts, {}};
    if (error == ENOENT || error == ECONNREFUSED) {
        sockaddr_un abstract{};
        abstract.sun_family = AF_UNIX;
        std::memcpy(abstract.sun_path + 1, path.c_str(), path.size());
        const auto length = socklen_t(offsetof(sockaddr_un, sun_path) + 1 + path.size());
        if (ConnectTo(AF_UNIX, reinterpret_cast<const sockaddr*>(&abstract), length, timeout) == 0)
            return {DisplayAnswer::Accepts, {}};
    }
    return Failed(error);
}

DisplayProbe ProbeHost(const std::string& host, int number, std::chrono::milliseconds timeout) {
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const int lookup = ::getaddrinfo(host.c_str(), std::to_string(6000 + number).c_str(), &hints, &found);
    if (lookup != 0) return {DisplayAnswer::Refuses, ::gai_strerror(lookup)};
    int error = EHOSTUNREACH;
    for (addrinfo* a = found; a && error != 0; a = a->ai_next) error = ConnectTo(a->ai_family, a->ai_addr, a->ai_addrlen, timeout);
    ::freeaddrinfo(found);
    return error == 0 ? DisplayProbe{DisplayAnswer::Accepts, {}} : Failed(error);
}

}  // namespace

DisplayProbe ProbeXDisplay(std::string_view display, std::chrono::milliseconds timeout) {
    const std::optional<DisplayName> name = ParseDisplay(display);
    if (!name) return {DisplayAnswer::Refuses, "not the name of an X display"};
    return name->Host.empty() ? ProbeLocal(name->Number, timeout) : ProbeHost(name->Host, name->Number, timeout);
}

DisplayProbe WaitForXDisplay(std::string_view display, std::chrono::milliseconds patience) {
    using Clock = std::chrono::steady_clock;
    // One connection may wait for a busy server's answer; between refusals a short pause, growing.
    constexpr std::chrono::milliseconds ConnectTimeout(5000), FirstPause(50), LongestPause(500);
    const Clock::time_point deadline = Clock::now() + patience;
    std::chrono::milliseconds pause = FirstPause;
    while (true) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        DisplayProbe probe = ProbeXDisplay(display, std::clamp(left, std::chrono::milliseconds(1), ConnectTimeout));
        if (probe.Answer != DisplayAnswer::NotYet || Clock::now() + pause >= deadline) return probe;
        std::this_thread::sleep_for(pause);
        pause = std::min(pause * 2, LongestPause);
    }
}

}  // namespace qv
