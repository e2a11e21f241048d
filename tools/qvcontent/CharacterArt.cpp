// The characters' art: the player and its drone (in play and in the scenes around it), the people met
// between fights, and the bosses.
#include "qvcontent/ArtBook.h"
#include "qvcontent/CharacterCanvas.h"

namespace qv::tools {

void AddCharacterArt(ArtBook& book, const std::filesystem::path& contentRoot) {
    // A content folder without the characters' sources (a test's small one) leaves their pictures as boxes.
    if (!std::filesystem::exists(contentRoot / "art/characters")) return;
    AddPlayerArt(book, contentRoot);
    AddNpcArt(book, contentRoot);
    AddPlayerSceneArt(book, contentRoot);
    AddBossPictures(book, contentRoot);
    AddSkillDemoArt(book, contentRoot);
}

}  // namespace qv::tools
