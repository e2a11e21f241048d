// Content/BulletCatalog from content/bullets/*.json (the format is described in BulletStep.h).
#include "qvcontent/BulletStep.h"

#include <algorithm>
#include <functional>
#include <map>
#include <stdexcept>
#include <variant>

#include "projectiles/BulletSprites.h"
#include "qvcontent/ContentStep.h"
#include "platform/FileSystem.h"
#include "qvcontent/SourceLines.h"

namespace qv::tools {

namespace {

using nlohmann::json;
using P = BulletProperties;

using FloatField = float P::*;
using IntField = int32_t P::*;
using BoolField = bool P::*;
// An enumeration-typed field. Each such member has its own C++ type, so the setter is kept behind
// one std::function signature and Field can hold them all. The position of a name in Members is
// the number stored, so the list must follow the enumeration's order; an empty list accepts
// numbers only.
struct EnumField {
    std::vector<std::string> Members;  // by value
    std::function<void(P&, int32_t)> Set;
};
using Field = std::variant<FloatField, IntField, BoolField, EnumField>;

// Wraps the member pointer in a closure that casts the number back to E; E is deduced from the
// member, so a call site gives only the names.
template <class E> EnumField Enum(E P::*member, std::vector<std::string> names) {
    return {std::move(names), [member](P& p, int32_t v) { p.*member = E(v); }};
}

// The table from source names to members. It is built on the first call and then shared; returning
// a reference matters because SetField compares the result of one call's find with another call's
// end, which must come from the same map.
const std::map<std::string, Field>& Fields() {
    static const std::map<std::string, Field> fields = [] {
        std::map<std::string, Field> f;
        // The list a field stands in decides which JSON type SetField accepts for it: these take
        // any number, so 90 and 90.5 both pass.
        for (auto [name, m] : std::initializer_list<std::pair<const char*, FloatField>>{
                 {"Velocity", &P::Velocity}, {"VelocityRandomness", &P::VelocityRandomness},
                 {"Acceleration", &P::Acceleration}, {"AngularVelocity", &P::AngularVelocity},
                 {"AngularAcceleration", &P::AngularAcceleration}, {"AngularSwitchTime", &P::AngularSwitchTime},
                 {"Scale", &P::Scale}, {"ScaleAcceleration", &P::ScaleAcceleration},
                 {"ColliderRadius", &P::ColliderRadius}, {"Rotation", &P::Rotation}, {"FrameTime", &P::FrameTime},
                 {"ContactParticleSpeed", &P::ContactParticleSpeed}, {"Damage", &P::Damage},
                 {"DamageFromSmash", &P::DamageFromSmash}, {"ContactRecoil", &P::ContactRecoil},
                 {"ContactRecoilTime", &P::ContactRecoilTime}, {"StunForce", &P::StunForce},
                 {"ReboundSpread", &P::ReboundSpread}, {"ReboundsPhysicsRestitution", &P::ReboundsPhysicsRestitution},
                 {"TrailParticleTime", &P::TrailParticleTime}, {"ClusterAngle", &P::ClusterAngle},
                 {"ClusterShiftingAngle", &P::ClusterShiftingAngle}, {"ClusterSpread", &P::ClusterSpread},
                 {"ClusterAutoTime", &P::ClusterAutoTime}, {"PhysicsFriction", &P::PhysicsFriction}})
            f[name] = m;
        // These take whole numbers only; 3.0 is refused, since JSON parses it as a floating-point
        // value.
        for (auto [name, m] : std::initializer_list<std::pair<const char*, IntField>>{
                 {"BulletSourceId", &P::BulletSourceId}, {"TextureId", &P::TextureId}, {"FrameCount", &P::FrameCount},
                 {"WallContactParticle", &P::WallContactParticle}, {"EnemyContactParticle", &P::EnemyContactParticle},
                 {"AirContactParticle", &P::AirContactParticle}, {"ReboundContactParticle", &P::ReboundContactParticle},
                 {"ExplosionParticle", &P::ExplosionParticle}, {"ExplosionSmokeParticle", &P::ExplosionSmokeParticle},
                 {"ExplosionSmokeLightParticle", &P::ExplosionSmokeLightParticle}, {"ExplosionRange", &P::ExplosionRange},
                 {"Rebounds", &P::Rebounds}, {"TrailParticle", &P::TrailParticle},
                 {"TrailParticleDensity", &P::TrailParticleDensity}, {"MuzzleFlash", &P::MuzzleFlash},
                 {"Clustering", &P::Clustering}, {"ClusterBulletId", &P::ClusterBulletId},
                 {"EnemySpawnEditorId", &P::EnemySpawnEditorId}, {"EnemySpawnId", &P::EnemySpawnId},
                 {"EnemySpawnCount", &P::EnemySpawnCount}, {"MaxEnemySpawn", &P::MaxEnemySpawn}})
            f[name] = m;
        for (auto [name, m] : std::initializer_list<std::pair<const char*, BoolField>>{
                 {"RandomAngularSign", &P::RandomAngularSign}, {"AvoidSmashCluster", &P::AvoidSmashCluster},
                 {"ExplosionBulletRepel", &P::ExplosionBulletRepel}, {"ExplosionFlames", &P::ExplosionFlames},
                 {"CanStun", &P::CanStun}, {"CleanedAfterRoom", &P::CleanedAfterRoom}, {"AutoReverse", &P::AutoReverse},
                 {"IsGoingThroughEnemies", &P::IsGoingThroughEnemies},
                 {"ClusterPreserveRotation", &P::ClusterPreserveRotation}, {"PhysicsBased", &P::PhysicsBased},
                 {"ShouldSpawnWhenSmashed", &P::ShouldSpawnWhenSmashed}, {"SupportMods", &P::SupportMods}})
            f[name] = m;
        // Both time fields share these names, and position is value: "VeryLong" stores 1, "Long" 2
        // and "Short" 3. Reordering the list would silently change the compiled catalog.
        const std::vector<std::string> freezer{"None", "VeryLong", "Long", "Short"};
        f["FreezeTime"] = Enum(&P::FreezeTime, freezer);
        f["SlowTime"] = Enum(&P::SlowTime, freezer);
        f["ShakeForce"] = Enum(&P::ShakeForce, {"None", "SmallForce", "MediumForce"});
        f["ShakeDuration"] = Enum(&P::ShakeDuration, {"None", "ShortDuration", "MediumDuration"});
        f["RotationType"] = Enum(&P::RotationType, {"Auto", "Ignore", "Random"});
        f["LaserType"] = Enum(&P::LaserType, {"None", "Instant", "Sustainable"});
        f["IsSmashable"] = Enum(&P::IsSmashable, {"None", "Cancellable", "Smashable"});
        f["EnemySpawnSize"] = Enum(&P::EnemySpawnSize, {"Small", "Medium", "Large"});
        // Every name in this loop must also be a key of the map inside it, or at() throws while
        // the table is being built.
        for (const char* sound : {"WallContactSound", "EnemyContactSound", "AirContactSound", "EnemySpawnSound",
                                  "InvertionSound", "ReboundSound", "SpawnSound"}) {
            static const std::map<std::string, SoundEvent P::*> sounds{
                {"WallContactSound", &P::WallContactSound}, {"EnemyContactSound", &P::EnemyContactSound},
                {"AirContactSound", &P::AirContactSound}, {"EnemySpawnSound", &P::EnemySpawnSound},
                {"InvertionSound", &P::InvertionSound}, {"ReboundSound", &P::ReboundSound},
                {"SpawnSound", &P::SpawnSound}};
            // With no member names, a string never matches and is refused, so a sound can only be
            // given as a number.
            f[sound] = Enum(sounds.at(sound), {});
        }
        return f;
    }();
    return fields;
}

// The block each model starts from before its source is read. Particle fields need -1 here because
// 0 is a particle id like any other, and a model that leaves them out must get none.
P DefaultBlock() {
    P p;
    for (int32_t P::*particle : {&P::WallContactParticle, &P::EnemyContactParticle, &P::AirContactParticle,
                                 &P::ReboundContactParticle, &P::ExplosionParticle, &P::ExplosionSmokeParticle,
                                 &P::ExplosionSmokeLightParticle, &P::TrailParticle, &P::MuzzleFlash})
        p.*particle = -1;
    p.Scale = 1;
    return p;
}

using ModelIds = std::map<std::string, int>;

// Writes one named value into `p`, or throws with the value's place. Names that fill several
// members or take an array are handled first; the rest go through Fields(). nlohmann::json
// iterates keys in sorted order, so the later name wins: beside "Sprite", a given FrameCount,
// RotationCenter or SourceRectangle is overwritten, while a given TextureId replaces the sprite's.
void SetField(P& p, const std::string& name, const json& value, const SourcePlace& where) {
    const SourcePlace at = where / name;
    if (name == "Sprite") {
        if (!value.is_string()) throw std::runtime_error(at + ": expected a sprite name");
        auto s = std::find_if(BulletSprites.begin(), BulletSprites.end(),
                              [&](const BulletSprite& sprite) { return sprite.Name == value.get<std::string>(); });
        if (s == BulletSprites.end()) throw std::runtime_error(at + ": no sprite \"" + value.get<std::string>() + "\"");
        // The four members are set together because the rectangle, frame count and centre are only
        // meaningful on the texture that holds the bullets' band.
        p.TextureId = BulletSpriteTextureId;
        p.SourceRectangle = s->FirstFrame;
        p.FrameCount = s->FrameCount;
        p.RotationCenter = s->RotationCenter;
        return;
    }
    if (name == "SourceRectangle") {
        // The size is checked before indexing, because operator[] on a const array does no bounds
        // check.
        if (!value.is_array() || value.size() != 4) throw std::runtime_error(at + ": expected [x, y, width, height]");
        p.SourceRectangle = {value[0].get<int>(), value[1].get<int>(), value[2].get<int>(), value[3].get<int>()};
        return;
    }
    if (name == "RotationCenter") {
        if (!value.is_array() || value.size() != 2) throw std::runtime_error(at + ": expected [x, y]");
        p.RotationCenter = {value[0].get<float>(), value[1].get<float>()};
        return;
    }
    auto field = Fields().find(name);
    if (field == Fields().end()) throw std::runtime_error(at + ": not a bullet value");
    // The variant's alternative picks the branch at compile time, so a new field type needs its
    // own branch here; otherwise it falls into the last one, which expects Members and Set.
    std::visit(
        [&](const auto& f) {
            using F = std::decay_t<decltype(f)>;
            if constexpr (std::is_same_v<F, FloatField>) {
                if (!value.is_number()) throw std::runtime_error(at + ": expected a number");
                p.*f = value.get<float>();
            } else if constexpr (std::is_same_v<F, IntField>) {
                if (!value.is_number_integer()) throw std::runtime_error(at + ": expected a whole number");
                p.*f = value.get<int32_t>();
            } else if constexpr (std::is_same_v<F, BoolField>) {
                if (!value.is_boolean()) throw std::runtime_error(at + ": expected true or false");
                p.*f = value.get<bool>();
            } else {
                // A number goes straight to the setter without consulting Members, which is how
                // sounds get their value.
                if (value.is_number_integer()) return f.Set(p, value.get<int32_t>());
                // Anything that is not a string yields end(), so a wrong type and an unknown name
                // share one refusal. For IsSmashable, "Smashable" is found at index 2 and stores
                // 2.
                auto m = value.is_string() ? std::find(f.Members.begin(), f.Members.end(), value.get<std::string>())
                                           : f.Members.end();
                if (m == f.Members.end()) throw std::runtime_error(at + ": not a member of its enumeration");
                f.Set(p, int32_t(m - f.Members.begin()));
            }
        },
        field->second);
}

// Applies every key of a value block to `p`, on top of what it already holds. "ClusterBullet" is
// resolved here and not in SetField because it needs the name-to-id map. Keys in `skip` belong to
// the caller; any other unknown key makes SetField throw, so a misspelling cannot pass unnoticed.
void ReadBlock(P& p, const json& source, const SourcePlace& where, const std::vector<std::string>& skip,
               const ModelIds& ids) {
    for (const auto& [name, value] : source.items()) {
        if (std::find(skip.begin(), skip.end(), name) != skip.end()) continue;
        if (name == "ClusterBullet") {
            if (!value.is_string()) throw std::runtime_error(where / name + ": expected a model name");
            auto id = ids.find(value.get<std::string>());
            if (id == ids.end())
                throw std::runtime_error(where / name + ": no model \"" + value.get<std::string>() + "\"");
            // "ClusterBulletId" sorts after "ClusterBullet", so if a block gives both, the number
            // is written last and stands.
            p.ClusterBulletId = id->second;
            continue;
        }
        SetField(p, name, value, where);
    }
}

// Fills one action from its source. `model.Properties` must already be complete, since the
// action's block starts as a copy of it.
void ReadAction(BulletAction& a, const BulletModel& model, const json& source, const SourcePlace& where,
                const ModelIds& ids) {
    if (!source.is_object()) throw std::runtime_error(where + ": expected an action object");
    const json* values = nullptr;
    for (const auto& [name, value] : source.items()) {
        const SourcePlace at = where / name;
        if (name == "Replace" || name == "PreserveRotation" || name == "FollowPlayer") {
            if (!value.is_boolean()) throw std::runtime_error(at + ": expected true or false");
            (name == "Replace" ? a.Replace : name == "PreserveRotation" ? a.PreserveRotation : a.FollowPlayer) =
                value.get<bool>();
        } else if (name == "ActivationTime") {
            if (!value.is_number()) throw std::runtime_error(at + ": expected seconds");
            a.ActivationTime = value.get<float>();
        } else if (name == "GoToAction") {
            if (!value.is_number_integer()) throw std::runtime_error(at + ": expected an action index or -1");
            a.GoToAction = value.get<int32_t>();
        } else if (name == "Values") {
            if (!value.is_object()) throw std::runtime_error(at + ": expected an object of values");
            // Only remembered here: the block these values go into is prepared after the loop,
            // once Replace has been read, so the result does not depend on key order.
            values = &value;
        } else {
            throw std::runtime_error(at + ": not an action field");
        }
    }
    a.RefValues = model.Properties;
    // An adding action must not carry the model's own motion. With a model Velocity of 90 and
    // Values of only {"AngularVelocity": 30}, RefValues holds Velocity 0 and AngularVelocity 30;
    // without the reset it would hold 90 as well. The fields not listed here keep the model's
    // values in either mode.
    if (!a.Replace)
        for (float P::*m : {&P::Velocity, &P::VelocityRandomness, &P::Acceleration, &P::AngularVelocity,
                            &P::AngularAcceleration, &P::Scale, &P::ScaleAcceleration, &P::Rotation})
            a.RefValues.*m = 0;
    // Applied last so that given values override both the copy and the zeros. The skip list is
    // empty, so model keys such as "Name" or "TTL" are refused inside "Values".
    if (values) ReadBlock(a.RefValues, *values, where / "Values", {}, ids);
}

// One source file, parsed, and where its values stand.
struct SourceFile {
    std::string File;
    // PlacedModel::Source points into this value, so the file must stay alive and unchanged while
    // its placed models are in use.
    json Value;
    SourceLines Lines;
    // `pointer` is a JSON pointer into Value; left empty it means the whole document.
    SourcePlace At(std::string pointer = "", std::string label = "") const {
        return {File, Lines, std::move(pointer), std::move(label)};
    }
};

// Parses the text and indexes its lines from the same string, so places match what was parsed. A
// syntax error is rethrown with the file name, which the JSON library does not know.
SourceFile ReadSource(const std::string& text, const std::string& file) {
    try {
        return {file, json::parse(text), SourceLines(text)};
    } catch (const json::exception& e) {
        throw std::runtime_error(file + ": " + e.what());
    }
}

// JSON pointer of a model by its position in the file, not by its Id: index 2 gives "/Models/2",
// to which callers append parts such as "/Name".
std::string ModelPointer(size_t index) { return "/Models/" + std::to_string(index); }

// Guarantees what CollectIds and ParseModels read without testing. Each contains() must come
// before its operator[], because indexing a const JSON object with an absent key is undefined.
void CheckHeader(const json& m, const SourcePlace& at) {
    if (!m.is_object() || !m.contains("Id") || !m["Id"].is_number_integer() || !m.contains("Name") ||
        !m["Name"].is_string())
        throw std::runtime_error(at + ": every model needs a whole-number \"Id\" and a \"Name\"");
}

// Checks the outer shape and every model's header. It must run on a file before CollectIds or
// ParseModels, which index "Models", "Id" and "Name" directly.
void CheckFile(const SourceFile& f) {
    const json& source = f.Value;
    if (!source.is_object() || !source.contains("Models") || !source["Models"].is_array())
        throw std::runtime_error(f.At() + ": expected {\"Models\": [ ... ]}");
    for (const auto& [name, value] : source.items())
        if (name != "Note" && name != "Models")
            throw std::runtime_error(f.At("/" + name) + ": \"" + name + "\" is not expected");
    for (size_t i = 0; i < source["Models"].size(); ++i)
        CheckHeader(source["Models"][i], f.At(ModelPointer(i)));
}

// Adds a file's names to `ids`, which may already hold those of other files, so a name must be
// unique across everything collected. emplace leaves the first entry in place, and the refusal
// points at the second. Repeated ids are not noticed here; InIdOrder finds them.
void CollectIds(const SourceFile& f, ModelIds& ids) {
    const json& models = f.Value["Models"];
    for (size_t i = 0; i < models.size(); ++i)
        if (!ids.emplace(models[i]["Name"].get<std::string>(), models[i]["Id"].get<int>()).second)
            throw std::runtime_error(f.At(ModelPointer(i) + "/Name") + ": a second model is named " +
                                     models[i]["Name"].get<std::string>());
}

// A model read from its source, with where its record stands.
struct PlacedModel {
    int Id;
    BulletModel Model;
    SourcePlace Place;
    // Not owned: the model's record inside its SourceFile, used by PlaceOfRefusal to see which
    // fields were really written.
    const json* Source;
};

// Turns the records of one checked file into models, in file order. `ids` must already hold every
// name a "ClusterBullet" may use, so a model can refer to one that comes later or stands in
// another file.
std::vector<PlacedModel> ParseModels(const SourceFile& f, const ModelIds& ids) {
    std::vector<PlacedModel> models;
    const json& list = f.Value["Models"];
    for (size_t i = 0; i < list.size(); ++i) {
        const json& m = list[i];
        const SourcePlace where = f.At(ModelPointer(i), "model " + m["Name"].get<std::string>());
        BulletModel model;
        model.Name = m["Name"].get<std::string>();
        model.Properties = DefaultBlock();
        if (m.contains("TTL")) {
            if (!m["TTL"].is_number()) throw std::runtime_error(where / "TTL" + ": expected seconds");
            model.TTL = m["TTL"].get<float>();
        }
        // Runs before the actions, which copy the finished block. The skipped keys are those read
        // elsewhere in this function or by CheckHeader, and "Note", which is free text.
        ReadBlock(model.Properties, m, where, {"Id", "Name", "TTL", "Actions", "Note"}, ids);
        if (m.contains("Actions")) {
            if (!m["Actions"].is_array()) throw std::runtime_error(where / "Actions" + ": expected a list");
            // One entry per source element, so action numbers in the loader's messages are also
            // indices into the source list.
            model.Actions.resize(m["Actions"].size());
            for (size_t a = 0; a < model.Actions.size(); ++a)
                ReadAction(model.Actions[a], model, m["Actions"][a], where / "Actions" / a, ids);
        }
        models.push_back({m["Id"].get<int>(), std::move(model), where, &m});
    }
    return models;
}

// Where the loader's refusal `what` of model `m` stands: the value it names when the source gives it, else the
// model's record. The loader names the record first, "bullet model 3 \"Shot\"[, action 1]: Field ...".
SourcePlace PlaceOfRefusal(const PlacedModel& m, const std::string& what) {
    // The field is the word between ": " and the next space. For "bullet model 3 \"Shot\", action
    // 1: Velocity is ..." it is "Velocity". If no space follows, the length is clipped and the
    // rest of the text is taken.
    const size_t colon = what.find(": ");
    if (colon == std::string::npos) return m.Place;
    const std::string field = what.substr(colon + 2, what.find(' ', colon + 2) - colon - 2);
    const std::string actionMark = ", action ";
    // Searching backwards from the colon keeps the words of the reason itself from being taken for
    // the action mark.
    const size_t action = what.rfind(actionMark, colon);
    if (action != std::string::npos) {
        // stoul stops at the first non-digit, so "1: Velocity ..." gives 1.
        const size_t a = size_t(std::stoul(what.substr(action + actionMark.size())));
        const SourcePlace at = m.Place / "Actions" / a;
        const json& actions = (*m.Source)["Actions"];
        // A refused value may have been copied from the model or a default and so not be written
        // in the action; then the action itself is the best place to show.
        if (a < actions.size() && actions[a].contains("Values") && actions[a]["Values"].contains(field))
            return at / "Values" / field;
        return at;
    }
    // A field absent from the record, such as a FrameCount set through "Sprite", falls back to the
    // record.
    return m.Source->contains(field) ? m.Place / field : m.Place;
}

// Ids from 0 without a gap or a repeat; then the loader's own checks.
std::vector<BulletModel> InIdOrder(std::vector<PlacedModel> models, const std::string& where) {
    // Stable, so models sharing an id stay in reading order and the repeat reported below is the
    // later one.
    std::stable_sort(models.begin(), models.end(), [](const auto& a, const auto& b) { return a.Id < b.Id; });
    std::vector<BulletModel> ordered;
    for (size_t k = 0; k < models.size(); ++k) {
        // After sorting, position k must hold id k. Ids 0, 1, 3 fail at k = 2 because 3 > 2, so 2
        // is missing; ids 0, 1, 1 fail there because 1 < 2, so 1 is repeated. A gap has no record
        // to point at, hence the folder as its place.
        if (models[k].Id > int(k))
            throw std::runtime_error(where + ": bullet ids must run from 0 without a gap or a repeat; id " +
                                     std::to_string(k) + " is missing");
        if (models[k].Id < int(k))
            throw std::runtime_error(models[k].Place / "Id" + ": bullet ids must run from 0 without a gap or a "
                                     "repeat; id " + std::to_string(models[k].Id) + " is repeated");
        ordered.push_back(models[k].Model);
    }
    try {
        // Runs only once ids equal positions, since the loader's messages number models by
        // position and the search below relies on that.
        CheckBulletModels(ordered, BulletCatalogLimits{});
    } catch (const FormatError& e) {
        const std::string what = e.what();
        // The trailing space and quote keep model 1 from matching a message about model 12. The
        // label is emptied because `what` already names the model.
        for (size_t k = 0; k < models.size(); ++k)
            if (what.starts_with("bullet model " + std::to_string(k) + " \""))
                throw std::runtime_error(PlaceOfRefusal(models[k], what).Labelled("") + ": " + what);
        throw std::runtime_error(where + ": " + what);
    }
    return ordered;
}

// Everything is parsed and checked while the arguments are evaluated, so a refused source throws
// before WriteOutput is called.
void Build(const ContentStepContext& ctx) {
    const auto folder = ctx.Source / "bullets";
    WriteOutput(ctx, BulletCatalogFileName, WriteBulletCatalog(ParseBulletSources(folder)));
}

// A namespace-scope object: its constructor registers the step before main's work begins, and
// nothing else in this source refers to Build.
ContentStepRegistration registration("BulletCatalog", &Build);

}  // namespace

// `file` is used only in messages; nothing is read from disk. Names resolve within this text
// alone, and the models come back in source order without the id sequence or loader checks, so ids
// may start anywhere.
std::vector<std::pair<int, BulletModel>> ParseBulletSource(const std::string& text, const std::string& file) {
    const SourceFile f = ReadSource(text, file);
    CheckFile(f);
    ModelIds ids;
    CollectIds(f, ids);
    std::vector<std::pair<int, BulletModel>> models;
    for (PlacedModel& m : ParseModels(f, ids)) models.emplace_back(m.Id, std::move(m.Model));
    return models;
}

// Works in passes: read all files, check them and collect their names, and only then parse the
// models. Parsing file by file would refuse a "ClusterBullet" whose model stands in a file read
// later.
std::vector<BulletModel> ParseBulletSources(const std::filesystem::path& folder) {
    std::vector<SourceFile> files;  // whole before any place points into it
    for (const auto& path : ListSourceFiles(folder, ".json")) {
        const std::vector<uint8_t> bytes = ReadAllBytes(path);
        files.push_back(ReadSource(std::string(bytes.begin(), bytes.end()), path.string()));
    }
    ModelIds ids;
    for (const SourceFile& f : files) {
        CheckFile(f);
        CollectIds(f, ids);
    }
    // These hold pointers into `files`, which therefore has to live until InIdOrder has returned
    // and made its refusals.
    std::vector<PlacedModel> all;
    for (const SourceFile& f : files)
        for (PlacedModel& m : ParseModels(f, ids)) all.push_back(std::move(m));
    return InIdOrder(std::move(all), folder.string());
}

}  // namespace qv::tools
