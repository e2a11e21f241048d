// Plain value types of the canvas: float vectors, integer points and rectangles, colours, 2D transforms.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace qv {

// A pair of floats, zero by default, passed by value throughout. The arithmetic works per
// component and can run at compile time; the functions that need a square root cannot.
struct Vector2 {
    float X = 0, Y = 0;

    constexpr Vector2() = default;
    constexpr Vector2(float x, float y) : X(x), Y(y) {}
    // Explicit, so a lone float never turns into a vector unasked: v + 2.0f does not compile,
    // while v * 2.0f picks the scalar overload.
    constexpr explicit Vector2(float v) : X(v), Y(v) {}

    static constexpr Vector2 Zero() { return {0, 0}; }
    static constexpr Vector2 One() { return {1, 1}; }
    static constexpr Vector2 UnitX() { return {1, 0}; }
    static constexpr Vector2 UnitY() { return {0, 1}; }

    constexpr Vector2 operator+(Vector2 o) const { return {X + o.X, Y + o.Y}; }
    constexpr Vector2 operator-(Vector2 o) const { return {X - o.X, Y - o.Y}; }
    constexpr Vector2 operator*(Vector2 o) const { return {X * o.X, Y * o.Y}; }
    // Divides per component with no check for zero, so a zero in o gives infinity or NaN on that
    // axis.
    constexpr Vector2 operator/(Vector2 o) const { return {X / o.X, Y / o.Y}; }
    constexpr Vector2 operator*(float s) const { return {X * s, Y * s}; }
    constexpr Vector2 operator/(float s) const { return {X / s, Y / s}; }
    constexpr Vector2 operator-() const { return {-X, -Y}; }
    constexpr Vector2& operator+=(Vector2 o) { X += o.X; Y += o.Y; return *this; }
    constexpr Vector2& operator-=(Vector2 o) { X -= o.X; Y -= o.Y; return *this; }
    constexpr Vector2& operator*=(float s) { X *= s; Y *= s; return *this; }
    constexpr Vector2& operator*=(Vector2 o) { X *= o.X; Y *= o.Y; return *this; }
    constexpr Vector2& operator/=(float s) { X /= s; Y /= s; return *this; }
    constexpr bool operator==(const Vector2&) const = default;

    float Length() const { return std::sqrt(X * X + Y * Y); }
    // Saves the square root when lengths are only compared; the limit must then be squared as
    // well. For (3, 4) this is 25, where Length gives 5.
    constexpr float LengthSquared() const { return X * X + Y * Y; }
    // A zero vector normalizes to NaN, as the framework's does; callers guard where it matters.
    void Normalize() { float inv = 1.0f / Length(); X *= inv; Y *= inv; }
    // Works on its by-value copy, so the caller's vector is unchanged, unlike with the member
    // function.
    static Vector2 Normalize(Vector2 v) { v.Normalize(); return v; }
    static float Distance(Vector2 a, Vector2 b) { return (a - b).Length(); }
    static constexpr float DistanceSquared(Vector2 a, Vector2 b) { return (a - b).LengthSquared(); }
    static constexpr float Dot(Vector2 a, Vector2 b) { return a.X * b.X + a.Y * b.Y; }
    // t is not clamped: from 10 to 20, t = 1.5 gives 25. Rounding can also leave the result at t =
    // 1 slightly off b.
    static constexpr Vector2 Lerp(Vector2 a, Vector2 b, float t) { return {a.X + (b.X - a.X) * t, a.Y + (b.Y - a.Y) * t}; }
    static Vector2 Min(Vector2 a, Vector2 b) { return {std::min(a.X, b.X), std::min(a.Y, b.Y)}; }
    static Vector2 Max(Vector2 a, Vector2 b) { return {std::max(a.X, b.X), std::max(a.Y, b.Y)}; }
};
constexpr Vector2 operator*(float s, Vector2 v) { return v * s; }

struct Point {
    int X = 0, Y = 0;

    constexpr Point() = default;
    constexpr Point(int x, int y) : X(x), Y(y) {}

    static constexpr Point Zero() { return {0, 0}; }
    constexpr Point operator+(Point o) const { return {X + o.X, Y + o.Y}; }
    constexpr Point operator-(Point o) const { return {X - o.X, Y - o.Y}; }
    constexpr Point operator*(int s) const { return {X * s, Y * s}; }
    constexpr bool operator==(const Point&) const = default;
    // Floats hold whole numbers exactly only up to 2^24; larger coordinates may be rounded.
    constexpr Vector2 ToVector2() const { return {float(X), float(Y)}; }
};

// Stored as a corner and a size, with y growing downwards: Bottom is Y + Height. Nothing forces
// the size to be non-negative, and the tests below assume that it is.
struct Rectangle {
    int X = 0, Y = 0, Width = 0, Height = 0;

    constexpr Rectangle() = default;
    constexpr Rectangle(int x, int y, int w, int h) : X(x), Y(y), Width(w), Height(h) {}

    static constexpr Rectangle Empty() { return {}; }
    constexpr int Left() const { return X; }
    constexpr int Right() const { return X + Width; }
    constexpr int Top() const { return Y; }
    constexpr int Bottom() const { return Y + Height; }
    constexpr Point Location() const { return {X, Y}; }
    constexpr Point Size() const { return {Width, Height}; }
    // Halves are truncated: X = 10 with Width = 5 gives 12.
    constexpr Point Center() const { return {X + Width / 2, Y + Height / 2}; }
    // True only when all four fields are zero. A rectangle at (5, 5) with no size is not empty by
    // this test, though it contains no point.
    constexpr bool IsEmpty() const { return X == 0 && Y == 0 && Width == 0 && Height == 0; }
    constexpr bool operator==(const Rectangle&) const = default;

    // Right and bottom edges are exclusive, as in the framework.
    constexpr bool Contains(int x, int y) const { return X <= x && x < X + Width && Y <= y && y < Y + Height; }
    constexpr bool Contains(Point p) const { return Contains(p.X, p.Y); }
    // Takes fractions up to the exclusive edge: with X = 0 and Width = 10, 9.5 is inside and 10 is
    // not.
    constexpr bool Contains(Vector2 p) const { return X <= p.X && p.X < X + Width && Y <= p.Y && p.Y < Y + Height; }
    // Here the far edges may coincide, so a rectangle contains itself even though it does not
    // contain its own bottom right corner point.
    constexpr bool Contains(Rectangle r) const {
        return X <= r.X && r.X + r.Width <= X + Width && Y <= r.Y && r.Y + r.Height <= Y + Height;
    }
    // Strict comparisons: rectangles that merely share an edge, such as 0..10 and 10..20, do not
    // intersect. One of zero width lying strictly inside the other does.
    constexpr bool Intersects(Rectangle r) const {
        return r.Left() < Right() && Left() < r.Right() && r.Top() < Bottom() && Top() < r.Bottom();
    }
    constexpr void Offset(int dx, int dy) { X += dx; Y += dy; }
    constexpr void Offset(Point p) { Offset(p.X, p.Y); }
    // Grows on both sides, so the size changes by twice the amount and the centre stays put: {10,
    // 10, 20, 20} by (2, 3) becomes {8, 7, 24, 26}. Negative amounts shrink it, with no stop at
    // zero size.
    constexpr void Inflate(int h, int v) { X -= h; Y -= v; Width += 2 * h; Height += 2 * v; }
    static constexpr Rectangle Intersect(Rectangle a, Rectangle b) {
        // Without this exit, rectangles lying apart would produce a negative width or height.
        if (!a.Intersects(b)) return {};
        int l = std::max(a.Left(), b.Left()), t = std::max(a.Top(), b.Top());
        // Edges are turned back into a size: {0, 0, 10, 10} and {6, 4, 10, 10} overlap in {6, 4,
        // 4, 6}.
        return {l, t, std::min(a.Right(), b.Right()) - l, std::min(a.Bottom(), b.Bottom()) - t};
    }
    // The smallest rectangle covering both. An empty one is not skipped and pulls the result to
    // the origin: {5, 5, 2, 2} with Empty() gives {0, 0, 7, 7}.
    static constexpr Rectangle Union(Rectangle a, Rectangle b) {
        int l = std::min(a.Left(), b.Left()), t = std::min(a.Top(), b.Top());
        return {l, t, std::max(a.Right(), b.Right()) - l, std::max(a.Bottom(), b.Bottom()) - t};
    }
};

// 8-bit RGBA. Colours are used premultiplied: Color * f scales all four channels, as tints fade.
struct Color {
    uint8_t R = 0, G = 0, B = 0, A = 0;

    constexpr Color() = default;
    // Takes ints so that values out of range are clamped before narrowing: 300 becomes 255 instead
    // of wrapping to 44. Alpha is opaque when omitted.
    constexpr Color(int r, int g, int b, int a = 255)
        : R(uint8_t(std::clamp(r, 0, 255))), G(uint8_t(std::clamp(g, 0, 255))),
          B(uint8_t(std::clamp(b, 0, 255))), A(uint8_t(std::clamp(a, 0, 255))) {}
    // Float channels in [0, 1], rounded to the nearest step.
    static Color FromFloats(float r, float g, float b, float a = 1.0f) {
        auto c = [](float v) { return int(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
        return {c(r), c(g), c(b), c(a)};
    }
    constexpr bool operator==(const Color&) const = default;

    // Each channel times f, truncated toward zero and clamped to 0..255.
    Color operator*(float f) const {
        // Truncation differs from FromFloats: 255 * 0.5 gives 127 here, while a float channel of
        // 0.5 becomes 128. The clamping happens in the constructor.
        auto m = [f](uint8_t v) { return int(float(v) * f); };
        return {m(R), m(G), m(B), m(A)};
    }
    // R sits in the lowest byte, so on a little-endian machine the bytes lie in memory as R, G, B,
    // A. Red packs to 0xFF0000FF.
    constexpr uint32_t PackedRGBA() const {
        return uint32_t(R) | (uint32_t(G) << 8) | (uint32_t(B) << 16) | (uint32_t(A) << 24);
    }

    static constexpr Color White() { return {255, 255, 255, 255}; }
    static constexpr Color Black() { return {0, 0, 0, 255}; }
    static constexpr Color Transparent() { return {0, 0, 0, 0}; }
    static constexpr Color Red() { return {255, 0, 0, 255}; }
    // Half strength, at 128; full green is Lime.
    static constexpr Color Green() { return {0, 128, 0, 255}; }
    static constexpr Color Lime() { return {0, 255, 0, 255}; }
    static constexpr Color Blue() { return {0, 0, 255, 255}; }
    static constexpr Color Yellow() { return {255, 255, 0, 255}; }
    static constexpr Color Gray() { return {128, 128, 128, 255}; }
};
inline Color operator*(float f, Color c) { return c * f; }

// Row-vector 2D affine transform as the sprite batch takes it: p' = p * M.
struct Matrix {
    // Only the six values that vary are kept; the third column is implied. M41 and M42 are the
    // translation. The defaults form the identity, and the Create functions rely on that by
    // setting only what differs.
    float M11 = 1, M12 = 0, M21 = 0, M22 = 1, M41 = 0, M42 = 0;

    static constexpr Matrix Identity() { return {}; }
    static constexpr Matrix CreateTranslation(float x, float y) { Matrix m; m.M41 = x; m.M42 = y; return m; }
    static constexpr Matrix CreateScale(float sx, float sy) { Matrix m; m.M11 = sx; m.M22 = sy; return m; }
    static constexpr Matrix CreateScale(float s) { return CreateScale(s, s); }
    // A quarter turn takes (1, 0) to (0, 1), which looks clockwise where y points down.
    static Matrix CreateRotationZ(float radians) {
        Matrix m; float c = std::cos(radians), s = std::sin(radians);
        m.M11 = c; m.M12 = s; m.M21 = -s; m.M22 = c; return m;
    }
    // The left matrix applies first. CreateScale(2) * CreateTranslation(10, 0) takes x = 3 to 16;
    // the other order gives 26.
    constexpr Matrix operator*(const Matrix& o) const {
        Matrix r;
        r.M11 = M11 * o.M11 + M12 * o.M21; r.M12 = M11 * o.M12 + M12 * o.M22;
        r.M21 = M21 * o.M11 + M22 * o.M21; r.M22 = M21 * o.M12 + M22 * o.M22;
        r.M41 = M41 * o.M11 + M42 * o.M21 + o.M41; r.M42 = M41 * o.M12 + M42 * o.M22 + o.M42;
        return r;
    }
    // Treats p as a position, so the translation is added; a direction passed through here would
    // be shifted too.
    constexpr Vector2 Transform(Vector2 p) const { return {p.X * M11 + p.Y * M21 + M41, p.X * M12 + p.Y * M22 + M42}; }
    constexpr bool operator==(const Matrix&) const = default;
};

}  // namespace qv
