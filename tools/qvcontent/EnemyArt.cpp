/*
 * Draws the enemy sprites from data: AddEnemyArt reads the enemies and the colours and body sizes
 * of enemies.json, then registers paint callbacks in the ArtBook under sheet and sprite names.
 * When a callback runs, the pose name and frame number become a Pose, the enemy's name has already
 * been turned into a Look, and DrawPose combines both on an EnemyCanvas. The canvas holds inks,
 * not colours; Render maps them through the palette of the enemy's texture, which lets one drawing
 * serve the normal frame and both hit-blink rows. The callbacks share the loaded data through
 * shared pointers, so it outlives AddEnemyArt.
 */
#include "qvcontent/EnemyArt.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <numbers>
#include <stdexcept>
#include <string_view>

#include "qvcontent/AtlasSheets.h"
#include "qvcontent/EnemyCanvas.h"
#include "qvcontent/Json.h"
#include "gfx/TextureManager.h"
#include "gfx/WorldAtlas.h"

namespace qv::tools {

namespace {

using nlohmann::json;
constexpr float Pi = std::numbers::pi_v<float>;

// The length is tested first, so s[0] exists, and the digit test leaves stoul nothing it could
// reject. "#ff8000" becomes 0xff8000 and splits into 255, 128, 0. A value that is no string throws
// a json exception, which LoadArtSource rewraps with the file's path.
Color HexColor(const json& v, const std::string& where) {
    const std::string s = v.get<std::string>();
    if (s.size() != 7 || s[0] != '#' || s.find_first_not_of("0123456789abcdefABCDEF", 1) != std::string::npos)
        throw std::runtime_error(where + ": \"" + s + "\" is no #rrggbb colour");
    const unsigned long n = std::stoul(s.substr(1), nullptr, 16);
    return {int(n >> 16 & 0xff), int(n >> 8 & 0xff), int(n & 0xff)};
}

// One world's colours, one per ink; the body inks come from the ramp the enemy's name picks.
struct WorldPalette {
    // LoadArtSource, PaintStun and PaintMark fill this struct by position, so a change in the
    // order of the fields must be carried into those three places.
    Color Outline, Eye, Pupil, Glow, Hot;
    // Each ramp runs Shadow, Body, Light, the order in which ColorOf indexes it.
    std::vector<std::array<Color, 3>> Bodies;
    // AccentDark first, then Accent.
    std::array<Color, 2> Accent;
};

// Lengths are in plan units, 1/32 of the sprite's shorter side. The values here stand in for
// fields a plan leaves out. A wall crawler reads Legs as its number of leg pairs, not as a length.
struct PlanSizes {
    float BodyW = 7, BodyH = 6, Legs = 5, Wing = 8, Tail = 6, BaseW = 10, BaseH = 4, Barrel = 8, Pod = 4;
    int SpikesMin = 5, SpikesMax = 9;
};

struct ArtSource {
    std::map<int, WorldPalette> Palettes;  // by texture
    std::map<EnemyKind, PlanSizes> Plans;
    Color MarkOutline;
    // Three-colour ramps like a body's: PaintStun and PaintMark pass them to Render as the only
    // body ramp of a small palette.
    std::array<Color, 3> Star, Mark;
};

std::array<Color, 3> Ramp3(const json& v, const std::string& where) {
    if (!v.is_array() || v.size() != 3) throw std::runtime_error(where + ": a ramp needs three colours");
    return {HexColor(v[0], where), HexColor(v[1], where), HexColor(v[2], where)};
}

// A plain number serves for each index, so "Body": 7 gives width 7 and height 7, while "Body": [7,
// 6] gives them apart. An array too short for the index throws a json exception instead of taking
// the fallback; only a missing field does that.
float Size(const json& plan, const char* field, size_t index, float fallback, const std::string& where) {
    if (!plan.contains(field)) return fallback;
    const json& v = plan.at(field);
    const float f = v.is_array() ? v.at(index).get<float>() : v.get<float>();
    if (!(f >= 0 && f <= 32)) throw std::runtime_error(where + ": " + field + " must lie in 0..32");
    return f;
}

// Palettes, Marks and a plan for each of the seven kinds are required, since at() throws on a
// missing key; a plan may be an empty object and then keeps the defaults. Json exceptions are
// caught to add the path, while the runtime_errors thrown by the helpers already carry it and pass
// through.
ArtSource LoadArtSource(const std::filesystem::path& contentRoot) {
    const std::filesystem::path path = contentRoot / "art" / "enemies" / "enemies.json";
    const json doc = LoadJson(path);
    const std::string where = path.string();
    ArtSource source;
    try {
        for (const auto& [texture, p] : doc.at("Palettes").items()) {
            WorldPalette w{HexColor(p.at("Outline"), where), HexColor(p.at("Eye"), where), HexColor(p.at("Pupil"), where),
                           HexColor(p.at("Glow"), where), HexColor(p.at("Hot"), where), {}, {}};
            for (const json& ramp : p.at("Bodies")) w.Bodies.push_back(Ramp3(ramp, where));
            // LookOf picks a ramp with a remainder by the number of ramps, so an empty list would
            // divide by zero there.
            if (w.Bodies.empty()) throw std::runtime_error(where + ": texture " + texture + " has no body ramp");
            const json& accent = p.at("Accent");
            // The size must be known before accent[0] and accent[1], because operator[] on a const
            // json array does not check its range.
            if (accent.size() != 2) throw std::runtime_error(where + ": an accent is two colours");
            w.Accent = {HexColor(accent[0], where), HexColor(accent[1], where)};
            source.Palettes[std::stoi(texture)] = std::move(w);
        }
        const json& marks = doc.at("Marks");
        source.MarkOutline = HexColor(marks.at("Outline"), where);
        source.Star = Ramp3(marks.at("Star"), where);
        source.Mark = Ramp3(marks.at("Mark"), where);
        const std::map<std::string, EnemyKind> kinds{
            {"Walker", EnemyKind::Walker},         {"Flyer", EnemyKind::Flyer},   {"Exploder", EnemyKind::Exploder},
            {"WallCrawler", EnemyKind::WallCrawler}, {"Teleporter", EnemyKind::Teleporter},
            {"Turret", EnemyKind::Turret},         {"MiniBoss", EnemyKind::MiniBoss}};
        for (const auto& [name, kind] : kinds) {
            const json& p = doc.at("Plans").at(name);
            const std::string at = where + ": plan " + name;
            PlanSizes s;
            s.BodyW = Size(p, "Body", 0, s.BodyW, at), s.BodyH = Size(p, "Body", 1, s.BodyH, at);
            s.Legs = Size(p, "Legs", 0, s.Legs, at), s.Wing = Size(p, "Wing", 0, s.Wing, at);
            s.Tail = Size(p, "Tail", 0, s.Tail, at), s.Barrel = Size(p, "Barrel", 0, s.Barrel, at);
            s.BaseW = Size(p, "Base", 0, s.BaseW, at), s.BaseH = Size(p, "Base", 1, s.BaseH, at);
            s.Pod = Size(p, "Pod", 0, s.Pod, at);
            s.SpikesMin = int(Size(p, "Spikes", 0, float(s.SpikesMin), at));
            // The maximum is raised to the minimum so that LookOf's range, maximum - minimum + 1,
            // is at least 1. [8, 3] gives 8 to 8, and a plain 12 gives exactly 12 spikes.
            s.SpikesMax = std::max(s.SpikesMin, int(Size(p, "Spikes", 1, float(s.SpikesMax), at)));
            source.Plans[kind] = s;
        }
    } catch (const nlohmann::json::exception& e) {
        throw std::runtime_error(where + ": " + e.what());
    }
    return source;
}

// FNV-1a in 32 bits; the multiplication wraps, as unsigned arithmetic does. The cast to uint8_t
// keeps a non-ASCII byte from being sign-extended where char is signed, which would give another
// hash there.
uint32_t Fnv1a(std::string_view text) {
    uint32_t h = 2166136261u;
    for (char c : text) h = (h ^ uint8_t(c)) * 16777619u;
    return h;
}

// The traits a name picks, the same on every machine.
struct Look {
    EnemyKind Kind = EnemyKind::Walker;
    EnemyFamily Family = EnemyFamily::Construct;
    PlanSizes Plan;
    int BodyRamp = 0;
    int Eyes = 1;
    int Spikes = 6;
    bool Horns = false;
    bool FourLegs = false;
    bool Antenna = false;
    bool Armed = true;  // it shoots; one that bites or rams has jaws instead of a gun
    float Aspect = 1;
};

// Hashes the name and steps a xorshift generator once per pick, so the order of the next() calls
// is part of the result: a new pick in the middle changes the later traits of existing enemies,
// one after the last leaves them alone. The picks behind || and && are skipped when the left side
// decides. A Devil, for instance, takes no draw for its horns, and its later picks use earlier
// numbers of the sequence.
Look LookOf(const EnemySource& enemy, const ArtSource& art, const WorldPalette& palette) {
    uint32_t seed = Fnv1a(enemy.Name);
    auto next = [&seed](uint32_t range) {
        seed ^= seed << 13, seed ^= seed >> 17, seed ^= seed << 5;
        return int(seed % range);
    };
    Look look;
    look.Kind = EnemyKindOf(enemy);
    look.Family = enemy.Record.Family;
    look.Plan = art.Plans.at(look.Kind);
    // The pick depends on how many ramps the palette has, so adding or removing one can recolour
    // enemies already on that texture; the other traits stay, because one number is drawn either
    // way.
    look.BodyRamp = next(uint32_t(palette.Bodies.size()));
    look.Eyes = 1 + next(2);
    look.Spikes = look.Plan.SpikesMin + next(uint32_t(look.Plan.SpikesMax - look.Plan.SpikesMin + 1));
    look.Horns = look.Family == EnemyFamily::Devil || next(4) == 0;
    look.FourLegs = enemy.Record.AttackType == AIAttackType::AttackOnContact || next(3) == 0;
    look.Antenna = look.Family == EnemyFamily::Construct && next(2) == 0;
    // One of 0.85, 0.95, 1.05 or 1.15, a factor on the body's width alone.
    look.Aspect = 0.85f + 0.1f * float(next(4));
    look.Armed = enemy.Record.AttackType == AIAttackType::FiringOnSight || enemy.Record.AttackType == AIAttackType::FiringRandomly;
    return look;
}

// What the body does once the Alt and Wall prefixes are taken off the state's name; PoseOf keeps
// those two as flags, so "AltFiring" and "Firing" are both Fire.
enum class Motion { Idle, IdleAlt, Walk, Turn, Appear, Disappear, Locked, Charge, Blink, Fire, Stop, Smashed };

// Where in its animation a frame lies, and what the body does there.
struct Pose {
    // The defaults are the rest pose; PoseOf changes only what a motion needs, and the drawing
    // functions read every field without asking whether it applies.
    Motion Move = Motion::Idle;
    bool Wall = false, Alt = false;
    int Frame = 0, Count = 1;
    float T = 0;         // 0..1 round a loop
    float Progress = 1;  // 0..1 through a one-way motion, reaching 1 on the last frame
    float Bob = 0;       // pixels down
    float Swing = 0;     // -1..1, legs and wings
    float Lift = 0;      // -1..1: which foot is off the ground, and how far
    float Facing = 1;    // 1 facing forward; through a turn, down to -1 facing back
    float Crouch = 0;    // pixels down, getting ready
    float Light = 0;     // 0..1, the charge light
    bool Flash = false;  // the warning blink's bright frames
    float Recoil = 0;    // pixels back
    bool Muzzle = false;
};

// Alt is stripped before Wall, so a name with both must start "AltWall". A name not in the table
// keeps Motion::Idle. A negative frame counts as 0 and a count below 1 as 1, which keeps the
// divisions valid. Frame 3 of 8 has T 0.375 and Progress 0.5: T never reaches 1, as that would
// repeat frame 0 of the loop, while Progress ends on 1.
Pose PoseOf(std::string_view state, int frame, int count) {
    Pose p;
    if (state.starts_with("Alt")) p.Alt = true, state.remove_prefix(3);
    if (state.starts_with("Wall")) p.Wall = true, state.remove_prefix(4);
    p.Frame = std::max(frame, 0), p.Count = std::max(count, 1);
    p.T = float(p.Frame) / float(p.Count);
    p.Progress = float(p.Frame + 1) / float(p.Count);
    const std::map<std::string_view, Motion> motions{
        {"Idle", Motion::Idle},       {"IdleAlt", Motion::IdleAlt},     {"Walking", Motion::Walk},
        {"Turning", Motion::Turn},    {"Appearing", Motion::Appear},    {"Disappearing", Motion::Disappear},
        {"LockedAnimation", Motion::Locked}, {"Charging", Motion::Charge}, {"ChargeBlinking", Motion::Blink},
        {"Firing", Motion::Fire},     {"StoppingFire", Motion::Stop},   {"Smashed", Motion::Smashed}};
    if (const auto it = motions.find(state); it != motions.end()) p.Move = it->second;
    const float wave = std::sin(2 * Pi * p.T);
    switch (p.Move) {
        case Motion::Idle:
        case Motion::IdleAlt:
        // The eighth of a turn added to the phase keeps a four-frame loop off the zero crossings:
        // the sines are 0.71, 0.71, -0.71, -0.71 and round to 1, 1, -1, -1, two frames down and
        // two up.
        case Motion::Locked: p.Bob = std::round(std::sin(2 * Pi * p.T + Pi / 4)); break;
        case Motion::Walk:
            // Swing and Lift are a quarter cycle apart, so a foot is highest while it passes under
            // the body and on the ground at either end of its stride. Over four frames Bob is 0,
            // -1, 0, -1: the body rises as a foot lifts.
            p.Swing = std::cos(2 * Pi * p.T);
            p.Lift = wave;
            p.Bob = -std::round(std::fabs(wave));
            break;
        // Sampled at the middle of each frame, so both halves of the turn mirror each other: four
        // frames give 0.75, 0.25, -0.25, -0.75.
        case Motion::Turn: p.Facing = 1 - 2 * (float(p.Frame) + 0.5f) / float(p.Count); break;
        case Motion::Charge:
            // On the last frame Progress is 1, so crouch and light end on 2 and 1, the values
            // Blink holds, and the change between the two shows no jump.
            p.Crouch = 2 * p.Progress;
            p.Light = p.Progress;
            break;
        case Motion::Blink:
            p.Crouch = 2;
            p.Light = 1;
            p.Flash = p.Frame % 2 == 0;
            break;
        case Motion::Fire:
            // The kick is 3 on the first frame, 1.5 on the second and 1 from the third on. Stop
            // then lets it fall from below 1 to 0 on its last frame.
            p.Recoil = std::max(3.0f - 1.5f * float(p.Frame), 1.0f);
            p.Light = 1;
            p.Muzzle = p.Frame == 0;
            break;
        case Motion::Stop:
            p.Recoil = 1 - p.Progress;
            p.Light = 1 - p.Progress;
            break;
        // Turning up, vanishing and being smashed keep the rest pose here; DrawPose makes their
        // effect on the finished canvas.
        default: break;
    }
    return p;
}

// Distances scale with the sprite: a 32-pixel sprite draws at 1, a 48 at 1.5, a 64 at 2.
struct Frame {
    // References to DrawPose's canvas and to its arguments: a Frame is good only for the duration
    // of that call and must not be kept.
    EnemyCanvas& C;
    const Look& L;
    const Pose& P;
    float U;       // pixels per plan unit
    float Mid;     // the sprite's centre column and row
    float Ground;  // the row feet and shells stand on: the foot of the move collider
};

// The warning flash wins over the charge light. While charging over four frames the light is 0.25,
// 0.5, 0.75, 1, so the eye starts to glow on the third.
Ink EyeInk(const Pose& p) { return p.Flash ? Ink::Hot : p.Light > 0.5f ? Ink::Glow : Ink::Eye; }

// An eye looking forward (right); crossed out on a smashed body.
void Eye(const Frame& f, float x, float y, float r) {
    if (f.P.Move == Motion::Smashed) {
        f.C.Line({x - r, y - r}, {x + r, y + r}, Ink::Pupil);
        f.C.Line({x - r, y + r}, {x + r, y - r}, Ink::Pupil);
        return;
    }
    f.C.FlatEllipse(x, y, r, r, EyeInk(f.P));
    // The test is the reverse of the one in EyeInk: a glowing eye has no pupil. The pupil sits a
    // little forward and is at least one pixel, so it does not vanish on small sprites.
    if (f.P.Light <= 0.5f) f.C.Box(x + r * 0.3f, y - r * 0.2f, std::max(1.0f, r * 0.6f), std::max(1.0f, r * 0.8f), Ink::Pupil);
}

// A single eye is drawn a fifth larger. Two stand 2.2 radii apart, slightly more than their width,
// so a gap remains between them, and the pair is set back from x so that the front eye stays near
// it.
void Eyes(const Frame& f, float x, float y, float r) {
    if (f.L.Eyes == 1) return Eye(f, x, y, r * 1.2f);
    Eye(f, x - r * 1.6f, y, r);
    Eye(f, x + r * 0.6f, y, r);
}

void Horns(const Frame& f, float cx, float top, float rx) {
    for (float side : {-1.0f, 1.0f}) {
        // The foot of the horn starts 1.5 units below the top of the body, so no gap shows where
        // the ellipse curves away. The tip leans outward from 0.45 to 0.8 of the half width.
        const InkPoint a{cx + side * rx * 0.45f - 1.5f * f.U, top + 1.5f * f.U}, b{cx + side * rx * 0.45f + 1.5f * f.U, top + 1.5f * f.U};
        f.C.Triangle(a, b, {cx + side * rx * 0.8f, top - 3.5f * f.U}, Ink::AccentDark);
    }
}

void Antenna(const Frame& f, float x, float top) {
    // Swing is set only for walking, so the antenna stands straight in the other motions.
    const float sway = f.P.Swing * f.U;
    f.C.Line({x, top}, {x + sway, top - 4 * f.U}, Ink::Shadow);
    f.C.FlatEllipse(x + sway, top - 4 * f.U, std::max(1.0f, f.U), std::max(1.0f, f.U), f.P.Light > 0 ? Ink::Glow : Ink::Accent);
}

// A gun pointing forward from (x, y): longer than the body reaches, pulled back by recoil, a flash at its mouth.
void Gun(const Frame& f, float x, float y, float length, float angle = 0) {
    // Length may be 0, as for the shots of mouths, hands and eyes; reach is then negative while
    // the recoil lasts and the tip lies behind x.
    const float reach = length - f.P.Recoil * f.U;
    const InkPoint tip{x + std::cos(angle) * reach, y + std::sin(angle) * reach};
    // A positive angle points down, since rows grow downward. The flash at the mouth is drawn
    // level whatever the angle.
    f.C.Line({x, y}, tip, Ink::AccentDark, std::max(2, int(std::lround(2 * f.U))));
    f.C.Line({x, y - 0.5f}, {tip.X, tip.Y - 0.5f}, Ink::Accent);
    if (f.P.Light > 0) f.C.FlatEllipse(tip.X, tip.Y, f.U * (0.5f + f.P.Light), f.U * (0.5f + f.P.Light), f.P.Flash ? Ink::Hot : Ink::Glow);
    if (f.P.Muzzle) {
        f.C.Line({tip.X + f.U, tip.Y}, {tip.X + 4 * f.U, tip.Y}, Ink::White);
        f.C.Line({tip.X + 2 * f.U, tip.Y - 2 * f.U}, {tip.X + 2 * f.U, tip.Y + 2 * f.U}, Ink::Glow);
    }
}

// A body's markings, by what it is made of: panels and rivets, spots, or a dark seam.
void Markings(const Frame& f, float cx, float cy, float rx, float ry) {
    switch (f.L.Family) {
        case EnemyFamily::Construct:
            f.C.Line({cx - rx * 0.8f, cy + ry * 0.35f}, {cx + rx * 0.8f, cy + ry * 0.35f}, Ink::Shadow);
            for (float k : {-0.5f, 0.0f, 0.5f}) f.C.Set(int(cx + k * rx), int(cy + ry * 0.6f), Ink::Light);
            break;
        case EnemyFamily::Creature:
            f.C.FlatEllipse(cx - rx * 0.35f, cy + ry * 0.25f, f.U, f.U, Ink::Accent);
            f.C.FlatEllipse(cx + rx * 0.1f, cy + ry * 0.5f, f.U * 0.8f, f.U * 0.8f, Ink::Accent);
            break;
        case EnemyFamily::Devil:
            f.C.Line({cx - rx * 0.2f, cy - ry * 0.9f}, {cx - rx * 0.35f, cy + ry * 0.7f}, Ink::AccentDark);
            break;
    }
}

// Side on through a turn, the body looks narrower.
// Jaws at the front that open as it gets ready and snap wide on the bite.
void Jaws(const Frame& f, float x, float y, float size) {
    // 0.3 of the size at rest, 1 at full charge and 1.9 on the first frame of the attack, where
    // the recoil is 3.
    const float open = (0.3f + f.P.Light * 0.7f + f.P.Recoil * 0.3f) * size;
    f.C.Triangle({x - size * 0.3f, y - size * 0.4f}, {x + size, y - open * 0.6f}, {x - size * 0.3f, y}, Ink::Light);
    f.C.Triangle({x - size * 0.3f, y + f.U}, {x + size * 0.9f, y + open * 0.6f + f.U}, {x - size * 0.3f, y + size * 0.4f}, Ink::Shadow);
    // The teeth sit at 20 and 60 per cent of the jaw's length, and their height grows by the same
    // factor, which keeps them along the edges however wide the mouth is.
    for (float k : {0.2f, 0.6f}) {
        f.C.Set(int(x + size * k), int(y - open * 0.6f * k + 1), Ink::White);
        f.C.Set(int(x + size * k), int(y + open * 0.6f * k), Ink::White);
    }
}

// Shooters kick back on the shot; biters and rammers lunge forward on the attack.
float Shift(const Frame& f) { return (f.L.Armed ? -f.P.Recoil : 1.5f * f.P.Recoil) * f.U; }

// Narrowest halfway through the turn: four frames give 0.825, 0.675, 0.675, 0.825 of the full
// width.
float TurnWidth(const Pose& p) { return p.Move == Motion::Turn ? 0.6f + 0.3f * std::fabs(p.Facing) : 1.0f; }

// Works upward from the ground row: feet stay on it while crouch and bob move the body, and the
// knees take up half of the crouch. The legs are drawn first so that the body covers the hips.
void DrawWalker(const Frame& f) {
    const PlanSizes& s = f.L.Plan;
    const float rx = s.BodyW * f.U * f.L.Aspect * TurnWidth(f.P), ry = s.BodyH * f.U;
    const float leg = s.Legs * f.U;
    const float cx = f.Mid + Shift(f);
    // With the default plan on a 32-pixel sprite the ground is row 24, the leg 5 and ry 6, so the
    // centre is at 14.2 and the belly at 20.2, overlapping the top of the legs. Crouch and bob add
    // to the row and so lower the body.
    const float cy = f.Ground - leg - ry * 0.8f + (f.P.Crouch + f.P.Bob) * f.U;
    const int legs = f.L.FourLegs ? 4 : 2;
    for (int i = 0; i < legs; ++i) {
        // Legs are spread evenly about the centre: two stand at -0.4 and 0.4 of rx, four at
        // -0.825, -0.275, 0.275 and 0.825.
        const float hip = cx + (float(i) - float(legs - 1) / 2) * rx * (legs == 2 ? 0.8f : 0.55f);
        const float way = i % 2 ? -1.0f : 1.0f;
        // Neighbouring legs move in opposite phase. The max with 0 lifts the even legs in one half
        // of the cycle and the odd ones in the other, so one group always stands while the other
        // steps.
        const float swing = f.P.Swing * 2.5f * f.U * way, lift = std::max(0.0f, f.P.Lift * way) * 2 * f.U;
        const Ink ink = i % 2 ? Ink::Shadow : Ink::AccentDark;
        const InkPoint knee{hip + swing * 0.5f + f.U, (cy + f.Ground) * 0.5f + f.P.Crouch * 0.5f * f.U - lift};
        f.C.Line({hip, cy + ry * 0.4f}, knee, ink, std::max(2, int(f.U * 1.5f)));
        f.C.Line(knee, {hip + swing, f.Ground - 1 - lift}, ink, std::max(2, int(f.U * 1.5f)));
        f.C.Box(hip + swing - f.U, f.Ground - 2 * f.U - lift, 3 * f.U, 2 * f.U, ink);
    }
    f.C.Ellipse(cx, cy, rx, ry, Ramp::Body);
    Markings(f, cx, cy, rx, ry);
    if (f.L.Horns) Horns(f, cx, cy - ry, rx);
    if (f.L.Antenna) Antenna(f, cx - rx * 0.3f, cy - ry);
    // The eyes slide from front to back with Facing, and the return leaves out jaws, cannon and
    // mouth, which are drawn for a body facing forward only.
    if (f.P.Move == Motion::Turn) return Eyes(f, cx + rx * 0.45f * f.P.Facing, cy - ry * 0.2f, 1.5f * f.U);
    Eyes(f, cx + rx * 0.45f, cy - ry * 0.25f, 1.5f * f.U);
    if (!f.L.Armed) Jaws(f, cx + rx * 0.7f, cy + ry * 0.3f, 4 * f.U);
    else if (f.L.Family == EnemyFamily::Construct) {
        // A cannon on its back, over the eyes: it reads as a gun, not a snout.
        f.C.Box(cx - rx * 0.3f, cy - ry - f.U, rx * 0.6f, 2 * f.U, Ink::Shadow);
        Gun(f, cx, cy - ry - 0.5f * f.U, rx + 2 * f.U);
    }
    else {
        // A mouth that spits: it opens with the charge and gapes on the shot.
        const float open = (f.P.Light > 0 ? 1.0f : 0.3f) * f.U + f.P.Recoil * 0.5f * f.U;
        f.C.FlatEllipse(cx + rx * 0.75f, cy + ry * 0.35f, 1.5f * f.U, open, f.P.Light > 0 ? Ink::Hot : Ink::Pupil);
        if (f.P.Muzzle) Gun(f, cx + rx, cy + ry * 0.35f, 0);
    }
}

// Hangs from the sprite's centre, not from the ground. The far wing is drawn before the body and
// the near one after it, which puts the body between the two; a Construct has a rotor on a mast
// instead.
void DrawFlyer(const Frame& f) {
    const PlanSizes& s = f.L.Plan;
    const float rx = s.BodyW * f.U * f.L.Aspect * TurnWidth(f.P), ry = s.BodyH * f.U;
    const float cx = f.Mid + Shift(f), cy = f.Mid + (f.P.Bob * 2 + f.P.Crouch * 0.5f) * f.U;
    // Wings beat with the frames: up, level, down, level; idle beats slower and shallower than flight.
    const float beat = f.P.Move == Motion::Walk ? std::cos(2 * Pi * f.P.T) : std::cos(2 * Pi * f.P.T) * 0.6f;
    const float wing = s.Wing * f.U;
    const InkPoint root{cx - rx * 0.2f, cy - ry * 0.3f};
    const bool rotor = f.L.Family == EnemyFamily::Construct;
    if (rotor) {
        // The rotor's blades spin: their seen length steps round every frame.
        const float half = (0.3f + 0.35f * float(f.P.Frame % 3)) * wing;
        f.C.Line({root.X, cy - ry}, {root.X, cy - ry - 2 * f.U}, Ink::Shadow);
        f.C.Line({root.X - half, cy - ry - 2 * f.U}, {root.X + half, cy - ry - 2 * f.U}, Ink::AccentDark, std::max(1, int(f.U)));
    } else {
        f.C.Triangle(root, {root.X - wing * 0.5f, root.Y - wing * beat - f.U}, {root.X - wing, root.Y - wing * beat * 0.6f + 2 * f.U}, Ink::Shadow);
    }
    f.C.Ellipse(cx, cy, rx, ry, Ramp::Body);
    Markings(f, cx, cy, rx, ry);
    if (!rotor)
        f.C.Triangle({root.X + 2 * f.U, root.Y}, {root.X - wing * 0.3f, root.Y - wing * beat * 1.1f},
                     {root.X - wing * 0.8f, root.Y - wing * beat * 0.7f + 2 * f.U}, Ink::Light);
    if (f.L.Horns) Horns(f, cx, cy - ry, rx);
    Eyes(f, cx + rx * 0.4f, cy - ry * 0.15f, 1.5f * f.U);
    // Slung under the belly and tilted 0.35 radians, about 20 degrees, down and forward.
    if (f.L.Armed) Gun(f, cx + rx * 0.3f, cy + ry * 0.75f, rx * 0.4f + 3 * f.U, 0.35f);
    else Jaws(f, cx + rx * 0.7f, cy + ry * 0.3f, 4 * f.U);
}

// Neither Aspect nor the recoil shift is used: the body stays centred and grows in place.
void DrawExploder(const Frame& f) {
    const PlanSizes& s = f.L.Plan;
    // It swells as it gets ready to burst, and pulses as it bounces along.
    const float swell = 1 + 0.3f * f.P.Light;
    // Added to the width and taken from the height, so the body squashes and stretches without
    // seeming to change its volume.
    const float pulse = f.P.Move == Motion::Walk || f.P.Move == Motion::Idle ? 0.08f * std::sin(2 * Pi * f.P.T) : 0;
    const float rx = s.BodyW * f.U * swell * (1 + pulse), ry = s.BodyH * f.U * swell * (1 - pulse);
    const float cx = f.Mid, cy = f.Mid + f.P.Bob * f.U;
    for (int i = 0; i < f.L.Spikes; ++i) {
        const float a = 2 * Pi * (float(i) + 0.5f * f.P.T) / float(f.L.Spikes);
        // A factor on the radii; dividing by rx makes the spikes stand 3 units out from the sides
        // at rest and 4 at full charge, however far the body has swollen.
        const float reach = 1 + (3 + f.P.Light) * f.U / rx;
        f.C.Line({cx + std::cos(a) * rx * 0.8f, cy + std::sin(a) * ry * 0.8f},
                 {cx + std::cos(a) * rx * reach, cy + std::sin(a) * ry * reach}, Ink::AccentDark, std::max(1, int(f.U)));
    }
    f.C.Ellipse(cx, cy, rx, ry, f.P.Flash ? Ramp::Hot : Ramp::Body);
    // A Creature has no fuse until the warning blink, and shows its markings in the meantime.
    if (f.L.Family != EnemyFamily::Creature || f.P.Flash) {
        // The fuse burns down with the charge; its spark flickers frame to frame.
        const float fuse = (3 - 2 * f.P.Light) * f.U;
        f.C.Line({cx, cy - ry}, {cx + f.U, cy - ry - fuse}, Ink::Shadow);
        f.C.FlatEllipse(cx + f.U, cy - ry - fuse, f.U * (f.P.Frame % 2 ? 0.8f : 1.3f), f.U * (f.P.Frame % 2 ? 0.8f : 1.3f),
                        f.P.Frame % 2 ? Ink::Hot : Ink::Glow);
    } else {
        Markings(f, cx, cy, rx, ry);
    }
    if (f.L.Horns) Horns(f, cx, cy - ry, rx);
    // An angry face: brows slanting down to the middle, a jagged grin.
    const float ey = cy - ry * 0.15f;
    Eye(f, cx - rx * 0.1f, ey, 1.3f * f.U);
    Eye(f, cx + rx * 0.45f, ey, 1.3f * f.U);
    f.C.Line({cx - rx * 0.3f, ey - 2.5f * f.U}, {cx + rx * 0.1f, ey - 1.5f * f.U}, Ink::Outline);
    for (int k = 0; k < 4; ++k)
        f.C.Set(int(cx + float(k) * f.U * 1.2f), int(cy + ry * 0.45f + float(k % 2) * f.U), Ink::Pupil);
}

// Drawn as if on the floor in each pose; for the Wall poses DrawPose turns the finished canvas, so
// nothing here needs to know about walls.
void DrawWallCrawler(const Frame& f) {
    const PlanSizes& s = f.L.Plan;
    // The shell breathes at rest: it rises and settles a pixel.
    const float rx = s.BodyW * f.U * f.L.Aspect * TurnWidth(f.P), ry = (s.BodyH - f.P.Bob * 0.5f) * f.U;
    const float cx = f.Mid - f.P.Recoil * 0.5f * f.U;
    const float base = f.Ground - 2.5f * f.U + f.P.Crouch * 0.5f * f.U;
    // Here the plan's Legs is a count: 5 gives ten legs, alternately dark and light, spread over
    // the middle 80 per cent of the shell. With 0 the loop does not run, so its division by the
    // count is never reached.
    const int pairs = int(s.Legs);
    for (int i = 0; i < pairs * 2; ++i) {
        const float x = cx - rx * 0.8f + rx * 1.6f * (float(i) + 0.5f) / float(pairs * 2);
        const float step = (i % 2 ? -1.0f : 1.0f) * f.P.Swing * 1.5f * f.U;
        f.C.Line({x, base - f.U}, {x + step + f.U, f.Ground - 1}, i % 2 ? Ink::Shadow : Ink::AccentDark, std::max(1, int(f.U)));
    }
    // A shell: the upper half of an ellipse, banded.
    f.C.Ellipse(cx, base, rx, ry * 2, Ramp::Body, -1e9f, base);
    f.C.Box(cx - rx, base - f.U, rx * 2, f.U, Ink::Shadow);
    for (float k : {-0.45f, 0.1f}) {
        const float x = cx + k * rx;
        // The root follows the ellipse's curve at k, so a band nearer the rim is shorter: 0.89 of
        // the height at -0.45 against 0.99 at 0.1. The factor 1.7 is below the shell's own 2, so
        // the bands end short of its edge.
        f.C.Line({x, base - f.U}, {x + rx * 0.15f, base - ry * 1.7f * std::sqrt(std::max(0.0f, 1 - k * k))}, Ink::Accent,
                 std::max(1, int(f.U)));
    }
    if (f.L.Horns) Horns(f, cx, base - ry * 2, rx);
    // Eye stalks out front; the gun rides on the shell's back and leans forward.
    const float front = cx + rx * 0.85f * f.P.Facing, lean = 1.5f * f.U * f.P.Facing;
    f.C.Line({front - f.U * f.P.Facing, base - ry * 0.5f}, {front + lean, base - ry * 1.2f}, Ink::Shadow);
    Eye(f, front + lean, base - ry * 1.2f, 1.3f * f.U);
    if (f.L.Eyes == 2) Eye(f, front - 1.0f * f.U * f.P.Facing, base - ry * 1.4f, 1.1f * f.U);
    // Drawn whether or not the enemy shoots, unlike the walker's and flyer's. The negative angle
    // tilts it up and forward; it is left out of a turn, as it only points forward.
    if (f.P.Move != Motion::Turn) Gun(f, cx - rx * 0.1f, base - ry * 1.8f, 5 * f.U, -0.6f);
}

// Painted from back to front: tail, robe, hood and arm, then the dark opening, and last the eye,
// which would be lost under the opening if it came sooner.
void DrawTeleporter(const Frame& f) {
    const PlanSizes& s = f.L.Plan;
    const float rx = s.BodyW * f.U * TurnWidth(f.P), ry = s.BodyH * f.U;
    const float cx = f.Mid - f.P.Recoil * f.U, cy = f.Mid - 2 * f.U + f.P.Bob * f.U;
    // A tail of tatters that sways with the hover.
    const float tail = s.Tail * f.U;
    for (int k = -1; k <= 1; ++k) {
        // One radian between neighbouring tatters keeps them from swinging together, and a whole
        // sine per loop makes the last frame lead back into the first.
        const float sway = std::sin(2 * Pi * f.P.T + float(k)) * 2 * f.U;
        f.C.Triangle({cx + float(k) * rx * 0.6f - 2 * f.U, cy + ry * 0.4f}, {cx + float(k) * rx * 0.6f + 2 * f.U, cy + ry * 0.4f},
                     {cx + float(k) * rx * 0.5f + sway, cy + ry + tail}, k == 0 ? Ink::Body : Ink::Shadow);
    }
    f.C.Ellipse(cx, cy, rx, ry, Ramp::Body);
    // The hood's peak, and the arms: at rest by its sides, thrown forward when it casts.
    f.C.Triangle({cx - rx * 0.6f, cy - ry * 0.5f}, {cx + rx * 0.2f, cy - ry * 0.6f}, {cx - rx * 0.6f, cy - ry - 3 * f.U}, Ink::Shadow);
    if (f.L.Horns) Horns(f, cx, cy - ry, rx);
    const float reach = f.P.Light > 0 || f.P.Muzzle ? 4 * f.U : 1.5f * f.U;
    f.C.Line({cx + rx * 0.6f, cy + ry * 0.3f}, {cx + rx * 0.6f + reach, cy + ry * 0.2f - f.P.Light * f.U}, Ink::AccentDark,
             std::max(2, int(f.U * 1.5f)));
    f.C.FlatEllipse(cx, cy - ry * 0.1f, rx * 0.6f, ry * 0.45f, Ink::Pupil);  // the hood's dark inside
    if (f.P.Move == Motion::IdleAlt) {
        // Resting: the eye half shut, two motes circling.
        f.C.Line({cx - f.U, cy - ry * 0.1f}, {cx + 2.5f * f.U, cy - ry * 0.1f}, Ink::Glow);
        for (float k : {0.0f, 0.5f}) {
            // The two motes are half a turn apart, on an orbit flattened to look seen from the
            // side.
            const float a = 2 * Pi * (f.P.T + k);
            f.C.FlatEllipse(cx + std::cos(a) * (rx + 2 * f.U), cy + std::sin(a) * ry * 0.5f, f.U * 0.8f, f.U * 0.8f, Ink::Glow);
        }
    } else {
        Eye(f, cx + f.U, cy - ry * 0.1f, (1.6f + f.P.Light) * f.U);
    }
    if (f.P.Muzzle) Gun(f, cx + rx * 0.6f + reach, cy + ry * 0.2f, 0);
}

// The base is common to the three heads: a Creature's bulb and a Devil's eye stalk each finish
// with their own return, and the remaining code is the dome. The barrel is drawn before the head,
// so the head hides its root.
void DrawTurret(const Frame& f) {
    const PlanSizes& s = f.L.Plan;
    const float bw = s.BaseW * f.U, bh = s.BaseH * f.U;
    const float rx = s.BodyW * f.U, ry = s.BodyH * f.U;
    const float cx = f.Mid, top = f.Ground - bh;
    // The base: a block narrowing upward, bolted to the ground.
    for (int row = 0; row < int(bh); ++row) {
        // Half a pixel narrower with each row up: on a 32-pixel sprite the default base is 10,
        // 9.5, 9 and 8.5 wide.
        const float w = bw - float(row) * 0.5f;
        f.C.Box(cx - w * 0.5f, f.Ground - 1 - float(row), w, 1, row == 0 ? Ink::Shadow : Ink::AccentDark);
    }
    const float hy = top - ry * 0.3f + f.P.Crouch * 0.5f * f.U;
    // It sweeps its aim while idle; the aim holds while it charges and fires.
    const float aim = f.P.Move == Motion::Idle ? -0.35f + 0.2f * std::sin(2 * Pi * f.P.T) : -0.35f;
    const bool eyeStalk = f.L.Family == EnemyFamily::Devil;
    if (!eyeStalk) Gun(f, cx + rx * 0.2f, hy - ry * 0.3f, rx + s.Barrel * f.U, aim);
    if (f.L.Family == EnemyFamily::Creature) {
        // A bulb with a cap: the spout is the gun, the cap the body's colour.
        f.C.Ellipse(cx, hy, rx * 0.8f, ry, Ramp::Body);
        f.C.Ellipse(cx, hy - ry * 0.6f, rx * 1.2f, ry * 0.8f, Ramp::Accent, -1e9f, hy - ry * 0.4f);
        Markings(f, cx, hy, rx * 0.8f, ry);
        Eyes(f, cx + rx * 0.3f, hy + ry * 0.1f, 1.2f * f.U);
        return;
    }
    f.C.Ellipse(cx, hy + ry * 0.4f, rx, ry * 1.4f, Ramp::Body, -1e9f, hy + ry * 0.6f);
    if (eyeStalk) {
        // A watching eye on a stalk, the pupil its gun.
        f.C.Line({cx, hy}, {cx + f.U, hy - ry * 1.4f}, Ink::Shadow, std::max(2, int(f.U * 1.5f)));
        f.C.FlatEllipse(cx + f.U, hy - ry * 1.6f, rx * 0.7f, rx * 0.7f, Ink::Eye);
        // Turns the sweep into rows: 0 while the aim is held, and up to 0.4 of rx above or below
        // the middle while idle.
        const float look = (aim + 0.35f) * 2 * rx;
        f.C.FlatEllipse(cx + f.U + rx * 0.25f - f.P.Recoil * 0.5f * f.U, hy - ry * 1.6f + look, rx * 0.3f, rx * 0.35f,
                        f.P.Flash ? Ink::Hot : f.P.Light > 0 ? Ink::Glow : Ink::Pupil);
        if (f.L.Horns) Horns(f, cx + f.U, hy - ry * 1.6f - rx * 0.6f, rx * 0.7f);
        if (f.P.Muzzle) Gun(f, cx + f.U + rx * 0.7f, hy - ry * 1.6f, 0);
        if (f.P.Move == Motion::Smashed) Eye(f, cx + f.U, hy - ry * 1.6f, rx * 0.4f);
        return;
    }
    Markings(f, cx, hy, rx, ry);
    // A lamp on the dome blinks as it watches.
    const bool lit = f.P.Light > 0 || f.P.Frame % 2 == 0;
    f.C.FlatEllipse(cx - rx * 0.3f, hy - ry * 0.5f, f.U, f.U, f.P.Flash ? Ink::Hot : lit ? Ink::Glow : Ink::Pupil);
    if (f.P.Move == Motion::Smashed) Eye(f, cx + rx * 0.3f, hy - ry * 0.2f, f.U);
}

// Two weapons share the body. The Alt poses drive the side pods, the others the maw, and mainGun
// decides which of them takes the recoil, the light and the muzzle flash.
void DrawMiniBoss(const Frame& f) {
    const PlanSizes& s = f.L.Plan;
    const float rx = s.BodyW * f.U * f.L.Aspect, ry = s.BodyH * f.U;
    const bool mainGun = !f.P.Alt;
    const float cx = f.Mid - (mainGun ? f.P.Recoil : 0) * f.U;
    const float cy = f.Mid - 2 * f.U + (f.P.Bob + f.P.Crouch * 0.5f) * f.U;
    // Tendrils or struts below, swaying as it drifts.
    for (int k = 0; k < 4; ++k) {
        const float x = cx - rx * 0.6f + rx * 0.4f * float(k);
        const float sway = std::sin(2 * Pi * f.P.T + float(k) * 1.3f) * (f.P.Move == Motion::Walk ? 3.0f : 1.5f) * f.U;
        f.C.Line({x, cy + ry * 0.6f}, {x + sway, cy + ry + 6 * f.U}, k % 2 ? Ink::Shadow : Ink::AccentDark, std::max(2, int(f.U * 1.5f)));
    }
    // The second weapon: a pod on each side that glows, kicks back and flashes on its own poses.
    for (float side : {-1.0f, 1.0f}) {
        const float kick = f.P.Alt ? f.P.Recoil * f.U : 0;
        // The kick is multiplied by side, so each pod is pushed in towards the body, against the
        // direction it fires.
        const float px = cx + side * rx * 0.85f - kick * side, py = cy + ry * 0.35f;
        f.C.Ellipse(px, py, s.Pod * f.U, s.Pod * 0.8f * f.U, Ramp::Accent);
        const float light = f.P.Alt ? f.P.Light : 0;
        // The warning flash of the main weapon lights the pods as well, but in Glow; Hot is kept
        // for their own.
        if (light > 0 || f.P.Flash) f.C.FlatEllipse(px + side * s.Pod * 0.5f * f.U, py, f.U * (1 + light), f.U * (1 + light),
                                                      f.P.Alt && f.P.Flash ? Ink::Hot : Ink::Glow);
        if (f.P.Alt && f.P.Muzzle) f.C.Line({px + side * s.Pod * f.U, py}, {px + side * (s.Pod + 4) * f.U, py}, Ink::White, 2);
    }
    f.C.Ellipse(cx, cy, rx, ry, Ramp::Body);
    // Armour across the brow.
    f.C.Ellipse(cx, cy - ry * 0.35f, rx * 0.95f, ry * 0.55f, Ramp::Accent, -1e9f, cy - ry * 0.3f);
    Markings(f, cx, cy + ry * 0.2f, rx * 0.8f, ry * 0.6f);
    // A crown of spikes, as many as the name gives.
    const int spikes = std::clamp(f.L.Spikes / 2, 2, 5);
    for (int k = 0; k < spikes; ++k) {
        const float x = cx - rx * 0.5f + rx * float(k) / float(std::max(spikes - 1, 1));
        f.C.Triangle({x - 2 * f.U, cy - ry * 0.85f}, {x + 2 * f.U, cy - ry * 0.85f}, {x, cy - ry - 4 * f.U}, Ink::AccentDark);
    }
    if (f.L.Horns) Horns(f, cx, cy - ry, rx);
    Eyes(f, cx + rx * 0.35f, cy - ry * 0.05f, 2 * f.U);
    // The main weapon is its maw, opening with the charge and gaping on the shot.
    const float open = mainGun ? (0.5f + f.P.Light * 1.5f) * f.U + f.P.Recoil * 0.5f * f.U : 0.5f * f.U;
    f.C.FlatEllipse(cx + rx * 0.4f, cy + ry * 0.5f, rx * 0.35f, open, mainGun && f.P.Light > 0 ? (f.P.Flash ? Ink::Hot : Ink::Glow) : Ink::Pupil);
    if (mainGun && f.P.Muzzle) f.C.FlatEllipse(cx + rx * 0.4f, cy + ry * 0.5f, rx * 0.2f, open * 0.6f, Ink::White);
    if (f.P.Move == Motion::Smashed) {
        // Cracked plates.
        f.C.Line({cx - rx * 0.2f, cy - ry}, {cx, cy}, Ink::Outline);
        f.C.Line({cx, cy}, {cx - rx * 0.3f, cy + ry * 0.6f}, Ink::Outline);
    }
}

void DrawBody(const Frame& f) {
    switch (f.L.Kind) {
        case EnemyKind::Walker: return DrawWalker(f);
        case EnemyKind::Flyer: return DrawFlyer(f);
        case EnemyKind::Exploder: return DrawExploder(f);
        case EnemyKind::WallCrawler: return DrawWallCrawler(f);
        case EnemyKind::Teleporter: return DrawTeleporter(f);
        case EnemyKind::Turret: return DrawTurret(f);
        case EnemyKind::MiniBoss: return DrawMiniBoss(f);
    }
}

// The order of the steps matters: squash the body, outline the flattened shape, then dissolve, so
// that the outline fades with the body and does not trace the holes. Turning to the wall comes
// last, because the steps before it take the ground to be at the bottom.
EnemyCanvas DrawPose(const Look& look, const Pose& pose, int width, int height) {
    EnemyCanvas canvas(width, height);
    const int side = std::min(width, height);
    const float u = float(side) / 32.0f;
    // Measured in the square of the shorter side at the canvas's top left; on 32 pixels the centre
    // is 16 and the ground row 24.
    const Frame f{canvas, look, pose, u, float(side) / 2, float(side) * 0.75f};
    DrawBody(f);
    if (pose.Move == Motion::Smashed) {
        // Crushed flat against the ground; a mini-boss's second frame lower still.
        const bool grounded = look.Kind == EnemyKind::Walker || look.Kind == EnemyKind::WallCrawler || look.Kind == EnemyKind::Turret;
        // Walkers, crawlers and turrets flatten onto the ground row, the floating kinds onto a row
        // 6 units below their centre. The height left is 0.55 on the first frame and 0.4 after it.
        canvas.Squash(grounded ? f.Ground : f.Mid + 6 * u, pose.Frame > 0 ? 0.4f : 0.55f);
    }
    canvas.AddOutline();
    // A fifth of the body shows at the faintest, so the player sees where it forms or where it was.
    const float through = pose.Count > 1 ? float(pose.Frame) / float(pose.Count - 1) : 1.0f;
    if (pose.Move == Motion::Appear) canvas.Dissolve(0.2f + 0.8f * through);
    if (pose.Move == Motion::Disappear) canvas.Dissolve(1 - 0.8f * through);
    // A quarter turn swaps width and height, so only a square canvas still fits its bounds
    // afterwards.
    if (pose.Wall && width == height) return canvas.TurnedLeft();
    return canvas;
}

// The two hit-blink rows under the frames: a white flash, then a hot tint, alternating while the hit lasts.
enum class Blink { None, White, Tint };

// The ramp must be a valid index into Bodies, as it is not checked here: LookOf takes it from the
// same palette, and the stun and mark painters pass 0 with a single ramp.
Color ColorOf(Ink ink, const WorldPalette& w, int ramp) {
    const std::array<Color, 3>& body = w.Bodies[size_t(ramp)];
    switch (ink) {
        case Ink::None: return Color::Transparent();
        case Ink::Outline: return w.Outline;
        case Ink::Shadow: return body[0];
        case Ink::Body: return body[1];
        case Ink::Light: return body[2];
        case Ink::AccentDark: return w.Accent[0];
        case Ink::Accent: return w.Accent[1];
        case Ink::Eye: return w.Eye;
        case Ink::Pupil: return w.Pupil;
        case Ink::Glow: return w.Glow;
        case Ink::Hot: return w.Hot;
        case Ink::White: return Color::White();
    }
    return Color::Transparent();
}

Color Blinked(Color c, Ink ink, Blink blink) {
    if (blink == Blink::None || ink == Ink::None) return c;
    // The outline stays a shade darker than the white inside it, so the silhouette still reads.
    if (blink == Blink::White) return ink == Ink::Outline ? Color(200, 200, 210) : Color::White();
    auto mix = [](int a, int b) { return (a + b) / 2; };
    // Halfway to a hot red: 100, 100, 100 becomes 177, 98, 90. The alpha is kept.
    return {mix(c.R, 255), mix(c.G, 96), mix(c.B, 80), c.A};
}

// Draws only where canvas and bounds overlap. Pixels without ink are skipped, so whatever the
// image holds there remains.
void Render(Image& image, const Rectangle& at, const EnemyCanvas& canvas, const WorldPalette& w, int ramp, Blink blink) {
    for (int y = 0; y < std::min(at.Height, canvas.Height()); ++y)
        for (int x = 0; x < std::min(at.Width, canvas.Width()); ++x) {
            const Ink ink = canvas.At(x, y);
            if (ink != Ink::None) image.Set(at.X + x, at.Y + y, Blinked(ColorOf(ink, w, ramp), ink, blink));
        }
}

struct EnemyPainter {
    // Points into the vector that AddEnemyArt shares, so a callback holding a painter must hold
    // that vector too. The palette is a copy and needs no such care.
    const EnemySource* Enemy;
    Look L;
    WorldPalette Palette;
};

// Compares the full state name, with its Alt or Wall prefix, because the record keeps frames per
// state; PoseOf strips the prefixes later. An unknown name counts as one frame.
int FrameCount(const EnemyRecord& record, std::string_view state) {
    for (int s = 0; s < EnemyAnimationCount; ++s)
        if (state == EnemyAnimationName(EnemyAnimationState(s))) return int(record.FramesOf(EnemyAnimationState(s)).size());
    return 1;
}

// The blink is applied only as the inks are coloured, so the hit rows match the plain frame pixel
// for pixel.
void PaintFrame(Image& image, const PlaceholderSprite& sprite, const EnemyPainter& p, std::string_view state, Blink blink) {
    const Pose pose = PoseOf(state, sprite.Frame, FrameCount(p.Enemy->Record, state));
    const EnemyCanvas canvas = DrawPose(p.L, pose, sprite.Bounds.Width, sprite.Bounds.Height);
    Render(image, sprite.Bounds, canvas, p.Palette, p.L.BodyRamp, blink);
}

// Stars wheeling round a stunned head: the near ones large and bright, the far ones small and dim.
void PaintStun(Image& image, const PlaceholderSprite& sprite, const ArtSource& art) {
    const Rectangle& r = sprite.Bounds;
    EnemyCanvas canvas(r.Width, r.Height);
    const float t = float(std::max(sprite.Frame, 0)) / float(WorldAtlas::StunEffectFrameCount);
    for (int k = 0; k < 3; ++k) {
        const float a = 2 * Pi * (t + float(k) / 3);
        const float x = float(r.Width) / 2 + std::cos(a) * float(r.Width) * 0.36f;
        const float y = float(r.Height) / 2 + std::sin(a) * float(r.Height) * 0.2f;
        const float size = std::sin(a) > 0 ? 4.0f : 3.0f;
        const Ink ink = std::sin(a) > 0 ? Ink::Light : Ink::Body;
        canvas.Line({x - size, y}, {x + size, y}, ink);
        canvas.Line({x, y - size}, {x, y + size}, ink);
        const float d = size * 0.5f;
        canvas.Line({x - d, y - d}, {x + d, y + d}, Ink::Shadow);
        canvas.Line({x - d, y + d}, {x + d, y - d}, Ink::Shadow);
        canvas.FlatEllipse(x, y, 1, 1, ink == Ink::Light ? Ink::White : Ink::Light);
    }
    canvas.AddOutline();
    // Only the outline and the one body ramp are given, so the drawing above must keep to Shadow,
    // Body, Light, Outline and White; other inks would come out in default colours.
    const WorldPalette stars{art.MarkOutline, {}, {}, {}, {}, {{art.Star[0], art.Star[1], art.Star[2]}}, {}};
    Render(image, r, canvas, stars, 0, Blink::None);
}

// The bite mark over a marked enemy: it pops in over five frames, then throbs.
void PaintMark(Image& image, const PlaceholderSprite& sprite, const ArtSource& art) {
    const Rectangle& r = sprite.Bounds;
    EnemyCanvas canvas(r.Width, r.Height);
    const int frame = std::max(sprite.Frame, 0);
    // Frames 0 to 4 scale by 0.3, 0.5, 0.7, 0.9 and 1.1, overshooting a little; from frame 5 on it
    // swings between 0.8 and 1.0 with a period of eight frames.
    const float scale = frame < 5 ? 0.3f + 0.2f * float(frame) : 0.9f + 0.1f * std::sin(2 * Pi * float(frame - 5) / 8);
    const float cx = float(r.Width) / 2, cy = float(r.Height) / 2, h = float(std::min(r.Width, r.Height)) * 0.36f * scale;
    // Two fangs side by side, points down.
    for (float side : {-1.0f, 1.0f})
        canvas.Triangle({cx + side * h * 0.1f, cy - h}, {cx + side * h, cy - h}, {cx + side * h * 0.5f, cy + h}, Ink::Body);
    canvas.Line({cx - h * 0.85f, cy - h}, {cx + h * 0.85f, cy - h}, Ink::Light);
    canvas.AddOutline();
    const WorldPalette mark{art.MarkOutline, {}, {}, {}, {}, {{art.Mark[0], art.Mark[1], art.Mark[2]}}, {}};
    Render(image, r, canvas, mark, 0, Blink::None);
}

}  // namespace

// The first match wins, so the order decides the mixed cases: a large enemy is a mini-boss even if
// it explodes, an exploder that does not move is no turret, and a motionless one counts as a
// turret before IsGrounded is looked at.
EnemyKind EnemyKindOf(const EnemySource& enemy) {
    const EnemyRecord& r = enemy.Record;
    if (enemy.Group == EnemySize::Large) return EnemyKind::MiniBoss;
    if (r.AttackType == AIAttackType::ExplodingOnContact || r.AttackType == AIAttackType::ExplodingOnSight)
        return EnemyKind::Exploder;
    if (r.MoveType == AIMoveType::StayingOnWall || r.MoveType == AIMoveType::FollowingAllWalls) return EnemyKind::WallCrawler;
    if (r.MoveType == AIMoveType::Teleporting) return EnemyKind::Teleporter;
    if (r.MoveType == AIMoveType::NotMoving) return EnemyKind::Turret;
    if (r.IsGrounded) return EnemyKind::Walker;
    return EnemyKind::Flyer;
}

// Throws if an enemy's texture has no palette, so a missing colour set stops the build before
// anything is painted.
void AddEnemyArt(ArtBook& book, const std::filesystem::path& contentRoot) {
    auto enemies = std::make_shared<const std::vector<EnemySource>>(LoadEnemySources(contentRoot));
    // A content folder without enemies needs no colours for them (its sheets keep their boxes).
    if (enemies->empty() && !std::filesystem::exists(contentRoot / "art" / "enemies" / "enemies.json")) return;
    auto art = std::make_shared<const ArtSource>(LoadArtSource(contentRoot));
    const std::string bestiary = "common_" + std::to_string(TextureManager::BestiaryTextureId) + ":";
    for (const EnemySource& e : *enemies) {
        const auto world = art->Palettes.find(e.Record.TextureId);
        if (world == art->Palettes.end())
            throw std::runtime_error("content/art/enemies: no palette for texture " + std::to_string(e.Record.TextureId) +
                                     ", where \"" + e.Name + "\" lives");
        // The look is worked out once per enemy and shared by its callbacks, so its frames, blink
        // rows and portrait show the same body.
        auto painter = std::make_shared<const EnemyPainter>(EnemyPainter{&e, LookOf(e, *art, world->second), world->second});
        const std::string sheet = "common_" + std::to_string(e.Record.TextureId) + ":";
        // Frames are "<Name> <Pose>", the white blink row "<Name> <Pose> hit", the tinted one "hit <Name> <Pose>".
        const std::string name = e.Name + " ";
        // The space at the end of name keeps "Bat" from claiming the frames of a "Batling". The
        // enemies pointer is captured without being used in the body: it keeps the vector alive
        // that painter->Enemy points into.
        book.Add(sheet + name, [painter, enemies, name](Image& image, const PlaceholderSprite& s) {
            std::string_view state = std::string_view(s.Name).substr(name.size());
            const bool hit = state.ends_with(" hit");
            if (hit) state.remove_suffix(4);
            PaintFrame(image, s, *painter, state, hit ? Blink::White : Blink::None);
        });
        book.Add(sheet + "hit " + name, [painter, enemies, name](Image& image, const PlaceholderSprite& s) {
            // Skips "hit " (4 characters) and the name with its space: "hit Bat Idle" leaves
            // "Idle".
            PaintFrame(image, s, *painter, std::string_view(s.Name).substr(4 + name.size()), Blink::Tint);
        });
        // The portrait on the bestiary and the death screen is the enemy in its chosen pose.
        book.Add(bestiary + e.Name, [painter, enemies](Image& image, const PlaceholderSprite& s) {
            PaintFrame(image, s, *painter, EnemyAnimationName(painter->Enemy->Record.GameoverAnimation), Blink::None);
        });
    }
    // Registered for each enemy texture rather than per enemy, as the enemies on a sheet share one
    // set of stars and one mark.
    for (int texture : EnemyArtTextures()) {
        const std::string sheet = "common_" + std::to_string(texture) + ":";
        book.Add(sheet + "STUN", [art](Image& image, const PlaceholderSprite& s) { PaintStun(image, s, *art); });
        book.Add(sheet + "MARK", [art](Image& image, const PlaceholderSprite& s) { PaintMark(image, s, *art); });
    }
}

}  // namespace qv::tools
