#include "qvcontent/ArtBook.h"

namespace qv::tools {

void AddEffectArt(ArtBook&, const std::filesystem::path&) {}

}  // namespace qv::tools
