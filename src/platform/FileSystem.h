// Whole-file reads and crash-safe whole-file writes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace qv {

// The whole file, or nothing when it cannot be opened or read.
std::optional<std::vector<uint8_t>> TryReadAllBytes(const std::filesystem::path& path);
// The whole file; throws std::runtime_error naming the path when it cannot be read.
std::vector<uint8_t> ReadAllBytes(const std::filesystem::path& path);

// Writes to "<path>.tmp" in the same folder, flushes it to disk, renames it over `path` and syncs the folder,
// so that a crash leaves either the old file or the new one, never half of one. Returns false on any failure
// (the old file is untouched then). Safe to call from several threads: writes take turns.
bool WriteFileAtomic(const std::filesystem::path& path, std::span<const uint8_t> bytes);
bool WriteFileAtomic(const std::filesystem::path& path, const std::string& text);

// Test seam: when set, WriteFileAtomic stops after writing the temporary file, as a crash before the
// rename would, and reports failure.
void SetAtomicWriteCrashBeforeRenameForTests(bool crash);

}  // namespace qv
