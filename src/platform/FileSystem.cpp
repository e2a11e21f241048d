#include "platform/FileSystem.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <mutex>
#include <stdexcept>
#include <sys/file.h>
#include <sys/stat.h>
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

FileLock FileLock::Take(const std::filesystem::path& file) {
    struct stat entry {};
    if (::lstat(file.c_str(), &entry) == 0 && !S_ISREG(entry.st_mode))
        return FileLock(State::Unavailable, -1,
                        S_ISLNK(entry.st_mode) ? "it is a link, not a file" : "it is " + NotAFile(entry.st_mode));
    // Never through a link, never waiting on what was swapped in since it was looked at. A lock left by an earlier
    // start in a folder that is read-only now still locks: a lock needs no write.
    constexpr int how = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    int fd = ::open(file.c_str(), O_RDWR | O_CREAT | how, 0644);
    if (fd < 0) {
        const std::error_code refused = LastError();
        if (refused == std::errc::read_only_file_system || refused == std::errc::permission_denied)
            fd = ::open(file.c_str(), O_RDONLY | how);
        if (fd < 0) return FileLock(State::Unavailable, -1, "it cannot be opened (" + refused.message() + ")");
    }
    struct stat opened {};
    if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
        ::close(fd);
        return FileLock(State::Unavailable, -1, "it is not a regular file");
    }
    int locked;
    do locked = ::flock(fd, LOCK_EX | LOCK_NB);
    while (locked != 0 && errno == EINTR);
    if (locked == 0) return FileLock(State::Held, fd, {});
    const int error = errno;
    ::close(fd);
    if (error == EWOULDBLOCK) return FileLock(State::InUse, -1, {});
    return FileLock(State::Unavailable, -1,
                    "it cannot be locked (" + std::error_code(error, std::generic_category()).message() + ")");
}

FileLock::FileLock(FileLock&& other) noexcept
    : _state(other._state), _fd(std::exchange(other._fd, -1)), _problem(std::move(other._problem)) {}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
    if (this != &other) {
        if (_fd >= 0) ::close(_fd);
        _state = other._state;
        _fd = std::exchange(other._fd, -1);
        _problem = std::move(other._problem);
    }
    return *this;
}

FileLock::~FileLock() {
    if (_fd >= 0) ::close(_fd);
}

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
