/*
 * Paints one frame of a named effect straight into an image. PaintLook finds the painter in the
 * Looks table, turns the frame number into a time from 0 to 1 and hands both over in a Frame. The
 * painter works out its geometry as fractions of the frame's size and draws through Circle, Stroke
 * and Dot, which end in Blend, where the clipping to the frame happens. Later shapes go over
 * earlier ones, so the order of calls within a painter decides what shows. Outline reads back the
 * alpha already painted and so has to come after the solid shapes. Variation comes only from Noise
 * on the seed, which keeps the output repeatable.
 */
#include "qvcontent/EffectPaint.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace qv::tools::effect_paint {

namespace {

constexpr float Tau = 6.2831853f;
constexpr Color Hot(255, 255, 255);

// The white end takes the colour's own alpha, so lightening never changes how opaque the colour
// is.
Color Lighter(Color c, float k) { return Mix(c, Color(255, 255, 255, c.A), k); }
// Pulls toward a quarter of red and green and a sixth of blue, keeping alpha. With k = 0.4 a red
// of 200 heads for 50 and lands on 140.
Color Darker(Color c, float k) { return Mix(c, Color(c.R / 4, c.G / 4, c.B / 6, c.A), k); }

// One frame of a look: where, what colour, how far through the motion (0 first frame, 1 last).
struct Frame {
    // Canvas and R are references to PaintLook's arguments, so a Frame must not be kept beyond the
    // call that made it.
    Image& Canvas;
    const Rectangle& R;
    Color C;
    float T;
    int Index, Count;
    // Noise on Seed alone gives a value that holds through the whole motion, so a drop or shard
    // keeps its path. Mixing Index in gives a new value on each frame, which is what makes bolts
    // and flames flicker.
    uint32_t Seed;

    // The centre is fractional: a frame 16 wide has it on the edge between two pixels, one 15 wide
    // in the middle of a pixel.
    float Cx() const { return float(R.X) + float(R.Width) / 2; }
    float Cy() const { return float(R.Y) + float(R.Height) / 2; }
    // Half the short side, so a circle of this radius about the centre fits the frame both ways;
    // Long is the same for the long side.
    float Half() const { return float(std::min(R.Width, R.Height)) / 2; }
    float Long() const { return float(std::max(R.Width, R.Height)) / 2; }
    bool Wide() const { return R.Width >= R.Height; }
    // Floors before the cast because a plain cast rounds toward zero and would pull -0.5 into
    // pixel 0.
    void Dot(float x, float y, Color c) const { Blend(Canvas, R, int(std::floor(x)), int(std::floor(y)), c); }
    void Circle(float x, float y, float radius, float inner, Color c) const { Disc(Canvas, R, x, y, radius, inner, c); }
    void Stroke(float x0, float y0, float x1, float y1, Color c) const { Line(Canvas, R, x0, y0, x1, y1, c); }
    void Outline() const { OutlineShape(Canvas, R); }
};

// Rays are drawn first and the two discs over their inner ends. Ray length falls from Half to a
// quarter of it, so with Half at 8 it goes from 8 pixels to 2.
void Spark(const Frame& f) {
    const int rays = f.Half() >= 6 ? 8 : 4;
    const float len = f.Half() * (1 - 0.75f * f.T);
    // No Index in this draw: the star keeps one angle while it shrinks instead of spinning at
    // random.
    const float turn = Noise(f.Seed, 1, 0) * Tau;
    for (int k = 0; k < rays; ++k) {
        const float a = turn + Tau * float(k) / float(rays);
        // Odd rays are cut to 60%, giving alternating long and short points; this relies on the
        // ray count being even.
        const float l = len * (k % 2 ? 0.6f : 1.0f);
        f.Stroke(f.Cx() + std::cos(a) * l * 0.3f, f.Cy() + std::sin(a) * l * 0.3f, f.Cx() + std::cos(a) * l,
                f.Cy() + std::sin(a) * l, WithAlpha(f.C, 1 - 0.5f * f.T));
    }
    f.Circle(f.Cx(), f.Cy(), std::max(1.0f, f.Half() * 0.35f * (1 - f.T)), 0, Lighter(f.C, 0.5f));
    f.Circle(f.Cx(), f.Cy(), std::max(0.8f, f.Half() * 0.18f * (1 - f.T)), 0, Hot);
}

void Bolt(const Frame& f) {
    // A few forks from the centre; each frame throws new ones, shorter and fainter toward the end.
    const int forks = 3;
    for (int k = 0; k < forks; ++k) {
        // Index picks a new starting angle per frame. The wander below draws with k + 11, which
        // keeps it apart from the 0 to 2 used here.
        float a = Tau * (float(k) / float(forks) + Noise(f.Seed, f.Index, k));
        float x = f.Cx(), y = f.Cy();
        const float step = f.Half() * 0.3f;
        // Rounded by adding a half: 3 segments at T = 0, 2 at T = 0.5 and 1 at T = 1.
        const int steps = std::max(1, int(3 * (1 - 0.6f * f.T) + 0.5f));
        for (int s = 0; s < steps; ++s) {
            // Turns by up to 0.8 radians either way. At most 3 segments are drawn, so a stride of
            // 7 per frame keeps one frame's draws from repeating in the next.
            a += (Noise(f.Seed, f.Index * 7 + s, k + 11) - 0.5f) * 1.6f;
            const float nx = x + std::cos(a) * step, ny = y + std::sin(a) * step;
            f.Stroke(x, y, nx, ny, s == 0 ? Hot : WithAlpha(f.C, 1 - 0.4f * f.T));
            x = nx;
            y = ny;
        }
    }
    if (f.T < 0.7f) f.Circle(f.Cx(), f.Cy(), std::max(1.0f, f.Half() * 0.3f * (1 - f.T)), 0, Lighter(f.C, 0.6f));
}

void Cone(const Frame& f) {
    // Air thrown out of a barrel: streaks spreading to the right, the puffs at their heads thinning.
    const int streaks = 5;
    for (int k = 0; k < streaks; ++k) {
        // Runs from -0.5 to 0.5 over the five streaks, then is scaled from 0.4 up to 1.2, so the
        // fan opens to three times its first angle.
        const float spread = (float(k) / float(streaks - 1) - 0.5f) * (0.4f + 0.8f * f.T);
        // Tail and head both travel right: the tail from 5% to 50% of the width, the head from 45%
        // to 95%.
        const float from = float(f.R.X) + float(f.R.Width) * (0.05f + 0.45f * f.T);
        const float to = float(f.R.X) + float(f.R.Width) * (0.45f + 0.5f * f.T);
        const float y0 = f.Cy() + spread * float(f.R.Height) * 0.2f, y1 = f.Cy() + spread * float(f.R.Height) * 0.9f;
        f.Stroke(from, y0, to, y1, WithAlpha(k == streaks / 2 ? Lighter(f.C, 0.6f) : f.C, 1 - 0.6f * f.T));
        f.Circle(to, y1, std::max(0.8f, f.Half() * 0.18f * (1 - 0.5f * f.T)), 0, WithAlpha(f.C, 0.8f - 0.5f * f.T));
    }
}

void Twinkle(const Frame& f) {
    // The half-frame offset keeps the sine off zero at both ends. Four frames give about 0.38,
    // 0.92, 0.92 and 0.38, so the star is visible in the first and last frames too.
    const float grow = std::sin(3.1415927f * (float(f.Index) + 0.5f) / float(std::max(f.Count, 1)));
    const float len = std::max(1.0f, f.Half() * 0.95f * grow);
    f.Circle(f.Cx(), f.Cy(), std::max(1.5f, len * 0.5f), 0, WithAlpha(f.C, 0.3f));  // soft glow under the star
    f.Stroke(f.Cx() - len, f.Cy(), f.Cx() + len, f.Cy(), f.C);
    f.Stroke(f.Cx(), f.Cy() - len, f.Cx(), f.Cy() + len, f.C);
    const float d = len * 0.45f;
    f.Stroke(f.Cx() - d, f.Cy() - d, f.Cx() + d, f.Cy() + d, WithAlpha(Darker(f.C, 0.3f), 0.6f));
    f.Stroke(f.Cx() - d, f.Cy() + d, f.Cx() + d, f.Cy() - d, WithAlpha(Darker(f.C, 0.3f), 0.6f));
    f.Circle(f.Cx(), f.Cy(), std::max(0.8f, len * 0.3f), 0, Hot);
    // Two motes circling the star.
    for (int k = 0; k < 2; ++k) {
        // T * 0.5 carries a mote half a turn over the motion. The noise term differs by k but not
        // by frame, so the motes are not exactly opposite, yet each moves smoothly.
        const float a = Tau * (f.T * 0.5f + 0.5f * float(k) + Noise(f.Seed, k, 3));
        f.Dot(f.Cx() + std::cos(a) * f.Half() * 0.75f, f.Cy() + std::sin(a) * f.Half() * 0.75f, Lighter(f.C, 0.4f));
    }
}

void Flame(const Frame& f) {
    // Tongues rise from the bottom; each column's height flickers from frame to frame.
    const Color core = Lighter(f.C, 0.75f), tip = Darker(f.C, 0.4f);
    const float base = float(f.R.Bottom());
    // Leaves the outermost columns empty so that the rim drawn at the end has clear pixels to land
    // on.
    for (int x = f.R.X + 1; x < f.R.Right() - 1; ++x) {
        const float u = (float(x) + 0.5f - f.Cx()) / (float(f.R.Width) / 2);  // -1 .. 1 across
        const float body = std::max(0.0f, 1 - u * u);
        // The column is counted from the frame's left edge, so a flame looks the same wherever its
        // frame sits in the image.
        const float flicker = 0.55f + 0.45f * Noise(f.Seed, f.Index, x - f.R.X);
        // Two rows stay free at the top. In a frame 18 high the middle column varies between about
        // 8.8 and 16 pixels.
        const float h = float(f.R.Height - 2) * body * flicker;
        for (int y = 0; y < int(h); ++y) {
            const float k = float(y) / std::max(h, 1.0f);
            const Color c = k < 0.35f && std::abs(u) < 0.5f ? core : k > 0.8f ? tip : f.C;
            // Bottom is exclusive, so the lowest row is base - 1 and y counts upward from it.
            f.Dot(float(x), base - 1 - float(y), c);
        }
    }
    // A spark leaving the top.
    f.Dot(f.Cx() + (Noise(f.Seed, f.Index, 99) - 0.5f) * f.Half(), float(f.R.Y) + 1 + float(f.Index % 3), core);
    f.Outline();
}

void Arc(const Frame& f) {
    // A crescent facing right (the game turns it), sweeping wider and thinner, with speed lines behind.
    const float radius = f.Long() * (0.55f + 0.4f * f.T);
    const float thick = std::max(1.5f, f.Half() * 0.45f * (1 - 0.7f * f.T));
    const float cx = float(f.R.X) + float(f.R.Width) * 0.2f, cy = f.Cy();
    // Equals 1 for square and tall frames and drops for wide ones: 32 by 16 gives 0.5. Dividing dy
    // by it flattens the crescent to suit the frame, and the floor of 0.5 used below stops very
    // wide frames from flattening it further.
    const float squash = float(f.R.Height) / float(std::max(f.R.Width, f.R.Height)) * 1.0f;
    for (int y = f.R.Y; y < f.R.Bottom(); ++y)
        for (int x = f.R.X; x < f.R.Right(); ++x) {
            const float dx = float(x) + 0.5f - cx, dy = (float(y) + 0.5f - cy) / std::max(squash, 0.5f);
            if (dx < 0) continue;
            const float d = std::sqrt(dx * dx + dy * dy);
            // Distance inward from the outer curve: negative lies outside the crescent, more than
            // thick lies in its hollow.
            const float edge = radius - d;
            if (edge < 0 || edge > thick) continue;
            // Thickest at the front, tapering to points above and below.
            const float front = dx / std::max(d, 0.01f);
            if (edge > thick * front) continue;
            f.Dot(float(x), float(y), edge < 1.2f ? Lighter(f.C, 0.8f) : WithAlpha(f.C, 1 - 0.4f * f.T));
        }
    for (int k = -1; k <= 1; ++k)
        f.Stroke(float(f.R.X), cy + float(k) * f.Half() * 0.5f, cx + radius * (0.4f - 0.3f * f.T),
                cy + float(k) * f.Half() * 0.5f, WithAlpha(f.C, 0.5f * (1 - f.T)));
    if (f.T < 0.5f) f.Outline();
}

// The drops are fixed by the seed alone, so angle, reach and size class stay with a drop from
// frame to frame. The angle noise of up to 0.3 turns exceeds the seventh of a turn between drops,
// so they can bunch up or change places.
void Splatter(const Frame& f) {
    const Color dark = Darker(f.C, 0.5f);
    if (f.T < 0.3f) f.Circle(f.Cx(), f.Cy(), f.Half() * (0.45f - f.T), 0, f.C);
    for (int k = 0; k < 7; ++k) {
        const float a = Tau * (float(k) / 7 + 0.3f * Noise(f.Seed, k, 1));
        const float d = f.Half() * (0.2f + 0.75f * f.T) * (0.6f + 0.4f * Noise(f.Seed, k, 2));
        // The squared time makes the drops fall ever faster, like weight: with Half at 10 they
        // sink 1 pixel by T = 0.5 and 4 by T = 1.
        const float x = f.Cx() + std::cos(a) * d, y = f.Cy() + std::sin(a) * d + f.Half() * 0.4f * f.T * f.T;
        const float size = std::max(0.7f, f.Half() * 0.16f * (1.3f - f.T) * (k % 3 == 0 ? 1.5f : 1.0f));
        f.Circle(x, y, size, 0, k % 2 ? f.C : dark);
    }
    f.Outline();
}

void Charge(const Frame& f) {
    // Motes fall inward along spirals while the core swells.
    for (int k = 0; k < 8; ++k) {
        // The 0.15 turn added over the motion bends the inward fall into a spiral; the distance
        // shrinks from 0.95 to 0.25 of Half at most.
        const float a = Tau * (float(k) / 8 + 0.15f * f.T + 0.1f * Noise(f.Seed, k, 5));
        const float d = f.Half() * (0.95f - 0.7f * f.T) * (0.7f + 0.3f * Noise(f.Seed, k, 6));
        const float x = f.Cx() + std::cos(a) * d, y = f.Cy() + std::sin(a) * d;
        f.Stroke(x, y, x - std::cos(a) * 1.5f, y - std::sin(a) * 1.5f, f.C);
    }
    const float core = std::max(1.0f, f.Half() * (0.15f + 0.3f * f.T));
    // The halo is a ring that starts where the core ends, so its soft colour does not build up
    // underneath the core.
    f.Circle(f.Cx(), f.Cy(), core + 1.2f, core, WithAlpha(f.C, 0.6f));
    f.Circle(f.Cx(), f.Cy(), core, 0, Lighter(f.C, 0.6f));
    f.Circle(f.Cx(), f.Cy(), core * 0.5f, 0, Hot);
}

void Square(const Frame& f) {
    // Two square frames, one opening out of the other.
    for (int k = 0; k < 2; ++k) {
        // The second square runs half a cycle behind. At T = 1 the remainder wraps to 0 and 0.5,
        // the same pair as at T = 0, so the squares of the first and last frames match.
        const float grow = std::fmod(f.T + 0.5f * float(k), 1.0f);
        // With Half at 10 the inset goes from 8 when a square is born to 1 or 0 as it reaches the
        // frame's edge.
        const int inset = int(f.Half() * (0.85f - 0.8f * grow));
        const Rectangle sq(f.R.X + inset, f.R.Y + inset, f.R.Width - 2 * inset, f.R.Height - 2 * inset);
        if (sq.Width < 2 || sq.Height < 2) continue;
        const Color c = WithAlpha(k == 0 ? Lighter(f.C, 0.4f) : f.C, 1 - 0.7f * grow);
        for (int x = sq.X; x < sq.Right(); ++x) {
            f.Dot(float(x), float(sq.Y), c);
            f.Dot(float(x), float(sq.Bottom() - 1), c);
        }
        // Skips the first and last rows, already painted with the horizontal sides; blending the
        // translucent corners twice would make them stand out.
        for (int y = sq.Y + 1; y < sq.Bottom() - 1; ++y) {
            f.Dot(float(sq.X), float(y), c);
            f.Dot(float(sq.Right() - 1), float(y), c);
        }
    }
    f.Circle(f.Cx(), f.Cy(), std::max(0.8f, f.Half() * 0.2f * (1 - f.T)), 0, Hot);
}

void Beam(const Frame& f) {
    // Across the short side: white core, coloured halo, narrowing to nothing; broken into dashes as it fades.
    const int length = f.Wide() ? f.R.Width : f.R.Height;
    for (int s = 0; s < length; ++s) {
        // Dividing s by 3 gives three neighbouring steps the same draw, so gaps come in dashes.
        // About a fifth of them are missing at T = 0.5 and seven tenths at T = 1.
        if (f.T > 0.4f && Noise(f.Seed, f.Index, s / 3) < f.T - 0.3f) continue;
        // Rounded off toward both ends.
        const float u = (float(s) + 0.5f) / float(length) * 2 - 1;
        // The fourth power keeps the bar nearly full until close to its ends: halfway out, u = 0.5
        // still leaves about 97% of the width.
        const float width = f.Half() * 0.7f * (1 - 0.8f * f.T) * std::sqrt(std::max(0.0f, 1 - u * u * u * u));
        // When width drops below 1 the loop still runs for o = 0, leaving a line one pixel wide.
        for (int o = -int(width); o <= int(width); ++o) {
            const float k = std::abs(float(o)) / std::max(width, 1.0f);
            const Color c = k < 0.35f ? Hot : WithAlpha(f.C, 1 - 0.6f * k);
            if (f.Wide()) f.Dot(float(f.R.X + s), f.Cy() + float(o), c);
            else f.Dot(f.Cx() + float(o), float(f.R.Y + s), c);
        }
    }
}

void Fan(const Frame& f) {
    // Spray flattened along the frame's length, spreading out from the middle.
    const float spread = f.Long() * (0.3f + 0.65f * f.T);
    // Sides alternate with k while the first three go one way across and the last three the other,
    // so all four quarters get spray.
    for (int k = 0; k < 6; ++k) {
        const float side = k % 2 ? 1.0f : -1.0f;
        const float along = spread * (0.5f + 0.5f * Noise(f.Seed, k, 4)) * side;
        const float across = f.Half() * (0.2f + 0.6f * Noise(f.Seed, k, 8)) * (k < 3 ? -1.0f : 1.0f);
        const float x0 = f.Cx(), y0 = f.Cy();
        const float x1 = f.Wide() ? x0 + along : x0 + across, y1 = f.Wide() ? y0 + across : y0 + along;
        // The near end of a streak leaves the centre with time and is halfway to the tip at T = 1,
        // so the spray shortens as it flies.
        f.Stroke(x0 + (x1 - x0) * 0.5f * f.T, y0 + (y1 - y0) * 0.5f * f.T, x1, y1, WithAlpha(f.C, 1 - 0.5f * f.T));
        f.Dot(x1, y1, Lighter(f.C, 0.7f));
    }
    if (f.T < 0.5f) f.Circle(f.Cx(), f.Cy(), f.Half() * 0.3f * (1 - 2 * f.T) + 0.8f, 0, Hot);
}

void Ring(const Frame& f) {
    const float outer = f.Half() * (0.25f + 0.72f * f.T);
    const float thick = std::max(1.0f, f.Half() * 0.22f * (1 - f.T) + 0.6f);
    // The inner radius can be negative on small frames. With Half at 4 and T = 0, outer is 1 and
    // thick 1.48, so a filled dot is drawn, and the lining below it has a negative radius and
    // paints nothing.
    f.Circle(f.Cx(), f.Cy(), outer, outer - thick, WithAlpha(f.C, 1 - 0.45f * f.T));
    f.Circle(f.Cx(), f.Cy(), outer - thick, std::max(0.0f, outer - thick - 1), WithAlpha(Lighter(f.C, 0.6f), 0.8f - 0.6f * f.T));
    // The limit of 0.3 also keeps 1 - 3 * T above zero, so the flash's radius never turns
    // negative.
    if (f.T < 0.3f) f.Circle(f.Cx(), f.Cy(), f.Half() * 0.25f * (1 - 3 * f.T) + 0.5f, 0, WithAlpha(Hot, 0.8f));
}

void Flash(const Frame& f) {
    // Pointing right: a white-hot root, coloured petals, three tongues, over in a few frames.
    const float len = float(f.R.Width) * (1 - 0.45f * f.T);
    const float h = float(f.R.Height) / 2 * (1 - 0.5f * f.T);
    for (int x = 0; x < int(len); ++x) {
        const float u = float(x) / len;
        // Over u from 0 to 1 the angle covers about three half turns, so the absolute sine rises
        // three times: those are the tongues. The factor 1 - u narrows them to a point.
        const float body = h * (1 - u) * (0.55f + 0.45f * std::abs(std::sin(u * 9.4f)));
        for (int o = -int(body); o <= int(body); ++o) {
            const Color c = u < 0.3f && std::abs(float(o)) < body * 0.6f ? Hot : std::abs(float(o)) > body - 1 ? Darker(f.C, 0.2f) : f.C;
            f.Dot(float(f.R.X + x), f.Cy() + float(o), WithAlpha(c, 1 - 0.5f * f.T));
        }
    }
}

// Nested from the outside in: a darker rim one pixel wide, the fill inside it, then a light core
// over the fill. Keeping the rim a ring prevents it from tinting the translucent fill.
void Trail(const Frame& f) {
    const float rad = std::max(0.8f, f.Half() * (0.75f - 0.45f * f.T));
    f.Circle(f.Cx(), f.Cy(), rad, std::max(0.0f, rad - 1), WithAlpha(Darker(f.C, 0.3f), 0.7f - 0.5f * f.T));
    f.Circle(f.Cx(), f.Cy(), std::max(0.0f, rad - 1), 0, WithAlpha(f.C, 0.85f - 0.6f * f.T));
    f.Circle(f.Cx(), f.Cy(), std::max(0.6f, rad * 0.45f), 0, WithAlpha(Lighter(f.C, 0.6f), 1 - 0.6f * f.T));
}

void Smoke(const Frame& f) {
    const Color rim = Darker(f.C, 0.35f);
    const float fade = 0.95f - 0.6f * f.T;
    for (int k = 0; k < 4; ++k) {
        const float a = Tau * (float(k) / 4 + 0.2f * Noise(f.Seed, k, 9));
        const float d = f.Half() * 0.32f * (0.5f + f.T);
        const float rad = f.Half() * (0.3f + 0.28f * f.T) * (0.8f + 0.3f * Noise(f.Seed, k, 10));
        const float x = f.Cx() + std::cos(a) * d, y = f.Cy() + std::sin(a) * d * 0.8f - f.Half() * 0.15f * f.T;
        f.Circle(x, y, rad, 0, WithAlpha(rim, fade));
        // The smaller disc sits up and to the left of the rim's disc, leaving more of the rim
        // visible at the lower right, as if lit from above.
        f.Circle(x - 0.6f, y - 0.8f, std::max(0.5f, rad - 1.2f), 0, WithAlpha(f.C, fade));
    }
    // Drawn after the blobs because it is one shared highlight over the whole cloud, not one per
    // blob.
    f.Circle(f.Cx() - f.Half() * 0.15f, f.Cy() - f.Half() * 0.25f, f.Half() * (0.15f + 0.15f * f.T), 0,
            WithAlpha(Lighter(f.C, 0.35f), fade));
}

// Noise smoothed between whole steps of `cell` pixels, in [0, 1): wisps rather than speckle.
float Soft(uint32_t seed, float x, float y, float cell) {
    const float u = x / cell, v = y / cell;
    // Floor keeps the cells equally wide on both sides of zero, so the fractions below stay within
    // 0 to 1 for negative positions too.
    const int i = int(std::floor(u)), j = int(std::floor(v));
    // Flat at 0 and 1, so no crease shows where two cells meet. With cell 4, x = 5 is a quarter
    // into cell 1 and is weighted 0.16 toward the next corner.
    auto ease = [](float t) { return t * t * (3 - 2 * t); };
    const float a = ease(u - float(i)), b = ease(v - float(j));
    const float top = Noise(seed, i, j) + (Noise(seed, i + 1, j) - Noise(seed, i, j)) * a;
    const float low = Noise(seed, i, j + 1) + (Noise(seed, i + 1, j + 1) - Noise(seed, i, j + 1)) * a;
    return top + (low - top) * b;
}

void Seep(const Frame& f) {
    // Dust breathed out of a crack: a few soft lumps, torn by wisps that rise through it, spreading and thinning
    // until only the wisps are left. No pixel is solid and nothing has a rim, so the wall shows through it.
    const float reach = f.Half() * (0.68f + 0.28f * f.T);
    const float cx = f.Cx(), cy = f.Cy() + f.Half() * (0.1f - 0.2f * f.T);
    const float peak = 0.78f - 0.55f * f.T * f.T;  // it holds a moment, then thins fast
    constexpr int Lumps = 4;
    // Three floats per lump: centre x, centre y and radius. They are worked out once here because
    // the pixel loop reads them for every pixel.
    std::array<float, Lumps * 3> lumps{};
    // Lump 0 sits in the middle and is the largest; the others stand around it, close enough to
    // overlap it.
    for (int k = 0; k < Lumps; ++k) {
        const float a = Tau * (float(k) / Lumps + 0.3f * Noise(f.Seed, k, 21));
        const float d = k == 0 ? 0.0f : reach * (0.36f + 0.08f * Noise(f.Seed, k, 22));
        lumps[size_t(3 * k)] = cx + std::cos(a) * d;
        lumps[size_t(3 * k + 1)] = cy + std::sin(a) * d * 0.75f;
        lumps[size_t(3 * k + 2)] = reach * (k == 0 ? 0.8f : 0.54f + 0.08f * Noise(f.Seed, k, 23));
    }
    const float rise = f.Half() * 0.5f * f.T;  // the wisps drift up as the dust does
    const Color thin = Lighter(f.C, 0.2f), dense = Lighter(f.C, 0.6f);  // lit dust: light where it is thick
    for (int y = f.R.Y; y < f.R.Bottom(); ++y)
        for (int x = f.R.X; x < f.R.Right(); ++x) {
            const float px = float(x) + 0.5f, py = float(y) + 0.5f;
            float body = 0;
            for (int k = 0; k < Lumps; ++k) {
                const float dx = (px - lumps[size_t(3 * k)]) / lumps[size_t(3 * k + 2)];
                const float dy = (py - lumps[size_t(3 * k + 1)]) / lumps[size_t(3 * k + 2)];
                const float q = std::max(0.0f, 1 - (dx * dx + dy * dy));
                // The strongest lump wins. Adding them up would push overlaps past 1 and show
                // bright seams between the lumps.
                body = std::max(body, q);
            }
            // Coordinates are relative to the frame, so its place in the image does not matter.
            // Adding rise to v samples further down the noise, which moves the pattern up on
            // screen.
            const float u = px - float(f.R.X), v = py - float(f.R.Y) + rise;
            // Coarse and fine noise with weights that sum to 1, so wisp stays within Soft's range.
            // The shifted seed keeps the fine layer from following the coarse one.
            const float wisp = 0.6f * Soft(f.Seed, u, v, 4.0f) + 0.4f * Soft(f.Seed + 7u, u, v, 2.0f);
            // Thin parts tear first, and more of it tears as the dust spreads.
            const float torn = body * (0.3f + 1.0f * wisp) - (0.15f + 0.1f * f.T);
            if (torn <= 0) continue;
            const float k = std::min(1.0f, torn / 0.8f), dens = k * (0.5f + 0.5f * k);  // eased in, no step at the edge
            f.Dot(px, py, WithAlpha(Mix(thin, dense, dens), peak * dens));
        }
}

void Puff(const Frame& f) {
    // Dust: clouds rolling outward along the ground, hollowing as they thin.
    const float fade = 1 - 0.65f * f.T;
    // A frame at least twice as long as it is wide gets clouds at -1, 0 and 1; a squarer one, such
    // as 20 by 16, gets two at -0.6 and 0.6.
    const int clouds = f.R.Width >= 2 * f.R.Height || f.R.Height >= 2 * f.R.Width ? 3 : 2;
    for (int k = 0; k < clouds; ++k) {
        const float side = clouds == 3 ? float(k) - 1 : (k == 0 ? -0.6f : 0.6f);
        const float along = side * f.Long() * (0.2f + 0.55f * f.T);
        const float rad = f.Half() * (0.45f + 0.35f * f.T) * (side == 0 ? 1.0f : 0.8f);
        const float x = f.Wide() ? f.Cx() + along : f.Cx(), y = f.Wide() ? f.Cy() + f.Half() * 0.2f : f.Cy() + along;
        // Past T = 0.55 the inner radius follows the outer one, which turns the discs into thin
        // shells.
        f.Circle(x, y, rad, f.T > 0.55f ? rad - 1.5f : 0, WithAlpha(Darker(f.C, 0.25f), fade));
        f.Circle(x - 0.5f, y - 0.7f, std::max(0.5f, rad - 1.3f), f.T > 0.55f ? rad - 2.2f : 0, WithAlpha(f.C, fade));
    }
}

void Drop(const Frame& f) {
    const float y = f.Cy() - f.Half() * 0.35f + f.Half() * 0.75f * f.T;
    const float rad = std::max(1.0f, f.Half() * 0.45f);
    // Drawn before the drop so the drop covers its lower end. For an opaque colour on clear pixels
    // 0.55 gives an alpha of 140, below the 160 that counts as solid, so the outline goes round
    // the drop and not its tail.
    f.Stroke(f.Cx(), y - rad * 2.2f, f.Cx(), y, WithAlpha(f.C, 0.55f));
    f.Circle(f.Cx(), y, rad, 0, f.C);
    f.Dot(f.Cx() - rad * 0.4f, y - rad * 0.4f, Lighter(f.C, 0.6f));
    f.Outline();
}

void Explosion(const Frame& f) {
    // A ball of fire opening into a ragged ring, its core white-hot then gone; smoke darkens the edge late.
    const float outer = f.Half() * (0.4f + 0.58f * f.T);
    // Nothing is cut out until T passes 0.45; the hole is then about 28% of outer at T = 0.5 and
    // 83% at T = 1.
    const float hole = f.T > 0.45f ? outer * (f.T - 0.25f) * 1.1f : 0;
    for (int y = f.R.Y; y < f.R.Bottom(); ++y)
        for (int x = f.R.X; x < f.R.Right(); ++x) {
            const float dx = float(x) + 0.5f - f.Cx(), dy = float(y) + 0.5f - f.Cy();
            const float d = std::sqrt(dx * dx + dy * dy);
            const float a = std::atan2(dy, dx);
            const float p1 = Tau * Noise(f.Seed, 0, 1), p2 = Tau * Noise(f.Seed, 0, 2);
            // The factors add up to 1 at most, so the edge never passes outer. Whole multiples of
            // the angle make the waves meet where atan2 jumps from pi to -pi; a fractional one
            // would leave a notch on the left.
            const float ragged = outer * (0.88f + 0.07f * std::sin(a * 5 + p1 + f.T) + 0.05f * std::sin(a * 11 + p2));
            if (d > ragged || d < hole) continue;
            // 0 at the hole's edge and 1 at the ragged rim; it picks the colour bands. The floor
            // of 1 avoids dividing by a vanishing thickness.
            const float k = (d - hole) / std::max(ragged - hole, 1.0f);
            Color c = k < 0.35f && f.T < 0.6f ? Lighter(f.C, 0.8f) : k < 0.7f ? f.C : Darker(f.C, 0.3f + 0.5f * f.T);
            f.Dot(float(x), float(y), WithAlpha(c, 1 - 0.35f * f.T));
        }
    if (f.T < 0.3f) f.Circle(f.Cx(), f.Cy(), outer * 0.35f, 0, Hot);
    f.Outline();
}

void Shard(const Frame& f) {
    for (int k = 0; k < 6; ++k) {
        const float a = Tau * float(k) / 6 + 0.5f * Noise(f.Seed, k, 3);
        // Both ends move out by 0.6 of Half, so a shard flies without changing its length of 0.35
        // of Half.
        const float d0 = f.Half() * 0.6f * f.T, d1 = f.Half() * (0.35f + 0.6f * f.T);
        const float nx = -std::sin(a), ny = std::cos(a);
        // Three strokes start a pixel apart across the shard and end in the same tip, which gives
        // the wedge shape; the first is light and acts as the lit edge.
        for (int w = -1; w <= 1; ++w)
            f.Stroke(f.Cx() + std::cos(a) * d0 + nx * float(w), f.Cy() + std::sin(a) * d0 + ny * float(w),
                    f.Cx() + std::cos(a) * d1, f.Cy() + std::sin(a) * d1, w == -1 ? Lighter(f.C, 0.6f) : f.C);
    }
    if (f.T < 0.5f) f.Circle(f.Cx(), f.Cy(), f.Half() * (0.5f - f.T), 0, Hot);
    f.Outline();
}

void Debris(const Frame& f) {
    for (int k = 0; k < 4; ++k) {
        const float a = Tau * Noise(f.Seed, k, 0);
        const float d = f.Half() * (0.15f + 0.7f * f.T) * (0.6f + 0.4f * Noise(f.Seed, k, 7));
        // Odd chunks are a pixel smaller, never below 1: with Half at 8 the sizes are 3 and 2.
        const int s = std::max(1, int(f.Half() * 0.4f) - (k % 2));
        const int x = int(f.Cx() + std::cos(a) * d) - s / 2;
        const int y = int(f.Cy() + std::sin(a) * d + f.Half() * 0.5f * f.T * f.T) - s / 2;
        // Tumbling: every other frame the lit edge swaps from top to side.
        for (int j = 0; j < s; ++j)
            for (int i = 0; i < s; ++i) {
                const bool lit = (f.Index + k) % 2 ? j == 0 : i == 0;
                const bool light = s > 1 ? lit : k % 2 == 1;  // single-pixel chunks: every other one catches the light
                f.Dot(float(x + i), float(y + j), light ? Lighter(f.C, 0.45f) : Darker(f.C, 0.15f));
            }
    }
    f.Outline();
}

void Bubble(const Frame& f) {
    // Rising, outlined, with a highlight; it pops into four specks on the last frame.
    const float y = f.Cy() + f.Half() * 0.3f - f.Half() * 0.5f * f.T;
    const float rad = std::max(1.5f, f.Half() * 0.6f);
    // An effect of a single frame is also on its last frame; the Count test lets it show the
    // bubble instead of the pop.
    if (f.Index == f.Count - 1 && f.Count > 1) {
        for (int k = 0; k < 4; ++k) {
            // The extra eighth of a turn puts the specks on the diagonals.
            const float a = Tau / 4 * float(k) + Tau / 8;
            f.Dot(f.Cx() + std::cos(a) * rad, y + std::sin(a) * rad, f.C);
        }
        return;
    }
    f.Circle(f.Cx(), y, rad, rad - 1.2f, f.C);
    // The faint fill stops where the ring begins, so the film does not tint the outline.
    f.Circle(f.Cx(), y, rad - 1.2f, 0, WithAlpha(f.C, 0.25f));
    f.Dot(f.Cx() - rad * 0.4f, y - rad * 0.4f, Hot);
}

void Streak(const Frame& f) {
    // Speed lines along the frame, their tails drawing in toward the head at the right.
    const int lines = 3;
    for (int k = 0; k < lines; ++k) {
        // Dividing by one more than the number of lines puts them at a quarter, half and three
        // quarters of the height, clear of the edges.
        const float y = float(f.R.Y) + float(f.R.Height) * (float(k) + 1) / float(lines + 1);
        const float from = float(f.R.X) + float(f.R.Width) * (0.1f * float(k % 2) + 0.6f * f.T);
        f.Stroke(from, y, float(f.R.Right() - 1) - float(k % 2) * 2, y,
                WithAlpha(k == 1 ? Lighter(f.C, 0.6f) : f.C, 1 - 0.4f * f.T));
    }
}

using LookPainter = void (*)(const Frame&);
struct NamedLook {
    std::string_view Name;
    LookPainter Paint;
};
// A new look needs a row here as well as a painter. The size is written out: with too many rows it
// does not compile, and with too few the spare entries would hold a null Paint.
constexpr std::array<NamedLook, 23> Looks{{
    {"bubble", &Bubble},   {"streak", &Streak},
    {"spark", &Spark},     {"bolt", &Bolt},         {"cone", &Cone},   {"twinkle", &Twinkle}, {"flame", &Flame},
    {"arc", &Arc},         {"splatter", &Splatter}, {"charge", &Charge}, {"square", &Square}, {"beam", &Beam},
    {"fan", &Fan},         {"ring", &Ring},         {"flash", &Flash}, {"trail", &Trail},     {"smoke", &Smoke},
    {"puff", &Puff},       {"seep", &Seep},         {"drop", &Drop},         {"explosion", &Explosion}, {"shard", &Shard}, {"debris", &Debris},
}};

// Exact, case-sensitive match. The pointer leads into the constant table and stays valid for the
// whole run.
const NamedLook* FindLook(std::string_view look) {
    for (const NamedLook& l : Looks)
        if (l.Name == look) return &l;
    return nullptr;
}

}  // namespace

uint32_t NameSeed(std::string_view name) {
    uint32_t h = 2166136261u;
    for (char c : name) {
        // Char may be signed or unsigned depending on the platform; without the cast, bytes above
        // 127 would be sign-extended on some and give a different seed.
        h ^= uint8_t(c);
        h *= 16777619u;
    }
    return h;
}

// Works in unsigned arithmetic throughout, where overflow wraps by definition, so negative a and b
// are fine and the result does not depend on the machine.
float Noise(uint32_t seed, int a, int b) {
    uint32_t h = seed ^ (uint32_t(a) * 2654435761u) ^ (uint32_t(b) * 40503u + 0x9e3779b9u);
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    // Ten bits give steps of 1/1024, which a float holds exactly; the largest value is 1023/1024,
    // so 1 is never reached.
    return float(h % 1024) / 1024.0f;
}

// Scales the alpha the colour already has instead of replacing it: 0.5 on an alpha of 128 gives
// 64. Painters can pass fades outside 0 to 1, since they are clamped.
Color WithAlpha(Color c, float alpha) {
    return {c.R, c.G, c.B, int(std::lround(std::clamp(alpha, 0.0f, 1.0f) * float(c.A)))};
}

Color Mix(Color a, Color b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    // Rounds to nearest, so t = 1 lands exactly on b.
    auto m = [t](int x, int y) { return int(std::lround(float(x) + float(y - x) * t)); };
    return {m(a.R, b.R), m(a.G, b.G), m(a.B, b.B), m(a.A, b.A)};
}

void Blend(Image& image, const Rectangle& clip, int x, int y, Color c) {
    // Leaving on zero alpha also guards the division below: a clear colour over a clear pixel
    // would make out zero.
    if (x < clip.X || y < clip.Y || x >= clip.Right() || y >= clip.Bottom() || c.A == 0) return;
    // The clip may reach past the image, so the image's own bounds are tested separately.
    if (x < 0 || y < 0 || x >= image.Width() || y >= image.Height()) return;
    const Color under = image.At(x, y);
    // Standard "over" with colours not multiplied by alpha. Over a clear pixel b is 0, so the
    // result is c itself; over an opaque one out is 1 and the pixel stays opaque.
    const float a = float(c.A) / 255, b = float(under.A) / 255 * (1 - a);
    const float out = a + b;
    auto ch = [&](int top, int bottom) { return int(std::lround((float(top) * a + float(bottom) * b) / out)); };
    image.Set(x, y, {ch(c.R, under.R), ch(c.G, under.G), ch(c.B, under.B), int(std::lround(out * 255))});
}

void Disc(Image& image, const Rectangle& clip, float cx, float cy, float radius, float inner, Color c) {
    // The box only limits the work, and the distance test below decides. The extra 1 is there
    // because x1 and y1 are exclusive.
    const int x0 = std::max(clip.X, int(std::floor(cx - radius))), x1 = std::min(clip.Right(), int(std::ceil(cx + radius)) + 1);
    const int y0 = std::max(clip.Y, int(std::floor(cy - radius))), y1 = std::min(clip.Bottom(), int(std::ceil(cy + radius)) + 1);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const float dx = float(x) + 0.5f - cx, dy = float(y) + 0.5f - cy;
            const float d = std::sqrt(dx * dx + dy * dy);
            // A pixel counts when its centre is inside. Around a pixel corner the nearest centres
            // are 0.71 away, so a radius of 0.8 paints four pixels and 0.6 paints none.
            if (d <= radius && d >= inner) Blend(image, clip, x, y, c);
        }
}

void Line(Image& image, const Rectangle& clip, float x0, float y0, float x1, float y1, Color c) {
    // Enough steps that neither axis moves a full pixel at once, so no gaps appear, and at least
    // 1, so a line of zero length does not divide by zero. From (0, 0) to (3.5, 1) it takes 4
    // steps of 0.875 across.
    const int steps = int(std::max(std::abs(x1 - x0), std::abs(y1 - y0))) + 1;
    int lastX = INT32_MIN, lastY = INT32_MIN;
    for (int i = 0; i <= steps; ++i) {
        const float t = float(i) / float(steps);
        const int x = int(std::floor(x0 + (x1 - x0) * t)), y = int(std::floor(y0 + (y1 - y0) * t));
        if (x == lastX && y == lastY) continue;  // blend each pixel once, or soft lines darken where they step
        Blend(image, clip, x, y, c);
        lastX = x;
        lastY = y;
    }
}

void OutlineShape(Image& image, const Rectangle& clip, Color rim, int solid) {
    // The pixels are read and written directly below, without Blend's bounds tests, so the area
    // has to lie inside the image first.
    const Rectangle r = Rectangle::Intersect(clip, {0, 0, image.Width(), image.Height()});
    if (r.Width <= 0 || r.Height <= 0) return;
    // A copy of the alpha from before any rim is drawn. Testing the live image would take fresh
    // rim pixels for solid ones and let the outline spread across the frame.
    std::vector<uint8_t> alpha(size_t(r.Width) * size_t(r.Height));
    for (int y = 0; y < r.Height; ++y)
        for (int x = 0; x < r.Width; ++x) alpha[size_t(y * r.Width + x)] = image.At(r.X + x, r.Y + y).A;
    auto solidAt = [&](int x, int y) {
        // Neighbours outside the area count as clear, so a shape in the next frame causes no rim
        // here, and a shape touching the frame's edge gets none on that side.
        return x >= 0 && y >= 0 && x < r.Width && y < r.Height && alpha[size_t(y * r.Width + x)] >= solid;
    };
    for (int y = 0; y < r.Height; ++y)
        for (int x = 0; x < r.Width; ++x)
            if (alpha[size_t(y * r.Width + x)] == 0 &&
                (solidAt(x - 1, y) || solidAt(x + 1, y) || solidAt(x, y - 1) || solidAt(x, y + 1)))
                image.Set(r.X + x, r.Y + y, rim);
}

// Lets a caller test a name beforehand, by the same lookup that makes PaintLook throw.
bool IsLook(std::string_view look) { return FindLook(look) != nullptr; }

void PaintLook(Image& image, const Rectangle& r, std::string_view look, Color color, int frame, int frames,
               uint32_t seed) {
    const NamedLook* l = FindLook(look);
    if (!l) throw std::invalid_argument("effect art: no look \"" + std::string(look) + "\"");
    frames = std::max(frames, 1);
    // A frame number out of range shows the nearest end of the motion instead of failing.
    frame = std::clamp(frame, 0, frames - 1);
    // Five frames give 0, 0.25, 0.5, 0.75 and 1; a single frame stays at 0, where dividing by
    // frames - 1 would be a division by zero.
    const float t = frames > 1 ? float(frame) / float(frames - 1) : 0.0f;
    l->Paint(Frame{image, r, color, t, frame, frames, seed});
}

}  // namespace qv::tools::effect_paint
