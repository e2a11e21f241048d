// The game's pseudo-random generator: four 32-bit state words, a linear state step and a tempering step,
// with parameters and steps of its own (it is not interchangeable with the published four-word generators).
// Not thread-safe by itself: the game reaches it only through Randomizer, which guards it.
#pragma once

#include <array>
#include <cstdint>

namespace qv {

class Random {
public:
    static constexpr int32_t MaxRand = 1073741822;  // exclusive upper bound of the plain draw

    // A negative seed is replaced by a non-deterministic one in [0, MaxRand).
    explicit Random(int32_t seed);

    void Reset(int32_t position);              // reseed from the seed, then position + 9 state steps
    int32_t Next();                             // [0, MaxRand)
    int32_t Next(int32_t max);                  // [0, max); 0 when max is 0; always one state step
    int32_t Next(int32_t min, int32_t max);     // min + Next(max - min)
    float NextSingle();                         // [0, 1]: exactly 1.0 for the 30 largest plain draws
    void NextState();                           // one state step
    int32_t Temper() const;                     // output of the current state; does not step

    int32_t Seed() const { return _seed; }
    const std::array<int32_t, 4>& State() const { return _state; }

    static int32_t PositiveMod(int32_t v, int32_t m);  // remainder of v by m, made non-negative
    static float DrawToSingle(int32_t draw);           // plain draw to [0, 1], rounding as NextSingle does

private:
    static constexpr uint32_t _mat1 = 78678;
    static constexpr uint32_t _mat2 = 45646786;
    static constexpr uint32_t _tmat = 984124;
    static constexpr uint32_t _tinyMask = 0x7FFFFFFF;
    static constexpr int _tinySh0 = 1;
    static constexpr int _tinySh1 = 10;
    static constexpr int _tinySh8 = 8;

    int32_t _seed;
    std::array<int32_t, 4> _state{};
};

}  // namespace qv
