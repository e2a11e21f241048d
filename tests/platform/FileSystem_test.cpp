#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <vector>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/FileSystem.h"
#include "support/OddFiles.h"

using namespace qv;
namespace fs = std::filesystem;

namespace {

class FileSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        _dir = fs::temp_directory_path() /
               ("qv-fs-" + std::to_string(::getpid()) + "-" + info->name());
        fs::remove_all(_dir);
        fs::create_directories(_dir);
    }
    void TearDown() override {
        SetAtomicWriteCrashBeforeRenameForTests(false);
        SetAtomicWriteFaultForTests(std::nullopt);
        fs::remove_all(_dir);
    }
    static std::string Read(const fs::path& p) {
        auto bytes = ReadAllBytes(p);
        return {bytes.begin(), bytes.end()};
    }
    fs::path _dir;
};

}  // namespace

TEST_F(FileSystemTest, WriteThenReadGivesTheSameBytes) {
    std::vector<uint8_t> bytes(200000);
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = uint8_t(i * 31);
    ASSERT_TRUE(WriteFileAtomic(_dir / "0.sav", bytes));
    EXPECT_EQ(ReadAllBytes(_dir / "0.sav"), bytes);
    EXPECT_FALSE(fs::exists(_dir / "0.sav.tmp"));
}

TEST_F(FileSystemTest, OverwriteReplacesTheWholeFile) {
    ASSERT_TRUE(WriteFileAtomic(_dir / "settings.ini", std::string("a much longer first version\n")));
    ASSERT_TRUE(WriteFileAtomic(_dir / "settings.ini", std::string("short\n")));
    EXPECT_EQ(Read(_dir / "settings.ini"), "short\n");
    ASSERT_TRUE(WriteFileAtomic(_dir / "settings.ini", std::string()));
    EXPECT_EQ(Read(_dir / "settings.ini"), "");
}

TEST_F(FileSystemTest, CrashBeforeRenameLeavesTheOldFileIntact) {
    ASSERT_TRUE(WriteFileAtomic(_dir / "0.sav", std::string("old save")));
    SetAtomicWriteCrashBeforeRenameForTests(true);
    EXPECT_FALSE(WriteFileAtomic(_dir / "0.sav", std::string("new save, never installed")));
    EXPECT_EQ(Read(_dir / "0.sav"), "old save");
    // The next run finds the stale temporary file and writes through it.
    SetAtomicWriteCrashBeforeRenameForTests(false);
    ASSERT_TRUE(WriteFileAtomic(_dir / "0.sav", std::string("next")));
    EXPECT_EQ(Read(_dir / "0.sav"), "next");
    EXPECT_FALSE(fs::exists(_dir / "0.sav.tmp"));
}

TEST_F(FileSystemTest, CrashBeforeTheFirstSaveLeavesNoFile) {
    SetAtomicWriteCrashBeforeRenameForTests(true);
    EXPECT_FALSE(WriteFileAtomic(_dir / "0.sav", std::string("first")));
    EXPECT_FALSE(fs::exists(_dir / "0.sav"));
}

TEST_F(FileSystemTest, FailedWritesReportFailureAndLeaveNothingBehind) {
    fs::create_directories(_dir / "occupied" / "inside");
    struct Case { const char* what; fs::path target; std::errc reason; };
    const Case cases[] = {
        {"missing folder", _dir / "missing" / "0.sav", std::errc::no_such_file_or_directory},
        {"target is a folder", _dir / "occupied", std::errc::is_a_directory},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::error_code error;
        EXPECT_FALSE(WriteFileAtomic(c.target, std::string("data"), error));
        EXPECT_EQ(error, std::make_error_code(c.reason)) << error.message();
        fs::path tmp = c.target;
        tmp += ".tmp";
        EXPECT_FALSE(fs::exists(tmp));
    }
    EXPECT_TRUE(fs::is_directory(_dir / "occupied" / "inside"));
}

// Each step of a write can meet a full, read-only or failing disk: the caller gets the system's reason, no
// temporary file is left, and the old file stays, except when only the folder's sync failed: the new file is
// in place then, but a power cut could still undo the rename, so that is a failure too.
TEST_F(FileSystemTest, EachStepsFailureIsReportedWithItsReason) {
    struct Case { AtomicWriteStep step; std::errc reason; const char* left; };
    const Case cases[] = {
        {AtomicWriteStep::Open, std::errc::read_only_file_system, "old"},
        {AtomicWriteStep::Write, std::errc::no_space_on_device, "old"},
        {AtomicWriteStep::SyncFile, std::errc::io_error, "old"},
        {AtomicWriteStep::Rename, std::errc::permission_denied, "old"},
        {AtomicWriteStep::SyncFolder, std::errc::io_error, "new"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.step));
        ASSERT_TRUE(WriteFileAtomic(_dir / "0.sav", std::string("old")));
        SetAtomicWriteFaultForTests(AtomicWriteFault{c.step, c.reason});
        std::error_code error;
        EXPECT_FALSE(WriteFileAtomic(_dir / "0.sav", std::string("new"), error));
        SetAtomicWriteFaultForTests(std::nullopt);
        EXPECT_EQ(error, std::make_error_code(c.reason));
        EXPECT_EQ(Read(_dir / "0.sav"), c.left);
        EXPECT_FALSE(fs::exists(_dir / "0.sav.tmp"));
    }
}

// The temporary name is the game's own: whatever stands there is replaced by the new file, never opened as it is
// (a FIFO would hold the write forever, a link would send the bytes wherever it leads, outside the folder too).
// Only a folder is left where it is, and the write fails saying so; the file it was to replace stays.
TEST_F(FileSystemTest, WhatStandsAtTheTemporaryNameIsReplacedNeverWrittenThrough) {
    const fs::path file = _dir / "0.sav", tmp = _dir / "0.sav.tmp", outside = _dir / "outside" / "theirs";
    struct Case {
        const char* Name;
        std::function<void()> Make;
        bool Written;
    };
    const auto odd = [&](qv::testing::OddKind kind) {
        return [&tmp, kind] { qv::testing::MakeOddFile({"", kind}, tmp, 16); };
    };
    const Case cases[] = {
        {"a FIFO", odd(qv::testing::OddKind::Fifo), true},
        {"a link to /dev/zero", odd(qv::testing::OddKind::LinkToZero), true},
        {"a link to /dev/full", [&] { fs::create_symlink("/dev/full", tmp); }, true},
        {"a link to a file outside the folder", [&] { fs::create_symlink(outside, tmp); }, true},
        {"a link to a file that is gone", odd(qv::testing::OddKind::DanglingLink), true},
        {"a loop of links", odd(qv::testing::OddKind::LinkLoop), true},
        {"a file a crash left", [&] { std::ofstream(tmp) << "half of an older write"; }, true},
        {"a folder", odd(qv::testing::OddKind::Folder), false},
    };
    int judged = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        fs::remove_all(_dir);
        fs::create_directories(outside.parent_path());
        std::ofstream(outside) << "not the game's";
        ASSERT_TRUE(WriteFileAtomic(file, std::string("old")));
        c.Make();
        std::error_code error;
        bool written = false;
        EXPECT_TRUE(qv::testing::RunsWithoutBlocking(tmp, [&] { written = WriteFileAtomic(file, std::string("new"), error); }));
        EXPECT_EQ(written, c.Written) << error.message();
        EXPECT_EQ(Read(file), c.Written ? "new" : "old");
        EXPECT_EQ(Read(outside), "not the game's");
        EXPECT_FALSE(fs::exists(_dir / "0.sav.tmp.gone")) << "a dangling link's target was made";
        if (c.Written) {
            EXPECT_FALSE(fs::exists(fs::symlink_status(tmp)));
        } else {
            EXPECT_EQ(error, std::make_error_code(std::errc::is_a_directory));
            EXPECT_TRUE(fs::is_directory(tmp)) << "the folder was removed";
        }
        judged += written == c.Written && Read(file) == (c.Written ? "new" : "old") && Read(outside) == "not the game's";
    }
    std::printf("%d of %zu things at the temporary name handled\n", judged, std::size(cases));
    EXPECT_EQ(judged, int(std::size(cases)));
}

// The error names the file and the system's reason, so that whoever shows it can say which file and why.
TEST_F(FileSystemTest, UnreadableFilesAreReportedWithTheirPathAndReason) {
    fs::create_directories(_dir / "folder");
    const struct {
        fs::path Path;
        std::errc Reason;
    } cases[] = {
        {_dir / "absent.bin", std::errc::no_such_file_or_directory},
        {_dir / "folder", std::errc::is_a_directory},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(TryReadAllBytes(c.Path).has_value()) << c.Path;
        try {
            ReadAllBytes(c.Path);
            ADD_FAILURE() << "no error for " << c.Path;
        } catch (const FileReadError& e) {
            EXPECT_EQ(e.Path(), c.Path);
            EXPECT_EQ(e.code(), std::make_error_code(c.Reason)) << e.what();
            EXPECT_EQ(std::string(e.what()), "Cannot read " + c.Path.string() + " (" +
                                                 std::make_error_code(c.Reason).message() + ")");
        }
    }
}

// A data file is read whole up to its bound, through links to regular files, and nothing at all is no file; the
// odd things in its place are in the tests of each file's reader.
TEST_F(FileSystemTest, DataFilesAreReadUpToTheirBoundThroughLinks) {
    constexpr size_t Limit = 64;
    ASSERT_TRUE(WriteFileAtomic(_dir / "at-bound", std::string(Limit, 'x')));
    ASSERT_TRUE(WriteFileAtomic(_dir / "past-bound", std::string(Limit + 1, 'x')));
    ASSERT_TRUE(WriteFileAtomic(_dir / "empty", std::string()));
    fs::create_symlink(_dir / "at-bound", _dir / "link");
    fs::create_symlink("link", _dir / "link-to-link");
    const struct {
        const char* Name;
        DataFileState State;
        size_t Size;
    } cases[] = {
        {"at-bound", DataFileState::Read, Limit},           {"empty", DataFileState::Read, 0},
        {"link", DataFileState::Read, Limit},               {"link-to-link", DataFileState::Read, Limit},
        {"past-bound", DataFileState::Unreadable, 0},       {"absent", DataFileState::Missing, 0},
        {"empty/below-a-file", DataFileState::Missing, 0},
    };
    for (const auto& c : cases) {
        const DataFile file = ReadDataFile(_dir / c.Name, Limit);
        EXPECT_EQ(file.State, c.State) << c.Name << ": " << file.Problem;
        EXPECT_EQ(file.Bytes.size(), c.Size) << c.Name;
        EXPECT_EQ(file.Problem.empty(), c.State != DataFileState::Unreadable) << c.Name << ": " << file.Problem;
    }
    EXPECT_EQ(ReadDataFile(_dir / "past-bound", Limit).Problem,
              "it is larger than 64 bytes, far more than such a file ever holds");
}

TEST_F(FileSystemTest, AFileIsSetAsideBesideEveryOlderCopy) {
    const fs::path file = _dir / "keyboard.map";
    EXPECT_EQ(FreeAsideName(file), _dir / "keyboard.map.damaged");
    ASSERT_TRUE(WriteFileAtomic(_dir / "keyboard.map.damaged", std::string("a")));
    ASSERT_TRUE(WriteFileAtomic(_dir / "keyboard.map.damaged.1", std::string("b")));
    EXPECT_EQ(FreeAsideName(file), _dir / "keyboard.map.damaged.2");
    // A copy that is a link leading nowhere holds its name as well.
    fs::create_symlink(_dir / "gone", _dir / "keyboard.map.damaged.2");
    EXPECT_EQ(FreeAsideName(file), _dir / "keyboard.map.damaged.3");
    EXPECT_EQ(FreeAsideName(file, ".crashed"), _dir / "keyboard.map.crashed");
}

TEST_F(FileSystemTest, SimultaneousWritesOfOnePathNeverMixTheirBytes) {
    // Both writers share "<path>.tmp"; interleaved, a long and a short version would leave a hybrid file.
    const std::string a(100000, 'a'), b(70000, 'b');
    auto writer = [&](const std::string& text) {
        for (int i = 0; i < 30; ++i) WriteFileAtomic(_dir / "shared.bin", text);
    };
    std::thread t1(writer, a), t2(writer, b);
    t1.join();
    t2.join();
    std::string result = Read(_dir / "shared.bin");
    EXPECT_TRUE(result == a || result == b) << "size " << result.size();
}

// A folder just made is an entry in its parent that a power cut can lose with everything written into it: the
// parent is synced once, when something was made, and not for a folder that was already there.
TEST_F(FileSystemTest, MakingAFolderSyncsItsParentOnce) {
    struct Case {
        const char* Name;
        bool Exists;
        bool SyncFails;
        bool Succeeds;
    };
    const Case cases[] = {
        {"made, synced", false, false, true},
        {"made, the sync fails", false, true, false},
        {"already there: nothing to sync", true, true, true},
    };
    for (const Case& c : cases) {
        const fs::path folder = _dir / "save" / "folder";
        fs::remove_all(_dir / "save");
        if (c.Exists) fs::create_directories(folder);
        if (c.SyncFails) SetAtomicWriteFaultForTests(AtomicWriteFault{AtomicWriteStep::SyncFolder, std::errc::io_error});
        std::error_code error;
        const bool made = CreateFolder(folder, error);
        SetAtomicWriteFaultForTests(std::nullopt);
        EXPECT_EQ(made, c.Succeeds) << c.Name;
        EXPECT_EQ(bool(error), !c.Succeeds) << c.Name;
        EXPECT_TRUE(fs::is_directory(folder)) << c.Name;
    }
    std::error_code error;
    EXPECT_FALSE(CreateFolder("/proc/no-folder-can-be-made-here", error));
    EXPECT_TRUE(error);
}

namespace {

// Takes the lock in a child process and says what it found there: 'H'eld, 'I'n use or 'U'navailable.
char TakeInChild(const fs::path& file) {
    int result[2];
    if (::pipe(result) != 0) return '?';
    const pid_t child = ::fork();
    if (child == 0) {
        const FileLock lock = FileLock::Take(file);
        const char said = "HIU"[int(lock.Status())];
        (void)!::write(result[1], &said, 1);
        ::_exit(0);
    }
    ::close(result[1]);
    char said = '?';
    if (child < 0 || ::read(result[0], &said, 1) != 1) said = '?';
    ::close(result[0]);
    if (child > 0) ::waitpid(child, nullptr, 0);
    return said;
}

void MakeSocket(const fs::path& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
    ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0) << path;
    ::close(fd);
}

}  // namespace

// One holder at a time, in this process or another; the next one finds it in use until the first lets go, and a
// second try here leaves the first one's lock as it was.
TEST_F(FileSystemTest, AFileLockHasOneHolder) {
    const fs::path file = _dir / "game.lock";
    {
        FileLock first = FileLock::Take(file);
        ASSERT_EQ(first.Status(), FileLock::State::Held) << first.Problem();
        EXPECT_EQ(FileLock::Take(file).Status(), FileLock::State::InUse);
        EXPECT_EQ(TakeInChild(file), 'I') << "a refused second try here let go of the first lock";
        FileLock moved = std::move(first);
        EXPECT_EQ(FileLock::Take(file).Status(), FileLock::State::InUse) << "a moved lock is still held";
        EXPECT_EQ(TakeInChild(file), 'I') << "a moved lock is still held";
    }
    EXPECT_EQ(FileLock::Take(file).Status(), FileLock::State::Held) << "let go with its holder";
    EXPECT_EQ(TakeInChild(file), 'H') << "let go with its holder";
}

// A child process of the holder (the window system draws each message box in one) holds none of the lock: once
// the holder lets go, the file is free though the child lives on with the descriptor it was born with.
TEST_F(FileSystemTest, AFileLockIsNotHeldByTheHoldersChild) {
    const fs::path file = _dir / "game.lock";
    std::optional<FileLock> holder(FileLock::Take(file));
    ASSERT_EQ(holder->Status(), FileLock::State::Held) << holder->Problem();
    int stay[2];
    ASSERT_EQ(::pipe(stay), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        char byte;
        ::close(stay[1]);
        (void)!::read(stay[0], &byte, 1);  // until the test is done
        ::_exit(0);
    }
    ::close(stay[0]);
    EXPECT_EQ(TakeInChild(file), 'I') << "the holder's child took it for its own";
    holder.reset();
    EXPECT_EQ(TakeInChild(file), 'H') << "the holder's child keeps the lock after the holder let go";
    EXPECT_EQ(FileLock::Take(file).Status(), FileLock::State::Held);
    ::close(stay[1]);
    ::waitpid(child, nullptr, 0);
}

// What stands at the lock's name when it is no plain file is replaced by one, never opened or waited on as found,
// and the lock is taken on the new file; where a link led is left as it was. Only a folder with something in it
// is kept, and so is anything that cannot be replaced: the reason is said then.
TEST_F(FileSystemTest, WhatStandsAtTheLocksNameIsReplacedByAFileOrSaid) {
    const fs::path file = _dir / "game.lock";
    const fs::path target = _dir / "elsewhere.txt";
    enum class Kind { Fifo, Socket, DanglingLink, LinkLoop, LinkToZero, LinkToFile, EmptyFolder, FullFolder, FifoOnReadOnly };
    const struct {
        const char* Name;
        Kind What;
        const char* Problem;  // empty: replaced and locked
    } cases[] = {
        {"a named pipe", Kind::Fifo, ""},
        {"a socket", Kind::Socket, ""},
        {"a link to a file that is gone", Kind::DanglingLink, ""},
        {"a loop of links", Kind::LinkLoop, ""},
        {"a link to /dev/zero", Kind::LinkToZero, ""},
        {"a link to a file", Kind::LinkToFile, ""},
        {"an empty folder", Kind::EmptyFolder, ""},
        {"a folder with a file in it", Kind::FullFolder, "it is a folder with something in it, not a file"},
        {"a named pipe that cannot be replaced", Kind::FifoOnReadOnly,
         "it is a named pipe, not a file, and cannot be replaced (Read-only file system)"},
    };
    for (const auto& c : cases) {
        fs::remove_all(_dir);
        fs::create_directories(_dir);
        std::ofstream(target) << "the player's own";
        switch (c.What) {
        case Kind::Fifo:
        case Kind::FifoOnReadOnly: ::mkfifo(file.c_str(), 0644); break;
        case Kind::Socket: MakeSocket(file); break;
        case Kind::DanglingLink: fs::create_symlink(_dir / "gone" / "game.lock", file); break;
        case Kind::LinkLoop: fs::create_symlink("game.lock", file); break;
        case Kind::LinkToZero: fs::create_symlink("/dev/zero", file); break;
        case Kind::LinkToFile: fs::create_symlink(target, file); break;
        case Kind::EmptyFolder: fs::create_directory(file); break;
        case Kind::FullFolder: fs::create_directories(file / "kept"); break;
        }
        if (c.What == Kind::FifoOnReadOnly)
            SetAtomicWriteFaultForTests(AtomicWriteFault{AtomicWriteStep::Rename, std::errc::read_only_file_system});
        std::optional<FileLock> lock;
        ASSERT_TRUE(qv::testing::RunsWithoutBlocking(file, [&] { lock.emplace(FileLock::Take(file)); })) << c.Name;
        SetAtomicWriteFaultForTests(std::nullopt);
        const fs::file_status now = fs::symlink_status(file);
        if (*c.Problem == '\0') {
            EXPECT_EQ(lock->Status(), FileLock::State::Held) << c.Name << ": " << lock->Problem();
            EXPECT_TRUE(fs::is_regular_file(now)) << c.Name << " is still there";
            EXPECT_EQ(TakeInChild(file), 'I') << c.Name << ": the new file is not the one locked";
        } else {
            EXPECT_EQ(lock->Status(), FileLock::State::Unavailable) << c.Name;
            EXPECT_EQ(lock->Problem(), c.Problem);
            EXPECT_FALSE(fs::is_regular_file(now)) << c.Name << " was replaced";
        }
        if (c.What == Kind::FullFolder) {
            EXPECT_TRUE(fs::is_directory(file / "kept")) << "what the folder held";
        }
        EXPECT_EQ(Read(target), "the player's own") << c.Name << ": where a link led was changed";
        EXPECT_FALSE(fs::exists(_dir / "gone")) << c.Name << ": a link's missing target was made";
        EXPECT_FALSE(fs::exists(fs::symlink_status(_dir / "game.lock.tmp"))) << c.Name << ": the new file was left aside";
    }
}

// Another process keeps the lock's folder locked while a named pipe stands at the lock's name: the turn at
// replacing it is waited for a few seconds, no longer, then the pipe is replaced and locked all the same, and
// stderr says why the start waited.
TEST_F(FileSystemTest, AFolderAnotherProcessKeepsLockedIsWaitedForAFewSecondsOnly) {
    const fs::path file = _dir / "game.lock";
    ASSERT_EQ(::mkfifo(file.c_str(), 0644), 0);
    int locked[2], release[2];
    ASSERT_EQ(::pipe(locked), 0);
    ASSERT_EQ(::pipe(release), 0);
    const pid_t holder = ::fork();
    ASSERT_GE(holder, 0);
    if (holder == 0) {
        const int folder = ::open(_dir.c_str(), O_RDONLY | O_DIRECTORY);
        char byte = folder >= 0 && ::flock(folder, LOCK_EX) == 0 ? 'L' : 'N';
        (void)!::write(locked[1], &byte, 1);
        (void)!::read(release[0], &byte, 1);  // until the test lets go
        ::_exit(0);
    }
    ::close(locked[1]);
    ::close(release[0]);
    char byte = '?';
    ASSERT_EQ(::read(locked[0], &byte, 1), 1);
    ASSERT_EQ(byte, 'L') << "the other process could not lock the folder";

    ::testing::internal::CaptureStderr();
    const auto start = std::chrono::steady_clock::now();
    std::future<FileLock> taking = std::async(std::launch::async, [&] { return FileLock::Take(file); });
    // Far longer than the wait should be; past it the other process lets go, so that a wait without end ends.
    const bool returned = taking.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
    const auto waited = std::chrono::steady_clock::now() - start;
    (void)!::write(release[1], "x", 1);
    const FileLock lock = taking.get();
    const std::string said = ::testing::internal::GetCapturedStderr();
    ::close(release[1]);
    ::close(locked[0]);
    ::waitpid(holder, nullptr, 0);

    EXPECT_TRUE(returned) << "the lock waited for the folder until the other process let go";
    EXPECT_GE(waited, FileLock::TurnPatience) << "the turn was not waited for";
    EXPECT_EQ(lock.Status(), FileLock::State::Held) << lock.Problem();
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(file))) << "the named pipe is still there";
    EXPECT_EQ(said, "The folder " + _dir.string() + " has been locked by another process for 5 seconds: game.lock " +
                        "is replaced without waiting for it any longer\n");
    EXPECT_EQ(TakeInChild(file), 'I') << "the new file is not the one locked";
}

// Copies started together on a name that holds something odd all replace it at once: exactly one of them ends
// up holding the lock, however their steps fall, and the others find it in use.
TEST_F(FileSystemTest, CopiesReplacingTheLocksNameTogetherLeaveOneHolder) {
    const fs::path file = _dir / "game.lock";
    constexpr int rounds = 40, copies = 6;
    int oneHolder = 0;
    for (int round = 0; round < rounds; ++round) {
        fs::remove_all(_dir);
        fs::create_directories(_dir);
        if (round % 3 == 0) ::mkfifo(file.c_str(), 0644);
        else if (round % 3 == 1) fs::create_symlink(_dir / "gone", file);
        else fs::create_directory(file);
        int go[2], result[2], stay[2];
        ASSERT_EQ(::pipe(go), 0);
        ASSERT_EQ(::pipe(result), 0);
        ASSERT_EQ(::pipe(stay), 0);
        std::vector<pid_t> children;
        for (int n = 0; n < copies; ++n) {
            const pid_t child = ::fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                char byte;
                ::close(go[1]);
                ::close(stay[1]);
                (void)!::read(go[0], &byte, 1);  // all let go at once
                const FileLock lock = FileLock::Take(file);
                const char said = "HIU"[int(lock.Status())];
                (void)!::write(result[1], &said, 1);
                (void)!::read(stay[0], &byte, 1);  // holding on until every copy has tried
                ::_exit(0);
            }
            children.push_back(child);
        }
        ::close(go[0]);
        ::close(result[1]);
        ::close(stay[0]);
        ::close(go[1]);
        std::string said;
        char one;
        while (said.size() < size_t(copies) && ::read(result[0], &one, 1) == 1) said += one;
        ::close(stay[1]);
        ::close(result[0]);
        for (pid_t child : children) ::waitpid(child, nullptr, 0);
        const auto held = std::ranges::count(said, 'H'), inUse = std::ranges::count(said, 'I');
        EXPECT_TRUE(held == 1 && inUse == copies - 1) << "round " << round << ": " << said;
        oneHolder += held == 1 && inUse == copies - 1;
    }
    std::printf("%d of %d rounds of %d copies left one holder\n", oneHolder, rounds, copies);
    EXPECT_EQ(oneHolder, rounds);
}
