/*
 * Turns a catalog's gzip bytes into a single pass of the caller's read callback: the bytes are
 * decompressed, read and checked for leftovers, and a FormatError from any of these steps leaves
 * as a CatalogError.
 */
#include "world/CatalogContainer.h"

#include "platform/FileSystem.h"

namespace qv {

std::string CatalogSourceName(const std::string& name) { return "Content/" + name; }

void ReadCatalog(std::span<const uint8_t> gzipBytes, const std::string& name,
                 const std::function<void(BinaryReader&)>& read) {
    const std::string source = CatalogSourceName(name);
    try {
        std::vector<uint8_t> data = GzipDecompress(gzipBytes, source);
        BinaryReader reader(data, source);
        read(reader);
        // Checked inside the try, so leftover bytes are reported the same way as a failing
        // callback.
        if (!reader.AtEnd()) reader.Fail("bytes after the catalog's last record");
    } catch (const FormatError& e) {
        // The crash report knows a damaged catalog by the word GZIP, as it knows the framework's own errors.
        throw CatalogError(std::string("Damaged GZIP catalog: ") + e.what());
    }
}

void ReadCatalogFile(const std::filesystem::path& contentRoot, const std::string& name,
                     const std::function<void(BinaryReader&)>& read) {
    // Read before ReadCatalog's try begins, so a file error keeps its own type.
    std::vector<uint8_t> bytes = ReadContentFile(contentRoot / name, MaxCatalogFileBytes);
    ReadCatalog(bytes, name, read);
}

std::vector<uint8_t> WriteCatalog(std::span<const uint8_t> data) { return GzipCompress(data); }

}  // namespace qv
