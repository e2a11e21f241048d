// The skill tree's demonstrations: each is a short scene, looped, of the player using one skill in a room of
// one world's colours: a chain of sword hits filling the combo meter, a full fury gauge spent on a burst from
// enemy to enemy, a bullet clubbed back into the turret that fired it, a smash dash up through a flyer and
// another down onto a walker, and a pound into the hub's pool that dives to the rooms below.
//
// Every frame is drawn from the moment it shows (its frame number), so the scenes are real motion; the player
// is the body the game itself draws (PlayerArt), the rooms take their colours from the places' palettes.
#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "qvcontent/CharacterCanvas.h"
#include "qvcontent/EffectPaint.h"
#include "qvcontent/PlaceArt.h"
#include "ui/SkillTreeAtlas.h"

namespace qv::tools {

namespace {

namespace fx = effect_paint;

constexpr int Width = SkillClipWidth, Height = SkillClipHeight;
constexpr int Floor = 80;  // the top row of the ground
constexpr float Pi = 3.14159265f;

// The player's body animations used here, by player state.
enum Body { Stand = 0, Jump = 1, Fall = 2, Run = 4, Tuck = 8, Crouch = 10, Land = 11, SmashUp = 12, SmashDown = 13,
            Slash1 = 14, Slash2 = 15, AirSlash1 = 16, AirSlash2 = 17, Swim = 20 };

constexpr Color Gold(255, 196, 72), Pale(255, 244, 214), Steel(150, 220, 255), Hot(255, 120, 64);
constexpr Color Foe(176, 58, 92), FoeDark(104, 30, 64), FoeLight(232, 112, 128), Bone(236, 226, 206);
constexpr Color Hair(232, 96, 124), HotHair(255, 184, 96);

float Ease(float t) { return t * t * (3 - 2 * t); }
float Lerp(float a, float b, float t) { return a + (b - a) * t; }
// Where `f` stands between frames `from` and `to`, 0 to 1 and held at the ends.
float Span(int f, int from, int to) { return std::clamp(float(f - from) / float(std::max(to - from, 1)), 0.0f, 1.0f); }
bool Within(int f, int from, int to) { return f >= from && f < to; }

// One frame of a scene: the room drawn first, then figures and light over it.
class Scene {
public:
    Scene(const PlacePalette& room, uint32_t seed) : _room(room), _seed(seed) {}

    Image& Canvas() { return _canvas; }
    const PlacePalette& Room() const { return _room; }
    uint32_t Seed() const { return _seed; }

    // Back wall of bricks with a lamp or two, and a tiled floor from row `floor` down.
    void Backdrop(int floor = Floor, int shake = 0) {
        for (int y = 0; y < Height; ++y) {
            const Color wall = Mix(_room.Dark, _room.Stone, 0.15f + 0.3f * float(y) / float(Height));
            for (int x = 0; x < Width; ++x) _canvas.Set(x, y, wall);
        }
        Bricks(floor, shake);
        Lamps(floor);
        if (floor < Height) Ground(floor, shake);
    }

    // A figure whose pivot lands on `at`, mirrored when it faces left.
    void Put(const Image& figure, Vector2 pivot, Vector2 at, bool faceLeft = false, float turn = 0) {
        Placement p = Place(pivot, at, turn);
        p.FlipX = faceLeft;
        Stamp(_canvas, figure, {0, 0, Width, Height}, p);
    }

    // The same, seen through `alpha` of it (after-images, bodies forming).
    void PutFaint(const Image& figure, Vector2 pivot, Vector2 at, float alpha, bool faceLeft = false, Color tint = Pale) {
        Image layer(Width, Height);
        Placement p = Place(pivot, at);
        p.FlipX = faceLeft;
        p.Recolour = [tint](Color c) { return Mix(c, tint, 0.55f); };
        Stamp(layer, figure, {0, 0, Width, Height}, p);
        Overlay(layer, alpha);
    }

    void Overlay(const Image& layer, float alpha) {
        for (int y = 0; y < Height; ++y)
            for (int x = 0; x < Width; ++x) {
                const Color c = layer.At(x, y);
                if (c.A) fx::Blend(_canvas, {0, 0, Width, Height}, x, y, fx::WithAlpha(c, alpha * float(c.A) / 255));
            }
    }

    // An effect look (EffectPaint) of `size` centred on `at`.
    void Look(const char* look, Vector2 at, int size, Color c, int frame, int frames) {
        const Rectangle r(int(at.X) - size / 2, int(at.Y) - size / 2, size, size);
        fx::PaintLook(_canvas, r, look, c, frame, frames, _seed + uint32_t(frame));
    }

    // A crescent of a sword's sweep around `centre`, from `from` to `to` radians (clockwise on screen), grown
    // to `reach` of its length and fading with `fade`; thickest in the middle of the sweep.
    void Sweep(Vector2 centre, float radius, float from, float to, float reach, float fade, Color c = Pale) {
        if (reach <= 0 || fade >= 1) return;
        const int steps = int(std::fabs(to - from) * radius) + 2;
        const float alpha = 1 - fade;
        for (int i = 0; i <= steps; ++i) {
            const float s = float(i) / float(steps);
            if (s > reach) break;
            const float a = Lerp(from, to, s), thick = 1 + 3.5f * std::sin(Pi * s) * (1 - 0.6f * fade);
            for (float d = -thick; d <= thick; d += 0.5f) {
                const float r = radius + d;
                const Color edge = std::fabs(d) > thick * 0.55f ? Steel : c;
                fx::Blend(_canvas, {0, 0, Width, Height}, int(centre.X + std::cos(a) * r), int(centre.Y + std::sin(a) * r),
                          fx::WithAlpha(edge, alpha * (std::fabs(d) > thick * 0.55f ? 0.7f : 1.0f)));
            }
        }
    }

    // A gauge in the upper corner: an inked frame, `share` of it filled, lit while `flash`.
    void Gauge(int x, int y, int w, float share, Color fill, bool flash) {
        _canvas.Fill({x - 1, y - 1, w + 2, 6}, fx::Ink);
        _canvas.Fill({x, y, w, 4}, Mix(_room.Dark, fx::Ink, 0.5f));
        const int lit = int(std::lround(float(w) * std::clamp(share, 0.0f, 1.0f)));
        if (lit > 0) {
            _canvas.Fill({x, y, lit, 4}, flash ? Pale : fill);
            _canvas.Fill({x, y, lit, 1}, Mix(flash ? Pale : fill, Pale, 0.6f));
        }
    }

    // A lock of hair streaming behind a moving head; hot while the smash dash recharges.
    void Tuft(Vector2 at, float radius, bool hot) {
        const Color hair = hot ? HotHair : Hair;
        FillEllipse(_canvas, at, {radius + 0.6f, radius + 0.6f}, Mix(hair, fx::Ink, 0.4f));
        FillEllipse(_canvas, at, {radius, radius}, hair);
    }

    // Bubbles rising from `at`, drifting as they go.
    void Bubbles(Vector2 at, int f, int count, int top) {
        for (int k = 0; k < count; ++k) {
            const float age = float((f + k * 3) % 9);
            const float y = at.Y - age * 3.5f, x = at.X + std::sin(age * 0.9f + float(k)) * 2.5f + float(k % 3 - 1) * 3;
            if (y < float(top)) continue;
            const float r = 0.8f + age * 0.15f;
            FillEllipse(_canvas, {x, y}, {r + 0.7f, r + 0.7f}, Mix(_room.Accent, Pale, 0.7f));
            FillEllipse(_canvas, {x, y}, {r, r}, Mix(_room.Stone, _room.Accent, 0.3f));
        }
    }

private:
    void Bricks(int floor, int shake) {
        const Color mortar = Mix(_room.Dark, fx::Ink, 0.3f), face = Mix(_room.Dark, _room.Stone, 0.35f);
        for (int row = 0; row * 8 < floor; ++row) {
            const int y = row * 8 + shake;
            for (int col = -1; col * 16 < Width; ++col) {
                const int x = col * 16 + (row % 2) * 8;
                const float n = fx::Noise(_seed, col, row);
                if (n < 0.35f) continue;  // bare wall between the bricks
                _canvas.Fill({x + 1, y + 1, 14, 6}, n > 0.9f ? Mix(face, _room.Light, 0.25f) : face);
                _canvas.Fill({x + 1, y + 6, 14, 1}, mortar);
            }
        }
    }

    void Lamps(int floor) {
        for (int k = 0; k < 2; ++k) {
            const int x = 24 + int(fx::Noise(_seed, k, 99) * 40) + k * 72, y = std::min(14 + k * 6, floor - 20);
            fx::Disc(_canvas, {0, 0, Width, Height}, float(x) + 0.5f, float(y) + 0.5f, 7, 0, fx::WithAlpha(_room.Accent, 0.18f));
            _canvas.Fill({x - 1, y - 1, 3, 3}, _room.Accent);
            _canvas.Set(x, y, Pale);
            _canvas.Fill({x - 2, y + 2, 5, 2}, _room.Dark);
        }
    }

    void Ground(int floor, int shake) {
        _canvas.Fill({0, floor, Width, Height - floor}, _room.Stone);
        _canvas.Fill({0, floor, Width, 1}, _room.Light);
        _canvas.Fill({0, floor + 1, Width, 1}, Mix(_room.Stone, _room.Light, 0.4f));
        for (int x = shake; x < Width; x += 16) _canvas.Fill({x, floor + 2, 1, Height - floor - 2}, _room.Dark);
        for (int k = 0; k < 10; ++k) {
            const int x = int(fx::Noise(_seed, k, 7) * Width), y = floor + 4 + int(fx::Noise(_seed, k, 8) * float(Height - floor - 5));
            _canvas.Fill({x, y, 2, 1}, _room.Dark);
        }
        _canvas.Fill({0, Height - 3, Width, 3}, Mix(_room.Stone, _room.Dark, 0.5f));
    }

    Image _canvas{Width, Height};
    PlacePalette _room;
    uint32_t _seed;
};

// ---- The enemies -----------------------------------------------------------------------------------------------

// A walker on two legs (`step` swings them), a flyer beating its wings, a turret whose light charges: pivots at
// the middle of their feet (walker, turret) or their body (flyer). `flash` paints the body white, as a hit does.
Color Flashed(Color c, bool flash) { return flash ? Mix(c, Color(255, 255, 255), 0.8f) : c; }

Image Walker(int step, bool flash) {
    Image e(24, 24);
    const int swing = (step % 4 < 2) ? 2 : -2;
    DrawLine(e, {10, 17}, {9 + swing, 21}, Flashed(FoeDark, flash), 2);
    DrawLine(e, {14, 17}, {14 - swing, 21}, Flashed(FoeDark, flash), 2);
    FillEllipse(e, {12, 12.5f + float(step % 2) * 0.5f}, {7.5f, 6.5f}, Flashed(FoeDark, flash));
    FillEllipse(e, {11.5f, 12}, {6.5f, 5.5f}, Flashed(Foe, flash));
    FillEllipse(e, {10, 10}, {3, 2}, Flashed(FoeLight, flash));
    e.Fill({6, 10, 4, 4}, Bone);  // the eye, looking at the player on the left
    e.Fill({6, 11, 2, 2}, fx::Ink);
    DrawLine(e, {15, 7}, {18, 3}, Bone);  // a horn
    OutlineFigure(e);
    return e;
}

Image Flyer(int beat, bool flash) {
    Image e(28, 24);
    const int lift = beat % 4 < 2 ? -5 : 2;
    for (int side : {-1, 1}) {
        DrawLine(e, {14 + side * 3, 11}, {14 + side * 12, 11 + lift}, Flashed(FoeLight, flash), 2);
        DrawLine(e, {14 + side * 4, 13}, {14 + side * 10, 13 + lift + 3}, Flashed(FoeDark, flash), 2);
    }
    FillEllipse(e, {14, 12}, {6, 6}, Flashed(FoeDark, flash));
    FillEllipse(e, {13.5f, 11.5f}, {5, 5}, Flashed(Foe, flash));
    e.Fill({10, 10, 5, 4}, Bone);
    e.Fill({11, 11, 2, 2}, fx::Ink);
    DrawLine(e, {12, 18}, {12, 20}, Flashed(FoeDark, flash));
    DrawLine(e, {16, 18}, {16, 20}, Flashed(FoeDark, flash));
    OutlineFigure(e);
    return e;
}

Image Turret(float charge, bool flash, float recoil) {
    Image e(32, 24);
    const Color metal(120, 112, 140), dark(70, 62, 90);
    e.Fill({6, 18, 20, 5}, Flashed(dark, flash));
    e.Fill({7, 18, 18, 1}, Flashed(metal, flash));
    FillEllipse(e, {16, 15}, {9, 7}, Flashed(FoeDark, flash));
    FillEllipse(e, {15.5f, 14.5f}, {8, 6}, Flashed(Foe, flash));
    const int back = int(std::lround(recoil * 3));
    e.Fill({1 + back, 12, 9, 4}, Flashed(dark, flash));  // the barrel, aimed left
    e.Fill({1 + back, 12, 9, 1}, Flashed(metal, flash));
    const Color light = Mix(Color(120, 40, 60), Gold, charge);
    FillEllipse(e, {17, 12}, {2.5f, 2.5f}, flash ? Pale : light);
    if (charge > 0.5f) e.Set(16, 11, Pale);
    OutlineFigure(e);
    return e;
}

// A body breaking apart: a burst of fire, then smoke, and coins flung up that fall and bounce.
void Burst(Scene& s, Vector2 at, int age, int size = 40) {
    if (age < 0) return;
    if (age < 9) s.Look("explosion", at, size, Gold, age, 9);
    if (age >= 4 && age < 14) s.Look("smoke", {at.X, at.Y - 4}, size, Color(90, 80, 100), age - 4, 10);
}

// A body pressed flat onto its bottom row, to `share` of its height.
Image Squashed(const Image& body, float share) {
    Image out(body.Width(), body.Height());
    const int bottom = body.Height() - 1;
    for (int y = 0; y < body.Height(); ++y) {
        const int from = bottom - int(float(bottom - y) / share);
        if (from < 0) continue;
        for (int x = 0; x < body.Width(); ++x) {
            const int spread = std::clamp(x + (x - body.Width() / 2) / 3, 0, body.Width() - 1);
            if (body.At(x, from).A) out.Set(spread, y, body.At(x, from));
        }
    }
    return out;
}

void Coins(Scene& s, Vector2 at, int age, int count) {
    if (age < 0 || age > 40) return;
    for (int k = 0; k < count; ++k) {
        const float vx = (float(k) - float(count - 1) / 2) * 1.3f, t = float(std::min(age, 16));
        const float x = at.X + vx * t, y = std::min(at.Y - 5 * t + 0.6f * t * t, float(Floor - 2));
        const bool edge = (age + k) % 4 < 2;
        s.Canvas().Fill({int(x) - 1, int(y) - 1, edge ? 2 : 3, 3}, Color(196, 120, 32));
        s.Canvas().Fill({int(x), int(y) - 1, 1, 2}, Color(255, 230, 120));
    }
}

// ---- The scenes ------------------------------------------------------------------------------------------------

struct Cast {
    PlayerPoser Player;
    PlacePalettes Rooms;
};

constexpr Vector2 Feet(16, 23);  // where a body stands, in its 32×32 frame
constexpr Vector2 Middle(16, 16);

// Five sword hits in a row on a walker, the meter above filling with each, the last a smash that throws the
// walker up to burst; the meter flashes full, drains, and the next walker comes in.
void Combo(Scene& s, const Cast& cast, int f) {
    s.Backdrop();
    constexpr std::array<int, 5> hits{12, 18, 24, 30, 37};
    const int landed = int(std::count_if(hits.begin(), hits.end(), [f](int h) { return f >= h; }));
    const float px = 60 + 2.0f * float(std::min(landed, 4));

    // The walker: in from the right, knocked back a little by each hit, thrown up by the smash.
    Vector2 foe(Lerp(168, 88, Ease(Span(f, 0, 10))) + 2.0f * float(std::min(landed, 4)), float(Floor - 1));
    if (f >= hits[4]) foe = {foe.X + 4 * Span(f, 37, 44), float(Floor - 1) - 34 * std::sin(Pi * 0.5f * Span(f, 37, 44))};
    const bool foeHit = std::any_of(hits.begin(), hits.end(), [f](int h) { return f >= h && f < h + 2; });
    if (f < 44) s.Put(Walker(f / 2, foeHit), {12, 22}, foe, false, f >= 37 ? Span(f, 37, 44) * 2.5f : 0);
    Burst(s, {foe.X, foe.Y - 10}, f - 44);
    Coins(s, {foe.X, foe.Y - 10}, f - 45, 4);

    // The player: five swings, then the smash; the sword's sweep drawn over the body.
    int body = Stand, frame = (f / 4) % 6;
    if (Within(f, 10, 34)) body = ((f - 10) / 6) % 2 ? Slash2 : Slash1, frame = ((f - 10) % 6) / 3;
    else if (Within(f, 34, 44)) body = SmashUp, frame = std::min((f - 34) / 2, 3);
    s.Put(cast.Player(body, frame, false), Feet, {px, float(Floor - 1)});
    if (Within(f, 10, 34)) {
        const int k = (f - 10) % 6;
        const bool second = ((f - 10) / 6) % 2;
        const float from = second ? 1.1f : -1.9f, to = second ? -1.0f : 0.8f;
        s.Sweep({px + 5, float(Floor - 14)}, 14, from, to, Span(k, 0, 2), Span(k, 3, 6));
    }
    if (Within(f, 35, 41)) s.Sweep({px + 6, float(Floor - 12)}, 16, 2.2f, -1.4f, Span(f, 35, 37), Span(f, 38, 41), Gold);
    for (int h : hits)
        if (Within(f, h, h + 3)) s.Look("spark", {foe.X - 8, foe.Y - 10}, 20, Pale, f - h, 3);

    // The meter: a pip for each hit, slash pips orange, the smash's blue; the bar fills and flashes when full.
    s.Canvas().Fill({5, 4, 52, 15}, fx::Ink);
    s.Canvas().Fill({6, 5, 50, 13}, Mix(s.Room().Dark, fx::Ink, 0.4f));
    for (int k = 0; k < 5; ++k) {
        const Color pip = k < landed ? (k == 4 ? Steel : Gold) : Mix(s.Room().Dark, s.Room().Stone, 0.5f);
        const int grow = k < landed && f - hits[size_t(k)] < 3 ? 1 : 0;
        s.Canvas().Fill({9 + k * 9 - grow, 7 - grow, 6 + 2 * grow, 4 + 2 * grow}, pip);
    }
    const float share = f >= 84 ? 1 - Span(f, 84, 91) : float(landed) / 5;
    s.Gauge(8, 13, 46, share, Gold, landed == 5 && f < 84 && (f / 3) % 2 == 0);
}

// Where the player is and how it looks in one frame of a scene.
struct Actor {
    Vector2 At;
    int Body = Stand, Frame = 0;
    bool Left = false, Airborne = false, Lit = false;
};

void Draw(Scene& s, const Cast& cast, const Actor& a) {
    s.Put(cast.Player(a.Body, a.Frame, a.Lit), a.Airborne ? Middle : Feet, a.At, a.Left);
}

// The fury gauge full, the sword lit; the gauge is spent at once and the player bursts from flyer to flyer,
// striking each, before dropping back to the ground as they burst one after the other.
namespace fury {

constexpr std::array<Vector2, 3> Foes{{{100, 44}, {134, 30}, {118, 62}}};
constexpr Vector2 Start(40, Floor - 1);
constexpr int Spent = 22,  // the frame the gauge is spent
              Leg = 8, Calm = Spent + 3 * Leg;
Vector2 Reach(int i) { return Foes[size_t(i)] - Vector2(10, -2); }  // where the player strikes flyer i from

void Flyers(Scene& s, int f) {
    for (size_t i = 0; i < Foes.size(); ++i) {
        const int struck = Spent + Leg * int(i) + 3, dies = Calm + 2 + 4 * int(i);
        const Vector2 at(Foes[i].X, Foes[i].Y + std::sin(float(f + int(i) * 3) * 0.4f) * 2);
        const Image body = Flyer(f / 2 + int(i), f < dies && f >= struck && (f - struck) % 4 < 2);
        if (f >= 70) s.PutFaint(body, {14, 12}, at, Span(f, 70, 82), false, Foe);  // the next ones forming
        else if (f < dies) s.Put(body, {14, 12}, at);
        Burst(s, at, f - dies, 36);
    }
}

// Leg i of the burst: a dash to the flyer leaving after-images, then the strike.
Actor Dash(Scene& s, const Cast& cast, int f, int i) {
    const int from = Spent + Leg * i;
    const Vector2 origin = i == 0 ? Start : Reach(i - 1), target = Reach(i);
    auto along = [&](int g) {
        const float t = Ease(Span(g, from, from + 3));
        return Vector2(Lerp(origin.X, target.X, t), Lerp(origin.Y, target.Y, t));
    };
    Actor a{along(f), i % 2 ? AirSlash2 : AirSlash1, f - from >= 4, target.X < origin.X, true, true};
    for (int k = 1; k <= 3 && f - from < 4; ++k)
        s.PutFaint(cast.Player(a.Body, 0, true), Middle, along(f - k), 0.6f - 0.15f * float(k), a.Left, Gold);
    if (f - from >= 2)
        s.Sweep({a.At.X + (a.Left ? -6.0f : 6.0f), a.At.Y}, 17, i % 2 ? 1.3f : -1.3f, i % 2 ? -1.3f : 1.3f,
                Span(f - from, 2, 4), Span(f - from, 5, 8), Gold);
    return a;
}

// Still, a crouch gathering the burst, then (after the dashes) a fall back down and a walk home.
Actor Path(int f) {
    Actor a{Start, Stand, (f / 4) % 6};
    a.Lit = f < Calm;
    if (Within(f, 16, Spent)) a.Body = Crouch, a.Frame = 2;
    if (Within(f, Calm, 56)) {
        const float t = Span(f, Calm, 56);
        a.At = {Lerp(Reach(2).X, 70, t), Lerp(Reach(2).Y - 6 * std::sin(Pi * t), float(Floor - 1), t * t)};
        a.Body = Fall, a.Frame = (f / 3) % 2, a.Airborne = true;
    } else if (Within(f, 56, 60)) {
        a.At = {70, float(Floor - 1)}, a.Body = Land, a.Frame = f - 56;
    } else if (f >= 60) {
        a.At = {Lerp(70, Start.X, Ease(Span(f, 66, 80))), float(Floor - 1)};
        if (Within(f, 66, 80)) a.Body = Run, a.Frame = (f / 2) % 6, a.Left = true;
    }
    return a;
}

}  // namespace fury

void SuperFury(Scene& s, const Cast& cast, int f) {
    using namespace fury;
    s.Backdrop();
    Flyers(s, f);
    // The burst gathers round the player and bursts out from it: light behind the body.
    if (Within(f, 16, Spent + 2)) s.Look("charge", {Start.X + 2, Start.Y - 10}, 40, Gold, f - 16, 6);
    if (Within(f, Spent, Spent + 4)) s.Look("ring", {Start.X, Start.Y - 10}, 56, Gold, f - Spent, 4);
    Draw(s, cast, Within(f, Spent, Calm) ? Dash(s, cast, f, (f - Spent) / Leg) : Path(f));
    const float share = f < Spent ? 1.0f : f < Spent + 4 ? 1 - Span(f, Spent, Spent + 4) : Span(f, 60, 82);
    s.Gauge(6, 6, 40, share, Hot, f < Spent && (f / 3) % 2 == 0);
}

// A turret fires; the player's smash meets the bullet and clubs it straight back into the turret, which
// bursts; the fury gauge takes a quarter.
void LethalClub(Scene& s, const Cast& cast, int f) {
    s.Backdrop();
    constexpr float px = 44, tx = 130, muzzle = tx - 16, row = Floor - 12;
    constexpr int fire = 10, meet = 19, back = 25;

    const float charge = f < fire ? Span(f, 0, fire) : 0;
    const bool turretHit = Within(f, back, back + 3);
    if (f < back + 3) s.Put(Turret(charge, turretHit || (f < fire && f % 4 >= 2 && f > 4), Within(f, fire, fire + 3) ? 1.0f : 0),
                            {16, 22}, {tx, float(Floor - 1)});
    else if (f >= 44) s.PutFaint(Turret(0, false, 0), {16, 22}, {tx, float(Floor - 1)}, Span(f, 44, 56), false, Foe);
    if (Within(f, fire, fire + 3)) s.Look("flash", {muzzle - 8, row - 1}, 16, Gold, f - fire, 3);
    Burst(s, {tx, float(Floor - 10)}, f - back - 1);
    if (Within(f, back + 2, back + 12)) s.Look("debris", {tx, float(Floor - 12)}, 40, Color(120, 112, 140), f - back - 2, 10);

    // The bullet: the turret's, then the player's once clubbed, with a short tail.
    auto bulletAt = [&](int g) {
        return g < meet ? Vector2(muzzle - 6.0f * float(g - fire), row) : Vector2(px + 18 + 10.0f * float(g - meet), row);
    };
    if (Within(f, fire, back)) {
        const bool ours = f >= meet;
        for (int k = 2; k >= 0; --k) {
            const int g = f - k;
            if (g < fire || (ours && g < meet)) continue;
            const Vector2 b = bulletAt(g);
            const float r = k == 0 ? 3.0f : 2.0f - 0.5f * float(k);
            FillEllipse(s.Canvas(), b, {r + 1, r + 1}, fx::Ink);
            FillEllipse(s.Canvas(), b, {r, r}, ours ? Gold : Color(236, 70, 120));
        }
        const Vector2 b = bulletAt(f);
        s.Canvas().Fill({int(b.X) - 1, int(b.Y) - 1, 2, 2}, Pale);
    }

    // The player: waiting, the club's wind-up low behind, the swing, and back to rest.
    int body = Stand, frame = (f / 4) % 6;
    if (Within(f, 14, 18)) body = SmashUp, frame = 0;
    else if (Within(f, 18, 26)) body = SmashUp, frame = std::min(1 + (f - 18) / 2, 3);
    s.Put(cast.Player(body, frame, false), Feet, {px, float(Floor - 1)});
    if (Within(f, 18, 24)) s.Sweep({px + 6, row + 1}, 15, 2.0f, -1.2f, Span(f, 18, 20), Span(f, 21, 24), Gold);
    if (Within(f, meet, meet + 4)) s.Look("spark", {px + 18, row}, 24, Pale, f - meet, 4);

    const float share = f < meet ? 0.5f : 0.5f + 0.25f * Span(f, meet, meet + 4);
    s.Gauge(6, 6, 40, f >= 50 ? 0.75f - 0.25f * Span(f, 50, 56) : share, Hot, Within(f, meet, meet + 6) && f % 2 == 0);
}

// Up through a flyer in one rising smash dash, a fall to the far side while the hair burns hot (the dash
// recharges), then a jump and a smash dash down onto a walker that cracks the ground.
namespace smash_dash {

constexpr Vector2 Home(40, Floor - 1), FlyerAt(104, 30), Perch(128, Floor - 1), JumpTop(108, 38);
constexpr int Rise = 12, RiseEnd = 17, Landed = 34, JumpAt = 52, Dive = 62, Impact = 66;

// In from the left after the first dash, to where the second one crushes it.
Vector2 WalkerAt(int f) { return {Lerp(-14, 66, Span(f, 36, 58)), float(Floor - 1)}; }

void Foes(Scene& s, int f) {
    if (f < Rise + 3) s.Put(Flyer(f / 2, false), {14, 12}, FlyerAt + Vector2(0, std::sin(float(f) * 0.5f) * 2));
    else if (f < Rise + 5) s.Put(Flyer(f / 2, true), {14, 12}, FlyerAt);
    Burst(s, FlyerAt, f - Rise - 5, 36);
    if (f >= 84) s.PutFaint(Flyer(f / 2, false), {14, 12}, FlyerAt, Span(f, 84, 97), false, Foe);

    const Vector2 walker = WalkerAt(f);
    if (Within(f, 36, Impact)) s.Put(Walker(f / 2, false), {12, 22}, walker, f < 58);
    else if (Within(f, Impact, Impact + 3)) s.Put(Squashed(Walker(0, true), 0.45f), {12, 22}, walker);
    Burst(s, {walker.X, walker.Y - 6}, f - Impact - 2);
    Coins(s, {walker.X, walker.Y - 8}, f - Impact - 3, 3);
}

// The rising dash and the fall from it.
Actor FirstHalf(int f) {
    Actor a{Home, Stand, (f / 4) % 6};
    if (Within(f, 9, Rise)) {
        a.Body = Crouch, a.Frame = 2;
    } else if (Within(f, Rise, RiseEnd)) {
        const float t = Span(f, Rise, RiseEnd);
        a = {{Lerp(Home.X, FlyerAt.X, t), Lerp(Home.Y - 12, FlyerAt.Y - 4, t)}, SmashUp, 2, false, true, true};
    } else if (Within(f, RiseEnd, Landed)) {
        const float t = Span(f, RiseEnd, Landed);
        a.At = {Lerp(FlyerAt.X, Perch.X, t), Lerp(FlyerAt.Y - 4, float(Floor - 9), t * t) - 10 * std::sin(Pi * t * 0.6f)};
        a.Body = Fall, a.Frame = (f / 3) % 2, a.Airborne = true;
    } else if (f >= Landed) {
        a.At = Perch, a.Left = true;
        if (f < Landed + 4) a.Body = Land, a.Frame = f - Landed;
    }
    return a;
}

// The jump, the dash down onto the walker, and the walk home.
Actor SecondHalf(int f) {
    const Vector2 struck = WalkerAt(Impact) + Vector2(14, 0);
    Actor a{Perch, Crouch, 0, true};
    if (Within(f, JumpAt + 2, Dive)) {
        const float t = Span(f, JumpAt, Dive);
        a.At = {Lerp(Perch.X, JumpTop.X, t), Lerp(float(Floor - 9), JumpTop.Y, std::sin(Pi * 0.5f * t))};
        a.Body = Jump, a.Airborne = true;
    } else if (Within(f, Dive, Impact)) {
        const float t = Span(f, Dive, Impact);
        a = {{Lerp(JumpTop.X, struck.X, t), Lerp(JumpTop.Y, float(Floor - 9), t)}, SmashDown, 2, true, true, true};
    } else if (Within(f, Impact, 80)) {
        a.At = struck, a.Body = f < Impact + 4 ? Land : Stand, a.Frame = f < Impact + 4 ? f - Impact : (f / 4) % 6;
    } else if (f >= 80) {
        a.At = {Lerp(struck.X, Home.X, Ease(Span(f, 80, 90))), struck.Y};
        a.Body = f < 90 ? Run : Stand, a.Frame = f < 90 ? (f / 2) % 6 : (f / 4) % 6, a.Left = f < 90;
    }
    return a;
}

// The hair: a trail behind each dash, and a hot glow while the dash recharges.
void HairTrail(Scene& s, const Actor& a, int f) {
    if (a.Lit) {
        const bool rising = f < Dive;
        const Vector2 behind = rising ? Vector2(-1, 1) : Vector2(1, -1);
        for (int k = 1; k <= std::min(4, f - (rising ? Rise : Dive)); ++k)
            s.Tuft(a.At + behind * (5.0f * float(k)) + Vector2(0, -6), 3.0f - 0.5f * float(k), true);
    } else if (f >= Rise && f < Rise + 60 && (f / 2) % 2 == 0) {
        s.Tuft(a.At + Vector2(a.Left ? 3.0f : -3.0f, a.Airborne ? -8.0f : -14.0f), 1.5f, true);
    }
}

// The landing's shock running out along the ground, its dust, and the crack it leaves.
void Shock(Scene& s, int f) {
    const int x0 = int(WalkerAt(Impact).X) + 2;
    if (Within(f, Impact, Impact + 8)) {
        for (int side : {-1, 1}) {
            const int x = x0 + side * (6 + 5 * (f - Impact));
            for (int k = 0; k < 3; ++k)
                s.Canvas().Fill({x - side * k * 3, Floor - 4 + k, 2, 4 - k}, Mix(Pale, s.Room().Light, float(k) / 3));
        }
        s.Look("puff", {float(x0 - 16), float(Floor - 4)}, 24, Color(200, 190, 180), f - Impact, 8);
        s.Look("puff", {float(x0 + 16), float(Floor - 4)}, 24, Color(200, 190, 180), f - Impact, 8);
    }
    if (Within(f, Impact, 92))
        for (int k = -2; k <= 2; ++k) DrawLine(s.Canvas(), {x0 + k * 3, Floor}, {x0 + k * 6, Floor + 4 - std::abs(k)}, s.Room().Dark);
}

}  // namespace smash_dash

void SmashDash(Scene& s, const Cast& cast, int f) {
    using namespace smash_dash;
    s.Backdrop(Floor, Within(f, Impact, Impact + 4) ? (f % 2 ? 1 : -1) : 0);
    Foes(s, f);
    const Actor a = f < JumpAt ? FirstHalf(f) : SecondHalf(f);
    HairTrail(s, a, f);
    Draw(s, cast, a);
    if (Within(f, Rise, RiseEnd + 2))
        s.Sweep({a.At.X + 2, a.At.Y - 4}, 16, 0.8f, -2.4f, Span(f, Rise, Rise + 2), Span(f, RiseEnd, RiseEnd + 2), Gold);
    if (Within(f, Rise + 3, Rise + 6)) s.Look("spark", FlyerAt, 24, Pale, f - Rise - 3, 3);
    if (Within(f, Dive, Impact + 2))
        s.Sweep({a.At.X - 2, a.At.Y + 2}, 16, 0.8f, 3.9f, Span(f, Dive, Dive + 2), Span(f, Impact, Impact + 2), Gold);
    Shock(s, f);
}

// A pound down into the hub's pool; the water breaks, and the player dives through it, bubbles rising, toward
// the light of the rooms below.
void Ascension(Scene& s, const Cast& cast, int f, const PlacePalette& water) {
    constexpr int surface = 40;
    s.Backdrop(surface);
    Image& c = s.Canvas();
    // Ledges either side, the pool between them, deepening, and the way down lit at its bottom.
    for (int y = surface; y < Height; ++y) {
        const float depth = float(y - surface) / float(Height - surface);
        for (int x = 0; x < Width; ++x) c.Set(x, y, Mix(water.Light, water.Dark, 0.3f + 0.6f * depth));
    }
    const float glow = 0.35f + 0.4f * Span(f, 8, 23);
    fx::Disc(c, {0, 0, Width, Height}, 80, float(Height + 6), 26, 0, fx::WithAlpha(s.Room().Accent, glow * 0.5f));
    fx::Disc(c, {0, 0, Width, Height}, 80, float(Height + 6), 14, 0, fx::WithAlpha(Pale, glow * 0.5f));
    for (int side : {0, 1}) {
        const int x = side ? Width - 34 : 0;
        c.Fill({x, surface - 2, 34, Height - surface + 2}, s.Room().Stone);
        c.Fill({x, surface - 2, 34, 1}, s.Room().Light);
        c.Fill({side ? x : x + 33, surface - 2, 1, Height - surface + 2}, s.Room().Dark);
        for (int y = surface + 6; y < Height; y += 8) {
            c.Fill({x, y, 34, 1}, s.Room().Dark);
            c.Fill({x + ((y / 8) % 2 ? 8 : 20), y - 7, 1, 7}, s.Room().Dark);
        }
    }
    for (int x = 34; x < Width - 34; ++x)  // the surface, rippling
        c.Set(x, surface + ((x + f) / 4) % 2, Mix(water.Light, Pale, 0.5f));

    Vector2 at;
    int body = Tuck, frame = f % 6;
    bool under = false;
    if (f < 4) {
        at = {80, 14 + float(f)};
    } else if (f < 8) {
        at = {80, Lerp(18, float(surface), Span(f, 4, 8))};
        body = SmashDown, frame = 2;
        for (int k = 1; k <= 3; ++k) DrawLine(c, {70 + k * 5, int(at.Y) - 14 - k * 2}, {70 + k * 5, int(at.Y) - 8}, Pale);
    } else {
        const float t = Span(f, 8, 23);
        at = {80 + std::sin(t * 5) * 3, Lerp(float(surface + 8), float(Height - 14), 1 - (1 - t) * (1 - t))};
        body = Swim, frame = f % 8, under = true;
    }
    s.Put(cast.Player(body, frame, false), Middle, at);
    if (under) s.Bubbles(at + Vector2(0, -8), f, 4, surface + 2);
    if (Within(f, 8, 16)) {
        s.Look("fan", {80, float(surface - 6)}, 40, Mix(water.Light, Pale, 0.5f), f - 8, 8);
        s.Look("splatter", {80, float(surface - 8)}, 32, Mix(water.Light, Pale, 0.7f), f - 8, 8);
    }
}

using ScenePainter = std::function<void(Scene&, const Cast&, int)>;

void Add(ArtBook& book, std::shared_ptr<const Cast> cast, const char* key, int tileset, ScenePainter paint) {
    book.AddExact(key, [cast, tileset, paint, key](Image& image, const PlaceholderSprite& sprite) {
        Scene scene(cast->Rooms.Tilesets[size_t(tileset)], fx::NameSeed(key));
        paint(scene, *cast, std::max(sprite.Frame, 0));
        const Rectangle& b = sprite.Bounds;
        Stamp(image, scene.Canvas(), b, Place({0, 0}, {float(b.X), float(b.Y)}));
    });
}

}  // namespace

void AddSkillDemoArt(ArtBook& book, const std::filesystem::path& contentRoot) {
    if (!HasPlaceSources(contentRoot)) return;  // the rooms' colours live with the places
    auto cast = std::make_shared<const Cast>(Cast{LoadPlayerPoser(contentRoot), LoadPlacePalettes(contentRoot)});
    // Each in a room of its own world: world 1, 2, 3, 4, and the hub for the dive.
    Add(book, cast, "common_4:COMBO DEMO", 0, Combo);
    Add(book, cast, "common_4:SUPER FURY DEMO", 2, SuperFury);
    Add(book, cast, "common_4:LETHAL CLUB DEMO", 3, LethalClub);
    Add(book, cast, "common_5:SMASH DASH DEMO", 5, SmashDash);
    Add(book, cast, "common_5:ASCENSION DEMO", 1, [](Scene& s, const Cast& c, int f) { Ascension(s, c, f, c.Rooms.Water); });
}

}  // namespace qv::tools
