/*
 * Finds bits without loops or branches, by table lookup and by adding up bit fields in parallel,
 * and does the game's angle work on top of the single-precision wrappers. Everything is stateless:
 * the tables are compile-time constants, so calls may come in any order.
 */
#include "app/MathHelper.h"

#include <array>
#include <cmath>
#include <cstdlib>

namespace qv {

namespace {

// Indexed by the top five bits of a product, not by the bit number: 5 is smeared to 7, 7 *
// 0x07C4ACDD shifted right by 27 is 6, and entry 6 holds 2.
constexpr std::array<int32_t, 32> _deBruijnBit = {
    0, 9, 1, 10, 13, 21, 2, 29, 11, 14, 16, 18, 22, 25, 3, 30,
    8, 12, 20, 28, 15, 17, 24, 7, 19, 27, 23, 6, 26, 5, 4, 31,
};

// Multiplied by each of the 64 smeared values, it must give 64 different top seven bits; another
// constant that did not would make table entries overwrite each other.
constexpr uint64_t _deBruijnLong = 0x6C04F118E9966F6BULL;

// Entries hold highest bit + 1 so that entry 0 (v = 0) can answer 0 like v = 1; unused entries hold -1.
constexpr std::array<int32_t, 128> MakeDeBruijnBitLong() {
    std::array<int32_t, 128> table{};
    for (auto& e : table) e = -1;
    table[0] = 1;
    for (int n = 0; n < 64; ++n) {
        // A shift by 64 is undefined, so the all-ones value for bit 63 is written out.
        uint64_t smeared = n == 63 ? ~0ULL : (1ULL << (n + 1)) - 1;
        table[(smeared * _deBruijnLong) >> 57] = n + 1;
    }
    return table;
}
constexpr std::array<int32_t, 128> _deBruijnBitLong = MakeDeBruijnBitLong();

constexpr float TwoPi = 6.2831855f;

}  // namespace

int32_t MathHelper::HighestBit(uint32_t v) {
    // Copies the highest set bit into every place below it, which leaves only 33 possible values,
    // 0 included, to look up.
    v |= v >> 1;
    v |= v >> 2;
    v |= v >> 4;
    v |= v >> 8;
    v |= v >> 16;
    return _deBruijnBit[(v * 0x07C4ACDDu) >> 27];
}

int32_t MathHelper::HighestBitLong(uint64_t v) {
    v |= v >> 1;
    v |= v >> 2;
    v |= v >> 4;
    v |= v >> 8;
    v |= v >> 16;
    v |= v >> 32;
    return _deBruijnBitLong[(v * _deBruijnLong) >> 57] - 1;
}

uint32_t MathHelper::NumberOfSetBits(uint32_t i) {
    // Counts per two bits, then per four, then per byte; the multiplication sums the bytes into
    // the top one. 0xFF goes through 0xAA and 0x44 to 0x08.
    i = i - ((i >> 1) & 0x55555555u);
    i = (i & 0x33333333u) + ((i >> 2) & 0x33333333u);
    return (((i + (i >> 4)) & 0x0F0F0F0Fu) * 0x01010101u) >> 24;
}

uint64_t MathHelper::NumberOfSetBitsLong(uint64_t i) {
    i = i - ((i >> 1) & 0x5555555555555555ULL);
    i = (i & 0x3333333333333333ULL) + ((i >> 2) & 0x3333333333333333ULL);
    return (((i + (i >> 4)) & 0x0F0F0F0F0F0F0F0FULL) * 0x0101010101010101ULL) >> 56;
}

bool MathHelper::QuadraticFormula(float a, float b, float c, float& r1, float& r2) {
    // For 1, -3, 2 this is 1, and the roots are 2 and 1; at exactly 0 both roots are the same.
    float d = b * b - (a * 4.0f) * c;
    if (d >= 0.0f) {  // false for NaN as well
        float s = Sqrt(d);
        float k = 1.0f / (a * 2.0f);
        r1 = (-b + s) * k;
        r2 = (-b - s) * k;
        return true;
    }
    r1 = 0.0f;
    r2 = 0.0f;
    return false;
}

float MathHelper::Clamp(float value, float min, float max) {
    if (min > value) return min;
    if (value > max) return max;
    return value;
}

int32_t MathHelper::Clamp(int32_t value, int32_t min, int32_t max) {
    if (min > value) return min;
    if (value > max) return max;
    return value;
}

float MathHelper::Cos(float value) { return static_cast<float>(std::cos(static_cast<double>(value))); }
float MathHelper::Sin(float value) { return static_cast<float>(std::sin(static_cast<double>(value))); }
float MathHelper::Tan(float value) { return static_cast<float>(std::tan(static_cast<double>(value))); }
float MathHelper::Acos(float value) { return static_cast<float>(std::acos(static_cast<double>(value))); }
float MathHelper::Sqrt(float value) { return static_cast<float>(std::sqrt(static_cast<double>(value))); }
float MathHelper::Atan2(float y, float x) {
    return static_cast<float>(std::atan2(static_cast<double>(y), static_cast<double>(x)));
}

bool MathHelper::WithinAngle(Vector2 direction, Vector2 aim, float maxAngle) {
    constexpr float TwoPi = 2 * PI;
    // Two angles within +-pi differ by at most one turn, so a single correction is enough: 170
    // degrees against -170 gives 340, then -20.
    float d = std::fmod(Atan2(direction.Y, direction.X) - Atan2(aim.Y, aim.X), TwoPi);
    if (d > PI) d -= TwoPi;
    if (d <= -PI) d += TwoPi;
    return std::fabs(d) <= maxAngle;
}

int32_t MathHelper::Vector2ToSlice(Vector2 direction, int32_t slices) {
    float angle = Atan2(direction.Y, direction.X);
    if (std::isnan(angle)) return 0;  // a NaN direction has no sector; truncating NaN to int is undefined
    if (slices <= 0) slices = 1;
    float width = TwoPi / static_cast<float>(slices);
    if (angle <= 0.0f) angle += TwoPi;  // angles in (0, 2pi]: a zero vector lands on 2pi, sector 0
    // Half a sector is added so that sectors are centred on their direction. With 8 slices (0, 1)
    // gives 2.5, sector 2, while (1, 0) gives 8.5, which the remainder folds back from 8 to 0.
    angle += width * 0.5f;
    return static_cast<int32_t>(angle / width) % slices;
}

int32_t MathHelper::LastDifferentDigit(int32_t a, int32_t b) {
    // Widened so that the most negative int has an absolute value too.
    int64_t x = std::llabs(a), y = std::llabs(b);
    int64_t divisor = 1000000000;
    // Compares from the tenth digit down, enough for any 32-bit value, and strips each equal
    // digit: 1234 and 1284 first differ at divisor 10, position 2.
    for (int32_t position = 10; divisor > 0; --position) {
        if (x / divisor != y / divisor) return position;
        x %= divisor;
        y %= divisor;
        divisor /= 10;
    }
    return 0;
}

}  // namespace qv
