// The readable source of the particle models and its compiler into "Content/ParticleCatalog", with the
// placeholder art of every model's frames.
//
// content/particles/*.json, each { "Particles": [ { ... }, ... ] }; every ParticleType id is described exactly
// once across the files, by its name:
//   { "Id": "Landing", "Size": [24, 12], "Frames": 5, "FrameTime": 0.05, "AutoTTL": true,
//     "Look": "puff", "Color": [214, 200, 170] }
// Fields (absent ones are 0, false or none): Size [w, h] (required: every frame of the model has it), Frames
// (per variant, default 1), Variants (default 1), FrameTime, RotationCenter [x, y] (default the frame's
// centre), Speed [x, y], AutoTTL, RotationType ("Auto", "Ignore", "Random"), LoopFrame, MinDelay, MaxDelay,
// FadeInTime, FadeOffTime, ScaleInTime, ScaleOffTime, Randomness [x, y], RotationRandomness, IsColliding,
// ColliderRadius, DestroyParticle (a particle's name), DestroySound (an event path), Note (ignored).
// Art: "Look" draws the frames as the effect they stand for (one of the looks in EffectPaint.h: puff, smoke,
// spark, explosion, ring, flash, drop, ...) in "Color"; a particle without a Look is drawn by the effects' art
// (content/art/effects/particles.json), by its name.
//
// The frames are laid out by the build on common texture ParticleArtTexture, in id order, variant strips
// left to right in rows from ParticleArtTop down; the catalog records where they landed.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/MathTypes.h"
#include "projectiles/ParticleModel.h"

namespace qv::tools {

struct AtlasSheet;

constexpr int ParticleArtTexture = 6;  // a common texture the game keeps loaded from start-up
constexpr int ParticleArtTop = 512;    // below the enemy glows that share it
constexpr int ParticleArtWidth = 2048;

struct ParticleSource {
    std::string Name;
    ParticleModel Model;
    std::string Look;  // empty: labelled boxes
    Color Tint;
};

// All ParticleTypeCount models in id order, frames laid out. Throws std::runtime_error naming the file (and
// the particle) for an unknown or repeated id, a missing one, an unknown field or a value of the wrong kind.
std::vector<ParticleSource> ParseParticleSources(const std::vector<std::pair<std::string, std::string>>& files);
// The same from content/particles/.
std::vector<ParticleSource> LoadParticleSources(const std::filesystem::path& contentSource);

// Adds every model's frames to the sheet of the art texture, growing it to hold them.
void AddParticleArt(std::vector<AtlasSheet>& sheets, const std::vector<ParticleSource>& particles);

}  // namespace qv::tools
