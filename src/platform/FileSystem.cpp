#include "platform/FileSystem.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace qv {

namespace {

std::atomic<bool> g_crashBeforeRename{false};
std::mutex g_faultMutex;
std::optional<AtomicWriteFault> g_fault;  // guarded by g_faultMutex
// Every write of a path shares "<path>.tmp": two threads saving the same file at once would interleave
// their bytes in it, so writes are taken one at a time.
std::mutex g_writeMutex;

std::error_code LastError() { return std::error_code(errno, std::generic_category()); }

// The injected error of a step, if a test asked for one.
std::error_code Injected(AtomicWriteStep step) {
    std::lock_guard lock(g_faultMutex);
    if (g_fault && g_fault->Step == step) return std::make_error_code(g_fault->Error);
    return {};
}

std::error_code WriteAll(int fd, const uint8_t* p, size_t n) {
    if (std::error_code e = Injected(AtomicWriteStep::Write)) return e;
    while (n > 0) {
        ssize_t w = ::write(fd, p, n);
        if (w < 0 && errno == EINTR) continue;
        if (w < 0) return LastError();
        if (w == 0) return std::make_error_code(std::errc::no_space_on_device);
        p += w;
        n -= size_t(w);
    }
    return {};
}

std::error_code SyncFile(int fd) {
    if (std::error_code e = Injected(AtomicWriteStep::SyncFile)) return e;
    return ::fsync(fd) == 0 ? std::error_code() : LastError();
}

// Makes a rename or a new entry in the folder holding `path` durable. A file system that cannot sync folders
// at all answers EINVAL: there is nothing more to wait for there. Any other failure means the entry may not
// survive a power cut.
std::error_code SyncParentOf(const std::filesystem::path& path) {
    if (std::error_code e = Injected(AtomicWriteStep::SyncFolder)) return e;
    std::filesystem::path dir = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
    int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd < 0) return LastError();
    std::error_code result;
    if (::fsync(dfd) != 0 && errno != EINVAL) result = LastError();
    ::close(dfd);
    return result;
}

// The temporary name is the game's own, so whatever stands there is in the way: a file a crash left, or a FIFO
// (opening it would wait for a reader forever), a link (the write would go wherever it leads, outside the
// folder too), a device. It is removed and the file made anew, never opened as found. Only a folder is left
// alone: it may hold what someone put there, and the write fails naming it.
std::error_code ClearTemporaryName(const std::filesystem::path& tmp) {
    struct stat entry {};
    if (::lstat(tmp.c_str(), &entry) != 0) return errno == ENOENT ? std::error_code() : LastError();
    if (S_ISDIR(entry.st_mode)) return std::make_error_code(std::errc::is_a_directory);
    if (::unlink(tmp.c_str()) != 0 && errno != ENOENT) return LastError();
    return {};
}

// The temporary file written, synced and closed; on failure it is removed again.
std::error_code WriteTemporary(const std::filesystem::path& tmp, std::span<const uint8_t> bytes) {
    if (std::error_code e = Injected(AtomicWriteStep::Open)) return e;
    if (std::error_code e = ClearTemporaryName(tmp)) return e;
    // Made here or not at all: anything that took the name since it was cleared is not written through either.
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
    if (fd < 0) return LastError();
    std::error_code result = WriteAll(fd, bytes.data(), bytes.size());
    if (!result) result = SyncFile(fd);
    // A network or quota file system may report a delayed write error only here.
    if (::close(fd) != 0 && !result) result = LastError();
    if (result) ::unlink(tmp.c_str());
    return result;
}

}  // namespace

bool CreateFolder(const std::filesystem::path& folder, std::error_code& error) {
    error.clear();
    // The first folder of the path that is missing: its entry in its parent is the one to make durable.
    std::filesystem::path firstMade;
    for (std::filesystem::path at = folder; !at.empty(); at = at.parent_path()) {
        std::error_code ignored;
        if (std::filesystem::exists(at, ignored)) break;
        firstMade = at;
        if (at == at.parent_path()) break;
    }
    // Also for a folder that is there: a file in its place is an error.
    std::filesystem::create_directories(folder, error);
    if (!error && !firstMade.empty()) error = SyncParentOf(firstMade);
    return !error;
}

FileWriteError::FileWriteError(std::error_code code, const std::filesystem::path& path)
    : std::system_error(code, "Cannot write " + path.string()), _path(path) {}

void SetAtomicWriteCrashBeforeRenameForTests(bool crash) { g_crashBeforeRename = crash; }

void SetAtomicWriteFaultForTests(std::optional<AtomicWriteFault> fault) {
    std::lock_guard lock(g_faultMutex);
    g_fault = fault;
}

FileReadError::FileReadError(std::error_code code, const std::filesystem::path& path)
    : FileReadError(code, path, code.message()) {}

FileReadError::FileReadError(std::error_code code, const std::filesystem::path& path, const std::string& reason)
    : std::runtime_error("Cannot read " + path.string() + " (" + reason + ")"), _code(code), _path(path) {}

namespace {

std::error_code ReadWhole(const std::filesystem::path& path, std::vector<uint8_t>& bytes) {
    bytes.clear();
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return LastError();
    uint8_t buf[1 << 16];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.insert(bytes.end(), buf, buf + n);
    // A folder opens but does not read: EISDIR comes with the failed read.
    std::error_code failed = std::ferror(f) != 0 ? LastError() : std::error_code();
    if (failed && !failed.value()) failed = std::make_error_code(std::errc::io_error);
    std::fclose(f);
    return failed;
}

DataFile Unreadable(std::string problem) {
    return DataFile{.State = DataFileState::Unreadable, .Bytes = {}, .Problem = std::move(problem)};
}

// What stands at the path when it is no regular file, as the player would call it.
std::string NotAFile(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder, not a file";
    if (S_ISFIFO(mode)) return "a named pipe, not a file";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device, not a file";
    if (S_ISSOCK(mode)) return "a socket, not a file";
    return "not a regular file";
}

std::string TooLarge(size_t limit) {
    const std::string size = limit >= (size_t(1) << 20) && limit % (size_t(1) << 20) == 0
                                 ? std::to_string(limit >> 20) + " MiB"
                                 : std::to_string(limit) + " bytes";
    return "it is larger than " + size + ", far more than such a file ever holds";
}

// How the problem's sentence starts: the link is named with its target, so that the player knows which file
// the game went looking for.
std::string Subject(bool isLink, const std::filesystem::path& path) {
    if (!isLink) return "it is ";
    std::error_code ec;
    const std::filesystem::path target = std::filesystem::read_symlink(path, ec);
    return "it is a link to " + (ec ? std::string("a file") : target.string()) + ", which is ";
}

// Why a link leads to nothing that can be read, from the errno of following it.
std::string BrokenLink(const std::filesystem::path& path, int error) {
    if (error == ELOOP) return "it is a link that leads round in a loop";
    std::error_code ec;
    const std::string target = std::filesystem::read_symlink(path, ec).string();
    if (error == ENOENT || error == ENOTDIR) return "it is a link to " + target + ", which does not exist";
    return "it is a link to " + target + ", which cannot be reached (" +
           std::error_code(error, std::generic_category()).message() + ")";
}

// Up to limit + 1 bytes of an open regular file: one more than allowed tells that it is too large.
std::error_code ReadUpTo(int fd, size_t limit, std::vector<uint8_t>& bytes) {
    uint8_t buf[1 << 16];
    while (bytes.size() <= limit) {
        const ssize_t n = ::read(fd, buf, std::min(sizeof buf, limit + 1 - bytes.size()));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return LastError();
        if (n == 0) break;
        bytes.insert(bytes.end(), buf, buf + n);
    }
    return {};
}

}  // namespace

DataFile ReadDataFile(const std::filesystem::path& path, size_t limit) {
    struct stat entry {};
    if (::lstat(path.c_str(), &entry) != 0) {
        if (errno == ENOENT || errno == ENOTDIR) return {};
        return Unreadable("it cannot be looked at (" + LastError().message() + ")");
    }
    const bool isLink = S_ISLNK(entry.st_mode);
    struct stat found = entry;
    if (isLink && ::stat(path.c_str(), &found) != 0) return Unreadable(BrokenLink(path, errno));
    if (!S_ISREG(found.st_mode)) return Unreadable(Subject(isLink, path) + NotAFile(found.st_mode));
    if (uint64_t(found.st_size) > limit) return Unreadable(TooLarge(limit));

    // Without waiting: what is opened may no longer be the file just looked at.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return Unreadable("it cannot be opened (" + LastError().message() + ")");
    DataFile file;
    struct stat opened {};
    if (::fstat(fd, &opened) != 0) file = Unreadable("it cannot be looked at (" + LastError().message() + ")");
    else if (!S_ISREG(opened.st_mode)) file = Unreadable(Subject(isLink, path) + NotAFile(opened.st_mode));
    else if (std::error_code error = ReadUpTo(fd, limit, file.Bytes))
        file = Unreadable("it cannot be read (" + error.message() + ")");
    else if (file.Bytes.size() > limit) file = Unreadable(TooLarge(limit));
    else file.State = DataFileState::Read;
    ::close(fd);
    return file;
}

std::vector<uint8_t> ReadContentFile(const std::filesystem::path& path, size_t limit) {
    DataFile file = ReadDataFile(path, limit);
    if (file.State == DataFileState::Missing)
        throw FileReadError(std::make_error_code(std::errc::no_such_file_or_directory), path);
    if (file.State == DataFileState::Unreadable)
        throw FileReadError(std::make_error_code(std::errc::invalid_argument), path, file.Problem);
    return std::move(file.Bytes);
}

std::optional<std::vector<uint8_t>> TryReadAllBytes(const std::filesystem::path& path) {
    std::vector<uint8_t> bytes;
    if (ReadWhole(path, bytes)) return std::nullopt;
    return bytes;
}

std::vector<uint8_t> ReadAllBytes(const std::filesystem::path& path) {
    std::vector<uint8_t> bytes;
    if (std::error_code error = ReadWhole(path, bytes)) throw FileReadError(error, path);
    return bytes;
}

std::filesystem::path FreeAsideName(const std::filesystem::path& file, std::string_view suffix) {
    std::filesystem::path aside = file;
    aside += suffix;
    std::error_code ec;
    // The entry itself, not what it leads to: a kept link to a file that is gone still holds its name.
    for (int n = 1; std::filesystem::exists(std::filesystem::symlink_status(aside, ec)); ++n) {
        aside = file;
        aside += std::string(suffix) + "." + std::to_string(n);
    }
    return aside;
}

bool WriteFileAtomic(const std::filesystem::path& path, std::span<const uint8_t> bytes, std::error_code& error) {
    std::lock_guard lock(g_writeMutex);
    std::filesystem::path tmp = path;
    tmp += ".tmp";
    error = WriteTemporary(tmp, bytes);
    if (error) return false;
    if (g_crashBeforeRename) {
        error = std::make_error_code(std::errc::interrupted);
        return false;
    }
    error = Injected(AtomicWriteStep::Rename);
    if (!error && std::rename(tmp.c_str(), path.c_str()) != 0) error = LastError();
    if (error) {
        ::unlink(tmp.c_str());
        return false;
    }
    error = SyncParentOf(path);
    return !error;
}

namespace {

// The locks this process holds, by descriptor, with the file each one locks. A record lock belongs to the process:
// a second lock of the same file here would be granted, and closing its descriptor would let go of the first one
// too. So a file held here is refused before anything opens it again. Never destroyed: a lock may outlive main.
struct HeldLocks {
    std::mutex Mutex;
    std::map<int, std::pair<dev_t, ino_t>> Files;
};
HeldLocks& Held() {
    static HeldLocks* held = new HeldLocks;
    return *held;
}

bool IsHeldHere(const struct stat& file) {
    std::lock_guard lock(Held().Mutex);
    return std::ranges::any_of(Held().Files, [&](const auto& entry) {
        return entry.second == std::pair(file.st_dev, file.st_ino);
    });
}

// An open descriptor of the file the lock is on, or why there is none. HeldHere: this process holds it already.
struct LockFile {
    int Fd = -1;
    bool HeldHere = false;
    std::string Problem;
};

// The plain file at the name, made when missing, opened for reading and writing (a record lock that excludes
// others needs a descriptor that may write). Never through a link, never waiting on what was swapped in since it
// was looked at.
LockFile OpenPlain(const std::filesystem::path& file) {
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644);
    if (fd < 0) return {.Fd = -1, .HeldHere = false, .Problem = LastError().message()};
    struct stat opened {};
    if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode)) {
        // Swapped back to this process's own file since it was looked at: closing this descriptor would let go of
        // the lock, so it is kept open.
        if (IsHeldHere(opened)) return {.Fd = -1, .HeldHere = true, .Problem = {}};
        return {.Fd = fd, .HeldHere = false, .Problem = {}};
    }
    ::close(fd);
    return {.Fd = -1, .HeldHere = false, .Problem = "it is not a regular file"};
}

// The plain file found at the name, opened, or nothing when what was found is no file this process can open. One
// this process holds already is never opened again: closing that descriptor would let go of the lock.
std::optional<LockFile> OpenFound(const std::filesystem::path& file, const struct stat& entry) {
    if (!S_ISREG(entry.st_mode)) return std::nullopt;
    if (IsHeldHere(entry)) return LockFile{.Fd = -1, .HeldHere = true, .Problem = {}};
    LockFile plain = OpenPlain(file);
    if (plain.Fd >= 0 || plain.HeldHere) return plain;
    return std::nullopt;
}

// Copies that replace what stands at the lock's name take turns on the folder, and each looks again once it has
// its turn: a copy that saw a named pipe there must not rename its fresh file over the one another copy has just
// put there and locked. Held for a few steps only, with no box and no fork between them: a turn kept for longer
// is another program's (a backup or sync tool may lock folders it reads), which may keep it for as long as it
// likes. The start then goes on without it after a few seconds, as it does where the folder cannot be locked.
class FolderTurn {
public:
    explicit FolderTurn(const std::filesystem::path& file) {
        const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
        _fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (_fd < 0) return;  // replaced all the same, only without the turn
        const auto deadline = std::chrono::steady_clock::now() + FileLock::TurnPatience;
        std::chrono::milliseconds pause(1);
        while (::flock(_fd, LOCK_EX | LOCK_NB) != 0) {
            if (errno == EINTR) continue;
            if (errno != EWOULDBLOCK) break;  // no locks on this file system: nobody takes turns
            if (std::chrono::steady_clock::now() >= deadline) {
                std::fprintf(stderr,
                             "The folder %s has been locked by another process for %lld seconds: %s is replaced "
                             "without waiting for it any longer\n",
                             folder.c_str(), static_cast<long long>(FileLock::TurnPatience.count()),
                             file.filename().c_str());
                break;
            }
            std::this_thread::sleep_for(pause);
            pause = std::min(pause * 2, std::chrono::milliseconds(50));
        }
    }
    ~FolderTurn() {
        if (_fd >= 0) ::close(_fd);
    }
    FolderTurn(const FolderTurn&) = delete;
    FolderTurn& operator=(const FolderTurn&) = delete;

private:
    int _fd = -1;
};

// What stands at the name, as the player would call it.
std::string Standing(const struct stat& entry) {
    return S_ISLNK(entry.st_mode) ? "a link, not a file" : NotAFile(entry.st_mode);
}

// What stands at the lock's name when it is no plain file this process can open (a named pipe, a socket, a link,
// an empty folder, a file without permissions) is replaced as the temporary names are: a fresh file is written
// aside and renamed over it. A link goes, never what it leads to. Only a folder with something in it is kept.
LockFile Replace(const std::filesystem::path& file) {
    FolderTurn turn(file);
    struct stat entry {};
    const bool found = ::lstat(file.c_str(), &entry) == 0;
    // Another copy may have replaced it while this one waited for its turn.
    if (found)
        if (std::optional<LockFile> plain = OpenFound(file, entry)) return *plain;
    if (found && S_ISDIR(entry.st_mode) && ::rmdir(file.c_str()) != 0 && errno != ENOENT) {
        if (errno == ENOTEMPTY || errno == EEXIST)
            return {.Fd = -1, .HeldHere = false, .Problem = "it is a folder with something in it, not a file"};
        return {.Fd = -1, .HeldHere = false, .Problem = "it is a folder, not a file, and cannot be removed (" +
                                                            LastError().message() + ")"};
    }
    std::error_code error;
    if (!WriteFileAtomic(file, std::string(), error)) {
        const std::string what = !found                    ? "it cannot be made"
                                 : S_ISREG(entry.st_mode) ? "it can neither be opened nor replaced"
                                                          : "it is " + Standing(entry) + ", and cannot be replaced";
        return {.Fd = -1, .HeldHere = false, .Problem = what + " (" + error.message() + ")"};
    }
    LockFile made = OpenPlain(file);
    if (made.Fd < 0 && !made.HeldHere) made.Problem = "it cannot be opened (" + made.Problem + ")";
    return made;
}

LockFile OpenLockFile(const std::filesystem::path& file) {
    struct stat entry {};
    if (::lstat(file.c_str(), &entry) != 0) {
        if (errno != ENOENT)
            return {.Fd = -1, .HeldHere = false, .Problem = "it cannot be looked at (" + LastError().message() + ")"};
    } else if (std::optional<LockFile> plain = OpenFound(file, entry)) {
        return *plain;
    }
    // Anything else is never opened as found: a device or a named pipe may act on being opened.
    return Replace(file);
}

// Whether the name still leads to the open file: another copy, or the player, may have put something else there
// since it was opened, and a lock on a file that is no longer at the name keeps nobody out.
bool StillNamed(const std::filesystem::path& file, int fd) {
    struct stat named {}, opened {};
    return ::lstat(file.c_str(), &named) == 0 && ::fstat(fd, &opened) == 0 && named.st_dev == opened.st_dev &&
           named.st_ino == opened.st_ino;
}

}  // namespace

// A record lock, owned by this process alone: a child it forks (the window system's message box is drawn by one)
// holds none of it, so a box left on screen by a killed game keeps no later start out.
FileLock FileLock::Take(const std::filesystem::path& file) {
    constexpr int attempts = 8;  // each one lost only to a replacement made at that very moment
    for (int attempt = 0; attempt < attempts; ++attempt) {
        const LockFile opened = OpenLockFile(file);
        if (opened.HeldHere) return FileLock(State::InUse, -1, {});
        if (opened.Fd < 0) return FileLock(State::Unavailable, -1, opened.Problem);
        struct flock whole {};
        whole.l_type = F_WRLCK;
        whole.l_whence = SEEK_SET;  // from the start, to the end however long the file grows
        int locked;
        do locked = ::fcntl(opened.Fd, F_SETLK, &whole);
        while (locked != 0 && errno == EINTR);
        const int error = errno;
        if (locked == 0 && StillNamed(file, opened.Fd)) {
            struct stat held {};
            ::fstat(opened.Fd, &held);
            std::lock_guard lock(Held().Mutex);
            Held().Files[opened.Fd] = {held.st_dev, held.st_ino};
            return FileLock(State::Held, opened.Fd, {});
        }
        ::close(opened.Fd);
        if (locked == 0) continue;  // locked what was swapped out: another copy may hold what stands there now
        if (error == EAGAIN || error == EACCES) return FileLock(State::InUse, -1, {});
        return FileLock(State::Unavailable, -1,
                        "it cannot be locked (" + std::error_code(error, std::generic_category()).message() + ")");
    }
    return FileLock(State::Unavailable, -1, "it was replaced each time it was locked");
}

void FileLock::Release() {
    if (_fd < 0) return;
    {
        std::lock_guard lock(Held().Mutex);
        Held().Files.erase(_fd);
    }
    ::close(std::exchange(_fd, -1));
}

FileLock::FileLock(FileLock&& other) noexcept
    : _state(other._state), _fd(std::exchange(other._fd, -1)), _problem(std::move(other._problem)) {}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
    if (this != &other) {
        Release();
        _state = other._state;
        _fd = std::exchange(other._fd, -1);
        _problem = std::move(other._problem);
    }
    return *this;
}

FileLock::~FileLock() { Release(); }

bool WriteFileAtomic(const std::filesystem::path& path, const std::string& text, std::error_code& error) {
    return WriteFileAtomic(
        path, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()), error);
}

bool WriteFileAtomic(const std::filesystem::path& path, std::span<const uint8_t> bytes) {
    std::error_code ignored;
    return WriteFileAtomic(path, bytes, ignored);
}

bool WriteFileAtomic(const std::filesystem::path& path, const std::string& text) {
    std::error_code ignored;
    return WriteFileAtomic(path, text, ignored);
}

}  // namespace qv
