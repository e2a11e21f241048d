// Placeholder pictures for every texture family the game loads, painted from the atlas tables
// (see AtlasSheets.h). Sheets that several textures share are encoded once.
#include "qvcontent/AtlasSheets.h"
#include "qvcontent/ContentStep.h"
#include "platform/TextureFile.h"

namespace qv::tools {

namespace {

void Build(const ContentStepContext& ctx) {
    for (const AtlasSheet& sheet : BuildAtlasSheets()) {
        std::vector<uint8_t> texture = EncodeTexture(PaintAtlasSheet(sheet));
        for (const std::string& asset : sheet.Assets) WriteOutput(ctx, asset + TextureFileExtension, texture);
    }
}

ContentStepRegistration registration("AtlasArt", &Build);

}  // namespace

}  // namespace qv::tools
