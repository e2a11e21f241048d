// A small particle catalog built with the catalog's writer, and pools over it with a seeded random source.
#pragma once

#include <memory>
#include <vector>

#include "app/Randomizer.h"
#include "platform/BinaryIO.h"
#include "projectiles/ParticleCatalog.h"
#include "projectiles/ParticlePool.h"

namespace qv::test {

// A model of `frames` frames of w x h per variant, laid side by side.
inline ParticleModel Model(int frames, float frameTime, bool autoTTL, int w = 8, int h = 8, int variants = 1) {
    ParticleModel m;
    m.FrameTime = frameTime;
    m.AutoTTL = autoTTL;
    m.Variants = variants;
    m.TextureId = 6;
    m.RotationCenter = {float(w / 2), float(h / 2)};
    for (int v = 0; v < variants; ++v) {
        std::vector<Rectangle> strip;
        for (int f = 0; f < frames; ++f) strip.emplace_back(w * f, h * v, w, h);
        m.Frames.push_back(strip);
    }
    return m;
}

// The catalog read back from its own writer's bytes, as the game reads it.
inline void LoadModels(ParticleCatalog& catalog, const std::vector<ParticleModel>& models) {
    const std::vector<uint8_t> data = WriteParticleCatalogData(models);
    BinaryReader reader(data, "Content/ParticleCatalog");
    catalog.Load(reader);
}

struct PoolRig {
    explicit PoolRig(const std::vector<ParticleModel>& models, int32_t tileset = 0) : Tileset(tileset) {
        LoadModels(Catalog, models);
        Services.Catalog = &Catalog;
        Services.Random = &Random;
        Services.Tileset = [this] { return Tileset; };
        Services.PlaySound = [this](SoundEvent e) { Sounds.push_back(e); };
        Services.Texture = [this](int32_t) { return Texture.get(); };
        Pool = std::make_unique<ParticlePool>(Services);
    }

    ParticleCatalog Catalog;
    Randomizer Random{7};
    int32_t Tileset;
    std::vector<SoundEvent> Sounds;
    std::shared_ptr<Texture2D> Texture;  // none: nothing is drawn
    ParticleServices Services;
    std::unique_ptr<ParticlePool> Pool;
};

}  // namespace qv::test
