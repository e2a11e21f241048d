// Content/ParticleCatalog and the particles' art, from content/particles/*.json (the format is in ParticleStep.h).
#include "qvcontent/ParticleStep.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <stdexcept>

#include "audio/SoundEvent.h"
#include "platform/BinaryIO.h"
#include "platform/FileSystem.h"
#include "projectiles/ParticleCatalog.h"
#include "projectiles/ParticleType.h"
#include "qvcontent/AtlasSheets.h"
#include "qvcontent/ContentStep.h"
#include "qvcontent/EffectPaint.h"
#include "qvcontent/Json.h"
#include "qvcontent/PlaceholderPainter.h"
#include "qvcontent/SourceLines.h"

namespace qv::tools {

namespace {

using nlohmann::json;

// --- Reading a source entry ------------------------------------------------------------------------------------

std::optional<int32_t> IdByName(const std::string& name) {
    // A particle's id is its position in ParticleTypeNames. An unknown name gives nullopt instead
    // of throwing, because the two callers word their errors differently: one for the particle
    // itself, one for its DestroyParticle.
    auto at = std::find(ParticleTypeNames.begin(), ParticleTypeNames.end(), name);
    if (at == ParticleTypeNames.end()) return std::nullopt;
    return int32_t(at - ParticleTypeNames.begin());
}

float Number(const json& v, const std::string& where) {
    if (!v.is_number()) throw std::runtime_error(where + " is not a number");
    return v.get<float>();
}

// The JSON type decides, not the value: 2 is accepted, while 2.0 is stored as a floating-point
// number and refused.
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

// The matching index in SoundEventPaths becomes the enum value. An empty path means no sound and
// is answered before the search, which leaves entry 0 out; a path that matches nothing stops the
// build.
SoundEvent SoundByPath(const std::string& path, const std::string& where) {
    if (path.empty()) return SoundEvent::None;
    for (size_t i = 1; i < SoundEventPaths.size(); ++i)
        if (SoundEventPaths[i] == path) return SoundEvent(i);
    throw std::runtime_error(where + ": unknown sound event \"" + path + "\"");
}

// A particle while it is being compiled. Besides the ParticleSource that is finally returned, it
// carries what the later passes need: the frame size for LayOut, the name of the destroy particle
// until ids can be resolved, and a "file:line: name" prefix for errors raised after the JSON is
// out of reach.
struct Entry {
    ParticleSource Source;
    Point Size;
    int32_t FramesPerVariant = 1;
    std::string DestroyName;
    std::string Where;
};

using FloatField = float ParticleModel::*;
// ReadEntry looks a key up here before its chain of special cases, so another plain float field
// needs one row and no new branch. These values are checked for being numbers, not for a range.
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

// `record` is the entry's JSON pointer in `file`, whose `lines` let each refusal name the line it is about.
Entry ReadEntry(const json& source, const std::string& file, const SourceLines& lines, const std::string& record) {
    auto on = [&](const std::string& pointer) { return file + ":" + std::to_string(lines.LineOf(pointer)) + ": "; };
    // Checked before the fields, since the messages that follow are built from the name.
    if (!source.is_object() || !source.contains("Id") || !source["Id"].is_string())
        throw std::runtime_error(on(record) + "a particle without a name (\"Id\")");
    Entry e;
    e.Source.Name = source["Id"].get<std::string>();
    e.Where = on(record) + e.Source.Name;
    ParticleModel& m = e.Source.Model;
    // The texture is the same for every particle and cannot be set from the source. A
    // DestroyParticle of -1 stands for none, and stays unless ParseParticleSources resolves a
    // name.
    m.TextureId = ParticleArtTexture;
    m.DestroyParticle = -1;
    // Variants and the rotation centre wait in locals until the loop ends: the shape of Frames
    // needs both Variants and Frames, and the default centre needs Size, whatever order the keys
    // arrive in.
    int32_t variants = 1;
    std::optional<Vector2> center;
    for (const auto& [key, value] : source.items()) {
        const std::string at = on(record + "/" + key) + e.Source.Name + "." + key;
        if (key == "Id" || key == "Note") continue;
        if (auto f = FloatFields().find(key); f != FloatFields().end()) m.*(f->second) = Number(value, at);
        else if (key == "Size") {
            const Vector2 size = Pair(value, at);
            e.Size = {int(size.X), int(size.Y)};
            // Comparing the truncated value with the original catches fractions: 16.5 becomes 16,
            // which differs from 16.5 and is refused.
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
            // A value that is not a string becomes empty text, matches no kind and ends in the
            // same error as a misspelt one.
            const std::string kind = value.is_string() ? value.get<std::string>() : "";
            if (kind == "Auto") m.RotationType = RotationType::Auto;
            else if (kind == "Ignore") m.RotationType = RotationType::Ignore;
            else if (kind == "Random") m.RotationType = RotationType::Random;
            else throw std::runtime_error(at + " is not \"Auto\", \"Ignore\" or \"Random\"");
        } else if (key == "DestroyParticle") {
            if (!value.is_string()) throw std::runtime_error(at + " is not a particle's name");
            // Only the name is kept here, because the particle it refers to may be described
            // further down or in a file not read yet.
            e.DestroyName = value.get<std::string>();
        } else if (key == "DestroySound") {
            if (!value.is_string()) throw std::runtime_error(at + " is not an event path");
            m.DestroySound = SoundByPath(value.get<std::string>(), at);
        } else if (key == "Look") {
            e.Source.Look = value.is_string() ? value.get<std::string>() : "";
            if (!effect_paint::IsLook(e.Source.Look))
                throw std::runtime_error(at + " is not one of the effects' looks (see EffectPaint.h)");
        } else if (key == "Color") e.Source.Tint = ColorOf(value, at);
        else throw std::runtime_error(on(record + "/" + key) + e.Source.Name + ": unknown field \"" + key + "\"");
    }
    // A Size that was given has already been checked to be above 0, so this catches an entry that
    // left it out.
    if (e.Size.X <= 0) throw std::runtime_error(e.Where + " needs a \"Size\"");
    if (e.FramesPerVariant < 1 || e.FramesPerVariant > 64) throw std::runtime_error(e.Where + ": Frames is 1 to 64");
    if (variants < 1 || variants > 16) throw std::runtime_error(e.Where + ": Variants is 1 to 16");
    // Frames count from 0, so with Frames 4 the loop may start at 0, 1, 2 or 3. The check has to
    // follow the one on Frames, which sets its upper limit.
    if (m.LoopFrame < 0 || m.LoopFrame >= e.FramesPerVariant)
        throw std::runtime_error(e.Where + ": LoopFrame is one of its frames");
    if (m.MaxDelay < m.MinDelay) throw std::runtime_error(e.Where + ": MaxDelay is below MinDelay");
    m.Variants = variants;
    // Gives Frames its final shape, one row per variant with one rectangle per frame. The
    // rectangles are still blank; LayOut reads the row lengths as strip widths and fills them in.
    m.Frames.assign(size_t(variants), std::vector<Rectangle>(size_t(e.FramesPerVariant)));
    // Without a RotationCenter the frame's middle is used, halved in whole numbers: a 7 by 5 frame
    // turns around (3, 2).
    m.RotationCenter = center.value_or(Vector2(float(e.Size.X / 2), float(e.Size.Y / 2)));
    return e;
}

// Variant strips in id order, left to right, a new row when the next strip does not fit.
void LayOut(std::vector<Entry>& entries) {
    // Packing starts at ParticleArtTop, leaving the rows above it untouched. The cursor (x, y) and
    // the tallest strip of the current row carry over from one particle to the next, so a row may
    // mix particles.
    int x = 0, y = ParticleArtTop, rowHeight = 0;
    for (Entry& e : entries)
        for (auto& variant : e.Source.Model.Frames) {
            const int width = e.Size.X * int(variant.size());
            // Starting a new row cannot help a strip wider than the whole texture, so it is
            // refused before the wrap test.
            if (width > ParticleArtWidth) throw std::runtime_error(e.Where + ": a strip wider than the texture");
            // A strip that ends exactly at the right edge still fits. On a texture 100 wide,
            // strips of 60 and 40 would share a row, while 60 and 50 would not: the second starts
            // at x 0, below the tallest strip of the row just closed.
            if (x + width > ParticleArtWidth) {
                x = 0;
                y += rowHeight;
                rowHeight = 0;
            }
            // The frames of a variant lie side by side without gaps and are never split over two
            // rows.
            for (size_t f = 0; f < variant.size(); ++f)
                variant[f] = Rectangle(x + e.Size.X * int(f), y, e.Size.X, e.Size.Y);
            x += width;
            rowHeight = std::max(rowHeight, e.Size.Y);
        }
}

}  // namespace

// Works in passes: read the entries into slots by id, insist that no id is missing, resolve the
// destroy names, then lay out the art. The result is in id order with no holes, so a particle's
// index is its id, which is what DestroyParticle stores.
std::vector<ParticleSource> ParseParticleSources(const std::vector<std::pair<std::string, std::string>>& files) {
    // One slot per id, shared by all the files: a filled slot reveals a duplicate even across
    // files, and an empty one at the end reveals a missing particle.
    std::vector<std::optional<Entry>> byId(static_cast<size_t>(ParticleTypeCount));
    for (const auto& [file, text] : files) {
        json source;
        try {
            source = json::parse(text);
        } catch (const json::exception& e) {
            // Rethrown with the file's name, which the parser does not know as it only sees the
            // text.
            throw std::runtime_error(file + ": " + e.what());
        }
        const SourceLines lines(text);
        if (!source.is_object() || !source.contains("Particles") || !source["Particles"].is_array())
            throw std::runtime_error(file + ": expected { \"Particles\": [ ... ] }");
        for (const auto& [key, value] : source.items())
            if (key != "Particles" && key != "Note")
                throw std::runtime_error(file + ":" + std::to_string(lines.LineOf("/" + key)) + ": unknown key \"" + key + "\"");
        for (size_t i = 0; i < source["Particles"].size(); ++i) {
            // The last argument is a JSON pointer such as "/Particles/0", from which ReadEntry
            // derives the line numbers in its errors.
            Entry e = ReadEntry(source["Particles"][i], file, lines, "/Particles/" + std::to_string(i));
            const std::optional<int32_t> id = IdByName(e.Source.Name);
            if (!id) throw std::runtime_error(e.Where + ": not a particle id");
            if (byId[size_t(*id)]) throw std::runtime_error(e.Where + ": described twice (also in " +
                                                            byId[size_t(*id)]->Where + ")");
            byId[size_t(*id)] = std::move(e);
        }
    }
    std::vector<Entry> entries;
    std::string missing;
    // Walking the slots by id puts the entries in id order regardless of file order. Missing names
    // are gathered first, so a single error lists them together.
    for (size_t id = 0; id < byId.size(); ++id) {
        if (byId[id]) entries.push_back(std::move(*byId[id]));
        else missing += (missing.empty() ? "" : ", ") + std::string(ParticleTypeNames[id]);
    }
    if (!missing.empty()) throw std::runtime_error("content/particles: no description of " + missing);
    // Runs once every entry has been read, so a particle may name one with a higher id, one from
    // another file or itself.
    for (Entry& e : entries) {
        if (e.DestroyName.empty()) continue;
        const std::optional<int32_t> id = IdByName(e.DestroyName);
        if (!id) throw std::runtime_error(e.Where + ".DestroyParticle: \"" + e.DestroyName + "\" is not a particle");
        e.Source.Model.DestroyParticle = *id;
    }
    // Has to come after the sorting by id, which keeps the packing independent of how the
    // particles are spread over files, and before the sources are moved out of their entries.
    LayOut(entries);
    std::vector<ParticleSource> sources;
    for (Entry& e : entries) sources.push_back(std::move(e.Source));
    return sources;
}

std::vector<ParticleSource> LoadParticleSources(const std::filesystem::path& contentSource) {
    std::vector<std::pair<std::string, std::string>> files;
    for (const auto& path : ListSourceFiles(contentSource / "particles", ".json")) {
        const std::vector<uint8_t> bytes = ReadAllBytes(path);
        files.emplace_back(path.string(), std::string(bytes.begin(), bytes.end()));
    }
    // Handled here because the parser would report every particle as missing. AddParticleArt and
    // Build both take the empty list as nothing to do.
    if (files.empty()) return {};  // a content folder without particles
    return ParseParticleSources(files);
}

// Uses the rectangles LayOut assigned, so the art lands where the catalog's frames point. It must
// be given the sources as parsed, with their frames filled in.
void AddParticleArt(std::vector<AtlasSheet>& sheets, const std::vector<ParticleSource>& particles) {
    if (particles.empty()) return;
    const std::string asset = "common_" + std::to_string(ParticleArtTexture);
    auto sheet = std::find_if(sheets.begin(), sheets.end(), [&](const AtlasSheet& s) {
        return std::find(s.Assets.begin(), s.Assets.end(), asset) != s.Assets.end();
    });
    if (sheet == sheets.end()) throw std::runtime_error("no sheet for " + asset + " to hold the particles");
    // The sheet's picture would serve its other assets as well, and the particles would be painted
    // into those too.
    if (sheet->Assets.size() != 1) throw std::runtime_error(asset + " shares its picture: particles need their own");
    // Follows the lowest frame edge, since LayOut puts no limit on the height; the sheet is made
    // tall enough at the end.
    int bottom = 0;
    for (const ParticleSource& p : particles) {
        const auto& frames = p.Model.Frames;
        for (size_t v = 0; v < frames.size(); ++v)
            for (size_t f = 0; f < frames[v].size(); ++f) {
                const Rectangle r = frames[v][f];
                bottom = std::max(bottom, r.Bottom());
                // A particle without a look is entered as a named sprite with its frame number, in
                // place of a picture with a painter of its own.
                if (p.Look.empty()) {
                    sheet->Sprites.push_back({p.Name, r, int(f)});
                    continue;
                }
                // The look and tint are captured by copy, so the painter does not depend on
                // `particles` still existing when it runs. The seed adds the variant's number to
                // the name's seed: frames of one variant share a seed, and the next variant gets
                // another.
                sheet->Pictures.push_back({r, [look = p.Look, tint = p.Tint, f = int(f), n = int(frames[v].size()),
                                               seed = effect_paint::NameSeed(p.Name) + uint32_t(v)](
                                                  Image& image, const Rectangle& at) {
                                               effect_paint::PaintLook(image, at, look, tint, f, n, seed);
                                           }});
            }
    }
    // The sheet only ever grows here; a side already larger than the particles need is kept.
    sheet->Width = std::max(sheet->Width, SheetSide(ParticleArtWidth, 64));
    sheet->Height = std::max(sheet->Height, SheetSide(bottom, 64));
}

namespace {

void Build(const ContentStepContext& ctx) {
    const std::vector<ParticleSource> particles = LoadParticleSources(ctx.Source);
    if (particles.empty()) return;
    std::vector<ParticleModel> models;
    // The models keep the order of the sources, so the position in the catalog remains the
    // particle's id.
    for (const ParticleSource& p : particles) models.push_back(p.Model);
    std::vector<uint8_t> file = WriteParticleCatalog(models);
    // The game's reader is the judge: the file must read back whole, as the game will read it.
    ParticleCatalog check;
    // The models are serialised a second time as plain data for the reader. Loading comes before
    // WriteOutput, so an exception from it ends the step with no catalog written; what `check`
    // holds is then dropped.
    const std::vector<uint8_t> data = WriteParticleCatalogData(models);
    BinaryReader reader(data, "content/particles");
    check.Load(reader);
    WriteOutput(ctx, ParticleCatalog::FileName, file);
}

ContentStepRegistration registration("ParticleCatalog", &Build);

}  // namespace

}  // namespace qv::tools
