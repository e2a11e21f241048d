// Preloaded into the real game by the end-to-end tests: opening the file whose path ends with QV_SLOW_FILE takes
// QV_SLOW_SECONDS longer, as on a slow disk, and first leaves the file QV_SLOW_MARK behind, so that a test knows the
// game is in the middle of the load that reads it.
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdlib>
#include <cstring>

namespace {

using Open = int (*)(const char*, int, ...);

Open Next(const char* name) { return reinterpret_cast<Open>(::dlsym(RTLD_NEXT, name)); }

bool IsSlow(const char* path) {
    const char* slow = std::getenv("QV_SLOW_FILE");
    if (!path || !slow || !*slow) return false;
    const size_t length = std::strlen(path), suffix = std::strlen(slow);
    return length >= suffix && std::strcmp(path + length - suffix, slow) == 0;
}

void Delay(Open open) {
    if (const char* mark = std::getenv("QV_SLOW_MARK")) {
        const int fd = open(mark, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd >= 0) ::close(fd);
    }
    const char* seconds = std::getenv("QV_SLOW_SECONDS");
    ::sleep(seconds ? unsigned(std::atoi(seconds)) : 5u);
}

}  // namespace

extern "C" int open(const char* path, int flags, ...) {
    static const Open next = Next("open");
    va_list more;
    va_start(more, flags);
    const mode_t mode = (flags & (O_CREAT | O_TMPFILE)) ? mode_t(va_arg(more, int)) : 0;
    va_end(more);
    if (IsSlow(path)) Delay(next);
    return next(path, flags, mode);
}

// The same call on a 64-bit system, under its large-file name.
extern "C" int open64(const char* path, int flags, ...) __attribute__((alias("open")));
