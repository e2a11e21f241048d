// The pictures of every texture family the game loads, painted from the atlas tables
// (see AtlasSheets.h), the particles' frames (see ParticleStep.h), the enemies' (see EnemyStep.h) and the
// bosses' (see BossStep.h). Sheets that several textures share are encoded once.
#include "qvcontent/AtlasSheets.h"
#include "qvcontent/BossStep.h"
#include "qvcontent/ContentStep.h"
#include "qvcontent/EnemyStep.h"
#include "qvcontent/GameoverArt.h"
#include "qvcontent/LabelArt.h"
#include "qvcontent/PlateContrast.h"
#include "qvcontent/ParticleStep.h"
#include "qvcontent/PlaceArt.h"
#include "qvcontent/SkillTreeArt.h"
#include "platform/TextureFile.h"

#include <stdexcept>

namespace qv::tools {

// Passes one list through the stages in turn, so each stage works on what the earlier ones left in
// it, and label localising runs last, over the complete list. The boss sources are loaded once
// because the boss art and the game-over art both use them.
std::vector<AtlasSheet> GameAtlasSheets(const std::filesystem::path& contentRoot) {
    std::vector<AtlasSheet> sheets = BuildAtlasSheets();
    AddSourceArt(sheets, contentRoot);
    const std::vector<BossSource> bosses = LoadBossSources(contentRoot);
    AddBossArt(sheets, bosses);
    AddGameoverArt(sheets, LoadEnemySources(contentRoot), bosses);
    AddSkillTreeArt(sheets);
    AddPlaceSheets(sheets, contentRoot);
    LocalizeLabels(sheets, contentRoot);
    return sheets;
}

namespace {

// RequireArt runs before any painting, so a picture without art stops the step with nothing
// written. Unreadable text is handled differently: its faults are gathered over all sheets and
// thrown together at the end, when the textures have already been written.
void Build(const ContentStepContext& ctx) {
    const std::vector<AtlasSheet> sheets = GameAtlasSheets(ctx.Source);
    const ArtBook art = LoadArtBook(ctx.Source);
    RequireArt(sheets, art);
    const std::vector<TextPlate> plates = GameTextPlates();
    const std::vector<TextArt> letters = GameTextArt();
    std::vector<std::string> unreadable;
    for (const AtlasSheet& sheet : sheets) {
        const Image picture = PaintAtlasSheet(sheet, art);
        for (const std::string& asset : sheet.Assets) {
            // The picture is the same for every asset of the sheet, but the checks take the
            // asset's name, so they run once for each name.
            for (std::string& fault : UnreadablePlates(plates, asset, picture)) unreadable.push_back(std::move(fault));
            for (std::string& fault : UnreadableTextArt(letters, asset, picture)) unreadable.push_back(std::move(fault));
        }
        // Encoded once outside the loop; textures that share a sheet, such as the eight doors, get
        // identical bytes.
        std::vector<uint8_t> texture = EncodeTexture(picture);
        for (const std::string& asset : sheet.Assets) WriteOutput(ctx, asset + TextureFileExtension, texture);
    }
    if (unreadable.empty()) return;
    std::string message = "text would be unreadable on " + std::to_string(unreadable.size()) + " plate(s) or painted letter(s):";
    for (const std::string& fault : unreadable) message += "\n  " + fault;
    throw std::runtime_error(message);
}

ContentStepRegistration registration("AtlasArt", &Build);

}  // namespace

}  // namespace qv::tools
