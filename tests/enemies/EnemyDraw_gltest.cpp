// Every enemy of the built catalog drawn through the OpenGL back end with the built content's texture, as the combat
// manager draws its two layers, with one spawner swirling: each enemy's sprite must cover its anchor. The picture
// is written as a PNG (to $QV_ENEMY_SHOTS, or enemy_shots/ in the working folder) for a person to look at.
#include <gtest/gtest.h>

#include "projectiles/BulletCatalog.h"
#include "projectiles/BulletEmitterCatalog.h"

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "app/Randomizer.h"
#include "enemies/ActiveEnemyPool.h"
#include "enemies/Enemy.h"
#include "enemies/EnemyCatalog.h"
#include "gfx/TextureManager.h"
#include "platform/GlBackend.h"
#include "platform/PngFixture.h"

namespace qv {
namespace {

const Color Clear(0, 0, 0);
const Vector2 Scene(72, 15);

TEST(EnemyPictures, EveryTemplateOfTheCatalogDrawsOverItsAnchor) {
    WindowSettings w;
    w.Width = 480;
    w.Height = 270;
    w.VSync = false;
    w.Hidden = true;
    auto backend = std::make_unique<GlBackend>(w);
    GlBackend* gl = backend.get();
    GraphicsDevice device(std::move(backend));
    TextureManager::Instance().Initialize(QV_CONTENT_DIR, &device);

    // Enemies arm their weapons from the emitter catalog, which reads the bullets.
    if (BulletCatalog::Instance().Count() == 0) BulletCatalog::Instance().Load();
    if (BulletEmitterCatalog::Instance().Count() == 0) BulletEmitterCatalog::Instance().Load();
    EnemyCatalog catalog(QV_CONTENT_DIR);
    catalog.Load();
    // The rooms of every world name small 0 to 2, medium 0 to 2 and large 0 and 1.
    for (auto [size, count] : {std::pair{EnemySize::Small, 3}, {EnemySize::Medium, 3}, {EnemySize::Large, 2}})
        EXPECT_GE(catalog.Count(size), count);

    struct Placed {
        std::shared_ptr<IEnemy> Enemy;
        Vector2 At;
    };
    std::vector<Placed> placed;
    // A pool per group: all the worlds' templates together are more than one pool holds at once.
    std::array<ActiveEnemyPool, EnemyGroupCount> pools;
    float x = 30;
    for (int g = 0; g < EnemyGroupCount; ++g)
        for (int id = 0; id < catalog.Count(EnemySize(g)); ++id) {
            const EnemyRecord& r = *catalog.Template(EnemySize(g), id);
            const float y = g == 0 ? 40.0f : g == 1 ? 110.0f : 190.0f;
            auto e = catalog.CopyEnemy(EnemySize(g), id, {x, y}, true);
            ASSERT_NE(e, nullptr);
            e->LoadAssets();
            pools[size_t(g)].AddEnemy(e, nullptr, true);
            placed.push_back({e, e->Position()});  // mini-bosses pick their own starting place
            x += float(r.SpriteSize()) + 8;
            if (x > 300) x = 30;
        }
    auto incoming = catalog.CopyEnemy(EnemySize::Small, 0, {300, 200}, true);
    pools[0].AddSpawner(incoming, {0, 0});

    RenderTarget2D canvas(device, 480, 270, "enemies");
    SpriteBatch batch(device);
    device.SetRenderTarget(&canvas);
    device.Clear(Clear);
    batch.Begin();
    for (ActiveEnemyPool& pool : pools) {
        pool.Draw(batch, Scene, true);
        pool.Draw(batch, Scene, false);
    }
    batch.End();
    const std::vector<Color> pixels = gl->ReadPixels({0, 0, 480, 270});
    device.SetRenderTarget(nullptr);

    for (const Placed& p : placed) {
        const int px = int(p.At.X + Scene.X), py = int(p.At.Y + Scene.Y);
        // The stand-in art labels the sprite's middle in dark letters: any lit pixel close by will do.
        int lit = 0;
        for (int dy = -6; dy <= 6; ++dy)
            for (int dx = -6; dx <= 6; ++dx) {
                const Color c = pixels[size_t((py + dy) * 480 + px + dx)];
                if (c.R > 40 || c.G > 40 || c.B > 40) ++lit;
            }
        EXPECT_GT(lit, 40) << "nothing drawn at " << px << "," << py;
    }
    const char* dir = std::getenv("QV_ENEMY_SHOTS");
    std::filesystem::path folder = dir ? dir : "enemy_shots";
    std::filesystem::create_directories(folder);
    std::vector<uint8_t> png = test::EncodePng(480, 270, pixels);
    std::ofstream(folder / "enemies.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    TextureManager::Instance().Unload(true);
}

}  // namespace
}  // namespace qv
