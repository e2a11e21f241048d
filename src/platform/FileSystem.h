// Whole-file reads and crash-safe whole-file writes.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace qv {

// A file the game could not write, with the operating system's reason (ENOSPC, EROFS, EACCES...).
class FileWriteError : public std::system_error {
public:
    FileWriteError(std::error_code code, const std::filesystem::path& path);
    const std::filesystem::path& Path() const { return _path; }

private:
    std::filesystem::path _path;
};

// A file the game could not read (missing, no permission, a failing disk), with the operating system's reason.
// The message names the path and the reason: the crash handler shows it to the player as it stands.
class FileReadError : public std::runtime_error {
public:
    FileReadError(std::error_code code, const std::filesystem::path& path);
    // What stands at the path said in words ("it is a named pipe, not a file") where no system error says it.
    FileReadError(std::error_code code, const std::filesystem::path& path, const std::string& reason);
    const std::error_code& code() const noexcept { return _code; }
    const std::filesystem::path& Path() const { return _path; }

private:
    std::error_code _code;
    std::filesystem::path _path;
};

// The whole file, or nothing when it cannot be opened or read.
std::optional<std::vector<uint8_t>> TryReadAllBytes(const std::filesystem::path& path);
// The whole file; throws FileReadError when it cannot be read.
std::vector<uint8_t> ReadAllBytes(const std::filesystem::path& path);

// A file of the player's (or the tuning file) as the game found it. Anything but a regular file of a sane size
// is Unreadable, with the reason in words a player can act on: a FIFO or a device would block the game or feed
// it without end, and a link whose target cannot be reached must be said, not taken for "no file".
enum class DataFileState : uint8_t { Read, Missing, Unreadable };
struct DataFile {
    DataFileState State = DataFileState::Missing;
    std::vector<uint8_t> Bytes;  // the whole file when Read
    std::string Problem;         // when Unreadable: "it is a named pipe, not a file", "it is larger than 1 MiB"...
};

// Reads a regular file (or one a link leads to) of at most `limit` bytes. Never blocks: the file is checked
// before it is opened, opened without waiting and checked again once open, so that a FIFO swapped in between
// cannot hold the game either. Nothing at the path (or a path through a file) is Missing; a link whose target is
// missing is not.
DataFile ReadDataFile(const std::filesystem::path& path, size_t limit);

// A file of the game's own content (a catalog, a font, a string table, a sound bank), read as ReadDataFile reads
// it. Throws FileReadError naming the file and why when it is missing or is no file of at most `limit` bytes: the
// installation is damaged then, and the game cannot go on without it.
std::vector<uint8_t> ReadContentFile(const std::filesystem::path& path, size_t limit);

// Where a damaged file is kept: "<file><suffix>", or the first free of "<file><suffix>.1", ".2"... so that an
// older copy, which may be the one worth having, is never replaced (a link kept aside counts as a copy, even one
// that leads nowhere).
std::filesystem::path FreeAsideName(const std::filesystem::path& file, std::string_view suffix = ".damaged");

// Creates the folder and its missing parents. When it made any, the folder that holds the first one made is
// synced once, so that the new folder (and what is written into it next) survives a power cut. Returns false
// with the operating system's error in `error`; an existing folder is left as it is.
bool CreateFolder(const std::filesystem::path& folder, std::error_code& error);

// Writes to "<path>.tmp" in the same folder, flushes it to disk, renames it over `path` and syncs the folder,
// so that a crash leaves either the old file or the new one, never half of one. Returns false on any failure,
// with the operating system's error of the step that failed in `error`; the old file is untouched then, unless
// only the folder's sync failed (the new file is in place but may not survive a power cut). Safe to call from
// several threads: writes take turns.
bool WriteFileAtomic(const std::filesystem::path& path, std::span<const uint8_t> bytes, std::error_code& error);
bool WriteFileAtomic(const std::filesystem::path& path, const std::string& text, std::error_code& error);
bool WriteFileAtomic(const std::filesystem::path& path, std::span<const uint8_t> bytes);  // the reason is dropped
bool WriteFileAtomic(const std::filesystem::path& path, const std::string& text);

// An advisory lock on a file, held while the object lives (the system lets it go when the process ends, however
// it ends). It is this process's alone: a child process it forks holds none of it. A second holder of the same
// file, in this process or another, finds it InUse. What stands at the name when it is no plain file that can be
// opened for writing (a named pipe, a socket, a link, an empty folder, a file without permissions) is replaced by
// a fresh file, as the temporary names of WriteFileAtomic are; a link's target is never touched. Unavailable: the
// lock cannot be had at all (a folder with something in it at the name, a read-only folder, a file system without
// locks), with the reason in `Problem`; nothing at the name is changed then. Copies that replace what stands at
// the name take turns on its folder; a turn that another process keeps for longer than TurnPatience is gone
// without, and stderr says so.
class FileLock {
public:
    enum class State : uint8_t { Held, InUse, Unavailable };
    static constexpr std::chrono::seconds TurnPatience{5};
    static FileLock Take(const std::filesystem::path& file);
    FileLock(FileLock&& other) noexcept;
    FileLock& operator=(FileLock&& other) noexcept;
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    ~FileLock();

    State Status() const { return _state; }
    const std::string& Problem() const { return _problem; }

private:
    FileLock(State state, int fd, std::string problem) : _state(state), _fd(fd), _problem(std::move(problem)) {}
    void Release();
    State _state;
    int _fd;
    std::string _problem;
};

// Test seams. CrashBeforeRename: the write stops after the temporary file, as a crash before the rename would,
// and reports failure. A fault: the given step fails with the given error, as a full or read-only disk would.
void SetAtomicWriteCrashBeforeRenameForTests(bool crash);
enum class AtomicWriteStep : uint8_t { Open, Write, SyncFile, Rename, SyncFolder };
struct AtomicWriteFault {
    AtomicWriteStep Step;
    std::errc Error;
};
void SetAtomicWriteFaultForTests(std::optional<AtomicWriteFault> fault);

}  // namespace qv
