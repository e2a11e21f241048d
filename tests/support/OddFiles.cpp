/*
 * Builds each odd entry on disk, words the refusal expected for it and later checks the entry
 * itself. Making, wording and checking share the sibling names from Beside and GoneTarget, so a
 * changed link layout must stay the same in all three. The blocking check stands apart: it runs
 * the reader on its own thread and joins it before returning, released or not.
 */
#include "support/OddFiles.h"

#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <fstream>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace qv::testing {

namespace fs = std::filesystem;

namespace {

fs::path Beside(const fs::path& path, const std::string& suffix) { return fs::path(path.string() + suffix); }

// The parent folder is missing too, so a writer following the link cannot create the file without
// first making that folder, which IsKeptOddFile looks for.
fs::path GoneTarget(const fs::path& path) { return Beside(path, ".gone") / "file"; }

// Compares the path stored in the link without following it, so dangling and looping links can be
// checked as well.
bool IsLinkTo(const fs::path& link, const fs::path& target) {
    std::error_code ec;
    return fs::is_symlink(fs::symlink_status(link, ec)) && fs::read_symlink(link, ec) == target && !ec;
}

// A limit of 2097152 reads "2 MiB", while 1500 reads "1500 bytes".
std::string LimitText(size_t limit) {
    return limit % (size_t(1) << 20) == 0 ? std::to_string(limit >> 20) + " MiB" : std::to_string(limit) + " bytes";
}

}  // namespace

void MakeOddFile(const OddFile& odd, const fs::path& path, size_t limit) {
    switch (odd.Kind) {
    case OddKind::Fifo: ::mkfifo(path.c_str(), 0644); break;
    case OddKind::LinkToZero: fs::create_symlink("/dev/zero", path); break;
    case OddKind::Oversized:
        // The temporary stream closes at the end of this statement, so the byte is written before
        // the file is extended.
        std::ofstream(path, std::ios::binary).put('x');
        fs::resize_file(path, limit + 1);
        break;
    case OddKind::DanglingLink: fs::create_symlink(GoneTarget(path), path); break;
    case OddKind::LinkLoop:
        // The path itself stands outside the loop: it leads to .loop-a, which leads to .loop-b and
        // back.
        fs::create_symlink(Beside(path, ".loop-a"), path);
        fs::create_symlink(Beside(path, ".loop-b"), Beside(path, ".loop-a"));
        fs::create_symlink(Beside(path, ".loop-a"), Beside(path, ".loop-b"));
        break;
    case OddKind::Folder: fs::create_directory(path); break;
    }
}

std::string OddReason(const OddFile& odd, const fs::path& path, size_t limit) {
    switch (odd.Kind) {
    case OddKind::Fifo: return "it is a named pipe, not a file";
    case OddKind::LinkToZero: return "it is a link to /dev/zero, which is a device, not a file";
    case OddKind::Oversized: return "it is larger than " + LimitText(limit) + ", far more than such a file ever holds";
    case OddKind::DanglingLink: return "it is a link to " + GoneTarget(path).string() + ", which does not exist";
    case OddKind::LinkLoop: return "it is a link that leads round in a loop";
    case OddKind::Folder: return "it is a folder, not a file";
    }
    return {};
}

bool IsKeptOddFile(const OddFile& odd, const fs::path& madeAt, const fs::path& kept) {
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(kept, ec);
    switch (odd.Kind) {
    case OddKind::Fifo: return fs::is_fifo(status);
    case OddKind::LinkToZero: return IsLinkTo(kept, "/dev/zero");
    // The limit is not known here, so a size above the single byte written shows that the file was
    // not cut down.
    case OddKind::Oversized: return fs::is_regular_file(status) && fs::file_size(kept, ec) > 1;
    case OddKind::DanglingLink:
        return IsLinkTo(kept, GoneTarget(madeAt)) && !fs::exists(fs::symlink_status(Beside(madeAt, ".gone"), ec));
    case OddKind::LinkLoop:
        return IsLinkTo(kept, Beside(madeAt, ".loop-a")) && IsLinkTo(Beside(madeAt, ".loop-a"), Beside(madeAt, ".loop-b"));
    case OddKind::Folder: return fs::is_directory(status);
    }
    return false;
}

bool RunsWithoutBlocking(const fs::path& path, const std::function<void()>& read) {
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    std::thread reader([&] {
        read();
        std::lock_guard lock(mutex);
        done = true;
        finished.notify_all();
    });
    bool returned;
    {
        // The predicate is checked under the lock before waiting, so a reader that finishes first
        // is not missed.
        std::unique_lock lock(mutex);
        // Far longer than any read of a small file takes, however loaded the machine.
        returned = finished.wait_for(lock, std::chrono::seconds(20), [&] { return done; });
    }
    // A reader blocked in open() on a FIFO waits for a writer: one that comes and goes at once lets it read the end.
    // A writer blocked there waits for a reader: one that takes what it writes lets it go on.
    for (;;) {
        {
            std::lock_guard lock(mutex);
            if (done) break;
        }
        // With O_NONBLOCK, opening a FIFO for writing fails at once when nobody reads it, instead
        // of blocking this thread too.
        const int writer = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (writer >= 0) ::close(writer);
        const int reader = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (reader >= 0) {
            char drained[4096];
            while (::read(reader, drained, sizeof drained) > 0) {
            }
            ::close(reader);
        }
    }
    // The thread uses this function's locals by reference, so it must end before they go.
    reader.join();
    return returned;
}

}  // namespace qv::testing
