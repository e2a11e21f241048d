#include "platform/MessageBox.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <mutex>

#include <SDL.h>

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

// SDL turns TERM and INT into a quit event, which the box's own loop never reads: while the box is up the
// signals get their default action back, so that a TERM ends the program instead of being lost.
class DefaultTerminationSignals {
public:
    DefaultTerminationSignals() {
        struct sigaction plain {};
        plain.sa_handler = SIG_DFL;
        sigemptyset(&plain.sa_mask);
        sigaction(SIGTERM, &plain, &_term);
        sigaction(SIGINT, &plain, &_interrupt);
    }
    ~DefaultTerminationSignals() {
        sigaction(SIGTERM, &_term, nullptr);
        sigaction(SIGINT, &_interrupt, nullptr);
    }
    DefaultTerminationSignals(const DefaultTerminationSignals&) = delete;
    DefaultTerminationSignals& operator=(const DefaultTerminationSignals&) = delete;

private:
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
    int shown = -1;
    {
        std::lock_guard lock(ShowingLock());
        DefaultTerminationSignals signals;
        shown = SDL_ShowSimpleMessageBox(flags, title.c_str(), lines.c_str(), nullptr);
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
