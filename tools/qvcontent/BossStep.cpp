// Content/BossCatalog and the bosses' part art (the format of content/bosses is in BossStep.h).
#include "qvcontent/BossStep.h"

#include <algorithm>
#include <functional>
#include <tuple>
#include <unordered_map>
#include <cmath>
#include <map>
#include <set>
#include <stdexcept>

#include "audio/SoundEvent.h"
#include "bosses/BossCatalog.h"
#include "bosses/BossRecordIO.h"
#include "gfx/TextureManager.h"
#include "gfx/WorldAtlas.h"
#include "platform/BinaryIO.h"
#include "projectiles/ParticleType.h"
#include "qvcontent/ContentStep.h"
#include "qvcontent/Json.h"
#include "qvcontent/SourceLines.h"
#include "platform/FileSystem.h"
#include "world/CatalogContainer.h"

namespace qv::tools {

namespace {

using nlohmann::json;

constexpr float DegreesToRadians = 3.14159265f / 180.0f;
// Part cells are laid out within this width, and each boss's sheet is made at least this wide.
constexpr int BossArtWidth = 512;

// The line of every value of a parsed source, by the value itself: the readers below hand on values, not paths.
using ValueLines = std::unordered_map<const json*, int>;

// Walks the parsed tree and its JSON pointers side by side: the second key of the first weapon's
// "At" is looked up as "/Weapons/0/At/1". The map is keyed by node address, so the source must
// stay alive and unmoved for as long as the map is used.
void MapLines(const json& v, const std::string& pointer, const SourceLines& lines, ValueLines& out) {
    out.emplace(&v, lines.LineOf(pointer));
    if (v.is_object())
        for (const auto& [key, item] : v.items()) MapLines(item, pointer + "/" + key, lines, out);
    else if (v.is_array())
        for (size_t i = 0; i < v.size(); ++i) MapLines(v[i], pointer + "/" + std::to_string(i), lines, out);
}

// These two are returned by reference from ListOf, so they have to be objects with static
// lifetime; a temporary would leave the caller with a dangling reference.
const json EmptyList = json::array();
const json EmptyObject = json::object();

// The member `key` of `o`, else `otherwise`; a reference into the source, so that its values keep their lines.
const json& ListOf(const json& o, const char* key, const json& otherwise = EmptyList) {
    // Asks contains first because operator[] on a const json must not be given a missing key. A
    // value that is no object at all also yields the fallback, so an optional section can simply
    // be left out.
    return o.is_object() && o.contains(key) ? o[key] : otherwise;
}

// Typed access to the source. Each check either returns the converted value or throws a
// runtime_error that starts with the file and line of the offending value, so the callers need no
// error paths of their own.
struct Reader {
    std::string File;
    const ValueLines* Lines;
    std::string Label;  // what is being read, as the author thinks of it: "animation \"Attack\""

    // "file:line" of `v`, then the label.
    std::string Where(const json& v) const {
        auto found = Lines->find(&v);
        std::string text = File + ":" + std::to_string(found == Lines->end() ? 0 : found->second);
        return Label.empty() ? text : text + ": " + Label;
    }

    const json& Need(const json& o, const char* key) const {
        // The error points at the enclosing object, since a missing member has no line of its own.
        if (!o.is_object() || !o.contains(key)) throw std::runtime_error(Where(o) + ": needs \"" + key + "\"");
        return o[key];
    }
    float Number(const json& v, const std::string& what) const {
        if (!v.is_number()) throw std::runtime_error(Where(v) + ": " + what + " is not a number");
        return v.get<float>();
    }
    int32_t Whole(const json& v, const std::string& what) const {
        // A number written with a fraction or decimal point, such as 3.0, is refused here, because
        // the parser stores it as a float and not as an integer.
        if (!v.is_number_integer()) throw std::runtime_error(Where(v) + ": " + what + " is not a whole number");
        return v.get<int32_t>();
    }
    bool Flag(const json& v, const std::string& what) const {
        if (!v.is_boolean()) throw std::runtime_error(Where(v) + ": " + what + " is not true or false");
        return v.get<bool>();
    }
    std::string Text(const json& v, const std::string& what) const {
        if (!v.is_string()) throw std::runtime_error(Where(v) + ": " + what + " is not a string");
        return v.get<std::string>();
    }
    Vector2 Pair(const json& v, const std::string& what) const {
        if (!v.is_array() || v.size() != 2) throw std::runtime_error(Where(v) + ": " + what + " is not [x, y]");
        return {Number(v[0], what), Number(v[1], what)};
    }
    Rectangle Rect(const json& v, const std::string& what) const {
        if (!v.is_array() || v.size() != 4) throw std::runtime_error(Where(v) + ": " + what + " is not [x, y, w, h]");
        // Rectangles take whole numbers only, unlike Pair, which also accepts fractions.
        return {Whole(v[0], what), Whole(v[1], what), Whole(v[2], what), Whole(v[3], what)};
    }
    // Turns a name into the enum value with the same index, so each name table has to keep the
    // order of its enum: "Back" is entry 2 of EasingNames and becomes Easing(2). Matching is
    // exact, including case.
    template <class E, size_t N>
    E Named(const json& v, const std::array<const char*, N>& names, const std::string& what) const {
        const std::string s = Text(v, what);
        for (size_t i = 0; i < N; ++i)
            if (s == names[i]) return E(i);
        throw std::runtime_error(Where(v) + ": " + what + " \"" + s + "\" is not a known value");
    }
    SoundEvent Sound(const json& v, const std::string& what) const {
        const std::string path = Text(v, what);
        // An empty string is the way to ask for no sound. The search then starts at index 1, so a
        // path is matched only against the entries after the first.
        if (path.empty()) return SoundEvent::None;
        for (size_t i = 1; i < SoundEventPaths.size(); ++i)
            if (SoundEventPaths[i] == path) return SoundEvent(i);
        throw std::runtime_error(Where(v) + ": " + what + " names unknown sound event \"" + path + "\"");
    }
    // [first phase, second phase]
    std::pair<float, float> Phases(const json& o, const char* key) const {
        // Reads a value that differs between the two phases of a fight. Both numbers must be given
        // even when they are equal, and the key doubles as the description in error messages.
        const json& v = Need(o, key);
        if (!v.is_array() || v.size() != 2) throw std::runtime_error(Where(v) + ": " + key + " is not [first, second]");
        return {Number(v[0], key), Number(v[1], key)};
    }
};

// The order in these tables is data: Named casts the index straight to the enum, so inserting or
// moving a name changes what existing sources mean.
constexpr std::array<const char*, 12> EasingNames{"None", "Linear", "Back", "Bounce", "Circ", "Cubic",
                                                  "Elastic", "Expo", "Quad", "Quart", "Quint", "Sine"};
constexpr std::array<const char*, 3> EasingTypeNames{"In", "Out", "InOut"};
constexpr std::array<const char*, 7> AlignNames{"AnimationBased", "DontMove", "HorizontallyToPlayer",
                                                "VerticallyToPlayer", "ZoningAvoidPlayer", "ZoningTowardPlayer",
                                                "ZoningRandom"};
constexpr std::array<const char*, 4> FollowNames{"None", "X", "Y", "XAndY"};
constexpr std::array<const char*, 3> FamilyNames{"Construct", "Creature", "Devil"};
constexpr std::array<const char*, 3> ItemNames{"SingleFrame", "Start", "Stop"};
constexpr std::array<const char*, 3> ForceNames{"None", "SmallForce", "MediumForce"};
constexpr std::array<const char*, 3> DurationNames{"None", "ShortDuration", "MediumDuration"};

// Reads one key, [frame, value, easing, easing type, begin offset, end offset], where the entries
// after the value may be left off from the end. [30, [8, 0]] is thus frame 30, value (8, 0),
// Linear and In. The callback converts the value, so that one reader serves moves, turns and
// cells.
template <class T>
AnimationStep<T> Key(const Reader& r, const json& k, const std::function<T(const json&)>& value) {
    if (!k.is_array() || k.size() < 2) throw std::runtime_error(r.Where(k) + ": a key is not [frame, value, ...]");
    auto easing = k.size() > 2 ? r.Named<EasingHelper::Easing>(k[2], EasingNames, "easing")
                               : EasingHelper::Easing::Linear;
    auto type = k.size() > 3 ? r.Named<EasingHelper::EasingType>(k[3], EasingTypeNames, "easing type")
                             : EasingHelper::EasingType::In;
    AnimationStep<T> key(r.Whole(k[0], "key frame"), value(k[1]), easing, type);
    // Control offsets exist just for Vector2 keys. For turns and cells a fifth or sixth entry is
    // not looked at.
    if constexpr (std::is_same_v<T, Vector2>)
        key.SetControlOffsets(k.size() > 4 ? r.Pair(k[4], "begin offset") : Vector2(),
                              k.size() > 5 ? r.Pair(k[5], "end offset") : Vector2());
    return key;
}

// Reads one animation, either of the boss itself or of a part. The ids must already hold the names
// of the boss's animations, because Transition is resolved here.
Animation ReadAnimation(const Reader& outer, const json& a, const std::map<std::string, int32_t>& ids) {
    // dump keeps the quotes around the name and also copes with a name that is not a string, so
    // building the label cannot throw before Where has something to report. Without a name the
    // label reads "animation ?".
    Reader r{outer.File, outer.Lines, "animation " + (a.is_object() && a.contains("Name") ? a["Name"].dump() : "?")};
    Animation animation;
    animation.SetName(a.value("Name", std::string("NEW ANIMATION")));
    animation.SetMaxFrame(r.Whole(r.Need(a, "Frames"), "Frames"));
    // Without a Transition the animation leads to id 0, the first one in the boss's list. A source
    // can give -1 as a number or the name of an animation; any other number fails in Text as not
    // being a string.
    int32_t transition = 0;
    if (a.contains("Transition")) {
        const json& t = a["Transition"];
        if (t.is_number_integer() && t.get<int32_t>() == -1) transition = -1;
        else if (auto it = ids.find(r.Text(t, "Transition")); it != ids.end()) transition = it->second;
        else throw std::runtime_error(r.Where(t) + ": Transition names no animation");
    }
    const int32_t speed = a.contains("MoveSpeed") ? r.Whole(a["MoveSpeed"], "MoveSpeed") : 32;
    // An absent MoveSpeed has become 32 by now, so this branch is reached only when the member
    // exists and can be looked up for its line.
    if (speed <= 0) throw std::runtime_error(r.Where(a["MoveSpeed"]) + ": MoveSpeed is above 0");
    animation.SetSettings(
        a.contains("Align") ? r.Named<AnimationAlignmentType>(a["Align"], AlignNames, "Align")
                            : AnimationAlignmentType::AnimationBased,
        a.contains("Zone") ? r.Whole(a["Zone"], "Zone") : 0, speed, transition,
        a.contains("Breakable") && r.Flag(a["Breakable"], "Breakable"),
        a.contains("Follow") ? r.Named<AnimationFollowingType>(a["Follow"], FollowNames, "Follow")
                             : AnimationFollowingType::None,
        a.contains("FollowFor") ? r.Number(a["FollowFor"], "FollowFor") : 0,
        a.contains("FollowSpeed") ? r.Whole(a["FollowSpeed"], "FollowSpeed") : 32);
    // Returns a reference into the source, not a copy, so that Where still finds the line of a bad
    // key. The static empty list gives the loops below something to run over when the member is
    // absent.
    auto keys = [&](const char* name) -> const json& {
        static const json none = json::array();
        if (!a.contains(name)) return none;
        if (!a[name].is_array()) throw std::runtime_error(r.Where(a[name]) + ": " + name + " is not a list of keys");
        return a[name];
    };
    for (const json& k : keys("Move"))
        animation.Translations().push_back(
            Key<Vector2>(r, k, [&](const json& v) { return r.Pair(v, "Move value"); }));
    // Angles are written in degrees and stored in radians: a Turn value of 90 becomes about
    // 1.5708. The conversion sits in the callback, so frames and easings are left untouched.
    for (const json& k : keys("Turn"))
        animation.Rotations().push_back(
            Key<float>(r, k, [&](const json& v) { return r.Number(v, "Turn value") * DegreesToRadians; }));
    for (const json& k : keys("Cell"))
        animation.Sprites().push_back(Key<int32_t>(r, k, [&](const json& v) { return r.Whole(v, "Cell value"); }));
    return animation;
}

// Carries what has to persist while one boss is read: the names used so far, the animation ids and
// the next free texture row. AnimationIds and the model's animations must be filled before Part,
// Table or Rows is called, since these resolve names and lengths through them.
struct BossBuilder {
    Reader R;
    // Model and Art are references into the BossSource being filled, so a builder must not outlive
    // it.
    Boss& Model;
    std::vector<BossArtBox>& Art;
    // Animation name to its index in the boss's list. Parts, transitions, attacks and the intro,
    // outro and stun settings all refer to animations through this index.
    std::map<std::string, int32_t> AnimationIds;
    // One set for weapons, emitters, colliders and sounds, on the boss and on its parts alike.
    // Timelines are looked up by object name alone, so two objects with one name would both take
    // the same timeline.
    std::set<std::string> ObjectNames;
    // First texture row not yet given to a part. It only grows, across the whole tree of parts,
    // which keeps the art of different parts apart.
    int ArtTop = 0;

    void Name(const json& at, const std::string& name) {
        if (!ObjectNames.insert(name).second) throw std::runtime_error(R.Where(at) + ": two objects are named " + name);
    }

    // Reads the four kinds of object that the boss and a part have in common and appends them to
    // the lists passed in. The order in the source is kept, and attaching the objects to their
    // owner is left to the caller.
    void Objects(const json& o, std::vector<std::unique_ptr<BossWeapon>>& weapons,
                 std::vector<std::unique_ptr<ParticleEmitter>>& emitters,
                 std::vector<std::unique_ptr<BossCollider>>& weak, std::vector<std::unique_ptr<BossCollider>>& attack) {
        for (const json& w : ListOf(o, "Weapons")) {
            const std::string name = R.Text(R.Need(w, "Name"), "weapon name");
            Name(w["Name"], name);
            const int32_t emitter = R.Whole(R.Need(w, "Emitter"), "Emitter");
            // -1 is the lowest value let through; the emitter is otherwise stored as the number
            // given.
            if (emitter < -1) throw std::runtime_error(R.Where(w["Emitter"]) + ": weapon " + name + " fires emitter below -1");
            weapons.push_back(std::make_unique<BossWeapon>(emitter, R.Pair(R.Need(w, "At"), "At"),
                                                           w.value("Rotation", 0.0f) * DegreesToRadians, name,
                                                           Model.GetHitSource()));
        }
        for (const json& e : ListOf(o, "Emitters")) {
            const std::string name = R.Text(R.Need(e, "Name"), "emitter name");
            Name(e["Name"], name);
            const std::string particle = R.Text(R.Need(e, "Particle"), "Particle");
            // The position in ParticleTypeNames is the type number that the emitter stores, so a
            // source names particles and stays free of numbers.
            auto at = std::find(ParticleTypeNames.begin(), ParticleTypeNames.end(), particle);
            if (at == ParticleTypeNames.end()) throw std::runtime_error(R.Where(e["Particle"]) + ": no particle " + particle);
            emitters.push_back(std::make_unique<ParticleEmitter>(
                int32_t(at - ParticleTypeNames.begin()), R.Number(R.Need(e, "Every"), "Every"),
                R.Whole(R.Need(e, "Count"), "Count"), R.Pair(R.Need(e, "At"), "At"), e.value("Randomness", 0.0f),
                e.value("Rotation", 0.0f) * DegreesToRadians,
                e.contains("Shake") ? R.Pair(e["Shake"], "Shake") : Vector2(),
                e.contains("Force") ? R.Named<ScreenShakeForce>(e["Force"], ForceNames, "Force") : ScreenShakeForce::None,
                e.contains("Duration") ? R.Named<ScreenShakeDuration>(e["Duration"], DurationNames, "Duration")
                                       : ScreenShakeDuration::None,
                name));
        }
        // Weak spots and attack colliders share a class and differ in the type given. Smash can be
        // set on weak spots alone; for attack colliders it is fixed to false.
        for (const json& c : ListOf(o, "WeakSpots")) {
            const std::string name = R.Text(R.Need(c, "Name"), "weak spot name");
            Name(c["Name"], name);
            weak.push_back(std::make_unique<BossCollider>(name, R.Pair(R.Need(c, "At"), "At"),
                                                          R.Number(R.Need(c, "Radius"), "Radius"),
                                                          BossColliderType::WeakSpot,
                                                          c.contains("Smash") && R.Flag(c["Smash"], "Smash")));
        }
        for (const json& c : ListOf(o, "AttackColliders")) {
            const std::string name = R.Text(R.Need(c, "Name"), "attack collider name");
            Name(c["Name"], name);
            attack.push_back(std::make_unique<BossCollider>(name, R.Pair(R.Need(c, "At"), "At"),
                                                            R.Number(R.Need(c, "Radius"), "Radius"),
                                                            BossColliderType::Attack, false));
        }
    }

    // Builds a part and, by recursion, its sub-parts. The parent claims its texture rows before
    // its children do, so the layout follows the source depth first: a part, then its first
    // sub-part with everything below that, then the next.
    std::unique_ptr<BossPart> Part(const json& p, int depth) {
        // Top-level parts have depth 0, so depths up to PartDepth - 1 pass. The check comes first,
        // so a tree that is too deep stops before anything is built for the level in question.
        if (depth >= BossRecordLimits::PartDepth) throw std::runtime_error(R.Where(p) + ": parts nest too deep");
        auto part = std::make_unique<BossPart>();
        const std::string name = R.Text(R.Need(p, "Name"), "part name");
        const Vector2 size = R.Pair(R.Need(p, "Size"), "Size");
        const int cells = p.contains("Cells") ? R.Whole(p["Cells"], "Cells") : 1;
        // Converting to int cuts off the fraction, and the comparison below then catches it: 12.5
        // becomes 12, which differs from 12.5, so the size is refused.
        const int w = int(size.X), h = int(size.Y);
        if (w <= 0 || h <= 0 || float(w) != size.X || float(h) != size.Y)
            throw std::runtime_error(R.Where(p["Size"]) + ": part " + name + " needs a whole Size above 0");
        // The cells of a part lie side by side in one row, so four cells of 128 just fill the 512
        // and a fifth is refused. ListOf falls back to the part itself, which gives the error a
        // line even when Cells is left out and a single cell is too wide.
        if (cells < 1 || cells * w > BossArtWidth)
            throw std::runtime_error(R.Where(ListOf(p, "Cells", p)) + ": part " + name + "'s cells do not fit one row of the texture");
        const Rectangle cell(0, ArtTop, w, h);
        // Reserves three rows of cells, the plain look and the two HIT looks that AddBossArt draws
        // beneath it, plus a gap of two pixels. A part 40 high at 100 takes 100 to 219, and the
        // next starts at 222.
        ArtTop += 3 * h + 2;
        Art.push_back({name, cell, cells});
        part->SetLook(name, Model.TextureId(), cell, p.contains("Center") ? R.Pair(p["Center"], "Center") : Vector2());
        part->SetPlacement(p.contains("At") ? R.Pair(p["At"], "At") : Vector2(),
                           p.value("Rotation", 0.0f) * DegreesToRadians, p.value("Priority", 0),
                           p.contains("Fixed") && R.Flag(p["Fixed"], "Fixed"));
        Objects(p, part->Weapons(), part->ParticleEmitters(), part->WeakSpotColliders(), part->AttackColliders());
        // The address handed over is that of the part on the heap, so it stays right when the
        // unique_ptr is later moved into the parent's or the boss's list.
        for (auto& weapon : part->Weapons()) weapon->AttachBossPart(part.get());
        for (auto& emitter : part->ParticleEmitters()) emitter->AttachBossPart(part.get());
        for (const json& sub : ListOf(p, "Parts")) part->SubParts().push_back(Part(sub, depth + 1));
        if (p.contains("Animations")) {
            for (const auto& [animationName, a] : p["Animations"].items()) {
                auto id = AnimationIds.find(animationName);
                if (id == AnimationIds.end())
                    throw std::runtime_error(R.Where(a) + ": part " + name + " animates unknown " + animationName);
                auto& list = part->Animations();
                // The list is indexed by the boss's animation id and grows just as far as the
                // highest id used. A part that animates id 3 alone gets four entries, of which 0
                // to 2 are empty and are given their length by the loop below.
                if (list.size() <= size_t(id->second)) list.resize(size_t(id->second) + 1);
                list[size_t(id->second)] = ReadAnimation(R, a, AnimationIds);
            }
        }
        // A part without a key in a boss animation keeps its rest pose; an empty animation of the boss's length
        // does that and ends with the boss's.
        for (size_t i = 0; i < part->Animations().size(); ++i)
            if (part->Animations()[i].Translations().empty() && part->Animations()[i].Rotations().empty() &&
                part->Animations()[i].Sprites().empty())
                part->Animations()[i].SetMaxFrame(Model.Animations()[i].MaxFrame());
        return part;
    }

    // Splits a list of [frame, kind] items into the two parallel lists that BossSequence takes. An
    // empty list is accepted and gives a sequence without items.
    BossSequence Timeline(const json& items) const {
        std::vector<int32_t> frames;
        std::vector<BossSequenceItemType> types;
        if (!items.is_array()) throw std::runtime_error(R.Where(items) + ": a timeline is not a list of [frame, kind]");
        for (const json& item : items) {
            if (!item.is_array() || item.size() != 2) throw std::runtime_error(R.Where(item) + ": a timeline item is not [frame, kind]");
            frames.push_back(R.Whole(item[0], "timeline frame"));
            types.push_back(R.Named<BossSequenceItemType>(item[1], ItemNames, "timeline kind"));
        }
        // Two items on the same frame are allowed, as is_sorted objects only to a frame lower than
        // the one before: 10, 10, 25 passes and 10, 25, 20 throws.
        if (!std::is_sorted(frames.begin(), frames.end()))
            throw std::runtime_error(R.Where(items) + ": timeline frames go backwards");
        return BossSequence(frames, types);
    }

    // Needs the complete id table, so it is of use only after ReadBoss has registered the names of
    // the animations.
    int32_t AnimationId(const json& v, const char* what) const {
        auto it = AnimationIds.find(R.Text(v, what));
        if (it == AnimationIds.end()) throw std::runtime_error(R.Where(v) + ": " + what + " names no animation");
        return it->second;
    }

    // Builds a table indexed first by animation id and then by the object's position in `objects`.
    // Each pair gets an entry, empty where the source has no timeline, because a skipped one would
    // shift the later objects into the wrong column. T can be any type with a Name member.
    template <class T>
    BossTimelineTable Table(const json& timelines, const std::vector<T*>& objects, std::set<std::string>& used) {
        BossTimelineTable table(Model.Animations().size());
        for (size_t a = 0; a < table.size(); ++a) {
            for (const T* object : objects) {
                const std::string& name = object->Name;
                BossSequence timeline;
                if (timelines.contains(name)) {
                    // Noted for the check in ReadBoss, which refuses timelines whose name no
                    // object has claimed after the four tables are built.
                    used.insert(name);
                    const std::string animation = Model.Animations()[a].Name();
                    if (timelines[name].contains(animation)) timeline = Timeline(timelines[name][animation]);
                }
                table[a].push_back(std::move(timeline));
            }
        }
        return table;
    }

    // Turns each row of attacks into four parallel lists, where one index means the same attack
    // throughout. ["Slash", 0.6, 2, 1] as the first attack puts the id of Slash, 0.6, 2 and 1 at
    // index 0 of the ids, chances, repeats and idles.
    std::vector<BossAttackTable> Rows(const json& rows) const {
        std::vector<BossAttackTable> out;
        for (const json& row : rows) {
            BossAttackTable t;
            t.HPThreshold = R.Number(R.Need(row, "Threshold"), "Threshold");
            std::vector<int32_t> ids, repeat, idle;
            std::vector<float> chance;
            for (const json& attack : R.Need(row, "Attacks")) {
                if (!attack.is_array() || attack.size() != 4)
                    throw std::runtime_error(R.Where(attack) + ": an attack is not [animation, chance end, repeat, idle]");
                ids.push_back(AnimationId(attack[0], "attack"));
                chance.push_back(R.Number(attack[1], "chance end"));
                repeat.push_back(R.Whole(attack[2], "repeat"));
                idle.push_back(R.Whole(attack[3], "idle"));
            }
            t.AnimationID = std::make_shared<const std::vector<int32_t>>(ids);
            // The third list takes the source's chance end values as they are written, in the
            // order of the attacks; they are neither sorted nor summed here.
            t.AnimationChanceStart = std::make_shared<const std::vector<float>>(chance);
            t.AttackRepeat = std::make_shared<const std::vector<int32_t>>(repeat);
            t.PostAttackIdleRepeat = std::make_shared<const std::vector<int32_t>>(idle);
            out.push_back(std::move(t));
        }
        return out;
    }
};

// Finds the row where part art may begin: four pixels below the lowest stun effect or mark frame,
// so that parts do not overlap those frames. If the lowest ends at 60, parts start at 64. The
// atlas is static and so is built once, not for each boss.
int BossArtTop() {
    static const WorldAtlas atlas;
    int bottom = 0;
    for (const FrameList* frames : {&atlas.BossStunEffectFrames(), &atlas.BossMarkFrames()})
        for (const Rectangle& r : *frames) bottom = std::max(bottom, r.Bottom());
    return bottom + 4;
}

// Builds one boss from its parsed source. The order matters: animation names come first, then the
// settings, then objects, parts and sounds, and last the tables whose columns follow the order of
// those objects. The first bad value ends the reading with an exception.
BossSource ReadBoss(const json& b, const std::string& file, const ValueLines& lines) {
    BossSource source;
    source.Model = std::make_unique<Boss>();
    Boss& boss = *source.Model;
    // The model lives on the heap, so this reference to it stays valid even when `source` is moved
    // out at the end. The builder starts with empty name tables and with its art below the shared
    // frames.
    BossBuilder builder{Reader{file, &lines, ""}, boss, source.Art, {}, {}, BossArtTop()};
    const Reader& r = builder.R;
    Boss::Settings s;
    s.Name = r.Text(r.Need(b, "Name"), "Name");
    s.TextureId = r.Whole(r.Need(b, "Id"), "Id");
    if (s.TextureId < 0 || s.TextureId >= TextureManager::BossesCount)
        throw std::runtime_error(r.Where(b["Id"]) + ": Id is 0 to " + std::to_string(TextureManager::BossesCount - 1));
    s.BestiaryOrder = r.Whole(r.Need(b, "BestiaryOrder"), "BestiaryOrder");
    // Kept as text because the parsed source and its line map are gone by the time LoadBossSources
    // compares ids and bestiary places between bosses.
    source.IdPlace = r.Where(b["Id"]);
    source.OrderPlace = r.Where(b["BestiaryOrder"]);
    s.Icon = r.Rect(r.Need(b, "Icon"), "Icon");
    if (b.contains("BestiaryOffset")) {
        const Vector2 o = r.Pair(b["BestiaryOffset"], "BestiaryOffset");
        s.BestiaryOffsetX = int32_t(o.X), s.BestiaryOffsetY = int32_t(o.Y);
    }
    const auto life = r.Phases(b, "Life");
    // Checked after the fraction is cut off, so a Life of 0.9 counts as 0 and is refused.
    s.InitialHP = int32_t(life.first), s.AltInitialHP = int32_t(life.second);
    if (s.InitialHP < 1 || s.AltInitialHP < 1) throw std::runtime_error(r.Where(b["Life"]) + ": Life is at least 1 in each phase");
    s.Money = r.Whole(r.Need(b, "Money"), "Money");
    s.Family = r.Named<EnemyFamily>(r.Need(b, "Family"), FamilyNames, "Family");
    const json& resist = r.Need(b, "SmashResist");
    if (!resist.is_array() || resist.size() != 2) throw std::runtime_error(r.Where(resist) + ": SmashResist is [first, second]");
    s.SmashResist = r.Flag(resist[0], "SmashResist"), s.AltSmashResist = r.Flag(resist[1], "SmashResist");
    std::tie(s.BaseStunTime, s.AltBaseStunTime) = r.Phases(b, "StunTime");
    std::tie(s.TimeBeforeUIAppears, s.AltTimeBeforeUIAppears) = r.Phases(b, "TimeBeforeUI");
    std::tie(s.MusicStartTime, s.AltMusicStartTime) = r.Phases(b, "MusicStart");
    s.OutroSprayFrames = r.Whole(r.Need(b, "OutroSprayFrames"), "OutroSprayFrames");
    s.StunEffectPosition = r.Pair(r.Need(b, "StunEffect"), "StunEffect");
    s.WarningPosition = r.Pair(r.Need(b, "Warning"), "Warning");
    const json& wall = r.Need(b, "Wall");
    // The wall may have fractions, so it is read number by number and not with Rect, which insists
    // on whole ones.
    if (!wall.is_array() || wall.size() != 4) throw std::runtime_error(r.Where(wall) + ": Wall is [x, y, w, h]");
    s.WallCollider = RectangleCollider(r.Number(wall[0], "Wall"), r.Number(wall[1], "Wall"),
                                       r.Number(wall[2], "Wall"), r.Number(wall[3], "Wall"));
    // The whole block may be left out, in which case the defaults of Settings stand. Once it is
    // present, each of its five members is required.
    if (b.contains("SmashMove")) {
        const json& m = b["SmashMove"];
        s.ForcedHitTimeSmash = r.Number(r.Need(m, "Time"), "SmashMove.Time");
        s.ForcedHitSpeedSmash = r.Number(r.Need(m, "Speed"), "SmashMove.Speed");
        s.ForceHitEasingSmash = r.Named<EasingHelper::Easing>(r.Need(m, "Easing"), EasingNames, "SmashMove.Easing");
        s.ForceHitEasingTypeSmash =
            r.Named<EasingHelper::EasingType>(r.Need(m, "EasingType"), EasingTypeNames, "SmashMove.EasingType");
        s.ForceHitReboundFactorSmash = r.Number(r.Need(m, "Rebound"), "SmashMove.Rebound");
    }
    s.GetHitSound = r.Sound(r.Need(b, "HitSound"), "HitSound");
    // Optional, unlike HitSound, which has to be present but may be an empty string for no sound.
    s.HpWarningSound = b.contains("HpWarningSound") ? r.Sound(b["HpWarningSound"], "HpWarningSound") : SoundEvent::None;

    // Animations first: everything else names them.
    const json& animations = r.Need(b, "Animations");
    for (const json& a : animations) {
        const std::string name = r.Text(r.Need(a, "Name"), "animation name");
        // The size is taken before the insertion, so the ids run 0, 1, 2 in source order and equal
        // the positions that the next loop gives the animations. A duplicate is refused, since its
        // id would no longer match its position.
        if (!builder.AnimationIds.emplace(name, int32_t(builder.AnimationIds.size())).second)
            throw std::runtime_error(r.Where(a["Name"]) + ": two animations are named " + name);
    }
    // A second pass over the same list, so that an animation can name a later one, or itself, as
    // its Transition.
    for (const json& a : animations) boss.Animations().push_back(ReadAnimation(r, a, builder.AnimationIds));
    s.IntroAnimation = builder.AnimationId(r.Need(b, "Intro"), "Intro");
    s.OutroAnimation = builder.AnimationId(r.Need(b, "Outro"), "Outro");
    s.StunAnimation = builder.AnimationId(r.Need(b, "Stun"), "Stun");
    s.AltStunAnimation = builder.AnimationId(r.Need(b, "AltStun"), "AltStun");
    s.PhaseTransitionAnimation = builder.AnimationId(r.Need(b, "PhaseTransition"), "PhaseTransition");
    // Has to come before the parts are built, because Part asks the model for its texture id.
    boss.SetSettings(s);

    builder.Objects(b, boss.Weapons(), boss.ParticleEmitters(), boss.WeakSpotColliders(), boss.AttackColliders());
    boss.AttachAll();
    for (const json& p : ListOf(b, "Parts")) boss.Parts().push_back(builder.Part(p, 0));
    for (const json& sound : ListOf(b, "Sounds")) {
        const std::string name = r.Text(r.Need(sound, "Name"), "sound name");
        // Sounds have timelines as well, so their names must differ from those of weapons,
        // emitters and colliders too.
        builder.Name(sound["Name"], name);
        boss.Sounds().emplace_back(r.Sound(r.Need(sound, "Event"), "sound " + name), name);
    }
    // Called once the boss, its parts and its sounds are in place and before the tables are built,
    // because the ById lists used below decide which column belongs to which object.
    boss.InitIds();

    const json& timelines = ListOf(b, "Timelines", EmptyObject);
    std::set<std::string> used;
    boss.FireSequences() = builder.Table(timelines, boss.WeaponsById(), used);
    boss.ParticleSequences() = builder.Table(timelines, boss.ParticleEmittersById(), used);
    boss.ColliderSequences() = builder.Table(timelines, boss.CollidersById(), used);
    // Gives Table the public Name member it expects, as BossSound offers its name through a
    // function.
    struct Named { std::string Name; };
    std::vector<Named> soundNames;
    for (const BossSound& sound : boss.Sounds()) soundNames.push_back({sound.Name()});
    std::vector<Named*> soundRefs;
    // The pointers are taken in a separate loop, after soundNames has stopped growing; taken
    // during the first loop they would dangle as soon as the vector reallocated.
    for (Named& n : soundNames) soundRefs.push_back(&n);
    boss.SoundSequences() = builder.Table(timelines, soundRefs, used);
    // Catches misspelled names: with a weapon called "Cannon", a timeline for "Canon" is claimed
    // by no table and would otherwise be dropped without a word.
    for (const auto& [name, value] : timelines.items())
        if (!used.count(name)) throw std::runtime_error(r.Where(value) + ": a timeline for " + name + ", which the boss lacks");
    const json& smashable = ListOf(b, "Smashable", EmptyObject);
    // One sequence for each animation, in id order; those the source does not list get an empty
    // one, so that the index still equals the animation id.
    for (const Animation& a : boss.Animations())
        boss.SmashableSequences().push_back(smashable.contains(a.Name()) ? builder.Timeline(smashable[a.Name()])
                                                                          : BossSequence());
    for (const json& zone : ListOf(b, "Zones")) {
        boss.ZoningRectangles().emplace_back();
        // A null stands for a default Rectangle and still takes its place in the list, so the
        // rectangles after it keep their index.
        for (const json& rect : zone)
            boss.ZoningRectangles().back().push_back(rect.is_null() ? Rectangle() : r.Rect(rect, "zone rectangle"));
    }
    // Both attack lists may be absent, which gives an empty table. Their animation names are
    // resolved through AnimationIds, like those of the settings.
    boss.AttackTable() = builder.Rows(ListOf(b, "Attacks"));
    boss.AltAttackTable() = builder.Rows(ListOf(b, "AltAttacks"));
    boss.InitIds();
    return source;
}

}  // namespace

// Reads each boss file, then makes the checks that need the whole set. On return the vector is in
// id order and a boss's index equals its id.
std::vector<BossSource> LoadBossSources(const std::filesystem::path& contentRoot) {
    std::vector<BossSource> bosses;
    for (const std::filesystem::path& file : ListSourceFiles(contentRoot / "bosses", ".json")) {
        const std::string where = "content/bosses/" + file.filename().string();
        const json source = LoadJson(file);
        // The file is read a second time as plain text, because the parsed values carry no
        // positions; SourceLines works out the lines from that text.
        const std::vector<uint8_t> bytes = ReadAllBytes(file);
        ValueLines lines;
        MapLines(source, "", SourceLines(std::string(bytes.begin(), bytes.end())), lines);
        // The line map points into `source`, and both end with this pass of the loop, so what is
        // kept in the result must not refer to either.
        bosses.push_back(ReadBoss(source, where, lines));
    }
    // Stable, so that of two bosses with one id the later file is the one named.
    std::stable_sort(bosses.begin(), bosses.end(),
                     [](const BossSource& a, const BossSource& b) { return a.Model->TextureId() < b.Model->TextureId(); });
    // After sorting, comparing with the index finds gaps and duplicates in one go: ids 0, 2 fail
    // at index 1, and ids 0, 1, 1 fail at index 2.
    for (size_t i = 0; i < bosses.size(); ++i)
        if (bosses[i].Model->TextureId() != int32_t(i))
            throw std::runtime_error(bosses[i].IdPlace + ": the boss ids are not 0 to " + std::to_string(bosses.size() - 1) +
                                     ", each once");
    // The bestiary lists the bosses by these places: a place outside the list or taken twice would stop the game
    // at start-up.
    std::vector<bool> taken(bosses.size(), false);
    // As many places as bosses, each in range and none taken twice, means that no place is left
    // empty. On a clash the boss with the higher id is named, because the list is in id order by
    // now.
    for (const BossSource& b : bosses) {
        const int32_t order = b.Model->BestiaryOrder();
        if (order < 0 || size_t(order) >= bosses.size() || taken[size_t(order)])
            throw std::runtime_error(b.OrderPlace + ": boss " + std::to_string(b.Model->TextureId()) +
                                     ": bestiary order " + std::to_string(order) + " is not one of 0 to " +
                                     std::to_string(bosses.size() - 1) + " left free");
        taken[size_t(order)] = true;
    }
    return bosses;
}

// Gives each boss a sheet of its own. Its asset is taken off the sheet it was listed on, and a
// copy of that sheet is extended with the sprites of the boss's parts.
void AddBossArt(std::vector<AtlasSheet>& sheets, const std::vector<BossSource>& bosses) {
    for (const BossSource& boss : bosses) {
        const std::string asset = "Bosses/boss_" + std::to_string(boss.Model->TextureId());
        auto shared = std::find_if(sheets.begin(), sheets.end(), [&](const AtlasSheet& s) {
            return std::find(s.Assets.begin(), s.Assets.end(), asset) != s.Assets.end();
        });
        if (shared == sheets.end()) throw std::runtime_error("no sheet for " + asset + " to hold the boss's parts");
        // Copied so that the boss keeps the sprites and settings already on that sheet. Part
        // sprites are added to the copy, so bosses listed on the same sheet do not get each
        // other's parts.
        AtlasSheet own = *shared;
        shared->Assets.erase(std::find(shared->Assets.begin(), shared->Assets.end(), asset));
        own.Assets = {asset};
        int bottom = 0;
        for (const BossArtBox& box : boss.Art) {
            for (int cell = 0; cell < box.Cells; ++cell)
                for (int blink = 0; blink < 3; ++blink) {
                    // Cells advance to the right and blink looks downwards, matching the rows that
                    // Part reserved. For a cell of 32 by 40 at (0, 100), cell 2 of blink 1 lies at
                    // (64, 140).
                    const Rectangle r(box.Cell.X + cell * box.Cell.Width, box.Cell.Y + blink * box.Cell.Height,
                                      box.Cell.Width, box.Cell.Height);
                    // The first look bears the part's plain name, and the other two add HIT1 and
                    // HIT2. A part with a single cell passes -1 in place of a cell number.
                    own.Sprites.push_back({blink == 0 ? box.Name : box.Name + " HIT" + std::to_string(blink), r,
                                           box.Cells > 1 ? cell : -1});
                    bottom = std::max(bottom, r.Bottom());
                }
        }
        // The copied size is a lower limit, so the sheet can grow for the parts but never shrinks
        // below what the existing sprites were laid out for.
        own.Width = std::max(own.Width, BossArtWidth);
        own.Height = std::max(own.Height, SheetSide(bottom, 64));
        // If this boss was the last asset on the sheet, its own sheet takes that slot, which
        // leaves no sheet without assets behind. Otherwise it is appended; push_back may
        // reallocate and invalidate `shared`, so it comes last and `shared` is looked up afresh
        // for the next boss.
        const bool sharedEmpty = shared->Assets.empty();
        if (sharedEmpty) *shared = std::move(own);
        else sheets.push_back(std::move(own));
    }
}

namespace {

// Loads the bosses, packs them into the catalog, reads it back and writes it. An exception in any
// of the earlier steps leaves before WriteOutput, so no catalog is written from a bad source.
void Build(const ContentStepContext& ctx) {
    const std::vector<BossSource> sources = LoadBossSources(ctx.Source);
    // Without boss sources the step ends quietly and writes no catalog.
    if (sources.empty()) return;
    std::vector<const Boss*> bosses;
    // These pointers borrow from `sources`, which keeps owning the models and has to outlive the
    // call to WriteBossCatalog.
    for (const BossSource& s : sources) bosses.push_back(s.Model.get());
    // The game's reader is the judge: the file must read back whole, as the game will read it.
    const std::vector<uint8_t> file = WriteBossCatalog(bosses);
    BossCatalog check;
    ReadCatalog(file, BossCatalog::FileName, [&](BinaryReader& reader) { check.Load(reader); });
    WriteOutput(ctx, BossCatalog::FileName, file);
}

// Registers Build under this name through the constructor of a static object, so no call from
// elsewhere in this file is needed.
ContentStepRegistration registration("BossCatalog", &Build);

}  // namespace

}  // namespace qv::tools
