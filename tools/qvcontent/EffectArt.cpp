// The effects' pictures: bullets (hand-drawn grids in content/art/effects/bullets.json), the particles that have
// no look of their own (a look and colour each in particles.json), the glow and drowsy motes around modded
// enemies, the hit burst around the player, the blood drops (the money) and skill points thrown to be picked up
// (colours in feedback.json), the warning over an enemy about to strike, the aim's target, enemies' spawns and
// the beams and bolt of the passage from room to room.
#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <stdexcept>

#include "drops/MoneyManager.h"
#include "gfx/WorldAtlas.h"
#include "projectiles/BulletSprites.h"
#include "qvcontent/ArtBook.h"
#include "qvcontent/AtlasSheets.h"
#include "qvcontent/EffectPaint.h"
#include "qvcontent/Json.h"
#include "qvcontent/ParticleStep.h"
#include "world/RoomTransitionManager.h"

namespace qv::tools {

namespace {

using namespace effect_paint;
using nlohmann::json;

constexpr float Pi = 3.1415927f;

Color ReadColor(const json& value, const std::string& where) {
    if (!value.is_array() || value.size() < 3 || value.size() > 4)
        throw std::runtime_error(where + ": a colour is [r, g, b] or [r, g, b, a]");
    std::array<int, 4> c{0, 0, 0, 255};
    for (size_t i = 0; i < value.size(); ++i) {
        if (!value[i].is_number_integer() || value[i].get<int>() < 0 || value[i].get<int>() > 255)
            throw std::runtime_error(where + ": colour channels are whole numbers 0 to 255");
        c[i] = value[i].get<int>();
    }
    return {c[0], c[1], c[2], c[3]};
}

const json& Member(const json& object, const char* key, const std::string& where) {
    if (!object.is_object() || !object.contains(key)) throw std::runtime_error(where + ": \"" + key + "\" is missing");
    return object[key];
}

// ---- Bullets: one grid of palette letters per frame -------------------------------------------------------

using Grid = std::vector<std::string>;

struct BulletArt {
    std::vector<Grid> Frames;
};

void CheckBulletArt(const std::string& name, const BulletArt& art, const std::map<char, Color>& palette,
                    const std::string& where) {
    const auto sprite = std::find_if(BulletSprites.begin(), BulletSprites.end(),
                                     [&](const BulletSprite& s) { return s.Name == name; });
    if (sprite == BulletSprites.end()) throw std::runtime_error(where + ": \"" + name + "\" is no bullet's sprite");
    const size_t frames = size_t(std::max(sprite->FrameCount, 1));
    if (art.Frames.size() != frames)
        throw std::runtime_error(where + ": \"" + name + "\" has " + std::to_string(art.Frames.size()) +
                                 " frames; its sprite has " + std::to_string(frames));
    for (const Grid& g : art.Frames) {
        if (int(g.size()) != sprite->FirstFrame.Height)
            throw std::runtime_error(where + ": \"" + name + "\" is " + std::to_string(sprite->FirstFrame.Height) +
                                     " rows high");
        for (const std::string& row : g) {
            if (int(row.size()) != sprite->FirstFrame.Width)
                throw std::runtime_error(where + ": \"" + name + "\" rows are " +
                                         std::to_string(sprite->FirstFrame.Width) + " wide");
            for (char c : row)
                if (c != '.' && !palette.contains(c))
                    throw std::runtime_error(where + ": \"" + name + "\" uses '" + std::string(1, c) +
                                             "', which the palette lacks");
        }
    }
}

void AddBullets(ArtBook& book, const std::filesystem::path& file) {
    const json source = LoadJson(file);
    const std::string where = file.string();
    std::map<char, Color> palette;
    for (const auto& [key, value] : Member(source, "Palette", where).items()) {
        if (key.size() != 1 || key == ".") throw std::runtime_error(where + ": palette keys are single letters");
        palette[key[0]] = ReadColor(value, where + ": Palette." + key);
    }
    for (const auto& [name, frames] : Member(source, "Bullets", where).items()) {
        BulletArt art;
        if (!frames.is_array()) throw std::runtime_error(where + ": \"" + name + "\" is a list of frames");
        for (const json& grid : frames) {
            if (!grid.is_array()) throw std::runtime_error(where + ": \"" + name + "\" frames are lists of rows");
            Grid g;
            for (const json& row : grid) {
                if (!row.is_string()) throw std::runtime_error(where + ": \"" + name + "\" rows are strings");
                g.push_back(row.get<std::string>());
            }
            art.Frames.push_back(std::move(g));
        }
        CheckBulletArt(name, art, palette, where);
        book.Add(name, [art, palette, name = std::string(name)](Image& image, const PlaceholderSprite& sprite) {
            const Grid& g = art.Frames[size_t(std::max(sprite.Frame, 0)) % art.Frames.size()];
            if (int(g.size()) != sprite.Bounds.Height || int(g[0].size()) != sprite.Bounds.Width)
                throw std::runtime_error("effect art: \"" + name + "\" is drawn for another cell size");
            for (int y = 0; y < sprite.Bounds.Height; ++y)
                for (int x = 0; x < sprite.Bounds.Width; ++x)
                    if (char c = g[size_t(y)][size_t(x)]; c != '.')
                        image.Set(sprite.Bounds.X + x, sprite.Bounds.Y + y, palette.at(c));
        });
    }
}

// ---- Particles without a look of their own -----------------------------------------------------------------

void AddParticles(ArtBook& book, const std::filesystem::path& file, const std::filesystem::path& contentRoot) {
    const json source = LoadJson(file);
    const std::string where = file.string();
    std::map<std::string, int> frames;
    for (const ParticleSource& p : LoadParticleSources(contentRoot))
        frames[p.Name] = p.Model.Frames.empty() ? 1 : int(p.Model.Frames[0].size());
    const std::string sheet = "common_" + std::to_string(ParticleArtTexture) + ":";
    for (const auto& [name, entry] : Member(source, "Particles", where).items()) {
        const std::string at = where + ": " + name;
        if (!frames.contains(name)) throw std::runtime_error(at + ": no particle has this name");
        if (!entry.is_array() || entry.size() != 2 || !entry[0].is_string())
            throw std::runtime_error(at + ": expected [look, colour]");
        const std::string look = entry[0].get<std::string>();
        if (!IsLook(look)) throw std::runtime_error(at + ": no look \"" + look + "\"");
        const Color color = ReadColor(entry[1], at);
        const int count = frames[name];
        const uint32_t seed = NameSeed(name);
        book.Add(sheet + name, [=](Image& image, const PlaceholderSprite& sprite) {
            PaintLook(image, sprite.Bounds, look, color, std::max(sprite.Frame, 0), count, seed);
        });
    }
}

// ---- Feedback around enemies and the player ----------------------------------------------------------------

float Through(const PlaceholderSprite& s, int frames) {
    return frames > 1 ? float(std::clamp(s.Frame, 0, frames - 1)) / float(frames - 1) : 0.0f;
}

// Under a modded enemy: a soft aura, brightest just inside its rim, breathing with the frames.
SpritePainter Glow(Color color, int frames) {
    return [=](Image& image, const PlaceholderSprite& s) {
        const Rectangle& r = s.Bounds;
        const float t = Through(s, frames), half = float(std::min(r.Width, r.Height)) / 2;
        const float cx = float(r.X) + float(r.Width) / 2, cy = float(r.Y) + float(r.Height) / 2;
        const float rim = half * (0.78f + 0.14f * t);
        for (int y = r.Y; y < r.Bottom(); ++y)
            for (int x = r.X; x < r.Right(); ++x) {
                const float dx = float(x) + 0.5f - cx, dy = float(y) + 0.5f - cy;
                const float d = std::sqrt(dx * dx + dy * dy);
                if (d > rim + 1) continue;
                const float inner = std::pow(d / rim, 2.0f) * (0.35f + 0.2f * t);
                const float a = std::abs(d - rim) < 1 ? 0.75f : inner;
                Blend(image, r, x, y, WithAlpha(color, a));
            }
    };
}

// Beside a tranquilized enemy (left or right): drowsy bubbles rising and drifting, each popping at the top.
SpritePainter Drowsy(Color color, int frames, bool right) {
    return [=](Image& image, const PlaceholderSprite& s) {
        const Rectangle& r = s.Bounds;
        const float t = frames > 0 ? float(std::max(s.Frame, 0)) / float(frames) : 0.0f;
        for (int k = 0; k < 3; ++k) {
            const float rise = std::fmod(t + float(k) / 3, 1.0f);
            const float y = float(r.Bottom()) - 3 - rise * float(r.Height - 6);
            const float sway = std::sin((rise + 0.3f * float(k)) * 2 * Pi) * float(r.Width) * 0.18f;
            const float x = float(r.X) + float(r.Width) * (right ? 0.4f : 0.6f) + (right ? sway : -sway);
            const float size = 1.0f + 1.6f * rise;
            const Color c = WithAlpha(color, rise > 0.85f ? 0.5f : 1.0f);
            Disc(image, r, x, y, size + 0.6f, size - 0.6f, c);
            Blend(image, r, int(x - size * 0.4f), int(y - size * 0.5f), Color(255, 255, 255));
        }
    };
}

// Around the player when struck: a white star, then a broken ring that widens and frays: the cell is large so
// the game can centre it on the player, but the burst stays small and the rest of it clear.
SpritePainter HitBurst(Color color, int frames, bool shield) {
    return [=](Image& image, const PlaceholderSprite& s) {
        const Rectangle& r = s.Bounds;
        const Vector2 centre = WorldAtlas().HitParticleRotationCenter();
        const float cx = float(r.X) + centre.X, cy = float(r.Y) + std::min(centre.Y, float(r.Height) / 2);
        const float t = Through(s, frames);
        const int f = std::max(s.Frame, 0);
        const float radius = 8 + 22 * t, thick = std::max(1.0f, 3.5f * (1 - t));
        const int segments = shield ? 6 : 8;
        for (int y = int(cy - radius - 10); y <= int(cy + radius + 10); ++y)
            for (int x = int(cx - radius - 10); x <= int(cx + radius + 10); ++x) {
                const float dx = float(x) + 0.5f - cx, dy = float(y) + 0.5f - cy;
                const float a = std::atan2(dy, dx) + Pi;
                // A shield's ring is a hexagon, a wound's a circle; both break into arcs as they fade.
                const float sector = std::fmod(a * float(segments) / (2 * Pi), 1.0f);
                float d = std::sqrt(dx * dx + dy * dy);
                if (shield) d *= std::cos(Pi / 6) / std::cos((sector - 0.5f) * Pi / 3);
                if (d > radius || d < radius - thick) continue;
                if (t > 0.3f && std::abs(sector - 0.5f) > 0.5f - 0.25f * t) continue;
                Blend(image, r, x, y, WithAlpha(d > radius - 1 ? Color(255, 255, 255) : color, 1 - 0.55f * t));
            }
        // Short rays out from the ring, turned a little each frame.
        const float reach = 6 * (1 - t) + 2;
        for (int k = 0; k < segments; ++k) {
            const float a = 2 * Pi * (float(k) + 0.5f) / float(segments) + 0.08f * float(f);
            Line(image, r, cx + std::cos(a) * (radius + 2), cy + std::sin(a) * (radius + 2),
                 cx + std::cos(a) * (radius + 2 + reach), cy + std::sin(a) * (radius + 2 + reach),
                 WithAlpha(color, 1 - 0.6f * t));
        }
        if (f == 0) {
            Disc(image, r, cx, cy, 6, 0, WithAlpha(Color(255, 255, 255), 0.9f));
            Disc(image, r, cx, cy, 8, 6, WithAlpha(color, 0.9f));
        }
    };
}

// ---- Blood (the game's money) and skill points, thrown to be picked up ------------------------------------------------

// A drop: round below, pointed above; `squash` narrows it as it turns.
void PaintDrop(Image& image, const Rectangle& clip, float cx, float cy, float radius, float squash, Color fill,
               float glint) {
    const Color dark = Mix(fill, Ink, 0.45f);
    for (int y = clip.Y; y < clip.Bottom(); ++y)
        for (int x = clip.X; x < clip.Right(); ++x) {
            const float dx = (float(x) + 0.5f - cx) / std::max(squash, 0.2f), dy = float(y) + 0.5f - cy;
            const bool round = dx * dx + dy * dy <= radius * radius;
            const float up = -dy - radius * 0.3f;  // above the ball: a cone to the tip
            const bool tip = up > 0 && up < radius * 1.5f && std::abs(dx) <= radius * (1 - up / (radius * 1.5f));
            if (!round && !tip) continue;
            const bool shade = dx > radius * 0.35f || dy > radius * 0.55f;
            image.Set(x, y, shade ? dark : fill);
        }
    const float gx = cx + (glint - 0.5f) * radius * squash, gy = cy - radius * 0.35f;
    Blend(image, clip, int(std::floor(gx)), int(std::floor(gy)), Color(255, 255, 255));
    if (radius >= 3) Blend(image, clip, int(std::floor(gx)), int(std::floor(gy)) + 1, WithAlpha(Color(255, 255, 255), 0.5f));
    OutlineShape(image, clip);
}

// A skill point: a cut gem turning (its width follows the turn), a glint running over the facets.
void PaintGem(Image& image, const Rectangle& clip, float cx, float cy, float size, float turn, Color fill) {
    const float width = std::max(1.0f, size * std::abs(std::cos(turn)));
    const Color light = Mix(fill, Color(255, 255, 255), 0.55f), dark = Mix(fill, Ink, 0.4f);
    for (int y = clip.Y; y < clip.Bottom(); ++y)
        for (int x = clip.X; x < clip.Right(); ++x) {
            const float dx = float(x) + 0.5f - cx, dy = float(y) + 0.5f - cy;
            if (std::abs(dx) / width + std::abs(dy) / size > 1) continue;
            const bool lit = (dx < 0) == (std::cos(turn) >= 0);  // the lit facet swaps as it turns past edge-on
            image.Set(x, y, dy < -size * 0.35f ? light : lit ? fill : dark);
        }
    Blend(image, clip, int(cx), int(cy - size * 0.5f), Color(255, 255, 255));
    OutlineShape(image, clip);
}

struct Feedback {
    Color Glow, Drowsy, Hit, ShieldHit, Blood, SkillPoint, Empty, Warning, Target, Spawner, Beam;
};

Feedback LoadFeedback(const std::filesystem::path& file) {
    const json source = LoadJson(file);
    const std::string where = file.string();
    auto color = [&](const char* key) { return ReadColor(Member(source, key, where), where + ": " + key); };
    return {color("Glow"),  color("Drowsy"),  color("Hit"),    color("ShieldHit"), color("Blood"), color("SkillPoint"),
            color("Empty"), color("Warning"), color("Target"), color("Spawner"),   color("Beam")};
}

// Pick-ups: an empty drop, drops of three sizes (worth more, larger and darker), and the skill point; each
// wobbles through its frames, the glint sliding across.
SpritePainter PickUp(const Feedback& look, int value, int frames) {
    return [=](Image& image, const PlaceholderSprite& s) {
        const Rectangle& r = s.Bounds;
        const float phase = 2 * Pi * float(std::max(s.Frame, 0)) / float(std::max(frames, 1));
        const float cx = float(r.X) + float(r.Width) / 2, cy = float(r.Y) + float(r.Height) / 2 + 1;
        if (value >= MoneyManager::MaxMoneyValue) {
            PaintGem(image, r, cx, cy - 1, float(std::min(r.Width, r.Height)) * 0.4f, phase / 2, look.SkillPoint);
            return;
        }
        const float radius = value == 0 ? 3.5f : 2.5f + float(value);
        const Color fill = value == 0 ? look.Empty : Mix(look.Blood, Ink, 0.12f * float(value - 1));
        PaintDrop(image, r, cx, cy + 1, radius, 1 - 0.2f * std::abs(std::sin(phase)), fill, 0.5f + 0.4f * std::sin(phase));
    };
}

// ---- Warnings, aim, spawns and the room-to-room passage --------------------------------------------------------

// Over an enemy about to strike: a bright diamond with a bang in it, popping in and then beating.
SpritePainter Warning(Color color, int frames) {
    return [=](Image& image, const PlaceholderSprite& s) {
        const Rectangle& r = s.Bounds;
        const int f = std::clamp(s.Frame, 0, frames - 1);
        const float size = f == 0 ? 3.5f : f == 1 ? 7.5f : 6.5f + float(f % 2);  // overshoots, then beats
        const float cx = float(r.X) + float(r.Width) / 2, cy = float(r.Y) + float(r.Height) / 2;
        const Color fill = f % 2 ? Mix(color, Color(255, 255, 255), 0.3f) : color;
        for (int y = r.Y; y < r.Bottom(); ++y)
            for (int x = r.X; x < r.Right(); ++x)
                if (std::abs(float(x) + 0.5f - cx) + std::abs(float(y) + 0.5f - cy) <= size) image.Set(x, y, fill);
        if (size > 5) {
            const int bx = int(cx) - 1, top = int(cy - size * 0.55f);
            image.Fill(Rectangle::Intersect({bx, top, 2, int(size * 0.7f)}, r), Color(255, 255, 255));
            image.Fill(Rectangle::Intersect({bx, int(cy + size * 0.35f), 2, 2}, r), Color(255, 255, 255));
        }
        OutlineShape(image, r);
    };
}

// Round the enemy the player aims at: four corner brackets closing in, a dot at the heart once locked.
SpritePainter Target(Color color, int frames) {
    return [=](Image& image, const PlaceholderSprite& s) {
        const Rectangle& r = s.Bounds;
        const float t = Through(s, frames);
        const int cx = r.X + r.Width / 2, cy = r.Y + r.Height / 2;
        const int d = int(float(std::min(r.Width, r.Height)) * (0.44f - 0.2f * t)), arm = 5;
        for (int sx : {-1, 1})
            for (int sy : {-1, 1}) {
                const int x = cx + sx * d - (sx > 0 ? 2 : 0), y = cy + sy * d - (sy > 0 ? 2 : 0);
                image.Fill(Rectangle::Intersect({sx > 0 ? x - arm + 2 : x, y, arm, 2}, r), color);
                image.Fill(Rectangle::Intersect({x, sy > 0 ? y - arm + 2 : y, 2, arm}, r), color);
            }
        if (t > 0.5f) image.Fill(Rectangle::Intersect({cx - 1, cy - 1, 2, 2}, r), Color(255, 255, 255));
        OutlineShape(image, r);
    };
}

// Where an enemy is about to appear: motes wheeling round a beating core, a loop.
SpritePainter SpawnerCharge(Color color, int frames) {
    return [=](Image& image, const PlaceholderSprite& s) {
        const Rectangle& r = s.Bounds;
        const float turn = float(std::max(s.Frame, 0)) / float(std::max(frames, 1));
        const float cx = float(r.X) + float(r.Width) / 2, cy = float(r.Y) + float(r.Height) / 2;
        const float half = float(std::min(r.Width, r.Height)) / 2;
        for (int k = 0; k < 6; ++k) {
            const float a = 2 * Pi * (float(k) / 6 + turn / 6);
            Disc(image, r, cx + std::cos(a) * half * 0.7f, cy + std::sin(a) * half * 0.7f, 1.3f, 0, color);
        }
        Disc(image, r, cx, cy, half * (0.25f + 0.08f * float(s.Frame % 2)), 0, WithAlpha(color, 0.7f));
        Disc(image, r, cx, cy, half * 0.12f, 0, Color(255, 255, 255));
    };
}

// The enemy arriving: the ring of the spawn opens, flares and is gone.
SpritePainter SpawnerBurst(Color color, int frames) {
    return [=](Image& image, const PlaceholderSprite& s) {
        const int f = std::max(s.Frame, 0);
        PaintLook(image, s.Bounds, "ring", color, f, frames, 5);
        if (f >= frames / 3) PaintLook(image, s.Bounds, "spark", Mix(color, Color(255, 255, 255), 0.5f), f - frames / 3,
                                       frames - frames / 3, 6);
    };
}

// Through a door: a bar of light across it (up and down for the north and south doors) that thins as the
// player leaves and swells as they arrive.
SpritePainter DoorBeam(Color color, int frames, bool vertical, bool arriving) {
    return [=](Image& image, const PlaceholderSprite& s) {
        const Rectangle& r = s.Bounds;
        const int band = r.Height / 3;
        const Rectangle bar = vertical ? Rectangle(r.X + (r.Width - band) / 2, r.Y, band, r.Height)
                                       : Rectangle(r.X, r.Y + (r.Height - band) / 2, r.Width, band);
        const int f = std::clamp(s.Frame, 0, frames - 1);
        PaintLook(image, bar, "beam", color, arriving ? frames - 1 - f : f, frames, 3);
    };
}

// The teleport's bolt from the top of the screen: a jagged white core in a coloured halo, forking less and
// fading through its frames.
SpritePainter TeleportBolt(Color color, int frames) {
    return [=](Image& image, const PlaceholderSprite& s) {
        const Rectangle& r = s.Bounds;
        const int f = std::clamp(s.Frame, 0, frames - 1);
        const float t = Through(s, frames);
        const float width = float(r.Width) * 0.18f * (1 - 0.75f * t) + 1;
        const uint32_t seed = NameSeed("TELEPORT");
        float x = float(r.X) + float(r.Width) / 2;
        for (int y = r.Y; y < r.Bottom(); y += 8) {
            const float nx = float(r.X) + float(r.Width) / 2 + (Noise(seed, f, y) - 0.5f) * float(r.Width) * 0.4f;
            for (int w = int(-width); w <= int(width); ++w) {
                const float k = std::abs(float(w)) / std::max(width, 1.0f);
                const Color c = k < 0.4f ? Color(255, 255, 255) : WithAlpha(color, (1 - 0.5f * k) * (1 - 0.5f * t));
                Line(image, r, x + float(w), float(y), nx + float(w), float(y + 8), c);
            }
            x = nx;
        }
    };
}

void AddFeedback(ArtBook& book, const std::filesystem::path& file) {
    const Feedback look = LoadFeedback(file);
    const WorldAtlas world;
    const std::array<const char*, 5> glows{"GLOW S", "GLOW M", "GLOW L", "", "GLOW BOSS"};
    for (size_t g = 0; g < glows.size(); ++g)
        if (const FrameList* frames = world.EnemyGlowRectangles()[g])
            book.Add(std::string("common_6:") + glows[g], Glow(look.Glow, int(frames->size())));
    const int drowsy = int(world.EnemyTranquilizedRectangles()[0].size());
    book.Add("common_6:TRANQ L", Drowsy(look.Drowsy, drowsy, false));
    book.Add("common_6:TRANQ R", Drowsy(look.Drowsy, drowsy, true));
    book.Add("common_0:HIT", HitBurst(look.Hit, WorldAtlas::HitParticleFrameCount, false));
    book.Add("common_0:HIT WIDE", HitBurst(look.ShieldHit, WorldAtlas::HitParticleFrameCount, true));
    for (int value = 0; value <= MoneyManager::MaxMoneyValue; ++value)
        book.Add("common_0:BLOOD " + std::to_string(value),
                 PickUp(look, value, int(MoneyManager::GetFrame(value).size())));
    book.Add("common_0:WARNING", Warning(look.Warning, WorldAtlas::WarningFrameCount));
    book.Add("common_0:TARGET", Target(look.Target, WorldAtlas::TargetFrameCount));
    book.Add("common_0:SPAWNER", SpawnerBurst(look.Spawner, WorldAtlas::SpawnerFramesCount));
    book.Add("common_0:SPAWNER CHARGE", SpawnerCharge(look.Spawner, WorldAtlas::SpawnerChargeFramesCount));
    const int beamFrames = RoomTransitionManager::_beamFrames;
    book.Add("common_0:BEAM OUT", DoorBeam(look.Beam, beamFrames, false, false));
    book.Add("common_0:BEAM OUT V", DoorBeam(look.Beam, beamFrames, true, false));
    book.Add("common_0:BEAM IN", DoorBeam(look.Beam, beamFrames, false, true));
    book.Add("common_0:BEAM IN V", DoorBeam(look.Beam, beamFrames, true, true));
    book.Add("common_0:TELEPORT", TeleportBolt(look.Beam, RoomTransitionManager::_teleportFrames));
}

// A sword's arc: a crescent bulging away from the rotation centre, its leading edge white, its trailing half a
// deep blue, the whole ringed in the game's dark ink: the white reads on dark walls, the blue and the ring on
// light ones. Over its frames it sweeps a little further, thins and fades.
SpritePainter SwordArcPainter(const SwordArc& arc) {
    return [arc](Image& image, const PlaceholderSprite& sprite) {
        const Rectangle& r = sprite.Bounds;
        const int frames = std::max(1, int(arc.Model->FrameCount));
        const float t = frames > 1 ? float(std::clamp(sprite.Frame, 0, frames - 1)) / float(frames - 1) : 0.f;
        const float cx = r.X + arc.Model->RotationCenter.X, cy = r.Y + arc.Model->RotationCenter.Y;
        // Room ahead of the centre, in the way the arc bulges.
        const float reach = arc.Facing == 0   ? float(r.X + r.Width) - cx
                            : arc.Facing < 0 ? cy - float(r.Y)
                                             : float(r.Y + r.Height) - cy;
        const float side = arc.Facing == 0 ? std::min(cy - float(r.Y), float(r.Y + r.Height) - cy)
                                           : std::min(cx - float(r.X), float(r.X + r.Width) - cx);
        const float outer = std::min(reach, side * 1.6f) - 3.f;  // room for the ring
        const float thickness = outer * (0.45f - 0.25f * t);
        const float halfSpan = 1.15f + 0.25f * t;  // radians either side of the bulge
        const float facing = arc.Facing == 0 ? 0.f : arc.Facing < 0 ? -1.5708f : 1.5708f;
        const Color edge(255, 255, 255), cold(150, 220, 255), deep(34, 56, 150), ink(31, 24, 51);
        std::vector<float> alphaAt(size_t(r.Width) * size_t(r.Height), 0.f);
        for (int y = r.Y; y < r.Y + r.Height; ++y)
            for (int x = r.X; x < r.X + r.Width; ++x) {
                const float dx = x + 0.5f - cx, dy = y + 0.5f - cy;
                const float d = std::sqrt(dx * dx + dy * dy);
                float a = std::atan2(dy, dx) - facing;
                if (a > 3.14159f) a -= 6.28318f;
                if (a < -3.14159f) a += 6.28318f;
                if (std::abs(a) > halfSpan || d > outer || d < outer - thickness) continue;
                // Thickest at the bulge, tapering to points at both ends.
                const float along = 1.f - std::abs(a) / halfSpan;
                if (d < outer - thickness * std::sqrt(along)) continue;
                const float depth = (outer - d) / thickness;  // 0 at the leading edge
                const float alpha = (1.f - 0.45f * t) * (1.f - 0.25f * depth) * std::min(1.f, along * 3.f);
                const Color c = depth < 0.4f ? Mix(edge, cold, std::min(1.f, depth * 2.5f + t * 0.3f))
                                             : Mix(cold, deep, std::min(1.f, (depth - 0.4f) * 8.f));
                Blend(image, r, x, y, WithAlpha(c, alpha));
                alphaAt[size_t(y - r.Y) * size_t(r.Width) + size_t(x - r.X)] = alpha;
            }
        // The ring, two pixels wide: each clear pixel touching the crescent (then the ring) takes the ink, as
        // strong as the crescent beside it.
        for (int pass = 0; pass < 2; ++pass) {
            std::vector<float> ring = alphaAt;
            for (int y = 0; y < r.Height; ++y)
                for (int x = 0; x < r.Width; ++x) {
                    if (alphaAt[size_t(y) * size_t(r.Width) + size_t(x)] > 0.f) continue;
                    float beside = 0.f;
                    for (int oy = -1; oy <= 1; ++oy)
                        for (int ox = -1; ox <= 1; ++ox) {
                            const int nx = x + ox, ny = y + oy;
                            if (nx < 0 || ny < 0 || nx >= r.Width || ny >= r.Height) continue;
                            beside = std::max(beside, alphaAt[size_t(ny) * size_t(r.Width) + size_t(nx)]);
                        }
                    if (beside <= 0.f) continue;
                    Blend(image, r, r.X + x, r.Y + y, WithAlpha(ink, beside));
                    ring[size_t(y) * size_t(r.Width) + size_t(x)] = beside;
                }
            alphaAt = std::move(ring);
        }
    };
}

void AddSwordArcs(ArtBook& book) {
    for (const SwordArc& arc : SwordArcs()) book.Add(std::string("common_0:") + arc.Name, SwordArcPainter(arc));
}

}  // namespace

void AddEffectArt(ArtBook& book, const std::filesystem::path& contentRoot) {
    AddSwordArcs(book);
    const std::filesystem::path folder = contentRoot / "art" / "effects";
    if (!std::filesystem::is_directory(folder)) return;  // a content folder without effects' art
    AddBullets(book, folder / "bullets.json");
    AddParticles(book, folder / "particles.json", contentRoot);
    AddFeedback(book, folder / "feedback.json");
}

}  // namespace qv::tools
