// The container of every content catalog (rooms, level generation, bullets, emitters, particles, enemies,
// bosses): "Content/<name>", one gzip member holding little-endian records read strictly in order, with no
// header, magic or version of its own. Groups: per group an int32 count and that many records.
//
// A catalog is read whole or not at all: the reader consumes every byte, and any damage (a broken gzip
// stream, data that ends inside a group, bytes after the last group, a value the catalog refuses) is a
// CatalogError naming the file, worded so that the crash report files it under corrupted files.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "platform/BinaryIO.h"

namespace qv {

class CatalogError : public FormatError {
public:
    using FormatError::FormatError;
};

// "Content/<name>", the name errors use.
std::string CatalogSourceName(const std::string& name);

// Decompresses `gzipBytes` and lets `read` consume all of it; throws CatalogError naming `name`'s file when
// the data is damaged, `read` fails on it, or bytes are left over.
void ReadCatalog(std::span<const uint8_t> gzipBytes, const std::string& name,
                 const std::function<void(BinaryReader&)>& read);
// The largest catalog file read: the rooms' catalog, the largest, is some tens of KiB.
constexpr size_t MaxCatalogFileBytes = size_t(64) << 20;
// The same for the file <contentRoot>/<name>. A missing or unreadable file (or one that is no file, or past the
// bound) throws FileReadError naming it and why.
void ReadCatalogFile(const std::filesystem::path& contentRoot, const std::string& name,
                     const std::function<void(BinaryReader&)>& read);

// The container's bytes for the given decompressed data.
std::vector<uint8_t> WriteCatalog(std::span<const uint8_t> data);

}  // namespace qv
