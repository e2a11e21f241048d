// The player in the scenes around play: standing on a floating rock of the title with its drone while the wind takes
// its hair, falling when its life runs out, and lifted away in a column of light at the portal. Drawn from the
// same head, torso and drone grids as the body in play (content/art/characters/player.grid).
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>

#include "qvcontent/CharacterCanvas.h"
#include "screens/TitleScreenManager.h"

namespace qv::tools {

namespace {

constexpr float Pi = 3.14159265f;
constexpr int Side = 32;  // a body frame, as in play: the position is its pixel (16, 16), the feet stand on row 23
constexpr Color White(255, 255, 255);

struct Stance {
    Point Body;  // head, torso, shoulders and hips moved by this much
    Point BackFoot{13, 22}, FrontFoot{17, 22};
    Point BackHand{13, 18}, FrontHand{19, 18};  // before the body's move
    std::optional<Point> BackKnee, FrontKnee;    // where a knee is put rather than bent on its own
    bool EyesShut = false;
};

// A fixed, well-spread hash, so the motes of a dissolving figure fly the same way in every build.
uint32_t Mix32(uint32_t v) {
    v ^= v >> 16, v *= 0x7feb352dU, v ^= v >> 15, v *= 0x846ca68bU, v ^= v >> 16;
    return v;
}

Color Fade(Color c, float alpha) { return {c.R, c.G, c.B, uint8_t(std::clamp(alpha, 0.0f, 1.0f) * float(c.A))}; }

// Light added over a pixel that may already hold something: the brighter of the two per channel.
void Glow(Image& image, const Rectangle& clip, int x, int y, Color c) {
    if (!clip.Contains(x, y)) return;
    const Color was = image.At(x, y);
    if (was.A == 0) return image.Set(x, y, c);
    image.Set(x, y, {std::max(was.R, c.R), std::max(was.G, c.G), std::max(was.B, c.B), std::max(was.A, c.A)});
}

void GlowDisc(Image& image, const Rectangle& clip, Vector2 centre, float radius, Color c) {
    for (int y = int(std::floor(centre.Y - radius)); y <= int(std::ceil(centre.Y + radius)); ++y)
        for (int x = int(std::floor(centre.X - radius)); x <= int(std::ceil(centre.X + radius)); ++x) {
            const float dx = float(x) + 0.5f - centre.X, dy = float(y) + 0.5f - centre.Y;
            if (dx * dx + dy * dy <= radius * radius) Glow(image, clip, x, y, c);
        }
}

void GlowRing(Image& image, const Rectangle& clip, Vector2 centre, Vector2 radii, Color c) {
    const int steps = std::max(16, int((radii.X + radii.Y) * 4));
    for (int k = 0; k < steps; ++k) {
        const float a = 2 * Pi * float(k) / float(steps);
        Glow(image, clip, int(std::floor(centre.X + std::cos(a) * radii.X)), int(std::floor(centre.Y + std::sin(a) * radii.Y)), c);
    }
}

// A four-pointed glint, `arm` pixels each way.
void Glint(Image& image, const Rectangle& clip, Point at, int arm, Color tip, Color core) {
    for (int k = 1; k <= arm; ++k)
        for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) Glow(image, clip, at.X + dx * k, at.Y + dy * k, tip);
    Glow(image, clip, at.X, at.Y, core);
}

class ScenePainter {
public:
    explicit ScenePainter(const std::filesystem::path& contentRoot)
        : _grids(SpriteGridFile::Load(contentRoot / "art/characters/player.grid")) {
        for (const char* name : {"head", "torso", "drone"}) _grids.Grid(name);
    }

    // ---- The title --------------------------------------------------------------------------------------

    // On a floating rock, facing the beam across the valley: breathing, the hair streaming in the wind.
    void TitleHero(Image& image, const PlaceholderSprite& s, int frames) const {
        const Rectangle& b = s.Bounds;
        const int f = std::max(s.Frame, 0);
        const float t = 2 * Pi * float(f) / float(std::max(frames, 1));
        Image scene(b.Width, b.Height);
        Ledge(scene);
        Stance stance;
        stance.Body = {0, f % 4 == 3 ? 1 : 0};
        stance.BackHand = {13, 19};
        stance.FrontHand = {19, 19};
        Image figure = Figure(stance, [&](Image& canvas) { Streamer(canvas, stance.Body, t); });
        Stamp(scene, figure, {0, 0, b.Width, b.Height}, Place({0, 0}, {float(b.Width / 2 - 18), float(b.Height - 9 - 24)}));
        Stamp(image, scene, b, Place({0, 0}, {float(b.X), float(b.Y)}));
    }

    // Hovering behind the hero's shoulder, bobbing, its eye on the beam and a light running round its rim.
    void TitleDrone(Image& image, const PlaceholderSprite& s, int frames) const {
        const Rectangle& b = s.Bounds;
        const int f = std::max(s.Frame, 0);
        const float t = 2 * Pi * float(f) / float(std::max(frames, 1));
        const int bob = int(std::lround(std::sin(t)));
        Image figure(b.Width, b.Height);
        const Point at(2, 1 + bob);
        _grids.Draw(figure, _grids.Grid("drone"), at, {0, 0, b.Width, b.Height});
        figure.Fill({at.X + 6, at.Y + 4, 2, 2}, C('x'));
        OutlineFigure(figure);
        // A running light going round its rim.
        const Vector2 rim(float(at.X) + 5 + std::cos(t) * 5.5f, float(at.Y) + 4.5f + std::sin(t) * 4.5f);
        figure.Set(int(std::floor(rim.X)), int(std::floor(rim.Y)), C('g'));
        Stamp(image, figure, b, Place({0, 0}, {float(b.X), float(b.Y)}));
    }

    // ---- Out of life --------------------------------------------------------------------------------------

    // Thrown back, down on one knee, then the body comes apart into rising light that bursts (the screen
    // flashes at frame `flash`) and drifts away. The frame's `centre` is where the player stood.
    void Death(Image& image, const PlaceholderSprite& s, Point centre, int flash, int frames) const {
        const Rectangle& b = s.Bounds;
        const int f = std::max(s.Frame, 0);
        const Point origin(b.X + centre.X - 16, b.Y + centre.Y - 16);  // the body frame's top-left in the atlas
        auto place = [&](const Image& figure, float turn = 0) {
            return Stamp(image, figure, b, Place({16, 23}, {float(origin.X + 16), float(origin.Y + 23)}, turn));
        };
        if (f < 3) {  // struck: thrown back, flashing pale then red
            Stance hit;
            hit.Body = {-f, 0};
            hit.BackHand = {11, 12 + f};
            hit.FrontHand = {19, 11 + f};
            hit.EyesShut = true;
            Image figure = Figure(hit);
            Recolour(figure, [f](Color c) { return HitFlash(c, f == 0 ? 1 : 2); });
            return place(figure, -0.08f * float(f));
        }
        const Image kneeling = Figure(Kneeling(std::min(f - 3, 3)));
        if (f < 7) return place(kneeling);
        if (f < flash) {  // coming apart from the feet up, each piece rising as light
            const float t = float(f - 7 + 1) / float(flash - 7 + 1);
            Dissolve(image, b, kneeling, origin, t);
            const Point heart(origin.X + 16, origin.Y + 17);
            GlowDisc(image, b, {float(heart.X) + 0.5f, float(heart.Y) + 0.5f}, 2 + 3 * t, Fade(C('g'), 0.6f + 0.4f * t));
            return;
        }
        const float after = float(f - flash) / float(std::max(frames - 1 - flash, 1));  // 0 at the flash, 1 at the end
        Burst(image, b, {origin.X + 16, origin.Y + 17}, after, 1.0f - after);
        Motes(image, b, {origin.X + 16, origin.Y + 17}, f, after);
    }

    // ---- Through the portal -------------------------------------------------------------------------------

    // Light gathers round the player, rings rise, the figure turns to light and is lifted into a column that
    // flashes (at frame `flash`) and thins away to a thread and a few sparks.
    void Departure(Image& image, const PlaceholderSprite& s, Point centre, int flash, int frames) const {
        const Rectangle& b = s.Bounds;
        const int f = std::max(s.Frame, 0);
        const Point feet(b.X + centre.X, b.Y + centre.Y + 7);
        const Color cyan = C('x'), pale(200, 250, 255), yellow = C('g');
        if (f < flash) {
            const float t = float(f) / float(flash - 1);  // 0..1 up to the flash
            // Motes drawn in from all round.
            for (int k = 0; k < 10; ++k) {
                const float a = 2 * Pi * float(k) / 10 + float(k % 3) * 0.4f, r = (1 - t) * 34 + 4;
                Glint(image, b, {feet.X + int(std::cos(a) * r), feet.Y - 8 + int(std::sin(a) * r * 0.7f)}, k % 2 ? 1 : 2,
                      k % 2 ? pale : cyan, White);
            }
            // Rings rising from the feet, one more every few frames.
            for (int k = 0; k <= f / 3; ++k) {
                const float up = float((f - 3 * k) * 3 % 30);
                GlowRing(image, b, {float(feet.X), float(feet.Y) - up}, {10.0f - up / 6, 2.5f}, Fade(cyan, 1 - up / 30));
            }
            if (f >= 5) {  // the column widens round the body
                const float rise = float(f - 5) / float(flash - 5);
                const int half = 2 + int(rise * 6);
                for (int y = b.Y; y < feet.Y; ++y)
                    for (int x = feet.X - half; x <= feet.X + half; ++x)
                        Glow(image, b, x, y,
                             Fade(std::abs(x - feet.X) <= half / 3 ? pale : cyan, (0.35f + 0.5f * rise) * Tail(b, y)));
                // The figure turned to light and lifted off its feet, whiter the higher it goes.
                Image lit = Figure({});
                Recolour(lit, [&](Color c) { return c == Ink ? cyan : Mix(c, Mix(pale, White, rise), std::min(1.0f, 0.5f + rise)); });
                const float lift = std::round(rise * rise * 12);
                Stamp(image, lit, b, Place({16, 23}, {float(feet.X), float(feet.Y) - lift}));
            }
            return;
        }
        // The flash and after: a bright column that narrows to a thread and fades, sparks falling from it.
        const float after = float(f - flash) / float(std::max(frames - 1 - flash, 1));
        const int half = std::max(0, int(std::lround((1 - after) * 9)));
        for (int y = b.Y; y < feet.Y + 2; ++y)
            for (int x = feet.X - half; x <= feet.X + half; ++x) {
                const bool core = std::abs(x - feet.X) <= half / 2;
                Glow(image, b, x, y, Fade(core ? White : (f == flash ? yellow : cyan), (1.0f - after * 0.5f) * Tail(b, y)));
            }
        GlowRing(image, b, {float(feet.X), float(feet.Y)}, {6 + after * 30, 2 + after * 6}, Fade(pale, 1 - after * 0.6f));
        for (int k = 0; k < 8; ++k) {
            const uint32_t h = Mix32(uint32_t(k) * 977U + 11U);
            const int x = feet.X + int(h % 21) - 10, y = b.Y + 8 + int((h >> 8) % 40) + int(after * 30);
            Glint(image, b, {x, y}, k % 3 == 0 ? 2 : 1, cyan, White);
        }
    }

private:
    Color C(char c) const { return _grids.ColourOf(c); }

    // A column of light thins out towards the top of its frame rather than ending there.
    static float Tail(const Rectangle& b, int y) { return std::min(1.0f, float(y - b.Y + 1) / 40); }

    static void Recolour(Image& figure, const std::function<Color(Color)>& change) {
        for (int y = 0; y < figure.Height(); ++y)
            for (int x = 0; x < figure.Width(); ++x)
                if (figure.At(x, y).A > 0) figure.Set(x, y, change(figure.At(x, y)));
    }

    // Down on one knee, head bowed, a hand to the ground: `step` 0 (buckling) to 3 (down).
    static Stance Kneeling(int step) {
        Stance k;
        k.Body = {0, 1 + step};
        k.BackKnee = Point(14, 19 + step);  // sinking to the ground
        k.BackFoot = {10, 22};
        k.FrontKnee = Point(19, 18 + step / 2);
        k.FrontFoot = {18, 22};
        k.BackHand = {13, 18 + std::min(step, 2)};
        k.FrontHand = {21, 19 + std::min(step, 3)};
        k.EyesShut = step >= 2;
        return k;
    }

    // The body in a 32×32 frame facing right, outlined: `behind` draws what lies behind it first.
    Image Figure(const Stance& p, const std::function<void(Image&)>& behind = {}) const {
        Image figure(Side, Side);
        if (behind) behind(figure);
        const Point body = p.Body;
        auto leg = [&](Point hip, Point foot, Color colour, std::optional<Point> placed) {
            DrawPlayerLeg(figure, hip, foot, colour, C('f'), placed);
        };
        auto arm = [&](Point shoulder, Point hand, Color colour) {
            DrawPlayerArm(figure, shoulder, hand, body, colour, C('s'));
        };
        DrawLine(figure, Point(12, 13) + body, Point(15, 19) + body, C('M'), 1);  // the sheathed sword
        arm(Point(14, 15) + body, p.BackHand, C('C'));
        leg(Point(14, 18) + body, p.BackFoot, C('P'), p.BackKnee);
        _grids.Draw(figure, _grids.Grid("torso"), Point(13, 14) + body, {0, 0, Side, Side});
        leg(Point(16, 18) + body, p.FrontFoot, C('p'), p.FrontKnee);
        GridLook face;
        if (p.EyesShut) face.Swap = {{'E', 'S'}};
        _grids.Draw(figure, _grids.Grid("head"), Point(11, 7) + body, {0, 0, Side, Side}, face);
        arm(Point(17, 15) + body, p.FrontHand, C('c'));
        OutlineFigure(figure);
        return figure;
    }

    // A lock of hair blown back from the head in a wave that travels along it.
    void Streamer(Image& figure, Point body, float t) const {
        for (int k = 0; k < 9; ++k) {
            const float along = float(k);
            const int x = 11 + body.X - k, y = 9 + body.Y + int(std::lround(std::sin(t - along * 0.8f) * along * 0.25f));
            figure.Fill({x, y, 1, k < 6 ? 2 : 1}, k % 3 == 2 ? C('H') : C('h'));
        }
    }

    // The rock the hero stands on, one of the rocks floating over the valley: flat on top, its underside
    // tapering away below, in the floating rocks' wine red with a lit top edge.
    static void Ledge(Image& scene) {
        const Color rock(84, 37, 56), lit(134, 87, 106), shade(60, 28, 46);
        const int w = scene.Width(), h = scene.Height(), top = h - 9, cx = w / 2 - 2;
        for (int y = top; y < h - 1; ++y) {
            const int d = y - top, half = 14 - d * d / 5 - (d > 5 ? 2 : 0);
            if (half <= 0) break;
            for (int x = cx - half; x < cx + half; ++x) scene.Set(x, y, x > cx + half / 3 || d > 4 ? shade : rock);
        }
        for (int x = cx - 13; x < cx + 13; ++x) scene.Set(x, top, lit);
        scene.Set(cx - 5, top + 2, shade), scene.Set(cx - 4, top + 3, shade), scene.Set(cx + 3, top + 2, lit);
        OutlineFigure(scene, Ink);
    }

    // The kneeling body coming apart from the feet up: each pixel above the line still holds, each below it
    // has flown up as a mote of light, further the longer ago it left.
    void Dissolve(Image& image, const Rectangle& b, const Image& figure, Point origin, float t) const {
        const int line = 25 - int(std::lround(t * 20));  // rows below this have gone
        for (int y = 0; y < Side; ++y)
            for (int x = 0; x < Side; ++x) {
                const Color c = figure.At(x, y);
                if (c.A == 0) continue;
                if (y < line) {
                    image.Set(origin.X + x, origin.Y + y, Mix(c, C('g'), std::clamp(t * 0.8f, 0.0f, 1.0f)));
                    continue;
                }
                const uint32_t h = Mix32(uint32_t(y * Side + x));
                if (h % 3 != 0) continue;  // only some of the pieces show as light
                const float gone = float(y - line + 1) * 2.5f;
                const int px = origin.X + x + int(h >> 8) % 5 - 2, py = origin.Y + y - int(gone * (1.0f + float(h >> 16 & 3)));
                Glow(image, b, px, py, h % 2 ? C('g') : C('G'));
            }
    }

    // A star of light with a ring round it, growing and fading with `after` (0 at the flash).
    void Burst(Image& image, const Rectangle& b, Point heart, float after, float strength) const {
        const Vector2 c(float(heart.X) + 0.5f, float(heart.Y) + 0.5f);
        const int arm = int(std::lround(3 + (1 - after) * 24));
        for (int k = -arm; k <= arm; ++k) {
            const float fall = 1.0f - float(std::abs(k)) / float(arm + 1);
            const Color ray = Fade(k == 0 ? White : C('g'), strength * fall + 0.2f);
            Glow(image, b, heart.X + k, heart.Y, ray);
            Glow(image, b, heart.X, heart.Y + k, ray);
            if (std::abs(k) < arm / 3) Glow(image, b, heart.X + k, heart.Y + k, ray), Glow(image, b, heart.X + k, heart.Y - k, ray);
        }
        GlowDisc(image, b, c, 1.5f + 7 * strength, Fade(White, 0.4f + 0.6f * strength));
        GlowDisc(image, b, c, 1.0f + 4 * strength, C('g'));
        GlowRing(image, b, c, {8 + after * 40, 8 + after * 40}, Fade(C('G'), 0.4f + 0.6f * strength));
        GlowRing(image, b, c, {9 + after * 40, 9 + after * 40}, Fade(C('g'), 0.3f + 0.5f * strength));
    }

    // Motes of the body rising and drifting after the burst, fewer as they go out.
    void Motes(Image& image, const Rectangle& b, Point heart, int f, float after) const {
        for (int k = 0; k < 24; ++k) {
            const uint32_t h = Mix32(uint32_t(k) * 131U + 7U);
            if (float(h % 100) < after * 60) continue;
            const float speed = 20 + float(h >> 8 & 31);
            const int x = heart.X + int(h >> 16 & 31) - 16 + int(std::sin(float(f) * 0.7f + float(k)) * 2);
            const int y = heart.Y - int(after * speed * 2) - int(h >> 24 & 15);
            Glint(image, b, {x, y}, k % 4 == 0 ? 1 : 0, C('G'), k % 2 ? C('g') : White);
        }
    }

    SpriteGridFile _grids;
};

}  // namespace

void AddPlayerSceneArt(ArtBook& book, const std::filesystem::path& contentRoot) {
    auto p = std::make_shared<ScenePainter>(contentRoot);
    constexpr int heroFrames = int(TitleScreenManager::_vaskiaRectangles.size());
    constexpr int droneFrames = int(TitleScreenManager::_droneRectangles.size());
    book.AddExact("common_2:HERO", [p](Image& image, const PlaceholderSprite& s) { p->TitleHero(image, s, heroFrames); });
    book.AddExact("common_2:DRONE", [p](Image& image, const PlaceholderSprite& s) { p->TitleDrone(image, s, droneFrames); });
    // The death and the departure run 16 and 21 frames, the screen flashing white at frames 11 and 15 (the
    // wipe's own timing), with the player's position at (64, 116) and (48, 56) of a frame.
    book.AddExact("common_0:GAME OVER", [p](Image& image, const PlaceholderSprite& s) { p->Death(image, s, {64, 116}, 11, 16); });
    book.AddExact("common_0:NEXT LEVEL", [p](Image& image, const PlaceholderSprite& s) {
        p->Departure(image, s, {48, 56}, 15, 21);
    });
}

}  // namespace qv::tools
