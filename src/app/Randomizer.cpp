/*
 * Serialises access to one Random: each draw and the reseeding hold the same lock, so the state
 * words never change under two threads at once.
 */
#include "app/Randomizer.h"

namespace qv {

Randomizer& Randomizer::Instance() {
    static Randomizer instance(-1);
    return instance;
}

int32_t Randomizer::Next() {
    std::lock_guard guard(_lock);
    return _main.Next(Random::MaxRand);
}

int32_t Randomizer::Next(int32_t maxValue) {
    std::lock_guard guard(_lock);
    return _main.Next(maxValue);
}

int32_t Randomizer::Next(int32_t minValue, int32_t maxValue) {
    std::lock_guard guard(_lock);
    return _main.Next(minValue, maxValue);
}

float Randomizer::NextFloat() {
    std::lock_guard guard(_lock);
    return _main.NextSingle();
}

// Takes no lock of its own: NextFloat locks, and the mutex is not recursive.
bool Randomizer::NextBool() { return NextFloat() <= 0.5f; }

void Randomizer::Reseed(int32_t seed) {
    std::lock_guard guard(_lock);
    _main = Random(seed);
}

}  // namespace qv
