#include "qvcontent/CharacterCanvas.h"
namespace qv::tools {
void AddNpcArt(ArtBook&, const std::filesystem::path&) {}
void AddBossArt(ArtBook&, const std::filesystem::path&) {}
}
