// The skill tree as the game builds it: the interface singleton over the game's own links, reached through the
// seam the world's menu pass draws with, draws the open tree's nodes (no GL: the recording back end).
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "gfx/TextureManager.h"
#include "platform/RecordingBackend.h"
#include "ui/UIManager.h"
#include "ui/UIWorldLink.h"
#include "world/SceneDrawing.h"

namespace qv::test {
namespace {

TEST(SkillTreeInGame, TheMenuPassSeamDrawsTheGamesTreeWithEveryNode) {
    auto backend = std::make_unique<RecordingBackend>();
    RecordingBackend* recorder = backend.get();
    GraphicsDevice device(std::move(backend));
    TextureManager::Instance().Initialize(QV_CONTENT_DIR, &device);
    for (int id : {0, 2, 3}) TextureManager::Instance().LoadTexture(id, TextureType::Common);
    SpriteBatch batch(device);

    recorder->Reset();
    batch.Begin();
    GameSceneInterface().DrawSkillUI(batch);
    batch.End();
    const auto& sprites = recorder->Sprites();
    const auto count = [&](Rectangle source) {
        return std::count_if(sprites.begin(), sprites.end(), [&](const SpriteRecord& s) { return s.Source == source; });
    };
    EXPECT_EQ(count(SkillTreeAtlas::_skillFrameRectangles[0]), SkillTreeAtlas::SlotCount);
    EXPECT_EQ(count(SkillTreeAtlas::_skillFrameRectangles[7]), 1) << "the trunk";
    TextureManager::Instance().Unload(true);
}

}  // namespace
}  // namespace qv::test
