#include "qvcontent/ArtBook.h"

namespace qv::tools {

void AddPlaceArt(ArtBook&, const std::filesystem::path&) {}

}  // namespace qv::tools
