#include "platform/MessageBox.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <string>
#include <thread>

#include <SDL.h>

#include "platform/DisplayProbe.h"

namespace qv {

namespace {
// Function-local: a test support file sets its recorder while the statics of the program are still being built.
struct RecorderSlot {
    std::mutex Lock;
    MessageBox::Recorder Recorder;
};
RecorderSlot& Slot() {
    static RecorderSlot slot;
    return slot;
}

bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

size_t CodePoints(std::string_view text) {
    size_t count = 0;
    for (char c : text) count += IsContinuationByte(c) ? 0 : 1;
    return count;
}

// The bytes of the first `count` code points: a cut never falls inside a character.
size_t BytesOf(std::string_view text, size_t count) {
    size_t at = 0;
    for (size_t seen = 0; at < text.size(); ++at) {
        if (!IsContinuationByte(text[at]) && seen++ == count) break;
    }
    return at;
}

// One line of the message (no line break in it) as lines of at most `columns` code points, joined by '\n'.
std::string WrapLine(std::string_view line, size_t columns) {
    std::string out, current;
    size_t width = 0;
    auto endLine = [&] {
        out += current;
        out += '\n';
        current.clear();
        width = 0;
    };
    while (!line.empty()) {
        const size_t space = std::min(line.find(' '), line.size());
        std::string_view word = line.substr(0, space);
        line.remove_prefix(std::min(space + 1, line.size()));
        if (word.empty()) continue;
        if (width > 0 && width + 1 + CodePoints(word) > columns) endLine();
        while (CodePoints(word) > columns) {
            current.append(word.substr(0, BytesOf(word, columns)));
            word.remove_prefix(BytesOf(word, columns));
            endLine();
        }
        if (width > 0) {
            current += ' ';
            ++width;
        }
        current.append(word);
        width += CodePoints(word);
    }
    return out + current;
}

// SDL turns TERM and INT into a quit event, which the box's own loop never reads, and on X11 the box is drawn by
// a child process SDL forks for it. While the box is up a termination signal is handed to a watcher thread,
// which ends the box's process and then the program, with the signal's own default action: as it would without
// the box, and no box left behind for a program that has gone.
class TerminationWatch {
public:
    TerminationWatch() {
        if (pipe2(_wake, O_CLOEXEC) != 0) {
            _wake[0] = _wake[1] = -1;
            Install(SIG_DFL);  // no watcher: at least the signal ends the program
            return;
        }
        _before = Children();
        WakeFd().store(_wake[1]);
        Install(&Forward);
        _watcher = std::thread([this] { Watch(); });
    }
    ~TerminationWatch() {
        sigaction(SIGTERM, &_term, nullptr);
        sigaction(SIGINT, &_interrupt, nullptr);
        if (_wake[1] < 0) return;
        WakeFd().store(-1);
        close(_wake[1]);  // the watcher reads the end and stops
        _watcher.join();
        close(_wake[0]);
    }
    TerminationWatch(const TerminationWatch&) = delete;
    TerminationWatch& operator=(const TerminationWatch&) = delete;

private:
    static std::atomic<int>& WakeFd() {
        static std::atomic<int> fd{-1};
        return fd;
    }
    static void Forward(int signal) {
        const int fd = WakeFd().load();
        const auto byte = static_cast<unsigned char>(signal);
        if (fd >= 0) (void)!write(fd, &byte, 1);
    }
    void Install(void (*handler)(int)) {
        struct sigaction action {};
        action.sa_handler = handler;
        action.sa_flags = SA_RESTART;
        sigemptyset(&action.sa_mask);
        sigaction(SIGTERM, &action, &_term);
        sigaction(SIGINT, &action, &_interrupt);
    }
    // The processes whose parent is this one.
    static std::set<pid_t> Children() {
        std::set<pid_t> children;
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
            std::ifstream stat(entry.path() / "stat");
            std::string line;
            if (!std::getline(stat, line)) continue;
            const size_t name = line.rfind(')');  // the command's name may hold spaces and brackets
            if (name == std::string::npos) continue;
            char state = 0;
            long parent = 0;
            if (std::sscanf(line.c_str() + name + 1, " %c %ld", &state, &parent) == 2 && parent == getpid())
                children.insert(pid_t(std::atol(line.c_str())));
        }
        return children;
    }
    void Watch() {
        unsigned char signal = 0;
        ssize_t got = 0;
        while ((got = read(_wake[0], &signal, 1)) < 0 && errno == EINTR) {}
        if (got != 1) return;  // the box was closed
        for (pid_t child : Children())
            if (!_before.contains(child)) kill(child, SIGKILL);
        std::signal(signal, SIG_DFL);
        std::raise(signal);
    }

    int _wake[2] = {-1, -1};
    std::set<pid_t> _before;  // children that were there before the box: not the box's
    std::thread _watcher;
    struct sigaction _term {}, _interrupt {};
};

// One box at a time: the signal actions are the process's, and two boxes would put them back out of order.
std::mutex& ShowingLock() {
    static std::mutex lock;
    return lock;
}

}  // namespace

std::string MessageBox::Wrapped(std::string_view message, size_t columns) {
    columns = std::max<size_t>(columns, 1);
    std::string out;
    while (true) {
        const size_t end = std::min(message.find('\n'), message.size());
        out += WrapLine(message.substr(0, end), columns);
        if (end == message.size()) return out;
        out += '\n';
        message.remove_prefix(end + 1);
    }
}

bool MessageBox::Show(const std::string& title, const std::string& message, MessageBoxKind kind) {
    {
        std::lock_guard lock(Slot().Lock);
        if (Slot().Recorder) {
            Slot().Recorder(title, message, kind);
            return true;
        }
    }
    Uint32 flags = kind == MessageBoxKind::Error     ? SDL_MESSAGEBOX_ERROR
                   : kind == MessageBoxKind::Warning ? SDL_MESSAGEBOX_WARNING
                                                     : SDL_MESSAGEBOX_INFORMATION;
    const std::string lines = Wrapped(message);
    // A display that is there may still turn a new client away for a while (seen under load), as it does the
    // game's window: more tries, half a second apart, for as long as the window would try, before the box is given
    // up. With no display named, or an X display with no server behind its name, there is nothing to wait for.
    const auto named = [](const char* variable) { return std::getenv(variable) && *std::getenv(variable); };
    const bool mayComeUp = named("DISPLAY") || named("WAYLAND_DISPLAY");
    const bool xOnly = named("DISPLAY") && !named("WAYLAND_DISPLAY");
    const auto deadline = std::chrono::steady_clock::now() + DisplayPatience;
    int shown = -1;
    while (true) {
        {
            std::lock_guard lock(ShowingLock());
            TerminationWatch signals;
            shown = SDL_ShowSimpleMessageBox(flags, title.c_str(), lines.c_str(), nullptr);
        }
        if (shown == 0 || !mayComeUp || std::chrono::steady_clock::now() >= deadline) break;
        if (xOnly && ProbeXDisplay(std::getenv("DISPLAY"), std::chrono::seconds(1)).Answer == DisplayAnswer::Refuses)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }
    if (shown == 0) return true;
    // The caller has printed the message itself; say why the box is missing so the two can be told apart.
    std::fprintf(stderr, "The message box could not be shown: %s\n", SDL_GetError());
    return false;
}

void MessageBox::SetRecorderForTests(Recorder recorder) {
    std::lock_guard lock(Slot().Lock);
    Slot().Recorder = std::move(recorder);
}

}  // namespace qv
