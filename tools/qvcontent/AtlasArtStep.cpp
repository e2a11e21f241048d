// Placeholder pictures for every texture family the game loads, painted from the atlas tables
// (see AtlasSheets.h), the particles' frames (see ParticleStep.h), the enemies' (see EnemyStep.h) and the
// bosses' (see BossStep.h). Sheets that several textures share are encoded once.
#include "qvcontent/AtlasSheets.h"
#include "qvcontent/BossStep.h"
#include "qvcontent/ContentStep.h"
#include "qvcontent/EnemyStep.h"
#include "qvcontent/GameoverArt.h"
#include "qvcontent/ParticleStep.h"
#include "qvcontent/PlaceArt.h"
#include "qvcontent/SkillTreeArt.h"
#include "platform/TextureFile.h"

namespace qv::tools {

std::vector<AtlasSheet> GameAtlasSheets(const std::filesystem::path& contentRoot) {
    std::vector<AtlasSheet> sheets = BuildAtlasSheets();
    AddSourceArt(sheets, contentRoot);
    const std::vector<BossSource> bosses = LoadBossSources(contentRoot);
    AddBossArt(sheets, bosses);
    AddGameoverArt(sheets, LoadEnemySources(contentRoot), bosses);
    AddSkillTreeArt(sheets);
    AddPlaceSheets(sheets, contentRoot);
    return sheets;
}

namespace {

void Build(const ContentStepContext& ctx) {
    const std::vector<AtlasSheet> sheets = GameAtlasSheets(ctx.Source);
    const ArtBook art = LoadArtBook(ctx.Source);
    for (const AtlasSheet& sheet : sheets) {
        std::vector<uint8_t> texture = EncodeTexture(PaintAtlasSheet(sheet, art));
        for (const std::string& asset : sheet.Assets) WriteOutput(ctx, asset + TextureFileExtension, texture);
    }
}

ContentStepRegistration registration("AtlasArt", &Build);

}  // namespace

}  // namespace qv::tools
