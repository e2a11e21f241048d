// A one-request HTTP server on 127.0.0.1 for the tests of posting: it takes at most one connection, answers
// "200 OK" and keeps what it received. It gives up by itself after a few seconds.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

namespace qv::test {

// The serving thread works on this object and writes _request; Request joins it before reading, so
// callers see the finished text.
class LoopbackServer {
public:
    explicit LoopbackServer(int waitMilliseconds = 5000) {
        _listener = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the system pick a free port; getsockname below reads back which one.
        address.sin_port = 0;
        socklen_t length = sizeof(address);
        // Listening starts before the constructor returns, so a client may connect before the
        // thread reaches accept. If a step fails, the port stays 0, no thread starts and Request
        // returns an empty string.
        if (_listener < 0 || bind(_listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
            listen(_listener, 1) != 0 || getsockname(_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return;
        _port = ntohs(address.sin_port);
        _thread = std::thread([this, waitMilliseconds] { Serve(waitMilliseconds); });
    }
    ~LoopbackServer() {
        // The thread uses the listener, so it is joined before the close; with no client this can
        // wait the full waitMilliseconds.
        if (_thread.joinable()) _thread.join();
        if (_listener >= 0) close(_listener);
    }

    int Port() const { return _port; }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(_port) + path; }
    // Waits for the server to finish; the whole request as received, "" when nobody came.
    const std::string& Request() {
        if (_thread.joinable()) _thread.join();
        return _request;
    }
    // The body after the blank line.
    std::string Body() {
        const std::string& r = Request();
        const size_t end = r.find("\r\n\r\n");
        return end == std::string::npos ? std::string() : r.substr(end + 4);
    }

private:
    void Serve(int waitMilliseconds) {
        pollfd wait{_listener, POLLIN, 0};
        if (poll(&wait, 1, waitMilliseconds) <= 0) return;
        const int client = accept(_listener, nullptr, nullptr);
        if (client < 0) return;
        ReadRequest(client);
        const char answer[] = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok";
        (void)!write(client, answer, sizeof(answer) - 1);
        close(client);
    }
    void ReadRequest(int client) {
        char buffer[4096];
        pollfd wait{client, POLLIN, 0};
        // The three seconds start anew for each read, so they limit a pause in the sending, not
        // the whole request.
        while (poll(&wait, 1, 3000) > 0) {
            const ssize_t n = read(client, buffer, sizeof(buffer));
            if (n <= 0) return;
            _request.append(buffer, size_t(n));
            const size_t end = _request.find("\r\n\r\n");
            if (end == std::string::npos) continue;
            // With the blank line found at 100, 110 received bytes hold 110 - 104 = 6 body bytes;
            // a Content-Length of 10 keeps the loop reading.
            if (_request.size() - (end + 4) >= ContentLength(_request.substr(0, end))) return;
        }
    }
    static size_t ContentLength(const std::string& headers) {
        const size_t at = headers.find("Content-Length: ");
        // 16 is the length of the searched text, so parsing starts at the number and stops at the
        // line end. Without the header the length is 0 and the request ends at its blank line.
        return at == std::string::npos ? 0 : size_t(std::strtoul(headers.c_str() + at + 16, nullptr, 10));
    }

    int _listener = -1;
    int _port = 0;
    std::thread _thread;
    std::string _request;
};

}  // namespace qv::test
