// A small picture of inks (not colours yet) that an enemy's body is drawn into: shapes shade themselves from a
// light at the upper left, an outline pass rings every shape, and the inks become a world's colours last, so
// one drawing serves every palette and both hit-blink rows.
#pragma once

#include <cstdint>
#include <vector>

namespace qv::tools {

enum class Ink : uint8_t { None, Outline, Shadow, Body, Light, AccentDark, Accent, Eye, Pupil, Glow, Hot, White };

// Which three inks a shaded shape uses, dark to light.
enum class Ramp : uint8_t { Body, Accent, Glow, Hot };

struct InkPoint {
    float X = 0, Y = 0;
};

class EnemyCanvas {
public:
    EnemyCanvas(int width, int height);

    int Width() const { return _width; }
    int Height() const { return _height; }
    Ink At(int x, int y) const;
    void Set(int x, int y, Ink ink);  // ignored outside

    // Filled ellipse, shaded by its ramp; `fromY` and `toY` clip it to a band of rows.
    void Ellipse(float cx, float cy, float rx, float ry, Ramp ramp, float fromY = -1e9f, float toY = 1e9f);
    void FlatEllipse(float cx, float cy, float rx, float ry, Ink ink);
    void Box(float x, float y, float w, float h, Ink ink);
    void Line(InkPoint a, InkPoint b, Ink ink, int thickness = 1);
    void Triangle(InkPoint a, InkPoint b, InkPoint c, Ink ink);

    // Every empty pixel beside a drawn one becomes outline.
    void AddOutline();
    // Rows pressed toward row `floor`, to `factor` of their height (a crushed body).
    void Squash(float floor, float factor);
    // Keeps about `share` (0..1) of the drawn pixels, the same ones for the same share: a body forming or fading.
    void Dissolve(float share);
    // Turned a quarter to the left: what stood on the bottom edge clings to the right one, facing up.
    EnemyCanvas TurnedLeft() const;

private:
    bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < _width && y < _height; }
    int _width, _height;
    std::vector<Ink> _ink;
};

}  // namespace qv::tools
