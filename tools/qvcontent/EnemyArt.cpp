#include "qvcontent/ArtBook.h"

namespace qv::tools {

void AddEnemyArt(ArtBook&, const std::filesystem::path&) {}

}  // namespace qv::tools
