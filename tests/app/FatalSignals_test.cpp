#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

#include "app/CrashReport.h"
#include "app/FatalSignals.h"
#include "app/Program.h"
#include "app/SaveDirectoryHelper.h"
#include "platform/SignalStack.h"

using namespace qv;

// The faults, raised by the machine as a fault of the game's code raises them. Outside any namespace and not
// inlined: the record's call stack names them.
[[gnu::noinline]] void FaultBySegmentation() { *static_cast<volatile int*>(nullptr) = 1; }
[[gnu::noinline]] void FaultByBus() {
    // A mapped file cut short under its mapping: reading past its end is a bus error.
    const std::filesystem::path file = SaveDirectoryHelper::Instance().Path() / "mapped";
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
    if (fd < 0 || ::ftruncate(fd, 4096) != 0) std::_Exit(90);
    auto* page = static_cast<volatile char*>(::mmap(nullptr, 4096, PROT_READ, MAP_SHARED, fd, 0));
    if (page == MAP_FAILED || ::ftruncate(fd, 0) != 0) std::_Exit(91);
    (void)page[0];
}
[[gnu::noinline]] void FaultByDivision() {
    volatile int zero = 0, one = 1;
    one = one / zero;
}
[[gnu::noinline]] void FaultByInstruction() { __builtin_trap(); }
// Calls itself until its thread's stack runs out: the end is never reached, but the compiler cannot know it.
volatile int overflowEnd = -1;
[[gnu::noinline]] int FaultByOverflow(int depth) {
    volatile char frame[512];
    frame[0] = char(depth);
    if (depth == overflowEnd) return frame[0];
    return FaultByOverflow(depth + 1) + frame[0];
}
[[gnu::noinline]] void FaultByAbort() {
    // Called through a pointer, so that the call is not the function's last instruction: the frame's return
    // address must still lie inside it for the name to be found.
    void (*volatile abortNow)() = &std::abort;
    abortNow();
}

namespace {

std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

size_t Count(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
    return count;
}

std::string DateText(time_t utc, long offset) {
    SignalText text;
    FatalSignals::AppendDate(text, utc, offset);
    return std::string(text.View());
}

// A folder of the test's home with a box program that records each box it is asked to show, one line a box, and
// exits 0 as a shown box does; `before` runs in its shell first.
struct BoxRecorder {
    std::filesystem::path Folder, Program, Shown;
    explicit BoxRecorder(const std::string& name, const std::string& before = "") {
        Folder = SaveDirectoryHelper::Instance().Path() / name;
        std::filesystem::remove_all(Folder);
        std::filesystem::create_directories(Folder);
        Program = Folder / "box";
        Shown = Folder / "boxes.txt";
        std::ofstream(Program) << "#!/bin/sh\n" << before << "\nprintf '%s|%s\\n' \"$1\" \"$2\" >> '"
                               << Shown.string() << "'\n";
        std::filesystem::permissions(Program, std::filesystem::perms::owner_all);
    }
};

// What a child does before its fault: the five signals as a fresh process has them (a sanitizer's handlers are
// put aside: the game's own are what is tested), then the handler installed as the program installs it.
void InstallFresh(const std::filesystem::path& log, const std::filesystem::path& box) {
    for (int signal : FatalSignals::Handled) std::signal(signal, SIG_DFL);
    FatalSignals::Setup setup = FatalSignals::ForThisProcess(log, "TestOS 1");
    setup.BoxProgram = box;
    FatalSignals::Install(setup);
}

}  // namespace

TEST(FatalSignals, TheDateIsTheLocalTimeWithItsOffset) {
    struct Case {
        time_t Utc;
        long Offset;
        const char* Expected;
    };
    const Case cases[] = {
        {0, 0, "1970-01-01T00:00:00+00:00"},
        {951782400, 0, "2000-02-29T00:00:00+00:00"},                  // a leap day of a century's leap year
        {1709164800 - 1, 3600, "2024-02-29T00:59:59+01:00"},          // the offset carries into the next day
        {1709164800, -18000, "2024-02-28T19:00:00-05:00"},            // and back into the day before
        {1735689599, 20700, "2025-01-01T05:44:59+05:45"},             // into the next year, by a quarter hour
        {1735689600, -34200, "2024-12-31T14:30:00-09:30"},            // back into the last year, by a half hour
        {4107542399, 0, "2100-02-28T23:59:59+00:00"},                 // 2100 has no leap day
        {4107542400, 0, "2100-03-01T00:00:00+00:00"},
    };
    for (const Case& c : cases) EXPECT_EQ(DateText(c.Utc, c.Offset), c.Expected) << c.Utc << " " << c.Offset;
    // Any time of the last thirty years, as the library's calendar tells it.
    for (time_t utc = 946684800; utc < 1893456000; utc += 86400 * 37 + 3607) {
        std::tm tm{};
        const time_t shifted = utc + 7200;
        gmtime_r(&shifted, &tm);
        char expected[64];
        std::strftime(expected, sizeof expected, "%Y-%m-%dT%H:%M:%S+02:00", &tm);
        ASSERT_EQ(DateText(utc, 7200), expected) << utc;
    }
}

// Each of the five, raised by a real fault (or abort) in a child: one record of the escaped errors' form naming the
// signal, its message and the frames down to the faulting function; the box shown, naming the signal and the log;
// the process ended as a failure.
TEST(FatalSignalsDeathTest, EachFatalSignalWritesItsRecordShowsTheBoxAndFails) {
    GTEST_FLAG_SET(death_test_style, "fast");
    struct Case {
        int Signal;
        void (*Fault)();
        const char* Function;
        const char* Type;
        const char* Message;  // a regular expression
        const char* InBox;
    };
    const Case cases[] = {
        {SIGSEGV, &FaultBySegmentation, "FaultBySegmentation", "SIGSEGV (signal 11, segmentation fault)",
         "address not mapped to an object \\(code 1\\) at address 0x0000000000000000", "segmentation fault, signal SIGSEGV"},
        {SIGBUS, &FaultByBus, "FaultByBus", "SIGBUS (signal 7, bus error)",
         "no such physical address \\(a mapped file cut short\\?\\) \\(code 2\\) at address 0x[0-9a-f]{16}",
         "bus error, signal SIGBUS"},
        {SIGFPE, &FaultByDivision, "FaultByDivision", "SIGFPE (signal 8, arithmetic exception)",
         "integer division by zero \\(code 1\\) at address 0x[0-9a-f]{16}", "arithmetic exception, signal SIGFPE"},
        {SIGILL, &FaultByInstruction, "FaultByInstruction", "SIGILL (signal 4, illegal instruction)",
         "illegal operand \\(code 2\\) at address 0x[0-9a-f]{16}", "illegal instruction, signal SIGILL"},
        {SIGABRT, &FaultByAbort, "FaultByAbort", "SIGABRT (signal 6, aborted)",
         "the game aborted itself \\(a check of the C library or of the game failed; its words, if any, are on "
         "stderr\\)",
         "aborted, signal SIGABRT"},
    };
    const std::filesystem::path log = SaveDirectoryHelper::Instance().Path() / "signals" / "crash.log";
    const BoxRecorder box("signal-boxes");
    std::filesystem::create_directories(log.parent_path());
    std::filesystem::remove(log);
    int judged = 0;
    for (const Case& c : cases) {
        const std::string before = ReadAll(log);
        const std::string boxesBefore = ReadAll(box.Shown);
        EXPECT_EXIT(
            {
                InstallFresh(log, box.Program);
                c.Fault();
                std::_Exit(80);  // no signal came
            },
            ::testing::ExitedWithCode(Program::CrashExitCode),
            std::string("Quillvane stopped: ") + std::regex_replace(c.Type, std::regex(R"([()])"), "\\$&") + ": " +
                c.Message + "\n#0 [^\n]*\n(#[0-9]+ [^\n]*\n)*The crash log is " + log.string())
            << c.Type;
        const std::string record = ReadAll(log).substr(before.size());
        // The record of an escaped error of that type and message, with its date and frames.
        std::smatch date, message;
        ASSERT_TRUE(std::regex_search(record, date, std::regex(R"(Date: ([^\n]*)\n)"))) << record;
        ASSERT_TRUE(std::regex_search(record, message, std::regex(R"(Message: ([^\n]*)\n)"))) << record;
        EXPECT_TRUE(std::regex_match(message[1].str(), std::regex(c.Message))) << record;
        EXPECT_TRUE(std::regex_match(date[1].str(), std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d[+-]\d\d:\d\d)")))
            << record;
        const size_t frames = record.find("StackTrace:\n") + 12;
        const size_t foot = record.rfind("-------");
        const std::string stack = record.substr(frames, record.rfind('\n', foot - 2) + 1 - frames);
        EscapedError same;
        same.Error.TypeName = c.Type;
        same.Error.Message = message[1].str();
        same.Error.StackTrace = stack;
        EXPECT_EQ(record, CrashReport::LogRecord(same, date[1].str(), "TestOS 1", "\n"));
        // Every frame is numbered from the fault's; the faulting function is among the first, with its name.
        EXPECT_TRUE(std::regex_match(stack, std::regex(R"((#[0-9]+ [^\n]+\n)+)"))) << stack;
        const size_t named = stack.find(c.Function);
        EXPECT_NE(named, std::string::npos) << stack;
        EXPECT_LE(Count(stack.substr(0, named), "\n"), 3u) << c.Function << " is not near the top of\n" << stack;
        const std::string shown = ReadAll(box.Shown).substr(boxesBefore.size());
        EXPECT_EQ(Count(shown, "\n"), 1u) << shown;
        EXPECT_TRUE(shown.starts_with("--crash-box|Quillvane stopped because of an internal error (")) << shown;
        EXPECT_NE(shown.find(c.InBox), std::string::npos) << shown;
        EXPECT_NE(shown.find("written to " + log.string() + ". The progress saved so far is kept"), std::string::npos)
            << shown;
        judged += Count(ReadAll(log), "Quillvane crash log") == Count(before, "Quillvane crash log") + 1 &&
                  record.find(c.Type) != std::string::npos && shown.find(c.InBox) != std::string::npos;
    }
    std::printf("fatal signals recorded and told in a box: %d of %zu\n", judged, std::size(cases));
    EXPECT_EQ(judged, int(std::size(cases)));
}

// A second signal while the box is up, to the thread that
// tells the crash or to another, neither runs the handler twice nor keeps the process from ending when the box
// closes.
TEST(FatalSignalsDeathTest, ASecondSignalWhileTheBoxIsUpChangesNothing) {
    GTEST_FLAG_SET(death_test_style, "fast");
    const std::filesystem::path log = SaveDirectoryHelper::Instance().Path() / "second" / "crash.log";
    std::filesystem::create_directories(log.parent_path());
    std::filesystem::remove(log);
    // The box's process is the child's own: its parent is the crashing process.
    const BoxRecorder box("second-boxes", "kill -SEGV $PPID; kill -ABRT $PPID; kill -BUS $PPID; sleep 0.3");
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EXIT(
        {
            InstallFresh(log, box.Program);
            std::thread([] { std::this_thread::sleep_for(std::chrono::seconds(30)); }).detach();
            ::kill(getpid(), SIGFPE);
            std::_Exit(80);
        },
        ::testing::ExitedWithCode(Program::CrashExitCode),
        "Quillvane stopped: SIGFPE \\(signal 8, arithmetic exception\\): the game raised it itself\n");
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(20));
    const std::string record = ReadAll(log);
    EXPECT_EQ(Count(record, "Quillvane crash log"), 1u) << record;
    EXPECT_EQ(Count(ReadAll(box.Shown), "\n"), 1u);
}

// A termination signal while the box is up (a logout, ^C) ends the game as it would without the box, though the
// window system had its own handler for it.
TEST(FatalSignalsDeathTest, ATerminationSignalWhileTheBoxIsUpEndsTheGame) {
    GTEST_FLAG_SET(death_test_style, "fast");
    const std::filesystem::path log = SaveDirectoryHelper::Instance().Path() / "terminated" / "crash.log";
    std::filesystem::create_directories(log.parent_path());
    const BoxRecorder box("terminated-boxes", "kill -TERM $PPID; sleep 0.3");
    EXPECT_EXIT(
        {
            InstallFresh(log, box.Program);
            std::signal(SIGTERM, [](int) {});  // as the window system's, which queues a quit event
            std::raise(SIGBUS);
            std::_Exit(80);
        },
        ::testing::KilledBySignal(SIGTERM), "Quillvane stopped: SIGBUS");
    EXPECT_EQ(Count(ReadAll(log), "Exception Type: SIGBUS"), 1u);
}

// A handler already there (a sanitizer's, a debugging tool's) is kept; a box that cannot be shown is said on stderr,
// and the record and the failure status stay.
TEST(FatalSignalsDeathTest, AHandlerAlreadyThereIsKeptAndAMissingBoxIsSaid) {
    GTEST_FLAG_SET(death_test_style, "fast");
    const std::filesystem::path log = SaveDirectoryHelper::Instance().Path() / "kept" / "crash.log";
    std::filesystem::create_directories(log.parent_path());
    std::filesystem::remove(log);
    EXPECT_EXIT(
        {
            for (int signal : FatalSignals::Handled) std::signal(signal, SIG_DFL);
            std::signal(SIGFPE, [](int) { std::_Exit(3); });
            FatalSignals::Setup setup = FatalSignals::ForThisProcess(log, "TestOS 1");
            setup.BoxProgram = "/nonexistent/box";
            FatalSignals::Install(setup);
            std::raise(SIGFPE);
            std::_Exit(80);
        },
        ::testing::ExitedWithCode(3), "");
    EXPECT_FALSE(std::filesystem::exists(log));
    EXPECT_EXIT(
        {
            InstallFresh(log, "/nonexistent/box");
            std::raise(SIGILL);
            std::_Exit(80);
        },
        ::testing::ExitedWithCode(Program::CrashExitCode),
        "Quillvane stopped: SIGILL \\(signal 4, illegal instruction\\): the game raised it itself\n.*"
        "The crash log is [^\n]*\nThe crash box could not be shown\n");
    EXPECT_EQ(Count(ReadAll(log), "Exception Type: SIGILL (signal 4, illegal instruction)\n"), 1u);
}

// A stack overflow is told too, on the main thread and on a thread of the game's: the handler runs on a stack of
// its own, where on the exhausted one it would fault again at its first call and end the game without a word.
TEST(FatalSignalsDeathTest, AStackOverflowIsToldOnTheMainThreadAndOnAWorkersThread) {
    GTEST_FLAG_SET(death_test_style, "fast");
    const std::filesystem::path log = SaveDirectoryHelper::Instance().Path() / "overflow" / "crash.log";
    std::filesystem::create_directories(log.parent_path());
    std::filesystem::remove(log);
    const BoxRecorder box("overflow-boxes");
    struct Case {
        const char* Where;
        void (*Run)();
    };
    const Case cases[] = {
        {"the main thread", [] { (void)FaultByOverflow(0); }},
        {"a worker's thread",
         [] {
             std::thread([] {
                 const SignalStack signalStack;
                 (void)FaultByOverflow(0);
             }).join();
         }},
    };
    int told = 0;
    for (const Case& c : cases) {
        const size_t before = Count(ReadAll(log), "Exception Type: SIGSEGV");
        EXPECT_EXIT(
            {
                InstallFresh(log, box.Program);
                c.Run();
                std::_Exit(80);
            },
            ::testing::ExitedWithCode(Program::CrashExitCode), "Quillvane stopped: SIGSEGV")
            << c.Where;
        const bool recorded = Count(ReadAll(log), "Exception Type: SIGSEGV") == before + 1;
        EXPECT_TRUE(recorded) << c.Where;
        told += recorded;
    }
    EXPECT_EQ(Count(ReadAll(box.Shown), "\n"), std::size(cases));
    std::printf("stack overflows recorded and told in a box: %d of %zu\n", told, std::size(cases));
    EXPECT_EQ(told, int(std::size(cases)));
}
