// Content/EmitterCatalog from content/emitters/*.json (the format is described in EmitterStep.h).
#include "qvcontent/EmitterStep.h"

#include <algorithm>
#include <map>
#include <set>
#include <span>
#include <stdexcept>

#include "audio/SoundEvent.h"
#include "projectiles/BulletEmitterCatalog.h"
#include "projectiles/ParticleType.h"
#include "qvcontent/BulletStep.h"
#include "qvcontent/ContentStep.h"
#include "platform/FileSystem.h"
#include "qvcontent/SourceLines.h"
#include "tuning/GameSettings.h"

namespace qv::tools {

namespace {

using nlohmann::json;

// Refuses unknown names because the readers below treat a missing field as its default, so a
// misspelt one would otherwise be dropped without a word. A new field has to be added to its
// caller's list as well as read.
void OnlyFields(const json& object, const std::set<std::string>& allowed, const SourcePlace& where) {
    if (!object.is_object()) throw std::runtime_error(where + ": expected an object");
    for (const auto& [key, value] : object.items())
        if (!allowed.count(key)) throw std::runtime_error(where / key + ": unknown field");
}

// Only a missing key gives the default; a key set to null is present, is not a number and throws.
// Whole numbers are accepted too.
float Number(const json& o, const char* key, const SourcePlace& where, float otherwise = 0) {
    if (!o.contains(key)) return otherwise;
    if (!o[key].is_number()) throw std::runtime_error(where / key + ": expected a number");
    return o[key].get<float>();
}

int32_t Whole(const json& o, const char* key, const SourcePlace& where, int32_t otherwise = 0) {
    if (!o.contains(key)) return otherwise;
    // Tests how the number is written, not its value: 2 passes and 2.0 is refused.
    if (!o[key].is_number_integer()) throw std::runtime_error(where / key + ": expected a whole number");
    return o[key].get<int32_t>();
}

bool Flag(const json& o, const char* key, const SourcePlace& where) {
    if (!o.contains(key)) return false;
    if (!o[key].is_boolean()) throw std::runtime_error(where / key + ": expected true or false");
    return o[key].get<bool>();
}

// The position in names becomes the enum's value, so the lists further down must keep the enum's
// order. A missing key gives value 0, and a whole number is taken as the value directly, without
// looking at names.
template <class E> E Member(const json& o, const char* key, const std::vector<std::string>& names,
                            const SourcePlace& where) {
    if (!o.contains(key)) return E(0);
    if (o[key].is_number_integer()) return E(o[key].get<int32_t>());
    // Anything that is neither a number nor a string goes to names.end() and shares the error for
    // an unknown name.
    auto at = o[key].is_string() ? std::find(names.begin(), names.end(), o[key].get<std::string>()) : names.end();
    if (at == names.end()) throw std::runtime_error(where / key + ": no such member");
    return E(int32_t(at - names.begin()));
}

SoundEvent Sound(const json& o, const char* key, const SourcePlace& where) {
    if (!o.contains(key)) return SoundEvent::None;
    if (!o[key].is_string()) throw std::runtime_error(where / key + ": expected an event path");
    const std::string path = o[key].get<std::string>();
    // Starts at 1 because slot 0 is not a path to ask for by name; silence is written by leaving
    // the field out. The index found is the event's value, so paths and enum share one order.
    for (size_t i = 1; i < SoundEventPaths.size(); ++i)
        if (SoundEventPaths[i] == path) return SoundEvent(i);
    throw std::runtime_error(where / key + ": no sound event \"" + path + "\"");
}

// Absent means -1, not 0, because 0 is the index of the first name in ParticleTypeNames. A whole
// number passes through as it is.
int32_t Particle(const json& o, const char* key, const SourcePlace& where) {
    if (!o.contains(key)) return -1;
    if (o[key].is_number_integer()) return o[key].get<int32_t>();
    if (o[key].is_string()) {
        auto at = std::find(ParticleTypeNames.begin(), ParticleTypeNames.end(), o[key].get<std::string>());
        if (at != ParticleTypeNames.end()) return int32_t(at - ParticleTypeNames.begin());
    }
    throw std::runtime_error(where / key + ": no such particle");
}

// Read by position: "PlayerDirection" is third and becomes 2. Moving an entry would change what
// existing sources mean without any error.
const std::vector<std::string> Directions = {"Unidirectional",        "Omnidirectional",      "PlayerDirection",
                                             "StaticOmnidirectional", "ForcedPlayerDirection", "StaticUnidirectional"};
// The sources have to spell the names exactly as here, "XYSymetry" included.
const std::vector<std::string> RotationTypes = {"None", "XSymmetry", "YSymmetry", "XYSymetry", "FollowPlayer"};
const std::vector<std::string> ShakeForces = {"None", "SmallForce", "MediumForce"};
const std::vector<std::string> ShakeDurations = {"None", "ShortDuration", "MediumDuration"};

// Turns a model's name into its place in bullets, and that number is what the emitter stores. The
// catalog therefore only fits a bullet list in this same order.
int32_t BulletId(const json& b, const std::vector<BulletModel>& bullets, const SourcePlace& where) {
    if (!b.contains("Bullet") || !b["Bullet"].is_string()) throw std::runtime_error(where / "Bullet" + ": expected a model name");
    const std::string name = b["Bullet"].get<std::string>();
    auto at = std::find_if(bullets.begin(), bullets.end(), [&](const BulletModel& m) { return m.Name == name; });
    if (at == bullets.end()) throw std::runtime_error(where / "Bullet" + ": no bullet model \"" + name + "\"");
    return int32_t(at - bullets.begin());
}

// Reads one entry of a pattern's Fires. Apart from Bullets the fields may be left out and then
// take the readers' defaults; Note is allowed for people and is not read.
EmitterFire ReadFire(const json& f, const std::vector<BulletModel>& bullets, const SourcePlace& where) {
    OnlyFields(f,
               {"Direction", "ActivationTime", "Spread", "FiringRecoil", "RecoilTime", "RecoilReboundFactor",
                "ScreenShakeForce", "ScreenShakeDuration", "FireSound", "MuzzleFlashParticle",
                "StaticUnidirectionalDirection", "Bullets", "Note"},
               where);
    EmitterFire fire;
    fire.Direction = Member<EmitterFireDirection>(f, "Direction", Directions, where);
    fire.ActivationTime = Number(f, "ActivationTime", where);
    fire.Spread = Number(f, "Spread", where);
    fire.FiringRecoil = Number(f, "FiringRecoil", where);
    fire.RecoilTime = Number(f, "RecoilTime", where);
    fire.RecoilReboundFactor = Number(f, "RecoilReboundFactor", where);
    fire.ScreenShakeForce = Member<ScreenShakeForce>(f, "ScreenShakeForce", ShakeForces, where);
    fire.ScreenShakeDuration = Member<ScreenShakeDuration>(f, "ScreenShakeDuration", ShakeDurations, where);
    fire.FireSound = Sound(f, "FireSound", where);
    fire.MuzzleFlashParticle = Particle(f, "MuzzleFlashParticle", where);
    fire.StaticUnidirectionalDirection = Number(f, "StaticUnidirectionalDirection", where);
    if (!f.contains("Bullets") || !f["Bullets"].is_array() || f["Bullets"].empty())
        throw std::runtime_error(where / "Bullets" + ": expected a list of at least one bullet");
    for (size_t i = 0; i < f["Bullets"].size(); ++i) {
        const json& b = f["Bullets"][i];
        // Carries the list index, so an error inside names the exact bullet and not just the fire.
        const SourcePlace at = where / "Bullets" / i;
        OnlyFields(b, {"Bullet", "Origin"}, at);
        fire.Properties.push_back({BulletId(b, bullets, at), Whole(b, "Origin", at)});
    }
    return fire;
}

// Expects p to have a string Name, which ParsePatterns tests before calling; the name is read here
// without another check. Id is allowed in the field list but read by ParsePatterns.
EmitterModel ReadPattern(const json& p, const std::vector<BulletModel>& bullets, const SourcePlace& where) {
    OnlyFields(p,
               {"Id", "Name", "Note", "BurstCooldownTime", "BurstCycle", "MagazineCapacity", "BulletPerReload",
                "FuryToReload", "TransferMoney", "ReloadSound", "RotationSpeed", "RotationAcceleration",
                "RotationSine", "RotationSineAmplitude", "RotationSymmetryType", "LimitSound", "Origins", "Fires"},
               where);
    EmitterModel m;
    m.Name = p["Name"].get<std::string>();
    m.BurstCooldownTime = Number(p, "BurstCooldownTime", where);
    m.BurstCycle = Whole(p, "BurstCycle", where);
    m.MagazineCapacity = Whole(p, "MagazineCapacity", where);
    m.BulletPerReload = Whole(p, "BulletPerReload", where);
    m.FuryToReload = Number(p, "FuryToReload", where);
    m.TransferMoney = Flag(p, "TransferMoney", where);
    m.ReloadSound = Sound(p, "ReloadSound", where);
    m.RotationSpeed = Number(p, "RotationSpeed", where);
    m.RotationAcceleration = Number(p, "RotationAcceleration", where);
    m.RotationSine = Flag(p, "RotationSine", where);
    m.RotationSineAmplitude = Number(p, "RotationSineAmplitude", where);
    m.RotationSymmetryType = Member<EmitterRotationType>(p, "RotationSymmetryType", RotationTypes, where);
    m.LimitSound = Flag(p, "LimitSound", where);
    // The list must be there but may be empty, unlike Fires. CheckPlayerWeapons later refuses an
    // empty one for the patterns the player can use.
    if (!p.contains("Origins") || !p["Origins"].is_array())
        throw std::runtime_error(where / "Origins" + ": expected a list of [x, y]");
    for (size_t i = 0; i < p["Origins"].size(); ++i) {
        const json& o = p["Origins"][i];
        // The order matters: the type and size are settled before the elements are touched.
        if (!o.is_array() || o.size() != 2 || !o[0].is_number() || !o[1].is_number())
            throw std::runtime_error(where / "Origins" / i + ": expected [x, y] pairs of numbers");
        m.Origins.emplace_back(o[0].get<float>(), o[1].get<float>());
    }
    if (!p.contains("Fires") || !p["Fires"].is_array() || p["Fires"].empty())
        throw std::runtime_error(where / "Fires" + ": expected a list of at least one fire");
    for (size_t i = 0; i < p["Fires"].size(); ++i)
        m.Fires.push_back(ReadFire(p["Fires"][i], bullets, where / "Fires" / i));
    return m;
}

// No origin: it fires nothing, whatever asks it to.
EmitterModel Unused() {
    EmitterModel m;
    m.Name = "Unused";
    // One default fire with one default bullet keeps to the minimum that ReadPattern and ReadFire
    // demand of real patterns, since these fillers go through CheckEmitterModels with the rest.
    m.Fires.emplace_back();
    m.Fires.back().Properties.emplace_back();
    return m;
}

// A pattern read from its source, with where its record stands.
struct PlacedPattern {
    int Id;
    EmitterModel Model;
    // Kept so that checks made after all files are read can still point at the record. It refers
    // to its SourceFile, which must outlive it.
    SourcePlace Place;
};

// Expects models and places to be of equal length and indexed by id. A null place marks an id no
// source defines; the model alone would not tell, since the gap holds an Unused one.
void CheckPlayerWeapons(const std::vector<EmitterModel>& models, const std::vector<const SourcePlace*>& places,
                        const std::string& where) {
    for (int32_t id : GameSettings::Instance().PlayerCompatibleWeapons()) {
        if (id < 0 || size_t(id) >= models.size() || !places[size_t(id)])
            throw std::runtime_error(where + ": the player's weapon pattern " + std::to_string(id) + " is missing");
        const EmitterModel& m = models[size_t(id)];
        if (m.MagazineCapacity < 1 || m.BulletPerReload < 1 || m.Origins.empty())
            throw std::runtime_error(*places[size_t(id)] + ": pattern " + std::to_string(id) +
                                     " is a player's weapon: it needs an origin, a magazine and a reload");
    }
}

// Checks each pattern by itself. Repeated ids or names are let through here, because they can also
// clash between files; ParseEmitterSources looks for those.
std::vector<PlacedPattern> ParsePatterns(const std::string& file, const json& source, const SourceLines& lines,
                                         const std::vector<BulletModel>& bullets) {
    const SourcePlace top(file, lines);
    OnlyFields(source, {"Note", "Patterns"}, top);
    if (!source.contains("Patterns") || !source["Patterns"].is_array())
        throw std::runtime_error(top + ": expected a list of Patterns");
    std::vector<PlacedPattern> patterns;
    for (size_t i = 0; i < source["Patterns"].size(); ++i) {
        const json& p = source["Patterns"][i];
        const SourcePlace record = top / "Patterns" / i;
        // Done before anything else is read, so the label below can use the name and ReadPattern
        // can rely on it.
        if (!p.is_object() || !p.contains("Id") || !p["Id"].is_number_integer() || !p.contains("Name") ||
            !p["Name"].is_string())
            throw std::runtime_error(record + ": every pattern needs a whole Id and a Name");
        const SourcePlace where = record.Labelled("pattern " + p["Name"].get<std::string>());
        if (p["Id"].get<int>() < 0) throw std::runtime_error(where / "Id" + ": a negative id");
        EmitterModel model = ReadPattern(p, bullets, where);
        EmitterCatalogLimits limits;
        // The number of known bullets is the upper bound the checker gets for the bullet indices
        // that BulletId produced.
        limits.BulletCount = int32_t(bullets.size());
        try {
            // Passes a span of just this model, so that a failure can be reported with the
            // pattern's own place; the check of the whole catalog later can name only the folder.
            CheckEmitterModels(std::span(&model, 1), limits);
        } catch (const FormatError& e) {
            throw std::runtime_error(where + ": " + e.what());
        }
        // The model is moved only after the check, which still needed it.
        patterns.push_back({p["Id"].get<int>(), std::move(model), where});
    }
    return patterns;
}

struct SourceFile {
    std::string File;
    json Value;
    SourceLines Lines;
};

SourceFile ReadSource(const std::string& text, const std::string& file) {
    try {
        // Value and Lines come from the same text, so a place in one can be found in the other.
        return {file, json::parse(text), SourceLines(text)};
    } catch (const json::exception& e) {
        // Turns the parser's exception into the error type used for bad sources, with the file's
        // name in front.
        throw std::runtime_error(file + ": " + e.what());
    }
}

void Build(const ContentStepContext& ctx) {
    // Bullets are read first because emitters store them by index, and both must come from the
    // same list.
    const std::vector<BulletModel> bullets = ParseBulletSources(ctx.Source / "bullets");
    WriteOutput(ctx, EmitterCatalogFileName,
                WriteEmitterCatalog(ParseEmitterSources(ctx.Source / "emitters", bullets)));
}

// Build is not called by name here; constructing this static object hands it over under the step's
// name.
ContentStepRegistration registration("EmitterCatalog", &Build);

}  // namespace

// Reads a single text and keeps the order of its patterns. Ids may have gaps, and repeated ids or
// names and the player's weapons are not checked, as those need the full set of files.
std::vector<std::pair<int, EmitterModel>> ParseEmitterSource(const std::string& text, const std::string& file,
                                                             const std::vector<BulletModel>& bullets) {
    const SourceFile f = ReadSource(text, file);
    std::vector<std::pair<int, EmitterModel>> patterns;
    for (PlacedPattern& p : ParsePatterns(f.File, f.Value, f.Lines, bullets))
        patterns.emplace_back(p.Id, std::move(p.Model));
    return patterns;
}

// Merges the files into one list in which a pattern's index is its id. Names and ids must be
// unique across the whole folder, and the weapon and catalog checks run once the list is complete.
std::vector<EmitterModel> ParseEmitterSources(const std::filesystem::path& folder,
                                              const std::vector<BulletModel>& bullets) {
    const std::string where = folder.string();
    std::vector<SourceFile> files;  // whole before any place points into it
    for (const auto& path : ListSourceFiles(folder, ".json")) {
        const std::vector<uint8_t> bytes = ReadAllBytes(path);
        files.push_back(ReadSource(std::string(bytes.begin(), bytes.end()), path.string()));
    }
    // Ordered by id, which puts the highest one last, where the sizing below picks it up.
    std::map<int, PlacedPattern> byId;
    std::set<std::string> names;
    for (const SourceFile& f : files)
        for (PlacedPattern& p : ParsePatterns(f.File, f.Value, f.Lines, bullets)) {
            if (!names.insert(p.Model.Name).second)
                throw std::runtime_error(p.Place / "Name" + ": a second pattern is named " + p.Model.Name);
            // Copied before p is moved, because emplace may empty p even when the id is taken and
            // nothing is inserted. The id is a plain int and can still be read afterwards.
            const SourcePlace place = p.Place;
            if (!byId.emplace(p.Id, std::move(p)).second)
                throw std::runtime_error(place / "Id" + ": a second pattern has id " + std::to_string(p.Id));
        }
    std::vector<EmitterModel> models;
    std::vector<const SourcePlace*> places;
    // Leaves before the player's weapons are checked, so a folder without patterns is not an
    // error.
    if (byId.empty()) return models;  // no source at all: an empty catalog
    // Gaps are filled so that index and id agree: with ids 0 and 3 the list has four entries, and
    // 1 and 2 are Unused.
    models.resize(size_t(byId.rbegin()->first) + 1, Unused());
    places.resize(models.size(), nullptr);
    for (auto& [id, p] : byId) {
        models[size_t(id)] = p.Model;
        // Points into the map's own entries, which do not move and live until the function
        // returns; that is why the model above is copied and the entry left whole.
        places[size_t(id)] = &p.Place;
    }
    CheckPlayerWeapons(models, places, where);
    EmitterCatalogLimits limits;
    limits.BulletCount = int32_t(bullets.size());
    try {
        CheckEmitterModels(models, limits);
    } catch (const FormatError& e) {
        throw std::runtime_error(where + ": " + e.what());
    }
    return models;
}

}  // namespace qv::tools
