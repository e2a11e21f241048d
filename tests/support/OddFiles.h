// What a data file of the player's (or the tuning file) can turn out to be instead of a file: each made at a
// path, then checked to be still what it was once the game is done with it. A reader that blocks on a FIFO is
// given a bounded wait, then let go by the test writing to the FIFO, so that the test fails rather than hangs.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>

namespace qv::testing {

enum class OddKind { Fifo, LinkToZero, Oversized, DanglingLink, LinkLoop, Folder };

struct OddFile {
    const char* Name;
    OddKind Kind;
};

inline constexpr OddFile OddFiles[] = {
    {"a FIFO", OddKind::Fifo},
    {"a link to /dev/zero", OddKind::LinkToZero},
    {"a file past the reader's bound", OddKind::Oversized},
    {"a link to a file that is gone", OddKind::DanglingLink},
    {"a loop of links", OddKind::LinkLoop},
    {"a folder", OddKind::Folder},
};

// Makes the odd thing at `path`; an oversized file is one byte past `limit` (and takes no room on the disk).
// Links lead to names beside `path` that start with its file name, so a test folder removes them with it.
void MakeOddFile(const OddFile& odd, const std::filesystem::path& path, size_t limit);

// The reason the reader must give for it ("it is a named pipe, not a file"...).
std::string OddReason(const OddFile& odd, const std::filesystem::path& path, size_t limit);

// Whether `kept` is the odd thing made at `madeAt`, as it was made: the same kind of entry, a link still leading
// where it led (its target neither made nor moved), a folder still there.
bool IsKeptOddFile(const OddFile& odd, const std::filesystem::path& madeAt, const std::filesystem::path& kept);

// Runs `read`, which may open `path` to read or to write; false when it was still blocked after a bounded wait. It
// is let go then by opening the FIFO for writing and for reading, so that it returns and the test goes on to fail.
bool RunsWithoutBlocking(const std::filesystem::path& path, const std::function<void()>& read);

}  // namespace qv::testing
