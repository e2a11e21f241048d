#include "app/FatalSignals.h"

#include <execinfo.h>
#include <fcntl.h>
#include <setjmp.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/ucontext.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>

#include "app/CrashReport.h"
#include "app/Program.h"
#include "platform/MessageBox.h"

extern char** environ;

namespace qv {

namespace {

// A text of fixed room, set at installation and only read by the handler: it lies outside the heap, which the
// fault may have damaged.
template <size_t N> struct Fixed {
    char Text[N] = {};
    size_t Size = 0;
    void Set(std::string_view text) {
        Size = std::min(text.size(), N - 1);
        std::memcpy(Text, text.data(), Size);
        Text[Size] = '\0';
    }
    std::string_view View() const { return {Text, Size}; }
};

// The record's fixed parts, around what only the signal can say: the date, the signal, its message, the frames.
struct RecordPieces {
    Fixed<256> BeforeDate, BeforeType, BeforeMessage, BeforeFrames, AfterFrames;
};

struct Prepared {
    RecordPieces Record;
    Fixed<PATH_MAX> LogPath, BoxProgram;
    Fixed<PATH_MAX + 64> LogSaid;  // "The crash log is <path>\n", for stderr
    std::array<Fixed<PATH_MAX + 1024>, FatalSignals::Handled.size()> Box;
    std::array<std::array<char*, 4>, FatalSignals::Handled.size()> BoxArgv{};
    char BoxArgument[32] = {};
    long UtcOffsetSeconds = 0;
};
Prepared prepared;

// The signal's index in Handled; -1 for another.
int IndexOf(int signal) {
    for (size_t i = 0; i < FatalSignals::Handled.size(); ++i)
        if (FatalSignals::Handled[i] == signal) return int(i);
    return -1;
}

struct SignalRow {
    int Signal;
    const char* Name;
    const char* Meaning;
};
// In the order of Handled.
constexpr std::array<SignalRow, FatalSignals::Handled.size()> SignalRows = {{
    {SIGSEGV, "SIGSEGV", "segmentation fault"},
    {SIGBUS, "SIGBUS", "bus error"},
    {SIGFPE, "SIGFPE", "arithmetic exception"},
    {SIGILL, "SIGILL", "illegal instruction"},
    {SIGABRT, "SIGABRT", "aborted"},
}};

struct CodeRow {
    int Signal;  // 0: any signal
    int Code;
    const char* Meaning;
};
// What si_code says of a fault; the codes of each signal overlap with the other signals', hence the pairs.
constexpr CodeRow FaultCodes[] = {
    {SIGSEGV, SEGV_MAPERR, "address not mapped to an object"},
    {SIGSEGV, SEGV_ACCERR, "access not permitted at the address"},
    {SIGBUS, BUS_ADRALN, "misaligned address"},
    {SIGBUS, BUS_ADRERR, "no such physical address (a mapped file cut short?)"},
    {SIGBUS, BUS_OBJERR, "hardware error at the address"},
    {SIGFPE, FPE_INTDIV, "integer division by zero"},
    {SIGFPE, FPE_INTOVF, "integer overflow"},
    {SIGFPE, FPE_FLTDIV, "floating-point division by zero"},
    {SIGFPE, FPE_FLTOVF, "floating-point overflow"},
    {SIGFPE, FPE_FLTUND, "floating-point underflow"},
    {SIGFPE, FPE_FLTRES, "inexact floating-point result"},
    {SIGFPE, FPE_FLTINV, "invalid floating-point operation"},
    {SIGFPE, FPE_FLTSUB, "subscript out of range"},
    {SIGILL, ILL_ILLOPC, "illegal opcode"},
    {SIGILL, ILL_ILLOPN, "illegal operand"},
    {SIGILL, ILL_ILLADR, "illegal addressing mode"},
    {SIGILL, ILL_ILLTRP, "illegal trap"},
    {SIGILL, ILL_PRVOPC, "privileged opcode"},
    {SIGILL, ILL_PRVREG, "privileged register"},
    {SIGILL, ILL_COPROC, "coprocessor error"},
    {SIGILL, ILL_BADSTK, "internal stack error"},
};

void WriteAll(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t n = ::write(fd, text.data(), text.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        text.remove_prefix(size_t(n));
    }
}

// The record up to its frames: the fixed items, the date, the signal and what it says.
void WriteHead(int fd, const siginfo_t& info, time_t now) {
    SignalText text;
    text << prepared.Record.BeforeDate.View();
    FatalSignals::AppendDate(text, now, prepared.UtcOffsetSeconds);
    text << prepared.Record.BeforeType.View();
    FatalSignals::AppendSignalName(text, info.si_signo);
    text << prepared.Record.BeforeMessage.View();
    FatalSignals::AppendSignalMessage(text, info, getpid());
    text << prepared.Record.BeforeFrames.View();
    WriteAll(fd, text.View());
}

// Where the thread was when the signal came (the faulting instruction); 0 when not known. The frames before it are
// the handler's own.
std::atomic<uintptr_t> interruptedAt{0};

uintptr_t InterruptedAt(const void* context) {
    const auto* machine = static_cast<const ucontext_t*>(context);
    if (machine == nullptr) return 0;
#if defined(__x86_64__)
    return uintptr_t(machine->uc_mcontext.gregs[REG_RIP]);
#elif defined(__aarch64__)
    return uintptr_t(machine->uc_mcontext.pc);
#else
    return 0;
#endif
}

// The calling thread's frames from where the signal came (all of them when that is not among them), one a line as
// "#<n> <where>". The names are the dynamic symbols' as they stand: demangling them would allocate.
void WriteFrames(int fd) {
    void* frames[64];
    const int count = backtrace(frames, int(std::size(frames)));
    int first = 0;
    while (first < count && reinterpret_cast<uintptr_t>(frames[first]) != interruptedAt.load()) ++first;
    if (first == count) first = 0;
    for (int i = first; i < count; ++i) {
        SignalText number;
        number << "#";
        number.Decimal(i - first) << " ";
        WriteAll(fd, number.View());
        backtrace_symbols_fd(&frames[i], 1, fd);
    }
}

void WriteFoot(int fd) { WriteAll(fd, prepared.Record.AfterFrames.View()); }

// Opens "crash.log" as AppendLog does: only a plain file of the folder, never waiting on what stands there.
int OpenLog() {
    if (prepared.LogPath.Size == 0) return -1;
    const int fd = ::open(prepared.LogPath.Text, O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY |
                                                     O_CLOEXEC, 0644);
    if (fd < 0) return -1;
    struct stat opened {};
    if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

pid_t ThreadId() { return pid_t(::syscall(SYS_gettid)); }

// The thread that tells the crash; 0 until a fatal signal arrives.
std::atomic<pid_t> teller{0};

// Writing the record must not hang the ending game (a lock the unwinder needs, held by a thread that stopped; a
// disk that does not answer): past this, the record ends where it stands and the box comes.
constexpr unsigned RecordSeconds = 10;
sigjmp_buf watchdogJump;
std::atomic<bool> watchdogArmed{false};

void OnWatchdog(int) {
    if (!watchdogArmed.load()) return;
    const pid_t owner = teller.load();
    if (ThreadId() != owner) {  // the alarm is the process's: any thread may take it
        ::syscall(SYS_tgkill, getpid(), owner, SIGALRM);
        return;
    }
    watchdogArmed.store(false);
    siglongjmp(watchdogJump, 1);
}

void ArmWatchdog() {
    struct sigaction action {};
    action.sa_handler = &OnWatchdog;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGALRM, &action, nullptr);
    sigset_t alarm;
    sigemptyset(&alarm);
    sigaddset(&alarm, SIGALRM);
    ::pthread_sigmask(SIG_UNBLOCK, &alarm, nullptr);
    watchdogArmed.store(true);
    ::alarm(RecordSeconds);
}

void DisarmWatchdog() {
    watchdogArmed.store(false);
    ::alarm(0);
}

// Runs the step within the watchdog's time; false when the time ran out and the step was left where it stood.
template <class Step> bool InTime(const Step& step) {
    if (sigsetjmp(watchdogJump, 1) != 0) return false;
    ArmWatchdog();
    step();
    DisarmWatchdog();
    return true;
}

// The summary on stderr and the log's record, each within the watchdog's time: stderr may be a pipe nobody reads.
void TellInLogAndOnStderr(const siginfo_t& info) {
    static int log = -1;  // static: it must survive a jump back from the watchdog
    SignalText summary;
    summary << "Quillvane stopped: ";
    FatalSignals::AppendSignalName(summary, info.si_signo);
    summary << ": ";
    FatalSignals::AppendSignalMessage(summary, info, getpid());
    summary << "\n";
    InTime([&] { WriteAll(STDERR_FILENO, summary.View()); });
    InTime([&] { WriteFrames(STDERR_FILENO); });
    const bool whole = InTime([&] {
        log = OpenLog();
        if (log < 0) return;
        timespec now{};
        ::clock_gettime(CLOCK_REALTIME, &now);
        WriteHead(log, info, now.tv_sec);
        WriteFrames(log);
    });
    constexpr std::string_view cut = "(the call stack could not be read in time)\n";
    if (!whole && log >= 0) WriteAll(log, cut);
    if (log >= 0) {
        WriteFoot(log);
        ::close(log);
    }
    InTime([&] {
        if (!whole) WriteAll(STDERR_FILENO, cut);
        WriteAll(STDERR_FILENO, log >= 0 ? prepared.LogSaid.View()
                                         : "No crash log was written: its file could not be opened\n");
    });
}

// The box, drawn by a fresh process of the game's own binary: this one may hold any lock, of the heap or of the
// window system. Waits for the player to close it; the save folder stays locked meanwhile.
void ShowBoxProcess(int index) {
    // _Fork, not fork: fork runs the library's handlers, which take the heap's locks.
    const pid_t box = ::_Fork();
    if (box == 0) {
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);  // the handler's mask would outlive the exec
        char** argv = prepared.BoxArgv[size_t(index)].data();
        ::execve(argv[0], argv, environ);
        _exit(127);
    }
    int status = 0;
    bool shown = false;
    if (box > 0) {
        pid_t waited;
        while ((waited = ::waitpid(box, &status, 0)) < 0 && errno == EINTR) {}
        shown = waited == box && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    if (!shown) WriteAll(STDERR_FILENO, "The crash box could not be shown\n");
}

[[noreturn]] void EndByDefault(int signal) {
    for (int handled : FatalSignals::Handled) ::signal(handled, SIG_DFL);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    ::pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
    ::raise(signal);
    _exit(Program::CrashExitCode);
}

void OnFatalSignal(int signal, siginfo_t* info, void* context) {
    const pid_t self = ThreadId();
    pid_t none = 0;
    if (!teller.compare_exchange_strong(none, self)) {
        // The five are blocked while the handler runs, so a fault of its own ends the process by the kernel's
        // default; this is only a safeguard.
        if (none == self) EndByDefault(signal);
        // Another thread tells the crash already and ends the process when its box is closed.
        for (;;) ::pause();
    }
    const int index = IndexOf(signal);
    if (index < 0 || info == nullptr) EndByDefault(signal);
    // The window system's handlers would only queue a quit nobody reads: while the box waits, a termination
    // signal ends the game as it would without the box.
    ::signal(SIGTERM, SIG_DFL);
    ::signal(SIGINT, SIG_DFL);
    interruptedAt.store(InterruptedAt(context));
    TellInLogAndOnStderr(*info);
    ShowBoxProcess(index);
    // Never the save, the settings or anything that runs destructors: the game's state may be what failed.
    _exit(Program::CrashExitCode);
}

// A civil date from days since 1970-01-01 (H. Hinnant's algorithm), without the library's zone machinery.
void CivilFromDays(long long days, long long& year, int& month, int& day) {
    days += 719468;
    const long long era = (days >= 0 ? days : days - 146096) / 146097;
    const long long dayOfEra = days - era * 146097;
    const long long yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const long long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const long long shifted = (5 * dayOfYear + 2) / 153;
    day = int(dayOfYear - (153 * shifted + 2) / 5 + 1);
    month = int(shifted < 10 ? shifted + 3 : shifted - 9);
    year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
}

}  // namespace

SignalText& SignalText::operator<<(std::string_view text) {
    const size_t room = sizeof _text - _size;
    const size_t n = std::min(room, text.size());
    std::memcpy(_text + _size, text.data(), n);
    _size += n;
    return *this;
}

SignalText& SignalText::Decimal(long long value) {
    char digits[24];
    size_t n = 0;
    unsigned long long magnitude = value < 0 ? 0ull - static_cast<unsigned long long>(value) : value;
    do {
        digits[sizeof digits - ++n] = char('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (value < 0) digits[sizeof digits - ++n] = '-';
    return *this << std::string_view(digits + sizeof digits - n, n);
}

SignalText& SignalText::Hex(unsigned long long value) {
    char digits[18] = {'0', 'x'};
    for (int i = 17; i >= 2; --i, value >>= 4) digits[i] = "0123456789abcdef"[value & 15];
    return *this << std::string_view(digits, sizeof digits);
}

SignalText& SignalText::TwoDigits(int value) {
    const char digits[2] = {char('0' + value / 10 % 10), char('0' + value % 10)};
    return *this << std::string_view(digits, 2);
}

void FatalSignals::AppendSignalName(SignalText& text, int signal) {
    for (const SignalRow& row : SignalRows)
        if (row.Signal == signal) {
            text << row.Name << " (signal ";
            text.Decimal(signal) << ", " << row.Meaning << ")";
            return;
        }
    text << "signal ";
    text.Decimal(signal);
}

void FatalSignals::AppendSignalMessage(SignalText& text, const siginfo_t& info, pid_t self) {
    if (info.si_code <= 0) {  // sent, not raised by a fault: SI_USER (kill), SI_TKILL (raise, abort), SI_QUEUE
        if (info.si_pid == self)
            text << (info.si_signo == SIGABRT ? "the game aborted itself (a check of the C library or of the game "
                                                "failed; its words, if any, are on stderr)"
                                              : "the game raised it itself");
        else {
            text << "sent by process ";
            text.Decimal(info.si_pid) << " (user ";
            text.Decimal(info.si_uid) << ")";
        }
        return;
    }
    const char* meaning = "a fault";
    for (const CodeRow& row : FaultCodes)
        if (row.Signal == info.si_signo && row.Code == info.si_code) meaning = row.Meaning;
    text << meaning << " (code ";
    text.Decimal(info.si_code) << ") at address ";
    text.Hex(reinterpret_cast<uintptr_t>(info.si_addr));
}

void FatalSignals::AppendDate(SignalText& text, time_t utc, long utcOffsetSeconds) {
    const long long local = static_cast<long long>(utc) + utcOffsetSeconds;
    long long days = local / 86400, seconds = local % 86400;
    if (seconds < 0) {
        seconds += 86400;
        --days;
    }
    long long year = 0;
    int month = 0, day = 0;
    CivilFromDays(days, year, month, day);
    text.Decimal(year) << "-";
    text.TwoDigits(month) << "-";
    text.TwoDigits(day) << "T";
    text.TwoDigits(int(seconds / 3600)) << ":";
    text.TwoDigits(int(seconds / 60 % 60)) << ":";
    text.TwoDigits(int(seconds % 60)) << (utcOffsetSeconds < 0 ? "-" : "+");
    const long offset = utcOffsetSeconds < 0 ? -utcOffsetSeconds : utcOffsetSeconds;
    text.TwoDigits(int(offset / 3600)) << ":";
    text.TwoDigits(int(offset / 60 % 60));
}

void FatalSignals::WriteRecord(int fd, const siginfo_t& info, time_t now) {
    WriteHead(fd, info, now);
    WriteFrames(fd);
    WriteFoot(fd);
}

std::string_view FatalSignals::BoxText(int signal) {
    const int index = IndexOf(signal);
    return index < 0 ? std::string_view() : prepared.Box[size_t(index)].View();
}

FatalSignals::Setup FatalSignals::ForThisProcess(const std::filesystem::path& logPath, std::string_view osName) {
    Setup setup{.LogPath = logPath, .OsName = std::string(osName), .BoxProgram = {}, .UtcOffsetSeconds = 0};
    std::error_code error;
    setup.BoxProgram = std::filesystem::read_symlink("/proc/self/exe", error);
    const time_t now = std::time(nullptr);
    std::tm local{};
    if (localtime_r(&now, &local)) setup.UtcOffsetSeconds = local.tm_gmtoff;
    return setup;
}

void FatalSignals::Install(const Setup& setup) {
    // The record's fixed parts are cut from an escaped error's record with marks where the signal's parts go:
    // both records keep one form.
    constexpr char Mark = '\x01';
    const std::string marks[] = {{Mark, 'D'}, {Mark, 'T'}, {Mark, 'M'}, {Mark, 'S'}};
    EscapedError shape;
    shape.Error.TypeName = marks[1];
    shape.Error.Message = marks[2];
    shape.Error.StackTrace = marks[3];
    const std::string record = CrashReport::LogRecord(shape, marks[0], setup.OsName, "\n");
    Fixed<256>* pieces[] = {&prepared.Record.BeforeDate, &prepared.Record.BeforeType, &prepared.Record.BeforeMessage,
                            &prepared.Record.BeforeFrames};
    size_t from = 0;
    for (size_t i = 0; i < std::size(marks); ++i) {
        const size_t at = record.find(marks[i], from);
        pieces[i]->Set(std::string_view(record).substr(from, at - from));
        from = at + marks[i].size();
    }
    // The frames end their own lines.
    prepared.Record.AfterFrames.Set(std::string_view(record).substr(record[from] == '\n' ? from + 1 : from));

    prepared.UtcOffsetSeconds = setup.UtcOffsetSeconds;
    prepared.LogPath.Set(setup.LogPath.native());
    prepared.LogSaid.Set("The crash log is " + setup.LogPath.string() + "\n");
    prepared.BoxProgram.Set(setup.BoxProgram.native());
    std::memcpy(prepared.BoxArgument, BoxArgument.data(), BoxArgument.size());
    const std::string page(CrashReport::ProjectPage());
    for (size_t i = 0; i < Handled.size(); ++i) {
        const SignalRow& row = SignalRows[i];
        prepared.Box[i].Set("Quillvane stopped because of an internal error (" + std::string(row.Meaning) +
                            ", signal " + row.Name + "). What happened was written to " + setup.LogPath.string() +
                            ". The progress saved so far is kept: start the game again to go on from there." +
                            (page.empty() ? "" : " If it happens again, feel free to drop by " + page + "."));
        prepared.BoxArgv[i] = {prepared.BoxProgram.Text, prepared.BoxArgument, prepared.Box[i].Text, nullptr};
    }

    // The first call loads the unwinder, which allocates: never for the first time in the handler.
    void* frame[1];
    (void)backtrace(frame, 1);

    // A stack of its own for the handler, so that a stack overflow is told too; a sanitizer's, when there is one.
    static char stack[64 * 1024];
    stack_t current{};
    if (::sigaltstack(nullptr, &current) == 0 && (current.ss_flags & SS_DISABLE)) {
        stack_t own{};
        own.ss_sp = stack;
        own.ss_size = sizeof stack;
        ::sigaltstack(&own, nullptr);
    }
    struct sigaction action {};
    action.sa_sigaction = &OnFatalSignal;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);  // while it runs, a fault of the handler itself ends the process at once
    for (int signal : Handled) sigaddset(&action.sa_mask, signal);
    for (int signal : Handled) {
        struct sigaction before {};
        if (::sigaction(signal, nullptr, &before) != 0) continue;
        const bool ours = (before.sa_flags & SA_SIGINFO) && before.sa_sigaction == &OnFatalSignal;
        if (!ours && before.sa_handler != SIG_DFL) continue;
        ::sigaction(signal, &action, nullptr);
    }
}

int FatalSignals::ShowBox(std::string_view text) {
    return MessageBox::Show(CrashReport::BoxTitle, std::string(text), MessageBoxKind::Error) ? 0 : 1;
}

}  // namespace qv
