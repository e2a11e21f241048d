// A fatal signal ends the game as an escaped error does: a "crash.log" record naming the signal with what call
// stack can be had, the crash box, and a failure status. Whatever the cause: a fault of the game's own code, or the
// C library's heap checks aborting on a damaged heap. A signal handler may not allocate or take a lock (the heap
// itself may be what failed), so every text it writes is prepared when the handler is installed; the handler only
// fills in the signal, the date and the frames, writes, and shows its box from a fresh process.
#pragma once

#include <sys/types.h>

#include <array>
#include <csignal>
#include <cstddef>
#include <ctime>
#include <filesystem>
#include <string>
#include <string_view>

namespace qv {

// Text built in a fixed buffer, as a signal handler may: nothing is allocated, and what does not fit is cut.
class SignalText {
public:
    SignalText& operator<<(std::string_view text);
    SignalText& Decimal(long long value);
    SignalText& Hex(unsigned long long value);  // 0x and 16 digits
    SignalText& TwoDigits(int value);           // 07
    std::string_view View() const { return {_text, _size}; }
    void Clear() { _size = 0; }

private:
    char _text[2048];
    size_t _size = 0;
};

class FatalSignals {
public:
    // The signals a fault or a failed check of the C library ends the process with.
    static constexpr std::array<int, 5> Handled = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
    // `quillvane --crash-box <text>` only shows the crash box with the text and ends: the handler's box process.
    static constexpr std::string_view BoxArgument = "--crash-box";

    struct Setup {
        std::filesystem::path LogPath;     // "crash.log" in the save folder
        std::string OsName;                // for the record
        std::filesystem::path BoxProgram;  // started as `<BoxProgram> --crash-box <text>`; the game's own binary
        long UtcOffsetSeconds = 0;         // the local time's offset, taken now: the handler cannot read the zone
    };
    // The setup of the running game: its save folder's log, this system, its own binary, the offset of now.
    static Setup ForThisProcess(const std::filesystem::path& logPath, std::string_view osName);
    // Installs the handler of the five signals, on a stack of its own (so that a stack overflow is told too). A
    // signal that already has a handler keeps it: that is a sanitizer's or a debugging tool's, which tells more.
    static void Install(const Setup& setup);
    // The box process's work: shows the text in the crash box; the exit status is 0 when it was shown.
    static int ShowBox(std::string_view text);

    // What the handler writes, for the tests to check against the record of an escaped error.
    // "SIGSEGV (signal 11, segmentation fault)"; for another signal, its number.
    static void AppendSignalName(SignalText& text, int signal);
    // What the signal says of itself: the fault's kind and address, or who sent it.
    static void AppendSignalMessage(SignalText& text, const siginfo_t& info, pid_t self);
    // The local date and time as the crash log writes it (ISO 8601 with the offset), from the UTC time.
    static void AppendDate(SignalText& text, time_t utc, long utcOffsetSeconds);
    // Writes the whole record for the signal to `fd`, the frames of the calling thread as its stack. Safe in a
    // signal handler once installed.
    static void WriteRecord(int fd, const siginfo_t& info, time_t now);
    // The box's text for the signal, as prepared at installation.
    static std::string_view BoxText(int signal);
};

}  // namespace qv
