/*
 * Parses JSON from a file's bytes read whole, putting the path before the parser's message.
 */
#include "qvcontent/Json.h"

#include <stdexcept>

#include "platform/FileSystem.h"

namespace qv::tools {

nlohmann::json LoadJson(const std::filesystem::path& path) {
    // Outside the try, so a failed read keeps its own exception.
    std::vector<uint8_t> bytes = ReadAllBytes(path);
    try {
        return nlohmann::json::parse(bytes.begin(), bytes.end());
    } catch (const nlohmann::json::exception& e) {
        throw std::runtime_error(path.string() + ": " + e.what());
    }
}

}  // namespace qv::tools
