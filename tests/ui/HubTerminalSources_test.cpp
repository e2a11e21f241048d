// The bestiary's pictures as the game draws them: an enemy's portrait is the pose of its game-over animation,
// cut from the bestiary texture at the record's offsets, as the end-of-run screen shows the same enemy.
#include <gtest/gtest.h>

#include <memory>

#include "enemies/EnemyCatalog.h"
#include "gfx/TextureManager.h"
#include "platform/Graphics.h"
#include "platform/RecordingBackend.h"
#include "screens/GameoverKiller.h"
#include "ui/HubTerminalSources.h"

namespace qv {
namespace {

TEST(HubTerminalSources, AnEnemyPortraitIsItsGameoverPoseFromTheBestiaryTexture) {
    EnemyCatalog::Instance().Load();
    auto owned = std::make_unique<RecordingBackend>();
    RecordingBackend& recorder = *owned;
    GraphicsDevice device{std::move(owned)};
    SpriteBatch batch{device};
    TextureManager& textures = TextureManager::Instance();
    textures.Initialize(QV_CONTENT_DIR, &device);
    HubTerminalSources& sources = GameHubTerminalSources();
    sources.Prepare();

    for (EnemySize size : {EnemySize::Small, EnemySize::Medium, EnemySize::Large}) {
        const EnemyRecord* r = EnemyCatalog::Instance().Template(size, 0);
        ASSERT_NE(r, nullptr);
        recorder.Reset();
        batch.Begin();
        sources.DrawGameover(batch, size, 0, {100.7f, 50.2f});
        batch.End();
        const auto& drawn = recorder.Sprites();
        ASSERT_EQ(drawn.size(), 1u) << int(size);
        EXPECT_EQ(drawn[0].Texture, textures.Get(TextureManager::BestiaryTextureId, TextureType::Common));
        EXPECT_EQ(drawn[0].Source, GameoverPose::Source(*r)) << int(size);
        EXPECT_EQ(drawn[0].Position, Vector2(100, 50));
        EXPECT_EQ(drawn[0].Origin, r->RotationCenter);
    }
    textures.Unload(true);
}

}  // namespace
}  // namespace qv
