#include "qvcontent/ArtBook.h"

namespace qv::tools {

void AddCharacterArt(ArtBook&, const std::filesystem::path&) {}

}  // namespace qv::tools
