// Whether the X server that DISPLAY names takes connections yet. A loaded machine's server may be slow to
// answer or not yet listening; the window system's own start gives up at once and settles on a driver that
// shows nothing, so the game asks first, waiting on the answers that mean "not yet" and no others.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

namespace qv {

enum class DisplayAnswer : uint8_t {
    Accepts,  // a connection was taken
    NotYet,   // the server's socket is there but takes no connection yet (refused, backlog full, no answer in time)
    Refuses,  // waiting does not mend it (no server's socket, a name that is not X's, no permission, unknown host)
};

struct DisplayProbe {
    DisplayAnswer Answer;
    std::string Reason;  // why not, in the system's words; empty when accepted
};

// How long the game waits on a display that is named, for its window and for each message box alike: a loaded
// machine's server may be slow to take a new client, or turn one away for a moment.
constexpr std::chrono::seconds DisplayPatience(20);

// One connection to the server of `display` (":0", ":1.0", "unix:2", "host:0"), waiting at most `timeout`.
DisplayProbe ProbeXDisplay(std::string_view display, std::chrono::milliseconds timeout);
// Probes until the server accepts or refuses for good, or `patience` has passed (the last answer then).
DisplayProbe WaitForXDisplay(std::string_view display, std::chrono::milliseconds patience);

}  // namespace qv
