#include "platform/FileSystem.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <mutex>
#include <stdexcept>
#include <unistd.h>

namespace qv {

static std::atomic<bool> g_crashBeforeRename{false};
// Every write of a path shares "<path>.tmp": two threads saving the same file at once would interleave
// their bytes in it, so writes are taken one at a time.
static std::mutex g_writeMutex;

void SetAtomicWriteCrashBeforeRenameForTests(bool crash) { g_crashBeforeRename = crash; }

std::optional<std::vector<uint8_t>> TryReadAllBytes(const std::filesystem::path& path) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return std::nullopt;
    std::vector<uint8_t> bytes;
    uint8_t buf[1 << 16];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.insert(bytes.end(), buf, buf + n);
    bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (failed) return std::nullopt;
    return bytes;
}

std::vector<uint8_t> ReadAllBytes(const std::filesystem::path& path) {
    auto bytes = TryReadAllBytes(path);
    if (!bytes) throw std::runtime_error("Cannot read file " + path.string());
    return std::move(*bytes);
}

static bool WriteAll(int fd, const uint8_t* p, size_t n) {
    while (n > 0) {
        ssize_t w = ::write(fd, p, n);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return false;
        p += w;
        n -= size_t(w);
    }
    return true;
}

bool WriteFileAtomic(const std::filesystem::path& path, std::span<const uint8_t> bytes) {
    std::lock_guard lock(g_writeMutex);
    std::filesystem::path tmp = path;
    tmp += ".tmp";
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    bool ok = WriteAll(fd, bytes.data(), bytes.size()) && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    if (!ok) {
        ::unlink(tmp.c_str());
        return false;
    }
    if (g_crashBeforeRename) return false;
    if (std::rename(tmp.c_str(), path.c_str()) != 0) {
        ::unlink(tmp.c_str());
        return false;
    }
    std::filesystem::path dir = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
    int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

bool WriteFileAtomic(const std::filesystem::path& path, const std::string& text) {
    return WriteFileAtomic(path, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

}  // namespace qv
