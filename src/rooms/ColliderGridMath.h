// Pixel-to-cell conversions and cell reads shared by the collision routines.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "rooms/Collision.h"

namespace qv::grid {

// Far outside any room; keeps absurd coordinates from overflowing the integer conversion.
constexpr float CoordinateLimit = 1.0e6f;

// In cell units, bounded; not a number goes to the low bound.
inline float Bounded(float cells) {
    if (!(cells >= -CoordinateLimit)) return -CoordinateLimit;
    return cells <= CoordinateLimit ? cells : CoordinateLimit;
}
inline int32_t FloorCell(float pixels) { return int32_t(std::floor(Bounded(pixels * 0.125f))); }
inline int32_t CeilCell(float pixels) { return int32_t(std::ceil(Bounded(pixels * 0.125f))); }
inline int32_t TruncCell(float pixels) { return int32_t(Bounded(pixels * 0.125f)); }

// The cells a placed rectangle covers: [a, b) covers floor(a / 8) to ceil(b / 8) - 1.
struct CellSpan {
    int32_t L, R, T, B;
};
inline CellSpan Cells(const RectangleCollider& r) {
    return {FloorCell(r.Left()), CeilCell(r.Right()) - 1, FloorCell(r.Top()), CeilCell(r.Bottom()) - 1};
}
inline CellSpan Clamped(CellSpan s) {
    auto cx = [](int32_t c) { return std::clamp(c, 0, ColliderGridWidth - 1); };
    auto cy = [](int32_t r) { return std::clamp(r, 0, ColliderGridHeight - 1); };
    return {cx(s.L), cx(s.R), cy(s.T), cy(s.B)};
}

inline RectangleCollider Placed(const RectangleCollider& hitbox, Vector2 position) {
    return {hitbox.X + position.X, hitbox.Y + position.Y, hitbox.Width, hitbox.Height};
}
inline RectangleCollider CellRectangle(int32_t column, int32_t row) {
    return {float(column) * 8.0f, float(row) * 8.0f, 8.0f, 8.0f};
}

inline bool Inside(int32_t column, int32_t row) {
    return column >= 0 && column < ColliderGridWidth && row >= 0 && row < ColliderGridHeight;
}
inline ColliderType At(const ColliderGrid& g, int32_t column, int32_t row) {
    return g[size_t(row * ColliderGridWidth + column)];
}
inline ColliderType Clamped(const ColliderGrid& g, int32_t column, int32_t row) {
    return At(g, std::clamp(column, 0, ColliderGridWidth - 1), std::clamp(row, 0, ColliderGridHeight - 1));
}
// Outside the grid counts as solid.
inline ColliderType OrWall(const ColliderGrid& g, int32_t column, int32_t row) {
    return Inside(column, row) ? At(g, column, row) : ColliderType::Wall;
}

inline bool IsWall(ColliderType v) { return v == ColliderType::Wall || v == ColliderType::SoftWall; }
inline bool IsFloor(ColliderType v) { return v == ColliderType::Platform || v == ColliderType::SoftPlatform; }

}  // namespace qv::grid
