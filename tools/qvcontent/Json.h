// JSON sources of the content steps.
#pragma once

#include <filesystem>

#include <nlohmann/json.hpp>

namespace qv::tools {

// The parsed file; throws std::runtime_error naming the path when it cannot be read or is not JSON.
nlohmann::json LoadJson(const std::filesystem::path& path);

}  // namespace qv::tools
