// Content/ParticleCatalog and the particles' art, from content/particles/*.json (the format is in ParticleStep.h).
#include "qvcontent/ParticleStep.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <stdexcept>

#include "audio/SoundEvent.h"
#include "platform/BinaryIO.h"
#include "projectiles/ParticleCatalog.h"
#include "projectiles/ParticleType.h"
#include "qvcontent/AtlasSheets.h"
#include "qvcontent/ContentStep.h"
#include "qvcontent/Json.h"
#include "qvcontent/PlaceholderPainter.h"

namespace qv::tools {

namespace {

using nlohmann::json;

constexpr float Pi = 3.14159265f;

// --- Reading a source entry ------------------------------------------------------------------------------------

std::optional<int32_t> IdByName(const std::string& name) {
    auto at = std::find(ParticleTypeNames.begin(), ParticleTypeNames.end(), name);
    if (at == ParticleTypeNames.end()) return std::nullopt;
    return int32_t(at - ParticleTypeNames.begin());
}

float Number(const json& v, const std::string& where) {
    if (!v.is_number()) throw std::runtime_error(where + " is not a number");
    return v.get<float>();
}

int32_t Whole(const json& v, const std::string& where) {
    if (!v.is_number_integer()) throw std::runtime_error(where + " is not a whole number");
    return v.get<int32_t>();
}

bool Flag(const json& v, const std::string& where) {
    if (!v.is_boolean()) throw std::runtime_error(where + " is not true or false");
    return v.get<bool>();
}

Vector2 Pair(const json& v, const std::string& where) {
    if (!v.is_array() || v.size() != 2) throw std::runtime_error(where + " is not a pair of numbers");
    return {Number(v[0], where), Number(v[1], where)};
}

Color ColorOf(const json& v, const std::string& where) {
    if (!v.is_array() || v.size() != 3) throw std::runtime_error(where + " is not [red, green, blue]");
    int c[3];
    for (int i = 0; i < 3; ++i) {
        c[i] = Whole(v[size_t(i)], where);
        if (c[i] < 0 || c[i] > 255) throw std::runtime_error(where + ": a channel is from 0 to 255");
    }
    return {c[0], c[1], c[2]};
}

SoundEvent SoundByPath(const std::string& path, const std::string& where) {
    if (path.empty()) return SoundEvent::None;
    for (size_t i = 1; i < SoundEventPaths.size(); ++i)
        if (SoundEventPaths[i] == path) return SoundEvent(i);
    throw std::runtime_error(where + ": unknown sound event \"" + path + "\"");
}

constexpr std::array<const char*, 12> Looks{"puff", "smoke", "debris", "spark", "explosion", "ring",
                                             "flash", "drop", "bubble", "trail", "streak", "shard"};

struct Entry {
    ParticleSource Source;
    Point Size;
    int32_t FramesPerVariant = 1;
    std::string DestroyName;
    std::string Where;
};

using FloatField = float ParticleModel::*;
const std::map<std::string, FloatField>& FloatFields() {
    using M = ParticleModel;
    static const std::map<std::string, FloatField> fields = {
        {"FrameTime", &M::FrameTime},       {"MinDelay", &M::MinDelay},
        {"MaxDelay", &M::MaxDelay},         {"FadeInTime", &M::FadeInTime},
        {"FadeOffTime", &M::FadeOffTime},   {"ScaleInTime", &M::ScaleInTime},
        {"ScaleOffTime", &M::ScaleOffTime}, {"RotationRandomness", &M::RotationRandomness},
        {"ColliderRadius", &M::ColliderRadius},
    };
    return fields;
}

Entry ReadEntry(const json& source, const std::string& file) {
    if (!source.is_object() || !source.contains("Id") || !source["Id"].is_string())
        throw std::runtime_error(file + ": a particle without a name (\"Id\")");
    Entry e;
    e.Source.Name = source["Id"].get<std::string>();
    e.Where = file + ": " + e.Source.Name;
    ParticleModel& m = e.Source.Model;
    m.TextureId = ParticleArtTexture;
    m.DestroyParticle = -1;
    int32_t variants = 1;
    std::optional<Vector2> center;
    for (const auto& [key, value] : source.items()) {
        const std::string at = e.Where + "." + key;
        if (key == "Id" || key == "Note") continue;
        if (auto f = FloatFields().find(key); f != FloatFields().end()) m.*(f->second) = Number(value, at);
        else if (key == "Size") {
            const Vector2 size = Pair(value, at);
            e.Size = {int(size.X), int(size.Y)};
            if (e.Size.X <= 0 || e.Size.Y <= 0 || float(e.Size.X) != size.X || float(e.Size.Y) != size.Y)
                throw std::runtime_error(at + " is not two whole numbers above 0");
        } else if (key == "Frames") e.FramesPerVariant = Whole(value, at);
        else if (key == "Variants") variants = Whole(value, at);
        else if (key == "RotationCenter") center = Pair(value, at);
        else if (key == "Speed") m.Speed = Pair(value, at);
        else if (key == "Randomness") m.Randomness = Pair(value, at);
        else if (key == "AutoTTL") m.AutoTTL = Flag(value, at);
        else if (key == "IsColliding") m.IsColliding = Flag(value, at);
        else if (key == "LoopFrame") m.LoopFrame = Whole(value, at);
        else if (key == "RotationType") {
            const std::string kind = value.is_string() ? value.get<std::string>() : "";
            if (kind == "Auto") m.RotationType = RotationType::Auto;
            else if (kind == "Ignore") m.RotationType = RotationType::Ignore;
            else if (kind == "Random") m.RotationType = RotationType::Random;
            else throw std::runtime_error(at + " is not \"Auto\", \"Ignore\" or \"Random\"");
        } else if (key == "DestroyParticle") {
            if (!value.is_string()) throw std::runtime_error(at + " is not a particle's name");
            e.DestroyName = value.get<std::string>();
        } else if (key == "DestroySound") {
            if (!value.is_string()) throw std::runtime_error(at + " is not an event path");
            m.DestroySound = SoundByPath(value.get<std::string>(), at);
        } else if (key == "Look") {
            e.Source.Look = value.is_string() ? value.get<std::string>() : "";
            if (std::find(Looks.begin(), Looks.end(), e.Source.Look) == Looks.end())
                throw std::runtime_error(at + " is not one of puff, smoke, debris, spark, explosion, ring, flash, "
                                         "drop, bubble, trail, streak, shard");
        } else if (key == "Color") e.Source.Tint = ColorOf(value, at);
        else throw std::runtime_error(e.Where + ": unknown field \"" + key + "\"");
    }
    if (e.Size.X <= 0) throw std::runtime_error(e.Where + " needs a \"Size\"");
    if (e.FramesPerVariant < 1 || e.FramesPerVariant > 64) throw std::runtime_error(e.Where + ": Frames is 1 to 64");
    if (variants < 1 || variants > 16) throw std::runtime_error(e.Where + ": Variants is 1 to 16");
    if (m.LoopFrame < 0 || m.LoopFrame >= e.FramesPerVariant)
        throw std::runtime_error(e.Where + ": LoopFrame is one of its frames");
    if (m.MaxDelay < m.MinDelay) throw std::runtime_error(e.Where + ": MaxDelay is below MinDelay");
    m.Variants = variants;
    m.Frames.assign(size_t(variants), std::vector<Rectangle>(size_t(e.FramesPerVariant)));
    m.RotationCenter = center.value_or(Vector2(float(e.Size.X / 2), float(e.Size.Y / 2)));
    return e;
}

// Variant strips in id order, left to right, a new row when the next strip does not fit.
void LayOut(std::vector<Entry>& entries) {
    int x = 0, y = ParticleArtTop, rowHeight = 0;
    for (Entry& e : entries)
        for (auto& variant : e.Source.Model.Frames) {
            const int width = e.Size.X * int(variant.size());
            if (width > ParticleArtWidth) throw std::runtime_error(e.Where + ": a strip wider than the texture");
            if (x + width > ParticleArtWidth) {
                x = 0;
                y += rowHeight;
                rowHeight = 0;
            }
            for (size_t f = 0; f < variant.size(); ++f)
                variant[f] = Rectangle(x + e.Size.X * int(f), y, e.Size.X, e.Size.Y);
            x += width;
            rowHeight = std::max(rowHeight, e.Size.Y);
        }
}

// --- Painting --------------------------------------------------------------------------------------------------

Color WithAlpha(Color c, float a) { return {c.R, c.G, c.B, int(std::lround(std::clamp(a, 0.0f, 1.0f) * 255))}; }
Color Lighter(Color c, float k) {
    return {int(c.R + (255 - c.R) * k), int(c.G + (255 - c.G) * k), int(c.B + (255 - c.B) * k), c.A};
}

// Filled disc (inner 0) or ring of the given thickness, centred in floating pixels, clipped to the frame.
void Disc(Image& image, const Rectangle& r, float cx, float cy, float radius, float inner, Color c) {
    for (int y = r.Y; y < r.Bottom(); ++y)
        for (int x = r.X; x < r.Right(); ++x) {
            const float dx = float(x) + 0.5f - cx, dy = float(y) + 0.5f - cy;
            const float d = std::sqrt(dx * dx + dy * dy);
            if (d <= radius && d >= inner) image.Set(x, y, c);
        }
}

void Line(Image& image, const Rectangle& r, float x0, float y0, float x1, float y1, Color c) {
    const int steps = int(std::max(std::abs(x1 - x0), std::abs(y1 - y0))) + 1;
    for (int i = 0; i <= steps; ++i) {
        const float t = float(i) / float(steps);
        const int x = int(std::floor(x0 + (x1 - x0) * t)), y = int(std::floor(y0 + (y1 - y0) * t));
        if (x >= r.X && x < r.Right() && y >= r.Y && y < r.Bottom()) image.Set(x, y, c);
    }
}

// Pseudo-random but fixed: the same frame always paints the same.
float Hash(int a, int b) {
    uint32_t h = uint32_t(a) * 2654435761u ^ uint32_t(b) * 40503u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return float(h % 1000) / 1000.0f;
}

void PaintFrame(Image& image, const Rectangle& r, const std::string& look, Color color, int frame, int frames,
                int variant) {
    const float t = frames > 1 ? float(frame) / float(frames - 1) : 0.0f;  // 0 at the start, 1 at the end
    const float cx = float(r.X) + float(r.Width) / 2, cy = float(r.Y) + float(r.Height) / 2;
    const float half = float(std::min(r.Width, r.Height)) / 2;
    if (look == "puff") {
        // Dust: a few round clouds swelling outward and thinning.
        for (int k = 0; k < 3; ++k) {
            const float ox = (float(k) - 1) * half * (0.3f + 0.5f * t);
            const float rad = half * (0.35f + 0.35f * t) * (k == 1 ? 1.0f : 0.75f);
            Disc(image, r, cx + ox, cy + half * 0.2f * float(k % 2), rad, t > 0.6f ? rad - 1.5f : 0,
                 WithAlpha(color, 1 - 0.6f * t));
        }
    } else if (look == "smoke") {
        // Smoke: grey rolling blobs that grow and fade, darker at the rim.
        for (int k = 0; k < 4; ++k) {
            const float a = 2 * Pi * (float(k) / 4 + 0.1f * float(variant));
            const float rad = half * (0.3f + 0.3f * t);
            Disc(image, r, cx + std::cos(a) * half * 0.35f * (0.5f + t), cy + std::sin(a) * half * 0.3f * (0.5f + t),
                 rad, 0, WithAlpha(color, 0.9f - 0.6f * t));
        }
        Disc(image, r, cx, cy - half * 0.1f, half * (0.25f + 0.25f * t), 0, WithAlpha(Lighter(color, 0.3f), 0.9f - 0.6f * t));
    } else if (look == "debris") {
        // Debris: hard chunks flung apart, tumbling.
        for (int k = 0; k < 4; ++k) {
            const float a = 2 * Pi * Hash(k, variant);
            const float d = half * (0.15f + 0.7f * t) * (0.6f + 0.4f * Hash(k + 7, variant));
            const int s = std::max(1, int(half * 0.35f) - (k % 2));
            const int x = int(cx + std::cos(a) * d) - s / 2, y = int(cy + std::sin(a) * d + half * 0.5f * t * t) - s / 2;
            const Rectangle chunk(x, y, s, s);
            image.Fill(Rectangle::Intersect(chunk, r), color);
            if (s > 2) image.Fill(Rectangle::Intersect({x, y, s, 1}, r), Lighter(color, 0.5f));  // lit top edge
        }
    } else if (look == "spark") {
        // Sparks: a bright star of rays that shrinks to a point.
        const float len = half * (1 - 0.8f * t);
        for (int k = 0; k < 4; ++k) {
            const float a = Pi / 4 * float(k) + 0.3f * float(variant);
            Line(image, r, cx - std::cos(a) * len, cy - std::sin(a) * len, cx + std::cos(a) * len,
                 cy + std::sin(a) * len, k % 2 ? color : Lighter(color, 0.6f));
        }
        Disc(image, r, cx, cy, std::max(1.0f, half * 0.25f * (1 - t)), 0, Color(255, 255, 255));
    } else if (look == "explosion") {
        // Explosions: a white-hot core inside an orange ball, the ball opening into a ring of fire.
        const float outer = half * (0.45f + 0.55f * t);
        Disc(image, r, cx, cy, outer, t > 0.5f ? outer * (t - 0.3f) : 0, WithAlpha(color, 1 - 0.5f * t));
        if (t < 0.7f) Disc(image, r, cx, cy, outer * 0.55f * (1 - t), 0, Lighter(color, 0.7f));
    } else if (look == "ring") {
        // Shock waves and novas: a thin ring widening.
        const float outer = half * (0.2f + 0.8f * t);
        Disc(image, r, cx, cy, outer, std::max(0.0f, outer - std::max(1.0f, half * 0.25f * (1 - t) + 1)),
             WithAlpha(color, 1 - 0.5f * t));
    } else if (look == "flash") {
        // Muzzle flashes: a bright wedge pointing right (the angle turns it), dying quickly.
        const float len = float(r.Width) * (1 - 0.5f * t), h = float(r.Height) / 2 * (1 - 0.6f * t);
        for (int x = 0; x < int(len); ++x) {
            const float hh = h * (1 - float(x) / len);
            Line(image, r, float(r.X + x), cy - hh, float(r.X + x), cy + hh, x < int(len / 3) ? Color(255, 255, 255) : color);
        }
    } else if (look == "drop") {
        // Drops: a falling blob with a tail.
        const float y = cy - half * 0.4f + half * 0.8f * t;
        Disc(image, r, cx, y, std::max(1.0f, half * 0.45f), 0, color);
        Line(image, r, cx, y - half * 0.9f, cx, y, WithAlpha(color, 0.6f));
    } else if (look == "bubble") {
        // Bubbles: an outlined circle with a highlight, rising and popping on the last frame.
        const float y = cy + half * 0.3f - half * 0.5f * t;
        const float rad = std::max(1.5f, half * 0.6f);
        if (frame == frames - 1 && frames > 1) {
            for (int k = 0; k < 4; ++k) {
                const float a = Pi / 2 * float(k) + Pi / 4;
                image.Set(int(cx + std::cos(a) * rad), int(y + std::sin(a) * rad), color);
            }
        } else {
            Disc(image, r, cx, y, rad, rad - 1.2f, color);
            image.Set(int(cx - rad * 0.4f), int(y - rad * 0.4f), Color(255, 255, 255));
        }
    } else if (look == "trail") {
        // Trails: a soft dot fading out.
        Disc(image, r, cx, cy, std::max(1.0f, half * (0.8f - 0.5f * t)), 0, WithAlpha(color, 1 - 0.75f * t));
    } else if (look == "streak") {
        // Dashes and beams: horizontal speed lines thinning.
        const int lines = 3;
        for (int k = 0; k < lines; ++k) {
            const float y = float(r.Y) + float(r.Height) * (float(k) + 1) / float(lines + 1);
            const float from = float(r.X) + float(r.Width) * (0.1f * float(k) + 0.6f * t);
            Line(image, r, from, y, float(r.Right() - 1), y, k == 1 ? Lighter(color, 0.5f) : color);
        }
    } else if (look == "shard") {
        // Seal break: a burst of angular shards and a flash.
        for (int k = 0; k < 6; ++k) {
            const float a = 2 * Pi * float(k) / 6 + 0.4f * Hash(k, 3);
            const float d0 = half * 0.6f * t, d1 = half * (0.35f + 0.65f * t);
            Line(image, r, cx + std::cos(a) * d0, cy + std::sin(a) * d0, cx + std::cos(a) * d1,
                 cy + std::sin(a) * d1, color);
            Line(image, r, cx + std::cos(a) * d0 + 1, cy + std::sin(a) * d0, cx + std::cos(a) * d1 + 1,
                 cy + std::sin(a) * d1, Lighter(color, 0.5f));
        }
        if (t < 0.5f) Disc(image, r, cx, cy, half * (0.5f - t), 0, Color(255, 255, 255));
    }
}

}  // namespace

std::vector<ParticleSource> ParseParticleSources(const std::vector<std::pair<std::string, json>>& files) {
    std::vector<std::optional<Entry>> byId(static_cast<size_t>(ParticleTypeCount));
    for (const auto& [file, source] : files) {
        if (!source.is_object() || !source.contains("Particles") || !source["Particles"].is_array())
            throw std::runtime_error(file + ": expected { \"Particles\": [ ... ] }");
        for (const auto& [key, value] : source.items())
            if (key != "Particles" && key != "Note") throw std::runtime_error(file + ": unknown key \"" + key + "\"");
        for (const json& item : source["Particles"]) {
            Entry e = ReadEntry(item, file);
            const std::optional<int32_t> id = IdByName(e.Source.Name);
            if (!id) throw std::runtime_error(e.Where + ": not a particle id");
            if (byId[size_t(*id)]) throw std::runtime_error(e.Where + ": described twice (also in " +
                                                            byId[size_t(*id)]->Where + ")");
            byId[size_t(*id)] = std::move(e);
        }
    }
    std::vector<Entry> entries;
    std::string missing;
    for (size_t id = 0; id < byId.size(); ++id) {
        if (byId[id]) entries.push_back(std::move(*byId[id]));
        else missing += (missing.empty() ? "" : ", ") + std::string(ParticleTypeNames[id]);
    }
    if (!missing.empty()) throw std::runtime_error("content/particles: no description of " + missing);
    for (Entry& e : entries) {
        if (e.DestroyName.empty()) continue;
        const std::optional<int32_t> id = IdByName(e.DestroyName);
        if (!id) throw std::runtime_error(e.Where + ".DestroyParticle: \"" + e.DestroyName + "\" is not a particle");
        e.Source.Model.DestroyParticle = *id;
    }
    LayOut(entries);
    std::vector<ParticleSource> sources;
    for (Entry& e : entries) sources.push_back(std::move(e.Source));
    return sources;
}

std::vector<ParticleSource> LoadParticleSources(const std::filesystem::path& contentSource) {
    std::vector<std::pair<std::string, json>> files;
    for (const auto& path : ListSourceFiles(contentSource / "particles", ".json"))
        files.emplace_back(path.string(), LoadJson(path));
    if (files.empty()) return {};  // a content folder without particles
    return ParseParticleSources(files);
}

void AddParticleArt(std::vector<AtlasSheet>& sheets, const std::vector<ParticleSource>& particles) {
    if (particles.empty()) return;
    const std::string asset = "common_" + std::to_string(ParticleArtTexture);
    auto sheet = std::find_if(sheets.begin(), sheets.end(), [&](const AtlasSheet& s) {
        return std::find(s.Assets.begin(), s.Assets.end(), asset) != s.Assets.end();
    });
    if (sheet == sheets.end()) throw std::runtime_error("no sheet for " + asset + " to hold the particles");
    if (sheet->Assets.size() != 1) throw std::runtime_error(asset + " shares its picture: particles need their own");
    int bottom = 0;
    for (const ParticleSource& p : particles) {
        const auto& frames = p.Model.Frames;
        for (size_t v = 0; v < frames.size(); ++v)
            for (size_t f = 0; f < frames[v].size(); ++f) {
                const Rectangle r = frames[v][f];
                bottom = std::max(bottom, r.Bottom());
                if (p.Look.empty()) {
                    sheet->Sprites.push_back({p.Name, r, int(f)});
                    continue;
                }
                sheet->Pictures.push_back({r, [look = p.Look, tint = p.Tint, f = int(f), n = int(frames[v].size()),
                                               v = int(v)](Image& image, const Rectangle& at) {
                                               PaintFrame(image, at, look, tint, f, n, v);
                                           }});
            }
    }
    sheet->Width = std::max(sheet->Width, SheetSide(ParticleArtWidth, 64));
    sheet->Height = std::max(sheet->Height, SheetSide(bottom, 64));
}

namespace {

void Build(const ContentStepContext& ctx) {
    const std::vector<ParticleSource> particles = LoadParticleSources(ctx.Source);
    if (particles.empty()) return;
    std::vector<ParticleModel> models;
    for (const ParticleSource& p : particles) models.push_back(p.Model);
    std::vector<uint8_t> file = WriteParticleCatalog(models);
    // The game's reader is the judge: the file must read back whole, as the game will read it.
    ParticleCatalog check;
    const std::vector<uint8_t> data = WriteParticleCatalogData(models);
    BinaryReader reader(data, "content/particles");
    check.Load(reader);
    WriteOutput(ctx, ParticleCatalog::FileName, file);
}

ContentStepRegistration registration("ParticleCatalog", &Build);

}  // namespace

}  // namespace qv::tools
