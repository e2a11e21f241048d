// The one random source of the game. Every random decision draws from Randomizer::Instance().
// The game thread and the background loading task both draw from it, so each draw is taken under a lock;
// the order of draws within one thread is exactly the order of the calls.
#pragma once

#include <cstdint>
#include <mutex>

#include "app/Random.h"

namespace qv {

class Randomizer {
public:
    static Randomizer& Instance();  // created on first use with a non-deterministic seed

    // A negative seed asks for a non-deterministic one. Tests build their own sources with a fixed seed.
    explicit Randomizer(int32_t seed = -1) : _main(seed) {}

    int32_t Next();                                 // [0, Random::MaxRand)
    int32_t Next(int32_t maxValue);                 // [0, maxValue); 0 when maxValue is 0
    int32_t Next(int32_t minValue, int32_t maxValue);  // [minValue, maxValue)
    float NextFloat();                              // [0, 1]: 1.0 is possible, callers must accept it
    bool NextBool();                                // NextFloat() <= 0.5, so true slightly more often

    // Restarts the sequence from a fixed seed; for tests and tools that need the shared source repeatable.
    void Reseed(int32_t seed);

private:
    std::mutex _lock;
    Random _main;
};

}  // namespace qv
