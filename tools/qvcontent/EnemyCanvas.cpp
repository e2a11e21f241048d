/*
 * Rasterises simple shapes into a grid of inks stored row by row. Later shapes overwrite earlier
 * ones, so drawing runs from back to front, and pixels outside are dropped, so a shape may hang
 * over an edge. AddOutline, Squash and Dissolve rework the whole grid in place, while TurnedLeft
 * returns a new canvas.
 */
#include "qvcontent/EnemyCanvas.h"

#include <algorithm>
#include <cmath>

namespace qv::tools {

namespace {

Ink Shade(Ramp ramp, float light) {
    constexpr Ink inks[4][3] = {{Ink::Shadow, Ink::Body, Ink::Light},
                                {Ink::AccentDark, Ink::Accent, Ink::Accent},
                                {Ink::Hot, Ink::Glow, Ink::White},
                                {Ink::AccentDark, Ink::Hot, Ink::White}};
    const int step = light > 0.35f ? 2 : light < -0.45f ? 0 : 1;
    return inks[size_t(ramp)][size_t(step)];
}

}  // namespace

EnemyCanvas::EnemyCanvas(int width, int height)
    : _width(std::max(width, 1)), _height(std::max(height, 1)), _ink(size_t(_width) * size_t(_height), Ink::None) {}

Ink EnemyCanvas::At(int x, int y) const { return Inside(x, y) ? _ink[size_t(y * _width + x)] : Ink::None; }

void EnemyCanvas::Set(int x, int y, Ink ink) {
    if (Inside(x, y)) _ink[size_t(y * _width + x)] = ink;
}

void EnemyCanvas::Ellipse(float cx, float cy, float rx, float ry, Ramp ramp, float fromY, float toY) {
    if (rx <= 0 || ry <= 0) return;
    for (int y = int(std::floor(cy - ry)); y <= int(std::ceil(cy + ry)); ++y) {
        // Row fromY is drawn and row toY is not, so two bands that share a limit do not overlap.
        if (float(y) < fromY || float(y) >= toY) continue;
        for (int x = int(std::floor(cx - rx)); x <= int(std::ceil(cx + rx)); ++x) {
            const float nx = (float(x) + 0.5f - cx) / rx, ny = (float(y) + 0.5f - cy) / ry;
            if (nx * nx + ny * ny > 1.0f) continue;
            Set(x, y, Shade(ramp, -0.55f * nx - 0.85f * ny));
        }
    }
}

void EnemyCanvas::FlatEllipse(float cx, float cy, float rx, float ry, Ink ink) {
    for (int y = int(std::floor(cy - ry)); y <= int(std::ceil(cy + ry)); ++y)
        for (int x = int(std::floor(cx - rx)); x <= int(std::ceil(cx + rx)); ++x) {
            // The floor of 0.5 avoids dividing by zero: a zero radius at 3.5, 3.5 still sets pixel
            // 3, 3, where Ellipse would draw nothing.
            const float nx = (float(x) + 0.5f - cx) / std::max(rx, 0.5f), ny = (float(y) + 0.5f - cy) / std::max(ry, 0.5f);
            if (nx * nx + ny * ny <= 1.0f) Set(x, y, ink);
        }
}

void EnemyCanvas::Box(float x, float y, float w, float h, Ink ink) {
    const int x0 = int(std::lround(x)), y0 = int(std::lround(y));
    // The far edge is rounded, not the width, so boxes that share an edge meet without a gap; the
    // loops still give a very thin box one pixel.
    const int x1 = int(std::lround(x + w)), y1 = int(std::lround(y + h));
    for (int py = y0; py < std::max(y1, y0 + 1); ++py)
        for (int px = x0; px < std::max(x1, x0 + 1); ++px) Set(px, py, ink);
}

void EnemyCanvas::Line(InkPoint a, InkPoint b, Ink ink, int thickness) {
    const float dx = b.X - a.X, dy = b.Y - a.Y;
    // One step per pixel of the longer axis leaves no holes, and at least one step keeps t defined
    // when both ends coincide.
    const int steps = std::max(1, int(std::ceil(std::max(std::fabs(dx), std::fabs(dy)))));
    for (int i = 0; i <= steps; ++i) {
        const float t = float(i) / float(steps);
        const int x = int(std::floor(a.X + dx * t)), y = int(std::floor(a.Y + dy * t));
        for (int oy = 0; oy < thickness; ++oy)
            for (int ox = 0; ox < thickness; ++ox) Set(x + ox - thickness / 2, y + oy - thickness / 2, ink);
    }
}

void EnemyCanvas::Triangle(InkPoint a, InkPoint b, InkPoint c, Ink ink) {
    const float area = (b.X - a.X) * (c.Y - a.Y) - (c.X - a.X) * (b.Y - a.Y);
    if (std::fabs(area) < 0.01f) {
        Line(a, b, ink);
        Line(b, c, ink);
        return;
    }
    const int x0 = int(std::floor(std::min({a.X, b.X, c.X}))), x1 = int(std::ceil(std::max({a.X, b.X, c.X})));
    const int y0 = int(std::floor(std::min({a.Y, b.Y, c.Y}))), y1 = int(std::ceil(std::max({a.Y, b.Y, c.Y})));
    auto edge = [](InkPoint p, InkPoint q, float x, float y) { return (q.X - p.X) * (y - p.Y) - (x - p.X) * (q.Y - p.Y); };
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            const float px = float(x) + 0.5f, py = float(y) + 0.5f;
            // Dividing by the signed area makes all three values positive inside, whichever way
            // round the corners are given.
            const float e0 = edge(a, b, px, py) / area, e1 = edge(b, c, px, py) / area, e2 = edge(c, a, px, py) / area;
            if (e0 >= 0 && e1 >= 0 && e2 >= 0) Set(x, y, ink);
        }
    Line(a, b, ink);
    Line(b, c, ink);
    Line(c, a, ink);
}

void EnemyCanvas::AddOutline() {
    std::vector<Ink> ringed = _ink;
    for (int y = 0; y < _height; ++y)
        for (int x = 0; x < _width; ++x) {
            if (At(x, y) != Ink::None) continue;
            const Ink around[4] = {At(x - 1, y), At(x + 1, y), At(x, y - 1), At(x, y + 1)};
            // Outline beside a pixel does not count, so a second call adds no second ring;
            // diagonal neighbours do not count either.
            if (std::any_of(std::begin(around), std::end(around), [](Ink i) { return i != Ink::None && i != Ink::Outline; }))
                ringed[size_t(y * _width + x)] = Ink::Outline;
        }
    _ink = std::move(ringed);
}

// With floor 16 and factor 0.5, rows 8 to 15 take rows 1, 3, 5 and so on to 15, and row 7 would
// need row -1, so it stays empty.
void EnemyCanvas::Squash(float floor, float factor) {
    std::vector<Ink> pressed(_ink.size(), Ink::None);
    for (int y = 0; y < _height; ++y) {
        // Each row takes the row it came from: farther from the floor by 1 / factor.
        const int from = int(std::floor(floor - (floor - (float(y) + 0.5f)) / std::max(factor, 0.05f)));
        if (from < 0 || from >= _height) continue;
        std::copy_n(_ink.begin() + from * _width, _width, pressed.begin() + y * _width);
    }
    _ink = std::move(pressed);
}

void EnemyCanvas::Dissolve(float share) {
    for (int y = 0; y < _height; ++y)
        for (int x = 0; x < _width; ++x) {
            // A fixed scatter of thresholds; small squares of 2 pixels keep the fading body grainy, not noisy.
            const uint32_t cell = uint32_t(x / 2) * 73856093u ^ uint32_t(y / 2) * 19349663u;
            // Thresholds run from 0 to 255/256, so share 0 clears everything and share 1 keeps
            // everything. A smaller share keeps a subset of what a larger one keeps.
            const float threshold = float((cell * 2654435761u) >> 24) / 256.0f;
            if (threshold >= share) Set(x, y, Ink::None);
        }
}

EnemyCanvas EnemyCanvas::TurnedLeft() const {
    EnemyCanvas turned(_height, _width);
    // On a canvas 4 wide and 3 high, pixel 3, 2 lands at 2, 0: the bottom row becomes the right
    // column and the right side becomes the top.
    for (int y = 0; y < turned._height; ++y)
        for (int x = 0; x < turned._width; ++x) turned.Set(x, y, At(_width - 1 - y, x));
    return turned;
}

}  // namespace qv::tools
