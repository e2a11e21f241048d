/*
 * Draws figures pixel by pixel and transfers them to an atlas. Lines, ellipses and limbs go onto a
 * scratch image, OutlineFigure then borders whatever is there, and Stamp copies the result. The
 * outline comes last before stamping, because anything drawn later would lack it. Mix and HitFlash
 * compute colours that a Placement's Recolour can apply during the copy.
 */
#include "qvcontent/CharacterCanvas.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace qv::tools {

void DrawLine(Image& image, Point from, Point to, Color c, int thickness) {
    const int dx = std::abs(to.X - from.X), dy = -std::abs(to.Y - from.Y);
    const int sx = from.X < to.X ? 1 : -1, sy = from.Y < to.Y ? 1 : -1;
    // Bresenham's error term, valid for all directions: (0,0) to (4,2) visits (1,1), (2,1) and
    // (3,2) on the way.
    int err = dx + dy, x = from.X, y = from.Y;
    for (;;) {
        image.Fill({x, y, thickness, thickness}, c);
        if (x == to.X && y == to.Y) return;
        const int e2 = 2 * err;
        if (e2 >= dy) err += dy, x += sx;
        if (e2 <= dx) err += dx, y += sy;
    }
}

void FillEllipse(Image& image, Vector2 centre, Vector2 radii, Color c) {
    for (int y = int(std::floor(centre.Y - radii.Y)); y <= int(std::ceil(centre.Y + radii.Y)); ++y)
        for (int x = int(std::floor(centre.X - radii.X)); x <= int(std::ceil(centre.X + radii.X)); ++x) {
            // Tests pixel centres, hence the half; both radii must be non-zero.
            const float u = (float(x) + 0.5f - centre.X) / radii.X, v = (float(y) + 0.5f - centre.Y) / radii.Y;
            if (u * u + v * v <= 1.0f) image.Set(x, y, c);
        }
}

void DrawPlayerLeg(Image& image, Point hip, Point foot, Color colour, Color boot, std::optional<Point> knee) {
    // A foot 4 or more below the hip gives a straight leg; 2 below puts the knee 2 pixels forward.
    const int bend = std::max(0, 4 - (foot.Y - hip.Y));
    const Point at = knee ? *knee : Point((hip.X + foot.X) / 2 + bend, (hip.Y + foot.Y) / 2);
    DrawLine(image, hip, at, colour, 2);
    DrawLine(image, at, foot, colour, 2);
    image.Fill({foot.X, foot.Y + 1, 3, 1}, boot);
}

void DrawPlayerArm(Image& image, Point shoulder, Point hand, Point body, Color colour, Color skin) {
    DrawLine(image, shoulder, hand + body, colour, 1);
    image.Set(hand.X + body.X, hand.Y + body.Y, skin);
}

void OutlineFigure(Image& image, Color c) {
    // Tested against a copy, or each new outline pixel would count as drawn and the outline would
    // spread.
    const Image before = image;
    auto drawn = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < before.Width() && y < before.Height() && before.At(x, y).A > 0;
    };
    for (int y = 0; y < image.Height(); ++y)
        for (int x = 0; x < image.Width(); ++x)
            if (!drawn(x, y) && (drawn(x - 1, y) || drawn(x + 1, y) || drawn(x, y - 1) || drawn(x, y + 1)))
                image.Set(x, y, c);
}

void Stamp(Image& image, const Image& figure, const Rectangle& clip, const Placement& where) {
    const float cosT = std::cos(where.Turn), sinT = std::sin(where.Turn);
    // Walks target pixels, not figure pixels, so enlarging or turning leaves no holes. Scale must
    // not be 0.
    for (int y = clip.Y; y < clip.Bottom(); ++y)
        for (int x = clip.X; x < clip.Right(); ++x) {
            // From the atlas pixel's centre back into the figure: undo the move, the turn, the scale, the mirror.
            float ox = (float(x) + 0.5f - where.To.X), oy = (float(y) + 0.5f - where.To.Y);
            float rx = (ox * cosT + oy * sinT) / where.Scale, ry = (-ox * sinT + oy * cosT) / where.Scale;
            if (where.FlipX) rx = -rx;
            const int fx = int(std::floor(where.Pivot.X + rx)), fy = int(std::floor(where.Pivot.Y + ry));
            if (fx < 0 || fy < 0 || fx >= figure.Width() || fy >= figure.Height()) continue;
            const Color c = figure.At(fx, fy);
            if (c.A == 0) continue;
            image.Set(x, y, where.Recolour ? where.Recolour(c) : c);
        }
}

Color Mix(Color from, Color to, float amount) {
    // Rounded to nearest: 100 towards 200 by 0.55 gives 155.
    auto m = [amount](uint8_t a, uint8_t b) { return int(std::lround(float(a) + (float(b) - float(a)) * amount)); };
    return {m(from.R, to.R), m(from.G, to.G), m(from.B, to.B), from.A};
}

Color HitFlash(Color c, int flash) {
    // The outline gets fixed dark colours so it stays distinct from the lightened body.
    if (c == Ink) return flash == 1 ? Color(90, 70, 110) : Color(110, 20, 30);
    return flash == 1 ? Mix(c, Color(255, 245, 240), 0.55f) : Mix(c, Color(240, 40, 50), 0.6f);
}

}  // namespace qv::tools
