#include "qvcontent/ArtBook.h"

namespace qv::tools {

void AddInterfaceArt(ArtBook&, const std::filesystem::path&) {}

}  // namespace qv::tools
